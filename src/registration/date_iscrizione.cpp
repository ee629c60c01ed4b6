/*
 * Both functions work on the characters alone and never build a date, so an impossible day passes
 * through.
 */
#include "registration/date_iscrizione.h"

#include <QDate>
#include <QRegularExpression>

QString NormalizzaData(const QString &testo)
{
    // With no slash barra is -1: mid(0) takes the whole text and left(0) contributes nothing to
    // the result.
    const qsizetype barra = testo.lastIndexOf(QLatin1Char('/'));
    const QString anno = testo.mid(barra + 1);
    if (anno.size() >= 4) return testo;
    return testo.left(barra + 1) + QString(4 - anno.size(), QLatin1Char('0')) + anno;
}

QString DataPerMaschera(const QString &testo)
{
    const QString data = NormalizzaData(testo);
    static const QRegularExpression corta(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const auto m = corta.match(data);
    if (!m.hasMatch()) return data;
    return m.captured(1).rightJustified(2, QLatin1Char('0')) + QLatin1Char('/')
           + m.captured(2).rightJustified(2, QLatin1Char('0')) + QLatin1Char('/') + m.captured(3);
}
