#pragma once
// The vehicle groups of a stored event, as the group editor changes them: every change that
// touches several rows (a group and the crews it takes or leaves) is one transaction. With the
// event's automatic grouping on, the crews follow their vehicle year after each change.

#include "event_setup/gruppi.h"

#include <QList>

class RigaSql;

struct GruppoElencato {
    qint32 id = 0;
    RigaGruppo riga;  // factor with a decimal comma, "" for a missing year
};

// The event's groups in the order they were added (ascending IDGru).
QList<GruppoElencato> ElencoGruppi(qint32 idMan);
QList<RigaGruppo> RigheGruppi(const QList<GruppoElencato> &gruppi);

// Name, factor (a decimal with a comma) and each year whose box is not empty: on insert an empty
// box leaves the year Null, on update it keeps the stored one. Throws db::Errore for a factor or
// a year that is no number.
void ScriviGruppo(RigaSql &riga, const RigaGruppo &gruppo);

// Adds the group and, when the event groups crews by year, moves into it every crew of the event
// whose vehicle year lies in its range (bounds included). Returns the new IDGru.
qint32 AggiungiGruppo(qint32 idMan, const RigaGruppo &gruppo);
// Changes the group and, when the event groups crews by year, regroups every crew of the event.
void ModificaGruppo(qint32 idMan, qint32 idGru, const RigaGruppo &gruppo);
// Deletes the group; its crews are left without a group. No regrouping.
void EliminaGruppo(qint32 idMan, qint32 idGru);
// Replaces every group of the event with the standard ASI set; the crews are regrouped when the
// event groups by year, otherwise they are left without a group (their groups are gone).
void InserisciGruppiStandardASI(qint32 idMan, int annoCorrente);

// Every crew of the event loses its group, then each group with both years, in the order they
// were added, takes the crews whose vehicle year lies in its range: a year in two groups ends in
// the later one. A group without years takes no crew.
void AssegnaGruppiAutomatici(qint32 idMan);
