#pragma once
// A descriptor of the system's that closes itself, and a write that puts the whole of a buffer
// through one. Every file written byte by byte (a copy of the database, a journal of moves, a file
// of an update, a file to import) goes through these, so that a signal, a short write or a close
// that fails are met alike everywhere, and the error number that reaches the user's message is the
// system's own.

#include <cstddef>

#include <QStringList>

class QByteArray;
class QString;

class Descrittore {
public:
    explicit Descrittore(int fd = -1) noexcept : fd_(fd) {}
    // Closes what is still held. errno stays as it was: a caller may read it after the guard is
    // gone, and a close of a file only read says nothing it needs.
    ~Descrittore();
    Descrittore(Descrittore &&altro) noexcept;
    Descrittore &operator=(Descrittore &&altro) noexcept;
    Descrittore(const Descrittore &) = delete;
    Descrittore &operator=(const Descrittore &) = delete;

    int fd() const noexcept { return fd_; }
    explicit operator bool() const noexcept { return fd_ >= 0; }

    // Closes now, for a file written: a full disk or a lost network share may show only here.
    // 0, or the error number; either way nothing is held after it (a close is never tried again:
    // on Linux the descriptor is gone even when it fails, and its number may already be another
    // file's).
    int chiudi() noexcept;

private:
    int fd_;
};

// Writes all quanti bytes of dati to fd, again after a signal and after a write that took only
// part. 0, or the error number: the system's own, EIO where a write took nothing and gave no
// error.
int ScriviInteramente(int fd, const char *dati, std::size_t quanti);

// Creates a file of its own beside the name given: prefisso followed by six random characters
// (as mkostemp does, but through the C library's open, the call every other file of ours is
// made with), write-only, never through a link. The descriptor, invalid on failure with errno
// set; nome (when given) gets the name made.
Descrittore CreaFileNuovo(const QByteArray &prefisso, QByteArray *nome = nullptr, int modo = 0600);

// Syncs the folder's entries (a file made or renamed in it): 0, or the error number.
int SincronizzaCartella(const QString &cartella);

// Makes the folder and those above it that are missing (as mkdir -p): 0, or the error number of
// the creation that failed (a full disk, one turned read-only, a permission).
int CreaPercorso(const QString &cartella);

// Puts contenuto in file whole or not at all: written under a temporary name beside it, synced,
// renamed over it, its folder synced. 0, or the error number of the call that failed (a full disk,
// a disk turned read-only, a folder that cannot be written); file is then as it was and the
// temporary file gone.
int ScriviFileIntero(const QString &file, const QByteArray &contenuto);

// The names in a folder (less "." and ".."); a folder that does not exist holds none. A folder
// that cannot be listed whole (a disk gone, no permission, a read that fails part way) is no
// empty folder: *errore gets the system's number, and the names are none.
QStringList NomiNellaCartella(const QString &cartella, int *errore);

// The same for the files alone, as a listing of plain files shows them: each name that is, or
// names through a link, a regular file, less the hidden ones, in the order of their names.
QStringList FileNellaCartella(const QString &cartella, int *errore);
