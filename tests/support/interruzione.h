#pragma once
// A program stopped dead in the middle of putting files into place: the routine runs in a child
// process that ends at once, as a kill would (no clean-up, no undo), just before the given
// rename or deletion of its journaled moves, or, with ogniPasso, the given step of any kind on
// the disk (a working folder's mark written, each deletion of its clean-up).

#include "platform/spostamenti.h"

#include <QMetaType>
#include <functional>

Q_DECLARE_METATYPE(OrdineElenchi)

// Runs azione in a child that dies before step passo (from 1). True when it died there, false
// when azione ran to its end first.
bool EseguiInterrotto(int passo, const std::function<void()> &azione, bool ogniPasso = false);

// The rows of a test run in both orders a disk may list a folder's names in: the column "ordine",
// for ImpostaOrdineElenchi.
void RigheOrdiniElenchi();
