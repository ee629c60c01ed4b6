/*
 * Checks a date text by its length, then the calendar.
 */
#include "shell/date.h"

#include <QDate>

bool DataValida(const QString &testo)
{
    // "29/02/2023" has ten characters but does not parse: false.
    return testo.size() == 10 && QDate::fromString(testo, QStringLiteral("dd/MM/yyyy")).isValid();
}
