#include "timing/catena_online.h"

#include "shell/db.h"

std::vector<std::vector<ProvaOnline>> CatenePA()
{
    QSqlQuery q = db::esegui(QStringLiteral("SELECT IDPro, Nom, Tem, ConA FROM Prove "
                                            "WHERE Tip='PA' AND IDMan_FK=? ORDER BY IDPro"),
                             {IDManCorrente});
    std::vector<std::vector<ProvaOnline>> catene;
    while (q.next()) {
        ProvaOnline p{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()};
        if (q.value(3).toInt() == 0 || catene.empty())
            catene.push_back({p});
        else
            catene.back().push_back(p);
    }
    return catene;
}

void ScriviTempiOnline(qint32 idEqu, const std::vector<TempoOnline> &tempi)
{
    db::Transazione t;
    for (const TempoOnline &tempo : tempi) {
        // A start begins the test again: an arrival already there is of an earlier run (one cut
        // by a pulled cable, say) and beside this start would make a time nobody ran.
        const QString campi = tempo.arrivo ? QStringLiteral("TArr=?")
                                           : QStringLiteral("TPar=?, TArr=''");
        QSqlQuery q = db::esegui(
            QStringLiteral("UPDATE Rilevamenti SET %1 WHERE IDEqu_FK=? AND IDPro_FK=?").arg(campi),
            {tempo.orario, idEqu, tempo.idPro});
        if (q.numRowsAffected() > 0) continue;
        db::esegui(QStringLiteral("INSERT INTO Rilevamenti (IDPro_FK, IDEqu_FK, TPar, TArr, PenAgg) "
                                  "VALUES (?, ?, ?, ?, 0)"),
                   {tempo.idPro, idEqu, tempo.arrivo ? QStringLiteral("") : tempo.orario,
                    tempo.arrivo ? tempo.orario : QStringLiteral("")});
    }
    t.commit();
}
