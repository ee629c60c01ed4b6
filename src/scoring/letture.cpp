/*
 * Turns database rows into the structures the scoring works on. The reads by crew number or by
 * list of tests are tied to IDManCorrente, while those by key take the key they are given. A
 * missing crew or test throws, whereas lists and record maps simply come back empty.
 */
#include "scoring/letture.h"

#include "shell/db.h"

namespace {

// The conditions are pasted after the event's placeholder, so their own placeholders must follow
// the order of valori.
std::vector<DatiProva> prove(const QString &condizioni, const QVariantList &valori)
{
    std::vector<DatiProva> v;
    QSqlQuery q = db::esegui(QStringLiteral("SELECT %1 FROM Prove WHERE IDMan_FK=?%2 ORDER BY IDPro")
                                 .arg(ColonneProva, condizioni),
                             QVariantList{IDManCorrente} + valori);
    while (q.next()) v.push_back(ProvaDaRiga(q));
    return v;
}

} // namespace

DatiEquipaggio LeggiEquipaggio(qint16 num)
{
    QSqlQuery q = db::esegui(
        QStringLiteral("SELECT %1 FROM Equipaggi WHERE Num=? AND IDMan_FK=?").arg(ColonneEquipaggio),
        {num, IDManCorrente});
    if (!q.next())
        throw db::Errore(errore_punteggio::RigaMancante,
                         QStringLiteral("Equipaggio n. %1 non trovato").arg(num));
    return EquipaggioDaRiga(q);
}

// The key alone selects the row: the test is not checked to belong to the current event.
DatiProva LeggiProva(qint32 idPro)
{
    QSqlQuery q =
        db::esegui(QStringLiteral("SELECT %1 FROM Prove WHERE IDPro=?").arg(ColonneProva), {idPro});
    if (!q.next())
        throw db::Errore(errore_punteggio::RigaMancante, QStringLiteral("Prova non trovata"));
    return ProvaDaRiga(q);
}

std::vector<DatiProva> LeggiProveDaSommare(const QString &giorno, bool soloSvolte)
{
    // Text and values grow in step: a day with soloSvolte gives " AND Dat=? AND Svo<>0", with the
    // converted day as the one extra value.
    QString condizioni;
    QVariantList valori;
    if (!giorno.isEmpty()) {
        const std::optional<QString> data = DataDelGiorno(giorno);
        if (!data)
            throw db::Errore(errore_punteggio::DataNonValida,
                             QStringLiteral("Data non valida: %1").arg(giorno));
        condizioni += QStringLiteral(" AND Dat=?");
        valori << *data;
    }
    if (soloSvolte) condizioni += QStringLiteral(" AND Svo<>0");
    return prove(condizioni, valori);
}

std::vector<DatiProva> LeggiProveSvolte() { return prove(QStringLiteral(" AND Svo<>0"), {}); }

// If the event's records have keys 10, 11 and 15, the range is 10 to 15, and records 12 to 14 come
// along whatever their event. Callers must filter them out.
db::LetturaDiretta LeggiRilevamentiManifestazione(qint32 idMan, const QString &colonne)
{
    // A crew's records are written together, so the event's records lie in one stretch of the
    // table: reading it in stored order costs a fraction of a seek per record through a test's
    // index entries. Its ends come from each test's first and last key in the index.
    const QSqlQuery estremi = [&] {
        // A test without records yields NULL, which the outer min and max ignore. With no record
        // at all both ends are NULL, and BETWEEN then matches no row.
        QSqlQuery q = db::esegui(
            QStringLiteral("SELECT min(da), max(a) FROM (SELECT (SELECT min(IDRil) FROM Rilevamenti "
                           "WHERE IDPro_FK=IDPro) AS da, (SELECT max(IDRil) FROM Rilevamenti WHERE "
                           "IDPro_FK=IDPro) AS a FROM Prove WHERE IDMan_FK=?)"),
            {idMan});
        // An aggregate without GROUP BY returns exactly one row, so the result needs no check.
        q.next();
        return q;
    }();
    return db::LetturaDiretta(QStringLiteral("SELECT %1 FROM Rilevamenti WHERE IDRil BETWEEN ? AND ? ORDER BY IDRil")
                                  .arg(colonne),
                              {estremi.value(0), estremi.value(1)});
}

RilevamentiPerProva LeggiRilevamentiEquipaggio(qint32 idEqu)
{
    RilevamentiPerProva r;
    QSqlQuery q = db::esegui(
        QStringLiteral("SELECT %1 FROM Rilevamenti WHERE IDEqu_FK=? ORDER BY IDRil").arg(ColonneRilevamento),
        {idEqu});
    while (q.next()) {
        const DatiRilevamento d = RilevamentoDaRiga(q);
        // Rows arrive by ascending key, so keeping the first one met keeps the lowest; a plain
        // insert would leave the last.
        if (!r.contains(d.idPro)) r.insert(d.idPro, d);
    }
    return r;
}

const DatiRilevamento *Rilevamento(const RilevamentiPerProva &r, qint32 idPro)
{
    const auto it = r.constFind(idPro);
    // The pointer refers into the hash: it must not outlive it or be kept across a change to it.
    return it == r.constEnd() ? nullptr : &*it;
}
