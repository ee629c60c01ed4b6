#include "platform/messaggi_widgets.h"
#include "shell/database.h"
#include "shell/lingua.h"
#include "shell/uscita.h"
#include "updater/fmMain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TarvoUpdater"));
    QApplication::setOrganizationName(QStringLiteral("Tarvo"));
    ImpostaLinguaItaliana();
    BackendMessaggiWidgets messaggi;
    ImpostaBackendMessaggi(&messaggi);
    // An installation that was stopped half way is settled before a new one starts.
    if (const QString errore = RipristinaAggiornamentoInterrotto(PercorsoProgramma());
        !errore.isEmpty())
        Messaggio(Icona::Esclamazione, QStringLiteral("Impossibile Effettuare l'Aggiornamento"),
                  errore);
    // The update goes where the programs are, the updater's own folder, wherever TARVO_DIR puts
    // the data.
    fmMain finestra(PercorsoProgramma());
    finestra.avvia();
    return QApplication::exec();
}
