#pragma once
// What the windows that show one crew at a time share: the crew list on the left ("IDEqu" and
// "ASI" hidden, "Num.", "Equipaggio" and "Veicolo" sharing the width at 20/40/40), and the keys
// the window sees before its fields: Enter moves on like Tab, "+" and "-" step to the next and
// previous crew and are never typed, except in a phrase being typed (SegniComeTesto).

#include "timing/elenco_equipaggi.h"

#include <QObject>
#include <functional>
#include <vector>

class QLineEdit;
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

// A line editor of free text (a description): once the user has typed into it, "+" and "-" are
// text and step to no crew, so "Ritardo + 30 sec" is stored whole for the crew it was typed for.
// Stepping there would cut the phrase, and what the user typed next would fall on the next crew's
// cells. Opened and not typed into yet (as Enter leaves it after a penalty), they still step.
void SegniComeTesto(QLineEdit *editor);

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
