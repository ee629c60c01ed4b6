/*
 * Builds the main program's path from a folder and the platform's file name, then starts it as a
 * detached process that outlives the updater, with that folder as its working directory.
 */
#include "updater/programma_principale.h"

#include "platform/messaggi.h"

#include <QDir>
#include <QProcess>

QString NomeFileProgramma()
{
#ifdef Q_OS_WIN
    return QStringLiteral("tarvo.exe");
#else
    return QStringLiteral("tarvo");
#endif
}

bool AvviaProgrammaPrincipale(const QString &cartella)
{
    const QString programma = QDir(cartella).filePath(NomeFileProgramma());
    if (QProcess::startDetached(programma, {}, cartella)) return true;
    Messaggio(Icona::Esclamazione, QStringLiteral("Impossibile Avviare Tarvo"),
              QStringLiteral("Impossibile Avviare ") + QDir::toNativeSeparators(programma));
    return false;
}
