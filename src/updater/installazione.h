#pragma once
// Installation of a downloaded (and verified) update: the archive is extracted into the folder
// update, then every plain file found directly there replaces the program folder's copy, which
// is kept under its replaced name (tarvo -> tarv_). The replacement is all or nothing: the new
// files are first written beside the program in a working folder and then renamed over the old
// ones, under a synced journal; if one rename fails, the files already replaced get their old
// copy back, and if the updater is stopped in the middle, the next start of the program or of
// the updater puts them back (RipristinaAggiornamentoInterrotto). The
// updater never replaces itself: its new copy stays in update for the main program's next exit.

#include <QString>
#include <functional>

inline constexpr const char *NomeArchivioAggiornamento = "tarvo.zip";
inline constexpr const char *NomeCartellaAggiornamento = "update";

struct EsitoInstallazione {
    bool riuscita = true;
    // Why it failed, for the user.
    QString errore;
    // Empty when the program folder is the old version whole. Else the failure came after files
    // had gone in place, and what they replaced could not be put back (the disk gone meanwhile):
    // the working folder that holds them, kept with its journal for the next start of the program
    // or of the updater, which finishes or undoes the installation.
    QString incompleta;
    // An installation done whose last step on the disk failed (the moves made, their sync
    // refused): what the disk said. Tarvo is the new version whole.
    QString avviso;
};

// What the user is told of a failed installation: whether Tarvo stayed as it was, or is now part
// new and part old, and where the files to put back are.
QString TestoInstallazioneFallita(const EsitoInstallazione &esito);

// Told the step under way ("Decompressione File...", "Copia di tarvo ...").
using AvanzamentoInstallazione = std::function<void(const QString &)>;

// Installs cartella's "tarvo.zip" into cartella, deleting the archive. Sub-folders of the
// archive are extracted into update but not installed.
EsitoInstallazione InstallaAggiornamento(const QString &cartella,
                                         const AvanzamentoInstallazione &avanzamento = {});
