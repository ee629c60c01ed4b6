#pragma once
// Settings that cannot be written, even by root: a file stands where their folder goes. The
// key held in memory is forgotten on the way in and out, as a new run would have none.

#include "platform/chiave_installazione.h"
#include "platform/impostazioni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

class ImpostazioniBloccate {
public:
    ImpostazioniBloccate() : cartella_(QFileInfo(FileImpostazioni()).path())
    {
        QDir(cartella_).removeRecursively();
        QFile f(cartella_);
        if (!f.open(QIODevice::WriteOnly)) qFatal("cannot block %s", qPrintable(cartella_));
        DimenticaChiaveInstallazione();
    }
    ~ImpostazioniBloccate()
    {
        QFile::remove(cartella_);
        QDir().mkpath(cartella_);
        DimenticaChiaveInstallazione();
    }
    ImpostazioniBloccate(const ImpostazioniBloccate &) = delete;
    ImpostazioniBloccate &operator=(const ImpostazioniBloccate &) = delete;

private:
    QString cartella_;
};
