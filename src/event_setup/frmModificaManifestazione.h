#pragma once
// The event editor: the current event's name, place, club, dates and every scoring setting,
// saved together by "Salva Modifiche"; below them the event's groups, teams and tests, whose
// editors open on a double-click and write their rows themselves.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
struct ImpostazioniManifestazione;

class frmModificaManifestazione : public QDialog {
    Q_OBJECT
public:
    explicit frmModificaManifestazione(QWidget *genitore = nullptr);

    QLineEdit *txtNom, *txtLoc, *txtClu, *DaDat, *ADat, *DatVer;
    QComboBox *cboPrePA, *cboPrePM, *cboPreCO, *cboPrePANoASI, *cboPrePMNoASI, *cboPreCONoASI;
    QLabel *lblPenUniPA, *lblPenUniPM, *lblPenUniCO, *Label1;
    QLineEdit *txtPenUniPA, *txtPenUniPM, *txtPenUniCO;
    QLineEdit *txtPenUniPANoASI, *txtPenUniPMNoASI, *txtPenUniCONoASI;
    QComboBox *cboMaxPen, *cboFatAnn, *cboPenProNonSvo, *cboFatNoASI;
    QLineEdit *txtMaxPen, *txtMaxPenNoASI, *txtPenProNonSvo, *txtNumFatNoASI;
    QCheckBox *chkOpzASI_NONASI, *chkEscAuto, *chkRagAuto;
    QGroupBox *frmTipoCO;
    QRadioButton *optCOCon, *optCOPar;
    QTreeWidget *lstRag, *lstSqu, *lstProve;
    QPushButton *cmdAnnulla, *cmdSalva;

    // A double-click on a list: the editor of the selected row, or of a new one ("0").
    void lstRag_DblClick();
    void lstSqu_DblClick();
    void lstProve_DblClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void costruisci();
    void CaricaManifestazione();
    void CaricaElenchiManifestazione();
    void SalvaManifestazione();
    ImpostazioniManifestazione impostazioni() const;
    void sceltaMaxPen();
    void opzioneNonASI(bool attiva);
    void ragAutoCliccato(bool spuntato);
    QWidget *corniceNonASI_ = nullptr;
    // The selected row's key as text, "0" when no row is selected.
    static QString chiaveScelta(const QTreeWidget *elenco);
};
