#include "timing/registra_finestre.h"

#include "shell/finestre.h"
#include "timing/frmTempiManuale.h"
#include "timing/registra_finestre_online.h"

void RegistraFinestreTempi()
{
    RegistraFinestreOnline();
    RegistraFinestra(QStringLiteral("frmTempiManuale"), [](QWidget *genitore, const QVariantMap &) {
        frmTempiManuale finestra(genitore);
        finestra.setWindowState(finestra.windowState() | Qt::WindowMaximized);
        finestra.exec();
    });
}
