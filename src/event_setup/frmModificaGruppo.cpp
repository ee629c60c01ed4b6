/*
 * Edits one vehicle group of the current event on top of DialogoModifica, which drives loading and
 * closing. Adding and changing first pass through accettato, which checks the typed fields against
 * the groups read afresh from the event, and then hand a copy of the typed row to scrivi. Deleting
 * and inserting the standard set ask for confirmation instead and ignore what is typed.
 */
#include "event_setup/frmModificaGruppo.h"

#include "event_setup/gruppi_manifestazione.h"
#include "event_setup/riga_sql.h"
#include "event_setup/widget_util.h"
#include "platform/messaggi.h"
#include "platform/orologio.h"
#include "shell/database.h"

#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmModificaGruppo::frmModificaGruppo(std::function<bool()> ragAutoSpuntato, QWidget *genitore)
    : DialogoModifica("frmModificaGruppo", "Modifica Raggruppamento", "lblIDRag", genitore),
      ragAutoSpuntato_(std::move(ragAutoSpuntato))
{
    txtNom = Campo(this, "txtNom");
    txtFat = Campo(this, "txtFat");
    txtDaAnn = Campo(this, "txtDaAnn");
    txtAAnn = Campo(this, "txtAAnn");
    // campi() only bundles the four pointers, so the boxes must all exist before this call.
    PreparaCampiGruppo(campi());
    cmdRaggruppamentiASI = Pulsante(this, "cmdRaggruppamentiASI",
                                    "Inserimento Automatico dei Ragrruppamenti ASI");
    cmdRaggruppamentiASI->setAutoDefault(false);

    auto *g = new QGridLayout(this);
    int riga = RigheEtichettate(this, g,
                                {{"lblNom", "Nome del Gruppo : ", txtNom},
                                 {"lblFat", "Fattore Moltiplicativo delle Penalità : ", txtFat},
                                 {"lblDaAnn", "Dall'Anno : ", txtDaAnn},
                                 {"lblAAnn", "Dall'Anno : ", txtAAnn}});
    g->addWidget(lblID, riga++, 0);
    g->addLayout(FilaPulsanti({cmdAgg, cmdMod, cmdEli}, cmdAnnulla), riga++, 0, 1, 2);
    g->addWidget(cmdRaggruppamentiASI, riga, 0, 1, 2);
    OrdineTab({txtNom, txtFat, txtDaAnn, txtAAnn, cmdAgg, cmdMod, cmdEli, cmdRaggruppamentiASI,
               cmdAnnulla});
    // Has to follow the layout and OrdineTab, because the shared aids expect the buttons and tab
    // order to be complete.
    completa();

    connect(cmdAgg, &QPushButton::clicked, this, &frmModificaGruppo::cmdAgg_Click);
    connect(cmdMod, &QPushButton::clicked, this, &frmModificaGruppo::cmdMod_Click);
    connect(cmdEli, &QPushButton::clicked, this, &frmModificaGruppo::cmdEli_Click);
    connect(cmdRaggruppamentiASI, &QPushButton::clicked, this,
            &frmModificaGruppo::cmdRaggruppamentiASI_Click);
}

QWidget *frmModificaGruppo::primoCampo() const { return txtNom; }

bool frmModificaGruppo::carica(qint32 id)
{
    // Searches the event's whole list for the key. A key that is not there, such as the 0 of a new
    // group, leaves the boxes untouched and returns false, which makes impostaId disable Modifica
    // and Elimina.
    for (const GruppoElencato &g : ElencoGruppi(IDManCorrente)) {
        if (g.id != id) continue;
        txtNom->setText(g.riga.nome);
        txtFat->setText(g.riga.fattore);
        txtDaAnn->setText(g.riga.daAnno);
        txtAAnn->setText(g.riga.aAnno);
        return true;
    }
    return false;
}

// The group being changed is not compared with itself; a new one is compared with every group,
// the one shown included.
bool frmModificaGruppo::accettato(const QString &titoloMancante, bool modifica)
{
    const QList<GruppoElencato> gruppi = ElencoGruppi(IDManCorrente);
    // An empty callback counts as automatic grouping unticked. The last value is the position to
    // leave out of the comparison: with keys 4, 7, 9 and group 7 being changed it is 1, while -1
    // leaves out none. It must be taken from the same list that is handed to GruppoAccettato, or
    // the wrong group would be skipped.
    const RegoleGruppo regole{titoloMancante, ragAutoSpuntato_ && ragAutoSpuntato_(), false,
                              modifica ? PosizioneChiave(gruppi, id()) : -1};
    return GruppoAccettato(campi(), RigheGruppi(gruppi), regole);
}

void frmModificaGruppo::cmdAgg_Click()
{
    if (!accettato(QStringLiteral("Impossbile Aggiungere"), false)) return;
    // Read only after acceptance, so the write receives values that passed the rules.
    const RigaGruppo g = campi().digitato();
    scrivi([g] { AggiungiGruppo(IDManCorrente, g); }, QStringLiteral("Raggruppamento Aggiunto"));
}

void frmModificaGruppo::cmdMod_Click()
{
    if (!accettato(QStringLiteral("Impossibile Aggiungere"), true)) return;
    const RigaGruppo g = campi().digitato();
    const qint32 idGru = id();
    scrivi([g, idGru] { ModificaGruppo(IDManCorrente, idGru, g); },
           QStringLiteral("Raggruppamento Modificato"));
}

void frmModificaGruppo::cmdEli_Click()
{
    if (!DomandaNo(QStringLiteral("Eliminare ?"), QStringLiteral("Eliminare il Raggruppamento ?"), Icona::Domanda))
        return;
    // The key comes from the hidden label, not from the boxes, so edits typed before deleting have
    // no effect.
    const qint32 idGru = id();
    scrivi([idGru] { EliminaGruppo(IDManCorrente, idGru); },
           QStringLiteral("Raggruppamento Eliminato"));
}

void frmModificaGruppo::cmdRaggruppamentiASI_Click()
{
    if (!DomandaNo(QStringLiteral("Conferma Raggruppamenti Standard ASI"),
                 QStringLiteral("Inserendo I Raggruppamenti Standard ASI\r\n"
                                "i Raggruppamenti Già Inseriti Saranno Eliminati\r\n"
                                "Confermare ?"), Icona::Domanda))
        return;
    // The current year is passed in, so the set inserted can depend on the day the button is
    // pressed.
    scrivi([] { InserisciGruppiStandardASI(IDManCorrente, Oggi().year()); },
           QStringLiteral("Raggruppamenti Modificati"));
}
