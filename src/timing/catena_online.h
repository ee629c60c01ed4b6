#pragma once
// The skill tests of an online run: the chains the user chooses from, and the writes of the
// times received. A chain is a test that is not chained to another (its head) and the skill tests
// chained after it; the run receives exactly the tests of the chain it was given, so a time can
// never land in a test outside it.

#include <QString>
#include <vector>

struct ProvaOnline {
    qint32 idPro = 0;
    QString nom;
    QString tem; // imposed time "HH:MM:SS"

    // "Nom Tem", as the choice shows a test.
    QString testo() const { return nom + u' ' + tem; }
};

// The current event's skill-test chains in running order, each head first. A chained skill test
// with no head before it heads a chain of its own. Throws db::Errore.
std::vector<std::vector<ProvaOnline>> CatenePA();

struct TempoOnline {
    qint32 idPro = 0;
    bool arrivo = false; // TArr, else TPar
    QString orario;
};

// Writes the times of one impulse into the crew's timing records, all or none, in one
// transaction. A start empties the test's arrival. A record that is missing is created, so a
// received time is never lost.
// Throws db::Errore.
void ScriviTempiOnline(qint32 idEqu, const std::vector<TempoOnline> &tempi);
