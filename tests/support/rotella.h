#pragma once
// The mouse wheel as the window system turns it: the event reaches the window, which hands it to
// the widget under the pointer and, when that one does not take it, to its parents. A wheel event
// sent straight to a widget goes no further than that widget, which no user can do.

#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

// tacche notches at punto of w (its own coordinates): negative turns towards the user (down the
// list or the page), positive away.
inline void Rotella(QWidget *w, QPoint punto, int tacche = -1)
{
    QWidget *finestra = w->window();
    const QPointF locale = w->mapTo(finestra, punto);
    QWheelEvent ruota(locale, w->mapToGlobal(QPointF(punto)), QPoint(), QPoint(0, 120 * tacche),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&ruota);
    QApplication::sendEvent(finestra->windowHandle(), &ruota);
    QCoreApplication::processEvents();
}
