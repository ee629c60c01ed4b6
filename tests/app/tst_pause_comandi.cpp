// How long each command that does long work holds the main thread, on the bench's event (1000
// crews x 300 tests unless TARVO_PAUSE_DIMENSIONE says "CREWSxTESTS") and a disk whose every sync
// is 1 s slower: the longest gap of the heartbeat from the user's click to the command's end,
// printed as a table. A measure, not a check: it is built with the tests but left out of their
// run; run it by hand on a release build (tst_pause_comandi [row]).

#include "app/sottosistemi.h"
#include "evento_sintetico.h"
#include "exchange/copia_esportata.h"
#include "exchange/esportazione.h"
#include "exchange/scelta_file.h"
#include "reports/excel/esporta_excel.h"
#include "shell/database.h"
#include "shell/db.h"
#include "shell/frmMain.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/battito.h"
#include "support/guasti_disco.h"
#include "../shell/modali.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <chrono>
#include <cstdio>

using namespace std::chrono_literals;

namespace {

// A value set without an "x", such as "500", gives {500, 0}: a part that is absent or not a number
// counts as 0. The default text gives {1000, 300}.
std::pair<int, int> dimensione()
{
    const QStringList parti = qEnvironmentVariable("TARVO_PAUSE_DIMENSIONE", QStringLiteral("1000x300")).split('x');
    return {parti.value(0).toInt(), parti.value(1).toInt()};
}

// Builds the event and makes it the current one while the database is open, then closes the
// database, so a caller that needs it must open it again.
void creaEvento(AmbienteTest &env)
{
    Banco banco;
    std::tie(banco.equipaggi, banco.prove) = dimensione();
    CreaEventoSintetico(banco);
    ImpostaManifestazioneCorrente(banco.idMan);
    env.chiudiDatabase();
}

// Searches the whole tree below w. A name not found ends the process through qFatal, so callers
// use the result without a null check.
template <typename T> T *figlio(QObject *w, const char *nome)
{
    T *c = w->findChild<T *>(QString::fromLatin1(nome));
    if (!c) qFatal("missing %s", nome);
    return c;
}

// Answers the file dialog about to open with file.
void scriviNelDialogoFile(const QString &file)
{
    // Polls every 5 ms, because the dialog's own event loop holds the caller until it closes. It
    // must therefore be started before the action that opens the dialog.
    auto *timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, file] {
        auto *dialogo = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialogo || !dialogo->isVisible()) return;
        // Stopped before accepting, so that no later tick answers the dialog again; deleteLater
        // because the timer's own slot is still running.
        timer->stop();
        timer->deleteLater();
        // The measure is of the write, not of the dialog: the name is given to it as its own.
        dialogo->selectFile(file);
        // QFileDialog::accept is protected, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialogo, "accept");
    });
    timer->start();
}

} // namespace

class TestPauseComandi : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegistraSottosistemi(); }

    void pausa_data()
    {
        // The row names are also the keys pausa() compares with: a name that matches no branch
        // there measures nothing and fails at the last check.
        QTest::addColumn<QString>("comando");
        for (const char *c : {"start after a run cut short", "classification preview", "classification workbook",
                              "score cards: Stampa", "score cards: Salva PDF", "tests done", "import of an event",
                              "exit's daily copy"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }
    void pausa()
    {
        QFETCH(QString, comando);
        AmbienteTest env;
        creaEvento(env);
        QTemporaryDir altrove;
        const QString copia = QDir(altrove.path()).filePath(QLatin1String(NomeFileEsportato));
        // The file to import is exported here, before the disk is slowed and the heartbeat armed,
        // so its cost stays out of the measure.
        if (comando == "import of an event") {
            env.apriDatabase();
            QString errore;
            QVERIFY2(EsportaDatabase(copia, &errore), qPrintable(errore));
            env.chiudiDatabase();
        }
        ImpostaCartellaEsportazioni(altrove.path());
        ImpostaApritoreFile([](const QString &) { return true; });
        ImpostaSceltaFile([&](QWidget *, DialogoFile, const QString &, const QString &) { return copia; });
        Battito battito;
        QElapsedTimer durata;
        // -1 means that no gap has been taken yet.
        qint64 pausa = -1;
        const auto inizia = [&] {
            battito.arma();
            durata.start();
        };
        // Only the first call counts. Where a window's handler has already taken the gap, the call
        // after eseguiVoce changes nothing.
        const auto finisci = [&] {
            if (pausa < 0) pausa = battito.disarma();
        };
        frmMain principale;
        std::optional<GuastoDisco> lenta;
        // The slowdown lasts as long as lenta holds a value: emplace starts it, the reset further
        // down ends it.
        const auto rallenta = [&] { lenta.emplace(RegolaGuasto{ChiamataDisco::Sincronizzazione, env.cartella(), 0, 0, 0, 1s}); };
        // Loading is itself the command measured in this row, so the disk is slowed before it. The
        // other rows load and show the main window at full speed first.
        if (comando == "start after a run cut short") {
            rallenta();
            inizia();
            QVERIFY(principale.carica(true));
            finisci();
        } else {
            QVERIFY(principale.carica());
            principale.show();
            QVERIFY(QTest::qWaitForWindowExposed(&principale));
            rallenta();
        }
        if (comando == "classification preview") {
            // Registered before the command runs, to be waiting when the preview appears. The gap
            // is taken before the close, which stays out of it.
            QuandoAppare("frmAnteprima", [&](QWidget *w) {
                finisci();
                w->close();
            });
            inizia();
            principale.eseguiVoce("mnuClasAssoluta");
        } else if (comando == "classification workbook") {
            inizia();
            principale.eseguiVoce("mnuClasAssolutaExcel");
            finisci();
        } else if (comando.startsWith("score cards")) {
            // Two rows share this path. "Stampa" measures the click on cmdStampa; "Salva PDF"
            // leaves that click unmeasured and starts the heartbeat in the preview, around
            // cmdSalvaPDF.
            const bool pdf = comando.endsWith("PDF");
            QuandoAppare("frmSchede", [&](QWidget *w) {
                if (!pdf) inizia();
                QTest::mouseClick(figlio<QPushButton>(w, "cmdStampa"), Qt::LeftButton);
                if (!pdf) finisci();
                w->close();
            });
            QuandoAppare("frmAnteprima", [&, pdf](QWidget *w) {
                if (pdf) {
                    scriviNelDialogoFile(env.percorso("schede.pdf"));
                    inizia();
                    figlio<QAction>(w, "cmdSalvaPDF")->trigger();
                    finisci();
                }
                w->close();
            });
            principale.eseguiVoce("mnuSchede");
        } else if (comando == "tests done") {
            QuandoAppare("frmProveSvolte", [&](QWidget *w) {
                auto *elenco = figlio<QTreeWidget>(w, "lstProve");
                // Every test done: a click on each box that is not ticked.
                for (int r = 0; r < elenco->topLevelItemCount(); ++r) {
                    QTreeWidgetItem *riga = elenco->topLevelItem(r);
                    if (riga->checkState(0) == Qt::Checked) continue;
                    // Scrolled into view first, since the click needs the row's rectangle inside
                    // the viewport.
                    elenco->scrollToItem(riga);
                    QRect r0 = elenco->visualItemRect(riga);
                    QTest::mouseClick(elenco->viewport(), Qt::LeftButton, {}, QPoint(r0.left() + 10, r0.center().y()));
                    // The click aims 10 pixels from the row's left edge; if it missed the box, the
                    // tick is set directly. All ticking comes before inizia(), so only the click
                    // on cmdOK is measured.
                    if (riga->checkState(0) != Qt::Checked) riga->setCheckState(0, Qt::Checked);
                }
                inizia();
                QTest::mouseClick(figlio<QPushButton>(w, "cmdOK"), Qt::LeftButton);
                finisci();
            });
            principale.eseguiVoce("mnuProveSvolte");
        } else if (comando == "import of an event") {
            // From the menu on: the window prepares the copy as it opens.
            QuandoAppare("frmImportazione", [&](QWidget *w) {
                QTest::mouseClick(figlio<QPushButton>(w, "cmdTutte"), Qt::LeftButton);
                QTest::mouseClick(figlio<QPushButton>(w, "cmdImporta"), Qt::LeftButton);
                finisci();
                // Closed only if the import has not already closed it.
                if (w->isVisible()) w->close();
            });
            inizia();
            principale.eseguiVoce("mnuImporta");
            finisci();
        } else if (comando == "exit's daily copy") {
            inizia();
            principale.close();
            finisci();
        }
        // Read after the command and its windows are finished, so the total can include closing a
        // window, which the gap leaves out. It is -1 if nothing was started.
        const qint64 ms = durata.isValid() ? durata.elapsed() : -1;
        lenta.reset();
        // The chooser set above refers to locals of this function, so it is removed before they go
        // out of scope.
        ImpostaSceltaFile({});
        ImpostaApritoreFile({});
        const auto [equipaggi, prove] = dimensione();
        // Both times are in milliseconds and printed in seconds: a gap of 1230 shows as 1.23 s.
        std::printf("| %s | %d x %d | %.2f s | %.2f s |\n", qPrintable(comando), equipaggi, prove, pausa / 1000.0, ms / 1000.0);
        // Messages raised during the run are printed below the row, each text cut at 200
        // characters, to show a command that stopped with a message instead of doing its work.
        for (const Box &b : env.messaggi.boxes) std::printf("    box: %s: %s\n", qPrintable(b.titolo), qPrintable(b.testo.left(200)));
        std::fflush(stdout);
        // Checked after printing, so a row that measured nothing still leaves its line and its
        // messages to read.
        QVERIFY(pausa >= 0);
    }
};

TARVO_TEST_MAIN(TestPauseComandi)
#include "tst_pause_comandi.moc"
