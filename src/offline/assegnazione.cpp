/*
 * Turns the lines of a chronometer download into times placed on crews and tests, stores the
 * outcome in the work tables and words the messages about it. Crews are loaded first; AssegnaTempi
 * and CercaErrori then build one model of the download and place its times, differing in a single
 * flag. ScriviEsitoScarico adds rows without clearing, so SvuotaTabelleLavoro is what empties the
 * tables between downloads. NumeriPossibili presents two sorted lists of crew numbers as one,
 * which lets many damaged lines share a long list.
 */
#include "offline/assegnazione.h"

#include <set>

#include "offline/fasi_assegnazione.h"
#include "shell/db.h"
#include "shell/manifestazione.h"
#include "shell/tempi.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <map>
#include <set>

#include <QHash>
#include <QSet>

// Two queries build the list: the crews in order of number, then the tests where a crew has a
// record with Rip set, gathered into that crew's ripartenze.
std::vector<EquipaggioScarico> EquipaggiScarico(qint32 idMan)
{
    std::vector<EquipaggioScarico> v;
    QSqlQuery q = db::esegui(QStringLiteral("SELECT IDEqu, Num, Omo, Cog, CogNav, Mar, [Mod] "
                                            "FROM Equipaggi WHERE IDMan_FK=? ORDER BY Num"),
                             {idMan});
    // Holds positions rather than pointers, because the vector may move its elements while it
    // grows.
    QHash<qint32, size_t> perId;
    while (q.next()) {
        perId.insert(q.value(0).toInt(), v.size());
        v.push_back({q.value(0).toInt(), q.value(1).toInt(), EquipaggioASI(q.value(2).toString()),
                     q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                     q.value(6).toString(), {}});
    }
    // A Null Rip fails the comparison, so such a record does not count as a restart.
    QSqlQuery r = db::esegui(QStringLiteral("SELECT Rilevamenti.IDEqu_FK, Rilevamenti.IDPro_FK FROM "
                                            "Rilevamenti INNER JOIN Equipaggi ON "
                                            "Equipaggi.IDEqu=Rilevamenti.IDEqu_FK WHERE "
                                            "Equipaggi.IDMan_FK=? AND Rilevamenti.Rip<>0"),
                             {idMan});
    while (r.next())
        if (const auto i = perId.constFind(r.value(0).toInt()); i != perId.cend())
            v[*i].ripartenze.insert(r.value(1).toInt());
    return v;
}

// Cuts a time to the precision set for the crew's series (asi or not) and the type of test. A
// blank time, or a test of type Altro, gives a Null string.
QString TagliaTempo(const ParametriPunteggio &p, const QString &orario, bool asi,
                    const QString &tip)
{
    if (orario.trimmed().isEmpty()) return {};
    const TipoProva t = TipoDaTesto(tip);
    // Must come before the lookup below, which uses the type as an index into the precisions.
    if (t == TipoProva::Altro) return {};
    return TagliaPrecisione(orario, p.serie(asi).pre[int(t)]);
}

namespace {

// Both ways of processing a download: the model once, then the placement.
EsitoScarico Elabora(const QList<RecordCronometro> &record, const DatiScarico &dati, bool ricerca)
{
    // The model needs to know which numbers are enrolled, how many pressure switches there are and
    // which times they impose. It is built without regard to ricerca, which matters for the
    // placement alone.
    Iscritti iscritti;
    iscritti.pressostati = int(dati.pressostati->size());
    for (const EquipaggioScarico &e : *dati.equipaggi) iscritti.numeri.insert(e.num);
    iscritti.imposti = TempiImpostiDeiPressostati(*dati.pressostati);
    return CollocaTempi(ModelloDelloScarico(record, iscritti, dati.numeroSoloPrimo), dati, ricerca);
}

} // namespace

EsitoScarico AssegnaTempi(const QList<RecordCronometro> &record, const DatiScarico &dati)
{
    return Elabora(record, dati, false);
}

EsitoScarico CercaErrori(const QList<RecordCronometro> &record, const DatiScarico &dati)
{
    return Elabora(record, dati, true);
}

// TempRil is emptied in either case; errori adds the two tables of errors and discarded times. One
// transaction keeps them from being cleared in part.
void SvuotaTabelleLavoro(bool errori)
{
    db::Transazione t;
    if (errori) {
        db::esegui(QStringLiteral("DELETE FROM ErroriSca"));
        db::esegui(QStringLiteral("DELETE FROM TempScar"));
    }
    db::esegui(QStringLiteral("DELETE FROM TempRil"));
    t.commit();
}

// Writes placed times, crew errors and discarded times in one transaction on the given connection,
// committed after the last row, so a failure midway does not leave half an outcome stored.
void ScriviEsitoScarico(const EsitoScarico &esito, QSqlDatabase conn)
{
    // Zero stands for "no crew" or "no number" in the outcome and is stored as Null.
    const auto nullo = [](int v) { return v ? QVariant(v) : QVariant(QMetaType(QMetaType::Int)); };
    db::Transazione t(conn);
    db::Istruzione ril(QStringLiteral(
        "INSERT INTO TempRil (IDPro_FK, IDEqu_FK, Num, TPar, TArr) VALUES (?,?,?,?,?)"), conn);
    for (const TempoStaging &r : esito.righe) {
        // A side that was not received stays Null, as a row the grid adds leaves it.
        const auto testo = [](const QString &s) {
            // Tests isNull and not isEmpty: a received but empty text is stored as an empty text,
            // distinct from a side that never came.
            return s.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
        };
        ril.esegui({r.idPro, nullo(r.idEqu), nullo(r.num), testo(r.tPar), testo(r.tArr)});
    }
    db::Istruzione err(QStringLiteral(
        "INSERT INTO ErroriSca (IDEqu_FK, Num, Equ, Vei, ErrTroTem, ErrPocTem, ErrIsc) "
        "VALUES (?,?,?,?,?,?,?)"), conn);
    // Without a crew key there is no name or vehicle to show, so both columns become Null, while
    // the number is written as it came.
    for (const ErroreScarico &e : esito.errori) {
        const QVariant senza(QMetaType(QMetaType::QString));
        err.esegui({nullo(e.idEqu), e.num, e.idEqu ? QVariant(e.equ) : senza,
                    e.idEqu ? QVariant(e.vei) : senza, int(e.troppiTempi), int(e.pochiTempi),
                    int(e.nonIscritto)});
    }
    db::Istruzione sca(QStringLiteral("INSERT INTO TempScar (Num, Tem) VALUES (?,?)"), conn);
    for (const TempoScartato &s : esito.scartati) sca.esegui({nullo(s.num), s.tempo});
    t.commit();
}

QString TestoFineAssegnazione(int validi, int previsti)
{
    return QStringLiteral("\nELABORAZIONE \nTERMINATA\n\nRicevuti %1 Rilevamenti Validi"
                          "\n\nSu %2 Tempi Previsti da Ricevere")
        .arg(validi)
        .arg(previsti);
}

QString TestoFineRicercaErrori(int validi)
{
    return QStringLiteral("\n\nELABORAZIONE \nTERMINATA\nRicevuti \n%1\n Rilevamenti Validi")
        .arg(validi);
}

QString TestoFineMedia(int validi)
{
    return QStringLiteral("\n\n\nELABORAZIONE \nTERMINATA\n\nRicevuti \n%1\n Rilevamenti Validi")
        .arg(validi);
}

// Extends the text of the overload below with the expected count, so the two share their first
// lines.
QString TestoRicezioneTerminata(int validi, int previsti)
{
    return TestoRicezioneTerminata(validi) + QStringLiteral("\r\nSu %1 Tempi Previsti da Ricevere")
                                                 .arg(previsti);
}

QString TestoRicezioneTerminata(int validi)
{
    return QStringLiteral("Ricezione Terminata\r\nRicevuti %1 Rilevamenti Validi").arg(validi);
}

namespace {

QString Numeri(const std::vector<int> &numeri)
{
    QStringList testi;
    for (int n : numeri) testi << QString::number(n);
    return testi.join(QStringLiteral(", "));
}

// The box lists at most so many damaged lines (and names at most CrewsPerRiga crews with one): a
// printer whose every line came damaged (set to 7 bits) would otherwise fill it with megabytes
// nobody reads; the error review keeps every line's time.
constexpr size_t RigheNelBox = 500;

// Names the first CrewsPerRiga crews and counts the others: with three more than the limit, the
// text ends in " e Altri 3".
QString NumeriDellaRiga(const std::vector<int> &numeri)
{
    if (numeri.size() <= CrewsPerRiga) return Numeri(numeri);
    return Numeri({numeri.begin(), numeri.begin() + CrewsPerRiga})
           + QStringLiteral(" e Altri %1").arg(numeri.size() - CrewsPerRiga);
}

// The crews the damaged lines may be beyond what each one's reading narrows to, ascending. A list
// many lines share is read once, less the crews every one of those lines reads itself: the work
// grows with lines plus crews.
std::vector<int> AncheDi(const std::vector<RigaNonLeggibile> &righe)
{
    // A set, so that a crew reached through several lines is named once and the result comes out
    // ascending. The set operations below need r.lette, the lines' own numbers and the shared
    // lists to be sorted ascending.
    std::set<int> insieme;
    // Keyed by the address of the shared list, so lines count as sharing it when they hold the
    // same object. The value is the set of crews read by every one of those lines so far.
    std::map<const std::vector<int> *, std::vector<int>> lettiDaTutte;
    for (const RigaNonLeggibile &r : righe) {
        std::set_difference(r.possibili.propri().cbegin(), r.possibili.propri().cend(), r.lette.cbegin(),
                            r.lette.cend(), std::inserter(insieme, insieme.end()));
        if (const std::vector<int> *comuni = r.possibili.comuni().get()) {
            const auto [it, nuova] = lettiDaTutte.try_emplace(comuni, r.lette);
            // The first line with this list has just stored its own reading, so there is nothing
            // to intersect yet.
            if (nuova) continue;
            std::vector<int> entrambe;
            std::set_intersection(it->second.cbegin(), it->second.cend(), r.lette.cbegin(), r.lette.cend(),
                                  std::back_inserter(entrambe));
            it->second = std::move(entrambe);
        }
    }
    // With the shared list 1, 2, 3, 4 and two lines reading 1, 2 and 2, 3, the intersection is 2,
    // so 1, 3 and 4 are added: each is a further possibility for at least one line.
    for (const auto &[comuni, letti] : lettiDaTutte)
        std::set_difference(comuni->cbegin(), comuni->cend(), letti.cbegin(), letti.cend(),
                            std::inserter(insieme, insieme.end()));
    return {insieme.cbegin(), insieme.cend()};
}

} // namespace

// Sorts propri and drops its duplicates, but takes comuni as it is: that list must already be
// ascending and free of duplicates, since the searches, the merge and size rely on it. An empty
// shared list is dropped, so it is treated like none.
NumeriPossibili::NumeriPossibili(std::vector<int> propri, std::shared_ptr<const std::vector<int>> comuni)
    : propri_(std::move(propri)), comuni_(std::move(comuni))
{
    std::sort(propri_.begin(), propri_.end());
    propri_.erase(std::unique(propri_.begin(), propri_.end()), propri_.end());
    if (comuni_ && comuni_->empty()) comuni_.reset();
}

// Steps through a merge of the two lists. A number in both is given once, because advancing past
// it in the first list also skips it in the second; that needs daA to choose the first list on a
// tie. Own numbers 2, 5 with shared 2, 3 give 2, 3, 5.
NumeriPossibili::Iteratore &NumeriPossibili::Iteratore::operator++()
{
    if (daA()) {
        if (b_ != fineB_ && *a_ == *b_) ++b_;
        ++a_;
    } else {
        ++b_;
    }
    return *this;
}

// Without a shared list both of its pointers are null, which the iterator sees as a range already
// finished. The iterators point into the lists, so they must not outlive them.
NumeriPossibili::Iteratore NumeriPossibili::begin() const
{
    const int *a = propri_.data(), *b = comuni_ ? comuni_->data() : nullptr;
    return {a, a + propri_.size(), b, b + (comuni_ ? comuni_->size() : 0)};
}

NumeriPossibili::Iteratore NumeriPossibili::end() const
{
    const int *fineA = propri_.data() + propri_.size();
    const int *fineB = comuni_ ? comuni_->data() + comuni_->size() : nullptr;
    return {fineA, fineA, fineB, fineB};
}

// Counts the union without building it: the shared list in full, plus the own numbers it lacks.
// Own 2, 5 with shared 2, 3 make 2 + 1 = 3, as many as the iteration gives.
size_t NumeriPossibili::size() const
{
    if (!comuni_) return propri_.size();
    return comuni_->size() + size_t(std::count_if(propri_.cbegin(), propri_.cend(), [this](int n) {
               return !std::binary_search(comuni_->cbegin(), comuni_->cend(), n);
           }));
}

bool NumeriPossibili::contains(int num) const
{
    return std::binary_search(propri_.cbegin(), propri_.cend(), num)
           || (comuni_ && std::binary_search(comuni_->cbegin(), comuni_->cend(), num));
}

// No invalid times give an empty text, without the heading; the overload for a whole outcome
// relies on this to tell whether a paragraph precedes the next one.
QString TestoTempiNonValidi(const std::vector<TempoScartato> &nonValidi)
{
    if (nonValidi.empty()) return {};
    QString testo = QStringLiteral("Sono Stati Ricevuti %1 Tempi Non Validi, Non Assegnati:")
                        .arg(nonValidi.size());
    // Every one: each is a passage the operator places by hand, and the box scrolls.
    for (const TempoScartato &t : nonValidi)
        testo += QStringLiteral("\r\nEq. N. : %1 --> T.: %2").arg(t.num).arg(t.tempo)
                 + (t.fuoriOrdine ? QStringLiteral(" (Fuori Ordine)") : QString());
    return testo;
}

// Builds the full report of a download, one paragraph for each kind of trouble present, starting
// from the list of invalid times. An outcome with nothing to report gives an empty text, so
// callers can test it with isEmpty.
QString TestoTempiNonValidi(const EsitoScarico &esito)
{
    QString testo = TestoTempiNonValidi(esito.nonValidi);
    // Put in front of what is there, with its own separator, because paragrafo can only add at the
    // end.
    if (esito.numeroOgniRiga)
        testo.prepend(QStringLiteral("Il Cronometro Ha Passato il Numero dell'Equipaggio ad Ogni "
                                     "Pressostato: Scarico Letto Come Tale. Togliere la Spunta a "
                                     "\"Viene Passato il Numero dell'Equipaggio Solamente per il "
                                     "Primo Pressostato\"")
                      + (testo.isEmpty() ? QString() : QStringLiteral("\r\n\r\n")));
    // Called just before a paragraph is added: it sets a blank line between paragraphs and none
    // before the first.
    const auto paragrafo = [&testo] {
        if (!testo.isEmpty()) testo += QStringLiteral("\r\n\r\n");
    };
    // Why a crew's times are in the list above and not in the grid.
    // Named with all their times, whatever was placed.
    QString piu, dueVolte;
    // One pass fills two lists, crews that started twice and the others with too many passages, so
    // that each gets its own heading below.
    for (const EsitoScarico::PiuPassaggi &p : esito.piuPassaggi)
        (p.dueAvvii ? dueVolte : piu) +=
            QStringLiteral("\r\nEq. N. : %1 --> %2 Passaggi: %3 --> %4")
                .arg(p.num)
                .arg(p.tempi.size())
                .arg(p.tempi.join(u' '),
                     p.ordinati ? QStringLiteral("Assegnati in Ordine, Fuori Ordine Esclusi")
                                : QStringLiteral("Nessuno Assegnato"));
    if (!piu.isEmpty()) {
        paragrafo();
        testo += QStringLiteral("Equipaggi con Più Passaggi dei Pressostati:") + piu;
    }
    if (!dueVolte.isEmpty()) {
        paragrafo();
        testo += QStringLiteral("Equipaggi Partiti Due Volte (Ripartenza o Numero Errato):") + dueVolte;
    }
    // Crews with no passage at all are gathered as bare numbers for a single line; those with some
    // but too few get a line each, with the count received against the count expected.
    std::vector<int> senza;
    QString meno;
    for (const EsitoScarico::MenoPassaggi &m : esito.menoPassaggi) {
        if (m.passaggi == 0) senza.push_back(m.num);
        else
            meno += QStringLiteral("\r\nEq. N. : %1 --> %2 Passaggi Su %3")
                        .arg(m.num)
                        .arg(m.passaggi)
                        .arg(m.pressostati);
    }
    if (!meno.isEmpty()) {
        paragrafo();
        testo += QStringLiteral("Equipaggi con Meno Passaggi dei Pressostati (Ritirati o Numero "
                                "Errato):")
                 + meno;
    }
    // Usually the crews that did not start: one line, however many.
    if (!senza.empty()) {
        paragrafo();
        testo += QStringLiteral("Equipaggi Senza Passaggi (Non Partiti o Numero Errato): ")
                 + Numeri(senza);
    }
    const auto &righe = esito.illeggibili;
    if (!righe.empty()) {
        paragrafo();
        testo += QStringLiteral("%1 Righe Non Leggibili, Passaggi Non Assegnati:").arg(righe.size());
        // The crews a line may be beyond what its reading narrows to (those short of a passage,
        // those never named) are the same for many lines: named once, each line marked.
        const std::vector<int> altri = AncheDi(righe);
        // Comes before the lines because it explains their (*) mark; when no line has further
        // candidates the legend is left out.
        if (!altri.empty())
            testo += QStringLiteral("\r\nLe Righe con (*) Possono Essere Anche di Eq. N. : ")
                     + Numeri(altri);
        // A line no crew can be short of names nobody: no passage of the download is missing.
        for (size_t i = 0; i < std::min(righe.size(), RigheNelBox); ++i) {
            const RigaNonLeggibile &r = righe[i];
            // Compares sizes alone, which holds as long as the crews read are among the possible
            // ones: 2 read out of 5 possible gives the mark, 2 out of 2 does not.
            const bool anche = r.possibili.size() > r.lette.size();
            testo += (r.troncata ? QStringLiteral("\r\nRiga Troncata : ") : QStringLiteral("\r\nRiga : "))
                     + r.testo.left(80)
                     + (r.lette.empty() ? QString() : QStringLiteral(" --> Eq. N. : ") + NumeriDellaRiga(r.lette))
                     + (anche ? QStringLiteral(" (*)") : QString())
                     + (r.orario.isEmpty() ? QString() : QStringLiteral(" --> T.: ") + r.orario);
        }
        // With 620 damaged lines the box shows the first 500 and says that 120 more exist; the
        // heading above still gives the full 620.
        if (righe.size() > RigheNelBox)
            testo += QStringLiteral("\r\n... e Altre %1 Righe Non Leggibili").arg(righe.size() - RigheNelBox);
    }
    if (!esito.incerti.empty()) {
        paragrafo();
        testo += QStringLiteral("Equipaggi Incerti, Tempi da Correggere: ")
                 + Numeri(esito.incerti);
        // Stands inside the paragraph of uncertain crews, so it is shown when at least one crew is
        // listed there.
        if (esito.tuttoIncerto)
            testo += QStringLiteral("\r\nScarico Incerto: Nessun Tempo Assegnato Automaticamente");
    }
    // Repeated lines are listed with crew and time, although they were left out of the count, so
    // the operator can compare them with the printed download.
    if (!esito.ripetute.empty()) {
        paragrafo();
        testo += QStringLiteral("%1 Righe Ripetute, Non Contate:").arg(esito.ripetute.size());
        for (const TempoScartato &t : esito.ripetute)
            testo += QStringLiteral("\r\nEq. N. : %1 --> T.: %2").arg(t.num).arg(t.tempo);
    }
    return testo;
}

QString TestoDomandaErrori(int equipaggi)
{
    return QStringLiteral("Ci Sono %1 Equipaggi con Probabili Errori Nei Tempi Rilevati.\r\n"
                          "Si Desidera Accedere alla Finestra di Visualizzazione e Correzione "
                          "degli Errori ?")
        .arg(equipaggi);
}
