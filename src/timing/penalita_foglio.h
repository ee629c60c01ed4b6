#pragma once
// The live results beside a time sheet: elapsed time, deviation and penalty of every test and the
// crew's total, recomputed after every edit from the rows in memory. They follow the scoring
// rules of the event (the same computation as the classifications), except that the total is the
// plain sum of the tests (no coefficient), every test counts whether done or not, a blank time is
// missing, and a row whose time is not a time of day shows "?????" and is left out of the total.
// Nothing here writes to the database.

#include "scoring/regole.h"
#include "timing/foglio_tempi.h"

#include <QString>
#include <vector>

inline constexpr const char *TestoNonValido = "?????";

// The colour of a deviation cell, decided from the stored times.
enum class StileScarto { Errato, Negativo, Positivo, Netto };
QString NomeStile(StileScarto stile);

struct RisultatoRiga {
    QString netto;
    QString scarto;
    QString penalita;
};

struct RisultatiFoglio {
    std::vector<RisultatoRiga> righe; // one per row of the sheet, in its order
    double totale = 0;
};

// A number as the sheets show it: the locale's decimal separator, no thousands separator, no
// fixed count of decimals.
QString TestoNumero(double valore);

// The penalty of one row: the event's rule for the test's kind and the crew's class (the fixed
// penalty of a missing time when the event asks for it, never capped; else the deviation in
// units of the precision times the points per unit, capped when a cap is in force), plus the
// additional penalty rounded to a whole number.
double CalcolaPenalita(const ParametriPunteggio &parametri, const RigaFoglio &riga, bool asi);

RisultatiFoglio CalcolaTempiRiga(const ParametriPunteggio &parametri,
                                 const std::vector<RigaFoglio> &righe, bool asi);

// "Errato" when either stored time is missing or not a time of day; otherwise by the sign of the
// imposed less the elapsed time: "Positivo" early, "Negativo" late, "Netto" exact.
StileScarto StileScartoRiga(const RigaFoglio &riga);
