#pragma once
// The direct statements of the database layer step SQLite through the handle of QtSql's driver:
// the program and the driver must run the same SQLite library. True with the distribution's Qt,
// not with a Qt built with a SQLite of its own; checked once at start-up.

#include <QString>

// Empty when the two source ids (sqlite_source_id() of the program's library and of the one the
// driver runs; empty when it could not be read) name the same build; else the text that refuses
// the start.
QString DifferenzaLibrerieSQLite(const QString &programma, const QString &driver);

// The check on this machine, on a connection of its own to a database in memory: no file is
// touched.
QString VerificaLibrerieSQLite();
