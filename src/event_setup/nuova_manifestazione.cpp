/*
 * Writes a new event from the wizard's data in a single transaction. The event row goes first
 * because tests, teams and groups all carry its key, and the commit comes after the last of them.
 */
#include "event_setup/nuova_manifestazione.h"

#include "event_setup/concatenazione.h"
#include "event_setup/gruppi_manifestazione.h"
#include "event_setup/riga_sql.h"
#include "shell/db.h"

namespace {

qint32 scriviManifestazione(const DatiNuovaManifestazione &d)
{
    RigaSql r;
    ScriviImpostazioni(r, d);
    return r.inserisci("Manifestazioni");
}

void scriviProve(qint32 idMan, const QList<ProvaNuova> &prove)
{
    // Keys grow in list order, so the running order is the order of IDPro.
    QList<ProvaScritta> scritte;
    // The list grows as rows are inserted, so a test can be chained only to earlier ones, whose
    // keys already exist.
    for (const ProvaNuova &p : prove) {
        RigaSql r;
        r.campo("IDMan_FK", idMan);
        ScriviProva(r, p);
        // Without "SI" the ConA column is left out of the insert.
        if (p.concatenata == QLatin1String("SI"))
            r.campo("ConA", ConcatenaProva(scritte, p.tipo));
        // The key is known only after the insert, so the test joins the list after its own
        // chaining is settled.
        scritte.append({p.tipo, r.inserisci("Prove")});
    }
}

void scriviSquadre(qint32 idMan, const QStringList &squadre)
{
    db::Istruzione ins(QStringLiteral("INSERT INTO Squadre (IDMan_FK, Nom) VALUES (?, ?)"));
    for (const QString &nome : squadre) ins.esegui({idMan, nome});
}

// Does no grouping of crews even when ragAuto is on, since this save writes no crews.
void scriviGruppi(qint32 idMan, const QList<RigaGruppo> &gruppi)
{
    for (const RigaGruppo &g : gruppi) {
        RigaSql r;
        r.campo("IDMan_FK", idMan);
        ScriviGruppo(r, g);
        r.inserisci("Raggruppamenti");
    }
}

} // namespace

qint32 SalvaNuovaManifestazione(const DatiNuovaManifestazione &dati)
{
    db::Transazione t;
    const qint32 idMan = scriviManifestazione(dati);
    scriviProve(idMan, dati.prove);
    scriviSquadre(idMan, dati.squadre);
    scriviGruppi(idMan, dati.gruppi);
    t.commit();
    return idMan;
}
