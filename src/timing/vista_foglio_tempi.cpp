/*
 * Shows one crew's times in an editable grid, with the computed results in a second grid beside
 * it. Edits, deletions, a change of crew and a reload all go through the sheet object first; then
 * the affected models are refreshed and the results recomputed, which also announces the new
 * total. The two grids have no visible scroll bars of their own: the time grid's hidden bar drives
 * the result grid's, while the separate bar follows and moves the current row. Database errors are
 * caught here and shown to the user.
 */
#include "timing/vista_foglio_tempi.h"

#include "platform/messaggi.h"
#include "shell/db.h"
#include "timing/griglie_foglio.h"
#include "timing/linea_seriale.h"
#include "timing/lista_equipaggi_ui.h"
#include "shell/colonne_elenchi.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableView>

void MostraErroreTempi(const db::Errore &errore)
{
    MostraErroreLinea({errore.numero(), errore.descrizione()});
}

bool ConfermaCancellazioneTempo()
{
    return DomandaNo(QStringLiteral("Conferma Cancellazione"), QStringLiteral("Cancellare il Tempo Selezionato ?"), Icona::Domanda);
}

namespace {

// Digits start an edit; Delete and Backspace outside an edit ask to empty the cell; every other
// character is dropped.
class GrigliaTempi final : public QTableView {
public:
    GrigliaTempi(VistaFoglioTempi *vista) : QTableView(vista), vista_(vista) {}

protected:
    void keyPressEvent(QKeyEvent *k) override
    {
        // While an editor is open these two keys must reach it as ordinary editing keys, so the
        // deletion question belongs to the closed cell only.
        if (state() != EditingState
            && (k->key() == Qt::Key_Delete || k->key() == Qt::Key_Backspace)) {
            vista_->cancellaCellaCorrente();
            return;
        }
        const QString t = k->text();
        // Keys without printable text, such as arrows, Tab and Enter, pass on to the base class,
        // so navigation keeps working.
        if (!t.isEmpty() && t.at(0).isPrint() && SoloNumeriVal(t.at(0).unicode()) == 0) return;
        QTableView::keyPressEvent(k);
    }

private:
    VistaFoglioTempi *vista_;
};

// The results only: exactly as wide as its columns, the time grid takes the rest.
class GrigliaRisultati final : public QTableView {
public:
    using QTableView::QTableView;
    // The constructor gives this grid a fixed horizontal size policy, so the layout takes the
    // minimum width returned here as the actual width.
    QSize sizeHint() const override { return {minimumWidth(), QTableView::sizeHint().height()}; }
};

// Times sized to the latest of the day, penalties to four digits and more: a typed time must
// read back whole whatever the test is called.
void preparaGriglia(QTableView *g, std::map<int, QString> valori)
{
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->verticalHeader()->hide();
    g->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Scrolling by item makes a scroll value a row position rather than a pixel offset, and the
    // grids exchange these values directly.
    g->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    ColonneAlContenuto(g, std::move(valori));
}

} // namespace

VistaFoglioTempi::VistaFoglioTempi(OpzioniFoglio opzioni, QWidget *genitore)
    : QWidget(genitore), foglio_(opzioni)
{
    // A failed read is reported but does not stop construction: the sheet then works with the
    // default-constructed parameters. A defect noted inside parameters that were read is shown
    // too, and those parameters stay in use.
    try {
        parametri_ = LeggiParametri(IDManCorrente);
        if (!parametri_.difetto.isEmpty())
            MostraErroreTempi(db::Errore(parametri_.numeroDifetto, parametri_.difetto));
    } catch (const db::Errore &e) {
        MostraErroreTempi(e);
    }

    grT_ = new GrigliaTempi(this);
    grT_->setObjectName(QStringLiteral("grT"));
    grS_ = new GrigliaRisultati(this);
    grS_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    grS_->setObjectName(QStringLiteral("grS"));
    vBar_ = new QScrollBar(Qt::Vertical, this);
    vBar_->setObjectName(QStringLiteral("vBar"));

    modelloTempi_ = new ModelloTempi(this, foglio_);
    modelloRisultati_ = new ModelloRisultati(this, risultati_, foglio_);
    delegato_ = new DelegatoFoglio(this);
    grT_->setModel(modelloTempi_);
    grT_->setItemDelegate(delegato_);
    grT_->setSelectionMode(QAbstractItemView::SingleSelection);
    grT_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grT_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                          | QAbstractItemView::EditKeyPressed);
    grT_->setTabKeyNavigation(true);
    // The sheet is where typing goes: focusing it focuses the time grid's current cell.
    setFocusProxy(grT_);
    preparaGriglia(grT_, {{ColTImposto, CampioneOrario}, {ColTempoStart, CampioneOrario},
                          {ColTPassaggio, CampioneOrario}, {ColPenAgg, QStringLiteral("9999")}});
    grS_->setModel(modelloRisultati_);
    grS_->setFocusPolicy(Qt::NoFocus);
    grS_->setSelectionMode(QAbstractItemView::NoSelection);
    grS_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grS_->setEnabled(false);
    preparaGriglia(grS_, {{0, CampioneOrario}, {1, CampioneOrario}, {2, QStringLiteral("9999999")}});
    // Both grids need the same row height, or equal scroll positions would not put a crew's times
    // next to their results.
    grS_->verticalHeader()->setDefaultSectionSize(grT_->verticalHeader()->defaultSectionSize());

    auto *righe = new QHBoxLayout(this);
    righe->setContentsMargins(0, 0, 0, 0);
    righe->setSpacing(0);
    righe->addWidget(grT_, 1);
    righe->addWidget(grS_);
    righe->addWidget(vBar_);

    // The result grid shows from the same row as the time grid; the bar follows the current row
    // and moves it.
    connect(grT_->verticalScrollBar(), &QScrollBar::valueChanged, grS_->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(grT_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &corrente) {
                // The bar counts rows from 1 and the model from 0: row 4 puts the bar at 5.
                if (corrente.isValid()) vBar_->setValue(corrente.row() + 1);
                allineaGriglie();
            });
    connect(vBar_, &QScrollBar::valueChanged, this, [this](int valore) {
        const int riga = valore - 1;
        if (riga < 0 || riga >= foglio_.righe()) return;
        const QModelIndex c = grT_->currentIndex();
        // This stops the loop between bar and grid: when the bar was set from the current row,
        // that row is already current and nothing moves.
        if (c.isValid() && c.row() == riga) return;
        grT_->setCurrentIndex(
            modelloTempi_->index(riga, c.isValid() ? c.column() : int(ColTempoStart)));
    });
}

VistaFoglioTempi::~VistaFoglioTempi() = default;

void VistaFoglioTempi::allineaGriglie()
{
    grS_->verticalScrollBar()->setValue(grT_->verticalScrollBar()->value());
}

void VistaFoglioTempi::impostaBarra()
{
    ImpostaBarraRighe(vBar_, foglio_.righe());
}

void VistaFoglioTempi::showEvent(QShowEvent *evento)
{
    impostaBarra();
    QWidget::showEvent(evento);
}

bool VistaFoglioTempi::confermaEditorAperto()
{
    return delegato_->terminaEditorAperto(grT_);
}

void VistaFoglioTempi::mostraEquipaggio(qint32 idEqu, bool asi)
{
    // An open editor is ended before the sheet changes crew, because an edit is written to
    // whichever rows the sheet holds at that moment.
    confermaEditorAperto();
    try {
        foglio_.mostraEquipaggio(idEqu, asi);
    } catch (const db::Errore &e) {
        // Emptying the sheet keeps the previous crew's rows from standing under the new selection;
        // the steps below then run on no rows.
        foglio_.svuota();
        MostraErroreTempi(e);
    }
    modelloTempi_->ricarica();
    // The bar is set up for the new row count before the current cell moves, since that move
    // writes the row into the bar, which clamps values to its range.
    impostaBarra();
    if (foglio_.righe() > 0) grT_->setCurrentIndex(modelloTempi_->index(0, ColTempoStart));
    CalcolaTempiRiga();
}

void VistaFoglioTempi::ricarica()
{
    // The position is taken before the reload and restored afterwards by row and column, provided
    // the row still exists. After a failed read the models and the total are left alone.
    const QModelIndex c = grT_->currentIndex();
    try {
        foglio_.ricarica();
    } catch (const db::Errore &e) {
        MostraErroreTempi(e);
        return;
    }
    modelloTempi_->ricarica();
    if (c.isValid() && c.row() < foglio_.righe())
        grT_->setCurrentIndex(modelloTempi_->index(c.row(), c.column()));
    CalcolaTempiRiga();
}

void VistaFoglioTempi::CalcolaTempiRiga()
{
    // The leading :: is required: without it the name would find this method, which hides the free
    // function that does the computing.
    risultati_ = ::CalcolaTempiRiga(parametri_, foglio_.tutteLeRighe(), foglio_.asi());
    modelloRisultati_->ricarica();
    allineaGriglie();
    emit totaleCambiato(TestoNumero(risultati_.totale));
}

bool VistaFoglioTempi::modificaCella(int riga, int colonna, const QString &testo)
{
    std::vector<int> cambiate;
    try {
        // One edit can change several rows, so each returned row is refreshed. An empty list means
        // nothing changed: no signal goes out and the caller gets false.
        cambiate = foglio_.modifica(riga, colonna, testo);
    } catch (const db::Errore &e) {
        MostraErroreTempi(e);
        return false;
    }
    if (cambiate.empty()) return false;
    for (int r : cambiate) modelloTempi_->righeCambiate(r);
    // This signal precedes the recomputation, so a slot called directly still sees the old results
    // and total; the new total follows with totaleCambiato.
    emit scritto();
    CalcolaTempiRiga();
    return true;
}

void VistaFoglioTempi::cancellaCellaCorrente()
{
    const QModelIndex c = grT_->currentIndex();
    // Columns before the start time cannot be emptied from the keyboard. Emptying is an ordinary
    // edit with no text, so it shares the write, refresh and error path.
    if (!c.isValid() || c.column() < ColTempoStart) return;
    if (!ConfermaCancellazioneTempo()) return;
    modificaCella(c.row(), c.column(), QString());
}

void VistaFoglioTempi::impostaColorePositivo(const QColor &colore)
{
    modelloRisultati_->positivo_ = colore;
    modelloRisultati_->ricarica();
}
