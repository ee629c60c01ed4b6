/*
 * Describes two standings as plain layout values, one flat and one grouped by team. The flat one
 * passes a column table to ElencoVerticale, the grouped one puts its bands together by hand. A
 * column ties a heading to a field name, a left edge and a width in twips, so the field names have
 * to agree with the data the report is printed from. No state is kept between calls.
 */
#include "reports/costruzione_layout.h"
#include "reports/layout_report.h"

namespace report {

using namespace costruzione;

Layout rptClass()
{
    // The last column ends at 9690 + 735 = 10425, inside the report's width of 10455. A column
    // that is added or widened has to keep within it.
    return ElencoVerticale({QStringLiteral("rptClass"),
                            10455,
                            QStringLiteral("Classifica Assoluta"),
                            {{"POS.", "Pos", 0, 570},
                             {"NUM.", "Num", 630, 570},
                             {"PEN.", "PenCla", 1230, 810},
                             {"P.NET.", "PenNet", 2100, 810},
                             {"P.AGG.", "PenAgg", 2985, 810},
                             {"COEFF.", "Coeff", 3870, 810},
                             {"EQUIPAGGIO", "Con", 4740, 2340},
                             {"VEICOLO", "Vei", 7185, 2385},
                             {"ANNO", "Ann", 9690, 735}},
                            393,
                            true});
}

Layout rptClassSqu()
{
    Layout l;
    l.nome = QStringLiteral("rptClassSqu");
    l.larghezza = 9705;
    l.didascalia = l.titolo = QStringLiteral("Classifica per Squadre");

    Banda pagina{TipoBanda::IntestazionePagina, QStringLiteral("IntestazionePagina"), 420, {}, {}};
    AggiungiTitoli(pagina, {{"POS.", "Pos", 30, 660}, {"PENALITA'", "PenClaSqu", 795, 1515},
                            {"SQUADRA", "Nom", 2370, 7230}},
                   80, 270);

    // Each team: its line, then the headings of its crews' columns.
    Banda squadra{TipoBanda::IntestazioneGruppo, QStringLiteral("com_Raggruppam_Intestazione"), 720, {}, {}};
    AggiungiCampi(squadra, {{"", "Pos", 0, 720}, {"", "PenClaSqu", 795, 1530}, {"", "Nom", 2370, 7230}},
                  60, 270, CarattereIntestazioni());
    // The crews' headings belong to the team's band, so they come again with each team. They start
    // at 390, under the team's line that ends at 60 + 270 = 330, and end at 660 inside the band's
    // 720.
    AggiungiTitoli(squadra, {{"NUM.", "Num", 795, 660}, {"PEN.", "PenCla", 1545, 810},
                             {"CONDUCENTE", "Con", 2370, 2205}, {"NAVIGATORE", "Nav", 4650, 2205},
                             {"VEICOLO", "Vei", 6960, 2610}},
                   390, 270, CarattereNote());

    Banda equipaggio{TipoBanda::Dettaglio, QStringLiteral("com_Dettaglio"), 330, {}, {}};
    // Edges differ slightly from the headings above: Num runs from 765 for 720 and its heading
    // from 795 for 660, both centred on 1125.
    AggiungiCampi(equipaggio, {{"", "Num", 765, 720}, {"", "PenCla", 1575, 720},
                               {"", "Con", 2370, 2190}, {"", "Nav", 4650, 2220},
                               {"", "Vei", 6945, 2595}},
                  30, 270);

    l.bande = {IntestazioneReport(QStringLiteral("IntestazioneReport"), l.larghezza,
                                  QStringLiteral("Classifica per Squadre")),
               pagina,
               squadra,
               equipaggio,
               BandaVuota(TipoBanda::PiedeGruppo, QStringLiteral("com_Raggruppam_PièDiPagina")),
               PiedePagina(QStringLiteral("PièDiPaginaPagina"), l.larghezza, true),
               BandaVuota(TipoBanda::PiedeReport, QStringLiteral("PièDiPaginaReport"))};
    return l;
}

} // namespace report
