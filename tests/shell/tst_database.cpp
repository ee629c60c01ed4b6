#include "shell/avvio.h"
#include "shell/database.h"
#include "shell/db.h"
#include "shell/libreria_sqlite.h"
#include "shell/schema.h"
#include "support/ambiente.h"
#include "support/battito.h"
#include "support/costruttore.h"
#include "support/scrittura_a_parte.h"
#include "support/guasti_disco.h"
#include "platform/errori_sistema.h"

#include <QSqlError>
#include <QSqlRecord>

#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>
#include <dlfcn.h>
#include <optional>
#include <sys/resource.h>

namespace {

QStringList colonne(const QString &tabella, QSqlDatabase conn = Conn())
{
    QStringList n;
    QSqlQuery q = db::esegui(QStringLiteral("PRAGMA table_info(%1)").arg(tabella), {}, conn);
    while (q.next()) n << q.value(1).toString();
    return n;
}

int versioneSchema() { return db::valore(QStringLiteral("PRAGMA schema_version")).toInt(); }

// A file as an older version left it: none of what the start-up upgrade adds.
void creaFileVecchio(const QString &file, bool classificaRotta = false)
{
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("vecchio"));
        c.setDatabaseName(file);
        QVERIFY(c.open());
        const char *ddl[] = {
            "CREATE TABLE Manifestazioni (IDMan INTEGER PRIMARY KEY AUTOINCREMENT, Nom TEXT, Loc TEXT,"
            " Clu TEXT, DaDat TEXT, ADat TEXT, DatVer TEXT, FatAnn INTEGER, AutoEsc INTEGER,"
            " TipoCO TEXT, PrePA TEXT, PrePM TEXT, PreCO TEXT, PenUniPA REAL, PenUniPM REAL,"
            " PenUniCO REAL, PenMaxAtt INTEGER, PenMax REAL, ASIeNONAsi INTEGER, PrePANoASI TEXT,"
            " PrePMNoASI TEXT, PreCONoASI TEXT, PenUniPANoASI REAL, PenUniPMNoASI REAL,"
            " PenUniCONoASI REAL, PenMaxNoASI REAL)",
            "CREATE TABLE Raggruppamenti (IDGru INTEGER PRIMARY KEY AUTOINCREMENT, IDMan_FK INTEGER,"
            " Nom TEXT, Fat REAL)",
            "CREATE TABLE Squadre (IDSqu INTEGER PRIMARY KEY AUTOINCREMENT, IDMan_FK INTEGER, Nom TEXT)",
            "CREATE TABLE Prove (IDPro INTEGER PRIMARY KEY AUTOINCREMENT, IDMan_FK INTEGER, Nom TEXT,"
            " Loc TEXT, Tem TEXT, Dat TEXT, Tip TEXT, ConA INTEGER, Svo INTEGER)",
            "CREATE TABLE Equipaggi (IDEqu INTEGER PRIMARY KEY AUTOINCREMENT, IDMan_FK INTEGER,"
            " Num INTEGER, Cog TEXT, Nom TEXT, Ses TEXT, DatNas TEXT, Ind TEXT, CAP TEXT, Cit TEXT,"
            " Pro TEXT, Tel TEXT, Cel TEXT, Fax TEXT, Ema TEXT, Pat TEXT, RilDa TEXT, ScaPAt TEXT,"
            " Tes TEXT, Clu TEXT, Mar TEXT, Mod TEXT, Ann INTEGER, Cil INTEGER, Tar TEXT, Omo TEXT,"
            " Com TEXT, Pol TEXT, ScaPol TEXT, CogNav TEXT, NomNav TEXT, SesNav TEXT,"
            " IDGru_FK INTEGER, IDSqu_FK INTEGER, [Not] TEXT, Esc INTEGER, MotEsc TEXT)",
            "CREATE TABLE Rilevamenti (IDRil INTEGER PRIMARY KEY AUTOINCREMENT, IDPro_FK INTEGER,"
            " IDEqu_FK INTEGER, TPar TEXT, TArr TEXT, PenAgg REAL)",
            "CREATE TABLE Prezzi (IDPre INTEGER PRIMARY KEY AUTOINCREMENT, IDMan_FK INTEGER, Des TEXT,"
            " Pre REAL)",
            "CREATE TABLE Incassi (IDPre_FK INTEGER, IDEqu_FK INTEGER, Qta INTEGER)",
            "CREATE TABLE ClassificaProva (Num INTEGER, Equ TEXT, Vei TEXT, TImp1 TEXT, Nom1 TEXT,"
            " Net1 TEXT, PenAgg REAL, Pen REAL, Pos INTEGER)",
            "CREATE TABLE Schede (Num INTEGER, IDPro INTEGER, PenAgg REAL)",
            "CREATE TABLE TempRil (IDPro_FK INTEGER, IDEqu_FK INTEGER, TPar TEXT, TArr TEXT)",
            "INSERT INTO Manifestazioni (Nom, PenMax) VALUES ('Vecchia', 50)",
            "INSERT INTO Raggruppamenti (IDMan_FK, Nom, Fat) VALUES (1, 'Classic', 1.5)",
            "INSERT INTO Rilevamenti (IDPro_FK, IDEqu_FK, TPar, TArr) VALUES (1, 1, '08:00:00:00', '')",
        };
        QSqlQuery q(c);
        for (const char *s : ddl) QVERIFY2(q.exec(QLatin1String(s)), s);
        const char *classifica =
            classificaRotta ? "CREATE VIEW Classifica AS SELECT Num, Pen FROM ClassificaProva"
                            : "CREATE TABLE Classifica (Gru INTEGER, Squ INTEGER, Num INTEGER,"
                              " Con TEXT, Nav TEXT, Vei TEXT, Ann INTEGER, Pen REAL, Coeff REAL,"
                              " Pos INTEGER, PenSqu REAL)";
        QVERIFY(q.exec(QLatin1String(classifica)));
        c.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("vecchio"));
}

} // namespace

class TestDatabase : public QObject {
    Q_OBJECT
private slots:
    // Every table and column, spelt as the rest of the program and the imports name them.
    void nuovoFileCompleto()
    {
        AmbienteTest env(false);
        QVERIFY(!QFile::exists(env.percorso("tarvodb.mdb")));
        QCOMPARE(AvviaDatabase(), QString());
        QVERIFY(QFile::exists(env.percorso("tarvodb.mdb")));

        const QMap<QString, QString> attese = {
            {"Manifestazioni",
             "IDMan Nom Loc Clu DaDat ADat DatVer FatAnn AutoEsc RagAuto TipoCO PrePA PrePM PreCO "
             "PenUniPA PenUniPM PenUniCO PenMaxAtt PenMax PenProNonSvo NumPenProNonSvo FatNoASI "
             "NumFatNoASI ASIeNONASI PrePANoASI PrePMNoASI PreCONoASI PenUniPANoASI PenUniPMNoASI "
             "PenUniCONoASI PenMaxNoASI"},
            {"Raggruppamenti", "IDGru IDMan_FK Nom Fat DAAnn AAnn"},
            {"Squadre", "IDSqu IDMan_FK Nom"},
            {"Prove", "IDPro IDMan_FK Nom Loc Tem Dat Tip ConA Svo"},
            {"Equipaggi",
             "IDEqu IDMan_FK Num Cog Nom Ses DatNas Ind CAP Cit Pro Tel Cel Fax Ema Pat RilDa "
             "ScaPat Tes Clu Mar Mod Ann Cil Tar Omo Com Pol ScaPol CogNav NomNav SesNav IDGru_FK "
             "IDSqu_FK Not Esc MotEsc"},
            {"Rilevamenti", "IDRil IDPro_FK IDEqu_FK TPar TArr PenAgg DesPenAgg Rip"},
            {"Prezzi", "IDPre IDMan_FK Des Pre"},
            {"Incassi", "IDPre_FK IDEqu_FK Qta"},
            {"Classifica", "Gru Squ Num Con Nav Vei Ann Pen PenNet PenAgg Coeff Pos PenSqu IDEqu_FK"},
            {"ClassificaProva", "Num Equ Vei PenAgg Pen Pos TImp1 Nom1 Net1 TImp15 Nom15 Net15"},
            {"Schede",
             "Num IDPro IDGru Con Nav Vei Cil Ann ASI FatAnnAtt FatAnn FatGru NomGru PosAss PosGru "
             "PosASIoNoASI NomPro TImp TPar TArr Net TSca Pen PenAgg"},
            {"ProspCoeff", "IDEqu_FK Num Equ Vei PenNette Coeff PenAgg PenTot"},
            {"TempRil", "IDPro_FK IDEqu_FK TPar TArr Num"},
            {"TempScar", "Num Tem"},
            {"ErroriSca", "IDEqu_FK Num Equ Vei ErrTroTem ErrPocTem ErrIsc"},
        };
        for (auto it = attese.cbegin(); it != attese.cend(); ++it) {
            const QStringList presenti = colonne(it.key());
            for (const QString &c : it.value().split(' '))
                QVERIFY2(presenti.contains(c), qPrintable(it.key() + '.' + c));
        }
        // Work tables and fees have a key of their own, so a grid can change one row.
        for (const char *t : {"Incassi", "Classifica", "ClassificaProva", "Schede", "ProspCoeff",
                              "TempRil", "TempScar", "ErroriSca"}) {
            QSqlQuery q = db::esegui(QStringLiteral("PRAGMA table_info(%1)").arg(QLatin1String(t)));
            bool chiave = false;
            while (q.next()) chiave = chiave || q.value(5).toInt() == 1;
            QVERIFY2(chiave, t);
        }
        // Settings never written read 0, flags False.
        const qint32 id = fixture::inserisci("Manifestazioni", {{"Nom", "X"}});
        QSqlQuery q = db::esegui("SELECT PenMax, NumPenProNonSvo, NumFatNoASI, FatAnn FROM "
                                 "Manifestazioni WHERE IDMan=?", {id});
        QVERIFY(q.next());
        for (int i = 0; i < 4; ++i) QCOMPARE(q.value(i).toDouble(), 0.0);
        // Texts compare without regard to case.
        QCOMPARE(fixture::conta("SELECT count(*) FROM Manifestazioni WHERE Nom='x'"), 1);
    }

    void fileVecchioAggiornatoUnaVolta()
    {
        AmbienteTest env(false);
        creaFileVecchio(env.percorso("tarvodb.mdb"));
        QCOMPARE(AvviaDatabase(), QString());

        for (const char *c : {"FatNoASI", "NumFatNoASI", "RagAuto", "PenProNonSvo", "NumPenProNonSvo"})
            QVERIFY2(colonne("Manifestazioni").contains(c), c);
        QVERIFY(colonne("Raggruppamenti").contains("DAAnn"));
        QVERIFY(colonne("Raggruppamenti").contains("AAnn"));
        QVERIFY(colonne("Rilevamenti").contains("DesPenAgg"));
        QVERIFY(colonne("Rilevamenti").contains("Rip"));
        QVERIFY(colonne("TempRil").contains("Num"));
        for (const char *c : {"PenNet", "Coeff", "PenAgg"})
            QCOMPARE(colonne("Classifica").count(c), 1);
        for (int i = 11; i <= 15; ++i)
            for (const char *r : {"Net", "TImp", "Nom"})
                QVERIFY(colonne("ClassificaProva").contains(QLatin1String(r) + QString::number(i)));
        for (const char *t : {"ErroriSca", "TempScar", "ProspCoeff"}) QVERIFY(!colonne(t).isEmpty());
        // A column spelt in another case is the same column: no second one is added.
        QCOMPARE(colonne("Equipaggi").filter("ScaPat", Qt::CaseInsensitive).size(), 1);
        QCOMPARE(colonne("Manifestazioni").filter("ASIeNONASI", Qt::CaseInsensitive).size(), 1);

        // Old rows keep their values; the new settings read 0.
        QSqlQuery q = db::esegui("SELECT Nom, PenMax, NumFatNoASI, FatNoASI FROM Manifestazioni");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), "Vecchia");
        QCOMPARE(q.value(1).toDouble(), 50.0);
        QCOMPARE(q.value(2).toDouble(), 0.0);
        QCOMPARE(q.value(3).toInt(), 0);
        // An old record is no restart.
        QCOMPARE(db::valore("SELECT Rip FROM Rilevamenti").toString(), "0");

        const int versione = versioneSchema();
        ChiudiDatabase();
        QCOMPARE(AvviaDatabase(), QString());
        QCOMPARE(AggiornaStruttura(), QStringList());
        QCOMPARE(versioneSchema(), versione);
    }

    // A statement the database refuses half-way leaves the file exactly as it was.
    void aggiornamentoFallitoNonCambiaNulla()
    {
        AmbienteTest env(false);
        creaFileVecchio(env.percorso("tarvodb.mdb"), true);
        const QString errore = AvviaDatabase();
        QVERIFY(errore.contains(QDir::toNativeSeparators(env.percorso("tarvodb.mdb"))));
        QVERIFY(!Conn().isOpen());
        ApriDatabase();
        QVERIFY(!colonne("Manifestazioni").contains("FatNoASI"));
        QVERIFY(colonne("ErroriSca").isEmpty());
    }

    void fileNonDatabase()
    {
        AmbienteTest env(false);
        QFile f(env.percorso("tarvodb.mdb"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
        f.close();
        const QString errore = AvviaDatabase();
        QVERIFY(errore.contains("tarvodb.mdb"));
        QVERIFY(errore.contains("not a database"));
        QVERIFY(!Conn().isOpen());
    }

    void eliminazioni()
    {
        AmbienteTest env;
        qint32 man[2], equ[2], pro[2], pre[2];
        for (int i = 0; i < 2; ++i) {
            man[i] = fixture::manifestazione();
            pro[i] = fixture::prova(man[i]);
            fixture::prova(man[i]);
            equ[i] = fixture::equipaggio(man[i]);
            fixture::equipaggio(man[i]);
            fixture::raggruppamento(man[i], "G", 1, 1900, 1950);
            fixture::squadra(man[i], "S");
            pre[i] = fixture::inserisci("Prezzi", {{"IDMan_FK", man[i]}, {"Des", "Quota"}});
            fixture::inserisci("Incassi", {{"IDPre_FK", pre[i]}, {"IDEqu_FK", equ[i]}, {"Qta", 1}});
        }
        auto ril = [](qint32 m) {
            return fixture::conta("SELECT count(*) FROM Rilevamenti r JOIN Equipaggi e ON "
                                  "e.IDEqu=r.IDEqu_FK WHERE e.IDMan_FK=?", {m});
        };
        QCOMPARE(ril(man[0]), 4);

        // A crew takes its timing records and fees with it, nothing else.
        db::esegui("DELETE FROM Equipaggi WHERE IDEqu=?", {equ[0]});
        QCOMPARE(fixture::conta("SELECT count(*) FROM Rilevamenti WHERE IDEqu_FK=?", {equ[0]}), 0);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Incassi WHERE IDEqu_FK=?", {equ[0]}), 0);
        QCOMPARE(ril(man[0]), 2);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Prezzi WHERE IDMan_FK=?", {man[0]}), 1);

        // A test takes its timing records.
        db::esegui("DELETE FROM Prove WHERE IDPro=?", {pro[0]});
        QCOMPARE(ril(man[0]), 1);

        // An event takes everything of its own, and leaves the other event whole.
        db::esegui("DELETE FROM Manifestazioni WHERE IDMan=?", {man[0]});
        for (const char *t : {"Equipaggi", "Prove", "Raggruppamenti", "Squadre", "Prezzi"})
            QCOMPARE(fixture::conta(QStringLiteral("SELECT count(*) FROM %1 WHERE IDMan_FK=?")
                                        .arg(QLatin1String(t)), {man[0]}), 0);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Incassi WHERE IDPre_FK=?", {pre[0]}), 0);
        QCOMPARE(ril(man[0]), 0);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Rilevamenti"), 4);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Incassi"), 1);
        for (const char *t : {"Equipaggi", "Prove", "Raggruppamenti", "Squadre", "Prezzi"})
            QVERIFY(fixture::conta(QStringLiteral("SELECT count(*) FROM %1 WHERE IDMan_FK=?")
                                       .arg(QLatin1String(t)), {man[1]}) > 0);
    }

    void transazioni()
    {
        AmbienteTest env;
        {
            db::Transazione t;
            fixture::manifestazione();
        }
        QCOMPARE(fixture::conta("SELECT count(*) FROM Manifestazioni"), 0);
        {
            db::Transazione esterna;
            fixture::manifestazione({{"Nom", "A"}});
            {
                db::Transazione interna;
                fixture::manifestazione({{"Nom", "B"}});
            }
            esterna.commit();
        }
        QCOMPARE(fixture::conta("SELECT count(*) FROM Manifestazioni"), 1);
        QCOMPARE(db::valore("SELECT Nom FROM Manifestazioni").toString(), "A");
        // A deleted row's key is never given again.
        db::esegui("DELETE FROM Manifestazioni");
        QCOMPARE(fixture::manifestazione(), 2);
    }

    // A commit the file refuses (a reader holds it, the disk fills up) reaches the caller, keeps
    // nothing of the refused transaction and leaves the connection able to commit the next write.
    void commitRifiutato_data()
    {
        QTest::addColumn<bool>("discoPieno");
        QTest::newRow("lettore") << false;
        QTest::newRow("disco pieno") << true;
    }
    void commitRifiutato()
    {
        QFETCH(bool, discoPieno);
        AmbienteTest env;
        const QString file = env.percorso("tarvodb.mdb");
        db::esegui("PRAGMA busy_timeout=50");
        QSqlDatabase lettore = QSqlDatabase::addDatabase("QSQLITE", "lettore");
        lettore.setDatabaseName(file);
        QVERIFY(lettore.open());
        {
            QSqlQuery lettura(lettore);
            if (!discoPieno) {
                QVERIFY(lettura.exec("BEGIN"));
                QVERIFY(lettura.exec("SELECT count(*) FROM Manifestazioni") && lettura.next());
            }
            const rlimit senzaLimite{RLIM_INFINITY, RLIM_INFINITY};
            {
                db::Transazione t;
                fixture::manifestazione({{"Nom", discoPieno ? QString(200000, 'x') : "A"}});
                if (discoPieno) {
                    std::signal(SIGXFSZ, SIG_IGN);
                    const auto dimensione = rlim_t(QFileInfo(file).size());
                    const rlimit pieno{dimensione + 4096, RLIM_INFINITY};
                    QCOMPARE(setrlimit(RLIMIT_FSIZE, &pieno), 0);
                }
                bool rifiutato = false;
                try {
                    t.commit();
                } catch (const db::Errore &) {
                    rifiutato = true;
                }
                setrlimit(RLIMIT_FSIZE, &senzaLimite);
                QVERIFY(rifiutato);
            }
            if (!discoPieno) QVERIFY(lettura.exec("COMMIT"));
        }
        lettore.close();
        lettore = QSqlDatabase();
        QSqlDatabase::removeDatabase("lettore");

        {
            db::Transazione t;
            fixture::manifestazione({{"Nom", "B"}});
            t.commit();
        }
        ChiudiDatabase();
        ApriDatabase();
        QCOMPARE(fixture::conta("SELECT count(*) FROM Manifestazioni"), 1);
        QCOMPARE(db::valore("SELECT Nom FROM Manifestazioni").toString(), "B");
    }

    // SQLite ends a whole transaction by itself when the disk fills up. A routine that catches
    // the failure of an inner Transazione and goes on writing is refused, whichever way it writes,
    // and so is the outer commit: nothing stands, neither what came before nor what came after.
    // Once the Transazione objects are gone the connection writes again.
    void transazioneFinitaDaSQLite_data()
    {
        QTest::addColumn<QString>("via");
        QTest::newRow("esegui") << "esegui";
        QTest::newRow("istruzione") << "istruzione";
        QTest::newRow("scrittura diretta") << "diretta";
        QTest::newRow("new transaction") << "transazione";
    }
    void transazioneFinitaDaSQLite()
    {
        QFETCH(QString, via);
        AmbienteTest env;
        db::esegui("CREATE TABLE Voci (v)");
        const QString inserisci = QStringLiteral("INSERT INTO Voci VALUES (?)");
        {
            db::Transazione esterna;
            db::esegui(inserisci, {"A"});
            db::esegui(QStringLiteral("PRAGMA max_page_count=%1").arg(db::valore("PRAGMA page_count").toInt()));
            bool pieno = false;
            try {
                db::Transazione interna;
                db::esegui(inserisci, {QByteArray(1 << 20, 'x')});
                interna.commit();
            } catch (const db::Errore &e) {
                pieno = e.numero() == 13; // SQLITE_FULL
            }
            QVERIFY(pieno);
            const auto scriviB = [&] {
                if (via == "esegui") db::esegui(inserisci, {"B"});
                else if (via == "istruzione") db::Istruzione(inserisci).esegui({"B"});
                else if (via == "diretta") db::ScritturaDiretta(inserisci).esegui({"B"});
                else {
                    db::Transazione altra;
                    db::esegui(inserisci, {"B"});
                    altra.commit();
                }
            };
            QVERIFY_THROWS_EXCEPTION(db::Errore, scriviB());
            QVERIFY_THROWS_EXCEPTION(db::Errore, esterna.commit());
        }
        db::esegui("PRAGMA max_page_count=1073741823");
        QCOMPARE(fixture::conta("SELECT count(*) FROM Voci"), 0);
        {
            db::Transazione t;
            db::esegui(inserisci, {"C"});
            t.commit();
        }
        RiapriDatabase();
        QCOMPARE(db::valore("SELECT group_concat(v) FROM Voci").toString(), "C");
    }

    // A direct statement still open when the connections close or reopen would keep SQLite's
    // handle (and its locks) alive behind a connection QtSql calls closed: the close is refused,
    // loudly, and both connections stay open and usable; once the statement is gone they close.
    void istruzioneApertaAllaChiusura_data()
    {
        QTest::addColumn<bool>("lettura");
        QTest::addColumn<bool>("riapri");
        QTest::newRow("read, close") << true << false;
        QTest::newRow("read, reopen") << true << true;
        QTest::newRow("write, close") << false << false;
        QTest::newRow("write, reopen") << false << true;
    }
    void istruzioneApertaAllaChiusura()
    {
        QFETCH(bool, lettura);
        QFETCH(bool, riapri);
        AmbienteTest env;
        fixture::manifestazione({{"Nom", "A"}});
        {
            std::optional<db::LetturaDiretta> l;
            std::optional<db::ScritturaDiretta> s;
            if (lettura) {
                l.emplace("SELECT Nom FROM Manifestazioni");
                QVERIFY(l->next());
            } else {
                s.emplace("INSERT INTO Manifestazioni (Nom) VALUES (?)");
            }
            try {
                riapri ? RiapriDatabase() : ChiudiDatabase();
                QFAIL("closed with a statement open");
            } catch (const db::Errore &e) {
                QVERIFY2(e.sql().contains("Manifestazioni"), qPrintable(e.sql()));
            }
            QVERIFY(Conn().isOpen() && ConnShape().isOpen());
            if (s) s->esegui({"B"});
            else QCOMPARE(l->value(0).toString(), "A");
        }
        RiapriDatabase();
        QCOMPARE(fixture::conta("SELECT count(*) FROM Manifestazioni"), lettura ? 1 : 2);
    }

    // The direct statements and QtSql's driver must run one SQLite library; a start where they
    // differ is refused, naming both.
    void librerieSQLite_data()
    {
        QTest::addColumn<QString>("programma");
        QTest::addColumn<QString>("driver");
        QTest::addColumn<bool>("rifiutato");
        const QString id = "2022-12-28 14:03:47 df5c253c0b3dd24916e4ec7cf77d3db5294cc9fd45ae7b9c5e82ad8197f3alt1";
        QTest::newRow("same library") << id << id << false;
        QTest::newRow("another build") << id << "2023-03-22 11:56:21 0d1fc92f94cb6b76bffe3ec34d69cffde2924203304e8ffc4155597af0c191da" << true;
        QTest::newRow("driver unreadable") << id << "" << true;
    }
    void librerieSQLite()
    {
        QFETCH(QString, programma);
        QFETCH(QString, driver);
        QFETCH(bool, rifiutato);
        const QString testo = DifferenzaLibrerieSQLite(programma, driver);
        QCOMPARE(!testo.isEmpty(), rifiutato);
        if (rifiutato) {
            QVERIFY(testo.startsWith("Il Driver di Qt per SQLite Usa una Libreria SQLite Diversa da Quella di Tarvo."));
            QVERIFY(testo.contains(programma));
            if (!driver.isEmpty()) QVERIFY(testo.contains(driver));
        }
        // This machine's program and driver share the distribution's library.
        QCOMPARE(VerificaLibrerieSQLite(), QString());
    }

    // A second instance of the very same library, as a Qt carrying its own SQLite of the same
    // version would bring, is another library though its version text is the same.
    void istanzeSQLite()
    {
        using Sorgente = const char *(*)();
        const auto id = [](void *libreria) {
            return QString::fromUtf8(reinterpret_cast<Sorgente>(dlsym(libreria, "sqlite3_sourceid"))());
        };
        Dl_info info{};
        QVERIFY(dladdr(reinterpret_cast<void *>(dlsym(RTLD_DEFAULT, "sqlite3_sourceid")), &info) != 0);
        QTemporaryDir cartella;
        const QString copia = cartella.filePath(QStringLiteral("libsqlite3-copia.so"));
        QVERIFY(QFile::copy(QString::fromLocal8Bit(info.dli_fname), copia));
        void *altra = dlopen(QFile::encodeName(copia).constData(), RTLD_NOW | RTLD_LOCAL);
        QVERIFY(altra);
        QCOMPARE(id(altra), id(RTLD_DEFAULT));
        const QString programma = IstanzaSQLite(RTLD_DEFAULT);
        QVERIFY(programma.contains(id(RTLD_DEFAULT)));
        QCOMPARE(DifferenzaLibrerieSQLite(programma, IstanzaSQLite(RTLD_DEFAULT)), QString());
        QVERIFY(!DifferenzaLibrerieSQLite(programma, IstanzaSQLite(altra)).isEmpty());
        dlclose(altra);
    }

    void errori()
    {
        AmbienteTest env;
        try {
            db::esegui("SELECT Nessuno FROM Manifestazioni WHERE IDMan=?", {1});
            QFAIL("no error");
        } catch (const db::Errore &e) {
            QVERIFY(e.descrizione().contains("Nessuno"));
            QVERIFY(e.sql().contains("SELECT Nessuno"));
        }
        // A value is only ever a value.
        const QString insidioso = "x'); DROP TABLE Prove; --";
        fixture::manifestazione({{"Nom", insidioso}});
        QCOMPARE(db::valore("SELECT Nom FROM Manifestazioni WHERE Nom=?", {insidioso}).toString(),
                 insidioso);
        QVERIFY(!colonne("Prove").isEmpty());
    }

    // A failure that SQLite reports reaches the user as an Italian sentence of what happened and
    // what was kept, with SQLite's own words after it, whichever interface ran the statement;
    // and what was saved before is indeed still there.
    void erroriDelDiscoInItaliano_data()
    {
        QTest::addColumn<QString>("via");
        QTest::addColumn<QString>("guasto");
        QTest::addColumn<int>("codice");
        QTest::addColumn<QString>("frase");
        QTest::addColumn<QString>("dettaglio");
        const QString pieno = "Il Disco è Pieno: la Modifica Non è Stata Salvata, i Dati Salvati Prima Sono Intatti";
        for (const char *via : {"esegui", "istruzione", "diretta"})
            QTest::newRow(qPrintable(QStringLiteral("disco pieno, ") + via))
                << via << "PRAGMA max_page_count=%1" << 13 << pieno << "database or disk is full";
        QTest::newRow("sola lettura")
            << "esegui" << "PRAGMA query_only=1" << 8
            << "Il Database Non si Può Scrivere (Cartella dei Dati o File in Sola Lettura): la Modifica "
               "Non è Stata Salvata, i Dati Salvati Prima Sono Intatti"
            << "attempt to write a readonly database";
    }
    void erroriDelDiscoInItaliano()
    {
        QFETCH(QString, via);
        QFETCH(QString, guasto);
        QFETCH(int, codice);
        QFETCH(QString, frase);
        QFETCH(QString, dettaglio);
        AmbienteTest env;
        db::esegui("CREATE TABLE Voci (v)");
        const QString inserisci = QStringLiteral("INSERT INTO Voci VALUES (?)");
        db::esegui(inserisci, {"A"});
        db::esegui(guasto.arg(db::valore("PRAGMA page_count").toInt()));
        const QVariantList grande{QByteArray(1 << 20, 'x')};
        try {
            if (via == "esegui") db::esegui(inserisci, grande);
            else if (via == "istruzione") db::Istruzione(inserisci).esegui(grande);
            else db::ScritturaDiretta(inserisci).esegui(grande);
            QFAIL("no error");
        } catch (const db::Errore &e) {
            QCOMPARE(e.numero() & 0xff, codice);
            QVERIFY2(e.descrizione().startsWith(frase), qPrintable(e.descrizione()));
            QVERIFY2(e.descrizione().endsWith(" (" + dettaglio + ")"), qPrintable(e.descrizione()));
        }
        QCOMPARE(db::valore("SELECT group_concat(v) FROM Voci").toString(), "A");
    }

    // A disk the kernel turns read-only under the run (or a folder whose permission goes) refuses
    // the journal's creation: the write is told by the system's cause, never as a file that
    // cannot be opened; so does the commit's sync it refuses (the journal made, the disk turned
    // read-only before the sync), never as a failing disk; what was saved before stands, and the
    // disk back, the next write goes in.
    void discoDivenutoSolaLettura_data()
    {
        QTest::addColumn<int>("errore");
        QTest::addColumn<bool>("allaSincronizzazione");
        QTest::newRow("read-only disk") << EROFS << false;
        QTest::newRow("permission gone") << EACCES << false;
        QTest::newRow("read-only disk at the sync") << EROFS << true;
        QTest::newRow("permission gone at the sync") << EACCES << true;
    }
    void discoDivenutoSolaLettura()
    {
        QFETCH(int, errore);
        QFETCH(bool, allaSincronizzazione);
        AmbienteTest env;
        db::esegui("CREATE TABLE Voci (v)");
        db::esegui("INSERT INTO Voci VALUES ('A')");
        {
            RegolaGuasto regola{allaSincronizzazione ? ChiamataDisco::Sincronizzazione : ChiamataDisco::Apertura,
                                env.cartella(), errore};
            regola.soloPerScrivere = !allaSincronizzazione;
            const GuastoDisco disco(regola);
            try {
                db::esegui("INSERT INTO Voci VALUES ('B')");
                QFAIL("no error");
            } catch (const db::Errore &e) {
                QCOMPARE(e.descrizione(), "Il Database Non si Può Scrivere (Cartella dei Dati o File in Sola Lettura): la "
                                          "Modifica Non è Stata Salvata, i Dati Salvati Prima Sono Intatti ("
                                              + CausaSistema(errore, allaSincronizzazione ? OggettoSistema::File
                                                                                          : OggettoSistema::Cartella)
                                              + ")");
            }
            QVERIFY(disco.colpite() > 0);
        }
        db::esegui("INSERT INTO Voci VALUES ('C')");
        QCOMPARE(db::valore("SELECT group_concat(v) FROM Voci").toString(), "A,C");
    }

    // A read the disk refuses (EIO from a bad sector, ENXIO from a device gone), made at the C
    // library's calls, which SQLite reports as a damaged file, reaches the user as a read that
    // failed, with the system's reason, through every interface; a page that reads but holds
    // garbage is still called damaged. The row read before the fault is what it was.
    void letturaGuastaNonDanno_data()
    {
        QTest::addColumn<QString>("via");
        QTest::addColumn<int>("guasto"); // the system's error; 0: the page is overwritten instead
        QTest::addColumn<QString>("frase");
        const QString lettura = "Errore di Lettura dal Disco: i Dati Non Sono Stati Modificati (";
        for (const char *via : {"esegui", "istruzione", "diretta"}) {
            QTest::newRow(qPrintable(QStringLiteral("EIO, ") + via)) << via << EIO << lettura + MotivoSistema(EIO) + ")";
            QTest::newRow(qPrintable(QStringLiteral("ENXIO, ") + via)) << via << ENXIO << lettura + MotivoSistema(ENXIO) + ")";
            QTest::newRow(qPrintable(QStringLiteral("damaged, ") + via))
                << via << 0 << "Il File del Database è Danneggiato (database disk image is malformed)";
        }
    }
    void letturaGuastaNonDanno()
    {
        QFETCH(QString, via);
        QFETCH(int, guasto);
        QFETCH(QString, frase);
        AmbienteTest env;
        db::esegui("CREATE TABLE Voci (v)");
        {
            db::Transazione t;
            for (int i = 0; i < 400; ++i) db::esegui("INSERT INTO Voci VALUES (?)", {QString(300, QChar('a' + i % 26))});
            t.commit();
        }
        const QString leggi = "SELECT count(*), max(v) FROM Voci";
        const qint64 pagina = db::valore("PRAGMA page_size").toLongLong();
        env.chiudiDatabase();
        const QByteArray prima = LeggiFile(FileDatabase());
        // The last page is a leaf of Voci.
        if (!guasto) {
            QByteArray rotto = prima;
            rotto.replace(rotto.size() - pagina, pagina, QByteArray(pagina, '\xff'));
            ScriviFile(FileDatabase(), rotto);
        }
        env.apriDatabase();
        std::optional<GuastoDisco> disco;
        if (guasto) disco.emplace(RegolaGuasto{ChiamataDisco::Lettura, FileDatabase(), guasto, prima.size() - pagina});
        try {
            if (via == "esegui") {
                db::esegui(leggi);
            } else if (via == "istruzione") {
                db::Istruzione(leggi).esegui();
            } else {
                db::LetturaDiretta righe(leggi);
                while (righe.next()) {}
            }
            QFAIL("no error");
        } catch (const db::Errore &e) {
            QVERIFY2(e.descrizione() == frase, qPrintable(e.descrizione()));
        }
        if (disco) QVERIFY(disco->colpite() > 0);
        disco.reset();
        env.chiudiDatabase();
        if (guasto) QCOMPARE(LeggiFile(FileDatabase()), prima);
    }

    // A thread other than the GUI's keeps the plain limit of a wait for a lock, even while a write
    // of ours is held, and times each wait from its own start. Such a thread waits twice for a lock held 3 s (each within the limit:
    // both succeed, though together they pass it), then for one held past the limit: that wait
    // fails busy, and does end.
    void attesaDegliAltriThread()
    {
        using namespace std::chrono_literals;
        AmbienteTest env;
        db::esegui("CREATE TABLE Voci (v)");
        auto nostra = std::make_unique<ScritturaAParte>();
        std::atomic<int> passo = 0;
        bool riuscite[3] = {};
        int codici[3] = {};
        std::thread altro([&] {
            const QString nome = "altro thread";
            {
                QSqlDatabase c = ApriConnessione(nome);
                for (int i = 0; i < 3; ++i) {
                    while (passo.load() != 2 * i + 1) std::this_thread::sleep_for(1ms);
                    try {
                        db::esegui("INSERT INTO Voci VALUES (?)", {i}, c);
                        riuscite[i] = true;
                    } catch (const db::Errore &e) {
                        codici[i] = e.numero() & 0xff;
                    }
                    passo = 2 * i + 2;
                }
            }
            ChiudiConnessione(nome);
        });
        using Orologio = std::chrono::steady_clock;
        Orologio::time_point inizio;
        // Round the db layer, whose statements on this thread would wait for the write of ours.
        QSqlQuery blocco(Conn());
        for (int i = 0; i < 3; ++i) {
            QVERIFY(blocco.exec("BEGIN EXCLUSIVE"));
            passo = 2 * i + 1;
            inizio = Orologio::now();
            // The last hold lasts until the other thread gives up, or past any limit.
            const auto tenuta = i < 2 ? 3s : 30s;
            while (passo.load() == 2 * i + 1 && Orologio::now() - inizio < tenuta)
                std::this_thread::sleep_for(5ms);
            QVERIFY(blocco.exec("COMMIT"));
            while (passo.load() != 2 * i + 2) std::this_thread::sleep_for(1ms);
        }
        altro.join();
        nostra.reset();
        QVERIFY(riuscite[0]);
        QVERIFY(riuscite[1]);
        QVERIFY(!riuscite[2]);
        QCOMPARE(codici[2], 5); // SQLITE_BUSY
        QVERIFY2(Orologio::now() - inizio < 20s, "the other thread waited past its limit");
        QCOMPARE(db::valore("SELECT group_concat(v) FROM Voci").toString(), "0,1");
    }

    // The main thread never sleeps inside SQLite for a write of ours in another thread: a
    // statement of the db layer waits for that write before it begins, the main thread answering
    // meanwhile, then runs; one that goes round the layer and meets the write fails busy at once,
    // while the write still holds the file.
    void interfacciaNonAttendeNelDatabase()
    {
        using namespace std::chrono_literals;
        AmbienteTest env;
        db::esegui("CREATE TABLE Voci (v)");
        {
            ScritturaInAltroThread scrittura([](QSqlDatabase c) { db::esegui("INSERT INTO Voci VALUES (1)", {}, c); },
                                             3000ms);
            QTRY_VERIFY(scrittura.tenuta());
            QSqlQuery q(Conn());
            QVERIFY(!q.exec("BEGIN IMMEDIATE"));
            QCOMPARE(q.lastError().nativeErrorCode(), "5"); // SQLITE_BUSY
            QVERIFY(ScrittureAParteInCorso());
            // A pause of half a second is a wait on the write held for three: a busy machine's
            // scheduling leaves far less. How short it is is the bench's to measure.
            Battito battito;
            battito.arma();
            db::esegui("INSERT INTO Voci VALUES (2)");
            const qint64 pausa = battito.disarma();
            QVERIFY2(pausa < 500, qPrintable(QString::number(pausa)));
            QVERIFY(!ScrittureAParteInCorso());
            QVERIFY(!scrittura.attendi());
        }
        QCOMPARE(db::valore("SELECT group_concat(v) FROM Voci").toString(), "1,2");
        // The close of the file (a new build, an export) waits for the write the same way.
        {
            ScritturaInAltroThread scrittura([](QSqlDatabase c) { db::esegui("INSERT INTO Voci VALUES (3)", {}, c); },
                                             1500ms);
            QTRY_VERIFY(scrittura.tenuta());
            Battito battito;
            battito.arma();
            RiapriDatabase();
            const qint64 pausa = battito.disarma();
            QVERIFY2(pausa < 500, qPrintable(QString::number(pausa)));
            QVERIFY(!ScrittureAParteInCorso());
            QVERIFY(!scrittura.attendi());
        }
        QCOMPARE(db::valore("SELECT group_concat(v) FROM Voci").toString(), "1,2,3");
    }

    void chiudiERiapri()
    {
        AmbienteTest env;
        ChiudiDatabase();
        QVERIFY(!Conn().isOpen());
        QVERIFY(!ConnShape().isOpen());
        QVERIFY_THROWS_EXCEPTION(db::Errore, ChiudiDatabase());
        ApriDatabase();
        RiapriDatabase();
        QVERIFY(Conn().isOpen());
        QVERIFY(ConnShape().isOpen());
        QCOMPARE(Conn().databaseName(), env.percorso("tarvodb.mdb"));
    }

    void like()
    {
        AmbienteTest env;
        const qint32 m = fixture::manifestazione();
        for (const char *c : {"D'Amico", "D_Amico", "100%", "Rossi"})
            fixture::equipaggio(m, {{"Cog", c}});
        auto trova = [](const QString &p) {
            return fixture::conta("SELECT count(*) FROM Equipaggi WHERE Cog LIKE ? ESCAPE '\\'",
                                  {db::prefissoLike(p)});
        };
        QCOMPARE(trova("D'"), 1);
        QCOMPARE(trova("D_"), 1);
        QCOMPARE(trova("100%"), 1);
        QCOMPARE(trova("ro"), 1);
    }
};

TARVO_TEST_MAIN(TestDatabase)
#include "tst_database.moc"
