#pragma once
// The rows a report prints. A grouped report reads one ordered query and groups its rows here,
// the way the grouped queries of the layouts expect: one parent per distinct combination of the
// grouping columns, in the order the combinations first appear, with its rows as children.

#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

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

// The distinct values of a report's rows, each held once: rows hold their positions here, so a
// report of hundreds of thousands of rows keeps each test name, time and penalty once. Values
// are told apart by type as well as content (1 and "1", 0.0 and -0.0 stay two values), so a row
// gets back exactly what it gave.
class ValoriDistinti {
public:
    qint32 aggiungi(const QVariant &valore);
    // Kept without looking for it among the others: for values that seldom repeat.
    qint32 accoda(const QVariant &valore);
    const QVariant &at(qint32 i) const { return valori_.at(i); }
    qsizetype size() const { return valori_.size(); }

private:
    QList<QVariant> valori_;
    QHash<QString, qint32> testi_;
    QHash<QByteArray, qint32> byte_;
    QHash<QPair<int, quint64>, qint32> numeri_; // type and bits
    qint32 nullo_ = -1;
};

// Children held elsewhere and read in place, for a report laid out straight from rows already in
// memory. Rows are numbered across the groups of a report.
class FonteFigli {
public:
    virtual ~FonteFigli() = default;
    virtual QVariant valore(qsizetype riga, qsizetype colonna) const = 0;
    // Rows with the same key in a column have the same value there.
    virtual qint32 chiave(qsizetype riga, qsizetype colonna) const = 0;
};

// A group whose children are kept packed, as positions among distinct values: a report of
// hundreds of thousands of rows holds them in a fraction of the memory of Riga objects, and
// reads one value in place as it lays a row out. Or the children are rows of a source, from
// primo on.
struct GruppoCompatto {
    Riga genitore;
    QStringList nomiFigli;
    std::shared_ptr<ValoriDistinti> valori; // shared by the groups of one query
    QList<qint32> figli;                    // numeroFigli rows of nomiFigli.size() positions
    qsizetype numeroFigli = 0;
    std::shared_ptr<const FonteFigli> fonte;
    qsizetype primo = 0;

    void aggiungi(const QVariantList &valori);
    QList<Riga> spacchetta() const;
    qint32 indice(qsizetype figlio, qsizetype colonna) const
    {
        if (fonte) return fonte->chiave(primo + figlio, colonna);
        return figli.at(figlio * nomiFigli.size() + colonna);
    }
    QVariant valore(qsizetype figlio, qsizetype colonna) const
    {
        if (fonte) return fonte->valore(primo + figlio, colonna);
        return valori->at(indice(figlio, colonna));
    }
    // What the keys of indice() belong to: the same for the groups of one query.
    const void *origine() const { return fonte ? static_cast<const void *>(fonte.get()) : valori.get(); }
};

// Every row of a report's query, with the named columns only (every column when none are
// named): a long report holds only what it prints.
QList<Riga> RigheDaQuery(db::LetturaDiretta &righe, const QStringList &colonne);
// Throws ErroreReport when a grouping column is missing from the rows.
QList<Gruppo> Raggruppa(const QList<Riga> &righe, const QStringList &colonne);
// The rows of a report's query grouped as Raggruppa groups them, each child holding only the
// columns named in colonneFigli (every column when none are named), packed.
QList<GruppoCompatto> GruppiDaQuery(db::LetturaDiretta &righe, const QStringList &colonne,
                                    const QStringList &colonneFigli);
// As GruppiDaQuery, for rows read in the order they are stored (the key's) that the report wants
// in the order of the integer columns ordine, ties kept in stored order: nothing as soon as a row
// breaks that order (or holds anything but an integer there), and the rows must then be read
// sorted.
std::optional<QList<GruppoCompatto>> GruppiSeInOrdine(db::LetturaDiretta &righe, const QStringList &colonne,
                                                      const QStringList &colonneFigli,
                                                      const QStringList &ordine);

// The groups of rows held in a source, each stretch of rows (from, how many) with its grouping
// values, in order; a stretch of no rows makes no group. Nothing when two stretches share their
// combination of values: a read would then interleave their rows in one group.
struct TrattoFonte {
    QVariantList chiave;
    qsizetype primo = 0, righe = 0;
};
// Whether two combinations of grouping values make one group (each value of the same type and
// equal).
bool StessaCombinazione(const QVariantList &a, const QVariantList &b);
std::optional<QList<GruppoCompatto>> GruppiDaFonte(const std::shared_ptr<const FonteFigli> &fonte,
                                                   const QStringList &colonne, const QStringList &nomiFigli,
                                                   const QList<TrattoFonte> &tratti);

// A value as the report shows it: numbers in the program's locale without thousands
// separators and with at most 15 significant digits, Null as nothing.
QString TestoValore(const QVariant &valore);

} // namespace report
