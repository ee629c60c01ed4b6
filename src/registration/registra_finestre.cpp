/*
 * Ties window names to the code that builds and runs the registration windows.
 * RegistraFinestreIscrizioni only hands callbacks to the shell; a window object is built when its
 * callback is invoked, runs through exec() and is destroyed as the callback returns. A template
 * serves the windows that need no parameters, while the checks window and the import command have
 * callbacks of their own.
 */
#include "registration/registra_finestre.h"

#include "registration/frmImportazioneIscrizioniExcel.h"
#include "registration/frmIncassi.h"
#include "registration/frmIscrizioni.h"
#include "registration/frmIscrizioniRapido.h"
#include "registration/frmModuloIscrizioni.h"
#include "registration/frmModuloIscrizioniRapido.h"
#include "registration/frmPrezzi.h"
#include "registration/frmVerifiche.h"
#include "registration/frmRicercaAnagrafica.h"
#include "shell/comandi.h"
#include "shell/finestre.h"
#include "shell/requisiti.h"

namespace {
// Finestra must be constructible from a parent widget alone and offer exec(); the parameter map is
// ignored, so a window that needs parameters cannot be registered this way.
template <class Finestra>
void registra(const QString &nome)
{
    RegistraFinestra(nome, [](QWidget *genitore, const QVariantMap &) {
        Finestra finestra(genitore);
        finestra.exec();
    });
}
} // namespace

void RegistraFinestreIscrizioni()
{
    registra<frmModuloIscrizioni>(QStringLiteral("frmModuloIscrizioni"));
    registra<frmRicercaAnagrafica>(QStringLiteral("frmRicercaAnagrafica"));
    registra<frmIscrizioni>(QStringLiteral("frmIscrizioni"));
    registra<frmPrezzi>(QStringLiteral("frmPrezzi"));
    registra<frmIncassi>(QStringLiteral("frmIncassi"));
    // The mode flags must be set before exec() starts the window. A flag absent from the map reads
    // as false, because value() then yields an invalid QVariant.
    RegistraFinestra(QStringLiteral("frmVerifiche"), [](QWidget *genitore, const QVariantMap &p) {
        frmVerifiche finestra(genitore);
        finestra.VerificheModoTutti = p.value(QStringLiteral("VerificheModoTutti")).toBool();
        finestra.VerificheModoASI = p.value(QStringLiteral("VerificheModoASI")).toBool();
        finestra.VerificheModoNONASI = p.value(QStringLiteral("VerificheModoNONASI")).toBool();
        finestra.exec();
    });
    registra<frmModuloIscrizioniRapido>(QStringLiteral("frmModuloIscrizioniRapido"));
    registra<frmIscrizioniRapido>(QStringLiteral("frmIscrizioniRapido"));
    // The import is a menu command that checks the event itself; its window chooses the file.
    RegistraComando(QStringLiteral("mnuImportazioneIscrizionidaExcel"), [](QWidget *genitore) {
        if (!ControlloManifestazione(QStringLiteral("Impossibile Accedere All'Iportazione"))) return;
        frmImportazioneIscrizioniExcel finestra(genitore);
        finestra.exec();
    });
}
