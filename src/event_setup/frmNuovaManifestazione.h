#pragma once
// Wizard step 1: the event's name, place, club, dates and every scoring setting, with a second
// column of precisions and penalties for non-ASI vehicles.

#include "event_setup/passo_nuova_manifestazione.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class frmNuovaManifestazione2;

class frmNuovaManifestazione : public PassoNuovaManifestazione {
    Q_OBJECT
public:
    explicit frmNuovaManifestazione(QWidget *genitore = nullptr);
    // Step 2's groups are looked at when automatic grouping is ticked.
    void collegaGruppi(const frmNuovaManifestazione2 *passo2) { passo2_ = passo2; }

    int larghezzaTwips() const override;
    QWidget *primoCampo() const override;

    QLineEdit *txtNom, *txtLoc, *txtClu;
    QLineEdit *DaDat, *ADat, *DatVer;
    QComboBox *cboPrePA, *cboPrePM, *cboPreCO;
    QComboBox *cboPrePANoASI, *cboPrePMNoASI, *cboPreCONoASI;
    QLabel *lblPenUniPA, *lblPenUniPM, *lblPenUniCO, *Label1;
    QLineEdit *txtPenUniPA, *txtPenUniPM, *txtPenUniCO;
    QLineEdit *txtPenUniPANoASI, *txtPenUniPMNoASI, *txtPenUniCONoASI;
    QComboBox *cboMaxPen;
    QLineEdit *txtMaxPen, *txtMaxPenNoASI;
    QComboBox *cboFatAnn, *cboFatNoASI, *cboPenProvaNonSvolta;
    QLineEdit *txtNumFatNoASI, *txtPenProvaNonSvolta;
    QCheckBox *chkOpzASI_NONASI, *chkEscAuto, *chkRagAuto;
    QGroupBox *frmTipoCO;
    QRadioButton *optCOCon, *optCOPar;
    QPushButton *cmdAnnulla, *cmdAvanti;

protected:
    void carica() override;

private:
    void costruisci();
    void etichettaPenalita(QLabel *etichetta, const QString &unita, const char *coda);
    void sceltaMaxPen();
    void opzioneNonASI(bool attiva);
    void ragAutoCliccato(bool spuntato);
    void cmdAvanti_Click();

    const frmNuovaManifestazione2 *passo2_ = nullptr;
};
