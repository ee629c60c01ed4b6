#include "shell/istanza.h"

#include "platform/descrittore.h"
#include "platform/errori_sistema.h"
#include "shell/database.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// A start creates its lock file first and only then locks it and writes its process in it: a
// file without a readable process may be the brand-new lock of a start a moment ahead of us, and
// is taken over only once it is older than this.
constexpr qint64 EtaMinimaIlleggibileMs = 5000;

// Why no file can be made in the folder; empty when one can.
QString motivoNonScrivibile(const QString &cartella)
{
    QByteArray nome;
    Descrittore prova = CreaFileNuovo(QFile::encodeName(QDir(cartella).filePath(QStringLiteral("tarvo-"))), &nome);
    if (!prova) return CausaSistema(errno);
    prova.chiudi();
    ::unlink(nome.constData());
    return QString();
}

// The process id on the first line, as QLockFile reads it; false when there is none.
bool processoLeggibile(const QByteArray &contenuto)
{
    bool ok = false;
    const qint64 pid = contenuto.left(contenuto.indexOf('\n')).toLongLong(&ok);
    return ok && pid > 0;
}

bool vecchio(qint64 modificatoMs)
{
    return qAbs(QDateTime::currentMSecsSinceEpoch() - modificatoMs) > EtaMinimaIlleggibileMs;
}

#ifdef Q_OS_UNIX
bool stessoFile(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Removes a lock file QLockFile leaves alone (unreadable, or written on another computer) when
// nobody holds it. Run under the guard QLockFile's own take-over uses, so two starts never remove
// at once; the file is judged and locked through one descriptor, so what is removed is the file
// that was judged.
bool rimuoviAbbandonato(const QString &file)
{
    const QByteArray nome = QFile::encodeName(file);
    const int fd = ::open(nome.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    bool rimosso = false;
    struct stat aperto {}, percorso {};
    if (::fstat(fd, &aperto) == 0 && ::stat(nome.constData(), &percorso) == 0 && stessoFile(aperto, percorso)) {
        QByteArray contenuto(qMin<qint64>(aperto.st_size, 4096), '\0');
        const ssize_t letti = ::pread(fd, contenuto.data(), size_t(contenuto.size()), 0);
        contenuto.truncate(letti < 0 ? 0 : qsizetype(letti));
        const qint64 modificato = qint64(aperto.st_mtim.tv_sec) * 1000 + aperto.st_mtim.tv_nsec / 1000000;
        // Age before locking: even a brief lock of a brand-new file would make its creator's own
        // lock fail, and it would then run holding a lock file nobody locks.
        if ((processoLeggibile(contenuto) || vecchio(modificato)) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::stat(nome.constData(), &percorso) == 0 && stessoFile(aperto, percorso))
            rimosso = ::unlink(nome.constData()) == 0;
    }
    ::close(fd);
    return rimosso;
}

// Whether the path still names the file this process locked: a start that did not keep to these
// rules may have removed it between its creation and its lock. QLockFile keeps its descriptor to
// itself, so the open descriptors of the process are searched for the file the path names.
bool bloccoAncoraNostro(const QString &file)
{
    struct stat percorso {};
    if (::stat(QFile::encodeName(file).constData(), &percorso) != 0) return false;
#ifdef Q_OS_LINUX
    DIR *cartella = ::opendir("/proc/self/fd");
    if (!cartella) return true;
    bool nostro = false;
    while (const dirent *voce = ::readdir(cartella)) {
        struct stat aperto {};
        if (voce->d_name[0] != '.' && ::fstat(atoi(voce->d_name), &aperto) == 0 && stessoFile(aperto, percorso))
            nostro = true;
    }
    ::closedir(cartella);
    return nostro;
#else
    return true;
#endif
}
#else
// The owner keeps its lock file open, and an open file cannot be removed here.
bool rimuoviAbbandonato(const QString &file)
{
    QFile f(file);
    const QFileInfo info(file);
    if (!(f.open(QIODevice::ReadOnly) && processoLeggibile(f.read(4096)))
        && !vecchio(info.lastModified().toMSecsSinceEpoch()))
        return false;
    f.close();
    return QFile::remove(file);
}

bool bloccoAncoraNostro(const QString &) { return true; }
#endif

// Takes over a lock file nobody holds, under the guard file QLockFile's own take-over uses.
bool rilevaAbbandonato(const QString &file)
{
    QLockFile guardia(file + QStringLiteral(".rmlock"));
    return guardia.tryLock(0) && rimuoviAbbandonato(file);
}

} // namespace

QString FileBloccoIstanza() { return QDir(PercorsoDati).filePath(QStringLiteral("tarvo.lock")); }

bool IstanzaUnica::acquisisci()
{
    errore_.clear();
    const QString file = FileBloccoIstanza();
    // A normal end removes the file; one that is there for us to take was left by a run that
    // ended otherwise.
    const bool lasciato = QFileInfo::exists(file);
    lock_ = std::make_unique<QLockFile>(file);
    // Held for the whole run: its age never makes it stale.
    lock_->setStaleLockTime(0);
    // QLockFile itself takes over the lock of a process of this computer that is gone, but keeps
    // one it cannot read or one written on another computer: those are taken over here when no
    // running program holds them.
    bool preso = lock_->tryLock(0);
    if (!preso && lock_->error() == QLockFile::LockFailedError && rilevaAbbandonato(file))
        preso = lock_->tryLock(0);
    if (preso) {
        if (bloccoAncoraNostro(file)) {
            rilevata_ = lasciato;
            return true;
        }
        // Another start removed our file before we locked it and made its own: it runs. Releasing
        // the QLockFile would remove the path, the other start's file: the lock on the removed file
        // is kept until the process ends instead.
        static auto *orfani = new QList<QLockFile *>;
        orfani->append(lock_.release());
        return false;
    }
    QString motivo;
    if (lock_->error() == QLockFile::LockFailedError) {
        motivo = motivoNonScrivibile(PercorsoDati);
        // The folder takes files: a running copy holds the lock.
        if (motivo.isEmpty()) return false;
    } else {
        motivo = motivoNonScrivibile(PercorsoDati);
    }
    // A full disk still makes an empty file, and the lock's write is what it refused: the cause
    // is learnt by a write.
    if (motivo.isEmpty())
        if (const int e = ErroreScrittura(PercorsoDati)) motivo = CausaSistema(e);
    if (motivo.isEmpty())
        motivo = QStringLiteral("Impossibile Creare il File ") + QDir::toNativeSeparators(file);
    errore_ = QStringLiteral("Impossibile Scrivere nella Cartella dei Dati:\n")
              + QDir::toNativeSeparators(PercorsoDati) + QLatin1Char('\n') + motivo;
    return false;
}
