/*
 * Reads and writes the PenAgg and DesPenAgg columns of Rilevamenti. The idRil in each row returned
 * by PenalitaAggiuntiveEquipaggio is the key both save functions expect, and each save is a single
 * UPDATE.
 */
#include "timing/penalita_aggiuntive.h"

#include "shell/db.h"

#include <QRegularExpression>

std::vector<RigaPenalita> PenalitaAggiuntiveEquipaggio(qint32 idEqu)
{
    QSqlQuery q = db::esegui(
        QStringLiteral("SELECT Rilevamenti.IDRil, Prove.Nom, Rilevamenti.PenAgg, Rilevamenti.DesPenAgg "
                       "FROM Prove INNER JOIN Rilevamenti ON Prove.IDPro=Rilevamenti.IDPro_FK "
                       "WHERE Rilevamenti.IDEqu_FK=? AND Prove.IDMan_FK=? "
                       "ORDER BY Prove.IDPro, Rilevamenti.IDRil"),
        {idEqu, IDManCorrente});
    std::vector<RigaPenalita> righe;
    // The inner join gives rows only for tests where the crew has a record. A Null PenAgg reads as
    // 0.
    while (q.next())
        righe.push_back({q.value(0).toInt(), q.value(1).toString(),
                         qint32(std::llround(q.value(2).toDouble())), q.value(3).toString()});
    return righe;
}

bool SalvaPenalitaAggiuntiva(qint32 idRil, const QString &testo)
{
    // The limit of four digits also keeps toInt from overflowing. " 30 " is trimmed and stored as
    // 30, while "-5" and "12345" are refused.
    static const QRegularExpression cifre(QStringLiteral("^\\d{0,%1}$").arg(CifrePenalitaAggiuntiva));
    const QString t = testo.trimmed();
    if (!cifre.match(t).hasMatch()) return false;
    db::esegui(QStringLiteral("UPDATE Rilevamenti SET PenAgg=? WHERE IDRil=?"),
               {t.isEmpty() ? 0 : t.toInt(), idRil});
    return true;
}

bool SalvaDescrizionePenalita(qint32 idRil, const QString &testo)
{
    if (testo.size() > LunghezzaDescrizionePenalita) return false;
    db::esegui(QStringLiteral("UPDATE Rilevamenti SET DesPenAgg=? WHERE IDRil=?"), {testo, idRil});
    return true;
}
