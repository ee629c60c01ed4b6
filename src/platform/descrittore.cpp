/*
 * Holds file descriptors and uses them to write files whole, make and sync folders, and list their
 * contents. A replacement goes through CreaFileNuovo, ScriviInteramente, fsync, close and rename,
 * and ends in SincronizzaCartella. FileNellaCartella filters what NomiNellaCartella reads.
 * Failures travel as errno numbers, returned or left in errno, so a failing call's number has to
 * be read before another call can change it.
 */
#include "platform/descrittore.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

Descrittore::~Descrittore()
{
    if (fd_ < 0) return;
    const int numero = errno;
    ::close(fd_);
    errno = numero;
}

Descrittore::Descrittore(Descrittore &&altro) noexcept : fd_(std::exchange(altro.fd_, -1)) {}

Descrittore &Descrittore::operator=(Descrittore &&altro) noexcept
{
    // What this guard held goes with the other's end.
    std::swap(fd_, altro.fd_);
    return *this;
}

int Descrittore::chiudi() noexcept
{
    if (fd_ < 0) return 0;
    // The member becomes -1 before close runs, so the destructor or a second chiudi finds nothing
    // left to close.
    const int chiusura = ::close(std::exchange(fd_, -1));
    return chiusura == 0 ? 0 : errno;
}

int ScriviInteramente(int fd, const char *dati, std::size_t quanti)
{
    // Each pass starts where the last one stopped: if write takes 4 bytes of 10, the next call
    // gets dati + 4 and 6 bytes.
    for (std::size_t fatti = 0; fatti < quanti;) {
        const ssize_t n = ::write(fd, dati + fatti, quanti - fatti);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        fatti += std::size_t(n);
    }
    return 0;
}

int CreaPercorso(const QString &cartella)
{
    const QByteArray percorso = QFile::encodeName(QFileInfo(cartella).absoluteFilePath());
    // Only the missing folders are made: those there already are no call of ours.
    qsizetype fine = percorso.size();
    // Walks back to the longest part that exists: for /a/b/c with only /a there, fine goes 6, 4,
    // 2. At 0 only the root is left, and st is not looked at.
    struct stat st;
    while (fine > 0 && ::stat(percorso.left(fine).constData(), &st) != 0) fine = percorso.lastIndexOf('/', fine - 1);
    if (fine > 0 && !S_ISDIR(st.st_mode)) return ENOTDIR;
    if (fine == percorso.size()) return 0;
    // Goes forward again, making /a/b and then /a/b/c, where no further slash (fine < 0) ends the
    // loop. EEXIST is passed over: another process may have made the folder meanwhile.
    for (fine = percorso.indexOf('/', fine + 1); ; fine = percorso.indexOf('/', fine + 1)) {
        const QByteArray parte = fine < 0 ? percorso : percorso.left(fine);
        if (::mkdir(parte.constData(), 0755) != 0 && errno != EEXIST) return errno;
        if (fine < 0) return 0;
    }
}

int SincronizzaCartella(const QString &cartella)
{
    Descrittore fd(::open(QFile::encodeName(cartella).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd) return errno;
    if (::fsync(fd.fd()) != 0) return errno;
    return fd.chiudi();
}

Descrittore CreaFileNuovo(const QByteArray &prefisso, QByteArray *nome, int modo)
{
    static const char segni[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int prova = 0; prova < 100; ++prova) {
        QByteArray candidato = prefisso;
        // sizeof counts the closing NUL, so the bound is 62 and the indexes run from 0 to 61.
        for (int i = 0; i < 6; ++i)
            candidato += segni[QRandomGenerator::global()->bounded(int(sizeof segni) - 1)];
        Descrittore fd(::open(candidato.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              mode_t(modo)));
        if (fd || errno != EEXIST) {
            if (fd && nome) *nome = candidato;
            return fd;
        }
    }
    return Descrittore();
}

int ScriviFileIntero(const QString &file, const QByteArray &contenuto)
{
    const QByteArray nome = QFile::encodeName(file);
    QByteArray temporaneo;
    Descrittore fd = CreaFileNuovo(nome + ".nuovo-", &temporaneo, 0644);
    if (!fd) return errno;
    int errore = ScriviInteramente(fd.fd(), contenuto.constData(), std::size_t(contenuto.size()));
    // The bytes must reach the disk before the rename, or a power cut could leave the final name
    // on an incomplete file.
    if (!errore && ::fsync(fd.fd()) != 0) errore = errno;
    if (const int chiusura = fd.chiudi(); !errore) errore = chiusura;
    if (!errore && ::rename(temporaneo.constData(), nome.constData()) != 0) errore = errno;
    if (errore) {
        ::unlink(temporaneo.constData());
        return errore;
    }
    return SincronizzaCartella(QFileInfo(file).absolutePath());
}

QStringList NomiNellaCartella(const QString &cartella, int *errore)
{
    *errore = 0;
    DIR *d = ::opendir(QFile::encodeName(cartella).constData());
    if (!d) {
        if (errno != ENOENT) *errore = errno;
        return {};
    }
    QStringList nomi;
    for (;;) {
        // readdir returns null both at the end and on a failure; only errno, cleared before each
        // call, tells them apart.
        errno = 0;
        const dirent *voce = ::readdir(d);
        if (!voce) {
            *errore = errno;
            break;
        }
        if (std::strcmp(voce->d_name, ".") != 0 && std::strcmp(voce->d_name, "..") != 0)
            nomi << QFile::decodeName(voce->d_name);
    }
    ::closedir(d);
    return *errore ? QStringList() : nomi;
}

QStringList FileNellaCartella(const QString &cartella, int *errore)
{
    QStringList file;
    const QByteArray radice = QFile::encodeName(cartella) + '/';
    for (const QString &nome : NomiNellaCartella(cartella, errore)) {
        // stat follows links, so a link to a regular file counts; a dangling link, or a name
        // deleted since the listing, is left out.
        struct stat st {};
        if (!nome.startsWith(QLatin1Char('.'))
            && ::stat((radice + QFile::encodeName(nome)).constData(), &st) == 0 && S_ISREG(st.st_mode))
            file << nome;
    }
    std::sort(file.begin(), file.end());
    return file;
}
