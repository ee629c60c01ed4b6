/*
 * Opens the offline reception dialog modally from a registered callback and destroys it when
 * exec() returns.
 */
#include "offline/registra_finestre.h"

#include "offline/frmRicezioneOFFLINE.h"
#include "shell/finestre.h"

void RegistraFinestreOffline()
{
    RegistraFinestra(QStringLiteral("frmRicezioneOFFLINE"), [](QWidget *genitore, const QVariantMap &) {
        frmRicezioneOFFLINE finestra(genitore);
        finestra.exec();
    });
}
