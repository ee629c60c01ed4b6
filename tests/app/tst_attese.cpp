#include "app/sottosistemi.h"
#include "exchange/scelta_file.h"
#include "platform/cartelle_utente.h"
#include "platform/impostazioni.h"
#include "shell/database.h"
#include "shell/db.h"
#include "shell/frmMain.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/battito.h"
#include "support/costruttore.h"
#include "support/scrittura_a_parte.h"
#include "../shell/modali.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QThread>
#include <memory>

using namespace std::chrono_literals;

namespace {

// A pause of the main thread this long is a wait on the write or the lock, which are held 1.5 s
// and more: far from what a busy machine's scheduling leaves (a tenth of a second went by once
// under the sanitizers beside a build). How short the pauses are is the bench's to measure.
constexpr qint64 PausaMassimaMs = 500;
// Rows of the write of ours that each command meets: enough to spill SQLite's cache.
constexpr int RigheZavorra = 3000;

const char *const ArgomentoFiglio = "--tieni-blocco";

struct Scena {
    qint32 idMan = 0;
    qint32 pa = 0;
    qint32 eq1 = 0;
};

Scena scena()
{
    Scena s;
    s.idMan = fixture::manifestazione();
    ImpostaManifestazioneCorrente(s.idMan);
    s.pa = fixture::prova(s.idMan, {{"Nom", "Prova 1"}, {"Tip", "PA"}, {"Svo", 0}});
    s.eq1 = fixture::equipaggio(s.idMan, {{"Num", 1}, {"Cog", "Rossi"}});
    fixture::equipaggio(s.idMan, {{"Num", 2}, {"Cog", "Verdi"}});
    return s;
}

QString tempi(qint32 equipaggio, qint32 prova)
{
    return db::valore("SELECT TPar || '|' || TArr FROM Rilevamenti WHERE IDEqu_FK=? AND IDPro_FK=?", {equipaggio, prova})
        .toString();
}

template <typename T> T *figlio(QWidget *w, const char *nome)
{
    T *c = w->findChild<T *>(QString::fromLatin1(nome));
    if (!c) qFatal("missing %s", nome);
    return c;
}

// The main window up, as a start of the program leaves it.
void mostra(frmMain &principale)
{
    QVERIFY(principale.carica());
    principale.show();
    QVERIFY(QTest::qWaitForWindowExposed(&principale));
}

// Another program holding the settings' save lock (as another Tarvo's save does) for ms.
class BloccoAltrui {
public:
    explicit BloccoAltrui(int ms)
    {
        processo_.start(QCoreApplication::applicationFilePath(),
                        {QString::fromLatin1(ArgomentoFiglio), FileImpostazioni() + ".salva.lock", QString::number(ms)});
        if (!processo_.waitForReadyRead(30000)) qFatal("the lock's holder did not start");
    }
    ~BloccoAltrui() { processo_.waitForFinished(60000); }
    BloccoAltrui(const BloccoAltrui &) = delete;
    BloccoAltrui &operator=(const BloccoAltrui &) = delete;

private:
    QProcess processo_;
};

} // namespace

class TestAttese : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegistraSottosistemi(); }

    // A command given while our own write of the score cards holds the file in another thread
    // (a publication's last box has gone): it waits for that write before its statements begin,
    // in the progress window that names the write, with the main thread answering all along; then
    // it is carried out whole.
    void comandiDuranteLaScritturaNostra_data()
    {
        QTest::addColumn<QString>("comando");
        QTest::newRow("opening the download window") << "apertura";
        QTest::newRow("the download window's Salva") << "salva";
        QTest::newRow("a registration's Salva") << "iscrizione";
        QTest::newRow("sorting the download window's grid") << "ordina";
    }
    void comandiDuranteLaScritturaNostra()
    {
        QFETCH(QString, comando);
        AmbienteTest env;
        const Scena s = scena();
        db::esegui("CREATE TABLE Zavorra (Testo TEXT)");
        env.chiudiDatabase();
        frmMain principale;
        mostra(principale);
        Battito battito;
        std::unique_ptr<ScritturaInAltroThread> scrittura;
        const auto avvia = [&] {
            scrittura = std::make_unique<ScritturaInAltroThread>(
                [](QSqlDatabase c) {
                    // The cache spills as the rows go, as a whole event's cards do: from then on
                    // the file is the write's alone, to readers too, until its commit.
                    db::esegui("PRAGMA cache_size=5", {}, c);
                    db::Istruzione ins("INSERT INTO Zavorra (Testo) VALUES (?)", c);
                    for (int i = 0; i < RigheZavorra; ++i) ins.esegui({QString(200, QChar('a' + i % 26))});
                },
                1500ms);
            QVERIFY(QTest::qWaitFor([&] { return scrittura->tenuta(); }, 30000));
            battito.arma();
        };
        // The pause that counts is the wait's: until the write ends. What the command does after
        // it (its own syncs to a disk other programs keep busy) is any command's.
        qint64 pausa = -1;
        QTimer fine;
        fine.setInterval(1);
        QObject::connect(&fine, &QTimer::timeout, [&] {
            if (scrittura && !ScrittureAParteInCorso() && pausa < 0) pausa = battito.disarma();
        });
        fine.start();
        QString detto;
        bool duranteLaScrittura = false;
        QuandoAppare("frmAttesa", [&](QWidget *w) {
            detto = figlio<QLabel>(w, "lblTesto")->text();
            duranteLaScrittura = ScrittureAParteInCorso();
        });
        int righeMostrate = -1;
        if (comando == "apertura") {
            avvia();
            QuandoAppare("frmRicezioneOFFLINE", [&](QWidget *w) {
                w->close();
            });
            principale.eseguiVoce("mnuRXOFFLINE");
        } else if (comando == "salva") {
            QuandoAppare("frmRicezioneOFFLINE", [&](QWidget *w) {
                // Staged as a download leaves it.
                fixture::inserisci("TempRil", {{"IDPro_FK", s.pa}, {"IDEqu_FK", s.eq1}, {"TPar", "10:00:00:12"}, {"TArr", "10:01:00:34"}});
                avvia();
                QTest::mouseClick(figlio<QPushButton>(w, "cmdSalva"), Qt::LeftButton);
                w->close();
            });
            principale.eseguiVoce("mnuRXOFFLINE");
        } else if (comando == "ordina") {
            QuandoAppare("frmRicezioneOFFLINE", [&](QWidget *w) {
                fixture::inserisci("TempRil", {{"IDPro_FK", s.pa}, {"IDEqu_FK", s.eq1}, {"TPar", "10:00:00:12"}});
                avvia();
                QHeaderView *intestazione = figlio<QTableView>(w, "grTempi")->horizontalHeader();
                QTest::mouseClick(intestazione->viewport(), Qt::LeftButton, {},
                                  QPoint(intestazione->sectionViewportPosition(1) + intestazione->sectionSize(1) / 2,
                                         intestazione->height() / 2));
                righeMostrate = figlio<QTableView>(w, "grTempi")->model()->rowCount();
                w->close();
            });
            principale.eseguiVoce("mnuRXOFFLINE");
        } else {
            QuandoAppare("frmModuloIscrizioni", [&](QWidget *w) {
                QTest::mouseClick(figlio<QPushButton>(w, "cmdNuovo"), Qt::LeftButton);
                QTest::keyClicks(figlio<QLineEdit>(w, "txtNum"), "7");
                avvia();
                QTest::mouseClick(figlio<QPushButton>(w, "cmdSalva"), Qt::LeftButton);
                w->close();
            });
            principale.eseguiVoce("mnuModuloIscrizioni");
        }
        QTRY_VERIFY_WITH_TIMEOUT(pausa >= 0, 30000);
        QVERIFY(!scrittura->attendi());
        QVERIFY2(pausa < PausaMassimaMs, qPrintable(QString::number(pausa)));
        QCOMPARE(detto, QStringLiteral("Attendere: Scrittura dell'Archivio in Corso..."));
        QVERIFY(duranteLaScrittura);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Zavorra"), RigheZavorra);
        QStringList errori;
        for (const Box &b : env.messaggi.boxes)
            if (b.icona != Icona::Informazione) errori << b.titolo + ": " + b.testo;
        QVERIFY2(errori.isEmpty(), qPrintable(errori.join('\n')));
        if (comando == "salva") {
            QCOMPARE(env.messaggi.ultimo().testo, QStringLiteral("Salvataggio Completato"));
            QCOMPARE(tempi(s.eq1, s.pa), QStringLiteral("10:00:00:12|10:01:00:34"));
        } else if (comando == "ordina") {
            QCOMPARE(righeMostrate, 1);
        } else if (comando == "iscrizione") {
            const qint32 nuovo = db::valore("SELECT IDEqu FROM Equipaggi WHERE Num=7").toInt();
            QVERIFY(nuovo > 0);
            QCOMPARE(tempi(nuovo, s.pa), QStringLiteral("|"));
        }
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    // Another program holds the settings' save lock while a window closes or a file dialog
    // remembers its folder: the main thread goes on answering; a hold shorter than the wait
    // (3 s) lets the value in afterwards, a longer one ends the wait and the value not saved is
    // told, with whose lock it was. The longer hold outlasts a wait cut to a second in the default
    // run, the whole 10 s (a hold of 12 s) with TARVO_ATTESE_LUNGHE.
    void impostazioniBloccate_data()
    {
        QTest::addColumn<QString>("dove");
        QTest::addColumn<int>("tenuta");
        QTest::addColumn<int>("attesa"); // the save's wait, 0 the usual 10 s
        const bool lunghe = qEnvironmentVariableIntValue("TARVO_ATTESE_LUNGHE") > 0;
        for (const char *dove : {"finestra", "dialogo"}) {
            QTest::addRow("%s, 3 s", dove) << dove << 3000 << 0;
            QTest::addRow("%s, past the wait", dove) << dove << (lunghe ? 12000 : 3000) << (lunghe ? 0 : 1000);
        }
    }
    void impostazioniBloccate()
    {
        QFETCH(QString, dove);
        QFETCH(int, tenuta);
        QFETCH(int, attesa);
        ImpostaAttesaSalvataggio(attesa);
        const auto ripristina = qScopeGuard([] { ImpostaAttesaSalvataggio(0); });
        AmbienteTest env;
        scena();
        ImpostaPerProva("numero", "offline", "0");
        const QString cartella = env.percorso("altrove");
        QVERIFY(QDir().mkpath(cartella));
        env.chiudiDatabase();
        frmMain principale;
        mostra(principale);
        Battito battito;
        std::unique_ptr<BloccoAltrui> blocco;
        qint64 pausa = -1;
        if (dove == "finestra") {
            QuandoAppare("frmRicezioneOFFLINE", [&](QWidget *w) {
                QTest::mouseClick(figlio<QCheckBox>(w, "chkNumero"), Qt::LeftButton);
                blocco = std::make_unique<BloccoAltrui>(tenuta);
                battito.arma();
                QTest::mouseClick(figlio<QPushButton>(w, "cmdEsci"), Qt::LeftButton);
                pausa = battito.disarma();
            });
            principale.eseguiVoce("mnuRXOFFLINE");
        } else {
            ImpostaSceltaFile([&](QWidget *, DialogoFile, const QString &, const QString &) {
                return QDir(cartella).filePath("copia.txt");
            });
            blocco = std::make_unique<BloccoAltrui>(tenuta);
            battito.arma();
            ScegliFile(&principale, DialogoFile::Salva, "Esporta", "copia.txt");
            pausa = battito.disarma();
            ImpostaSceltaFile({});
        }
        QTRY_VERIFY_WITH_TIMEOUT(pausa >= 0, 30000);
        blocco.reset();
        QVERIFY2(pausa < PausaMassimaMs, qPrintable(QString::number(pausa)));
        const bool salvata = dove == "finestra" ? LeggiImpostazione("numero", "offline") == "1"
                                                : CartellaIniziale(TipoFile::Scambio) == cartella;
        QList<Box> avvisi;
        for (const Box &b : env.messaggi.boxes)
            if (b.titolo == QStringLiteral("Impostazioni Non Salvate")) avvisi << b;
        if (tenuta < (attesa ? attesa : 10000)) {
            QVERIFY(salvata);
            QCOMPARE(avvisi.size(), 0);
        } else {
            QVERIFY(!salvata);
            QCOMPARE(avvisi.size(), 1);
            QVERIFY2(avvisi[0].testo.contains(QStringLiteral("Bloccate dal Programma")), qPrintable(avvisi[0].testo));
        }
    }
};

// The other program of impostazioniBloccate: it holds the lock it is given, says so, and lets it
// go after the time it is given.
int tieniBlocco(int argc, char *argv[])
{
    if (argc != 4) return 2;
    QCoreApplication app(argc, argv);
    QLockFile blocco(QString::fromLocal8Bit(argv[2]));
    if (!blocco.tryLock(0)) return 2;
    std::puts("tenuto");
    std::fflush(stdout);
    QThread::msleep(std::atoi(argv[3]));
    return 0;
}

TARVO_TEST_MAIN_CON_FIGLIO(TestAttese, ArgomentoFiglio, tieniBlocco)
#include "tst_attese.moc"
