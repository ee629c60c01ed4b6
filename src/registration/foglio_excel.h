#pragma once
// The first worksheet of a workbook the user chose, read whole once so that the checks and the
// import see the same cells. .xlsx and .ods are read with liborcus, binary .xls with FreeXL; the
// kind comes from the file's content, so a workbook saved under the other extension still reads.

#include <QHash>
#include <QString>
#include <QVariant>
#include <stdexcept>

class ErroreFoglio : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FoglioExcel {
public:
    // Throws ErroreFoglio when the file is missing or is not a workbook that can be read.
    static FoglioExcel apri(const QString &percorso);
    FoglioExcel() = default;

    // The cell at riga, colonna, both counted from 1 as the sheet shows them (column A is 1):
    // an invalid QVariant when the cell is empty, a double for a number, a QString for a text, a
    // QDate (a date) or QDateTime (a date with a time) for a cell that holds a date. Row or
    // column 0 is outside every sheet: ErroreFoglio.
    QVariant cella(int riga, int colonna) const;

    // Fixtures and readers put cells in by the same counting.
    void imposta(int riga, int colonna, const QVariant &valore);

private:
    QHash<quint64, QVariant> celle_;
};
