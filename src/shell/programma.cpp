#include "shell/programma.h"

#include "platform/messaggi.h"
#include "platform/messaggi_widgets.h"
#include "shell/database.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"
#include "shell/istanza.h"

#include <QApplication>
#include <QLocale>

void PreparaApplicazione()
{
    QApplication::setApplicationName(QStringLiteral("Tarvo"));
    QApplication::setOrganizationName(QStringLiteral("Tarvo"));
    // Numbers shown and typed follow the Italian convention whatever the machine's locale.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    static BackendMessaggiWidgets messaggi;
    ImpostaBackendMessaggi(&messaggi);
}

int AvviaTarvo()
{
    ImpostaPercorsoDati();
    // Before anything touches the database: a second copy must not see it at all.
    IstanzaUnica istanza;
    if (!istanza.acquisisci()) {
        Messaggio(Icona::Esclamazione, QStringLiteral("Impossibile Avviare Tarvo"),
                  QString::fromUtf8("Tarvo è Già In Esecuzione."));
        return 1;
    }
    // The run ends when the main window has done its exit work, not when a window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    {
        frmSplash splash;
        if (splash.exec() != QDialog::Accepted) return 0;
    }
    frmMain principale;
    if (!principale.carica()) return 1;
    QObject::connect(&principale, &frmMain::chiusa, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    principale.showMaximized();
    return QApplication::exec();
}
