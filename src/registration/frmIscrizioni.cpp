/*
 * Builds the editable crew table and ties its model to the entry rules, the pick lists and the
 * archive search. A changed cell passes controllaCella, the whole row controllaRiga; once a row is
 * written, the column lists are refreshed. Sorting and closing both write the row under change
 * first. The constructor's order counts: checks and source go to the model, the model to the grid,
 * and only then are layout and columns adjusted.
 */
#include "registration/frmIscrizioni.h"

#include "platform/cursore.h"
#include "platform/messaggi.h"
#include "registration/equipaggi.h"
#include "registration/frmRicercaAnagrafica.h"
#include "registration/griglia_modifica.h"
#include "registration/tabella_iscrizioni.h"
#include "shell/ingrandita.h"
#include "shell/controlli.h"
#include "shell/database.h"
#include "shell/db.h"
#include "shell/manifestazione.h"

#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString NomeConnessione = QStringLiteral("frmIscrizioni");
// The field the cursor goes back to after a refusal or an archive copy.
const QString Numero = QStringLiteral("Num");
} // namespace

QString frmIscrizioni::FileLayout() { return QDir(PercorsoDati).filePath(QStringLiteral("GrIsSet.grx")); }

frmIscrizioni::frmIscrizioni(QWidget *genitore) : QDialog(genitore)
{
    setObjectName(QStringLiteral("frmIscrizioni"));
    setWindowTitle(QStringLiteral("Tabella Iscrizioni"));
    // Opens maximised, as the other windows of the race day.
    Ingrandisci(this);

    auto *barra = new QLabel(QStringLiteral("ISCRIZIONI"));
    barra->setAlignment(Qt::AlignCenter);
    grIS = new GrigliaModifica;
    grIS->setObjectName(QStringLiteral("grIS"));
    // Rows one line of text high: the style's default row is near twice that, and a long entry
    // list is read many crews at a time.
    grIS->verticalHeader()->setMinimumSectionSize(grIS->fontMetrics().height() + 6);
    // The minimum gets the same height so that it cannot stand above the default: with a font 16
    // pixels high both are 22.
    grIS->verticalHeader()->setDefaultSectionSize(grIS->fontMetrics().height() + 6);
    auto *cmdRic = PulsanteSenzaInvio(nullptr, "cmdRic", QStringLiteral("Ricerca in Archivio"));
    auto *cmdEsci = PulsanteSenzaInvio(nullptr, "cmdEsci", QStringLiteral("Esci"));

    auto *pulsanti = new QHBoxLayout;
    pulsanti->addWidget(cmdRic);
    pulsanti->addStretch();
    pulsanti->addWidget(cmdEsci);
    auto *l = new QVBoxLayout(this);
    l->addWidget(barra);
    l->addWidget(grIS, 1);
    l->addLayout(pulsanti);

    // Left out of the window's layout, so that it can float over the grid; done() places it.
    frmSave = new QFrame(this);
    frmSave->setObjectName(QStringLiteral("frmSave"));
    frmSave->setFrameShape(QFrame::Box);
    auto *lblSave = new QLabel(QStringLiteral("Salvataggio in Corso... ATTENDERE PREGO"), frmSave);
    lblSave->setObjectName(QStringLiteral("lblSave"));
    (new QVBoxLayout(frmSave))->addWidget(lblSave);
    // No outer layout sizes the frame, and done() needs its real size to centre it.
    frmSave->adjustSize();
    frmSave->hide();

    CursoreAttesa attesa;
    // The checks below capture this copy, so the window stays with the event it was opened on.
    const qint32 idMan = IDManCorrente;
    QSqlDatabase conn = ApriConnessione(NomeConnessione);
    modello_ = new ModelloGriglia(conn, ColonneIscrizioni(), true, this);
    ApplicaRegoleIscrizione(*modello_, idMan, conn);
    modello_->controllaCella = [this, idMan](int riga, const QString &campo, const QVariant &valore) {
        const EsitoCella esito = ControllaCellaIscrizione(
            campo, valore, modello_->valore(riga, Numero),
            modello_->valore(riga, QStringLiteral("IDEqu")).toInt(), idMan);
        // This outcome also moves the cursor to the number cell. The value is refused all the
        // same, since only Accettata returns true.
        if (esito == EsitoCella::TornaAlNumero) grIS->tornaA(riga, Numero);
        return esito == EsitoCella::Accettata;
    };
    modello_->controllaRiga = [idMan](int, QVariantMap &valori) {
        return ControllaRigaIscrizione(valori, idMan);
    };
    modello_->impostaSorgente(QStringLiteral("Equipaggi"),
                              QStringLiteral("SELECT * FROM Equipaggi WHERE IDMan_FK=?"), {idMan}, Numero);
    grIS->impostaModello(modello_);
    grIS->impostaCampoRitorno(Numero);
    // One key would otherwise take a crew and all its times; a whole selection (Ctrl+A, the
    // grid's corner) is asked about by its count.
    grIS->consentiEliminazione(true, ConfermaEliminazioneEquipaggio);
    grIS->caricaLayout(FileLayout());
    // Hidden after the layout is loaded, so that a saved layout cannot bring the column back.
    grIS->setColumnHidden(0, true);
    modello_->impostaElenco(QStringLiteral("IDGru_FK"), VociGruppiIscrizione(idMan));
    modello_->impostaElenco(QStringLiteral("IDSqu_FK"), VociSquadreIscrizione(idMan));
    AggiornaElenchiColonne(*modello_);
    // When groups are assigned by vehicle year the user may not choose one, so the column is
    // read-only.
    modello_->impostaSolaLettura(QStringLiteral("IDGru_FK"), LeggiRagAuto(idMan));

    connect(modello_, &ModelloGriglia::rigaScritta, this, [this] { AggiornaElenchiColonne(*modello_); });
    connect(grIS->horizontalHeader(), &QHeaderView::sectionClicked, this, &frmIscrizioni::Ordina);
    connect(cmdRic, &QPushButton::clicked, this, &frmIscrizioni::RicercaInArchivio);
    connect(cmdEsci, &QPushButton::clicked, this, &QDialog::reject);
}

frmIscrizioni::~frmIscrizioni()
{
    // The model holds the connection; it goes first so the connection can be removed.
    delete modello_;
    ChiudiConnessione(NomeConnessione);
}

// Sorting moves rows about, so the row under change is written first; if it is refused, the order
// stays as it was.
void frmIscrizioni::Ordina(int colonna)
{
    if (!grIS->scriviRigaCorrente()) return;
    try {
        modello_->sort(colonna);
    } catch (const db::Errore &e) {
        MostraErroreGriglia(e.descrizione());
    }
}

void frmIscrizioni::RicercaInArchivio()
{
    {
        // The inner block destroys the search window before the copy starts; its answer is left in
        // IDEquRicerca, where 0 means nothing was chosen.
        frmRicercaAnagrafica ricerca(this);
        ricerca.exec();
    }
    if (IDEquRicerca == 0) return;
    const qint32 idEqu = IDEquRicerca;
    // Cleared once read, so that this crew is not taken for the answer to a later search.
    IDEquRicerca = 0;
    int riga = grIS->currentIndex().isValid() ? grIS->currentIndex().row() : modello_->righeDati();
    // The copy returns the row it ended on, which may differ from the one asked for; the cursor
    // follows the returned one.
    riga = CopiaDaArchivio(*modello_, riga, idEqu);
    grIS->setCurrentIndex(modello_->index(riga, modello_->colonnaDi(Numero)));
}

void frmIscrizioni::done(int risultato)
{
    // A second call skips the saving and only passes the result on.
    if (!chiuso_) {
        chiuso_ = true;
        // A row being changed is written as leaving it would; a refused row is told and dropped,
        // since closing is never refused.
        grIS->scriviRigaCorrente();
        CursoreAttesa attesa;
        // Centred by halving the space left: a window 1000 wide and a frame 300 wide give x = 350.
        frmSave->move((width() - frmSave->width()) / 2, (height() - frmSave->height()) / 2);
        frmSave->show();
        frmSave->raise();
        // Painted at once, because the event loop does not run while the database is being
        // reopened and the notice might otherwise not appear.
        frmSave->repaint();
        try {
            // A failure here is told, then the layout is still saved and the window closes.
            RiapriDatabase();
        } catch (const db::Errore &e) {
            Messaggio(Icona::Critico, QStringLiteral("Attenzione: Errore!"),
                      TestoErrore(e.numero(), e.descrizione()));
        }
        grIS->salvaLayout(FileLayout());
    }
    QDialog::done(risultato);
}
