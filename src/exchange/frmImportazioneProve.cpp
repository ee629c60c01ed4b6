/*
 * Builds the window that brings single tests of an exported event into the current event. Two
 * lists work in step: when the copy opens, the first event is made current, and each change of
 * current event refills the list of tests. Importa takes the ticked tests and the key of the
 * chosen event and passes them to esegui, which runs the transfer and tells what was left out.
 */
#include "exchange/frmImportazioneProve.h"

#include "platform/messaggi.h"
#include "shell/controlli.h"
#include "shell/db.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// The false leaves the event list without check boxes, since one event is chosen by its current
// row; the ticks belong to lstPro.
frmImportazioneProve::frmImportazioneProve(QWidget *genitore)
    : FinestraImportazione(genitore, QStringLiteral("Importazione Prove"), false,
                           {{FaseImportazione::Prova, "Prova:", "lblPro"},
                            {FaseImportazione::TempiEquipaggio, "Tempi dell'Equipaggio:", "lblEq2"},
                            {FaseImportazione::Equipaggio, "Dati Anagrafici dell'Equipaggio:",
                             "lblEq"}})
{
    setObjectName(QStringLiteral("frmImportazioneProve"));
    lblMan = new QLabel(QStringLiteral("SELEZIONARE LA MANIFESTAZIONE CONTENENTE LE PROVE DA "
                                       "IMPORTARE"),
                        this);
    lblMan->setObjectName(QStringLiteral("lblMan"));
    Label1 = new QLabel(QStringLiteral("SELEZIONARE LE PROVE AD IMPORTARE"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    lstPro = CreaLista(this, "lstPro",
                       {QStringLiteral("Nome Prova"), QStringLiteral("Tipo"), QStringLiteral("Data"),
                        QStringLiteral("T.Imposto"), QStringLiteral("Concat."), QStringLiteral("ID")});
    cmdImporta = PulsanteSenzaInvio(this, "cmdImporta", "Importa");
    cmdAnnulla = PulsanteSenzaInvio(this, "cmdAnnulla", "Annulla");
    connect(lstMan, &QTreeWidget::currentItemChanged, this,
            &frmImportazioneProve::ElencaProveEsportate);
    connect(cmdImporta, &QPushButton::clicked, this, &frmImportazioneProve::ImportaProve);
    connect(cmdAnnulla, &QPushButton::clicked, this, [this] { chiudiDaCodice(QDialog::Rejected); });

    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cmdImporta);
    pulsanti->addWidget(cmdAnnulla);
    auto *l = new QVBoxLayout(this);
    l->addWidget(lblMan);
    l->addWidget(lstMan);
    l->addWidget(Label1);
    l->addWidget(lstPro);
    l->addWidget(lblImp);
    l->addWidget(frmImp);
    l->addLayout(pulsanti);
    resize(620, 480);
}

void frmImportazioneProve::copiaAperta()
{
    // Making a row current fires currentItemChanged, which lists its tests.
    if (lstMan->topLevelItemCount() > 0) lstMan->setCurrentItem(lstMan->topLevelItem(0));
}

// The key stands as text in the last column. No current row gives 0, and so does text that is not
// a number.
qint32 frmImportazioneProve::manifestazioneScelta() const
{
    const QTreeWidgetItem *riga = lstMan->currentItem();
    return riga ? riga->text(lstMan->columnCount() - 1).toInt() : 0;
}

void frmImportazioneProve::ElencaProveEsportate()
{
    // Cleared before the checks, so the tests of the previous event never stay under another one,
    // even when the read below fails.
    lstPro->clear();
    if (!copia_ || !copia_->aperta() || !lstMan->currentItem()) return;
    QList<ProvaEsportata> prove;
    try {
        prove = copia_->prove(manifestazioneScelta());
    } catch (const db::Errore &e) {
        Messaggio(Icona::Esclamazione, QStringLiteral("Impossibile Importare"),
                  TestoErrore(e.numero(), e.descrizione()));
    }
    // After a failed read prove is still empty, so no row is added.
    for (const ProvaEsportata &p : prove)
        AggiungiRiga(lstPro,
                     {p.nome, p.tipo, p.data, p.tempo,
                      p.concatenata ? QStringLiteral("SI") : QStringLiteral("NO")},
                     p.id, true);
}

void frmImportazioneProve::ImportaProve()
{
    const QList<qint32> prove = Spuntate(lstPro);
    if (RifiutaSenzaSpunte(prove)) return;
    // Read here, on the window's thread, because the work must not touch the widgets from its own.
    const qint32 idManCopia = manifestazioneScelta();
    esegui(
        [this, prove, idManCopia](const AvanzamentoImportazione &av) {
            return TestoNonImportati(::ImportaProve(*copia_, idManCopia, prove, IDManCorrente, av),
                                     QStringLiteral("Prove"));
        },
        {lstMan, lstPro, lblMan, Label1, cmdAnnulla, cmdImporta});
}
