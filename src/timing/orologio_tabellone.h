#pragma once
// The scoreboard as a clock of the day: one line of a CP520 printer sets the clock to the time
// printed in it, then a timer counts it forward by the step of the display format and every count
// is sent to the scoreboard, whose line stays open while the clock runs.

#include "shell/tempi.h"
#include "timing/linea_seriale.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

struct FormatoOrologio {
    int intervalloMs;  // timer interval
    Centesimi passo;   // added at every tick
    int inizio;        // 0-based first character of the time text shown
    int lunghezza;     // characters shown
};

inline constexpr int FormatiOrologio = 3;
// Formats 1 "HH.MM.SS", 2 "H.MM.SS.D", 3 "MM.SS.DC"; any other number is taken as 1.
const FormatoOrologio &FormatoOrologioN(int formato);
// The part of the clock's time text that the format shows ("10:05:03" in format 1).
QString TestoOrologio(Centesimi orario, int formato);
// The shown text as the scoreboard takes it: a colon has no cell of its own, so it becomes the
// point of the digit before it and the text fits the six cells.
QString TabelloneOrologio(const QString &mostrato);

// Whether the line can be opened; it is closed again at once.
bool ProvaLinea(const ApriLinea &apri, ErroreLinea &errore);

class OrologioTabellone : public QObject {
    Q_OBJECT
public:
    enum class Stato { Impostazione, Attesa, InCorso };

    explicit OrologioTabellone(QObject *parent = nullptr);
    ~OrologioTabellone() override;

    // Changes the step and the timer interval together; the clock keeps its value.
    void impostaFormato(int formato);
    int formato() const { return formato_; }
    // Opens both lines and waits for a printer line; a clock already running stops. False when a
    // line cannot be opened: the error has been shown and nothing stays open.
    bool sincronizza(const ApriLinea &cronometro, const ApriLinea &tabellone);
    // Back to the set-up: clock stopped, both lines closed.
    void annulla();
    // The window closes: clock stopped, the scoreboard blanked when its line is open, both
    // lines closed.
    void chiudi();

    Stato stato() const { return stato_; }
    Centesimi orario() const { return orario_; }
    int intervalloMs() const { return timer_.interval(); }
    // One tick of the clock (the timer's handler).
    void scatta();

signals:
    void sincronizzato();
    // The text shown after each tick.
    void mostrato(const QString &testo);

private:
    void leggi();
    void chiudiLinee();

    Stato stato_ = Stato::Impostazione;
    int formato_ = 1;
    Centesimi orario_ = 0;
    QByteArray buffer_;
    QTimer timer_;
    QPointer<QIODevice> cronometro_;
    QPointer<QIODevice> tabellone_;
};
