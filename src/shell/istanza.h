#pragma once
// One running copy per program folder. The lock is a file in the program folder holding the
// owner's process id: a copy that crashed leaves the file behind, but its process is gone, so the
// next start takes the lock over instead of being refused for ever.

#include <QLockFile>
#include <QString>

class IstanzaUnica {
public:
    // Takes the lock of the folder PercorsoDati names; false when another running copy holds it.
    bool acquisisci();
    bool acquisita() const { return lock_ && lock_->isLocked(); }

private:
    std::unique_ptr<QLockFile> lock_;
};

// "tarvo.lock" in the program folder.
QString FileBloccoIstanza();
