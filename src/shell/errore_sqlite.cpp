#include "shell/errore_sqlite.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace db {

namespace {

// What a disk says when it fails under a file, rather than of the file: a medium that cannot be
// read, a device gone, no room left.
bool numeroDelDisco(int numero)
{
    switch (numero) {
    case EIO:
    case ENXIO:
    case ENODEV:
    case ENOSPC: return true;
    default: return false;
    }
}

// The error number the system gave the last failing call on the connection's database file.
int ultimoDelFile(sqlite3 *db)
{
    int numero = 0;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &numero) != SQLITE_OK) return 0;
    return numero;
}

// Opens the file and reads its first bytes, as SQLite's opening does: 0, or the system's number.
int sondaFile(const QString &file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return errno;
    char inizio[100];
    const int errore = ::pread(fd, inizio, sizeof inizio, 0) < 0 ? errno : 0;
    ::close(fd);
    return errore;
}

} // namespace

int GuastoDelDisco(int codice, sqlite3 *db)
{
    if (codice == SQLITE_IOERR_NOMEM) return 0;
    const int primario = codice & 0xff;
    if (primario != SQLITE_IOERR && primario != SQLITE_CORRUPT && primario != SQLITE_CANTOPEN
        && primario != SQLITE_FULL)
        return 0;
    int sistema = 0;
    if (db) {
        sistema = sqlite3_system_errno(db);
        if (!numeroDelDisco(sistema))
            if (const int ultimo = ultimoDelFile(db)) sistema = ultimo;
    }
    if (numeroDelDisco(sistema)) return sistema;
    // The system named another cause (a lock refused, a permission): it is told as SQLite tells it.
    if (sistema) return 0;
    // An I/O error whose number SQLite did not keep came from the system all the same.
    if (primario == SQLITE_IOERR || codice == SQLITE_IOERR_CORRUPTFS) return EIO;
    return 0;
}

int GuastoDelDisco(const QSqlError &errore, const QSqlDatabase &conn, const QString &file)
{
    bool ok = false;
    const int codice = errore.nativeErrorCode().toInt(&ok);
    if (!ok) return 0;
    sqlite3 *db = nullptr;
    if (conn.isOpen() && conn.driver()) {
        const QVariant h = conn.driver()->handle();
        if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0) db = *static_cast<sqlite3 *const *>(h.constData());
    }
    const int primario = codice & 0xff;
    if (!db && !file.isEmpty()
        && (primario == SQLITE_CANTOPEN || primario == SQLITE_IOERR || primario == SQLITE_CORRUPT)) {
        if (const int sistema = sondaFile(file); numeroDelDisco(sistema)) return sistema;
    }
    return GuastoDelDisco(codice, db);
}

bool ScritturaDelDisco(int codice)
{
    switch (codice) {
    case SQLITE_FULL:
    case SQLITE_IOERR_WRITE:
    case SQLITE_IOERR_FSYNC:
    case SQLITE_IOERR_DIR_FSYNC:
    case SQLITE_IOERR_TRUNCATE:
    case SQLITE_IOERR_DELETE:
    case SQLITE_IOERR_DIR_CLOSE: return true;
    default: return false;
    }
}

int RifiutoDiScrittura(int codice, sqlite3 *db)
{
    if (!db || !ScritturaDelDisco(codice)) return 0;
    const auto rifiuto = [](int n) { return n == EROFS || n == EACCES || n == EPERM || n == EDQUOT; };
    if (const int sistema = sqlite3_system_errno(db); rifiuto(sistema)) return sistema;
    if (const int ultimo = ultimoDelFile(db); rifiuto(ultimo)) return ultimo;
    return 0;
}

bool GiornaleNonRipristinato(int codice)
{
    switch (codice) {
    case SQLITE_READONLY_ROLLBACK:
    case SQLITE_READONLY_RECOVERY:
    case SQLITE_BUSY_RECOVERY: return true;
    default: return false;
    }
}

bool RigaNonLetta(const QString &riga)
{
    static const QRegularExpression codice(QStringLiteral("error code=(\\d+)"));
    const QRegularExpressionMatch m = codice.match(riga);
    return m.hasMatch() && GuastoDelDisco(m.captured(1).toInt()) != 0;
}

} // namespace db
