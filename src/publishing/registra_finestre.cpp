/*
 * Gives the shell two names, each with the code to run when it is called for.
 */
#include "publishing/registra_finestre.h"

#include "publishing/comando_pubblicazione.h"
#include "publishing/frmInvioSMS.h"
#include "shell/comandi.h"
#include "shell/finestre.h"

void RegistraFinestrePubblicazione()
{
    RegistraFinestra(QStringLiteral("frmInvioSMS"), [](QWidget *genitore, const QVariantMap &) {
        // Built anew at each opening and destroyed once exec returns.
        frmInvioSMS finestra(genitore);
        finestra.exec();
    });
    RegistraComando(QStringLiteral("mnuPubblicazioneManifestazione"), PubblicaManifestazioneCorrente);
}
