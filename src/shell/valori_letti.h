#pragma once
// What SQLite makes of a value: as a column keeps it, in what order it sorts, what an expression
// over it gives. Where SQLite's own rules run to more than a few lines (a text in a numeric
// column, a text multiplied), SQLite itself answers, on a database of its own in memory, one per
// thread, so a value computed here is the one a read of the table gives.

#include "shell/db.h"

#include <QVariant>

namespace db {

// The value a reading of a column gives back (as LetturaDiretta gives it) of a value bound to it
// as ScritturaDiretta binds it, whatever the value and the column's kind: SQLite's storage
// classes and its column affinity (a text that reads as a number becomes one in a numeric column,
// a number becomes a text in a text column, a whole double a whole number in an INTEGER one).
QVariant ValoreRestituito(const QVariant &valore, Affinita affinita);

// The order of two such values in a column without collation, as ORDER BY sorts them: Null, then
// numbers by value, texts by their bytes, bytes; 0 when they are equal there.
int ConfrontaValori(const QVariant &a, const QVariant &b);

// An SQL expression (a SELECT's column) with its "?" bound to valori, as SQLite works it out: for
// values whose arithmetic and comparisons follow rules of SQLite's own (a text multiplied, a text
// compared with a number).
QVariant Calcola(const QString &espressione, const QVariantList &valori);

} // namespace db
