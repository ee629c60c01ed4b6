#include "reports/dati_report.h"

#include "reports/layout.h"

#include <QHash>
#include <QLocale>
#include <QSqlRecord>

namespace report {

Riga::Riga(QStringList nomi, QVariantList valori) : nomi_(std::move(nomi)), valori_(std::move(valori))
{
}

const QVariant *Riga::valore(const QString &nome) const
{
    for (qsizetype i = 0; i < nomi_.size(); ++i)
        if (nomi_.at(i).compare(nome, Qt::CaseInsensitive) == 0) return &valori_.at(i);
    return nullptr;
}

namespace {

// The first position of each named column in the record (every column when no names are given);
// a name the record lacks is left out, so reading it later fails as it always did.
QList<int> posizioni(const QSqlRecord &rec, const QStringList &colonne)
{
    QList<int> out;
    if (colonne.isEmpty()) {
        for (int i = 0; i < rec.count(); ++i) out << i;
        return out;
    }
    for (const QString &c : colonne)
        for (int i = 0; i < rec.count(); ++i)
            if (rec.fieldName(i).compare(c, Qt::CaseInsensitive) == 0) {
                if (!out.contains(i)) out << i;
                break;
            }
    return out;
}

QStringList nomiIn(const QSqlRecord &rec, const QList<int> &posizioni)
{
    QStringList nomi;
    for (int i : posizioni) nomi << rec.fieldName(i);
    return nomi;
}

Riga leggiRiga(const QSqlQuery &query, const QStringList &nomi, const QList<int> &posizioni)
{
    QVariantList valori;
    valori.reserve(posizioni.size());
    for (int i : posizioni) valori << query.value(i);
    return Riga(nomi, valori);
}

// Rows joined into groups as they come: a row joins the group of its combination of grouping
// columns, which is new when the combination is.
class Raggruppatore {
public:
    explicit Raggruppatore(const QStringList &colonne) : colonne_(colonne) {}

    void aggiungi(const Riga &r, Riga figlio)
    {
        QVariantList chiave;
        for (const QString &c : colonne_) {
            const QVariant *v = r.valore(c);
            if (!v)
                throw ErroreReport(ErroreReport::CampoMancante,
                                   QStringLiteral("Campo '%1' non trovato nei dati").arg(c));
            chiave << *v;
        }
        // Null and the empty text are different combinations, so the key keeps the type too.
        QString testoChiave;
        for (const QVariant &v : chiave)
            testoChiave += QString::number(v.isNull() ? -1 : v.typeId()) + QLatin1Char(':')
                           + v.toString() + QChar(0x1F);
        auto it = indice_.constFind(testoChiave);
        if (it == indice_.constEnd()) {
            it = indice_.insert(testoChiave, gruppi.size());
            gruppi.append(Gruppo{Riga(colonne_, chiave), {}});
        }
        gruppi[*it].figli << std::move(figlio);
    }

    QList<Gruppo> gruppi;

private:
    QStringList colonne_;
    QHash<QString, qsizetype> indice_; // key of the combination -> its group
};

} // namespace

QList<Riga> RigheDaQuery(QSqlQuery &query, const QStringList &colonne)
{
    const QSqlRecord rec = query.record();
    const QList<int> pos = posizioni(rec, colonne);
    const QStringList nomi = nomiIn(rec, pos);
    QList<Riga> righe;
    while (query.next()) righe << leggiRiga(query, nomi, pos);
    return righe;
}

QList<Gruppo> Raggruppa(const QList<Riga> &righe, const QStringList &colonne)
{
    Raggruppatore r(colonne);
    for (const Riga &riga : righe) r.aggiungi(riga, riga);
    return std::move(r.gruppi);
}

QList<Gruppo> GruppiDaQuery(QSqlQuery &query, const QStringList &colonne, const QStringList &colonneFigli)
{
    const QSqlRecord rec = query.record();
    const QList<int> tutte = posizioni(rec, {}), figlio = posizioni(rec, colonneFigli);
    const QStringList nomi = nomiIn(rec, tutte), nomiFiglio = nomiIn(rec, figlio);
    Raggruppatore r(colonne);
    while (query.next()) r.aggiungi(leggiRiga(query, nomi, tutte), leggiRiga(query, nomiFiglio, figlio));
    return std::move(r.gruppi);
}

QString TestoValore(const QVariant &valore)
{
    if (valore.isNull() || !valore.isValid()) return QString();
    switch (valore.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        QLocale loc;
        loc.setNumberOptions(QLocale::OmitGroupSeparator);
        return loc.toString(valore.toDouble(), 'g', 15);
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(valore.toLongLong());
    default:
        return valore.toString();
    }
}

} // namespace report
