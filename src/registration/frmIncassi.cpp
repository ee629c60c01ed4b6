/*
 * Shows and edits the fees of one crew at a time through a single grid model on a connection of
 * its own. The shared state is idEqu_: choosing a crew in the list changes it, the model is
 * pointed at that crew's rows and the totals are worked out again. A row written or removed leads
 * back to the same totals. The row under change has to be written before idEqu_ moves or the
 * window closes, and the model has to go before its connection.
 */
#include "registration/frmIncassi.h"

#include "platform/messaggi.h"
#include "registration/griglia_modifica.h"
#include "registration/prezzi.h"
#include "shell/colonne_elenchi.h"
#include "shell/controlli.h"
#include "shell/database.h"
#include "shell/db.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The constructor opens the connection under this name and the destructor closes it; the two have
// to agree.
const QString NomeConnessione = QStringLiteral("frmIncassi");

void mostraErrore(const db::Errore &e)
{
    MostraErroreGriglia(TestoErrore(e.numero(), e.descrizione()));
}

// Delete on a row selected by its header, pressed on the way, would take fees already paid.
bool confermaEliminazione(int quante)
{
    if (quante == 1)
        return DomandaNo(QStringLiteral("Eliminare la Quota ?"),
                         QStringLiteral("La Quota Selezionata Verrà Eliminata.\nConfermare l'Eliminazione ?"),
                         Icona::Domanda);
    // The count goes into both title and text: 3 selected rows ask "Eliminare 3 Quote ?".
    return DomandaNo(QStringLiteral("Eliminare %1 Quote ?").arg(quante),
                     QStringLiteral("Le %1 Quote Selezionate Verranno Eliminate.\nConfermare l'Eliminazione ?")
                         .arg(quante),
                     Icona::Domanda);
}
} // namespace

frmIncassi::frmIncassi(QWidget *genitore) : QDialog(genitore)
{
    setObjectName(QStringLiteral("frmIncassi"));
    setWindowTitle(QStringLiteral("Quote di Partecipazione"));
    resize(1000, 550);

    lstEq = new QTreeWidget;
    lstEq->setObjectName(QStringLiteral("lstEq"));
    lstEq->setRootIsDecorated(false);
    lstEq->setHeaderLabels({QStringLiteral("IDEqu"), QStringLiteral("Num."), QStringLiteral("Equipaggio"),
                            QStringLiteral("Veicolo")});
    // The crew's key is kept as text in this hidden column; finding the chosen crew, or going back
    // to the old one, reads it from there.
    lstEq->setColumnHidden(0, true);
    ColonneAlContenuto(lstEq);

    auto *titoloGriglia = new QLabel(QStringLiteral("EQUIPAGGIO"));
    titoloGriglia->setAlignment(Qt::AlignCenter);
    grQ = new GrigliaModifica;
    grQ->setObjectName(QStringLiteral("grQ"));
    grQ->consentiEliminazione(true, confermaEliminazione);
    lblTotEqu = new QLabel;
    lblTotEqu->setObjectName(QStringLiteral("lblTotEqu"));
    lblTotEqu->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *piede = new QHBoxLayout;
    piede->addWidget(new QLabel(QStringLiteral("Totale Euro : ")));
    piede->addWidget(lblTotEqu, 1);

    lstTotM = new QTreeWidget;
    lstTotM->setObjectName(QStringLiteral("lstTotM"));
    lstTotM->setRootIsDecorated(false);
    lstTotM->setHeaderLabels({QStringLiteral("Tipologia"), QStringLiteral("Q.tà"), QStringLiteral("Totale")});
    ColonneAlContenuto(lstTotM);
    lblTotInc = new QLabel;
    lblTotInc->setObjectName(QStringLiteral("lblTotInc"));
    auto *totale = new QHBoxLayout;
    totale->addWidget(new QLabel(QStringLiteral(" TOTALE INCASSO")));
    totale->addWidget(lblTotInc, 1);

    auto *cmdEsci = PulsanteSenzaInvio(nullptr, "cmdEsci", QStringLiteral("Esci"));

    auto *centro = new QVBoxLayout;
    centro->addWidget(titoloGriglia);
    centro->addWidget(grQ, 1);
    centro->addLayout(piede);
    auto *destra = new QVBoxLayout;
    destra->addWidget(new QLabel(QStringLiteral("TOTALE MANIFESTAZIONE")));
    destra->addWidget(lstTotM, 1);
    destra->addLayout(totale);
    destra->addWidget(cmdEsci, 0, Qt::AlignRight);
    // Set on the dialog, this layout makes it the parent of the widgets created above without one,
    // so they are destroyed with it.
    auto *l = new QHBoxLayout(this);
    l->addWidget(lstEq, 2);
    l->addLayout(centro, 2);
    l->addLayout(destra, 2);

    QSqlDatabase conn = ApriConnessione(NomeConnessione);
    modello_ = new ModelloGriglia(conn, ColonneIncassi(), true, this);
    // The crew is passed as a function, not a number: one model serves every crew, so the rules
    // must read idEqu_ when they need it.
    ApplicaRegoleIncassi(*modello_, [this] { return idEqu_; }, conn);
    modello_->impostaElenco(QStringLiteral("IDPre_FK"), ElencoTipologie(IDManCorrente));
    connect(modello_, &ModelloGriglia::rigaScritta, this, &frmIncassi::AggiornaTotali);
    connect(modello_, &QAbstractItemModel::rowsRemoved, this, &frmIncassi::AggiornaTotali);
    connect(lstEq, &QTreeWidget::itemClicked, this, &frmIncassi::ScegliEquipaggio);
    connect(lstEq, &QTreeWidget::currentItemChanged, this, &frmIncassi::ScegliEquipaggio);
    connect(cmdEsci, &QPushButton::clicked, this, &QDialog::reject);

    CaricaEquipaggiIncassi();
    // Comes after the connections: making the first row current fires currentItemChanged, and that
    // loads the grid.
    if (lstEq->topLevelItemCount() > 0) lstEq->setCurrentItem(lstEq->topLevelItem(0));
    // With an empty crew list nothing was chosen above, and this call alone fills the totals.
    AggiornaTotali();
}

frmIncassi::~frmIncassi()
{
    // Qt wants no query left on a connection being removed. Deleting the model here also takes it
    // off the dialog's children, so it is not deleted twice.
    delete modello_;
    ChiudiConnessione(NomeConnessione);
}

void frmIncassi::CaricaEquipaggiIncassi()
{
    lstEq->clear();
    // The leading :: reaches the free function, which the member of the same name hides.
    for (const EquipaggioIncassi &e : ::CaricaEquipaggiIncassi(IDManCorrente)) {
        auto *riga = new QTreeWidgetItem(lstEq, {QString::number(e.idEqu), e.num, e.equipaggio, e.veicolo});
        riga->setTextAlignment(1, Qt::AlignCenter);
    }
}

qint32 frmIncassi::equipaggioScelto() const
{
    const QTreeWidgetItem *riga = lstEq->currentItem();
    // 0 means no current row, and ScegliEquipaggio stops on it.
    return riga ? riga->text(0).toInt() : 0;
}

void frmIncassi::ScegliEquipaggio()
{
    const qint32 scelto = equipaggioScelto();
    // One click can arrive twice, as a change of current item and as a click; the second finds the
    // crew already on show and must not reload it.
    if (scelto == 0 || scelto == idEqu_) return;
    // The row being changed belongs to the crew on show: it is written before the grid moves on.
    if (!grQ->scriviRigaCorrente()) {
        // idEqu_ still holds the old crew, so the list goes back to it and agrees with the grid
        // again. Signals are held so that the move back is not taken as a choice.
        QSignalBlocker blocco(lstEq);
        for (int i = 0; i < lstEq->topLevelItemCount(); ++i)
            if (lstEq->topLevelItem(i)->text(0).toInt() == idEqu_) lstEq->setCurrentItem(lstEq->topLevelItem(i));
        return;
    }
    idEqu_ = scelto;
    try {
        modello_->impostaSorgente(QStringLiteral("Incassi"),
                                  QStringLiteral("SELECT * FROM Incassi WHERE IDEqu_FK=?"), {idEqu_},
                                  QStringLiteral("IDInc"));
    } catch (const db::Errore &e) {
        mostraErrore(e);
    }
    // The grid gets its model at the first choice only; later choices change just the model's
    // source.
    if (grQ->model() != modello_) {
        grQ->impostaModello(modello_);
        ColonneAlContenuto(grQ);
    }
    AggiornaTotali();
}

void frmIncassi::AggiornaTotali()
{
    try {
        lblTotEqu->setText(QStringLiteral("€ ") + TestoImporto(TotaleEquipaggio(idEqu_, IDManCorrente)));
        // Worked out before the list is cleared: if it throws, the event's old rows and grand
        // total stay on show.
        const TotaliManifestazione t = CalcolaTotaliManifestazione(IDManCorrente);
        lstTotM->clear();
        for (const RigaTotaleManifestazione &r : t.righe) {
            auto *riga = new QTreeWidgetItem(lstTotM, {r.tipologia, r.quantita, r.totale});
            riga->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
            riga->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        }
        lblTotInc->setText(QStringLiteral("€ ") + TestoImporto(t.totale));
    } catch (const db::Errore &e) {
        mostraErrore(e);
    }
}

void frmIncassi::done(int risultato)
{
    // Written before the empty rows are deleted, so that a row just left at quantity 0 goes too.
    // The result is ignored, and a failed deletion is told: neither stops the closing.
    grQ->scriviRigaCorrente();
    try {
        EliminaIncassiVuoti();
    } catch (const db::Errore &e) {
        mostraErrore(e);
    }
    QDialog::done(risultato);
}
