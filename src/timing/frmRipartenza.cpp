/*
 * Adds to the shared start-time window of FinestraOrari the choice of the time control from which
 * a restart takes effect. The constructor passes the window's texts to the base and fills a list
 * with the time controls; the two overrides then answer from its current row, sceltaValida with
 * whether there is one and provaIniziale with its id.
 */
#include "timing/frmRipartenza.h"

#include "platform/messaggi.h"
#include "shell/colonne_elenchi.h"
#include "shell/db.h"
#include "timing/vista_foglio_tempi.h"

#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The order must match both the header labels and the texts given to each row.
enum { ColNome, ColTempoImposto, ColIDPro };
const QString TestoScelta = QStringLiteral("Selezionare il Primo CO Influenzato dalla Ripartenza");
} // namespace

frmRipartenza::frmRipartenza(QWidget *genitore)
    : FinestraOrari({"frmRipartenza", "Crea Ripartenza", "Genera Orari Di Ripartenza",
                     "RICEZIONE DA CP520-CP540",
                     "Orario Di Ripartenza del Primo Veicolo :  (hh:mm:ss)", "Ripartenza Creata"},
                    genitore)
{
    auto *lblInfo = new QLabel(
        QStringLiteral("Selezionare il Primo Controllo Orario Immediatamente Seguente alla Ripartenza"), this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lstPro_ = new QTreeWidget(this);
    lstPro_->setObjectName(QStringLiteral("lstPro"));
    lstPro_->setRootIsDecorated(false);
    lstPro_->setHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Tempo Imposto"),
                              QStringLiteral("IDPro")});
    // The hidden column carries the id that provaIniziale reads back from the chosen row.
    lstPro_->setColumnHidden(ColIDPro, true);
    ColonneAlContenuto(lstPro_);
    zonaVariante()->addWidget(lblInfo);
    zonaVariante()->addWidget(lstPro_);

    // After a failed read the list stays empty or partly filled; with no row, both overrides
    // refuse.
    try {
        for (const ControlloOrario &c : ControlliOrari())
            new QTreeWidgetItem(lstPro_, {c.nom, c.tem, QString::number(c.idPro)});
    } catch (const db::Errore &e) {
        MostraErroreTempi(e);
    }
    if (lstPro_->topLevelItemCount() > 0) lstPro_->setCurrentItem(lstPro_->topLevelItem(0));
}

bool frmRipartenza::sceltaValida()
{
    if (lstPro_->currentItem()) return true;
    Messaggio(Icona::Esclamazione, QStringLiteral("Impossibile Generare gli Orari"), TestoScelta);
    return false;
}

bool frmRipartenza::provaIniziale(std::optional<qint32> &daIDPro)
{
    // Without a chosen time control a restart has no place to begin: nothing is written.
    if (!lstPro_->currentItem()) {
        Messaggio(Icona::Esclamazione, QStringLiteral("Impossibile Salvare"), TestoScelta);
        return false;
    }
    // daIDPro is written only when the result is true; on a refusal the caller's value is
    // untouched.
    daIDPro = lstPro_->currentItem()->text(ColIDPro).toInt();
    return true;
}
