/*
 * Builds the list of team names for a new event in lstSqu. The single name field serves for adding
 * and changing: both refuse an empty name, write the text to the list and then clear the field for
 * the next one. A double click copies a row back into the field. The list holds the teams while
 * the wizard is open, and moving on is allowed even with no team in it.
 */
#include "event_setup/frmNuovaManifestazione2Bis.h"

#include "event_setup/campi.h"
#include "event_setup/widget_util.h"
#include "platform/messaggi.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTreeWidget>

namespace {
// Shared by adding and changing, which differ only in the title of the message.
const char *const NomeMancante = "Inserire il Nome della Squadra";
}

frmNuovaManifestazione2Bis::frmNuovaManifestazione2Bis(QWidget *genitore)
    : PassoNuovaManifestazione("frmNuovaManifestazione2Bis",
                               "Creazione Nuova Manifestazione - Squadre", genitore)
{
    txtNom = Campo(this, "txtNom");
    cmdAgg = Pulsante(this, "cmdAgg", "Aggiungi");
    cmdMod = Pulsante(this, "cmdMod", "Modifica");
    cmdEli = Pulsante(this, "cmdEli", "Elimina");
    cmdIndietro = Pulsante(this, "cmdIndietro", "Indietro");
    cmdAvanti = Pulsante(this, "cmdAvanti", "Avanti");
    lstSqu = NuovoElenco(this, "lstSqu", {QStringLiteral("Nome Squadra")});

    auto *g = new QGridLayout(this);
    auto *lblNom = Controllo<QLabel>(this, "lblNom");
    lblNom->setText(QStringLiteral("Nome della Squadra : "));
    g->addWidget(lblNom, 0, 0);
    g->addWidget(txtNom, 0, 1);
    g->addLayout(FilaPulsanti({cmdAgg, cmdMod, cmdEli}, nullptr), 1, 0, 1, 2);
    g->addWidget(lstSqu, 2, 0, 1, 2);
    g->addLayout(FilaPulsanti({cmdIndietro}, cmdAvanti), 3, 0, 1, 2);

    const QList<QWidget *> ordine = {txtNom, cmdIndietro, cmdAvanti, lstSqu,
                                     cmdEli, cmdMod,      cmdAgg};
    OrdineTab(ordine);

    // Clicks on a row with the mouse just select it; it takes a double click to load it into
    // txtNom.
    connect(cmdAgg, &QPushButton::clicked, this, &frmNuovaManifestazione2Bis::cmdAgg_Click);
    connect(cmdMod, &QPushButton::clicked, this, &frmNuovaManifestazione2Bis::cmdMod_Click);
    connect(cmdEli, &QPushButton::clicked, this, &frmNuovaManifestazione2Bis::cmdEli_Click);
    connect(lstSqu, &QTreeWidget::itemDoubleClicked, this,
            &frmNuovaManifestazione2Bis::lstSqu_DblClick);
    connect(cmdAvanti, &QPushButton::clicked, this, &PassoNuovaManifestazione::avanti);
    connect(cmdIndietro, &QPushButton::clicked, this, &PassoNuovaManifestazione::indietro);
}

QWidget *frmNuovaManifestazione2Bis::primoCampo() const { return txtNom; }

void frmNuovaManifestazione2Bis::svuota()
{
    txtNom->clear();
    txtNom->setFocus();
}

// The only rule is that the name has at least one character. Blanks alone pass, and the new name
// is not compared with those already in the list.
void frmNuovaManifestazione2Bis::cmdAgg_Click()
{
    if (txtNom->text().isEmpty()) {
        Messaggio(Icona::Critico, QStringLiteral("Impossbile Aggiungere"),
                  QLatin1String(NomeMancante));
        txtNom->setFocus();
        return;
    }
    AggiungiRiga(lstSqu, {txtNom->text()});
    // Reached only after a row was added; a refused name returns earlier and keeps the focus in
    // the field.
    svuota();
}

void frmNuovaManifestazione2Bis::cmdMod_Click()
{
    // The row is asked for before the name is looked at, so with nothing selected the user hears
    // about the selection and not about an empty name.
    const int riga = RigaScelta(lstSqu, "Impossibile Modificare", "Selezionare una Squadra da Modificare");
    if (riga < 0) return;
    if (txtNom->text().isEmpty()) {
        Messaggio(Icona::Critico, QStringLiteral("Impossibile Modificare"),
                  QLatin1String(NomeMancante));
        txtNom->setFocus();
        return;
    }
    ImpostaRiga(lstSqu, riga, {txtNom->text()});
    svuota();
}

void frmNuovaManifestazione2Bis::cmdEli_Click()
{
    const int riga = RigaScelta(lstSqu, "Impossibile Eliminare", "Selezionare una Squadra da Eliminare");
    if (riga < 0) return;
    // The detached item belongs to the caller, so deleting it is what frees it.
    delete lstSqu->takeTopLevelItem(riga);
    svuota();
}

void frmNuovaManifestazione2Bis::lstSqu_DblClick()
{
    const int riga = RigaScelta(lstSqu, "Attenzione", "Selezionare una Squadra da Modificare");
    if (riga < 0) return;
    // The row itself stays as it is until cmdMod_Click() writes the edited name over the selected
    // row.
    txtNom->setText(CelleRiga(lstSqu, riga).value(0));
    txtNom->setFocus();
}
