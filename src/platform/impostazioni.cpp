#include "platform/impostazioni.h"

#include "platform/chiave_installazione.h"
#include "platform/descrittore.h"
#include "platform/errori_sistema.h"
#include "platform/lavori_in_corso.h"
#include "platform/messaggi.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <thread>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// How long a save waits for another process's save: each holds the lock for one rewrite.
constexpr int AttesaSalvataggioMs = 10000;
std::atomic<int> attesaSalvataggio = AttesaSalvataggioMs;
// How often a save that waits tries the lock again.
constexpr int PassoAttesaMs = 20;
// How often the GUI thread looks whether its save, on a thread of its own, is over.
constexpr int PassoSalvataggioMs = 2;
// A holder locks the file it made within a moment: a younger file may not be locked yet.
constexpr qint64 EtaBloccoAbbandonatoMs = 1000;

std::unique_ptr<QSettings> store()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Tarvo"), QStringLiteral("Tarvo"));
}

// Room for the file rewritten with one more line: what the library's rewrite needs.
qint64 spazioRiscrittura(const QString &file, const QString &sezione, const QString &chiave,
                         const QString &valore)
{
    return QFileInfo(file).size() + 3 * (sezione.size() + chiave.size() + valore.size()) + 16;
}
} // namespace

QString LeggiImpostazione(const QString &sezione, const QString &chiave, const QString &predefinito)
{
    return store()->value(sezione + QLatin1Char('/') + chiave, predefinito).toString();
}

namespace {

// Creates what is missing of cartella, each folder made as the XDG rules ask, its owner's alone
// (QDir and the library give the umask's mode: 777 under umask 000). What cannot be made is
// told by what is opened in it next.
void creaCartelle(const QString &cartella)
{
    const QStringList parti = QDir::cleanPath(cartella).split(QLatin1Char('/'));
    QString percorso;
    for (const QString &parte : parti) {
        percorso += parte + QLatin1Char('/');
        if (parte.isEmpty()) continue;
        const QByteArray nome = QFile::encodeName(percorso);
        if (::mkdir(nome.constData(), 0700) == 0) ::chmod(nome.constData(), 0700);
    }
}

// Opens what a (an open folder or file) is and makes it mode modo when it is not, and checks it
// is: a disk that keeps no modes says nothing when asked to change one. 0, or the error number.
int rendiPrivato(const Descrittore &d, mode_t modo)
{
    if (!d) return errno;
    struct stat st {};
    if (::fstat(d.fd(), &st) != 0) return errno;
    if ((st.st_mode & 07777) == modo) return 0;
    if (::fchmod(d.fd(), modo) != 0 || ::fstat(d.fd(), &st) != 0) return errno;
    return (st.st_mode & 07777) == modo ? 0 : EPERM;
}

// A lock file is held by a live process for as long as that process keeps it locked (flock): the
// library locks each one it makes a moment after making it, and keeps it so until it removes it.
// One that nobody has locked, older than that moment, is left by a program killed or a power cut
// (empty, if it came between the making and the writing) or by another user's run: removed, by its
// name, while this probe holds it and the name is still that file's, so that two savers never
// remove each other's. The library would rather open it for writing (which another user's file
// refuses) and wait until it is old (30 s for its own lock), and not take its mark over at all.
void liberaAbbandonato(const QString &percorso)
{
    const QByteArray nome = QFile::encodeName(percorso);
    const Descrittore fd(::open(nome.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd) return;
    struct stat st {};
    if (::fstat(fd.fd(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    struct timespec ora {};
    ::clock_gettime(CLOCK_REALTIME, &ora);
    const qint64 eta = (qint64(ora.tv_sec) - st.st_mtim.tv_sec) * 1000 + (ora.tv_nsec - st.st_mtim.tv_nsec) / 1000000;
    if (eta < EtaBloccoAbbandonatoMs) return;
    if (::flock(fd.fd(), LOCK_EX | LOCK_NB) != 0) return;
    struct stat adesso {};
    if (::lstat(nome.constData(), &adesso) != 0 || adesso.st_dev != st.st_dev || adesso.st_ino != st.st_ino) return;
    ::unlink(nome.constData());
}

// Takes the save's lock within attesaSalvataggio.
bool prendiBlocco(QLockFile &blocco, const QString &nome)
{
    // The lock itself is probed: the library's mark of a takeover beside it (.rmlock), which it
    // would wait on, is never needed.
    const auto prova = [&] {
        liberaAbbandonato(nome);
        return blocco.tryLock(0);
    };
    if (prova()) return true;
    if (blocco.error() != QLockFile::LockFailedError) return false;
    QElapsedTimer trascorso;
    trascorso.start();
    while (trascorso.elapsed() < attesaSalvataggio) {
        std::this_thread::sleep_for(std::chrono::milliseconds(PassoAttesaMs));
        if (prova()) return true;
    }
    return false;
}

bool salva(const QString &sezione, const QString &chiave, const QVariant &valore, int *errore);

} // namespace

int RendiPrivateImpostazioni()
{
    const QString file = FileImpostazioni();
    const QString cartella = QFileInfo(file).path();
    creaCartelle(cartella);
    const Descrittore dentro(::open(QFile::encodeName(cartella).constData(),
                                    O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (const int e = rendiPrivato(dentro, 0700)) return e;
    const Descrittore fd(::open(QFile::encodeName(file).constData(),
                                O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    return rendiPrivato(fd, 0600);
}

bool SalvaImpostazione(const QString &sezione, const QString &chiave, const QVariant &valore, int *errore)
{
    if (!ThreadInterfaccia()) return salva(sezione, chiave, valore, errore);
    // On the GUI thread the save runs on a thread of its own, its wait for another program's save
    // and its write to the disk included, and the event loop goes on meanwhile (the user's input
    // held back): a window closing or a file dialog remembering its folder goes on painting.
    std::atomic<bool> finito = false;
    bool salvata = false;
    int e = 0;
    std::thread filo([&] {
        salvata = salva(sezione, chiave, valore, &e);
        finito = true;
    });
    AttendiConCiclo([&finito] { return finito.load(); }, PassoSalvataggioMs);
    filo.join();
    if (!salvata && errore) *errore = e;
    return salvata;
}

namespace {

bool salva(const QString &sezione, const QString &chiave, const QVariant &valore, int *errore)
{
    const QString file = FileImpostazioni();
    const QString testo = valore.toString();
    auto fallito = [errore](int numero) {
        if (errore) *errore = numero;
        return false;
    };
    // The library keeps the mode of a file that is there when its rewrite begins, and gives one
    // it creates the umask's: the key never goes in, not for an instant, but in a file mode 600,
    // and another program's write must always find the file so.
    if (const int e = RendiPrivateImpostazioni()) return fallito(e);
    // The library says only that it failed: a full disk is found before, by a write of our own.
    const QString cartella = QFileInfo(file).path();
    if (const int e = ErroreScrittura(cartella, spazioRiscrittura(file, sezione, chiave, testo)))
        return fallito(e);
    // The library keeps each process's copy of the file with its size and time to the
    // millisecond, taken apart from the reading: a copy read while another process replaced the
    // file can pass for the new file, and a rewrite from it drops what the other wrote (a key made
    // at that moment). Every save of ours is made under a lock of our own, with the file's time
    // moved on first: every copy is read again, and no save of ours replaces the file meanwhile.
    const QString nomeBlocco = file + QStringLiteral(".salva.lock");
    QLockFile blocco(nomeBlocco);
    // A save holds it for one rewrite: a lock file left empty by a power cut is taken over within
    // the wait (one of a live process never is).
    blocco.setStaleLockTime(AttesaSalvataggioMs / 2);
    if (!prendiBlocco(blocco, nomeBlocco)) {
        const int e = ErroreScrittura(cartella);
        return fallito(e ? e : EBUSY);
    }
    // Every save of ours is made under that lock: the library's own lock standing now is none of a
    // live save of ours, and one no live process holds is gone at once rather than waited for
    // until it is old.
    liberaAbbandonato(file + QStringLiteral(".lock"));
    RendiRileggibili(file);
    auto s = store();
    s->setValue(sezione + QLatin1Char('/') + chiave, testo);
    s->sync();
    if (s->status() != QSettings::NoError) {
        const int e = ErroreScrittura(cartella, spazioRiscrittura(file, sezione, chiave, testo));
        return fallito(e ? e : EIO);
    }
    // A writer of an earlier version may have created the file meanwhile with the umask's mode.
    // The value is saved whatever this says: whoever needs the file private checks it.
    RendiPrivateImpostazioni();
    return true;
}

} // namespace

QString MotivoImpostazioneNonSalvata(int errore)
{
    const QString file = FileImpostazioni();
    if (errore != EBUSY) return DescrizioneSistema(errore, file, OggettoSistema::File);
    const QString blocco = file + QStringLiteral(".salva.lock");
    return QStringLiteral("Le Impostazioni Sono %1:\n%2").arg(TitolareBlocco(blocco), QDir::toNativeSeparators(blocco));
}

bool SalvaImpostazioniOAvvisa(const QList<ValoreImpostazione> &valori)
{
    int errore = 0;
    // The first that fails ends the saves: the others would meet the same cause, each after its
    // own wait.
    bool salvate = true;
    for (const ValoreImpostazione &v : valori)
        if (!(salvate = SalvaImpostazione(v.sezione, v.chiave, v.valore, &errore))) break;
    if (salvate) return true;
    Messaggio(Icona::Esclamazione, QStringLiteral("Impostazioni Non Salvate"),
              QStringLiteral("Impossibile Salvare le Impostazioni: Alla Prossima Apertura Saranno Quelle di Prima.\n")
                  + MotivoImpostazioneNonSalvata(errore));
    return false;
}

QString FileImpostazioni() { return store()->fileName(); }

void ImpostaAttesaSalvataggio(int ms) { attesaSalvataggio = ms > 0 ? ms : AttesaSalvataggioMs; }

void RendiRileggibili(const QString &file)
{
    const QByteArray nome = QFile::encodeName(file);
    struct stat st {};
    if (::stat(nome.constData(), &st) != 0) return;
    struct timespec ora {};
    ::clock_gettime(CLOCK_REALTIME, &ora);
    const auto ns = [](const timespec &t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
    const qint64 tempo = std::max(ns(ora), ns(st.st_mtim) + 1000000);
    const struct timespec tempi[2] = {{0, UTIME_OMIT}, {time_t(tempo / 1000000000), long(tempo % 1000000000)}};
    ::utimensat(AT_FDCWD, nome.constData(), tempi, 0);
}
