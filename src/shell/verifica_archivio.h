#pragma once
// The check of a database file's inside: every page, and every index against its table. A file
// put back over a crashed one while the crashed one's journal was beside it, or a disk fault,
// leaves a file that opens and reads without a word but holds two days mixed; only this shows it.

#include <QSqlDatabase>
#include <QString>

// Empty when the file on that connection is sound, else what SQLite found (a few lines).
QString VerificaArchivio(QSqlDatabase conn);
// The same on a closed file, through a read-only connection of its own.
QString VerificaFileArchivio(const QString &file);
