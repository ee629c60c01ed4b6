/*
 * Supplies the texts of one start-list window; its behaviour is the base class's, with the default
 * checks that refuse nothing.
 */
#include "timing/frmGestioneOrariDiPartenza.h"

frmGestioneOrariDiPartenza::frmGestioneOrariDiPartenza(QWidget *genitore)
    : FinestraOrari({"frmGestioneOrariDiPartenza", "Gestione Orari Di Partenza",
                     "Genera Orari Di Partenza", "RICEZIONE CP520-CP540",
                     "Orario Di Partenza del Primo Veicolo :  (hh:mm:ss)", "Orari di Partenza Salvati"},
                    genitore)
{
}
