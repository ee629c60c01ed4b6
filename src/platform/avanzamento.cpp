#include "platform/avanzamento.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QThread>
#include <QWidget>
#include <QWindow>

namespace {

// What the wait asks to be left out. The glib dispatcher keeps only the first (user input): it
// delivers timers and socket notifiers anyway, as AttendiEsposizione's callers are told.
constexpr QEventLoop::ProcessEventsFlags SoloFinestre = QEventLoop::ExcludeUserInputEvents
                                                        | QEventLoop::ExcludeSocketNotifiers
                                                        | QEventLoop::X11ExcludeTimers;

// How long a window just shown may take to be put on the screen: with a window manager a few
// hundredths of a second, more on a busy machine.
constexpr int AttesaEsposizioneMs = 1000;

// Kept by a window that has been waited for since it was last shown: a second wait (the first
// step of a progress display after its caller's own wait, inside the caller's transaction) is
// not made. Hiding the window forgets it.
class GiaAtteso : public QObject {
public:
    explicit GiaAtteso(QWidget *finestra) : QObject(finestra) { finestra->installEventFilter(this); }
    bool atteso = false;

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override
    {
        if (oggetto == parent() && evento->type() == QEvent::Hide) atteso = false;
        return false;
    }
};

GiaAtteso *segno(QWidget *cornice)
{
    // By its class (it has no meta-object of its own to find it by).
    for (QObject *figlio : cornice->children())
        if (auto *s = dynamic_cast<GiaAtteso *>(figlio)) return s;
    return new GiaAtteso(cornice);
}

} // namespace

void AttendiEsposizione(QWidget *finestra)
{
    QWidget *cornice = finestra->window();
    GiaAtteso *s = segno(cornice);
    if (s->atteso) return;
    s->atteso = true;
    QWindow *w = cornice->windowHandle();
    if (!w || !cornice->isVisible() || w->isExposed()) return;
    QElapsedTimer attesa;
    attesa.start();
    do {
        QCoreApplication::processEvents(SoloFinestre);
        if (w->isExposed()) break;
        QThread::msleep(2);
    } while (attesa.elapsed() < AttesaEsposizioneMs);
}

void DisegnaDuranteLavoro(QWidget *finestra, bool appenaMostrata)
{
    if (appenaMostrata) AttendiEsposizione(finestra);
    // Widgets the step has shown or resized get their place first: layout requests only,
    // nothing else waiting in the queue is delivered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    finestra->repaint();
}
