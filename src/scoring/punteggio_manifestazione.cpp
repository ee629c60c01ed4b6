/*
 * Holds one event in memory, so that scoring many crews costs no query per crew. The constructor
 * loads tests and crews first, because each timing record is then placed by their positions; from
 * there on tests and crews are named by index, not by key. Scoring runs in two steps: seleziona or
 * proveContate picks the tests, and punteggio adds them up for one crew. LetturaCondivisa lets
 * several builds use the same reading.
 */
#include "scoring/punteggio_manifestazione.h"

#include "scoring/letture.h"
#include "scoring/somme.h"
#include "shell/db.h"

#include <stdexcept>
#include <type_traits>

namespace {

StatoOrario stato(const QVariant &v)
{
    // Null is tested first, because its text form is empty too and would pass for Vuoto.
    if (v.isNull()) return StatoOrario::Nullo;
    return v.toString().trimmed().isEmpty() ? StatoOrario::Vuoto : StatoOrario::Presente;
}
StatoOrario stato(const QSqlQuery &q, int i) { return stato(q.value(i)); }
// The usual stored text is looked at in place, as the scoring reads it.
StatoOrario stato(const db::LetturaDiretta &q, int i)
{
    QLatin1StringView testo;
    // Whatever cannot be viewed in place, null included, goes through the QVariant version, which
    // tells the three states apart.
    if (!q.testoAscii(i, testo)) return stato(q.value(i));
    return testo.trimmed().isEmpty() ? StatoOrario::Vuoto : StatoOrario::Presente;
}

} // namespace

// Tests and crews are loaded whole even when soloProve is given; it narrows the records alone. It
// also drops testi, so rilevato then returns null throughout.
PunteggioManifestazione::PunteggioManifestazione(qint32 idMan,
                                                 const std::optional<QList<qint32>> &soloProve,
                                                 bool ogniRilevamento, std::shared_ptr<SchedeCostruite> testi)
    : idMan_(idMan), parametri_(LeggiParametri(idMan)), testi_(soloProve ? nullptr : std::move(testi))
{
    // Tests and crews stepped on SQLite: QtSql's copy of every value of a few hundred rows of
    // sixteen columns is a fixed cost of every reading.
    {
        db::LetturaDiretta q(
            QStringLiteral("SELECT %1 FROM Prove WHERE IDMan_FK=? ORDER BY IDPro").arg(ColonneProva), {idMan});
        while (q.next()) {
            prove_.push_back(ProvaDaRiga(q));
            perProva_.insert(prove_.back().idPro, int(prove_.size() - 1));
        }
    }

    {
        db::LetturaDiretta q(QStringLiteral("SELECT %1 FROM Equipaggi WHERE IDMan_FK=? ORDER BY IDEqu")
                                 .arg(ColonneEquipaggio),
                             {idMan});
        while (q.next()) {
            DatiEquipaggio e = EquipaggioDaRiga(q);
            // The index is taken before the push, when the size is still the position the crew is
            // about to get.
            perIdEqu_.insert(e.idEqu, int(equipaggi_.size()));
            equipaggi_.push_back(std::move(e));
        }
    }

    // Groups are found by key alone, as the coefficient of one crew finds them.
    QSqlQuery q = db::esegui(QStringLiteral("SELECT IDGru, Fat FROM Raggruppamenti WHERE IDGru IN "
                                  "(SELECT IDGru_FK FROM Equipaggi WHERE IDMan_FK=?) AND Fat IS NOT NULL"),
                   {idMan});
    while (q.next()) fatGruppi_.insert(q.value(0).toInt(), q.value(1).toDouble());

    const size_t nProve = prove_.size();
    // One row of nProve slots per crew: with 10 tests, crew 2 in test 3 sits at 2 * 10 + 3 = 23. A
    // slot whose idRil is 0 has no record.
    rilevamenti_.assign(equipaggi_.size() * nProve, DatiRilevamento());
    // Same layout as rilevamenti_. It is filled only from a LetturaDiretta, which is enough
    // because the branch by single tests runs with testi_ null.
    if (testi_) rilevati_.assign(equipaggi_.size() * nProve, SchedeCostruite::nessuno());
    // A crew's records are written together and mostly test after test: the last crew and the
    // test after the last one found spare most of the lookups.
    qint32 ultimoEqu = 0;
    // Positions of the last crew and test matched, -1 for none.
    int e = -1, p = -1;
    // Tries the next test, then the same one again for a repeated record, then the hash. It
    // returns -1 for a test that is not in the event.
    const auto trovaProva = [&](qint32 idPro) {
        if (p + 1 < int(nProve) && prove_[size_t(p + 1)].idPro == idPro) return p + 1;
        if (p >= 0 && prove_[size_t(p)].idPro == idPro) return p;
        return perProva_.value(idPro, -1);
    };
    // Generic because the rows come either from a LetturaDiretta or from the prepared per-test
    // query.
    auto leggi = [&](auto &righe) {
        while (righe.next()) {
            const DatiRilevamento r = RilevamentoDaRiga(righe);
            // A new crew resets p, so the first guess is the event's first test. The check on e
            // forces the lookup for the very first record, whatever its crew key.
            if (r.idEqu != ultimoEqu || e < 0) {
                ultimoEqu = r.idEqu;
                e = perIdEqu_.value(r.idEqu, -1);
                p = -1;
            }
            const int prova = trovaProva(r.idPro);
            if (e < 0 || prova < 0) continue; // a record of another event, or of no test
            // Set only after the check, so a skipped record does not spoil the next guess.
            p = prova;
            // Comes before the slot is decided, so repeated records of one crew in one test are
            // all listed.
            if (ogniRilevamento)
                // Columns 3 and 4 of ColonneRilevamento are the start and the arrival.
                tutti_.push_back({r.idRil, e, p, r.par, r.arr, stato(righe, 3), stato(righe, 4)});
            DatiRilevamento &slot = rilevamenti_[size_t(e) * nProve + size_t(p)];
            // The lowest key wins in any order of arrival, which matters because the per-test
            // query sets no order. With 40 in the slot, 25 replaces it and a later 31 is skipped.
            if (slot.idRil != 0 && slot.idRil < r.idRil) continue;
            slot = r;
            // Columns 3 to 5 of ColonneRilevamento are the start, the arrival and the penalty.
            if constexpr (std::is_same_v<std::decay_t<decltype(righe)>, db::LetturaDiretta>)
                if (testi_) rilevati_[size_t(e) * nProve + size_t(p)] = testi_->leggi(righe, 3);
        }
    };
    // Slots of the tests not listed stay empty and look like missing records, so such a reading
    // gives meaningful scores for the listed tests alone.
    if (soloProve) {
        // A few tests' records are a thin slice of the event's: the index finds them.
        db::Istruzione perProva(
            QStringLiteral("SELECT %1 FROM Rilevamenti WHERE IDPro_FK=?").arg(ColonneRilevamento));
        // Keys that are not tests of this event are passed over.
        for (qint32 idPro : *soloProve)
            if (perProva_.contains(idPro)) leggi(perProva.esegui({idPro}));
        return;
    }
    db::LetturaDiretta righe = LeggiRilevamentiManifestazione(idMan, ColonneRilevamento);
    leggi(righe);
}

const SchedeCostruite::Rilevato *PunteggioManifestazione::rilevato(int equipaggio, int prova) const
{
    const size_t i = size_t(equipaggio) * prove_.size() + size_t(prova);
    return testi_ && rilevamenti_[i].idRil != 0 ? &rilevati_[i] : nullptr;
}

// The indices are not checked. The pointer stays good as long as this object does.
const DatiRilevamento *PunteggioManifestazione::rilevamento(int equipaggio, int prova) const
{
    const DatiRilevamento &r = rilevamenti_[size_t(equipaggio) * prove_.size() + size_t(prova)];
    return r.idRil != 0 ? &r : nullptr;
}

SelezioneProve PunteggioManifestazione::seleziona(const QString &giorno, bool soloSvolte) const
{
    SelezioneProve s;
    std::optional<QString> data;
    if (!giorno.isEmpty()) {
        data = DataDelGiorno(giorno);
        if (!data) {
            // An unreadable day is flagged rather than thrown, unlike in LeggiProveDaSommare;
            // callers must look at valida to tell it from a day without tests.
            s.valida = false;
            return s;
        }
    }
    for (size_t i = 0; i < prove_.size(); ++i) {
        const DatiProva &p = prove_[i];
        if (data && p.dat.compare(*data, Qt::CaseInsensitive) != 0) continue;
        if (soloSvolte && !p.svolta) continue;
        s.prove.push_back(int(i));
    }
    return s;
}

SelezioneProve PunteggioManifestazione::proveContate(const QString &giorno) const
{
    // The whole event counts the tests done, a single day all of its tests. If one of a day's
    // three tests is not done, the day still counts three.
    return seleziona(giorno, giorno.isEmpty());
}

double PunteggioManifestazione::penalitaProva(int equipaggio, int prova, bool senzaPenAgg) const
{
    const DatiRilevamento *r = rilevamento(equipaggio, prova);
    double pen = PenalitaNetta(parametri_, prove_[size_t(prova)], r, equipaggi_[size_t(equipaggio)].asi);
    if (!senzaPenAgg && r) pen += r->penAgg;
    return pen;
}

Centesimi PunteggioManifestazione::scartoProva(int equipaggio, int prova) const
{
    return Scarto(prove_[size_t(prova)], rilevamento(equipaggio, prova));
}

// The coefficient and the two sums fail separately, each with its own flag, so one missing part
// does not hide the others.
PunteggioEquipaggio PunteggioManifestazione::punteggio(int equipaggio,
                                                       const SelezioneProve &selezione) const
{
    const DatiEquipaggio &e = equipaggi_[size_t(equipaggio)];
    PunteggioEquipaggio r;
    // A group without a factor is absent from the map and reaches Coefficiente as nullopt, not as
    // 0.
    const auto fat = fatGruppi_.constFind(e.idGru);
    const EsitoCoefficiente c = Coefficiente(
        parametri_, e, fat == fatGruppi_.constEnd() ? std::nullopt : std::optional<double>(*fat));
    r.coefficiente = c.valore;
    r.erroreCoefficiente = c.errore;

    if (!selezione.valida) {
        // Both sums stay 0 here, so the total means nothing unless errore() is looked at.
        r.erroreProve = r.erroreAggiuntive = true;
    } else {
        // With a defect in the parameters the test penalties stay 0, while the additional ones,
        // which need no parameter, are still added.
        r.erroreProve = !parametri_.difetto.isEmpty();
        const DatiRilevamento *base = rilevamenti_.data() + size_t(equipaggio) * prove_.size();
        for (int i : selezione.prove) {
            const DatiRilevamento *ril = base[i].idRil != 0 ? &base[i] : nullptr;
            if (ril) r.aggiuntive += ril->penAgg;
            if (!r.erroreProve)
                r.prove += PenalitaNetta(parametri_, prove_[size_t(i)], ril, e.asi);
        }
    }
    // The coefficient weighs the test penalties alone: 200 points at 1.2 with 30 additional make
    // 240 + 30 = 270.
    r.totale = r.prove * r.coefficiente + r.aggiuntive;
    return r;
}

bool PunteggioManifestazione::tempiCompleti(int equipaggio) const
{
    // Tests not done are skipped, so an event with none done counts every crew as complete.
    for (size_t i = 0; i < prove_.size(); ++i) {
        if (!prove_[i].svolta) continue;
        const DatiRilevamento *r = rilevamento(equipaggio, int(i));
        if (!r || !r->completo()) return false;
    }
    return true;
}

void PunteggioManifestazione::segnalaErrore(int equipaggio) const
{
    SegnalaErrorePenalita(equipaggi_[size_t(equipaggio)]);
}

// The first call reads the event and later ones return the same object, so changes made to the
// database in between are not seen. The reference lasts as long as this LetturaCondivisa.
const PunteggioManifestazione &LetturaCondivisa::di(qint32 idMan)
{
    // If the reading throws, lettura_ stays empty and the next call reads again.
    if (!lettura_) lettura_.emplace(idMan, std::nullopt, false, testi_ ? std::make_shared<SchedeCostruite>() : nullptr);
    else if (lettura_->idMan() != idMan)
        throw std::logic_error("una lettura condivisa serve una sola manifestazione");
    return *lettura_;
}
