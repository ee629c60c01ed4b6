#pragma once
// The group editor: adds, changes or deletes one vehicle group of the current event, or replaces
// them all with the standard ASI set. Opened from the event editor, whose automatic-grouping box
// (as shown, saved or not) decides whether a group needs both years.

#include "event_setup/campi_gruppo.h"
#include "event_setup/dialogo_modifica.h"

class QLineEdit;

class frmModificaGruppo : public DialogoModifica {
    Q_OBJECT
public:
    frmModificaGruppo(std::function<bool()> ragAutoSpuntato, QWidget *genitore = nullptr);

    QLineEdit *txtNom, *txtFat, *txtDaAnn, *txtAAnn;
    QPushButton *cmdRaggruppamentiASI;

protected:
    bool carica(qint32 id) override;
    QWidget *primoCampo() const override;

private:
    CampiGruppo campi() const { return {txtNom, txtFat, txtDaAnn, txtAAnn}; }
    bool accettato(const QString &titoloMancante, bool modifica);
    void cmdAgg_Click();
    void cmdMod_Click();
    void cmdEli_Click();
    void cmdRaggruppamentiASI_Click();

    std::function<bool()> ragAutoSpuntato_;
};
