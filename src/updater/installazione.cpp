#include "updater/installazione.h"

#include "platform/messaggi.h"
#include "shell/uscita.h"
#include "updater/componenti.h"
#include "updater/estrazione.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <filesystem>
#include <optional>
#include <system_error>

namespace {

EsitoInstallazione fallita(const QString &testo, const QString &file, const QString &motivo = {})
{
    return {false, testo + QLatin1Char('\n') + QDir::toNativeSeparators(file)
                       + (motivo.isEmpty() ? QString() : QLatin1Char('\n') + motivo)};
}

// Replaces a when it exists, in one step: a is never missing or half written.
bool rinomina(const QString &da, const QString &a, QString *motivo = nullptr)
{
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(da).toStdString(), QFile::encodeName(a).toStdString(),
                            ec);
    if (ec && motivo) *motivo = QString::fromLocal8Bit(ec.message());
    return !ec;
}

std::optional<EsitoInstallazione> svuota(const QString &cartella)
{
    for (const QFileInfo &f : QDir(cartella).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile file(f.filePath());
        if (!file.remove())
            return fallita(QStringLiteral("Impossibile Eliminare il File:"), f.filePath(),
                           file.errorString());
    }
    return std::nullopt;
}

EsitoInstallazione sostituisci(const QDir &programma, const QDir &update, const QStringList &nomi,
                               const AvanzamentoInstallazione &avanzamento)
{
    // Beside the program, so that renaming from here into place is one step on the same disk.
    QTemporaryDir lavoro(programma.filePath(QStringLiteral(".aggiornamento-XXXXXX")));
    if (!lavoro.isValid())
        return fallita(QStringLiteral("Impossibile Creare la Cartella di Lavoro in:"),
                       programma.path(), lavoro.errorString());
    const QDir nuovi(lavoro.filePath(QStringLiteral("nuovi")));
    const QDir vecchi(lavoro.filePath(QStringLiteral("vecchi")));
    if (!nuovi.mkpath(QStringLiteral(".")) || !vecchi.mkpath(QStringLiteral(".")))
        return fallita(QStringLiteral("Impossibile Creare la Cartella di Lavoro:"), lavoro.path());

    for (const QString &nome : nomi) {
        if (avanzamento) avanzamento(QStringLiteral("Copia di ") + nome + QStringLiteral(" ..."));
        QFile nuovo(update.filePath(nome));
        if (!nuovo.copy(nuovi.filePath(nome)))
            return fallita(QStringLiteral("Impossibile Copiare il File:"), nuovo.fileName(),
                           nuovo.errorString());
    }
    // The way back, should a later file fail to go into place.
    QSet<QString> esistenti;
    for (const QString &nome : nomi) {
        QFile attuale(programma.filePath(nome));
        // A folder of that name is not replaced: its rename fails below and undoes the rest.
        if (!QFileInfo(attuale).isFile()) continue;
        if (!attuale.copy(vecchi.filePath(nome)))
            return fallita(QStringLiteral("Impossibile Salvare il File:"), attuale.fileName(),
                           attuale.errorString());
        esistenti.insert(nome);
    }
    QStringList sostituiti;
    for (const QString &nome : nomi) {
        QString motivo;
        if (rinomina(nuovi.filePath(nome), programma.filePath(nome), &motivo)) {
            sostituiti << nome;
            continue;
        }
        for (auto it = sostituiti.crbegin(); it != sostituiti.crend(); ++it) {
            if (esistenti.contains(*it))
                rinomina(vecchi.filePath(*it), programma.filePath(*it));
            else
                QFile::remove(programma.filePath(*it));
        }
        return fallita(QStringLiteral("Impossibile Sostituire il File:"), programma.filePath(nome),
                       motivo);
    }
    // The replaced copies under their backup names. A backup name that the update itself
    // installs (tarv_ beside tarvo) keeps the installed file.
    for (const QString &nome : nomi) {
        const QString copia = NomeFileSostituito(nome);
        if (esistenti.contains(nome) && !nomi.contains(copia))
            rinomina(vecchi.filePath(nome), programma.filePath(copia));
    }
    for (const QString &nome : nomi)
        if (Componente(nome)) RegistraComponente(programma.filePath(nome));
    return {};
}

} // namespace

EsitoInstallazione InstallaAggiornamento(const QString &cartella,
                                         const AvanzamentoInstallazione &avanzamento)
{
    const QDir programma(cartella);
    const QString percorsoUpdate = programma.filePath(QLatin1String(NomeCartellaAggiornamento));
    if (!QFileInfo(percorsoUpdate).isDir() && !programma.mkpath(percorsoUpdate))
        return fallita(QStringLiteral("Impossibile Creare la Cartella:"), percorsoUpdate);
    if (auto errore = svuota(percorsoUpdate)) return *errore;

    if (avanzamento) avanzamento(QStringLiteral("Decompressione File..."));
    const QString archivio = programma.filePath(QLatin1String(NomeArchivioAggiornamento));
    const EsitoEstrazione estratto = EstraiArchivio(archivio, percorsoUpdate);
    QFile::remove(archivio);
    if (!estratto.riuscita()) {
        // Half an archive must not reach the program: not even its updater at the next exit.
        svuota(percorsoUpdate);
        return {false, TestoErrore(estratto.codice, estratto.descrizione)};
    }

    if (avanzamento) avanzamento(QStringLiteral("Controllo File..."));
    const QDir update(percorsoUpdate);
    QStringList nomi = update.entryList(QDir::Files, QDir::Name);
    nomi.removeAll(NomeFileAggiornatore());
    if (avanzamento) avanzamento(QStringLiteral("Copia File..."));
    return sostituisci(programma, update, nomi, avanzamento);
}
