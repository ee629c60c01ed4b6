#pragma once
// A synthetic event that exercises every rule: three kinds, four precisions, the non-ASI set,
// the cap and the fixed penalty for a missing time, the year factor, groups, two days, tests not
// yet done, some missing times and some additional penalties. Values come from a fixed-seed
// generator, so every run builds the same event.

#include "banco.h"

// The event with its settings, groups and tests; it becomes banco.idMan and IDManCorrente.
void CreaManifestazioneSintetica(Banco &banco);
// Registers the crews, each with its empty timing record of every test, in one transaction.
void IscriviEquipaggiSintetici(Banco &banco);
// Writes every start, arrival and additional penalty, in one transaction.
void RegistraTempiSintetici(Banco &banco);
