#pragma once
// Wizard step 3: the tests of the new event in running order, with kind, imposed time, day and
// chaining, held in lstProve until the save.

#include "event_setup/passo_nuova_manifestazione.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class frmNuovaManifestazione;

class frmNuovaManifestazione3 : public PassoNuovaManifestazione {
    Q_OBJECT
public:
    explicit frmNuovaManifestazione3(const frmNuovaManifestazione *passo1,
                                     QWidget *genitore = nullptr);
    QWidget *primoCampo() const override;

    QLineEdit *txtNom, *txtLoc, *Dat, *txtTem;
    QComboBox *cboPro, *cboCon;
    QLabel *Label1;
    // Columns "Tipo", "Nome", "Località", "Tem. Imp.", "Data", "Conc.".
    QTreeWidget *lstProve;
    QPushButton *cmdAgg, *cmdMod, *cmdEli, *cmdUtility, *cmdIndietro, *cmdAvanti;

protected:
    void carica() override;
    void attiva() override;

private:
    void abilitaConcatenazione();
    // The typed boxes may leave: a partial time or day keeps the focus, as leaving it would.
    bool campiAccettabili();
    // false (after the message) when the test is refused after the rows before riga.
    bool provaAccettata(int riga);
    QStringList rigaDigitata() const;
    void cmdAgg_Click();
    void cmdMod_Click();
    void cmdEli_Click();
    void cmdAvanti_Click();
    void lstProve_DblClick();

    const frmNuovaManifestazione *passo1_;
};
