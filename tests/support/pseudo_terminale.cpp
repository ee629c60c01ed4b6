/*
 * Opens a pseudo-terminal pair in raw mode and plays the device on its master side. A notifier on
 * the master calls leggi, which drains what the program sent, adds it to ricevuto and emits it;
 * scrivi carries bytes the other way. The slave descriptor stays open here too, and modo reads the
 * line settings back through it.
 */
#include "support/pseudo_terminale.h"

#include <QSocketNotifier>
#include <QtGlobal>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

PseudoTerminale::PseudoTerminale(QObject *parent) : QObject(parent)
{
    char nome[256] = {};
    if (openpty(&master_, &slave_, nome, nullptr, nullptr) != 0)
        qFatal("openpty: %s", strerror(errno));
    percorso_ = QString::fromLocal8Bit(nome);
    termios modo{};
    tcgetattr(slave_, &modo);
    // In cooked mode the terminal would echo the simulator's bytes back to it and translate line
    // ends; raw mode passes them unchanged.
    cfmakeraw(&modo);
    tcsetattr(slave_, TCSANOW, &modo);
    // Non-blocking, so that the read loop in leggi ends when nothing is left instead of waiting
    // for more.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    notifica_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
    connect(notifica_, &QSocketNotifier::activated, this, &PseudoTerminale::leggi);
}

PseudoTerminale::~PseudoTerminale()
{
    delete notifica_;
    if (master_ >= 0) ::close(master_);
    ::close(slave_);
}

void PseudoTerminale::stacca()
{
    // The notifier goes before its descriptor is closed, so it never watches a closed or reused
    // number.
    delete notifica_;
    notifica_ = nullptr;
    ::close(master_);
    // Tells the destructor that the master is already closed.
    master_ = -1;
}

void PseudoTerminale::scrivi(const QByteArray &dati)
{
    qsizetype fatto = 0;
    // A write may take part of the data: fatto moves on by what was taken, and a full buffer or an
    // interrupted call leads to another try.
    while (fatto < dati.size()) {
        const ssize_t n = ::write(master_, dati.constData() + fatto, size_t(dati.size() - fatto));
        if (n > 0) {
            fatto += n;
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            qFatal("write on the pseudo-terminal: %s", strerror(errno));
        }
    }
}

QString PseudoTerminale::modo() const
{
    termios t{};
    // The settings belong to the terminal, not to a descriptor, so this one shows what the program
    // set through its own.
    tcgetattr(slave_, &t);
    int baud = 0;
    switch (cfgetospeed(&t)) {
    case B9600: baud = 9600; break;
    case B19200: baud = 19200; break;
    default: baud = -1; break;
    }
    const int bit = (t.c_cflag & CSIZE) == CS8 ? 8 : (t.c_cflag & CSIZE) == CS7 ? 7 : 0;
    QString testo = QStringLiteral("%1 %2%3%4")
                        .arg(baud)
                        .arg(bit)
                        .arg(QChar(t.c_cflag & PARENB ? u'P' : u'N'))
                        .arg(t.c_cflag & CSTOPB ? 2 : 1);
    if (t.c_cflag & CRTSCTS) testo += QStringLiteral(" RTS/CTS");
    if (t.c_iflag & (IXON | IXOFF)) testo += QStringLiteral(" XON/XOFF");
    return testo;
}

void PseudoTerminale::leggi()
{
    char blocco[512];
    QByteArray dati;
    for (;;) {
        const ssize_t n = ::read(master_, blocco, sizeof blocco);
        if (n <= 0) break;
        dati.append(blocco, n);
    }
    if (dati.isEmpty()) return;
    // Added before the signal, so a slot already finds these bytes in ricevuto.
    ricevuto += dati;
    emit ricevuti(dati);
}
