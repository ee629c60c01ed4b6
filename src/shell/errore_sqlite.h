#pragma once
// How a failure that SQLite reports reaches the user: an Italian sentence of what happened and of
// what was kept, then SQLite's own text in brackets. Every failure that comes from SQLite is
// worded here, whichever interface reported it (QtSql, a direct statement, an opening).

#include "shell/db.h"

#include <QString>

class QSqlDatabase;
class QSqlError;
struct sqlite3;

namespace db {

// A failure of the disk under SQLite, told by what the system said rather than by SQLite's code:
// SQLite reports a read that failed with EIO as damage (SQLITE_CORRUPT, from
// SQLITE_IOERR_CORRUPTFS), a page its check could not read as a row of the check ("unable to get
// the page. error code=8458"), and an open that failed as SQLITE_CANTOPEN; yet the file may be
// whole, on a stick pulled out or a disk with a bad sector. The system's error number (EIO, ENXIO,
// ENODEV, ENOSPC), or 0 when the failure says nothing of the disk and is what SQLite says it is.
// codice: SQLite's result, primary or extended; db: the connection it came from (the last error of
// its file), when there is one.
int GuastoDelDisco(int codice, sqlite3 *db = nullptr);
// The same from QtSql's report on conn. A connection that could not be opened leaves nothing to
// ask: its file (when given) is opened and read by us, and the system answers.
int GuastoDelDisco(const QSqlError &errore, const QSqlDatabase &conn, const QString &file = QString());
// A row of SQLite's check that is a page it could not read, not a page it read and found wrong.
bool RigaNonLetta(const QString &riga);
// A failure of a write on the disk (a write, a sync, a truncation, a deletion refused, no room)
// whatever the statement that met it: a read that finds a journal left beside the file plays it
// back, and it is that write the disk refuses. codice: SQLite's extended result.
bool ScritturaDelDisco(int codice);

// A write of the file the system refused by its own rule (a disk the kernel turned read-only under
// the run, a permission gone, a quota reached) rather than by a failing disk: the number it gave
// the refused call (a sync, a write), 0 when it was none of those or codice is no such write.
int RifiutoDiScrittura(int codice, sqlite3 *db);
// SQLite's answers to an opening or a read that found a journal beside the file and could not play
// it back: the connection cannot write (SQLITE_READONLY_ROLLBACK, ..._RECOVERY) or another is
// playing it back (SQLITE_BUSY_RECOVERY). Never what the file holds.
bool GiornaleNonRipristinato(int codice);

// The words of a read that failed on the disk (SQLite's I/O error), wherever one is told.
extern const QString ErroreLetturaDisco;

// codice: SQLite's result code, primary or extended; it stays the error's number. lettura: the
// statement only read, so the words say nothing was changed rather than that a change was lost.
// db (when given): the connection, asked whether the disk failed (GuastoDelDisco); a failing disk is
// worded as one, with the system's reason, whatever SQLite's code.
Errore ErroreSQLite(int codice, const QString &dettaglio, const QString &sql = QString(), bool lettura = false,
                    sqlite3 *db = nullptr);
// The same from QtSql's report; without SQLite's code (a driver that did not load) its own text.
Errore ErroreSQLite(const QSqlError &errore, const QString &sql = QString(), bool lettura = false,
                    sqlite3 *db = nullptr);

} // namespace db
