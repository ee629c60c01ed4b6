/*
 * Reads the current event's crews with one query into rows ready for display, and composes the
 * heading for one of them.
 */
#include "timing/elenco_equipaggi.h"

#include "shell/db.h"

std::vector<VoceEquipaggio> EquipaggiManifestazione()
{
    // In SQLite a Null operand makes the whole || result Null, so ifnull keeps the surname that is
    // present.
    QSqlQuery q = db::esegui(
        QStringLiteral("SELECT IDEqu, Num, ifnull(Cog,'') || '-' || ifnull(CogNav,''), "
                       "ifnull(Mar,'') || ' ' || ifnull([Mod],''), Omo FROM Equipaggi "
                       "WHERE IDMan_FK=? ORDER BY Num, IDEqu"),
        {IDManCorrente});
    std::vector<VoceEquipaggio> elenco;
    while (q.next())
        elenco.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                          q.value(3).toString(), !q.value(4).toString().trimmed().isEmpty()});
    return elenco;
}

QString IntestazioneEquipaggio(const VoceEquipaggio &voce)
{
    return QStringLiteral("N. %1 - %2 - %3").arg(voce.num, voce.equipaggio, voce.veicolo);
}
