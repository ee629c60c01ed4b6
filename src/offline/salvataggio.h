#pragma once
// The staged times become the crews' timing records. The whole save is one transaction: every
// time is written, the staging table emptied and the tests marked done, or nothing is.

#include "timing/foglio_tempi.h"

#include <QString>
#include <QStringList>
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

// A stored time the save would write over with a different one (a time typed by hand after an
// earlier download, say).
struct TempoSostituito {
    int num = 0;
    QString prova;
    bool arrivo = false;
    QString salvato, nuovo;
    bool operator==(const TempoSostituito &) const = default;
};

// What the save would overwrite, told before it: each stored time replaced by another, once, by
// crew number, running order, start before arrival; and the tests to be marked done that already
// are and hold times (a download of them was saved before), by name in running order.
struct SovrascritturaSalvataggio {
    std::vector<TempoSostituito> sostituiti;
    QStringList proveGiaSalvate;
};
// Throws db::Errore.
SovrascritturaSalvataggio CercaSovrascritture(const OpzioniSalvataggio &opzioni);
// The question before the save; empty when nothing would be overwritten.
QString TestoSovrascritture(const SovrascritturaSalvataggio &s);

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
