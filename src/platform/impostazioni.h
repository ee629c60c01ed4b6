#pragma once
// The per-user settings store: QSettings under the application name "Tarvo", one group per
// section ("IDMan", "com", "chrono", ...), one key per value.
#include <QString>
#include <QVariant>

QString LeggiImpostazione(const QString &sezione, const QString &chiave,
                          const QString &predefinito = QString());
// False when the store could not be written; errore (when given) then holds the system's error
// number of why (a full disk as such). The file is readable by its owner only (mode 600) before
// anything goes in and after each write: it holds the installation's key, and the library's
// rewrite through a new file gives a file it creates the umask's mode.
bool SalvaImpostazione(const QString &sezione, const QString &chiave, const QVariant &valore,
                       int *errore = nullptr);
// The file of the store.
QString FileImpostazioni();
// Creates the file with mode 600 when it is missing, and makes it so when it is not: 0, or the
// system's error number.
int RendiPrivateImpostazioni();
