#pragma once
// The grids' masked cells (the times of the time sheets and of the offline reception): the editor
// takes its mask from ApplicaMaschera, and a double-click opens it with the two digits under the
// pointer selected rather than the whole value, which the view selects for a line editor it opens.
//
// Every way out of a masked editor ends the same way here: Enter, Tab, a click elsewhere, a move
// of the view's cursor and the window's close (through termina) write what the editor shows
// (LetturaMaschera), when the user changed it and it is a whole value or nothing. A partly typed
// or impossible value (a date with a blank place, a time with a blank hour, minute or second, an
// hour of 24 or more) is never written: the user is told, and the old value stays. Enter, Tab and
// termina keep the editor open for a correction; a click elsewhere closes it. An editor the user
// did not change writes nothing, so passing through the cells never rewrites them.

#include <QPersistentModelIndex>
#include <QPoint>
#include <QStyledItemDelegate>

class QAbstractItemView;
class QLineEdit;

class DelegatoMascherato : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool editorEvent(QEvent *evento, QAbstractItemModel *modello, const QStyleOptionViewItem &opzione,
                     const QModelIndex &i) override;
    void setModelData(QWidget *editor, QAbstractItemModel *modello,
                      const QModelIndex &i) const override;

    // Ends the edit open in vista's current cell, if any, as Enter does, for a window about to
    // close or to show other rows. False when the editor holds a value that cannot be written:
    // the user was told and the editor stays open.
    bool terminaEditorAperto(QAbstractItemView *vista);

protected:
    // A masked line editor for cell i, genitore being the view's viewport.
    QLineEdit *editorMascherato(QWidget *genitore, const QModelIndex &i, const QString &maschera) const;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    // Writes and closes editor with suggerimento; a value that cannot be written is told and
    // keeps the editor open (false).
    bool termina(QLineEdit *editor, EndEditHint suggerimento);

    // The cell a double-click is opening, and where the pointer was (viewport coordinates).
    mutable QPersistentModelIndex doppioClic_;
    QPoint punto_;
};
