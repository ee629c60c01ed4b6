#pragma once
// The additional penalties of every crew and test of the current event: the crews on the left,
// the chosen crew's tests in a grid (penalty points and their description, each change written at
// once), "+" and "-" to step from crew to crew (typed as text in a description being written).
// The event's list of additional penalties is printed or exported from here through the menu's
// own commands.

#include "timing/elenco_equipaggi.h"
#include "timing/penalita_aggiuntive.h"

#include <QDialog>
#include <vector>

class EtichettaNome;
class QScrollBar;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;
class ModelloPenalita;

class frmPenalitaAggiuntive : public QDialog {
    Q_OBJECT
public:
    explicit frmPenalitaAggiuntive(QWidget *genitore = nullptr);
    ~frmPenalitaAggiuntive() override;

    void passaEquipaggio(int passo);
    QTableView *griglia() const { return grT_; }

    // A cell still open is written before the window goes, whichever way it is closed; one the
    // file does not take keeps the window open (the user was told).
    void done(int esito) override;

protected:
    void showEvent(QShowEvent *evento) override;
    bool event(QEvent *evento) override;

private:
    void mostraEquipaggio(QTreeWidgetItem *voce);
    void impostaBarra();

    std::vector<VoceEquipaggio> equipaggi_;
    QTreeWidget *lstEq_;
    EtichettaNome *lblEqu_;
    QTableView *grT_;
    QScrollBar *vBar_;
    ModelloPenalita *modello_;
    QTreeWidgetItem *mostrato_ = nullptr;
};
