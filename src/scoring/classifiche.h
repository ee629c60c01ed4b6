#pragma once
// The builders of the classification work tables of the current event: Classifica (every
// individual classification, and the one by teams) and ProspCoeff (the penalty and coefficient
// sheet). Each scores the whole event once, writes its table in one transaction, and then,
// unless silent, hands it to the installed UscitaClassifiche.
//
// Each returns whether it built its table. A refusal (no current event, a day that is not a
// date, vehicle years missing while the year coefficient is on, no test or no crew for the
// sheet) or a failure (shown as "Errore : n --> description") leaves the table as it was and
// returns false: a silent caller must then not read it.

#include <QString>

class LetturaCondivisa;

// Penalty of an excluded crew: sorts last, printed "ESC.".
inline constexpr double PenalitaEsclusione = 999999999;

// filtroASI: 0 all crews, 1 ASI crews, 2 the others, any other value none (and no output).
// idGruppo: a group key, 0 = none. giorno: "" for the whole event, else a day d/m/yyyy as typed
// (the title keeps it as typed). femminile selects crews whose driver and co-driver are both
// "F" and takes precedence over the group, the group over filtroASI. The tests counted are
// PunteggioManifestazione::proveContate's, for every caller alike.
bool GeneraClassifica(qint16 filtroASI, qint32 idGruppo, const QString &giorno, bool femminile,
                      bool silenzioso, bool inExcel, bool senzaControlloAnni);

// Every crew with a team, each team's total on all its crews, the teams placed by total.
bool GeneraClassificaSquadre(const QString &giorno, bool inExcel, bool silenzioso,
                             bool senzaControlloAnni);

// The same builds from the reading a run of builds shares (read by the first that needs it);
// the ones above read the event for themselves.
bool GeneraClassifica(LetturaCondivisa &lettura, qint16 filtroASI, qint32 idGruppo,
                      const QString &giorno, bool femminile, bool silenzioso, bool inExcel,
                      bool senzaControlloAnni);
bool GeneraClassificaSquadre(LetturaCondivisa &lettura, const QString &giorno, bool inExcel,
                             bool silenzioso, bool senzaControlloAnni);

// For every crew: test penalties and additional penalties over the tests done, coefficient,
// total. Not a classification: no places, no exclusion.
bool GeneraProspettoCoefficienti(bool inExcel);

// The check of the daily classifications before they prompt for a day: a current event whose
// row exists, else "Nessuna Manifestazione Attiva" titled titoloRifiuto.
bool ControllaManifestazioneCorrente(const QString &titoloRifiuto);
