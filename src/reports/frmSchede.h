#pragma once
// The printed score cards: which crews get one and whether the cards show the places; the
// cards are built, then shown in the preview, and Schede written. While a print runs the window
// cannot be closed.

#include "reports/schede.h"

#include <QDialog>
#include <memory>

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

    // The options the controls hold now, for the build of the cards.
    OpzioniSchede opzioni() const;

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
