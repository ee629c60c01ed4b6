/*
 * Calls the registration function of one subsystem after another, then hands publishing a callback
 * that builds score cards through the reports code. The two sides are joined here by that lambda,
 * which passes on the reading it is given.
 */
#include "app/sottosistemi.h"

#include "event_setup/registra_finestre.h"
#include "exchange/registra_finestre.h"
#include "offline/registra_finestre.h"
#include "publishing/pubblicazione.h"
#include "publishing/registra_finestre.h"
#include "registration/registra_finestre.h"
#include "reports/registra_comandi.h"
#include "reports/schede.h"
#include "timing/registra_finestre.h"

void RegistraSottosistemi()
{
    RegistraFinestreImpostazione();
    RegistraFinestreIscrizioni();
    RegistraFinestreTempi();
    RegistraFinestreOffline();
    RegistraComandiReport();
    RegistraFinestrePubblicazione();
    RegistraFinestreScambio();
    // The published site carries the score cards that the reports build.
    ImpostaCostruzioneSchede([](LetturaCondivisa &lettura) { return CostruisciSchede(lettura, {}); });
}
