#include "platform/chiave_installazione.h"
#include "platform/errori_sistema.h"
#include "platform/impostazioni.h"
#include "platform/spostamenti.h"
#include "support/ambiente.h"
#include "support/impostazioni_bloccate.h"
#include "support/interruzione.h"

#include <QDirIterator>
#include <QProcess>
#include <QSettings>
#include <QRandomGenerator>

#include <cerrno>
#include <optional>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr TipoLavoro prova{".prova-", [](const QStringList &parti) { return parti.size() == 1; }};

void scrivi(const QString &percorso, const QByteArray &contenuto)
{
    QDir().mkpath(QFileInfo(percorso).path());
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(contenuto);
}

QByteArray leggi(const QString &percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

ino_t inode(const QString &percorso)
{
    struct stat st;
    return ::lstat(QFile::encodeName(percorso).constData(), &st) == 0 ? st.st_ino : 0;
}

// Every file below cartella but the journal, relative path -> content.
QMap<QString, QByteArray> contenuto(const QString &cartella)
{
    QMap<QString, QByteArray> file;
    QDirIterator it(cartella, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        if (!p.endsWith("/giornale")) file.insert(QDir(cartella).relativeFilePath(p), leggi(p));
    }
    return file;
}

// Moves two new files into cartella, over an existing one and beside it.
void sposta(const QString &cartella)
{
    CartellaLavoro lavoro(cartella, prova);
    scrivi(lavoro.percorso() + "/a.txt", "nuovo a");
    scrivi(lavoro.percorso() + "/b.txt", "nuovo b");
    SpostamentiSicuri spostamenti(lavoro);
    spostamenti.aggiungi(lavoro.nome() + "/a.txt", "a.txt", lavoro.nome() + "/riserva-a");
    spostamenti.aggiungi(lavoro.nome() + "/b.txt", "b.txt");
    spostamenti.esegui();
    spostamenti.conferma();
}

// The job of a second program, started from the test as a process of its own: once told to
// go (a line on its input) it makes its first working folder in cartella, moves a new a.txt over
// the old one and dies just after that move, its journal left behind.
constexpr const char *argomentoFiglio = "--lavoro-interrotto";
constexpr int codiceInterrotto = 97;

int lavoroInterrotto(const QString &cartella)
{
    std::printf("pronto\n");
    std::fflush(stdout);
    if (std::getchar() == EOF) return 1;
    ImpostaPuntoInterruzione([] {
        static int passi = 0;
        // The journal, then the move; dead before the journal's deletion.
        if (++passi == 3) ::_exit(codiceInterrotto);
        return 0;
    });
    sposta(cartella);
    return 0;
}

// Two more programs of the test, each told to go by a line on its input: one makes the first key
// and says it ("<hex> <1 when held in memory only>", then its warning on a line), the other saves
// a setting of its own valoriSalvati times, as another Tarvo program would meanwhile.
constexpr const char *argomentoChiave = "--prima-chiave";
constexpr const char *argomentoImpostazioni = "--salva-impostazioni";
constexpr int valoriSalvati = 8;

bool attendiVia()
{
    std::printf("pronto\n");
    std::fflush(stdout);
    return std::getchar() != EOF;
}

int primaChiave()
{
    if (!attendiVia()) return 1;
    const ChiaveInstallazione chiave = LeggiChiaveInstallazione();
    std::printf("%s %d\n%s\n", chiave.valore.toHex().constData(), chiave.soloInMemoria ? 1 : 0,
                qPrintable(AvvisoChiaveInstallazione().replace('\n', ' ')));
    return 0;
}

int salvaImpostazioni()
{
    if (!attendiVia()) return 1;
    for (int i = 1; i <= valoriSalvati; ++i)
        if (!SalvaImpostazione("Prova", "Valore", i)) return 3;
    return 0;
}

mode_t permessi(const QString &file)
{
    struct stat st {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

} // namespace

class TestSpostamenti : public QObject {
    Q_OBJECT
private slots:
    // The reserve of a replaced file is the file itself under a second name: nothing is copied.
    // Where the disk refuses a second name, it is a copy.
    void riserva_data()
    {
        QTest::addColumn<int>("rifiuto");
        QTest::newRow("linked") << 0;
        QTest::newRow("not permitted") << EPERM;
        QTest::newRow("other disk") << EXDEV;
        QTest::newRow("not supported") << EOPNOTSUPP;
        QTest::newRow("too many links") << EMLINK;
    }
    void riserva()
    {
        QFETCH(int, rifiuto);
        AmbienteTest env(false);
        scrivi(env.percorso("sito/a.txt"), "vecchio a");
        QFile(env.percorso("sito/a.txt")).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        const ino_t vecchio = inode(env.percorso("sito/a.txt"));
        ImpostaRifiutoCollegamenti(rifiuto);
        CartellaLavoro lavoro(env.percorso("sito"), prova);
        scrivi(lavoro.percorso() + "/a.txt", "nuovo a");
        SpostamentiSicuri spostamenti(lavoro);
        spostamenti.aggiungi(lavoro.nome() + "/a.txt", "a.txt", lavoro.nome() + "/riserva");
        spostamenti.esegui();
        spostamenti.conferma();
        ImpostaRifiutoCollegamenti(0);
        const QString riserva = lavoro.percorso() + "/riserva";
        QCOMPARE(leggi(env.percorso("sito/a.txt")), "nuovo a");
        QCOMPARE(leggi(riserva), "vecchio a");
        QCOMPARE(inode(riserva) == vecchio, rifiuto == 0);
        QCOMPARE(QFile(riserva).permissions() & 0x7000, QFile::ReadOwner | QFile::ExeOwner);
    }

    // Invariant: what a failed job says the folder holds (the earlier files, the new ones, some
    // of each) is what it holds. Three files move, two over earlier ones; a step of the moves
    // (the journal's rename, a move, the journal's deletion) fails, and with it, from none to the
    // sixth, one step of the undo that follows (its mark, a file put back, the journal's
    // deletion), as a disk that refuses now and then. A job that says its undo is sure says the
    // earlier files.
    void contenutoDopoUnGuasto()
    {
        static int passi, causa, seconda;
        int visti[3] = {};
        for (causa = 1; causa <= 5; ++causa) {
            for (int dopo = 0; dopo <= 6; ++dopo) {
                seconda = dopo ? causa + dopo : 0;
                AmbienteTest env(false);
                const QString cartella = env.percorso("sito");
                scrivi(cartella + "/a.txt", "vecchio a");
                scrivi(cartella + "/b.txt", "vecchio b");
                std::optional<ErroreSpostamento> errore;
                {
                    CartellaLavoro lavoro(cartella, prova);
                    SpostamentiSicuri spostamenti(lavoro);
                    for (const QString nome : {"a.txt", "b.txt", "c.txt"}) {
                        scrivi(lavoro.percorso() + "/" + nome, "nuovo " + nome.toLatin1());
                        spostamenti.aggiungi(lavoro.nome() + "/" + nome, nome, lavoro.nome() + "/riserva-" + nome);
                    }
                    passi = 0;
                    ImpostaPuntoInterruzione([] {
                        ++passi;
                        return passi == causa || passi == seconda ? EIO : 0;
                    });
                    try {
                        spostamenti.esegui();
                        spostamenti.conferma();
                    } catch (const ErroreSpostamento &e) {
                        errore = e;
                    }
                    ImpostaPuntoInterruzione(nullptr);
                }
                const QString giro = QStringLiteral("%1, %2").arg(causa).arg(seconda);
                QVERIFY2(errore, qPrintable(giro));
                QMap<QString, QByteArray> ora;
                for (const QString nome : {"a.txt", "b.txt", "c.txt"})
                    ora.insert(nome, leggi(cartella + "/" + nome));
                const QMap<QString, QByteArray> vecchio{{"a.txt", "vecchio a"}, {"b.txt", "vecchio b"}, {"c.txt", "<missing>"}};
                const QMap<QString, QByteArray> nuovo{{"a.txt", "nuovo a.txt"}, {"b.txt", "nuovo b.txt"}, {"c.txt", "nuovo c.txt"}};
                const ContenutoCartella atteso = ora == vecchio  ? ContenutoCartella::Precedente
                                                 : ora == nuovo ? ContenutoCartella::Nuovo
                                                                : ContenutoCartella::Misto;
                QVERIFY2(errore->contenuto == atteso, qPrintable(giro));
                if (errore->ripristinato) QVERIFY2(atteso == ContenutoCartella::Precedente, qPrintable(giro));
                ++visti[int(atteso)];
            }
        }
        QVERIFY(visti[0] > 0 && visti[1] > 0 && visti[2] > 0);
    }

    // Invariant: a journal whose bytes differ in any way from those written is refused whole,
    // with the folder named; nothing moves. The journal as written still undoes the moves.
    void giornaleAlterato()
    {
        AmbienteTest env(false);
        const QString sito = env.percorso("sito");
        scrivi(sito + "/a.txt", "vecchio a");
        // Dead after the first move: the journal is written, a.txt is new, b.txt not yet there.
        QVERIFY(EseguiInterrotto(3, [&] { sposta(sito); }));
        const QStringList lavori = QDir(sito).entryList({".prova-*"}, QDir::Dirs | QDir::Hidden);
        QCOMPARE(lavori.size(), 1);
        const QString lavoro = sito + '/' + lavori.first();
        const QString giornale = lavoro + "/giornale";
        const QByteArray scritto = leggi(giornale);
        const auto prima = contenuto(sito);
        QCOMPARE(prima.value("a.txt"), "nuovo a");

        QRandomGenerator caso(26);
        for (int i = 0; i < 2000; ++i) {
            QByteArray alterato = scritto;
            const qsizetype dove = caso.bounded(alterato.size());
            switch (caso.bounded(3)) {
            case 0: alterato[dove] = char(alterato.at(dove) ^ (1 + caso.bounded(255))); break;
            case 1: alterato.truncate(dove); break;
            default: alterato.insert(dove, char(caso.bounded(256))); break;
            }
            scrivi(giornale, alterato);
            QString motivo;
            QVERIFY(!RipristinaCartelleLavoro(sito, prova, &motivo));
            QVERIFY2(motivo.contains(lavoro + "\nNessun File è Stato Spostato"), qPrintable(motivo));
            QCOMPARE(contenuto(sito), prima);
        }
        scrivi(giornale, scritto);
        QVERIFY(RipristinaCartelleLavoro(sito, prova));
        QCOMPARE(contenuto(sito), (QMap<QString, QByteArray>{{"a.txt", "vecchio a"}}));
        QCOMPARE(QDir(sito).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"a.txt"});
    }
    // A working folder found without a journal: one this installation made, its moves confirmed
    // and the folder kept with the replaced file in it (as a job that deletes them later leaves
    // it), goes whole; an empty one goes; one it did not make keeps what it holds, and is told.
    void cartellaSenzaGiornale_data()
    {
        QTest::addColumn<QString>("voce");
        QTest::addColumn<bool>("rimossa");
        QTest::newRow("confirmed and kept") << "confermata" << true;
        QTest::newRow("empty") << "vuota" << true;
        QTest::newRow("not made here") << "estranea" << false;
        QTest::newRow("mark of another installation") << "altra-chiave" << false;
        // A maker killed while it wrote the mark, before its rename: the file still empty, or
        // whole.
        QTest::newRow("mark being written, empty") << "nuova-vuota" << true;
        QTest::newRow("mark being written, whole") << "nuova-intera" << true;
        QTest::newRow("mark being written, another installation's") << "nuova-altra-chiave" << false;
        QTest::newRow("mark being written, beside a file") << "nuova-con-file" << false;
        QTest::newRow("mark being written is a folder") << "nuova-cartella" << false;
        QTest::newRow("mark being written is a link") << "nuova-link" << false;
        QTest::newRow("empty mark") << "marca-vuota" << false;
        QTest::newRow("mark is a folder") << "marca-cartella" << false;
        QTest::newRow("mark is a link to a whole mark") << "marca-link" << false;
        // Ours, with a link to the user's file: the link goes, never what it names.
        QTest::newRow("marked, a link in it") << "link-dentro" << true;
    }
    void cartellaSenzaGiornale()
    {
        QFETCH(QString, voce);
        QFETCH(bool, rimossa);
        AmbienteTest env(false);
        const QString sito = env.percorso("sito");
        scrivi(sito + "/a.txt", "vecchio a");
        QString lavoro = sito + "/.prova-x";
        if (voce == "confermata") {
            CartellaLavoro c(sito, prova);
            lavoro = c.percorso();
            scrivi(lavoro + "/a.txt", "nuovo a");
            SpostamentiSicuri spostamenti(c);
            spostamenti.aggiungi(c.nome() + "/a.txt", "a.txt", c.nome() + "/riserva");
            spostamenti.esegui();
            spostamenti.conferma();
            c.mantieni();
        }
        if (voce == "vuota") QVERIFY(QDir().mkpath(lavoro));
        if (voce == "estranea") scrivi(lavoro + "/foto.jpg", "dell'utente");
        if (voce == "altra-chiave") {
            // Made here, then the settings lost: the key that marked it is gone.
            { CartellaLavoro c(sito, prova); c.mantieni(); lavoro = c.percorso(); }
            scrivi(lavoro + "/foto.jpg", "dell'utente");
            QSettings(QSettings::NativeFormat, QSettings::UserScope, "Tarvo", "Tarvo").clear();
        }
        const QString fuori = env.percorso("fuori/foto.jpg");
        scrivi(fuori, "dell'utente");
        const auto marcata = [&] {
            CartellaLavoro c(sito, prova);
            c.mantieni();
            lavoro = c.percorso();
        };
        const auto collega = [](const QString &a, const QString &nome) {
            QCOMPARE(::symlink(QFile::encodeName(a).constData(), QFile::encodeName(nome).constData()), 0);
        };
        if (voce.startsWith("nuova-")) {
            marcata();
            QVERIFY(QFile::rename(lavoro + "/origine", lavoro + "/origine.nuovo"));
        }
        if (voce == "nuova-vuota") scrivi(lavoro + "/origine.nuovo", "");
        if (voce == "nuova-altra-chiave")
            QSettings(QSettings::NativeFormat, QSettings::UserScope, "Tarvo", "Tarvo").clear();
        if (voce == "nuova-con-file") scrivi(lavoro + "/foto.jpg", "dell'utente");
        if (voce == "nuova-cartella" || voce == "nuova-link") {
            QVERIFY(QFile::rename(lavoro + "/origine.nuovo", env.percorso("marca")));
            if (voce == "nuova-cartella") QVERIFY(QDir().mkpath(lavoro + "/origine.nuovo"));
            else collega(env.percorso("marca"), lavoro + "/origine.nuovo");
        }
        if (voce == "marca-vuota") {
            marcata();
            scrivi(lavoro + "/origine", "");
        }
        if (voce == "marca-cartella") {
            marcata();
            QVERIFY(QFile::remove(lavoro + "/origine"));
            QVERIFY(QDir().mkpath(lavoro + "/origine"));
        }
        if (voce == "marca-link") {
            marcata();
            QVERIFY(QFile::rename(lavoro + "/origine", env.percorso("marca")));
            collega(env.percorso("marca"), lavoro + "/origine");
        }
        if (voce == "link-dentro") {
            marcata();
            collega(fuori, lavoro + "/foto.jpg");
            collega(QFileInfo(fuori).path(), lavoro + "/cartella");
        }
        const auto prima = contenuto(sito);
        QString motivo;
        QCOMPARE(RipristinaCartelleLavoro(sito, prova, &motivo), rimossa);
        QCOMPARE(QFileInfo::exists(lavoro), !rimossa);
        QCOMPARE(leggi(fuori), "dell'utente");
        if (rimossa) {
            QCOMPARE(QDir(sito).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList{"a.txt"});
        } else {
            QCOMPARE(contenuto(sito), prima);
            QVERIFY2(motivo.contains(lavoro + "\nNessun File è Stato Spostato"), qPrintable(motivo));
        }
    }

    // Invariant: a job stopped dead before any step it makes on the disk (its working folder's
    // mark written, the journal, every move, every deletion of its clean-up), the folders' names
    // read in either order, leaves what the next recovery completes without a word: the old file
    // or the new ones, whole, and no working folder.
    void interruzioneInOgniPasso_data() { RigheOrdiniElenchi(); }
    void interruzioneInOgniPasso()
    {
        QFETCH(OrdineElenchi, ordine);
        AmbienteTest env(false);
        ImpostaOrdineElenchi(ordine);
        const auto sistema = qScopeGuard([] { ImpostaOrdineElenchi(OrdineElenchi::Sistema); });
        const QMap<QString, QByteArray> vecchio{{"a.txt", "vecchio a"}};
        const QMap<QString, QByteArray> nuovo{{"a.txt", "nuovo a"}, {"b.txt", "nuovo b"}};
        int interruzioni = 0;
        for (int passo = 1;; ++passo) {
            const QString sito = env.percorso(QStringLiteral("sito-%1").arg(passo));
            scrivi(sito + "/a.txt", "vecchio a");
            if (!EseguiInterrotto(passo, [&] { sposta(sito); }, true)) {
                QCOMPARE(contenuto(sito), nuovo);
                break;
            }
            QString motivo;
            QVERIFY2(RipristinaCartelleLavoro(sito, prova, &motivo),
                     qPrintable(QString::number(passo) + ": " + motivo));
            const auto dopo = contenuto(sito);
            QVERIFY2(dopo == vecchio || dopo == nuovo, qPrintable(QString::number(passo)));
            QCOMPARE(QDir(sito).entryList({".prova-*"}, QDir::AllEntries | QDir::Hidden), QStringList());
            ++interruzioni;
        }
        // The mark's creation, write and rename, the undo's journal's three, the journal's three,
        // two moves, the journal's deletion, and the clean-up: the reserve, the undo's journal,
        // the mark, the folder.
        QCOMPARE(interruzioni, 16);
    }

    // The recovery of a job stopped in the middle of its moves, itself stopped dead before any of
    // its steps (the journal marked for the undo, each move put back, the journal's deletion,
    // every deletion of the clean-up): the next recovery completes it without a word, and the old
    // file is back alone.
    void ripristinoInterrotto()
    {
        AmbienteTest env(false);
        ImpostaOrdineElenchi(OrdineElenchi::Decrescente);
        const auto sistema = qScopeGuard([] { ImpostaOrdineElenchi(OrdineElenchi::Sistema); });
        int interruzioni = 0;
        for (int passo = 1;; ++passo) {
            const QString sito = env.percorso(QStringLiteral("sito-%1").arg(passo));
            scrivi(sito + "/a.txt", "vecchio a");
            // Dead after the first move.
            QVERIFY(EseguiInterrotto(3, [&] { sposta(sito); }));
            const bool interrotto =
                EseguiInterrotto(passo, [&] { RipristinaCartelleLavoro(sito, prova); }, true);
            QString motivo;
            QVERIFY2(RipristinaCartelleLavoro(sito, prova, &motivo),
                     qPrintable(QString::number(passo) + ": " + motivo));
            QCOMPARE(contenuto(sito), (QMap<QString, QByteArray>{{"a.txt", "vecchio a"}}));
            QCOMPARE(QDir(sito).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList{"a.txt"});
            if (!interrotto) break;
            ++interruzioni;
        }
        QVERIFY(interruzioni >= 6);
    }

    // Two programs of one user (tarvo and the updater, or two data folders) make their first
    // working folders at the same instant, before any key exists, and both die in the middle of
    // their moves. Both folders are then repaired: the two signed with one key, and each signed
    // whole with the key it read once.
    void primaChiaveDaDueProcessi()
    {
        AmbienteTest env(false);
        int rifiutate = 0;
        for (int tentativo = 0; tentativo < 30; ++tentativo) {
            QVERIFY(QFile::remove(FileImpostazioni()) || !QFileInfo::exists(FileImpostazioni()));
            const QStringList siti{env.percorso(QStringLiteral("uno-%1").arg(tentativo)),
                                   env.percorso(QStringLiteral("due-%1").arg(tentativo))};
            std::vector<std::unique_ptr<QProcess>> figli;
            for (const QString &sito : siti) {
                scrivi(sito + "/a.txt", "vecchio a");
                auto &figlio = figli.emplace_back(std::make_unique<QProcess>());
                figlio->start(QCoreApplication::applicationFilePath(), {argomentoFiglio, sito});
                QVERIFY(figlio->waitForStarted());
            }
            for (auto &figlio : figli)
                while (!figlio->canReadLine()) QVERIFY(figlio->waitForReadyRead(60000));
            // Both told at once: a write waits in QProcess until it is flushed.
            for (auto &figlio : figli) figlio->write("\n");
            for (auto &figlio : figli) QVERIFY(figlio->waitForBytesWritten(60000));
            for (auto &figlio : figli) {
                QVERIFY(figlio->waitForFinished(60000));
                QCOMPARE(figlio->exitCode(), codiceInterrotto);
            }
            for (const QString &sito : siti) {
                QCOMPARE(QDir(sito).entryList({".prova-*"}, QDir::Dirs | QDir::Hidden).size(), 1);
                QString motivo;
                if (!RipristinaCartelleLavoro(sito, prova, &motivo)) {
                    qWarning() << motivo;
                    ++rifiutate;
                    continue;
                }
                QCOMPARE(contenuto(sito), (QMap<QString, QByteArray>{{"a.txt", "vecchio a"}}));
                QCOMPARE(QDir(sito).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                         QStringList{"a.txt"});
            }
        }
        QCOMPARE(rifiutate, 0);
    }

    // The first key is made while another Tarvo program saves a setting of its own, the settings
    // file not there yet: the other's rewrite must never leave the file with the umask's mode,
    // nor the key's maker say a saved key could not be saved. Judged by the file itself: mode
    // 600, the key its maker returned in it, and the other program's last value beside it.
    void primaChiaveMentreAltriSalvano()
    {
        AmbienteTest env(false);
        const QString file = FileImpostazioni();
        for (int tentativo = 0; tentativo < 30; ++tentativo) {
            QVERIFY(QFile::remove(file) || !QFileInfo::exists(file));
            QProcess chiave, altro;
            chiave.start(QCoreApplication::applicationFilePath(), {argomentoChiave});
            altro.start(QCoreApplication::applicationFilePath(), {argomentoImpostazioni});
            for (QProcess *figlio : {&chiave, &altro}) {
                QVERIFY(figlio->waitForStarted());
                while (!figlio->canReadLine()) QVERIFY(figlio->waitForReadyRead(60000));
                figlio->readLine();
            }
            for (QProcess *figlio : {&chiave, &altro}) figlio->write("\n");
            for (QProcess *figlio : {&chiave, &altro}) QVERIFY(figlio->waitForBytesWritten(60000));
            for (QProcess *figlio : {&chiave, &altro}) {
                QVERIFY(figlio->waitForFinished(60000));
                QCOMPARE(figlio->exitCode(), 0);
            }
            const QList<QByteArray> detto = chiave.readAllStandardOutput().split('\n');
            QVERIFY(detto.size() >= 2);
            const QList<QByteArray> parole = detto[0].split(' ');
            QCOMPARE(parole.size(), 2);
            QVERIFY2(parole[1] == "0", qPrintable(QStringLiteral("trial %1: %2").arg(tentativo).arg(QString::fromUtf8(detto[1]))));
            QVERIFY2(permessi(file) == 0600, qPrintable(QStringLiteral("trial %1: mode %2").arg(tentativo).arg(permessi(file), 0, 8)));
            const QByteArray contenuto = leggi(file);
            QVERIFY2(contenuto.contains("\n[Spostamenti]\nChiave=" + parole[0] + "\n")
                         || contenuto.startsWith("[Spostamenti]\nChiave=" + parole[0] + "\n"),
                     qPrintable(QStringLiteral("trial %1:\n").arg(tentativo) + contenuto));
            QVERIFY2(contenuto.contains("[Prova]\nValore=" + QByteArray::number(valoriSalvati) + "\n"),
                     contenuto.constData());
        }
    }

    // A full disk when the key is saved is told as such, with the file; the key lasts for the run.
    void chiaveSuDiscoPieno()
    {
        AmbienteTest env(false);
        DimenticaChiaveInstallazione();
        QFile::remove(FileImpostazioni());
        ImpostaGuastoScrittura(ENOSPC);
        const ChiaveInstallazione chiave = LeggiChiaveInstallazione();
        int errore = 0;
        const bool salvata = SalvaImpostazione("IDMan", "IDMan", "3", &errore);
        ImpostaGuastoScrittura(0);
        QVERIFY(chiave.soloInMemoria);
        QVERIFY(!salvata);
        QCOMPARE(errore, ENOSPC);
        const QString avviso = AvvisoChiaveInstallazione();
        QVERIFY2(avviso.startsWith(QString::fromUtf8("Impossibile Salvare la Chiave di Questa Installazione "
                                                     "nelle Impostazioni:\nIl Disco è Pieno: ")
                                   + QDir::toNativeSeparators(FileImpostazioni()) + "\n"),
                 qPrintable(avviso));
        QVERIFY(LeggiImpostazione("Spostamenti", "Chiave").isEmpty());
        DimenticaChiaveInstallazione();
    }

    // A lock of the key's left empty by a power cut, or written on another computer, is taken
    // over once 30 s old: meanwhile the wait is handed to the program, which shows whose lock it
    // is. A key already saved is read at once, whatever lock stands.
    void attesaDelBloccoDellaChiave_data()
    {
        QTest::addColumn<QByteArray>("contenuto");
        QTest::addColumn<QString>("detto");
        QTest::newRow("empty") << QByteArray() << "Bloccate da un File di Blocco Vuoto, Lasciato da un'Interruzione";
        QTest::newRow("another computer")
            << QByteArray("4242\ntarvo\naltro-computer\n")
            << "Bloccate dal Programma tarvo (Processo 4242) su un Altro Computer, altro-computer";
        QTest::newRow("not a lock") << QByteArray("\0\0\0\0", 4) << "Bloccate da un File di Blocco Illeggibile";
    }
    void attesaDelBloccoDellaChiave()
    {
        QFETCH(QByteArray, contenuto);
        QFETCH(QString, detto);
        AmbienteTest env(false);
        DimenticaChiaveInstallazione();
        QFile::remove(FileImpostazioni());
        const QString blocco = FileImpostazioni() + ".chiave.lock";
        const auto lasciato = [&](int etaSecondi) {
            scrivi(blocco, contenuto);
            QFile f(blocco);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-etaSecondi), QFileDevice::FileModificationTime));
        };
        lasciato(28);
        QStringList testi;
        double finoA = 0;
        ImpostaEsecutoreAttesaChiave([&](const QString &testo, const auto &attesa) {
            testi << testo;
            attesa([&finoA](double f) { finoA = f; });
        });
        const ChiaveInstallazione chiave = LeggiChiaveInstallazione();
        QCOMPARE(testi, QStringList{"Attesa delle Impostazioni, " + detto + ":\n" + QDir::toNativeSeparators(blocco)});
        QVERIFY(finoA > 0 && finoA < 1);
        QVERIFY(!chiave.soloInMemoria);
        QCOMPARE(LeggiImpostazione("Spostamenti", "Chiave").toLatin1(), chiave.valore.toHex());

        lasciato(0);
        testi.clear();
        DimenticaChiaveInstallazione();
        QCOMPARE(LeggiChiaveInstallazione().valore, chiave.valore);
        QCOMPARE(testi, QStringList());
        ImpostaEsecutoreAttesaChiave({});
        QFile::remove(blocco);
    }

    // The key is kept where only its owner may read it, and stays so through the settings' later
    // rewrites; a key an earlier version left in a file others could read is still the key, and
    // its file is made private.
    void chiavePrivata()
    {
        AmbienteTest env(false);
        const QString file = FileImpostazioni();
        ImpostaPerProva("IDMan", "IDMan", "3");
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                | QFile::ReadOther));
        QVERIFY(QDir().mkpath(env.percorso("sito")));
        { CartellaLavoro lavoro(env.percorso("sito"), prova); }
        const QByteArray chiave = LeggiChiaveInstallazione().valore;
        QCOMPARE(chiave.size(), 32);
        QCOMPARE(permessi(file), mode_t(0600));
        ImpostaPerProva("IDMan", "IDMan", "4");
        QCOMPARE(permessi(file), mode_t(0600));
        QCOMPARE(LeggiImpostazione("IDMan", "IDMan"), "4");
        QCOMPARE(LeggiChiaveInstallazione().valore, chiave);

        const QByteArray vecchia(32, 'v');
        QSettings(QSettings::NativeFormat, QSettings::UserScope, "Tarvo", "Tarvo")
            .setValue("Spostamenti/Chiave", QString::fromLatin1(vecchia.toHex()));
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                | QFile::ReadOther));
        const ChiaveInstallazione letta = LeggiChiaveInstallazione();
        QCOMPARE(letta.valore, vecchia);
        QVERIFY(!letta.soloInMemoria);
        QCOMPARE(permessi(file), mode_t(0600));
        QCOMPARE(LeggiImpostazione("IDMan", "IDMan"), "4");
    }

    // Settings that cannot be written: one key for the whole run, held in memory; a job
    // interrupted in the run is repaired in the run, and the first job is told why.
    void chiaveInMemoria()
    {
        AmbienteTest env(false);
        const QString sito = env.percorso("sito");
        scrivi(sito + "/a.txt", "vecchio a");
        const ImpostazioniBloccate bloccate;
        const ChiaveInstallazione prima = LeggiChiaveInstallazione();
        QVERIFY(prima.soloInMemoria);
        QCOMPARE(LeggiChiaveInstallazione().valore, prima.valore);
        {
            CartellaLavoro lavoro(sito, prova);
            QVERIFY2(lavoro.avviso().contains(QString::fromUtf8("Una Parte del Percorso Non è una "
                                                                "Cartella")),
                     qPrintable(lavoro.avviso()));
            scrivi(lavoro.percorso() + "/a.txt", "nuovo a");
            scrivi(lavoro.percorso() + "/b.txt", "nuovo b");
            SpostamentiSicuri spostamenti(lavoro);
            spostamenti.aggiungi(lavoro.nome() + "/a.txt", "a.txt", lavoro.nome() + "/riserva-a");
            spostamenti.aggiungi(lavoro.nome() + "/b.txt", "b.txt");
            // The journal and the first move are made; the second fails, and so does the undo.
            static int passi;
            passi = 0;
            ImpostaPuntoInterruzione([] { return ++passi >= 3 ? EIO : 0; });
            QVERIFY_THROWS_EXCEPTION(ErroreSpostamento, spostamenti.esegui());
            ImpostaPuntoInterruzione(nullptr);
            lavoro.mantieni();
            QCOMPARE(leggi(sito + "/a.txt"), "nuovo a");
        }
        QString motivo;
        QVERIFY2(RipristinaCartelleLavoro(sito, prova, &motivo), qPrintable(motivo));
        QCOMPARE(contenuto(sito), (QMap<QString, QByteArray>{{"a.txt", "vecchio a"}}));
        CartellaLavoro seconda(sito, prova);
        QCOMPARE(seconda.avviso(), QString());
    }
};

int main(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], argomentoFiglio) == 0)
        return lavoroInterrotto(QFile::decodeName(argv[2]));
    if (argc == 2 && qstrcmp(argv[1], argomentoChiave) == 0) return primaChiave();
    if (argc == 2 && qstrcmp(argv[1], argomentoImpostazioni) == 0) return salvaImpostazioni();
    PreparaProcessoTest();
    QApplication app(argc, argv);
    TestSpostamenti test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_spostamenti.moc"
