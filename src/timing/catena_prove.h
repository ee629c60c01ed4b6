#pragma once
// Chained tests: a test whose ConA is not 0 starts where an earlier one ended, so one time is at
// once the arrival of a test and the start of the next. These rules say which other times a typed
// time is carried into; they only compute positions, the sheet writes.

#include "scoring/regole.h"

#include <vector>

struct ProvaInCatena {
    TipoProva tipo = TipoProva::Altro;
    bool concatenata = false; // ConA is not 0
};

struct CopiaConcatenata {
    int riga = 0;        // 0 = the first test in running order
    bool arrivo = false; // the arrival time, else the start
    bool operator==(const CopiaConcatenata &) const = default;
};

// The times that take the start (arrivo false) or the arrival of test riga, in the order they
// are written. A time control is chained to the nearest time control before it; the other tests
// to the test right before them. The edited time itself is never among them.
std::vector<CopiaConcatenata> CopieConcatenate(const std::vector<ProvaInCatena> &prove, int riga,
                                               bool arrivo);
