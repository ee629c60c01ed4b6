/*
 * Loads a wizard step on its first showing and activates it on every one, always in that order.
 */
#include "event_setup/passo_nuova_manifestazione.h"

PassoNuovaManifestazione::PassoNuovaManifestazione(const char *nome, const char *titolo,
                                                   QWidget *genitore)
    : QWidget(genitore), titolo_(QString::fromUtf8(titolo))
{
    setObjectName(QLatin1String(nome));
}

void PassoNuovaManifestazione::mostra()
{
    if (!caricato_) {
        // Set before loading, so a mostra() call made from within carica() cannot load twice.
        caricato_ = true;
        carica();
    }
    attiva();
}
