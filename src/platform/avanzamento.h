#pragma once
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

// The pace of a progress display fed by a long routine on the GUI thread. A forced repaint per
// step costs more than the step itself, so the display is refreshed at most every interval and
// the first step and the last are always shown. The routine often writes inside an open
// transaction: the window is painted on the spot and no event is dispatched (no timer, no posted
// event, no close request runs in the middle of the write); user input waits for the routine to
// end.
class RitmoAvanzamento {
public:
    explicit RitmoAvanzamento(QWidget *finestra, int intervalloMs = 100)
        : finestra_(finestra), intervallo_(intervalloMs)
    {
    }

    // Calls aggiorna (which sets the display's values) when a refresh is due, then paints the
    // window. subito: the step is shown whatever the interval (the last one, the start of a new
    // stage).
    template <typename F>
    void passo(bool subito, F &&aggiorna)
    {
        if (orologio_.isValid() && !subito && orologio_.elapsed() < intervallo_) return;
        aggiorna();
        // Widgets the step has shown or resized get their place first: layout requests only,
        // nothing else waiting in the queue is delivered.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        finestra_->repaint();
        orologio_.start();
    }

private:
    QWidget *finestra_;
    int intervallo_;
    QElapsedTimer orologio_;
};
