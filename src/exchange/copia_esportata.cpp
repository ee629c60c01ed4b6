#include "copia_esportata.h"

#include "shell/database.h"
#include "shell/db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <optional>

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

// Every key and reference the imports follow. Copies written by other programs may hold them as
// texts ("12") in columns without a type, where a text never equals the number it spells.
const char *const colonneChiave[][2] = {
    {"Manifestazioni", "IDMan"},  {"Raggruppamenti", "IDGru"},   {"Raggruppamenti", "IDMan_FK"},
    {"Squadre", "IDSqu"},         {"Squadre", "IDMan_FK"},       {"Equipaggi", "IDEqu"},
    {"Equipaggi", "IDMan_FK"},    {"Equipaggi", "IDGru_FK"},     {"Equipaggi", "IDSqu_FK"},
    {"Prove", "IDPro"},           {"Prove", "IDMan_FK"},         {"Prove", "ConA"},
    {"Rilevamenti", "IDPro_FK"},  {"Rilevamenti", "IDEqu_FK"},   {"Prezzi", "IDPre"},
    {"Prezzi", "IDMan_FK"},       {"Incassi", "IDPre_FK"},       {"Incassi", "IDEqu_FK"}};

// The working copy (never the user's file) gets its keys spelt as numbers wherever a text spells
// exactly a whole number; any other text, or Null, stays as it is and is reported by the imports.
// The copy also leaves write-ahead logging, so reading it leaves no -wal or -shm file behind.
void normalizzaChiavi(const QString &file)
{
    const QString nome = nomeConn + QStringLiteral("Chiavi");
    const auto scrivi = [&file](QSqlDatabase c) {
        c.setDatabaseName(file);
        if (!c.open()) throw db::Errore(-1, c.lastError().text());
        db::esegui(QStringLiteral("PRAGMA journal_mode=DELETE"), {}, c);
        db::Transazione t(c);
        for (const auto &[tabella, colonna] : colonneChiave) {
            bool presente = false;
            QSqlQuery info = db::esegui(
                QStringLiteral("PRAGMA table_info(\"%1\")").arg(QLatin1String(tabella)), {}, c);
            while (info.next())
                if (info.value(1).toString().compare(QLatin1String(colonna), Qt::CaseInsensitive) == 0)
                    presente = true;
            if (!presente) continue;
            // OR IGNORE: a text key whose number another row already holds stays a text.
            db::esegui(QStringLiteral("UPDATE OR IGNORE \"%1\" SET \"%2\"=CAST(trim(\"%2\") AS "
                                      "INTEGER) WHERE typeof(\"%2\")='text' AND "
                                      "length(trim(\"%2\")) BETWEEN 1 AND 9 AND "
                                      "trim(\"%2\") NOT GLOB '*[^0-9]*'")
                           .arg(QLatin1String(tabella), QLatin1String(colonna)),
                       {}, c);
        }
        t.commit();
    };
    std::optional<db::Errore> errore;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        try {
            scrivi(c);
        } catch (const db::Errore &e) {
            errore = e;
        }
        c.close();
    }
    QSqlDatabase::removeDatabase(nome);
    if (errore) throw *errore;
}

// Opens the working copy read-only as ConnImportazione: false when it is no database.
bool apriInLettura(const QString &file)
{
    QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nomeConn);
    c.setDatabaseName(file);
    // Only ever read: nothing the import does can change the copy.
    c.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
    if (!c.open()) return false;
    QSqlQuery q(c);
    // SQLite opens any file lazily; reading its schema tells a database from anything else.
    return q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
}

} // namespace

QString FileCopiaLavoro() { return QDir(PercorsoDati).filePath(QLatin1String(NomeCopiaLavoro)); }

bool EliminaCopiaLavoro()
{
    // A journal or log left beside it would be applied to the next working copy of that name.
    const QString file = FileCopiaLavoro();
    bool eliminata = true;
    for (const QString &f : {file + QStringLiteral("-wal"), file + QStringLiteral("-shm"),
                             file + QStringLiteral("-journal"), file})
        if (QFileInfo::exists(f) && !QFile::remove(f)) eliminata = false;
    return eliminata;
}

std::optional<qint32> ChiaveCopia(const QVariant &valore)
{
    if (valore.isNull()) return std::nullopt;
    bool ok = false;
    const qint32 n = valore.toString().trimmed().toInt(&ok);
    return ok ? std::optional<qint32>(n) : std::nullopt;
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

    const QString nonArchivio =
        QStringLiteral("Il File Selezionato Non \u00E8 un Archivio Esportato da Tarvo");
    if (!apriInLettura(lavoro)) {
        chiudiConnessione();
        throw CopiaNonValida(nonArchivio);
    }
    chiudiConnessione();
    try {
        normalizzaChiavi(lavoro);
    } catch (const db::Errore &e) {
        throw CopiaNonValida(QStringLiteral("Impossibile Preparare il File da Importare %1\r\n%2")
                                 .arg(natio(lavoro), e.descrizione()));
    }
    if (!apriInLettura(lavoro)) {
        chiudiConnessione();
        throw CopiaNonValida(nonArchivio);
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
        elenco.append({ChiaveCopia(q.value(0)).value_or(0), testo(q, 1), date});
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
        elenco.append({ChiaveCopia(q.value(0)).value_or(0), testo(q, 1), testo(q, 2), testo(q, 3), testo(q, 4),
                       q.value(5).toInt() != 0});
    return elenco;
}
