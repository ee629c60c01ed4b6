#pragma once
// The crews of the current event as the time-entry windows list them.

#include <QString>
#include <vector>

struct VoceEquipaggio {
    qint32 idEqu = 0;
    QString num;
    QString equipaggio; // driver's and co-driver's surnames, "Cog-CogNav"
    QString veicolo;    // "Mar Mod"
    bool asi = false;   // Omo neither Null nor blank
};

// By crew number. Throws db::Errore.
std::vector<VoceEquipaggio> EquipaggiManifestazione();

// "N. " num " - " crew " - " vehicle.
QString IntestazioneEquipaggio(const VoceEquipaggio &voce);
