/*
 * Reads the whole crew archive when the window opens and narrows it in memory as the user types.
 * The chosen key travels through the shared IDEquRicerca: the constructor sets it to 0,
 * SelezionaEquipaggio fills it and closes the window, and EquipaggioDallArchivio reads it once the
 * window is gone. Callers should use that function, which also clears the variable afterwards.
 */
#include "registration/frmRicercaAnagrafica.h"

#include "platform/cursore.h"
#include "platform/messaggi.h"
#include "shell/colonne_elenchi.h"
#include "shell/database.h"
#include "shell/db.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The order must match both the header labels and the texts given to each row in
// RiempiElencoAnagrafica, since cells are reached by these numbers.
enum Colonna { Coducente, Navigatore, Veicolo, Anno, Manifestazione, ID };
}

frmRicercaAnagrafica::frmRicercaAnagrafica(QWidget *genitore) : QDialog(genitore)
{
    setObjectName(QStringLiteral("frmRicercaAnagrafica"));
    setWindowTitle(QStringLiteral("Ricerca nell'Anagrafica"));
    // Escape and the close box do not pass through the Annulla handler below, so the 0 set here is
    // what makes them mean no choice.
    IDEquRicerca = 0;

    txtRic = new QLineEdit(this);
    txtRic->setObjectName(QStringLiteral("txtRic"));
    lstEqu = new QTreeWidget(this);
    lstEqu->setObjectName(QStringLiteral("lstEqu"));
    lstEqu->setRootIsDecorated(false);
    lstEqu->setAllColumnsShowFocus(true);
    lstEqu->setHeaderLabels({QStringLiteral("Coducente"), QStringLiteral("Navigatore"),
                             QStringLiteral("Veicolo"), QStringLiteral("Anno"),
                             QStringLiteral("Manifestazione"), QStringLiteral("ID")});
    lstEqu->setColumnHidden(ID, true);
    lstEqu->headerItem()->setTextAlignment(Anno, Qt::AlignRight | Qt::AlignVCenter);
    ColonneAlContenuto(lstEqu);
    auto *cmdSeleziona =
        new QPushButton(QStringLiteral("SELEZIONA L'EQUIPAGGIO ED INSERISCILO NELLE ISCRIZIONI"), this);
    cmdSeleziona->setObjectName(QStringLiteral("cmdSeleziona"));
    auto *cmdAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    // Push buttons in a QDialog are auto-default: without this, Enter in the search box would
    // press one of them.
    for (QPushButton *b : {cmdSeleziona, cmdAnnulla}) b->setAutoDefault(false);

    auto *riga = new QHBoxLayout;
    riga->addWidget(new QLabel(QStringLiteral("Ricerca : "), this));
    riga->addWidget(txtRic);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addWidget(cmdSeleziona, 1);
    pulsanti->addWidget(cmdAnnulla);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(riga);
    layout->addWidget(new QLabel(QStringLiteral("EQUIPAGGI"), this));
    layout->addWidget(lstEqu, 1);
    layout->addLayout(pulsanti);
    resize(900, 500);

    connect(txtRic, &QLineEdit::textChanged, this, [this] { RiempiElencoAnagrafica(); });
    connect(lstEqu, &QTreeWidget::itemDoubleClicked, this, [this] { SelezionaEquipaggio(); });
    connect(cmdSeleziona, &QPushButton::clicked, this, [this] { SelezionaEquipaggio(); });
    connect(cmdAnnulla, &QPushButton::clicked, this, [this] {
        IDEquRicerca = 0;
        reject();
    });

    CursoreAttesa attesa;
    try {
        // If the read fails, archivio_ stays empty and the window still opens, with no crews to
        // choose.
        archivio_ = CaricaArchivio();
    } catch (const db::Errore &e) {
        Messaggio(Icona::Critico, windowTitle(), TestoErrore(e.numero(), e.descrizione()));
    }
    // The first fill is called by hand, as no text has changed yet to trigger it.
    RiempiElencoAnagrafica();
}

void frmRicercaAnagrafica::RiempiElencoAnagrafica()
{
    lstEqu->clear();
    QList<QTreeWidgetItem *> righe;
    for (const RigaArchivio &r : FiltraArchivio(archivio_, txtRic->text())) {
        auto *riga = new QTreeWidgetItem({r.conduttore, r.navigatore, r.veicolo, r.anno,
                                          r.manifestazione, QString::number(r.idEqu)});
        riga->setTextAlignment(Anno, Qt::AlignRight | Qt::AlignVCenter);
        righe << riga;
    }
    // The rows have no owner until this call hands them to the list in one go; the clear() of the
    // next filling deletes them.
    lstEqu->addTopLevelItems(righe);
    // Choosing right after typing takes the first crew found.
    if (!righe.isEmpty()) lstEqu->setCurrentItem(righe.first());
}

void frmRicercaAnagrafica::SelezionaEquipaggio()
{
    const QTreeWidgetItem *riga = lstEqu->currentItem();
    // With no row found the window stays open and the key stays 0.
    if (!riga) return;
    IDEquRicerca = riga->text(ID).toInt();
    accept();
}

qint32 EquipaggioDallArchivio(QWidget *genitore)
{
    {
        // The inner block destroys the window, with its copy of the archive, before the key is
        // read. The result of exec() is not needed: a choice of crew 42 leaves 42 in IDEquRicerca,
        // any other way out leaves 0.
        frmRicercaAnagrafica ricerca(genitore);
        ricerca.exec();
    }
    const qint32 id = IDEquRicerca;
    IDEquRicerca = 0;
    return id;
}
