#pragma once
// The update server and its version file, shared by the program's update check and by the
// updater: "tarvover.txt" (major, minor, revision on three lines) and "tarvo.zip", both under
// /software/tarvo/update/ of the server named in the settings ("aggiornamento"/"server").

#include <QByteArray>
#include <QString>
#include <QUrl>

struct VersioneSoftware {
    qint16 maggiore = 0;
    qint16 minore = 0;
    qint16 revisione = 0;
};

VersioneSoftware VersioneCorrente();
// The three numbers joined by ".".
QString TestoVersione(const VersioneSoftware &v);
// Line i of the file is slot i; missing lines and lines that are not a whole number of 16 bits
// count 0, lines after the third are ignored.
VersioneSoftware LeggiFileVersione(const QByteArray &contenuto);
// Compared major first, then minor, then revision.
bool VersionePiuRecente(const VersioneSoftware &server, const VersioneSoftware &locale);

// The address of a file of the update folder on the server.
QUrl IndirizzoAggiornamento(const QString &file);

// What a download came to: the network's outcome and the disk's, kept apart, so that a folder
// that cannot take the file is never told as a network that is not there.
struct EsitoScaricamento {
    // The server's status, 0 when none came.
    int statoHttp = 0;
    // The network failed, or the server answered with an error status: nothing reached the disk.
    bool reteFallita = false;
    // The error number of the write into the destination that failed (a full disk, a folder that
    // cannot be written); 0 when the disk took the file, or was never reached.
    int erroreDisco = 0;

    bool riuscito() const { return !reteFallita && erroreDisco == 0; }
};

// Downloads url into destinazione (written whole or not at all). Waits, keeping the interface
// painted, for at most attesaMs.
EsitoScaricamento ScaricaFile(const QUrl &url, const QString &destinazione, int attesaMs = 30000);

// Why a download failed, for the user: the file and the disk's cause when the disk refused it
// (erroreDisco, the system's number), with what the user can do there (the folder is the
// program's own: no other is offered), else that the network or the server could not be reached.
QString TestoScaricamentoFallito(int erroreDisco, const QString &destinazione);
