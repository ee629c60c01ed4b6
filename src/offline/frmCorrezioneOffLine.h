#pragma once
// One crew's timing records corrected after a download: its time sheet with the net times and
// deviations beside it. Typed times are stored as typed: no precision cut, no copies into chained
// tests.

#include <QDialog>

class QLabel;
class VistaFoglioTempi;

class frmCorrezioneOffLine : public QDialog {
    Q_OBJECT
public:
    explicit frmCorrezioneOffLine(QWidget *genitore = nullptr);

    // The crew to correct, set before the window is shown.
    void impostaEquipaggio(qint32 idEqu);
    VistaFoglioTempi *foglio() const { return foglio_; }

    // A time still open in the sheet is written before the window goes, whichever way it is
    // closed; one that cannot be written keeps the window open.
    void done(int esito) override;

protected:
    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QLabel *lblIDEqu_;
    QLabel *lblEqu_;
    QLabel *lblTempiDaAssegnare_;
    VistaFoglioTempi *foglio_;
    class QPushButton *cmdEsci_;
    qint32 mostrato_ = -1;
};
