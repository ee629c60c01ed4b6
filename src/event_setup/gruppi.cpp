/*
 * Decides whether a group may enter the list, supplies the standard set of groups, and tells
 * whether assignment by year can be switched on. ValidaGruppo runs its checks in a fixed order and
 * returns the first refusal, with the message to show and the field at fault; an empty result
 * means accepted. The functions keep no state: the listed rows and the rules come from the caller.
 * RagAutoAttivabile shows its message itself, whereas ValidaGruppo leaves that to the caller.
 */
#include "event_setup/gruppi.h"

#include "event_setup/numeri_testo.h"

#include <cmath>
#include <tuple>

namespace {

// The value of a year cell; an empty or unreadable cell counts as 0, which no typed year can fall
// into. Kept as a double so that no cell can overflow a conversion.
double anno(const QString &testo) { return std::trunc(NumeroIniziale(testo)); }

RifiutoGruppo rifiuto(Icona icona, const QString &titolo, const QString &testo, CampoGruppo campo)
{
    return {icona, titolo, testo, campo};
}

} // namespace

// regole.rigaEsclusa is the index in elenco of the row being edited; a negative one means the
// group is new. The order of the checks matters: the comparisons at the end count on both years
// being filled in, and on each being in range or unchanged from the listed row.
std::optional<RifiutoGruppo> ValidaGruppo(const RigaGruppo &gruppo, const QList<RigaGruppo> &elenco,
                                          const RegoleGruppo &regole)
{
    const QString anniMancanti = QStringLiteral("Anni Mancanti");
    if (gruppo.nome.isEmpty())
        return rifiuto(Icona::Critico, regole.titoloMancante,
                       QStringLiteral("Inserire il Nome del Raggruppamento"), CampoGruppo::Nome);
    if (gruppo.fattore.isEmpty())
        return rifiuto(Icona::Critico, regole.titoloMancante,
                       QStringLiteral("Inserire il Fattore Moltiplicativo"), CampoGruppo::Fattore);
    // The key filter lets "," and "1,,5" through; such a factor would be stored as 0.
    if (!LeggiNumeroVirgola(gruppo.fattore))
        return rifiuto(Icona::Esclamazione, QLatin1String(TitoloNumeroErrato),
                       QLatin1String(TestoNumeroErrato), CampoGruppo::Fattore);

    // The year boxes check their range when they are left, but they may never have had the
    // focus (no window manager gives a window any), so what writes checks it again. A year kept
    // from the listed row passes: the standard set itself ends "Modern" after 2000.
    const RigaGruppo *listato =
        regole.rigaEsclusa >= 0 && regole.rigaEsclusa < elenco.size() ? &elenco[regole.rigaEsclusa] : nullptr;
    // Both years go through the same test, each paired with its field and the value listed before.
    // If the edited row ends in 2005, leaving 2005 passes although it is above 2000, while
    // changing it to 2006 is refused.
    for (const auto &[testo, campo, prima] :
         {std::tuple{gruppo.daAnno, CampoGruppo::DaAnno, listato ? listato->daAnno : QString()},
          std::tuple{gruppo.aAnno, CampoGruppo::AAnno, listato ? listato->aAnno : QString()}})
        if (!AnnoGruppoAccettabile(testo) && (!listato || testo.trimmed() != prima.trimmed()))
            return rifiuto(Icona::Esclamazione, QLatin1String(TitoloAnnoErrato),
                           QLatin1String(TestoAnnoErrato), campo);

    // Trimmed, so a box holding only blanks counts as empty in the checks that follow.
    const QString da = gruppo.daAnno.trimmed();
    const QString a = gruppo.aAnno.trimmed();
    // With automatic assignment a group without years could not receive any vehicle, so here even
    // leaving both empty is refused.
    if (regole.ragAuto && (da.isEmpty() || a.isEmpty()))
        return rifiuto(Icona::Esclamazione, anniMancanti,
                       QStringLiteral("La Manifestazione Prevede l'Inserimento Automatico\r\n"
                                      "degli Equipaggi nei Raggruppamenti in Base all'Anno del "
                                      "Veicolo.\r\n"
                                      "E' Obbligatorio Inserire Entrambi gli Anni del Ragruppamento"),
                       CampoGruppo::DaAnno);
    // True when exactly one is empty: 1950 with no end year is refused, while both empty or both
    // filled go on.
    if (da.isEmpty() != a.isEmpty())
        return rifiuto(Icona::Esclamazione, anniMancanti,
                       QStringLiteral("Inserendo Almeno un Anno E' Obbligatorio Inserire Anche "
                                      "l'Altro"),
                       CampoGruppo::DaAnno);
    // Past the previous check the two are empty or filled together, so testing one is enough. A
    // group without years has nothing to compare with the others and is accepted.
    if (da.isEmpty()) return std::nullopt;

    const double primo = anno(da);
    const double ultimo = anno(a);
    // A group of a single year, such as 1950 to 1950, passes unless the rules ask for equal years
    // to be refused.
    if (primo > ultimo || (regole.rifiutaAnniUguali && primo == ultimo))
        return rifiuto(Icona::Esclamazione, QStringLiteral("Anni Errati"),
                       QStringLiteral("L'Anno di Inizio del Raggruppamento è Maggiore dell'Anno di "
                                      "Fine"),
                       CampoGruppo::DaAnno);

    // Only the two new bounds are tested: a range that encloses a listed one passes.
    for (qsizetype i = 0; i < elenco.size(); ++i) {
        // The edited row is still in the list with its old years, and would otherwise refuse its
        // own new ones.
        if (i == regole.rigaEsclusa) continue;
        const double s = anno(elenco[i].daAnno);
        const double e = anno(elenco[i].aAnno);
        // Both ends of a listed range belong to it: with 1946 to 1960 listed, a start of 1960 is
        // refused and 1961 passes.
        if (s <= primo && primo <= e)
            return rifiuto(Icona::Esclamazione, QStringLiteral("Anno Errato"),
                           QStringLiteral("L'Anno di Inizio del Raggruppamento Fa Parte di un "
                                          "Raggruppamento già Inserito"),
                           CampoGruppo::DaAnno);
        // Catches a range that starts before a listed one and ends inside it: against 1946 to
        // 1960, a new 1940 to 1950 gets past the start check and is refused here for its end year.
        if (s <= ultimo && ultimo <= e)
            return rifiuto(Icona::Esclamazione, QStringLiteral("Anno Errato"),
                           QStringLiteral("L'Anno di Fine del Raggruppamento Fa Parte di un "
                                          "Raggruppamento già Inserito"),
                           CampoGruppo::AAnno);
    }
    return std::nullopt;
}

// Empty text is acceptable because whether a year is required depends on the rules, which
// ValidaGruppo applies. Unreadable text counts as 0 and so falls below 1850; both limits are
// themselves allowed.
bool AnnoGruppoAccettabile(const QString &testo)
{
    const QString t = testo.trimmed();
    if (t.isEmpty()) return true;
    const double v = NumeroIniziale(t);
    return v >= 1850 && v <= 2000;
}

// Every group gets factor 1. Only the last end year moves with annoCorrente: 2020 gives 2000, and
// 2025 gives 2005, beyond the limit for typed years, which is why ValidaGruppo lets an unchanged
// listed year pass.
QList<RigaGruppo> RaggruppamentiStandardASI(int annoCorrente)
{
    const QString uno = QStringLiteral("1");
    return {
        {QStringLiteral("Ancêtre"), uno, QStringLiteral("1850"), QStringLiteral("1904")},
        {QStringLiteral("Veteran"), uno, QStringLiteral("1905"), QStringLiteral("1918")},
        {QStringLiteral("Vintage"), uno, QStringLiteral("1919"), QStringLiteral("1930")},
        {QStringLiteral("Post Vintage"), uno, QStringLiteral("1931"), QStringLiteral("1945")},
        {QStringLiteral("Classic"), uno, QStringLiteral("1946"), QStringLiteral("1960")},
        {QStringLiteral("Post Classic"), uno, QStringLiteral("1961"), QStringLiteral("1970")},
        {QStringLiteral("Modern"), uno, QStringLiteral("1970"), QString::number(annoCorrente - 20)},
    };
}

// One group lacking either year is enough to refuse, and the message appears once because the
// search stops there. An empty list gives true with no message.
bool RagAutoAttivabile(const QList<RigaGruppo> &elenco)
{
    for (const RigaGruppo &g : elenco) {
        if (g.daAnno.isEmpty() || g.aAnno.isEmpty()) {
            Messaggio(Icona::Esclamazione, QStringLiteral("Impossibile Attivare l'Opzione"),
                      QStringLiteral("Sono Stati Già Inseriti dei Raggruppamenti Senza Anni.\r\n"
                                     "Inserire Tutti gli Anni Mancanti e Quindi Atrivare "
                                     "l'Opzione"));
            return false;
        }
    }
    return true;
}
