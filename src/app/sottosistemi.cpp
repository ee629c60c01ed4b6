#include "app/sottosistemi.h"

#include "event_setup/registra_finestre.h"
#include "offline/registra_finestre.h"
#include "registration/registra_finestre.h"
#include "reports/registra_comandi.h"
#include "timing/registra_finestre.h"

void RegistraSottosistemi()
{
    RegistraFinestreImpostazione();
    RegistraFinestreIscrizioni();
    RegistraFinestreTempi();
    RegistraFinestreOffline();
    RegistraComandiReport();
}
