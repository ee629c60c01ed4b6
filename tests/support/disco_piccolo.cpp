/*
 * Mounts a tmpfs of limited size over a temporary folder for the object's lifetime.
 */
#include "support/disco_piccolo.h"

#include <QByteArray>
#include <QFile>

#include <sys/mount.h>
#include <unistd.h>

DiscoPiccolo::DiscoPiccolo(qint64 byte)
{
    if (::geteuid() != 0 || !dir_.isValid()) return;
    const QByteArray opzioni = "size=" + QByteArray::number(byte) + ",mode=0777";
    montato_ = ::mount("tarvo-test", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0,
                       opzioni.constData())
               == 0;
}

DiscoPiccolo::~DiscoPiccolo()
{
    // Runs before dir_ deletes its folder; MNT_DETACH detaches even with files open there.
    if (montato_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
}
