#pragma once
// Small workbooks for the import tests, written with libxlsxwriter as a user's spreadsheet would
// save them: numbers, texts, and dates as numbers with a date format.

#include <QList>
#include <QString>
#include <QVariantList>

// Writes righe from sheet row 1 and column A: a double or int is a number, a QString a text, a
// QDate a date cell ("dd/mm/yyyy"), an invalid QVariant leaves the cell empty. Returns percorso.
// testiInCella: the writer's low-memory mode, which keeps every text in its cell instead of the
// workbook's table of texts.
QString ScriviCartella(const QString &percorso, const QList<QVariantList> &righe, bool testiInCella = false);

// A zip package written entry by entry (name, bytes), as a program that builds its own would.
QString ScriviPacchetto(const QString &percorso, const QList<std::pair<QString, QByteArray>> &voci);

// The smallest .xlsx around the given <sheetData> content of its only sheet ("Foglio1") and its
// shared texts. With assoluti every relationship names its part from the package root
// ("/xl/worksheets/sheet1.xml"), as some generators write them.
QString ScriviXlsx(const QString &percorso, const QString &righe, const QStringList &testi = {},
                   bool assoluti = false);

// The smallest .ods around the given rows (<table:table-row> elements) of its first table.
QString ScriviOds(const QString &percorso, const QString &righe);

// Replaces every da with a in the entry nome of the zip package percorso, so a test can spoil
// one part of a workbook written whole.
void SostituisciInVoce(const QString &percorso, const QString &nome, const QByteArray &da, const QByteArray &a);
