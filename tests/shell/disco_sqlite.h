#pragma once
// A slow or failing disk for SQLite, as a test seam on its file layer. While a SincronizzazioneLenta
// lives, every sync that a thread other than the GUI thread asks for (a journal's, the database
// file's) takes that much longer; while a LetturaGuasta lives, every read fails with an I/O error,
// as from a stick pulled out, or only the reads of a file's bytes from a given one on, as on a bad
// sector. It covers the connections opened after either is made; the layer
// stays installed as SQLite's default for the rest of the process and costs nothing while neither
// lives.

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <chrono>
#include <sqlite3.h>
#include <thread>

namespace disco_sqlite {

inline std::atomic<int> ritardoMs = 0;
inline std::atomic<bool> letturaGuasta = false;
// The first byte of a file that cannot be read while letturaGuasta holds.
inline std::atomic<sqlite3_int64> primoByteGuasto = 0;
inline sqlite3_vfs *originale = nullptr;

struct File {
    sqlite3_file base;
    sqlite3_file *reale; // right after this struct, in the room SQLite gives
};

inline sqlite3_file *reale(sqlite3_file *f) { return reinterpret_cast<File *>(f)->reale; }

inline int sincronizza(sqlite3_file *f, int flags)
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (const int ms = ritardoMs.load(); ms > 0 && !(app && QThread::currentThread() == app->thread()))
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return reale(f)->pMethods->xSync(reale(f), flags);
}

inline const sqlite3_io_methods *metodi(int versione)
{
    static sqlite3_io_methods m[3];
    sqlite3_io_methods &v = m[versione - 1];
    v.iVersion = versione;
    v.xClose = [](sqlite3_file *f) { return reale(f)->pMethods->xClose(reale(f)); };
    v.xRead = [](sqlite3_file *f, void *b, int n, sqlite3_int64 o) {
        if (letturaGuasta.load() && o + n > primoByteGuasto.load()) return SQLITE_IOERR_READ;
        return reale(f)->pMethods->xRead(reale(f), b, n, o);
    };
    v.xWrite = [](sqlite3_file *f, const void *b, int n, sqlite3_int64 o) {
        return reale(f)->pMethods->xWrite(reale(f), b, n, o);
    };
    v.xTruncate = [](sqlite3_file *f, sqlite3_int64 n) { return reale(f)->pMethods->xTruncate(reale(f), n); };
    v.xSync = sincronizza;
    v.xFileSize = [](sqlite3_file *f, sqlite3_int64 *n) { return reale(f)->pMethods->xFileSize(reale(f), n); };
    v.xLock = [](sqlite3_file *f, int l) { return reale(f)->pMethods->xLock(reale(f), l); };
    v.xUnlock = [](sqlite3_file *f, int l) { return reale(f)->pMethods->xUnlock(reale(f), l); };
    v.xCheckReservedLock = [](sqlite3_file *f, int *r) { return reale(f)->pMethods->xCheckReservedLock(reale(f), r); };
    v.xFileControl = [](sqlite3_file *f, int op, void *a) { return reale(f)->pMethods->xFileControl(reale(f), op, a); };
    v.xSectorSize = [](sqlite3_file *f) { return reale(f)->pMethods->xSectorSize(reale(f)); };
    v.xDeviceCharacteristics = [](sqlite3_file *f) { return reale(f)->pMethods->xDeviceCharacteristics(reale(f)); };
    if (versione >= 2) {
        v.xShmMap = [](sqlite3_file *f, int r, int s, int e, void volatile **p) {
            return reale(f)->pMethods->xShmMap(reale(f), r, s, e, p);
        };
        v.xShmLock = [](sqlite3_file *f, int o, int n, int fl) { return reale(f)->pMethods->xShmLock(reale(f), o, n, fl); };
        v.xShmBarrier = [](sqlite3_file *f) { reale(f)->pMethods->xShmBarrier(reale(f)); };
        v.xShmUnmap = [](sqlite3_file *f, int d) { return reale(f)->pMethods->xShmUnmap(reale(f), d); };
    }
    if (versione >= 3) {
        v.xFetch = [](sqlite3_file *f, sqlite3_int64 o, int n, void **p) { return reale(f)->pMethods->xFetch(reale(f), o, n, p); };
        v.xUnfetch = [](sqlite3_file *f, sqlite3_int64 o, void *p) { return reale(f)->pMethods->xUnfetch(reale(f), o, p); };
    }
    return &v;
}

inline void installa()
{
    static sqlite3_vfs lenta = [] {
        sqlite3_initialize();
        originale = sqlite3_vfs_find(nullptr);
        sqlite3_vfs v = *originale;
        v.zName = "tarvo-test-lenta";
        v.szOsFile = int(sizeof(File)) + originale->szOsFile;
        v.xOpen = [](sqlite3_vfs *, sqlite3_filename nome, sqlite3_file *f, int flags, int *uscita) {
            auto *file = reinterpret_cast<File *>(f);
            file->base.pMethods = nullptr;
            file->reale = reinterpret_cast<sqlite3_file *>(file + 1);
            const int esito = originale->xOpen(originale, nome, file->reale, flags, uscita);
            if (file->reale->pMethods) file->base.pMethods = metodi(file->reale->pMethods->iVersion);
            return esito;
        };
        return v;
    }();
    // SQLite keeps the address: the static above, registered again on every call (no harm).
    sqlite3_vfs_register(&lenta, 1);
}

} // namespace disco_sqlite

class SincronizzazioneLenta {
public:
    explicit SincronizzazioneLenta(std::chrono::milliseconds ritardo)
    {
        disco_sqlite::installa();
        disco_sqlite::ritardoMs = int(ritardo.count());
    }
    ~SincronizzazioneLenta() { disco_sqlite::ritardoMs = 0; }
    SincronizzazioneLenta(const SincronizzazioneLenta &) = delete;
    SincronizzazioneLenta &operator=(const SincronizzazioneLenta &) = delete;
};

class LetturaGuasta {
public:
    LetturaGuasta() { disco_sqlite::installa(); }
    ~LetturaGuasta() { guasta(false); }
    // From now on (true) every read fails, until false.
    void guasta(bool si) { guastaDa(si ? 0 : -1); }
    // From now on every read that reaches byte primo of a file or beyond fails; -1: none.
    void guastaDa(qint64 primo)
    {
        disco_sqlite::primoByteGuasto = primo < 0 ? 0 : primo;
        disco_sqlite::letturaGuasta = primo >= 0;
    }
    LetturaGuasta(const LetturaGuasta &) = delete;
    LetturaGuasta &operator=(const LetturaGuasta &) = delete;
};
