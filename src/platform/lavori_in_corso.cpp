/*
 * Lets work on other threads meet the GUI thread. A failure is queued to the application's thread,
 * where the handler set at that moment receives it; a wait polls its condition inside a nested
 * event loop; and steps meant for after a job go to the collector on the calling thread, or run at
 * once when it has none.
 */
#include "platform/lavori_in_corso.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <QtGlobal>
#include <utility>

namespace {

std::mutex &guardia()
{
    // Never deleted, so it can still be locked while the program's statics are being destroyed.
    static auto *m = new std::mutex;
    return *m;
}

std::function<void(std::exception_ptr)> &avvisoErrore()
{
    static auto *a = new std::function<void(std::exception_ptr)>;
    return *a;
}

} // namespace

void ImpostaAvvisoErroreLavoro(std::function<void(std::exception_ptr)> avviso)
{
    const std::lock_guard l(guardia());
    avvisoErrore() = std::move(avviso);
}

void SegnalaErroreLavoro(std::exception_ptr errore)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) return;
    // Asked on the main thread, when the call runs: the boundary may be set or taken back meanwhile.
    QMetaObject::invokeMethod(
        app,
        [errore] {
            std::function<void(std::exception_ptr)> avviso;
            {
                const std::lock_guard l(guardia());
                // Copied under the lock but called after its release: a handler that sets another
                // one would otherwise block on this non-recursive mutex.
                avviso = avvisoErrore();
            }
            if (avviso) avviso(errore);
            else qWarning("Tarvo: errore di un lavoro in un altro thread senza chi lo dica");
        },
        Qt::QueuedConnection);
}

void AttendiConCiclo(const std::function<bool()> &finito, int intervalloMs, const std::function<void()> &passo)
{
    QEventLoop ciclo;
    QTimer controllo;
    // The first check comes one interval after the start, even if finito is already true.
    QObject::connect(&controllo, &QTimer::timeout, &ciclo, [&] {
        if (finito()) ciclo.quit();
        else if (passo) passo();
    });
    controllo.start(intervalloMs);
    ciclo.exec(QEventLoop::ExcludeUserInputEvents);
}

namespace {

RaccoltaDopoIlLavoro *&raccoltaDelThread()
{
    thread_local RaccoltaDopoIlLavoro *r = nullptr;
    return r;
}

} // namespace

// Collectors nest: the newest one on the thread receives the steps, and its destructor puts the
// previous one back, so they must end in reverse order on the thread that made them.
RaccoltaDopoIlLavoro::RaccoltaDopoIlLavoro() : precedente_(std::exchange(raccoltaDelThread(), this)) {}

RaccoltaDopoIlLavoro::~RaccoltaDopoIlLavoro() { raccoltaDelThread() = precedente_; }

void DopoIlLavoro(std::function<void()> passo)
{
    if (RaccoltaDopoIlLavoro *r = raccoltaDelThread()) r->passi_.push_back(std::move(passo));
    else passo();
}

bool ThreadInterfaccia()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}
