#include "modali.h"
#include "platform/impostazioni.h"
#include "platform/orologio.h"
#include "shell/aiuti.h"
#include "shell/database.h"
#include "shell/db.h"
#include "shell/finestre.h"
#include "shell/frmMain.h"
#include "shell/istanza.h"
#include "shell/manifestazione.h"
#include "shell/programma.h"
#include "shell/uscita.h"
#include "support/ambiente.h"
#include "support/costruttore.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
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
                 QStringList{"tarvodb-05-03-2010.mdb"});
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

TARVO_TEST_MAIN(TestPrincipale)
#include "tst_principale.moc"
