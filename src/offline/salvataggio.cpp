#include "offline/salvataggio.h"

#include "shell/db.h"
#include "timing/formato_orario.h"

QString OrdinamentoStaging(OrdineStaging ordine)
{
    switch (ordine) {
    case OrdineStaging::Prova: return QStringLiteral("ORDER BY IDPro_FK, IDTmp");
    case OrdineStaging::Equipaggio: return QStringLiteral("ORDER BY IDEqu_FK, IDTmp");
    case OrdineStaging::TempoStart: return QStringLiteral("ORDER BY TPar, IDTmp");
    case OrdineStaging::TempoArrivo: return QStringLiteral("ORDER BY TArr, IDTmp");
    case OrdineStaging::Inserimento: break;
    }
    return QStringLiteral("ORDER BY IDTmp");
}

QString TempoInAttesa(const QString &staged)
{
    return FormattaOrario(staged.trimmed());
}

EsitoSalvataggio SalvaTempiRicevuti(const OpzioniSalvataggio &opzioni)
{
    db::Transazione t;
    QSqlQuery q = db::esegui(QStringLiteral("SELECT IDPro_FK, IDEqu_FK, TPar, TArr FROM TempRil ")
                             + OrdinamentoStaging(opzioni.ordine));
    struct Riga {
        qint32 idPro, idEqu;
        QString tPar, tArr;
    };
    std::vector<Riga> righe;
    while (q.next())
        righe.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(),
                         q.value(3).toString()});
    if (righe.empty()) return EsitoSalvataggio::NessunTempo;

    db::Istruzione cerca(
        QStringLiteral("SELECT count(*) FROM Rilevamenti WHERE IDPro_FK=? AND IDEqu_FK=?"));
    db::Istruzione crea(QStringLiteral(
        "INSERT INTO Rilevamenti (IDPro_FK, IDEqu_FK, TPar, TArr) VALUES (?,?,'','')"));
    db::Istruzione par(
        QStringLiteral("UPDATE Rilevamenti SET TPar=? WHERE IDPro_FK=? AND IDEqu_FK=?"));
    db::Istruzione arr(
        QStringLiteral("UPDATE Rilevamenti SET TArr=? WHERE IDPro_FK=? AND IDEqu_FK=?"));
    for (const Riga &r : righe) {
        // A row the grid added and left without a test has no record to go to: one made for
        // it would belong to no test.
        if (r.idEqu == 0 || r.idPro == 0) continue;
        const QString tPar = TempoInAttesa(r.tPar);
        const QString tArr = TempoInAttesa(r.tArr);
        if (tPar.isEmpty() && tArr.isEmpty()) continue;
        QSqlQuery &c = cerca.esegui({r.idPro, r.idEqu});
        if (c.next() && c.value(0).toInt() == 0) crea.esegui({r.idPro, r.idEqu});
        if (!tPar.isEmpty()) par.esegui({tPar, r.idPro, r.idEqu});
        if (!tArr.isEmpty()) arr.esegui({tArr, r.idPro, r.idEqu});
    }
    if (opzioni.svuota) db::esegui(QStringLiteral("DELETE FROM TempRil"));
    db::Istruzione svolta(QStringLiteral("UPDATE Prove SET Svo=1 WHERE IDPro=?"));
    for (qint32 id : opzioni.proveSvolte) svolta.esegui({id});
    t.commit();
    return EsitoSalvataggio::Salvato;
}

void MostraTempiInAttesa(qint32 idEqu, std::vector<RigaFoglio> &righe)
{
    QSqlQuery q = db::esegui(
        QStringLiteral("SELECT IDPro_FK, TPar, TArr FROM TempRil WHERE IDEqu_FK=? ORDER BY IDTmp"),
        {idEqu});
    while (q.next()) {
        const QString tPar = TempoInAttesa(q.value(1).toString());
        const QString tArr = TempoInAttesa(q.value(2).toString());
        for (RigaFoglio &r : righe) {
            if (r.idPro != q.value(0).toInt()) continue;
            if (!tPar.isEmpty()) r.tPar = tPar;
            if (!tArr.isEmpty()) r.tArr = tArr;
        }
    }
}

void CorreggiTempiInAttesa(qint32 idEqu, qint32 idPro, bool arrivo, const QString &orario)
{
    const QString campo = arrivo ? QStringLiteral("TArr") : QStringLiteral("TPar");
    QSqlQuery q = db::esegui(
        QStringLiteral("SELECT IDTmp, %1 FROM TempRil WHERE IDEqu_FK=? AND IDPro_FK=?").arg(campo),
        {idEqu, idPro});
    std::vector<qint64> daCorreggere;
    while (q.next())
        if (!TempoInAttesa(q.value(1).toString()).isEmpty())
            daCorreggere.push_back(q.value(0).toLongLong());
    for (qint64 id : daCorreggere)
        db::esegui(QStringLiteral("UPDATE TempRil SET %1=? WHERE IDTmp=?").arg(campo), {orario, id});
}
