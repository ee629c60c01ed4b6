#include "platform/impostazioni.h"

#include "platform/errori_sistema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {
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

int RendiPrivateImpostazioni()
{
    const QString file = FileImpostazioni();
    QDir().mkpath(QFileInfo(file).path());
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    struct stat st {};
    int e = ::fstat(fd, &st) == 0 ? 0 : errno;
    if (!e && (st.st_mode & 07777) != 0600 && ::fchmod(fd, 0600) != 0) e = errno;
    ::close(fd);
    return e;
}

bool SalvaImpostazione(const QString &sezione, const QString &chiave, const QVariant &valore, int *errore)
{
    const QString file = FileImpostazioni();
    const QString testo = valore.toString();
    auto fallito = [errore](int numero) {
        if (errore) *errore = numero;
        return false;
    };
    // The library keeps the mode of a file that is there when its rewrite begins, and gives one
    // it creates the umask's: another program's write must always find the file, mode 600.
    if (const int e = RendiPrivateImpostazioni()) return fallito(e);
    // The library says only that it failed: a full disk is found before, by a write of our own.
    const QString cartella = QFileInfo(file).path();
    if (const int e = ErroreScrittura(cartella, spazioRiscrittura(file, sezione, chiave, testo)))
        return fallito(e);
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

QString FileImpostazioni() { return store()->fileName(); }
