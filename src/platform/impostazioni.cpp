#include "platform/impostazioni.h"

#include <QSettings>
#include <memory>

namespace {
std::unique_ptr<QSettings> store()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Tarvo"), QStringLiteral("Tarvo"));
}
} // namespace

QString LeggiImpostazione(const QString &sezione, const QString &chiave, const QString &predefinito)
{
    return store()->value(sezione + QLatin1Char('/') + chiave, predefinito).toString();
}

bool SalvaImpostazione(const QString &sezione, const QString &chiave, const QVariant &valore)
{
    auto s = store();
    s->setValue(sezione + QLatin1Char('/') + chiave, valore.toString());
    s->sync();
    return s->status() == QSettings::NoError;
}

QString FileImpostazioni() { return store()->fileName(); }
