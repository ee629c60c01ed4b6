#pragma once
// Wizard step 2bis: the teams of the new event, by name, held in lstSqu until the save.

#include "event_setup/passo_nuova_manifestazione.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;

class frmNuovaManifestazione2Bis : public PassoNuovaManifestazione {
    Q_OBJECT
public:
    explicit frmNuovaManifestazione2Bis(QWidget *genitore = nullptr);
    QWidget *primoCampo() const override;

    QLineEdit *txtNom;
    QPushButton *cmdAgg, *cmdMod, *cmdEli, *cmdIndietro, *cmdAvanti;
    QTreeWidget *lstSqu;  // one column, "Nome Squadra"

private:
    void svuota();
    void cmdAgg_Click();
    void cmdMod_Click();
    void cmdEli_Click();
    void lstSqu_DblClick();
};
