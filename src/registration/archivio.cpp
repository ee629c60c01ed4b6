/*
 * Reads the whole archive into memory with one query, then narrows that list without going back to
 * the database, so a search sees the crews as they were when loaded. Filtering keeps the loaded
 * order, in which IDEqu settles equal names.
 */
#include "registration/archivio.h"

#include "registration/valori_precedenti.h"
#include "shell/db.h"

QList<RigaArchivio> CaricaArchivio()
{
    // One statement with the event names joined in, so a crew whose event row is gone is still
    // listed (with no event name).
    QSqlQuery q = db::esegui(QStringLiteral(
        "SELECT e.IDEqu, ifnull(e.Cog,'') || ' ' || ifnull(e.Nom,''), "
        "ifnull(e.CogNav,'') || ' ' || ifnull(e.NomNav,''), "
        "ifnull(e.Mar,'') || ' ' || ifnull(e.[Mod],''), e.Ann, ifnull(m.Nom,'') "
        "FROM Equipaggi e LEFT JOIN Manifestazioni m ON m.IDMan=e.IDMan_FK "
        "ORDER BY e.Cog, e.Nom, e.IDEqu"));
    QList<RigaArchivio> righe;
    while (q.next()) {
        RigaArchivio r;
        r.idEqu = q.value(0).toInt();
        r.conduttore = q.value(1).toString();
        r.navigatore = q.value(2).toString();
        r.veicolo = q.value(3).toString();
        r.anno = q.value(4).isNull() ? QStringLiteral(" ") : q.value(4).toString();
        r.manifestazione = q.value(5).toString();
        righe << r;
    }
    return righe;
}

QList<RigaArchivio> FiltraArchivio(const QList<RigaArchivio> &archivio, const QString &testo)
{
    // Trimming serves this test alone: "Ros " keeps its blank in the comparison below, so it finds
    // "Ros Anna" but not "Rossi Anna".
    if (testo.trimmed().isEmpty()) return archivio;
    QList<RigaArchivio> trovate;
    for (const RigaArchivio &r : archivio)
        if (IniziaCon(r.conduttore, testo)) trovate << r;
    return trovate;
}
