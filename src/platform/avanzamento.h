#pragma once
#include <QElapsedTimer>

class QWidget;

// Puts a window just shown on the screen before a routine holds the GUI thread. On X11 a window
// just shown is drawn only once the window manager has framed it and the server has told the
// program so: until then a repaint draws nothing. So the events are handled until the window is
// on the screen (a moment at most; a window that is not there within a second, which its window
// manager keeps off the screen, is not waited for again while it stays shown). Only the user's
// input (keys, clicks, a close box) waits: the glib event dispatcher Qt uses here delivers
// timers, socket notifiers and posted calls although the wait asks it to leave the first two
// out, so anything queued may run here. Call it once, right after showing the window, before the routine opens anything (a
// transaction, a query).
void AttendiEsposizione(QWidget *finestra);

// Draws a progress window on the spot while a routine holds the GUI thread: a step paints the
// window and nothing waiting in the queue is delivered, so nothing runs in the middle of a
// write; user input waits for the routine to end. appenaMostrata: the window has just been shown,
// and its caller has not waited for it (AttendiEsposizione), which is done first.
void DisegnaDuranteLavoro(QWidget *finestra, bool appenaMostrata);

// The pace of a progress display fed by a long routine on the GUI thread. A forced repaint per
// step costs more than the step itself, so the display is refreshed at most every interval and
// the first step and the last are always shown. The first step waits for a window just shown to
// be on the screen unless its caller has already done so (DisegnaDuranteLavoro): a routine that
// writes inside a transaction calls AttendiEsposizione before opening it.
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
