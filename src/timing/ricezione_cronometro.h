#pragma once
// The download of a timing printer's memory, for every window that receives a list of times:
// a CP520 prints its memory on the line and the download ends after a silence; a CP540 is
// identified, asked for a run number and downloads that run up to its end record.
//
// The engine owns the bytes, the timings, the steps of the exchange and their messages; the
// window that uses it shows the progress from the signals, keeps the hourglass from
// cursoreAttesa and processes the finished text from completata. The lines are opened through
// an ApriLinea at the steps where the printer's protocol needs them, never two at once. A line
// that fails (a device unplugged, an adapter gone) or a CP540 download that goes silent ends the
// reception with "Errore di Comunicazione": a partial transfer is never handed on as whole.

#include "timing/linea_seriale.h"
#include "timing/record_cronometro.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>

struct TempiRicezione {
    // Silence that ends a CP520 dump, counted again from every received chunk.
    std::chrono::milliseconds silenzioCP520{3000};
    // Time the CP540 has to answer its identification and the download command.
    std::chrono::milliseconds rispostaCP540{5000};
    // Silence that ends an accepted CP540 download as failed, counted again from every chunk:
    // a printer that answers within the answer time has not gone quiet for longer mid-run.
    std::chrono::milliseconds silenzioCP540{5000};
};

// The box of a line that failed or went silent in the middle of a download: it names the port.
QString TestoErroreComunicazione(const QString &porta);

class RicezioneCronometro : public QObject {
    Q_OBJECT
public:
    enum class Fase {
        Ferma,
        AttesaDati,      // CP520: line open, nothing received yet
        RicezioneCP520,  // CP520: data coming, the silence timer running
        Identificazione, // CP540: "#ID" sent
        Manche,          // CP540: asking the run number
        RichiestaScarico,// CP540: "#DL_" sent, waiting for acceptance or refusal
        ScaricoCP540,    // CP540: accepted, receiving until the end record or a silence
    };

    // porta: the port as the user chose it ("COM 3"), for the messages.
    RicezioneCronometro(ModelloCronometro modello, ApriLinea apri, QString porta,
                        TempiRicezione tempi = {}, QObject *parent = nullptr);
    ~RicezioneCronometro() override;

    // Starts a reception, emptying the buffers. False when the line cannot be opened: the error
    // has been shown and the reception stopped.
    bool avvia();
    // The user's stop: timers stopped, line closed, nothing processed; the buffers stay.
    void arresta();

    Fase fase() const { return fase_; }
    bool inCorso() const { return fase_ != Fase::Ferma; }
    QString numeroSerie() const { return numeroSerie_; }
    QString numeroManche() const { return manche_; }
    QByteArray bufferRicezione() const { return buffer_; }

signals:
    void attesaDati();                            // CP520 waiting for its first byte
    void collegato(const QString &numeroSerie);   // CP540 identified
    void ricezioneInCorso();                      // each CP520 chunk, each CP540 data event
    void elaborazione();                          // CP520 silence: processing follows
    void cursoreAttesa(bool attesa);              // hourglass on or off
    // The finished download as it came, ready for EstraiRecordCronometro.
    // The reception is over when this arrives.
    void completata(const QByteArray &testo);
    // The reception has stopped without a result: by arresta(), a time-out, a line error, a
    // silence in a CP540 download or an empty run number. The window restores its controls here.
    void fermata();

private:
    bool apriLinea();
    void chiudiLinea();
    void leggi();
    void ricevutoCP520(const QByteArray &dati);
    void silenzio();
    void lineaGuasta();
    void ricevutoIdentificazione(const QByteArray &dati);
    void ricevutoScarico(const QByteArray &dati);
    void chiediManche();
    void nessunaRisposta();
    void termina();
    void dopo(void (RicezioneCronometro::*passo)());

    ModelloCronometro modello_;
    ApriLinea apri_;
    QString porta_;
    TempiRicezione tempi_;
    Fase fase_ = Fase::Ferma;
    QPointer<QIODevice> linea_;
    QTimer silenzio_;
    QTimer risposta_;
    QByteArray buffer_;
    QByteArray identificazione_;
    QString numeroSerie_;
    QString manche_;
    // Counts starts and stops, so a step queued for later is dropped when the reception it
    // belonged to has ended in the meantime.
    quint64 sessione_ = 0;
};
