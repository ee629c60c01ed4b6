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

// Downloads url into destinazione (written whole or not at all). Waits, keeping the interface
// painted, for at most attesaMs. false on any network or HTTP failure; statoHttp, when given,
// receives the server's status (0 when none came), so that a file the server does not have can
// be told from a server that cannot be reached.
bool ScaricaFile(const QUrl &url, const QString &destinazione, int attesaMs = 30000,
                 int *statoHttp = nullptr);
