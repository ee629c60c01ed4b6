/*
 * Lists, adds, renames and deletes an event's teams. Crews refer to their team through IDSqu_FK,
 * where 0 stands for no team.
 */
#include "event_setup/squadre.h"

#include "shell/db.h"

QList<SquadraElencata> ElencoSquadre(qint32 idMan)
{
    return SquadreManifestazione(idMan);
}

QString NomeSquadra(qint32 idSqu, bool *trovata)
{
    QSqlQuery q = db::esegui(QStringLiteral("SELECT Nom FROM Squadre WHERE IDSqu=?"), {idSqu});
    // A missing team and a team with an empty name both return ""; only trovata tells them apart.
    const bool c = q.next();
    if (trovata) *trovata = c;
    return c ? q.value(0).toString() : QString();
}

qint32 AggiungiSquadra(qint32 idMan, const QString &nome)
{
    db::Istruzione ins(QStringLiteral("INSERT INTO Squadre (IDMan_FK, Nom) VALUES (?, ?)"));
    ins.esegui({idMan, nome});
    return qint32(ins.ultimoId());
}

void RinominaSquadra(qint32 idSqu, const QString &nome)
{
    db::esegui(QStringLiteral("UPDATE Squadre SET Nom=? WHERE IDSqu=?"), {nome, idSqu});
}

void EliminaSquadra(qint32 idMan, qint32 idSqu)
{
    db::Transazione t;
    db::esegui(QStringLiteral("DELETE FROM Squadre WHERE IDSqu=?"), {idSqu});
    // Without this step the crews would go on pointing to a key that no longer exists.
    db::esegui(QStringLiteral("UPDATE Equipaggi SET IDSqu_FK=0 WHERE IDMan_FK=? AND IDSqu_FK=?"),
               {idMan, idSqu});
    t.commit();
}
