#include "registration/registra_finestre.h"

#include "registration/frmModuloIscrizioni.h"
#include "registration/frmRicercaAnagrafica.h"
#include "shell/finestre.h"

namespace {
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
}
