#include "shell/avvio.h"

#include "shell/database.h"
#include "shell/db.h"
#include "shell/manifestazione.h"
#include "shell/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

QString PreparaCartellaDati()
{
    if (QFileInfo(PercorsoDati).isDir()) return QString();
    std::error_code ec;
    std::filesystem::create_directories(QFile::encodeName(PercorsoDati).toStdString(), ec);
    if (!ec && QFileInfo(PercorsoDati).isDir()) return QString();
    const QString motivo = ec ? QString::fromLocal8Bit(ec.message())
                              : QStringLiteral("Esiste un File con lo Stesso Nome");
    return QStringLiteral("Impossibile Creare la Cartella dei Dati:\n")
           + QDir::toNativeSeparators(PercorsoDati) + QLatin1Char('\n') + motivo;
}

QString AvviaDatabase()
{
    ImpostaPercorsoDati();
    if (const QString errore = PreparaCartellaDati(); !errore.isEmpty()) return errore;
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
