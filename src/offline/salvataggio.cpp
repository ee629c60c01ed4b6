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
        const QString tPar = FormattaOrario(r.tPar.trimmed());
        const QString tArr = FormattaOrario(r.tArr.trimmed());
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
