#pragma once
// The event database file and the program-wide state that lives for the whole run: the data
// folder, the two named connections and the current event. These are the program's only globals.

#include <QSqlDatabase>
#include <QString>
#include <functional>

// The data folder: the folder named by TARVO_DIR, else the program folder. It holds the database,
// its backups, the import's working copy, the grid layouts and the SMS log.
extern QString PercorsoDati;
// The current event (IDMan of Manifestazioni), 0 = none. Change it through
// ImpostaManifestazioneCorrente so the settings store follows.
extern qint32 IDManCorrente;
// The crew picked in the archive search, 0 = none.
extern qint32 IDEquRicerca;

inline constexpr const char *NomeFileDatabase = "tarvodb.mdb";

// Sets PercorsoDati from TARVO_DIR or the program folder.
void ImpostaPercorsoDati();
// The program folder: the folder of the executable, whatever TARVO_DIR says. It holds tarvo,
// TarvoUpdater, the update folder and the help file; updates are installed there.
QString PercorsoProgramma();
// Tests name a program folder of their own; an empty text restores the executable's folder.
void ImpostaPercorsoProgramma(const QString &cartella);
// PercorsoDati joined with "tarvodb.mdb".
QString FileDatabase();

// The main connection, and the second one kept for the grouped report queries. Both are closed
// (invalid) outside ApriDatabase ... ChiudiDatabase.
QSqlDatabase Conn();
QSqlDatabase ConnShape();

// Opens both connections to FileDatabase(); a missing file is created empty (the schema upgrade
// then gives it every table). Throws db::Errore when the file cannot be opened or is not a
// database.
void ApriDatabase();
// Closes both connections, once no ScritturaAParte is held. Throws db::Errore when they are not
// open.
void ChiudiDatabase();
// The close-and-reopen that callers use before reading freshly written work tables and around a
// byte copy of the file.
void RiapriDatabase();

// A connection of its own to the same file, for a window with an editable grid. Close it with
// ChiudiConnessione(nome) when the window goes.
QSqlDatabase ApriConnessione(const QString &nome);
void ChiudiConnessione(const QString &nome);

// Every connection opened here waits for a lock held elsewhere up to 5 seconds, then fails busy
// (db::Errore). A read of the GUI thread goes on waiting while a ScritturaAParte is held: it
// waits for that write to end, however slow the disk, rather than fail.

// Held by a write of ours on a connection of its own in another thread that goes on after the
// code that started it has moved on (the score-card table after a publication), from the write's
// start to its end. ChiudiDatabase waits until none is held: what follows a close (a new build
// with its own write, an export, the exit's byte copy of the file) finds the file quiet.
class ScritturaAParte {
public:
    ScritturaAParte();
    ~ScritturaAParte();
    ScritturaAParte(const ScritturaAParte &) = delete;
    ScritturaAParte &operator=(const ScritturaAParte &) = delete;
};

// Whether a ScritturaAParte is held now, in any thread: a refresh that would wait for it at the
// file's lock is put off instead.
bool ScrittureAParteInCorso();

// Waits until no ScritturaAParte is held: ChiudiDatabase's wait, for a caller that shows a window
// meanwhile (the exit's).
void AttendiScrittureAParte();

// What shows the user that the GUI thread waits for a write of ours (above): called on the GUI
// thread, once a wait has lasted a moment, from inside the read that waits. It may paint, but
// must deliver no event: the read is in the middle of a statement. Empty: nothing is shown.
void ImpostaAvvisoAttesaScrittura(std::function<void()> avviso);
