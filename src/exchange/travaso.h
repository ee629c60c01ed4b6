#pragma once
// Rows of one table of an exported copy added to the same table of the live database under new
// keys. Which columns come over is a table of fields; a field that older copies lack names the
// column whose absence marks such a copy and what the live row gets instead.

#include "exchange/copia_esportata.h"
#include "shell/db.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariant>
#include <optional>
#include <vector>

struct CampoCopiato {
    QString nome; // the same in the copy and in the live table
    // A column of the copy (of tabellaSonda, else of the same table) that older copies lack;
    // empty when every copy has the field.
    QString sonda;
    QString tabellaSonda;
    // What the live row gets when the copy lacks sonda; invalid = the column is left to its
    // default.
    QVariant sostituto;
};

// Rows read from the copy, columns found by name without regard to case.
class RigheCopia {
public:
    explicit RigheCopia(QSqlQuery query);
    // Throws db::Errore when the read fails midway.
    bool next() { return AvanzaCopia(query_); }
    // Null when the copy has no such column.
    QVariant valore(const QString &colonna) const;
    QVariant valore(int indice) const { return indice < 0 ? QVariant() : query_.value(indice); }
    int indice(const QString &colonna) const { return indici_.value(colonna.toLower(), -1); }

private:
    QSqlQuery query_;
    QHash<QString, int> indici_;
};

class Travaso {
public:
    // riferimenti: live columns the caller gives on each row (the new keys the row belongs to,
    // values the import decides), in the order aggiungi takes them. Throws CopiaNonValida when
    // the copy lacks a field that every copy must have.
    Travaso(const CopiaEsportata &copia, const QString &tabella, const QStringList &riferimenti,
            const std::vector<CampoCopiato> &campi);

    // The copy's rows that meet condizione (with its values bound), in the order they were added.
    RigheCopia leggi(const QString &condizione, const QVariantList &valori) const;
    // Adds one live row from the copy's current row and returns its new key.
    qint32 aggiungi(const RigheCopia &riga, const QVariantList &riferimenti);

private:
    struct Colonna {
        QString nome;
        std::optional<QVariant> fisso; // set when the copy lacks the field
        bool obbligatoria = false;     // NOT NULL in the live table: Null arrives as 0
    };
    const CopiaEsportata &copia_;
    QString tabella_;
    QString ordine_; // of the rows as they were added
    int riferimenti_ = 0;
    std::vector<Colonna> colonne_;
    std::optional<db::Istruzione> inserimento_;
};
