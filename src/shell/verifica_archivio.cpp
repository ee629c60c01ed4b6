#include "shell/verifica_archivio.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <sqlite3.h>

namespace {

QString testoErrore(const QSqlError &e)
{
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

// SQLite calls back every PassiPerRichiamo steps of its machine. How many steps a check takes per
// page of the file was measured on event files (the bench's and a season's): the share of the
// steps done stands for the share of the check done, held under 1 until the check ends.
constexpr int PassiPerRichiamo = 1000;

struct Seguito {
    const Avanzamento *avanzamento;
    double richiamiAttesi;
    qint64 richiami = 0;
};

int richiamo(void *dati)
{
    auto *s = static_cast<Seguito *>(dati);
    ++s->richiami;
    (*s->avanzamento)(std::min(0.99, double(s->richiami) / s->richiamiAttesi));
    return 0;
}

sqlite3 *maniglia(const QSqlDatabase &conn)
{
    const QVariant h = conn.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3 *const *>(h.constData());
}

} // namespace

void EseguiSulPosto(const QString &, const LavoroLungo &lavoro)
{
    lavoro([](double) {});
}

QString VerificaArchivio(QSqlDatabase conn, TipoVerifica tipo, const Avanzamento &avanzamento)
{
    QSqlQuery q(conn);
    q.setForwardOnly(true);
    Seguito seguito{&avanzamento, 1.0};
    sqlite3 *db = avanzamento ? maniglia(conn) : nullptr;
    if (db && q.exec(QStringLiteral("PRAGMA page_count")) && q.next()) {
        const double perPagina = tipo == TipoVerifica::Completa ? 1.2 : 0.6;
        seguito.richiamiAttesi = std::max(1.0, q.value(0).toDouble() * perPagina);
        sqlite3_progress_handler(db, PassiPerRichiamo, richiamo, &seguito);
    }
    q.finish();
    const QString sql = tipo == TipoVerifica::Completa ? QStringLiteral("PRAGMA integrity_check(8)")
                                                        : QStringLiteral("PRAGMA quick_check(8)");
    QStringList esiti;
    if (!q.exec(sql)) {
        esiti << testoErrore(q.lastError());
    } else {
        while (q.next()) esiti << q.value(0).toString();
        // A file too damaged to step through fails here rather than at exec.
        if (q.lastError().isValid()) esiti << testoErrore(q.lastError());
    }
    q.finish();
    if (db) sqlite3_progress_handler(db, 0, nullptr, nullptr);
    if (esiti == QStringList{QStringLiteral("ok")}) return QString();
    return esiti.isEmpty() ? QStringLiteral("Verifica Non Eseguita") : esiti.join(QLatin1Char('\n'));
}

QString VerificaFileArchivio(const QString &file, TipoVerifica tipo, const Avanzamento &avanzamento)
{
    const QString nome = QStringLiteral("VerificaArchivio");
    QString esito;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        c.setDatabaseName(file);
        c.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        esito = c.open() ? VerificaArchivio(c, tipo, avanzamento) : testoErrore(c.lastError());
        c.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return esito;
}

QString DescrizioneDanno(const QString &danno)
{
    QString righe = danno;
    righe.replace(QLatin1Char('\n'), QStringLiteral("; "));
    return QStringLiteral("La Verifica Ha Trovato Parti del File Illeggibili o Incoerenti (%1)")
        .arg(righe);
}
