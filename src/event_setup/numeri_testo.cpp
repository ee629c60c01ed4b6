/*
 * Converts between box texts and numbers under two separate conventions. NumeroIniziale uses the
 * point and takes whatever number the text starts with, while LeggiNumeroVirgola uses the comma
 * and refuses a text that is not wholly a number. TestoDecimale writes the comma form that
 * LeggiNumeroVirgola reads back for values that are not negative.
 */
#include "event_setup/numeri_testo.h"

#include "shell/tempi.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace {

bool cifra(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

QLocale localeVirgola()
{
    QLocale l(QLocale::Italian, QLocale::Italy);
    // Reject applies to reading and Omit to writing; without Omit, 12345.5 would come out as
    // "12.345,5".
    l.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
    return l;
}

} // namespace

double NumeroIniziale(const QString &testo)
{
    // Blanks anywhere are skipped; then an optional sign, digits, one point and digits.
    QString s = testo;
    // Blanks inside the number go too, so "1 000" reads as 1000.
    s.remove(QLatin1Char(' '));
    qsizetype fine = 0;
    if (fine < s.size() && (s[fine] == QLatin1Char('-') || s[fine] == QLatin1Char('+'))) ++fine;
    const qsizetype inizioCifre = fine;
    while (fine < s.size() && cifra(s[fine])) ++fine;
    if (fine < s.size() && s[fine] == QLatin1Char('.')) {
        ++fine;
        while (fine < s.size() && cifra(s[fine])) ++fine;
    }
    // A sign or point without digits is no number: "-", "." and "+." give 0.
    if (fine == inizioCifre || (fine == inizioCifre + 1 && s[inizioCifre] == QLatin1Char('.')))
        return 0;
    bool ok = false;
    const double v = s.left(fine).toDouble(&ok);
    return ok ? v : 0;
}

std::optional<double> LeggiNumeroVirgola(const QString &testo)
{
    // No sign is allowed, so "-3" is refused. The pattern alone would match "" and ",", hence the
    // separate tests below.
    static const QRegularExpression forma(QStringLiteral("^[0-9]*(,[0-9]*)?$"));
    if (testo.isEmpty() || testo == QLatin1String(",") || !forma.match(testo).hasMatch())
        return std::nullopt;
    QString s = testo;
    // Completes the short forms before conversion: ",5" becomes "0,5" and "3," becomes "3".
    if (s.startsWith(QLatin1Char(','))) s.prepend(QLatin1Char('0'));
    if (s.endsWith(QLatin1Char(','))) s.chop(1);
    bool ok = false;
    const double v = localeVirgola().toDouble(s, &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

QString TestoDecimale(double valore)
{
    // Zero has to leave here, because its logarithm below is not finite.
    if (valore == 0 || !std::isfinite(valore)) return QStringLiteral("0");
    // Digits before the comma, at least one; the rest of the 15 become decimals. For 40 that is 2
    // and 13, for 0.0125 it is 1 and 14.
    const int cifreIntere = std::max(1, int(std::floor(std::log10(std::fabs(valore)))) + 1);
    QString s = localeVirgola().toString(valore, 'f', std::max(0, 15 - cifreIntere));
    const QChar virgola = QLatin1Char(',');
    // Zeros are trimmed only after a comma; otherwise a large whole number would lose its own
    // final zeros.
    if (s.contains(virgola)) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(virgola)) s.chop(1);
    }
    // A tiny negative value can round to nothing but zeros and keep its sign.
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

QString CodicePrecisione(const QString &voce) { return voce.left(3).toUpper(); }

bool OrarioValido(const QString &testo) { return OrarioDelGiorno(testo, ConCentesimi::No); }
