#include "platform/avanzamento.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QWidget>
#include <QWindow>

namespace {

constexpr QEventLoop::ProcessEventsFlags SoloFinestre = QEventLoop::ExcludeUserInputEvents
                                                        | QEventLoop::ExcludeSocketNotifiers
                                                        | QEventLoop::X11ExcludeTimers;

// How long a window just shown may take to be put on the screen (with a window manager, a few
// hundredths of a second).
constexpr int AttesaEsposizioneMs = 500;

} // namespace

void DisegnaDuranteLavoro(QWidget *finestra, bool attendiSchermo)
{
    QCoreApplication::processEvents(SoloFinestre);
    QWidget *cornice = finestra->window();
    QWindow *w = cornice->windowHandle();
    if (attendiSchermo && w && cornice->isVisible()) {
        QElapsedTimer attesa;
        attesa.start();
        while (!w->isExposed() && attesa.elapsed() < AttesaEsposizioneMs) {
            QThread::msleep(2);
            QCoreApplication::processEvents(SoloFinestre);
        }
    }
    finestra->repaint();
}
