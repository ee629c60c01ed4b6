#pragma once
#include <QElapsedTimer>

class QWidget;

// Lets the window system draw the program's windows while a routine holds the GUI thread: the
// window system's own requests (expose a window just shown or uncovered, its frame, its size, the
// desktop's check that the program is alive) and what is already posted (repaints, layouts) are
// handled; the user's input (keys, clicks, a close box), timers and sockets wait until the
// routine ends, so nothing new starts in the middle of its write. On X11 a window just shown is drawn only after the window manager has framed it
// and the server has told the program so: until then a repaint draws nothing. attendiSchermo:
// the window has just been shown, and is waited for (a moment at most) until it is on the screen;
// pass it once per window, as a minimised window is never put there.
void DisegnaDuranteLavoro(QWidget *finestra, bool attendiSchermo);

// The pace of a progress display fed by a long routine on the GUI thread. A forced repaint per
// step costs more than the step itself, so the display is refreshed at most every interval and
// the first step and the last are always shown. The routine often writes inside an open
// transaction: nothing the user does, and no timer, runs in the middle of the write
// (DisegnaDuranteLavoro).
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
