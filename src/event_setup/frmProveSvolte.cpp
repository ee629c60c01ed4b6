/*
 * Loads the tests of the event in IDManCorrente into checkable rows when the dialog is built, and
 * on OK turns the rows back into records and saves them. The rows are the only place where pending
 * changes live, so each carries its test's key as text. A failed write leaves the dialog open with
 * its marks as they were, ready for another try.
 */
#include "event_setup/frmProveSvolte.h"

#include "event_setup/campi.h"
#include "event_setup/prove_svolte.h"
#include "event_setup/widget_util.h"
#include "platform/messaggi.h"
#include "shell/aiuti.h"
#include "shell/database.h"
#include "shell/db.h"
#include "shell/frmAttesa.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

frmProveSvolte::frmProveSvolte(QWidget *genitore) : QDialog(genitore)
{
    setObjectName(QStringLiteral("frmProveSvolte"));
    setWindowTitle(QStringLiteral("Prove Svolte"));
    lblTitolo = Controllo<QLabel>(this, "lblTitolo");
    lblTitolo->setText(QStringLiteral("Selezionare e/o Modificare le Prove Svolte"));
    lstProve = NuovoElenco(this, "lstProve",
                           {QStringLiteral("Nome"), QStringLiteral("Data"), QStringLiteral("ID")});
    lstProve->setToolTip(QString());
    cmdOK = Pulsante(this, "cmdOK", "OK - Salva");
    cmdAnnulla = Pulsante(this, "cmdAnnulla", "Annulla");
    auto *v = new QVBoxLayout(this);
    v->addWidget(lblTitolo);
    v->addWidget(lstProve);
    v->addLayout(FilaPulsanti({cmdAnnulla}, cmdOK));

    for (const ProvaSvolta &p : ElencoProveSvolte(IDManCorrente)) {
        auto *riga = new QTreeWidgetItem({p.nome, p.data, QString::number(p.id)});
        // Without this flag the mark would be drawn but could not be clicked.
        riga->setFlags(riga->flags() | Qt::ItemIsUserCheckable);
        // Setting a state also makes the check box appear: an item that has none shows no box, so
        // unchecked is set explicitly.
        riga->setCheckState(0, p.svolta ? Qt::Checked : Qt::Unchecked);
        lstProve->addTopLevelItem(riga);
    }
    connect(cmdOK, &QPushButton::clicked, this, &frmProveSvolte::cmdOK_Click);
    connect(cmdAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

void frmProveSvolte::cmdOK_Click()
{
    QList<ProvaSvolta> prove;
    for (int r = 0; r < lstProve->topLevelItemCount(); ++r) {
        const QTreeWidgetItem *riga = lstProve->topLevelItem(r);
        // Column 2 holds the key written by QString::number in the constructor, so toInt gives it
        // back unchanged. A change in the column order must be made in both places.
        prove.append({riga->text(2).toInt(), riga->text(0), riga->text(1),
                      riga->checkState(0) == Qt::Checked});
    }
    // The job holds prove by reference, so the list has to outlive it; an error raised in the
    // write is expected to arrive here as db::Errore.
    try {
        // On a thread of its own: on a slow disk the commit takes seconds, and the windows answer
        // meanwhile.
        EseguiSullArchivio(QStringLiteral("Scrittura dell'Archivio in Corso..."),
                           [&prove](const AvanzamentoLavoro &) { SalvaProveSvolte(prove); });
    } catch (const db::Errore &e) {
        Messaggio(Icona::Critico, windowTitle(), TestoErrore(e.numero(), e.descrizione()));
        return;
    }
    // Hidden first so that the message stands alone. If the dialog was opened with exec(), hiding
    // it ends that loop, but exec() cannot return before this slot does, and by then accept() has
    // set the result.
    hide();
    MostraMessaggio(QStringLiteral("Prove Modificate"));
    accept();
}
