#pragma once
// A program stopped dead in the middle of putting files into place: the routine runs in a child
// process that ends at once, as a kill would (no clean-up, no undo), just before the given
// rename or deletion of its journaled moves.

#include <functional>

// Runs azione in a child that dies before step passo (from 1). True when it died there, false
// when azione ran to its end first.
bool EseguiInterrotto(int passo, const std::function<void()> &azione);
