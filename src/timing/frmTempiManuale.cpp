/*
 * Edits the times of one crew at a time and, on request, lists crews with wrong or missing times.
 * Any change of the current row in lstEq_ leads to scegliEquipaggio, which sets the heading and
 * loads the sheet; the sheet reports its total and each write back through signals. The search
 * fills treeEq_, which covers the crew list, and a click there selects the crew and the cell
 * concerned. While that tree is visible, a write starts the search again. Rows are tied to
 * equipaggi_ by index, so that vector must stay unchanged after the constructor loads it.
 */
#include "timing/frmTempiManuale.h"

#include "platform/avanzamento.h"
#include "platform/cursore.h"
#include "platform/messaggi.h"
#include "shell/ingrandita.h"
#include "shell/db.h"
#include "shell/etichetta_nome.h"
#include "timing/lista_equipaggi_ui.h"
#include "timing/ricerca_tempi.h"
#include "timing/vista_foglio_tempi.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString TestoCerca = QStringLiteral("Cerca Tempi Errati/Mancanti");
const QString TestoNascondi = QStringLiteral("Nascondi Lista");

// The kind of a node (EQ, PR, PA, AR) and the id behind it, from its key.
QString tipoNodo(const QString &chiave) { return chiave.mid(chiave.lastIndexOf(u'/') + 1, 2); }
// Only the last part of the key counts: "EQ12/PR7" gives kind PR and id 7. Without a slash
// lastIndexOf returns -1 and the same sums start at the beginning, so "EQ12" gives EQ and 12.
QString idNodo(const QString &chiave) { return chiave.mid(chiave.lastIndexOf(u'/') + 3); }
QString chiave(const QTreeWidgetItem *nodo) { return nodo->data(0, Qt::UserRole).toString(); }

// The node has no parent yet; the caller must add it to the tree or to another node, which then
// owns it.
QTreeWidgetItem *nuovoNodo(const NodoRicerca &n)
{
    auto *nodo = new QTreeWidgetItem({n.testo});
    nodo->setData(0, Qt::UserRole, n.chiave);
    return nodo;
}
} // namespace

frmTempiManuale::frmTempiManuale(QWidget *genitore) : frmTempiManuale(genitore, true) {}

// conRicerca decides only whether the search button exists. The tree and the progress box are
// created either way, so the other methods need no test for them.
frmTempiManuale::frmTempiManuale(QWidget *genitore, bool conRicerca) : QDialog(genitore)
{
    setObjectName(QStringLiteral("frmTempiManuale"));
    setWindowTitle(QStringLiteral("Immissione Manuale Rilevamenti"));

    try {
        // On a failure equipaggi_ stays empty and the window opens without crews.
        equipaggi_ = EquipaggiManifestazione();
    } catch (const db::Errore &e) {
        MostraErroreTempi(e);
    }
    lstEq_ = CreaListaEquipaggi(this, equipaggi_);
    treeEq_ = new QTreeWidget(this);
    treeEq_->setObjectName(QStringLiteral("treeEq"));
    treeEq_->setHeaderHidden(true);
    treeEq_->hide();

    auto *Label1 = new QLabel(QStringLiteral("TABELLA TEMPI DI"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    lblEqu_ = new EtichettaNome(this);
    lblEqu_->setObjectName(QStringLiteral("lblEqu"));
    foglio_ = new VistaFoglioTempi(OpzioniFoglio{}, this);
    auto *lbllblTotPen = new QLabel(QStringLiteral("          PENALITA' TOTALI"), this);
    lbllblTotPen->setObjectName(QStringLiteral("lbllblTotPen"));
    lbllblTotPen->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTotPen_ = new QLabel(this);
    lblTotPen_->setObjectName(QStringLiteral("lblTotPen"));
    auto *Label2 = new QLabel(
        QStringLiteral("UTILIZZARE I TASTI   +   E   -   PER SPOSTARSI TRA GLI EQUIPAGGI"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    // Null in a window without search, so each use tests it first.
    cmdTempiMancanti_ = conRicerca ? new QPushButton(TestoCerca, this) : nullptr;
    if (cmdTempiMancanti_) {
        cmdTempiMancanti_->setObjectName(QStringLiteral("cmdTempiMancanti"));
        cmdTempiMancanti_->setAutoDefault(false);
        connect(cmdTempiMancanti_, &QPushButton::clicked, this, [this] { cmdTempiMancanti_Click(); });
    }
    auto *cmdEsci = new QPushButton(QStringLiteral("Esci"), this);
    cmdEsci->setObjectName(QStringLiteral("cmdEsci"));
    cmdEsci->setAutoDefault(false);
    connect(cmdEsci, &QPushButton::clicked, this, &QDialog::accept);

    // The progress of a search floats over the window; resizeEvent places it.
    frmRicerca_ = new QGroupBox(QStringLiteral("Ricerca in corso. Attendere prego..."), this);
    frmRicerca_->setObjectName(QStringLiteral("frmRicerca"));
    pBar_ = new QProgressBar(frmRicerca_);
    pBar_->setObjectName(QStringLiteral("pBar"));
    pBar_->setTextVisible(false);
    lblPerc_ = new QLabel(frmRicerca_);
    lblPerc_->setObjectName(QStringLiteral("lblPerc"));
    lblPerc_->setAlignment(Qt::AlignCenter);
    frmRicerca_->hide();

    auto *intestazione = new QHBoxLayout;
    intestazione->addWidget(Label1);
    intestazione->addWidget(lblEqu_, 1);
    auto *totale = new QHBoxLayout;
    totale->addWidget(lbllblTotPen, 1);
    totale->addWidget(lblTotPen_);
    auto *piede = new QHBoxLayout;
    piede->addWidget(Label2, 1);
    if (cmdTempiMancanti_) piede->addWidget(cmdTempiMancanti_);
    piede->addWidget(cmdEsci);
    auto *destra = new QVBoxLayout;
    // Kept so that aggiungiFascia can put a derived window's strip above the heading after this
    // layout is built.
    destra_ = destra;
    destra->addLayout(intestazione);
    destra->addWidget(foglio_, 1);
    destra->addLayout(totale);
    destra->addLayout(piede);
    // The tree lies over the crew list, with its size.
    auto *sinistra = new QGridLayout;
    sinistra->addWidget(lstEq_, 0, 0);
    sinistra->addWidget(treeEq_, 0, 0);
    auto *principale = new QHBoxLayout(this);
    principale->addLayout(sinistra, 2);
    principale->addLayout(destra, 5);

    // Connected before the first crew is chosen below; otherwise that choice would leave the
    // heading, the sheet and the total empty.
    connect(foglio_, &VistaFoglioTempi::totaleCambiato, lblTotPen_, &QLabel::setText);
    connect(foglio_, &VistaFoglioTempi::scritto, this, &frmTempiManuale::dopoScrittura);
    connect(lstEq_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *voce) { scegliEquipaggio(voce); });
    connect(treeEq_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *nodo) { treeEq_Click(nodo); });

    if (lstEq_->topLevelItemCount() > 0) SceltaEquipaggio(lstEq_, lstEq_->topLevelItem(0));

    // The keys go through passaEquipaggio and not straight to the list, so an open editor is
    // confirmed before the crew changes.
    new TastiEquipaggi(this, [this](int passo) { passaEquipaggio(passo); });
    // The window opens with the focus on the first crew's start time, so the first digits
    // typed are a time and not lost in the crew list.
    foglio_->setFocus();
    // Opens maximised, as the other windows of the race day.
    Ingrandisci(this);
}

frmTempiManuale::~frmTempiManuale() = default;

// accept, reject and the window's close button all end in done, so this one test covers every way
// of closing.
void frmTempiManuale::done(int esito)
{
    // A time that cannot be written was told, and stays in its editor to be corrected.
    if (!foglio_->confermaEditorAperto()) return;
    QDialog::done(esito);
}

void frmTempiManuale::scegliEquipaggio(QTreeWidgetItem *voce)
{
    // The list reports a null item when it has no current row; the crew shown then stays.
    if (!voce) return;
    const VoceEquipaggio &v = equipaggi_[size_t(IndiceEquipaggio(voce))];
    lblEqu_->impostaNome(IntestazioneEquipaggio(v));
    // Derived windows hear of the crew before its sheet is loaded.
    equipaggioScelto(v);
    foglio_->mostraEquipaggio(v.idEqu, v.asi);
}

void frmTempiManuale::passaEquipaggio(int passo)
{
    // A time that cannot be written was told and stays in its editor, the focus with it, so the
    // digits typed next still go there; the crew stays.
    if (!foglio_->confermaEditorAperto()) return;
    PassaEquipaggio(lstEq_, passo);
}

// Points into equipaggi_ and is null when no row is current, so callers must test it.
const VoceEquipaggio *frmTempiManuale::equipaggioCorrente() const
{
    const QTreeWidgetItem *voce = lstEq_->currentItem();
    if (!voce) return nullptr;
    return &equipaggi_[size_t(IndiceEquipaggio(voce))];
}

void frmTempiManuale::aggiungiFascia(QWidget *fascia) { destra_->insertWidget(0, fascia); }

void frmTempiManuale::didascaliaRicerca(const QString &testo)
{
    if (cmdTempiMancanti_) cmdTempiMancanti_->setText(testo);
}

void frmTempiManuale::cmdTempiMancanti_Click()
{
    try {
        if (!EsisteProvaSvolta()) {
            Messaggio(Icona::Esclamazione, QStringLiteral("Impossibile Cercare Tempi Errati/Mancanti"),
                      QStringLiteral("Nessuna Prova Svolta"));
            return;
        }
    } catch (const db::Errore &e) {
        MostraErroreTempi(e);
        return;
    }
    // The button is a toggle, and the tree's visibility is its state. Hiding keeps the nodes and
    // the current one, which lets the next search return to the same place.
    if (treeEq_->isVisible()) {
        treeEq_->hide();
        didascaliaRicerca(TestoCerca);
        return;
    }
    CercaTempiMancanti();
}

void frmTempiManuale::CercaTempiMancanti()
{
    CursoreAttesa attesa;
    // Taken as text before clear() deletes the nodes; the new tree is searched for this key at the
    // end.
    const QString ricordata = treeEq_->currentItem() ? chiave(treeEq_->currentItem()) : QString();
    treeEq_->hide();
    pBar_->setValue(0);
    treeEq_->clear();
    lblPerc_->clear();
    frmRicerca_->show();
    frmRicerca_->raise();

    std::vector<EquipaggioSospetto> lista;
    RitmoAvanzamento ritmo(this);
    try {
        // The leading :: calls the free function that does the search; without it the name would
        // mean this method. Its callback drives the bar, and the step where valore reaches massimo
        // is flagged as the last.
        lista = ::CercaTempiMancanti([&](const QString &etichetta, int valore, int massimo) {
            ritmo.passo(valore == massimo, [&] {
                pBar_->setMaximum(massimo);
                pBar_->setValue(valore);
                lblPerc_->setText(etichetta);
            });
        });
    } catch (const db::Errore &e) {
        // Nothing half-built is shown: the list stays hidden, ready for another search.
        frmRicerca_->hide();
        didascaliaRicerca(TestoCerca);
        // Released before the message box, not at the end of the method, because the box waits for
        // the user.
        attesa.rilascia();
        MostraErroreTempi(e);
        return;
    }
    frmRicerca_->hide();

    // Nothing found: the tree stays hidden and empty, and the button offers a search again.
    if (lista.empty()) {
        didascaliaRicerca(TestoCerca);
        attesa.rilascia();
        Messaggio(Icona::Informazione, QStringLiteral("Nessu Tempo Mancante Trovato"),
                  QStringLiteral("Ogni Equipaggio ha Tutti i Rilevamenti e Corretti"));
        return;
    }
    // Three levels, crew, test and reason; treeEq_Click relies on this nesting to climb from a
    // reason to its crew.
    for (const EquipaggioSospetto &e : lista) {
        QTreeWidgetItem *nodoEqu = nuovoNodo(e.nodo);
        treeEq_->addTopLevelItem(nodoEqu);
        for (const ProvaSospetta &p : e.prove) {
            QTreeWidgetItem *nodoPro = nuovoNodo(p.nodo);
            nodoEqu->addChild(nodoPro);
            for (const NodoRicerca &m : p.motivi) nodoPro->addChild(nuovoNodo(m));
        }
    }
    didascaliaRicerca(TestoNascondi);
    treeEq_->show();
    treeEq_->raise();
    ripristinaSelezione(ricordata);
}

// Tries the candidate keys in the order given and stops at the first one present in the new tree,
// since a corrected time may have removed the remembered node. If none is left the first crew is
// taken, so the tree must not be empty.
void frmTempiManuale::ripristinaSelezione(const QString &ricordata)
{
    for (const QString &cercata : ChiaviRipristino(ricordata)) {
        for (QTreeWidgetItemIterator it(treeEq_); *it; ++it) {
            if (chiave(*it) != cercata) continue;
            // Only itemClicked is connected, so making a node current here moves neither the crew
            // list nor the sheet.
            treeEq_->setCurrentItem(*it);
            (*it)->setExpanded(true);
            treeEq_->scrollToItem(*it);
            return;
        }
    }
    treeEq_->setCurrentItem(treeEq_->topLevelItem(0));
}

// Returns false, changing nothing, when no row has this id; the caller then leaves the sheet
// alone.
bool frmTempiManuale::selezionaEquipaggio(const QString &idEqu)
{
    for (int i = 0; i < lstEq_->topLevelItemCount(); ++i) {
        QTreeWidgetItem *voce = lstEq_->topLevelItem(i);
        if (voce->text(ColIDEqu) != idEqu) continue;
        // Choosing the row that is already current would emit no currentItemChanged, so the sheet
        // is reloaded by a direct call.
        if (lstEq_->currentItem() == voce) scegliEquipaggio(voce);
        else SceltaEquipaggio(lstEq_, voce);
        foglio_->grigliaTempi()->setFocus();
        return true;
    }
    return false;
}

// A crew node selects the crew only. A test node also goes to that test's row, and a reason node
// to the row and the column of the time concerned.
void frmTempiManuale::treeEq_Click(QTreeWidgetItem *nodo)
{
    if (!nodo) return;
    const QString tipo = tipoNodo(chiave(nodo));
    if (tipo == QLatin1String("EQ")) {
        selezionaEquipaggio(idNodo(chiave(nodo)));
        return;
    }
    // A reason hangs below its test, so its parent gives the row. Other kinds, or a node without
    // the expected parents, are ignored.
    QTreeWidgetItem *prova = tipo == QLatin1String("PR") ? nodo : nodo->parent();
    const bool motivo = tipo == QLatin1String("PA") || tipo == QLatin1String("AR");
    if ((tipo != QLatin1String("PR") && !motivo) || !prova || !prova->parent()) return;
    // The crew comes first: the rows searched below are those of the sheet now shown.
    if (!selezionaEquipaggio(idNodo(chiave(prova->parent())))) return;

    const qint32 idPro = idNodo(chiave(prova)).toInt();
    QTableView *grT = foglio_->grigliaTempi();
    // If no row has this test, the crew stays selected and the current cell is not moved.
    for (int r = 0; r < foglio_->foglio().righe(); ++r) {
        if (foglio_->foglio().riga(r).idPro != idPro) continue;
        // A test node keeps the grid's current column, or takes the start time when there is none.
        // A PA reason goes to the start time, an AR reason to the passage time.
        int colonna = grT->currentIndex().isValid() ? grT->currentIndex().column() : ColTempoStart;
        if (motivo) colonna = tipo == QLatin1String("PA") ? ColTempoStart : ColTPassaggio;
        grT->setCurrentIndex(grT->model()->index(r, colonna));
        return;
    }
}

void frmTempiManuale::dopoScrittura()
{
    // With the tree hidden there is no list to refresh. ricercaInAttesa_ merges several writes
    // made before the queued call runs into a single search.
    if (!treeEq_->isVisible() || ricercaInAttesa_) return;
    // The edit that wrote is still closing its editor: search once it has.
    ricercaInAttesa_ = true;
    // The queued call runs once control is back in the event loop. Visibility is tested again
    // there because the tree may have been hidden meanwhile, and a search would bring it back.
    QMetaObject::invokeMethod(
        this,
        [this] {
            ricercaInAttesa_ = false;
            if (treeEq_->isVisible()) CercaTempiMancanti();
        },
        Qt::QueuedConnection);
}

void frmTempiManuale::resizeEvent(QResizeEvent *evento)
{
    QDialog::resizeEvent(evento);
    const int l = width() * 90 / 100;
    const int h = 70;
    // The box is in no layout, so it is placed by hand at each resize. In a window of 1000 by 600
    // it is 900 wide at x 50, y 265, and the bar inside it is 810 wide at x 45.
    frmRicerca_->setGeometry(width() * 5 / 100, (height() - h) / 2, l, h);
    const int lb = l * 90 / 100;
    pBar_->setGeometry(l * 5 / 100, 22, lb, 18);
    lblPerc_->setGeometry(0, 44, l, 20);
}
