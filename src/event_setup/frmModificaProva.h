#pragma once
// The test editor: adds, changes or deletes one test of the current event, keeping the chaining
// of the event's tests. Opened from the event editor, whose time-control mode (as shown, saved or
// not) decides whether a time control may be chained.

#include "event_setup/dialogo_modifica.h"
#include "event_setup/prove_manifestazione.h"

class QComboBox;
class QLineEdit;

class frmModificaProva : public DialogoModifica {
    Q_OBJECT
public:
    frmModificaProva(std::function<bool()> coRiferitiPartenza, QWidget *genitore = nullptr);

    QLineEdit *txtNom, *txtLoc, *txtTem, *Dat;
    QComboBox *cboPro, *cboCon;
    QPushButton *cmdUtility;

protected:
    bool carica(qint32 id) override;
    QWidget *primoCampo() const override;

private:
    void cboPro_Click();
    // The test as typed; false after telling the user when it cannot be written after the first
    // precedenti tests of the event.
    bool accettata(qsizetype precedenti);
    ProvaNuova digitata() const;
    void cmdAgg_Click();
    void cmdMod_Click();
    void cmdEli_Click();

    std::function<bool()> coRiferitiPartenza_;
};
