#pragma once
#include <QElapsedTimer>

class QWidget;

// Draws a progress window on the spot while a routine holds the GUI thread. On X11 a window
// just shown is drawn only once the window manager has framed it and the server has told the
// program so: until then a repaint draws nothing. So, for a window just shown (appenaMostrata),
// what the window system asks (expose, frame, size) and what is already posted are handled until
// the window is on the screen (a moment at most), while the user's input (keys, clicks, a close
// box), timers and sockets wait: call it so before the routine opens anything (a transaction, a
// query). From then on a step paints the window on the spot and nothing waiting in the queue is
// delivered, so nothing runs in the middle of a write; user input waits for the routine to end.
void DisegnaDuranteLavoro(QWidget *finestra, bool appenaMostrata);

// The pace of a progress display fed by a long routine on the GUI thread. A forced repaint per
// step costs more than the step itself, so the display is refreshed at most every interval and
// the first step and the last are always shown. The first step waits for a window just shown to
// be on the screen (DisegnaDuranteLavoro); the routine often writes inside an open transaction,
// and nothing else runs in the middle of the write.
class RitmoAvanzamento {
public:
    explicit RitmoAvanzamento(QWidget *finestra, int intervalloMs = 100)
        : finestra_(finestra), intervallo_(intervalloMs)
    {
    }

    // Calls aggiorna (which sets the display's values) when a refresh is due, then draws the
    // window. subito: the step is shown whatever the interval (the last one, the start of a new
    // stage).
    template <typename F>
    void passo(bool subito, F &&aggiorna)
    {
        if (orologio_.isValid() && !subito && orologio_.elapsed() < intervallo_) return;
        aggiorna();
        DisegnaDuranteLavoro(finestra_, !orologio_.isValid());
        orologio_.start();
    }

private:
    QWidget *finestra_;
    int intervallo_;
    QElapsedTimer orologio_;
};
