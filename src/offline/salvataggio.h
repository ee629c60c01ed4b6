#pragma once
// The staged times become the crews' timing records. The whole save is one transaction: every
// time is written, the staging table emptied and the tests marked done, or nothing is.

#include <QString>
#include <vector>

// The order in which the staging grid shows TempRil: when two rows carry the same side of one
// crew's record, the later one wins.
enum class OrdineStaging { Inserimento, Prova, Equipaggio, TempoStart, TempoArrivo };

// The ORDER BY of that order, ties broken by the order the rows were added.
QString OrdinamentoStaging(OrdineStaging ordine);

struct OpzioniSalvataggio {
    OrdineStaging ordine = OrdineStaging::Inserimento;
    // Empties TempRil after writing.
    bool svuota = true;
    // Tests marked done (Svo) with the times.
    std::vector<qint32> proveSvolte;
};

enum class EsitoSalvataggio { Salvato, NessunTempo };

// Rows without a crew or without a test are skipped; a blank side leaves the stored one as it is; a side typed as
// digits alone is laid out as a time. A crew and test without their timing record get one.
// Throws db::Errore, and then nothing has been written.
EsitoSalvataggio SalvaTempiRicevuti(const OpzioniSalvataggio &opzioni);
