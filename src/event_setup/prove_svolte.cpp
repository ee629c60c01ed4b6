/*
 * Lists an event's tests with their done flags and stores the flags back by IDPro, changing no
 * other column.
 */
#include "event_setup/prove_svolte.h"

#include "shell/db.h"

QList<ProvaSvolta> ElencoProveSvolte(qint32 idMan)
{
    QList<ProvaSvolta> prove;
    QSqlQuery q = db::esegui(
        QStringLiteral("SELECT IDPro, Nom, Dat, Svo FROM Prove WHERE IDMan_FK=? ORDER BY IDPro"), {idMan});
    // A null Svo converts to 0, so such a test is listed as not done.
    while (q.next())
        prove.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                      q.value(3).toInt() != 0});
    return prove;
}

void SalvaProveSvolte(const QList<ProvaSvolta> &prove)
{
    db::Transazione t;
    db::Istruzione agg(QStringLiteral("UPDATE Prove SET Svo=? WHERE IDPro=?"));
    for (const ProvaSvolta &p : prove) agg.esegui({int(p.svolta), p.id});
    t.commit();
}
