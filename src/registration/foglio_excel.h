#pragma once
// The first worksheet of a workbook the user chose, read whole once so that the checks and the
// import see the same cells. The workbook is read by a process of its own (tarvo-lettore-fogli,
// beside the program) under memory, time and size limits: whatever a damaged or hostile file
// does to the spreadsheet libraries ends that process, never the program, and what comes back
// is checked before it is believed.

#include <QHash>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <stdexcept>

// what(): the cause as the user reads it; rimedio(): what the user can do about it.
class ErroreFoglio : public std::runtime_error {
public:
    explicit ErroreFoglio(const char *causa, const char *rimedio = "")
        : std::runtime_error(causa), rimedio_(rimedio)
    {
    }
    QString rimedio() const { return QString::fromUtf8(rimedio_); }

private:
    const char *rimedio_;
};

// The value of a cell that holds something the reader could not read (an error value, a formula
// saved without its result, a damaged entry): never empty, never a number, a date or a text.
struct CellaNonLeggibile {
    bool operator==(const CellaNonLeggibile &) const = default;
};
Q_DECLARE_METATYPE(CellaNonLeggibile)

inline bool ValoreNonLeggibile(const QVariant &cella)
{
    return cella.metaType() == QMetaType::fromType<CellaNonLeggibile>();
}

// What a reading may take; past any of them the workbook is not readable.
struct LimitiLettura {
    qint64 byteFile = 64LL << 20;     // the file as stored
    qint64 byteEspansi = 256LL << 20; // the entries of a zip package once inflated
    qint64 memoria = 1LL << 30;       // address space of the reader process
    int secondiCpu = 30;
    int millisecondiAttesa = 60000;
    qint64 celle = 1000000;
    qint64 byteUscita = 96LL << 20; // what the reader hands back
};

class FoglioExcel {
public:
    // Throws ErroreFoglio when the file is missing or is not a workbook that can be read.
    static FoglioExcel apri(const QString &percorso);
    FoglioExcel() = default;

    // Tests lower the limits; the defaults come back with LimitiLettura{}.
    static void ImpostaLimiti(const LimitiLettura &limiti);

    // The cell at riga, colonna, both counted from 1 as the sheet shows them (column A is 1):
    // an invalid QVariant when the cell is empty, a double for a number, a QString for a text, a
    // QDate (a date) or QDateTime (a date with a time) for a cell that holds a date, a QTime for a
    // time of day of a binary workbook, a CellaNonLeggibile for a value that could not be read.
    // Row or column 0 is outside every sheet: ErroreFoglio.
    QVariant cella(int riga, int colonna) const;

    // Fixtures and readers put cells in by the same counting.
    void imposta(int riga, int colonna, const QVariant &valore);

private:
    QHash<quint64, QVariant> celle_;
};
