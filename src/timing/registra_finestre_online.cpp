/*
 * Registers two windows by name, each with a function that builds it on the stack under the given
 * parent and runs it until it closes.
 */
#include "timing/registra_finestre_online.h"

#include "shell/finestre.h"
#include "timing/frmOrologio.h"
#include "timing/frmSelezionaRXONLINE.h"

void RegistraFinestreOnline()
{
    RegistraFinestra(QStringLiteral("frmSelezionaRXONLINE"), [](QWidget *genitore, const QVariantMap &) {
        frmSelezionaRXONLINE finestra(genitore);
        finestra.exec();
    });
    RegistraFinestra(QStringLiteral("frmOrologio"), [](QWidget *genitore, const QVariantMap &) {
        frmOrologio finestra(genitore);
        finestra.exec();
    });
}
