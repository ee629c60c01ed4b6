#pragma once
// The per-user settings store: QSettings under the application name "Tarvo", one group per
// section ("IDMan", "com", "chrono", ...), one key per value.
#include <QString>
#include <QVariant>

QString LeggiImpostazione(const QString &sezione, const QString &chiave,
                          const QString &predefinito = QString());
// False when the store could not be written; errore (when given) then holds the system's error
// number of why (a full disk as such). Saves from every process are made one at a time. RendiPrivateImpostazioni runs before anything goes in and
// after each write.
bool SalvaImpostazione(const QString &sezione, const QString &chiave, const QVariant &valore,
                       int *errore = nullptr);
// The file of the store.
QString FileImpostazioni();
// Moves the file's time on by at least a millisecond, so that every process reads it again
// rather than trust the copy it keeps (see SalvaImpostazione).
void RendiRileggibili(const QString &file);
// The one home of the settings' privacy: they hold the installation's key. Creates what is
// missing, the folder and each one made for it mode 700, the file mode 600 (never through a link),
// and makes the folder 700 and the file 600 when they are not: 0, or the system's error number
// (a disk that keeps no modes as EPERM). Every save runs it before the library's rewrite, which
// keeps the mode of a file that is there when it begins and gives one it creates the umask's, and
// again after it, for an earlier version's writer that may have created the file meanwhile;
// whoever reads the key runs it too, for a file an earlier version left open.
int RendiPrivateImpostazioni();
