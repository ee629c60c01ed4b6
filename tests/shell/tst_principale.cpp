#include "modali.h"
#include "platform/chiave_installazione.h"
#include "platform/errori_sistema.h"
#include "platform/impostazioni.h"
#include "platform/lavori_in_corso.h"
#include "platform/orologio.h"
#include "shell/aiuti.h"
#include "shell/comandi.h"
#include "shell/database.h"
#include "shell/db.h"
#include "shell/finestre.h"
#include "shell/frmAttesa.h"
#include "shell/frmMain.h"
#include "shell/istanza.h"
#include "shell/manifestazione.h"
#include "shell/programma.h"
#include "shell/uscita.h"
#include "support/ambiente.h"
#include "support/costruttore.h"
#include "support/guasti_disco.h"
#include "support/rotella.h"
#include "support/scrittura_a_parte.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QStatusBar>
#include <QVBoxLayout>
#include <atomic>
#include <optional>
#include <thread>
#include <sys/fsuid.h>
#include <unistd.h>

namespace {

QString testo(QWidget *w, const char *nome) { return w->findChild<QLabel *>(nome)->text(); }

bool esiste(const AmbienteTest &env, const QString &nome) { return QFileInfo::exists(env.percorso(nome)); }

void scrivi(const QString &file, const QByteArray &contenuto)
{
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(contenuto);
}

// File access as an ordinary user for as long as it lives, so that a folder's permissions
// count even when the tests run as root.
class ComeUtenteComune {
public:
    ComeUtenteComune()
    {
        if (!root_) return;
        setfsgid(65534);
        setfsuid(65534);
    }
    ~ComeUtenteComune()
    {
        if (!root_) return;
        setfsuid(0);
        setfsgid(0);
    }

private:
    const bool root_ = geteuid() == 0;
};

QByteArray leggi(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The day's work on 5 March 2010: an event "Coppa" of 200 crews, made current, and the exit of
// 9:00, whose copy is the day's first; then the clock says 18:00.
struct Giornata {
    qint64 pagina;      // the file's page size
    QString copia;      // the morning's copy
    QByteArray archivio; // the file's bytes, and the copy's
};
Giornata giornataCopiata()
{
    ImpostaOrologio(QDateTime(QDate(2010, 3, 5), QTime(9, 0)));
    const qint32 id = fixture::manifestazione({{"Nom", "Coppa"}});
    ImpostaManifestazioneCorrente(id);
    db::Transazione t;
    for (int i = 0; i < 200; ++i) fixture::equipaggio(id);
    t.commit();
    const qint64 pagina = db::valore("PRAGMA page_size").toLongLong();
    if (const QStringList errori = LavoriDiUscita(); !errori.isEmpty()) qFatal("%s", qPrintable(errori.join('\n')));
    Giornata g{pagina, QDir(CartellaCopie()).filePath("tarvodb-05-03-2010.mdb"), leggi(FileDatabase())};
    if (leggi(g.copia) != g.archivio) qFatal("the morning's copy is not the file");
    ImpostaOrologio(QDateTime(QDate(2010, 3, 5), QTime(18, 0)));
    return g;
}

// "Esci" of the main menu, clicked; the window is closed by the time it returns.
void cliccaEsci(frmMain &finestra)
{
    QSignalSpy chiusa(&finestra, &frmMain::chiusa);
    QMenuBar *barra = finestra.menuBar();
    QAction *esci = finestra.findChild<QAction *>("mnuEsci");
    QVERIFY(esci && esci->isEnabled());
    QTest::mouseClick(barra, Qt::LeftButton, {}, barra->actionGeometry(esci).center());
    QTRY_COMPARE(chiusa.size(), 1);
}

int eventi(const QString &file)
{
    int n = -1;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", "conta");
        c.setDatabaseName(file);
        c.setConnectOptions("QSQLITE_OPEN_READONLY");
        QSqlQuery q(c);
        if (c.open() && q.exec("SELECT count(*) FROM Manifestazioni") && q.next()) n = q.value(0).toInt();
    }
    QSqlDatabase::removeDatabase("conta");
    return n;
}

// Ends the start at the start window.
void esciDallAvvio()
{
    QuandoAppare("frmSplash", [](QWidget *splash) {
        splash->findChild<QPushButton *>("cmdEsci")->click();
    });
}

} // namespace

class TestPrincipale : public QObject {
    Q_OBJECT
private slots:
    void init() { ImpostaDurataMessaggio(10); }

    // Refused before the database is touched: no file is created and nothing is opened. Also
    // when the first start is still between the creation of its lock file and its lock (the file
    // is there, empty and unlocked).
    void secondoAvvioRifiutato_data()
    {
        QTest::addColumn<bool>("appenaCreato");
        QTest::newRow("running") << false;
        QTest::newRow("first start between create and lock") << true;
    }
    void secondoAvvioRifiutato()
    {
        QFETCH(bool, appenaCreato);
        AmbienteTest env(false);
        IstanzaUnica inCorso;
        if (appenaCreato) scrivi(FileBloccoIstanza(), "");
        else QVERIFY(inCorso.acquisisci());
        QCOMPARE(AvviaTarvo(), 1);
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(env.messaggi.ultimo().icona, Icona::Esclamazione);
        QCOMPARE(env.messaggi.ultimo().titolo, "Impossibile Avviare Tarvo");
        QCOMPARE(env.messaggi.ultimo().testo, "Tarvo è Già In Esecuzione.");
        QVERIFY(!esiste(env, "tarvodb.mdb"));
        QVERIFY(!Conn().isOpen());
    }

    // A second program really running on the same data folder is refused; once it is gone (killed,
    // its lock file left behind) the next start goes ahead.
    void secondaIstanzaViva()
    {
        AmbienteTest env(false);
        QProcess altra;
        altra.setProgram(QStringLiteral(TARVO_PROGRAMMA));
        altra.start();
        QVERIFY(altra.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(FileBloccoIstanza()).size() > 0, 30000);
        QCOMPARE(AvviaTarvo(), 1);
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(env.messaggi.ultimo().testo, "Tarvo è Già In Esecuzione.");
        QVERIFY(!esiste(env, "tarvodb.mdb"));

        altra.kill();
        QVERIFY(altra.waitForFinished());
        QVERIFY(QFileInfo::exists(FileBloccoIstanza()));
        esciDallAvvio();
        QCOMPARE(AvviaTarvo(), 0);
        QCOMPARE(env.messaggi.boxes.size(), 1);
    }

    // The first start on a data folder that does not exist yet creates it, with every folder
    // above it, and keeps the database and its backups there.
    void primoAvvio()
    {
        AmbienteTest env(false);
        const QString cartella = env.percorso("nuova/Tarvo");
        qputenv("TARVO_DIR", cartella.toLocal8Bit());
        ImpostaOrologio(QDateTime(QDate(2010, 3, 5), QTime(18, 0)));
        QuandoAppare("frmSplash", [&](QWidget *splash) {
            QuandoAppare("frmMain", [&](QWidget *principale) { principale->close(); });
            splash->findChild<QPushButton *>("cmdOK")->click();
        });
        QCOMPARE(AvviaTarvo(), 0);
        QVERIFY(env.messaggi.boxes.isEmpty());
        QVERIFY(QFileInfo::exists(cartella + "/tarvodb.mdb"));
        QVERIFY(QFileInfo::exists(cartella + "/Backup/tarvodb-05-03-2010.mdb"));
        QVERIFY(!QFileInfo::exists(env.programma("tarvodb.mdb")));
    }

    // A data folder that cannot be written or created: the message names the folder and the
    // reason, the program ends, and nothing in the folder is touched.
    void cartellaNonUtilizzabile_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("cartella"); // TARVO_DIR, under the test's folder
        QTest::addColumn<QString>("testo");    // the first line of the message
        QTest::newRow("read-only folder") << "sola lettura" << "dati"
                                          << "Impossibile Scrivere nella Cartella dei Dati:";
        QTest::newRow("read-only, old lock") << "blocco" << "dati"
                                             << "Impossibile Scrivere nella Cartella dei Dati:";
        QTest::newRow("cannot be created") << "sola lettura" << "dati/sotto"
                                           << "Impossibile Creare la Cartella dei Dati:";
        QTest::newRow("a file in the way") << "file" << "dati/tarvodb.mdb"
                                           << "Impossibile Creare la Cartella dei Dati:";
    }
    void cartellaNonUtilizzabile()
    {
        QFETCH(QString, caso);
        QFETCH(QString, cartella);
        QFETCH(QString, testo);
        AmbienteTest env(false);
        const QString dati = env.percorso("dati");
        scrivi(dati + "/tarvodb.mdb", "archivio");
        scrivi(dati + "/temp.mdb", "copia di lavoro");
        if (caso == "blocco") scrivi(dati + "/tarvo.lock", "");
        const QString percorso = QDir::cleanPath(env.percorso(cartella));
        qputenv("TARVO_DIR", percorso.toLocal8Bit());
        QFile::setPermissions(env.cartella(), QFile::permissions(env.cartella()) | QFile::ExeOther);
        const QFile::Permissions prima = QFile::permissions(dati);
        if (caso != "file")
            QFile::setPermissions(dati, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther
                                            | QFile::ExeOther);
        int esito;
        {
            ComeUtenteComune utente;
            esito = AvviaTarvo();
        }
        QFile::setPermissions(dati, prima);

        QCOMPARE(esito, 1);
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(env.messaggi.ultimo().icona, Icona::Critico);
        QCOMPARE(env.messaggi.ultimo().titolo, "Impossibile Avviare Tarvo");
        const QStringList righe = env.messaggi.ultimo().testo.split('\n');
        QCOMPARE(righe.size(), 3);
        QVERIFY2(righe[0] == testo, qPrintable(env.messaggi.ultimo().testo));
        QCOMPARE(righe[1], QDir::toNativeSeparators(percorso));
        QVERIFY(!righe[2].isEmpty());
        QVERIFY(!Conn().isOpen());
        QCOMPARE(QDir(dati).entryList(QDir::Files),
                 caso == "blocco" ? QStringList({"tarvo.lock", "tarvodb.mdb", "temp.mdb"})
                                  : QStringList({"tarvodb.mdb", "temp.mdb"}));
        QFile archivio(dati + "/tarvodb.mdb");
        QVERIFY(archivio.open(QIODevice::ReadOnly));
        QCOMPARE(archivio.readAll(), "archivio");
    }

    // A data folder whose disk is full (at the lock file's new name, or at its first write): the
    // start names the disk as full, not only the file it could not make, and ends.
    void discoPienoAllAvvio_data()
    {
        QTest::addColumn<int>("chiamata");
        QTest::newRow("new name refused") << int(ChiamataDisco::Spazio);
        QTest::newRow("write refused") << int(ChiamataDisco::Scrittura);
    }
    void discoPienoAllAvvio()
    {
        QFETCH(int, chiamata);
        AmbienteTest env(false);
        const QString dati = env.percorso("dati");
        QVERIFY(QDir().mkpath(dati));
        qputenv("TARVO_DIR", dati.toLocal8Bit());
        int esito;
        {
            const GuastoDisco pieno({ChiamataDisco(chiamata), dati, ENOSPC});
            esito = AvviaTarvo();
        }
        QCOMPARE(esito, 1);
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(env.messaggi.ultimo().titolo, "Impossibile Avviare Tarvo");
        QCOMPARE(env.messaggi.ultimo().testo, "Impossibile Scrivere nella Cartella dei Dati:\n"
                                                  + QDir::toNativeSeparators(dati) + '\n' + CausaSistema(ENOSPC));
        QCOMPARE(QDir(dati).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // The wheel rule of lists comes with the program's own application object (this test
    // program makes that object, as the program does, and nothing else installs the rule): a list
    // the window put the focus on takes no notch; once the user goes into it by Tab, it does.
    void rotellaNelProgramma()
    {
        QWidget finestra;
        auto *lista = new QComboBox(&finestra);
        lista->addItems({"SEC", "DEC", "CEN"});
        auto *campo = new QLineEdit(&finestra);
        auto *v = new QVBoxLayout(&finestra);
        v->addWidget(lista);
        v->addWidget(campo);
        finestra.show();
        QApplication::setActiveWindow(&finestra);
        QVERIFY(QTest::qWaitForWindowActive(&finestra));
        QTRY_VERIFY(lista->hasFocus());
        Rotella(lista, -1);
        QCOMPARE(lista->currentText(), "SEC");
        campo->setFocus();
        QTest::keyClick(campo, Qt::Key_Tab);
        QTRY_VERIFY(lista->hasFocus());
        Rotella(lista, -1);
        QCOMPARE(lista->currentText(), "DEC");
    }

    // Qt's own texts in Italian: the standard buttons of every box, input box and file dialog.
    void testiDiQtInItaliano()
    {
        PreparaApplicazione();
        AmbienteTest env(false);
        QDialogButtonBox pulsanti(QDialogButtonBox::Ok | QDialogButtonBox::Cancel
                                  | QDialogButtonBox::Yes | QDialogButtonBox::No
                                  | QDialogButtonBox::Save);
        auto testo = [&](QDialogButtonBox::StandardButton b) {
            return pulsanti.button(b)->text().remove('&');
        };
        QCOMPARE(testo(QDialogButtonBox::Ok), "OK");
        QCOMPARE(testo(QDialogButtonBox::Cancel), "Annulla");
        QCOMPARE(testo(QDialogButtonBox::Yes), "Sì");
        QCOMPARE(testo(QDialogButtonBox::No), "No");
        QCOMPARE(testo(QDialogButtonBox::Save), "Salva");

        QInputDialog richiesta;
        richiesta.show();
        QStringList input;
        for (QPushButton *b : richiesta.findChildren<QPushButton *>()) input << b->text().remove('&');
        input.sort();
        QCOMPARE(input, QStringList({"Annulla", "OK"}));

        QFileDialog dialogo(nullptr, "Salva PDF");
        dialogo.setOption(QFileDialog::DontUseNativeDialog);
        dialogo.setAcceptMode(QFileDialog::AcceptSave);
        QStringList etichette;
        for (QLabel *l : dialogo.findChildren<QLabel *>()) etichette << l->text().remove('&');
        QVERIFY2(etichette.contains("Nome del file:"), qPrintable(etichette.join('|')));
    }

    // The whole run: start window, main window with the current event, close with the exit work.
    void avvioEChiusura()
    {
        AmbienteTest env;
        const qint32 id = fixture::manifestazione({{"Nom", "Coppa Dei Laghi"}});
        ImpostaManifestazioneCorrente(id);
        env.chiudiDatabase();
        IDManCorrente = 0;
        scrivi(env.percorso("temp.mdb"), "copia di lavoro rimasta");
        ImpostaOrologio(QDateTime(QDate(2010, 3, 5), QTime(18, 0)));

        QString versione, mani, stato;
        bool pannello = false, tempRimasto = true;
        QuandoAppare("frmSplash", [&](QWidget *splash) {
            versione = testo(splash, "lblVersione");
            QuandoAppare("frmMain", [&](QWidget *principale) {
                mani = testo(principale, "lblMani");
                stato = testo(principale, "stVersione");
                pannello = principale->findChild<QGroupBox *>("frmInfo")->isVisible();
                tempRimasto = esiste(env, "temp.mdb");
                principale->close();
            });
            splash->findChild<QPushButton *>("cmdOK")->click();
        });
        QCOMPARE(AvviaTarvo(), 0);
        QCOMPARE(versione, "Versione 2.7.2");
        QCOMPARE(mani, "Coppa Dei Laghi");
        QCOMPARE(stato, "Ver. 2.7.2");
        QVERIFY(pannello);
        QVERIFY(!tempRimasto);
        QVERIFY(!Conn().isOpen());
        QVERIFY(esiste(env, "Backup/tarvodb-05-03-2010.mdb"));
        QVERIFY(env.messaggi.boxes.isEmpty());
        // The lock went with the run.
        IstanzaUnica dopo;
        QVERIFY(dopo.acquisisci());
    }

    // The database moved aside (a daily copy on its way back) or left empty (a copy back cut
    // short) while Backup holds today's copy of three events: the user is asked, No being the
    // default, and whatever the answer today's copy keeps its three events after the exit. A
    // Backup that cannot be listed may hold copies: the user is asked too, told that it could not
    // be read.
    void archivioMancante_data()
    {
        QTest::addColumn<bool>("vuoto");
        QTest::addColumn<bool>("crea");
        QTest::addColumn<bool>("nonElencata"); // Backup cannot be listed during the start
        QTest::newRow("moved aside, close") << false << false << false;
        QTest::newRow("moved aside, create") << false << true << false;
        QTest::newRow("empty, close") << true << false << false;
        QTest::newRow("empty, create") << true << true << false;
        QTest::newRow("moved aside, Backup not listed, close") << false << false << true;
    }
    void archivioMancante()
    {
        QFETCH(bool, vuoto);
        QFETCH(bool, crea);
        QFETCH(bool, nonElencata);
        AmbienteTest env;
        for (const char *nome : {"Prima", "Seconda", "Terza"}) fixture::manifestazione({{"Nom", nome}});
        ImpostaOrologio(QDateTime(QDate(2010, 3, 5), QTime(9, 0)));
        QVERIFY(LavoriDiUscita().isEmpty());
        const QString copia = env.percorso("Backup/tarvodb-05-03-2010.mdb");
        QCOMPARE(eventi(copia), 3);
        const QByteArray mattino = leggi(copia);
        if (vuoto) scrivi(FileDatabase(), QByteArray());
        else QVERIFY(QFile::rename(FileDatabase(), env.percorso("accantonato.mdb")));
        env.messaggi.rispondi(crea ? Risposta::Si : Risposta::No);

        ImpostaOrologio(QDateTime(QDate(2010, 3, 5), QTime(18, 0)));
        {
            std::optional<GuastoDisco> backup;
            if (nonElencata) backup.emplace(RegolaGuasto{ChiamataDisco::Cartella, CartellaCopie()});
            frmMain finestra;
            QCOMPARE(finestra.carica(), crea);
            if (crea) {
                finestra.show();
                fixture::manifestazione({{"Nom", "Nuova"}});
                finestra.close();
            }
        }
        QVERIFY(env.messaggi.boxes.size() >= 1);
        const Box &domanda = env.messaggi.boxes[0];
        QCOMPARE(domanda.titolo, vuoto ? "Archivio Vuoto" : "Archivio Mancante");
        QCOMPARE(domanda.pulsanti, Pulsanti::SiNo);
        QCOMPARE(domanda.predefinita, Risposta::No);
        const QString copie = nonElencata ? "Impossibile Leggere la Cartella delle Copie:\n"
                                                + QDir::toNativeSeparators(CartellaCopie()) + "\n"
                                                + CausaSistema(EIO) + "\n\n"
                                          : "Ultima Copia Giornaliera:\n" + QDir::toNativeSeparators(copia) + "\n";
        QVERIFY2(domanda.testo.startsWith((vuoto ? QString::fromUtf8("Il File dell'Archivio \u00E8 Vuoto:\n")
                                                 : QString("Il File dell'Archivio Non Esiste:\n"))
                                          + QDir::toNativeSeparators(FileDatabase()) + "\n\n" + copie),
                 qPrintable(domanda.testo));
        QVERIFY2(domanda.testo.endsWith("Creare un Nuovo Archivio Vuoto? (No: Chiudere Tarvo)"),
                 qPrintable(domanda.testo));
        QCOMPARE(leggi(copia), mattino);
        QVERIFY(!Conn().isOpen());
        if (!crea) {
            QCOMPARE(env.messaggi.boxes.size(), 1);
            QCOMPARE(QFileInfo::exists(FileDatabase()), vuoto);
            QCOMPARE(QFileInfo(FileDatabase()).size(), 0);
            return;
        }
        // The new file went beside today's copy, and the exit said so.
        const QString accanto = env.percorso("Backup/tarvodb-05-03-2010-2.mdb");
        QCOMPARE(eventi(accanto), 1);
        QCOMPARE(env.messaggi.boxes.size(), 2);
        QCOMPARE(env.messaggi.ultimo().titolo, "Attenzione");
        QVERIFY2(env.messaggi.ultimo().testo.endsWith(QDir::toNativeSeparators(accanto)),
                 qPrintable(env.messaggi.ultimo().testo));
    }

    // A database that can be read but not written is told at the start, with the file and what
    // to do, and the program goes no further: before, the first write failed later with no name.
    void archivioSoloLettura_data()
    {
        QTest::addColumn<bool>("cartella"); // the folder cannot be written; else the file
        QTest::newRow("read-only file") << false;
        QTest::newRow("read-only folder") << true;
    }
    void archivioSoloLettura()
    {
        QFETCH(bool, cartella);
        AmbienteTest env;
        fixture::manifestazione();
        env.chiudiDatabase();
        const QByteArray prima = leggi(FileDatabase());
        const QFile::Permissions permessiCartella = QFile::permissions(env.cartella());
        const QFile::Permissions lettura = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        const QFile::Permissions tutto = lettura | QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther
                                         | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        QFile::setPermissions(env.cartella(), cartella ? (lettura | QFile::ExeOwner | QFile::ExeGroup
                                                           | QFile::ExeOther | QFile::WriteOwner)
                                                        : tutto);
        QFile::setPermissions(FileDatabase(), cartella ? (lettura | QFile::WriteOwner | QFile::WriteOther)
                                                       : lettura);
        QString errore;
        {
            ComeUtenteComune utente;
            errore = AvviaDatabase();
        }
        QFile::setPermissions(env.cartella(), permessiCartella);
        QFile::setPermissions(FileDatabase(), lettura | QFile::WriteOwner);
        QVERIFY2(errore.startsWith(QString::fromUtf8("L'Archivio Pu\u00F2 Essere Letto ma Non Scritto:\n")
                                   + QDir::toNativeSeparators(FileDatabase()) + "\n"),
                 qPrintable(errore));
        QVERIFY2(errore.contains("Per Lavorare: Chiudere Tarvo"), qPrintable(errore));
        QVERIFY(!Conn().isOpen());
        QCOMPARE(leggi(FileDatabase()), prima);
        QVERIFY(!QFileInfo::exists(FileDatabase() + "-journal"));
    }

    // Long work runs beside the event loop: the window says what is done and how far, the loop
    // keeps going (this test's own timer runs in it), and the window goes with the work.
    void lavoroInAttesa()
    {
        AmbienteTest env(false);
        std::atomic<bool> visto{false};
        QString testoVisto;
        int valore = -1;
        QuandoAppare("frmAttesa", [&](QWidget *w) {
            testoVisto = w->findChild<QLabel *>("lblTesto")->text();
            QTRY_COMPARE_WITH_TIMEOUT(w->findChild<QProgressBar *>("barra")->value(), 400, 5000);
            valore = w->findChild<QProgressBar *>("barra")->value();
            visto = true;
        });
        EseguiInAttesa("Prova in Corso...", [&](const AvanzamentoLavoro &avanzamento) {
            avanzamento(0.4);
            for (int i = 0; i < 2000 && !visto; ++i) QThread::msleep(5);
        });
        QVERIFY(visto);
        QCOMPARE(testoVisto, "Prova in Corso...");
        QCOMPARE(valore, 400);
        QVERIFY(!FinestraVisibile("frmAttesa"));
        // A failure of the work reaches the caller.
        QVERIFY_THROWS_EXCEPTION(db::Errore, EseguiInAttesa("Prova", [](const AvanzamentoLavoro &) {
            throw db::Errore(1, "guasto");
        }));
    }

    // A job on the event's file: its own connection, a write of ours held for the GUI thread's
    // statements meanwhile, its box answerable (the waiting window never comes up over it, here
    // a real modal box held open past the window's delay), and what it leaves for after it done
    // on the GUI thread in order once it is over and the hourglass gone; a job that throws leaves
    // nothing done after it and its failure reaches the caller.
    void lavoroSullArchivio()
    {
        AmbienteTest env;
        struct BoxVero : BackendMessaggi {
            Risposta mostra(const Box &box) override
            {
                QDialog d;
                d.setObjectName("boxVero");
                d.setWindowTitle(box.titolo);
                d.exec();
                return Risposta::OK;
            }
            std::optional<QString> chiedi(const RichiestaInput &) override { return std::nullopt; }
        } boxVero;
        ImpostaBackendMessaggi(&boxVero);
        bool attesaSopraIlBox = true, attesaVista = false;
        QuandoAppare("boxVero", [&](QWidget *w) {
            QTest::qWait(250);
            attesaSopraIlBox = FinestraVisibile("frmAttesa") != nullptr;
            w->close();
        });
        QString connessione;
        bool aParte = false, dopoSulThreadInterfaccia = false, clessidraDopo = true;
        QStringList ordine;
        QTimer spia;
        QObject::connect(&spia, &QTimer::timeout, [&] {
            aParte = aParte || ScrittureAParteInCorso();
            attesaVista = attesaVista || FinestraVisibile("frmAttesa");
        });
        spia.start(5);
        EseguiSullArchivio("Prova in Corso...", [&](const AvanzamentoLavoro &) {
            connessione = Conn().connectionName();
            db::esegui("UPDATE Manifestazioni SET Nom='x'");
            Messaggio(Icona::Informazione, "Prova", "Box del lavoro");
            DopoIlLavoro([&] {
                ordine << "primo";
                dopoSulThreadInterfaccia = ThreadInterfaccia();
                clessidraDopo = QGuiApplication::overrideCursor() != nullptr;
            });
            DopoIlLavoro([&] { ordine << "secondo"; });
            ordine << "lavoro";
            QThread::msleep(200);
        });
        spia.stop();
        ImpostaBackendMessaggi(&env.messaggi);
        QVERIFY(!connessione.isEmpty() && connessione != Conn().connectionName());
        QVERIFY(aParte);
        QVERIFY(!ScrittureAParteInCorso());
        QVERIFY(!attesaSopraIlBox);
        QVERIFY(attesaVista);
        QCOMPARE(ordine, (QStringList{"lavoro", "primo", "secondo"}));
        QVERIFY(dopoSulThreadInterfaccia);
        QVERIFY(!clessidraDopo);

        ordine.clear();
        QVERIFY_THROWS_EXCEPTION(db::Errore, EseguiSullArchivio("Prova", [&](const AvanzamentoLavoro &) {
            DopoIlLavoro([&] { ordine << "dopo un errore"; });
            throw db::Errore(1, "guasto");
        }));
        QVERIFY(ordine.isEmpty());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    // While the start's check and the exit's copy wait (here for another program that holds the
    // file), a window says what is being done.
    void finestraDiAttesa_data()
    {
        QTest::addColumn<bool>("uscita");
        QTest::newRow("start") << false;
        QTest::newRow("exit") << true;
    }
    void finestraDiAttesa()
    {
        QFETCH(bool, uscita);
        AmbienteTest env;
        fixture::manifestazione();
        env.chiudiDatabase();
        ImpostaOrologio(QDateTime(QDate(2010, 3, 5), QTime(18, 0)));
        frmMain finestra;
        if (uscita) {
            QVERIFY(finestra.carica());
            finestra.show();
        }
        QString testoVisto;
        {
            QSqlDatabase altro = QSqlDatabase::addDatabase("QSQLITE", "altro");
            altro.setDatabaseName(FileDatabase());
            QVERIFY(altro.open());
            QSqlQuery blocco(altro);
            QVERIFY(blocco.exec("BEGIN EXCLUSIVE"));
            QuandoAppare("frmAttesa", [&](QWidget *w) {
                testoVisto = w->findChild<QLabel *>("lblTesto")->text();
                QSqlQuery(altro).exec("ROLLBACK");
            });
            if (uscita) finestra.close();
            else QVERIFY(finestra.carica());
            altro.close();
        }
        QSqlDatabase::removeDatabase("altro");
        QCOMPARE(testoVisto, uscita ? "Copia Giornaliera in Corso..." : "Verifica dell'Archivio in Corso...");
        QVERIFY(env.messaggi.boxes.isEmpty());
        if (uscita) QVERIFY(esiste(env, "Backup/tarvodb-05-03-2010.mdb"));
    }

    // The first start, while a lock of the key's left empty by a power cut stands and is not yet
    // old enough to be taken over: before the start window, a window says whose lock is waited
    // for; the key is then made and the start goes on.
    void attesaDelBloccoAllAvvio()
    {
        AmbienteTest env(false);
        DimenticaChiaveInstallazione();
        QFile::remove(FileChiaveInstallazione());
        const QString blocco = FileChiaveInstallazione() + ".chiave.lock";
        scrivi(blocco, QByteArray());
        {
            QFile f(blocco);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-28), QFileDevice::FileModificationTime));
        }
        QString visto;
        QuandoAppare("frmAttesa", [&](QWidget *w) { visto = testo(w, "lblTesto"); });
        esciDallAvvio();
        QCOMPARE(AvviaTarvo(), 0);
        QCOMPARE(visto, "Attesa delle Impostazioni, Bloccate da un File di Blocco Vuoto, Lasciato da "
                        "un'Interruzione:\n" + QDir::toNativeSeparators(blocco));
        QCOMPARE(LeggiImpostazione("Spostamenti", "Chiave").size(), 64);
        QVERIFY(env.messaggi.boxes.isEmpty());
    }

    void esciDallaFinestraDiAvvio()
    {
        AmbienteTest env(false);
        QuandoAppare("frmSplash", [](QWidget *splash) {
            splash->findChild<QPushButton *>("cmdEsci")->click();
        });
        QCOMPARE(AvviaTarvo(), 0);
        QVERIFY(!esiste(env, "tarvodb.mdb"));
    }

    void databaseIllegibile()
    {
        AmbienteTest env(false);
        scrivi(env.percorso("tarvodb.mdb"), QByteArray(4096, 'x'));
        frmMain finestra;
        QVERIFY(!finestra.carica());
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(env.messaggi.ultimo().icona, Icona::Critico);
        QVERIFY(env.messaggi.ultimo().testo.startsWith("Impossibile aprire il database"));
        QVERIFY(!Conn().isOpen());
    }

    void pannello_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("lblMani");
        QTest::addColumn<bool>("frmInfo");
        QTest::addColumn<QString>("lblDat");
        QTest::addColumn<QString>("lblEquipaggi");
        QTest::newRow("no event") << "nessuna" << "Nessuna Manifestazione Attiva" << false << ""
                                  << "";
        QTest::newRow("event deleted outside") << "rimossa" << "Nessuna Manifestazione Attiva"
                                               << false << "" << "";
        QTest::newRow("no crews") << "vuota" << "Coppa" << true << "01/06/2024 - "
                                  << "Equipaggi Iscritti :   0   di cui ASI :   0";
        QTest::newRow("crews") << "equipaggi" << "Coppa" << true << "01/06/2024 - 02/06/2024"
                               << "Equipaggi Iscritti :   4   di cui ASI :   1";
    }
    void pannello()
    {
        QFETCH(QString, caso);
        QFETCH(QString, lblMani);
        QFETCH(bool, frmInfo);
        QFETCH(QString, lblDat);
        QFETCH(QString, lblEquipaggi);
        AmbienteTest env;
        if (caso != "nessuna") {
            const qint32 id = fixture::manifestazione(
                {{"Nom", "Coppa"}, {"Loc", "Como"}, {"ADat", caso == "vuota" ? "" : "02/06/2024"}});
            ImpostaManifestazioneCorrente(id);
            if (caso == "rimossa") db::esegui("DELETE FROM Manifestazioni WHERE IDMan=?", {id});
            if (caso == "equipaggi") {
                // Only a homologation with something in it makes an ASI crew.
                fixture::equipaggio(id, {{"Omo", "ASI 1234"}});
                fixture::equipaggio(id, {{"Omo", ""}});
                fixture::equipaggio(id, {{"Omo", QVariant()}});
                fixture::equipaggio(id, {{"Omo", "   "}});
                fixture::equipaggio(fixture::manifestazione(), {{"Omo", "ALTRA"}});
            }
        }
        env.chiudiDatabase();
        IDManCorrente = 0;

        frmMain finestra;
        QVERIFY(finestra.carica());
        finestra.show();
        QCOMPARE(testo(&finestra, "lblMani"), lblMani);
        QCOMPARE(finestra.findChild<QGroupBox *>("frmInfo")->isVisible(), frmInfo);
        if (frmInfo) {
            QCOMPARE(testo(&finestra, "lblNom"), "Coppa");
            QCOMPARE(testo(&finestra, "lblLoc"), "Como");
            QCOMPARE(testo(&finestra, "lblDat"), lblDat);
            QCOMPARE(testo(&finestra, "lblEquipaggi"), lblEquipaggi);
        }
        if (caso == "rimossa") {
            QCOMPARE(IDManCorrente, 0);
            QCOMPARE(ManifestazioneSalvata(), "0");
        }
        QVERIFY(testo(&finestra, "lblHelp") == "Per Ottenere un Aiuto in Ogni Finestra Premere F1");
    }

    // The scoreboard clock's button is there, and opens nothing.
    void pulsanteOrologioSenzaAzione()
    {
        AmbienteTest env;
        bool aperta = false;
        RegistraFinestra("frmOrologio", [&aperta](QWidget *, const QVariantMap &) { aperta = true; });
        frmMain finestra;
        finestra.show();
        auto *cmd = finestra.findChild<QPushButton *>("cmdOrologio");
        QVERIFY(cmd);
        QVERIFY(cmd->isVisible());
        QCOMPARE(cmd->text(), "Orologio da testare e perfezionare");
        cmd->click();
        QTest::qWait(50);
        QVERIFY(!aperta);
        QVERIFY(!QApplication::activeModalWidget());
        DimenticaFinestre();
    }

    // After a command, the main window reads the event while a write of ours holds the file in
    // another thread, on a disk whose every sync takes 2.5 s longer: the read waits for the write
    // (with the status bar saying so) and never fails, and the write ends whole. The write is
    // made to hold the file's exclusive lock from a spill of its cache to its commit, as a
    // whole event's score cards do, for several slow syncs.
    void letturaAttendeScritturaAParte()
    {
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione({{"Nom", "Coppa"}}));
        db::esegui("CREATE TABLE Zavorra (Testo TEXT)");
        env.chiudiDatabase();
        frmMain finestra;
        QVERIFY(finestra.carica());
        finestra.show();
        constexpr int Righe = 3000;
        {
            const GuastoDisco lenta({ChiamataDisco::Sincronizzazione, FileDatabase(), 0, 0, 0,
                                     std::chrono::milliseconds(2500), true});
            ScritturaInAltroThread scrittura([](QSqlDatabase c) {
                db::esegui("PRAGMA cache_size=5", {}, c);
                db::Istruzione ins("INSERT INTO Zavorra (Testo) VALUES (?)", c);
                // The cache spills as they go: the file is ours until the commit.
                for (int i = 0; i < Righe; ++i) ins.esegui({QString(200, QChar('a' + i % 26))});
            });
            QTRY_VERIFY_WITH_TIMEOUT(scrittura.tenuta(), 30000);
            QuandoAppare("frmInformazioni", [](QWidget *w) { w->close(); });
            finestra.eseguiVoce("mnuInformazioni");
            QCOMPARE(finestra.statusBar()->currentMessage(), frmMain::AttesaScrittura);
            QVERIFY(!scrittura.attendi());
        }
        QVERIFY(env.messaggi.boxes.isEmpty());
        QCOMPARE(testo(&finestra, "lblMani"), "Coppa");
        QCOMPARE(db::valore("SELECT count(*) FROM Zavorra").toInt(), Righe);
        QTRY_VERIFY(finestra.statusBar()->currentMessage().isEmpty());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    // An exception that a command of the menu, or a work on a thread of its own, lets out is told
    // in a message on the main thread, in the program's words, and the program goes on.
    void erroreMostrato_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<bool>("aParte"); // thrown by a work on a thread of its own (LavoriDopo)
        QTest::addColumn<QString>("testo"); // the message begins so
        const QString memoria = "Memoria Insufficiente: Chiudere Altri Programmi e Quindi Riprovare (std::bad_alloc)";
        const QString interno = "Errore Interno del Programma: Riprovare, e Se si Ripete Riavviare Tarvo (guasto)";
        QTest::newRow("database, in a command") << "db" << false << "Errore : 1555 --> Dati Rifiutati dal Database";
        QTest::newRow("memory, in a command") << "memoria" << false << memoria;
        QTest::newRow("anything else, in a command") << "altro" << false << interno;
        QTest::newRow("database, on a thread") << "db" << true << "Errore : 1555 --> Dati Rifiutati dal Database";
        QTest::newRow("memory, on a thread") << "memoria" << true << memoria;
        QTest::newRow("anything else, on a thread") << "altro" << true << interno;
    }
    void erroreMostrato()
    {
        QFETCH(QString, caso);
        QFETCH(bool, aParte);
        QFETCH(QString, testo);
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione({{"Nom", "Coppa"}}));
        env.chiudiDatabase();
        // The database's failure is made on the main thread, where the connection lives.
        std::exception_ptr dalDatabase;
        auto guasto = [caso, &dalDatabase] {
            if (caso == "db") std::rethrow_exception(dalDatabase);
            if (caso == "memoria") throw std::bad_alloc();
            throw std::runtime_error("guasto");
        };
        RegistraComando("mnuClasAssoluta", [&](QWidget *) {
            try {
                db::esegui("INSERT INTO Manifestazioni (IDMan) SELECT IDMan FROM Manifestazioni");
            } catch (...) {
                dalDatabase = std::current_exception();
            }
            if (aParte) LavoriDopo().avvia(guasto);
            else guasto();
        });
        frmMain finestra;
        QVERIFY(finestra.carica());
        finestra.show();
        // From the event loop, as a click on the menu entry runs it.
        QAction *voce = finestra.findChild<QAction *>("mnuClasAssoluta");
        QVERIFY(voce && voce->isEnabled());
        QTimer::singleShot(0, voce, &QAction::trigger);
        QTRY_COMPARE(env.messaggi.boxes.size(), 1);
        LavoriDopo().attendi();
        QCOMPARE(env.messaggi.ultimo().icona, Icona::Critico);
        QVERIFY2(env.messaggi.ultimo().testo.startsWith(testo), qPrintable(env.messaggi.ultimo().testo));
        QVERIFY(finestra.isVisible());
        QTest::qWait(50);
        QCOMPARE(env.messaggi.boxes.size(), 1);
        DimenticaComandi();
    }

    // The database stops answering under the main window (from a chosen instant the disk refuses
    // every open and read of the file, as a stick pulled out does; or the event's table is gone). Each refresh,
    // whatever activates the window, shows the failure in the status bar in a read's words, and
    // never in a box: a box's closing activates the window, whose refresh would open it again.
    // The menu stays in reach, and its "Esci", clicked, ends the run. Once the file answers again
    // the word goes; a new failure shows it again.
    void letturaFallitaNellAggiornamento_data()
    {
        QTest::addColumn<bool>("disco"); // false: the table gone
        QTest::addColumn<QString>("parola");
        QTest::newRow("I/O error") << true << "Errore di Lettura dal Disco: i Dati Non Sono Stati Modificati";
        QTest::newRow("table gone") << false << "Errore del Database (no such table: Manifestazioni)";
    }
    void letturaFallitaNellAggiornamento()
    {
        QFETCH(bool, disco);
        QFETCH(QString, parola);
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione({{"Nom", "Coppa"}}));
        env.chiudiDatabase();
        std::vector<std::unique_ptr<GuastoDisco>> guasti;
        frmMain finestra;
        QVERIFY(finestra.carica());
        finestra.show();
        QWidget altra;
        altra.show();
        auto riattiva = [&] {
            altra.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&altra));
            finestra.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&finestra));
        };
        auto guasta = [&](bool si) {
            guasti.clear();
            if (!disco)
                db::esegui(si ? "ALTER TABLE Manifestazioni RENAME TO Altrove" : "ALTER TABLE Altrove RENAME TO Manifestazioni");
            else if (si)
                for (ChiamataDisco c : {ChiamataDisco::Apertura, ChiamataDisco::Lettura})
                    guasti.push_back(std::make_unique<GuastoDisco>(RegolaGuasto{c, FileDatabase()}));
        };
        QLabel *stato = finestra.findChild<QLabel *>("stArchivio");
        QVERIFY(stato);
        for (int guasto = 0; guasto < 2; ++guasto) {
            guasta(true);
            for (int volta = 0; volta < 3; ++volta) {
                riattiva();
                QTRY_VERIFY(stato->text().startsWith(frmMain::LetturaFallita));
                QVERIFY2(stato->text().contains(parola), qPrintable(stato->text()));
                QVERIFY(!stato->text().contains("Salvata"));
                QVERIFY(env.messaggi.boxes.isEmpty());
            }
            QCOMPARE(testo(&finestra, "lblMani"), "Coppa");
            guasta(false);
            riattiva();
            QTRY_COMPARE(stato->text(), QString());
        }
        guasta(true);
        riattiva();
        QTRY_VERIFY(!stato->text().isEmpty());
        cliccaEsci(finestra);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(!finestra.isVisible());
        // The exit says what it could not do, once; the run ends all the same. A disk that cannot
        // be read tells nothing of the file: it is not called damaged, nor copied as such.
        QVERIFY(env.messaggi.boxes.size() <= 1);
        for (const auto &box : env.messaggi.boxes)
            QVERIFY2(!box.testo.contains("Danneggiato"), qPrintable(box.testo));
        if (disco) {
            QCOMPARE(env.messaggi.boxes.size(), 1);
            QVERIFY2(env.messaggi.ultimo().testo.startsWith(
                         QString::fromUtf8("Impossibile Leggere l'Archivio: la Copia Giornaliera Non \u00E8 Stata Fatta.\n")
                         + QDir::toNativeSeparators(FileDatabase()) + "\nErrore di Lettura dal Disco ("),
                     qPrintable(env.messaggi.ultimo().testo));
        }
        guasti.clear();
        if (disco) QVERIFY(QDir(CartellaCopie()).entryList({"tarvodb-*"}).isEmpty());
        else QVERIFY(QDir(CartellaCopie()).entryList({"*danneggiato*"}).isEmpty());
    }

    // A file the start's check cannot read (every byte: a stick gone; every byte once opened: a stick
    // pulled out just then; its last page: a bad sector) is asked about as a read that failed, with the file and the cause: not as a damaged file,
    // and with no way back to a copy, since the file may be sound. No (the default) closes; Yes
    // goes on, and the exit checks the file again, says it could not read it, and copies nothing,
    // neither over today's copy nor beside it as damaged.
    void avvioConArchivioNonLetto_data()
    {
        QTest::addColumn<bool>("tutto"); // every open and read fails; else the reads of the last page
        QTest::addColumn<bool>("prosegui");
        QTest::addColumn<int>("letture"); // reads that go through first (those of the opening)
        QTest::newRow("whole file, close") << true << false << 0;
        QTest::newRow("after the opening, close") << false << false << 1;
        QTest::newRow("last page, close") << false << false << 0;
        QTest::newRow("last page, go on") << false << true << 0;
    }
    void avvioConArchivioNonLetto()
    {
        QFETCH(bool, tutto);
        QFETCH(bool, prosegui);
        QFETCH(int, letture);
        AmbienteTest env;
        const auto [dimensionePagina, copia, archivio] = giornataCopiata();
        env.messaggi.rispondi(prosegui ? Risposta::Si : Risposta::No);
        std::vector<std::unique_ptr<GuastoDisco>> guasti;
        guasti.push_back(std::make_unique<GuastoDisco>(RegolaGuasto{
            ChiamataDisco::Lettura, FileDatabase(), EIO, tutto || letture ? 0 : archivio.size() - dimensionePagina, letture}));
        if (tutto) guasti.push_back(std::make_unique<GuastoDisco>(RegolaGuasto{ChiamataDisco::Apertura, FileDatabase()}));
        {
            frmMain finestra;
            QCOMPARE(finestra.carica(), prosegui);
            if (prosegui) {
                finestra.show();
                QCOMPARE(testo(&finestra, "lblMani"), "Coppa");
                finestra.close();
            }
        }
        guasti.clear();
        QVERIFY(!Conn().isOpen());
        QVERIFY(env.messaggi.boxes.size() >= 1);
        const Box &domanda = env.messaggi.boxes[0];
        QVERIFY2(domanda.titolo == "Archivio Non Leggibile", qPrintable(domanda.titolo + ": " + domanda.testo));
        QCOMPARE(domanda.pulsanti, Pulsanti::SiNo);
        QCOMPARE(domanda.predefinita, Risposta::No);
        QVERIFY2(domanda.testo.startsWith(QString::fromUtf8("Impossibile Leggere l'Archivio: la Verifica Non \u00E8 "
                                                           "Stata Fatta.\n")
                                          + QDir::toNativeSeparators(FileDatabase()) + "\n"),
                 qPrintable(domanda.testo));
        QVERIFY2(domanda.testo.contains("\nErrore di Lettura dal Disco ("), qPrintable(domanda.testo));
        QVERIFY2(domanda.testo.endsWith("Proseguire Senza Verifica? (No: Chiudere Tarvo)"), qPrintable(domanda.testo));
        QVERIFY2(!domanda.testo.contains("Copia"), qPrintable(domanda.testo));
        QCOMPARE(env.messaggi.boxes.size(), prosegui ? 2 : 1);
        if (prosegui)
            QVERIFY2(env.messaggi.ultimo().testo.startsWith(QString::fromUtf8(
                         "Impossibile Leggere l'Archivio: la Copia Giornaliera Non \u00E8 Stata Fatta.\n")),
                     qPrintable(env.messaggi.ultimo().testo));
        QCOMPARE(leggi(FileDatabase()), archivio);
        QCOMPARE(leggi(copia), archivio);
        QCOMPARE(QDir(CartellaCopie()).entryList({"tarvodb-*"}), QStringList{"tarvodb-05-03-2010.mdb"});
    }

    // The disk fails under a run that started sound and changed the file, and "Esci" is clicked:
    // the file gone with its stick (every open and read), a device that no longer answers (reads),
    // a bad sector met by the exit's check (the last page), Backup that cannot be listed, or
    // Backup lost between the exit's first listing and the one that writes the record of the
    // copies. The exit says what the disk refused, in a read's words, and names the copy that is
    // left (or Backup that could not be read): it neither calls the file damaged nor copies it,
    // beside or over the morning's copy, nor rewrites the record.
    void uscitaConDiscoGuasto_data()
    {
        QTest::addColumn<int>("chiamate"); // a bit per ChiamataDisco
        QTest::addColumn<int>("errore");
        QTest::addColumn<bool>("ultimaPagina"); // only the reads of the last page
        QTest::addColumn<int>("saltate"); // calls that go through first
        // The box begins and ends so; %F the file, %C the morning's copy, %B Backup.
        QTest::addColumn<QString>("inizio");
        QTest::addColumn<QString>("rimasta");
        const auto bit = [](ChiamataDisco c) { return 1 << int(c); };
        const QString nonLetto = QString::fromUtf8("Impossibile Leggere l'Archivio: la Copia Giornaliera Non \u00E8 "
                                                   "Stata Fatta.\n%F\nErrore di Lettura dal Disco (%1)\n\n");
        const QString rimasta = "Resta la Copia Precedente di Oggi:\n%C";
        QTest::newRow("stick gone") << (bit(ChiamataDisco::Apertura) | bit(ChiamataDisco::Lettura)) << EIO << false
                                    << 0 << nonLetto.arg(MotivoSistema(EIO)) << rimasta;
        QTest::newRow("device gone") << bit(ChiamataDisco::Lettura) << ENODEV << false << 0
                                     << nonLetto.arg(MotivoSistema(ENODEV)) << rimasta;
        QTest::newRow("bad sector") << bit(ChiamataDisco::Lettura) << EIO << true << 0
                                    << nonLetto.arg(MotivoSistema(EIO)) << rimasta;
        const QString nonElencata = "Impossibile Leggere la Cartella delle Copie:\n%B\n" + CausaSistema(EIO);
        QTest::newRow("Backup lost before the record")
            << bit(ChiamataDisco::Cartella) << EIO << false << 1
            << QString::fromUtf8("Impossibile Creare la Copia Giornaliera dell'Archivio:\n%C\n"
                                 "Impossibile Registrare Quale Copia Giornaliera \u00C8 l'Ultima:\n")
            << nonElencata;
        QTest::newRow("Backup not listed")
            << bit(ChiamataDisco::Cartella) << EIO << false << 0
            << QString::fromUtf8("Impossibile Creare la Copia Giornaliera dell'Archivio:\n%C\n")
                   + CausaSistema(EIO) + QString::fromUtf8("\n\nL'Archivio Non \u00E8 Stato Modificato. ")
            << nonElencata;
    }
    void uscitaConDiscoGuasto()
    {
        QFETCH(int, chiamate);
        QFETCH(int, errore);
        QFETCH(bool, ultimaPagina);
        QFETCH(int, saltate);
        QFETCH(QString, inizio);
        QFETCH(QString, rimasta);
        AmbienteTest env;
        const auto [pagina, copia, mattino] = giornataCopiata();
        const QStringList copie = QDir(CartellaCopie()).entryList(QDir::Files);
        const QByteArray record = leggi(FileUltimaCopia());
        frmMain finestra;
        QVERIFY(finestra.carica());
        finestra.show();
        QCOMPARE(testo(&finestra, "lblMani"), "Coppa");
        QVERIFY(env.messaggi.boxes.isEmpty());
        // The afternoon's work: a copy put in place would now differ from the morning's.
        fixture::equipaggio(IDManCorrente);
        const QByteArray archivio = leggi(FileDatabase());
        QVERIFY(archivio != mattino);
        std::vector<std::unique_ptr<GuastoDisco>> guasti;
        for (ChiamataDisco c : {ChiamataDisco::Apertura, ChiamataDisco::Lettura, ChiamataDisco::Cartella}) {
            if (!(chiamate & (1 << int(c)))) continue;
            const QString dove = c == ChiamataDisco::Cartella ? CartellaCopie() : FileDatabase();
            guasti.push_back(std::make_unique<GuastoDisco>(
                RegolaGuasto{c, dove, errore, ultimaPagina ? archivio.size() - pagina : 0, saltate}));
        }
        cliccaEsci(finestra);
        QVERIFY(!QTest::currentTestFailed());
        // The disk was met (a file that cannot be opened is never read).
        QVERIFY(std::any_of(guasti.begin(), guasti.end(), [](const auto &g) { return g->colpite() > 0; }));
        guasti.clear();
        QCOMPARE(env.messaggi.boxes.size(), 1);
        const QString detto = env.messaggi.ultimo().testo;
        const auto percorsi = [&](QString t) {
            return t.replace("%F", QDir::toNativeSeparators(FileDatabase()))
                .replace("%C", QDir::toNativeSeparators(copia))
                .replace("%B", QDir::toNativeSeparators(CartellaCopie()));
        };
        QVERIFY2(detto.startsWith(percorsi(inizio)), qPrintable(detto));
        QVERIFY2(detto.endsWith(percorsi(rimasta)), qPrintable(detto));
        QVERIFY2(!detto.contains("Danneggiato") && !detto.contains("Non Esiste"), qPrintable(detto));
        QCOMPARE(leggi(FileDatabase()), archivio);
        QCOMPARE(leggi(copia), mattino);
        QCOMPARE(QDir(CartellaCopie()).entryList(QDir::Files), copie);
        QCOMPARE(leggi(FileUltimaCopia()), record);
    }

    // A commit whose sync the disk refused, and whose undo's sync it refused too, leaves a journal
    // beside the file: the file and its journal hold every record saved before. "Esci" with the
    // disk back plays the journal back and copies the day as usual; with the disk still refusing,
    // it says a write was left pending, with the disk's cause, and copies nothing, and so does a
    // start on that disk, which opens nothing. Never a damaged file, never a copy of one; the next
    // start, on a sound disk, finds every record saved before without a question. Meanwhile a read on the window's connection, which tries that undo again,
    // is told as the write it is.
    void uscitaConScritturaInSospeso_data()
    {
        QTest::addColumn<bool>("discoTornato");
        QTest::newRow("disk back") << true;
        QTest::newRow("disk still refusing") << false;
    }
    void uscitaConScritturaInSospeso()
    {
        QFETCH(bool, discoTornato);
        AmbienteTest env;
        const auto [pagina, copia, mattino] = giornataCopiata();
        const QStringList copie = QDir(CartellaCopie()).entryList(QDir::Files);
        const QString giornale = FileDatabase() + "-journal";
        const auto detti = [&env] {
            QStringList t;
            for (const Box &b : env.messaggi.boxes) t << b.titolo + ": " + b.testo;
            return t.join('\n');
        };
        std::optional<qint64> equipaggi;
        std::unique_ptr<GuastoDisco> guasto;
        {
            frmMain finestra;
            QVERIFY(finestra.carica());
            finestra.show();
            fixture::equipaggio(IDManCorrente);
            equipaggi = fixture::conta("SELECT count(*) FROM Equipaggi");
            // The syncs of the journal go through (a commit syncs it before it writes the file),
            // those of the file fail from then on.
            for (int saltate = 0; saltate < 4 && QFileInfo(giornale).size() == 0; ++saltate) {
                guasto = std::make_unique<GuastoDisco>(RegolaGuasto{ChiamataDisco::Sincronizzazione, FileDatabase(), EIO, 0, saltate});
                try {
                    db::Transazione t;
                    for (int i = 0; i < 50; ++i) fixture::equipaggio(IDManCorrente);
                    t.commit();
                    QFAIL("the commit went through a refused sync");
                } catch (const db::Errore &) {
                }
                if (QFileInfo(giornale).size() == 0) guasto.reset();
            }
            QVERIFY2(QFileInfo(giornale).size() > 0, "no journal left beside the file");
            try {
                db::valore("SELECT count(*) FROM Equipaggi");
                QFAIL("the undo went through a refused sync");
            } catch (const db::Errore &e) {
                QVERIFY2(e.descrizione().startsWith("Errore di Scrittura sul Disco"), qPrintable(e.descrizione()));
            }
            if (discoTornato) guasto.reset();
            cliccaEsci(finestra);
            QVERIFY(!QTest::currentTestFailed());
        }
        const bool colpito = guasto && guasto->colpite() > 0;
        guasto.reset();
        for (const auto &box : env.messaggi.boxes)
            QVERIFY2(!box.testo.contains("Danneggiato"), qPrintable(box.testo));
        QVERIFY(QDir(CartellaCopie()).entryList({"*danneggiato*"}).isEmpty());
        if (discoTornato) {
            QVERIFY2(env.messaggi.boxes.isEmpty(), qPrintable(detti()));
            QVERIFY(!QFileInfo::exists(giornale));
            QCOMPARE(leggi(copia), leggi(FileDatabase()));
        } else {
            QVERIFY(colpito);
            QVERIFY2(env.messaggi.boxes.size() == 1, qPrintable(detti()));
            const QString detto = env.messaggi.ultimo().testo;
            QVERIFY2(detto.startsWith(QString::fromUtf8("Una Scrittura sull'Archivio \u00C8 Rimasta in Sospeso: la "
                                                        "Copia Giornaliera Non \u00E8 Stata Fatta.\n")
                                      + QDir::toNativeSeparators(FileDatabase()) + "\n" + CausaSistema(EIO, OggettoSistema::File)
                                      + "\n\n"),
                     qPrintable(detto));
            QVERIFY2(detto.contains(QDir::toNativeSeparators(giornale)), qPrintable(detto));
            QVERIFY2(detto.endsWith("Resta la Copia Precedente di Oggi:\n" + QDir::toNativeSeparators(copia)), qPrintable(detto));
            QVERIFY(QFileInfo(giornale).size() > 0);
            QCOMPARE(leggi(copia), mattino);
            QCOMPARE(QDir(CartellaCopie()).entryList(QDir::Files), copie);
            // A start on the disk that still refuses says the same, and does not open the file.
            env.messaggi.boxes.clear();
            guasto = std::make_unique<GuastoDisco>(RegolaGuasto{ChiamataDisco::Sincronizzazione, FileDatabase()});
            {
                frmMain finestra;
                QVERIFY(!finestra.carica());
            }
            guasto.reset();
            QVERIFY(!Conn().isOpen());
            QVERIFY2(env.messaggi.boxes.size() == 1, qPrintable(detti()));
            QVERIFY2(env.messaggi.ultimo().testo.startsWith(
                         QString::fromUtf8("Una Scrittura sull'Archivio \u00C8 Rimasta in Sospeso: Tarvo Non Pu\u00F2 Aprire "
                                           "l'Archivio.\n")
                         + QDir::toNativeSeparators(FileDatabase()) + "\n" + CausaSistema(EIO, OggettoSistema::File)),
                     qPrintable(detti()));
            QVERIFY(QFileInfo(giornale).size() > 0);
        }
        // The next start, on a sound disk.
        env.messaggi.boxes.clear();
        {
            frmMain finestra;
            QVERIFY(finestra.carica());
            QVERIFY2(env.messaggi.boxes.isEmpty(), qPrintable(detti()));
            QCOMPARE(fixture::conta("SELECT count(*) FROM Equipaggi"), *equipaggi);
            QCOMPARE(db::valore("PRAGMA integrity_check").toString(), "ok");
            finestra.close();
        }
        QVERIFY(!QFileInfo::exists(giornale));
    }

    // A refresh never waits for a write of ours in another thread: while one is held the panel is
    // left as it was, the status bar says why, and the refresh follows once the write is over.
    void aggiornamentoRinviatoDuranteLaScrittura()
    {
        AmbienteTest env;
        const qint32 id = fixture::manifestazione({{"Nom", "Coppa"}});
        ImpostaManifestazioneCorrente(id);
        env.chiudiDatabase();
        frmMain finestra;
        QVERIFY(finestra.carica());
        finestra.show();
        QWidget altra;
        altra.show();
        altra.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&altra));
        // Written before the write of ours is held: a statement of the main thread meanwhile
        // would wait for it to end.
        db::esegui("UPDATE Manifestazioni SET Nom='Trofeo' WHERE IDMan=?", {id});
        auto scrittura = std::make_unique<ScritturaAParte>();
        finestra.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&finestra));
        QCOMPARE(finestra.statusBar()->currentMessage(), frmMain::AttesaScrittura);
        QTest::qWait(100);
        QCOMPARE(testo(&finestra, "lblMani"), "Coppa");
        scrittura.reset();
        QTRY_COMPARE(testo(&finestra, "lblMani"), "Trofeo");
        QCOMPARE(finestra.statusBar()->currentMessage(), QString());
        QVERIFY(env.messaggi.boxes.isEmpty());
    }

    // The exit right after a publication: what it left to do in another thread (the rest of its
    // write, then the deletion of the pages it replaced) is waited for in the exit's windows, each
    // up while that work still runs (nothing waits before a window is up) and saying what is
    // pending: the write with its rows counted as they go, then the deletion with a bar that runs
    // to and fro, as it has nothing to count.
    void uscitaAttendeNellaFinestra()
    {
        using namespace std::chrono_literals;
        AmbienteTest env(false);
        frmMain finestra;
        QVERIFY(finestra.carica());
        finestra.show();
        const QString conclusione = QString::fromLatin1(TestoConclusionePubblicazione);
        const QString scrittura = conclusione + "Scrittura di Prova in Corso...";
        const QString eliminazione = conclusione + QString::fromLatin1(TestoEliminazionePagine);
        // 1: the write's window seen; 2: its count seen; 3: the deletion's window seen.
        std::atomic<int> passo = 0;
        LavoriDopo().avvia([&passo, aParte = std::make_unique<ScritturaAParte>("Scrittura di Prova in Corso...")]() mutable {
            // Each step until the test has seen the window; bounded, so that an exit that waits
            // first still ends.
            const auto attendi = [&passo](int visto) {
                const auto fine = std::chrono::steady_clock::now() + 10s;
                while (passo < visto && std::chrono::steady_clock::now() < fine) std::this_thread::sleep_for(5ms);
            };
            attendi(1);
            aParte->avanza(5, 10);
            attendi(2);
            aParte.reset();
            attendi(3);
        });
        bool contataAllInizio = true, occupataPoi = false;
        QTimer sonda;
        sonda.setInterval(5);
        QObject::connect(&sonda, &QTimer::timeout, [&] {
            QWidget *w = FinestraVisibile("frmAttesa");
            if (!w) return;
            const QString detto = w->findChild<QLabel *>("lblTesto")->text();
            const QProgressBar *barra = w->findChild<QProgressBar *>("barra");
            if (passo == 0 && detto == scrittura) {
                contataAllInizio = barra->maximum() != 0;
                passo = 1;
            } else if (passo == 1 && detto == scrittura && barra->maximum() == 1000 && barra->value() == 500) {
                passo = 2;
            } else if (passo == 2 && detto == eliminazione) {
                occupataPoi = barra->maximum() == 0;
                passo = 3;
            }
        });
        sonda.start();
        QSignalSpy chiusa(&finestra, &frmMain::chiusa);
        finestra.close();
        QCOMPARE(chiusa.size(), 1);
        QCOMPARE(passo.load(), 3);
        // Nothing counted yet: the bar ran to and fro rather than stand at 0.
        QVERIFY(!contataAllInizio);
        QVERIFY(occupataPoi);
        QVERIFY(!ScrittureAParteInCorso());
        QVERIFY(env.messaggi.boxes.isEmpty());
    }

    // Closing runs the exit work once, whatever closes the window; a failing step is said and
    // the rest still runs.
    void chiusura()
    {
        AmbienteTest env(false);
        ImpostaOrologio(QDateTime(QDate(2010, 3, 5), QTime(18, 0)));
        scrivi(env.programma("update/" + NomeFileAggiornatore()), "nuovo");
        for (int volta = 0; volta < 2; ++volta) {
            frmMain finestra;
            QVERIFY(finestra.carica());
            finestra.show();
            QSignalSpy chiusa(&finestra, &frmMain::chiusa);
            finestra.eseguiVoce("mnuEsci");
            QVERIFY(!finestra.isVisible());
            QCOMPARE(chiusa.size(), 1);
            finestra.close();
            QCOMPARE(chiusa.size(), 1);
        }
        QCOMPARE(QDir(env.percorso("Backup")).entryList(QDir::Files),
                 (QStringList{"tarvodb-05-03-2010.mdb", "ultima-copia.txt"}));
        QVERIFY(env.messaggi.boxes.isEmpty());

        scrivi(env.programma("update/" + NomeFileAggiornatore()), "più nuovo");
        QDir(env.percorso("Backup")).removeRecursively();
        scrivi(env.percorso("Backup"), "un file al posto della cartella");
        frmMain finestra;
        QVERIFY(finestra.carica());
        finestra.close();
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(env.messaggi.ultimo().titolo, "Attenzione");
        QVERIFY(env.messaggi.ultimo().testo.startsWith("Impossibile Creare la Cartella delle Copie:"));
        QFile aggiornatore(env.programma(NomeFileAggiornatore()));
        QVERIFY(aggiornatore.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(aggiornatore.readAll()), "più nuovo");
    }
};

// The program's own application object, so its error boundary is the one the tests meet.
int main(int argc, char *argv[])
{
    PreparaProcessoTest();
    ApplicazioneTarvo app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    TestPrincipale test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_principale.moc"
