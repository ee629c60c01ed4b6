/*
 * Fetches the server's version file into the data folder, compares it with the running version
 * and, after a Yes, launches the updater as a separate process. A failed download, no newer
 * version, a No or a failed launch each return false, and the program carries on.
 */
#include "shell/controllo_aggiornamento.h"

#include "platform/cursore.h"
#include "platform/messaggi.h"
#include "shell/aggiornamento.h"
#include "shell/database.h"
#include "shell/uscita.h"

#include <QDir>
#include <QFile>
#include <QProcess>

bool ControllaAggiornamento(QWidget *)
{
    const QString locale = QDir(PercorsoDati).filePath(QStringLiteral("tarvover.txt"));
    // An earlier check's file goes first, so that its content cannot pass for the server's present
    // answer.
    QFile::remove(locale);
    VersioneSoftware server;
    {
        CursoreAttesa attesa;
        if (const EsitoScaricamento esito = ScaricaFile(IndirizzoAggiornamento(QStringLiteral("tarvover.txt")), locale);
            !esito.riuscito()) {
            // The block has not ended yet: without this the wait cursor would still show over the
            // message box.
            attesa.rilascia();
            Messaggio(Icona::Esclamazione, QStringLiteral("Impossibile Effettuare l'Aggiornamento"),
                      TestoScaricamentoFallito(esito.erroreDisco, locale));
            return false;
        }
        QFile file(locale);
        if (file.open(QIODevice::ReadOnly)) server = LeggiFileVersione(file.readAll());
    }
    const VersioneSoftware nostra = VersioneCorrente();
    if (!VersionePiuRecente(server, nostra)) {
        Messaggio(Icona::Informazione, QStringLiteral("Aggiornamento non Necessario"),
                  QStringLiteral("Il Software è Già Aggiornato all'Ultima Versione Disponibile"));
        return false;
    }
    if (!Domanda(QStringLiteral("Nuova Versione Disponibile"),
                 QStringLiteral("La Versione Attualmente Utilizzata è la ") + TestoVersione(nostra)
                     + QStringLiteral("\r\nE' Disponibile l'Aggiornamento alla Versione ")
                     + TestoVersione(server)
                     + QStringLiteral("\r\nSi Desidera Scaricare ed Installare la Nuova Versione ?")))
        return false;
    // The program ends only once the updater runs: if it cannot start, nothing is lost. It lives
    // beside the program, which it replaces, wherever the data are.
    const QString programma = PercorsoProgramma();
    const QString aggiornatore = QDir(programma).filePath(NomeFileAggiornatore());
    // Detached, the updater outlives this process; the last argument makes the program folder its
    // working directory.
    if (!QProcess::startDetached(aggiornatore, {}, programma)) {
        Messaggio(Icona::Esclamazione, QStringLiteral("Impossibile Effettuare l'Aggiornamento"),
                  QStringLiteral("Impossibile Avviare ") + QDir::toNativeSeparators(aggiornatore));
        return false;
    }
    return true;
}
