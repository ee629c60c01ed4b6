/*
 * Lets the user edit the current event's settings and reach the editors of its groups, teams and
 * tests. The constructor builds the controls and shows the stored settings, while the three lists
 * are filled when the window is shown and again after each row editor closes. Settings stay in the
 * controls until SalvaManifestazione writes them together; row editors work on their own, so
 * reloading the lists leaves unsaved settings alone. The key in the first column of each list
 * links a double-clicked row to its editor. IDManCorrente must name the event before the window is
 * constructed.
 */
#include "event_setup/frmModificaManifestazione.h"

#include "event_setup/campi.h"
#include "event_setup/scelte_impostazioni.h"
#include "event_setup/frmModificaGruppo.h"
#include "event_setup/frmModificaProva.h"
#include "event_setup/frmModificaSquadra.h"
#include "event_setup/gruppi_manifestazione.h"
#include "event_setup/impostazioni_manifestazione.h"
#include "event_setup/numeri_testo.h"
#include "event_setup/prove_manifestazione.h"
#include "event_setup/squadre.h"
#include "event_setup/widget_util.h"
#include "platform/messaggi.h"
#include "shell/aiuti.h"
#include "shell/colonne_elenchi.h"
#include "shell/database.h"
#include "shell/db.h"
#include "shell/ingrandita.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A control that comes and goes keeps its place, so the window keeps its size.
void tieniPosto(QWidget *w)
{
    // Changes only the hidden-size flag of the widget's own policy, so its stretching behaviour is
    // kept.
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    w->setSizePolicy(p);
}

QTreeWidget *elenco(QWidget *genitore, const char *nome, const QStringList &colonne)
{
    QTreeWidget *e = NuovoElenco(genitore, nome, colonne);
    e->setToolTip(QStringLiteral("Doppio Click per Modificare o Aggiungere"));
    // Mouse events of an item view arrive at its viewport, not at the view itself. The filter goes
    // there, and genitore's eventFilter has to compare against viewport() to recognise the list.
    e->viewport()->installEventFilter(genitore);
    return e;
}

// The column of the lists. It asks for the width that shows every test's texts whole, so the
// window opens as wide as the screen allows for them; where it is narrower, the names share what
// there is. The groups and teams, a few rows each, leave the height to the tests.
class ColonnaElenchi final : public QWidget {
public:
    ColonnaElenchi(QWidget *genitore, QTreeWidget *gruppi, QTreeWidget *squadre, QTreeWidget *prove)
        : QWidget(genitore), prove_(prove)
    {
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        // Spare height is shared 1 : 1 : 3, so the tests receive about three fifths of it.
        l->addWidget(gruppi, 1);
        l->addWidget(squadre, 1);
        l->addWidget(prove, 3);
    }
    QSize sizeHint() const override
    {
        // Every row, not only those the list has laid out so far.
        int larga = BordiLista(prove_);
        for (int c = 0; c < prove_->columnCount(); ++c) {
            if (prove_->isColumnHidden(c)) continue;
            // Starts from the heading's width, so a column with short or no texts still shows its
            // title. A heading of 60 with texts of 45 and 130 gives 130; with no rows it stays 60.
            int colonna = prove_->header()->sectionSizeHint(c);
            for (int r = 0; r < prove_->topLevelItemCount(); ++r)
                colonna = std::max(colonna, LarghezzaTesto(prove_, prove_->topLevelItem(r)->text(c)));
            larga += colonna;
        }
        // Only the width is raised: the 0 leaves the height to the layout's own hint.
        return QWidget::sizeHint().expandedTo(QSize(larga, 0));
    }

private:
    QTreeWidget *prove_;
};

// The five lines that frame the non-ASI column: top, under the heading, left, right, bottom.
// They lie behind the column's controls and follow them wherever the layout puts them.
class CorniceColonna final : public QWidget {
public:
    CorniceColonna(QWidget *genitore, QLabel *intestazione, QList<QWidget *> colonna)
        : QWidget(genitore), intestazione_(intestazione), colonna_(std::move(colonna))
    {
        setObjectName(QStringLiteral("CorniceNonASI"));
        // The frame spans the column's controls, so clicks must pass through it to whatever lies
        // there.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        intestazione_->installEventFilter(this);
        // The frame is in no layout of its own; watching the heading and every control of the
        // column is what tells it to move.
        for (QWidget *w : colonna_) w->installEventFilter(this);
        lower();
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Move || e->type() == QEvent::Resize) adatta();
        // Watches without consuming, so the controls still handle their own moves and resizes.
        return false;
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(palette().color(QPalette::Mid));
        // An outline drawn with a one-pixel pen reaches one pixel beyond the rectangle's width and
        // height; without the -1 the right and bottom lines would fall outside the widget and be
        // clipped.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        // Turns the heading's bottom edge into this widget's own coordinates, two pixels lower.
        // With the heading's bottom at 120 and the frame at y 97, the line is drawn at 25. Both
        // positions must be measured from the same origin.
        const int sotto = intestazione_->geometry().bottom() - y() + 2;
        p.drawLine(0, sotto, width() - 1, sotto);
    }

private:
    void adatta()
    {
        // Unites the heading with every control of the column, then adds a margin of 4 at the
        // sides and 3 above and below. Controls hidden at the moment count too, by their last
        // geometry.
        QRect r = intestazione_->geometry();
        for (const QWidget *w : colonna_) r |= w->geometry();
        setGeometry(r.adjusted(-4, -3, 4, 3));
        update();
    }

    QLabel *intestazione_;
    QList<QWidget *> colonna_;
};

} // namespace

frmModificaManifestazione::frmModificaManifestazione(QWidget *genitore) : QDialog(genitore)
{
    setObjectName(QStringLiteral("frmModificaManifestazione"));
    setWindowTitle(QStringLiteral("Modifica Manifestazione"));
    // Must come first: CaricaManifestazione works on the controls made here, and on the frame,
    // whose pointer is null until then.
    costruisci();
    CaricaManifestazione();
}

void frmModificaManifestazione::costruisci()
{
    // Makes all the settings controls; everything below only arranges them, so nothing that uses
    // their pointers may move above this call.
    creaCampi(this, {"cboPenProNonSvo", "txtPenProNonSvo",
                     "Precisioni e Penalità Diverse per Veicoli ASI e NON ASI",
                     "Esclusione Automatica degli Equipaggi Senza Alcuni Rilevamenti",
                     "Riferiti alla partenza", " nelle P.A. : ", " nelle P.M.I. : ", " nei C.O. : "});
    QFont grassetto = Label1->font();
    grassetto.setBold(true);
    Label1->setFont(grassetto);
    // Gives the time controls a type before any stored settings are shown.
    optCOCon->setChecked(true);
    auto *tipoCO = new QHBoxLayout(frmTipoCO);
    tipoCO->addWidget(optCOCon);
    tipoCO->addWidget(optCOPar);
    lstRag = elenco(this, "lstRag",
                    {QStringLiteral("ID"), QStringLiteral("Nome Raggr."), QStringLiteral("Fattore"),
                     QStringLiteral("Dall'Anno"), QStringLiteral("All'Anno")});
    lstSqu = elenco(this, "lstSqu", {QStringLiteral("ID"), QStringLiteral("Nome Squadra")});
    lstProve = elenco(this, "lstProve",
                      {QStringLiteral("IDPro"), QStringLiteral("Tipo"), QStringLiteral("Nome"),
                       QStringLiteral("Località"), QStringLiteral("Tem. Imp."),
                       QStringLiteral("Data"), QStringLiteral("Conc.")});
    cmdAnnulla = Pulsante(this, "cmdAnnulla", "Annulla");
    cmdSalva = Pulsante(this, "cmdSalva", "Salva Modifiche");
    // In a dialog, Enter would otherwise press an auto-default button; here Enter moves to the
    // next control, and must not save or cancel by accident.
    for (QPushButton *p : {cmdAnnulla, cmdSalva}) p->setAutoDefault(false);
    // Created after the controls it surrounds, since its constructor installs filters on them and
    // lowers itself behind them.
    corniceNonASI_ = new CorniceColonna(this, Label1,
                                        {cboPrePANoASI, cboPrePMNoASI, cboPreCONoASI, txtPenUniPANoASI,
                                         txtPenUniPMNoASI, txtPenUniCONoASI, txtMaxPenNoASI});
    for (QWidget *w : std::initializer_list<QWidget *>{
             Label1, cboPrePANoASI, cboPrePMNoASI, cboPreCONoASI, txtPenUniPANoASI, txtPenUniPMNoASI,
             txtPenUniCONoASI, txtMaxPen, txtMaxPenNoASI, txtPenProNonSvo, txtNumFatNoASI})
        tieniPosto(w);

    auto *g = new QGridLayout;
    // The running grid row, shared by reference with the helpers below. Each helper fills one row
    // and moves on by one, so the order of the calls is the order on screen.
    int riga = 0;
    auto etichetta = [&](const char *testo) { return new QLabel(QString::fromUtf8(testo), this); };
    auto coppia = [&](const char *e1, QWidget *w1, const char *e2, QWidget *w2) {
        g->addWidget(etichetta(e1), riga, 0);
        g->addWidget(w1, riga, 1);
        g->addWidget(etichetta(e2), riga, 2);
        g->addWidget(w2, riga++, 3);
    };
    coppia("Nome : ", txtNom, "Località : ", txtLoc);
    coppia("Club Organizzatore : ", txtClu, "Data Verifiche : ", DatVer);
    coppia("Dalla Data : ", DaDat, "Alla Data : ", ADat);
    g->addWidget(chkOpzASI_NONASI, riga++, 0, 1, 4);
    g->addWidget(chkEscAuto, riga++, 0, 1, 4);
    g->addWidget(Label1, riga++, 3);
    // Places one setting: caption, main control, then optionally a value box in column 2 and the
    // non-ASI twin in column 3. A null pointer leaves its cell empty, which keeps the non-ASI
    // controls lined up under Label1.
    auto fila = [&](QWidget *e, QWidget *principale, QWidget *valore, QWidget *nonASI) {
        g->addWidget(e, riga, 0);
        g->addWidget(principale, riga, 1);
        if (valore) g->addWidget(valore, riga, 2);
        if (nonASI) g->addWidget(nonASI, riga, 3);
        ++riga;
    };
    fila(etichetta("Precisione P.A. : "), cboPrePA, nullptr, cboPrePANoASI);
    fila(etichetta("Precisione P.M.I. : "), cboPrePM, nullptr, cboPrePMNoASI);
    fila(etichetta("Precisione C.O. : "), cboPreCO, nullptr, cboPreCONoASI);
    g->addWidget(frmTipoCO, riga++, 0, 1, 3);
    fila(lblPenUniPA, txtPenUniPA, nullptr, txtPenUniPANoASI);
    fila(lblPenUniPM, txtPenUniPM, nullptr, txtPenUniPMNoASI);
    fila(lblPenUniCO, txtPenUniCO, nullptr, txtPenUniCONoASI);
    fila(etichetta("Penalità Massime Ogni Singola Prova : "), cboMaxPen, txtMaxPen, txtMaxPenNoASI);
    fila(etichetta("Coefficiente delle Penalità Per Anno : "), cboFatAnn, nullptr, nullptr);
    fila(etichetta("Penalità fisse Per Prove NON Svolte : "), cboPenProNonSvo, txtPenProNonSvo,
         nullptr);
    fila(etichetta("Coefficiente Fisso per i Veicoli NON ASI : "), cboFatNoASI, txtNumFatNoASI,
         nullptr);
    g->addWidget(chkRagAuto, riga++, 0, 1, 4);

    // The lists stand beside the settings: stacked below them the window was taller than a
    // laptop's screen and its buttons lay off it.
    elenchi_ = new ColonnaElenchi(this, lstRag, lstSqu, lstProve);
    auto *impostazioni = new QVBoxLayout;
    impostazioni->addLayout(g);
    // Takes up the spare height, so the settings stay together at the top when the lists are
    // taller.
    impostazioni->addStretch();
    auto *fianco = new QHBoxLayout;
    fianco->addLayout(impostazioni);
    // The stretch factor sends extra window width to the lists rather than to the settings.
    fianco->addWidget(elenchi_, 1);
    // Long names and a small screen: the settings and lists scroll, the buttons stay in sight.
    QScrollArea *area = AreaScorrevole(fianco, this);
    auto *v = new QVBoxLayout(this);
    v->addWidget(area, 1);
    // Added to the outer layout, outside the scrolled area, which is why the buttons do not scroll
    // away.
    v->addLayout(FilaPulsanti({cmdAnnulla}, cmdSalva));
    AdattaAlloSchermo(this);

    // A setting's non-ASI twin follows it directly, so both values can be typed one after the
    // other.
    OrdineTab({txtNom,          txtLoc,           txtClu,           DatVer,
               DaDat,           ADat,             cboPrePA,         cboPrePANoASI,
               cboPrePM,        cboPrePMNoASI,    cboPreCO,         cboPreCONoASI,
               txtPenUniPA,     txtPenUniPANoASI, txtPenUniPM,      txtPenUniPMNoASI,
               txtPenUniCO,     txtPenUniCONoASI, cboMaxPen,        txtMaxPen,
               txtMaxPenNoASI,  cboFatAnn,        cboPenProNonSvo,  txtPenProNonSvo,
               cboFatNoASI,     txtNumFatNoASI,   lstRag,           lstProve,
               chkOpzASI_NONASI, cmdSalva,        cmdAnnulla,       lstSqu,
               chkEscAuto,      optCOPar,         optCOCon,         chkRagAuto});
    InvioComeTab(this);
    ApplicaColoriFocus(this);
    InizioVisibile(this);

    connect(cmdSalva, &QPushButton::clicked, this, &frmModificaManifestazione::SalvaManifestazione);
    // Cancelling drops only the settings typed here; rows already written by the group, team and
    // test editors remain.
    connect(cmdAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    UscitaSenzaSalvare(cmdAnnulla);
}

void frmModificaManifestazione::CaricaManifestazione()
{
    // No list starts with a choice, so one that the stored settings leave unset shows as empty
    // instead of showing its first entry.
    for (QComboBox *c : scelte()) c->setCurrentIndex(-1);
    // Starts with the non-ASI column hidden, because mostra brings it up only when the event has
    // the option on. The value boxes below are hidden for the same kind of reason: a choice in
    // their list brings them back.
    opzioneNonASI(false);
    for (QLineEdit *t : {txtMaxPen, txtPenProNonSvo, txtNumFatNoASI}) t->hide();

    mostra(LeggiImpostazioniManifestazione(IDManCorrente));
}

void frmModificaManifestazione::CaricaElenchiManifestazione()
{
    // Runs again on every show and after every editor, so old rows must go first or each would
    // appear twice.
    for (QTreeWidget *e : {lstProve, lstRag, lstSqu}) e->clear();
    // The column order is relied on elsewhere: chiaveScelta reads the key from column 0, and
    // ragAutoCliccato rebuilds a group from columns 1 to 4.
    for (const GruppoElencato &g : ElencoGruppi(IDManCorrente))
        AggiungiRiga(lstRag, {QString::number(g.id), g.riga.nome, g.riga.fattore, g.riga.daAnno,
                              g.riga.aAnno});
    for (const SquadraElencata &s : ElencoSquadre(IDManCorrente))
        AggiungiRiga(lstSqu, {QString::number(s.id), s.nome});
    for (const ProvaElencata &p : ElencoProve(IDManCorrente))
        AggiungiRiga(lstProve, {QString::number(p.id), p.prova.tipo, p.prova.nome,
                                p.prova.localita, p.prova.tempo, p.prova.data,
                                p.prova.concatenata});
}

void frmModificaManifestazione::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Also runs for shows that come from the window system, such as restoring a minimised window;
    // the resizing below does not, so a size the user chose is kept.
    CaricaElenchiManifestazione();
    // The tests' texts are known now: the window takes the width they ask for, before the
    // screen shows it.
    if (!e->spontaneous()) {
        // The column's size hint depends on the rows just loaded, so the layout has to be told
        // that its earlier answer is out of date.
        elenchi_->updateGeometry();
        // The scrolled part hears of it and asks the window again.
        QCoreApplication::sendPostedEvents(elenchi_->parentWidget(), QEvent::LayoutRequest);
        // Has to follow the delivery of the layout request, otherwise the window would be fitted
        // to the width of the empty lists.
        AdattaAlloSchermo(this);
    }
}

bool frmModificaManifestazione::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonDblClick) {
        // Once the click has selected the row under the pointer (or none, on an empty list).
        const struct {
            QTreeWidget *elenco;
            void (frmModificaManifestazione::*apri)();
        } elenchi[] = {{lstRag, &frmModificaManifestazione::lstRag_DblClick},
                       {lstSqu, &frmModificaManifestazione::lstSqu_DblClick},
                       {lstProve, &frmModificaManifestazione::lstProve_DblClick}};
        // The editor opens from a zero timer, not from inside the filter: its exec() would
        // otherwise hold up the double-click before the list has handled it. The timer is tied to
        // this window, so it does not fire once the window is gone.
        for (const auto &l : elenchi)
            if (o == l.elenco->viewport()) QTimer::singleShot(0, this, l.apri);
    }
    // The event is passed on, so the list still gets the double-click and can select the row.
    return QDialog::eventFilter(o, e);
}

QString frmModificaManifestazione::chiaveScelta(const QTreeWidget *elenco)
{
    // With the row of key 12 selected the result is "12"; with none it is "0", which makes the
    // editor start a new row.
    const int riga = RigaSelezionata(elenco);
    return riga < 0 ? QStringLiteral("0") : elenco->topLevelItem(riga)->text(0);
}

void frmModificaManifestazione::lstRag_DblClick()
{
    // The editor receives a function, not a value, so it reads the box as it is shown, even if the
    // tick has not been saved.
    frmModificaGruppo editor([this] { return chkRagAuto->isChecked(); }, this);
    editor.impostaId(chiaveScelta(lstRag));
    editor.exec();
    // Reloads however the editor was closed, so no result needs checking.
    CaricaElenchiManifestazione();
}

void frmModificaManifestazione::lstSqu_DblClick()
{
    frmModificaSquadra editor(this);
    // Set before exec(), because this call loads the row and decides which buttons are enabled.
    editor.impostaId(chiaveScelta(lstSqu));
    editor.exec();
    CaricaElenchiManifestazione();
}

void frmModificaManifestazione::lstProve_DblClick()
{
    // Hands over the time-control type as currently chosen on screen, which may differ from the
    // one stored.
    frmModificaProva editor([this] { return optCOPar->isChecked(); }, this);
    editor.impostaId(chiaveScelta(lstProve));
    editor.exec();
    CaricaElenchiManifestazione();
}

// The column's contents stay as they are: unticking and ticking again shows them unchanged.
void frmModificaManifestazione::opzioneNonASI(bool attiva)
{
    // txtMaxPenNoASI is passed apart from the rest because its visibility also depends on the
    // choice in cboMaxPen, not on the non-ASI option alone.
    MostraColonnaNonASI({corniceNonASI_, Label1, cboPrePANoASI, cboPrePMNoASI, cboPreCONoASI,
                         txtPenUniPANoASI, txtPenUniPMNoASI, txtPenUniCONoASI},
                        txtMaxPenNoASI, attiva, SceltoSi(cboMaxPen));
}

void frmModificaManifestazione::ragAutoCliccato(bool spuntato)
{
    // Turning automatic grouping off needs no check of the groups.
    if (!spuntato) return;
    QList<RigaGruppo> gruppi;
    // Skips r[0], the key, and takes name, factor and the two years from the rows on display.
    for (const QStringList &r : RigheElenco(lstRag)) gruppi.append({r[1], r[2], r[3], r[4]});
    // Takes the tick back when the groups do not allow it. Should this change lead here again, the
    // early return above ends it.
    if (!RagAutoAttivabile(gruppi)) chkRagAuto->setChecked(false);
}

void frmModificaManifestazione::SalvaManifestazione()
{
    // Stops at the first refusal: with a bad date the coefficient is not examined, so the user
    // gets one message at a time.
    if (!dateAccettabili() || !CoefficienteAccettato(cboFatNoASI, txtNumFatNoASI)) return;
    try {
        SalvaImpostazioniManifestazione(IDManCorrente, impostazioni());
    } catch (const db::Errore &e) {
        // The window stays open with everything typed, so saving can be tried again.
        Messaggio(Icona::Critico, windowTitle(), TestoErrore(e.numero(), e.descrizione()));
        return;
    }
    // Same ending as the row editors: the window disappears, the confirmation is shown, and
    // accept() then ends the dialog with a positive result.
    hide();
    MostraMessaggio(QStringLiteral("Manifestazione Modificata"));
    accept();
}
