#include "exchange/riorganizzazione.h"

#include "shell/database.h"
#include "shell/db.h"

namespace {

// A time made of blanks only is no time, for keeping a record as for deleting one.
const char *const conTempo =
    "(trim(ifnull(r.TPar,''))<>'' OR trim(ifnull(r.TArr,''))<>'')";

// The records of an event's crews that go, counted before and deleted by the same condition.
// A crew's records whose test is not one of its own event's (another event's, or gone); binds
// the event twice.
const char *const estranei =
    "IDEqu_FK IN (SELECT IDEqu FROM Equipaggi WHERE IDMan_FK=?) AND NOT EXISTS (SELECT 1 FROM Prove "
    "WHERE Prove.IDPro=Rilevamenti.IDPro_FK AND Prove.IDMan_FK=?)";
// All but one of each test's records of a crew, among those of its own event's tests: the first
// with a time, else the first.
QString doppi()
{
    return QStringLiteral("IDRil IN (SELECT IDRil FROM (SELECT r.IDRil, row_number() OVER (PARTITION BY "
                          "r.IDPro_FK, r.IDEqu_FK ORDER BY %1 DESC, r.IDRil) AS n FROM Rilevamenti r "
                          "INNER JOIN Equipaggi e ON e.IDEqu=r.IDEqu_FK INNER JOIN Prove p ON "
                          "p.IDPro=r.IDPro_FK AND p.IDMan_FK=e.IDMan_FK WHERE e.IDMan_FK=?) WHERE n>1)")
        .arg(QLatin1String(conTempo));
}

QVariantList idEventi()
{
    QVariantList id;
    QSqlQuery q = db::esegui(QStringLiteral("SELECT IDMan FROM Manifestazioni ORDER BY IDMan"));
    while (q.next()) id << q.value(0);
    return id;
}

} // namespace

int RilevamentiDaEliminare()
{
    db::Istruzione quantiEstranei(QStringLiteral("SELECT count(*) FROM Rilevamenti WHERE ") + QLatin1String(estranei));
    db::Istruzione quantiDoppi(QStringLiteral("SELECT count(*) FROM Rilevamenti WHERE ") + doppi());
    int quanti = 0;
    for (const QVariant &idMan : idEventi()) {
        for (QSqlQuery *q : {&quantiEstranei.esegui({idMan, idMan}), &quantiDoppi.esegui({idMan})}) {
            if (q->next()) quanti += q->value(0).toInt();
            q->finish();
        }
    }
    return quanti;
}

EsitoRiorganizzazione RiorganizzaArchivi(
    const std::function<void(const AvanzamentoRiorganizzazione &)> &avanzamento)
{
    EsitoRiorganizzazione esito;
    {
        db::Transazione t;
        db::Istruzione eliminaEstranei(QStringLiteral("DELETE FROM Rilevamenti WHERE ") + QLatin1String(estranei));
        db::Istruzione eliminaDoppi(QStringLiteral("DELETE FROM Rilevamenti WHERE ") + doppi());
        db::Istruzione mancanti(QStringLiteral(
            "INSERT INTO Rilevamenti (IDPro_FK, IDEqu_FK, TPar, TArr) SELECT p.IDPro, e.IDEqu, '', "
            "'' FROM Equipaggi e INNER JOIN Prove p ON p.IDMan_FK=e.IDMan_FK WHERE e.IDMan_FK=? AND "
            "NOT EXISTS (SELECT 1 FROM Rilevamenti r WHERE r.IDPro_FK=p.IDPro AND "
            "r.IDEqu_FK=e.IDEqu) ORDER BY e.Num, e.IDEqu, p.IDPro"));

        // The crews of an event and their records, as the user sees them go by.
        db::Istruzione rilevamenti(QStringLiteral(
            "SELECT e.IDEqu, ifnull(e.Num,'') || '-' || ifnull(e.Cog,'') || ' ' || ifnull(e.Nom,''), "
            "r.IDRil, ifnull(p.Nom,''), ifnull(r.TPar,'') || ' -> ' || ifnull(r.TArr,'') FROM "
            "Equipaggi e LEFT JOIN Rilevamenti r ON r.IDEqu_FK=e.IDEqu LEFT JOIN Prove p ON "
            "p.IDPro=r.IDPro_FK WHERE e.IDMan_FK=? ORDER BY e.Num, e.IDEqu, r.IDRil"));

        QList<std::pair<QVariant, QString>> eventi;
        QSqlQuery q = db::esegui(QStringLiteral("SELECT IDMan, Nom FROM Manifestazioni ORDER BY IDMan"));
        while (q.next()) eventi.append({q.value(0), q.value(1).toString()});
        q.finish();
        for (const auto &[idMan, nome] : eventi) {
            if (avanzamento) {
                AvanzamentoRiorganizzazione a{nome, {}, {}, {}};
                avanzamento(a);
                QSqlQuery &r = rilevamenti.esegui({idMan});
                QVariant equipaggio;
                while (r.next()) {
                    if (r.value(0) != equipaggio) {
                        equipaggio = r.value(0);
                        a.equipaggio = r.value(1).toString();
                        avanzamento(a);
                    }
                    if (r.value(2).isNull()) continue;
                    a.prova = r.value(3).toString();
                    a.rilevamento = r.value(4).toString();
                    avanzamento(a);
                }
                r.finish();
            }
            esito.eliminati += eliminaEstranei.esegui({idMan, idMan}).numRowsAffected();
            esito.eliminati += eliminaDoppi.esegui({idMan}).numRowsAffected();
            esito.aggiunti += mancanti.esegui({idMan}).numRowsAffected();
        }
        t.commit();
    }
    RiapriDatabase();
    return esito;
}
