#pragma once
// Reads back the one sheet of a written workbook from its XML parts, independently of the code
// that wrote it: cell values and types, borders, fonts, alignment, number formats, merges, the
// selected cell and the print set-up.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

class LettoreXlsx {
public:
    explicit LettoreXlsx(const QString &file);

    bool valido() const { return valido_; }
    QString nomeFoglio() const { return nomeFoglio_; }

    // A text cell gives a QString, a number cell a double, an empty or missing cell an
    // invalid QVariant.
    QVariant valore(const QString &cella) const;
    bool esiste(const QString &cella) const { return celle_.contains(cella); }
    // The drawn edges of a cell among "L", "T", "R", "B", in that order ("" for none).
    QString bordi(const QString &cella) const;
    bool grassetto(const QString &cella) const;
    bool corsivo(const QString &cella) const;
    QString allineamento(const QString &cella) const; // "", "left", "center", ...
    QString formatoNumero(const QString &cella) const; // "General", "@", "0.00", ...
    // Rows that hold at least one cell.
    QList<int> righe() const;

    QStringList unioni;        // "C7:D7", ...
    QString selezione;         // active cell, "A1" when none is stored
    bool orizzontale = false;
    bool adattaAllaLarghezza = false;
    QString righeRipetute;     // "$5:$5"
    QHash<int, double> larghezze; // column number -> width

private:
    struct Cella {
        QVariant valore;
        int stile = 0;
    };
    struct Formato {
        int bordo = 0, font = 0, numero = 0;
        QString allineamento;
    };
    const Formato &formato(const QString &cella) const;

    bool valido_ = false;
    QString nomeFoglio_;
    QHash<QString, Cella> celle_;
    QList<Formato> formati_;
    QList<QString> bordi_;
    QList<QPair<bool, bool>> font_;
    QHash<int, QString> codiciNumero_;
};
