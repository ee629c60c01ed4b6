#pragma once
// A crew's total penalty: the sum of its test penalties times its coefficient, plus its
// additional penalties. These routines serve a window that scores one crew; a classification
// scores a whole event with PunteggioManifestazione, which gives the same values.
//
// The crew number must be registered in the current event. The three components trap their own
// failures (missing event or group row, a parameter in use without a value, a day that is not a
// date, a missing vehicle year where the year counts, a database error): they show the error box
// naming the crew and return the value reached so far.

#include <QString>

struct DatiEquipaggio;

// giorno: "" for the whole event, else a day "d/m/yyyy"; soloSvolte: only the tests done.
double SommaPenalitaProve(qint16 num, const QString &giorno, bool soloSvolte);
double SommaPenalitaAggiuntive(qint16 num, const QString &giorno, bool soloSvolte);
// The vehicle-year factor or the fixed coefficient of crews without homologation, times the
// group's factor. A missing year where the year counts gives 1 (and the box).
double CoefficienteEquipaggio(qint16 num);
// SommaPenalitaProve x CoefficienteEquipaggio + SommaPenalitaAggiuntive.
double PenalitaTotale(qint16 num, const QString &giorno, bool soloSvolte);

// The box "Attenzione: Errore nelle Penalità" for a crew. The first form reads its names and
// throws db::Errore when the number is not registered.
void SegnalaErrorePenalita(qint16 num);
void SegnalaErrorePenalita(const DatiEquipaggio &e);
