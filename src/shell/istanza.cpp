#include "shell/istanza.h"

#include "shell/database.h"

#include <QDir>
#include <QTemporaryFile>

namespace {

// Why nothing can be written in the folder; empty when a file can be.
QString motivoNonScrivibile(const QString &cartella)
{
    QTemporaryFile prova(QDir(cartella).filePath(QStringLiteral("tarvo-XXXXXX")));
    return prova.open() ? QString() : prova.errorString();
}

} // namespace

QString FileBloccoIstanza() { return QDir(PercorsoDati).filePath(QStringLiteral("tarvo.lock")); }

bool IstanzaUnica::acquisisci()
{
    errore_.clear();
    lock_ = std::make_unique<QLockFile>(FileBloccoIstanza());
    // Held for the whole run: its age never makes it stale.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) return true;
    QString motivo;
    if (lock_->error() == QLockFile::LockFailedError) {
        // QLockFile itself takes over the lock of a process that is gone, but keeps one it cannot
        // read or one written on another computer. The running owner keeps its lock file locked,
        // so the removal succeeds only for a file that nobody holds any more.
        if (lock_->removeStaleLockFile() && lock_->tryLock(0)) return true;
        motivo = motivoNonScrivibile(PercorsoDati);
        // The folder takes files: a running copy holds the lock.
        if (motivo.isEmpty() && lock_->error() == QLockFile::LockFailedError) return false;
    } else {
        motivo = motivoNonScrivibile(PercorsoDati);
    }
    if (motivo.isEmpty())
        motivo = QStringLiteral("Impossibile Creare il File ") + QDir::toNativeSeparators(FileBloccoIstanza());
    errore_ = QStringLiteral("Impossibile Scrivere nella Cartella dei Dati:\n")
              + QDir::toNativeSeparators(PercorsoDati) + QLatin1Char('\n') + motivo;
    return false;
}
