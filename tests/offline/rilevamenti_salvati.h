#pragma once
// The crew's stored times, one "TPar|TArr" per test in running order.
#include "shell/db.h"

#include <QStringList>

inline QStringList Rilevamenti(qint32 idEqu)
{
    QStringList t;
    QSqlQuery q = db::esegui(
        "SELECT TPar, TArr FROM Rilevamenti WHERE IDEqu_FK=? ORDER BY IDPro_FK", {idEqu});
    while (q.next()) t << q.value(0).toString() + "|" + q.value(1).toString();
    return t;
}
