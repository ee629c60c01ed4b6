#include "shell/avvio.h"

#include "shell/database.h"
#include "shell/db.h"
#include "shell/manifestazione.h"
#include "shell/schema.h"

#include <QDir>
#include <QFile>

QString AvviaDatabase()
{
    ImpostaPercorsoDati();
    QDir().mkpath(PercorsoDati);
    // A working copy left behind by an interrupted import.
    QFile::remove(QDir(PercorsoDati).filePath(QStringLiteral("temp.mdb")));
    try {
        ApriDatabase();
        AggiornaStruttura();
    } catch (const db::Errore &e) {
        if (Conn().isOpen()) ChiudiDatabase();
        return QStringLiteral("Impossibile aprire il database %1\n\n%2")
            .arg(QDir::toNativeSeparators(FileDatabase()), e.descrizione());
    }
    LeggiManifestazioneCorrente();
    return QString();
}
