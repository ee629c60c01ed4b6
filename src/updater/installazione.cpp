#include "updater/installazione.h"

#include "platform/descrittore.h"
#include "platform/errori_sistema.h"
#include "platform/messaggi.h"
#include "platform/spostamenti.h"
#include "shell/uscita.h"
#include "updater/componenti.h"
#include "updater/estrazione.h"
#include "updater/programma_principale.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <optional>
#include <system_error>
#include <cerrno>
#include <unistd.h>

namespace {

EsitoInstallazione fallita(const QString &testo, const QString &file, const QString &motivo = {})
{
    return {false, testo + QLatin1Char('\n') + QDir::toNativeSeparators(file)
                       + (motivo.isEmpty() ? QString() : QLatin1Char('\n') + motivo), {}, {}};
}

// Replaces a when it exists, in one step: a is never missing or half written.
void rinomina(const QString &da, const QString &a)
{
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(da).toStdString(), QFile::encodeName(a).toStdString(),
                            ec);
}

std::optional<EsitoInstallazione> svuota(const QString &cartella)
{
    for (const QFileInfo &f : QDir(cartella).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (::unlink(QFile::encodeName(f.filePath()).constData()) != 0)
            return fallita(QStringLiteral("Impossibile Eliminare il File:"), f.filePath(),
                           CausaSistema(errno, OggettoSistema::File));
    }
    return std::nullopt;
}

EsitoInstallazione sostituisci(const QDir &programma, const QDir &update, QStringList nomi,
                               const AvanzamentoInstallazione &avanzamento)
{
    // Beside the program, so that renaming from here into place is one step on the same disk.
    // Held from its creation on: a start of the program meanwhile leaves this folder alone.
    std::optional<CartellaLavoro> lavoro;
    try {
        lavoro.emplace(programma.path(), LavoroAggiornamento);
    } catch (const ErroreSpostamento &e) {
        return fallita(QStringLiteral("Impossibile Creare la Cartella di Lavoro in:"),
                       programma.path(), e.motivo);
    }
    // An update cut short in this run is undone only by this run's own key.
    if (const QString avviso = lavoro->avviso(); !avviso.isEmpty())
        Messaggio(Icona::Esclamazione, QStringLiteral("Attenzione"), avviso);
    const QDir nuovi(QDir(lavoro->percorso()).filePath(QStringLiteral("nuovi")));
    const QDir vecchi(QDir(lavoro->percorso()).filePath(QStringLiteral("vecchi")));
    if (int e = CreaPercorso(nuovi.path()); e || (e = CreaPercorso(vecchi.path())))
        return fallita(QStringLiteral("Impossibile Creare la Cartella di Lavoro:"), lavoro->percorso(),
                       CausaSistema(e));
    SpostamentiSicuri spostamenti(*lavoro);

    for (const QString &nome : nomi) {
        if (avanzamento) avanzamento(QStringLiteral("Copia di ") + nome + QStringLiteral(" ..."));
        // A full disk is named as such: QFile's copy says "Unknown error".
        QString motivo;
        if (!CopiaFile(update.filePath(nome), nuovi.filePath(nome), &motivo))
            return fallita(QStringLiteral("Impossibile Copiare il File:"), update.filePath(nome),
                           motivo);
    }
    // The main program last: a stop before it leaves the old program, which undoes the rest when
    // it starts; after it, every file is new and stays so.
    if (nomi.removeAll(NomeFileProgramma())) nomi.append(NomeFileProgramma());
    // A folder in the way of a file is not replaced: its move fails and undoes the rest.
    QString avviso;
    try {
        for (const QString &nome : nomi)
            spostamenti.aggiungi(lavoro->nome() + QLatin1String("/nuovi/") + nome, nome,
                                 lavoro->nome() + QLatin1String("/vecchi/") + nome);
        spostamenti.esegui();
        spostamenti.conferma();
    } catch (const ErroreSpostamento &e) {
        // Its journal settles at the next start what could not be settled now, keeping the version
        // the folder holds whole.
        if (!e.ripristinato) lavoro->mantieni();
        // Every file new, the step that failed came after the moves (their sync): the update is
        // in place, and what the disk said is told beside it.
        if (!e.ripristinato && e.contenuto == ContenutoCartella::Nuovo) {
            avviso = DescrizioneSistema(e.numero, e.percorso, OggettoSistema::Cartella);
        } else {
            EsitoInstallazione esito = fallita(e.salvataggio ? QStringLiteral("Impossibile Salvare il File:")
                                                             : QStringLiteral("Impossibile Sostituire il File:"),
                                               e.percorso, e.motivo);
            if (!e.ripristinato && e.contenuto == ContenutoCartella::Misto)
                esito.incompleta = lavoro->percorso();
            return esito;
        }
    }
    // The replaced copies under their backup names. A backup name that the update itself
    // installs (tarv_ beside tarvo) keeps the installed file.
    for (const QString &nome : nomi) {
        const QString copia = NomeFileSostituito(nome);
        if (QFileInfo::exists(vecchi.filePath(nome)) && !nomi.contains(copia))
            rinomina(vecchi.filePath(nome), programma.filePath(copia));
    }
    for (const QString &nome : nomi)
        if (Componente(nome)) RegistraComponente(programma.filePath(nome));
    EsitoInstallazione esito;
    esito.avviso = avviso;
    return esito;
}

} // namespace

QString TestoInstallazioneFallita(const EsitoInstallazione &esito)
{
    if (esito.incompleta.isEmpty())
        return QStringLiteral("Aggiornamento Non Riuscito: Tarvo \u00E8 Rimasto alla Versione Precedente.\r\n")
               + esito.errore;
    return QStringLiteral("Aggiornamento Non Riuscito: Tarvo \u00E8 Incompleto.\r\n") + esito.errore
           + QStringLiteral("\r\nI File da Rimettere al Loro Posto Sono in %1. Avviare di Nuovo Tarvo per "
                            "Ripristinarlo.")
                 .arg(QDir::toNativeSeparators(esito.incompleta));
}

EsitoInstallazione InstallaAggiornamento(const QString &cartella,
                                         const AvanzamentoInstallazione &avanzamento)
{
    const QDir programma(cartella);
    const QString percorsoUpdate = programma.filePath(QLatin1String(NomeCartellaAggiornamento));
    if (const int e = QFileInfo(percorsoUpdate).isDir() ? 0 : CreaPercorso(percorsoUpdate))
        return fallita(QStringLiteral("Impossibile Creare la Cartella:"), percorsoUpdate, CausaSistema(e));
    if (auto errore = svuota(percorsoUpdate)) return *errore;

    if (avanzamento) avanzamento(QStringLiteral("Decompressione File..."));
    const QString archivio = programma.filePath(QLatin1String(NomeArchivioAggiornamento));
    const EsitoEstrazione estratto = EstraiArchivio(archivio, percorsoUpdate);
    QFile::remove(archivio);
    if (!estratto.riuscita()) {
        // Half an archive must not reach the program: not even its updater at the next exit.
        svuota(percorsoUpdate);
        return {false, TestoErrore(estratto.codice, estratto.descrizione), {}, {}};
    }

    if (avanzamento) avanzamento(QStringLiteral("Controllo File..."));
    const QDir update(percorsoUpdate);
    // A listing the disk refuses is no empty update: taken as one, nothing would be replaced and
    // the update called done.
    int nonLetta = 0;
    QStringList nomi = FileNellaCartella(percorsoUpdate, &nonLetta);
    if (nonLetta)
        return fallita(QStringLiteral("Impossibile Leggere la Cartella:"), percorsoUpdate,
                       CausaSistema(nonLetta, OggettoSistema::Cartella));
    nomi.removeAll(NomeFileAggiornatore());
    if (avanzamento) avanzamento(QStringLiteral("Copia File..."));
    return sostituisci(programma, update, nomi, avanzamento);
}
