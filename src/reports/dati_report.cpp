#include "reports/dati_report.h"

#include "reports/layout.h"
#include "shell/db.h"

#include <QDataStream>
#include <QIODevice>
#include <QHash>
#include <cstring>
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

// The first position of each named column among the result's names (every column when no
// names are given); a name the result lacks is left out, so reading it later fails as it always
// did.
QList<int> posizioni(const QStringList &nomiRisultato, const QStringList &colonne)
{
    QList<int> out;
    if (colonne.isEmpty()) {
        for (int i = 0; i < nomiRisultato.size(); ++i) out << i;
        return out;
    }
    for (const QString &c : colonne)
        for (int i = 0; i < nomiRisultato.size(); ++i)
            if (nomiRisultato.at(i).compare(c, Qt::CaseInsensitive) == 0) {
                out << i;
                break;
            }
    return out;
}

QStringList nomiIn(const QStringList &nomiRisultato, const QList<int> &posizioni)
{
    QStringList nomi;
    for (int i : posizioni) nomi << nomiRisultato.at(i);
    return nomi;
}

QVariantList valoriIn(const db::LetturaDiretta &righe, const QList<int> &posizioni)
{
    QVariantList valori;
    valori.reserve(posizioni.size());
    for (int i : posizioni) valori << righe.value(i);
    return valori;
}

QVariantList chiaveDi(const Riga &r, const QStringList &colonne)
{
    QVariantList chiave;
    for (const QString &c : colonne) {
        const QVariant *v = r.valore(c);
        if (!v)
            throw ErroreReport(ErroreReport::CampoMancante,
                               QStringLiteral("Campo '%1' non trovato nei dati").arg(c));
        chiave << *v;
    }
    return chiave;
}

// Two values that make the same combination: the same type and the same text, as the key
// compares them (a double's bits decide, so 0 and -0 stay apart as their texts do).
bool stessoValore(const QVariant &a, const QVariant &b)
{
    if (a.isNull() != b.isNull() || a.typeId() != b.typeId()) return false;
    if (a.isNull()) return true;
    if (a.typeId() == QMetaType::Double) {
        const double x = a.toDouble(), y = b.toDouble();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    return a == b;
}

// Rows joined into groups as they come: a row joins the group of its combination of grouping
// columns, which is new when the combination is. Rows of one group mostly come together, so
// the combination is first compared with the last row's.
template <typename G>
class Raggruppatore {
public:
    explicit Raggruppatore(const QStringList &colonne, QStringList nomiFigli = {})
        : colonne_(colonne), nomiFigli_(std::move(nomiFigli))
    {
    }

    // The child is a Riga for a Gruppo, its values for a GruppoCompatto.
    template <typename F>
    void aggiungi(const QVariantList &chiave, F &&figlio)
    {
        if (ultimo_ < 0 || !stessaChiave(chiave)) {
            // Null and the empty text are different combinations, so the key keeps the type too.
            QString testoChiave;
            for (const QVariant &v : chiave)
                testoChiave += QString::number(v.isNull() ? -1 : v.typeId()) + QLatin1Char(':')
                               + v.toString() + QChar(0x1F);
            auto it = indice_.constFind(testoChiave);
            if (it == indice_.constEnd()) {
                it = indice_.insert(testoChiave, gruppi.size());
                G nuovo{};
                nuovo.genitore = Riga(colonne_, chiave);
                if constexpr (std::is_same_v<G, GruppoCompatto>) nuovo.nomiFigli = nomiFigli_;
                gruppi.append(std::move(nuovo));
            }
            ultimo_ = *it;
            chiaveUltima_ = chiave;
        }
        if constexpr (std::is_same_v<G, GruppoCompatto>) gruppi[ultimo_].aggiungi(figlio);
        else gruppi[ultimo_].figli << std::forward<F>(figlio);
    }

    QList<G> gruppi;

private:
    bool stessaChiave(const QVariantList &chiave) const
    {
        for (qsizetype i = 0; i < chiave.size(); ++i)
            if (!stessoValore(chiave.at(i), chiaveUltima_.at(i))) return false;
        return true;
    }

    QStringList colonne_;
    QStringList nomiFigli_;
    QHash<QString, qsizetype> indice_; // key of the combination -> its group
    qsizetype ultimo_ = -1;
    QVariantList chiaveUltima_;
};

} // namespace

QList<Riga> RigheDaQuery(QSqlQuery &query)
{
    const QSqlRecord rec = query.record();
    QStringList nomi;
    for (int i = 0; i < rec.count(); ++i) nomi << rec.fieldName(i);
    QList<Riga> righe;
    while (query.next()) {
        QVariantList valori;
        valori.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i) valori << query.value(i);
        righe << Riga(nomi, valori);
    }
    return righe;
}

QList<Riga> RigheDaQuery(db::LetturaDiretta &righe, const QStringList &colonne)
{
    const QList<int> pos = posizioni(righe.nomi(), colonne);
    const QStringList nomi = nomiIn(righe.nomi(), pos);
    QList<Riga> out;
    while (righe.next()) out << Riga(nomi, valoriIn(righe, pos));
    return out;
}

void GruppoCompatto::aggiungi(const QVariantList &valori)
{
    QDataStream s(&figli, QIODevice::WriteOnly | QIODevice::Append);
    s << valori;
    ++numeroFigli;
}

QList<Riga> GruppoCompatto::spacchetta() const
{
    QList<Riga> out;
    out.reserve(numeroFigli);
    QDataStream s(figli);
    for (qsizetype i = 0; i < numeroFigli; ++i) {
        QVariantList valori;
        s >> valori;
        out << Riga(nomiFigli, std::move(valori));
    }
    return out;
}

QList<Gruppo> Raggruppa(const QList<Riga> &righe, const QStringList &colonne)
{
    Raggruppatore<Gruppo> r(colonne);
    for (const Riga &riga : righe) r.aggiungi(chiaveDi(riga, colonne), Riga(riga));
    return std::move(r.gruppi);
}

QList<GruppoCompatto> GruppiDaQuery(db::LetturaDiretta &righe, const QStringList &colonne,
                                    const QStringList &colonneFigli)
{
    const QStringList nomi = righe.nomi();
    const QList<int> chiave = posizioni(nomi, colonne), figlio = posizioni(nomi, colonneFigli);
    Raggruppatore<GruppoCompatto> r(colonne, nomiIn(nomi, figlio));
    while (righe.next()) {
        // A grouping column the rows lack fails at the first row, as Raggruppa fails.
        if (chiave.size() != colonne.size()) chiaveDi(Riga(nomi, valoriIn(righe, posizioni(nomi, {}))), colonne);
        r.aggiungi(valoriIn(righe, chiave), valoriIn(righe, figlio));
    }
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
