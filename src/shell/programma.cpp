#include "shell/programma.h"

#include "platform/chiave_installazione.h"
#include "platform/errori_sistema.h"
#include "platform/lavori_in_corso.h"
#include "platform/messaggi.h"
#include "platform/messaggi_widgets.h"
#include "shell/aiuti.h"
#include "shell/avvio.h"
#include "shell/database.h"
#include "shell/db.h"
#include "shell/frmAttesa.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"
#include "shell/ingrandita.h"
#include "shell/istanza.h"
#include "shell/libreria_sqlite.h"
#include "shell/lingua.h"
#include "shell/uscita.h"

#include <QApplication>
#include <QFile>

ApplicazioneTarvo::ApplicazioneTarvo(int &argc, char **argv) : QApplication(argc, argv)
{
    ImpostaAvvisoErroreLavoro(MostraErrore);
    InstallaRegolaRotella();
    InstallaRegolaIncolla();
}

ApplicazioneTarvo::~ApplicazioneTarvo() { ImpostaAvvisoErroreLavoro({}); }

bool ApplicazioneTarvo::notify(QObject *destinatario, QEvent *evento)
{
    try {
        return QApplication::notify(destinatario, evento);
    } catch (...) {
        MostraErrore(std::current_exception());
        return false;
    }
}

void MostraErrore(std::exception_ptr errore)
{
    QString testo;
    try {
        std::rethrow_exception(errore);
    } catch (const db::Errore &e) {
        testo = TestoErrore(e.numero(), e.descrizione());
    } catch (const std::exception &e) {
        testo = DescrizioneEccezione(e);
    } catch (...) {
        testo = QStringLiteral("Errore Imprevisto");
    }
    Messaggio(Icona::Critico, QStringLiteral("Tarvo"), testo);
}

void PreparaApplicazione()
{
    QApplication::setApplicationName(QStringLiteral("Tarvo"));
    QApplication::setOrganizationName(QStringLiteral("Tarvo"));
    ImpostaLinguaItaliana();
    static BackendMessaggiWidgets messaggi;
    ImpostaBackendMessaggi(&messaggi);
}

int AvviaTarvo()
{
    const QString titolo = QStringLiteral("Impossibile Avviare Tarvo");
    ImpostaPercorsoDati();
    // The updater and the program it restarts inherit the variable but start in the program
    // folder: a relative path must not name another folder there.
    if (qEnvironmentVariableIsSet("TARVO_DIR")) qputenv("TARVO_DIR", QFile::encodeName(PercorsoDati));
    // The lock file lives in the data folder: on a first start the folder comes first.
    if (const QString errore = PreparaCartellaDati(); !errore.isEmpty()) {
        Messaggio(Icona::Critico, titolo, errore);
        return 1;
    }
    // Before anything touches the database: a second copy must not see it at all.
    IstanzaUnica istanza;
    if (!istanza.acquisisci()) {
        if (istanza.errore().isEmpty())
            Messaggio(Icona::Esclamazione, titolo, QString::fromUtf8("Tarvo è Già In Esecuzione."));
        else
            Messaggio(Icona::Critico, titolo, istanza.errore());
        return 1;
    }
    // An update stopped half way is settled before any of the program's files is used. That reads
    // the key before any window of the program is up: a wait there for the key's lock has one.
    ImpostaEsecutoreAttesaChiave([](const QString &testo, const auto &attesa) {
        EseguiInAttesa(testo, [&attesa](const AvanzamentoLavoro &avanzamento) { attesa(avanzamento); });
    });
    const QString ripristino = RipristinaAggiornamentoInterrotto(PercorsoProgramma());
    // Later readings of the key (a publication) wait in place, as they did: a wait that runs the
    // event loop there could run a command that reads the key again.
    ImpostaEsecutoreAttesaChiave({});
    if (!ripristino.isEmpty()) Messaggio(Icona::Esclamazione, titolo, ripristino);
    // The database layer steps SQLite through QtSql's handle: both must be the same library.
    if (const QString errore = VerificaLibrerieSQLite(); !errore.isEmpty()) {
        Messaggio(Icona::Critico, titolo, errore);
        return 1;
    }
    // The run ends when the main window has done its exit work, not when a window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    {
        frmSplash splash;
        if (splash.exec() != QDialog::Accepted) return 0;
    }
    frmMain principale;
    if (!principale.carica(istanza.rilevata())) return 1;
    QObject::connect(&principale, &frmMain::chiusa, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    Ingrandisci(&principale);
    principale.show();
    return QApplication::exec();
}
