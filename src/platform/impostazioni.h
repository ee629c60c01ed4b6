#pragma once
// The per-user settings store: QSettings under the application name "Tarvo", one group per
// section ("IDMan", "com", "chrono", ...), one key per value.
#include <QList>
#include <QString>
#include <QVariant>

QString LeggiImpostazione(const QString &sezione, const QString &chiave,
                          const QString &predefinito = QString());
// False when the store could not be written; errore (when given) then holds the system's error
// number of why (a full disk as such; EBUSY: another process held the save's lock past the wait).
// Saves from every process are made one at a time; on the GUI thread the save (its wait for
// another's and its sync to the disk) runs on a thread of its own while the event loop goes on
// (the user's input held back), so the windows go on painting. A lock file no live process holds
// (left by a program killed or run by another user) is removed. RendiPrivateImpostazioni
// runs before anything goes in and after each write. A value not saved is lost: the caller says
// so, or knows why it need not.
[[nodiscard]] bool SalvaImpostazione(const QString &sezione, const QString &chiave, const QVariant &valore,
                                     int *errore = nullptr);
struct ValoreImpostazione {
    QString sezione;
    QString chiave;
    QVariant valore;
};
// What a window remembers of the user's choices (a port, a printer, a folder), saved: the values
// that could not be saved are told in one message with the cause. False when any was not.
bool SalvaImpostazioniOAvvisa(const QList<ValoreImpostazione> &valori);
// Why a save failed (SalvaImpostazione's errore), in the user's words: whose lock held the
// settings, or the system's cause and the file.
QString MotivoImpostazioneNonSalvata(int errore);
// The file of the store.
QString FileImpostazioni();
// For the tests of a save that waits in vain: how long a save waits for another's lock (0: the
// usual 10 s).
void ImpostaAttesaSalvataggio(int ms);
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
