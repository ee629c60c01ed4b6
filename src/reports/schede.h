#pragma once
// The score-card table Schede: one row per crew and test of the current event, with the crew's
// places in the overall, group and ASI or non-ASI classifications, its times, deviation and
// penalty in each test and the coefficients that apply to it. The printed score cards and the
// published ones take the same rows from the cards in memory (SchedeCostruite) as it is written,
// and read it only where the cards cannot stand for it.

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class LetturaCondivisa;
class SchedeCostruite;

enum class FiltroSchede { Tutti, SoloASI, SoloNonASI };

struct OpzioniSchede {
    FiltroSchede filtro = FiltroSchede::Tutti;
    // Crew numbers from, to (both included); nullopt: every crew.
    std::optional<std::pair<qint32, qint32>> numeri;
    // Compute the three places; without them they stay empty.
    bool posizioni = true;
};

struct AvvisiSchede {
    std::function<void(const QString &)> stato;       // the step under way
    std::function<void(int valore, int massimo)> riga; // rows written, of crews x tests
};

// Runs the overall, ASI and non-ASI classifications silently over every test (automatic
// exclusion included, the vehicle-year check skipped; Classifica is left holding the non-ASI
// one), then rewrites Schede in one transaction for the crews the options take, in number order.
// A refused or failed run, or a failed write, is told to the user and leaves Schede as it was:
// false. The connections have been closed and reopened when it returns.
// The three runs and the cards read the event once: from the reading given, which a caller that
// runs other builds too (the publication) shares with them, or from a reading of its own.
bool PopolaSchede(LetturaCondivisa &lettura, const OpzioniSchede &opzioni, const AvvisiSchede &avvisi = {});
bool PopolaSchede(const OpzioniSchede &opzioni, const AvvisiSchede &avvisi = {});
// PopolaSchede in its two steps: the cards built in memory (nullptr where the run refused or
// failed, told to the user), then written into Schede (false where the write failed, told to the
// user, Schede as it was). The printed cards and the site take the cards from memory and leave
// the table to be written when the user no longer waits for it.
std::shared_ptr<const SchedeCostruite> CostruisciSchede(LetturaCondivisa &lettura, const OpzioniSchede &opzioni,
                                                        const AvvisiSchede &avvisi = {});
std::shared_ptr<const SchedeCostruite> CostruisciSchede(const OpzioniSchede &opzioni, const AvvisiSchede &avvisi = {});
bool ScriviTabellaSchede(const SchedeCostruite &schede, const AvvisiSchede &avvisi = {});
