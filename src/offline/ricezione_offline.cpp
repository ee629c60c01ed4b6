/*
 * Runs the dialog that receives times from a chronometer on a serial port, has them assigned to
 * crews and tests, lets the operator correct them in a grid and saves them. A start empties the
 * work tables, keeps the ticked switches in scelta_ and creates a RicezioneCronometro, whose
 * signals drive the status panel. Its completata signal leads to elabora, which computes and
 * stores the result on a second thread while the window keeps painting. ricezioneInCorso_ bars
 * another start, a save and closing until fermata clears it.
 */
#include "offline/ricezione_offline.h"

#include "offline/frmErroriTempiOffLine.h"
#include "offline/griglia_staging.h"
#include "offline/salvataggio.h"
#include "offline/tempi_imposti.h"
#include "platform/impostazioni.h"
#include "platform/lavori_in_corso.h"
#include "platform/messaggi.h"
#include "shell/database.h"
#include "shell/db.h"
#include "shell/ingrandita.h"
#include "shell/manifestazione.h"
#include "timing/vista_foglio_tempi.h"

#include <QApplication>
#include <QCheckBox>
#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTreeWidget>

namespace {

// Columns of lstPre_, in the order of its header labels. The three ID columns are filled but
// hidden.
enum ColonnaPre { PreTesto, PreID, PreConc1, PreIDConc1, PreConc2, PreIDConc2 };

// Design positions are twips; the screen has 15 twips to a pixel.
int px(double twips) { return int(twips / 15.0); }
// The width a control asks for, in twips.
double inTwips(const QWidget *w) { return w->sizeHint().width() * 15.0; }

// Backgrounds of the status panel by phase: yellow while waiting or connected, green while
// receiving, blue with cyan text while computing, orange when finished.
const QColor Giallo(255, 255, 128);
const QColor Verde(0, 128, 0);
const QColor Blu(0, 0, 255);
const QColor Ciano(0, 255, 255);
const QColor Arancio(255, 128, 0);

QString TitoloImpossibileRicevere() { return QStringLiteral("Impossibile Ricevere"); }

// Makes each dialog's connection name distinct (ricezione_offline_1, then ricezione_offline_2), so
// that the destructor, which closes by name, does not hit another dialog's connection.
int ContatoreConnessioni = 0;

} // namespace

// Builds the controls first, then restores the settings, then opens the model's connection, and
// only then fills the lists, because caricaElenchi works through modelloTempi_. The combo and
// label for the chronometer model exist only in variants with sceltaModello, so later code tests
// their pointers before using them.
RicezioneOffline::RicezioneOffline(const VarianteRicezione &variante, QWidget *genitore)
    : QDialog(genitore), variante_(variante),
      nomeConnessione_(QStringLiteral("ricezione_offline_%1").arg(++ContatoreConnessioni))
{
    setObjectName(variante_.nome);
    setWindowTitle(variante_.titolo);
    setSizeGripEnabled(true);
    QFont grassetto = font();
    grassetto.setBold(true);

    lblPro_ = new QLabel(QStringLiteral("Selezionare i Pressostati da Ricevere"), this);
    lblPro_->setObjectName(QStringLiteral("lblPro"));
    lblPro_->setAlignment(Qt::AlignCenter);
    lblPro_->setFont(grassetto);
    lblPro_->setStyleSheet(QStringLiteral("background-color: rgb(255,255,192);"));

    lstPre_ = new QTreeWidget(this);
    lstPre_->setObjectName(QStringLiteral("lstPre"));
    lstPre_->setRootIsDecorated(false);
    lstPre_->setHeaderLabels({QStringLiteral("Prova"), QStringLiteral("IDPro"),
                              QStringLiteral("Prova Concatenata"), QStringLiteral("IDPro"),
                              QStringLiteral("2° Prova Concatenata"), QStringLiteral("IDPro")});
    for (int c : {PreID, PreIDConc1, PreIDConc2}) lstPre_->setColumnHidden(c, true);

    grTempi_ = new QTableView(this);
    grTempi_->setObjectName(QStringLiteral("grTempi"));
    grTempi_->horizontalHeader()->setSectionsMovable(false);
    // Brings the Insert and Delete keys pressed in the grid to eventFilter.
    grTempi_->installEventFilter(this);

    frmStatus_ = new QFrame(this);
    frmStatus_->setObjectName(QStringLiteral("frmStatus"));
    frmStatus_->setFrameShape(QFrame::Box);
    frmStatus_->setAutoFillBackground(true);
    lblStatus_ = new QLabel(frmStatus_);
    lblStatus_->setObjectName(QStringLiteral("lblStatus"));
    lblStatus_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblStatus_->setFont(QFont(QStringLiteral("Arial"), 36, QFont::Bold));
    // A long status ("Collegamento Stabilito Con TAG CP540") goes onto a second line.
    lblStatus_->setWordWrap(true);
    lblInfo_ = new QLabel(frmStatus_);
    lblInfo_->setObjectName(QStringLiteral("lblInfo"));
    lblInfo_->setAlignment(Qt::AlignCenter);
    lblInfo_->setFont(QFont(QStringLiteral("Arial"), 18, QFont::Bold));
    lblInfo_->setStyleSheet(QStringLiteral("background-color: rgb(192,255,255);"));
    lblInfo_->hide();
    // Both labels are children of the frame and go out of sight with it. The start shows the frame
    // and fermata hides it again.
    frmStatus_->hide();

    if (variante_.sceltaModello) {
        lblChrono_ = new QLabel(QStringLiteral("Selezionare il Tipo di Cronometro : "), this);
        lblChrono_->setObjectName(QStringLiteral("lblChrono"));
        lblChrono_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        cboChrono_ = new QComboBox(this);
        cboChrono_->setObjectName(QStringLiteral("cboChrono"));
        cboChrono_->addItems(ElencoModelliCronometro());
    }
    lblPortaCOM_ = new QLabel(QStringLiteral("Porta COM (Seriale di Ricezione) : "), this);
    lblPortaCOM_->setObjectName(QStringLiteral("lblPortaCOM"));
    lblPortaCOM_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cboPortaCOM_ = new QComboBox(this);
    cboPortaCOM_->setObjectName(QStringLiteral("cboPortaCOM"));
    // Position 0 is COM 1, hence the + 1. The connection is made before the items are added, so
    // the first addItem, which makes position 0 current, already sets the port to 1.
    connect(cboPortaCOM_, &QComboBox::currentIndexChanged, this,
            [this](int posizione) { portaOffline_ = posizione + 1; });
    for (int p = 1; p <= variante_.porte; ++p) cboPortaCOM_->addItem(QStringLiteral("COM %1").arg(p));
    chkNumero_ = new QCheckBox(
        QStringLiteral("Viene Passato il Numero dell'Equipaggio Solamente per il Primo Pressostato"),
        this);
    chkNumero_->setObjectName(QStringLiteral("chkNumero"));

    const auto pulsante = [&](const char *nome, const char *testo) {
        auto *b = new QPushButton(QString::fromUtf8(testo), this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setFont(grassetto);
        // QDialog makes its push buttons auto-default; without this, Enter pressed in another
        // control could click one of them.
        b->setAutoDefault(false);
        return b;
    };
    cmdIniziaRicezione_ = pulsante("cmdIniziaRicezione", "INIZIA RICEZIONE");
    cmdArrestaRicezione_ = pulsante("cmdArrestaRicezione", "ARRESTA RICEZIONE");
    cmdArrestaRicezione_->setEnabled(false);
    cmdSalva_ = pulsante("cmdSalva", "SALVA I DATI RICEVUTI");
    cmdEsci_ = pulsante("cmdEsci", "Esci");
    connect(cmdIniziaRicezione_, &QPushButton::clicked, this, &RicezioneOffline::cmdIniziaRicezione_Click);
    connect(cmdArrestaRicezione_, &QPushButton::clicked, this, &RicezioneOffline::cmdArrestaRicezione_Click);
    connect(cmdSalva_, &QPushButton::clicked, this, &RicezioneOffline::cmdSalva_Click);
    // close() passes through closeEvent, so puoChiudere decides here just as for the close box.
    connect(cmdEsci_, &QPushButton::clicked, this, &QWidget::close);

    caricaImpostazioni();
    modelloTempi_ = new ModelloStaging(this, ApriConnessione(nomeConnessione_));
    grTempi_->setModel(modelloTempi_);
    grTempi_->setItemDelegate(new DelegatoStaging(modelloTempi_, grTempi_));
    grTempi_->setColumnHidden(StgID, true);
    grTempi_->setColumnHidden(StgNum, true);
    connect(grTempi_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int colonna) {
        // Indexed directly by the column number, so the entries must stay in step with the grid's
        // column order. The guard below turns away sections outside StgProva to StgTArr before the
        // array is read.
        static const OrdineStaging ordini[] = {OrdineStaging::Inserimento, OrdineStaging::Prova,
                                               OrdineStaging::Equipaggio, OrdineStaging::TempoStart,
                                               OrdineStaging::TempoArrivo};
        if (colonna < StgProva || colonna > StgTArr) return;
        // The rows are read again: a time being typed is written first, or kept open when it
        // cannot be (told).
        if (!static_cast<DelegatoStaging *>(grTempi_->itemDelegate())->terminaEditorAperto(grTempi_)) return;
        try {
            modelloTempi_->ordina(ordini[colonna]);
        } catch (const db::Errore &e) {
            MostraErroreTempi(e);
        }
    });
    caricaElenchi();
    // Narrower than this, the buttons would cut their captions.
    double pulsanti = 0;
    for (const auto &[b, quota] : quotePulsanti()) pulsanti += inTwips(b);
    // Left edge of the buttons, their captions and the 120 twips of right margin that resizeEvent
    // keeps. The extra pixel makes up for px() cutting off fractions.
    setMinimumWidth(px(inizioPulsanti() + pulsanti + 120) + 1);
    Ingrandisci(this);
}

RicezioneOffline::~RicezioneOffline()
{
    // The order matters. The model is deleted by hand because the dialog's children are destroyed
    // only after this body, when its connection would already be closed. The override cursor
    // belongs to the whole application and would stay a wait cursor after the window is gone.
    ricezione_.reset();
    cursore(false);
    delete modelloTempi_;
    modelloTempi_ = nullptr;
    ChiudiConnessione(nomeConnessione_);
}

void RicezioneOffline::caricaImpostazioni()
{
    bool ok = false;
    const int porta = LeggiImpostazione(QStringLiteral("com"), QStringLiteral("offline")).toInt(&ok);
    // A value that is not a number or lies outside 1 to porte falls back to COM 1. A stored "3"
    // selects position 2.
    cboPortaCOM_->setCurrentIndex(ok && porta >= 1 && porta <= variante_.porte ? porta - 1 : 0);
    // Set here as well, because currentIndexChanged is not emitted when the position chosen is
    // already the current one.
    portaOffline_ = cboPortaCOM_->currentIndex() + 1;
    chkNumero_->setChecked(LeggiImpostazione(QStringLiteral("numero"), QStringLiteral("offline"))
                               .trimmed() == QLatin1String("1"));
    if (cboChrono_) {
        const int m = LeggiImpostazione(QStringLiteral("chrono"), QStringLiteral("offline")).toInt(&ok);
        // Stored as the 0-based position, unlike the port, which is stored as its number.
        cboChrono_->setCurrentIndex(ok && m >= 0 && m < cboChrono_->count() ? m : 0);
    }
}

void RicezioneOffline::caricaElenchi()
{
    try {
        righe_ = ElencoPressostati(IDManCorrente);
        modelloTempi_->caricaElenchi();
        // Opening the window clears the work tables just as a start does, so the grid does not
        // begin with rows of an earlier session.
        SvuotaTabelleLavoro(variante_.ricercaErrori);
        aggiornaGriglia();
    } catch (const db::Errore &e) {
        MostraErroreTempi(e);
    }
    // Item i of the list stands for righe_[i]; the start and the save both rely on it, so neither
    // may be reordered alone. If reading the switches failed, righe_ is empty and so is the list.
    for (const RigaPressostato &r : righe_) {
        auto *voce = new QTreeWidgetItem(lstPre_);
        voce->setText(PreTesto, r.testo);
        voce->setText(PreID, QString::number(r.propria.idPro));
        voce->setText(PreConc1, r.testoConc1);
        if (r.conc1) voce->setText(PreIDConc1, QString::number(r.conc1->idPro));
        voce->setText(PreConc2, r.testoConc2);
        if (r.conc2) voce->setText(PreIDConc2, QString::number(r.conc2->idPro));
        // The names of the tests can be longer than a third of the window: elided, whole on pointing.
        for (int c : {PreTesto, PreConc1, PreConc2}) voce->setToolTip(c, voce->text(c));
        voce->setFlags(voce->flags() | Qt::ItemIsUserCheckable);
        voce->setCheckState(PreTesto, Qt::Unchecked);
    }
}

void RicezioneOffline::aggiornaGriglia()
{
    modelloTempi_->aggiorna();
}

// pronta means that no reception is running: the stop button gets the opposite state of all the
// other controls here.
void RicezioneOffline::abilita(bool pronta)
{
    cmdArrestaRicezione_->setEnabled(!pronta);
    for (QWidget *w : std::initializer_list<QWidget *>{cmdIniziaRicezione_, cmdSalva_, cmdEsci_,
                                                      chkNumero_, cboPortaCOM_, lstPre_})
        w->setEnabled(pronta);
    if (cboChrono_) cboChrono_->setEnabled(pronta);
}

void RicezioneOffline::stato(const QString &testo, const QColor &sfondo, const QColor &colore)
{
    // name() gives the colour in the form a style sheet takes: Giallo becomes "#ffff80".
    lblStatus_->setStyleSheet(QStringLiteral("background-color: %1; color: %2;")
                                  .arg(sfondo.name(), colore.name()));
    lblStatus_->setText(testo);
    // Paints at once instead of waiting for the event loop, which the caller may not reach before
    // a long step.
    lblStatus_->repaint();
}

void RicezioneOffline::cursore(bool attesa)
{
    // Qt stacks override cursors, so two waits would need two restores. Acting only on a change
    // keeps at most one of this window's on the stack, and a repeated call does nothing.
    if (attesa == cursore_) return;
    cursore_ = attesa;
    if (attesa) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

void RicezioneOffline::cmdIniziaRicezione_Click()
{
    if (ricezioneInCorso_) return;
    // Stays on after a successful start, until the engine's cursoreAttesa signal or fermata takes
    // it off. The refusals below take it off themselves before showing their message.
    cursore(true);
    try {
        // Emptied before any check: a refused start leaves no stale rows either.
        SvuotaTabelleLavoro(variante_.ricercaErrori);
        aggiornaGriglia();
    } catch (const db::Errore &e) {
        cursore(false);
        MostraErroreTempi(e);
        return;
    }
    std::vector<bool> spuntate;
    for (int i = 0; i < lstPre_->topLevelItemCount(); ++i)
        spuntate.push_back(lstPre_->topLevelItem(i)->checkState(PreTesto) == Qt::Checked);
    // Kept as a member because elabora needs it when the data arrive; the list is disabled
    // meanwhile. Ticks on rows 1 and 2 pass, ticks on rows 1 and 3 are refused as not consecutive.
    scelta_ = ScegliPressostati(righe_, spuntate);
    if (scelta_.errore != ErroreScelta::Nessuno) {
        cursore(false);
        Messaggio(Icona::Esclamazione, TitoloImpossibileRicevere(), TestoErroreScelta(scelta_.errore));
        return;
    }
    // Without the combo for the model the device is taken to be a CP520.
    modello_ = cboChrono_ ? ModelloDaPosizione(cboChrono_->currentIndex()) : ModelloCronometro::CP520;
    abilita(false);
    frmStatus_->show();
    frmStatus_->raise();
    stato(QString(), Giallo, palette().color(QPalette::WindowText));

    // fermata leaves the engine alive, since it can be running inside one of the engine's own
    // signals. The engine of the previous run is destroyed when this assignment replaces it, or in
    // the destructor.
    ricezione_ = std::make_unique<RicezioneCronometro>(
        modello_, LineaSuPorta(portaOffline_, VelocitaCronometro), cboPortaCOM_->currentText(),
        tempi_);
    RicezioneCronometro *r = ricezione_.get();
    connect(r, &RicezioneCronometro::cursoreAttesa, this, &RicezioneOffline::cursore);
    connect(r, &RicezioneCronometro::attesaDati, this, [this] {
        stato(QStringLiteral("\n\n\nATTESA DATI\nDA TAG CP 520"), Giallo,
              palette().color(QPalette::WindowText));
    });
    connect(r, &RicezioneCronometro::collegato, this, [this](const QString &serie) {
        stato(QStringLiteral("\n\n\nCollegamento Stabilito Con TAG CP540\nNumero di Serie : ") + serie,
              Giallo, palette().color(QPalette::WindowText));
    });
    connect(r, &RicezioneCronometro::ricezioneInCorso, this, [this] {
        stato(QStringLiteral("\n\n\nRICEZIONE\nIN CORSO"), Verde, Qt::white);
    });
    connect(r, &RicezioneCronometro::elaborazione, this, [this] {
        stato(QStringLiteral("\n\n\nELABORAZIONE\nIN CORSO"), Blu, Ciano);
        repaint();
    });
    // Processed once the engine's handler has returned: the processing shows boxes.
    connect(r, &RicezioneCronometro::completata, this, &RicezioneOffline::elabora,
            Qt::QueuedConnection);
    connect(r, &RicezioneCronometro::fermata, this, &RicezioneOffline::fermata);
    // Set before avvia(): if fermata were signalled during that call, setting the flag afterwards
    // would leave the window marked as receiving with nothing running.
    ricezioneInCorso_ = true;
    r->avvia();
}

void RicezioneOffline::cmdArrestaRicezione_Click()
{
    // With no engine at work there is no signal to wait for, so the window is released directly.
    if (ricezione_ && ricezione_->inCorso()) ricezione_->arresta();
    else fermata();
}

// Common end of a run, whether stopped or fully processed or ended by a database error. Each step
// sets a fixed state, so a second call changes nothing.
void RicezioneOffline::fermata()
{
    frmStatus_->hide();
    ricezioneInCorso_ = false;
    abilita(true);
    cursore(false);
}

namespace {

// The lines read, the assignment (or the error search) and the write of its result into the work
// tables, on a thread of their own: a pure computation over what the database gave before, then
// one transaction on a connection of that thread's own, held as a write of ours so that nothing
// of the GUI thread meets its lock. Meanwhile the window paints and shows the last time counted;
// the user's input waits for the result.
EsitoScarico ElaboraAParte(const QByteArray &testo, ModelloCronometro modello, bool ricerca,
                           DatiScarico dati, QLabel *info)
{
    std::mutex m;
    QString ultimo;
    // Called on the worker thread, where widgets must not be touched, so it only stores the text.
    // mostra picks it up on the GUI thread; a count replaced before the next look is simply not
    // shown.
    dati.progresso = [&](const QString &t) {
        const std::lock_guard l(m);
        ultimo = t;
    };
    EsitoScarico esito;
    std::exception_ptr errore;
    std::atomic<bool> finito{false};
    // Taken before the thread starts and given back by the thread itself after its connection has
    // closed, on failure too, because the reset stands after the catch.
    auto scrittura = std::make_unique<ScritturaAParte>();
    std::thread filo([&] {
        try {
            const QList<RecordCronometro> record = EstraiRecordCronometro(testo, modello);
            esito = ricerca ? CercaErrori(record, dati) : AssegnaTempi(record, dati);
            // A QSqlDatabase connection may be used only by the thread that created it, so the
            // window's own connection cannot serve here.
            ConConnessionePropria(QStringLiteral("ScritturaScarico"),
                                  [&esito](QSqlDatabase conn) { ScriviEsitoScarico(esito, conn); });
        } catch (...) {
            // An exception that leaves a thread's function ends the program. It is kept here and
            // thrown again on the GUI thread.
            errore = std::current_exception();
        }
        // The connection is gone: the file may be closed.
        scrittura.reset();
        // Must stay the thread's last act: it ends the waiting loop, and the join() that follows
        // then blocks only for the thread's exit.
        finito.store(true);
    });
    const auto mostra = [&] {
        QString t;
        {
            // The lock covers just the copy, so the worker is not held up while the label is
            // updated.
            const std::lock_guard l(m);
            t = ultimo;
        }
        if (!t.isEmpty() && t != info->text()) info->setText(t);
    };
    AttendiConCiclo([&finito] { return finito.load(); }, 20, mostra);
    filo.join();
    // Only after the join, since leaving the function with the thread still joinable would end the
    // program. A db::Errore thus reaches the catch in elabora as if raised there.
    if (errore) std::rethrow_exception(errore);
    // The last count may have come after the last look of the loop.
    mostra();
    return esito;
}

} // namespace

// Takes the received text through computation, report and review. It calls fermata after a
// database error as well as at the end, because that is what unlocks the window.
void RicezioneOffline::elabora(const QByteArray &testo)
{
    cursore(true);
    lblInfo_->show();
    // The error search reads the CP520's lines; a CP540 run goes through the plain assignment.
    const bool ricerca = variante_.ricercaErrori && modello_ == ModelloCronometro::CP520;
    EsitoScarico esito;
    int previsti = 0;
    std::vector<TempoLontano> lontani;
    try {
        const std::vector<EquipaggioScarico> equipaggi = EquipaggiScarico(IDManCorrente);
        const ParametriPunteggio parametri = LeggiParametri(IDManCorrente);
        // Holds pointers to the two locals above and to scelta_. They stay valid because
        // ElaboraAParte joins its thread before it returns.
        const DatiScarico dati{&equipaggi, &scelta_.pressostati, &parametri, chkNumero_->isChecked(), {}};
        esito = ElaboraAParte(testo, modello_, ricerca, dati, lblInfo_);
        lontani = TempiLontani(esito.righe, ProveImposte(IDManCorrente), equipaggi);
        // One time for each crew at each ticked switch: 40 crews and 3 switches make 120.
        previsti = ContaEquipaggi() * int(scelta_.pressostati.size());
    } catch (const db::Errore &e) {
        lblInfo_->hide();
        cursore(false);
        MostraErroreTempi(e);
        fermata();
        return;
    }
    lblInfo_->hide();
    cursore(false);
    // The error search has its own closing text even in a variant with previsti, while the box
    // below looks at previsti alone.
    if (ricerca) stato(TestoFineRicercaErrori(esito.validi), Arancio, Qt::black);
    else if (variante_.previsti) stato(TestoFineAssegnazione(esito.validi, previsti), Arancio, Qt::black);
    else stato(TestoFineMedia(esito.validi), Arancio, Qt::black);
    Messaggio(Icona::Informazione, QStringLiteral("Ricezione OK"),
              variante_.previsti ? TestoRicezioneTerminata(esito.validi, previsti)
                                 : TestoRicezioneTerminata(esito.validi));
    // Told before anything can be saved: each of these is a passage without a time.
    if (const QString daDire = TestoTempiNonValidi(esito); !daDire.isEmpty())
        Messaggio(Icona::Esclamazione, QStringLiteral("ATTENZIONE : TEMPI NON VALIDI"), daDire);
    if (const QString daDire = TestoTempiLontani(lontani); !daDire.isEmpty())
        Messaggio(Icona::Esclamazione, QStringLiteral("ATTENZIONE : TEMPI DA CONTROLLARE"), daDire);
    // A failed refresh is told and the run goes on: the result is already in the work tables, only
    // the grid lags behind.
    try {
        aggiornaGriglia();
    } catch (const db::Errore &e) {
        MostraErroreTempi(e);
    }
    if (ricerca && !esito.errori.empty()
        && Domanda(QStringLiteral("ATTENZIONE : PROBABILI ERRORI NEI RILEVAMENTI"),
                   TestoDomandaErrori(int(esito.errori.size())))) {
        // ricezioneInCorso_ is still set while this modal window is open, so saving and closing
        // stay barred until fermata below.
        frmErroriTempiOffLine errori(this);
        errori.exec();
        try {
            modelloTempi_->caricaElenchi(); // a crew may have been registered there
            aggiornaGriglia();
        } catch (const db::Errore &e) {
            MostraErroreTempi(e);
        }
    }
    fermata();
}

// Saves in three steps, each of which can stop it: the open cell is written, the operator agrees
// to any overwriting, and SalvaTempiRicevuti does the work. The stop conditions come first, so a
// refusal leaves the saved times as they were.
void RicezioneOffline::cmdSalva_Click()
{
    if (ricezioneInCorso_) return;
    // A cell still open in the grid is written first; a time that cannot be written stays in its
    // editor, told, and nothing is saved.
    if (!static_cast<DelegatoStaging *>(grTempi_->itemDelegate())->terminaEditorAperto(grTempi_)) return;
    grTempi_->setCurrentIndex(QModelIndex());
    OpzioniSalvataggio opzioni;
    opzioni.ordine = modelloTempi_->ordine();
    opzioni.svuota = variante_.salvataggioCompleto;
    // scelta_ does not serve here: it dates from the last start, and the ticks may have changed
    // since. The list can name a test twice, for instance when both its start and its arrival are
    // ticked.
    if (variante_.salvataggioCompleto) {
        // The tests of the switches ticked now, with their chained tests.
        for (int i = 0; i < lstPre_->topLevelItemCount() && i < int(righe_.size()); ++i)
            if (lstPre_->topLevelItem(i)->checkState(PreTesto) == Qt::Checked)
                for (const Destinazione &d : righe_[size_t(i)].destinazioni())
                    opzioni.proveSvolte.push_back(d.idPro);
    }
    // Times typed by hand since an earlier download, or a test saved twice, would go silently.
    try {
        // An empty text means there is nothing to ask, and the save goes on at once.
        const QString domanda = TestoSovrascritture(CercaSovrascritture(opzioni));
        if (!domanda.isEmpty()
            && !DomandaNo(QStringLiteral("ATTENZIONE : TEMPI GIA' SALVATI"), domanda))
            return;
    } catch (const db::Errore &e) {
        MostraErroreTempi(e);
        return;
    }
    EsitoSalvataggio esito;
    cursore(true);
    try {
        esito = SalvaTempiRicevuti(opzioni);
    } catch (const db::Errore &e) {
        cursore(false);
        MostraErroreTempi(e);
        return;
    }
    cursore(false);
    if (esito == EsitoSalvataggio::NessunTempo) {
        Messaggio(Icona::Esclamazione, QStringLiteral("Impossibile Salvare i Tempi"),
                  QStringLiteral("Nessun Tempo Ricevuto"));
        return;
    }
    // The save is complete by now, so a refresh that fails is told and the confirmation still
    // follows.
    try {
        aggiornaGriglia();
    } catch (const db::Errore &e) {
        MostraErroreTempi(e);
    }
    Messaggio(Icona::Informazione, QStringLiteral("Salvataggio OK"),
              QStringLiteral("Salvataggio Completato"));
}

// Decides whether the window may close and also does the closing work: it deletes the staged rows
// and stores the settings. It must therefore run once for each close, which chiusuraAccettata_
// ensures between closeEvent and reject.
bool RicezioneOffline::puoChiudere()
{
    if (ricezioneInCorso_) return false;
    try {
        db::esegui(QStringLiteral("DELETE FROM TempRil"));
        aggiornaGriglia();
    } catch (const db::Errore &e) {
        MostraErroreTempi(e);
    }
    // The same forms caricaImpostazioni reads: the port by its number, the check box as "1" or
    // "0", the model by its position.
    QList<ValoreImpostazione> valori{
        {QStringLiteral("com"), QStringLiteral("offline"), QString::number(portaOffline_)},
        {QStringLiteral("numero"), QStringLiteral("offline"), chkNumero_->isChecked() ? QStringLiteral("1") : QStringLiteral("0")}};
    if (cboChrono_)
        valori.append({QStringLiteral("chrono"), QStringLiteral("offline"), QString::number(cboChrono_->currentIndex())});
    // The window closes either way: what was not saved is told.
    SalvaImpostazioniOAvvisa(valori);
    return true;
}

void RicezioneOffline::closeEvent(QCloseEvent *evento)
{
    if (!chiusuraAccettata_ && !puoChiudere()) {
        evento->ignore();
        return;
    }
    // The dialog's own close goes through reject(): it must not decide a second time.
    chiusuraAccettata_ = true;
    QDialog::closeEvent(evento);
    // Cleared so that a dialog shown again goes through puoChiudere at its next close.
    chiusuraAccettata_ = false;
}

void RicezioneOffline::reject()
{
    // Escape is a close request like the close box.
    if (chiusuraAccettata_ || puoChiudere()) QDialog::reject();
}

bool RicezioneOffline::eventFilter(QObject *o, QEvent *e)
{
    // An open cell editor gets its keys itself: the grid sees these only between edits.
    if (o != grTempi_ || e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
    // The grid adds and deletes staged rows, as the operator reviews them.
    const int tasto = static_cast<QKeyEvent *>(e)->key();
    try {
        if (tasto == Qt::Key_Insert) {
            modelloTempi_->aggiungiRiga();
            return true;
        }
        if (tasto == Qt::Key_Delete) {
            CancellaDallaGriglia(grTempi_, modelloTempi_);
            return true;
        }
    } catch (const db::Errore &errore) {
        MostraErroreTempi(errore);
        // The key counts as handled even after a failure, so the grid does not act on it as well.
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// Returns the twips to add to the 2655 of the design, 0 when the captions fit. A caption asking
// for 200 pixels needs 3000 twips and gives 345. The result cannot be negative, since 2655 is
// itself among the candidates.
double RicezioneOffline::allargamentoEtichette() const
{
    // The design widths, widened where the captions need more with the fonts here.
    return std::max({2655.0, inTwips(lblPortaCOM_), lblChrono_ ? inTwips(lblChrono_) : 0.0}) - 2655;
}

std::vector<std::pair<QPushButton *, double>> RicezioneOffline::quotePulsanti() const
{
    // Left to right as they appear. The shares add up to 1, so the four buttons use up the spare
    // width exactly.
    return {{cmdIniziaRicezione_, 0.3}, {cmdArrestaRicezione_, 0.3}, {cmdSalva_, 0.3}, {cmdEsci_, 0.1}};
}

// With labels widened by 345 the second bound is 5025; a check box 330 pixels wide gives 120 +
// 4950 + 120 = 5190 and wins.
double RicezioneOffline::inizioPulsanti() const
{
    // Right of the choices and of the check box below them.
    return std::max({4680.0, 4680 + allargamentoEtichette(), 120 + inTwips(chkNumero_) + 120});
}

// Places the controls by hand in twips, from the bottom row upwards: check box, port, model and
// buttons first, then the height left over is split between the tests' list and the grid. metti
// turns the result into pixels and cuts negative sizes to 0, which a very small window would
// produce.
void RicezioneOffline::resizeEvent(QResizeEvent *evento)
{
    QDialog::resizeEvent(evento);
    const int W = width() * 15, H = height() * 15;
    const auto metti = [](QWidget *w, double x, double y, double l, double a) {
        w->setGeometry(px(x), px(y), std::max(0, px(l)), std::max(0, px(a)));
    };
    const double allargamento = allargamentoEtichette();
    const double etichette = 2655 + allargamento;
    metti(lblPro_, 120, 0, W - 240, 255);
    // In a window 600 pixels high H is 9000, so the check box starts at 8505 and the port row at
    // 8205.
    const double topChk = H - 375 - 120;
    metti(chkNumero_, 120, topChk, std::max(3135.0, inTwips(chkNumero_)), 375);
    const double topPorta = topChk - 300;
    metti(lblPortaCOM_, variante_.sceltaModello ? 0 : 120, topPorta, etichette, 255);
    metti(cboPortaCOM_, (variante_.sceltaModello ? 2760 : 3000) + allargamento, topPorta - 60,
          variante_.sceltaModello ? 1815 : 1575, 315);
    if (lblChrono_) {
        metti(lblChrono_, 0, topChk - 800, etichette, 255);
        metti(cboChrono_, 2760 + allargamento, topChk - 800, 1815, 315);
    }
    const double altezzaPulsanti = variante_.sceltaModello ? 1215 : 855;
    // With the model combo there is one more row at the left, so the buttons are taller and stand
    // on the bottom margin; otherwise they hang from the port row. For H = 9000 they start at 7665
    // or at 8065.
    const double topPulsanti = variante_.sceltaModello ? H - altezzaPulsanti - 120 : topPorta - 60 - 80;
    const double sinistra = inizioPulsanti();
    const double B = std::round(W - sinistra - 120);
    // Each button its caption's width, and the rest of the row by the design's shares.
    double resto = B;
    for (const auto &[b, quota] : quotePulsanti()) resto -= inTwips(b);
    double x = sinistra;
    for (const auto &[b, quota] : quotePulsanti()) {
        // With 10000 twips for the row and captions asking for 7000, the first three buttons get
        // 900 more each and the last 300. When the captions do not fit, nothing is shared out and
        // each keeps its own width.
        const double larghezza = inTwips(b) + quota * std::max(0.0, resto);
        metti(b, x, topPulsanti, larghezza, altezzaPulsanti);
        x += larghezza;
    }
    // Height shared by the list and the grid: what lies above the buttons, less the 240 of the
    // title row and a gap of 120.
    const double banda = topPulsanti - 240 - 120;
    // The tests' list is as tall as its rows, up to the design's 70 per cent: the rest of the
    // band goes to the received data, which is what the operator reviews.
    const int righe = lstPre_->topLevelItemCount();
    const int altezzaTest = lstPre_->header()->sizeHint().height() + 2 * lstPre_->frameWidth()
                            + (righe ? righe * lstPre_->sizeHintForRow(0) : 0);
    // However many tests the event has, the received data keep six rows in sight.
    const int seiRighe = grTempi_->horizontalHeader()->sizeHint().height() + 2 * grTempi_->frameWidth()
                         + 6 * grTempi_->verticalHeader()->defaultSectionSize()
                         + grTempi_->horizontalScrollBar()->sizeHint().height();
    // The smallest of three limits wins. With a band of 7705, six grid rows taking 3300 and a list
    // 220 pixels tall, the limits are 5393.5, 3315 and 4405, so the list gets 3315 and shows all
    // its rows. At 420 pixels its own limit is 6315, and 4405 wins to keep the six rows.
    const double lista = std::max(0.0, std::min({banda * 0.7, altezzaTest * 15.0 + 15, banda - seiRighe * 15.0}));
    metti(lstPre_, 120, 240, W - 240, lista);
    const double larghezzaLista = (W - 240 - 350) * 0.333;
    for (int c : {PreTesto, PreConc1, PreConc2}) lstPre_->setColumnWidth(c, std::max(0, px(larghezzaLista)));
    metti(grTempi_, 120, 240 + lista, W - 240, banda - lista);
    const double colonna = (W - 240 - 800);
    // 0.4 for the test and 0.2 for each of the other three visible columns make up the whole
    // width.
    grTempi_->setColumnWidth(StgProva, std::max(0, px(colonna * 0.4)));
    for (int c : {StgEquipaggio, StgTPar, StgTArr}) grTempi_->setColumnWidth(c, std::max(0, px(colonna * 0.2)));
    const double altezzaStatus = 240 + banda;
    // Reaches from the top of the window to the bottom edge of the grid, so while shown it covers
    // the title, the list and the grid.
    metti(frmStatus_, 120, 0, W - 240, altezzaStatus);
    // Positions of the two labels are relative to the frame, their parent. lblInfo_ ends 120 twips
    // above the bottom of lblStatus_ and is drawn over it, because it was created later.
    metti(lblStatus_, 120, 240, W - 240 - 240, altezzaStatus - 360);
    metti(lblInfo_, 240, 240 + altezzaStatus - 360 - 120 - 435, W - 240 - 480, 435);
}
