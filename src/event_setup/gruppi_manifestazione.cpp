/*
 * Stores the vehicle groups of one event and keeps each crew's link to its group
 * (Equipaggi.IDGru_FK) in step with them. Adding, changing and loading the standard set all write
 * through ScriviGruppo, so typed and standard groups follow one text format. Each routine that
 * changes rows opens a db::Transazione and commits as its last database step, so an exception on
 * the way skips the commit. AssegnaGruppiAutomatici opens its own transaction inside its callers'
 * one, so db::Transazione has to allow nesting.
 */
#include "event_setup/gruppi_manifestazione.h"

#include "event_setup/numeri_testo.h"
#include "event_setup/riga_sql.h"
#include "shell/db.h"
#include "shell/manifestazione.h"

namespace {

QString anno(const QVariant &v) { return v.isNull() ? QString() : QString::number(v.toInt()); }

// Moves the event's crews whose year lies in [da, a] into the group.
void assegnaIntervallo(qint32 idMan, qint32 idGru, const QVariant &da, const QVariant &a)
{
    // A group with only one bound, or none, takes no crew.
    if (da.isNull() || a.isNull()) return;
    // The crew's present group is not looked at, so a crew already placed elsewhere is moved too.
    // Mind the order of the values: the upper bound comes before the lower one.
    db::esegui(QStringLiteral("UPDATE Equipaggi SET IDGru_FK=? WHERE IDMan_FK=? AND Ann<=? AND Ann>=?"),
               {idGru, idMan, a, da});
}

// With no idGru every crew of the event is released, otherwise only those of that group. The value
// 0 means no group.
void liberaEquipaggi(qint32 idMan, const QVariant &idGru = QVariant())
{
    if (idGru.isNull())
        db::esegui(QStringLiteral("UPDATE Equipaggi SET IDGru_FK=0 WHERE IDMan_FK=?"), {idMan});
    else
        db::esegui(QStringLiteral("UPDATE Equipaggi SET IDGru_FK=0 WHERE IDMan_FK=? AND IDGru_FK=?"),
                   {idMan, idGru});
}

} // namespace

QList<GruppoElencato> ElencoGruppi(qint32 idMan)
{
    QList<GruppoElencato> gruppi;
    QSqlQuery q = db::esegui(QStringLiteral("SELECT IDGru, Nom, Fat, DaAnn, AAnn FROM Raggruppamenti "
                                            "WHERE IDMan_FK=? ORDER BY IDGru"),
                             {idMan});
    // The factor goes out with a comma because ScriviGruppo reads it back that way: a stored 1.5
    // is listed as "1,5".
    while (q.next())
        gruppi.append({q.value(0).toInt(),
                       {q.value(1).toString(), TestoDecimale(q.value(2).toDouble()),
                        anno(q.value(3)), anno(q.value(4))}});
    return gruppi;
}

QList<RigaGruppo> RigheGruppi(const QList<GruppoElencato> &gruppi)
{
    QList<RigaGruppo> righe;
    for (const GruppoElencato &g : gruppi) righe.append(g.riga);
    return righe;
}

void ScriviGruppo(RigaSql &r, const RigaGruppo &g)
{
    r.campo("Nom", g.nome);
    r.campo("Fat", DecimaleVirgola(g.fattore, "Fattore"));
    if (!g.daAnno.trimmed().isEmpty()) r.campo("DaAnn", AnnoGruppo(g.daAnno));
    if (!g.aAnno.trimmed().isEmpty()) r.campo("AAnn", AnnoGruppo(g.aAnno));
}

qint32 AggiungiGruppo(qint32 idMan, const RigaGruppo &gruppo)
{
    // The row is filled before the transaction opens, so a factor or year that is no number throws
    // before any database work.
    RigaSql r;
    r.campo("IDMan_FK", idMan);
    ScriviGruppo(r, gruppo);
    db::Transazione t;
    const qint32 id = r.inserisci("Raggruppamenti");
    // Only the new range has to run. Groups are applied in ascending IDGru, so as long as new keys
    // are the highest, a full regrouping would apply this one last as well.
    if (LeggiRagAuto(idMan)) {
        const QString da = gruppo.daAnno.trimmed();
        const QString a = gruppo.aAnno.trimmed();
        assegnaIntervallo(idMan, id, da.isEmpty() ? QVariant() : QVariant(AnnoGruppo(da)),
                          a.isEmpty() ? QVariant() : QVariant(AnnoGruppo(a)));
    }
    t.commit();
    return id;
}

void ModificaGruppo(qint32 idMan, qint32 idGru, const RigaGruppo &gruppo)
{
    RigaSql r;
    ScriviGruppo(r, gruppo);
    db::Transazione t;
    // Throwing here leaves before the commit, so nothing is regrouped for a group that does not
    // exist.
    if (!r.aggiorna("Raggruppamenti", "IDGru", idGru))
        throw db::Errore(0, QStringLiteral("Raggruppamento %1 non trovato").arg(idGru));
    // A full regrouping is needed because the range may have shrunk. With 1950-1960 and a later
    // 1955-1965 changed to 1958-1965, a crew of 1956 has to go back to the first group.
    if (LeggiRagAuto(idMan)) AssegnaGruppiAutomatici(idMan);
    t.commit();
}

void EliminaGruppo(qint32 idMan, qint32 idGru)
{
    db::Transazione t;
    db::esegui(QStringLiteral("DELETE FROM Raggruppamenti WHERE IDGru=?"), {idGru});
    liberaEquipaggi(idMan, idGru);
    t.commit();
}

void InserisciGruppiStandardASI(qint32 idMan, int annoCorrente)
{
    db::Transazione t;
    db::esegui(QStringLiteral("DELETE FROM Raggruppamenti WHERE IDMan_FK=?"), {idMan});
    for (const RigaGruppo &g : RaggruppamentiStandardASI(annoCorrente)) {
        RigaSql r;
        r.campo("IDMan_FK", idMan);
        ScriviGruppo(r, g);
        r.inserisci("Raggruppamenti");
    }
    // The crews' groups are gone either way: no crew may keep pointing at one of them.
    if (LeggiRagAuto(idMan))
        AssegnaGruppiAutomatici(idMan);
    else
        liberaEquipaggi(idMan);
    t.commit();
}

void AssegnaGruppiAutomatici(qint32 idMan)
{
    db::Transazione t;
    // Releasing everyone first leaves crews outside every range at 0 instead of in their old
    // group.
    liberaEquipaggi(idMan);
    QSqlQuery q = db::esegui(QStringLiteral("SELECT IDGru, DaAnn, AAnn FROM Raggruppamenti "
                                            "WHERE IDMan_FK=? ORDER BY IDGru"),
                             {idMan});
    struct Intervallo {
        qint32 id;
        QVariant da, a;
    };
    // The groups are copied out first, so the updates do not run while the query is still being
    // read.
    QList<Intervallo> gruppi;
    while (q.next()) gruppi.append({q.value(0).toInt(), q.value(1), q.value(2)});
    // List order decides overlaps: with 1950-1960 and then 1955-1970, a crew of 1957 is put in the
    // first group and then moved to the second.
    for (const Intervallo &g : gruppi) assegnaIntervallo(idMan, g.id, g.da, g.a);
    t.commit();
}
