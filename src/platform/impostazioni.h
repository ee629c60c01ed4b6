#pragma once
// The per-user settings store: QSettings under the application name "Tarvo", one group per
// section ("IDMan", "com", "chrono", ...), one key per value.
#include <QString>
#include <QVariant>

QString LeggiImpostazione(const QString &sezione, const QString &chiave,
                          const QString &predefinito = QString());
// False when the store could not be written.
bool SalvaImpostazione(const QString &sezione, const QString &chiave, const QVariant &valore);
// The file of the store.
QString FileImpostazioni();
