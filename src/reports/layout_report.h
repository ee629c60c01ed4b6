#pragma once
// The report layouts of the system, each built fresh by its function.

#include "reports/layout.h"

namespace report {

Layout rptClass();
Layout rptClassSqu();
Layout rptCoeff();
Layout rptPenalitaAggiuntive();
Layout rptLista();
Layout rptListaConOrari();
Layout rptVerifiche();
Layout rptClassProva();
Layout rptProspettoTempi();
Layout rptProspettoTempiCompresso();
Layout rptSchede();

} // namespace report
