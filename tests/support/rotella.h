#pragma once
// A notch of the mouse wheel as the window system delivers it: to the widget under the pointer,
// spontaneous, so that Qt gives the focus by it where a widget asks for that and hands a turn
// nobody takes on to the parents, as it does with a real mouse. A wheel event sent straight to a
// widget with sendEvent goes no further than that widget, which no user can do.

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

// tacche > 0 turns away from the user (up), < 0 towards (down); dove is in sopra's coordinates.
inline void Rotella(QWidget *sopra, int tacche, QPoint dove = QPoint(-1, -1))
{
    if (dove == QPoint(-1, -1)) dove = sopra->rect().center();
    QWidget *finestra = sopra->window();
    const QPoint punto = sopra->mapTo(finestra, dove);
    QWidget *sotto = finestra->childAt(punto);
    if (!sotto) sotto = finestra;
    QWheelEvent giro(sotto->mapFrom(finestra, punto), sopra->mapToGlobal(dove), QPoint(),
                     QPoint(0, 120 * tacche), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&giro);
    // Not sendEvent, which would mark it as the program's own.
    QApplication::instance()->notify(sotto, &giro);
    QCoreApplication::processEvents();
}

// The same with the point first: one notch towards the user unless told.
inline void Rotella(QWidget *sopra, QPoint dove, int tacche = -1)
{
    Rotella(sopra, tacche, dove);
}
