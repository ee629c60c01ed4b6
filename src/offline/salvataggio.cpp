/*
 * Turns the rows staged in TempRil into times in Rilevamenti, in three steps taken in order: look
 * for stored times that would change, word the question, then write. The check and the write read
 * the rows through the same ordered query and lay times out with the same function, so what the
 * operator is told matches what is written as long as both get the same options and the staged
 * rows do not change in between. The last two functions serve one crew's time sheet while its
 * times are still staged.
 */
#include "offline/salvataggio.h"

#include "shell/db.h"
#include "timing/formato_orario.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

// IDTmp closes each clause, so rows that tie on the chosen column still come out in a fixed order
// and the same one wins on each run. TPar and TArr sort by the value as stored, not as laid out.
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

namespace {

struct Riga {
    qint32 idPro, idEqu;
    QString tPar, tArr;
};

// The staged rows in the order the save writes them.
std::vector<Riga> RigheDaSalvare(OrdineStaging ordine)
{
    // A NULL key reads as 0 and a NULL time as an empty string, so the tests for 0 and for blank
    // made on these rows cover both.
    QSqlQuery q = db::esegui(QStringLiteral("SELECT IDPro_FK, IDEqu_FK, TPar, TArr FROM TempRil ")
                             + OrdinamentoStaging(ordine));
    std::vector<Riga> righe;
    while (q.next())
        righe.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(),
                         q.value(3).toString()});
    return righe;
}

} // namespace

SovrascritturaSalvataggio CercaSovrascritture(const OpzioniSalvataggio &opzioni)
{
    // What each side of a record ends up holding: of two rows carrying it, the later written.
    std::map<std::pair<qint32, qint32>, std::pair<QString, QString>> nuovi;
    const std::vector<Riga> righe = RigheDaSalvare(opzioni.ordine);
    SovrascritturaSalvataggio s;
    // Nothing staged: the save writes nothing and says so.
    if (righe.empty()) return s;
    for (const Riga &r : righe) {
        if (r.idEqu == 0 || r.idPro == 0) continue;
        // The first row of a pair creates the entry with both sides empty; later rows replace just
        // the sides they fill. A row with 10:00:00 and no arrival, then one with no start and
        // 10:05:00, leave the pair 10:00:00 and 10:05:00.
        auto &[par, arr] = nuovi[{r.idPro, r.idEqu}];
        if (const QString t = TempoInAttesa(r.tPar); !t.isEmpty()) par = t;
        if (const QString t = TempoInAttesa(r.tArr); !t.isEmpty()) arr = t;
    }
    // Keyed by crew number, running order and side: a crew with two records of a test is told
    // once.
    std::map<std::tuple<int, qint32, bool>, TempoSostituito> sostituiti;
    // The inner joins leave out a record whose crew or test is no longer in its table.
    db::Istruzione salvati(QStringLiteral(
        "SELECT Equipaggi.Num, ifnull(Prove.Nom,''), ifnull(TPar,''), ifnull(TArr,'') "
        "FROM Rilevamenti INNER JOIN Equipaggi ON Equipaggi.IDEqu=Rilevamenti.IDEqu_FK "
        "INNER JOIN Prove ON Prove.IDPro=Rilevamenti.IDPro_FK "
        "WHERE Rilevamenti.IDPro_FK=? AND Rilevamenti.IDEqu_FK=? ORDER BY IDRil"));
    for (const auto &[chiave, lati] : nuovi) {
        QSqlQuery &q = salvati.esegui({chiave.first, chiave.second});
        while (q.next()) {
            const int num = q.value(0).toInt();
            for (const bool arrivo : {false, true}) {
                // The stored text is laid out just for the comparison, so a difference of layout
                // alone is not reported; the message shows it as stored.
                const QString salvato = q.value(arrivo ? 3 : 2).toString().trimmed();
                const QString &nuovo = arrivo ? lati.second : lati.first;
                // A blank side is left as it is; an empty stored one only gains a time.
                if (nuovo.isEmpty() || salvato.isEmpty() || TempoInAttesa(salvato) == nuovo) continue;
                // try_emplace keeps the entry already there, so of two differing records the one
                // with the lower IDRil is told. false sorts before true, which puts the start
                // ahead of the arrival.
                sostituiti.try_emplace({num, chiave.first, arrivo},
                                       TempoSostituito{num, q.value(1).toString(), arrivo, salvato, nuovo});
            }
        }
    }
    for (auto &[chiave, t] : sostituiti) s.sostituiti.push_back(std::move(t));
    // Both conditions count: a test marked done with no time in its records is not named, nor is
    // one with times that is not marked yet.
    db::Istruzione giaSalvata(QStringLiteral(
        "SELECT ifnull(Nom,'') FROM Prove WHERE IDPro=? AND Svo<>0 AND EXISTS (SELECT 1 FROM "
        "Rilevamenti WHERE IDPro_FK=Prove.IDPro AND (trim(ifnull(TPar,''))<>'' OR "
        "trim(ifnull(TArr,''))<>''))"));
    std::set<qint32> viste;
    // A sorted copy, since IDPro order is the running order and the caller's list stays as it was.
    // A test listed twice is named once.
    std::vector<qint32> prove(opzioni.proveSvolte);
    std::sort(prove.begin(), prove.end());
    for (qint32 id : prove) {
        if (!viste.insert(id).second) continue;
        QSqlQuery &q = giaSalvata.esegui({id});
        if (q.next()) s.proveGiaSalvate << q.value(0).toString();
    }
    return s;
}

QString TestoSovrascritture(const SovrascritturaSalvataggio &s)
{
    QStringList parti;
    if (!s.sostituiti.empty()) {
        QString t = QStringLiteral("Il Salvataggio Sostituisce Tempi Già Salvati con Tempi Diversi:");
        // The number fills %1 first, then the four texts go in with a single arg call, so a
        // percent sign in a test's name is not taken for a placeholder.
        for (const TempoSostituito &r : s.sostituiti)
            t += QStringLiteral("\r\nEq. N. : %1 --> Prova : %2 --> %3 : %4 --> %5")
                     .arg(r.num)
                     .arg(r.prova,
                          r.arrivo ? QStringLiteral("Tempo Passaggio") : QStringLiteral("Tempo Start"),
                          r.salvato, r.nuovo);
        parti << t;
    }
    if (!s.proveGiaSalvate.isEmpty())
        parti << QStringLiteral("Prove con Tempi Già Scaricati e Salvati: %1")
                     .arg(s.proveGiaSalvate.join(QStringLiteral(", ")));
    if (parti.isEmpty()) return {};
    return parti.join(QStringLiteral("\r\n\r\n")) + QStringLiteral("\r\n\r\nSalvare Comunque ?");
}

EsitoSalvataggio SalvaTempiRicevuti(const OpzioniSalvataggio &opzioni)
{
    // Opened before the rows are read, so that reading, writing and emptying belong to one
    // transaction. The return for an empty table and an exception both leave before commit().
    db::Transazione t;
    const std::vector<Riga> righe = RigheDaSalvare(opzioni.ordine);
    if (righe.empty()) return EsitoSalvataggio::NessunTempo;

    db::Istruzione cerca(
        QStringLiteral("SELECT count(*) FROM Rilevamenti WHERE IDPro_FK=? AND IDEqu_FK=?"));
    // A new record starts with both sides blank; the updates in the loop then fill just the sides
    // that have a time.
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
        // Tested before the lookup, so that a row without times does not create an empty record.
        if (tPar.isEmpty() && tArr.isEmpty()) continue;
        QSqlQuery &c = cerca.esegui({r.idPro, r.idEqu});
        // Counted again for each row: a second row of the same crew and test finds the record the
        // first one made and adds its side to it.
        if (c.next() && c.value(0).toInt() == 0) crea.esegui({r.idPro, r.idEqu});
        // The update goes by crew and test, so two records of the same pair both take the time.
        // Starts of 10:00:00 and then 10:01:00 leave 10:01:00.
        if (!tPar.isEmpty()) par.esegui({tPar, r.idPro, r.idEqu});
        if (!tArr.isEmpty()) arr.esegui({tArr, r.idPro, r.idEqu});
    }
    // Clears the whole table, including the rows skipped above.
    if (opzioni.svuota) db::esegui(QStringLiteral("DELETE FROM TempRil"));
    db::Istruzione svolta(QStringLiteral("UPDATE Prove SET Svo=1 WHERE IDPro=?"));
    // The chosen tests are marked even if no row was written for them, but not when nothing was
    // staged, because that case has already returned.
    for (qint32 id : opzioni.proveSvolte) svolta.esegui({id});
    t.commit();
    return EsitoSalvataggio::Salvato;
}

// Changes the sheet's rows in memory and writes nothing to the database. A blank staged side
// leaves the time the sheet already shows.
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
    // A column name cannot be bound as a parameter, so it is put into the statement's text; it is
    // one of two fixed names.
    const QString campo = arrivo ? QStringLiteral("TArr") : QStringLiteral("TPar");
    QSqlQuery q = db::esegui(
        QStringLiteral("SELECT IDTmp, %1 FROM TempRil WHERE IDEqu_FK=? AND IDPro_FK=?").arg(campo),
        {idEqu, idPro});
    // The keys are gathered before the first update, so the table is not changed while the query
    // is still being read.
    std::vector<qint64> daCorreggere;
    // A blank side is passed over, since it writes nothing and must go on writing nothing. Of two
    // rows holding 10:00:00 and blank, a correction to 10:02:00 changes just the first.
    while (q.next())
        if (!TempoInAttesa(q.value(1).toString()).isEmpty())
            daCorreggere.push_back(q.value(0).toLongLong());
    for (qint64 id : daCorreggere)
        db::esegui(QStringLiteral("UPDATE TempRil SET %1=? WHERE IDTmp=?").arg(campo), {orario, id});
}
