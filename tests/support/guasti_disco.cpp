/*
 * Stands in front of the C library's file calls and makes chosen ones fail or wait. A wrapper
 * works out the path its call is about, asks decidi whether a live fault matches, and then either
 * fails with that error or passes its arguments to the real function found by reale. A GuastoDisco
 * holds a slot of posti for its lifetime and is counted in vivi. Slots and removed names are
 * shared by all threads under mutexPosti, which is not recursive, so code holding it must not call
 * a wrapper.
 */
#include "support/guasti_disco.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <array>
#include <atomic>
#include <cstdarg>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/uio.h>
#include <thread>
#include <unistd.h>

namespace {

// One slot: a copy of the rule plus its running state, where saltate counts down and colpite up.
// GuastoDisco fills it by position, so the order of the fields matters.
struct Posto {
    bool usato = false;
    ChiamataDisco chiamata{};
    std::string percorso;
    int errore = 0;
    long long daByte = 0;
    int saltate = 0;
    std::chrono::milliseconds ritardo{0};
    bool soloAltriThread = false;
    bool soloPerScrivere = false;
    pthread_t creatore{};
    int colpite = 0;
};

// Few faults live at once; a fixed table needs no allocation inside a read.
std::array<Posto, 16> posti;
std::mutex mutexPosti;
// Changed under mutexPosti but read without it, so that a call made while no fault lives costs
// little more than one atomic load.
std::atomic<int> vivi{0};

// The path of a descriptor as the kernel names it; empty when it has none.
std::string percorsoDi(int fd)
{
    if (fd == AT_FDCWD) {
        char cwd[4096];
        return ::getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string();
    }
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char dove[4096];
    // readlink writes no closing zero, so the returned length bounds the string. A pipe reads as
    // pipe:[...], which no absolute rule path begins; a deleted file keeps its path, with a
    // suffix, and still matches.
    const ssize_t n = ::readlink(link, dove, sizeof dove - 1);
    return n > 0 ? std::string(dove, size_t(n)) : std::string();
}

// Joined as text: folder /t and name a.db give /t/a.db, and links or .. inside nome stay as
// written. A null name gives an empty path, which decidi lets through.
std::string percorsoIn(int cartella, const char *nome)
{
    if (!nome) return {};
    if (nome[0] == '/') return nome;
    return percorsoDi(cartella) + '/' + nome;
}

// Names removed while a fault lives: their folder keeps their slot (a folder never shrinks), so
// the same name made again takes no room, as when moves are undone.
std::set<std::string> nomiLiberati;

// The path of a name that a call would make, or empty when the name is there already, or was.
std::string nomeNuovo(int cartella, const char *nome)
{
    struct stat st;
    if (!nome || ::fstatat(cartella, nome, &st, AT_SYMLINK_NOFOLLOW) == 0) return {};
    std::string percorso = percorsoIn(cartella, nome);
    std::lock_guard<std::mutex> blocco(mutexPosti);
    return nomiLiberati.count(percorso) ? std::string() : percorso;
}

// After a call that removed a name.
void liberato(int cartella, const char *nome)
{
    if (vivi.load(std::memory_order_acquire) == 0 || !nome) return;
    // Finding the path may change errno, which a successful call should leave to its caller
    // untouched.
    const int errnoPrima = errno;
    std::string percorso = percorsoIn(cartella, nome);
    std::lock_guard<std::mutex> blocco(mutexPosti);
    nomiLiberati.insert(std::move(percorso));
    errno = errnoPrima;
}

// A plain prefix test: a rule for /t/d takes in /t/d/x but also /t/d2/x. An empty rule is excluded
// because it would be a prefix of every path.
bool dentro(const std::string &percorso, const std::string &regola)
{
    return !regola.empty() && percorso.compare(0, regola.size(), regola) == 0;
}

// What the call must do: 0 go on, else the error to fail with (after any delay, slept here).
// dove gives the path the call is about, asked only while some fault lives.
template <typename Dove>
int decidi(ChiamataDisco chiamata, const Dove &dove, long long fine = -1, bool scrive = true)
{
    if (vivi.load(std::memory_order_acquire) == 0) return 0;
    // A call let through leaves errno as the real call leaves it.
    const int errnoPrima = errno;
    // Runs at each return below; a wrapper that gets an error sets errno after this, so its value
    // stands.
    const auto ripristina = qScopeGuard([errnoPrima] { errno = errnoPrima; });
    // Must come before the lock: nomeNuovo takes mutexPosti itself, and locking it twice in one
    // thread would hang.
    const std::string percorso = dove();
    if (percorso.empty()) return 0;
    int errore = 0;
    std::chrono::milliseconds ritardo{0};
    {
        std::lock_guard<std::mutex> blocco(mutexPosti);
        for (Posto &p : posti) {
            if (!p.usato || p.chiamata != chiamata || !dentro(percorso, p.percorso)) continue;
            // fine is the position just past the bytes asked for, or -1 for calls without a range.
            // With daByte 4096, a read of bytes 0 to 4095 ends at 4096 and passes; one byte more
            // gives 4097 and is hit.
            if (fine >= 0 && fine <= p.daByte) continue;
            if (p.soloAltriThread && pthread_equal(pthread_self(), p.creatore)) continue;
            // Only the opens pass scrive; it is true for the other calls, so soloPerScrivere holds
            // back nothing else.
            if (p.soloPerScrivere && !scrive) continue;
            // Tested last, so only calls that meet the other conditions use up the allowance: with
            // saltate 2, two go through and the third is hit.
            if (p.saltate > 0) {
                --p.saltate;
                continue;
            }
            ++p.colpite;
            // Matching faults do not add up: delays of 100 and 300 ms make one wait of 300, and
            // the first nonzero error in slot order wins.
            ritardo = std::max(ritardo, p.ritardo);
            if (!errore) errore = p.errore;
        }
    }
    // Slept outside the lock, or one slow call would hold up the calls of other threads.
    if (ritardo.count() > 0) std::this_thread::sleep_for(ritardo);
    return errore;
}

// RTLD_NEXT looks past this program's own definition, which would otherwise call itself without
// end. The wrappers keep the result in a static, so each looks its name up once.
template <typename F>
F reale(const char *nome)
{
    void *f = ::dlsym(RTLD_NEXT, nome);
    if (!f) std::abort();
    return reinterpret_cast<F>(f);
}

// O_RDONLY has no bit of its own, so a read-only open gives false unless O_CREAT or O_TRUNC lets
// it change the disk.
bool scrive(int flags) { return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0; }

// A mode is passed only with O_CREAT or O_TMPFILE, and reading an absent argument is undefined.
// O_TMPFILE includes the O_DIRECTORY bit, so the whole mask is compared: a plain open of a folder
// must not match.
mode_t modoDi(int flags, va_list argomenti)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(argomenti, int)) : 0;
}

} // namespace

GuastoDisco::GuastoDisco(const RegolaGuasto &regola) : posto_(-1)
{
    const QFileInfo info(regola.percorso);
    // The kernel names descriptors with links resolved, so the rule's path is resolved too.
    // canonicalFilePath is empty for a missing file, hence the cleaned absolute path for one still
    // to be created.
    const QString assoluto = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    std::lock_guard<std::mutex> blocco(mutexPosti);
    for (size_t i = 0; i < posti.size(); ++i) {
        Posto &p = posti[i];
        if (p.usato) continue;
        p = Posto{true,          regola.chiamata, QFile::encodeName(assoluto).toStdString(),
                  regola.errore, regola.daByte,   regola.saltate,
                  regola.ritardo, regola.soloAltriThread, regola.soloPerScrivere, pthread_self(), 0};
        posto_ = int(i);
        // The first fault after a time without any starts with no remembered names; one that
        // overlaps another keeps them.
        if (vivi.load(std::memory_order_acquire) == 0) nomiLiberati.clear();
        vivi.fetch_add(1, std::memory_order_release);
        return;
    }
    // All 16 slots are taken. Ending the program here means a constructed object has a valid
    // posto_, which the destructor and colpite index with.
    qFatal("GuastoDisco: too many faults at once");
}

GuastoDisco::~GuastoDisco()
{
    // The slot is free for the next fault from here on. A call already waiting in decidi has its
    // answer and still returns it.
    std::lock_guard<std::mutex> blocco(mutexPosti);
    posti[size_t(posto_)].usato = false;
    vivi.fetch_sub(1, std::memory_order_release);
}

// Locked because other threads may be counting. A rule with errore 0 and no delay changes nothing
// and merely counts its calls.
int GuastoDisco::colpite() const
{
    std::lock_guard<std::mutex> blocco(mutexPosti);
    return posti[size_t(posto_)].colpite;
}

// The C library's names, as the program's own code, Qt and SQLite call them.
extern "C" {

// Asks up to three kinds in this order; a refusal returns from the function using the macro, so
// later kinds do not count that call. Creating a missing file with O_WRONLY | O_CREAT asks all
// three, a plain read-only open asks Apertura alone. flags is the surrounding function's
// parameter.
#define TARVO_APERTURA(cartella, percorso)                                                          \
    if (const int e = decidi(ChiamataDisco::Apertura, [&] { return percorsoIn(cartella, percorso); }, -1, scrive(flags))) { \
        errno = e;                                                                                 \
        return -1;                                                                                 \
    }                                                                                              \
    if (flags & O_CREAT)                                                                           \
        if (const int e = decidi(ChiamataDisco::Spazio, [&] { return nomeNuovo(cartella, percorso); })) { \
            errno = e;                                                                             \
            return -1;                                                                             \
        }                                                                                          \
    if (scrive(flags))                                                                             \
        if (const int e = decidi(ChiamataDisco::Modifica, [&] { return percorsoIn(cartella, percorso); })) { \
            errno = e;                                                                             \
            return -1;                                                                             \
        }

// The mode is optional in the C function, so it must be here too. Without O_CREAT or O_TMPFILE
// modo is 0 and the real call ignores it.
int open(const char *percorso, int flags, ...)
{
    va_list a;
    va_start(a, flags);
    const mode_t modo = modoDi(flags, a);
    va_end(a);
    TARVO_APERTURA(AT_FDCWD, percorso)
    static const auto f = reale<int (*)(const char *, int, ...)>("open");
    return f(percorso, flags, modo);
}

int open64(const char *percorso, int flags, ...)
{
    va_list a;
    va_start(a, flags);
    const mode_t modo = modoDi(flags, a);
    va_end(a);
    TARVO_APERTURA(AT_FDCWD, percorso)
    static const auto f = reale<int (*)(const char *, int, ...)>("open64");
    return f(percorso, flags, modo);
}

int openat(int cartella, const char *percorso, int flags, ...)
{
    va_list a;
    va_start(a, flags);
    const mode_t modo = modoDi(flags, a);
    va_end(a);
    TARVO_APERTURA(cartella, percorso)
    static const auto f = reale<int (*)(int, const char *, int, ...)>("openat");
    return f(cartella, percorso, flags, modo);
}

int openat64(int cartella, const char *percorso, int flags, ...)
{
    va_list a;
    va_start(a, flags);
    const mode_t modo = modoDi(flags, a);
    va_end(a);
    TARVO_APERTURA(cartella, percorso)
    static const auto f = reale<int (*)(int, const char *, int, ...)>("openat64");
    return f(cartella, percorso, flags, modo);
}

#undef TARVO_APERTURA

ssize_t read(int fd, void *buffer, size_t n)
{
    // decidi makes this test too; here it spares the lseek when no fault lives.
    if (vivi.load(std::memory_order_acquire) > 0) {
        const int errnoPrima = errno;
        const off_t dove = ::lseek(fd, 0, SEEK_CUR);
        errno = errnoPrima;
        // At position 8192 a read of 4096 ends at 12288: daByte 12000 is hit, 12288 is not. A pipe
        // has no position; its end of 0 is never past daByte, so it is not hit.
        if (const int e = decidi(ChiamataDisco::Lettura, [fd] { return percorsoDi(fd); },
                                 dove < 0 ? 0 : dove + off_t(n))) {
            errno = e;
            return -1;
        }
    }
    static const auto f = reale<ssize_t (*)(int, void *, size_t)>("read");
    return f(fd, buffer, n);
}

ssize_t pread(int fd, void *buffer, size_t n, off_t dove)
{
    if (const int e = decidi(ChiamataDisco::Lettura, [fd] { return percorsoDi(fd); }, dove + off_t(n))) {
        errno = e;
        return -1;
    }
    static const auto f = reale<ssize_t (*)(int, void *, size_t, off_t)>("pread");
    return f(fd, buffer, n, dove);
}

ssize_t pread64(int fd, void *buffer, size_t n, off64_t dove)
{
    if (const int e = decidi(ChiamataDisco::Lettura, [fd] { return percorsoDi(fd); }, dove + off64_t(n))) {
        errno = e;
        return -1;
    }
    static const auto f = reale<ssize_t (*)(int, void *, size_t, off64_t)>("pread64");
    return f(fd, buffer, n, dove);
}

DIR *opendir(const char *percorso)
{
    if (const int e = decidi(ChiamataDisco::Cartella, [&] { return percorsoIn(AT_FDCWD, percorso); })) {
        errno = e;
        return nullptr;
    }
    static const auto f = reale<DIR *(*)(const char *)>("opendir");
    return f(percorso);
}

// Null means both the end of the folder and a failure, told apart only by errno, so decidi must
// keep errno on calls it lets through. No end is given, so daByte does not apply.
struct dirent *readdir(DIR *cartella)
{
    if (const int e = decidi(ChiamataDisco::Lettura, [cartella] { return percorsoDi(::dirfd(cartella)); })) {
        errno = e;
        return nullptr;
    }
    static const auto f = reale<struct dirent *(*)(DIR *)>("readdir");
    return f(cartella);
}

struct dirent64 *readdir64(DIR *cartella)
{
    if (const int e = decidi(ChiamataDisco::Lettura, [cartella] { return percorsoDi(::dirfd(cartella)); })) {
        errno = e;
        return nullptr;
    }
    static const auto f = reale<struct dirent64 *(*)(DIR *)>("readdir64");
    return f(cartella);
}

// nome is both the function defined and, through #nome, the symbol looked up. For syncfs too the
// path is that of fd, though it flushes the whole file system.
#define TARVO_SINCRONIZZA(nome)                                                                    \
    int nome(int fd)                                                                               \
    {                                                                                              \
        if (const int e = decidi(ChiamataDisco::Sincronizzazione, [fd] { return percorsoDi(fd); })) {   \
            errno = e;                                                                             \
            return -1;                                                                             \
        }                                                                                          \
        if (const int e = decidi(ChiamataDisco::Modifica, [fd] { return percorsoDi(fd); })) {      \
            errno = e;                                                                             \
            return -1;                                                                             \
        }                                                                                          \
        static const auto f = reale<int (*)(int)>(#nome);                                          \
        return f(fd);                                                                              \
    }
TARVO_SINCRONIZZA(fsync)
TARVO_SINCRONIZZA(fdatasync)
TARVO_SINCRONIZZA(syncfs)
#undef TARVO_SINCRONIZZA

// A deletion is refused as such, then as a change of the disk. 0, or the error it fails with.
static int eliminazione(int cartella, const char *percorso)
{
    if (const int e = decidi(ChiamataDisco::Eliminazione, [&] { return percorsoIn(cartella, percorso); })) return e;
    return decidi(ChiamataDisco::Modifica, [&] { return percorsoIn(cartella, percorso); });
}

// A rename is refused as a rename, then as a change of the disk (its source), then as a new
// name that takes room. 0, or the error it fails with.
static int rifiutoRinomina(int cartellaDa, const char *da, int cartellaA, const char *a)
{
    if (const int e = decidi(ChiamataDisco::Rinomina, [&] { return percorsoIn(cartellaDa, da); })) return e;
    if (const int e = decidi(ChiamataDisco::Modifica, [&] { return percorsoIn(cartellaDa, da); })) return e;
    // Here the destination is matched, not the source: renaming /t/a to /t/b asks a rule on /t/b
    // if b is missing, and matches nothing if b exists.
    return decidi(ChiamataDisco::Spazio, [&] { return nomeNuovo(cartellaA, a); });
}

int rename(const char *da, const char *a)
{
    if (const int e = rifiutoRinomina(AT_FDCWD, da, AT_FDCWD, a)) {
        errno = e;
        return -1;
    }
    static const auto f = reale<int (*)(const char *, const char *)>("rename");
    const int esito = f(da, a);
    // After a is renamed to b, a is remembered: renaming b back finds a missing but in
    // nomiLiberati, so Spazio does not count it.
    if (esito == 0) liberato(AT_FDCWD, da);
    return esito;
}

int renameat(int cartellaDa, const char *da, int cartellaA, const char *a)
{
    if (const int e = rifiutoRinomina(cartellaDa, da, cartellaA, a)) {
        errno = e;
        return -1;
    }
    static const auto f = reale<int (*)(int, const char *, int, const char *)>("renameat");
    const int esito = f(cartellaDa, da, cartellaA, a);
    if (esito == 0) liberato(cartellaDa, da);
    return esito;
}

int renameat2(int cartellaDa, const char *da, int cartellaA, const char *a, unsigned int flags)
{
    if (const int e = rifiutoRinomina(cartellaDa, da, cartellaA, a)) {
        errno = e;
        return -1;
    }
    static const auto f = reale<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2");
    const int esito = f(cartellaDa, da, cartellaA, a, flags);
    if (esito == 0) liberato(cartellaDa, da);
    return esito;
}

// dove is an expression pasted into both lambdas, so it is worked out anew for each check. When
// both kinds match, the error of Spazio is returned.
#define TARVO_SPAZIO(dove)                                                                         \
    if (const int e = decidi(ChiamataDisco::Spazio, [&] { return dove; })) {                       \
        errno = e;                                                                                 \
        return -1;                                                                                 \
    }                                                                                              \
    if (const int e = decidi(ChiamataDisco::Modifica, [&] { return dove; })) {                     \
        errno = e;                                                                                 \
        return -1;                                                                                 \
    }

// A write is refused first as a write (a disk turned read-only, or full for this file alone),
// then counted with every call that takes room.
#define TARVO_SCRITTURA(fd)                                                                        \
    if (const int e = decidi(ChiamataDisco::Scrittura, [&] { return percorsoDi(fd); })) {          \
        errno = e;                                                                                 \
        return -1;                                                                                 \
    }                                                                                              \
    TARVO_SPAZIO(percorsoDi(fd))

// One call counts once, whatever n is: with saltate 3, three writes pass and the fourth fails. A
// refusal comes before the real call, so no part of the data is written.
ssize_t write(int fd, const void *buffer, size_t n)
{
    TARVO_SCRITTURA(fd)
    static const auto f = reale<ssize_t (*)(int, const void *, size_t)>("write");
    return f(fd, buffer, n);
}

ssize_t pwrite(int fd, const void *buffer, size_t n, off_t dove)
{
    TARVO_SCRITTURA(fd)
    static const auto f = reale<ssize_t (*)(int, const void *, size_t, off_t)>("pwrite");
    return f(fd, buffer, n, dove);
}

ssize_t pwrite64(int fd, const void *buffer, size_t n, off64_t dove)
{
    TARVO_SCRITTURA(fd)
    static const auto f = reale<ssize_t (*)(int, const void *, size_t, off64_t)>("pwrite64");
    return f(fd, buffer, n, dove);
}

ssize_t writev(int fd, const struct iovec *parti, int quante)
{
    TARVO_SCRITTURA(fd)
    static const auto f = reale<ssize_t (*)(int, const struct iovec *, int)>("writev");
    return f(fd, parti, quante);
}

// For a name already there both checks get an empty path, and the real call gives its own answer.
int mkdir(const char *percorso, mode_t modo)
{
    TARVO_SPAZIO(nomeNuovo(AT_FDCWD, percorso))
    static const auto f = reale<int (*)(const char *, mode_t)>("mkdir");
    return f(percorso, modo);
}

int mkdirat(int cartella, const char *percorso, mode_t modo)
{
    TARVO_SPAZIO(nomeNuovo(cartella, percorso))
    static const auto f = reale<int (*)(int, const char *, mode_t)>("mkdirat");
    return f(cartella, percorso, modo);
}

// Rules look at the new name a; the file linked to is not checked.
int link(const char *da, const char *a)
{
    TARVO_SPAZIO(nomeNuovo(AT_FDCWD, a))
    static const auto f = reale<int (*)(const char *, const char *)>("link");
    return f(da, a);
}

int linkat(int cartellaDa, const char *da, int cartellaA, const char *a, int flags)
{
    TARVO_SPAZIO(nomeNuovo(cartellaA, a))
    static const auto f = reale<int (*)(int, const char *, int, const char *, int)>("linkat");
    return f(cartellaDa, da, cartellaA, a, flags);
}

#undef TARVO_SCRITTURA
#undef TARVO_SPAZIO

// The name is remembered only when the real call succeeds, since a failed deletion leaves it in
// its folder.
#define TARVO_ELIMINA(nome)                                                                        \
    int nome(const char *percorso)                                                                 \
    {                                                                                              \
        if (const int e = eliminazione(AT_FDCWD, percorso)) {                                      \
            errno = e;                                                                             \
            return -1;                                                                             \
        }                                                                                          \
        static const auto f = reale<int (*)(const char *)>(#nome);                                 \
        const int esito = f(percorso);                                                             \
        if (esito == 0) liberato(AT_FDCWD, percorso);                                              \
        return esito;                                                                              \
    }
TARVO_ELIMINA(unlink)
TARVO_ELIMINA(rmdir)
#undef TARVO_ELIMINA

int unlinkat(int cartella, const char *percorso, int flags)
{
    // The checks do not look at flags, so removing a folder with AT_REMOVEDIR is treated like
    // removing a file.
    if (const int e = eliminazione(cartella, percorso)) {
        errno = e;
        return -1;
    }
    static const auto f = reale<int (*)(int, const char *, int)>("unlinkat");
    const int esito = f(cartella, percorso, flags);
    if (esito == 0) liberato(cartella, percorso);
    return esito;
}

} // extern "C"
