#include "reports/costruzione_layout.h"
#include "reports/layout_report.h"

namespace report {

using namespace costruzione;

Layout rptCoeff()
{
    Layout l;
    l.nome = QStringLiteral("rptCoeff");
    l.larghezza = 10455;
    l.didascalia = l.titolo = QStringLiteral("Prospetto Penalità e Coefficienti");
    Banda intestazione{TipoBanda::IntestazionePagina, QStringLiteral("IntestazionePagina"), 420, {}, {}};
    Banda dettaglio{TipoBanda::Dettaglio, QStringLiteral("Dettaglio"), 825, {}, {}};
    Tabella(intestazione, dettaglio,
            {{"NUM.", "Num", 30, 720},
             {"EQUIPAGGIO", "Equ", 795, 3390},
             {"VEICOLO", "Vei", 4260, 2610},
             {"NETTE", "PenNette", 6960, 810},
             {"COEFF.", "Coeff", 7845, 810},
             {"AGG.", "PenAgg", 8745, 810},
             {"TOT.", "PenTot", 9645, 810}},
            false);
    l.bande = {IntestazioneReport(QStringLiteral("Intestazione"), l.larghezza), intestazione,
               dettaglio, PiedePagina(QStringLiteral("Fondo"), l.larghezza, true),
               BandaVuota(TipoBanda::PiedeReport, QStringLiteral("PièDiPaginaReport"))};
    return l;
}

// Grouped: the printed lines are the distinct combinations of crew, test, penalty and
// description, so the line stands in the group header and the detail is empty.
Layout rptPenalitaAggiuntive()
{
    Layout l;
    l.nome = QStringLiteral("rptPenalitaAggiuntive");
    l.larghezza = 9660;
    l.didascalia = l.titolo = QStringLiteral("Penalità Aggiuntive");
    Banda intestazione{TipoBanda::IntestazionePagina, QStringLiteral("IntestazionePagina"), 420, {}, {}};
    Banda riga{TipoBanda::IntestazioneGruppo, QStringLiteral("ppp_Raggruppam_Intestazione"), 393, {}, {}};
    Tabella(intestazione, riga,
            {{"NUM.", "Num", 30, 675},
             {"EQUIPAGGIO", "Equ", 795, 2265},
             {"PROVA", "NomPro", 3150, 1920},
             {"PENALITA'", "PenAgg", 5130, 1035},
             {"DESCRIZIONE", "DesPenAgg", 6255, 3360}},
            false);
    l.bande = {IntestazioneReport(QStringLiteral("Intestazione"), l.larghezza,
                                  QStringLiteral("PENALITA' AGGIUNTIVE")),
               intestazione,
               riga,
               BandaVuota(TipoBanda::Dettaglio, QStringLiteral("ppp_Dettaglio")),
               BandaVuota(TipoBanda::PiedeGruppo, QStringLiteral("ppp_Raggruppam_PièDiPagina")),
               PiedePagina(QStringLiteral("Fondo"), l.larghezza, false),
               BandaVuota(TipoBanda::PiedeReport, QStringLiteral("PièDiPaginaReport"))};
    return l;
}

} // namespace report
