#pragma once
// Type-ahead in a text box from the values the same field already holds in any event.

#include <QString>

class QLineEdit;

// After a key released in casella (testoTasto is the text the key typed, empty for a key that
// types nothing): completes its text with the rest of the first earlier value of tabella.campo
// that begins with it (letter case ignored), that rest in capitals, and selects it, so typing on
// replaces it. What was typed stays as typed. Only a key that typed a character at the end of
// the text completes: Backspace, Delete, the caret's keys and a modifier alone never do, so
// deleting is not undone and the caret stays where the user put it; while the completion is
// still offered as it was put, the search is for the typed part only, so the offer stands. A box
// the user has not typed in is left alone. A completion wider than the box is shown whole beside
// it.
void AutoCompletaTesto(QLineEdit *casella, const QString &tabella, const QString &campo, const QString &testoTasto);

// Runs AutoCompletaTesto on every key released in casella, for as long as it lives.
void InstallaAutoCompleta(QLineEdit *casella, const QString &tabella, const QString &campo);
