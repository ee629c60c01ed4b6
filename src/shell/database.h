#pragma once
// The event database file and the program-wide state that lives for the whole run: the data
// folder, the two named connections and the current event. These are the program's only globals.

#include <QSqlDatabase>
#include <QString>
#include <atomic>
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

// For a job that reads and writes the event on a thread of its own (the publication), from its
// making to its end on that thread: Conn() and ConnShape() there are one connection of its own to
// the file, named nome, and ApriDatabase, ChiudiDatabase and RiapriDatabase open and close that
// one, waiting for no write of ours. Throws db::Errore when it cannot be opened.
class ConnessioneDelThread {
public:
    explicit ConnessioneDelThread(const QString &nome);
    ~ConnessioneDelThread();
    ConnessioneDelThread(const ConnessioneDelThread &) = delete;
    ConnessioneDelThread &operator=(const ConnessioneDelThread &) = delete;
};

// A connection of its own to the same file, for a window with an editable grid. Close it with
// ChiudiConnessione(nome) when the window goes.
QSqlDatabase ApriConnessione(const QString &nome);
void ChiudiConnessione(const QString &nome);
// A write of a thread other than the GUI's on a connection of its own named nome, opened and
// closed on that thread: lavoro's failure is thrown once the connection is closed, and is the
// one told when the close fails too.
void ConConnessionePropria(const QString &nome, const std::function<void(QSqlDatabase)> &lavoro);

// Every connection opened here waits for a lock held elsewhere up to 5 seconds, then fails busy
// (db::Errore). The GUI thread never sleeps there for a write of ours (below): its statements wait
// for such a write before they begin (AttendiScrittureAParteInInterfaccia), and one that meets it
// all the same fails busy at once.

// What a wait for the writes of ours shows: the words of the first one held, and how far it has
// got (0 to 1), or a negative number while it has counted nothing.
struct StatoScrittureAParte {
    QString testo;
    double frazione = -1;
};
StatoScrittureAParte LeggiStatoScrittureAParte();

// Held by a write of ours on a connection of its own in another thread that goes on after the
// code that started it has moved on (the score-card table after a publication), from the write's
// start to its end. ChiudiDatabase waits until none is held: what follows a close (a new build
// with its own write, an export, the exit's byte copy of the file) finds the file quiet. Made on
// the GUI thread, before the write's thread starts: a statement of the GUI thread that found none
// held meets none before it ends.
class ScritturaAParte {
public:
    // testo: what is written, in the words a wait for it shows.
    explicit ScritturaAParte(const QString &testo = QStringLiteral("Scrittura dell'Archivio in Corso..."));
    ~ScritturaAParte();
    ScritturaAParte(const ScritturaAParte &) = delete;
    ScritturaAParte &operator=(const ScritturaAParte &) = delete;
    // The rows written so far of totale, from the write's own thread: a wait for it counts them.
    void avanza(qint64 fatte, qint64 totale);

private:
    friend StatoScrittureAParte LeggiStatoScrittureAParte();
    QString testo_;
    std::atomic<qint64> fatte_ = 0;
    std::atomic<qint64> totale_ = 0;
};

// Whether a ScritturaAParte is held now, in any thread: a refresh that would wait for it at the
// file's lock is put off instead.
bool ScrittureAParteInCorso();


// Waits until no ScritturaAParte is held: ChiudiDatabase's wait, for a caller that shows a window
// meanwhile (the exit's).
void AttendiScrittureAParte();

// On the GUI thread while a ScritturaAParte is held: waits until none is, in what
// ImpostaAttesaScrittureAParte set, with the event loop running (the user's input held back, so
// that no command starts meanwhile); elsewhere, or with none held, it returns at once. Every
// statement of the db layer on the GUI thread outside a transaction calls it before it begins; a
// statement that goes round that layer (a grid's model) is preceded by it.
void AttendiScrittureAParteInInterfaccia();
// The window of that wait: it runs the event loop, user input excluded, until no ScritturaAParte
// is held. Empty: the loop runs with nothing shown.
void ImpostaAttesaScrittureAParte(std::function<void()> attesa);
