#pragma once
// A failing or slow disk, made where the kernel makes it: at the C library's calls. The test
// program itself defines open, read, write, opendir, fsync, rename and their kin (guasti_disco.cpp,
// linked as objects into the program that uses it: tarvo_test(... LIBS tarvo_test_guasti)), so
// SQLite, Qt and our own code meet the very error numbers a dying disk gives (SQLite turns a
// read's EIO into SQLITE_IOERR_CORRUPTFS, an open's into SQLITE_CANTOPEN), not codes of a layer
// of our own. The real calls are reached through the next definition (dlsym RTLD_NEXT), so
// AddressSanitizer's own wrappers stay in the chain. With no GuastoDisco alive every call goes
// straight through.

#include <QString>
#include <cerrno>
#include <chrono>

enum class ChiamataDisco {
    Apertura,         // open, open64, openat, openat64
    Lettura,          // read, pread, pread64 (and readdir of a listed folder)
    Cartella,         // opendir
    Sincronizzazione, // fsync, fdatasync, syncfs
    Rinomina,         // rename, renameat, renameat2
    Scrittura,        // write, pwrite, pwrite64, writev (a full disk: ENOSPC; one turned read-only: EROFS)
    // Every call that takes room on the disk, in one count: a write (write, pwrite, pwrite64,
    // writev), and a new name (open with O_CREAT of a file that is not there, mkdir, link, a
    // rename to a name that is not there; a rename over a name takes none, nor a name made again
    // that was removed while a fault lived: its folder kept the slot). The path is the file
    // written or the new name. With ENOSPC from the Nth on, a disk that fills at that call.
    Spazio,
    // Every call that changes the disk, in one count: an open that may write, a write, a new name
    // (mkdir, link; one already there answers EEXIST as the kernel does), a rename, an unlink,
    // a sync. The path is the file or the name (a rename's source). With EROFS from the Nth on, a
    // disk the kernel turns read-only at that call: it still reads.
    Modifica,
    // A name removed: unlink, unlinkat, rmdir (a disk that refuses it, EIO, while it still takes
    // writes). Counted in Modifica too.
    Eliminazione,
};

struct RegolaGuasto {
    ChiamataDisco chiamata = ChiamataDisco::Lettura;
    // The calls on this path and on every path it begins (a folder and all below it; a database
    // file and its -journal, -wal). Made absolute and free of links when it exists.
    QString percorso;
    // The error the call fails with; 0: it goes on (after the delay).
    int errore = EIO;
    // Reads only: those that reach this byte of the file or beyond.
    qint64 daByte = 0;
    // The first calls that match go through, then every one fails.
    int saltate = 0;
    // Each call that matches waits this long first.
    std::chrono::milliseconds ritardo{0};
    // Calls from the thread that made the fault go through: a slow disk for the background work
    // only.
    bool soloAltriThread = false;
    // Openings only: those that may write or create (a disk turned read-only answers EROFS to
    // them, and still reads).
    bool soloPerScrivere = false;
};

// The fault holds from its making to its end.
class GuastoDisco {
public:
    explicit GuastoDisco(const RegolaGuasto &regola);
    ~GuastoDisco();
    GuastoDisco(const GuastoDisco &) = delete;
    GuastoDisco &operator=(const GuastoDisco &) = delete;

    // The calls it has failed or slowed so far.
    int colpite() const;

private:
    int posto_;
};
