#include "shell/verifica_archivio.h"

#include "platform/errori_sistema.h"
#include "platform/lavori_in_corso.h"
#include "shell/errore_sqlite.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QDir>
#include <QFile>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <thread>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The words of a read that failed on the disk, with the system's reason.
QString testoLettura(int sistema)
{
    return db::ErroreLetturaDisco + QStringLiteral(" (") + MotivoSistema(sistema) + QLatin1Char(')');
}

QString testoErrore(const QSqlError &e)
{
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

// A check runs in two stages. First one step of SQLite's machine walks every page of the file:
// no step is counted meanwhile, so its advance is read from the bytes the checking thread has read
// (the kernel's count of the thread's reads, each page read once). Then the records are checked
// step by step, and SQLite calls back every PassiPerRichiamo steps; how many steps a check takes
// per page was measured on event files of 20 MB to 1 GB (0.55-0.57 quick, 1.11-1.15 whole). The
// first stage is about half of a quick check's time and a tenth of a whole one's.
constexpr int PassiPerRichiamo = 1000;

struct Seguito {
    const AvanzamentoLavoro *avanzamento;
    double primaParte;
    double richiamiAttesi = 1;
    std::atomic<qint64> richiami{0};
};

int richiamo(void *dati)
{
    auto *s = static_cast<Seguito *>(dati);
    const qint64 n = ++s->richiami;
    (*s->avanzamento)(s->primaParte
                      + (1 - s->primaParte) * std::min(0.99, double(n) / s->richiamiAttesi));
    return 0;
}

// Bytes read so far by the thread tid (rchar of its io counters); -1 when they cannot be read.
qint64 byteLetti(pid_t tid)
{
    QFile io(QStringLiteral("/proc/self/task/%1/io").arg(tid));
    if (!io.open(QIODevice::ReadOnly)) return -1;
    const QByteArray riga = io.readLine();
    if (!riga.startsWith("rchar:")) return -1;
    return riga.mid(6).trimmed().toLongLong();
}

// Follows the first stage from another thread until the first step is counted.
class PrimaParte {
public:
    PrimaParte(Seguito &seguito, qint64 dimensione) : seguito_(seguito)
    {
        const pid_t tid = pid_t(::gettid());
        const qint64 inizio = byteLetti(tid);
        if (inizio < 0 || dimensione <= 0) return;
        filo_ = std::thread([this, tid, inizio, dimensione] {
            std::unique_lock<std::mutex> attesa(mutex_);
            try {
                while (!fine_ && seguito_.richiami.load() == 0) {
                    const qint64 letti = byteLetti(tid) - inizio;
                    (*seguito_.avanzamento)(seguito_.primaParte
                                            * std::min(0.99, double(letti) / double(dimensione)));
                    segnale_.wait_for(attesa, std::chrono::milliseconds(50));
                }
            } catch (...) {
                // The bar stops; the check goes on, and the failure is told.
                SegnalaErroreLavoro(std::current_exception());
            }
        });
    }
    ~PrimaParte()
    {
        {
            std::lock_guard<std::mutex> blocco(mutex_);
            fine_ = true;
        }
        segnale_.notify_all();
        if (filo_.joinable()) filo_.join();
    }

private:
    Seguito &seguito_;
    std::thread filo_;
    std::mutex mutex_;
    std::condition_variable segnale_;
    bool fine_ = false;
};

sqlite3 *maniglia(const QSqlDatabase &conn)
{
    const QVariant h = conn.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3 *const *>(h.constData());
}

// The page cache of the whole check: it is allocated only as pages are read, so a small file
// costs no more than its size.
constexpr int CacheVerificaCompletaKiB = 512 * 1024;

} // namespace

void EseguiSulPosto(const QString &, const LavoroLungo &lavoro)
{
    lavoro([](double) {});
}

EsitoVerifica VerificaArchivio(QSqlDatabase conn, TipoVerifica tipo, const AvanzamentoLavoro &avanzamento)
{
    QSqlQuery q(conn);
    q.setForwardOnly(true);
    const bool completa = tipo == TipoVerifica::Completa;
    Seguito seguito{&avanzamento, completa ? 0.1 : 0.5};
    sqlite3 *db = avanzamento ? maniglia(conn) : nullptr;
    qint64 dimensione = 0;
    if (db && q.exec(QStringLiteral("PRAGMA page_count")) && q.next()) {
        const double pagine = q.value(0).toDouble();
        seguito.richiamiAttesi = std::max(1.0, pagine * (completa ? 1.2 : 0.6));
        q.finish();
        if (q.exec(QStringLiteral("PRAGMA page_size")) && q.next())
            dimensione = qint64(pagine) * q.value(0).toLongLong();
        sqlite3_progress_handler(db, PassiPerRichiamo, richiamo, &seguito);
    }
    q.finish();
    // The whole check looks every row up in each of its indexes: with the usual page cache a
    // season's file is read from the disk over and over. A larger cache, for the check alone,
    // keeps the indexes in memory.
    QString cachePrima;
    if (completa && q.exec(QStringLiteral("PRAGMA cache_size")) && q.next()) {
        cachePrima = q.value(0).toString();
        q.finish();
        q.exec(QStringLiteral("PRAGMA cache_size=-%1").arg(CacheVerificaCompletaKiB));
    }
    q.finish();
    const QString sql = completa ? QStringLiteral("PRAGMA integrity_check(8)")
                                 : QStringLiteral("PRAGMA quick_check(8)");
    QStringList esiti;
    EsitoVerifica esito;
    int sistema = 0;
    const auto errore = [&](const QSqlError &e) {
        if (!sistema) sistema = db::GuastoDelDisco(e, conn);
        esiti << testoErrore(e);
    };
    {
        std::optional<PrimaParte> primaParte;
        if (db) primaParte.emplace(seguito, dimensione);
        if (!q.exec(sql)) {
            errore(q.lastError());
        } else {
            while (q.next()) {
                esiti << q.value(0).toString();
                // A page the disk would not give says nothing of what the file holds.
                if (!sistema && db::RigaNonLetta(esiti.constLast())) sistema = EIO;
            }
            // A file too damaged to step through fails here rather than at exec.
            if (q.lastError().isValid()) errore(q.lastError());
        }
        q.finish();
    }
    if (db) sqlite3_progress_handler(db, 0, nullptr, nullptr);
    if (!cachePrima.isEmpty()) q.exec(QStringLiteral("PRAGMA cache_size=") + cachePrima);
    if (sistema) return {testoLettura(sistema), true};
    if (esiti != QStringList{QStringLiteral("ok")})
        esito.testo = esiti.isEmpty() ? QStringLiteral("Verifica Non Eseguita") : esiti.join(QLatin1Char('\n'));
    return esito;
}

namespace {

// Why the journal beside file could not be played back on conn (codice: the first read's
// failure), in the disk's words: the error number of the call that failed, or, where the
// connection could not write at all, of our own opening of the file for writing.
QString causaInSospeso(int codice, const QSqlDatabase &conn, const QString &file, const QString &testoSQLite)
{
    sqlite3 *db = maniglia(conn);
    int sistema = db ? sqlite3_system_errno(db) : 0;
    if (!sistema) sistema = db::GuastoDelDisco(codice, db);
    if (!sistema && (codice & 0xff) == SQLITE_READONLY) {
        const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) sistema = errno;
        else ::close(fd);
    }
    return sistema ? CausaSistema(sistema, OggettoSistema::File) : testoSQLite;
}

} // namespace

EsitoVerifica ApriPerVerifica(const QString &file, const std::function<EsitoVerifica(QSqlDatabase)> &verifica)
{
    const QString nome = QStringLiteral("VerificaArchivio");
    EsitoVerifica esito;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        // mode=rw: a file gone is told as such, never replaced by an empty one.
        c.setDatabaseName(QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw"));
        c.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
        std::optional<QSqlQuery> q;
        if (!c.open()) {
            if (esito = LetturaNonRiuscita(c.lastError(), file); esito.testo.isEmpty())
                esito.testo = testoErrore(c.lastError());
        } else if (q.emplace(c); !q->exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
            // The first read takes the file's lock: a journal beside it is played back here.
            const QSqlError errore = q->lastError();
            bool ok = false;
            const int codice = errore.nativeErrorCode().toInt(&ok);
            if (ok && (db::GiornaleNonRipristinato(codice) || db::ScritturaDelDisco(codice))) {
                esito = {causaInSospeso(codice, c, file, testoErrore(errore)), false, true};
            } else if (esito = LetturaNonRiuscita(errore, file, c); !esito.letturaFallita) {
                // What the file holds (not a database, a damaged first page) is the check's to say.
                q.reset();
                esito = verifica(c);
            }
        } else {
            q.reset();
            esito = verifica(c);
        }
        q.reset();
        c.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return esito;
}

EsitoVerifica VerificaFileArchivio(const QString &file, TipoVerifica tipo, const AvanzamentoLavoro &avanzamento)
{
    return ApriPerVerifica(file, [&](QSqlDatabase c) { return VerificaArchivio(c, tipo, avanzamento); });
}

QString TestoScritturaInSospeso()
{
    return QStringLiteral("Una Scrittura sull'Archivio \u00C8 Rimasta in Sospeso");
}

QString GiornaleDaNonToccare(const QString &file)
{
    return QStringLiteral("Il Disco Non Ha Permesso di Completarla: il Giornale %1 Accanto all'Archivio "
                          "Contiene i Dati Salvati e la Prossima Apertura lo Ripristina. Non Spostare "
                          "n\u00E9 Eliminare l'Archivio e il Suo Giornale.")
        .arg(QDir::toNativeSeparators(file + QStringLiteral("-journal")));
}

EsitoVerifica LetturaNonRiuscita(const QSqlError &errore, const QString &file, const QSqlDatabase &conn)
{
    const int sistema = db::GuastoDelDisco(errore, conn, file);
    if (!sistema) return {};
    return {testoLettura(sistema), true};
}

QString DescrizioneDanno(const QString &danno)
{
    QString righe = danno;
    righe.replace(QLatin1Char('\n'), QStringLiteral("; "));
    return QStringLiteral("La Verifica Ha Trovato Parti del File Illeggibili o Incoerenti (%1)")
        .arg(righe);
}
