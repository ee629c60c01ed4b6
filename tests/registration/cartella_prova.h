#pragma once
// Small workbooks for the import tests, written with libxlsxwriter as a user's spreadsheet would
// save them: numbers, texts, and dates as numbers with a date format.

#include <QList>
#include <QString>
#include <QVariantList>

// Writes righe from sheet row 1 and column A: a double or int is a number, a QString a text, a
// QDate a date cell ("dd/mm/yyyy"), an invalid QVariant leaves the cell empty. Returns percorso.
QString ScriviCartella(const QString &percorso, const QList<QVariantList> &righe);
