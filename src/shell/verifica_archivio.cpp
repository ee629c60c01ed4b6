#include "shell/verifica_archivio.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

QString testoErrore(const QSqlError &e)
{
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

} // namespace

QString VerificaArchivio(QSqlDatabase conn)
{
    // integrity_check, not quick_check: only the former compares each index with its table, and
    // an index that disagrees is what a journal played into the wrong file leaves. It reads the
    // whole file once; the bench's "database check" phase keeps its cost in sight.
    QSqlQuery q(conn);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("PRAGMA integrity_check(8)"))) return testoErrore(q.lastError());
    QStringList esiti;
    while (q.next()) esiti << q.value(0).toString();
    // A file too damaged to step through fails here rather than at exec.
    if (q.lastError().isValid()) esiti << testoErrore(q.lastError());
    if (esiti == QStringList{QStringLiteral("ok")}) return QString();
    return esiti.isEmpty() ? QStringLiteral("Verifica Non Eseguita") : esiti.join(QLatin1Char('\n'));
}

QString VerificaFileArchivio(const QString &file)
{
    const QString nome = QStringLiteral("VerificaArchivio");
    QString esito;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        c.setDatabaseName(file);
        c.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        esito = c.open() ? VerificaArchivio(c) : testoErrore(c.lastError());
        c.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return esito;
}
