#pragma once
// Times of day and durations as texts (TestoOrario, "hh:mm:ss:cc") and as hundredths
// (Centesimi). Times are stored and shown as texts; all arithmetic is on hundredths.

#include <QString>
#include <array>
#include <cstdint>

using Centesimi = std::int32_t;

inline constexpr Centesimi CentesimiGiorno = 8640000;

// "hh:mm:ss:cc", every field with at least two digits (a duration of 100 hours writes "100").
QString CentesimiInOrario(Centesimi n);
// The same text written in spazio, for a bulk write: the view lies in it.
QLatin1StringView CentesimiInOrario(Centesimi n, std::array<char, 64> &spazio);
// "hh:mm:ss" of a count of seconds.
QString SecondiInOrario(std::int32_t secondi);
// Never fails: a text that is not a time of day gives only the value of its last two characters
// (the hundredths), so "" gives 0. Blanks of a partly typed mask count as zeros.
Centesimi OrarioInCentesimi(const QString &testo);
// The same reading of a text held as single bytes (a stored time read in place).
Centesimi OrarioInCentesimi(QLatin1StringView testo);
// Whether OrarioInCentesimi reads the text as a time of day, not only as its hundredths.
bool OrarioLeggibile(const QString &testo);
// What a time of day is, the one rule every check of one asks: hours 0 to 23, minutes and seconds
// 0 to 59, hundredths 0 to 99.
constexpr bool CampiOrarioDelGiorno(int ore, int minuti, int secondi, int centesimi = 0)
{
    return ore >= 0 && ore <= 23 && minuti >= 0 && minuti <= 59 && secondi >= 0 && secondi <= 59
           && centesimi >= 0 && centesimi <= 99;
}
// Whether a time of day's text carries hundredths: a stored or received time has them, an imposed
// time or a start time typed in a box has none, a typed cell may have either.
enum class ConCentesimi { No, Facoltativi, Si };
// A time of day written "hh:mm:ss" (or "hh:mm:ss:cc"), two digits a field, whose fields make a
// time of day (CampiOrarioDelGiorno).
bool OrarioDelGiorno(QStringView testo, ConCentesimi centesimi = ConCentesimi::Facoltativi);
// The distance of two times of day the shorter way round midnight.
Centesimi DifferenzaOrari(Centesimi a, Centesimi b);
