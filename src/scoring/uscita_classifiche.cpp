/*
 * Keeps one process-wide pointer, which each installation replaces; its object must outlive its
 * use.
 */
#include "scoring/uscita_classifiche.h"

namespace {
UscitaClassifiche *uscitaCorrente = nullptr;
}

void ImpostaUscitaClassifiche(UscitaClassifiche *uscita) { uscitaCorrente = uscita; }

UscitaClassifiche *UscitaClassificheCorrente() { return uscitaCorrente; }
