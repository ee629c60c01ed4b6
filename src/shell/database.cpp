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
#include <mutex>
#include <sqlite3.h>
#include <thread>
#include <utility>
#include <vector>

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

// The same writes, for what a wait for them shows: made with new for the same reason.
struct ElencoScritture {
    std::mutex m;
    std::vector<const ScritturaAParte *> scritture;
};
ElencoScritture &elencoScritture()
{
    static auto *e = new ElencoScritture;
    return *e;
}

std::function<void()> &attesaScritture()
{
    static std::function<void()> a;
    return a;
}

// How long a statement waits for a lock held by anyone else before it fails as busy.
constexpr auto AttesaMassima = std::chrono::milliseconds(5000);
// How often a wait without a window of its own looks whether the writes are over.
constexpr int IntervalloAttesaMs = 20;

// SQLite's busy handler on each of our connections: anyone's lock is waited for up to
// AttesaMassima, as the busy timeout did. A write of ours in another thread may hold the file for
// minutes on a slow disk (a spill of a large table, then every sync to the commit): the GUI thread
// never sleeps here for it, as its windows would freeze that long. Its statements wait for such a
// write before they begin, with the event loop running; one that meets it all the same fails busy
// at once, and its command says so.
int attendiBlocco(void *, int volte)
{
    using Orologio = std::chrono::steady_clock;
    thread_local Orologio::time_point inizio;
    const Orologio::time_point ora = Orologio::now();
    if (volte == 0) inizio = ora;
    if (ora - inizio >= AttesaMassima) return 0;
    if (scrittureAParte().quanti() > 0 && ThreadInterfaccia()) return 0;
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

ScritturaAParte::ScritturaAParte(const QString &testo) : testo_(testo)
{
    {
        const std::lock_guard l(elencoScritture().m);
        elencoScritture().scritture.push_back(this);
    }
    scrittureAParte().inizia();
}

ScritturaAParte::~ScritturaAParte()
{
    {
        const std::lock_guard l(elencoScritture().m);
        std::erase(elencoScritture().scritture, this);
    }
    scrittureAParte().finisce();
}

void ScritturaAParte::avanza(qint64 fatte, qint64 totale)
{
    totale_ = totale;
    fatte_ = fatte;
}

bool ScrittureAParteInCorso() { return scrittureAParte().quanti() > 0; }

StatoScrittureAParte LeggiStatoScrittureAParte()
{
    const std::lock_guard l(elencoScritture().m);
    if (elencoScritture().scritture.empty()) return {};
    const ScritturaAParte *s = elencoScritture().scritture.front();
    const qint64 totale = s->totale_;
    return {s->testo_, totale > 0 ? double(s->fatte_) / double(totale) : -1.0};
}

void AttendiScrittureAParte() { scrittureAParte().attendiNessuno(); }

void AttendiScrittureAParteInInterfaccia()
{
    if (scrittureAParte().quanti() == 0 || !ThreadInterfaccia()) return;
    if (attesaScritture()) {
        attesaScritture()();
        return;
    }
    AttendiConCiclo([] { return scrittureAParte().quanti() == 0; }, IntervalloAttesaMs);
}

void ImpostaAttesaScrittureAParte(std::function<void()> attesa) { attesaScritture() = std::move(attesa); }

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

namespace {

// The connection of a job's own thread (ConnessioneDelThread); empty on every other thread.
QString &connessioneDelThread()
{
    thread_local QString nome;
    return nome;
}

} // namespace

QSqlDatabase Conn()
{
    const QString &propria = connessioneDelThread();
    return QSqlDatabase::database(propria.isEmpty() ? nomeConn : propria, false);
}
QSqlDatabase ConnShape()
{
    const QString &propria = connessioneDelThread();
    return QSqlDatabase::database(propria.isEmpty() ? nomeConnShape : propria, false);
}

ConnessioneDelThread::ConnessioneDelThread(const QString &nome)
{
    apri(nome);
    connessioneDelThread() = nome;
}

ConnessioneDelThread::~ConnessioneDelThread()
{
    const QString nome = std::exchange(connessioneDelThread(), QString());
    try {
        if (QSqlDatabase::contains(nome)) chiudi(nome);
    } catch (const db::Errore &) {
        // A statement still open: the connection goes with the thread all the same.
        QSqlDatabase::removeDatabase(nome);
    }
}

void ApriDatabase()
{
    if (const QString &propria = connessioneDelThread(); !propria.isEmpty()) {
        apri(propria);
        return;
    }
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
    if (const QString &propria = connessioneDelThread(); !propria.isEmpty()) {
        // The job's own writes are this connection's: there is nobody else's to wait for.
        db::VerificaChiusura(Conn());
        chiudi(propria);
        return;
    }
    if (!QSqlDatabase::contains(nomeConn) || !Conn().isOpen())
        throw db::Errore(-1, QStringLiteral("Database non aperto"));
    // On the GUI thread the wait runs the event loop: done before the checks, which then hold.
    AttendiScrittureAParteInInterfaccia();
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

void ConConnessionePropria(const QString &nome, const std::function<void(QSqlDatabase)> &lavoro)
{
    try {
        lavoro(ApriConnessione(nome));
    } catch (...) {
        try {
            ChiudiConnessione(nome);
        } catch (...) {
            // The write's own failure is the one to tell.
        }
        throw;
    }
    ChiudiConnessione(nome);
}
