/*
 * Ties three window names to functions that build a dialog on the stack and run it with exec, so
 * each opening starts from a fresh dialog that is destroyed once the user closes it. The parameter
 * map handed to an opener is ignored.
 */
#include "event_setup/registra_finestre.h"

#include "event_setup/DialogoNuovaManifestazione.h"
#include "event_setup/frmModificaManifestazione.h"
#include "event_setup/frmProveSvolte.h"
#include "shell/finestre.h"

void RegistraFinestreImpostazione()
{
    // The registered name is not the class name here: a lookup must use this string.
    RegistraFinestra(QStringLiteral("frmNuovaManifestazione"),
                     [](QWidget *genitore, const QVariantMap &) {
                         DialogoNuovaManifestazione procedura(genitore);
                         procedura.exec();
                     });
    // The group, team and test editors open from the event editor's lists.
    RegistraFinestra(QStringLiteral("frmModificaManifestazione"),
                     [](QWidget *genitore, const QVariantMap &) {
                         frmModificaManifestazione editor(genitore);
                         editor.exec();
                     });
    RegistraFinestra(QStringLiteral("frmProveSvolte"), [](QWidget *genitore, const QVariantMap &) {
        frmProveSvolte prove(genitore);
        prove.exec();
    });
}
