#include "timing/registra_finestre.h"

#include "shell/finestre.h"
#include "timing/frmTempiManuale.h"

void RegistraFinestreTempi()
{
    RegistraFinestra(QStringLiteral("frmTempiManuale"), [](QWidget *genitore, const QVariantMap &) {
        frmTempiManuale finestra(genitore);
        finestra.setWindowState(finestra.windowState() | Qt::WindowMaximized);
        finestra.exec();
    });
}
