#pragma once
// The main program, which the updater starts again on every way its run ends.

#include <QString>

// "tarvo" ("tarvo.exe" on Windows), in the updater's own folder.
QString NomeFileProgramma();

// Starts the main program of cartella, with no arguments, and does not wait for it. When it
// cannot be started the user is told, since nothing else would show that the run has ended.
bool AvviaProgrammaPrincipale(const QString &cartella);
