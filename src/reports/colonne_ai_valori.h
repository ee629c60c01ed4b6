#pragma once
// The columns of a table sized by the values they print. A figure (a penalty at the event's
// precision, a time, a number) wider than its column would be printed in a smaller type, its ends
// against the rules beside it; such a column takes the room it needs from the widest column of
// words, which wrap, and the headings, fields and rules of the table move with the columns.

#include "reports/dati_report.h"
#include "reports/layout.h"

namespace report {

// The free room a figure keeps on each side, inside its column.
inline constexpr int MargineCifre = 60;

// The table is the detail band's fields side by side, with the heading bands that share their
// columns; a layout whose fields overlap, or whose figures all fit, is left as it is.
void ColonneAiValori(Layout &layout, const QList<Riga> &righe);

} // namespace report
