#pragma once
// The download of the update archive: the body is written to the file as it arrives, with the
// bytes received and the connection's steps reported on the way, and it can be cancelled.

#include "platform/descrittore.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

class QNetworkReply;

// The steps of a request, numbered as the window shows them.
enum class StatoConnessione {
    NessunaInformazione = 0,
    RicercaIndirizzo = 1,
    IndirizzoTrovato = 2,
    Connessione = 3,
    Connesso = 4,
    InvioRichiesta = 5,
    RichiestaInviata = 6,
    Risposta = 7,
    RispostaRicevuta = 8,
    Disconnessione = 9,
    Disconnesso = 10,
    Errore = 11,
    Completata = 12,
};

// The text the window shows for a step.
QString TestoStatoConnessione(StatoConnessione stato);

// ricevuti out of totale as a whole percent, halves to the even neighbour, within 0..100; 0
// when the total is not known.
int PercentualeScaricata(qint64 ricevuti, qint64 totale);

class Scaricatore : public QObject {
    Q_OBJECT
public:
    explicit Scaricatore(QObject *genitore = nullptr);
    // Downloads url into destinazione (created or emptied). Ends with finito, unless cancelled.
    void avvia(const QUrl &url, const QString &destinazione);
    // Stops the request; finito does not follow. What was written stays in the file.
    void annulla();
    // A server that sends nothing for this long (connecting, before the headers or in the middle
    // of the body) ends the download as failed, with silenzioScaduto() true.
    void impostaLimiteSilenzio(int ms) { limiteSilenzio_ = ms; }
    bool silenzioScaduto() const { return silenzioScaduto_; }
    // The error number of the write into the destination that failed (a full disk, a folder that
    // cannot be written), kept apart from the network's outcome; 0 when the disk took every byte.
    int erroreDisco() const { return erroreDisco_; }

signals:
    void statoConnessione(StatoConnessione stato);
    // totale is -1 when the server did not announce it.
    void progresso(qint64 ricevuti, qint64 totale);
    // riuscito is false on a network failure, an HTTP error status or a file that cannot be
    // written.
    void finito(bool riuscito);

private:
    void scrivi();
    void concludi();

    QNetworkAccessManager rete_;
    QPointer<QNetworkReply> risposta_;
    Descrittore file_;
    qint64 ricevuti_ = 0;
    qint64 totale_ = -1;
    int erroreDisco_ = 0;
    QTimer silenzio_;
    int limiteSilenzio_ = 60000;
    bool silenzioScaduto_ = false;
};
