/*
 * Gives a test program a private world and puts each test's starting state in place.
 * PreparaProcessoTest redirects the configuration folder once per process; each AmbienteTest then
 * sets process-wide state (environment, paths, message backend, clock, current IDs), so two must
 * not be alive at once. The file and setting helpers end the program with qFatal on failure.
 */
#include "support/ambiente.h"

#include "platform/impostazioni.h"
#include "platform/orologio.h"
#include "shell/database.h"
#include "shell/schema.h"

#include <QDir>
#include <QFile>
#include <QSettings>

void PreparaProcessoTest()
{
    // Static, so the folder outlives this call and is removed only when the process exits.
    static QTemporaryDir config;
    // Not QStandardPaths' test mode: it puts every test program in one shared folder, and tests
    // run in parallel.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    // The documents folder, where the file dialogs start, is a private one too: no test writes
    // into the user's documents.
    QFile dirs(QDir(config.path()).filePath(QStringLiteral("user-dirs.dirs")));
    if (!dirs.open(QIODevice::WriteOnly)) qFatal("no user-dirs.dirs");
    dirs.write("XDG_DOCUMENTS_DIR=\"" + QDir(config.path()).filePath(QStringLiteral("Documenti")).toLocal8Bit()
               + "\"\n");
}

AmbienteTest::AmbienteTest(bool apri)
{
    if (!dir_.isValid() || !programma_.isValid()) qFatal("no temporary folder");
    qputenv("TARVO_DIR", dir_.path().toLocal8Bit());
    ImpostaPercorsoProgramma(programma_.path());
    ImpostaPercorsoDati();
    // Empties the real store of whatever configuration folder is in force, so PreparaProcessoTest
    // must have run first.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tarvo"),
              QStringLiteral("Tarvo"))
        .clear();
    ImpostaBackendMessaggi(&messaggi);
    ImpostaOrologio(QDateTime());
    IDManCorrente = 0;
    IDEquRicerca = 0;
    if (apri) apriDatabase();
}

AmbienteTest::~AmbienteTest()
{
    // The body runs before the members are destroyed: the database closes while dir_ still exists,
    // and the backend pointer is dropped before messaggi goes.
    chiudiDatabase();
    ImpostaBackendMessaggi(nullptr);
    ImpostaOrologio(QDateTime());
    IDManCorrente = 0;
    qunsetenv("TARVO_DIR");
    ImpostaPercorsoProgramma(QString());
}

void AmbienteTest::apriDatabase()
{
    ApriDatabase();
    AggiornaStruttura();
}

void AmbienteTest::chiudiDatabase()
{
    // A test may have closed the database itself, or never opened it.
    if (Conn().isOpen()) ChiudiDatabase();
}

QByteArray LeggiFile(const QString &percorso)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(percorso));
    return f.readAll();
}

void ScriviFile(const QString &percorso, const QByteArray &dati)
{
    QFile f(percorso);
    if (!f.open(QIODevice::WriteOnly) || f.write(dati) != dati.size()) qFatal("cannot write %s", qPrintable(percorso));
}

void ImpostaPerProva(const QString &sezione, const QString &chiave, const QVariant &valore)
{
    int errore = 0;
    if (!SalvaImpostazione(sezione, chiave, valore, &errore))
        qFatal("cannot save %s/%s: %s", qPrintable(sezione), qPrintable(chiave), qPrintable(MotivoImpostazioneNonSalvata(errore)));
}
