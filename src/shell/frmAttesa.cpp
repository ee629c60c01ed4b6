#include "shell/frmAttesa.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <exception>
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
    barra->setRange(0, 1000);
    barra->setValue(0);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(24, 18, 24, 18);
    l->setSpacing(12);
    l->addWidget(lblTesto);
    l->addWidget(barra);
    setMinimumWidth(std::max(360, lblTesto->sizeHint().width() + 48));
}

void frmAttesa::imposta(int millesimi) { barra->setValue(std::clamp(millesimi, 0, 1000)); }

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

void EseguiInAttesa(const QString &testo, const LavoroLungo &lavoro)
{
    std::atomic<int> millesimi{0};
    std::atomic<bool> finito{false};
    std::exception_ptr errore;
    std::thread filo([&] {
        try {
            lavoro([&millesimi](double f) { millesimi.store(int(f * 1000)); });
        } catch (...) {
            errore = std::current_exception();
        }
        finito.store(true);
    });
    {
        frmAttesa finestra(testo, QApplication::activeWindow());
        QEventLoop ciclo;
        QElapsedTimer orologio;
        orologio.start();
        QTimer controllo;
        controllo.setInterval(IntervalloMs);
        QObject::connect(&controllo, &QTimer::timeout, &ciclo, [&] {
            if (finito.load()) {
                ciclo.quit();
                return;
            }
            if (!finestra.isVisible() && orologio.elapsed() >= RitardoFinestraMs) finestra.show();
            finestra.imposta(millesimi.load());
        });
        controllo.start();
        // The user's clicks and keys wait for the work: the exit's copy must not meet a command
        // of the main window, nor the start's check a click on a window about to open.
        ciclo.exec(QEventLoop::ExcludeUserInputEvents);
        finestra.termina();
    }
    filo.join();
    if (errore) std::rethrow_exception(errore);
}
