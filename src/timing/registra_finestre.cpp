/*
 * Ties each window name to a function that builds the window on the stack under the caller's
 * parent, runs it with exec() and destroys it on return. A window therefore keeps nothing from one
 * opening to the next. RegistraFinestreTempi also calls RegistraFinestreOnline, so one call
 * registers both groups.
 */
#include "timing/registra_finestre.h"

#include "shell/finestre.h"
#include "shell/ingrandita.h"
#include "timing/frmGestioneOrariDiPartenza.h"
#include "timing/frmPenalitaAggiuntive.h"
#include "timing/frmRicezioneLista.h"
#include "timing/frmRipartenza.h"
#include "timing/frmTempiManuale.h"
#include "timing/registra_finestre_online.h"

void RegistraFinestreTempi()
{
    RegistraFinestreOnline();
    RegistraFinestra(QStringLiteral("frmTempiManuale"), [](QWidget *genitore, const QVariantMap &) {
        frmTempiManuale finestra(genitore);
        Ingrandisci(&finestra);
        finestra.exec();
    });
    RegistraFinestra(QStringLiteral("frmGestioneOrariDiPartenza"), [](QWidget *genitore, const QVariantMap &) {
        frmGestioneOrariDiPartenza finestra(genitore);
        finestra.exec();
    });
    RegistraFinestra(QStringLiteral("frmRipartenza"), [](QWidget *genitore, const QVariantMap &) {
        frmRipartenza finestra(genitore);
        finestra.exec();
    });
    // Opened by the start-list windows, which name themselves as the receiver of the list.
    RegistraFinestra(QStringLiteral("frmRicezioneLista"), [](QWidget *genitore, const QVariantMap &parametri) {
        frmRicezioneLista finestra(genitore);
        // Set before exec(), which returns only once the window has closed. Without that parameter
        // the caller's name is an empty string.
        finestra.FormChiamante = parametri.value(QStringLiteral("FormChiamante")).toString();
        finestra.exec();
    });
    RegistraFinestra(QStringLiteral("frmPenalitaAggiuntive"), [](QWidget *genitore, const QVariantMap &) {
        frmPenalitaAggiuntive finestra(genitore);
        finestra.exec();
    });
}
