#pragma once
// The boxes of a vehicle group, as the wizard's group step and the group editor show them: the
// year boxes keep the focus while their year is out of range, and a refused group is told and
// puts the focus on the box it names.

#include "event_setup/gruppi.h"

class QLineEdit;

struct CampiGruppo {
    QLineEdit *nome, *fattore, *daAnno, *aAnno;
    RigaGruppo digitato() const;
};

// Key filters and the year check on leaving, for the four boxes.
void PreparaCampiGruppo(const CampiGruppo &campi);
// ValidaGruppo on what is typed; false after telling the user and moving the focus.
bool GruppoAccettato(const CampiGruppo &campi, const QList<RigaGruppo> &elenco,
                     const RegoleGruppo &regole);
