/*
 * Lists the groups of the current event and starts the classification of the selected one, printed
 * or sent to Excel depending on a flag set at construction. The constructor builds the controls,
 * fills the list and connects both the button and a double click to StampaClassificaGruppo. That
 * method reads the group's id back from the hidden first column and passes it on with
 * DataClassifica, which the opener may set beforehand and which done clears.
 */
#include "reports/frmClassificaDiGruppo.h"

#include "platform/messaggi.h"
#include "reports/comandi_classifiche.h"
#include "reports/dati_report.h"
#include "scoring/classifiche.h"
#include "shell/aiuti.h"
#include "shell/colonne_elenchi.h"
#include "shell/db.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

FinestraClassificaGruppo::FinestraClassificaGruppo(bool inExcel, QWidget *genitore)
    : QDialog(genitore), inExcel_(inExcel)
{
    setObjectName(inExcel ? QStringLiteral("frmClassificaDiGruppoExcel")
                          : QStringLiteral("frmClassificaDiGruppo"));
    setWindowTitle(inExcel ? QStringLiteral("Classifica di Raggruppamento in Excel")
                           : QStringLiteral("Classifica di Raggruppamento"));
    const QFont tahoma(QStringLiteral("Tahoma"));

    Label1 = new QLabel(QStringLiteral("Selezionare il Raggruppamento di cui si Desidera la Classifica"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    lstRag = new QTreeWidget(this);
    lstRag->setObjectName(QStringLiteral("lstRag"));
    lstRag->setHeaderLabels({QStringLiteral("ID"), QStringLiteral("Descrizione"),
                             QStringLiteral("Fattore Moltip.")});
    lstRag->setRootIsDecorated(false);
    lstRag->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstRag->setSelectionMode(QAbstractItemView::SingleSelection);
    lstRag->setToolTip(QStringLiteral("Doppio Click per Stampare la Classifica di Raggruppamento"));
    lstRag->setColumnHidden(0, true); // the key is there to be read, not seen
    cmdStampa = new QPushButton(inExcel ? QStringLiteral("Stampa in Excel") : QStringLiteral("Stampa"), this);
    cmdStampa->setObjectName(QStringLiteral("cmdStampa"));
    cmdEsci = new QPushButton(QStringLiteral("Esci"), this);
    cmdEsci->setObjectName(QStringLiteral("cmdEsci"));
    for (QWidget *w : std::initializer_list<QWidget *>{Label1, lstRag, cmdStampa, cmdEsci}) w->setFont(tahoma);
    for (QPushButton *p : {cmdStampa, cmdEsci}) p->setAutoDefault(false);

    auto *v = new QVBoxLayout(this);
    v->addWidget(Label1);
    v->addWidget(lstRag);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addWidget(cmdStampa);
    pulsanti->addWidget(cmdEsci);
    v->addLayout(pulsanti);
    resize(460, 360);
    ColonneAlContenuto(lstRag);

    // A database error is reported here and does not leave the constructor. The window still
    // opens, and with no row to select the print command does nothing.
    try {
        QSqlQuery q = db::esegui(
            QStringLiteral("SELECT IDGru, Nom, Fat FROM Raggruppamenti WHERE IDMan_FK=? ORDER BY IDGru"),
            {IDManCorrente});
        while (q.next())
            new QTreeWidgetItem(lstRag, {q.value(0).toString(), q.value(1).toString(),
                                         report::TestoValore(q.value(2))});
    } catch (const db::Errore &e) {
        Messaggio(Icona::Critico, QStringLiteral("Attenzione"), TestoErrore(e.numero(), e.descrizione()));
    }

    connect(cmdStampa, &QPushButton::clicked, this, &FinestraClassificaGruppo::StampaClassificaGruppo);
    // The signal carries the item and the column, which Qt drops because the slot takes no
    // arguments; the slot relies on the double click having selected the row.
    connect(lstRag, &QTreeWidget::itemDoubleClicked, this, &FinestraClassificaGruppo::StampaClassificaGruppo);
    connect(cmdEsci, &QPushButton::clicked, this, &QDialog::reject);
    InstallaGuida(this);
}

// Esci, Esc and the window's close button all end in done, so clearing the day here covers each of
// them. A window shown again then starts from the whole event.
void FinestraClassificaGruppo::done(int risultato)
{
    DataClassifica.clear();
    QDialog::done(risultato);
}

void FinestraClassificaGruppo::StampaClassificaGruppo()
{
    const QList<QTreeWidgetItem *> scelti = lstRag->selectedItems();
    if (scelti.isEmpty()) return;
    const qint32 idGru = scelti.constFirst()->text(0).toInt();
    // The lambda holds idGru by reference, so it has to run before this method returns.
    // DataClassifica is read when the lambda runs.
    GeneraAParte([&] { GeneraClassifica(0, idGru, DataClassifica, false, false, inExcel_, false); });
}

// The two classes differ only in the flag, which sets the texts, the object name and the output.
frmClassificaDiGruppo::frmClassificaDiGruppo(QWidget *g) : FinestraClassificaGruppo(false, g) {}
frmClassificaDiGruppoExcel::frmClassificaDiGruppoExcel(QWidget *g) : FinestraClassificaGruppo(true, g) {}
