#include "platform/avanzamento.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QThread>
#include <QWidget>
#include <QWindow>

namespace {

constexpr QEventLoop::ProcessEventsFlags SoloFinestre = QEventLoop::ExcludeUserInputEvents
                                                        | QEventLoop::ExcludeSocketNotifiers
                                                        | QEventLoop::X11ExcludeTimers;

// How long a window just shown may take to be put on the screen: with a window manager a few
// hundredths of a second, more on a busy machine. A window that is not there by then (its
// window manager keeps it off the screen) is not waited for again.
constexpr int AttesaEsposizioneMs = 1000;

} // namespace

void DisegnaDuranteLavoro(QWidget *finestra, bool appenaMostrata)
{
    QWidget *cornice = finestra->window();
    QWindow *w = cornice->windowHandle();
    if (appenaMostrata && w && cornice->isVisible() && !w->isExposed()) {
        QElapsedTimer attesa;
        attesa.start();
        do {
            QCoreApplication::processEvents(SoloFinestre);
            if (w->isExposed()) break;
            QThread::msleep(2);
        } while (attesa.elapsed() < AttesaEsposizioneMs);
    }
    // Widgets the step has shown or resized get their place first: layout requests only,
    // nothing else waiting in the queue is delivered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    finestra->repaint();
}
