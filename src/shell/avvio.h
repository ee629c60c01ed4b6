#pragma once
#include "shell/verifica_archivio.h"

#include <QString>

// Creates the data folder (PercorsoDati) when it does not exist yet. Empty on success, else a text
// for the user that names the folder and the reason.
QString PreparaCartellaDati();

// What the start learned about the database file that the exit's copy must know.
struct SessioneArchivio {
    // No file, or an empty one, was there: this run created the database.
    bool creatoOra = false;
    // What the start's check found, when the user chose to go on with a damaged file.
    QString danno;
};

struct EsitoAvvio {
    // For the user, naming the file and the error; empty on success.
    QString errore;
    // The user chose to close at a question: the caller ends without another box.
    bool chiusoDallUtente = false;
    SessioneArchivio sessione;
};

// Start-up up to the main window: data folder, the file's check, connections, schema upgrade,
// current event. On failure the database is left closed. A missing or empty file while Backup
// holds copies (a daily copy, or only a damaged file's), a damaged file and a file that cannot be
// written are told (the first two with the copy that holds the latest data, UltimaCopiaGiornaliera,
// and the way back to it), and only a Yes goes on. fineIrregolare: the last run
// did not end normally, so the check also compares every index with its table. The check runs
// through esecutore.
EsitoAvvio AvviaArchivio(bool fineIrregolare = false,
                         const EsecutoreLavori &esecutore = EseguiSulPosto);
// The same, for callers that need only the error text.
QString AvviaDatabase(bool *chiusoDallUtente = nullptr);

// The questions put to the user when the file fails its check (danno: what the check found) and
// when it is missing (vuoto: there, but empty).
QString TestoArchivioDanneggiato(const QString &danno);
QString TestoArchivioMancante(bool vuoto);
