/*
 * Runs the main window: it builds the panel, status bar and menu, opens the archive, carries out
 * menu commands and does the exit work. The constructor only prepares the widgets; carica then
 * opens the archive and keeps the session that closeEvent later hands to the exit work. A menu
 * action goes through esegui, which dispatches on the entry's kind and then refreshes the panel.
 * Every refresh passes through aggiornaPannello, which puts the read off while a write in another
 * thread is under way.
 */
#include "shell/frmMain.h"

#include "platform/cursore.h"
#include "platform/messaggi.h"
#include "platform/orologio.h"
#include "shell/aiuti.h"
#include "shell/avvio.h"
#include "shell/comandi.h"
#include "shell/controlli.h"
#include "shell/controllo_aggiornamento.h"
#include "shell/database.h"
#include "shell/db.h"
#include "shell/elimina_manifestazione.h"
#include "shell/finestre.h"
#include "shell/frmAttesa.h"
#include "shell/frmCambiaManifestazione.h"
#include "shell/frmInformazioni.h"
#include "shell/guardie.h"
#include "shell/immagini.h"
#include "shell/manifestazione.h"
#include "shell/menu_principale.h"
#include "shell/pannello.h"
#include "shell/programma.h"
#include "shell/uscita.h"
#include "shell/versione.h"

#include <QAction>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString nessunaManifestazione = QStringLiteral("Nessuna Manifestazione Attiva");

// The object name lets a label be found from outside the class; word wrap lets a long text grow
// downwards instead of widening the window.
QLabel *etichetta(const QString &nome, QWidget *genitore)
{
    auto *l = new QLabel(genitore);
    l->setObjectName(nome);
    l->setWordWrap(true);
    return l;
}

} // namespace

frmMain::frmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QString::fromLatin1(NomeProdotto));
    resize(1024, 720);

    auto *centro = new QWidget(this);
    lblMani = etichetta(QStringLiteral("lblMani"), centro);
    lblMani->setAlignment(Qt::AlignCenter);
    QFont grande = lblMani->font();
    grande.setPointSize(grande.pointSize() * 2);
    grande.setBold(true);
    lblMani->setFont(grande);

    frmInfo = new QGroupBox(QStringLiteral("Informazioni sulla Manifestazione Corrente"), centro);
    frmInfo->setObjectName(QStringLiteral("frmInfo"));
    // Its width follows the window's (seven tenths of it) through the stretch factors below.
    frmInfo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lblNom = etichetta(QStringLiteral("lblNom"), frmInfo);
    lblLoc = etichetta(QStringLiteral("lblLoc"), frmInfo);
    lblDat = etichetta(QStringLiteral("lblDat"), frmInfo);
    auto *line2 = new QFrame(frmInfo);
    line2->setObjectName(QStringLiteral("Line2"));
    line2->setFrameShape(QFrame::HLine);
    line2->setFrameShadow(QFrame::Sunken);
    lblEquipaggi = etichetta(QStringLiteral("lblEquipaggi"), frmInfo);
    auto *imgASI = new QLabel(frmInfo);
    imgASI->setObjectName(QStringLiteral("imgASI"));
    imgASI->setPixmap(ImmagineASI());
    auto *info = new QVBoxLayout(frmInfo);
    for (QWidget *w : {static_cast<QWidget *>(lblNom), static_cast<QWidget *>(lblLoc),
                       static_cast<QWidget *>(lblDat), static_cast<QWidget *>(line2),
                       static_cast<QWidget *>(lblEquipaggi)})
        info->addWidget(w);
    info->addWidget(imgASI, 0, Qt::AlignRight);

    auto *lblHelp = new QLabel(QStringLiteral("Per Ottenere un Aiuto in Ogni Finestra Premere F1"),
                               centro);
    lblHelp->setObjectName(QStringLiteral("lblHelp"));
    lblHelp->setAlignment(Qt::AlignCenter);

    auto *fascia = new QHBoxLayout;
    // The stretches add up to 100, so a row 1000 pixels wide gives the box about 700 and each side
    // about 150, less the spacing.
    fascia->addStretch(15);
    fascia->addWidget(frmInfo, 70);
    fascia->addStretch(15);
    auto *l = new QVBoxLayout(centro);
    l->addWidget(lblMani);
    l->addSpacing(24);
    l->addLayout(fascia);
    l->addStretch();
    l->addWidget(lblHelp);
    // The scoreboard clock is still to be tested and perfected: its button is shown but opens
    // nothing.
    auto *cmdOrologio = Pulsante(centro, "cmdOrologio", QStringLiteral("Orologio da testare e perfezionare"));
    cmdOrologio->setAutoDefault(false);
    l->addSpacing(40);
    l->addWidget(cmdOrologio, 0, Qt::AlignLeft);
    l->addSpacing(16);
    setCentralWidget(centro);

    statusBar()->setObjectName(QStringLiteral("stBar"));
    auto *stVersione = etichetta(QStringLiteral("stVersione"), this);
    stVersione->setText(QStringLiteral("Ver. ") + VersioneProgramma());
    // The keyboard-state panels are left out: the platform's toolkit cannot read Caps Lock or
    // Num Lock, and a panel that could be wrong is worse than none.
    stArchivio = etichetta(QStringLiteral("stArchivio"), this);
    statusBar()->addWidget(stArchivio, 1);
    stOra = etichetta(QStringLiteral("stOra"), this);
    stData = etichetta(QStringLiteral("stData"), this);
    statusBar()->addPermanentWidget(stVersione);
    statusBar()->addPermanentWidget(stOra);
    statusBar()->addPermanentWidget(stData);
    // Called once by hand, or the two labels would stay empty until the timer's first tick a
    // second later.
    aggiornaOrologio();
    auto *orologio = new QTimer(this);
    connect(orologio, &QTimer::timeout, this, &frmMain::aggiornaOrologio);
    orologio->start(1000);

    comandi = CostruisciMenu(menuBar());
    // Wide enough for every menu title, none hidden behind the overflow arrow.
    resize(std::max(width(), menuBar()->sizeHint().width()), height());
    for (QAction *a : comandi) {
        // The action's data is its entry's index in VociMenu(), and aggiornaMenu reads it the same
        // way. An action without that number would read as 0 and run the first entry, so whatever
        // builds the menu must set it.
        const int indice = a->data().toInt();
        connect(a, &QAction::triggered, this, [this, indice] { esegui(VociMenu()[indice]); });
    }
    aggiornaMenu();
    // Polls every 50 ms for the end of the writes. It is started by rinviaAggiornamento and stops
    // itself when it finds none in progress.
    aggiornamentoRinviato = new QTimer(this);
    aggiornamentoRinviato->setInterval(50);
    connect(aggiornamentoRinviato, &QTimer::timeout, this, [this] {
        if (ScrittureAParteInCorso()) {
            // A read that waited meanwhile may have taken the word back.
            if (statusBar()->currentMessage().isEmpty()) statusBar()->showMessage(AttesaScrittura);
            return;
        }
        // Stopped before the refresh, because aggiornaPannello may find that a new write has begun
        // and start the timer again; stopping it afterwards would lose that refresh.
        aggiornamentoRinviato->stop();
        statusBar()->clearMessage();
        aggiornaPannello();
    });
    frmInfo->hide();
    lblMani->setText(nessunaManifestazione);
    InstallaGuida(this);
    // From here on a wait for a write in another thread is shown in a window; the destructor takes
    // the function out again.
    ImpostaAttesaScrittureAParte(AttendiScrittureInFinestra);
}

frmMain::~frmMain() { ImpostaAttesaScrittureAParte({}); }

// Opens the archive and shows the current event. Returns false when the archive could not be
// opened, after telling the user why, unless the user was the one who gave up.
bool frmMain::carica(bool fineIrregolare)
{
    QString errore;
    bool chiusoDallUtente = false;
    {
        // The hourglass lasts only for this block, so it is gone before any error box asks for an
        // answer.
        CursoreAttesa attesa;
        const EsitoAvvio esito = AvviaArchivio(fineIrregolare, EseguiInAttesa);
        errore = esito.errore;
        chiusoDallUtente = esito.chiusoDallUtente;
        // Kept even when the start failed, since closeEvent passes it to LavoriDiUscita whatever
        // happened here.
        sessione = esito.sessione;
        if (errore.isEmpty()) {
            const QString nome = NomeManifestazione();
            // Set from the name already known, so the title is right even if the refresh that
            // follows is put off or fails to read.
            lblMani->setText(nome.isEmpty() ? nessunaManifestazione : nome);
            aggiornaPannello();
        }
    }
    if (!errore.isEmpty()) {
        if (!chiusoDallUtente) Messaggio(Icona::Critico, QStringLiteral("Tarvo"), errore);
        return false;
    }
    return true;
}

// Safe to call at any moment from the GUI thread's events: it does nothing without an open
// connection, defers during a write, and turns a database error into status bar text. Other
// exceptions pass through.
void frmMain::aggiornaPannello()
{
    // The window can be activated, and so ask for a refresh, before carica has opened the archive.
    if (!Conn().isOpen()) return;
    if (ScrittureAParteInCorso()) {
        rinviaAggiornamento();
        return;
    }
    try {
        leggiPannello();
        // Reached only when the read succeeded, so an earlier failure's text goes away by itself
        // at the next good refresh.
        stArchivio->clear();
    } catch (const db::Errore &e) {
        // The same words while the same failure lasts: the user is told once, and the menu
        // (and "Esci") stays in reach.
        stArchivio->setText(LetturaFallita + TestoErrore(e.numero(), e.descrizione()));
    }
}

void frmMain::rinviaAggiornamento()
{
    // The write may hold the file for seconds on a slow disk: the window goes on painting and
    // answering meanwhile, and reads when it has ended.
    statusBar()->showMessage(AttesaScrittura);
    // Starting a running timer would begin its interval afresh, so requests coming faster than 50
    // ms could hold it off. Many requests during one write end in a single refresh.
    if (!aggiornamentoRinviato->isActive()) aggiornamentoRinviato->start();
}

// Reads the event before touching any label, so a read that throws leaves the panel as it was.
// With no current event, or an ID for which nothing is found, it hides the box and shows the "no
// event" title.
void frmMain::leggiPannello()
{
    if (IDManCorrente != 0) {
        if (const auto info = LeggiInfoManifestazione(IDManCorrente)) {
            // Written here as well, so every window that renames or changes the event is
            // followed without reaching into this one.
            lblMani->setText(info->nome);
            lblNom->setText(info->nome);
            lblLoc->setText(info->luogo);
            lblDat->setText(info->date);
            lblEquipaggi->setText(QStringLiteral("Equipaggi Iscritti :   %1   di cui ASI :   %2")
                                      .arg(info->equipaggi)
                                      .arg(info->equipaggiASI));
            frmInfo->show();
            return;
        }
    }
    frmInfo->hide();
    lblMani->setText(nessunaManifestazione);
}

void frmMain::aggiornaMenu()
{
    // Availability is worked out at the time of the call; windows registered later need another
    // call to have their entries enabled.
    for (QAction *a : comandi) a->setEnabled(VoceDisponibile(VociMenu()[a->data().toInt()]));
}

// Runs a command by its object name as if it had been picked from the menu. An unknown name or a
// disabled entry does nothing, and nothing tells the caller so.
void frmMain::eseguiVoce(const QString &nome)
{
    for (QAction *a : comandi)
        if (a->objectName() == nome && a->isEnabled()) a->trigger();
}

// Runs one menu entry to its end. No exception of the command leaves this function, so none
// travels up through Qt's event loop, which is not made to carry them.
void frmMain::esegui(const VoceMenu &voce)
{
    try {
        switch (voce.azione) {
        case Azione::Guardia: EseguiGuardia(voce.bersaglio, this); break;
        case Azione::Finestra:
            // An entry with no check opens straight away; otherwise the window opens only if
            // ControlloManifestazione returns true.
            if (voce.controllo.isEmpty() || ControlloManifestazione(voce.controllo))
                ApriFinestraRegistrata(voce.bersaglio, this);
            break;
        case Azione::Comando: EseguiComando(voce.nome, this); break;
        case Azione::Interna: eseguiInterna(voce.nome); break;
        case Azione::Sottomenu:
        case Azione::Separatore: break;
        }
    } catch (...) {
        // Told here, so the refresh below still follows a command that failed.
        MostraErrore(std::current_exception());
    }
    aggiornaPannello();
}

// Handles the entries that need this window itself, told apart by name. A name not listed here
// falls through without effect, so a new internal entry needs a branch of its own.
void frmMain::eseguiInterna(const QString &nome)
{
    if (nome == QLatin1String("mnuEliminaManifestazione")) {
        EliminaManifestazione();
    } else if (nome == QLatin1String("mnuCambiaManifestazione")) {
        frmCambiaManifestazione finestra(this);
        finestra.exec();
    } else if (nome == QLatin1String("mnuInformazioni")) {
        frmInformazioni finestra(this);
        finestra.exec();
    } else if (nome == QLatin1String("mnuUpdateTarvo")) {
        // The updater replaces the program's files: end now, without the exit work.
        if (ControllaAggiornamento(this)) {
            // Set before anything else, so a close event arriving later skips the exit work and
            // does not emit chiusa() a second time.
            uscitaFatta = true;
            hide();
            emit chiusa();
        }
    } else if (nome == QLatin1String("mnuEsci")) {
        // Goes through closeEvent, so leaving from the menu does the same exit work as the
        // window's close button.
        close();
    }
}

void frmMain::aggiornaOrologio()
{
    const QDateTime ora = Adesso();
    stOra->setText(ora.toString(QStringLiteral("HH:mm")));
    stData->setText(ora.toString(QStringLiteral("dd/MM/yyyy")));
}

void frmMain::changeEvent(QEvent *e)
{
    // The event comes both when the window gains and when it loses activation; only the gain
    // refreshes, which picks up what changed while another window was in front.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) aggiornaPannello();
    QMainWindow::changeEvent(e);
}

void frmMain::closeEvent(QCloseEvent *e)
{
    // Every way of closing runs the exit work once; it never refuses the close.
    if (!uscitaFatta) {
        // Set before the work rather than after it: the work and its messages handle events, and
        // another close arriving meanwhile must not start it again.
        uscitaFatta = true;
        QStringList errori;
        {
            CursoreAttesa attesa;
            errori = LavoriDiUscita(sessione, EseguiInAttesa);
        }
        // Shown once the hourglass is gone, one box for each error, and before chiusa() tells
        // listeners that the window has finished.
        for (const QString &errore : errori)
            Messaggio(Icona::Esclamazione, QStringLiteral("Attenzione"), errore);
        emit chiusa();
    }
    e->accept();
}
