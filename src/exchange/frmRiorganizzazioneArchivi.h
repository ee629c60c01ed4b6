#pragma once
// The progress window of the archive reorganisation: it runs as soon as it is shown, names each
// event as its turn comes, tells the outcome and closes itself. Nothing else closes it.

#include <QDialog>

class EtichettaNome;

class frmRiorganizzazioneArchivi : public QDialog {
    Q_OBJECT
public:
    explicit frmRiorganizzazioneArchivi(QWidget *genitore = nullptr);

    void RiorganizzaArchivi();
    void done(int risultato) override;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    // Names of any length: a long one is cut with an ellipsis, whole on pointing.
    EtichettaNome *lblMan, *lblEqu, *lblPro, *lblRil;
    bool avviata_ = false;
    bool chiudibile_ = false;
};
