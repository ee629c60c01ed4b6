#include "platform/messaggi_widgets.h"
#include "shell/database.h"
#include "updater/fmMain.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TarvoUpdater"));
    QApplication::setOrganizationName(QStringLiteral("Tarvo"));
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    BackendMessaggiWidgets messaggi;
    ImpostaBackendMessaggi(&messaggi);
    // The program folder is the updater's own (or TARVO_DIR), as for the main program.
    ImpostaPercorsoDati();
    fmMain finestra(PercorsoDati);
    finestra.avvia();
    return QApplication::exec();
}
