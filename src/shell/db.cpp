#include "shell/db.h"

#include <QSqlError>

namespace db {

namespace {

Errore erroreDa(const QSqlError &e, const QString &sql)
{
    bool ok = false;
    int numero = e.nativeErrorCode().toInt(&ok);
    if (!ok) numero = static_cast<int>(e.type());
    QString testo = e.databaseText();
    if (testo.isEmpty()) testo = e.driverText();
    else if (!e.driverText().isEmpty() && e.driverText() != testo)
        testo = e.driverText() + QStringLiteral(": ") + testo;
    return Errore(numero, testo, sql);
}

void prepara(QSqlQuery &q, const QString &sql)
{
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw erroreDa(q.lastError(), sql);
}

void lega(QSqlQuery &q, const QVariantList &valori)
{
    for (qsizetype i = 0; i < valori.size(); ++i) q.bindValue(int(i), valori.at(i));
}

int &profondita(const QString &connessione)
{
    static QHash<QString, int> livelli;
    return livelli[connessione];
}

} // namespace

Errore::Errore(int numero, const QString &descrizione, const QString &sql)
    : std::runtime_error(descrizione.toStdString()), numero_(numero), descrizione_(descrizione),
      sql_(sql)
{
}

QSqlQuery esegui(const QString &sql, const QVariantList &valori, QSqlDatabase conn)
{
    if (!conn.isOpen()) throw Errore(-1, QStringLiteral("Database non aperto"), sql);
    QSqlQuery q(conn);
    prepara(q, sql);
    lega(q, valori);
    if (!q.exec()) throw erroreDa(q.lastError(), sql);
    return q;
}

QVariant valore(const QString &sql, const QVariantList &valori, QSqlDatabase conn)
{
    QSqlQuery q = esegui(sql, valori, conn);
    return q.next() ? q.value(0) : QVariant();
}

Istruzione::Istruzione(const QString &sql, QSqlDatabase conn) : query_(conn), sql_(sql)
{
    if (!conn.isOpen()) throw Errore(-1, QStringLiteral("Database non aperto"), sql);
    prepara(query_, sql);
}

QSqlQuery &Istruzione::esegui(const QVariantList &valori)
{
    lega(query_, valori);
    if (!query_.exec()) throw erroreDa(query_.lastError(), sql_);
    return query_;
}

qint64 Istruzione::ultimoId() const { return query_.lastInsertId().toLongLong(); }

Transazione::Transazione(QSqlDatabase conn) : conn_(conn)
{
    int &livello = profondita(conn_.connectionName());
    nome_ = QStringLiteral("tarvo_%1").arg(livello);
    esegui(QStringLiteral("SAVEPOINT ") + nome_, {}, conn_);
    ++livello;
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
    try {
        esegui(QStringLiteral("RELEASE ") + nome_, {}, conn_);
    } catch (const Errore &) {
        // Releasing the outermost savepoint is the commit of the file. When it is refused (a
        // reader holds the file, the disk is full) SQLite may leave the transaction open: every
        // later write would then only release its own savepoint inside it and be lost at the next
        // close. Roll everything back so the connection is back in autocommit, then report.
        try {
            annulla();
        } catch (const Errore &) {
        }
        throw;
    }
    chiusa_ = true;
    --profondita(conn_.connectionName());
}

void Transazione::annulla()
{
    chiusa_ = true;
    int &livello = profondita(conn_.connectionName());
    --livello;
    if (livello > 0) {
        esegui(QStringLiteral("ROLLBACK TO ") + nome_, {}, conn_);
        esegui(QStringLiteral("RELEASE ") + nome_, {}, conn_);
        return;
    }
    // The outermost level: end the transaction itself, whatever savepoints SQLite still holds.
    // SQLite may already have rolled back on its own (disk full), which is the same outcome.
    esegui(QStringLiteral("ROLLBACK"), {}, conn_);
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
