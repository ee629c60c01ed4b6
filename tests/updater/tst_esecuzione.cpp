#include "platform/impostazioni.h"
#include "shell/uscita.h"
#include "support/ambiente.h"
#include "support/guasti_disco.h"
#include "support/server_http.h"
#include "platform/errori_sistema.h"
#include "updater/archivi_zip.h"
#include "updater/esecuzione.h"
#include "updater/fmMain.h"
#include "updater/installazione.h"
#include "updater/scaricatore.h"

#include <QCryptographicHash>
#include <QLabel>
#include <QPushButton>
#include <optional>

namespace {

const QString cartellaServer = QStringLiteral("/software/tarvo/update/");
const QString titoloImpossibile = QStringLiteral("Impossibile Effettuare l'Aggiornamento");
const QString avvisoConnessione =
    QStringLiteral("La Connessione ad Internet Potrebbe Essere non Disponibile\r\n"
                   "Oppure il Server di Aggiornamento è Momentaneamente Irraggiungibile");

QByteArray leggi(const QString &percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray digest(const QByteArray &archivio)
{
    return QCryptographicHash::hash(archivio, QCryptographicHash::Sha256).toHex() + "  tarvo.zip\n";
}

// A program folder with a fake main program and an update server that offers 2.8.1.
struct Installazione {
    AmbienteTest env{false};
    ServerHttpTest server;

    Installazione()
    {
        QFile programma(env.percorso("tarvo"));
        if (programma.open(QIODevice::WriteOnly)) programma.write(ProgrammaFinto("vecchio"));
        programma.close();
        programma.setPermissions(programma.permissions() | QFileDevice::ExeOwner);
        ImpostaPerProva("aggiornamento", "server", server.indirizzo());
        server.pubblica(cartellaServer + "tarvover.txt", "2\r\n8\r\n1\r\n");
    }
    void pubblicaArchivio(const QByteArray &archivio)
    {
        server.pubblica(cartellaServer + "tarvo.zip", archivio);
        server.pubblica(cartellaServer + "tarvo.zip.sha256", digest(archivio));
    }
    // Waits for the end of the run and for the main program it started: started once, by the
    // marker that this program wrote.
    void attendiFine(EsecuzioneAggiornamento &run, QSignalSpy &terminata, const QByteArray &marca)
    {
        QTRY_COMPARE_WITH_TIMEOUT(terminata.count(), 1, 15000);
        QCOMPARE(run.fase(), EsecuzioneAggiornamento::Fase::Conclusa);
        QTRY_VERIFY(!leggi(env.percorso("avviato.txt")).isEmpty());
        QTest::qWait(200);
        QCOMPARE(leggi(env.percorso("avviato.txt")), marca + "\n");
    }
};

} // namespace

class TestEsecuzione : public QObject {
    Q_OBJECT
private slots:
    void percentuale_data()
    {
        QTest::addColumn<qint64>("ricevuti");
        QTest::addColumn<qint64>("totale");
        QTest::addColumn<int>("percento");
        QTest::newRow("12.5 to even") << qint64(125) << qint64(1000) << 12;
        QTest::newRow("37.5 to even") << qint64(375) << qint64(1000) << 38;
        QTest::newRow("whole") << qint64(1000) << qint64(1000) << 100;
        QTest::newRow("unknown total") << qint64(500) << qint64(-1) << 0;
        QTest::newRow("more than announced") << qint64(1500) << qint64(1000) << 100;
    }
    void percentuale()
    {
        QFETCH(qint64, ricevuti);
        QFETCH(qint64, totale);
        QFETCH(int, percento);
        QCOMPARE(PercentualeScaricata(ricevuti, totale), percento);
    }

    // With a published digest, it is fetched before the archive and the archive checked against
    // it; a server that publishes only the version file and the archive (the digest answers 404)
    // gets its update installed all the same.
    void aggiornamentoCompleto_data()
    {
        QTest::addColumn<bool>("impronta");
        QTest::newRow("digest published") << true;
        QTest::newRow("no digest published") << false;
    }
    void aggiornamentoCompleto()
    {
        QFETCH(bool, impronta);
        Installazione inst;
        inst.pubblicaArchivio(ArchivioZip({{"tarvo", ProgrammaFinto("nuovo"), ModoEseguibile},
                                           {NomeFileAggiornatore(), "aggiornatore", ModoEseguibile}}));
        if (!impronta) inst.server.ritira(cartellaServer + "tarvo.zip.sha256");
        EsecuzioneAggiornamento run(inst.env.cartella(), 0);
        QSignalSpy terminata(&run, &EsecuzioneAggiornamento::terminata);
        QSignalSpy info(&run, &EsecuzioneAggiornamento::informazione);
        QList<bool> chiusure;
        connect(&run, &EsecuzioneAggiornamento::faseCambiata, this,
                [&](EsecuzioneAggiornamento::Fase f) {
                    if (f == EsecuzioneAggiornamento::Fase::Installazione)
                        chiusure << run.richiestaChiusura();
                });
        connect(&run, &EsecuzioneAggiornamento::annullabile, this, [&](bool si) {
            if (si) chiusure << run.richiestaChiusura();
        });
        run.avvia();
        inst.attendiFine(run, terminata, "nuovo");

        QCOMPARE(chiusure, QList<bool>({false, false}));
        QCOMPARE(inst.env.messaggi.boxes.size(), 1);
        QCOMPARE(inst.env.messaggi.boxes.at(0).titolo, "Aggiornamento OK");
        QCOMPARE(inst.env.messaggi.boxes.at(0).testo, "Aggiornamento Effettuato Correttamente");
        QVERIFY(info.contains({"Aggiornamento di Tarvo alla Versione 2.8.1 in corso. Attendere Prego..."}));
        QCOMPARE(leggi(inst.env.percorso("tarv_")), ProgrammaFinto("vecchio"));
        QCOMPARE(leggi(inst.env.percorso("update/" + NomeFileAggiornatore())), "aggiornatore");
        QCOMPARE(leggi(inst.env.percorso("tarvover.txt")), "2\r\n8\r\n1\r\n");
        QVERIFY(!QFileInfo::exists(inst.env.percorso("tarvo.zip")));
        QVERIFY(!QFileInfo::exists(inst.env.percorso("tarvo.zip.sha256")));
        const QStringList &chieste = inst.server.richieste;
        const qsizetype chiestaImpronta = chieste.indexOf(cartellaServer + "tarvo.zip.sha256");
        QVERIFY(chiestaImpronta >= 0);
        QVERIFY(chiestaImpronta < chieste.indexOf(cartellaServer + "tarvo.zip"));
    }

    // Every refusal and failure leaves the program as it was and starts it again.
    void aggiornamentoNonEseguito_data()
    {
        QTest::addColumn<QByteArray>("archivio");
        QTest::addColumn<QByteArray>("impronta");
        QTest::addColumn<bool>("versione");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("bloccato");
        const QByteArray buono = ArchivioZip({{"tarvo", ProgrammaFinto("nuovo"), ModoEseguibile}});
        const QByteArray altro = ArchivioZip({{"tarvo", ProgrammaFinto("intruso"), ModoEseguibile}});
        const QByteArray fuori = ArchivioZip({{"tarvo", ProgrammaFinto("nuovo"), ModoEseguibile},
                                              {"../x", "fuori"}});
        QTest::newRow("digest mismatch") << buono << digest(altro) << true
                                         << "L'Archivio Scaricato Non Corrisponde" << false;
        QTest::newRow("digest an error page") << buono << QByteArray("<html>404</html>") << true
                                              << "Il Server di Aggiornamento Non Fornisce" << false;
        QTest::newRow("entry ../x") << fuori << digest(fuori) << true
                                    << "Aggiornamento Non Riuscito: Tarvo è Rimasto alla Versione "
                                       "Precedente.\r\nErrore : -1 --> Percorso Non Consentito "
                                       "nell'Archivio: ../x" << false;
        QTest::newRow("archive missing")
            << QByteArray() << QByteArray() << true << avvisoConnessione << false;
        QTest::newRow("version file missing")
            << buono << digest(buono) << false << avvisoConnessione << false;
        // Headers and a few bytes, then nothing, with the connection left open.
        QTest::newRow("server silent mid-archive")
            << buono << digest(buono) << true
            << "Il Server di Aggiornamento Ha Smesso di Inviare Dati:\r\nl'Aggiornamento Non è "
               "Stato Installato." << true;
    }
    void aggiornamentoNonEseguito()
    {
        QFETCH(QByteArray, archivio);
        QFETCH(QByteArray, impronta);
        QFETCH(bool, versione);
        QFETCH(QString, testo);
        QFETCH(bool, bloccato);
        Installazione inst;
        if (bloccato)
            inst.server.pubblicaBloccato(cartellaServer + "tarvo.zip", archivio, 10);
        else if (!archivio.isEmpty())
            inst.server.pubblica(cartellaServer + "tarvo.zip", archivio);
        if (!impronta.isEmpty()) inst.server.pubblica(cartellaServer + "tarvo.zip.sha256", impronta);
        if (!versione) inst.server.ritira(cartellaServer + "tarvover.txt");
        EsecuzioneAggiornamento run(inst.env.cartella(), 0);
        if (bloccato) run.impostaLimiteSilenzio(1000);
        QSignalSpy terminata(&run, &EsecuzioneAggiornamento::terminata);
        run.avvia();
        inst.attendiFine(run, terminata, "vecchio");

        QCOMPARE(inst.env.messaggi.boxes.size(), 1);
        QCOMPARE(inst.env.messaggi.boxes.at(0).icona, Icona::Esclamazione);
        QCOMPARE(inst.env.messaggi.boxes.at(0).titolo, titoloImpossibile);
        QVERIFY2(inst.env.messaggi.boxes.at(0).testo.startsWith(testo),
                 qPrintable(inst.env.messaggi.boxes.at(0).testo));
        QCOMPARE(leggi(inst.env.percorso("tarvo")), ProgrammaFinto("vecchio"));
        QVERIFY(!QFileInfo::exists(inst.env.percorso("tarv_")));
        QVERIFY(!QFileInfo::exists(inst.env.percorso("x")));
        if (!versione) QVERIFY(!inst.server.richieste.contains(cartellaServer + "tarvo.zip"));
    }

    // A program folder that cannot take the files the server sends with status 200 (a full disk
    // refuses the write, a disk turned read-only the creation) is named with the file and the
    // disk's cause, never as a network that is not there; the program stays as it was.
    void discoCheRifiuta_data()
    {
        QTest::addColumn<QString>("file"); // the fault's path in the program folder, "" the folder
        QTest::addColumn<int>("chiamata");
        QTest::addColumn<int>("errore");
        QTest::addColumn<QString>("rifiutato"); // the file named
        // The updater cannot write elsewhere: no other folder or disk is offered.
        QTest::addColumn<QString>("rimedio");
        const QString spazio = "Liberare Spazio sul Disco, Quindi Riprovare";
        QTest::newRow("full disk, version file") << "tarvover.txt" << int(ChiamataDisco::Scrittura) << ENOSPC << "tarvover.txt" << spazio;
        QTest::newRow("full disk, digest") << "tarvo.zip.sha256" << int(ChiamataDisco::Scrittura) << ENOSPC << "tarvo.zip.sha256" << spazio;
        QTest::newRow("full disk, archive") << "tarvo.zip" << int(ChiamataDisco::Scrittura) << ENOSPC << "tarvo.zip" << spazio;
        QTest::newRow("read-only disk") << "" << int(ChiamataDisco::Apertura) << EROFS << "tarvover.txt"
                                        << "Controllare il Disco e Quindi Riprovare";
        QTest::newRow("folder not writable") << "" << int(ChiamataDisco::Apertura) << EACCES << "tarvover.txt"
                                             << "Controllare i Permessi della Cartella, Quindi Riprovare";
    }
    void discoCheRifiuta()
    {
        QFETCH(QString, file);
        QFETCH(int, chiamata);
        QFETCH(int, errore);
        QFETCH(QString, rifiutato);
        QFETCH(QString, rimedio);
        Installazione inst;
        inst.pubblicaArchivio(ArchivioZip({{"tarvo", ProgrammaFinto("nuovo"), ModoEseguibile}}));
        // The archive's own write is met only without a digest before it.
        if (file == "tarvo.zip") inst.server.ritira(cartellaServer + "tarvo.zip.sha256");
        EsecuzioneAggiornamento run(inst.env.cartella(), 0);
        QSignalSpy terminata(&run, &EsecuzioneAggiornamento::terminata);
        RegolaGuasto regola{ChiamataDisco(chiamata), inst.env.percorso(file), errore};
        regola.soloPerScrivere = true;
        std::optional<GuastoDisco> disco(std::in_place, regola);
        connect(&run, &EsecuzioneAggiornamento::terminata, this, [&] { disco.reset(); });
        run.avvia();
        inst.attendiFine(run, terminata, "vecchio");

        QVERIFY(inst.server.richieste.contains(cartellaServer + rifiutato));
        QCOMPARE(inst.env.messaggi.boxes.size(), 1);
        QCOMPARE(inst.env.messaggi.boxes.at(0).titolo, titoloImpossibile);
        QCOMPARE(inst.env.messaggi.boxes.at(0).testo,
                 "Impossibile Scrivere il File Scaricato dal Server di Aggiornamento:\r\n"
                     + DescrizioneSistema(errore, inst.env.percorso(rifiutato)) + "\r\n" + rimedio);
        QCOMPARE(leggi(inst.env.percorso("tarvo")), ProgrammaFinto("vecchio"));
        QVERIFY(!QFileInfo::exists(inst.env.percorso("tarv_")));
        // Nothing the disk took part of is kept as if whole.
        QVERIFY(!QFileInfo::exists(inst.env.percorso(rifiutato)));
    }

    // The program folder's disk refuses from the Nth call on (a rename, or a sync), each N in turn
    // until the update goes through: the box says what the folder holds, and the next start keeps
    // it so. The first of the moves refused leaves the old version, told as such; their sync
    // refused leaves the new one, told done with the disk's cause; never "Incompleto" over a whole
    // folder.
    void discoCheCede_data()
    {
        QTest::addColumn<int>("chiamata");
        QTest::newRow("renames") << int(ChiamataDisco::Rinomina);
        QTest::newRow("syncs") << int(ChiamataDisco::Sincronizzazione);
    }
    void discoCheCede()
    {
        QFETCH(int, chiamata);
        const QString vecchio = QString::fromUtf8("Aggiornamento Non Riuscito: Tarvo \u00E8 Rimasto alla Versione Precedente.\r\n");
        const QString fatto = "Aggiornamento Effettuato Correttamente";
        int rimasti = 0, nuoviConCausa = 0;
        for (int saltate = 0;; ++saltate) {
            Installazione inst;
            inst.pubblicaArchivio(ArchivioZip({{"tarvo", ProgrammaFinto("nuovo"), ModoEseguibile}}));
            fmMain finestra(inst.env.cartella(), 0);
            QSignalSpy terminata(&finestra.esecuzione(), &EsecuzioneAggiornamento::terminata);
            std::optional<GuastoDisco> disco(std::in_place, RegolaGuasto{ChiamataDisco(chiamata), inst.env.cartella(), EIO, 0, saltate});
            int colpite = 0;
            connect(&finestra.esecuzione(), &EsecuzioneAggiornamento::terminata, this, [&] {
                colpite = disco->colpite();
                disco.reset();
            });
            finestra.avvia();
            QTRY_COMPARE_WITH_TIMEOUT(terminata.count(), 1, 15000);
            const QByteArray programma = leggi(inst.env.percorso("tarvo"));
            inst.attendiFine(finestra.esecuzione(), terminata,
                             programma == ProgrammaFinto("nuovo") ? "nuovo" : "vecchio");
            const QString giro = QString::number(saltate) + ": " + inst.env.messaggi.ultimo().testo;
            QVERIFY2(programma == ProgrammaFinto("vecchio") || programma == ProgrammaFinto("nuovo"), qPrintable(giro));
            QCOMPARE(inst.env.messaggi.boxes.size(), 1);
            const Box box = inst.env.messaggi.ultimo();
            QVERIFY2(!box.testo.contains("Incompleto"), qPrintable(giro));
            if (programma == ProgrammaFinto("nuovo")) {
                QCOMPARE(box.titolo, "Aggiornamento OK");
                if (box.testo == fatto) {
                    if (colpite == 0) break;
                } else {
                    // The disk's cause, at the program folder or in its working folder.
                    QVERIFY2(box.testo.startsWith(fatto + "\r\n" + DescrizioneSistema(EIO, inst.env.cartella(), OggettoSistema::Cartella)),
                             qPrintable(giro));
                    ++nuoviConCausa;
                }
            } else {
                QCOMPARE(box.titolo, titoloImpossibile);
                // A download refused is told as such; once the archive is in, the version stays.
                if (box.testo.startsWith("Aggiornamento Non Riuscito")) {
                    QVERIFY2(box.testo.startsWith(vecchio), qPrintable(giro));
                    QVERIFY2(box.testo.contains(CausaSistema(EIO, OggettoSistema::File)), qPrintable(giro));
                    ++rimasti;
                }
            }
            QCOMPARE(RipristinaAggiornamentoInterrotto(inst.env.cartella()), QString());
            QCOMPARE(leggi(inst.env.percorso("tarvo")), programma);
        }
        QVERIFY(rimasti > 0);
        if (ChiamataDisco(chiamata) == ChiamataDisco::Sincronizzazione) QVERIFY(nuoviConCausa > 0);
    }

    // The unpacked update's folder that cannot be listed is no empty update: nothing replaced
    // would be called done. The folder and the disk's cause are named; the program stays old.
    void elencoRifiutato()
    {
        Installazione inst;
        inst.pubblicaArchivio(ArchivioZip({{"tarvo", ProgrammaFinto("nuovo"), ModoEseguibile}}));
        EsecuzioneAggiornamento run(inst.env.cartella(), 0);
        QSignalSpy terminata(&run, &EsecuzioneAggiornamento::terminata);
        const QString update = inst.env.percorso(QLatin1String(NomeCartellaAggiornamento));
        std::optional<GuastoDisco> disco(std::in_place, RegolaGuasto{ChiamataDisco::Cartella, update, EIO});
        connect(&run, &EsecuzioneAggiornamento::terminata, this, [&] { disco.reset(); });
        run.avvia();
        inst.attendiFine(run, terminata, "vecchio");

        QCOMPARE(inst.env.messaggi.boxes.size(), 1);
        QCOMPARE(inst.env.messaggi.boxes.at(0).titolo, titoloImpossibile);
        const QString testo = inst.env.messaggi.boxes.at(0).testo;
        QVERIFY2(testo.contains("Impossibile Leggere la Cartella:") && testo.contains(CausaSistema(EIO, OggettoSistema::Cartella)),
                 qPrintable(testo));
        QCOMPARE(leggi(inst.env.percorso("tarvo")), ProgrammaFinto("vecchio"));
    }

    // The window's cancel button, enabled only while the archive is on its way; meanwhile the
    // window refuses to close.
    void annullamento()
    {
        Installazione inst;
        inst.pubblicaArchivio(ArchivioZip({{"tarvo", ProgrammaFinto("nuovo"), ModoEseguibile}}));
        fmMain finestra(inst.env.cartella(), 0);
        auto *cmdStop = finestra.findChild<QPushButton *>("cmdStop");
        QVERIFY(cmdStop);
        QVERIFY(!cmdStop->isEnabled());
        bool chiusa = true;
        connect(&finestra.esecuzione(), &EsecuzioneAggiornamento::annullabile, this, [&](bool si) {
            if (!si) return;
            QVERIFY(cmdStop->isEnabled());
            chiusa = finestra.close();
            QTest::mouseClick(cmdStop, Qt::LeftButton);
        });
        QSignalSpy terminata(&finestra.esecuzione(), &EsecuzioneAggiornamento::terminata);
        finestra.avvia();
        inst.attendiFine(finestra.esecuzione(), terminata, "vecchio");

        QVERIFY(!chiusa);
        QVERIFY(!finestra.isVisible());
        QCOMPARE(inst.env.messaggi.boxes.size(), 1);
        QCOMPARE(inst.env.messaggi.boxes.at(0).titolo, "Aggiornamento Interrotto");
        QCOMPARE(inst.env.messaggi.boxes.at(0).testo, "Aggiornamento Annullato dall'Utente");
        QCOMPARE(finestra.findChild<QLabel *>("lblInfo")->text(),
                 "Aggiornamento di Tarvo alla Versione 2.8.1 in corso. Attendere Prego...");
        QCOMPARE(leggi(inst.env.percorso("tarvo")), ProgrammaFinto("vecchio"));
    }

    // During the wait a close ends the run quietly, before anything is fetched.
    void chiusuraDuranteAttesa()
    {
        Installazione inst;
        fmMain finestra(inst.env.cartella(), 60000);
        QSignalSpy terminata(&finestra.esecuzione(), &EsecuzioneAggiornamento::terminata);
        finestra.avvia();
        QCOMPARE(finestra.findChild<QLabel *>("lblInfo")->text(),
                 "Recupero Informazioni Dal Server di Aggiornamento...");
        QVERIFY(finestra.close());
        inst.attendiFine(finestra.esecuzione(), terminata, "vecchio");
        QVERIFY(inst.env.messaggi.boxes.isEmpty());
        QVERIFY(inst.server.richieste.isEmpty());
        QVERIFY(!QFileInfo::exists(inst.env.percorso("tarvover.txt")));
    }
};

TARVO_TEST_MAIN(TestEsecuzione)
#include "tst_esecuzione.moc"
