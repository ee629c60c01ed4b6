#pragma once
// The SMS window: the crews of the current event with their mobile numbers; the user ticks the
// crews, chooses the GSM device and sends each ticked crew its deviations and total penalty. Each
// row turns green or red by the outcome of its SMS.
//
// The window is idle or sending; while it sends only "Annulla Invio" reacts, and closing the
// window asks the run to stop after the SMS under way (the window closes once the run is over).

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

class frmInvioSMS : public QDialog {
    Q_OBJECT
public:
    explicit frmInvioSMS(QWidget *genitore = nullptr);
    ~frmInvioSMS() override;

    // The state of the last run, kept until the next one.
    int NumeroSelezionati = 0;
    int NumeroInvio = 0;
    int SMSInviati = 0;
    bool InvioAnnullato = false;

    void done(int risultato) override;

private:
    void CaricaEquipaggi();
    void caricaDispositivi();
    void selezionaTutti(bool spunta);
    void selezionaCorretti();
    void modificaCellulare();
    void invia();
    void InviaSMS(int numero, const QString &conducente, const QString &navigatore,
                  const QString &veicolo, const QString &cellulare, const QString &testo,
                  int numeroRiga);
    void statoInvio(bool inInvio);
    void MostraLog();
    void stato(const QString &testo);
    static QString fileLog();

    QTreeWidget *lstEqu_;
    QComboBox *cboDevice_;
    QStatusBar *sBar_;
    QList<QPushButton *> pulsantiIdle_;
    QPushButton *cmdAnnullaInvio_;
    bool inInvio_ = false;
    bool chiusuraRichiesta_ = false;
};
