#include "platform/impostazioni.h"
#include "support/ambiente.h"
#include "shell/uscita.h"
#include "support/interruzione.h"
#include "support/server_http.h"
#include "updater/archivi_zip.h"
#include "updater/installazione.h"

#include <QCryptographicHash>
#include <QProcess>

namespace {

QByteArray leggi(const QString &percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool scriviEseguibile(const QString &percorso, const QByteArray &contenuto)
{
    QFile f(percorso);
    if (!f.open(QIODevice::WriteOnly) || f.write(contenuto) != contenuto.size()) return false;
    f.close();
    return f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

} // namespace

// The updater program itself, as the update check starts it: a copy in a program folder of its
// own, with TARVO_DIR naming another folder.
class TestProgrammaAggiornatore : public QObject {
    Q_OBJECT
private slots:
    // The update goes into the updater's own folder, beside the main program it replaces; the
    // data folder is left alone, and so is the folder it was started from.
    void installaNellaCartellaDelProgramma()
    {
        AmbienteTest env(false);
        const QString programma = env.programma("");
        const QString aggiornatore = QDir(programma).filePath("TarvoUpdater");
        QVERIFY(scriviEseguibile(aggiornatore, leggi(QStringLiteral(TARVO_AGGIORNATORE))));
        QVERIFY(scriviEseguibile(QDir(programma).filePath("tarvo"), ProgrammaFinto("vecchio")));
        ServerHttpTest server;
        ImpostaPerProva("aggiornamento", "server", server.indirizzo());
        const QString cartella = QStringLiteral("/software/tarvo/update/");
        const QByteArray archivio =
            ArchivioZip({{"tarvo", ProgrammaFinto("nuovo"), ModoEseguibile}});
        server.pubblica(cartella + "tarvover.txt", "2\r\n8\r\n1\r\n");
        server.pubblica(cartella + "tarvo.zip", archivio);
        server.pubblica(cartella + "tarvo.zip.sha256",
                        QCryptographicHash::hash(archivio, QCryptographicHash::Sha256).toHex()
                            + "  tarvo.zip\n");
        QDir avvio(env.percorso("avvio"));
        QVERIFY(avvio.mkpath("."));

        QProcess run;
        run.setWorkingDirectory(avvio.path());
        run.start(aggiornatore, {});
        QVERIFY(run.waitForStarted());
        // It waits five seconds for the main program to end before touching any file.
        QTRY_COMPARE_WITH_TIMEOUT(leggi(QDir(programma).filePath("tarvo")), ProgrammaFinto("nuovo"),
                                  30000);
        // The replaced copy takes its backup name once the new files stand.
        QTRY_COMPARE(leggi(QDir(programma).filePath("tarv_")), ProgrammaFinto("vecchio"));
        // Its closing box ("Aggiornamento OK") would wait for a click.
        run.kill();
        run.waitForFinished();

        QCOMPARE(QDir(env.cartella()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"avvio"});
        QCOMPARE(avvio.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // An installation stopped after its first file (a new leggimi.txt beside the old program) is
    // undone as soon as the updater starts again, before it fetches anything.
    void ripristinaAllAvvio()
    {
        AmbienteTest env(false);
        const QString programma = env.programma("");
        const QString aggiornatore = QDir(programma).filePath("TarvoUpdater");
        QVERIFY(scriviEseguibile(aggiornatore, leggi(QStringLiteral(TARVO_AGGIORNATORE))));
        QVERIFY(scriviEseguibile(QDir(programma).filePath("tarvo"), ProgrammaFinto("vecchio")));
        QVERIFY(scriviEseguibile(QDir(programma).filePath("leggimi.txt"), "vecchio"));
        QVERIFY(scriviEseguibile(QDir(programma).filePath(NomeArchivioAggiornamento),
                                 ArchivioZip({{"leggimi.txt", "nuovo"},
                                              {"tarvo", ProgrammaFinto("nuovo"), ModoEseguibile}})));
        // The journal, then leggimi.txt; stopped before the program.
        QVERIFY(EseguiInterrotto(3, [&] { InstallaAggiornamento(programma); }));
        QCOMPARE(leggi(QDir(programma).filePath("leggimi.txt")), "nuovo");
        ImpostaPerProva("aggiornamento", "server", "http://127.0.0.1:9");

        QProcess run;
        run.start(aggiornatore, {});
        QVERIFY(run.waitForStarted());
        // The working folder goes last, once the files are back.
        QTRY_COMPARE_WITH_TIMEOUT(
            QDir(programma).entryList({QLatin1String(PrefissoLavoroAggiornamento) + "*"},
                                      QDir::AllEntries | QDir::Hidden),
            QStringList(), 20000);
        run.kill();
        run.waitForFinished();
        QCOMPARE(leggi(QDir(programma).filePath("leggimi.txt")), "vecchio");
        QCOMPARE(leggi(QDir(programma).filePath("tarvo")), ProgrammaFinto("vecchio"));
    }
};

TARVO_TEST_MAIN(TestProgrammaAggiornatore)
#include "tst_programma_aggiornatore.moc"
