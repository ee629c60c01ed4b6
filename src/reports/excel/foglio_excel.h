#pragma once
// One worksheet held in memory and written out as a new .xlsx workbook. It is addressed the way
// the exports think of a sheet: rows and columns from 1 (column B is 2), a value per cell, and
// formatting laid on ranges of one row after the values (borders, merges, bold, alignment), so a
// cell keeps what was set on it before, as in a spreadsheet program.

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <functional>
#include <stdexcept>

namespace excel {

enum Bordo : quint8 { BordoSinistro = 1, BordoAlto = 2, BordoDestro = 4, BordoBasso = 8 };

enum class Allineamento : quint8 { Generale, Sinistra, Centro, Destra };

struct Stile {
    quint8 bordi = 0; // Bordo flags, all thin and in the automatic colour
    bool grassetto = false;
    bool corsivo = false;
    bool sfondo = false; // the light grey of heading cells
    bool testo = false;  // a number written as text stays text when the user edits it
    Allineamento allineamento = Allineamento::Generale;
    double dimensione = 0; // font size in points, 0 = the workbook's default
    QString formatoNumero; // empty = General

    bool operator==(const Stile &) const = default;
};

// A value written as text even when it looks like a number (what an apostrophe prefix does).
struct TestoForzato {
    QString testo;
};

class ErroreScrittura : public std::runtime_error {
public:
    explicit ErroreScrittura(const QString &testo)
        : std::runtime_error(testo.toStdString()), testo_(testo) {}
    const QString &testo() const { return testo_; }

private:
    QString testo_;
};

class Foglio {
public:
    explicit Foglio(const QString &nome) : nome_(nome) {}

    const QString &nome() const { return nome_; }

    // Page set-up and columns: what a template gives its sheet.
    void colonna(int col, double larghezza, const Stile &stile = {});
    void orizzontale(bool si) { orizzontale_ = si; }
    void righeRipetute(int prima, int ultima) { ripetiDa_ = prima; ripetiA_ = ultima; }
    // Formatting that a cell has before anything is written into it.
    void stile(int riga, int col, const Stile &stile);

    // A number stays a number, a text a text; a null or empty value leaves the cell empty but
    // keeps its formatting.
    void scrivi(int riga, int col, const QVariant &valore);
    void scrivi(int riga, int col, const TestoForzato &valore);

    // Thin borders on the range col1..col2 of one row: left and right edge, bottom edge and the
    // vertical lines inside; the top edge only when asked.
    void bordiRiga(int riga, int col1, int col2, bool alto = false);
    void unisci(int riga, int col1, int col2);
    void allinea(int riga, int col1, int col2, Allineamento allineamento);
    void grassetto(int riga, int col1, int col2);
    void corsivo(int riga, int col1, int col2);
    void seleziona(int riga, int col) { selRiga_ = riga; selCol_ = col; }

    // Writes the workbook to a new file, telling avanzamento the rows written of the sheet's
    // last. On failure nothing is left at that path and ErroreScrittura tells why. Returns what
    // of the library's scratch files the disk would not let go (the folder and its cause), or
    // empty.
    QString salva(const QString &percorso,
                  const std::function<void(qint64 riga, qint64 ultima)> &avanzamento = {}) const;

private:
    struct Cella {
        QVariant valore;
        Stile stile;
    };
    struct Colonna {
        double larghezza = 0;
        Stile stile;
    };
    struct Unione {
        int riga, col1, col2;
    };

    Cella &cella(int riga, int col);
    template <typename F> void perIntervallo(int riga, int col1, int col2, F f)
    {
        for (int c = col1; c <= col2; ++c) f(cella(riga, c).stile);
    }

    QString nome_;
    QMap<int, Colonna> colonne_;
    QMap<QPair<int, int>, Cella> celle_;
    QList<Unione> unioni_;
    bool orizzontale_ = false;
    int ripetiDa_ = 0, ripetiA_ = 0;
    int selRiga_ = 1, selCol_ = 1;
};

// Column letters of a column number (2 -> "B").
QString LetteraColonna(int col);

} // namespace excel
