#pragma once
// Text put into a box by each of the ways a user pastes: Ctrl+V, Shift+Insert, the box's own
// menu, and the middle button (the X selection, where the platform has one; elsewhere the caller
// skips that way). The box's text is selected first, so the paste replaces it.

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QStringList>
#include <QtTest>

inline const QStringList &ModiIncolla()
{
    static const QStringList modi{"Ctrl+V", "Shift+Insert", "menu", "middle button"};
    return modi;
}

inline bool IncollaPossibile(const QString &modo)
{
    return modo != QLatin1String("middle button") || QGuiApplication::clipboard()->supportsSelection();
}

inline void Incolla(QLineEdit *casella, const QString &testo, const QString &modo)
{
    QClipboard *appunti = QGuiApplication::clipboard();
    casella->selectAll();
    if (modo == QLatin1String("Ctrl+V")) {
        appunti->setText(testo);
        QTest::keyClick(casella, Qt::Key_V, Qt::ControlModifier);
    } else if (modo == QLatin1String("Shift+Insert")) {
        appunti->setText(testo);
        QTest::keyClick(casella, Qt::Key_Insert, Qt::ShiftModifier);
    } else if (modo == QLatin1String("menu")) {
        appunti->setText(testo);
        const QPoint dentro = casella->rect().center();
        QContextMenuEvent menu(QContextMenuEvent::Mouse, dentro, casella->mapToGlobal(dentro));
        QApplication::sendEvent(casella, &menu);
        auto *tendina = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(tendina);
        QAction *incolla = nullptr;
        for (QAction *azione : tendina->actions())
            if (azione->text().remove('&').startsWith(QLatin1String("Paste"))) incolla = azione;
        QVERIFY(incolla && incolla->isEnabled());
        QTest::mouseClick(tendina, Qt::LeftButton, {}, tendina->actionGeometry(incolla).center());
        QTRY_VERIFY(!QApplication::activePopupWidget());
    } else {
        // The selection goes in beside what the box holds: it is emptied first.
        appunti->setText(testo, QClipboard::Selection);
        casella->clear();
        QTest::mouseClick(casella, Qt::MiddleButton, {}, casella->rect().center());
    }
}

// What the box answered another program that drags testo over it, as that program sees it.
struct RispostaTrascinamento {
    bool entrata = false, movimento = false, rilascio = false;
    Qt::DropAction azione = Qt::IgnoreAction; // the action the drop was taken as
};

// Text dragged from another program onto the emptied box, offered as a move or a copy as a file
// manager or an editor does: the platform asks at the entry and at each move whether the box
// takes it, and drops only where the last answer was yes.
inline RispostaTrascinamento Trascina(QLineEdit *casella, const QString &testo)
{
    RispostaTrascinamento r;
    casella->clear();
    QMimeData dati;
    dati.setText(testo);
    const QPoint dove = casella->rect().center();
    const Qt::DropActions azioni = Qt::MoveAction | Qt::CopyAction;
    QDragEnterEvent entra(dove, azioni, &dati, Qt::LeftButton, {});
    entra.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(casella, &entra);
    r.entrata = entra.isAccepted() && entra.dropAction() != Qt::IgnoreAction;
    QDragMoveEvent muove(dove + QPoint(1, 0), azioni, &dati, Qt::LeftButton, {});
    muove.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(casella, &muove);
    r.movimento = muove.isAccepted() && muove.dropAction() != Qt::IgnoreAction;
    if (r.movimento) {
        QDropEvent lascia(QPointF(dove + QPoint(1, 0)), azioni, &dati, Qt::LeftButton, {});
        lascia.setDropAction(Qt::MoveAction);
        QApplication::sendEvent(casella, &lascia);
        r.rilascio = lascia.isAccepted();
        if (r.rilascio) r.azione = lascia.dropAction();
    }
    QCoreApplication::processEvents();
    return r;
}
