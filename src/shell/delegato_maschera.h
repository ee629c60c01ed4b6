#pragma once
// The grids' masked cells (the times of the time sheets and of the offline reception): the editor
// takes its mask from ApplicaMaschera, what it commits is ValoreMascherato (what it showed), and a
// double-click opens it with the two digits under the pointer selected rather than the whole
// value, which the view selects for a line editor it opens.

#include <QPersistentModelIndex>
#include <QPoint>
#include <QStyledItemDelegate>

class QLineEdit;

class DelegatoMascherato : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool editorEvent(QEvent *evento, QAbstractItemModel *modello, const QStyleOptionViewItem &opzione,
                     const QModelIndex &i) override;

protected:
    // A masked line editor for cell i, genitore being the view's viewport.
    QLineEdit *editorMascherato(QWidget *genitore, const QModelIndex &i, const QString &maschera) const;

private:
    // The cell a double-click is opening, and where the pointer was (viewport coordinates).
    mutable QPersistentModelIndex doppioClic_;
    QPoint punto_;
};
