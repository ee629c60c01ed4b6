#include "shell/istanza.h"

#include "shell/database.h"

#include <QDir>

QString FileBloccoIstanza() { return QDir(PercorsoDati).filePath(QStringLiteral("tarvo.lock")); }

bool IstanzaUnica::acquisisci()
{
    lock_ = std::make_unique<QLockFile>(FileBloccoIstanza());
    // Held for the whole run: only a dead owner makes the lock stale, never its age.
    lock_->setStaleLockTime(0);
    return lock_->tryLock(0);
}
