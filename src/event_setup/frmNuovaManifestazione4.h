/*
 * Keeps the data flowing one way: attiva reads the other steps through const pointers into the
 * controls, dati packs the result into one record and cmdSalva_Click writes it. The controls are
 * public members, while the saved state can only be read from outside, through salvata().
 */
#pragma once
// Wizard step 4: the read-only summary of everything entered, refreshed at every showing, and
// the one save of the new event.

#include "event_setup/nuova_manifestazione.h"
#include "event_setup/passo_nuova_manifestazione.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class frmNuovaManifestazione;
class frmNuovaManifestazione2;
class frmNuovaManifestazione2Bis;
class frmNuovaManifestazione3;

class frmNuovaManifestazione4 : public PassoNuovaManifestazione {
    Q_OBJECT
public:
    frmNuovaManifestazione4(const frmNuovaManifestazione *passo1,
                            const frmNuovaManifestazione2 *passo2,
                            const frmNuovaManifestazione2Bis *passo2Bis,
                            const frmNuovaManifestazione3 *passo3, QWidget *genitore = nullptr);
    int larghezzaTwips() const override;
    QWidget *primoCampo() const override;
    // Still false after a failed write; true from just before manifestazioneSalvata is emitted.
    bool salvata() const { return salvata_; }

    QLineEdit *txtNom, *txtLoc, *txtClu, *DaDat, *ADat, *DatVer;
    QLineEdit *txtPrePA, *txtPrePM, *txtPreCO, *txtTipoCO;
    QLineEdit *txtPenPA, *txtPenPM, *txtPenCO, *txtMaxPen;
    QLineEdit *txtFatAnn, *txtFatNoASI, *txtRagAuto, *txtPenProvaNonSvolta;
    // Boxes of the third column, visible only while step 1's chkOpzASI_NONASI is checked.
    QLineEdit *txtPrePANoASI, *txtPrePMNoASI, *txtPreCONoASI;
    QLineEdit *txtPenPANoASI, *txtPenPMNoASI, *txtPenCONoASI, *txtMaxPenNoASI;
    QLabel *lblPenUniPA, *lblPenUniPM, *lblPenUniCO, *Label1;
    QTreeWidget *lstRag, *lstSqu, *lstProve;
    QPushButton *cmdIndietro, *cmdSalva;

signals:
    // The event has been written under this key.
    void manifestazioneSalvata(qint32 idMan);

protected:
    void attiva() override;

private:
    QList<QLineEdit *> colonnaNonASI() const;
    DatiNuovaManifestazione dati() const;
    void cmdSalva_Click();

    // Read and never changed or deleted by this page; they are needed at each showing and again at
    // the save.
    const frmNuovaManifestazione *p1_;
    const frmNuovaManifestazione2 *p2_;
    const frmNuovaManifestazione2Bis *p2Bis_;
    const frmNuovaManifestazione3 *p3_;
    bool salvata_ = false;
};
