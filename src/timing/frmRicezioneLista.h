#pragma once
// Receives a list of crew numbers and times from a TAG CP520 or CP540 and puts it, as start times
// cut to the event's time-control precision, into the start list of the window that opened it
// (named by FormChiamante). The download itself is the shared engine's; this window keeps the
// choices, shows the progress and processes the finished text. It cannot be closed while a
// reception runs.

#include "timing/ricezione_cronometro.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;

class frmRicezioneLista : public QDialog {
    Q_OBJECT
public:
    explicit frmRicezioneLista(QWidget *genitore = nullptr);
    ~frmRicezioneLista() override;

    // The name of the open start-list window that receives the list.
    QString FormChiamante;

    // Tests shorten the printer's time limits; {} restores them.
    static void ImpostaTempi(TempiRicezione tempi);

    void cmdIniziaRicezione_Click();
    void cmdArrestaRicezione_Click();
    bool inRicezione() const;
    void done(int esito) override;

private:
    void ElaboraRicezione(const QByteArray &testo);
    void stato(const QString &testo, const QString &sfondo, const QString &carattere);
    void abilita(bool inattivo);
    void cursore(bool attesa);

    QComboBox *cboChrono_;
    QComboBox *cboPortaCOM_;
    QPushButton *cmdIniziaRicezione_;
    QPushButton *cmdArrestaRicezione_;
    QPushButton *cmdEsci_;
    QLabel *lblStatus_;
    QLabel *lblInfo_;
    std::unique_ptr<RicezioneCronometro> ricezione_;
    bool cursoreAttivo_ = false;
};
