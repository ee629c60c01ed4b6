/*
 * Carries one update from the first pause to the restart of the main program. The timer leads to
 * the two small files, fetched in calls that return their result; the archive comes through
 * scaricatore_, whose finito signal takes the run on to verification and installation. The steps
 * reached by a signal check fase_ on entry, and the fetches check it again afterwards, because a
 * close of the window may have ended the run meanwhile. Failures go through concludi, and the step
 * that called it must return at once.
 */
#include "updater/esecuzione.h"

#include "updater/impronta.h"
#include "updater/installazione.h"
#include "updater/programma_principale.h"

#include <QDir>
#include <QFile>

namespace {

const char *const fileVersione = "tarvover.txt";
const char *const fileImpronta = "tarvo.zip.sha256";
const QString titoloImpossibile = QStringLiteral("Impossibile Effettuare l'Aggiornamento");

} // namespace

EsecuzioneAggiornamento::EsecuzioneAggiornamento(const QString &cartella, int attesaMs,
                                                 QObject *genitore)
    : QObject(genitore), cartella_(cartella), attesaMs_(attesaMs)
{
    attesa_.setSingleShot(true);
    connect(&attesa_, &QTimer::timeout, this, &EsecuzioneAggiornamento::leggiVersione);
    connect(&scaricatore_, &Scaricatore::statoConnessione, this,
            [this](StatoConnessione s) { emit statoConnessione(TestoStatoConnessione(s)); });
    // The last counts are kept because installa shows them once more beside 100 percent, after the
    // transfer has ended.
    connect(&scaricatore_, &Scaricatore::progresso, this, [this](qint64 ricevuti, qint64 totale) {
        ricevuti_ = ricevuti;
        totale_ = totale;
        emit progresso(ricevuti, totale, PercentualeScaricata(ricevuti, totale));
    });
    connect(&scaricatore_, &Scaricatore::finito, this,
            &EsecuzioneAggiornamento::archivioScaricato);
}

QString EsecuzioneAggiornamento::file(const char *nome) const
{
    return QDir(cartella_).filePath(QLatin1String(nome));
}

void EsecuzioneAggiornamento::cambiaFase(Fase fase)
{
    // Set before the signal goes out, so that a slot asking fase() already sees the new phase.
    fase_ = fase;
    emit faseCambiata(fase);
}

void EsecuzioneAggiornamento::avvia()
{
    // No step leads back to Pronta, so an object runs one update: a second call does nothing, even
    // after the end.
    if (fase_ != Fase::Pronta) return;
    cambiaFase(Fase::Attesa);
    emit informazione(QStringLiteral("Recupero Informazioni Dal Server di Aggiornamento..."));
    attesa_.start(attesaMs_);
}

void EsecuzioneAggiornamento::leggiVersione()
{
    if (fase_ != Fase::Attesa) return;
    cambiaFase(Fase::Versione);
    const EsitoScaricamento esito =
        ScaricaFile(IndirizzoAggiornamento(QLatin1String(fileVersione)), file(fileVersione));
    // The window may have been closed while the file was on its way.
    if (fase_ != Fase::Versione) return;
    if (!esito.riuscito()) {
        concludi(Icona::Esclamazione, titoloImpossibile,
                 TestoScaricamentoFallito(esito.erroreDisco, file(fileVersione)));
        return;
    }
    QFile letto(file(fileVersione));
    if (letto.open(QIODevice::ReadOnly)) versione_ = LeggiFileVersione(letto.readAll());
    // On false the run is already over, through concludi or a close of the window, and must not go
    // on to the download.
    if (!leggiImpronta()) return;
    scaricaArchivio();
}

bool EsecuzioneAggiornamento::leggiImpronta()
{
    // Asked before the archive, so that a mismatch is known to be one. A server that publishes
    // no digest answers 404: the archive is then installed as the server sends it.
    const QString percorso = file(fileImpronta);
    const EsitoScaricamento esito = ScaricaFile(IndirizzoAggiornamento(QLatin1String(fileImpronta)), percorso);
    std::optional<QByteArray> letta;
    if (QFile f(percorso); esito.riuscito() && f.open(QIODevice::ReadOnly))
        letta = LeggiImpronta(f.readAll());
    QFile::remove(percorso);
    if (fase_ != Fase::Versione) return false;
    impronta_.reset();
    // Only these two answers count as no digest published: impronta_ stays empty and
    // verificaArchivio has nothing to compare. Another failure ends the run, so a broken
    // connection does not pass for a missing digest.
    if (esito.reteFallita && (esito.statoHttp == 404 || esito.statoHttp == 410)) return true;
    if (!esito.riuscito()) {
        concludi(Icona::Esclamazione, titoloImpossibile, TestoScaricamentoFallito(esito.erroreDisco, percorso));
        return false;
    }
    // The file arrived but could not be opened or holds no digest, such as a web page sent in its
    // place. Unlike a 404, this stops the update.
    if (!letta) {
        concludi(Icona::Esclamazione, titoloImpossibile,
                 QStringLiteral("Il Server di Aggiornamento Non Fornisce l'Impronta di Controllo "
                                "dell'Archivio:\r\nl'Aggiornamento Non Può Essere Verificato."));
        return false;
    }
    impronta_ = letta;
    return true;
}

void EsecuzioneAggiornamento::scaricaArchivio()
{
    emit informazione(QStringLiteral("Aggiornamento di Tarvo alla Versione ")
                      + TestoVersione(versione_)
                      + QStringLiteral(" in corso. Attendere Prego..."));
    for (const char *nome : {NomeArchivioAggiornamento, "tarvo.tmp", "tarvo.bkp", fileImpronta})
        QFile::remove(file(nome));
    cambiaFase(Fase::Scaricamento);
    ricevuti_ = 0;
    // -1 marks a total not yet known; the window shows it as blank.
    totale_ = -1;
    emit progresso(ricevuti_, totale_, 0);
    scaricatore_.avvia(IndirizzoAggiornamento(QLatin1String(NomeArchivioAggiornamento)),
                       file(NomeArchivioAggiornamento));
    // The download may already have ended inside avvia, and the run with it; enabling the button
    // then would leave it on with nothing to cancel.
    if (fase_ == Fase::Scaricamento) emit annullabile(true);
}

void EsecuzioneAggiornamento::archivioScaricato(bool riuscito)
{
    // A finito that arrives after annulla finds Conclusa here and is dropped.
    if (fase_ != Fase::Scaricamento) return;
    emit annullabile(false);
    if (!riuscito) {
        // What the network sent stays in tarvo.zip until the next run deletes it; what the disk
        // refused part way is no archive, and goes now: on a full disk it holds the room.
        if (scaricatore_.erroreDisco()) QFile::remove(file(NomeArchivioAggiornamento));
        concludi(Icona::Esclamazione, titoloImpossibile,
                 scaricatore_.silenzioScaduto()
                     ? QStringLiteral("Il Server di Aggiornamento Ha Smesso di Inviare Dati:\r\n"
                                      "l'Aggiornamento Non è Stato Installato.")
                     : TestoScaricamentoFallito(scaricatore_.erroreDisco(), file(NomeArchivioAggiornamento)));
        return;
    }
    installa();
}

std::optional<QString> EsecuzioneAggiornamento::verificaArchivio()
{
    // An archive that cannot be read gives nullopt, which differs from a published digest and is
    // refused like a mismatch.
    if (impronta_ && ImprontaFile(file(NomeArchivioAggiornamento)) != impronta_)
        return QStringLiteral("L'Archivio Scaricato Non Corrisponde a Quello Pubblicato dal "
                              "Server di Aggiornamento:\r\nl'Aggiornamento Non è Stato "
                              "Installato.");
    return std::nullopt;
}

void EsecuzioneAggiornamento::installa()
{
    // Changed before the work begins, so that richiestaChiusura refuses a close and annulla does
    // nothing while files are being replaced.
    cambiaFase(Fase::Installazione);
    emit statoConnessione(QStringLiteral("Download Completo"));
    emit progresso(ricevuti_, totale_, 100);
    emit informazione(QStringLiteral("Aggiornamento..."));
    // Downloaded code is installed only when it is the archive whose digest the server published.
    if (const auto rifiuto = verificaArchivio()) {
        QFile::remove(file(NomeArchivioAggiornamento));
        concludi(Icona::Esclamazione, titoloImpossibile, *rifiuto);
        return;
    }
    const EsitoInstallazione esito =
        InstallaAggiornamento(cartella_, [this](const QString &t) { emit informazione(t); });
    if (!esito.riuscita) {
        concludi(Icona::Esclamazione, titoloImpossibile, TestoInstallazioneFallita(esito));
        return;
    }
    const QString fatto = QStringLiteral("Aggiornamento Effettuato Correttamente");
    // A warning does not turn the update into a failure: the title stays the same, and only the
    // icon and the added text differ.
    if (esito.avviso.isEmpty())
        concludi(Icona::Informazione, QStringLiteral("Aggiornamento OK"), fatto);
    else
        concludi(Icona::Esclamazione, QStringLiteral("Aggiornamento OK"), fatto + QStringLiteral("\r\n") + esito.avviso);
}

void EsecuzioneAggiornamento::annulla()
{
    if (fase_ != Fase::Scaricamento) return;
    scaricatore_.annulla();
    emit annullabile(false);
    concludi(Icona::Informazione, QStringLiteral("Aggiornamento Interrotto"),
             QStringLiteral("Aggiornamento Annullato dall'Utente"));
}

bool EsecuzioneAggiornamento::richiestaChiusura()
{
    switch (fase_) {
    case Fase::Scaricamento:
    case Fase::Installazione: return false;
    case Fase::Conclusa: return true;
    case Fase::Pronta:
    case Fase::Attesa:
    case Fase::Versione:
        // In Versione a fetch may still be waiting further up the stack; when it returns, the
        // phase check after it sees Conclusa and stops there. Called without a text, concludi
        // shows no box.
        attesa_.stop();
        concludi();
        return true;
    }
    return true;
}

void EsecuzioneAggiornamento::concludi(Icona icona, const QString &titolo, const QString &testo)
{
    // First, so that nothing the box lets run can end the run a second time.
    cambiaFase(Fase::Conclusa);
    if (!testo.isEmpty()) Messaggio(icona, titolo, testo);
    AvviaProgrammaPrincipale(cartella_);
    // Comes last because the window closes itself on this signal.
    emit terminata();
}
