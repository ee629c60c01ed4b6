#pragma once
// Whether a write of ours in another thread (ScritturaAParte, database.h) is going on, for those
// that must not wait for it on the GUI thread: the main window's refresh, the exit's window.

// Whether a ScritturaAParte is held now, in any thread: a refresh that would wait for it at the
// file's lock is put off instead.
bool ScrittureAParteInCorso();

// Waits until no ScritturaAParte is held: ChiudiDatabase's wait, for a caller that shows a window
// meanwhile.
void AttendiScrittureAParte();
