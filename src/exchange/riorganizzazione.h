#pragma once
// The reorganisation of the timing archive, over every event: each crew keeps one timing record
// for each test of its own event. Records of a crew that point to a test of another event, or to
// a test that no longer exists, go; a missing record is added blank; several records of one test
// and crew become one, the first that holds a time (else the first). Records of crews that no
// longer exist, and crews of events that no longer exist, are left as they are.

#include <QString>
#include <functional>

struct EsitoRiorganizzazione {
    int eliminati = 0;
    int aggiunti = 0;
};

// What is being looked at, as the progress window shows it. A Null field shows as nothing.
struct AvanzamentoRiorganizzazione {
    QString manifestazione; // the event's Nom
    QString equipaggio;     // Num "-" Cog " " Nom of the crew
    QString prova;          // the Nom of the record's test
    QString rilevamento;    // TPar " -> " TArr of the record
};

// How many records RiorganizzaArchivi would delete now, over every event. Throws db::Errore.
int RilevamentiDaEliminare();

// One transaction over the whole archive (a failure changes nothing), then the connections are
// closed and reopened. avanzamento is told each event as its turn comes, then each of its crews
// and each record of the crew with its test. Throws db::Errore.
EsitoRiorganizzazione RiorganizzaArchivi(
    const std::function<void(const AvanzamentoRiorganizzazione &)> &avanzamento = {});
