#pragma once
// Text put into a box by each of the ways a user pastes: Ctrl+V, Shift+Insert, the box's own
// menu, and the middle button (the X selection, where the platform has one; elsewhere the caller
// skips that way). The box's text is selected first, so the paste replaces it.

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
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
