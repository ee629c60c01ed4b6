#pragma once
#include <QString>

// Creates the data folder (PercorsoDati) when it does not exist yet. Empty on success, else a text
// for the user that names the folder and the reason.
QString PreparaCartellaDati();

// Start-up up to the main window: data folder, connections, check of the file, schema upgrade,
// current event. On failure the database is left closed and the returned text names the file and
// the error (empty on success); the caller shows it and ends. A file that fails its check is
// told, with the latest daily copy and the way back to it, and the user chooses to go on or to
// close; on close the database is left closed and *chiusoDallUtente is set: the caller ends
// without another box.
QString AvviaDatabase(bool *chiusoDallUtente = nullptr);
// The question put to the user when the file fails its check (danno: what the check found).
QString TestoArchivioDanneggiato(const QString &danno);
