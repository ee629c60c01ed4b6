#pragma once
// The start times of the time controls: the start list, generated or received, saved into every
// unchained time control of each listed crew.

#include "timing/finestra_orari.h"

class frmGestioneOrariDiPartenza : public FinestraOrari {
    Q_OBJECT
public:
    explicit frmGestioneOrariDiPartenza(QWidget *genitore = nullptr);
};
