#pragma once
// What the new-event wizard collects, as the windows show it, and the one save that writes it:
// the event row, its tests in running order with their chaining, its teams and its groups, all in
// one transaction, so that a failure leaves nothing behind and the user can simply retry.

#include "event_setup/gruppi.h"
#include "event_setup/impostazioni_manifestazione.h"
#include "event_setup/prove_manifestazione.h"

#include <QList>
#include <QString>
#include <QStringList>

struct DatiNuovaManifestazione : ImpostazioniManifestazione {
    QList<ProvaNuova> prove;
    QStringList squadre;
    QList<RigaGruppo> gruppi;  // factor typed with a comma
};

// Writes the whole event and returns its IDMan. Throws db::Errore, with nothing written, when a
// row is refused (a factor or coefficient that is no number included).
qint32 SalvaNuovaManifestazione(const DatiNuovaManifestazione &dati);
