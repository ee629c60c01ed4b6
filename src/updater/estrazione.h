#pragma once
// Extraction of the update archive into the folder update, with the archive's sub-folders.
// The archive is downloaded code: an entry whose path would leave the target folder (absolute,
// with a drive, with "..", a symbolic link, a device) makes the whole archive refused before
// anything is written.

#include <QString>

struct EsitoEstrazione {
    // 0 for success; libzip's error code, or ErroreVoceNonConsentita.
    int codice = 0;
    QString descrizione;
    bool riuscita() const { return codice == 0; }
};

inline constexpr int ErroreVoceNonConsentita = -1;

// Extracts every entry of archivio below cartella (created when missing), replacing files of
// the same name. Files that the archive marks executable stay executable.
EsitoEstrazione EstraiArchivio(const QString &archivio, const QString &cartella);
