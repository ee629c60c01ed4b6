#include "copia_esportata.h"

#include "shell/database.h"
#include "shell/db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString nomeConn = QLatin1String(NomeConnImportazione);

QString natio(const QString &percorso) { return QDir::toNativeSeparators(percorso); }

void chiudiConnessione()
{
    if (!QSqlDatabase::contains(nomeConn)) return;
    {
        QSqlDatabase c = QSqlDatabase::database(nomeConn, false);
        c.close();
    }
    QSqlDatabase::removeDatabase(nomeConn);
}

// Tables every event database has had since its first version; the others are probed.
const char *const tabelleNecessarie[] = {"Manifestazioni", "Raggruppamenti", "Equipaggi", "Prove",
                                         "Rilevamenti"};

QString testo(const QSqlQuery &q, int i) { return q.value(i).toString(); }

} // namespace

QString FileCopiaLavoro() { return QDir(PercorsoDati).filePath(QLatin1String(NomeCopiaLavoro)); }

bool EliminaCopiaLavoro()
{
    const QString file = FileCopiaLavoro();
    return !QFileInfo::exists(file) || QFile::remove(file);
}

CopiaNonValida::CopiaNonValida(const QString &testo)
    : std::runtime_error(testo.toStdString()), testo_(testo)
{
}

CopiaEsportata::CopiaEsportata(const QString &fileImportazione)
{
    // A connection left by an earlier window would hold the file being replaced.
    chiudiConnessione();
    const QString lavoro = FileCopiaLavoro();
    if (!EliminaCopiaLavoro())
        throw CopiaNonValida(QStringLiteral("Impossibile Eliminare il File %1").arg(natio(lavoro)));
    QFile sorgente(fileImportazione);
    if (!sorgente.copy(lavoro))
        throw CopiaNonValida(QStringLiteral("Impossibile Copiare il File da Importare in %1\r\n%2")
                                 .arg(natio(lavoro), sorgente.errorString()));

    bool database = false;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nomeConn);
        c.setDatabaseName(lavoro);
        // Only ever read: nothing the import does can change the copy, not even a journal.
        c.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (c.open()) {
            QSqlQuery q(c);
            // SQLite opens any file lazily; reading its schema tells a database from anything
            // else.
            database = q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        }
    }
    if (!database) {
        chiudiConnessione();
        throw CopiaNonValida(QStringLiteral("Il File Selezionato Non \u00E8 un Archivio Esportato da "
                                            "Tarvo"));
    }
    aperta_ = true;
    for (const char *tabella : tabelleNecessarie)
        if (!haTabella(QLatin1String(tabella))) {
            chiudi();
            throw CopiaNonValida(QStringLiteral("Il File Selezionato Non \u00E8 un Archivio "
                                                "Esportato da Tarvo\r\nManca la Tabella %1")
                                     .arg(QLatin1String(tabella)));
        }
}

CopiaEsportata::~CopiaEsportata() { chiudi(); }

void CopiaEsportata::chiudi()
{
    if (!aperta_) return;
    aperta_ = false;
    chiudiConnessione();
}

bool CopiaEsportata::aperta() const { return aperta_; }

QSqlDatabase CopiaEsportata::conn() const { return QSqlDatabase::database(nomeConn, false); }

QStringList CopiaEsportata::colonne(const QString &tabella) const
{
    QStringList nomi;
    QSqlQuery q(conn());
    // table_info takes no bound value; the name is quoted and comes from our own code.
    if (q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(tabella)))
        while (q.next()) nomi << q.value(1).toString();
    return nomi;
}

bool CopiaEsportata::haTabella(const QString &tabella) const
{
    return db::valore(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND "
                                     "name=? COLLATE NOCASE"),
                      {tabella}, conn())
               .toInt() > 0;
}

bool CopiaEsportata::haColonna(const QString &tabella, const QString &colonna) const
{
    return colonne(tabella).contains(colonna, Qt::CaseInsensitive);
}

void CopiaEsportata::richiediColonna(const QString &tabella, const QString &colonna) const
{
    if (!haColonna(tabella, colonna))
        throw CopiaNonValida(QStringLiteral("Il File Selezionato Non \u00E8 un Archivio Esportato "
                                            "da Tarvo\r\nManca il Campo %1 della Tabella %2")
                                 .arg(colonna, tabella));
}

QList<ManifestazioneEsportata> CopiaEsportata::manifestazioni() const
{
    QList<ManifestazioneEsportata> elenco;
    QSqlQuery q = db::esegui(QStringLiteral("SELECT IDMan, Nom, DaDat, ADat FROM Manifestazioni "
                                            "ORDER BY IDMan DESC"),
                             {}, conn());
    while (q.next()) {
        QString date;
        if (!q.value(2).isNull()) date = testo(q, 2);
        if (!q.value(3).isNull()) {
            if (!date.isEmpty()) date += QStringLiteral(" - ");
            date += testo(q, 3);
        }
        elenco.append({q.value(0).toInt(), testo(q, 1), date});
    }
    return elenco;
}

QList<ProvaEsportata> CopiaEsportata::prove(qint32 idMan) const
{
    QList<ProvaEsportata> elenco;
    QSqlQuery q = db::esegui(QStringLiteral("SELECT IDPro, Nom, Tip, Dat, Tem, ifnull(ConA,0) FROM "
                                            "Prove WHERE IDMan_FK=? ORDER BY IDPro"),
                             {idMan}, conn());
    while (q.next())
        elenco.append({q.value(0).toInt(), testo(q, 1), testo(q, 2), testo(q, 3), testo(q, 4),
                       q.value(5).toInt() != 0});
    return elenco;
}
