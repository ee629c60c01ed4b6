#pragma once
// The run of one crew through the chain, shown large for the timekeeper: the state on a coloured
// background, the elapsed time and penalty of each test, the stopwatch. It hides itself when the
// run closes; closing it by hand stops the run.

#include "timing/ricezione_online.h"

#include <QDialog>

class QLabel;
class QPushButton;

class frmRXONLINE : public QDialog {
    Q_OBJECT
public:
    frmRXONLINE(CorsaOnline corsa, ApriLinea cronometro, ApriLinea tabellone, TempiOnline tempi,
                QWidget *genitore = nullptr);

    RicezioneOnline &ricezione() { return ricezione_; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void aggiorna();

    RicezioneOnline ricezione_;
    bool avviata_ = false;
    QLabel *lblCron_;
    QLabel *lblTempo_;
    QLabel *lblImp_;
    QPushButton *cmdArrestaRicezione_;
};
