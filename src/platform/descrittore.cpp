#include "platform/descrittore.h"

#include <cerrno>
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
    const int chiusura = ::close(std::exchange(fd_, -1));
    return chiusura == 0 ? 0 : errno;
}

int ScriviInteramente(int fd, const char *dati, std::size_t quanti)
{
    for (std::size_t fatti = 0; fatti < quanti;) {
        const ssize_t n = ::write(fd, dati + fatti, quanti - fatti);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        fatti += std::size_t(n);
    }
    return 0;
}
