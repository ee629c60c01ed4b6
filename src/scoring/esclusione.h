#pragma once
// The automatic exclusion of crews with missing times, which the classifications run before they
// read the crews when the event asks for it. Database failures reach the caller as db::Errore.

#include <QtGlobal>

// True when the crew of the current event numbered num has a start and an arrival time in every
// test done; true also with no test done, and for a number no crew has.
bool TempiCompleti(qint16 num);

// Marks every incomplete crew of the current event as excluded for "Rilevamenti Mancanti", in one
// transaction. A crew excluded before keeps its exclusion (and its reason when complete).
void EscludiRilevamentiMancanti();
