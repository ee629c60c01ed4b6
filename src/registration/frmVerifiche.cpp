/*
 * Shows the crews to be checked in an editable grid that works on a database connection of its
 * own. The constructor builds the grid and its model but reads no crews: the caller sets the mode
 * flags afterwards, and showing the window loads the rows for that mode. Edits wait in the model
 * until their row is written, so printing, exporting and closing write what is pending first.
 */
#include "registration/frmVerifiche.h"

#include "platform/cursore.h"
#include "platform/messaggi.h"
#include "registration/griglia_modifica.h"
#include "registration/tabella_iscrizioni.h"
#include "reports/excel/esporta_excel.h"
#include "reports/stampa_report.h"
#include "shell/ingrandita.h"
#include "shell/controlli.h"
#include "shell/database.h"
#include "shell/db.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
const QString NomeConnessione = QStringLiteral("frmVerifiche");
} // namespace

frmVerifiche::frmVerifiche(QWidget *genitore) : QDialog(genitore)
{
    setObjectName(QStringLiteral("frmVerifiche"));
    // Opens maximised, as the other windows of the race day.
    Ingrandisci(this);
    auto *titolo = new QLabel(QStringLiteral("VERIFICHE"));
    titolo->setAlignment(Qt::AlignCenter);
    auto *barra = new QLabel(QStringLiteral("In rosso gli equipaggi con dati mancanti"));
    grIS = new GrigliaModifica;
    grIS->setObjectName(QStringLiteral("grIS"));
    auto *cmdStampa = PulsanteSenzaInvio(nullptr, "cmdStampa", QStringLiteral("Stampa Report Verifiche"));
    auto *cmdStampaExcel = PulsanteSenzaInvio(nullptr, "cmdStampaExcel", QStringLiteral("Stampa Report Verifiche in Excel"));
    auto *cmdEsci = PulsanteSenzaInvio(nullptr, "cmdEsci", QStringLiteral("Esci"));
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addWidget(cmdStampa);
    pulsanti->addWidget(cmdStampaExcel);
    pulsanti->addStretch();
    pulsanti->addWidget(cmdEsci);
    auto *l = new QVBoxLayout(this);
    l->addWidget(titolo);
    l->addWidget(barra);
    l->addWidget(grIS, 1);
    l->addLayout(pulsanti);

    QSqlDatabase conn = ApriConnessione(NomeConnessione);
    modello_ = new ModelloGriglia(conn, ColonneVerifiche(), false, this);
    ApplicaRegoleVerifiche(*modello_, conn);
    connect(cmdStampa, &QPushButton::clicked, this, [this] { Stampa(false); });
    connect(cmdStampaExcel, &QPushButton::clicked, this, [this] { Stampa(true); });
    connect(cmdEsci, &QPushButton::clicked, this, &QDialog::reject);
}

frmVerifiche::~frmVerifiche()
{
    // The order matters: as a child of the window the model would be deleted only after this body,
    // when the connection it works on was already closed.
    delete modello_;
    ChiudiConnessione(NomeConnessione);
}

ModoVerifiche frmVerifiche::modo() const
{
    return ModoDaFlag(VerificheModoTutti, VerificheModoASI, VerificheModoNONASI);
}

void frmVerifiche::Carica()
{
    CursoreAttesa attesa;
    setWindowTitle(DidascaliaVerifiche(modo()));
    modello_->impostaSorgente(QStringLiteral("Equipaggi"), ConsultaVerifiche(modo()), {IDManCorrente},
                              QStringLiteral("Num"));
    // Done once, after the first read: impostaModello sizes the columns on the values present, and
    // a second call would connect its signals again, showing each error twice.
    if (grIS->model() != modello_) grIS->impostaModello(modello_);
    AggiornaElenchiColonne(*modello_);
}

void frmVerifiche::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // A spontaneous show comes from the window system, as when a minimised window is restored, and
    // does not read the crews again.
    if (!evento->spontaneous()) Carica();
}

void frmVerifiche::Stampa(bool excel)
{
    // The sheet is read from the database: the row being changed goes there first.
    grIS->scriviRigaCorrente();
    if (excel) EsportaExcel(ChiaveVerifiche(modo()), TitoloExcelVerifiche(modo()), QString());
    else StampaReport(ChiaveVerifiche(modo()), QString(), QString(), QString(), {});
    Carica();
}

// Esci, Escape and the close box all end here through reject(), so this is the one place to write
// pending rows on closing. A database error in the reopening is shown, but the window still
// closes.
void frmVerifiche::done(int risultato)
{
    grIS->scriviRigaCorrente();
    try {
        RiapriDatabase();
    } catch (const db::Errore &e) {
        Messaggio(Icona::Critico, QStringLiteral("Attenzione: Errore!"), TestoErrore(e.numero(), e.descrizione()));
    }
    QDialog::done(risultato);
}
