/*
 * Ties window names and menu command names to the code that answers them. Each opener builds its
 * window on the stack and runs it modally, so the window is gone when the opener returns; the
 * parameters arrive as a map.
 */
#include "exchange/registra_finestre.h"

#include "exchange/comandi_scambio.h"
#include "exchange/frmImportazione.h"
#include "exchange/frmImportazioneProve.h"
#include "exchange/frmRiorganizzazioneArchivi.h"
#include "shell/comandi.h"
#include "shell/finestre.h"

namespace {
// One opener serves both import windows, since each has a FileImportazione field. It is filled
// between construction and exec, so the constructor cannot read it; a missing parameter leaves it
// empty.
template <typename Finestra> AperturaFinestra importazione()
{
    return [](QWidget *genitore, const QVariantMap &parametri) {
        Finestra finestra(genitore);
        finestra.FileImportazione = parametri.value(QStringLiteral("FileImportazione")).toString();
        finestra.exec();
    };
}
} // namespace

void RegistraFinestreScambio()
{
    RegistraFinestra(QStringLiteral("frmImportazione"), importazione<frmImportazione>());
    RegistraFinestra(QStringLiteral("frmImportazioneProve"), importazione<frmImportazioneProve>());
    RegistraFinestra(QStringLiteral("frmRiorganizzazioneArchivi"),
                     [](QWidget *genitore, const QVariantMap &) {
                         frmRiorganizzazioneArchivi finestra(genitore);
                         finestra.exec();
                     });
    RegistraComando(QStringLiteral("mnuEsporta"), EsportaDati);
    RegistraComando(QStringLiteral("mnuImporta"), ImportaDati);
    RegistraComando(QStringLiteral("mnuImportazioneProve"), ImportaProveDati);
    RegistraComando(QStringLiteral("mnuRiorganizzaArchivi"), ConfermaRiorganizzazioneArchivi);
}
