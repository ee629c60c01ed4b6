#pragma once
// A file system of a few kilobytes on a folder of the test's own, to fill a disk for real. Only
// root may mount one: elsewhere montato() is false and the test skips.

#include <QString>
#include <QTemporaryDir>

class DiscoPiccolo {
public:
    explicit DiscoPiccolo(qint64 byte);
    ~DiscoPiccolo();
    DiscoPiccolo(const DiscoPiccolo &) = delete;
    DiscoPiccolo &operator=(const DiscoPiccolo &) = delete;

    bool montato() const { return montato_; }
    QString percorso(const QString &nome) const { return dir_.filePath(nome); }

private:
    QTemporaryDir dir_;
    bool montato_ = false;
};
