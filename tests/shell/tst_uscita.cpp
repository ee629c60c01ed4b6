#include "platform/orologio.h"
#include "shell/database.h"
#include "shell/istanza.h"
#include "shell/uscita.h"
#include "support/ambiente.h"
#include "support/costruttore.h"

#include <QProcess>
#include <QSysInfo>

namespace {

void scrivi(const QString &file, const QByteArray &contenuto)
{
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(contenuto);
}

QByteArray leggi(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList copie(const AmbienteTest &env)
{
    return QDir(env.percorso("Backup")).entryList(QDir::Files);
}

// A non-empty folder where a temporary file must go: nothing can remove it or write there.
void bloccaTemporaneo(const QString &file) { scrivi(file + ".tmp/dentro", "x"); }

} // namespace

class TestUscita : public QObject {
    Q_OBJECT
private slots:
    void nomi()
    {
        QCOMPARE(NomeCopiaGiornaliera(QDate(2010, 3, 5)), "tarvodb-05-03-2010.mdb");
        QCOMPARE(NomeFileSostituito("TarvoUpdater.exe"), "TarvoUpdater.ex_");
        QCOMPARE(NomeFileSostituito("TarvoUpdater"), "TarvoUpdate_");
    }

    // One copy a day, replaced by each later exit of that day; the next day adds one.
    void copiaGiornaliera()
    {
        AmbienteTest env;
        ImpostaOrologio(QDateTime(QDate(2010, 3, 5), QTime(18, 0)));
        fixture::manifestazione({{"Nom", "Prima"}});
        QVERIFY(LavoriDiUscita().isEmpty());
        QVERIFY(!Conn().isOpen());
        QCOMPARE(copie(env), QStringList{"tarvodb-05-03-2010.mdb"});

        env.apriDatabase();
        fixture::manifestazione({{"Nom", "Seconda"}});
        QVERIFY(LavoriDiUscita().isEmpty());
        QCOMPARE(copie(env), QStringList{"tarvodb-05-03-2010.mdb"});
        QCOMPARE(leggi(env.percorso("Backup/tarvodb-05-03-2010.mdb")), leggi(FileDatabase()));

        ImpostaOrologio(QDateTime(QDate(2010, 3, 6), QTime(9, 0)));
        env.apriDatabase();
        QVERIFY(LavoriDiUscita().isEmpty());
        QCOMPARE(copie(env), (QStringList{"tarvodb-05-03-2010.mdb", "tarvodb-06-03-2010.mdb"}));
    }

    // A copy that cannot be written leaves the day's earlier copy whole, is reported, and the
    // rest of the exit work still runs.
    void copiaFallitaConservaLaPrecedente()
    {
        AmbienteTest env;
        ImpostaOrologio(QDateTime(QDate(2010, 3, 5), QTime(18, 0)));
        const QString copia = env.percorso("Backup/tarvodb-05-03-2010.mdb");
        scrivi(copia, "copia del mattino");
        bloccaTemporaneo(copia);
        scrivi(env.programma("update/" + NomeFileAggiornatore()), "nuovo");

        const QStringList errori = LavoriDiUscita();
        QCOMPARE(errori.size(), 1);
        QVERIFY2(errori[0].startsWith("Impossibile Creare la Copia Giornaliera dell'Archivio:\n"),
                 qPrintable(errori[0]));
        QCOMPARE(leggi(copia), "copia del mattino");
        QCOMPARE(leggi(env.programma(NomeFileAggiornatore())), "nuovo");
    }

    void copiaSenzaCartellaPossibile()
    {
        AmbienteTest env;
        scrivi(env.percorso("Backup"), "un file, non una cartella");
        const QStringList errori = LavoriDiUscita();
        QCOMPARE(errori.size(), 1);
        QVERIFY(errori[0].startsWith("Impossibile Creare la Cartella delle Copie:\n"));
    }

    void consegnaAggiornatore_data()
    {
        QTest::addColumn<QByteArray>("nuovo");
        QTest::addColumn<QByteArray>("attuale");
        QTest::addColumn<QByteArray>("precedente");
        QTest::addColumn<QByteArray>("attualeDopo");
        QTest::addColumn<QByteArray>("precedenteDopo");
        // An empty value: no such file.
        QTest::newRow("no new updater") << QByteArray() << QByteArray("A") << QByteArray("P")
                                        << QByteArray("A") << QByteArray("P");
        QTest::newRow("new, none in place") << QByteArray("N") << QByteArray() << QByteArray()
                                            << QByteArray("N") << QByteArray();
        QTest::newRow("new replaces current") << QByteArray("N") << QByteArray("A") << QByteArray()
                                              << QByteArray("N") << QByteArray("A");
        QTest::newRow("older saved copy replaced")
            << QByteArray("N") << QByteArray("A") << QByteArray("P") << QByteArray("N")
            << QByteArray("A");
    }
    void consegnaAggiornatore()
    {
        QFETCH(QByteArray, nuovo);
        QFETCH(QByteArray, attuale);
        QFETCH(QByteArray, precedente);
        QFETCH(QByteArray, attualeDopo);
        QFETCH(QByteArray, precedenteDopo);
        AmbienteTest env(false);
        const QString fileNuovo = env.programma("update/" + NomeFileAggiornatore());
        const QString fileAttuale = env.programma(NomeFileAggiornatore());
        const QString filePrecedente = env.programma(NomeFileSostituito(NomeFileAggiornatore()));
        if (!nuovo.isEmpty()) {
            scrivi(fileNuovo, nuovo);
            QFile::setPermissions(fileNuovo, QFile::permissions(fileNuovo) | QFile::ExeOwner);
        }
        if (!attuale.isEmpty()) scrivi(fileAttuale, attuale);
        if (!precedente.isEmpty()) scrivi(filePrecedente, precedente);
        scrivi(env.programma("update/tarvo.dat"), "estratto");
        scrivi(env.programma("update/sotto/resta.dat"), "resta");

        QCOMPARE(ConsegnaAggiornatore(), QStringList());
        QCOMPARE(leggi(fileAttuale), attualeDopo);
        QCOMPARE(leggi(filePrecedente), precedenteDopo);
        if (!nuovo.isEmpty()) QVERIFY(QFileInfo(fileAttuale).isExecutable());
        // The update folder is emptied of files; its sub-folders stay.
        QCOMPARE(QDir(env.programma("update")).entryList(QDir::Files), QStringList());
        QVERIFY(QFileInfo::exists(env.programma("update/sotto/resta.dat")));
        QVERIFY(!QFileInfo::exists(fileAttuale + ".tmp"));
    }

    // When the current updater cannot be saved it is not replaced, and the new one waits in
    // update for the next exit.
    void consegnaFallitaConservaAggiornatore()
    {
        AmbienteTest env(false);
        const QString fileAttuale = env.programma(NomeFileAggiornatore());
        scrivi(env.programma("update/" + NomeFileAggiornatore()), "N");
        scrivi(fileAttuale, "A");
        bloccaTemporaneo(env.programma(NomeFileSostituito(NomeFileAggiornatore())));

        const QStringList errori = ConsegnaAggiornatore();
        QCOMPARE(errori.size(), 1);
        QVERIFY(errori[0].startsWith("Impossibile Installare il Nuovo Programma di Aggiornamento:\n"));
        QCOMPARE(leggi(fileAttuale), "A");
        QCOMPARE(leggi(env.programma("update/" + NomeFileAggiornatore())), "N");
    }

    void istanzaUnica()
    {
        AmbienteTest env(false);
        {
            IstanzaUnica prima;
            QVERIFY(prima.acquisisci());
            IstanzaUnica seconda;
            QVERIFY(!seconda.acquisisci());
            // However long the first one has run.
            QFile blocco(FileBloccoIstanza());
            QVERIFY(blocco.open(QIODevice::ReadWrite));
            QVERIFY(blocco.setFileTime(QDateTime::currentDateTime().addDays(-2),
                                       QFileDevice::FileModificationTime));
            blocco.close();
            QVERIFY(!seconda.acquisisci());
        }
        IstanzaUnica dopo;
        QVERIFY(dopo.acquisisci());
    }

    // A lock file that no running program holds is taken over: a run that crashed (its process
    // is gone), a power cut (the file left empty or half written), a folder last used on another
    // computer. A file without a readable process is taken over only once it is a few seconds old:
    // fresh, it may be the lock a start ahead of us has just created and not yet locked.
    void bloccoAbbandonato_data()
    {
        QTest::addColumn<QByteArray>("contenuto"); // %pid: a process that has ended
        QTest::addColumn<int>("etaSecondi");
        QTest::addColumn<bool>("preso");
        const QByteArray host = QSysInfo::machineHostName().toUtf8();
        QTest::newRow("crashed run") << "%pid\ntarvo\n" + host + "\n" << 0 << true;
        QTest::newRow("empty") << QByteArray() << 60 << true;
        QTest::newRow("half written") << QByteArray("12") << 60 << true;
        QTest::newRow("not a lock") << QByteArray("\0\0\0\0", 4) << 60 << true;
        QTest::newRow("another computer") << QByteArray("4242\ntarvo\naltro-computer\n") << 0 << true;
        QTest::newRow("another computer, same name")
            << "1\ntarvo\n" + host + "\n00000000000000000000000000000000\nboot\n" << 0 << true;
        // A first start between the creation of its lock file and its lock.
        QTest::newRow("just created") << QByteArray() << 0 << false;
        QTest::newRow("just created, clock behind") << QByteArray() << -1 << false;
        QTest::newRow("not a lock, fresh") << QByteArray("\0\0\0\0", 4) << 1 << false;
    }
    void bloccoAbbandonato()
    {
        QFETCH(QByteArray, contenuto);
        QFETCH(int, etaSecondi);
        QFETCH(bool, preso);
        AmbienteTest env(false);
        if (contenuto.contains("%pid")) {
            QProcess morto;
            morto.start("sleep", {"30"});
            QVERIFY(morto.waitForStarted());
            const qint64 pid = morto.processId();
            morto.kill();
            QVERIFY(morto.waitForFinished());
            contenuto.replace("%pid", QByteArray::number(pid));
        }
        scrivi(FileBloccoIstanza(), contenuto);
        {
            QFile blocco(FileBloccoIstanza());
            QVERIFY(blocco.open(QIODevice::ReadWrite));
            QVERIFY(blocco.setFileTime(QDateTime::currentDateTime().addSecs(-etaSecondi),
                                       QFileDevice::FileModificationTime));
        }
        IstanzaUnica nuova;
        QCOMPARE(nuova.acquisisci(), preso);
        QVERIFY(nuova.errore().isEmpty());
        if (!preso) {
            // The first start's file is left as it was, for it to lock.
            QVERIFY(QFileInfo::exists(FileBloccoIstanza()));
            QCOMPARE(QFileInfo(FileBloccoIstanza()).size(), contenuto.size());
            return;
        }
        // The lock is ours now: a second copy is refused.
        IstanzaUnica seconda;
        QVERIFY(!seconda.acquisisci());
        QVERIFY(seconda.errore().isEmpty());
    }
};

TARVO_TEST_MAIN(TestUscita)
#include "tst_uscita.moc"
