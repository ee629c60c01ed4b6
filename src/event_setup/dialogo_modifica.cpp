/*
 * Runs the shared life of a row editor: impostaId stores the key and loads the row through the
 * derived class's carica, and scrivi performs the write and closes. A derived constructor calls
 * completa once its controls are in order; impostaId must wait until construction is over, because
 * carica is virtual.
 */
#include "event_setup/dialogo_modifica.h"

#include "event_setup/widget_util.h"
#include "platform/messaggi.h"
#include "shell/aiuti.h"
#include "shell/db.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

DialogoModifica::DialogoModifica(const char *nome, const char *titolo, const char *nomeEtichettaId,
                                 QWidget *genitore)
    : QDialog(genitore)
{
    setObjectName(QLatin1String(nome));
    setWindowTitle(QString::fromUtf8(titolo));
    lblID = Controllo<QLabel>(this, nomeEtichettaId);
    lblID->hide();
    cmdAgg = Pulsante(this, "cmdAgg", "Aggiungi");
    cmdMod = Pulsante(this, "cmdMod", "Modifica");
    cmdEli = Pulsante(this, "cmdEli", "Elimina");
    cmdAnnulla = Pulsante(this, "cmdAnnulla", "Annulla");
    // Keeps Enter in a field from pressing a button, since it serves as Tab here.
    for (QPushButton *p : {cmdAgg, cmdMod, cmdEli, cmdAnnulla}) p->setAutoDefault(false);
    connect(cmdAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    UscitaSenzaSalvare(cmdAnnulla);
}

void DialogoModifica::completa()
{
    InvioComeTab(this);
    ApplicaColoriFocus(this);
}

void DialogoModifica::impostaId(const QString &id)
{
    lblID->setText(id);
    const bool esiste = carica(this->id());
    cmdMod->setEnabled(esiste);
    cmdEli->setEnabled(esiste);
}

// Text that is no number gives 0, the key of a new row.
qint32 DialogoModifica::id() const { return lblID->text().toInt(); }

void DialogoModifica::scrivi(const std::function<void()> &scrittura, const QString &conferma)
{
    try {
        scrittura();
    } catch (const db::Errore &e) {
        Messaggio(Icona::Critico, windowTitle(), TestoErrore(e.numero(), e.descrizione()));
        return;
    }
    // Reached only after a successful write.
    hide();
    MostraMessaggio(conferma);
    accept();
}

void DialogoModifica::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Lets the show event finish before the focus moves.
    QTimer::singleShot(0, this, [this] {
        if (QWidget *w = primoCampo()) w->setFocus();
    });
}
