/*
 * Keeps the score cards of an event in memory, one row per crew and test, and writes them to the
 * Schede table. Tests go in first, then crews in number order, each followed at once by its rows
 * in test order, so a row's place alone gives its crew and its test. Times and penalties are
 * packed into fixed bytes and doubles; a value that does not pack goes to aParte_ and the packed
 * field keeps its index. Reads and table writes both unpack from there. ScritturaTabellaSchede
 * runs the table write on its own thread and hands any failure to whoever waits.
 */
#include "scoring/schede_costruite.h"

#include "shell/database.h"
#include "shell/db.h"
#include "shell/valori_letti.h"

#include <QStringList>

#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

using db::Affinita;

// Indexed by Colonna, like affinita below, so the order is fixed: first the crew's columns, then
// the test's from NomPro, then the row's from TPar. The range checks in valore and the parameter
// offsets in legaRiga rely on it.
constexpr const char *nomi[SchedeCostruite::NumeroColonne] = {
    "Num", "Con", "Nav", "Vei", "IDGru", "FatAnnAtt", "ASI", "PosAss", "PosGru", "PosASIoNoASI", "Cil",
    "Ann", "FatAnn", "FatGru", "NomGru", "NomPro", "IDPro", "TImp", "TPar", "TArr", "PenAgg", "Net",
    "TSca", "Pen"};

// The columns' types in the schema.
constexpr Affinita affinita[SchedeCostruite::NumeroColonne] = {
    Affinita::Intero, Affinita::Testo,  Affinita::Testo,  Affinita::Testo,  Affinita::Intero,
    Affinita::Intero, Affinita::Intero, Affinita::Testo,  Affinita::Testo,  Affinita::Testo,
    Affinita::Intero, Affinita::Intero, Affinita::Reale,  Affinita::Reale,  Affinita::Testo,
    Affinita::Testo,  Affinita::Intero, Affinita::Testo,  Affinita::Testo,  Affinita::Testo,
    Affinita::Reale,  Affinita::Testo,  Affinita::Testo,  Affinita::Reale};

// A reading never gives a NaN (SQLite keeps it as Null): NaNs mark what a packed double is not,
// Null or the place of a value aside in their low bits.
constexpr quint64 Marca = 0x7ff8000000000000;
// The low 48 bits, clear of the NaN pattern in Marca: 1 stands for Null, 2 and above for an index
// into aParte_.
constexpr quint64 Posto = 0x0000ffffffffffff;
const double Nullo = std::bit_cast<double>(Marca | 1);

// The shift by 2 keeps index 0 apart from the Null mark: index 3 is stored as 5, and realeLetto
// takes the 2 off again.
double aParte(size_t i) { return std::bit_cast<double>(Marca | (quint64(i) + 2)); }

// A text of ASCII characters that fits in place, from a text read in place or from a value.
template <typename Vista>
bool impacchetta(Vista testo, SchedeCostruite::Testo &t)
{
    // The length is set only on success. A text refused halfway leaves some bytes written, so a
    // caller must then replace the whole field or set the length itself.
    if (testo.size() > qsizetype(t.byte.size())) return false;
    for (qsizetype i = 0; i < testo.size(); ++i) {
        if (testo[i].unicode() >= 0x80) return false;
        t.byte[size_t(i)] = char(testo[i].unicode());
    }
    t.lunghezza = qint8(testo.size());
    return true;
}

bool impacchetta(const QVariant &v, SchedeCostruite::Testo &t)
{
    // The type is checked before the cast, which reads the QString in place without a conversion.
    // A number in a text column is refused here and goes through riletto.
    return !v.isNull() && v.typeId() == QMetaType::QString &&
           impacchetta(QStringView(*static_cast<const QString *>(v.constData())), t);
}

// A double as a reading gives it back, packed.
double impacchettato(double d) { return db::RealeRiletto(d).value_or(Nullo); }

QLatin1StringView vista(const SchedeCostruite::Testo &t) { return QLatin1StringView(t.byte.data(), t.lunghezza); }

} // namespace

const char *SchedeCostruite::nome(Colonna c) { return nomi[c]; }

// Gives the value as a read of the table would return it under the column's affinity, so cards
// served from memory match cards read from the file.
QVariant SchedeCostruite::riletto(const QVariant &v, int colonna) { return db::ValoreRestituito(v, affinita[colonna]); }

QVariant SchedeCostruite::NumeroLetto(const QVariant &num) { return riletto(num, Num); }

// A length of 0 or more is text held in place, -1 is Null, and -2 means the first four bytes hold
// an index into aParte_. An empty text has length 0 and so stays distinct from Null.
SchedeCostruite::Testo SchedeCostruite::impacchettaTesto(const QVariant &v, int colonna)
{
    Testo t{};
    if (impacchetta(v, t)) return t;
    const QVariant r = riletto(v, colonna);
    if (r.isNull()) {
        t.lunghezza = -1;
    } else {
        t.lunghezza = -2;
        const quint32 i = quint32(aParte_.size());
        std::memcpy(t.byte.data(), &i, sizeof i);
        aParte_.push_back(r);
    }
    return t;
}

// A text that the column's affinity does not turn into a number is kept aside whole, so it comes
// back as text and not as 0.
double SchedeCostruite::impacchettaReale(const QVariant &v, int colonna)
{
    const QVariant r = riletto(v, colonna);
    if (r.isNull()) return Nullo;
    if (r.typeId() == QMetaType::Double) return *static_cast<const double *>(r.constData());
    aParte_.push_back(r);
    return aParte(aParte_.size() - 1);
}

QVariant SchedeCostruite::testoLetto(const Testo &t) const
{
    if (t.lunghezza >= 0) return QString(vista(t));
    if (t.lunghezza == -1) return QVariant();
    quint32 i = 0;
    std::memcpy(&i, t.byte.data(), sizeof i);
    return aParte_[i];
}

QVariant SchedeCostruite::realeLetto(double d) const
{
    if (!std::isnan(d)) return d;
    const quint64 posto = std::bit_cast<quint64>(d) & Posto;
    // 0 and 1 are no index: both read as Null, so the subtraction below cannot wrap round.
    if (posto < 2) return QVariant();
    return aParte_[size_t(posto - 2)];
}

// Expects TPar, TArr and PenAgg in three successive columns from primo. Each is tried in place
// first; only a value that is not ASCII, too long or of another type pays for a QVariant.
SchedeCostruite::Rilevato SchedeCostruite::leggi(const db::LetturaDiretta &q, int primo)
{
    Rilevato r{};
    QLatin1StringView testo;
    if (!q.testoAscii(primo, testo) || !impacchetta(testo, r.tPar)) r.tPar = impacchettaTesto(q.value(primo), TPar);
    if (!q.testoAscii(primo + 1, testo) || !impacchetta(testo, r.tArr))
        r.tArr = impacchettaTesto(q.value(primo + 1), TArr);
    double d = 0;
    if (q.nullo(primo + 2)) r.penAgg = Nullo;
    else if (q.doppio(primo + 2, d)) r.penAgg = impacchettato(d);
    else r.penAgg = impacchettaReale(q.value(primo + 2), PenAgg);
    return r;
}

// The record of a test the crew has none for. A zeroed Rilevato would not do: it would read as two
// empty texts and a penalty of 0 instead of three Nulls.
SchedeCostruite::Rilevato SchedeCostruite::nessuno()
{
    Rilevato r{};
    r.tPar.lunghezza = r.tArr.lunghezza = -1;
    r.penAgg = Nullo;
    return r;
}

Centesimi SchedeCostruite::orario(const Testo &t) const
{
    // Null, empty and blank texts count as 0 without being parsed; the slower path below does the
    // same for values kept aside.
    if (t.lunghezza >= 0) return vista(t).trimmed().isEmpty() ? 0 : OrarioInCentesimi(vista(t));
    const QString testo = testoLetto(t).toString();
    return testo.trimmed().isEmpty() ? 0 : OrarioInCentesimi(testo);
}

void SchedeCostruite::aggiungiProva(const std::array<QVariant, ColonneProva> &valori)
{
    std::array<QVariant, ColonneProva> letti;
    for (int c = 0; c < ColonneProva; ++c) letti[size_t(c)] = riletto(valori[size_t(c)], NomPro + c);
    // A text that does not fit is bound from its value.
    std::array<Testo, 2> testi{};
    // k picks elements 0 and 2, NomPro and TImp; IDPro between them is a number. Here -2 carries
    // no index, so these texts must not be given to testoLetto: legaRiga binds the value from
    // prove_ instead.
    for (int k : {0, 1})
        if (!impacchetta(letti[size_t(2 * k)], testi[size_t(k)])) testi[size_t(k)].lunghezza = -2;
    testiProve_.push_back(testi);
    prove_.push_back(std::move(letti));
}

void SchedeCostruite::riserva(qsizetype equipaggi)
{
    equipaggi_.reserve(size_t(equipaggi));
    // The tests must already be in, or this reserves no room for rows.
    righe_.reserve(size_t(equipaggi) * prove_.size());
}

void SchedeCostruite::aggiungiEquipaggio(const std::array<QVariant, ColonneEquipaggio> &valori)
{
    std::array<QVariant, ColonneEquipaggio> letti;
    for (int c = 0; c < ColonneEquipaggio; ++c) letti[size_t(c)] = riletto(valori[size_t(c)], c);
    const qint32 e = qint32(equipaggi_.size());
    // Ties are found by looking at the previous crew only, which works only if equal numbers are
    // adjacent. A crew out of order is refused before anything is stored.
    if (e > 0 && db::ConfrontaValori(equipaggi_.back()[Num], letti[Num]) > 0)
        throw db::Errore(-1, QStringLiteral("Equipaggi fuori ordine di numero"));
    const bool pari = e > 0 && db::ConfrontaValori(equipaggi_.back()[Num], letti[Num]) == 0;
    // Index of the first crew with the same number: numbers 5, 7, 7 give 0, 1, 1.
    primoPari_.push_back(pari ? primoPari_.back() : e);
    equipaggi_.push_back(std::move(letti));
}

std::pair<qsizetype, qsizetype> SchedeCostruite::pari(qsizetype e) const
{
    // The scan can start after e, since the crews from primo to e are already known to tie. The
    // range is half-open: with numbers 5, 7, 7 crew 1 gives {1, 3}.
    const qsizetype primo = primoPari_[size_t(e)];
    qsizetype fine = e + 1;
    while (fine < equipaggi() && primoPari_[size_t(fine)] == primo) ++fine;
    return {primo, fine};
}

void SchedeCostruite::aggiungiRiga(const Rilevato &r, Centesimi net, Centesimi scarto, double pen)
{
    righe_.push_back({r, impacchettato(pen), net, scarto});
    // Holds only when the newest crew has a row for every test, so a crew's rows must be complete
    // before the next crew is added.
    if (righe_.size() != equipaggi_.size() * prove_.size()) return;
    // A crew's last row: where it ties with the crew before, a read sorts their rows by test.
    const qsizetype e = equipaggi() - 1, n = prove();
    // ordine_ stays empty while no numbers tie, and storage order is then reading order. Once a
    // tie has filled it, every later crew must be appended too.
    if (primoPari_[size_t(e)] == e) {
        if (!ordine_.empty())
            for (qsizetype r = e * n; r < (e + 1) * n; ++r) ordine_.push_back(qint32(r));
        return;
    }
    if (ordine_.empty())
        for (qsizetype r = 0; r < e * n; ++r) ordine_.push_back(qint32(r));
    const qsizetype primo = primoPari_[size_t(e)];
    // Drops the tied crews' earlier places and lays them out again by test, then by crew. With 2
    // tests and numbers 5, 7, 7 the list 0,1,2,3 is cut to 0,1 and becomes 0,1,2,4,3,5.
    ordine_.resize(size_t(primo * n));
    for (qsizetype p = 0; p < n; ++p)
        for (qsizetype c = primo; c <= e; ++c) ordine_.push_back(qint32(c * n + p));
}

// riga is a place in storage order, not in ordine_. With 3 tests, row 7 is crew 7 / 3 = 2 and test
// 7 % 3 = 1.
QVariant SchedeCostruite::valore(qsizetype riga, Colonna c) const
{
    if (c < ColonneEquipaggio) return equipaggi_[size_t(riga / prove())][c];
    if (c < TPar) return prove_[size_t(riga % prove())][c - NomPro];
    const Riga &r = righe_[size_t(riga)];
    switch (c) {
    case TPar:
        return testoLetto(r.rilevato.tPar);
    case TArr:
        return testoLetto(r.rilevato.tArr);
    case PenAgg:
        return realeLetto(r.rilevato.penAgg);
    case Pen:
        return realeLetto(r.pen);
    case Net:
        return CentesimiInOrario(r.net);
    case TSca:
        return CentesimiInOrario(r.scarto);
    default:
        return QVariant();
    }
}

void SchedeCostruite::legaTesto(db::ScritturaDiretta &ins, int n, const Testo &t) const
{
    if (t.lunghezza >= 0) ins.legaAscii(n, vista(t));
    else ins.legaValore(n, testoLetto(t));
}

void SchedeCostruite::legaReale(db::ScritturaDiretta &ins, int n, double d) const
{
    // A NaN must not be bound as a number: it stands for Null or for a value kept aside, and
    // realeLetto tells which.
    if (std::isnan(d)) ins.legaValore(n, realeLetto(d));
    else ins.legaReale(n, d);
}

// Binds nine parameters from primo, in the column order from NomPro to Pen. The caller provides
// the two buffers because the duration texts are written into them.
void SchedeCostruite::legaRiga(db::ScritturaDiretta &ins, int primo, qsizetype r, std::array<char, 64> &net,
                               std::array<char, 64> &scarto) const
{
    const qsizetype p = r % prove();
    const std::array<Testo, 2> &testi = testiProve_[size_t(p)];
    const std::array<QVariant, ColonneProva> &prova = prove_[size_t(p)];
    const Riga &riga = righe_[size_t(r)];
    if (testi[0].lunghezza >= 0) ins.legaAscii(primo, vista(testi[0]));
    else ins.legaValore(primo, prova[0]);
    ins.legaValore(primo + 1, prova[1]);
    if (testi[1].lunghezza >= 0) ins.legaAscii(primo + 2, vista(testi[1]));
    else ins.legaValore(primo + 2, prova[2]);
    legaTesto(ins, primo + 3, riga.rilevato.tPar);
    legaTesto(ins, primo + 4, riga.rilevato.tArr);
    legaReale(ins, primo + 5, riga.rilevato.penAgg);
    ins.legaAscii(primo + 6, CentesimiInOrario(riga.net, net));
    ins.legaAscii(primo + 7, CentesimiInOrario(riga.scarto, scarto));
    legaReale(ins, primo + 8, riga.pen);
}

// An empty store that only carries the flag: it has no rows to read or write.
std::shared_ptr<const SchedeCostruite> SchedeCostruite::GiaNellaTabella()
{
    auto s = std::make_shared<SchedeCostruite>();
    s->giaNellaTabella_ = true;
    return s;
}

void SchedeCostruite::scriviTabella(QSqlDatabase conn, const std::function<void(int, int)> &avanzamento) const
{
    // The delete and all the inserts share one transaction, so the new cards replace the old ones
    // only at the commit.
    db::Transazione t(conn);
    db::esegui(QStringLiteral("DELETE FROM Schede"), {}, conn);
    // A statement writes a stretch of a crew's rows: what they share is bound once, each row
    // binds its own values, the times and durations as the bytes they are. The values are those
    // of the cards, which are what SQLite keeps of the values of the build.
    QStringList colonne, equipaggio;
    for (int c = 0; c < NumeroColonne; ++c) colonne << QLatin1String(nome(Colonna(c)));
    for (int c = 0; c < ColonneEquipaggio; ++c) equipaggio << QLatin1Char('?') + QString::number(c + 1);
    // SQLite names the columns of a VALUES list column1, column2 and so on. The crew's parameters
    // are numbered ?1 to ?15 and come first in the text, so the plain ? of the rows go on from 16,
    // and the second row starts at 25.
    for (int c = 1; c <= ColonneRiga; ++c) equipaggio << QStringLiteral("column") + QString::number(c);
    const QString unaRiga = QLatin1Char('(') + QStringLiteral("?,").repeated(ColonneRiga - 1) + QStringLiteral("?)");
    // A stretch of at most 50 rows keeps a statement small whatever the tests.
    constexpr qsizetype Tratto = 50;
    const auto istruzione = [&](qsizetype righe) {
        QStringList valori;
        for (qsizetype i = 0; i < righe; ++i) valori << unaRiga;
        return std::make_unique<db::ScritturaDiretta>(
            QStringLiteral("INSERT INTO Schede (%1) SELECT %2 FROM (VALUES %3)")
                .arg(colonne.join(QLatin1Char(',')), equipaggio.join(QLatin1Char(',')), valori.join(QLatin1Char(','))),
            conn);
    };
    const qsizetype n = prove();
    std::unique_ptr<db::ScritturaDiretta> intera, resto;
    // With 120 tests a crew takes two runs of the 50-row statement and one of a 20-row statement.
    // Below 50 only resto exists, at exact multiples only intera, and with no tests neither is
    // needed.
    if (n >= Tratto) intera = istruzione(Tratto);
    if (n % Tratto) resto = istruzione(n % Tratto);
    // Two buffers for each row of a stretch, so the durations of one row are not overwritten by
    // the next before the statement runs.
    std::vector<std::array<char, 64>> durate(size_t(2 * Tratto));
    for (qsizetype e = 0; e < equipaggi(); ++e) {
        for (qsizetype da = 0; da < n; da += Tratto) {
            const qsizetype righe = qMin(Tratto, n - da);
            db::ScritturaDiretta &ins = righe == Tratto ? *intera : *resto;
            // Bound again for every stretch, since a crew's last stretch may use the other
            // statement.
            for (int c = 0; c < ColonneEquipaggio; ++c) ins.legaValore(c + 1, diEquipaggio(e, Colonna(c)));
            for (qsizetype i = 0; i < righe; ++i)
                legaRiga(ins, int(ColonneEquipaggio + 1 + i * ColonneRiga), e * n + da + i, durate[size_t(2 * i)],
                         durate[size_t(2 * i + 1)]);
            ins.esegui();
            if (avanzamento) avanzamento(int(e * n + da + righe), int(righe_.size()));
        }
    }
    t.commit();
}

ScritturaTabellaSchede::ScritturaTabellaSchede(std::shared_ptr<const SchedeCostruite> schede)
    : schede_(std::move(schede))
{
    // Made before the thread starts, so it already exists when the constructor returns; the thread
    // then owns it and releases it last.
    auto scrittura = std::make_unique<ScritturaAParte>(QString::fromLatin1(TestoScritturaSchede));
    // The thread uses this object through this, so the object must stay in place until the thread
    // is joined. An exception leaving the thread function would end the program, hence the catch
    // that keeps it for attendi.
    filo_ = std::thread([this, aParte = std::move(scrittura)]() mutable {
        try {
            ConConnessionePropria(QStringLiteral("ScritturaSchede"), [&](QSqlDatabase conn) {
                // Its rows are what a wait for it counts.
                schede_->scriviTabella(conn, [&aParte](int fatte, int totale) { aParte->avanza(fatte, totale); });
            });
        } catch (...) {
            errore_ = std::current_exception();
        }
        // The connection is gone: the file may be closed.
        aParte.reset();
    });
}

ScritturaTabellaSchede::~ScritturaTabellaSchede()
{
    // Waits for the write to finish, but does not report its error: only attendi does. After
    // attendi the thread is no longer joinable, and a second join would throw.
    if (filo_.joinable()) filo_.join();
}

void ScritturaTabellaSchede::attendi()
{
    if (filo_.joinable()) filo_.join();
    // errore_ is read only after the join, so it needs no lock. The exchange clears it, so a
    // second call does not throw the same error again.
    if (errore_) std::rethrow_exception(std::exchange(errore_, nullptr));
}

// On false the caller has to take the value from valore. A time's text points into this store and
// a duration's into spazio, so testo lasts only as long as they do.
bool SchedeCostruite::testoAscii(qsizetype riga, Colonna c, QLatin1StringView &testo, std::array<char, 64> &spazio) const
{
    const Riga &r = righe_[size_t(riga)];
    switch (c) {
    case TPar:
    case TArr: {
        const Testo &t = c == TPar ? r.rilevato.tPar : r.rilevato.tArr;
        if (t.lunghezza < 0) return false;
        testo = vista(t);
        return true;
    }
    case Net:
    case TSca:
        testo = CentesimiInOrario(c == Net ? r.net : r.scarto, spazio);
        return true;
    default:
        return false;
    }
}

std::optional<double> SchedeCostruite::numero(qsizetype riga, Colonna c) const
{
    const Riga &r = righe_[size_t(riga)];
    // Columns other than Pen and PenAgg take the NaN and give nullopt, as do Null and values kept
    // aside; valore tells these apart.
    const double d = c == Pen ? r.pen : c == PenAgg ? r.rilevato.penAgg : std::nan("");
    if (std::isnan(d)) return std::nullopt;
    return d;
}
