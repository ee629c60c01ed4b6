#pragma once
// The rows a report prints. A grouped report reads one ordered query and groups its rows here,
// the way the grouped queries of the layouts expect: one parent per distinct combination of the
// grouping columns, in the order the combinations first appear, with its rows as children.

#include <QList>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace db {
class LetturaDiretta;
}

namespace report {

class Riga {
public:
    Riga() = default;
    Riga(QStringList nomi, QVariantList valori);
    // Column names are matched without regard to case; nullptr when the column is missing.
    const QVariant *valore(const QString &nome) const;
    const QStringList &nomi() const { return nomi_; }
    const QVariantList &valori() const { return valori_; }

private:
    QStringList nomi_;
    QVariantList valori_;
};

struct Gruppo {
    Riga genitore; // the grouping columns only
    QList<Riga> figli;
};

// A group whose children are kept packed, their values serialized one after another: a report
// of hundreds of thousands of rows holds them in a fraction of the memory of Riga objects, and
// unpacks one group at a time as it lays the group out.
struct GruppoCompatto {
    Riga genitore;
    QStringList nomiFigli;
    QByteArray figli;
    qsizetype numeroFigli = 0;

    void aggiungi(const QVariantList &valori);
    QList<Riga> spacchetta() const;
};

// Every row of an executed query.
QList<Riga> RigheDaQuery(QSqlQuery &query);
// Every row of a report's query, with the named columns only (every column when none are
// named): a long report holds only what it prints.
QList<Riga> RigheDaQuery(db::LetturaDiretta &righe, const QStringList &colonne);
// Throws ErroreReport when a grouping column is missing from the rows.
QList<Gruppo> Raggruppa(const QList<Riga> &righe, const QStringList &colonne);
// The rows of a report's query grouped as Raggruppa groups them, each child holding only the
// columns named in colonneFigli (every column when none are named), packed.
QList<GruppoCompatto> GruppiDaQuery(db::LetturaDiretta &righe, const QStringList &colonne,
                                    const QStringList &colonneFigli);

// A value as the report shows it: numbers in the program's locale without thousands
// separators and with at most 15 significant digits, Null as nothing.
QString TestoValore(const QVariant &valore);

} // namespace report
