#pragma once
// What the builders of the classification tables share: their refusals, the vehicle-year check,
// the excluded-crews text, the trapping of failures and the hand-over to the output.

#include "scoring/punteggio_manifestazione.h"
#include "scoring/uscita_classifiche.h"

#include <QString>
#include <functional>
#include <vector>

namespace classifiche {

// The refusal title of the classifications, as the users know it.
extern const QString TitoloRifiuto;

// Runs a build; a failure of the database or of any step is shown as "Errore : n -->
// description" and the build counts as not done (its transaction has rolled back).
bool Intrappola(const std::function<bool()> &costruzione);

// "" passes; else the day must be an Italian date (DataDelGiorno), or "Data NON Valida" is shown.
bool GiornoValido(const QString &giorno);

// With the year coefficient on, every vehicle year the coefficient reads must be there and
// plausible; else the box naming the crews is shown and false returned.
bool AnniValidi(const ParametriPunteggio &parametri);

// Whether a test the build counts for that day (or the whole event) is not done yet.
bool ProveNonSvolte(const PunteggioManifestazione &m, const QString &giorno);

// The crews a build counts as excluded: those the reading has, and, when the event asks for it,
// every crew with a missing time in a test done, which it writes into the file (within the
// build's transaction) for "Rilevamenti Mancanti". The reading is left as read: a later build of
// the same reading finds the same crews again from the same times.
class Esclusioni {
public:
    explicit Esclusioni(const PunteggioManifestazione &m);
    bool esclusa(int equipaggio) const;
    // Appends the crew to the excluded-crews text: "Esclusi : N. 12 reason - N. 31 reason".
    void aggiungi(QString &testo, int equipaggio) const;

private:
    const PunteggioManifestazione &m_;
    std::vector<bool> mancanti_;
};

// A total as its text of 15 significant digits reads back: the same points added in another
// order (0.1 + 0.2 against 0.3) differ only in their last binary digits, which must not decide a
// place over the tie rules.
double TotaleConfrontabile(double totale);

// Two parts joined by one blank, which stays when a part is empty.
QString Unisci(const QString &a, const QString &b);

// The installed output, or nullptr (with a warning naming what is left unshown).
UscitaClassifiche *Uscita(const QString &cosa);

} // namespace classifiche
