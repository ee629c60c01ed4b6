#include "platform/chiave_installazione.h"

#include "platform/errori_sistema.h"
#include "platform/impostazioni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <mutex>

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

EsecutoreAttesaChiave &esecutoreAttesa()
{
    static EsecutoreAttesaChiave e;
    return e;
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

// Why nothing can be made in a folder: a full disk as such.
int erroreCartella(const QString &cartella)
{
    const QFileInfo info(cartella);
    if (!info.exists()) return ENOENT;
    if (!info.isDir()) return ENOTDIR;
    const int e = ErroreScrittura(cartella);
    return e ? e : EIO;
}

QByteArray nuovaChiave()
{
    quint32 caso[byteChiave / 4];
    QRandomGenerator::system()->fillRange(caso);
    return QByteArray(reinterpret_cast<const char *>(caso), sizeof caso);
}

// Saves the key and reads it back. Empty on success, else why, for the user. The settings make
// their file private before the key goes in and keep it so; a file that cannot be kept so is no
// place for the key.
QString salva(const QString &file, const QByteArray &chiave)
{
    int e = 0;
    if (!SalvaImpostazione(sezione, voce, QString::fromLatin1(chiave.toHex()), &e))
        return DescrizioneSistema(e, file, OggettoSistema::File);
    if (chiaveLetta() != chiave)
        return QStringLiteral("La Chiave Riletta dalle Impostazioni Non \u00C8 Quella Scritta: %1")
            .arg(QDir::toNativeSeparators(file));
    if ((e = RendiPrivateImpostazioni()))
        return QStringLiteral("Le Impostazioni Non Possono Essere Rese Leggibili Solo dal Loro "
                              "Proprietario: %1 (%2)")
            .arg(QDir::toNativeSeparators(file), CausaSistema(e, OggettoSistema::File));
    return {};
}

} // namespace

QString FileChiaveInstallazione() { return FileImpostazioni(); }

void ImpostaEsecutoreAttesaChiave(EsecutoreAttesaChiave esecutore) { esecutoreAttesa() = std::move(esecutore); }

QString TitolareBlocco(const QString &file)
{
    const QFileInfo info(file);
    if (info.exists() && info.size() == 0)
        return QStringLiteral("Bloccate da un File di Blocco Vuoto, Lasciato da un'Interruzione");
    qint64 processo = 0;
    QString computer, programma;
    if (!QLockFile(file).getLockInfo(&processo, &computer, &programma) || processo <= 0)
        return QStringLiteral("Bloccate da un File di Blocco Illeggibile");
    if (computer.isEmpty() || computer == QSysInfo::machineHostName())
        return QStringLiteral("Bloccate dal Programma %1 (Processo %2) su Questo Computer")
            .arg(programma.isEmpty() ? QStringLiteral("?") : programma)
            .arg(processo);
    return QStringLiteral("Bloccate dal Programma %1 (Processo %2) su un Altro Computer, %3")
        .arg(programma.isEmpty() ? QStringLiteral("?") : programma)
        .arg(processo)
        .arg(computer);
}

ChiaveInstallazione LeggiChiaveInstallazione()
{
    InMemoria &m = inMemoria();
    const std::lock_guard<std::mutex> guardia(m.mutex);
    if (!m.chiave.isEmpty()) return {m.chiave, true};
    const QString file = FileChiaveInstallazione();
    const QString cartella = QFileInfo(file).path();
    // The folder, for the lock; and a key of an earlier version sits in a file others may read.
    // Settings that cannot be made so are told where the key is saved.
    RendiPrivateImpostazioni();
    // A key once saved is never replaced (whoever makes one reads again under the lock first):
    // a key read now is the key, and no lock is waited for. A reading that missed a key made a
    // moment ago goes on under the lock.
    if (const QByteArray letta = chiaveLetta(); !letta.isEmpty()) return {letta, false};
    // The settings' own lock is taken by every save: a lock of the key's own, so that a save made
    // while it is held does not wait for itself.
    QLockFile blocco(file + QStringLiteral(".chiave.lock"));
    bool bloccato = blocco.tryLock(0);
    if (!bloccato && blocco.error() == QLockFile::LockFailedError) {
        // Held by another process, or left empty or by another computer: QLockFile takes such a
        // file over only once it is 30 s old. Meanwhile the user is told whose lock it is.
        const auto attesa = [&](const std::function<void(double)> &avanzamento) {
            QElapsedTimer trascorso;
            trascorso.start();
            while (!bloccato && blocco.error() == QLockFile::LockFailedError
                   && trascorso.elapsed() < attesaBloccoMs) {
                bloccato = blocco.tryLock(std::min<qint64>(500, attesaBloccoMs - trascorso.elapsed()));
                if (avanzamento) avanzamento(double(trascorso.elapsed()) / attesaBloccoMs);
            }
        };
        const QString testo = QStringLiteral("Attesa delle Impostazioni, %1:\n%2")
                                  .arg(TitolareBlocco(blocco.fileName()),
                                       QDir::toNativeSeparators(blocco.fileName()));
        if (esecutoreAttesa()) esecutoreAttesa()(testo, attesa);
        else attesa({});
    }
    // Read again with the lock held: a process that held it before has made the key.
    // A file that another process created while this one was reading it can be kept as empty
    // under the new file's size and time: read it again.
    if (bloccato) RendiRileggibili(file);
    if (const QByteArray letta = chiaveLetta(); !letta.isEmpty()) return {letta, false};
    const QByteArray chiave = nuovaChiave();
    QString motivo;
    if (bloccato) {
        motivo = salva(file, chiave);
    } else if (blocco.error() == QLockFile::LockFailedError) {
        // Another process holds the lock and does not let it go: a key saved now could replace
        // the one it is saving.
        motivo = QStringLiteral("Le Impostazioni Sono %1:\n%2")
                     .arg(TitolareBlocco(blocco.fileName()), QDir::toNativeSeparators(blocco.fileName()));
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
