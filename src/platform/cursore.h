#pragma once
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QThread>

// The hourglass of long operations, restored on every way out of the scope that set it (or
// earlier with rilascia(), before a message box). Needs Qt Gui only, so logic libraries that
// must not link widgets can use it; without a GUI application (tools, tests) it does nothing.
class CursoreAttesa {
public:
    CursoreAttesa()
    {
        // The pointer is the GUI thread's: a job on a thread of its own leaves it alone.
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())
            && QThread::currentThread() == QCoreApplication::instance()->thread()) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            attiva_ = true;
        }
    }
    ~CursoreAttesa() { rilascia(); }
    CursoreAttesa(const CursoreAttesa &) = delete;
    CursoreAttesa &operator=(const CursoreAttesa &) = delete;
    void rilascia()
    {
        if (attiva_) QGuiApplication::restoreOverrideCursor();
        attiva_ = false;
    }

private:
    bool attiva_ = false;
};
