#pragma once
// The staged times become the crews' timing records. The whole save is one transaction: every
// time is written, the staging table emptied and the tests marked done, or nothing is.

#include "timing/foglio_tempi.h"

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

// What a staged time writes when saved: laid out as a time, "" for none.
QString TempoInAttesa(const QString &staged);
// The crew's staged times in its time sheet's rows, each where the save will write it (of two
// rows carrying one side of a record, the later added). Throws db::Errore.
void MostraTempiInAttesa(qint32 idEqu, std::vector<RigaFoglio> &righe);
// A time of the crew's record corrected by hand: the staged rows carrying that side take the
// corrected time (blank for a time deleted), so the save writes what the operator typed.
// Throws db::Errore.
void CorreggiTempiInAttesa(qint32 idEqu, qint32 idPro, bool arrivo, const QString &orario);
