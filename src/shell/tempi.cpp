#include "shell/tempi.h"

#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace {

bool cifra(char16_t c) { return c >= u'0' && c <= u'9'; }

// The leading number of a text: blanks skipped, reading stops at the first non-digit.
template <typename Vista>
int numeroIniziale(Vista s)
{
    int v = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c == u' ') continue;
        if (!cifra(c)) break;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// hh:mm:ss (or hh:mm), hours 00-23, minutes and seconds 00-59; -1 when it is not a time of day.
// Blanks of a partly typed mask count as zeros.
template <typename Vista>
int secondiDelGiorno(Vista s)
{
    if (s.size() != 8 && s.size() != 5) return -1;
    const auto carattere = [&s](qsizetype i) -> char16_t {
        const char16_t c = s[i].unicode();
        return c == u' ' ? u'0' : c;
    };
    int campi[3] = {0, 0, 0};
    for (qsizetype i = 0, c = 0; i < s.size(); i += 3, ++c) {
        const char16_t decine = carattere(i), unita = carattere(i + 1);
        if (!cifra(decine) || !cifra(unita)) return -1;
        if (i + 2 < s.size() && carattere(i + 2) != u':') return -1;
        campi[c] = (decine - u'0') * 10 + (unita - u'0');
    }
    if (!CampiOrarioDelGiorno(campi[0], campi[1], campi[2])) return -1;
    return campi[0] * 3600 + campi[1] * 60 + campi[2];
}

// The time of day that a time text begins with, in seconds; -1 when it begins with none. Only a
// text of exactly five characters is read as hh:mm; otherwise the first eight.
template <typename Vista>
int secondiDelTesto(Vista testo)
{
    if (testo.size() == 5) return secondiDelGiorno(testo);
    return testo.size() >= 8 ? secondiDelGiorno(testo.left(8)) : -1;
}

template <typename Vista>
Centesimi orarioInCentesimi(Vista testo)
{
    const Centesimi cc = numeroIniziale(testo.right(2));
    const int secondi = secondiDelTesto(testo);
    if (secondi < 0) return cc;
    return cc + secondi * 100;
}

// A field of at least two digits, written right to left ending at fine; returns its start.
char *dueCifre(char *fine, int v)
{
    char *inizio = fine;
    do {
        *--inizio = char('0' + v % 10);
        v /= 10;
    } while (v > 0);
    if (fine - inizio < 2) *--inizio = '0';
    return inizio;
}

// A field as QString::number writes it, with at least two digits: a negative one keeps its sign
// ("-5").
QString dueCifreConSegno(int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); }

// The fields of a time, first the hours, each written with at least two digits and ':' between.
// The score cards and the site write one for every crew and test: a buffer on the stack instead
// of a string per field.
template <std::size_t N>
QString campiOrario(const int (&campi)[N])
{
    if (std::any_of(std::begin(campi), std::end(campi), [](int v) { return v < 0; })) {
        QStringList testi;
        for (int v : campi) testi << dueCifreConSegno(v);
        return testi.join(QLatin1Char(':'));
    }
    char testo[N * 12];
    char *inizio = testo + sizeof testo;
    for (std::size_t i = N; i-- > 0;) {
        inizio = dueCifre(inizio, campi[i]);
        if (i > 0) *--inizio = ':';
    }
    return QString::fromLatin1(inizio, testo + sizeof testo - inizio);
}

} // namespace

namespace {

std::array<int, 4> campiCentesimi(Centesimi n)
{
    const int h = n / 360000;
    n -= h * 360000;
    const int m = n / 6000;
    n -= m * 6000;
    const int s = n / 100;
    return {h, m, s, n - s * 100};
}

} // namespace

QString CentesimiInOrario(Centesimi n)
{
    const auto [h, m, s, cc] = campiCentesimi(n);
    return campiOrario({h, m, s, cc});
}

QLatin1StringView CentesimiInOrario(Centesimi n, std::array<char, 64> &spazio)
{
    const std::array<int, 4> campi = campiCentesimi(n);
    if (std::any_of(campi.begin(), campi.end(), [](int v) { return v < 0; })) {
        const QByteArray testo = CentesimiInOrario(n).toLatin1();
        std::copy(testo.begin(), testo.end(), spazio.begin());
        return QLatin1StringView(spazio.data(), testo.size());
    }
    char *fine = spazio.data() + spazio.size(), *inizio = fine;
    for (std::size_t i = campi.size(); i-- > 0;) {
        inizio = dueCifre(inizio, campi[i]);
        if (i > 0) *--inizio = ':';
    }
    return QLatin1StringView(inizio, fine - inizio);
}

QString SecondiInOrario(std::int32_t n)
{
    const int h = n / 3600;
    n -= h * 3600;
    const int m = n / 60;
    const int s = n - m * 60;
    return campiOrario({h, m, s});
}

Centesimi OrarioInCentesimi(const QString &testo) { return orarioInCentesimi(QStringView(testo)); }

Centesimi OrarioInCentesimi(QLatin1StringView testo) { return orarioInCentesimi(testo); }

bool OrarioLeggibile(const QString &testo) { return secondiDelTesto(QStringView(testo)) >= 0; }

Centesimi DifferenzaOrari(Centesimi a, Centesimi b)
{
    const Centesimi d = std::abs(a - b);
    const Centesimi e = CentesimiGiorno - d;
    return e > d ? d : e;
}

bool OrarioDelGiorno(QStringView testo, ConCentesimi centesimi)
{
    const bool conCentesimi = testo.size() == 11;
    if ((testo.size() != 8 && !conCentesimi) || (conCentesimi && centesimi == ConCentesimi::No)
        || (!conCentesimi && centesimi == ConCentesimi::Si))
        return false;
    int campi[4] = {0, 0, 0, 0};
    for (qsizetype i = 0, c = 0; i < testo.size(); i += 3, ++c) {
        if (!cifra(testo[i].unicode()) || !cifra(testo[i + 1].unicode())) return false;
        if (i + 2 < testo.size() && testo[i + 2] != u':') return false;
        campi[c] = (testo[i].unicode() - u'0') * 10 + (testo[i + 1].unicode() - u'0');
    }
    return CampiOrarioDelGiorno(campi[0], campi[1], campi[2], campi[3]);
}
