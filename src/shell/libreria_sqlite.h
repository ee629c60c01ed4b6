#pragma once
// The direct statements of the database layer step SQLite through the handle of QtSql's driver:
// the program and the driver must run the same SQLite library, one instance of it, not merely
// one of the same version. True with the distribution's Qt, not with a Qt built with a SQLite of
// its own; checked once at start-up.

#include <QString>

// Empty when the two descriptions (IstanzaSQLite of the program and of the driver's plugin;
// empty when it could not be found) name the same instance; else the text that refuses the
// start.
QString DifferenzaLibrerieSQLite(const QString &programma, const QString &driver);

// The SQLite instance that the lookup of a loaded object (a handle of dlopen, or RTLD_DEFAULT
// for the program's own) reaches: the file holding it, where it was loaded and its source id.
// Empty when that lookup reaches none.
QString IstanzaSQLite(void *libreria);

// The check on this machine, on a connection of its own to a database in memory: no file is
// touched.
QString VerificaLibrerieSQLite();
