#pragma once
#include <QCoreApplication>
#include <QElapsedTimer>

// The pace of a progress display fed by a long routine on the GUI thread. A forced repaint per
// step costs more than the step itself (and repaints whatever lies under a floating label), so
// the display is refreshed at most every interval, and then the event loop paints it; user input
// waits for the routine to end. The first step and the last are always shown.
class RitmoAvanzamento {
public:
    explicit RitmoAvanzamento(int intervalloMs = 100) : intervallo_(intervalloMs) {}

    // Calls aggiorna (which sets the display's values) when a refresh is due, then lets the
    // event loop paint. subito: the step is shown whatever the interval (the last one, the start
    // of a new stage).
    template <typename F>
    void passo(bool subito, F &&aggiorna)
    {
        if (orologio_.isValid() && !subito && orologio_.elapsed() < intervallo_) return;
        aggiorna();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        orologio_.start();
    }

private:
    int intervallo_;
    QElapsedTimer orologio_;
};
