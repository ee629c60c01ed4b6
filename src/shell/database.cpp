#include "shell/database.h"

#include "shell/db.h"
#include "shell/errore_sqlite.h"
#include "platform/lavori_in_corso.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <chrono>
#include <sqlite3.h>
#include <thread>

QString PercorsoDati;
qint32 IDManCorrente = 0;
qint32 IDEquRicerca = 0;

namespace {

const QString nomeConn = QStringLiteral("Conn");
const QString nomeConnShape = QStringLiteral("ConnShape");

void chiudi(const QString &nome);

QString &programmaScelto()
{
    static QString c;
    return c;
}

[[noreturn]] void abbandona(QSqlDatabase &conn, const QString &nome, const QSqlError &e)
{
    conn = QSqlDatabase();
    chiudi(nome);
    throw db::ErroreSQLite(e);
}

// The writes of ours held now (ScritturaAParte), in any thread: the one count, which the close
// waits on and the busy handler reads.
LavoriInCorso &scrittureAParte()
{
    static auto *s = new LavoriInCorso;
    return *s;
}

std::function<void()> &avvisoAttesa()
{
    static std::function<void()> a;
    return a;
}

// How long a statement waits for a lock held by anyone else before it fails as busy.
constexpr auto AttesaMassima = std::chrono::milliseconds(5000);
// From when a read of the GUI thread held up by our own write shows that it waits.
constexpr auto AttesaSilenziosa = std::chrono::milliseconds(300);

bool threadInterfaccia()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// SQLite's busy handler on each of our connections. Anyone's lock is waited for up to
// AttesaMassima, as the busy timeout did. Beyond that the GUI thread goes on waiting for as long
// as a write of ours runs in another thread: that write's transaction may hold the file for
// seconds on a slow disk (a spill of a large table, then every sync to the commit), and a read of
// the main window that failed there would fail for nothing the user did. Such a write never waits
// for the GUI thread's reads (they hold no lock while they wait), and its own connection keeps the
// plain timeout, so the wait ends with it. Other threads keep the plain timeout.
int attendiBlocco(void *, int volte)
{
    using Orologio = std::chrono::steady_clock;
    thread_local Orologio::time_point inizio;
    thread_local bool avvisato = false;
    const Orologio::time_point ora = Orologio::now();
    if (volte == 0) {
        inizio = ora;
        avvisato = false;
    }
    const auto trascorso = ora - inizio;
    const bool nostra = scrittureAParte().quanti() > 0 && threadInterfaccia();
    if (trascorso >= AttesaMassima && !nostra) return 0;
    if (nostra && trascorso >= AttesaSilenziosa && !avvisato) {
        avvisato = true;
        if (avvisoAttesa()) avvisoAttesa()();
    }
    // Short steps first, as SQLite's own timeout takes them: most locks are gone in a moment.
    std::this_thread::sleep_for(std::chrono::milliseconds(volte < 10 ? 1 + volte : 20));
    return 1;
}

QSqlDatabase apri(const QString &nome)
{
    if (QSqlDatabase::contains(nome)) chiudi(nome);
    QSqlDatabase conn = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
    conn.setDatabaseName(FileDatabase());
    if (!conn.open()) abbandona(conn, nome, conn.lastError());
    // Grids, the report connection and our writes in other threads reach the same file: wait for
    // a lock rather than fail (attendiBlocco).
    if (const QVariant h = conn.driver()->handle(); h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
        sqlite3_busy_handler(*static_cast<sqlite3 *const *>(h.constData()), attendiBlocco, nullptr);
    // SQLite opens any file lazily; read the schema now so a file that is not a database fails
    // here, with its own message, and not in the middle of the first caller.
    QSqlError errore;
    {
        QSqlQuery q(conn);
        if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) errore = q.lastError();
        // A whole event's timing records outgrow SQLite's default page cache of 2 MB many times
        // over, and every classification rereads them: let them stay cached (32 MB at most,
        // taken only as pages are read).
        else if (!q.exec(QStringLiteral("PRAGMA cache_size=-32768"))) errore = q.lastError();
    }
    if (errore.isValid()) abbandona(conn, nome, errore);
    return conn;
}

// Refuses (db::Errore) while a statement of ours is still open on the connection, leaving it open.
void chiudi(const QString &nome)
{
    {
        QSqlDatabase conn = QSqlDatabase::database(nome, false);
        db::VerificaChiusura(conn);
        conn.close();
    }
    QSqlDatabase::removeDatabase(nome);
}

} // namespace

ScritturaAParte::ScritturaAParte() { scrittureAParte().inizia(); }

ScritturaAParte::~ScritturaAParte() { scrittureAParte().finisce(); }

bool ScrittureAParteInCorso() { return scrittureAParte().quanti() > 0; }

void AttendiScrittureAParte() { scrittureAParte().attendiNessuno(); }

void ImpostaAvvisoAttesaScrittura(std::function<void()> avviso) { avvisoAttesa() = std::move(avviso); }

QString PercorsoProgramma()
{
    return programmaScelto().isEmpty() ? QDir::cleanPath(QCoreApplication::applicationDirPath())
                                       : programmaScelto();
}

void ImpostaPercorsoProgramma(const QString &cartella)
{
    programmaScelto() = cartella.isEmpty() ? QString() : QDir::cleanPath(cartella);
}

void ImpostaPercorsoDati()
{
    const QString dir = qEnvironmentVariable("TARVO_DIR");
    // Absolute, so that the updater and the program it restarts (in the program folder, with
    // TARVO_DIR inherited) find the same folder.
    PercorsoDati = dir.isEmpty() ? PercorsoProgramma() : QDir::cleanPath(QDir(dir).absolutePath());
}

QString FileDatabase() { return QDir(PercorsoDati).filePath(QLatin1String(NomeFileDatabase)); }

QSqlDatabase Conn() { return QSqlDatabase::database(nomeConn, false); }
QSqlDatabase ConnShape() { return QSqlDatabase::database(nomeConnShape, false); }

void ApriDatabase()
{
    apri(nomeConnShape);
    try {
        apri(nomeConn);
    } catch (...) {
        chiudi(nomeConnShape);
        throw;
    }
}

void ChiudiDatabase()
{
    if (!QSqlDatabase::contains(nomeConn) || !Conn().isOpen())
        throw db::Errore(-1, QStringLiteral("Database non aperto"));
    // Both checked before either closes: a refusal leaves both open.
    db::VerificaChiusura(Conn());
    db::VerificaChiusura(ConnShape());
    scrittureAParte().attendiNessuno();
    chiudi(nomeConn);
    chiudi(nomeConnShape);
}

void RiapriDatabase()
{
    ChiudiDatabase();
    ApriDatabase();
}

QSqlDatabase ApriConnessione(const QString &nome) { return apri(nome); }

void ChiudiConnessione(const QString &nome) { chiudi(nome); }
