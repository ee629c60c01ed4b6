#pragma once
// The printed score cards: which crews get one and whether the cards show the places; the
// table is built, then the cards are shown in the preview. While a print runs the window
// cannot be closed.

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

class frmSchede : public QDialog {
    Q_OBJECT
public:
    explicit frmSchede(QWidget *genitore = nullptr);

    // Rebuilds Schede with the options the controls hold now; false when it was not rebuilt.
    bool PopolaTabella();

    bool StampaInCorso = false;

    QGroupBox *frmASI, *frmPerNumero, *frmStampaPosizioni;
    QRadioButton *optASITutti, *optASI, *optNonASI;
    QRadioButton *optNumTutti, *optNum;
    QLabel *Label1, *Label2;
    QLineEdit *txtDaNum, *txtANum;
    QRadioButton *optStampa, *optNonStampare;
    QLabel *lblStato;
    QProgressBar *pBar;
    QPushButton *cmdStampa, *cmdEsci;

    void reject() override;

protected:
    void closeEvent(QCloseEvent *evento) override;

private:
    void stampa();
    void mostraIntervallo(bool visibile);
    void mostraScelte(bool visibili);
};
