#include "shell/pannello.h"

#include "shell/db.h"

std::optional<InfoManifestazione> LeggiInfoManifestazione(qint32 idMan)
{
    QSqlQuery q = db::esegui(QStringLiteral("SELECT Nom, Loc, ifnull(DaDat,'') || ' - ' || "
                                            "ifnull(ADat,'') FROM Manifestazioni WHERE IDMan=?"),
                             {idMan});
    if (!q.next()) return std::nullopt;
    InfoManifestazione info{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    // ASI as everywhere else in the program: a homologation that is not blank.
    QSqlQuery n = db::esegui(QStringLiteral("SELECT count(*), "
                                            "ifnull(sum(trim(ifnull(Omo,''))<>''),0) "
                                            "FROM Equipaggi WHERE IDMan_FK=?"),
                             {idMan});
    n.next();
    info.equipaggi = n.value(0).toInt();
    info.equipaggiASI = n.value(1).toInt();
    return info;
}

void CancellaManifestazione(qint32 idMan)
{
    // The delete rules of the schema take the event's rows in the other tables with it, inside
    // this one statement; the transaction also covers whatever they cascade into.
    db::Transazione t;
    db::esegui(QStringLiteral("DELETE FROM Manifestazioni WHERE IDMan=?"), {idMan});
    t.commit();
}
