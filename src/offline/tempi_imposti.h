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

// What cutting both sides of a net time to the precision can change it by: each side loses less
// than one unit, so the net time moves by at most a unit less a hundredth, either way. Without a
// precision (no code, a test of no kind) nothing says how the times were cut: as the minute.
Centesimi TaglioPrecisione(Precisione p);

// Far: more than a minute either way, plus what the precision can cut. A crew within a minute of
// the imposed time stays within it whatever its times were cut to.
Centesimi DistanzaTempoImposto(Precisione p);

// A test as the check needs it: its net time rule (the scoring's own) and its name.
struct ProvaImposta {
    DatiProva prova;
    QString nom;
    // Tem is a whole "hh:mm:ss" other than 00:00:00 (a test left at it has no imposed time): a
    // test without one is not checked.
    bool imposto = false;
    // The precision of the test's kind by the crew's class: [0] without homologation, [1] ASI.
    Precisione precisione[2] = {Precisione::Centesimo, Precisione::Centesimo};
};

// The current event's tests, with the precisions of its scoring parameters. Throws db::Errore.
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
// carrying one side, the later) whose net time is farther than DistanzaTempoImposto (of the
// test's precision for the crew's class) from the test's imposed time; by crew number, then in running order. Rows of no crew are not checked.
std::vector<TempoLontano> TempiLontani(const std::vector<TempoStaging> &righe,
                                       const std::vector<ProvaImposta> &prove,
                                       const std::vector<EquipaggioScarico> &equipaggi);

// The warning before the save; empty when there is nothing to tell.
QString TestoTempiLontani(const std::vector<TempoLontano> &lontani);
