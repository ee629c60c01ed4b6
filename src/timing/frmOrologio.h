#pragma once
// The LED scoreboard as a clock of the day, set from one line of a CP520 printer. The ports and
// the display format come back at the next opening; closing blanks the scoreboard.

#include "timing/orologio_tabellone.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLabel;

class frmOrologio : public QDialog {
    Q_OBJECT
public:
    explicit frmOrologio(QWidget *genitore = nullptr);

    int portaTabellone() const { return portaTab_; }
    int portaCronometro() const { return portaTag_; }
    OrologioTabellone &orologio() { return orologio_; }

    // The option clicks, by index (1 to 6, 1 to 3).
    void optCOMTAB_Click(int indice);
    void optCOMTAG_Click(int indice);
    void optFormato_Click(int indice);
    void cmdSynchro_Click();
    void cmdAnnulla_Click();

public slots:
    void done(int esito) override;

private:
    void sceltaPorta(QButtonGroup *gruppo, int &porta, int indice);

    OrologioTabellone orologio_;
    int portaTab_ = 0;
    int portaTag_ = 0;
    QButtonGroup *optCOMTAB_;
    QButtonGroup *optCOMTAG_;
    QButtonGroup *optFormato_;
    QLabel *lblOrario_;
    QGroupBox *frmAttesaSynchro_;
};
