#include "shell/frmAttesa.h"

#include "platform/cursore.h"
#include "platform/lavori_in_corso.h"
#include "shell/database.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <thread>

namespace {

// Long enough that a small file's check passes without a window flashing by, short enough that
// the user never faces a start or an exit with nothing of the program on screen.
constexpr int RitardoFinestraMs = 50;
constexpr int IntervalloMs = 20;

} // namespace

frmAttesa::frmAttesa(const QString &testo, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAttesa"));
    setWindowTitle(QStringLiteral("Tarvo"));
    setWindowModality(Qt::ApplicationModal);
    // No close box: the work cannot be stopped half way.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    lblTesto = new QLabel(testo, this);
    lblTesto->setObjectName(QStringLiteral("lblTesto"));
    lblTesto->setAlignment(Qt::AlignCenter);
    barra = new QProgressBar(this);
    barra->setObjectName(QStringLiteral("barra"));
    barra->setRange(0, 0);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(24, 18, 24, 18);
    l->setSpacing(12);
    l->addWidget(lblTesto);
    l->addWidget(barra);
    setMinimumWidth(std::max(360, lblTesto->sizeHint().width() + 48));
}

void frmAttesa::imposta(int millesimi)
{
    if (millesimi < 0) {
        barra->setRange(0, 0);
        return;
    }
    barra->setRange(0, 1000);
    barra->setValue(std::min(millesimi, 1000));
}

void frmAttesa::impostaTesto(const QString &testo)
{
    if (lblTesto->text() == testo) return;
    lblTesto->setText(testo);
    setMinimumWidth(std::max(minimumWidth(), lblTesto->sizeHint().width() + 48));
}

void frmAttesa::termina()
{
    terminata = true;
    close();
}

void frmAttesa::closeEvent(QCloseEvent *e)
{
    if (terminata) QDialog::closeEvent(e);
    else e->ignore();
}

void frmAttesa::reject()
{
    if (terminata) QDialog::reject();
}

namespace {

// The event loop under frmAttesa until finito says so; segui keeps the window up to date.
void attendi(const QString &testo, const std::function<bool()> &finito,
             const std::function<void(frmAttesa &)> &segui)
{
    frmAttesa finestra(testo, QApplication::activeWindow());
    QElapsedTimer orologio;
    orologio.start();
    // A box the work asks for is shown over the windows there were; this window, modal too, must
    // not come up over it, or the box could not be answered and the work would wait for ever.
    const QWidget *modale = QApplication::activeModalWidget();
    // The user's clicks and keys wait for the work: the exit's copy must not meet a command
    // of the main window, nor the start's check a click on a window about to open.
    AttendiConCiclo(finito, IntervalloMs, [&] {
        if (!finestra.isVisible() && orologio.elapsed() >= RitardoFinestraMs
            && QApplication::activeModalWidget() == modale)
            finestra.show();
        segui(finestra);
    });
    finestra.termina();
}

} // namespace

namespace {

// lavoro on a thread of its own, the GUI thread's events going on meanwhile: under frmAttesa, or,
// with segui, under the caller's own window.
void eseguiSuFilo(const QString &testo, const LavoroLungo &lavoro, const std::function<void()> &segui)
{
    // Nothing counted yet: the bar runs to and fro.
    std::atomic<int> millesimi{-1};
    std::atomic<bool> finito{false};
    std::exception_ptr errore;
    std::thread filo([&] {
        try {
            lavoro([&millesimi](double f) { millesimi.store(f < 0 ? -1 : int(f * 1000)); });
        } catch (...) {
            errore = std::current_exception();
        }
        finito.store(true);
    });
    if (segui)
        AttendiConCiclo([&finito] { return finito.load(); }, IntervalloMs, segui);
    else
        attendi(testo, [&finito] { return finito.load(); },
                [&millesimi](frmAttesa &finestra) { finestra.imposta(millesimi.load()); });
    filo.join();
    // The caller's window shows where the job got to, however soon it ended: what follows (a
    // preview) comes over that.
    if (segui) segui();
    if (errore) std::rethrow_exception(errore);
}

std::atomic<int> lavoriSullArchivio{0};

} // namespace

void EseguiInAttesa(const QString &testo, const LavoroLungo &lavoro) { eseguiSuFilo(testo, lavoro, {}); }

void EseguiSullArchivio(const QString &testo, const LavoroLungo &lavoro, const std::function<void()> &segui)
{
    std::vector<std::function<void()>> dopo;
    {
        CursoreAttesa clessidra;
        const ScritturaAParte aParte(testo);
        // A name of its own: a box of the job may start another job meanwhile.
        const QString nome = QStringLiteral("LavoroSullArchivio%1").arg(++lavoriSullArchivio);
        eseguiSuFilo(testo, [&](const AvanzamentoLavoro &avanzamento) {
            const ConnessioneDelThread connessione(nome);
            RaccoltaDopoIlLavoro raccolta;
            lavoro(avanzamento);
            dopo = raccolta.prendi();
        }, segui);
    }
    for (const std::function<void()> &passo : dopo) passo();
}

void AttendiScrittureInFinestra()
{
    if (!ScrittureAParteInCorso()) return;
    const auto testo = [] { return QStringLiteral("Attendere: ") + LeggiStatoScrittureAParte().testo; };
    attendi(testo(), [] { return !ScrittureAParteInCorso(); }, [&testo](frmAttesa &finestra) {
        const StatoScrittureAParte stato = LeggiStatoScrittureAParte();
        if (!stato.testo.isEmpty()) finestra.impostaTesto(QStringLiteral("Attendere: ") + stato.testo);
        finestra.imposta(stato.frazione < 0 ? -1 : int(stato.frazione * 1000));
    });
}
