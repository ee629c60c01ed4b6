/*
 * Runs the update check from the version file to the start of the updater, with a local HTTP
 * server in place of the real one. Each test points the server setting at its own server before
 * calling ControllaAggiornamento, then looks at the return value, the boxes shown, the requests
 * received and the files left on disk. The return value is true only once the updater has been
 * started; up to date, unreachable, disk failure, declined and updater missing all give false. The
 * parsing and comparing of versions are tested separately, without server or disk.
 */
#include "platform/impostazioni.h"
#include "shell/aggiornamento.h"
#include "shell/controllo_aggiornamento.h"
#include "shell/uscita.h"
#include "support/ambiente.h"
#include "support/guasti_disco.h"
#include "support/server_http.h"
#include "platform/errori_sistema.h"

namespace {
// The tests both publish under this path and compare it with the requests received, so it has to
// match what the check asks for exactly.
const QString percorsoVersione = QStringLiteral("/software/tarvo/update/tarvover.txt");
}

class TestAggiornamento : public QObject {
    Q_OBJECT
private slots:
    void confronto_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("nuova");
        QTest::addColumn<QString>("versione");
        // The running version is 2.7.2; an equal one is not newer.
        QTest::newRow("same") << QByteArray("2\r\n7\r\n2\r\n") << false << "2.7.2";
        QTest::newRow("minor") << QByteArray("2\r\n8\r\n0\r\n") << true << "2.8.0";
        QTest::newRow("major") << QByteArray("3\r\n0\r\n0\r\n") << true << "3.0.0";
        QTest::newRow("revision") << QByteArray("2\r\n7\r\n3\r\n") << true << "2.7.3";
        // The numbers are compared from the left, and the first difference decides: 2.6.9 is older
        // than 2.7.2 although 9 is greater than 2.
        QTest::newRow("older minor") << QByteArray("2\r\n6\r\n9\r\n") << false << "2.6.9";
        QTest::newRow("older major") << QByteArray("1\r\n9\r\n9\r\n") << false << "1.9.9";
        // A missing line counts as 0, so two lines are enough to announce 2.8.0.
        QTest::newRow("two lines") << QByteArray("2\r\n8\r\n") << true << "2.8.0";
        QTest::newRow("empty") << QByteArray() << false << "0.0.0";
        // Lines that are not numbers read as 0, so an error page served in place of the file gives
        // 0.0.0 and never looks like an update.
        QTest::newRow("a web page") << QByteArray("<html>\r\n<body>\r\n") << false << "0.0.0";
        // Bare LF line ends work as well as CRLF, and whatever follows the third line is ignored.
        QTest::newRow("a fourth line") << QByteArray("2\n9\n0\n7\n") << true << "2.9.0";
    }
    void confronto()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, nuova);
        QFETCH(QString, versione);
        const VersioneSoftware v = LeggiFileVersione(file);
        QCOMPARE(TestoVersione(v), versione);
        // The order of the arguments matters: the version found comes first, the running one
        // second.
        QCOMPARE(VersionePiuRecente(v, VersioneCorrente()), nuova);
    }

    void giaAggiornato()
    {
        AmbienteTest env(false);
        ServerHttpTest server;
        ImpostaPerProva("aggiornamento", "server", server.indirizzo());
        server.pubblica(percorsoVersione, "2\r\n7\r\n2\r\n");
        QVERIFY(!ControllaAggiornamento(nullptr));
        // The whole list is compared, so a second request or a different path would fail too.
        QCOMPARE(server.richieste, QStringList{percorsoVersione});
        QCOMPARE(env.messaggi.ultimo().titolo, "Aggiornamento non Necessario");
        QCOMPARE(env.messaggi.ultimo().icona, Icona::Informazione);
    }

    // No answer from the server; and a server without the file.
    void serverIrraggiungibile()
    {
        AmbienteTest env(false);
        // A loopback port where no server is expected, so the connection fails without leaving the
        // machine.
        ImpostaPerProva("aggiornamento", "server", "http://127.0.0.1:1");
        QVERIFY(!ControllaAggiornamento(nullptr));
        QCOMPARE(env.messaggi.ultimo().titolo, "Impossibile Effettuare l'Aggiornamento");
        QCOMPARE(env.messaggi.ultimo().testo,
                 "La Connessione ad Internet Potrebbe Essere non Disponibile\r\n"
                 "Oppure il Server di Aggiornamento è Momentaneamente Irraggiungibile");
        // This server answers but has nothing published; the user gets the same title as with no
        // server at all.
        ServerHttpTest server;
        ImpostaPerProva("aggiornamento", "server", server.indirizzo());
        QVERIFY(!ControllaAggiornamento(nullptr));
        QCOMPARE(env.messaggi.ultimo().titolo, "Impossibile Effettuare l'Aggiornamento");
        // The failed download must not leave a version file in the data folder.
        QVERIFY(!QFile::exists(env.percorso("tarvover.txt")));
    }

    // The version file served with status 200 into a data folder that cannot take it (full, or
    // turned read-only): the disk is named, not the network.
    void discoCheRifiuta_data()
    {
        QTest::addColumn<int>("chiamata");
        QTest::addColumn<int>("errore");
        // The data folder is the program's own: no other folder or disk is offered.
        QTest::addColumn<QString>("rimedio");
        // The failing call differs as well as the error: a full disk lets the file be opened and
        // refuses the write, a read-only one already refuses the open. Each has its own advice.
        QTest::newRow("full disk") << int(ChiamataDisco::Scrittura) << ENOSPC << "Liberare Spazio sul Disco, Quindi Riprovare";
        QTest::newRow("read-only disk") << int(ChiamataDisco::Apertura) << EROFS << "Controllare il Disco e Quindi Riprovare";
    }
    void discoCheRifiuta()
    {
        QFETCH(int, chiamata);
        QFETCH(int, errore);
        QFETCH(QString, rimedio);
        AmbienteTest env(false);
        ServerHttpTest server;
        ImpostaPerProva("aggiornamento", "server", server.indirizzo());
        // The version offered is newer, so a check that got past the disk failure would show the
        // update question instead of the error.
        server.pubblica(percorsoVersione, "2\r\n8\r\n0\r\n");
        RegolaGuasto regola{ChiamataDisco(chiamata), env.cartella(), errore};
        regola.soloPerScrivere = true;
        {
            // The fault lasts as long as this object; the inner braces end it before the folder is
            // examined below.
            const GuastoDisco disco(regola);
            QVERIFY(!ControllaAggiornamento(nullptr));
            // Proves that the simulated fault was really met, so the false above did not come from
            // something else.
            QVERIFY(disco.colpite() > 0);
        }
        // The request did reach the server, which is why the message must speak of the disk.
        QCOMPARE(server.richieste, QStringList{percorsoVersione});
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(env.messaggi.ultimo().titolo, "Impossibile Effettuare l'Aggiornamento");
        QCOMPARE(env.messaggi.ultimo().testo,
                 "Impossibile Scrivere il File Scaricato dal Server di Aggiornamento:\r\n"
                     + DescrizioneSistema(errore, env.percorso("tarvover.txt")) + "\r\n" + rimedio);
        // The wildcard and the Hidden flag also catch a partial or temporary file whose name
        // begins with tarvover.
        QVERIFY(QDir(env.cartella()).entryList({"tarvover*"}, QDir::Files | QDir::Hidden).isEmpty());
    }

    void nuovaVersione()
    {
        AmbienteTest env(false);
        ServerHttpTest server;
        // The address ends in a slash and the path begins with one; the file must be found all the
        // same.
        ImpostaPerProva("aggiornamento", "server", server.indirizzo() + "/");
        server.pubblica(percorsoVersione, "2\r\n8\r\n0\r\n");

        // Declined: nothing starts, and the check works the same a second time.
        for (int i = 0; i < 2; ++i) QVERIFY(!ControllaAggiornamento(nullptr));
        // No answer was prepared for the question, and that counts as declining it.
        QCOMPARE(env.messaggi.ultimo().titolo, "Nuova Versione Disponibile");
        QCOMPARE(env.messaggi.ultimo().testo,
                 "La Versione Attualmente Utilizzata è la 2.7.2\r\n"
                 "E' Disponibile l'Aggiornamento alla Versione 2.8.0\r\n"
                 "Si Desidera Scaricare ed Installare la Nuova Versione ?");

        // Accepted without an updater in the folder: said, and the program goes on.
        env.messaggi.rispondi(Risposta::Si);
        // Yes was answered, yet the result is false: without an updater the program has to keep
        // running.
        QVERIFY(!ControllaAggiornamento(nullptr));
        QVERIFY(env.messaggi.ultimo().testo.contains(NomeFileAggiornatore()));

        // Accepted with the updater: it is started from the program folder, in that folder, and
        // not from the data folder (TARVO_DIR) where a copy of it lies too.
        for (const QString &cartella : {env.programma(""), env.cartella()}) {
            // The script creates an empty file, named after itself, in its working directory, so
            // the place where that file appears shows where the updater was started.
            QFile script(QDir(cartella).filePath(NomeFileAggiornatore()));
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\ntouch \"$(basename \"$0\")-avviato\"\n");
            // Closing writes out the buffered text before the script is run.
            script.close();
            // A newly written file is not executable; without this bit the system would refuse to
            // start it.
            script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        }
        // If the two folders were the same, the last two checks could not both hold.
        QVERIFY(env.programma("") != env.cartella());
        env.messaggi.rispondi(Risposta::Si);
        QVERIFY(ControllaAggiornamento(nullptr));
        const QString avviato = NomeFileAggiornatore() + "-avviato";
        // The script runs as a separate process, so its file may appear a little later; this waits
        // for it instead of checking once.
        QTRY_VERIFY(QFile::exists(env.programma(avviato)));
        // Checked only after the other file has appeared, when the script has already run.
        QVERIFY(!QFile::exists(env.percorso(avviato)));
    }
};

TARVO_TEST_MAIN(TestAggiornamento)
#include "tst_aggiornamento.moc"
