#include "reports/dati_report.h"

#include "reports/layout.h"
#include "shell/db.h"

#include <QHash>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstring>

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

// The one notion of "the same key" in report grouping, for every path that groups rows: two
// values make the same combination when both are Null or neither is, they are of the same type
// (any Null counts as one type) and they print the same text (QVariant::toString). So a null and
// an empty text stay apart, 0 and -0 group together, as they print alike; 1, 1.0 and "1" stay apart.
// The common types of a query are compared in place: every row of a long report compares its
// whole key with the last row's.
bool stessoValore(const QVariant &a, const QVariant &b)
{
    const bool nullo = a.isNull();
    if (nullo != b.isNull()) return false;
    if (!nullo) {
        const int tipo = a.typeId();
        if (tipo != b.typeId()) return false;
        switch (tipo) {
        case QMetaType::QString:
            return *static_cast<const QString *>(a.constData()) == *static_cast<const QString *>(b.constData());
        case QMetaType::LongLong:
            return *static_cast<const qint64 *>(a.constData()) == *static_cast<const qint64 *>(b.constData());
        case QMetaType::Double: {
            // Equal numbers print alike (0 and -0 included), every NaN prints "nan".
            const double x = *static_cast<const double *>(a.constData()), y = *static_cast<const double *>(b.constData());
            return x == y || (std::isnan(x) && std::isnan(y));
        }
        default:
            break;
        }
    }
    return a.toString() == b.toString();
}

// The same notion for a text of a direct read (no Null), against a value already read.
bool stessoValore(QLatin1StringView testo, const QVariant &v)
{
    return !v.isNull() && v.typeId() == QMetaType::QString && *static_cast<const QString *>(v.constData()) == testo;
}

// A hash that agrees with stessoValore: values it calls the same hash alike.
size_t improntaValore(const QVariant &v, size_t seme)
{
    if (v.isNull()) return qHashMulti(seme, -1, v.toString());
    switch (v.typeId()) {
    case QMetaType::QString: return qHashMulti(seme, v.typeId(), *static_cast<const QString *>(v.constData()));
    case QMetaType::LongLong: return qHashMulti(seme, v.typeId(), *static_cast<const qint64 *>(v.constData()));
    default: return qHashMulti(seme, v.typeId(), v.toString());
    }
}

bool stessaCombinazione(const QVariantList &a, const QVariantList &b)
{
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!stessoValore(a.at(i), b.at(i))) return false;
    return true;
}

// A combination of grouping values as the group index holds it.
struct Combinazione {
    QVariantList valori;

    bool operator==(const Combinazione &altra) const { return stessaCombinazione(valori, altra.valori); }
};

size_t qHash(const Combinazione &c, size_t seme = 0)
{
    for (const QVariant &v : c.valori) seme = improntaValore(v, seme);
    return seme;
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
        if constexpr (std::is_same_v<G, GruppoCompatto>) valori_ = std::make_shared<ValoriDistinti>();
    }

    // The group the row of that combination joins.
    G &gruppo(const QVariantList &chiave)
    {
        if (ultimo_ < 0 || !stessaCombinazione(chiave, chiaveUltima_)) {
            auto it = indice_.constFind(Combinazione{chiave});
            if (it == indice_.constEnd()) {
                it = indice_.insert(Combinazione{chiave}, gruppi.size());
                G nuovo{};
                nuovo.genitore = Riga(colonne_, chiave);
                if constexpr (std::is_same_v<G, GruppoCompatto>) {
                    nuovo.nomiFigli = nomiFigli_;
                    nuovo.valori = valori_;
                }
                gruppi.append(std::move(nuovo));
            }
            ultimo_ = *it;
            chiaveUltima_ = chiave;
        }
        return gruppi[ultimo_];
    }

    QList<G> gruppi;
    // The group of the last row and its key; none before the first row.
    G *ultimo() { return ultimo_ < 0 ? nullptr : &gruppi[ultimo_]; }
    const QVariantList &chiaveUltima() const { return chiaveUltima_; }

private:
    QStringList colonne_;
    QStringList nomiFigli_;
    std::shared_ptr<ValoriDistinti> valori_;
    QHash<Combinazione, qsizetype> indice_; // combination -> its group
    qsizetype ultimo_ = -1;
    QVariantList chiaveUltima_;
};

} // namespace

QList<Riga> RigheDaQuery(db::LetturaDiretta &righe, const QStringList &colonne)
{
    const QList<int> pos = posizioni(righe.nomi(), colonne);
    const QStringList nomi = nomiIn(righe.nomi(), pos);
    QList<Riga> out;
    while (righe.next()) out << Riga(nomi, valoriIn(righe, pos));
    return out;
}

qint32 ValoriDistinti::aggiungi(const QVariant &valore)
{
    auto nuovo = [&] {
        valori_.append(valore);
        return qint32(valori_.size() - 1);
    };
    auto cerca = [&](auto &indice, const auto &chiave) {
        auto it = indice.constFind(chiave);
        if (it != indice.constEnd()) return *it;
        const qint32 i = nuovo();
        indice.insert(chiave, i);
        return i;
    };
    if (!valore.isValid()) {
        if (nullo_ < 0) nullo_ = nuovo();
        return nullo_;
    }
    // A typed Null, a null text or null bytes are rare: kept apart rather than shared, so none
    // is taken for the empty value it compares equal to.
    if (valore.data_ptr().is_null) return nuovo();
    switch (valore.typeId()) {
    case QMetaType::QString: {
        const QString &t = *static_cast<const QString *>(valore.constData());
        return t.isNull() ? nuovo() : cerca(testi_, t);
    }
    case QMetaType::QByteArray: {
        const QByteArray &b = *static_cast<const QByteArray *>(valore.constData());
        return b.isNull() ? nuovo() : cerca(byte_, b);
    }
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: {
        // The bits decide: 0 and -0 print differently and must not share a value.
        quint64 bit = 0;
        std::memcpy(&bit, valore.constData(), size_t(qMin<qsizetype>(valore.metaType().sizeOf(), sizeof bit)));
        return cerca(numeri_, qMakePair(valore.typeId(), bit));
    }
    default:
        return nuovo();
    }
}

qint32 ValoriDistinti::accoda(const QVariant &valore)
{
    valori_.append(valore);
    return qint32(valori_.size() - 1);
}

void GruppoCompatto::aggiungi(const QVariantList &riga)
{
    Q_ASSERT(riga.size() == nomiFigli.size());
    if (!valori) valori = std::make_shared<ValoriDistinti>();
    for (const QVariant &v : riga) figli << valori->aggiungi(v);
    ++numeroFigli;
}

QList<Riga> GruppoCompatto::spacchetta() const
{
    QList<Riga> out;
    out.reserve(numeroFigli);
    const qsizetype colonne = nomiFigli.size();
    for (qsizetype i = 0; i < numeroFigli; ++i) {
        QVariantList riga;
        riga.reserve(colonne);
        for (qsizetype c = 0; c < colonne; ++c) riga << valore(i, c);
        out << Riga(nomiFigli, std::move(riga));
    }
    return out;
}

QList<Gruppo> Raggruppa(const QList<Riga> &righe, const QStringList &colonne)
{
    Raggruppatore<Gruppo> r(colonne);
    for (const Riga &riga : righe) r.gruppo(chiaveDi(riga, colonne)).figli << riga;
    return std::move(r.gruppi);
}

namespace {

// stessaCombinazione for the row a direct read stands on. Most rows share the last row's key: a
// plain text is compared where it stands, so a row of the same group reads no text of its key.
bool stessaCombinazione(const db::LetturaDiretta &righe, const QList<int> &chiave, const QVariantList &ultima)
{
    for (qsizetype i = 0; i < chiave.size(); ++i) {
        const QVariant &u = ultima.at(i);
        QLatin1StringView testo;
        if (righe.testoAscii(chiave.at(i), testo)) {
            if (!stessoValore(testo, u)) return false;
        } else if (!stessoValore(righe.value(chiave.at(i)), u)) {
            return false;
        }
    }
    return true;
}

// The rows of a report's query grouped and packed; inOrdine is asked about every row before it
// is taken, and reading stops when it says no.
template <typename F>
std::optional<QList<GruppoCompatto>> gruppiDaQuery(db::LetturaDiretta &righe, const QStringList &colonne,
                                                   const QStringList &colonneFigli, F &&inOrdine)
{
    const QStringList nomi = righe.nomi();
    const QList<int> chiave = posizioni(nomi, colonne), figlio = posizioni(nomi, colonneFigli);
    Raggruppatore<GruppoCompatto> r(colonne, nomiIn(nomi, figlio));
    // One list takes every row's key in turn: a row of the same group as the last one costs no
    // list of its own.
    QVariantList valoriChiave(chiave.size());
    // A column whose values hardly repeat (arrival times, net times) gains nothing from the
    // search for its value among those kept: after a first stretch of rows, such a column keeps
    // its values as they come.
    constexpr int Prova = 4096;
    QList<int> trovati(figlio.size(), 0);
    qsizetype lette = 0;
    while (righe.next()) {
        // A grouping column the rows lack fails at the first row, as Raggruppa fails.
        if (chiave.size() != colonne.size()) chiaveDi(Riga(nomi, valoriIn(righe, posizioni(nomi, {}))), colonne);
        if (!inOrdine(nomi)) return std::nullopt;
        GruppoCompatto *ultimo = r.ultimo();
        if (!ultimo || !stessaCombinazione(righe, chiave, r.chiaveUltima())) {
            for (qsizetype i = 0; i < chiave.size(); ++i) valoriChiave[i] = righe.value(chiave.at(i));
            ultimo = &r.gruppo(valoriChiave);
        }
        GruppoCompatto &g = *ultimo;
        ValoriDistinti &valori = *g.valori;
        for (qsizetype c = 0; c < figlio.size(); ++c) {
            const QVariant v = righe.value(figlio.at(c));
            if (lette >= Prova && trovati.at(c) < Prova / 4) {
                g.figli << valori.accoda(v);
                continue;
            }
            const qsizetype prima = valori.size();
            g.figli << valori.aggiungi(v);
            if (lette < Prova && valori.size() == prima) ++trovati[c];
        }
        ++g.numeroFigli;
        ++lette;
    }
    return std::move(r.gruppi);
}

} // namespace

QList<GruppoCompatto> GruppiDaQuery(db::LetturaDiretta &righe, const QStringList &colonne,
                                    const QStringList &colonneFigli)
{
    return *gruppiDaQuery(righe, colonne, colonneFigli, [](const QStringList &) { return true; });
}

std::optional<QList<GruppoCompatto>> GruppiSeInOrdine(db::LetturaDiretta &righe, const QStringList &colonne,
                                                      const QStringList &colonneFigli,
                                                      const QStringList &ordine)
{
    QList<int> pos;
    QList<qint64> ultimo;
    return gruppiDaQuery(righe, colonne, colonneFigli, [&](const QStringList &nomi) {
        if (pos.isEmpty()) {
            pos = posizioni(nomi, ordine);
            if (pos.isEmpty() || pos.size() != ordine.size()) return false;
        }
        bool oltre = ultimo.isEmpty();
        ultimo.resize(pos.size());
        for (qsizetype k = 0; k < pos.size(); ++k) {
            const QVariant v = righe.value(pos.at(k));
            // Only integers: they compare here as SQLite compares them.
            if (v.typeId() != QMetaType::LongLong || v.data_ptr().is_null) return false;
            const qint64 n = *static_cast<const qint64 *>(v.constData());
            if (!oltre) {
                if (n < ultimo.at(k)) return false;
                oltre = n > ultimo.at(k);
            }
            ultimo[k] = n;
        }
        return true;
    });
}

bool StessaCombinazione(const QVariantList &a, const QVariantList &b) { return stessaCombinazione(a, b); }

std::optional<QList<GruppoCompatto>> GruppiDaFonte(const std::shared_ptr<const FonteFigli> &fonte,
                                                   const QStringList &colonne, const QStringList &nomiFigli,
                                                   const QList<TrattoFonte> &tratti)
{
    Raggruppatore<GruppoCompatto> r(colonne, nomiFigli);
    for (const TrattoFonte &t : tratti) {
        if (t.righe == 0) continue;
        GruppoCompatto &g = r.gruppo(t.chiave);
        if (g.fonte) return std::nullopt;
        g.valori.reset();
        g.fonte = fonte;
        g.primo = t.primo;
        g.numeroFigli = t.righe;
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
