#include "shell/database.h"

#include "shell/db.h"
#include "shell/errore_sqlite.h"
#include "platform/lavori_in_corso.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>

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

QSqlDatabase apri(const QString &nome)
{
    if (QSqlDatabase::contains(nome)) chiudi(nome);
    QSqlDatabase conn = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
    conn.setDatabaseName(FileDatabase());
    // Grids and the report connection reach the same file: wait for a lock rather than fail.
    conn.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!conn.open()) abbandona(conn, nome, conn.lastError());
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

LavoriInCorso &scrittureAParte()
{
    static auto *s = new LavoriInCorso;
    return *s;
}

} // namespace

ScritturaAParte::ScritturaAParte() { scrittureAParte().inizia(); }

ScritturaAParte::~ScritturaAParte() { scrittureAParte().finisce(); }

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
