/*
 * Lists, checks and changes the tests of a stored event and maintains ConA, the key of the test
 * each one is chained to. ElencoProve gives the tests in ascending IDPro, and positions in that
 * list decide what comes before or after a test. Adding, changing and deleting each read the list
 * before writing, so their decisions rest on the state before the change.
 */
#include "event_setup/prove_manifestazione.h"

#include "event_setup/concatenazione.h"
#include "event_setup/riga_sql.h"
#include "shell/db.h"

namespace {

const QString CO = QStringLiteral("CO");
const QString SI = QStringLiteral("SI");

bool concatenata(const ProvaElencata &p) { return p.prova.concatenata == SI; }

// The first n tests with their keys, in the form ConcatenaProva takes; an n beyond the end gives
// the whole list.
QList<ProvaScritta> scritte(const QList<ProvaElencata> &elenco, qsizetype n)
{
    QList<ProvaScritta> prove;
    for (qsizetype i = 0; i < n && i < elenco.size(); ++i) prove.append({elenco[i].prova.tipo, elenco[i].id});
    return prove;
}

void impostaConA(qint32 idPro, qint32 conA)
{
    db::esegui(QStringLiteral("UPDATE Prove SET ConA=? WHERE IDPro=?"), {conA, idPro});
}

// The first time control after position s, -1 when there is none.
qsizetype primoCODopo(const QList<ProvaElencata> &elenco, qsizetype s)
{
    for (qsizetype i = s + 1; i < elenco.size(); ++i)
        if (elenco[i].prova.tipo == CO) return i;
    return -1;
}

} // namespace

QList<ProvaElencata> ElencoProve(qint32 idMan)
{
    QList<ProvaElencata> elenco;
    QSqlQuery q = db::esegui(QStringLiteral("SELECT IDPro, Tip, Nom, Loc, Tem, Dat, ConA FROM Prove "
                                            "WHERE IDMan_FK=? ORDER BY IDPro"),
                             {idMan});
    // ConA is reduced to "SI" or "NO" here, so the list tells that a test is chained but not to
    // which one.
    while (q.next())
        elenco.append({q.value(0).toInt(),
                       {q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                        q.value(4).toString(), q.value(5).toString(),
                        q.value(6).toInt() != 0 ? SI : QStringLiteral("NO")}});
    return elenco;
}

// Leaves IDMan_FK and ConA to the caller, since chaining depends on the other tests.
void ScriviProva(RigaSql &r, const ProvaNuova &p)
{
    r.campo("Nom", p.nome);
    r.campo("Loc", p.localita);
    r.campo("Tem", p.tempo);
    DataSeValida(r, "Dat", p.data);
    r.campo("Tip", p.tipo);
}

std::optional<RifiutoProva> ControllaProva(const ProvaNuova &prova, const QStringList &tipiPrecedenti)
{
    // One digit is enough. An empty text and an unfilled mask such as "__:__:__" have none and are
    // refused.
    if (std::none_of(prova.tempo.cbegin(), prova.tempo.cend(), [](QChar c) { return c.isDigit(); }))
        return RifiutoProva{QStringLiteral("Inserire il Tempo Imposto della Prova"), CampoProva::Tempo};
    // Checked second, so a missing time is reported before a chaining error.
    if (const auto errore = ErroreConcatenazione(tipiPrecedenti, prova.tipo, prova.concatenata == SI))
        return RifiutoProva{*errore, CampoProva::Concatenazione};
    return std::nullopt;
}

QStringList TipiPrecedenti(const QList<ProvaElencata> &elenco, qsizetype n)
{
    QStringList tipi;
    for (qsizetype i = 0; i < n && i < elenco.size(); ++i) tipi << elenco[i].prova.tipo;
    return tipi;
}

qint32 AggiungiProva(qint32 idMan, const ProvaNuova &prova)
{
    const QList<ProvaElencata> elenco = ElencoProve(idMan);
    RigaSql r;
    r.campo("IDMan_FK", idMan);
    ScriviProva(r, prova);
    // The new test comes last, so every listed test counts as an earlier one.
    if (prova.concatenata == SI) r.campo("ConA", ConcatenaProva(scritte(elenco, elenco.size()), prova.tipo));
    db::Transazione t;
    const qint32 id = r.inserisci("Prove");
    // Gives each crew of the event a row with empty times for the new test, in the same
    // transaction, so that neither is stored without the other.
    db::esegui(QStringLiteral("INSERT INTO Rilevamenti (IDPro_FK, IDEqu_FK, TPar, TArr) "
                              "SELECT ?, IDEqu, '', '' FROM Equipaggi WHERE IDMan_FK=? ORDER BY IDEqu"),
               {id, idMan});
    t.commit();
    return id;
}

void ModificaProva(qint32 idMan, qint32 idPro, const ProvaNuova &prova)
{
    const QList<ProvaElencata> elenco = ElencoProve(idMan);
    const qsizetype s = PosizioneChiave(elenco, idPro);
    // Also catches a test belonging to another event, because the list holds only those of idMan.
    if (s < 0) throw db::Errore(0, QStringLiteral("Prova %1 non trovata").arg(idPro));

    RigaSql r;
    r.campo("IDMan_FK", idMan);
    ScriviProva(r, prova);
    db::Transazione t;
    if (prova.concatenata != SI) {
        // Written explicitly: on an update, a column left out would keep the old link.
        r.campo("ConA", 0);
    } else {
        // Only the tests before this one are candidates, so it can never be chained to itself or
        // to a later one.
        const QList<ProvaScritta> prima = scritte(elenco, s);
        r.campo("ConA", ConcatenaProva(prima, prova.tipo));
        // The first time control after this test follows the last time control before it: this
        // test when it is one, otherwise the one before; with none, it can no longer be chained.
        const qsizetype dopo = primoCODopo(elenco, s);
        // With controls 5 and 7 around test 6, and 7 chained, saving 6 as "CO" points 7 to 6;
        // saving it as another kind points 7 back to 5.
        if (dopo >= 0 && concatenata(elenco[dopo]))
            impostaConA(elenco[dopo].id, prova.tipo == CO ? idPro : ConcatenaProva(prima, CO));
    }
    r.aggiorna("Prove", "IDPro", idPro);
    t.commit();
}

void EliminaProva(qint32 idMan, qint32 idPro)
{
    const QList<ProvaElencata> elenco = ElencoProve(idMan);
    // Read before the delete, while the test still has a position. When it is not in the list, the
    // block below is skipped.
    const qsizetype s = PosizioneChiave(elenco, idPro);
    db::Transazione t;
    db::esegui(QStringLiteral("DELETE FROM Prove WHERE IDPro=?"), {idPro});
    // Only the next test can have been chained to the deleted one.
    if (s >= 0 && s + 1 < elenco.size()) {
        const ProvaElencata &prossima = elenco[s + 1];
        const bool co = prossima.prova.tipo == CO;
        // A chained test of another kind is always released, but a time control only when the
        // deleted test was one too. With controls 5 and 7 around a "PA" test 6, deleting 6 leaves
        // the link of 7 as it was.
        if (concatenata(prossima) && (!co || elenco[s].prova.tipo == CO)) impostaConA(prossima.id, 0);
    }
    t.commit();
}
