#include "event_setup/registra_finestre.h"
#include "registration/registra_finestre.h"
#include "reports/registra_comandi.h"
#include "shell/programma.h"
#include "timing/registra_finestre.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    PreparaApplicazione();

    // ---- The subsystems' windows and commands -------------------------------------------
    // Each subsystem with windows or menu commands registers them here, before the main
    // window shows, with its one Registra...() call (declared in
    // src/<subsystem>/registra_finestre.h). A menu entry whose window or command is not
    // registered stays in the menu, disabled.
    // --------------------------------------------------------------------------------------
    RegistraFinestreImpostazione();
    RegistraFinestreIscrizioni();
    RegistraFinestreTempi();
    RegistraComandiReport();

    return AvviaTarvo();
}
