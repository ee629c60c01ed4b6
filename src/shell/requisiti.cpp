/*
 * Decides whether a command may go on by looking for one row per requirement, in the caller's
 * order, and stops at the first one missing with a message box. Each requirement is paired with
 * its query and refusal text, and one loop runs them all. The current event's id is read here and
 * never changed.
 */
#include "shell/requisiti.h"

#include "platform/messaggi.h"
#include "shell/db.h"

namespace {

struct Verifica {
    const char *sql; // one "?" for the current event
    const char *rifiuto;
};

Verifica verifica(Requisito r)
{
    switch (r) {
    case Requisito::Manifestazione:
        return {"SELECT 1 FROM Manifestazioni WHERE IDMan=? LIMIT 1", "Nessuna Manifestazione Attiva"};
    case Requisito::Prove:
        return {"SELECT 1 FROM Prove WHERE IDMan_FK=? LIMIT 1",
                "Nessuna Prova Inserita per la Manifestazione Corrente"};
    case Requisito::ProveSvolte:
        return {"SELECT 1 FROM Prove WHERE Svo=1 AND IDMan_FK=? LIMIT 1",
                "Nessuna Prova Svolta per la Manifestazione Corrente"};
    case Requisito::Prezzi:
        return {"SELECT 1 FROM Prezzi WHERE IDMan_FK=? LIMIT 1",
                "Nessun Prezzo di Iscrizione Inserito"};
    case Requisito::Equipaggi:
        return {"SELECT 1 FROM Equipaggi WHERE IDMan_FK=? LIMIT 1",
                "Nessun Equipaggio Iscritto alla Manifestazione Corrente"};
    }
    return {};
}

QString oppure(const QString &a, const QString &b) { return a.isEmpty() ? b : a; }

} // namespace

bool VerificaRequisiti(const QList<Requisito> &requisiti, const TitoliRifiuto &titoli)
{
    const QString senzaManifestazione = oppure(titoli.senzaManifestazione, titoli.titolo);
    for (const Requisito r : requisiti) {
        const Verifica v = verifica(r);
        QString titolo = titoli.titolo;
        bool ok;
        // Id 0 counts as no current event and is refused without a query; the other requirements
        // still run theirs with 0.
        if (r == Requisito::Manifestazione && IDManCorrente == 0) {
            ok = false;
            titolo = senzaManifestazione;
        } else {
            ok = db::esegui(QLatin1String(v.sql), {IDManCorrente}).next();
            // Titles fall back in two steps: with titolo "A", senzaManifestazione "B" and
            // rigaMancante empty, a vanished row is titled "B".
            if (r == Requisito::Manifestazione)
                titolo = oppure(titoli.rigaMancante, senzaManifestazione);
        }
        if (!ok) {
            Messaggio(Icona::Esclamazione, titolo, QLatin1String(v.rifiuto));
            return false;
        }
    }
    // An empty list also ends here.
    return true;
}

bool ControlloManifestazione(const QString &titolo)
{
    return VerificaRequisiti({Requisito::Manifestazione}, {titolo, {}, {}});
}
