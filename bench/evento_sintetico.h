#pragma once
// A synthetic event that exercises every rule: three kinds, four precisions, the non-ASI set,
// the cap and the fixed penalty for a missing time, the year factor, groups, two days, tests not
// yet done, some missing times and some additional penalties. Values come from a fixed-seed
// generator, so every run builds the same event.

#include "banco.h"

class QTemporaryDir;

// Points the settings, the data folder and (unless one is chosen) the platform at a temporary
// folder, so a bench program never touches the user's settings or events. Called before the
// application object exists; false when the folder could not be made.
bool PreparaCartellaBanco(const QTemporaryDir &cartella);

// The event with its settings, groups and tests; it becomes banco.idMan and IDManCorrente.
void CreaManifestazioneSintetica(Banco &banco);
// Registers the crews, each with its empty timing record of every test, in one transaction.
void IscriviEquipaggiSintetici(Banco &banco);
// Writes every start, arrival and additional penalty, in one transaction.
void RegistraTempiSintetici(Banco &banco);
// The three above in order: the whole event with every time.
void CreaEventoSintetico(Banco &banco);
