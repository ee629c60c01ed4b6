/*
 * Computes distance, time or speed from the other two, working in metres and seconds and
 * converting only at the ends. Each case reads its two inputs first and gives up with nullopt if
 * one is unreadable or would be a zero divisor, so the arithmetic runs on usable numbers only.
 */
#include "event_setup/media_imposta.h"

#include "event_setup/numeri_testo.h"
#include "shell/tempi.h"

#include <cmath>
#include <limits>

namespace {

constexpr double MetriKm = 1000;
constexpr double KmhMs = 3.6;
constexpr double CentesimiSecondo = 100;

std::optional<double> secondi(const QString &tempo)
{
    if (!OrarioValido(tempo)) return std::nullopt;
    // The hundredths are added because the conversion counts in them: "00:01:30" becomes 9000
    // hundredths, hence 90 seconds.
    return OrarioInCentesimi(tempo + QStringLiteral(":00")) / CentesimiSecondo;
}

// Halves to the even neighbour (the current rounding mode is to nearest).
double arrotonda(double v, int decimali)
{
    // Scales, rounds and scales back: 45.6789 with three decimals becomes 45678.9, then 45679,
    // then 45.679.
    const double scala = std::pow(10.0, decimali);
    return std::nearbyint(v * scala) / scala;
}

// A result beyond what a double holds means the inputs were not usable.
std::optional<QString> testo(double v)
{
    if (!std::isfinite(v)) return std::nullopt;
    return TestoDecimale(v);
}

} // namespace

std::optional<QString> CalcolaMediaImposta(GrandezzaMedia cosa, const DatiMedia &dati)
{
    switch (cosa) {
    case GrandezzaMedia::Distanza: {
        const auto v = LeggiNumeroVirgola(dati.velocita);
        const auto t = secondi(dati.tempo);
        if (!v || !t) return std::nullopt;
        // 36 km/h is 10 m/s, so half an hour gives 1800 * 10 / 1000 = 18 km. Nothing is divided by
        // an input, so zeros are accepted.
        return testo(*t * (*v / KmhMs) / MetriKm);
    }
    case GrandezzaMedia::Tempo: {
        const auto d = LeggiNumeroVirgola(dati.distanza);
        const auto v = LeggiNumeroVirgola(dati.velocita);
        if (!d || !v || *v == 0) return std::nullopt;
        // 10 km at 36 km/h is 10000 / 10 = 1000 seconds.
        const double s = arrotonda(*d * MetriKm / (*v / KmhMs), 0);
        // The range is checked before the cast, since converting a double that does not fit an
        // int32 is undefined behaviour.
        if (!std::isfinite(s) || s > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
        return SecondiInOrario(std::int32_t(s));
    }
    case GrandezzaMedia::Velocita: {
        const auto d = LeggiNumeroVirgola(dati.distanza);
        const auto t = secondi(dati.tempo);
        if (!d || !t || *t == 0) return std::nullopt;
        // 10 km in 15 minutes is 10000 / 900 * 3.6 = 40 km/h.
        return testo(arrotonda(*d * MetriKm / *t * KmhMs, 3));
    }
    }
    return std::nullopt;
}
