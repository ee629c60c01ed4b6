#pragma once
// Wizard step 2: the vehicle groups of the new event, held in lstRag until the save.

#include "event_setup/campi_gruppo.h"
#include "event_setup/passo_nuova_manifestazione.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;
class frmNuovaManifestazione;

class frmNuovaManifestazione2 : public PassoNuovaManifestazione {
    Q_OBJECT
public:
    explicit frmNuovaManifestazione2(const frmNuovaManifestazione *passo1,
                                     QWidget *genitore = nullptr);
    QWidget *primoCampo() const override;

    QLineEdit *txtNom, *txtFat, *txtDaAnn, *txtAAnn;
    QPushButton *cmdAgg, *cmdMod, *cmdEli, *cmdRaggruppamentiASI, *cmdIndietro, *cmdAvanti;
    // Columns "Nome Raggruppamento", "Fattore Moltip.", "Dall'Anno", "All'Anno".
    QTreeWidget *lstRag;

private:
    CampiGruppo campi() const;
    // ValidaGruppo with this window's titles; false (after telling the user) when refused.
    bool gruppoAccettato(const QString &titoloMancante, qsizetype rigaEsclusa);
    void svuota();
    void cmdAgg_Click();
    void cmdMod_Click();
    void cmdEli_Click();
    void cmdRaggruppamentiASI_Click();
    void lstRag_DblClick();

    const frmNuovaManifestazione *passo1_;
};
