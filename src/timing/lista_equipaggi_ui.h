#pragma once
// What the windows that show one crew at a time share: the crew list on the left ("IDEqu" and
// "ASI" hidden, "Num.", "Equipaggio" and "Veicolo" sharing the width at 20/40/40), and the keys
// the window sees before its fields: Enter moves on like Tab, "+" and "-" step to the next and
// previous crew and are never typed.

#include "timing/elenco_equipaggi.h"

#include <QObject>
#include <functional>
#include <vector>

class QScrollBar;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

enum ColonnaListaEquipaggi { ColIDEqu, ColNum, ColEquipaggio, ColVeicolo, ColASI };

// The list named lstEq, one row per crew in the given order; the first row is not chosen yet.
// Its columns keep their shares of its width whenever that changes.
QTreeWidget *CreaListaEquipaggi(QWidget *genitore, const std::vector<VoceEquipaggio> &equipaggi);
// The position in that vector of a row.
int IndiceEquipaggio(const QTreeWidgetItem *voce);
// The row becomes the current and highlighted one.
void SceltaEquipaggio(QTreeWidget *lista, QTreeWidgetItem *voce);
// The next (passo 1) or previous (-1) row becomes the current one; nothing past either end.
void PassaEquipaggio(QTreeWidget *lista, int passo);

// The scroll bar beside a grid of n rows: 1 to n, a row a step, a fifth of them a page.
void ImpostaBarraRighe(QScrollBar *barra, int righe);

class TastiEquipaggi : public QObject {
public:
    // Watches every key meant for finestra or its children, the editors grids open later too.
    TastiEquipaggi(QWidget *finestra, std::function<void(int passo)> passa);
    ~TastiEquipaggi() override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QWidget *finestra_;
    std::function<void(int)> passa_;
};
