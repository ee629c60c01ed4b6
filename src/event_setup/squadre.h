#pragma once
// The teams of a stored event, as the team editor changes them. Deleting a team and leaving its
// crews without a team is one transaction.

#include "shell/elenchi_manifestazione.h"

#include <QList>
#include <QString>

using SquadraElencata = VoceManifestazione;

// The event's teams in the order they were added.
QList<SquadraElencata> ElencoSquadre(qint32 idMan);
// The team's name; "" and trovata false when there is no such team.
QString NomeSquadra(qint32 idSqu, bool *trovata = nullptr);

qint32 AggiungiSquadra(qint32 idMan, const QString &nome);
void RinominaSquadra(qint32 idSqu, const QString &nome);
void EliminaSquadra(qint32 idMan, qint32 idSqu);
