/*
 * Fills a list with the events read from the database and makes the chosen one current. The query
 * runs once, in the constructor, so the list does not follow later changes. The button and a
 * double click both lead to selezionaManifestazione, which takes the event's ID back from the
 * row's first column.
 */
#include "shell/frmCambiaManifestazione.h"

#include "platform/messaggi.h"
#include "shell/aiuti.h"
#include "shell/colonne_elenchi.h"
#include "shell/db.h"
#include "shell/manifestazione.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

frmCambiaManifestazione::frmCambiaManifestazione(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCambiaManifestazione"));
    setWindowTitle(QStringLiteral("Cambia Manifestazione Attiva"));
    resize(760, 420);

    auto *label1 = new QLabel(QStringLiteral("SELEZIONARE LA MANIFESTAZIONE CON CUI SI DESIDERA OPERARE"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setAlignment(Qt::AlignCenter);
    QFont grassetto = label1->font();
    grassetto.setBold(true);
    label1->setFont(grassetto);

    lstMan = new QTreeWidget(this);
    lstMan->setObjectName(QStringLiteral("lstMan"));
    lstMan->setRootIsDecorated(false);
    lstMan->setHeaderLabels({QStringLiteral("ID"), QStringLiteral("Nome"),
                             QString::fromUtf8("Località"), QStringLiteral("Data"),
                             QStringLiteral("Club Organizz.")});
    lstMan->setSelectionMode(QAbstractItemView::SingleSelection);
    // The column order is that of the headers, and IDMan must stay first because the choice is
    // read from column 0. In SQL, joining a NULL with || gives NULL, so without ifnull one absent
    // date would blank the other too; with only DaDat set the cell reads "DaDat - ".
    QSqlQuery q = db::esegui(QStringLiteral("SELECT IDMan, Nom, Loc, ifnull(DaDat,'') || ' - ' || "
                                            "ifnull(ADat,''), Clu FROM Manifestazioni "
                                            "ORDER BY IDMan DESC"));
    while (q.next()) {
        QStringList riga;
        for (int i = 0; i < 5; ++i) riga << q.value(i).toString();
        lstMan->addTopLevelItem(new QTreeWidgetItem(riga));
    }
    // No row starts out chosen, so pressing the button at once changes nothing.
    lstMan->setCurrentItem(nullptr);
    ColonneAlContenuto(lstMan);

    auto *cmdSeleziona = new QPushButton(QStringLiteral("CAMBIA MANIFESTAZIONE"), this);
    cmdSeleziona->setObjectName(QStringLiteral("cmdSeleziona"));
    auto *cmdAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    connect(cmdSeleziona, &QPushButton::clicked, this, &frmCambiaManifestazione::selezionaManifestazione);
    connect(lstMan, &QTreeWidget::itemDoubleClicked, this,
            &frmCambiaManifestazione::selezionaManifestazione);
    connect(cmdAnnulla, &QPushButton::clicked, this, &QDialog::reject);

    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cmdSeleziona);
    pulsanti->addWidget(cmdAnnulla);
    auto *l = new QVBoxLayout(this);
    l->addWidget(label1);
    l->addWidget(lstMan);
    l->addLayout(pulsanti);
    InstallaGuida(this);
}

void frmCambiaManifestazione::selezionaManifestazione()
{
    const QList<QTreeWidgetItem *> scelte = lstMan->selectedItems();
    if (scelte.isEmpty()) return;
    // Zero means the change was made; any other number is the error to word, and the dialog stays
    // open for another try.
    if (const int errore = ImpostaManifestazioneCorrente(scelte.first()->text(0).toInt())) {
        Messaggio(Icona::Esclamazione, QStringLiteral("Impossibile Cambiare Manifestazione"),
                  TestoManifestazioneNonSalvata(errore)
                      + QStringLiteral("\n\nLa Manifestazione Corrente Resta Quella di Prima."));
        return;
    }
    // The list leaves the screen before the confirmation shows; accept() comes last because hide()
    // alone would not set an accepted result.
    hide();
    MostraMessaggio(QStringLiteral("Manifestazione Selezionata"));
    accept();
}
