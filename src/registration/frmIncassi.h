#pragma once
// The fees of the current event: for the crew chosen in the list, a grid of price items and
// quantities with the crew's total; beside it the quantity and amount of every item over the
// whole event, and the grand total. Rows left at quantity 0 go when the window closes.

#include <QDialog>

class GrigliaModifica;
class ModelloGriglia;
class QLabel;
class QTreeWidget;

class frmIncassi : public QDialog {
    Q_OBJECT
public:
    explicit frmIncassi(QWidget *genitore = nullptr);
    ~frmIncassi() override;
    void done(int risultato) override;

private:
    void CaricaEquipaggiIncassi();
    void ScegliEquipaggio();
    void AggiornaTotali();
    qint32 equipaggioScelto() const;

    QTreeWidget *lstEq;
    GrigliaModifica *grQ;
    ModelloGriglia *modello_ = nullptr;
    QLabel *lblTotEqu;
    QTreeWidget *lstTotM;
    QLabel *lblTotInc;
    qint32 idEqu_ = 0;
};
