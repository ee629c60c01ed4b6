#include "app/sottosistemi.h"
#include "evento_sintetico.h"
#include "platform/lavori_in_corso.h"
#include "platform/spostamenti.h"
#include "publishing/comando_pubblicazione.h"
#include "shell/frmMain.h"
#include "shell/manifestazione.h"
#include "publishing/pubblicazione.h"
#include "shell/database.h"
#include "sito_letto.h"
#include "support/ambiente.h"
#include "support/battito.h"
#include "support/guasti_disco.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <thread>

namespace {

constexpr const char *argomentoFiglio = "--pubblica-ed-esci";

// The boxes of the child's run: the question before the pages are replaced answered Yes, the
// offer to show the site No; any other box is printed, for the parent to tell.
class RisposteFiglio final : public BackendMessaggi {
public:
    bool altre = false;
    // Called at every box, once it is answered.
    std::function<void(const Box &)> detto;
    Risposta mostra(const Box &box) override
    {
        const Risposta r = rispondi(box);
        if (detto) detto(box);
        return r;
    }
    Risposta rispondi(const Box &box)
    {
        if (box.titolo == QLatin1String("Sovrascrittura Pubblicazione")) return Risposta::Si;
        if (box.titolo == QLatin1String("Mostrare i Dati")) return Risposta::No;
        if (box.titolo == QLatin1String("Pubblicazione OK")) return Risposta::OK;
        if (box.titolo == QLatin1String("Richiesta Interruzione")) return Risposta::Si;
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

// The bench's event as the current one, of 1000 crews x 300 tests when grande, else of the size
// given, with the database closed; the site's folder (still to be made).
QString eventoDaPubblicare(AmbienteTest &env, bool grande, int equipaggi = 30, int prove = 4)
{
    Banco banco;
    banco.equipaggi = grande ? 1000 : equipaggi;
    banco.prove = grande ? 300 : prove;
    CreaManifestazioneSintetica(banco);
    IscriviEquipaggiSintetici(banco);
    RegistraTempiSintetici(banco);
    ImpostaManifestazioneCorrente(banco.idMan);
    env.chiudiDatabase();
    return env.percorso("sito");
}

// The event's file as a check reads it: SQLite's integrity check, and every timing record with
// its times.
QStringList archivio()
{
    QStringList letto;
    {
        QSqlQuery q(ApriConnessione(QStringLiteral("verifica")));
        if (q.exec(QStringLiteral("PRAGMA integrity_check")))
            while (q.next()) letto << q.value(0).toString();
        if (q.exec(QStringLiteral("SELECT IDPro_FK, IDEqu_FK, TPar, TArr, PenAgg FROM Rilevamenti ORDER BY 1, 2")))
            while (q.next())
                letto << QStringLiteral("%1 %2 %3 %4 %5").arg(q.value(0).toString(), q.value(1).toString(),
                                                             q.value(2).toString(), q.value(3).toString(),
                                                             q.value(4).toString());
    }
    ChiudiConnessione(QStringLiteral("verifica"));
    return letto;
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
        risposte.detto = [&](const Box &) { ultimoBox = orologio.elapsed(); };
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

    // The main window publishes over an earlier site on a disk whose every sync is 1 s slower
    // (the event's file and the site's; the site's alone for a stop amid its syncs or moves): the
    // run works in a thread of its own, and from the
    // window's showing to the end of the run the main thread never pauses beyond the heartbeat's
    // bound. "Arresta Esportazione" clicked mid-run (and confirmed) closes the window at once,
    // and the command ends within a second whatever the run is doing: in a classification's
    // build, in the score cards' build, amid the cards' pages, as each sync of the site's folder
    // begins (the worst instant: a sync under way is not cut short), or amid the moves of the
    // pages; a run stopped before its moves ends by itself afterwards at its next step. The run
    // begins no sync of the site after the one under way at the click; right after the command
    // the site's pages are the earlier site's whole or, once the moves had begun, the new one's,
    // and the user is told the publication was made exactly when they are the new one's. The
    // program's end that follows waits for what the run left running; the event's file is then
    // sound with every timing record, and the next publication goes without a word and leaves the
    // new site alone in the folder. The time from the click to the command's end is printed. With
    // TARVO_USCITE_GRANDI set: at 1000 crews x 300 tests.
    void pubblicazioneInUnThread_data()
    {
        QTest::addColumn<QString>("arresto"); // the step whose label the stop is clicked at
        QTest::addColumn<bool>("nuovoAtteso"); // the new site once the run has let go
        QTest::newRow("whole run") << QString() << true;
        QTest::newRow("stop in a build") << QStringLiteral("Creazione Classifica ASI") << false;
        QTest::newRow("stop in the cards' build") << QStringLiteral("Elaborazione Schede Individuali") << false;
        QTest::newRow("stop amid the cards") << QStringLiteral("Creazione Scheda Individuale") << false;
        // The syncs of the site's folder in order: the staging folder's mark (its file, then its
        // folder), the pages and the journals, the journal's name; once the pages are moved, the
        // moves, then the journal's deletion.
        for (int sync = 1; sync <= 6; ++sync)
            QTest::addRow("stop at sync %d", sync) << QStringLiteral("sync %1").arg(sync) << (sync > 4);
        QTest::newRow("stop amid the moves") << QStringLiteral("moves") << true;
        // The moves' sync fails once the user has been told the new site stands: it stays, and
        // the next publication makes the sync again.
        QTest::newRow("stop at sync 5, which fails") << QStringLiteral("sync 5 fails") << true;
    }
    void pubblicazioneInUnThread()
    {
        using namespace std::chrono_literals;
        QFETCH(QString, arresto);
        QFETCH(bool, nuovoAtteso);
        const bool grande = qEnvironmentVariableIsSet("TARVO_USCITE_GRANDI");
        AmbienteTest env;
        const QString sito = eventoDaPubblicare(env, grande, 100, 20);
        QVERIFY(QDir().mkpath(sito));
        {
            Pubblicazione riferimento(sito, {});
            QVERIFY(riferimento.esegui());
        }
        AttendiPubblicazioniInCorso();
        const QStringList archivioPrima = archivio();
        const QMap<QString, QByteArray> nuovo = istantanea(sito);
        const QMap<QString, QByteArray> vecchio = comeVecchio(nuovo);
        QVERIFY(QDir(sito).removeRecursively());
        ricrea(sito, vecchio);
        // The page moved first, and the one moved last.
        const QString primaPagina = sito + "/files/" + QDir(sito + "/files").entryList(QDir::Files).constFirst();
        const QString paginaIniziale = sito + "/start.htm";
        const auto vecchia = [](const QString &pagina) {
            QFile f(pagina);
            return f.open(QIODevice::ReadOnly) && f.readAll().endsWith("<!-- vecchia -->");
        };
        ImpostaSceltaFileSalvataggio([&](QWidget *, const QString &, const QString &) {
            return QDir(sito).filePath(QStringLiteral("start.htm"));
        });
        RisposteFiglio risposte;
        Battito battito;
        qint64 pausa = -1;
        // The run ends with its first closing box.
        int fatte = 0;
        risposte.detto = [&](const Box &box) {
            if (box.titolo != QLatin1String("Pubblicazione OK")) return;
            ++fatte;
            if (pausa < 0) pausa = battito.disarma();
        };
        ImpostaBackendMessaggi(&risposte);
        frmMain principale;
        QVERIFY(principale.carica());
        principale.show();
        QVERIFY(QTest::qWaitForWindowExposed(&principale));
        const int sincronizzazioneArresto =
            arresto.startsWith(QLatin1String("sync ")) ? arresto.section(QLatin1Char(' '), 1, 1).toInt() : 0;
        // A stop amid the site's syncs or moves needs only the site's syncs slower: the event's
        // file slowed too would only lengthen the builds before them (each of their commits is
        // four syncs).
        const bool soloSito = sincronizzazioneArresto || arresto == QLatin1String("moves");
        // Made once the sync before it has begun: the next one fails.
        std::optional<GuastoDisco> fallita;
        const bool fallisce = arresto.endsWith(QLatin1String("fails"));
        // A stop in a build needs the commit under way at the click 1 s slower a sync; the builds
        // before it a little slower only, so that each step is seen (1 s would only lengthen the
        // run up to the click). The whole run is slow from its start.
        const RegolaGuasto lentezza{ChiamataDisco::Sincronizzazione, soloSito ? sito : env.cartella(), 0, 0, 0, 1s};
        const bool finoAlClic = !arresto.isEmpty() && !soloSito;
        std::optional<GuastoDisco> lenta(std::in_place, finoAlClic ? RegolaGuasto{ChiamataDisco::Sincronizzazione,
                                                                                 env.cartella(), 0, 0, 0, 150ms}
                                                                   : lentezza);
        // The syncs of the site's folder, counted as they begin; its renames a little slower, so
        // that a click lands amid the moves.
        const GuastoDisco sincronizzazioni({ChiamataDisco::Sincronizzazione, sito, 0});
        std::optional<GuastoDisco> rinomine(std::in_place, RegolaGuasto{ChiamataDisco::Rinomina, sito, 0, 0, 0, 4ms});
        // A stop amid the cards is judged by the crews shown after the click; the window shows
        // the run's steps some milliseconds late, in which a fast disk writes dozens of cards:
        // each card's page is a few milliseconds slower to make, so that the crews shown late
        // stay few whatever the machine.
        std::optional<GuastoDisco> schedeLente;
        if (arresto.startsWith(QLatin1String("Creazione Scheda")))
            schedeLente.emplace(RegolaGuasto{ChiamataDisco::Apertura, sito, 0, 0, 0, 3ms, true, true});
        // The window goes when the command ends: its last step shown is kept as it goes on.
        QPointer<QWidget> finestra;
        bool trovata = false, traLeMosse = false;
        QElapsedTimer clic;
        qint64 chiusura = -1, rilascio = -1;
        int sincronizzazioniAlClic = -1;
        QString cliccato, finale;
        const auto stato = [&] { return finestra->findChild<QLabel *>(QStringLiteral("lblStato"))->text(); };
        const auto momento = [&] {
            if (sincronizzazioneArresto) return sincronizzazioni.colpite() >= sincronizzazioneArresto;
            if (arresto == QLatin1String("moves")) {
                traLeMosse = !vecchia(primaPagina) && vecchia(paginaIniziale);
                return !vecchia(primaPagina);
            }
            return stato().startsWith(arresto);
        };
        QTimer sonda;
        sonda.setInterval(5);
        QObject::connect(&sonda, &QTimer::timeout, [&] {
            if (!trovata) {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (w->objectName() == QLatin1String("frmPubblicazione") && w->isVisible()) finestra = w;
                trovata = finestra;
                if (trovata) battito.arma();
                return;
            }
            if (!finestra) return;
            finale = stato();
            if (fallisce && !fallita && sincronizzazioni.colpite() >= sincronizzazioneArresto - 1)
                fallita.emplace(RegolaGuasto{ChiamataDisco::Sincronizzazione, sito, EIO});
            if (arresto.isEmpty() || clic.isValid() || !momento()) return;
            if (finoAlClic) {
                lenta.reset();
                lenta.emplace(lentezza);
            }
            cliccato = stato();
            sincronizzazioniAlClic = sincronizzazioni.colpite();
            clic.start();
            QTest::mouseClick(finestra->findChild<QPushButton *>(QStringLiteral("cmdAnnulla")), Qt::LeftButton);
            if (!finestra->isVisible()) chiusura = clic.elapsed();
        });
        sonda.start();
        QAction *voce = principale.findChild<QAction *>(QStringLiteral("mnuPubblicazioneManifestazione"));
        QVERIFY(voce && voce->isEnabled());
        bool fatto = false;
        int sincronizzazioniAllaFine = -1;
        QTimer::singleShot(0, voce, [&] {
            voce->trigger();
            if (pausa < 0) pausa = battito.disarma();
            if (clic.isValid()) rilascio = clic.elapsed();
            sincronizzazioniAllaFine = sincronizzazioni.colpite();
            fatto = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(fatto, grande ? 600000 : 120000);
        sonda.stop();
        // The command is over: what is left goes at the disk's own pace.
        lenta.reset();
        rinomine.reset();
        schedeLente.reset();
        fallita.reset();
        // The pages right after the command, then everything once the program's end has waited
        // for the run's last work.
        const auto pagineDi = [](QMap<QString, QByteArray> voci) {
            for (auto it = voci.begin(); it != voci.end();)
                it = it.key().startsWith(QLatin1Char('.')) ? voci.erase(it) : std::next(it);
            return voci;
        };
        const QMap<QString, QByteArray> pagine = pagineDi(istantanea(sito));
        QVERIFY(principale.close());
        QVERIFY(!LavoriDopo().inCorso());
        QVERIFY(!ScrittureAParteInCorso());
        const int sincronizzazioniDopo = sincronizzazioni.colpite();
        const QMap<QString, QByteArray> dopo = istantanea(sito);
        QCOMPARE(archivio(), archivioPrima);
        ImpostaSceltaFileSalvataggio({});
        ImpostaBackendMessaggi(&env.messaggi);
        QVERIFY(trovata);
        QVERIFY2(!risposte.altre, "a box of a failure");
        std::printf("longest pause of the main thread during the run: %lld ms\n", static_cast<long long>(pausa));
        std::fflush(stdout);
        QVERIFY2(pausa < 100, qPrintable(QString::number(pausa)));
        if (arresto.isEmpty()) {
            QCOMPARE(pagine, nuovo);
            QCOMPARE(dopo, nuovo);
            return;
        }
        QVERIFY(clic.isValid());
        // Closed by the click itself: the user waits for nothing.
        QVERIFY2(chiusura >= 0 && chiusura < 1000, qPrintable(QString::number(chiusura)));
        std::printf("the command ended %lld ms after the click (%s)\n", static_cast<long long>(rilascio),
                    qPrintable(arresto));
        std::fflush(stdout);
        // The main window is the user's again within a second, whatever the run was doing.
        QVERIFY2(rilascio < 1000, qPrintable(QString::number(rilascio)));
        // The stop was taken at the first place after the click: no sync of the site began after
        // the one under way, by the command or by the run it left to end.
        QVERIFY2(sincronizzazioniAllaFine == sincronizzazioniAlClic && sincronizzazioniDopo == sincronizzazioniAlClic,
                 qPrintable(QStringLiteral("%1 -> %2 -> %3").arg(sincronizzazioniAlClic)
                                .arg(sincronizzazioniAllaFine).arg(sincronizzazioniDopo)));
        // The run stopped at its next step, far from its end: a build stops before the cards, the
        // cards a few crews on (the steps already told are shown all the same).
        const auto equipaggio = [](const QString &t) { return t.section(QLatin1Char(' '), -1).toInt(); };
        if (arresto.startsWith(QLatin1String("Creazione Scheda"))) {
            std::printf("crews shown after the click: %d\n", equipaggio(finale) - equipaggio(cliccato));
            std::fflush(stdout);
            QVERIFY2(equipaggio(finale) - equipaggio(cliccato) < (grande ? 500 : 50), qPrintable(cliccato + " -> " + finale));
        } else if (arresto.startsWith(QLatin1String("Creazione")))
            QVERIFY2(!finale.startsWith(QLatin1String("Creazione Scheda")), qPrintable(finale));
        // Clicked once the first page was moved and before the last: the moves went on.
        if (arresto == QLatin1String("moves")) QVERIFY(traLeMosse);
        // A stop clicked before the first move leaves the earlier site whole, with nothing else
        // once the run's work is done; one clicked later, the new one, with the journal of its
        // moves kept for the next publication when the run had not ended by itself.
        // The user who stopped is told the publication was made whenever the new site stands.
        QCOMPARE(fatte, nuovoAtteso ? 1 : 0);
        if (nuovoAtteso) {
            QCOMPARE(pagine, pagineDi(nuovo));
            QCOMPARE(pagineDi(dopo), pagineDi(nuovo));
        } else {
            QCOMPARE(pagine, pagineDi(vecchio));
            QCOMPARE(dopo, vecchio);
        }
        env.messaggi.svuota();
        {
            Pubblicazione successiva(sito, {});
            QVERIFY(successiva.esegui());
        }
        AttendiPubblicazioniInCorso();
        QCOMPARE(env.messaggi.boxes.size(), 0);
        QCOMPARE(istantanea(sito), nuovo);
    }
};

TARVO_TEST_MAIN_CON_FIGLIO(TestUscitaDopoPubblicazione, argomentoFiglio, pubblicaEdEsci)
#include "tst_uscita_dopo_pubblicazione.moc"
