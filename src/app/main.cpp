#include "platform/messaggi.h"
#include "platform/messaggi_widgets.h"
#include "shell/avvio.h"
#include "shell/database.h"
#include "shell/manifestazione.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QStatusBar>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvo"));
    QApplication::setOrganizationName(QStringLiteral("Tarvo"));
    // Numbers shown and typed follow the Italian convention whatever the machine's locale.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));

    BackendMessaggiWidgets messaggi;
    ImpostaBackendMessaggi(&messaggi);

    const QString errore = AvviaDatabase();
    if (!errore.isEmpty()) {
        Messaggio(Icona::Critico, QStringLiteral("Tarvo"), errore);
        return 1;
    }

    QMainWindow finestra;
    finestra.setObjectName(QStringLiteral("frmMain"));
    finestra.setWindowTitle(QStringLiteral("Tarvo"));
    const QString nome = NomeManifestazione();
    auto *lblMani = new QLabel(nome.isEmpty() ? QStringLiteral("Nessuna Manifestazione Attiva") : nome);
    lblMani->setObjectName(QStringLiteral("lblMani"));
    lblMani->setAlignment(Qt::AlignCenter);
    finestra.setCentralWidget(lblMani);
    finestra.statusBar()->showMessage(QStringLiteral("Ver. %1.%2.%3")
                                          .arg(TARVO_VERSION_MAJOR)
                                          .arg(TARVO_VERSION_MINOR)
                                          .arg(TARVO_VERSION_PATCH));
    finestra.resize(800, 600);
    finestra.show();
    const int esito = app.exec();
    ChiudiDatabase();
    return esito;
}
