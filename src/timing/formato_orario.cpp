/*
 * Lays out typed digits as a time and, the other way round, picks the digits out of a text.
 */
#include "timing/formato_orario.h"

namespace {
bool soloCifre(const QString &t)
{
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}
} // namespace

QString FormattaOrario(const QString &testo)
{
    if (testo.isEmpty() || !soloCifre(testo)) return testo;
    // Padding to eight makes sure the pairs cut from the right exist: "1234567" becomes "01234567"
    // and then "01:23:45:67".
    const QString c = testo.rightJustified(8, QLatin1Char('0'));
    const qsizetype n = c.size();
    return c.left(n - 6) + QLatin1Char(':') + c.mid(n - 6, 2) + QLatin1Char(':') + c.mid(n - 4, 2)
           + QLatin1Char(':') + c.mid(n - 2, 2);
}

QString CifreDi(const QString &testo)
{
    QString cifre;
    for (QChar c : testo)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) cifre += c;
    return cifre;
}
