#pragma once
// A check of a download that rests on what the event already holds, not on the assignment's
// rules: a crew's net time at a test lies near the test's imposed time. A start and an arrival
// placed on the wrong switch (a passage given to another crew, a time a switch early) mostly
// make a net time far from it, whichever rule let them through; the operator is told before the
// save which crew and test to look at. Nothing is set aside: a crew may truly have lost minutes.

#include "offline/assegnazione.h"
#include "scoring/regole.h"

#include <QString>
#include <vector>

// Far: more than two minutes either way. A crew within a minute of the imposed time stays
// below it even when its times are cut to the minute (each side loses up to 59.99 s).
inline constexpr Centesimi DistanzaTempoImposto = 12000;

// A test as the check needs it: its net time rule (the scoring's own) and its name.
struct ProvaImposta {
    DatiProva prova;
    QString nom;
    // Tem is a whole "hh:mm:ss": a test without one is not checked.
    bool imposto = false;
};

// The current event's tests. Throws db::Errore.
std::vector<ProvaImposta> ProveImposte(qint32 idMan);

struct TempoLontano {
    int num = 0;
    qint32 idEqu = 0;
    qint32 idPro = 0;
    QString prova;
    Centesimi netto = 0;
    Centesimi imposto = 0;
    bool operator==(const TempoLontano &) const = default;
};

// Every crew and test of the rows to be saved with both a start and an arrival (of two rows
// carrying one side, the later) whose net time is farther than DistanzaTempoImposto from the
// test's imposed time; by crew number, then in running order. Rows of no crew are not checked.
std::vector<TempoLontano> TempiLontani(const std::vector<TempoStaging> &righe,
                                       const std::vector<ProvaImposta> &prove,
                                       const std::vector<EquipaggioScarico> &equipaggi);

// The warning before the save; empty when there is nothing to tell.
QString TestoTempiLontani(const std::vector<TempoLontano> &lontani);
