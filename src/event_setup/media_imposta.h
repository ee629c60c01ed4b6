#pragma once
// The average-speed calculator's arithmetic (CalcolaMediaImposta): of distance (km), imposed
// time ("hh:mm:ss") and average speed (km/h), the one asked for from the other two.

#include <QString>
#include <optional>

enum class GrandezzaMedia { Distanza, Tempo, Velocita };

// The texts of the three boxes as typed (decimals with a comma; the time as the mask shows it).
struct DatiMedia {
    QString distanza;
    QString tempo;
    QString velocita;
};

// The text to write into the box of the asked quantity, or nullopt when its inputs are missing
// or unusable (empty, not a number, not a time of day, a zero divisor, a time too long to write).
// A distance is written unrounded, a speed rounded to three decimals, a time in whole seconds;
// halves go to the even neighbour.
std::optional<QString> CalcolaMediaImposta(GrandezzaMedia cosa, const DatiMedia &dati);

inline constexpr const char *TitoloMediaImpossibile = "Impossibile Calcolare";
inline constexpr const char *TestoMediaImpossibile = "Dati Mancanti o Incorretti";
