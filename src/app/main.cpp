/*
 * Constructs the application object first, then prepares it, registers the subsystems and returns
 * AvviaTarvo's result as exit code.
 */
#include "app/sottosistemi.h"
#include "shell/programma.h"


int main(int argc, char *argv[])
{
    ApplicazioneTarvo app(argc, argv);
    PreparaApplicazione();
    RegistraSottosistemi();
    return AvviaTarvo();
}
