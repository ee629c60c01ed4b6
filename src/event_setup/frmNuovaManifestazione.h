#pragma once
// Wizard step 1: the event's name, place, club, dates and every scoring setting, with a second
// column of precisions and penalties for non-ASI vehicles.

#include "event_setup/campi_manifestazione.h"
#include "event_setup/passo_nuova_manifestazione.h"

class QPushButton;
class frmNuovaManifestazione2;

class frmNuovaManifestazione : public PassoNuovaManifestazione, public CampiManifestazione {
    Q_OBJECT
public:
    explicit frmNuovaManifestazione(QWidget *genitore = nullptr);
    // Step 2's groups are looked at when automatic grouping is ticked.
    void collegaGruppi(const frmNuovaManifestazione2 *passo2) { passo2_ = passo2; }

    int larghezzaTwips() const override;
    QWidget *primoCampo() const override;

    // The settings controls are CampiManifestazione's; the list and box of the fixed penalty for
    // a test not done go by this step's names.
    QComboBox *const &cboPenProvaNonSvolta = cboPenProNonSvo;
    QLineEdit *const &txtPenProvaNonSvolta = txtPenProNonSvo;
    QPushButton *cmdAnnulla, *cmdAvanti;

protected:
    void carica() override;

private:
    void costruisci();
    void opzioneNonASI(bool attiva) override;
    void ragAutoCliccato(bool spuntato) override;
    void cmdAvanti_Click();

    const frmNuovaManifestazione2 *passo2_ = nullptr;
};
