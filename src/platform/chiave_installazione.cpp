#include "platform/chiave_installazione.h"

#include "platform/errori_sistema.h"
#include "platform/impostazioni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString sezione = QStringLiteral("Spostamenti");
const QString voce = QStringLiteral("Chiave");
constexpr int byteChiave = 32;
// A process that holds the lock only reads and writes one line of settings, but a busy disk can
// make its synced write slow, and a key made meanwhile would not be the one it saves. A lock left
// by a process that died is taken over once it is 30 s old (QLockFile's own rule), so only a
// holder that hangs makes the key one for this run alone.
constexpr int attesaBloccoMs = 60000;

struct InMemoria {
    std::mutex mutex;
    QByteArray chiave;
    QString motivo;
    bool detto = false;
};

InMemoria &inMemoria()
{
    static InMemoria m;
    return m;
}

// A key only as written: 64 hexadecimal digits. Anything else is none.
QByteArray chiaveLetta()
{
    const QString testo = LeggiImpostazione(sezione, voce);
    if (testo.size() != 2 * byteChiave) return {};
    for (const QChar c : testo)
        if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
            return {};
    return QByteArray::fromHex(testo.toLatin1());
}

// The settings file readable and writable by its owner only, made so before the key goes in: the
// settings' own rewrites keep the file's permissions. 0, or the error number.
int rendiPrivato(const QString &file)
{
    const QByteArray nome = QFile::encodeName(file);
    const int fd = ::open(nome.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    struct stat st {};
    int e = ::fstat(fd, &st) == 0 ? 0 : errno;
    if (!e && (st.st_mode & 07777) != 0600 && ::fchmod(fd, 0600) != 0) e = errno;
    ::close(fd);
    return e;
}

bool privato(const QString &file)
{
    struct stat st {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 && (st.st_mode & 0077) == 0;
}

// Why nothing can be made in a folder.
int erroreCartella(const QString &cartella)
{
    const QFileInfo info(cartella);
    if (!info.exists()) return ENOENT;
    if (!info.isDir()) return ENOTDIR;
    return ::access(QFile::encodeName(cartella).constData(), W_OK) != 0 ? errno : EACCES;
}

// The settings keep each file's contents for the process with its size and modification time to
// the millisecond, and read it again only when one of them changes. A file that another process
// created while this one was reading it can be kept as empty under the new file's size and time:
// the key made meanwhile would then be unseen, and a second key would replace it. Moving the time
// on, by at least a millisecond, makes every process read the file again.
void rileggibile(const QString &file)
{
    const QByteArray nome = QFile::encodeName(file);
    struct stat st {};
    if (::stat(nome.constData(), &st) != 0) return;
    struct timespec ora {};
    ::clock_gettime(CLOCK_REALTIME, &ora);
    const auto ns = [](const timespec &t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
    const qint64 tempo = std::max(ns(ora), ns(st.st_mtim) + 1000000);
    const struct timespec tempi[2] = {{0, UTIME_OMIT}, {time_t(tempo / 1000000000), long(tempo % 1000000000)}};
    ::utimensat(AT_FDCWD, nome.constData(), tempi, 0);
}

QByteArray nuovaChiave()
{
    quint32 caso[byteChiave / 4];
    QRandomGenerator::system()->fillRange(caso);
    return QByteArray(reinterpret_cast<const char *>(caso), sizeof caso);
}

// Saves the key and reads it back. Empty on success, else why, for the user.
QString salva(const QString &file, const QByteArray &chiave)
{
    if (const int e = rendiPrivato(file)) return DescrizioneSistema(e, file, OggettoSistema::File);
    if (!SalvaImpostazione(sezione, voce, QString::fromLatin1(chiave.toHex())) || chiaveLetta() != chiave)
        return QStringLiteral("Le Impostazioni Non Possono Essere Scritte (%1)")
            .arg(QDir::toNativeSeparators(file));
    if (!privato(file))
        return QStringLiteral("Le Impostazioni Non Possono Essere Rese Leggibili Solo dal Loro "
                              "Proprietario (%1)")
            .arg(QDir::toNativeSeparators(file));
    return {};
}

} // namespace

QString FileChiaveInstallazione() { return FileImpostazioni(); }

ChiaveInstallazione LeggiChiaveInstallazione()
{
    InMemoria &m = inMemoria();
    const std::lock_guard<std::mutex> guardia(m.mutex);
    if (!m.chiave.isEmpty()) return {m.chiave, true};
    const QString file = FileChiaveInstallazione();
    const QString cartella = QFileInfo(file).path();
    QDir().mkpath(cartella);
    // The settings' own lock is taken by every save: a lock of the key's own, so that a save made
    // while it is held does not wait for itself.
    QLockFile blocco(file + QStringLiteral(".chiave.lock"));
    const bool bloccato = blocco.tryLock(attesaBloccoMs);
    // Read again with the lock held: a process that held it before has made the key.
    if (bloccato) rileggibile(file);
    if (const QByteArray letta = chiaveLetta(); !letta.isEmpty()) {
        // A key of an earlier version sits in a file others may read.
        if (!privato(file)) rendiPrivato(file);
        return {letta, false};
    }
    const QByteArray chiave = nuovaChiave();
    QString motivo;
    if (bloccato) {
        motivo = salva(file, chiave);
    } else if (blocco.error() == QLockFile::LockFailedError) {
        // Another process holds the lock and does not let it go: a key saved now could replace
        // the one it is saving.
        motivo = QStringLiteral("Le Impostazioni Sono Bloccate da un Altro Programma (%1)")
                     .arg(QDir::toNativeSeparators(blocco.fileName()));
    } else {
        // The lock cannot be made beside the settings: nor can the key be saved there.
        motivo = DescrizioneSistema(erroreCartella(cartella), cartella, OggettoSistema::Cartella);
    }
    if (motivo.isEmpty()) return {chiave, false};
    m.chiave = chiave;
    m.motivo = motivo;
    return {chiave, true};
}

QString AvvisoChiaveInstallazione()
{
    InMemoria &m = inMemoria();
    const std::lock_guard<std::mutex> guardia(m.mutex);
    if (m.chiave.isEmpty() || m.detto) return {};
    m.detto = true;
    return QStringLiteral("Impossibile Salvare la Chiave di Questa Installazione nelle Impostazioni:\n"
                          "%1\n\nLa Chiave Vale Solo Fino alla Chiusura del Programma: un Lavoro "
                          "Interrotto Prima di Allora (una Pubblicazione, un Aggiornamento) Viene "
                          "Ripristinato Solo da Questa Esecuzione, e Dopo la Chiusura Non Potr\u00E0 "
                          "Pi\u00F9 Essere Ripristinato. Rendere Scrivibili le Impostazioni e Riavviare "
                          "il Programma.")
        .arg(m.motivo);
}

void DimenticaChiaveInstallazione()
{
    InMemoria &m = inMemoria();
    const std::lock_guard<std::mutex> guardia(m.mutex);
    m.chiave.clear();
    m.motivo.clear();
    m.detto = false;
}
