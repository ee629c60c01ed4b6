#include "shell/db.h"
#include "shell/valori_letti.h"

#include "platform/errori_sistema.h"
#include "shell/errore_sqlite.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlResult>
#include <QSet>
#include <QVarLengthArray>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <limits>
#include <sqlite3.h>
#include <utility>

namespace db {

const QString ErroreLetturaDisco = QStringLiteral("Errore di Lettura dal Disco");

namespace {

// What a failure did and what it kept, by SQLite's primary result code. A write that fails is
// undone whole (a statement, or the Transazione around it), so what was saved before stands. A
// read changed nothing, and says so.
// scrittura: the disk refused a write (a sync, a truncation), whatever the statement: a read that
// plays back the journal of a write the disk refused meets that refusal too.
QString fraseSQLite(int primario, bool lettura = false, bool scrittura = false)
{
    if (lettura) {
        switch (primario) {
        case SQLITE_IOERR: return ErroreLetturaDisco + QStringLiteral(": i Dati Non Sono Stati Modificati");
        case SQLITE_NOMEM: return QStringLiteral("Memoria Insufficiente per la Lettura");
        case SQLITE_INTERRUPT:
        case SQLITE_ABORT: return QStringLiteral("Lettura Interrotta");
        default: break;
        }
    }
    static const QString nonSalvato =
        QStringLiteral(": la Modifica Non è Stata Salvata, i Dati Salvati Prima Sono Intatti");
    switch (primario) {
    case SQLITE_FULL:
        return QStringLiteral("Il Disco è Pieno") + nonSalvato
               + QStringLiteral(". Liberare Spazio sul Disco e Quindi Riprovare");
    case SQLITE_READONLY:
        return QStringLiteral("Il Database Non si Può Scrivere (Cartella dei Dati o File in Sola Lettura)")
               + nonSalvato;
    case SQLITE_IOERR:
        return (scrittura ? QStringLiteral("Errore di Scrittura sul Disco")
                          : QStringLiteral("Errore di Lettura o Scrittura sul Disco"))
               + nonSalvato;
    case SQLITE_PERM:
    case SQLITE_AUTH: return QStringLiteral("Accesso Negato al Database");
    case SQLITE_CANTOPEN:
        return QStringLiteral("Impossibile Aprire il File del Database: la Cartella dei Dati Manca o Non si Può Scrivere");
    case SQLITE_CORRUPT: return QStringLiteral("Il File del Database è Danneggiato");
    case SQLITE_NOTADB: return QStringLiteral("Il File Non è un Database di Tarvo");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("Il Database è Occupato da un'Altra Operazione: Riprovare");
    case SQLITE_NOMEM: return QStringLiteral("Memoria Insufficiente") + nonSalvato;
    case SQLITE_INTERRUPT:
    case SQLITE_ABORT: return QStringLiteral("Operazione Interrotta") + nonSalvato;
    case SQLITE_CONSTRAINT: return QStringLiteral("Dati Rifiutati dal Database") + nonSalvato;
    default: return QStringLiteral("Errore del Database");
    }
}

// Why SQLite could not write where it says only that it could not open the journal, or that the
// database is read-only, or gives an I/O error of no failing disk (a disk the kernel turned
// read-only under the run, a folder whose permission went): what a file of our own made in the
// database's folder meets. SQLite's own number cannot say: after a refused creation it tries the
// journal again read-only, and keeps that attempt's. 0 when the folder takes a file.
int motivoNonScritto(int primario, sqlite3 *db)
{
    if (!db || (primario != SQLITE_CANTOPEN && primario != SQLITE_READONLY && primario != SQLITE_IOERR)) return 0;
    const char *file = sqlite3_db_filename(db, "main");
    if (!file || !*file) return 0;
    const int n = ErroreScrittura(QFileInfo(QFile::decodeName(file)).absolutePath());
    return n == EROFS || n == EACCES || n == EPERM || n == ENOSPC || n == EDQUOT ? n : 0;
}

void prepara(QSqlQuery &q, const QString &sql, sqlite3 *db)
{
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw ErroreSQLite(q.lastError(), sql, false, db);
}

void lega(QSqlQuery &q, const QVariantList &valori)
{
    for (qsizetype i = 0; i < valori.size(); ++i) q.bindValue(int(i), valori.at(i));
}

// The failure of a statement run on SQLite itself, worded as every other failure.
// A statement that gives rows and writes nothing: its failure is a read's. (A transaction's own
// statements count as read-only for SQLite, but give no rows.)
bool lettura(sqlite3_stmt *istruzione)
{
    return istruzione && sqlite3_stmt_readonly(istruzione) && sqlite3_column_count(istruzione) > 0;
}

bool lettura(const QSqlQuery &q)
{
    const QVariant h = q.result() ? q.result()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3_stmt*") != 0) return false;
    return lettura(*static_cast<sqlite3_stmt *const *>(h.constData()));
}

[[noreturn]] void erroreDiretto(sqlite3_stmt *istruzione, int codice, const QString &sql)
{
    sqlite3 *db = sqlite3_db_handle(istruzione);
    throw ErroreSQLite(codice, QString::fromUtf8(sqlite3_errmsg(db)), sql, lettura(istruzione), db);
}

// Binds values the way QtSql's SQLite driver binds them.
void legaDiretto(sqlite3_stmt *istruzione, int n, const QVariant &v, const QString &sql)
{
    int esito = SQLITE_OK;
    switch (v.isNull() ? QMetaType::UnknownType : v.typeId()) {
    case QMetaType::UnknownType:
        esito = sqlite3_bind_null(istruzione, n);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Bool:
        esito = sqlite3_bind_int64(istruzione, n, v.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        esito = sqlite3_bind_double(istruzione, n, v.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        esito = sqlite3_bind_blob(istruzione, n, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QString t = v.toString();
        // The database holds UTF-8: a text of ASCII characters goes in as its bytes, which
        // spares SQLite a conversion of its own for every text of a bulk write.
        QVarLengthArray<char, 256> ascii(t.size());
        const char16_t *c = reinterpret_cast<const char16_t *>(t.utf16());
        qsizetype k = 0;
        for (; k < t.size() && c[k] < 0x80; ++k) ascii[k] = char(c[k]);
        if (k == t.size())
            esito = sqlite3_bind_text(istruzione, n, ascii.constData(), int(k), SQLITE_TRANSIENT);
        else
            esito = sqlite3_bind_text16(istruzione, n, t.utf16(), int(t.size() * 2), SQLITE_TRANSIENT);
    }
    }
    if (esito != SQLITE_OK) erroreDiretto(istruzione, esito, sql);
}

void legaDiretti(sqlite3_stmt *istruzione, const QVariantList &valori, const QString &sql, int primo = 1)
{
    for (qsizetype i = 0; i < valori.size(); ++i) legaDiretto(istruzione, int(i) + primo, valori.at(i), sql);
}

// The Transazione objects alive on each SQLite connection. The count is shared with them, so one
// that outlives its connection still finds its own. A connection is used by the thread that
// opened it only (QtSql's rule), so each thread keeps its own.
QHash<const sqlite3 *, std::shared_ptr<int>> &transazioniAperte()
{
    thread_local QHash<const sqlite3 *, std::shared_ptr<int>> aperte;
    return aperte;
}

// The statements prepared straight on SQLite: QtSql finalizes its own statements when it closes a
// connection, these only their owner does.
QSet<const sqlite3_stmt *> &istruzioniDirette()
{
    thread_local QSet<const sqlite3_stmt *> istruzioni;
    return istruzioni;
}

// Refuses a statement on a connection where a Transazione is open but SQLite has ended the
// transaction on its own (disk full, I/O error, interrupt): it would run, and stand, outside it.
void verificaTransazione(sqlite3 *db, const QString &sql)
{
    if (!sqlite3_get_autocommit(db)) return;
    const auto aperte = transazioniAperte().constFind(db);
    if (aperte != transazioniAperte().constEnd() && **aperte > 0)
        throw Errore(SQLITE_ABORT, QStringLiteral("La transazione è stata annullata dal database"), sql);
}

// Before a statement begins outside a transaction: on the GUI thread, the write of ours in another
// thread is waited for here, with the event loop running, and not inside SQLite. Inside a
// transaction the connection already holds the file.
void attendiScritture(sqlite3 *db)
{
    if (sqlite3_get_autocommit(db)) AttendiScrittureAParteInInterfaccia();
}

sqlite3 *maniglia(QSqlDatabase conn, const QString &sql)
{
    if (!conn.isOpen()) throw Errore(-1, QStringLiteral("Database non aperto"), sql);
    const QVariant h = conn.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        throw Errore(-1, QStringLiteral("Connessione non SQLite"), sql);
    return *static_cast<sqlite3 *const *>(h.constData());
}

// Prepares on SQLite itself; a statement that does not prepare fails under QtSql too, and its
// error is worded as every other failure.
sqlite3_stmt *preparaDiretta(QSqlDatabase conn, const QString &sql)
{
    sqlite3 *db = maniglia(conn, sql);
    const QByteArray testo = sql.toUtf8();
    attendiScritture(db);
    verificaTransazione(db, sql);
    sqlite3_stmt *istruzione = nullptr;
    if (sqlite3_prepare_v2(db, testo.constData(), int(testo.size()), &istruzione, nullptr) != SQLITE_OK) {
        QSqlQuery q(conn);
        prepara(q, sql, db);
        throw ErroreSQLite(sqlite3_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)), sql, false, db);
    }
    istruzioniDirette().insert(istruzione);
    return istruzione;
}

bool soloAscii(QLatin1StringView testo)
{
    for (const char c : testo)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

void finalizzaDiretta(sqlite3_stmt *istruzione)
{
    istruzioniDirette().remove(istruzione);
    sqlite3_finalize(istruzione);
}

// A column of the current row as QtSql gives it.
QVariant valoreDiretto(sqlite3_stmt *istruzione, int colonna)
{
    switch (sqlite3_column_type(istruzione, colonna)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(istruzione, colonna));
    case SQLITE_FLOAT:
        return sqlite3_column_double(istruzione, colonna);
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(istruzione, colonna)),
                          sqlite3_column_bytes(istruzione, colonna));
    default: {
        const QLatin1StringView byte(reinterpret_cast<const char *>(sqlite3_column_text(istruzione, colonna)),
                                     sqlite3_column_bytes(istruzione, colonna));
        if (soloAscii(byte)) return QString(byte);
        // QtSql has SQLite turn a stored text into UTF-16, which reads bytes that are not valid
        // UTF-8 its own way ("N\xB05" gives "N°5", where a UTF-8 decoder gives a replacement
        // character): a value must read the same whichever way it is read.
        return QString(static_cast<const QChar *>(sqlite3_column_text16(istruzione, colonna)),
                       sqlite3_column_bytes16(istruzione, colonna) / qsizetype(sizeof(QChar)));
    }
    }
}

// SQLite's own answer, where its rules are more than a few lines: a database in memory, one per
// thread, holding a column of each kind, and the statements run on it, each prepared once.
class Memoria {
public:
    Memoria()
    {
        if (sqlite3_open(":memory:", &db_) != SQLITE_OK) {
            sqlite3_close(db_);
            throw Errore(-1, QStringLiteral("Database in memoria non aperto"));
        }
        sqlite3_exec(db_, "CREATE TABLE Valore (Intero INTEGER, Reale REAL, Testo TEXT)", nullptr, nullptr, nullptr);
    }
    ~Memoria()
    {
        for (sqlite3_stmt *i : std::as_const(istruzioni_)) sqlite3_finalize(i);
        sqlite3_close(db_);
    }
    Memoria(const Memoria &) = delete;
    Memoria &operator=(const Memoria &) = delete;

    // Runs sql with the values bound; the first column of its last row.
    QVariant esegui(const QString &sql, const QVariantList &valori = {})
    {
        sqlite3_stmt *&istruzione = istruzioni_[sql];
        if (!istruzione) {
            const QByteArray testo = sql.toUtf8();
            if (sqlite3_prepare_v2(db_, testo.constData(), int(testo.size()), &istruzione, nullptr) != SQLITE_OK)
                throw ErroreSQLite(sqlite3_errcode(db_), QString::fromUtf8(sqlite3_errmsg(db_)), sql);
        }
        sqlite3_reset(istruzione);
        sqlite3_clear_bindings(istruzione);
        legaDiretti(istruzione, valori, sql);
        QVariant out;
        int esito = SQLITE_ROW;
        while ((esito = sqlite3_step(istruzione)) == SQLITE_ROW) out = valoreDiretto(istruzione, 0);
        sqlite3_reset(istruzione);
        if (esito != SQLITE_DONE) erroreDiretto(istruzione, esito, sql);
        return out;
    }

private:
    sqlite3 *db_ = nullptr;
    QHash<QString, sqlite3_stmt *> istruzioni_;
};

Memoria &memoria()
{
    thread_local Memoria m;
    return m;
}

} // namespace

Errore::Errore(int numero, const QString &descrizione, const QString &sql)
    : std::runtime_error(descrizione.toStdString()), numero_(numero), descrizione_(descrizione),
      sql_(sql)
{
}

Errore ErroreSQLite(int codice, const QString &dettaglio, const QString &sql, bool lettura, sqlite3 *db)
{
    int primario = codice & 0xff;
    QString perche = dettaglio;
    const bool scrittura = ScritturaDelDisco(codice);
    // SQLite's words for a disk that failed under it ("database disk image is malformed") would
    // call a sound file damaged: the system's say what happened.
    if (const int sistema = GuastoDelDisco(codice, db); sistema && primario != SQLITE_FULL) {
        primario = sistema == ENOSPC ? SQLITE_FULL : SQLITE_IOERR;
        perche = MotivoSistema(sistema);
    } else if (const int rifiuto = RifiutoDiScrittura(codice, db)) {
        // The file's own call was refused (its sync, its write): the file is named, not its folder.
        primario = rifiuto == EDQUOT ? SQLITE_FULL : SQLITE_READONLY;
        perche = CausaSistema(rifiuto, OggettoSistema::File);
    } else if (const int numero = motivoNonScritto(primario, db)) {
        primario = numero == ENOSPC || numero == EDQUOT ? SQLITE_FULL : SQLITE_READONLY;
        perche = CausaSistema(numero);
    }
    const QString frase = fraseSQLite(primario, lettura && !scrittura, scrittura);
    return Errore(codice, perche.isEmpty() ? frase : frase + QStringLiteral(" (") + perche + QLatin1Char(')'), sql);
}

Errore ErroreSQLite(const QSqlError &e, const QString &sql, bool lettura, sqlite3 *db)
{
    bool ok = false;
    const int numero = e.nativeErrorCode().toInt(&ok);
    // QtSql puts its own words ("Unable to fetch row", translated) before SQLite's: only SQLite's
    // say what happened.
    if (ok)
        return ErroreSQLite(numero, e.databaseText().isEmpty() ? e.driverText() : e.databaseText(), sql, lettura,
                            db);
    return Errore(static_cast<int>(e.type()), fraseSQLite(-1) + QStringLiteral(" (") + e.text() + QLatin1Char(')'),
                  sql);
}

QSqlQuery esegui(const QString &sql, const QVariantList &valori, QSqlDatabase conn)
{
    sqlite3 *db = maniglia(conn, sql);
    attendiScritture(db);
    verificaTransazione(db, sql);
    QSqlQuery q(conn);
    prepara(q, sql, db);
    lega(q, valori);
    if (!q.exec()) throw ErroreSQLite(q.lastError(), sql, lettura(q), db);
    return q;
}

LetturaDiretta::LetturaDiretta(const QString &sql, const QVariantList &valori, QSqlDatabase conn)
    : istruzione_(preparaDiretta(conn, sql)), sql_(sql)
{
    try {
        legaDiretti(istruzione_, valori, sql);
    } catch (...) {
        finalizzaDiretta(istruzione_);
        throw;
    }
}

LetturaDiretta::~LetturaDiretta() { finalizzaDiretta(istruzione_); }

LetturaDiretta::LetturaDiretta(LetturaDiretta &&altra) noexcept
    : istruzione_(std::exchange(altra.istruzione_, nullptr)), sql_(std::move(altra.sql_))
{
}

bool LetturaDiretta::next()
{
    const int esito = sqlite3_step(istruzione_);
    if (esito == SQLITE_ROW) return true;
    if (esito == SQLITE_DONE) return false;
    erroreDiretto(istruzione_, sqlite3_extended_errcode(sqlite3_db_handle(istruzione_)), sql_);
}

int LetturaDiretta::intero(int colonna) const
{
    switch (sqlite3_column_type(istruzione_, colonna)) {
    case SQLITE_INTEGER:
        return int(sqlite3_column_int64(istruzione_, colonna));
    case SQLITE_NULL:
        return 0;
    default:
        return value(colonna).toInt();
    }
}

double LetturaDiretta::reale(int colonna) const
{
    switch (sqlite3_column_type(istruzione_, colonna)) {
    case SQLITE_INTEGER:
        return double(sqlite3_column_int64(istruzione_, colonna));
    case SQLITE_FLOAT:
        return sqlite3_column_double(istruzione_, colonna);
    case SQLITE_NULL:
        return 0;
    default:
        return value(colonna).toDouble();
    }
}

bool LetturaDiretta::nullo(int colonna) const { return sqlite3_column_type(istruzione_, colonna) == SQLITE_NULL; }

bool LetturaDiretta::doppio(int colonna, double &valore) const
{
    if (sqlite3_column_type(istruzione_, colonna) != SQLITE_FLOAT) return false;
    valore = sqlite3_column_double(istruzione_, colonna);
    return true;
}

bool LetturaDiretta::testoAscii(int colonna, QLatin1StringView &testo) const
{
    if (sqlite3_column_type(istruzione_, colonna) != SQLITE_TEXT) return false;
    testo = QLatin1StringView(reinterpret_cast<const char *>(sqlite3_column_text(istruzione_, colonna)),
                              sqlite3_column_bytes(istruzione_, colonna));
    return soloAscii(testo);
}

std::optional<qint32> LetturaDiretta::chiave(int colonna) const
{
    if (sqlite3_column_type(istruzione_, colonna) != SQLITE_INTEGER) return std::nullopt;
    const qint64 n = sqlite3_column_int64(istruzione_, colonna);
    if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(n);
}

QStringList LetturaDiretta::nomi() const
{
    QStringList out;
    for (int i = 0; i < sqlite3_column_count(istruzione_); ++i)
        out << QString::fromUtf8(sqlite3_column_name(istruzione_, i));
    return out;
}

QVariant LetturaDiretta::value(int colonna) const { return valoreDiretto(istruzione_, colonna); }

ScritturaDiretta::ScritturaDiretta(const QString &sql, QSqlDatabase conn)
    : istruzione_(preparaDiretta(conn, sql)), sql_(sql)
{
}

ScritturaDiretta::~ScritturaDiretta() { finalizzaDiretta(istruzione_); }

void ScritturaDiretta::esegui(const QVariantList &valori)
{
    sqlite3_clear_bindings(istruzione_);
    legaDiretti(istruzione_, valori, sql_);
    esegui();
}

void ScritturaDiretta::lega(int primo, const QVariantList &valori) { legaDiretti(istruzione_, valori, sql_, primo); }

void ScritturaDiretta::legaValore(int n, const QVariant &valore) { legaDiretto(istruzione_, n, valore, sql_); }

void ScritturaDiretta::legaAscii(int n, QLatin1StringView testo)
{
    const int esito = sqlite3_bind_text(istruzione_, n, testo.data(), int(testo.size()), SQLITE_STATIC);
    if (esito != SQLITE_OK) erroreDiretto(istruzione_, esito, sql_);
}

void ScritturaDiretta::legaReale(int n, double valore)
{
    const int esito = sqlite3_bind_double(istruzione_, n, valore);
    if (esito != SQLITE_OK) erroreDiretto(istruzione_, esito, sql_);
}

void ScritturaDiretta::legaIntero(int n, qint64 valore)
{
    const int esito = sqlite3_bind_int64(istruzione_, n, valore);
    if (esito != SQLITE_OK) erroreDiretto(istruzione_, esito, sql_);
}

void ScritturaDiretta::esegui()
{
    attendiScritture(sqlite3_db_handle(istruzione_));
    verificaTransazione(sqlite3_db_handle(istruzione_), sql_);
    const int esito = sqlite3_step(istruzione_);
    // Reset at once: no statement stays in progress when the transaction ends.
    sqlite3_reset(istruzione_);
    if (esito == SQLITE_DONE || esito == SQLITE_ROW) return;
    erroreDiretto(istruzione_, sqlite3_extended_errcode(sqlite3_db_handle(istruzione_)), sql_);
}

std::optional<double> RealeRiletto(double d)
{
    if (std::isnan(d)) return std::nullopt;
    return d == 0 ? 0.0 : d;
}

std::optional<QVariant> ValoreRiletto(const QVariant &v, Affinita affinita)
{
    if (v.isNull()) return QVariant();
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Bool:
        if (affinita == Affinita::Testo) return std::nullopt;
        if (affinita == Affinita::Reale) return QVariant(double(v.toLongLong()));
        return QVariant(qint64(v.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float: {
        const std::optional<double> d = RealeRiletto(v.toDouble());
        if (!d) return QVariant();
        if (affinita == Affinita::Testo || (affinita == Affinita::Intero && *d == std::trunc(*d))) return std::nullopt;
        return QVariant(*d);
    }
    case QMetaType::QByteArray:
        return v;
    case QMetaType::QString:
        // SQLite keeps UTF-8: a text that is no valid UTF-16 would not come back as it went in.
        if (affinita != Affinita::Testo || !QStringView(*static_cast<const QString *>(v.constData())).isValidUtf16())
            return std::nullopt;
        return v;
    default:
        return std::nullopt;
    }
}

QVariant ValoreRestituito(const QVariant &v, Affinita affinita)
{
    if (std::optional<QVariant> r = ValoreRiletto(v, affinita)) return *std::move(r);
    static const char *const colonne[] = {"Intero", "Reale", "Testo"};
    const QString colonna = QLatin1String(colonne[int(affinita)]);
    Memoria &m = memoria();
    m.esegui(QStringLiteral("DELETE FROM Valore"));
    m.esegui(QStringLiteral("INSERT INTO Valore (%1) VALUES (?)").arg(colonna), {v});
    return m.esegui(QStringLiteral("SELECT %1 FROM Valore").arg(colonna));
}

QVariant Calcola(const QString &espressione, const QVariantList &valori)
{
    return memoria().esegui(QStringLiteral("SELECT ") + espressione, valori);
}

int ConfrontaValori(const QVariant &a, const QVariant &b)
{
    const auto classe = [](const QVariant &v) {
        if (v.isNull()) return 0;
        switch (v.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Double:
            return 1;
        case QMetaType::QString:
            return 2;
        default:
            return 3;
        }
    };
    const int ca = classe(a), cb = classe(b);
    if (ca != cb) return ca < cb ? -1 : 1;
    const auto segno = [](auto x, auto y) { return x < y ? -1 : y < x ? 1 : 0; };
    switch (ca) {
    case 0:
        return 0;
    case 1: {
        const bool ia = a.typeId() == QMetaType::LongLong, ib = b.typeId() == QMetaType::LongLong;
        if (ia && ib) return segno(a.toLongLong(), b.toLongLong());
        if (!ia && !ib) return segno(a.toDouble(), b.toDouble());
        // A whole number against a double, exactly, as SQLite compares them.
        const qint64 i = ia ? a.toLongLong() : b.toLongLong();
        const double d = ia ? b.toDouble() : a.toDouble();
        int r = 0;
        if (d < -9223372036854775808.0) r = 1;
        else if (d >= 9223372036854775808.0) r = -1;
        else if (const qint64 t = qint64(d); i != t) r = segno(i, t);
        else r = segno(0.0, d - std::trunc(d));
        return ia ? r : -r;
    }
    case 2:
        return segno(a.toString().toUtf8(), b.toString().toUtf8());
    default:
        return segno(a.toByteArray(), b.toByteArray());
    }
}

QVariant valore(const QString &sql, const QVariantList &valori, QSqlDatabase conn)
{
    QSqlQuery q = esegui(sql, valori, conn);
    return q.next() ? q.value(0) : QVariant();
}

Istruzione::Istruzione(const QString &sql, QSqlDatabase conn)
    : query_(conn), sql_(sql), db_(maniglia(conn, sql))
{
    prepara(query_, sql, db_);
}

QSqlQuery &Istruzione::esegui(const QVariantList &valori)
{
    attendiScritture(db_);
    verificaTransazione(db_, sql_);
    lega(query_, valori);
    if (!query_.exec()) throw ErroreSQLite(query_.lastError(), sql_, lettura(query_), db_);
    return query_;
}

qint64 Istruzione::ultimoId() const { return query_.lastInsertId().toLongLong(); }

Transazione::Transazione(QSqlDatabase conn) : conn_(conn), db_(maniglia(conn, QString()))
{
    static std::atomic<quint64> progressivo = 0;
    // Outermost when SQLite has no transaction open on the connection: the rollback then ends the
    // transaction itself.
    esterna_ = sqlite3_get_autocommit(db_) != 0;
    nome_ = QStringLiteral("tarvo_%1").arg(++progressivo);
    // The outermost level takes the write lock first. A transaction that read first would ask for
    // it in the middle, and SQLite calls no busy handler there (the reader could be the writer's
    // deadlock): it would fail at once where a wait for our own write in another thread would do.
    if (esterna_) esegui(QStringLiteral("BEGIN IMMEDIATE"), {}, conn_);
    else esegui(QStringLiteral("SAVEPOINT ") + nome_, {}, conn_);
    std::shared_ptr<int> &aperte = transazioniAperte()[db_];
    if (!aperte) aperte = std::make_shared<int>(0);
    aperte_ = aperte;
    ++*aperte_;
}

Transazione::~Transazione()
{
    if (chiusa_) return;
    try {
        annulla();
    } catch (...) {
        // A destructor may not throw: the failure that brought us here is already on its way up.
    }
}

void Transazione::commit()
{
    if (chiusa_) return;
    const QString sql = esterna_ ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + nome_;
    if (!conn_.isOpen() || sqlite3_get_autocommit(db_)) {
        // SQLite ended the transaction by itself: what it held is gone, and so is anything
        // this commit would claim.
        chiudi();
        throw Errore(SQLITE_ABORT, QStringLiteral("La transazione è stata annullata dal database"), sql);
    }
    try {
        esegui(sql, {}, conn_);
    } catch (const Errore &) {
        // The outermost level's commit is the commit of the file. When it is refused (a
        // reader holds the file, the disk is full) SQLite may leave the transaction open: every
        // later write would then only release its own savepoint inside it and be lost at the next
        // close. Roll everything back so the connection is back in autocommit, then report.
        try {
            annulla();
        } catch (const Errore &) {
        }
        throw;
    }
    chiudi();
}

void Transazione::chiudi()
{
    chiusa_ = true;
    if (--*aperte_ > 0) return;
    const auto voce = transazioniAperte().constFind(db_);
    if (voce != transazioniAperte().constEnd() && *voce == aperte_) transazioniAperte().erase(voce);
}

void Transazione::annulla()
{
    chiudi();
    // Nothing left to undo when the connection is gone or SQLite has ended the transaction itself.
    if (!conn_.isOpen() || sqlite3_get_autocommit(db_)) return;
    if (!esterna_) {
        esegui(QStringLiteral("ROLLBACK TO ") + nome_, {}, conn_);
        esegui(QStringLiteral("RELEASE ") + nome_, {}, conn_);
        return;
    }
    // The outermost level: end the transaction itself, whatever savepoints SQLite still holds.
    esegui(QStringLiteral("ROLLBACK"), {}, conn_);
}

void VerificaChiusura(QSqlDatabase conn)
{
    if (!conn.isOpen()) return;
    sqlite3 *db = maniglia(conn, QString());
    for (sqlite3_stmt *s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s))
        if (istruzioniDirette().contains(s))
            throw Errore(SQLITE_BUSY, QStringLiteral("Istruzione ancora aperta alla chiusura del database"),
                         QString::fromUtf8(sqlite3_sql(s)));
    // A connection opened later may get the same handle: it starts with no Transazione of its own.
    transazioniAperte().remove(db);
}

QString prefissoLike(const QString &prefisso)
{
    QString s = prefisso;
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    s.replace(QLatin1Char('%'), QLatin1String("\\%"));
    s.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return s + QLatin1Char('%');
}

QString contieneLike(const QString &frammento) { return QLatin1Char('%') + prefissoLike(frammento); }

} // namespace db
