#pragma once
// The classification of the skill test under way during an online run: every crew that has
// started its first test, ranked by its penalty over the tests of the chain (additional
// penalties included), as the scoring engine gives it.

#include <QString>
#include <vector>

struct RigaClassificaTempoReale {
    QString pos;
    QString num;
    QString equipaggio; // "Cog CogNav"
    QString veicolo;    // "Mar Mod"
    QString penalita;   // the whole points, with the thousands separator
    qint64 chiave = 0;  // the points rounded to a whole number, the sort key
};

// catena: the IDPro of the chain's tests, head first. Crews with equal whole points keep their
// registration order and take consecutive places. Throws db::Errore (also when the event's
// parameters cannot score a test).
std::vector<RigaClassificaTempoReale> ClassificaTempoReale(const std::vector<qint32> &catena);
