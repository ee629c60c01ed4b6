/*
 * Turns the names and values gathered in a RigaSql into one INSERT or UPDATE, and converts typed
 * texts before they are stored. Values are bound, but table, key and field names are pasted into
 * the SQL text, so they must come from code and not from typed text.
 */
#include "event_setup/riga_sql.h"

#include "event_setup/numeri_testo.h"
#include "shell/date.h"
#include "shell/db.h"

qint32 RigaSql::inserisci(const char *tabella) const
{
    QStringList segnaposti;
    // One placeholder per field: two fields give VALUES (?,?).
    for (qsizetype i = 0; i < nomi_.size(); ++i) segnaposti << QStringLiteral("?");
    db::Istruzione ins(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(QLatin1String(tabella), nomi_.join(QLatin1Char(',')),
                                segnaposti.join(QLatin1Char(','))));
    ins.esegui(valori_);
    return qint32(ins.ultimoId());
}

bool RigaSql::aggiorna(const char *tabella, const char *chiave, qint32 id) const
{
    // With no fields the SET list would be empty and the SQL invalid, so no query runs.
    if (nomi_.isEmpty()) return true;
    QStringList assegnazioni;
    for (const QString &n : nomi_) assegnazioni << n + QStringLiteral("=?");
    QVariantList valori = valori_;
    // The key goes last because the WHERE placeholder follows those of SET.
    valori << id;
    QSqlQuery q = db::esegui(QStringLiteral("UPDATE %1 SET %2 WHERE %3=?")
                                 .arg(QLatin1String(tabella), assegnazioni.join(QLatin1Char(',')),
                                      QLatin1String(chiave)),
                             valori);
    return q.numRowsAffected() > 0;
}

double DecimaleVirgola(const QString &testo, const char *cosa)
{
    if (testo.isEmpty()) return 0;
    const auto v = LeggiNumeroVirgola(testo);
    if (!v)
        throw db::Errore(0, QStringLiteral("%1 non numerico: \"%2\"").arg(QLatin1String(cosa), testo));
    return *v;
}

int AnnoGruppo(const QString &testo)
{
    bool ok = false;
    const int v = testo.trimmed().toInt(&ok);
    if (!ok) throw db::Errore(0, QStringLiteral("Anno non numerico: \"%1\"").arg(testo));
    return v;
}

void DataSeValida(RigaSql &riga, const char *campo, const QString &testo)
{
    if (DataValida(testo)) riga.campo(campo, testo);
}
