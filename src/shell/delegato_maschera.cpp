#include "shell/delegato_maschera.h"

#include "platform/messaggi.h"
#include "shell/aiuti.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace {

bool mascherato(const QObject *o)
{
    const auto *campo = qobject_cast<const QLineEdit *>(o);
    return campo && !campo->inputMask().isEmpty();
}

QString titolo(const QLineEdit *campo)
{
    return campo->inputMask().contains(QLatin1Char(':')) ? QStringLiteral("Orario NON Valido")
                                                          : QStringLiteral("Data NON Valida");
}

void avvisa(const QString &titolo, const QString &perche)
{
    QApplication::beep();
    Messaggio(Icona::Esclamazione, titolo, perche + QStringLiteral(" Il Valore Precedente Resta Registrato."));
}

} // namespace

bool DelegatoMascherato::editorEvent(QEvent *evento, QAbstractItemModel *modello,
                                     const QStyleOptionViewItem &opzione, const QModelIndex &i)
{
    // The view hands the double-click here before it opens the editor, and never to the editor.
    if (evento->type() == QEvent::MouseButtonDblClick) {
        doppioClic_ = i;
        punto_ = static_cast<QMouseEvent *>(evento)->position().toPoint();
    } else if (evento->type() == QEvent::MouseButtonPress || evento->type() == QEvent::KeyPress) {
        doppioClic_ = QPersistentModelIndex();
    }
    return QStyledItemDelegate::editorEvent(evento, modello, opzione, i);
}

void DelegatoMascherato::setModelData(QWidget *editor, QAbstractItemModel *modello,
                                      const QModelIndex &i) const
{
    if (!mascherato(editor)) {
        QStyledItemDelegate::setModelData(editor, modello, i);
        return;
    }
    auto *campo = static_cast<QLineEdit *>(editor);
    // Opened and left untouched: the stored value stays as it is, digits the cell does not show
    // (hundredths beyond the event's precision) included.
    if (!campo->isModified()) return;
    // The view also commits on its own (its cursor moved by a key the editor leaves to it).
    if (const QString perche = RifiutoMaschera(campo); !perche.isEmpty()) {
        avvisa(titolo(campo), perche);
        return;
    }
    modello->setData(i, ValoreMascherato(campo));
}

bool DelegatoMascherato::termina(QLineEdit *editor, EndEditHint suggerimento)
{
    if (editor->isModified()) {
        if (const QString perche = RifiutoMaschera(editor); !perche.isEmpty()) {
            avvisa(titolo(editor), perche);
            // Without a window manager nothing gives the window back after the message.
            if (editor->isVisible()) {
                editor->activateWindow();
                editor->setFocus(Qt::OtherFocusReason);
            }
            return false;
        }
        emit commitData(editor);
    }
    emit closeEditor(editor, suggerimento);
    return true;
}

bool DelegatoMascherato::terminaEditorAperto(QAbstractItemView *vista)
{
    auto *campo = qobject_cast<QLineEdit *>(vista->indexWidget(vista->currentIndex()));
    if (!campo) return true;
    if (!mascherato(campo)) {
        emit commitData(campo);
        emit closeEditor(campo, NoHint);
        return true;
    }
    return termina(campo, NoHint);
}

bool DelegatoMascherato::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusOut && qobject_cast<QWidget *>(o)) {
        // A message or a list over the window is not the user leaving the cell, nor is a window
        // going away: its close has ended the edit already (terminaEditorAperto), and what is
        // being destroyed must not be written to. Qt's own handling takes both for a leave.
        const auto ragione = static_cast<QFocusEvent *>(e)->reason();
        if (ragione == Qt::ActiveWindowFocusReason || ragione == Qt::PopupFocusReason
            || !static_cast<QWidget *>(o)->isActiveWindow())
            return false;
    }
    if (!mascherato(o)) return QStyledItemDelegate::eventFilter(o, e);
    auto *campo = static_cast<QLineEdit *>(o);
    if (e->type() == QEvent::KeyPress) {
        // Qt's own handling takes a mask with blank places as no input at all and does nothing
        // on Enter and Tab: the hundredths a stopwatch does not give would hold the editor.
        switch (static_cast<QKeyEvent *>(e)->key()) {
        case Qt::Key_Tab: termina(campo, EditNextItem); return true;
        case Qt::Key_Backtab: termina(campo, EditPreviousItem); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: termina(campo, SubmitModelCache); return true;
        default: break;
        }
    } else if (e->type() == QEvent::FocusOut) {
        for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (w == campo) return false;
        // A click elsewhere: what cannot be written is told once the click is done (a box in the
        // middle of a focus change would take the click), and the old value comes back.
        const QString perche = campo->isModified() ? RifiutoMaschera(campo) : QString();
        if (campo->isModified() && perche.isEmpty()) emit commitData(campo);
        const QString intestazione = titolo(campo);
        emit closeEditor(campo, NoHint);
        if (!perche.isEmpty())
            QTimer::singleShot(0, this, [intestazione, perche] { avvisa(intestazione, perche); });
        return false;
    }
    return QStyledItemDelegate::eventFilter(o, e);
}

QLineEdit *DelegatoMascherato::editorMascherato(QWidget *genitore, const QModelIndex &i,
                                                const QString &maschera) const
{
    auto *campo = new QLineEdit(genitore);
    ApplicaMaschera(campo, maschera);
    if (doppioClic_.isValid() && doppioClic_ == i) {
        doppioClic_ = QPersistentModelIndex();
        // The view selects the whole text once the editor is placed and filled: the digits
        // pointed at are selected after it.
        const QPoint punto = punto_;
        QPointer<QLineEdit> aperto(campo);
        QTimer::singleShot(0, campo, [aperto, punto] {
            if (aperto)
                SelezionaGruppo(aperto, aperto->cursorPositionAt(aperto->mapFromParent(punto)));
        });
    }
    return campo;
}
