#include "shell/libreria_sqlite.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <sqlite3.h>

QString DifferenzaLibrerieSQLite(const QString &programma, const QString &driver)
{
    if (!driver.isEmpty() && driver == programma) return QString();
    const QString ignota = QStringLiteral("(sconosciuta)");
    return QStringLiteral("Il Driver di Qt per SQLite Usa una Libreria SQLite Diversa da Quella di Tarvo.\n"
                          "Libreria di Tarvo: %1\nLibreria del Driver: %2")
        .arg(programma.isEmpty() ? ignota : programma, driver.isEmpty() ? ignota : driver);
}

QString VerificaLibrerieSQLite()
{
    const QString nome = QStringLiteral("tarvo_verifica_sqlite");
    QString driver;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        c.setDatabaseName(QStringLiteral(":memory:"));
        if (c.open()) {
            QSqlQuery q(c);
            if (q.exec(QStringLiteral("SELECT sqlite_source_id()")) && q.next()) driver = q.value(0).toString();
        }
        c.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return DifferenzaLibrerieSQLite(QString::fromUtf8(sqlite3_sourceid()), driver);
}
