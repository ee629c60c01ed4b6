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
// Whether the text, word-wrapped as the page paints it, stands whole in a box of that size.
bool StaNelRiquadro(const Carattere &carattere, int larghezza, int altezza, const QString &testo);

// What a control prints of a text, and in which type, so that nothing of it is cut by its box.
// A figure (a text without letters: penalties, times, dates, numbers) is never shortened: its
// type shrinks until it stands on one line. Words first take a smaller type, down to three
// quarters of the designed one; beyond that they keep the whole lines the box holds and end the
// last with an ellipsis. A control that grows is given the height it needs by the page, so only
// a word wider than the control shrinks its type.
struct TestoAdattato {
    QString testo;
    Carattere carattere;
    // How far a smaller type starts below the control's top, so that it stands on the line of
    // its neighbours.
    int abbassa = 0;
};
TestoAdattato AdattaTesto(const Controllo &controllo, const QString &testo);

} // namespace report
