#pragma once
// How the event set-up windows turn typed texts into stored values and back: the leading number
// of a penalty box, a decimal typed with a comma, the precision code of a precision list, and the
// plain decimal text of a computed number.

#include "shell/date.h"

#include <QString>
#include <optional>

// The value of the longest start of testo that reads as a number with a point as decimal
// separator; blanks are skipped, any other character ends it, 0 when there is no number at all.
// "2,5" gives 2 and "" gives 0.
double NumeroIniziale(const QString &testo);

// A decimal typed with the comma as separator ("2,5", "3", ",5"); nullopt for a text that is no
// number ("", ",", "1,,5", "1.5"). No thousands grouping is accepted.
std::optional<double> LeggiNumeroVirgola(const QString &testo);

// The refusal (exclamation icon) of a box whose text passes the key filter but is no number.
inline constexpr const char *TitoloNumeroErrato = "Dato Errato";
inline constexpr const char *TestoNumeroErrato = "Controllare il Numero Inserito";

// Plain decimal text with a decimal comma, no grouping, at most 15 significant digits and no
// trailing zeros: 40 gives "40", 0.0125 gives "0,0125".
QString TestoDecimale(double valore);

// "MINUTO", "SECONDO", "DECIMO", "CENTESIMO" become "MIN", "SEC", "DEC", "CEN": the first three
// characters, upper-cased.
QString CodicePrecisione(const QString &voce);

// "hh:mm:ss" naming a time of day (hours 0-23, minutes and seconds 0-59).
bool OrarioValido(const QString &testo);
