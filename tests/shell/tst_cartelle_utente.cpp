#include "platform/cartelle_utente.h"
#include "support/ambiente.h"

#include <QDir>
#include <QStandardPaths>

// Where the file dialogs start: the user's documents folder, then for each kind of file the
// folder last chosen for it.
class TestCartelleUtente : public QObject {
    Q_OBJECT
private slots:
    void cartellaIniziale()
    {
        AmbienteTest env(false);
        const QString documenti =
            QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath("Tarvo");
        QCOMPARE(CartellaDocumentiTarvo(), documenti);
        QVERIFY(documenti != QDir::currentPath());
        const QList<TipoFile> tipi{TipoFile::Pdf, TipoFile::Pubblicazione, TipoFile::Scambio,
                                   TipoFile::IscrizioniExcel};
        // At first every dialog opens there, created so that the dialog can open in it.
        QDir(documenti).removeRecursively();
        for (TipoFile tipo : tipi) QCOMPARE(CartellaIniziale(tipo), documenti);
        QVERIFY(QFileInfo(documenti).isDir());
        QCOMPARE(PercorsoIniziale(TipoFile::Pdf, "Classifica.pdf"), documenti + "/Classifica.pdf");
        // A daily report's title carries a date: its slashes name no sub-folder.
        QCOMPARE(PercorsoIniziale(TipoFile::Pdf, "CLASSIFICA DEL 14/12/2026.pdf"),
                 documenti + "/CLASSIFICA DEL 14-12-2026.pdf");

        // Each kind keeps its own folder; a cancel changes nothing.
        QDir(env.cartella()).mkpath("pdf");
        QDir(env.cartella()).mkpath("sito");
        RicordaCartella(TipoFile::Pdf, env.percorso("pdf/Classifica.pdf"));
        RicordaCartella(TipoFile::Pubblicazione, env.percorso("sito/start.htm"));
        RicordaCartella(TipoFile::Pubblicazione, QString());
        QCOMPARE(CartellaIniziale(TipoFile::Pdf), env.percorso("pdf"));
        QCOMPARE(CartellaIniziale(TipoFile::Pubblicazione), env.percorso("sito"));
        QCOMPARE(CartellaIniziale(TipoFile::Scambio), documenti);
        QCOMPARE(CartellaIniziale(TipoFile::IscrizioniExcel), documenti);
        QCOMPARE(PercorsoIniziale(TipoFile::Pubblicazione, "start.htm"), env.percorso("sito/start.htm"));

        // A folder that is gone (a USB key taken out) gives way to the documents folder.
        QVERIFY(QDir(env.percorso("pdf")).removeRecursively());
        QCOMPARE(CartellaIniziale(TipoFile::Pdf), documenti);
    }
};

TARVO_TEST_MAIN(TestCartelleUtente)
#include "tst_cartelle_utente.moc"
