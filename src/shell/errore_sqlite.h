#pragma once
// How a failure that SQLite reports reaches the user: an Italian sentence of what happened and of
// what was kept, then SQLite's own text in brackets. Every failure that comes from SQLite is
// worded here, whichever interface reported it (QtSql, a direct statement, an opening).

#include "shell/db.h"

#include <QString>

class QSqlError;

namespace db {

// The words of a read that failed on the disk (SQLite's I/O error), wherever one is told.
extern const QString ErroreLetturaDisco;

// codice: SQLite's result code, primary or extended; it stays the error's number. lettura: the
// statement only read, so the words say nothing was changed rather than that a change was lost.
Errore ErroreSQLite(int codice, const QString &dettaglio, const QString &sql = QString(), bool lettura = false);
// The same from QtSql's report; without SQLite's code (a driver that did not load) its own text.
Errore ErroreSQLite(const QSqlError &errore, const QString &sql = QString(), bool lettura = false);

} // namespace db
