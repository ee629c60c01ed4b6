/*
 * Builds two tables of penalties by handing their columns to ElencoVerticale. The first is
 * returned as it comes, the second goes through RigaPerGruppo, which changes where its line
 * stands. Neither function reads data or keeps state.
 */
#include "reports/costruzione_layout.h"
#include "reports/layout_report.h"

namespace report {

using namespace costruzione;

Layout rptCoeff()
{
    // The last column ends at 9645 + 810 = 10455, exactly the report's width, so no column can be
    // widened without taking the space from another.
    return ElencoVerticale({QStringLiteral("rptCoeff"),
                            10455,
                            QStringLiteral("Prospetto Penalità e Coefficienti"),
                            {{"NUM.", "Num", 30, 720},
                             {"EQUIPAGGIO", "Equ", 795, 3390},
                             {"VEICOLO", "Vei", 4260, 2610},
                             {"NETTE", "PenNette", 6960, 810},
                             {"COEFF.", "Coeff", 7845, 810},
                             {"AGG.", "PenAgg", 8745, 810},
                             {"TOT.", "PenTot", 9645, 810}},
                            825,
                            false});
}

// Grouped: the printed lines are the distinct combinations of crew, test, penalty and
// description, so the line stands in the group header and the detail is empty.
Layout rptPenalitaAggiuntive()
{
    // DESCRIZIONE ends at 6255 + 3360 = 9615, which leaves 45 of the width free.
    Layout l = ElencoVerticale({QStringLiteral("rptPenalitaAggiuntive"),
                                9660,
                                QStringLiteral("Penalità Aggiuntive"),
                                {{"NUM.", "Num", 30, 675},
                                 {"EQUIPAGGIO", "Equ", 795, 2265},
                                 {"PROVA", "NomPro", 3150, 1920},
                                 {"PENALITA'", "PenAgg", 5130, 1035},
                                 {"DESCRIZIONE", "DesPenAgg", 6255, 3360}},
                                393,
                                false,
                                QStringLiteral("PENALITA' AGGIUNTIVE"),
                                false});
    // Comes last because it needs the line that ElencoVerticale has already placed.
    RigaPerGruppo(l, QStringLiteral("ppp"));
    return l;
}

} // namespace report
