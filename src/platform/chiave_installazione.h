#pragma once
// This installation's secret: the key that signs the working folders of the moves and their
// journals (spostamenti), so that a recovery believes only what this user's programs made. Every
// process of the user (tarvo and TarvoUpdater, on any data folder) must sign with the same key, or
// one refuses what the other left: it is made once, under a lock beside the settings file, by
// whichever process comes first, and every other reads it from there. It lives in the settings
// ("Spostamenti/Chiave"), in a file readable by its owner only.

#include <QByteArray>
#include <QString>
#include <functional>

struct ChiaveInstallazione {
    QByteArray valore; // 32 bytes
    // The settings could not keep it: it lasts for this run, and what this run leaves half done
    // cannot be repaired by another.
    bool soloInMemoria = false;
};

// The key as the settings hold it, made and saved there first when they hold none. A job reads it
// once and signs all it writes with that reading. Once a key could not be saved, the same key is
// held in memory for the rest of the run.
ChiaveInstallazione LeggiChiaveInstallazione();

// For the user, the first time it is asked after the key could not be saved: why, and that work
// interrupted in this run cannot be repaired later. Empty otherwise.
QString AvvisoChiaveInstallazione();

// The settings file that holds the key.
QString FileChiaveInstallazione();

// Runs the wait for the key's lock while another process holds it (a key is being made), or a
// file left empty or by another computer stands for it (taken over once 30 s old): the program's
// start, which reads the key before any window of its own is up, shows a window that says testo
// within a tenth of a second while attesa runs on a thread of its own and tells how far the wait
// has got (0 to 1). Without one (tests, tools, the rest of the run) it runs in place. A key already
// saved is read without any wait.
using EsecutoreAttesaChiave =
    std::function<void(const QString &testo,
                       const std::function<void(const std::function<void(double)> &)> &attesa)>;
void ImpostaEsecutoreAttesaChiave(EsecutoreAttesaChiave esecutore);

// Whose lock a lock file is, as it records it (program, process, computer), or that it is empty
// or unreadable: "Bloccate da ...", for the user.
QString TitolareBlocco(const QString &file);

// For the tests: the run forgets a key held in memory, as a new run would.
void DimenticaChiaveInstallazione();
