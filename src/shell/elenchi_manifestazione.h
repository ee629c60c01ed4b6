#pragma once
// The event's groups and teams as the pick lists of every subsystem show them.

#include <QList>
#include <QString>

struct VoceManifestazione {
    qint32 id = 0;
    QString nome;
};

// In the order they were added (ascending key).
QList<VoceManifestazione> GruppiManifestazione(qint32 idMan);
QList<VoceManifestazione> SquadreManifestazione(qint32 idMan);
