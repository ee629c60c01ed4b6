/*
 * Builds the window that imports whole events and starts the import. The base class supplies the
 * list of the copy's events, with a check box on each row, and the constructor adds the buttons
 * and the layout. Importa collects the ticked keys, stops if there are none, and hands the
 * transfer to esegui, whose run ends with the text of what was left out.
 */
#include "exchange/frmImportazione.h"

#include "shell/controlli.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

frmImportazione::frmImportazione(QWidget *genitore)
    : FinestraImportazione(
          genitore, QStringLiteral("Importazione Dati"), true,
          {{FaseImportazione::Manifestazione, "Manifestazione:", "lblMan"},
           {FaseImportazione::Prova, "Prova:", "lblPro"},
           {FaseImportazione::TempiEquipaggio, "Tempi dell'Equipaggio:", "lblEq2"},
           {FaseImportazione::Tempi, "Tempi : ", "lblTem"},
           {FaseImportazione::Equipaggio, "Dati Anagrafici dell'Equipaggio:", "lblEq"},
           {FaseImportazione::Quote, "Quote di Iscrizione dell'Equipaggio:", "lblEq3"}})
{
    setObjectName(QStringLiteral("frmImportazione"));
    cmdTutte = PulsanteSenzaInvio(this, "cmdTutte", "Seleziona Tutte");
    cmdImporta = PulsanteSenzaInvio(this, "cmdImporta", "Importa");
    cmdAnnulla = PulsanteSenzaInvio(this, "cmdAnnulla", "Annulla");
    // Sets each row to checked instead of toggling it, so a second click changes nothing.
    connect(cmdTutte, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < lstMan->topLevelItemCount(); ++i)
            lstMan->topLevelItem(i)->setCheckState(0, Qt::Checked);
    });
    connect(cmdImporta, &QPushButton::clicked, this, &frmImportazione::ImportaManifestazioni);
    connect(cmdAnnulla, &QPushButton::clicked, this, [this] { chiudiDaCodice(QDialog::Rejected); });

    auto *pulsanti = new QHBoxLayout;
    pulsanti->addWidget(cmdTutte);
    pulsanti->addStretch();
    pulsanti->addWidget(cmdImporta);
    pulsanti->addWidget(cmdAnnulla);
    auto *l = new QVBoxLayout(this);
    l->addWidget(lstMan);
    l->addWidget(lblImp);
    l->addWidget(frmImp);
    l->addLayout(pulsanti);
    resize(560, 380);
}

void frmImportazione::ImportaManifestazioni()
{
    const QList<qint32> eventi = Spuntate(lstMan);
    if (RifiutaSenzaSpunte(eventi)) return;
    // The keys are captured by value because the work runs on a thread of its own, which must not
    // read the list. The leading :: picks the free function; without it the name would resolve to
    // this member.
    esegui(
        [this, eventi](const AvanzamentoImportazione &av) {
            return TestoNonImportati(::ImportaManifestazioni(*copia_, eventi, av),
                                     QStringLiteral("Manifestazioni"));
        },
        {lstMan, cmdAnnulla, cmdImporta, cmdTutte});
}
