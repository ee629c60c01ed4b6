/*
 * Reads an event's groups and teams as key and name pairs, both through one shared query routine.
 */
#include "shell/elenchi_manifestazione.h"

#include "shell/db.h"

namespace {

// sql must select the key, then the name, with one placeholder for idMan; no rows give an empty
// list.
QList<VoceManifestazione> elenco(const QString &sql, qint32 idMan)
{
    QList<VoceManifestazione> voci;
    QSqlQuery q = db::esegui(sql, {idMan});
    while (q.next()) voci.append({q.value(0).toInt(), q.value(1).toString()});
    return voci;
}

} // namespace

QList<VoceManifestazione> GruppiManifestazione(qint32 idMan)
{
    return elenco(QStringLiteral("SELECT IDGru, Nom FROM Raggruppamenti WHERE IDMan_FK=? ORDER BY IDGru"),
                  idMan);
}

QList<VoceManifestazione> SquadreManifestazione(qint32 idMan)
{
    return elenco(QStringLiteral("SELECT IDSqu, Nom FROM Squadre WHERE IDMan_FK=? ORDER BY IDSqu"),
                  idMan);
}
