#pragma once
// One running copy per data folder. The lock is a file in the data folder ("tarvo.lock") that the
// running copy keeps open and locked for the whole run. A lock file that no running program holds
// is taken over: the owner crashed, the power went (the file may even be empty), or the folder
// was written on another computer.

#include <QLockFile>
#include <QString>
#include <memory>

class IstanzaUnica {
public:
    // Takes the lock of the folder PercorsoDati names. False when another running copy holds it
    // (errore() is then empty) or when the folder cannot take the lock file (errore() names the
    // folder and the reason).
    bool acquisisci();
    bool acquisita() const { return lock_ && lock_->isLocked(); }
    QString errore() const { return errore_; }
    // The lock was taken over from a run that did not end normally (a crash, a power cut, the
    // program killed): the database may have been left in the middle of a write.
    bool rilevata() const { return rilevata_; }

private:
    std::unique_ptr<QLockFile> lock_;
    QString errore_;
    bool rilevata_ = false;
};

// "tarvo.lock" in the data folder.
QString FileBloccoIstanza();
