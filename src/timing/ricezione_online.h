#pragma once
// One online run: one crew through one chain of skill tests, live from the timing printer. A
// start impulse starts the chain; every time impulse carries the running time since the start
// and is at once the arrival of the test just finished and the start of the next. Each time is
// written as it arrives, then shown with its penalty on screen and on the scoreboard; after the
// last test the total is shown and the run closes. A start with a vehicle in the chain, or a
// time before any start, ends the run on the error display. A time that cannot be read, bytes
// dropped while a vehicle is in the chain, a failed write or a failed scoreboard end it with the
// failure message: no later time may land in a test it was not measured for.
//
// The run owns the printer line, the stopwatch and the waits of its closing displays; the window
// shows schermo() and the stopwatch, and hides when chiusa arrives. Nothing here blocks.

#include "scoring/regole.h"
#include "timing/catena_online.h"
#include "timing/linea_seriale.h"
#include "timing/record_cronometro.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <functional>

struct TempiOnline {
    std::chrono::milliseconds scatto{10};           // a stopwatch tick, one hundredth
    std::chrono::milliseconds attesaErrore{3000};   // the error display before closing
    std::chrono::milliseconds attesaFine{2000};     // after the last time, before the total
    std::chrono::milliseconds attesaTotale{4000};   // the total shown, before closing
};

struct CorsaOnline {
    ModelloCronometro modello = ModelloCronometro::CP520;
    std::vector<ProvaOnline> catena; // head first
    qint32 idEqu = 0;
    QString numero;
    QString intestazione; // number - crew - vehicle
    bool asi = false;
    ParametriPunteggio parametri;
};

enum class SfondoOnline { Giallo, Verde, Arancio, Rosso, Ciano };

struct SchermoOnline {
    SfondoOnline sfondo = SfondoOnline::Giallo;
    QString tempo;             // the main message
    QString imp;               // the elapsed time of the last test, the end message
    bool tempoPiccolo = false; // the smaller type, from the first time on
    bool arrestoVisibile = true;
};

inline const QString TestoDatoErrato = QStringLiteral("Ricevuto Dato Errato");

class RicezioneOnline : public QObject {
    Q_OBJECT
public:
    enum class Stato { Pronta, AttesaPartenza, InProva, Chiusura, Chiusa };

    // tabellone empty: the scoreboard is off and nothing is sent to it.
    RicezioneOnline(CorsaOnline corsa, ApriLinea cronometro, ApriLinea tabellone,
                    TempiOnline tempi = {}, QObject *parent = nullptr);
    ~RicezioneOnline() override;

    // Opens the printer line and shows the crew at the start. False when the line cannot be
    // opened: the error has been shown and the run is closed.
    bool avvia();
    // The user's stop: times already written stay.
    void arresta();

    Stato stato() const { return stato_; }
    const SchermoOnline &schermo() const { return schermo_; }
    Centesimi cronometro() const { return cronometro_; }
    int tempiRicevuti() const { return tempiRicevuti_; }
    double penalitaTotali() const { return penalitaTotali_; }

signals:
    void schermoCambiato();
    void cronometroCambiato(int centesimi);
    void tempoScritto(); // a time has been written: the window beeps twice
    void chiusa();

private:
    void leggi();
    void partenza();
    void tempo(const QByteArray &riga);
    void scartato();
    void datoErrato();
    void erroreDisplay(const QString &messaggio);
    void fine();
    void totale();
    void guasto();
    void chiudi();
    // false when the scoreboard failed: the run has taken the failure path.
    bool tabellone(const QString &testo);
    void avviaCronometro(bool avvia);
    void mostra(SchermoOnline schermo);
    void attendi(std::chrono::milliseconds durata, void (RicezioneOnline::*poi)());

    CorsaOnline corsa_;
    ApriLinea apriCronometro_;
    ApriLinea apriTabellone_;
    TempiOnline tempi_;
    Stato stato_ = Stato::Pronta;
    SchermoOnline schermo_;
    QPointer<QIODevice> linea_;
    QByteArray buffer_;
    QTimer timerCronometro_;
    QTimer attesa_;
    std::function<void()> dopoAttesa_;
    Centesimi cronometro_ = 0;
    int tempiRicevuti_ = 0;
    Centesimi tempoPrecedente_ = 0;
    double penalitaTotali_ = 0;
};
