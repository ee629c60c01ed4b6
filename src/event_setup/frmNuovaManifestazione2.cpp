/*
 * Builds the list of vehicle groups for a new event, one row of lstRag for each group. The four
 * fields are the entry area: adding and changing check them with gruppoAccettato() against the
 * rows already there, copy them into the list and clear them. A double click brings a row back
 * into the fields, and the standard ASI groups can replace the whole list. The check also depends
 * on the automatic grouping tick of step 1, read through passo1_ at each click. The list is the
 * state of this step, and the wizard can move on even when it is empty.
 */
#include "event_setup/frmNuovaManifestazione2.h"

#include "event_setup/campi.h"
#include "event_setup/campi_gruppo.h"
#include "event_setup/frmNuovaManifestazione.h"
#include "event_setup/widget_util.h"
#include "platform/messaggi.h"
#include "platform/orologio.h"
#include "shell/aiuti.h"

#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTreeWidget>
#include <tuple>

frmNuovaManifestazione2::frmNuovaManifestazione2(const frmNuovaManifestazione *passo1,
                                                 QWidget *genitore)
    : PassoNuovaManifestazione("frmNuovaManifestazione2",
                               "Creazione Nuova Manifestazione - Raggruppamenti", genitore),
      passo1_(passo1)
{
    txtNom = Campo(this, "txtNom");
    txtFat = Campo(this, "txtFat");
    txtDaAnn = Campo(this, "txtDaAnn");
    txtAAnn = Campo(this, "txtAAnn");
    // campi() copies the four pointers, so the fields must all have been created by now.
    PreparaCampiGruppo(campi());
    cmdAgg = Pulsante(this, "cmdAgg", "Aggiungi");
    cmdMod = Pulsante(this, "cmdMod", "Modifica");
    cmdEli = Pulsante(this, "cmdEli", "Elimina");
    cmdRaggruppamentiASI = Pulsante(this, "cmdRaggruppamentiASI",
                                    "Inserimento Automatico dei Ragrruppamenti ASI");
    cmdIndietro = Pulsante(this, "cmdIndietro", "Indietro");
    cmdAvanti = Pulsante(this, "cmdAvanti", "Avanti");
    lstRag = NuovoElenco(this, "lstRag",
                         {QStringLiteral("Nome Raggruppamento"), QStringLiteral("Fattore Moltip."),
                          QStringLiteral("Dall'Anno"), QStringLiteral("All'Anno")});

    auto *g = new QGridLayout(this);
    // From here to the end of the constructor campi means this array and hides the method of the
    // same name, which is why PreparaCampiGruppo() is called above it.
    const std::tuple<const char *, const char *, QLineEdit *> campi[] = {
        {"lblNom", "Nome del Gruppo : ", txtNom},
        {"lblFat", "Fattore Moltiplicativo delle Penalità : ", txtFat},
        {"lblDaAnn", "Dall'Anno : ", txtDaAnn},
        {"lblAAnn", "All'Anno : ", txtAAnn}};
    int riga = 0;
    for (const auto &[nome, testo, campo] : campi) {
        auto *etichetta = Controllo<QLabel>(this, nome);
        etichetta->setText(QString::fromUtf8(testo));
        g->addWidget(etichetta, riga, 0);
        g->addWidget(campo, riga++, 1);
    }
    g->addLayout(FilaPulsanti({cmdAgg, cmdMod, cmdEli, cmdRaggruppamentiASI}, nullptr), riga++, 0, 1, 2);
    g->addWidget(lstRag, riga++, 0, 1, 2);
    g->addLayout(FilaPulsanti({cmdIndietro}, cmdAvanti), riga, 0, 1, 2);

    const QList<QWidget *> ordine = {txtNom, txtFat,  txtDaAnn, txtAAnn, cmdIndietro, cmdAvanti,
                                     lstRag, cmdEli,  cmdMod,   cmdAgg,  cmdRaggruppamentiASI};
    OrdineTab(ordine);

    connect(cmdAgg, &QPushButton::clicked, this, &frmNuovaManifestazione2::cmdAgg_Click);
    connect(cmdMod, &QPushButton::clicked, this, &frmNuovaManifestazione2::cmdMod_Click);
    connect(cmdEli, &QPushButton::clicked, this, &frmNuovaManifestazione2::cmdEli_Click);
    connect(cmdRaggruppamentiASI, &QPushButton::clicked, this,
            &frmNuovaManifestazione2::cmdRaggruppamentiASI_Click);
    connect(lstRag, &QTreeWidget::itemDoubleClicked, this,
            &frmNuovaManifestazione2::lstRag_DblClick);
    // The signal is passed straight on with no check, as an event may have no groups.
    connect(cmdAvanti, &QPushButton::clicked, this, &PassoNuovaManifestazione::avanti);
    connect(cmdIndietro, &QPushButton::clicked, this, &PassoNuovaManifestazione::indietro);
}

QWidget *frmNuovaManifestazione2::primoCampo() const { return txtNom; }

CampiGruppo frmNuovaManifestazione2::campi() const { return {txtNom, txtFat, txtDaAnn, txtAAnn}; }

// rigaEsclusa is -1 for an add, so every row counts. A change passes the row being replaced, so
// the new values are not held against the old ones: a group whose name stays the same does not
// clash with itself.
bool frmNuovaManifestazione2::gruppoAccettato(const QString &titoloMancante, qsizetype rigaEsclusa)
{
    QList<RigaGruppo> elenco;
    for (const QStringList &r : RigheElenco(lstRag)) elenco.append({r[0], r[1], r[2], r[3]});
    return GruppoAccettato(campi(), elenco,
                           {titoloMancante, passo1_->chkRagAuto->isChecked(), true, rigaEsclusa});
}

void frmNuovaManifestazione2::svuota()
{
    for (QLineEdit *c : {txtNom, txtFat, txtDaAnn, txtAAnn}) c->clear();
    txtNom->setFocus();
}

void frmNuovaManifestazione2::cmdAgg_Click()
{
    if (!gruppoAccettato(QStringLiteral("Impossbile Aggiungere"), -1)) return;
    // Read after the check, so the row holds the fields as they stand once accepted.
    const RigaGruppo g = campi().digitato();
    AggiungiRiga(lstRag, {g.nome, g.fattore, g.daAnno, g.aAnno});
    svuota();
}

void frmNuovaManifestazione2::cmdMod_Click()
{
    // The row comes first: with none chosen the fields are not checked at all, and they keep what
    // was typed.
    const int riga = RigaScelta(lstRag, "Impossibile Modificare", "Selezionare un Raggruppamento da Modificare");
    if (riga < 0) return;
    if (!gruppoAccettato(QStringLiteral("Impossibile Modificare"), riga)) return;
    const RigaGruppo g = campi().digitato();
    ImpostaRiga(lstRag, riga, {g.nome, g.fattore, g.daAnno, g.aAnno});
    svuota();
}

void frmNuovaManifestazione2::cmdEli_Click()
{
    const int riga = RigaScelta(lstRag, "Impossibile Eliminare", "Selezionare un Raggruppamento da Eliminare");
    if (riga < 0) return;
    // takeTopLevelItem() only detaches the item and leaves it to the caller, so it must be deleted
    // here or it would leak.
    delete lstRag->takeTopLevelItem(riga);
    svuota();
}

// The list is emptied first, without a question, so groups typed by hand are replaced and pressing
// the button twice does not double the rows. The standard groups are worked out from the current
// year; the entry fields are left alone.
void frmNuovaManifestazione2::cmdRaggruppamentiASI_Click()
{
    lstRag->clear();
    for (const RigaGruppo &g : RaggruppamentiStandardASI(Oggi().year()))
        AggiungiRiga(lstRag, {g.nome, g.fattore, g.daAnno, g.aAnno});
}

// This only copies the row into the fields. The list changes when cmdMod_Click() runs, and that
// acts on the row selected at that moment, which need not be the one double-clicked.
void frmNuovaManifestazione2::lstRag_DblClick()
{
    const int riga = RigaScelta(lstRag, "Attenzione", "Selezionare un Raggruppamento da Modificare");
    if (riga < 0) return;
    const QStringList celle = CelleRiga(lstRag, riga);
    QLineEdit *const campi[] = {txtNom, txtFat, txtDaAnn, txtAAnn};
    // The order of the array must match the columns of lstRag: name, factor, first year, last
    // year.
    for (int i = 0; i < 4; ++i) campi[i]->setText(celle[i]);
    txtNom->setFocus();
}
