#pragma once
// Driving modal windows: the test arranges what to do with a window before the call that shows
// it with exec(), and the action runs from the modal loop once the window is visible.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

inline QWidget *FinestraVisibile(const QString &nome)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == nome && w->isVisible()) return w;
    return nullptr;
}

// Runs azione once on the visible top-level window named nome, as soon as there is one.
inline void QuandoAppare(const QString &nome, std::function<void(QWidget *)> azione)
{
    auto *timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, nome, azione] {
        if (QWidget *w = FinestraVisibile(nome)) {
            timer->stop();
            timer->deleteLater();
            azione(w);
        }
    });
    timer->start();
}
