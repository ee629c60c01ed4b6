#include "shell/delegato_maschera.h"

#include "shell/aiuti.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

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
