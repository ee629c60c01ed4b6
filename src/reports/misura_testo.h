#pragma once
// Text on a report page is measured and drawn in twips: a font gets its size as a pixel size in
// twips (1 pt = 20 twips), so the laid-out page and every painted copy agree whatever the
// resolution of the device.

#include "reports/layout.h"

#include <QFont>

namespace report {

QFont FontInTwip(const Carattere &carattere);
int FlagTesto(Allineamento allineamento); // Qt alignment flags, word-wrapped, from the top
// The height in twips that the text needs at that width (0 for an empty text).
int AltezzaTesto(const Carattere &carattere, int larghezza, const QString &testo);

} // namespace report
