#include "app/sottosistemi.h"
#include "evento_sintetico.h"
#include "platform/spostamenti.h"
#include "publishing/comando_pubblicazione.h"
#include "shell/frmMain.h"
#include "shell/manifestazione.h"
#include "publishing/pubblicazione.h"
#include "shell/database.h"
#include "support/ambiente.h"
#include "support/guasti_disco.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStatusBar>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

namespace {

constexpr const char *argomentoFiglio = "--pubblica-ed-esci";

// The boxes of the child's run: the question before the pages are replaced answered Yes, the
// offer to show the site No; any other box is printed, for the parent to tell.
class RisposteFiglio final : public BackendMessaggi {
public:
    bool altre = false;
    // Called at every box, once it is answered.
    std::function<void()> detto;
    Risposta mostra(const Box &box) override
    {
        const Risposta r = rispondi(box);
        if (detto) detto();
        return r;
    }
    Risposta rispondi(const Box &box)
    {
        if (box.titolo == QLatin1String("Sovrascrittura Pubblicazione")) return Risposta::Si;
        if (box.titolo == QLatin1String("Mostrare i Dati")) return Risposta::No;
        if (box.titolo == QLatin1String("Pubblicazione OK")) return Risposta::OK;
        altre = true;
        std::printf("%s: %s\n", qPrintable(box.titolo), qPrintable(box.testo));
        std::fflush(stdout);
        return box.pulsanti == Pulsanti::OK ? Risposta::OK : Risposta::No;
    }
    std::optional<QString> chiedi(const RichiestaInput &) override { return std::nullopt; }
};

// A disk that takes its time over each deletion, as one that discards freed blocks does (seconds
// for a site's pages): what the publication leaves for after its window is still at work when the
// window has gone.
int eliminazioneLenta()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    return 0;
}

// The program as the user runs it, in a process of its own on the parent's data folder and
// settings: the main window loads, publishes the current event over the site in sito through its
// menu, and is closed at once; the process then ends. 0 when every box was one of a publication
// that went well.
int pubblicaEdEsci(int argc, char *argv[])
{
    if (argc != 4) return 2;
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    const QString sito = QFile::decodeName(argv[2]);
    ImpostaPercorsoProgramma(QFile::decodeName(argv[3]));
    ImpostaPercorsoDati();
    RegistraSottosistemi();
    RisposteFiglio risposte;
    ImpostaBackendMessaggi(&risposte);
    ImpostaSceltaFileSalvataggio([&](QWidget *, const QString &, const QString &) {
        return QDir(sito).filePath(QStringLiteral("start.htm"));
    });
    // The staging folder's mark sits amid its other names, whichever way they are read.
    ImpostaOrdineElenchi(OrdineElenchi::Crescente);
    ImpostaPuntoInterruzione(eliminazioneLenta, true);
    frmMain principale;
    if (!principale.carica()) return 2;
    principale.show();
    principale.eseguiVoce(QStringLiteral("mnuPubblicazioneManifestazione"));
    principale.close();
    return risposte.altre ? 3 : 0;
}

// The bench's event as the current one, of 1000 crews x 300 tests when grande, else 30 x 4, with
// the database closed; the site's folder (still to be made).
QString eventoDaPubblicare(AmbienteTest &env, bool grande)
{
    Banco banco;
    banco.equipaggi = grande ? 1000 : 30;
    banco.prove = grande ? 300 : 4;
    CreaManifestazioneSintetica(banco);
    IscriviEquipaggiSintetici(banco);
    RegistraTempiSintetici(banco);
    ImpostaManifestazioneCorrente(banco.idMan);
    env.chiudiDatabase();
    return env.percorso("sito");
}

} // namespace

class TestUscitaDopoPubblicazione : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegistraSottosistemi(); }

    // Invariant: whatever a publication leaves for after its window, the program's end leaves the
    // site so that the next publication into it goes as the first did, without a word. The main
    // window publishes over the site and the program ends at once, again and again; each run
    // after the first replaces the site the previous one left. With TARVO_USCITE_GRANDI set: at
    // 1000 crews x 300 tests, 20 times.
    void uscitaSubitoDopoLaPubblicazione()
    {
        const bool grande = qEnvironmentVariableIsSet("TARVO_USCITE_GRANDI");
        AmbienteTest env;
        const QString sito = eventoDaPubblicare(env, grande);
        QVERIFY(QDir().mkpath(sito));
        const int volte = grande ? 20 : 4;
        for (int volta = 1; volta <= volte; ++volta) {
            QProcess figlio;
            figlio.setProcessChannelMode(QProcess::MergedChannels);
            figlio.start(QCoreApplication::applicationFilePath(),
                         {argomentoFiglio, sito, env.programma(QString())});
            QVERIFY(figlio.waitForFinished(grande ? 600000 : 120000));
            const QByteArray detto = figlio.readAll();
            QVERIFY2(figlio.exitStatus() == QProcess::NormalExit && figlio.exitCode() == 0,
                     qPrintable(QStringLiteral("%1: %2 %3").arg(volta).arg(figlio.exitCode())
                                    .arg(QString::fromLocal8Bit(detto))));
            QVERIFY(QFileInfo(sito + "/files/assoluta.htm").size() > 100);
            // The exit waited for the deletion of the replaced pages.
            QCOMPARE(QDir(sito).entryList({".pubblicazione-*"}, QDir::AllEntries | QDir::Hidden),
                     QStringList());
        }
    }

    // After the last box of a publication the main window goes on running its events while the
    // score cards are still written in another thread, on a disk whose every sync is 1 s slower:
    // the refresh that follows the command and the window's activation is put off until that
    // write ends (the status bar says so meanwhile), then made. The longest pause of the main
    // thread's events from the last box on is printed. With TARVO_USCITE_GRANDI set: at 1000
    // crews x 300 tests.
    void finestraVivaDopoLaPubblicazione()
    {
        using namespace std::chrono_literals;
        const bool grande = qEnvironmentVariableIsSet("TARVO_USCITE_GRANDI");
        AmbienteTest env;
        const QString sito = eventoDaPubblicare(env, grande);
        QVERIFY(QDir().mkpath(sito));
        ImpostaSceltaFileSalvataggio([&](QWidget *, const QString &, const QString &) {
            return QDir(sito).filePath(QStringLiteral("start.htm"));
        });
        QElapsedTimer orologio;
        orologio.start();
        RisposteFiglio risposte;
        qint64 ultimoBox = -1;
        risposte.detto = [&] { ultimoBox = orologio.elapsed(); };
        ImpostaBackendMessaggi(&risposte);
        frmMain principale;
        QVERIFY(principale.carica());
        principale.show();
        QVERIFY(QTest::qWaitForWindowExposed(&principale));
        // Every sync of the file and its journal by another thread is 1 s slower.
        const GuastoDisco lenta({ChiamataDisco::Sincronizzazione, FileDatabase(), 0, 0, 0, 1s, true});
        qint64 precedente = -1, pausa = 0;
        bool primo = true, scritturaInCorso = false;
        QString parola;
        QTimer sonda;
        sonda.setInterval(5);
        QObject::connect(&sonda, &QTimer::timeout, [&] {
            const qint64 ora = orologio.elapsed();
            if (ultimoBox >= 0) {
                pausa = std::max(pausa, ora - std::max(precedente, ultimoBox));
                if (primo) {
                    primo = false;
                    scritturaInCorso = ScrittureAParteInCorso();
                    parola = principale.statusBar()->currentMessage();
                }
            }
            precedente = ora;
        });
        sonda.start();
        QAction *voce = principale.findChild<QAction *>(QStringLiteral("mnuPubblicazioneManifestazione"));
        QVERIFY(voce && voce->isEnabled());
        QTimer::singleShot(0, voce, &QAction::trigger);
        QTRY_VERIFY_WITH_TIMEOUT(ultimoBox >= 0 && !primo && !ScrittureAParteInCorso(), grande ? 600000 : 60000);
        QTest::qWait(100);
        std::printf("longest pause of the main thread after the last box: %lld ms\n", static_cast<long long>(pausa));
        std::fflush(stdout);
        QVERIFY(!risposte.altre);
        // The write outlived the last box, and the window did not wait for it.
        QVERIFY(scritturaInCorso);
        QCOMPARE(parola, frmMain::AttesaScrittura);
        QTRY_COMPARE(principale.statusBar()->currentMessage(), QString());
        AttendiPubblicazioniInCorso();
        ImpostaSceltaFileSalvataggio({});
        ImpostaBackendMessaggi(&env.messaggi);
    }
};

TARVO_TEST_MAIN_CON_FIGLIO(TestUscitaDopoPubblicazione, argomentoFiglio, pubblicaEdEsci)
#include "tst_uscita_dopo_pubblicazione.moc"
