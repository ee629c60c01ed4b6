#include "shell/tempi.h"

#include <cstdlib>

namespace {

bool cifra(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

QString dueCifre(int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); }

// The leading number of a text: blanks skipped, reading stops at the first non-digit.
int numeroIniziale(QStringView s)
{
    int v = 0;
    for (QChar c : s) {
        if (c == QLatin1Char(' ')) continue;
        if (!cifra(c)) break;
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}

// hh:mm:ss (or hh:mm), hours 00-23, minutes and seconds 00-59; -1 when it is not a time of day.
int secondiDelGiorno(QStringView s)
{
    if (s.size() != 8 && s.size() != 5) return -1;
    int campi[3] = {0, 0, 0};
    for (qsizetype i = 0, c = 0; i < s.size(); i += 3, ++c) {
        if (!cifra(s[i]) || !cifra(s[i + 1])) return -1;
        if (i + 2 < s.size() && s[i + 2] != QLatin1Char(':')) return -1;
        campi[c] = (s[i].unicode() - '0') * 10 + (s[i + 1].unicode() - '0');
    }
    if (campi[0] > 23 || campi[1] > 59 || campi[2] > 59) return -1;
    return campi[0] * 3600 + campi[1] * 60 + campi[2];
}

} // namespace

QString CentesimiInOrario(Centesimi n)
{
    const int h = n / 360000;
    n -= h * 360000;
    const int m = n / 6000;
    n -= m * 6000;
    const int s = n / 100;
    const int cc = n - s * 100;
    return dueCifre(h) + QLatin1Char(':') + dueCifre(m) + QLatin1Char(':') + dueCifre(s)
           + QLatin1Char(':') + dueCifre(cc);
}

QString SecondiInOrario(std::int32_t n)
{
    const int h = n / 3600;
    n -= h * 3600;
    const int m = n / 60;
    const int s = n - m * 60;
    return dueCifre(h) + QLatin1Char(':') + dueCifre(m) + QLatin1Char(':') + dueCifre(s);
}

namespace {
// The time of day that a time text begins with, in seconds; -1 when it begins with none.
int secondiDelTesto(QString testo)
{
    testo.replace(QLatin1Char(' '), QLatin1Char('0'));
    // Only a text of exactly five characters is read as hh:mm; otherwise the first eight.
    const QStringView ora = testo.size() == 5 ? QStringView(testo) : QStringView(testo).left(8);
    return ora.size() == 8 || testo.size() == 5 ? secondiDelGiorno(ora) : -1;
}
} // namespace

Centesimi OrarioInCentesimi(QString testo)
{
    const Centesimi cc = numeroIniziale(QStringView(testo).right(2));
    const int secondi = secondiDelTesto(testo);
    if (secondi < 0) return cc;
    return cc + secondi * 100;
}

bool OrarioLeggibile(const QString &testo) { return secondiDelTesto(testo) >= 0; }

Centesimi DifferenzaOrari(Centesimi a, Centesimi b)
{
    const Centesimi d = std::abs(a - b);
    const Centesimi e = CentesimiGiorno - d;
    return e > d ? d : e;
}
