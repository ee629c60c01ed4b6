#pragma once
// The reads of the routines that score one crew at a time: a few queries per call, never one per
// test. Each throws db::Errore when its row is missing.

#include "scoring/regole.h"
#include "shell/db.h"

#include <QHash>
#include <vector>

// The crew of the current event with that number.
DatiEquipaggio LeggiEquipaggio(qint16 num);
DatiProva LeggiProva(qint32 idPro);

// The tests a crew sum counts, in running order: the whole current event or one day, all or only
// those done. Throws db::Errore (DataNonValida) when the day is not a date.
std::vector<DatiProva> LeggiProveDaSommare(const QString &giorno, bool soloSvolte);
// The current event's tests marked done, in running order.
std::vector<DatiProva> LeggiProveSvolte();

// The stretch of the timing records table that holds every record of the event's tests, in
// stored order (key order), with the columns given: a whole-event read, stepped on SQLite
// itself. The stretch may hold records of other events too (registered in between): callers
// keep those of the event's crews and tests. No row when the event has no record.
db::LetturaDiretta LeggiRilevamentiManifestazione(qint32 idMan, const QString &colonne);

// A crew's timing records by test: the first one (lowest key) where a test has several.
using RilevamentiPerProva = QHash<qint32, DatiRilevamento>;
RilevamentiPerProva LeggiRilevamentiEquipaggio(qint32 idEqu);
// The crew's record of one test, or nullptr.
const DatiRilevamento *Rilevamento(const RilevamentiPerProva &r, qint32 idPro);
