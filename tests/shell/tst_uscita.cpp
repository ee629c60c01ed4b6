#include "platform/orologio.h"
#include "shell/avvio.h"
#include "shell/database.h"
#include "shell/db.h"
#include "shell/istanza.h"
#include "shell/uscita.h"
#include "support/ambiente.h"
#include "support/costruttore.h"

#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSysInfo>
#include <QRandomGenerator>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
    // The record of the last copy stands beside them.
    return QDir(env.percorso("Backup")).entryList({"tarvodb-*"}, QDir::Files);
}

// A non-empty folder where a temporary file must go: nothing can remove it or write there.
void bloccaTemporaneo(const QString &file) { scrivi(file + ".tmp/dentro", "x"); }

// Runs statements on a closed database file through a connection of its own; an empty statement
// closes and reopens it, so a schema edited by hand takes effect.
void eseguiSulFile(const QString &file, const QStringList &istruzioni)
{
    const QString nome = QStringLiteral("diretta");
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        c.setDatabaseName(file);
        QVERIFY(c.open());
        for (const QString &sql : istruzioni) {
            if (sql.isEmpty()) {
                c.close();
                QVERIFY(c.open());
                continue;
            }
            QSqlQuery q(c);
            QVERIFY2(q.exec(sql), qPrintable(sql));
        }
        c.close();
    }
    QSqlDatabase::removeDatabase(nome);
}

// An index that lacks one row of its table: the file opens and reads as usual, only a check that
// compares indexes with their tables finds it.
void danneggiaIndice(const QString &file)
{
    eseguiSulFile(file, {"INSERT INTO Manifestazioni (Nom) VALUES ('Una'), ('Due'), ('Tre')",
                         "CREATE INDEX Incoerente ON Manifestazioni(Nom) WHERE Nom<>'Tre'",
                         QString(), "PRAGMA writable_schema=ON",
                         "UPDATE sqlite_master SET sql='CREATE INDEX Incoerente ON "
                         "Manifestazioni(Nom)' WHERE name='Incoerente'"});
}

// Today's earlier copy: the database as it is now (every write of the fixtures committed), which
// the next exit may replace.
QByteArray copiaDelMattino(const QString &copia)
{
    const QByteArray dati = leggi(FileDatabase());
    scrivi(copia, dati);
    return dati;
}

// A page of the file overwritten: the file opens, and a check of every page finds it.
void danneggiaPagina(const QString &file)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.size() >= 3 * 4096);
    f.seek(f.size() - 4096);
    f.write(QByteArray(4096, '\xff'));
}

// Every row of every table of a file, in key order.
QStringList righeArchivio(const QString &file)
{
    QStringList righe;
    const QString nome = QStringLiteral("lettura");
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        c.setDatabaseName(file);
        c.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (c.open()) {
            QStringList tabelle;
            QSqlQuery t(c);
            t.exec("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite%' "
                   "ORDER BY name");
            while (t.next()) tabelle << t.value(0).toString();
            for (const QString &tabella : tabelle) {
                QSqlQuery q(c);
                q.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(tabella));
                while (q.next()) {
                    QStringList campi{tabella};
                    for (int i = 0; i < q.record().count(); ++i) campi << q.value(i).toString();
                    righe << campi.join('|');
                }
            }
        }
        c.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return righe;
}

// Runs azione in a child process whose files may not grow past limite bytes (a disk that fills
// up under the copy) and returns the texts azione returned.
QStringList inProcessoLimitato(rlim_t limite, const std::function<QStringList()> &azione)
{
    int tubo[2];
    if (::pipe(tubo) != 0) return {"pipe"};
    std::fflush(nullptr);
    const pid_t figlio = ::fork();
    if (figlio == 0) {
        ::close(tubo[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit r{limite, limite};
        ::setrlimit(RLIMIT_FSIZE, &r);
        const QByteArray uscita = azione().join(QChar(0)).toUtf8();
        for (qsizetype fatti = 0; fatti < uscita.size();) {
            const ssize_t n = ::write(tubo[1], uscita.constData() + fatti, size_t(uscita.size() - fatti));
            if (n <= 0) break;
            fatti += n;
        }
        ::_exit(0);
    }
    ::close(tubo[1]);
    QByteArray letto;
    char blocco[4096];
    for (ssize_t n; (n = ::read(tubo[0], blocco, sizeof blocco)) > 0;) letto.append(blocco, n);
    ::close(tubo[0]);
    int stato = 0;
    ::waitpid(figlio, &stato, 0);
    if (letto.isEmpty()) return {};
    return QString::fromUtf8(letto).split(QChar(0));
}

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
        const QByteArray mattino = copiaDelMattino(copia);
        bloccaTemporaneo(copia);
        scrivi(env.programma("update/" + NomeFileAggiornatore()), "nuovo");

        const QStringList errori = LavoriDiUscita();
        QCOMPARE(errori.size(), 1);
        QVERIFY2(errori[0].startsWith("Impossibile Creare la Copia Giornaliera dell'Archivio:\n"
                                      + QDir::toNativeSeparators(copia) + "\nImpossibile Eliminare il File "
                                      "Temporaneo " + QDir::toNativeSeparators(copia) + ".tmp: "
                                      + QString::fromUtf8("Al Posto del File C'è una Cartella\n")),
                 qPrintable(errori[0]));
        QCOMPARE(leggi(copia), mattino);
        QCOMPARE(leggi(env.programma(NomeFileAggiornatore())), "nuovo");
    }

    // A full disk is named as such (Qt's own copy said "Unknown error"), with what is left: the
    // database untouched and the day's earlier copy whole.
    void copiaSuDiscoPieno()
    {
        AmbienteTest env;
        ImpostaOrologio(QDateTime(QDate(2010, 3, 5), QTime(18, 0)));
        const QString copia = env.percorso("Backup/tarvodb-05-03-2010.mdb");
        const QByteArray mattino = copiaDelMattino(copia);
        env.chiudiDatabase();
        const QByteArray archivio = leggi(FileDatabase());
        const QStringList errori =
            inProcessoLimitato(rlim_t(archivio.size() / 2), [] { return CopiaGiornaliera(); });
        QCOMPARE(errori.size(), 1);
        QVERIFY2(errori[0].startsWith("Impossibile Creare la Copia Giornaliera dell'Archivio:\n"
                                      + QDir::toNativeSeparators(copia) + "\nIl File Supera la "
                                      "Dimensione Consentita\n"),
                 qPrintable(errori[0]));
        QVERIFY2(errori[0].endsWith(QString::fromUtf8("L'Archivio Non \u00E8 Stato Modificato. "
                                                      "Resta la Copia Precedente di Oggi:\n")
                                    + QDir::toNativeSeparators(copia)),
                 qPrintable(errori[0]));
        QCOMPARE(leggi(copia), mattino);
        QCOMPARE(leggi(FileDatabase()), archivio);
        QVERIFY(!QFileInfo::exists(copia + ".tmp"));

        // A device that is full from the first byte.
        QString motivo;
        QVERIFY(!CopiaFile(FileDatabase(), "/dev/full", &motivo));
        QCOMPARE(motivo, QString::fromUtf8("Il Disco \u00E8 Pieno"));
    }

    // An earlier copy of today that holds what the file does not stays, and the file goes beside
    // it under the next number (a later exit replaces that one while it holds nothing more); a
    // file created in this run never replaces a copy.
    void copiaDiOggiConPiuDati_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("motivo"); // empty: today's copy is replaced
        QTest::newRow("same content") << "uguale" << "";
        QTest::newRow("an event more") << "piu" << "";
        QTest::newRow("an event fewer") << "meno" << "Manifestazioni: 3 nella Copia, 2 nell'Archivio";
        QTest::newRow("a time cleared")
            << "tempo" << "Rilevamenti con un Tempo: 2 nella Copia, 1 nell'Archivio";
        QTest::newRow("copy unreadable") << "illeggibile"
                                         << QString::fromUtf8("La Copia Non Pu\u00F2 Essere Letta per il Confronto");
        QTest::newRow("created in this run") << "nuovo" << "";
    }
    void copiaDiOggiConPiuDati()
    {
        QFETCH(QString, caso);
        QFETCH(QString, motivo);
        AmbienteTest env;
        ImpostaOrologio(QDateTime(QDate(2010, 3, 5), QTime(9, 0)));
        const qint32 idMan = fixture::manifestazione({{"Nom", "Prima"}});
        fixture::manifestazione({{"Nom", "Seconda"}});
        fixture::manifestazione({{"Nom", "Terza"}});
        const qint32 idPro = fixture::prova(idMan);
        const qint32 idEqu = fixture::equipaggio(idMan);
        fixture::tempi(idEqu, idPro, "10:00:00:00", "10:01:00:00");
        fixture::tempi(fixture::equipaggio(idMan), idPro, "10:00:00:00", "");
        QVERIFY(LavoriDiUscita().isEmpty());
        const QString copia = env.percorso("Backup/tarvodb-05-03-2010.mdb");
        const QString accanto = env.percorso("Backup/tarvodb-05-03-2010-2.mdb");
        if (caso == "illeggibile") scrivi(copia, QByteArray(8192, 'x'));
        const QByteArray mattino = leggi(copia);

        env.apriDatabase();
        if (caso == "piu") fixture::manifestazione({{"Nom", "Quarta"}});
        if (caso == "meno") db::esegui("DELETE FROM Manifestazioni WHERE Nom='Terza'");
        if (caso == "tempo")
            db::esegui("UPDATE Rilevamenti SET TPar='', TArr='' WHERE IDEqu_FK=?", {idEqu});
        if (caso == "nuovo") fixture::manifestazione({{"Nom", "Quarta"}});
        SessioneArchivio sessione;
        sessione.creatoOra = caso == "nuovo";
        ImpostaOrologio(QDateTime(QDate(2010, 3, 5), QTime(18, 0)));
        const QStringList errori = LavoriDiUscita(sessione);
        const bool tenuta = caso == "nuovo" || !motivo.isEmpty();
        if (!tenuta) {
            QCOMPARE(errori, QStringList());
            QCOMPARE(leggi(copia), leggi(FileDatabase()));
            QCOMPARE(copie(env), QStringList{"tarvodb-05-03-2010.mdb"});
            return;
        }
        QCOMPARE(leggi(copia), mattino);
        QCOMPARE(leggi(accanto), leggi(FileDatabase()));
        QCOMPARE(errori.size(), 1);
        const QString perche =
            caso == "nuovo" ? QString::fromUtf8("L'Archivio \u00E8 Stato Creato in Questa Sessione: la "
                                                "Copia di Oggi Non \u00E8 Stata Sostituita.\n")
                            : QString::fromUtf8("La Copia di Oggi Contiene Dati Che l'Archivio Non Ha: "
                                                "Non \u00E8 Stata Sostituita.\n");
        QCOMPARE(errori[0], perche + QDir::toNativeSeparators(copia)
                                + (motivo.isEmpty() ? QString() : "\n" + motivo)
                                + QString::fromUtf8("\n\nL'Archivio \u00E8 Stato Copiato Accanto, in:\n")
                                + QDir::toNativeSeparators(accanto));

        QCOMPARE(UltimaCopiaGiornaliera(), accanto);

        // The next exit of the day replaces the copy beside, the day's last, which holds nothing
        // more; today's first copy is never touched again, so the last copy stays the one with
        // the latest data. A file no longer new in this run is judged by what it holds.
        env.apriDatabase();
        fixture::equipaggio(idMan);
        QCOMPARE(LavoriDiUscita(), QStringList());
        QCOMPARE(leggi(accanto), leggi(FileDatabase()));
        QCOMPARE(leggi(copia), mattino);
        QCOMPARE(copie(env).size(), 2);
        QCOMPARE(UltimaCopiaGiornaliera(), accanto);
    }

    // A name is read back only as exactly what the exit writes: every other name in Backup (kept
    // as damaged, numbered by hand, of a day that does not exist, left by a person or another
    // program) is none of its copies.
    void nomiDelleCopie_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QDate>("giorno"); // null: not a daily copy
        QTest::addColumn<int>("numero");
        const QDate d(2010, 3, 5);
        QTest::newRow("first") << "tarvodb-05-03-2010.mdb" << d << 1;
        QTest::newRow("second") << "tarvodb-05-03-2010-2.mdb" << d << 2;
        QTest::newRow("last") << "tarvodb-05-03-2010-999.mdb" << d << 999;
        QTest::newRow("past the last") << "tarvodb-05-03-2010-1000.mdb" << QDate() << 0;
        QTest::newRow("huge") << "tarvodb-05-03-2010-99999999999999999999.mdb" << QDate() << 0;
        QTest::newRow("damaged") << "tarvodb-05-03-2010-danneggiato.mdb" << QDate() << 0;
        QTest::newRow("zero") << "tarvodb-05-03-2010-0.mdb" << QDate() << 0;
        QTest::newRow("one") << "tarvodb-05-03-2010-1.mdb" << QDate() << 0;
        QTest::newRow("leading zero") << "tarvodb-05-03-2010-02.mdb" << QDate() << 0;
        QTest::newRow("negative") << "tarvodb-05-03-2010--2.mdb" << QDate() << 0;
        QTest::newRow("plus") << "tarvodb-05-03-2010-+2.mdb" << QDate() << 0;
        QTest::newRow("no such day") << "tarvodb-31-02-2010.mdb" << QDate() << 0;
        QTest::newRow("upper case") << "TARVODB-05-03-2010.MDB" << QDate() << 0;
        QTest::newRow("temporary") << "tarvodb-05-03-2010-2.mdb.tmp" << QDate() << 0;
        QTest::newRow("arabic digits") << QString::fromUtf8("tarvodb-05-03-2010-\u0662.mdb") << QDate() << 0;
        QTest::newRow("short day") << "tarvodb-5-03-2010.mdb" << QDate() << 0;
        QTest::newRow("new line") << "tarvodb-05-03-2010.mdb\n" << QDate() << 0;
        QTest::newRow("leap day") << "tarvodb-29-02-2012.mdb" << QDate(2012, 2, 29) << 1;
        // What a person, a file manager or another program leaves in Backup beside the copies.
        QTest::newRow("file manager's copy") << "tarvodb-05-03-2010 (2).mdb" << QDate() << 0;
        QTest::newRow("copy named in Italian") << "tarvodb-05-03-2010 - Copia.mdb" << QDate() << 0;
        QTest::newRow("space before the number") << "tarvodb-05-03-2010 -2.mdb" << QDate() << 0;
        QTest::newRow("leading space") << " tarvodb-05-03-2010.mdb" << QDate() << 0;
        QTest::newRow("trailing space") << "tarvodb-05-03-2010.mdb " << QDate() << 0;
        QTest::newRow("two dots") << "tarvodb-05-03-2010..mdb" << QDate() << 0;
        QTest::newRow("parent folder") << "../tarvodb-05-03-2010.mdb" << QDate() << 0;
        QTest::newRow("hidden") << ".tarvodb-05-03-2010.mdb" << QDate() << 0;
        QTest::newRow("prefixed") << "copia-tarvodb-05-03-2010.mdb" << QDate() << 0;
        QTest::newRow("backup of a copy") << "tarvodb-05-03-2010.mdb.bak" << QDate() << 0;
        QTest::newRow("editor's backup") << "tarvodb-05-03-2010.mdb~" << QDate() << 0;
        QTest::newRow("log of a copy opened") << "tarvodb-05-03-2010.mdb-wal" << QDate() << 0;
        QTest::newRow("journal of a copy opened") << "tarvodb-05-03-2010.mdb-journal" << QDate() << 0;
        QTest::newRow("other extension") << "tarvodb-05-03-2010.sqlite" << QDate() << 0;
        QTest::newRow("no extension") << "tarvodb-05-03-2010" << QDate() << 0;
        QTest::newRow("extension in capitals") << "tarvodb-05-03-2010.MDB" << QDate() << 0;
        QTest::newRow("capital initial") << "Tarvodb-05-03-2010.mdb" << QDate() << 0;
        QTest::newRow("the database") << "tarvodb.mdb" << QDate() << 0;
        QTest::newRow("record of the last copy") << "ultima-copia.txt" << QDate() << 0;
        QTest::newRow("underscores") << "tarvodb_05_03_2010.mdb" << QDate() << 0;
        QTest::newRow("dots in the date") << "tarvodb-05.03.2010.mdb" << QDate() << 0;
        QTest::newRow("year first") << "tarvodb-2010-03-05.mdb" << QDate() << 0;
        QTest::newRow("two-digit year") << "tarvodb-05-03-10.mdb" << QDate() << 0;
        QTest::newRow("day zero") << "tarvodb-00-03-2010.mdb" << QDate() << 0;
        QTest::newRow("month thirteen") << "tarvodb-05-13-2010.mdb" << QDate() << 0;
        QTest::newRow("29 February of a common year") << "tarvodb-29-02-2011.mdb" << QDate() << 0;
        QTest::newRow("31 April") << "tarvodb-31-04-2010.mdb" << QDate() << 0;
        QTest::newRow("dash without a number") << "tarvodb-05-03-2010-.mdb" << QDate() << 0;
        QTest::newRow("numbered twice") << "tarvodb-05-03-2010-2-2.mdb" << QDate() << 0;
        QTest::newRow("letter after the number") << "tarvodb-05-03-2010-2a.mdb" << QDate() << 0;
        QTest::newRow("damaged, numbered") << "tarvodb-05-03-2010-2-danneggiato.mdb" << QDate() << 0;
    }
    void nomiDelleCopie()
    {
        QFETCH(QString, nome);
        QFETCH(QDate, giorno);
        QFETCH(int, numero);
        const std::optional<NomeCopia> letto = LeggiNomeCopia(nome);
        QCOMPARE(letto.has_value(), giorno.isValid());
        if (!letto) return;
        QCOMPARE(letto->giorno, giorno);
        QCOMPARE(letto->numero, numero);
    }

    // Invariant: every name the exit writes, for any day and number, is read back as that day
    // and that number.
    void nomiDelleCopieACaso()
    {
        QRandomGenerator caso(48);
        for (int i = 0; i < 10000; ++i) {
            const QDate giorno = QDate(1990, 1, 1).addDays(caso.bounded(20000));
            const int numero = 1 + caso.bounded(MassimoCopieDelGiorno);
            const std::optional<NomeCopia> letto = LeggiNomeCopia(NomeCopiaGiornaliera(giorno, numero));
            QVERIFY(letto);
            QCOMPARE(letto->giorno, giorno);
            QCOMPARE(letto->numero, numero);
        }
    }

    // Every start text that tells the way back (file missing, empty, damaged) names the day's
    // copy with the latest data, the -2 the exit wrote beside the first, whatever else Backup
    // holds under names like a copy's.
    void viaDelRitorno_data()
    {
        QTest::addColumn<QString>("stato");
        QTest::addColumn<QString>("titolo");
        QTest::newRow("missing") << "mancante" << "Archivio Mancante";
        QTest::newRow("empty") << "vuoto" << "Archivio Vuoto";
        QTest::newRow("damaged") << "danneggiato" << "Archivio Danneggiato";
    }
    void viaDelRitorno()
    {
        QFETCH(QString, stato);
        QFETCH(QString, titolo);
        AmbienteTest env;
        ImpostaOrologio(QDateTime(QDate(2010, 3, 5), QTime(9, 0)));
        const qint32 idMan = fixture::manifestazione({{"Nom", "Mattino"}});
        fixture::manifestazione({{"Nom", "Pomeriggio"}});
        QVERIFY(LavoriDiUscita().isEmpty());
        env.apriDatabase();
        db::esegui("DELETE FROM Manifestazioni WHERE Nom='Pomeriggio'");
        fixture::equipaggio(idMan);
        ImpostaOrologio(QDateTime(QDate(2010, 3, 5), QTime(18, 0)));
        QCOMPARE(LavoriDiUscita().size(), 1);
        const QString ultima = env.percorso("Backup/tarvodb-05-03-2010-2.mdb");
        QCOMPARE(leggi(ultima), leggi(FileDatabase()));
        for (const char *nome : {"tarvodb-05-03-2010-danneggiato.mdb", "tarvodb-05-03-2010-0.mdb",
                                 "tarvodb-05-03-2010-02.mdb", "tarvodb-05-03-2010-1.mdb",
                                 "tarvodb-05-03-2010-1000.mdb", "tarvodb-31-03-2010-x.mdb",
                                 "tarvodb-05-03-2010-99999999999999999999.mdb",
                                 "tarvodb-31-02-2010.mdb", "tarvodb-04-03-2010-7.mdb"})
            scrivi(env.percorso(QStringLiteral("Backup/") + nome), "copia");
        scrivi(env.percorso("altrove.mdb"), "altrove");
        QVERIFY(QFile::link(env.percorso("altrove.mdb"),
                            env.percorso("Backup/tarvodb-05-03-2010-3.mdb")));
        QVERIFY(QDir().mkpath(env.percorso("Backup/tarvodb-05-03-2010-4.mdb")));
        QVERIFY(QFile::link(env.percorso("altrove.mdb"), env.percorso("Backup/tarvodb-06-03-2010.mdb")));

        if (stato == "mancante") QVERIFY(QFile::remove(FileDatabase()));
        if (stato == "vuoto") QVERIFY(QFile(FileDatabase()).resize(0));
        if (stato == "danneggiato") danneggiaPagina(FileDatabase());
        env.messaggi.rispondi(Risposta::No);
        const EsitoAvvio esito = AvviaArchivio();
        QVERIFY(esito.chiusoDallUtente);
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(env.messaggi.ultimo().titolo, titolo);
        QVERIFY2(env.messaggi.ultimo().testo.contains(
                     "\n\nUltima Copia Giornaliera:\n" + QDir::toNativeSeparators(ultima) + "\n\n"),
                 qPrintable(env.messaggi.ultimo().testo));
    }

    // Copies are named by the day the computer's clock says. A clock a day ahead at the
    // registration and put right at noon, or reset to 2010 by a flat battery on race day, leaves
    // the copy holding the race's times under an earlier date than a copy without them. Every
    // start text that tells the way back names the copy the last exit wrote; the invariant judged
    // is the truth of the files: the copy named holds, byte for byte, the database as the race
    // left it.
    void viaDelRitornoDopoOrologio_data()
    {
        QTest::addColumn<QDateTime>("iscrizioni");
        QTest::addColumn<QDateTime>("gara");
        QTest::newRow("a day ahead, then corrected")
            << QDateTime(QDate(2026, 6, 14), QTime(9, 0)) << QDateTime(QDate(2026, 6, 13), QTime(19, 0));
        QTest::newRow("reset to 2010") << QDateTime(QDate(2026, 6, 12), QTime(21, 0))
                                       << QDateTime(QDate(2010, 1, 1), QTime(3, 0));
    }
    void viaDelRitornoDopoOrologio()
    {
        QFETCH(QDateTime, iscrizioni);
        QFETCH(QDateTime, gara);
        AmbienteTest env;
        ImpostaOrologio(iscrizioni);
        const qint32 idMan = fixture::manifestazione({{"Nom", "Iscrizioni"}});
        QVERIFY(LavoriDiUscita().isEmpty());
        const QString vecchia = env.percorso("Backup/" + NomeCopiaGiornaliera(iscrizioni.date()));
        env.apriDatabase();
        fixture::equipaggio(idMan);
        ImpostaOrologio(gara);
        QVERIFY(LavoriDiUscita().isEmpty());
        const QString dellaGara = env.percorso("Backup/" + NomeCopiaGiornaliera(gara.date()));
        const QByteArray archivio = leggi(FileDatabase());
        QCOMPARE(leggi(dellaGara), archivio);
        QVERIFY(leggi(vecchia) != archivio);
        const QString attesa = "\n\nUltima Copia Giornaliera:\n" + QDir::toNativeSeparators(dellaGara) + "\n\n";
        QVERIFY2(TestoArchivioDanneggiato("x").contains(attesa), qPrintable(TestoArchivioDanneggiato("x")));
        QVERIFY(TestoArchivioMancante(true).contains(attesa));

        // The start itself, the file gone, on the next day by a clock still wrong.
        ImpostaOrologio(gara.addDays(1));
        QVERIFY(QFile::rename(FileDatabase(), env.percorso("accantonato.mdb")));
        env.messaggi.rispondi(Risposta::No);
        QVERIFY(AvviaArchivio().chiusoDallUtente);
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QVERIFY2(env.messaggi.ultimo().testo.contains(attesa), qPrintable(env.messaggi.ultimo().testo));
        QVERIFY(leggi(FileUltimaCopia()).split('\n').at(1).startsWith(NomeCopiaGiornaliera(gara.date()).toUtf8() + ' '));
    }

    // The record is read like any file hands and crashes touch: a record that is not, line by
    // line, a name the exit writes with the state of its copy is no record, and the way back is
    // the latest day's last copy, as without one. A line whose copy is not in Backup in that state
    // (gone, a link, a folder, written again since) gives way to the line before it, and a copy
    // written again since is newer than every copy the record knows. Nothing outside Backup is
    // ever named.
    void recordDellUltimaCopia_data()
    {
        // %g, %i: the lines of the race's copy and of the registration's as the exit writes them;
        // %b: the Backup folder.
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("forma"); // file, folder, link (the record a link to a sound one)
        QTest::addColumn<QString>("nominata"); // the copy named: the race's or the registration's
        const QString gara = "tarvodb-01-01-2010.mdb", iscrizioni = "tarvodb-14-06-2026.mdb";
        QTest::newRow("sound") << QByteArray("%i%g") << "file" << gara;
        QTest::newRow("empty") << QByteArray() << "file" << iscrizioni;
        QTest::newRow("cut short") << QByteArray("%i%g#") << "file" << iscrizioni;
        QTest::newRow("no line end") << QByteArray("%i%g!") << "file" << iscrizioni;
        QTest::newRow("a name alone, as earlier versions wrote") << QByteArray("tarvodb-01-01-2010.mdb\n") << "file" << iscrizioni;
        QTest::newRow("a line of a name alone") << QByteArray("%itarvodb-01-01-2010.mdb\n") << "file" << iscrizioni;
        QTest::newRow("a number more") << QByteArray("%i%g+ 7") << "file" << iscrizioni;
        QTest::newRow("a number signed") << QByteArray("%i%g+") << "file" << iscrizioni;
        QTest::newRow("up a folder") << QByteArray("%i../tarvodb.mdb 1 1 1\n") << "file" << iscrizioni;
        QTest::newRow("up, copy name") << QByteArray("%i%g../Backup/") << "file" << iscrizioni;
        QTest::newRow("whole path") << QByteArray("%i%g%b/") << "file" << iscrizioni;
        QTest::newRow("damaged copy") << QByteArray("%itarvodb-01-01-2010-danneggiato.mdb 1 1 1\n") << "file" << iscrizioni;
        QTest::newRow("numbered by hand") << QByteArray("%itarvodb-01-01-2010-1.mdb 1 1 1\n") << "file" << iscrizioni;
        QTest::newRow("copy gone") << QByteArray("%i%gtarvodb-02-01-2010.mdb 1 1 1\n") << "file" << gara;
        QTest::newRow("copy is a link") << QByteArray("%i%gtarvodb-03-01-2010.mdb 1 1 1\n") << "file" << gara;
        QTest::newRow("copy is a folder") << QByteArray("%i%gtarvodb-04-01-2010.mdb 1 1 1\n") << "file" << gara;
        QTest::newRow("copy written again since") << QByteArray("%g~%i") << "file" << gara;
        QTest::newRow("long") << QByteArray(100000, 'x') << "file" << iscrizioni;
        QTest::newRow("too long") << QByteArray("%i%g*") << "file" << iscrizioni;
        QTest::newRow("nul") << QByteArray("%i%g\0\n", 6) << "file" << iscrizioni;
        QTest::newRow("record is a folder") << QByteArray() << "folder" << iscrizioni;
        QTest::newRow("record is a link") << QByteArray("%i%g") << "link" << iscrizioni;
    }
    void recordDellUltimaCopia()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, forma);
        QFETCH(QString, nominata);
        AmbienteTest env(false);
        const QString backup = env.percorso("Backup");
        // Copies begin as a database does: a copy that the record does not know must.
        const QByteArray archivio("SQLite format 3", 16);
        scrivi(backup + "/tarvodb-01-01-2010.mdb", archivio + "della gara");
        scrivi(backup + "/tarvodb-01-01-2010-danneggiato.mdb", archivio + "danneggiata");
        scrivi(backup + "/tarvodb-01-01-2010-1.mdb", archivio + "a mano");
        scrivi(backup + "/tarvodb-14-06-2026.mdb", archivio + "delle iscrizioni");
        scrivi(env.percorso("tarvodb.mdb"), "fuori");
        scrivi(env.percorso("altrove.mdb"), "altrove");
        QVERIFY(QFile::link(env.percorso("altrove.mdb"), backup + "/tarvodb-03-01-2010.mdb"));
        QVERIFY(QDir().mkpath(backup + "/tarvodb-04-01-2010.mdb"));
        // A line as the exit writes it, from the copy's own state on the disk; "~": its time of
        // writing one tick off.
        const auto riga = [&](const QString &nome, qint64 scarto = 0) {
            struct stat st {};
            if (::lstat(QFile::encodeName(backup + "/" + nome).constData(), &st) != 0) return QByteArray("?");
            return QFile::encodeName(nome) + ' ' + QByteArray::number(qint64(st.st_size)) + ' '
                   + QByteArray::number(qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec + scarto)
                   + ' ' + QByteArray::number(quint64(st.st_ino)) + '\n';
        };
        QByteArray righe = record;
        QByteArray g = riga("tarvodb-01-01-2010.mdb");
        if (righe.contains("%g~")) {
            righe.replace("%g~", riga("tarvodb-01-01-2010.mdb", 1));
        } else if (righe.endsWith("%g#")) {
            righe.replace("%g#", g.left(g.size() - 5));
        } else if (righe.endsWith("%g!")) {
            g.chop(1);
            righe.replace("%g!", g);
        } else if (righe.endsWith("%g+ 7")) {
            g.chop(1);
            righe.replace("%g+ 7", g + " 7\n");
        } else if (righe.endsWith("%g+")) {
            righe.replace("%g+", g.replace(" ", " +"));
        } else if (righe.endsWith("%g../Backup/")) {
            righe.replace("%g../Backup/", "../Backup/" + g);
        } else if (righe.endsWith("%g%b/")) {
            righe.replace("%g%b/", QFile::encodeName(backup) + "/" + g);
        } else if (righe.endsWith("%g*")) {
            QByteArray molte;
            while (molte.size() <= 4 * 1024 * 1024) molte += g;
            righe.replace("%g*", molte);
        }
        righe.replace("%g", g);
        righe.replace("%i", riga("tarvodb-14-06-2026.mdb"));
        if (forma == "folder") {
            QVERIFY(QDir().mkpath(FileUltimaCopia()));
        } else if (forma == "link") {
            scrivi(env.percorso("record.txt"), righe);
            QVERIFY(QFile::link(env.percorso("record.txt"), FileUltimaCopia()));
        } else {
            scrivi(FileUltimaCopia(), righe);
        }
        QCOMPARE(UltimaCopiaGiornaliera(), backup + "/" + nominata);
    }

    // An exit that writes its copy but not the record says so and leaves the old record as it
    // was: the copy it does not know is newer than all it knows, and the start names it, though
    // a clock fallen back to 2010 named it before the copy the record knows.
    void registroNonScritto()
    {
        AmbienteTest env;
        ImpostaOrologio(QDateTime(QDate(2026, 6, 12), QTime(21, 0)));
        QVERIFY(LavoriDiUscita().isEmpty());
        const QByteArray record = leggi(FileUltimaCopia());
        QVERIFY(record.startsWith("tarvodb-12-06-2026.mdb "));
        bloccaTemporaneo(FileUltimaCopia());
        env.apriDatabase();
        ImpostaOrologio(QDateTime(QDate(2010, 1, 1), QTime(3, 0)));
        const QStringList errori = LavoriDiUscita();
        QCOMPARE(errori.size(), 1);
        QCOMPARE(errori[0], QString::fromUtf8("Impossibile Registrare Quale Copia Giornaliera È l'Ultima:\n")
                                + QDir::toNativeSeparators(FileUltimaCopia()) + QString::fromUtf8(
                                    "\nAl Posto del File C'è una Cartella"));
        QCOMPARE(leggi(env.percorso("Backup/tarvodb-01-01-2010.mdb")), leggi(FileDatabase()));
        QCOMPARE(leggi(FileUltimaCopia()), record);
        QCOMPARE(UltimaCopiaGiornaliera(), env.percorso("Backup/tarvodb-01-01-2010.mdb"));
    }

    // With no database and only the copy of a damaged file in Backup, the start asks as it does
    // beside a sound copy, and names that copy; No leaves the folder as it was.
    void soloCopiaDanneggiata()
    {
        AmbienteTest env(false);
        const QString danneggiata = env.percorso("Backup/tarvodb-05-03-2010-danneggiato.mdb");
        scrivi(danneggiata, "danneggiata");
        env.messaggi.rispondi(Risposta::No);
        QVERIFY(AvviaArchivio().chiusoDallUtente);
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(env.messaggi.ultimo().titolo, "Archivio Mancante");
        QVERIFY2(env.messaggi.ultimo().testo.contains(
                     "\n\nResta Solo la Copia di un Archivio Danneggiato:\n" + QDir::toNativeSeparators(danneggiata)),
                 qPrintable(env.messaggi.ultimo().testo));
        QVERIFY(!QFileInfo::exists(FileDatabase()));
    }

    // The day's second exit counts what the file and today's copy hold; the bar moves while it
    // counts, in order, and the copy then goes on from where the counting ended.
    void barraDelConteggio()
    {
        AmbienteTest env;
        ImpostaOrologio(QDateTime(QDate(2010, 3, 5), QTime(9, 0)));
        const qint32 idMan = fixture::manifestazione();
        fixture::prova(idMan);
        fixture::equipaggio(idMan);
        // Timing records enough for several counting steps, as a season's file has.
        db::esegui("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<45000) "
                   "INSERT INTO Rilevamenti (IDPro_FK, IDEqu_FK, TPar, TArr) "
                   "SELECT 1, 1, iif(i%3=0, '10:00:00:00', ''), '' FROM n");
        QVERIFY(LavoriDiUscita().isEmpty());
        env.apriDatabase();
        fixture::equipaggio(idMan);
        env.chiudiDatabase();
        ImpostaOrologio(QDateTime(QDate(2010, 3, 5), QTime(18, 0)));
        QList<double> passi;
        QCOMPARE(CopiaGiornaliera({}, [&](double f) { passi << f; }), QStringList());
        QList<double> conteggio;
        for (double f : passi)
            if (f > 0.4 && f < 0.55) conteggio << f;
        QVERIFY2(conteggio.size() >= 8, qPrintable(QString::number(conteggio.size())));
        QVERIFY(std::is_sorted(conteggio.cbegin(), conteggio.cend()));
        QVERIFY(conteggio.first() < 0.45 && conteggio.last() > 0.5);
        QCOMPARE(passi.last(), 1.0);
        const std::optional<ContenutoArchivio> contenuto = LeggiContenuto(FileDatabase());
        QVERIFY(contenuto);
        env.apriDatabase();
        QCOMPARE(contenuto->value("Rilevamenti"), fixture::conta("SELECT count(*) FROM Rilevamenti"));
        QCOMPARE(contenuto->value("Rilevamenti con un Tempo"),
                 fixture::conta("SELECT count(*) FROM Rilevamenti WHERE TPar<>'' OR TArr<>''"));
    }

    // Counting a file moves the bar as its pages are read, also where the time goes before the
    // timing records (the opening of a copy cold from the disk, a count of one large table): here
    // the bulk is the crews, and there is no timing record at all.
    void barraPrimaDeiRilevamenti()
    {
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione();
        db::esegui("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<20000) "
                   "INSERT INTO Equipaggi (IDMan_FK, Num, Cog) SELECT ?, i, printf('%0200d', i) FROM n",
                   {idMan});
        env.chiudiDatabase();
        QList<double> passi;
        const std::optional<ContenutoArchivio> contenuto =
            LeggiContenuto(FileDatabase(), [&](double f) { passi << f; });
        QVERIFY(contenuto);
        QCOMPARE(contenuto->value("Equipaggi"), 20000);
        QVERIFY(std::is_sorted(passi.cbegin(), passi.cend()));
        const auto inCorso = std::count_if(passi.cbegin(), passi.cend(), [](double f) { return f > 0 && f < 1; });
        QVERIFY2(inCorso >= 5, qPrintable(QString::number(inCorso)));
        QCOMPARE(passi.last(), 1.0);
    }

    // A live file damaged inside never takes the place of a sound daily copy: it goes beside it
    // under the damaged name, and the user is told which copy remains.
    void copiaDiArchivioDanneggiato_data()
    {
        QTest::addColumn<bool>("copiaDiOggi");
        QTest::addColumn<QString>("rimasta");
        QTest::newRow("today's copy kept") << true << "Resta la Copia Precedente di Oggi:\n%1";
        QTest::newRow("no copy today") << false << "Resta l'Ultima Copia Giornaliera:\n%1";
    }
    void copiaDiArchivioDanneggiato()
    {
        QFETCH(bool, copiaDiOggi);
        QFETCH(QString, rimasta);
        AmbienteTest env;
        fixture::manifestazione({{"Nom", "Sana"}});
        ImpostaOrologio(QDateTime(QDate(2010, copiaDiOggi ? 3 : 2, copiaDiOggi ? 5 : 28), QTime(9, 0)));
        QVERIFY(LavoriDiUscita().isEmpty());
        const QString sana = QDir::toNativeSeparators(env.percorso(
            copiaDiOggi ? "Backup/tarvodb-05-03-2010.mdb" : "Backup/tarvodb-28-02-2010.mdb"));
        const QByteArray copiaSana = leggi(sana);

        ImpostaOrologio(QDateTime(QDate(2010, 3, 5), QTime(18, 0)));
        danneggiaPagina(FileDatabase());
        const QStringList errori = CopiaGiornaliera();
        QCOMPARE(errori.size(), 1);
        const QString danneggiata =
            QDir::toNativeSeparators(env.percorso("Backup/tarvodb-05-03-2010-danneggiato.mdb"));
        QVERIFY2(errori[0].startsWith(QString::fromUtf8("Archivio Danneggiato: la Copia Giornaliera "
                                                        "Non \u00E8 Stata Sostituita.\n")
                                      + QDir::toNativeSeparators(FileDatabase())
                                      + "\nLa Verifica Ha Trovato Parti del File Illeggibili o "
                                        "Incoerenti ("),
                 qPrintable(errori[0]));
        QVERIFY2(errori[0].contains("\n\n" + rimasta.arg(sana) + "\n\n"), qPrintable(errori[0]));
        QVERIFY2(errori[0].endsWith(QString::fromUtf8("L'Archivio Danneggiato \u00E8 Stato Copiato "
                                                      "in:\n")
                                    + danneggiata),
                 qPrintable(errori[0]));
        QCOMPARE(leggi(sana), copiaSana);
        QCOMPARE(leggi(danneggiata), leggi(FileDatabase()));
        QCOMPARE(copie(env).size(), 2);
    }

    // The start-up check of a damaged file names the latest daily copy (by its day, never a copy
    // kept as damaged) and the way back, in Italian with SQLite's words in brackets, and asks: No
    // (the default) closes, Yes goes on and the exit then copies the file only under the damaged
    // name. After a run cut short every index is compared with its table; after a normal end every
    // page is read. A sound file asks nothing.
    void avvioConArchivioDanneggiato_data()
    {
        QTest::addColumn<QString>("danno"); // "", "indice", "pagina"
        QTest::addColumn<bool>("fineIrregolare");
        QTest::addColumn<bool>("prosegui");
        QTest::newRow("sound") << "" << true << false;
        QTest::newRow("index at odds, run cut short, close") << "indice" << true << false;
        QTest::newRow("index at odds, run cut short, go on") << "indice" << true << true;
        QTest::newRow("page damaged, normal end, close") << "pagina" << false << false;
        QTest::newRow("page damaged, normal end, go on") << "pagina" << false << true;
    }
    void avvioConArchivioDanneggiato()
    {
        QFETCH(QString, danno);
        QFETCH(bool, fineIrregolare);
        QFETCH(bool, prosegui);
        const bool danneggiato = !danno.isEmpty();
        AmbienteTest env;
        fixture::manifestazione();
        for (const char *nome : {"tarvodb-28-02-2010.mdb", "tarvodb-05-03-2010.mdb",
                                 "tarvodb-06-03-2010-danneggiato.mdb", "tarvodb-99-03-2010.mdb"})
            scrivi(env.percorso(QStringLiteral("Backup/") + nome), QByteArray("SQLite format 3", 16) + "copia");
        env.chiudiDatabase();
        if (danno == "indice") danneggiaIndice(FileDatabase());
        if (danno == "pagina") danneggiaPagina(FileDatabase());
        env.messaggi.rispondi(prosegui ? Risposta::Si : Risposta::No);

        const EsitoAvvio esito = AvviaArchivio(fineIrregolare);
        QCOMPARE(esito.errore.isEmpty(), !danneggiato || prosegui);
        QCOMPARE(esito.chiusoDallUtente, danneggiato && !prosegui);
        QCOMPARE(Conn().isOpen(), !danneggiato || prosegui);
        QCOMPARE(env.messaggi.boxes.size(), danneggiato ? 1 : 0);
        if (!danneggiato) return;
        const Box &box = env.messaggi.ultimo();
        QCOMPARE(box.titolo, "Archivio Danneggiato");
        QCOMPARE(box.pulsanti, Pulsanti::SiNo);
        QCOMPARE(box.predefinita, Risposta::No);
        QVERIFY2(box.testo.startsWith(QString::fromUtf8("Il File dell'Archivio \u00E8 Danneggiato:\n")
                                      + QDir::toNativeSeparators(FileDatabase())
                                      + "\nLa Verifica Ha Trovato Parti del File Illeggibili o "
                                        "Incoerenti ("),
                 qPrintable(box.testo));
        QVERIFY2(box.testo.contains("Ultima Copia Giornaliera:\n"
                                    + QDir::toNativeSeparators(
                                        env.percorso("Backup/tarvodb-05-03-2010.mdb"))
                                    + "\n"),
                 qPrintable(box.testo));
        QVERIFY(box.testo.contains("tarvodb.mdb-journal"));
        if (!prosegui) return;
        // Known damaged, the file goes beside today's copy whatever a quick look at it says.
        ImpostaOrologio(QDateTime(QDate(2010, 3, 5), QTime(18, 0)));
        const QStringList errori = LavoriDiUscita(esito.sessione);
        QCOMPARE(errori.size(), 1);
        QVERIFY2(errori[0].startsWith("Archivio Danneggiato"), qPrintable(errori[0]));
        QCOMPARE(leggi(env.percorso("Backup/tarvodb-05-03-2010.mdb")), QByteArray("SQLite format 3", 16) + "copia");
        QVERIFY(QFileInfo::exists(env.percorso("Backup/tarvodb-05-03-2010-danneggiato.mdb")));
    }

    // A write cut off in the middle of a transaction leaves a hot journal beside the file. A copy
    // put back over the file with the journal left there gets the crashed file's pages played
    // into it, and the start says so; put back the README's way (file and journal moved aside)
    // it opens as exactly the copy's data.
    void ripristinoDopoInterruzione_data()
    {
        QTest::addColumn<bool>("spostaGiornale");
        QTest::newRow("README's way") << true;
        QTest::newRow("journal left beside") << false;
    }
    void ripristinoDopoInterruzione()
    {
        QFETCH(bool, spostaGiornale);
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione({{"Nom", "Giorno Uno"}});
        const auto iscrivi = [idMan] {
            db::Transazione t;
            for (int i = 0; i < 500; ++i) fixture::equipaggio(idMan);
            t.commit();
        };
        fixture::prova(idMan);
        fixture::prova(idMan);
        iscrivi();
        ImpostaOrologio(QDateTime(QDate(2010, 3, 5), QTime(18, 0)));
        QVERIFY(LavoriDiUscita().isEmpty());
        const QString copia = env.percorso("Backup/tarvodb-05-03-2010.mdb");
        const QStringList datiCopia = righeArchivio(copia);

        // The next day: more crews, then a transaction that spills its pages into the file and
        // never ends.
        env.apriDatabase();
        iscrivi();
        env.chiudiDatabase();
        const QString file = FileDatabase();
        std::fflush(nullptr);
        const pid_t figlio = ::fork();
        if (figlio == 0) {
            QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "figlio");
            c.setDatabaseName(file);
            if (!c.open()) ::_exit(1);
            QSqlQuery q(c);
            q.exec("PRAGMA cache_size=10");
            q.exec("BEGIN");
            q.exec("UPDATE Rilevamenti SET TPar='10:00:00:00', TArr='11:00:00:00'");
            ::raise(SIGKILL);
        }
        int stato = 0;
        QCOMPARE(::waitpid(figlio, &stato, 0), figlio);
        QVERIFY(WIFSIGNALED(stato));
        QVERIFY(QFileInfo(file + "-journal").size() > 0);

        if (spostaGiornale) {
            QDir().mkpath(env.percorso("accantonati"));
            for (const char *suffisso : {"", "-journal", "-wal", "-shm"})
                if (QFileInfo::exists(file + suffisso))
                    QVERIFY(QFile::rename(file + suffisso,
                                          env.percorso(QStringLiteral("accantonati/tarvodb.mdb") + suffisso)));
        } else {
            QVERIFY(QFile::remove(file));
        }
        QVERIFY(QFile::copy(copia, file));

        bool chiuso = false;
        const QString errore = AvviaDatabase(&chiuso);
        if (spostaGiornale) {
            QCOMPARE(errore, QString());
            QCOMPARE(env.messaggi.boxes.size(), 0);
            env.chiudiDatabase();
            QCOMPARE(righeArchivio(file), datiCopia);
        } else {
            QVERIFY(chiuso);
            QCOMPARE(env.messaggi.boxes.size(), 1);
            QCOMPARE(env.messaggi.ultimo().titolo, "Archivio Danneggiato");
        }
    }

    // A data folder on a read-only disk is told in Italian: the folder that cannot be made, or
    // the file that can be read but not written.
    void cartellaDatiInSolaLettura_data()
    {
        QTest::addColumn<bool>("archivioPresente");
        QTest::newRow("folder to be made") << false;
        QTest::newRow("database there") << true;
    }
    void cartellaDatiInSolaLettura()
    {
        QFETCH(bool, archivioPresente);
        if (::geteuid() != 0) QSKIP("mounting a read-only disk needs root");
        AmbienteTest env(false);
        const QByteArray disco = QFile::encodeName(env.percorso("disco"));
        QVERIFY(QDir().mkpath(env.percorso("disco")));
        if (::mount("tmpfs", disco.constData(), "tmpfs", 0, "size=4m") != 0)
            QSKIP("no disk could be mounted");
        const auto smonta = qScopeGuard([&] { ::umount2(disco.constData(), MNT_DETACH); });
        const QString dati = env.percorso("disco/dati");
        qputenv("TARVO_DIR", QFile::encodeName(dati));
        if (archivioPresente) {
            QVERIFY(QDir().mkpath(dati));
            ImpostaPercorsoDati();
            env.apriDatabase();
            env.chiudiDatabase();
        }
        QCOMPARE(::mount(nullptr, disco.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
        const EsitoAvvio esito = AvviaArchivio();
        qputenv("TARVO_DIR", QFile::encodeName(env.cartella()));
        QVERIFY(!Conn().isOpen());
        QVERIFY2(esito.errore.startsWith(archivioPresente
                                             ? QString::fromUtf8("L'Archivio Può Essere Letto ma Non Scritto:\n")
                                             : QString::fromUtf8("Impossibile Creare la Cartella dei Dati:\n")
                                                   + QDir::toNativeSeparators(dati)
                                                   + QString::fromUtf8("\nIl Disco è in Sola Lettura")),
                 qPrintable(esito.errore));
        QVERIFY2(!esito.errore.contains("Read-only file system"), qPrintable(esito.errore));
    }

    void copiaSenzaCartellaPossibile()
    {
        AmbienteTest env;
        scrivi(env.percorso("Backup"), "un file, non una cartella");
        const QStringList errori = LavoriDiUscita();
        QCOMPARE(errori.size(), 1);
        QCOMPARE(errori[0], "Impossibile Creare la Cartella delle Copie:\n"
                                + QDir::toNativeSeparators(env.percorso("Backup"))
                                + QString::fromUtf8("\nEsiste Già un File con lo Stesso Nome"));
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
