/*
 * Drives the windows and menu entries that choose, delete and describe events, and checks both
 * what the user is told and what is stored. Windows that open during an action are handled by
 * callbacks registered with QuandoAppare beforehand; message boxes are collected in env.messaggi,
 * where an answer can be prepared first. The choice and deletion tests compare the places that
 * hold the current event: IDManCorrente, the saved setting and the label in the main window.
 */
#include "modali.h"
#include "platform/impostazioni.h"
#include "shell/aiuti.h"
#include "shell/db.h"
#include "shell/elimina_manifestazione.h"
#include "shell/frmCambiaManifestazione.h"
#include "shell/frmInformazioni.h"
#include "shell/frmMain.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/costruttore.h"
#include "support/guasti_disco.h"
#include "platform/errori_sistema.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <optional>

namespace {

// Gives the saved id as text. An empty string means nothing was ever stored, while "0" means the
// current event was reset, and the tests tell the two apart.
QString impostazione() { return ManifestazioneSalvata(); }
QString lblMani(QWidget &f) { return f.findChild<QLabel *>("lblMani")->text(); }

// An event with crews, timing records, tests, groups, teams, prices and fees.
qint32 manifestazioneCompleta(const QString &nome)
{
    // The event comes first because the other rows carry its id.
    const qint32 id = fixture::manifestazione({{"Nom", nome}});
    fixture::prova(id);
    const qint32 equ = fixture::equipaggio(id);
    fixture::equipaggio(id);
    fixture::raggruppamento(id, "G1", 1.0, 1900, 1960);
    fixture::squadra(id, "S1");
    // The ids of the price and of the first crew are kept because a fee row refers to both. The
    // event therefore has a fee that is tied to it through two different parents.
    const qint32 pre = fixture::inserisci("Prezzi", {{"IDMan_FK", id}, {"Des", "Quota"}, {"Pre", 10}});
    fixture::inserisci("Incassi", {{"IDPre_FK", pre}, {"IDEqu_FK", equ}, {"Qta", 1}});
    return id;
}

// How many rows of each table belong to the event.
QList<int> righe(qint32 id)
{
    // The order matters to callers: index 0 is the event itself, which the deletion test reads
    // alone. Timing records and fees are reached through their crew or price. The list has eight
    // counts, and the deletion test expects exactly eight zeros.
    return {
        fixture::conta("SELECT count(*) FROM Manifestazioni WHERE IDMan=?", {id}),
        fixture::conta("SELECT count(*) FROM Equipaggi WHERE IDMan_FK=?", {id}),
        fixture::conta("SELECT count(*) FROM Rilevamenti WHERE IDEqu_FK IN "
                       "(SELECT IDEqu FROM Equipaggi WHERE IDMan_FK=?)", {id}),
        fixture::conta("SELECT count(*) FROM Prove WHERE IDMan_FK=?", {id}),
        fixture::conta("SELECT count(*) FROM Raggruppamenti WHERE IDMan_FK=?", {id}),
        fixture::conta("SELECT count(*) FROM Squadre WHERE IDMan_FK=?", {id}),
        fixture::conta("SELECT count(*) FROM Prezzi WHERE IDMan_FK=?", {id}),
        fixture::conta("SELECT count(*) FROM Incassi WHERE IDPre_FK IN "
                       "(SELECT IDPre FROM Prezzi WHERE IDMan_FK=?)", {id}),
    };
}

} // namespace

class TestManifestazioni : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before each test and each data row, so the message duration is set again
    // every time.
    void init() { ImpostaDurataMessaggio(10); }

    void elenco()
    {
        AmbienteTest env;
        fixture::manifestazione({{"Nom", "Vecchia"}, {"Loc", "Como"}, {"Clu", "Club A"},
                                 {"DaDat", "01/06/2024"}, {"ADat", "02/06/2024"}});
        // Created later but held earlier: still listed first.
        fixture::manifestazione({{"Nom", "Nuova"}, {"Loc", QVariant()}, {"DaDat", "01/01/2020"},
                                 {"ADat", QVariant()}});
        frmCambiaManifestazione f;
        QCOMPARE(f.windowTitle(), "Cambia Manifestazione Attiva");
        auto *lst = f.findChild<QTreeWidget *>("lstMan");
        QCOMPARE(lst->headerItem()->text(2), "Località");
        QCOMPARE(lst->topLevelItemCount(), 2);
        auto riga = [&](int i) {
            QStringList r;
            for (int c = 0; c < 5; ++c) r << lst->topLevelItem(i)->text(c);
            return r;
        };
        // Rows run from the highest id down, whatever the event dates. A null place becomes an
        // empty cell, and a null end date still leaves the dash after the start date.
        QCOMPARE(riga(0), (QStringList{"2", "Nuova", "", "01/01/2020 - ", ""}));
        QCOMPARE(riga(1), (QStringList{"1", "Vecchia", "Como", "01/06/2024 - 02/06/2024", "Club A"}));
        // No row is preselected, so pressing the select button straight away counts as no choice,
        // the case tested next.
        QVERIFY(lst->selectedItems().isEmpty());
    }

    // Without a chosen row nothing happens and the window stays; Annulla changes nothing.
    void senzaScelta()
    {
        AmbienteTest env;
        fixture::manifestazione();
        frmCambiaManifestazione f;
        // The window has to be shown, or the visibility check after the click would fail whatever
        // the button did.
        f.show();
        f.findChild<QPushButton *>("cmdSeleziona")->click();
        QVERIFY(f.isVisible());
        f.findChild<QPushButton *>("cmdAnnulla")->click();
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QCOMPARE(IDManCorrente, 0);
        // Empty rather than "0": cancelling has written no setting at all.
        QCOMPARE(impostazione(), QString());
    }

    // Chosen from the menu: current at once, in the panel, and still current at the next start.
    // On a disk that refuses the write (full, turned read-only) the failure is told with its
    // cause, never as chosen, and the event stays the one before, now and at the next start.
    void sceltaSopravviveAlRiavvio_data()
    {
        // Held as int so that -1 can stand for no fault. An errore of 0 likewise marks the row
        // where saving succeeds, and the test branches on it.
        QTest::addColumn<int>("chiamata"); // ChiamataDisco refused, -1: none
        QTest::addColumn<int>("errore");
        QTest::newRow("sound disk") << -1 << 0;
        QTest::newRow("full disk") << int(ChiamataDisco::Scrittura) << ENOSPC;
        QTest::newRow("read-only disk") << int(ChiamataDisco::Apertura) << EROFS;
    }
    void sceltaSopravviveAlRiavvio()
    {
        QFETCH(int, chiamata);
        QFETCH(int, errore);
        AmbienteTest env;
        const qint32 prima = fixture::manifestazione({{"Nom", "Prima"}});
        fixture::manifestazione({{"Nom", "Seconda"}});
        // Saves id 1 before any fault is active, so the refused write has an earlier value to
        // preserve.
        ImpostaManifestazioneCorrente(prima);
        frmMain principale;
        QVERIFY(principale.carica());
        QString messaggio;
        int colpite = 0;
        // Registered before the menu entry is run, because the window is opened from inside that
        // call and this callback has to operate it.
        QuandoAppare("frmCambiaManifestazione", [&](QWidget *w) {
            // Only a choice stored is said in the passing message.
            if (!errore)
                QuandoAppare("frmMSG", [&](QWidget *msg) { messaggio = msg->findChild<QLabel *>("lblMsg")->text(); });
            auto *lst = w->findChild<QTreeWidget *>("lstMan");
            // The newest event is listed first, so item 0 is Seconda, not the current Prima.
            lst->setCurrentItem(lst->topLevelItem(0));
            // The fault is local to this callback: it starts just before the click and ends when
            // the callback returns, so the later restart reads the file undisturbed. With chiamata
            // at -1 the rule is built but not installed.
            std::optional<GuastoDisco> disco;
            RegolaGuasto regola{ChiamataDisco(chiamata), env.percorso("tarvo.ini"), errore};
            regola.soloPerScrivere = true;
            if (chiamata >= 0) disco.emplace(regola);
            w->findChild<QPushButton *>("cmdSeleziona")->click();
            // Read here because the fault object is gone once the callback ends.
            colpite = disco ? disco->colpite() : 0;
            // After a failed save the window is still open, and cancelling it lets the menu entry
            // finish.
            if (w->isVisible()) w->findChild<QPushButton *>("cmdAnnulla")->click();
        });
        principale.eseguiVoce("mnuCambiaManifestazione");
        const QString scelta = errore ? "Prima" : "Seconda";
        if (errore) {
            // Shows that the simulated fault was really hit; without it the test would not prove
            // that the error came from the refused disk call.
            QVERIFY(colpite > 0);
            QCOMPARE(env.messaggi.boxes.size(), 1);
            QCOMPARE(env.messaggi.ultimo().titolo, "Impossibile Cambiare Manifestazione");
            QCOMPARE(env.messaggi.ultimo().testo,
                     "Impossibile Salvare la Manifestazione Corrente in:\n"
                         + QDir::toNativeSeparators(env.percorso("tarvo.ini")) + "\n"
                         + CausaSistema(errore, OggettoSistema::File)
                         + "\n\nLa Manifestazione Corrente Resta Quella di Prima.");
            // Nothing half-written is left beside it.
            QCOMPARE(QDir(env.cartella()).entryList({"tarvo.ini*"}, QDir::Files | QDir::Hidden), QStringList{"tarvo.ini"});
        } else {
            QCOMPARE(messaggio, "Manifestazione Selezionata");
        }
        QCOMPARE(lblMani(principale), scelta);
        QCOMPARE(impostazione(), errore ? "1" : "2");

        // Imitates a restart: with the database closed and the global id cleared, the second main
        // window can find the event only through the saved setting.
        env.chiudiDatabase();
        IDManCorrente = 0;
        frmMain riavvio;
        QVERIFY(riavvio.carica());
        QCOMPARE(lblMani(riavvio), scelta);
    }

    void eliminaSenzaManifestazione()
    {
        AmbienteTest env;
        EliminaManifestazione();
        // The single box is the refusal itself, so no confirmation was asked for.
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(env.messaggi.ultimo().icona, Icona::Esclamazione);
        QCOMPARE(env.messaggi.ultimo().titolo, "Impossibile Eliminare");
        QCOMPARE(env.messaggi.ultimo().testo, "Nessuna Manifestazione Attiva");
    }

    void eliminaRispostaNo()
    {
        AmbienteTest env;
        const qint32 id = manifestazioneCompleta("Coppa");
        ImpostaManifestazioneCorrente(id);
        const QList<int> prima = righe(id);
        frmMain principale;
        QVERIFY(principale.carica());
        // No answer is prepared here, so the confirmation, whose default button is No, must end
        // without deleting. The one box counted below is that question.
        principale.eseguiVoce("mnuEliminaManifestazione");
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(righe(id), prima);
        QCOMPARE(IDManCorrente, id);
        QCOMPARE(impostazione(), QString::number(id));
        QCOMPARE(lblMani(principale), "Coppa");
    }

    // Yes deletes the event and all that is its, and only then says so.
    void elimina()
    {
        AmbienteTest env;
        const qint32 id = manifestazioneCompleta("Coppa");
        // A second complete event shows that the deletion stays within the first: its eight counts
        // must be the same before and after.
        const qint32 altra = manifestazioneCompleta("Altra");
        const QList<int> altraPrima = righe(altra);
        ImpostaManifestazioneCorrente(id);
        frmMain principale;
        QVERIFY(principale.carica());
        // Shown so that the check on frmInfo at the end means something; inside a hidden window
        // the group box would be invisible anyway.
        principale.show();
        env.messaggi.rispondi(Risposta::Si);
        // Starts at -1, a value no count can give, so the test also fails if the message does not
        // appear.
        int righeQuandoDetto = -1;
        // Counts the event rows at the moment the message is on screen. A result of 0 proves that
        // the row was already gone when the user was told.
        QuandoAppare("frmMSG", [&](QWidget *msg) {
            if (msg->findChild<QLabel *>("lblMsg")->text() == "Manifestazione Eliminata")
                righeQuandoDetto = righe(id)[0];
        });
        principale.eseguiVoce("mnuEliminaManifestazione");

        QCOMPARE(env.messaggi.boxes.size(), 1);
        const Box &domanda = env.messaggi.ultimo();
        QCOMPARE(domanda.icona, Icona::Domanda);
        QCOMPARE(domanda.pulsanti, Pulsanti::SiNo);
        QCOMPARE(domanda.predefinita, Risposta::No);
        QCOMPARE(domanda.titolo, "ELIMINARE LA MANIFESTAZIONE CORRENTE ?");
        QCOMPARE(domanda.testo, "ELIMINANDO LA MANIFESTAZIONE VERRANNO ELIMINATI\r\n"
                                "ANCHE TUTTI GLI EQUIPAGGI ISCRITTI E TUTTI I RELATIVI\r\n"
                                "TEMPI INSERITI\r\n"
                                "ELIMINARE VERAMENTE ?");
        QCOMPARE(righeQuandoDetto, 0);
        QCOMPARE(righe(id), QList<int>(8, 0));
        QCOMPARE(righe(altra), altraPrima);
        QCOMPARE(IDManCorrente, 0);
        // The reset is stored as "0", so the next start does not look for the deleted id.
        QCOMPARE(impostazione(), "0");
        QCOMPARE(lblMani(principale), "Nessuna Manifestazione Attiva");
        QVERIFY(!principale.findChild<QGroupBox *>("frmInfo")->isVisible());
    }

    // A delete the database refuses is reported, changes nothing, and is not called done.
    void eliminaRifiutata()
    {
        AmbienteTest env;
        const qint32 id = manifestazioneCompleta("Coppa");
        const QList<int> prima = righe(id);
        ImpostaManifestazioneCorrente(id);
        // Refused half-way: after the crews have gone, inside the same statement.
        db::esegui("CREATE TRIGGER Rifiuta AFTER DELETE ON Prove BEGIN "
                   "SELECT RAISE(ABORT, 'eliminazione rifiutata'); END");
        // Any frmMSG at all would set this, since no passing message may appear after a refused
        // delete.
        bool detto = false;
        QuandoAppare("frmMSG", [&](QWidget *) { detto = true; });
        env.messaggi.rispondi(Risposta::Si);
        EliminaManifestazione();
        // Lets pending events run, so that a message shown late would still be caught before detto
        // is checked.
        QCoreApplication::processEvents();
        // The first box is the confirmation, the second the error, which carries the text raised
        // by the trigger.
        QCOMPARE(env.messaggi.boxes.size(), 2);
        QCOMPARE(env.messaggi.ultimo().titolo, "Impossibile Eliminare");
        QVERIFY2(env.messaggi.ultimo().testo.startsWith("Errore : "), qPrintable(env.messaggi.ultimo().testo));
        QVERIFY(env.messaggi.ultimo().testo.contains("eliminazione rifiutata"));
        QVERIFY(!detto);
        // In SQLite, RAISE(ABORT) undoes what the current statement has changed, so rows already
        // removed along with the event are back and the eight counts match again.
        QCOMPARE(righe(id), prima);
        QCOMPARE(IDManCorrente, id);
        QCOMPARE(impostazione(), QString::number(id));
    }

    void informazioni()
    {
        AmbienteTest env(false);
        frmInformazioni f;
        QCOMPARE(f.windowTitle(), "Informazioni su Varlen");
        // Fixed text, to be updated here whenever the version shown in the window changes.
        QCOMPARE(f.findChild<QLabel *>("lblVersion")->text(), "Versione 2.7.2");
        QCOMPARE(f.findChild<QLabel *>("lblDescription")->text(),
                 "\nGestione di Manifestazioni di Auto d'Epoca con Prove di Abilità");
        QCOMPARE(f.findChild<QPushButton *>("cmdSysInfo")->text(), "&System Info...");
    }

    // The tool is found through the two entries of the settings store, in order.
    void informazioniDiSistema_data()
    {
        // An empty string leaves the entry unregistered, and "non esiste" registers a path with no
        // file behind it. That separates a missing entry from a stale one; both must fall through
        // to the folder entry.
        QTest::addColumn<QString>("percorso");  // "programma": the tool's own path
        QTest::addColumn<QString>("cartella");  // "cartella": the folder that holds the tool
        QTest::addColumn<bool>("conTool");      // MSINFO32.EXE exists in that folder
        QTest::addColumn<bool>("avviato");
        QTest::newRow("path") << "programma" << "" << false << true;
        QTest::newRow("path missing, folder with tool") << "" << "cartella" << true << true;
        QTest::newRow("path gone, folder with tool") << "non esiste" << "cartella" << true << true;
        QTest::newRow("folder without tool") << "" << "cartella" << false << false;
        QTest::newRow("nothing registered") << "" << "" << false << false;
    }
    void informazioniDiSistema()
    {
        QFETCH(QString, percorso);
        QFETCH(QString, cartella);
        QFETCH(bool, conTool);
        QFETCH(bool, avviato);
        AmbienteTest env(false);
        const QString segno = env.percorso("avviato");
        // A stand-in for the tool that leaves a mark when it runs.
        auto strumento = [&](const QString &file) {
            QDir().mkpath(QFileInfo(file).path());
            QFile f(file);
            // QVERIFY returns from the lambda, not from the test, though Qt Test still records the
            // failure.
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The single quotes keep the path of the mark in one piece if it contains spaces.
            f.write(("#!/bin/sh\ntouch '" + segno + "'\n").toUtf8());
            f.close();
            // Without the execute permission the script could not be started.
            f.setPermissions(f.permissions() | QFile::ExeOwner);
        };
        if (percorso == "programma") {
            strumento(env.percorso("bin/msinfo"));
            ImpostaPerProva("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH", env.percorso("bin/msinfo"));
        } else if (!percorso.isEmpty()) {
            ImpostaPerProva("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH", env.percorso(percorso));
        }
        if (!cartella.isEmpty()) {
            QDir().mkpath(env.percorso(cartella));
            if (conTool) strumento(env.percorso(cartella + "/MSINFO32.EXE"));
            // This entry names the folder, not the program, so the window has to add MSINFO32.EXE
            // to it. The entries must be set before the button is clicked.
            ImpostaPerProva("SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO", env.percorso(cartella));
        }
        frmInformazioni f;
        f.findChild<QPushButton *>("cmdSysInfo")->click();
        if (avviato) {
            QVERIFY(env.messaggi.boxes.isEmpty());
            // The tool runs as a separate process and may leave its mark after the click has
            // returned, so the check is retried until it times out.
            QTRY_VERIFY(QFileInfo::exists(segno));
        } else {
            QCOMPARE(env.messaggi.boxes.size(), 1);
            QCOMPARE(env.messaggi.ultimo().icona, Icona::Nessuna);
            QCOMPARE(env.messaggi.ultimo().pulsanti, Pulsanti::OK);
            QCOMPARE(env.messaggi.ultimo().titolo, "Tarvo");
            QCOMPARE(env.messaggi.ultimo().testo, "Le informazioni sul sistema non sono attualmente disponibili.");
        }
    }
};

// The class is declared in a .cpp file, so the moc output for Q_OBJECT has to be included here,
// after the declaration.
TARVO_TEST_MAIN(TestManifestazioni)
#include "tst_manifestazioni.moc"
