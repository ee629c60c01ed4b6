#pragma once
// Earlier values of a crew field over every event, for type-ahead and the grids' value lists.
// Matching ignores letter case for every letter, accented ones included: SQLite's own LIKE and
// NOCASE fold only ASCII, so the values are read once per call and compared here.

#include <QString>
#include <QStringList>

// The distinct non-empty values that field campo of tabella holds, in the database's order for
// that column (letter case ignored), but for a value of 50 characters or more that begins a
// longer one: the cut copy an older box left.
QStringList ValoriPrecedenti(const QString &tabella, const QString &campo);

// The first of those values that begins with prefisso, letter case ignored (CopertiDa finds it
// there); empty when none does or prefisso is empty. Every character of prefisso is literal.
QString CompletamentoDa(const QString &tabella, const QString &campo, const QString &prefisso);

// How many characters of valore prefisso stands for, letter case ignored; -1 when valore does not
// begin with it, or when prefisso ends inside one of valore's characters. Counted on valore
// itself, never on a folded or capitalised copy, whose length may differ.
qsizetype CopertiDa(const QString &valore, const QString &prefisso);

// Letter case folded for comparison (À and à compare equal).
QString PiegaMaiuscole(const QString &testo);
bool IniziaCon(const QString &testo, const QString &prefisso);
