#pragma once
// The thin layer every subsystem uses to reach the event database: statements are prepared and
// every value is bound (only table and field names are ever written into SQL text), several
// writes go in one Transazione, and a failure is thrown as db::Errore carrying the SQL error.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <optional>
#include <stdexcept>

#include "shell/database.h"

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class Errore : public std::runtime_error {
public:
    Errore(int numero, const QString &descrizione, const QString &sql = QString());
    int numero() const { return numero_; }
    const QString &descrizione() const { return descrizione_; }
    const QString &sql() const { return sql_; }

private:
    int numero_;
    QString descrizione_;
    QString sql_;
};

// Runs one statement with its values bound in order to the "?" placeholders. The query comes
// back positioned before its first row (forward-only). Every statement of this layer (this one,
// Istruzione, LetturaDiretta, ScritturaDiretta) is refused with Errore while a Transazione is
// open on its connection whose transaction SQLite has ended by itself: it would run outside it.
QSqlQuery esegui(const QString &sql, const QVariantList &valori = {}, QSqlDatabase conn = Conn());

// The first column of the first row, or an invalid QVariant when there is no row.
QVariant valore(const QString &sql, const QVariantList &valori = {}, QSqlDatabase conn = Conn());

// A statement prepared once and run many times (bulk inserts of timing records, imports).
class Istruzione {
public:
    explicit Istruzione(const QString &sql, QSqlDatabase conn = Conn());
    QSqlQuery &esegui(const QVariantList &valori = {});
    // The key the last INSERT gave its row.
    qint64 ultimoId() const;

private:
    QSqlQuery query_;
    QString sql_;
    ::sqlite3 *db_ = nullptr;
};

// The kind of value a column keeps (its type in the schema: INTEGER, REAL, TEXT).
enum class Affinita { Intero, Reale, Testo };

// The value a reading of a column gives back (as LetturaDiretta gives it) of a value bound to it
// as ScritturaDiretta binds it: any null as Null, whole numbers as qint64 (as doubles in a REAL
// column), a NaN as Null and -0 as 0 in a REAL column, texts and bytes as they are. nullopt where
// the column would convert the value by rules not followed here (a text in a numeric column, a
// number in a text one, a whole double in an INTEGER one): db::ValoreRestituito then asks SQLite.
std::optional<QVariant> ValoreRiletto(const QVariant &valore, Affinita affinita);
// The same for a double in a REAL column: nullopt for a NaN (kept as Null), 0 for -0.
std::optional<double> RealeRiletto(double valore);

// A read-only statement stepped straight on SQLite through the connection's own handle. QtSql
// caches every value of every row as it steps, which costs several times SQLite's own work: the
// reads of a whole event's timing records go through here. Values come back as QtSql gives them
// (Null, qint64, double, QString, QByteArray). Throws Errore when the statement fails.
class LetturaDiretta {
public:
    LetturaDiretta(const QString &sql, const QVariantList &valori = {}, QSqlDatabase conn = Conn());
    ~LetturaDiretta();
    LetturaDiretta(LetturaDiretta &&altra) noexcept;
    LetturaDiretta(const LetturaDiretta &) = delete;
    LetturaDiretta &operator=(const LetturaDiretta &) = delete;
    LetturaDiretta &operator=(LetturaDiretta &&) = delete;

    bool next();
    QVariant value(int colonna) const;
    // value(colonna).toInt() and .toDouble(), without the QVariant for a stored number.
    int intero(int colonna) const;
    double reale(int colonna) const;
    // Whether the value is Null; a stored double (value() gives a double) into valore, or false.
    bool nullo(int colonna) const;
    bool doppio(int colonna, double &valore) const;
    // A stored text of single-byte characters (ASCII), in place, valid until the next step; false
    // for any other value, which value() then gives.
    bool testoAscii(int colonna, QLatin1StringView &testo) const;
    // A key or reference: a stored whole number within 32 bits. A fraction, a text or a larger
    // number equals no such key in SQL (IDPro_FK=68 does not find 68.3), so it is none here too.
    std::optional<qint32> chiave(int colonna) const;
    // The names of the result's columns, in order.
    QStringList nomi() const;

private:
    ::sqlite3_stmt *istruzione_ = nullptr;
    QString sql_;
};

// A statement prepared once on SQLite itself and run for many rows, values bound as QtSql binds
// them: the bulk writes of whole-event work tables (hundreds of thousands of rows), where
// QtSql's binding costs more than SQLite's own insert. Throws Errore when a run fails.
class ScritturaDiretta {
public:
    explicit ScritturaDiretta(const QString &sql, QSqlDatabase conn = Conn());
    ~ScritturaDiretta();
    ScritturaDiretta(const ScritturaDiretta &) = delete;
    ScritturaDiretta &operator=(const ScritturaDiretta &) = delete;
    void esegui(const QVariantList &valori);
    // Binds values from parameter primo (1-based) on, leaving the others as they are: a value
    // shared by many rows is bound once. esegui() runs with the values bound so far.
    void lega(int primo, const QVariantList &valori);
    void legaValore(int n, const QVariant &valore);
    // Typed binds for the rows of a bulk write, without a QVariant each: a text of ASCII bytes
    // is bound in place, and must stay as it is until the statement has run.
    void legaAscii(int n, QLatin1StringView testo);
    void legaReale(int n, double valore);
    void legaIntero(int n, qint64 valore);
    void esegui();

private:
    ::sqlite3_stmt *istruzione_ = nullptr;
    QString sql_;
};

// All-or-nothing writes. Nested transactions on the same connection are savepoints of the outer
// one, so a routine that writes in a transaction can be called inside another's. Whether the
// transaction is still open is asked of SQLite, which ends a whole transaction by itself on a
// full disk, an I/O error or an interrupt: from then on every statement on the connection and
// every commit of the Transazione objects still alive throw, until the last of them is gone, so
// nothing written afterwards stands on its own outside the transaction.
class Transazione {
public:
    explicit Transazione(QSqlDatabase conn = Conn());
    ~Transazione();
    Transazione(const Transazione &) = delete;
    Transazione &operator=(const Transazione &) = delete;
    // Throws db::Errore when the write is refused, or when SQLite has already ended the
    // transaction; the whole transaction is then rolled back and the connection is left in
    // autocommit.
    void commit();

private:
    void annulla();
    void chiudi();

    QSqlDatabase conn_;
    ::sqlite3 *db_ = nullptr;
    std::shared_ptr<int> aperte_;
    QString nome_;
    bool esterna_ = false;
    bool chiusa_ = false;
};

// Throws Errore when a direct statement (LetturaDiretta, ScritturaDiretta) is still open on the
// connection: SQLite cannot close a connection while a statement of its own is open, and QtSql
// would mark it closed anyway and leave the file held by a lost handle. Called before every close.
void VerificaChiusura(QSqlDatabase conn);

// A LIKE pattern that matches texts beginning with prefisso literally: %, _ and the escape
// character are escaped. Use with "LIKE ? ESCAPE '\'".
QString prefissoLike(const QString &prefisso);
// The same for texts containing the fragment anywhere.
QString contieneLike(const QString &frammento);

} // namespace db
