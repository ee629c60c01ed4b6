#pragma once
// The checks sheet: one key per mode (all crews, ASI, non-ASI), all on the layout rptVerifiche.

#include "reports/voci_report.h"

namespace report {

Layout rptVerifiche();
// The key table's row of "VerificheTutti", "VerificheASI" or "VerificheNONASI".
VoceReport VoceVerifiche(const QString &chiave);

} // namespace report
