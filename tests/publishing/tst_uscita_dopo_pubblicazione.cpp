#include "app/sottosistemi.h"
#include "evento_sintetico.h"
#include "platform/spostamenti.h"
#include "publishing/comando_pubblicazione.h"
#include "shell/frmMain.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"

#include <QProcess>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr const char *argomentoFiglio = "--pubblica-ed-esci";

// The boxes of the child's run: the question before the pages are replaced answered Yes, the
// offer to show the site No; any other box is printed, for the parent to tell.
class RisposteFiglio final : public BackendMessaggi {
public:
    bool altre = false;
    Risposta mostra(const Box &box) override
    {
        if (box.titolo == QLatin1String("Sovrascrittura Pubblicazione")) return Risposta::Si;
        if (box.titolo == QLatin1String("Mostrare i Dati")) return Risposta::No;
        if (box.titolo == QLatin1String("Pubblicazione OK")) return Risposta::OK;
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
        Banco banco;
        banco.equipaggi = grande ? 1000 : 30;
        banco.prove = grande ? 300 : 4;
        CreaManifestazioneSintetica(banco);
        IscriviEquipaggiSintetici(banco);
        RegistraTempiSintetici(banco);
        ImpostaManifestazioneCorrente(banco.idMan);
        env.chiudiDatabase();
        const QString sito = env.percorso("sito");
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
};

int main(int argc, char *argv[])
{
    if (argc == 4 && qstrcmp(argv[1], argomentoFiglio) == 0) return pubblicaEdEsci(argc, argv);
    PreparaProcessoTest();
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    TestUscitaDopoPubblicazione test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_uscita_dopo_pubblicazione.moc"
