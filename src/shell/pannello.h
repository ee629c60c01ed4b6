#pragma once
// What the main window's panel tells about an event, and the deletion of an event.

#include <QString>
#include <optional>

struct InfoManifestazione {
    QString nome;
    QString luogo;
    QString date; // "DaDat - ADat"
    int equipaggi = 0;
    int equipaggiASI = 0;
};

// nullopt when the event's row does not exist.
std::optional<InfoManifestazione> LeggiInfoManifestazione(qint32 idMan);

// Deletes the event with its crews, their timing records and fees, its tests, groups, teams and
// prices, all or nothing. Throws db::Errore (nothing is deleted then).
void CancellaManifestazione(qint32 idMan);
