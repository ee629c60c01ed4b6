#pragma once
// The automatic exclusion of crews with missing times, which the classifications run on their
// reading of the event when the event asks for it. Database failures reach the caller as db::Errore.

#include <QString>
#include <vector>

class PunteggioManifestazione;

// The reason the automatic exclusion writes.
extern const QString MotivoRilevamentiMancanti;

// True when the crew of the current event numbered num has a start and an arrival time in every
// test done; true also with no test done, and for a number no crew has.
bool TempiCompleti(qint16 num);

// Marks every incomplete crew of the reading as excluded for "Rilevamenti Mancanti", in one
// transaction (a savepoint of the caller's, when there is one), and returns them as indices into
// the reading's crews. The reading itself is left as read. A crew excluded before keeps its
// exclusion (and its reason when complete).
std::vector<int> EscludiIncompleti(const PunteggioManifestazione &m);

// The same for the current event, read for the purpose.
void EscludiRilevamentiMancanti();
