#include "support/ambiente.h"

#include "platform/orologio.h"
#include "shell/database.h"
#include "shell/schema.h"

#include <QSettings>

void PreparaProcessoTest()
{
    static QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    // Test mode alone sends every test program's settings to one shared file
    // (~/.qttest/config): test programs running side by side would overwrite each other's.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
}

AmbienteTest::AmbienteTest(bool apri)
{
    if (!dir_.isValid()) qFatal("no temporary folder");
    qputenv("TARVO_DIR", dir_.path().toLocal8Bit());
    ImpostaPercorsoDati();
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
    chiudiDatabase();
    ImpostaBackendMessaggi(nullptr);
    ImpostaOrologio(QDateTime());
    IDManCorrente = 0;
    qunsetenv("TARVO_DIR");
}

void AmbienteTest::apriDatabase()
{
    ApriDatabase();
    AggiornaStruttura();
}

void AmbienteTest::chiudiDatabase()
{
    if (Conn().isOpen()) ChiudiDatabase();
}
