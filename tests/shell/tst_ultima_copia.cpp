// Which daily copy the start names as the way back, after exits stopped at every step between the
// copy and its record, killed at random instants, or run by earlier versions, under a clock that
// is sometimes wrong. The truth is read from the copies themselves: each round of work adds one
// event and nothing is deleted, so the copy with the most events holds the latest data.

#include "platform/orologio.h"
#include "platform/spostamenti.h"
#include "shell/avvio.h"
#include "shell/database.h"
#include "shell/uscita.h"
#include "support/ambiente.h"
#include "support/costruttore.h"
#include "support/interruzione.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The events a file holds; -1 when it does not open as a database.
int eventi(const QString &file)
{
    int n = -1;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("verita"));
        c.setDatabaseName(file);
        c.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (c.open()) {
            QSqlQuery q(c);
            if (q.exec(QStringLiteral("SELECT count(*) FROM Manifestazioni")) && q.next())
                n = q.value(0).toInt();
        }
        c.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("verita"));
    return n;
}

// The whole copies in Backup as the disk holds them, with the events each holds: every plain
// file under a daily copy's name (these rounds make no copy of a damaged file, and a copy on its
// way is under a temporary name).
QMap<QString, int> copieVere()
{
    QMap<QString, int> copie;
    for (const QFileInfo &f : QDir(CartellaCopie()).entryInfoList({QStringLiteral("tarvodb-*.mdb")},
                                                                  QDir::Files | QDir::Hidden))
        if (!f.isSymLink()) copie[f.fileName()] = eventi(f.filePath());
    return copie;
}

// The copy the start names as the way back, read from its question with the database moved
// away meanwhile (the user's No closes it).
QString copiaNominata(AmbienteTest &env)
{
    const QString via = env.percorso(QStringLiteral("accantonato.mdb"));
    if (!QFile::rename(FileDatabase(), via)) return QStringLiteral("(database not moved)");
    env.messaggi.boxes.clear();
    env.messaggi.rispondi(Risposta::No);
    const bool chiuso = AvviaArchivio().chiusoDallUtente;
    // Without a question the start made a new database: it goes, and the user's comes back.
    if (Conn().isOpen()) ChiudiDatabase();
    if (!chiuso) QFile::remove(FileDatabase());
    QFile::rename(via, FileDatabase());
    if (!chiuso || env.messaggi.boxes.size() != 1) return QStringLiteral("(no question)");
    static const QRegularExpression nome(QStringLiteral("\nUltima Copia Giornaliera:\n([^\n]*)\n"));
    const QRegularExpressionMatch m = nome.match(env.messaggi.ultimo().testo);
    return m.hasMatch() ? QFileInfo(m.captured(1)).fileName() : env.messaggi.ultimo().testo;
}

// Invariant: the start names a copy that holds the latest data of all the whole copies in Backup.
// False, with why in dove, when it does not.
bool nominaLaPiuRecente(AmbienteTest &env, QString &dove)
{
    const QMap<QString, int> vere = copieVere();
    if (vere.isEmpty()) {
        if (UltimaCopiaGiornaliera().isEmpty()) return true;
        dove += QStringLiteral(": named %1 with no copy in Backup").arg(UltimaCopiaGiornaliera());
        return false;
    }
    const int ultima = *std::max_element(vere.cbegin(), vere.cend());
    const QString nominata = copiaNominata(env);
    if (vere.value(nominata, -2) == ultima) return true;
    QStringList tutte;
    for (auto it = vere.cbegin(); it != vere.cend(); ++it) tutte << QStringLiteral("%1: %2").arg(it.key()).arg(*it);
    dove += QStringLiteral(": named %1, copies %2").arg(nominata, tutte.join(QStringLiteral(", ")));
    return false;
}

// One round of the user's work: an event more in the database, closed for the exit that follows
// on giorno.
void lavoro(AmbienteTest &env, const QDate &giorno)
{
    env.apriDatabase();
    fixture::manifestazione({{QStringLiteral("Nom"), QStringLiteral("Giro")}});
    env.chiudiDatabase();
    ImpostaOrologio(QDateTime(giorno, QTime(12, 0)));
}

// The exit of a version that kept no record: today's copy deleted and the file copied under its
// name.
void uscitaSenzaRecord()
{
    const QString copia = QDir(CartellaCopie()).filePath(NomeCopiaGiornaliera(Oggi()));
    QDir().mkpath(CartellaCopie());
    QFile::remove(copia);
    QVERIFY(QFile::copy(FileDatabase(), copia));
}

// The exit of a version whose record was the name of its copy alone, written after the copy.
void uscitaConRecordDiUnNome()
{
    uscitaSenzaRecord();
    QFile record(FileUltimaCopia());
    QVERIFY(record.open(QIODevice::WriteOnly));
    record.write(NomeCopiaGiornaliera(Oggi()).toLatin1() + '\n');
}

// Who ran an exit of the history: this version, one that kept no record, one that recorded a name.
enum class Versione { Questa, SenzaRecord, UnNome };
struct Uscita {
    QDate giorno;
    Versione versione;
};

void storia(AmbienteTest &env, const QList<Uscita> &uscite)
{
    for (const Uscita &u : uscite) {
        lavoro(env, u.giorno);
        switch (u.versione) {
        case Versione::Questa: QCOMPARE(LavoriDiUscita(), QStringList()); break;
        case Versione::SenzaRecord: uscitaSenzaRecord(); break;
        case Versione::UnNome: uscitaConRecordDiUnNome(); break;
        }
    }
}

const QDate giugno13(2026, 6, 13), giugno14(2026, 6, 14), giugno15(2026, 6, 15);

// The exit in a process killed after dopoNs, or left to end when it is shorter. True when it was
// killed.
bool uscitaUccisa(qint64 dopoNs)
{
    std::fflush(nullptr);
    const pid_t figlio = ::fork();
    if (figlio == 0) {
        LavoriDiUscita();
        ::_exit(0);
    }
    if (figlio < 0) return false;
    QElapsedTimer trascorso;
    trascorso.start();
    int stato = 0;
    for (qint64 resta; (resta = dopoNs - trascorso.nsecsElapsed()) > 0;) {
        if (::waitpid(figlio, &stato, WNOHANG) == figlio) return false;
        const timespec attesa{0, long(std::min<qint64>(resta, 200000))};
        ::nanosleep(&attesa, nullptr);
    }
    ::kill(figlio, SIGKILL);
    ::waitpid(figlio, &stato, 0);
    return WIFSIGNALED(stato);
}

int passoFallito = 0;
int passiFatti = 0;

} // namespace

Q_DECLARE_METATYPE(QList<Uscita>)

class TestUltimaCopia : public QObject {
    Q_OBJECT
private slots:
    // The exit stopped at each of its steps from the copy whole under its temporary name to the
    // copy in place (the record's file written, renamed, the copy renamed), by a kill or by a disk
    // that fails there; then, after a kill, a second exit killed at the same step, and a third
    // that ends. The histories before are those where the names of the copies say another order
    // than their data: a clock a day ahead then put right, copies of versions that kept no record
    // or a record of one name.
    void arrestoAdOgniPasso_data()
    {
        QTest::addColumn<QList<Uscita>>("prima");
        QTest::addColumn<QDate>("giorno"); // of the exit stopped
        QTest::addColumn<bool>("guasto");  // a failing disk, not a kill
        const QList<Uscita> orologio{{giugno14, Versione::Questa}, {giugno13, Versione::Questa}};
        // Each row is a CTest entry of its own, named after it: the names are short.
        const QList<QPair<const char *, QList<Uscita>>> storie{
            // A clock a day ahead, then put right.
            {"clock ahead", orologio},
            // Then a copy of a version without a record, on a later day.
            {"clock ahead, unrecorded copy", orologio + QList<Uscita>{{giugno15, Versione::SenzaRecord}}},
            // Then our day's copy replaced by a version without a record.
            {"clock ahead, ours unrecorded", orologio + QList<Uscita>{{giugno13, Versione::SenzaRecord}}},
            // Copies of a version without a record only.
            {"unrecorded only", {{giugno13, Versione::SenzaRecord}, {giugno14, Versione::SenzaRecord}}},
            // Copies of a version that recorded a name.
            {"a name recorded", {{giugno13, Versione::UnNome}, {giugno14, Versione::UnNome}}},
        };
        for (const auto &[nome, uscite] : storie) {
            for (const QDate &giorno : {giugno13, QDate(2026, 6, 20)}) {
                QTest::addRow("%s, exit on %s", nome, qPrintable(giorno.toString("dd-MM")))
                    << uscite << giorno << false;
            }
            QTest::addRow("%s, failing disk", nome) << uscite << giugno13 << true;
        }
    }
    void arrestoAdOgniPasso()
    {
        QFETCH(QList<Uscita>, prima);
        QFETCH(QDate, giorno);
        QFETCH(bool, guasto);
        int passi = 0;
        for (int passo = 1;; ++passo) {
            AmbienteTest env(false);
            storia(env, prima);
            if (QTest::currentTestFailed()) return;
            QString dove = QStringLiteral("stopped at step %1").arg(passo);
            lavoro(env, giorno);
            bool fermata = false;
            if (guasto) {
                passoFallito = passo;
                passiFatti = 0;
                ImpostaPuntoInterruzione([] { return ++passiFatti == passoFallito ? EIO : 0; }, true);
                const QStringList errori = LavoriDiUscita();
                ImpostaPuntoInterruzione(nullptr);
                fermata = passiFatti >= passo;
                QCOMPARE(errori.isEmpty(), !fermata);
            } else {
                fermata = EseguiInterrotto(passo, [] { LavoriDiUscita(); }, true);
            }
            QVERIFY2(nominaLaPiuRecente(env, dove), qPrintable(dove));
            if (!fermata) break;
            ++passi;
            if (guasto) continue;
            lavoro(env, giorno);
            QVERIFY(EseguiInterrotto(passo, [] { LavoriDiUscita(); }, true));
            dove += QStringLiteral(", twice");
            QVERIFY2(nominaLaPiuRecente(env, dove), qPrintable(dove));
            lavoro(env, giorno);
            QCOMPARE(LavoriDiUscita(), QStringList());
            dove += QStringLiteral(", then an exit whole");
            QVERIFY2(nominaLaPiuRecente(env, dove), qPrintable(dove));
        }
        // The record's file written, renamed, and the copy renamed into place.
        QCOMPARE(passi, 3);
    }

    // Invariant: after every exit (whole, stopped at any of its steps, killed at a random instant,
    // or run by a version that kept no record), the start names a copy that holds the latest data
    // of all the whole copies in Backup. The clock runs a day ahead, a day behind or falls back to
    // 2010 at random; a version without a record runs on a right clock only, as the copies that no
    // record knows can be told apart by their names alone. TARVO_ULTIMA_COPIA_LUNGA: 300 rounds
    // (with QTEST_FUNCTION_TIMEOUT raised under ASan). Each row is a history of its own, so that
    // the rows run side by side.
    void uscitaACaso_data()
    {
        QTest::addColumn<quint32>("seme");
        for (quint32 seme = 61; seme <= 64; ++seme) QTest::newRow(QByteArray::number(seme)) << seme;
    }
    void uscitaACaso()
    {
        QFETCH(quint32, seme);
        const int giri = qEnvironmentVariableIsSet("TARVO_ULTIMA_COPIA_LUNGA") ? 300 : 10;
        QRandomGenerator caso(seme);
        AmbienteTest env(false);
        QDate vero(2026, 6, 1);
        lavoro(env, vero);
        QElapsedTimer cronometro;
        cronometro.start();
        QVERIFY(!uscitaUccisa(qint64(600) * 1000000000));
        const qint64 durata = cronometro.nsecsElapsed();
        int vecchie = 0, uccise = 0, fermate = 0, senzaRecord = 0;
        QStringList errori;
        // A short history goes on until each kind of exit has come at least once.
        const auto tutte = [&] { return fermate > 0 && uccise > 0 && senzaRecord > 0; };
        int giro = 1;
        for (; giro <= giri || (!tutte() && giro <= 4 * giri); ++giro) {
            if (caso.bounded(3) == 0) vero = vero.addDays(1);
            QDate orologio = vero;
            switch (caso.bounded(10)) {
            case 0: orologio = vero.addDays(1); break;
            case 1: orologio = vero.addDays(-1); break;
            case 2: orologio = QDate(2010, 1, 1); break;
            default: break;
            }
            lavoro(env, orologio);
            QString dove = QStringLiteral("round %1 on %2").arg(giro).arg(orologio.toString("dd-MM-yyyy"));
            const int azione = caso.bounded(100);
            if (azione < 10 && orologio == vero) {
                uscitaSenzaRecord();
                if (QTest::currentTestFailed()) return;
                ++senzaRecord;
                dove += QStringLiteral(", a version without a record");
            } else if (azione < 40) {
                const int passo = 1 + int(caso.bounded(4));
                fermate += EseguiInterrotto(passo, [] { LavoriDiUscita(); }, true);
                dove += QStringLiteral(", stopped at step %1").arg(passo);
            } else if (azione < 85) {
                const qint64 dopo = qint64(caso.bounded(1.2) * double(durata));
                uccise += uscitaUccisa(dopo);
                dove += QStringLiteral(", killed after %1 us").arg(dopo / 1000);
            } else {
                QCOMPARE(LavoriDiUscita(), QStringList());
                dove += QStringLiteral(", whole");
            }
            if (!nominaLaPiuRecente(env, dove)) {
                ++vecchie;
                errori << dove;
            }
        }
        qInfo("%d rounds: %d stopped at a step, %d killed, %d by a version without a record; "
              "%d named an older copy", giro - 1, fermate, uccise, senzaRecord, vecchie);
        QVERIFY2(errori.isEmpty(), qPrintable(errori.join('\n')));
        QVERIFY(tutte());
    }
};

TARVO_TEST_MAIN(TestUltimaCopia)
#include "tst_ultima_copia.moc"
