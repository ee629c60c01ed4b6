/*
 * Streams one HTTP reply into a file: avvia opens the file and sends the request, scrivi appends
 * each piece as it arrives, and concludi syncs, closes and decides the outcome. A non-null
 * risposta_ marks a download under way; annulla and concludi clear it, and scrivi does nothing
 * without it. Silence and disk errors both abort the reply, so they reach concludi through the
 * same finished signal as a normal end. avvia expects no download under way, since it replaces
 * both the reply and the file.
 */
#include "updater/scaricatore.h"

#include <QFile>
#include <QNetworkReply>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>

QString TestoStatoConnessione(StatoConnessione stato)
{
    switch (stato) {
    case StatoConnessione::NessunaInformazione: return QStringLiteral("No Info");
    case StatoConnessione::RicercaIndirizzo: return QStringLiteral("Ricerca Indirizzo IP Server");
    case StatoConnessione::IndirizzoTrovato: return QStringLiteral("Indirizzo IP Server Trovato");
    case StatoConnessione::Connessione: return QStringLiteral("Connessione al Server in Corso");
    case StatoConnessione::Connesso: return QStringLiteral("Connessione al Server Eseguita");
    case StatoConnessione::InvioRichiesta: return QStringLiteral("Invio Richiesta al Server");
    case StatoConnessione::RichiestaInviata: return QStringLiteral("Richiesta Inviata");
    case StatoConnessione::Risposta: return QStringLiteral("Risposta del Server");
    case StatoConnessione::RispostaRicevuta: return QStringLiteral("Risposta Ricevuta");
    case StatoConnessione::Disconnessione: return QStringLiteral("Disconnessione dal Server");
    case StatoConnessione::Disconnesso: return QStringLiteral("Disconnessione Eseguita");
    case StatoConnessione::Errore: return QStringLiteral("Errore di Comunicazione Con il Server");
    case StatoConnessione::Completata:
        return QStringLiteral("Richiesta Completata e Dati Ricevuti");
    }
    return {};
}

int PercentualeScaricata(qint64 ricevuti, qint64 totale)
{
    if (totale <= 0) return 0;
    // nearbyint rounds in the default mode, halves to the even neighbour.
    const double percento = std::nearbyint(double(ricevuti) / double(totale) * 100.0);
    // 1 byte of 8 is 12.5 and gives 12, 3 of 8 is 37.5 and gives 38; more bytes than announced
    // stay at 100.
    return int(std::clamp(percento, 0.0, 100.0));
}

Scaricatore::Scaricatore(QObject *genitore) : QObject(genitore)
{
    silenzio_.setSingleShot(true);
    connect(&silenzio_, &QTimer::timeout, this, [this] {
        if (!risposta_) return;
        // Set before abort, which emits finished at once: finito's receivers already read the flag
        // from inside that call.
        silenzioScaduto_ = true;
        risposta_->abort();
    });
}

void Scaricatore::avvia(const QUrl &url, const QString &destinazione)
{
    ricevuti_ = 0;
    totale_ = -1;
    erroreDisco_ = 0;
    silenzioScaduto_ = false;
    // O_NOFOLLOW makes the open fail when destinazione itself is a symbolic link, instead of
    // emptying the link's target.
    file_ = Descrittore(::open(QFile::encodeName(destinazione).constData(),
                               O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!file_) {
        erroreDisco_ = errno;
        // Emitted before avvia returns, so finito has to be connected before the call.
        emit finito(false);
        return;
    }
    QNetworkRequest richiesta(url);
    richiesta.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                           QNetworkRequest::NoLessSafeRedirectPolicy);
    emit statoConnessione(StatoConnessione::RicercaIndirizzo);
    risposta_ = rete_.get(richiesta);
    connect(risposta_, &QNetworkReply::socketStartedConnecting, this,
            [this] { emit statoConnessione(StatoConnessione::Connessione); });
    connect(risposta_, &QNetworkReply::requestSent, this,
            [this] { emit statoConnessione(StatoConnessione::RichiestaInviata); });
    // Every sign of life from the server starts the silence over.
    silenzio_.start(limiteSilenzio_);
    connect(risposta_, &QNetworkReply::metaDataChanged, this, [this] {
        silenzio_.start(limiteSilenzio_);
        const QVariant lunghezza = risposta_->header(QNetworkRequest::ContentLengthHeader);
        totale_ = lunghezza.isValid() ? lunghezza.toLongLong() : -1;
        emit statoConnessione(StatoConnessione::Risposta);
        emit progresso(ricevuti_, totale_);
    });
    connect(risposta_, &QNetworkReply::readyRead, this, &Scaricatore::scrivi);
    connect(risposta_, &QNetworkReply::finished, this, &Scaricatore::concludi);
}

void Scaricatore::annulla()
{
    if (!risposta_) return;
    silenzio_.stop();
    QNetworkReply *r = risposta_;
    // Cleared and disconnected before abort, whose finished signal would otherwise run concludi
    // and emit finito.
    risposta_ = nullptr;
    r->disconnect(this);
    r->abort();
    r->deleteLater();
    file_.chiudi();
}

void Scaricatore::scrivi()
{
    if (!risposta_ || erroreDisco_) return;
    silenzio_.start(limiteSilenzio_);
    const QByteArray pezzo = risposta_->readAll();
    if (const int e = ScriviInteramente(file_.fd(), pezzo.constData(), size_t(pezzo.size()))) {
        // Recorded first because concludi runs inside abort and reads it; risposta_ is null once
        // abort returns.
        erroreDisco_ = e;
        risposta_->abort();
        return;
    }
    ricevuti_ += pezzo.size();
    emit progresso(ricevuti_, totale_);
}

void Scaricatore::concludi()
{
    if (!risposta_) return;
    // Takes the bytes still buffered in the reply. It needs risposta_ still set, and it restarts
    // the silence timer, hence the stop after it.
    scrivi();
    silenzio_.stop();
    QNetworkReply *r = risposta_;
    risposta_ = nullptr;
    r->deleteLater();
    // 0 when no HTTP answer came, which the 2xx test below refuses.
    const int stato = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An error page is not the archive: it is a failed download, not a body to install.
    // A full disk may show only at the sync or the close.
    if (!erroreDisco_ && ::fsync(file_.fd()) != 0) erroreDisco_ = errno;
    // The close runs in every case, but its error counts only when no earlier one was recorded.
    if (const int chiusura = file_.chiudi(); !erroreDisco_) erroreDisco_ = chiusura;
    const bool riuscito = !erroreDisco_ && r->error() == QNetworkReply::NoError && stato / 100 == 2;
    if (riuscito) {
        emit statoConnessione(StatoConnessione::RispostaRicevuta);
        emit statoConnessione(StatoConnessione::Completata);
    } else {
        emit statoConnessione(StatoConnessione::Errore);
    }
    emit finito(riuscito);
}
