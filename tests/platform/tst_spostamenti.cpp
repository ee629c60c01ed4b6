#include "platform/spostamenti.h"
#include "support/ambiente.h"
#include "support/interruzione.h"

#include <QDirIterator>
#include <QSettings>
#include <QRandomGenerator>

#include <cerrno>
#include <sys/stat.h>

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
        const auto prima = contenuto(sito);
        QString motivo;
        QCOMPARE(RipristinaCartelleLavoro(sito, prova, &motivo), rimossa);
        QCOMPARE(QFileInfo::exists(lavoro), !rimossa);
        if (rimossa) {
            QCOMPARE(QDir(sito).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList{"a.txt"});
        } else {
            QCOMPARE(contenuto(sito), prima);
            QVERIFY2(motivo.contains(lavoro + "\nNessun File è Stato Spostato"), qPrintable(motivo));
        }
    }
};

TARVO_TEST_MAIN(TestSpostamenti)
#include "tst_spostamenti.moc"
