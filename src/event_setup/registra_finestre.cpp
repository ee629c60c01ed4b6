#include "event_setup/registra_finestre.h"

#include "event_setup/DialogoNuovaManifestazione.h"
#include "shell/finestre.h"

void RegistraFinestreImpostazione()
{
    RegistraFinestra(QStringLiteral("frmNuovaManifestazione"),
                     [](QWidget *genitore, const QVariantMap &) {
                         DialogoNuovaManifestazione procedura(genitore);
                         procedura.exec();
                     });
}
