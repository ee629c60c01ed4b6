/*
 * Collects the choices for the individual cards, builds and prints them, then writes their table.
 * The work runs in two jobs away from the GUI thread; each reports to a Seguito, which the window
 * polls to update its label and bar. While they run, StampaInCorso keeps the window from closing
 * and the choices stay hidden. The second job needs the cards of the first, so it is skipped when
 * none were built.
 */
#include "reports/frmSchede.h"

#include "platform/lavori_in_corso.h"
#include "platform/messaggi.h"
#include "reports/schede.h"
#include "reports/stampa_report.h"
#include "scoring/costruzione_classifiche.h"
#include "scoring/schede_costruite.h"
#include "shell/aiuti.h"
#include "shell/frmAttesa.h"
#include "shell/requisiti.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <limits>
#include <mutex>
#include <optional>

namespace {

// The branches are chosen at compile time because the types differ: a group box has a title, and a
// progress bar has no setText at all. A text given for a line edit or a bar is ignored.
template <typename T>
T *controllo(QWidget *genitore, const char *nome, const QString &testo = {})
{
    auto *c = new T(genitore);
    c->setObjectName(QLatin1String(nome));
    if constexpr (std::is_same_v<T, QGroupBox>) c->setTitle(testo);
    else if constexpr (!std::is_same_v<T, QLineEdit> && !std::is_same_v<T, QProgressBar>) c->setText(testo);
    return c;
}

// A typed bound; digits only, so only a number too long to hold fails, and it is the largest.
qint32 numero(const QLineEdit *campo)
{
    // 99999999999 fits in 64 bits but not in 32, so it becomes 2147483647. An empty field fails
    // the conversion and gives the same value, which is why stampa turns empty bounds away before
    // calling opzioni.
    bool ok = false;
    const qint64 n = campo->text().toLongLong(&ok);
    if (!ok || n > std::numeric_limits<qint32>::max()) return std::numeric_limits<qint32>::max();
    return qint32(n);
}

} // namespace

frmSchede::frmSchede(QWidget *genitore) : QDialog(genitore)
{
    setObjectName(QStringLiteral("frmSchede"));
    setWindowTitle(QStringLiteral("Stampa Schede Individuali"));

    // Radio buttons exclude each other within one parent, so each of the three choices needs its
    // own group box as parent.
    frmASI = controllo<QGroupBox>(this, "frmASI", QStringLiteral("ASI o NON ASI"));
    optASITutti = controllo<QRadioButton>(frmASI, "optASITutti", QStringLiteral("Tutti"));
    optASI = controllo<QRadioButton>(frmASI, "optASI", QStringLiteral("Solo ASI"));
    optNonASI = controllo<QRadioButton>(frmASI, "optNonASI", QStringLiteral("Solo NON ASI"));
    optASITutti->setChecked(true);
    auto *lASI = new QVBoxLayout(frmASI);
    for (QWidget *w : {optASITutti, optASI, optNonASI}) lASI->addWidget(w);

    frmPerNumero = controllo<QGroupBox>(this, "frmPerNumero", QStringLiteral("Per Numero"));
    optNumTutti = controllo<QRadioButton>(frmPerNumero, "optNumTutti", QStringLiteral("Tutti"));
    optNum = controllo<QRadioButton>(frmPerNumero, "optNum", QStringLiteral("Per Numero"));
    Label1 = controllo<QLabel>(frmPerNumero, "Label1", QStringLiteral("Dal Numero"));
    Label2 = controllo<QLabel>(frmPerNumero, "Label2", QStringLiteral("Al Numero"));
    txtDaNum = controllo<QLineEdit>(frmPerNumero, "txtDaNum");
    txtANum = controllo<QLineEdit>(frmPerNumero, "txtANum");
    // numero counts on these fields holding digits only: other text would be read as the largest
    // number.
    ApplicaSoloNumeri(txtDaNum);
    ApplicaSoloNumeri(txtANum);
    optNumTutti->setChecked(true);
    auto *lNum = new QGridLayout(frmPerNumero);
    lNum->addWidget(optNumTutti, 0, 0, 1, 2);
    lNum->addWidget(optNum, 1, 0, 1, 2);
    lNum->addWidget(Label1, 2, 0);
    lNum->addWidget(txtDaNum, 2, 1);
    lNum->addWidget(Label2, 3, 0);
    lNum->addWidget(txtANum, 3, 1);

    frmStampaPosizioni = controllo<QGroupBox>(this, "frmStampaPosizioni",
                                              QStringLiteral("Stampa Posizioni In Classifica nelle Schede"));
    optStampa = controllo<QRadioButton>(frmStampaPosizioni, "optStampa", QStringLiteral("Stampa"));
    optNonStampare = controllo<QRadioButton>(frmStampaPosizioni, "optNonStampare", QStringLiteral("NON Stampare"));
    optStampa->setChecked(true);
    auto *lPos = new QHBoxLayout(frmStampaPosizioni);
    lPos->addWidget(optStampa);
    lPos->addWidget(optNonStampare);

    lblStato = controllo<QLabel>(this, "lblStato");
    QFont f = lblStato->font();
    f.setBold(true);
    lblStato->setFont(f);
    lblStato->setStyleSheet(QStringLiteral("background-color: #FFFFC0;"));
    lblStato->setAlignment(Qt::AlignCenter);
    pBar = controllo<QProgressBar>(this, "pBar");
    cmdStampa = controllo<QPushButton>(this, "cmdStampa", QStringLiteral("Stampa"));
    cmdEsci = controllo<QPushButton>(this, "cmdEsci", QStringLiteral("Esci"));
    for (QPushButton *p : {cmdStampa, cmdEsci}) p->setAutoDefault(false);

    // The status and the bar lie where the frames were: they are seen only while those are hidden.
    auto *g = new QGridLayout(this);
    g->addWidget(frmASI, 0, 0);
    g->addWidget(frmPerNumero, 0, 1);
    g->addWidget(lblStato, 0, 0, 1, 2, Qt::AlignBottom);
    g->addWidget(pBar, 1, 0, 1, 2);
    g->addWidget(frmStampaPosizioni, 1, 0, 1, 2);
    g->addWidget(cmdStampa, 2, 0);
    g->addWidget(cmdEsci, 2, 1);
    lblStato->hide();
    pBar->hide();
    // Called by hand, because the toggled signal of optNum is connected further down and the
    // default choice would not hide the fields.
    mostraIntervallo(false);

    setTabOrder(cmdEsci, cmdStampa);
    setTabOrder(cmdStampa, optASITutti);
    setTabOrder(optASITutti, optASI);
    setTabOrder(optASI, optNonASI);
    setTabOrder(optNonASI, optNumTutti);
    setTabOrder(optNumTutti, optNum);
    setTabOrder(optNum, txtDaNum);
    setTabOrder(txtDaNum, txtANum);
    setTabOrder(txtANum, optStampa);
    setTabOrder(optStampa, optNonStampare);

    // toggled fires both when optNum is chosen and when it is left, so one connection shows and
    // hides the fields.
    connect(optNum, &QRadioButton::toggled, this, [this] { mostraIntervallo(optNum->isChecked()); });
    connect(cmdStampa, &QPushButton::clicked, this, &frmSchede::stampa);
    connect(cmdEsci, &QPushButton::clicked, this, &QDialog::reject);
    ApplicaColoriFocus(this);
    InstallaGuida(this);
}

// Hiding also clears the bounds, so an old interval does not come back when the option is chosen
// again.
void frmSchede::mostraIntervallo(bool visibile)
{
    for (QWidget *w : std::initializer_list<QWidget *>{Label1, Label2, txtDaNum, txtANum}) w->setVisible(visibile);
    if (!visibile) {
        txtDaNum->clear();
        txtANum->clear();
    }
}

// Hides whole frames, not their contents: Qt remembers which children were hidden on their own, so
// the interval fields return as they were. The repaint shows the change at once, before the work
// starts.
void frmSchede::mostraScelte(bool visibili)
{
    for (QWidget *w : std::initializer_list<QWidget *>{frmASI, frmPerNumero, frmStampaPosizioni, cmdEsci, cmdStampa})
        w->setVisible(visibili);
    repaint();
}

// With Tutti chosen, the filter and the interval keep the defaults of OpzioniSchede. Stampa is the
// only source of posizioni.
OpzioniSchede frmSchede::opzioni() const
{
    OpzioniSchede o;
    if (optASI->isChecked()) o.filtro = FiltroSchede::SoloASI;
    else if (optNonASI->isChecked()) o.filtro = FiltroSchede::SoloNonASI;
    if (optNum->isChecked()) o.numeri = std::make_pair(numero(txtDaNum), numero(txtANum));
    o.posizioni = optStampa->isChecked();
    return o;
}

namespace {

// Where the build on its own thread has got, which the window shows at its own pace: the step
// under way, then the rows written.
class Seguito {
public:
    // The callbacks run on the working thread and only store the latest values under the lock;
    // steps that follow quickly may never be shown. They hold this object's address, so it must
    // outlive the job.
    AvvisiSchede avvisi()
    {
        return {[this](const QString &testo) {
                    const std::lock_guard l(m_);
                    stato_ = testo;
                },
                [this](int valore, int massimo) {
                    const std::lock_guard l(m_);
                    riga_ = {valore, massimo};
                }};
    }
    void mostra(QLabel *lblStato, QProgressBar *pBar)
    {
        QString stato;
        std::optional<std::pair<int, int>> riga;
        {
            // Copies under the lock and touches the widgets after releasing it, so the build does
            // not wait for the drawing.
            const std::lock_guard l(m_);
            stato = stato_;
            riga = riga_;
        }
        // Once a row has been reported, the bar takes over and later step texts are not shown. The
        // range is set only when the bar appears: with 120 rows it runs from 0 to 120, and a
        // maximum of 0 becomes 1 to avoid the busy indicator.
        if (riga) {
            if (!pBar->isVisible()) {
                lblStato->hide();
                pBar->setRange(0, qMax(riga->second, 1));
                pBar->show();
            }
            pBar->setValue(riga->first);
            pBar->setToolTip(QString::number(riga->first));
        } else if (!stato.isEmpty() && (!lblStato->isVisible() || lblStato->text() != stato)) {
            lblStato->setText(stato);
            lblStato->show();
        }
    }

private:
    std::mutex m_;
    QString stato_;
    std::optional<std::pair<int, int>> riga_;
};

} // namespace

void frmSchede::stampa()
{
    // Set first, so that the early returns below leave a window that can be closed.
    StampaInCorso = false;
    if (optNum->isChecked() && (txtDaNum->text().isEmpty() || txtANum->text().isEmpty())) {
        Messaggio(Icona::Esclamazione, QStringLiteral("Impossibile Stampare"),
                  QStringLiteral("Specificare l'Intervallo dei Numeri degli Equipaggi di cui Stampare "
                                 "le Schede Individuali"));
        return;
    }
    // Cards show the tests done and nothing else: with none done there is no card to print, and a
    // blank preview would say nothing.
    if (!VerificaRequisiti({Requisito::ProveSvolte}, {QStringLiteral("Impossibile Stampare"), {}, {}})) return;
    // From here until the end of the method, reject and closeEvent refuse to close the window,
    // whose members the jobs use.
    StampaInCorso = true;
    mostraScelte(false);
    // The controls are read here, on the GUI thread; the job works on this copy.
    const OpzioniSchede o = opzioni();
    // The runs, the pages and the table on a thread of their own (on a slow disk each commit
    // takes seconds), this window following them and answering meanwhile. Cards that were not
    // built are not printed: the table would show an older selection. The table is written
    // after the pages have been shown, while the bar shows its rows.
    Seguito costruzione, scrittura;
    classifiche::Intrappola([&] {
        std::shared_ptr<const SchedeCostruite> schede;
        EseguiSullArchivio(
            QStringLiteral("Generazione delle Schede Individuali in Corso..."),
            [&](const AvanzamentoLavoro &) {
                // The pointer lives outside the job so that the second one can use the same cards.
                // Null means that nothing was built, and then neither the preview nor the table
                // follows.
                schede = CostruisciSchede(o, costruzione.avvisi());
                if (!schede) return;
                // This code runs on the working thread, where widgets may not be touched, so
                // hiding the label is handed to DopoIlLavoro instead of being done directly.
                DopoIlLavoro([this] { lblStato->hide(); });
                StampaSchede(schede, QStringLiteral("Schede Individuali"));
            },
            [&] { costruzione.mostra(lblStato, pBar); });
        if (schede)
            EseguiSullArchivio(
                QString::fromLatin1(TestoScritturaSchede),
                [&](const AvanzamentoLavoro &) { ScriviTabellaSchede(*schede, scrittura.avvisi()); },
                [&] { scrittura.mostra(lblStato, pBar); });
        return true;
    });
    // Label and bar go away before the choices return, because they share the same grid cells.
    lblStato->hide();
    pBar->hide();
    StampaInCorso = false;
    mostraScelte(true);
}

// Esc and the Esci button arrive here; during a print they are ignored.
void frmSchede::reject()
{
    if (!StampaInCorso) QDialog::reject();
}

// The window's close button sends this event, which must be refused explicitly while a print is
// running.
void frmSchede::closeEvent(QCloseEvent *evento)
{
    if (StampaInCorso) evento->ignore();
    else QDialog::closeEvent(evento);
}
