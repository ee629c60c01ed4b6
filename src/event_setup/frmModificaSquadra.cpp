/*
 * Edits one team of the current event, which has a name and nothing else to type. The add and
 * change buttons refuse an empty name through nomeDato() before anything is written, and deletion
 * asks first. Each write is a lambda holding copies of the name or key, handed to scrivi() with
 * the message for the user.
 */
#include "event_setup/frmModificaSquadra.h"

#include "event_setup/squadre.h"
#include "event_setup/widget_util.h"
#include "platform/messaggi.h"
#include "shell/database.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmModificaSquadra::frmModificaSquadra(QWidget *genitore)
    : DialogoModifica("frmModificaSquadra", "Modifica Squadra", "lblIDSqu", genitore)
{
    txtNom = Campo(this, "txtNom");
    auto *lblNom = Controllo<QLabel>(this, "lblNom");
    lblNom->setText(QStringLiteral("Nome della Squadra : "));
    auto *g = new QGridLayout(this);
    g->addWidget(lblNom, 0, 0);
    g->addWidget(txtNom, 0, 1);
    g->addWidget(lblID, 1, 0);
    g->addLayout(FilaPulsanti({cmdAgg, cmdMod, cmdEli}, cmdAnnulla), 2, 0, 1, 2);
    OrdineTab({txtNom, cmdAgg, cmdMod, cmdEli, cmdAnnulla});
    completa();

    connect(cmdAgg, &QPushButton::clicked, this, [this] {
        if (!nomeDato("Impossbile Aggiungere")) return;
        const QString nome = txtNom->text();
        scrivi([nome] { AggiungiSquadra(IDManCorrente, nome); }, QStringLiteral("Squadra Aggiunta"));
    });
    connect(cmdMod, &QPushButton::clicked, this, [this] {
        if (!nomeDato("Impossibile Aggiungere")) return;
        const QString nome = txtNom->text();
        const qint32 idSqu = id();
        // Renaming goes by the team's key alone, while adding and deleting also pass the current
        // event.
        scrivi([nome, idSqu] { RinominaSquadra(idSqu, nome); }, QStringLiteral("Squadra Modificata"));
    });
    connect(cmdEli, &QPushButton::clicked, this, [this] {
        if (!DomandaNo(QStringLiteral("Eliminare ?"), QStringLiteral("Eliminare la Squadra ?"), Icona::Domanda)) return;
        const qint32 idSqu = id();
        scrivi([idSqu] { EliminaSquadra(IDManCorrente, idSqu); }, QStringLiteral("Squadra Eliminata"));
    });
}

// Whether the team exists is told by the flag and not by the name, so a stored empty name still
// counts as found. When the team is missing, txtNom is left as it was.
bool frmModificaSquadra::carica(qint32 id)
{
    bool trovata = false;
    const QString nome = NomeSquadra(id, &trovata);
    if (trovata) txtNom->setText(nome);
    return trovata;
}

QWidget *frmModificaSquadra::primoCampo() const { return txtNom; }

bool frmModificaSquadra::nomeDato(const char *titolo)
{
    if (!txtNom->text().isEmpty()) return true;
    Messaggio(Icona::Critico, QLatin1String(titolo), QStringLiteral("Inserire il Nome della Squadra"));
    txtNom->setFocus();
    return false;
}
