#include "shell/avvio.h"

#include "platform/messaggi.h"
#include "shell/database.h"
#include "shell/db.h"
#include "shell/manifestazione.h"
#include "shell/schema.h"
#include "shell/uscita.h"
#include "shell/verifica_archivio.h"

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

QString TestoArchivioDanneggiato(const QString &danno)
{
    const QString ultima = UltimaCopiaGiornaliera();
    return QStringLiteral("Il File dell'Archivio \u00E8 Danneggiato:\n%1\n%2\n\n")
               .arg(QDir::toNativeSeparators(FileDatabase()), danno)
           + (ultima.isEmpty()
                  ? QStringLiteral("Non Esiste Alcuna Copia Giornaliera in %1\n\n")
                        .arg(QDir::toNativeSeparators(CartellaCopie()))
                  : QStringLiteral("Ultima Copia Giornaliera:\n%1\n\n"
                                   "Per Tornare alla Copia: Chiudere Tarvo; Spostare in un'Altra "
                                   "Cartella tarvodb.mdb e gli Eventuali tarvodb.mdb-journal, "
                                   "tarvodb.mdb-wal e tarvodb.mdb-shm; Copiare la Copia Scelta "
                                   "nella Cartella dei Dati con il Nome tarvodb.mdb.\n\n")
                        .arg(QDir::toNativeSeparators(ultima)))
           + QStringLiteral("Proseguire con l'Archivio Danneggiato? (No: Chiudere Tarvo)");
}

QString AvviaDatabase(bool *chiusoDallUtente)
{
    if (chiusoDallUtente) *chiusoDallUtente = false;
    ImpostaPercorsoDati();
    if (const QString errore = PreparaCartellaDati(); !errore.isEmpty()) return errore;
    // A working copy left behind by an interrupted import.
    QFile::remove(QDir(PercorsoDati).filePath(QStringLiteral("temp.mdb")));
    try {
        ApriDatabase();
        // Checked once the connection has played back any journal beside the file (a journal
        // of another file gets played too), and before the upgrade writes to it.
        if (const QString danno = VerificaArchivio(Conn());
            !danno.isEmpty()
            && !Domanda(QStringLiteral("Archivio Danneggiato"), TestoArchivioDanneggiato(danno),
                        Icona::Esclamazione)) {
            ChiudiDatabase();
            if (chiusoDallUtente) *chiusoDallUtente = true;
            return QStringLiteral("Avvio Annullato: l'Archivio \u00E8 Danneggiato.");
        }
        AggiornaStruttura();
    } catch (const db::Errore &e) {
        if (Conn().isOpen()) ChiudiDatabase();
        return QStringLiteral("Impossibile aprire il database %1\n\n%2")
            .arg(QDir::toNativeSeparators(FileDatabase()), e.descrizione());
    }
    LeggiManifestazioneCorrente();
    return QString();
}
