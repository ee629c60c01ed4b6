#pragma once
// A whole event scored in memory. The classifications, the score cards and the publishing score
// every crew of an event: reading the event, its tests, groups, crews and timing records once (a
// fixed handful of queries) and scoring from memory gives the very values of the routines that
// score one crew (same readers, same rules) without a query per crew or test.

#include "scoring/regole.h"
#include "scoring/schede_costruite.h"
#include "shell/database.h"

#include <QHash>
#include <QList>
#include <memory>
#include <optional>
#include <vector>

// The components of a crew's total, as SommaPenalitaProve, SommaPenalitaAggiuntive,
// CoefficienteEquipaggio and PenalitaTotale give them. A value whose computation failed holds what
// those routines return then, and its flag is set: the caller shows SegnalaErrorePenalita.
struct PunteggioEquipaggio {
    double prove = 0;
    double aggiuntive = 0;
    double coefficiente = 0;
    double totale = 0;
    bool erroreProve = false;
    bool erroreAggiuntive = false;
    bool erroreCoefficiente = false;

    bool errore() const { return erroreProve || erroreAggiuntive || erroreCoefficiente; }
};

// The tests that a sum counts (indices into prove()); not valida when the day is not a date.
struct SelezioneProve {
    std::vector<int> prove;
    bool valida = true;
};

// A timing record of the event as read, whichever it is of its crew and test: what a search
// over every record needs beside the scoring's first record of each crew and test.
struct RilevamentoLetto {
    qint32 idRil = 0;
    int equipaggio = 0; // indices into equipaggi() and prove()
    int prova = 0;
    Centesimi par = 0, arr = 0; // as DatiRilevamento reads them
    StatoOrario statoPar = StatoOrario::Nullo, statoArr = StatoOrario::Nullo;
};

class PunteggioManifestazione {
public:
    // Reads the event. With soloProve, only the records of those tests are read (the others
    // count as missing): what a classification of a few tests needs. With ogniRilevamento, every
    // record read is kept in tutti() as well. Throws db::Errore when the event has no row.
    // With testi (a whole reading), the stored texts of each crew's record of each test are kept
    // too, packed in that store of score cards, which the cards' build then goes on filling.
    explicit PunteggioManifestazione(qint32 idMan = IDManCorrente,
                                     const std::optional<QList<qint32>> &soloProve = std::nullopt,
                                     bool ogniRilevamento = false, std::shared_ptr<SchedeCostruite> testi = nullptr);

    qint32 idMan() const { return idMan_; }
    const ParametriPunteggio &parametri() const { return parametri_; }
    // In running order (IDPro).
    const std::vector<DatiProva> &prove() const { return prove_; }
    // In registration order (IDEqu).
    const std::vector<DatiEquipaggio> &equipaggi() const { return equipaggi_; }
    // The crew of that key; -1 when there is none.
    int indiceEquipaggio(qint32 idEqu) const { return perIdEqu_.value(idEqu, -1); }
    int indiceProva(qint32 idPro) const { return perProva_.value(idPro, -1); }
    // The crew's record of the test (the first where there are several), or nullptr.
    const DatiRilevamento *rilevamento(int equipaggio, int prova) const;
    // The store the texts were kept in (nullptr unless asked), and the same record's texts.
    const std::shared_ptr<SchedeCostruite> &testi() const { return testi_; }
    const SchedeCostruite::Rilevato *rilevato(int equipaggio, int prova) const;

    // giorno: "" for the whole event, else a day "d/m/yyyy"; soloSvolte: only the tests done.
    SelezioneProve seleziona(const QString &giorno, bool soloSvolte) const;
    // The tests a result counts, the one rule every output reads (the printed and exported
    // classifications, the site, the score cards and their places, the SMS): the whole event
    // ("") counts the tests marked done, so a test not yet run or cancelled weighs on no crew;
    // a day counts every test of that day, done or not.
    SelezioneProve proveContate(const QString &giorno) const;

    // As PenalitaProva and ScartoProva; penalitaProva needs parameters without difetto.
    double penalitaProva(int equipaggio, int prova, bool senzaPenAgg) const;
    Centesimi scartoProva(int equipaggio, int prova) const;
    PunteggioEquipaggio punteggio(int equipaggio, const SelezioneProve &selezione) const;
    // Every record read of the event's crews and tests, in the order read (key order for the
    // whole event); empty unless asked for.
    const std::vector<RilevamentoLetto> &tutti() const { return tutti_; }

    // A start and an arrival time in every test done (true with no test done).
    bool tempiCompleti(int equipaggio) const;

    void segnalaErrore(int equipaggio) const;

private:
    qint32 idMan_;
    ParametriPunteggio parametri_;
    std::vector<DatiProva> prove_;
    std::vector<DatiEquipaggio> equipaggi_;
    // The factor of each group a crew names; a missing row or a Null Fat is absent.
    QHash<qint32, double> fatGruppi_;
    QHash<qint32, int> perIdEqu_;
    QHash<qint32, int> perProva_;
    // One slot per crew and test (crew-major); idRil 0 = no record.
    std::vector<DatiRilevamento> rilevamenti_;
    std::vector<RilevamentoLetto> tutti_;
    std::shared_ptr<SchedeCostruite> testi_;
    std::vector<SchedeCostruite::Rilevato> rilevati_; // beside rilevamenti_, when testi_
};

// The reading of the current event that a run of builds shares (a publication; the score cards
// with their three classifications): the run owns it and hands it to each build it calls, so who
// shares a reading, and for how long, is the run's own scope. The first build that needs it reads
// it, after its own checks; it is never read again. A reading is what the file held when it was
// read: what the builds write (the exclusions of crews with missing times) is in the file once
// their transactions commit, and the reading is left as it was.
class LetturaCondivisa {
public:
    LetturaCondivisa() = default;
    LetturaCondivisa(const LetturaCondivisa &) = delete;
    LetturaCondivisa &operator=(const LetturaCondivisa &) = delete;

    // The reading of event idMan, read at the first call. A run reads one event: another idMan
    // throws std::logic_error.
    const PunteggioManifestazione &di(qint32 idMan);
    // The reading keeps the texts the score cards print (asked before it is read): a run that
    // builds the cards spares them a second read of every record.
    void conTestiDelleSchede() { testi_ = true; }

private:
    std::optional<PunteggioManifestazione> lettura_;
    bool testi_ = false;
};
