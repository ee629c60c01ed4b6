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
// the same name. Files that the archive marks executable stay executable. All or nothing: every
// file is written whole (each write, the flush and the close checked) before any of them takes
// its place; on failure nothing that the extraction wrote or created is left, and the
// description names the step, the entry and the system's reason.
EsitoEstrazione EstraiArchivio(const QString &archivio, const QString &cartella);
