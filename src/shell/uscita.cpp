#include "shell/uscita.h"

#include "platform/orologio.h"
#include "platform/spostamenti.h"
#include "shell/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace {

std::filesystem::path percorsoNativo(const QString &p)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(p.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(p).toStdString());
#endif
}

QString righe(const QString &titolo, const QString &file, const QString &motivo)
{
    return titolo + QLatin1Char('\n') + QDir::toNativeSeparators(file)
           + (motivo.isEmpty() ? QString() : QLatin1Char('\n') + motivo);
}

QStringList svuotaCartella(const QString &cartella)
{
    QStringList errori;
    const QFileInfoList file =
        QDir(cartella).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &f : file) {
        QFile q(f.filePath());
        if (!q.remove())
            errori << righe(QStringLiteral("Impossibile Eliminare il File:"), f.filePath(),
                            q.errorString());
    }
    return errori;
}

} // namespace

QString RipristinaAggiornamentoInterrotto(const QString &cartellaProgramma)
{
    QString motivo;
    if (RipristinaCartelleLavoro(cartellaProgramma, QLatin1String(PrefissoLavoroAggiornamento),
                                 &motivo))
        return QString();
    return righe(QStringLiteral("Aggiornamento Interrotto: Impossibile Ripristinare i File in:"),
                 cartellaProgramma, motivo);
}

bool CopiaSicura(const QString &da, const QString &a, QString *errore)
{
    const QString temporaneo = a + QStringLiteral(".tmp");
    auto fallito = [&](const QString &motivo) {
        QFile::remove(temporaneo);
        if (errore) *errore = motivo;
        return false;
    };
    // A temporary file left by an exit that was cut short.
    if (QFileInfo::exists(temporaneo) && !QFile::remove(temporaneo))
        return fallito(QStringLiteral("Impossibile eliminare %1")
                           .arg(QDir::toNativeSeparators(temporaneo)));
    QFile sorgente(da);
    if (!sorgente.copy(temporaneo)) return fallito(sorgente.errorString());
    std::error_code ec;
    std::filesystem::rename(percorsoNativo(temporaneo), percorsoNativo(a), ec);
    if (ec) return fallito(QString::fromLocal8Bit(ec.message()));
    return true;
}

QString NomeCopiaGiornaliera(const QDate &giorno)
{
    return QStringLiteral("tarvodb-%1.mdb").arg(giorno.toString(QStringLiteral("dd-MM-yyyy")));
}

QString NomeFileAggiornatore()
{
#ifdef Q_OS_WIN
    return QStringLiteral("TarvoUpdater.exe");
#else
    return QStringLiteral("TarvoUpdater");
#endif
}

QString NomeFileSostituito(const QString &nome)
{
    return nome.isEmpty() ? nome : nome.left(nome.size() - 1) + QLatin1Char('_');
}

QStringList CopiaGiornaliera()
{
    const QDir programma(PercorsoDati);
    const QString cartella = programma.filePath(QStringLiteral("Backup"));
    if (!QFileInfo(cartella).isDir() && !programma.mkpath(QStringLiteral("Backup")))
        return {righe(QStringLiteral("Impossibile Creare la Cartella delle Copie:"), cartella,
                      QString())};
    const QString copia = QDir(cartella).filePath(NomeCopiaGiornaliera(Oggi()));
    QString motivo;
    if (!CopiaSicura(FileDatabase(), copia, &motivo))
        return {righe(QStringLiteral("Impossibile Creare la Copia Giornaliera dell'Archivio:"),
                      copia, motivo)};
    return {};
}

QStringList ConsegnaAggiornatore()
{
    const QDir programma(PercorsoProgramma());
    const QString cartella = programma.filePath(QStringLiteral("update"));
    const QString nuovo = QDir(cartella).filePath(NomeFileAggiornatore());
    if (QFileInfo::exists(nuovo)) {
        const QString attuale = programma.filePath(NomeFileAggiornatore());
        const QString precedente = programma.filePath(NomeFileSostituito(NomeFileAggiornatore()));
        QString motivo;
        // The current updater is saved before it is replaced; without that copy it stays.
        const bool ok = (!QFileInfo::exists(attuale) || CopiaSicura(attuale, precedente, &motivo))
                        && CopiaSicura(nuovo, attuale, &motivo);
        if (!ok)
            return {righe(QStringLiteral("Impossibile Installare il Nuovo Programma di "
                                         "Aggiornamento:"),
                          attuale, motivo)};
    }
    return svuotaCartella(cartella);
}

QStringList LavoriDiUscita()
{
    // The copy is taken of the closed file, so it is always a consistent database.
    if (Conn().isOpen()) ChiudiDatabase();
    return CopiaGiornaliera() + ConsegnaAggiornatore();
}
