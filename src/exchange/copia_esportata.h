#pragma once
// An exported copy of another installation's database ("tarvo.txt") is never opened where it
// lies: its bytes, as they were at one moment, are copied to the working copy "temp.mdb" of the
// program folder; its keys are spelt as numbers there once (ChiaveCopia), then it is opened
// read-only as "ConnImportazione". A log or journal beside the chosen file is never taken along.
// The imports read it only through here.

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <chrono>
#include <optional>
#include <QString>
#include <QStringList>
#include <stdexcept>

inline constexpr const char *NomeFileEsportato = "tarvo.txt";
inline constexpr const char *NomeCopiaLavoro = "temp.mdb";
inline constexpr const char *NomeConnImportazione = "ConnImportazione";

// PercorsoDati joined with "temp.mdb".
QString FileCopiaLavoro();
// Removes the working copy when there is one; false when it is there and cannot be removed.
bool EliminaCopiaLavoro();

// A copy the imports cannot use: not a database, a table or column missing, a file that cannot
// be copied. The text is meant for the user.
class CopiaNonValida : public std::runtime_error {
public:
    explicit CopiaNonValida(const QString &testo);
    const QString &testo() const { return testo_; }

private:
    QString testo_;
};

// The most the preparation of a working copy may take. An event's copy is ready in a moment; a
// copy that takes longer (a file far larger than any event's, a schema built to loop) is refused
// rather than left to hold the window.
inline constexpr std::chrono::milliseconds LimitePreparazione{20000};

// The next row of a read of the copy. A read that fails midway (a damaged page) throws
// db::Errore: it must not look like the end of the rows, or the import would go on with part of
// a table.
bool AvanzaCopia(QSqlQuery &query);

// A key or reference as the copy holds it: a whole number, or a text spelling one. Null or any
// other text cannot be told apart from another row's: no value.
std::optional<qint32> ChiaveCopia(const QVariant &valore);

struct ManifestazioneEsportata {
    qint32 id = 0; // the key in the copy, 0 when unreadable: meaningless in the live database
    QString nome;
    QString date; // "first day - last day", or the one that is there
};

struct ProvaEsportata {
    qint32 id = 0;
    QString nome, tipo, data, tempo;
    bool concatenata = false;
};

class CopiaEsportata {
public:
    // Replaces the working copy with a fresh copy of fileImportazione, prepares it (its
    // triggers and views dropped, its indexes rebuilt, its integrity checked, its keys spelt as
    // numbers) and opens it. Throws CopiaNonValida when the file cannot be copied, is no
    // database, has beside it a log or journal that would change what SQLite reads of it, stays
    // in another program's write, is damaged, holds a key twice in one table, lacks one of the
    // tables every event database has or takes longer than limite to prepare; the working copy
    // is closed again then.
    explicit CopiaEsportata(const QString &fileImportazione,
                            std::chrono::milliseconds limite = LimitePreparazione);
    ~CopiaEsportata();
    CopiaEsportata(const CopiaEsportata &) = delete;
    CopiaEsportata &operator=(const CopiaEsportata &) = delete;

    // Closes the connection; the working copy stays on disk.
    void chiudi();
    // Opens the prepared working copy again, read only, on the calling thread (a connection
    // serves only the thread that opened it): a run on a thread of its own closes the copy on
    // its window's thread, then opens it here. Throws CopiaNonValida when it cannot.
    void riapri();
    bool aperta() const;
    QSqlDatabase conn() const;

    // Older copies lack later tables and columns: names are compared without regard to case.
    bool haTabella(const QString &tabella) const;
    bool haColonna(const QString &tabella, const QString &colonna) const;
    // Throws CopiaNonValida naming what is missing.
    void richiediColonna(const QString &tabella, const QString &colonna) const;
    // What to order a table's rows by to have them as they were added: the rowid, or the primary
    // key of a table without one. Quoted, for an ORDER BY.
    QString ordineAggiunta(const QString &tabella) const;

    // The copy's events, newest key first.
    QList<ManifestazioneEsportata> manifestazioni() const;
    // The tests of one of the copy's events in running order.
    QList<ProvaEsportata> prove(qint32 idMan) const;

private:
    QStringList colonne(const QString &tabella) const;
    bool aperta_ = false;
};
