#pragma once
// One crew in one test, for the windows that score as they go (time entry, reception, test
// classifications, score cards, SMS). Each call reads the current event afresh and keeps no state.
// Failures (no event row, no such crew or test, a parameter in use without a value) reach the
// caller as db::Errore: nothing here is trapped.

#include "shell/tempi.h"

#include <QString>
#include <vector>

// The penalty points of the crew numbered num in the test idPro, plus its additional penalty
// unless senzaPenAgg.
double PenalitaProva(qint16 num, qint32 idPro, bool senzaPenAgg);

// The time text cut to the precision of the test kind for an ASI crew (asi) or another one;
// "" for an empty or blank text, a kind other than "PA", "PM", "CO", or no precision code.
QString ApplicaPrecisione(const QString &orario, bool asi, const QString &tipo);

// Whether the ASI precision of the kind is at least as fine as the non-ASI one (an empty code
// ranks like "MIN"). Throws db::Errore for a kind that has no precision field.
bool PrecisioneASIMaggiore(const QString &tipo);

// Imposed minus elapsed time in hundredths: positive when early, negative when late; missing
// times count as 0. No precision or rule applies.
Centesimi ScartoProva(qint16 num, qint32 idPro);

// The mean of the crew's penalties (without additional penalties) over the done tests it has a
// record for, the lowest and the highest dropped from three tests on; 0 with no such test.
float MediaPenalita(qint32 idEqu);

// The mean of MediaPenalita over penalties already computed, each held in single precision: the
// plain mean of one or two, from three on without one lowest and one highest; 0 for none.
float MediaSenzaEstremi(const std::vector<float> &penalita);
