#pragma once
// The imports from an exported copy into the live database: whole events with everything that
// belongs to them, or chosen tests of one event with their timing records into an event of the
// live database. Every row gets a new key and every reference follows it; each import is one
// transaction, so a failure leaves the live database exactly as it was.

#include "exchange/copia_esportata.h"

#include <QList>
#include <functional>

// What an import is copying at the moment, for the window's progress lines.
enum class FaseImportazione {
    Manifestazione,  // the event's name
    Prova,           // the test's name
    TempiEquipaggio, // the crew of the timing record ("12-Rossi Mario")
    Tempi,           // "start --> arrival" of that record
    Equipaggio,      // the crew being copied
    Quote,           // the crew whose fee is being copied
};
using AvanzamentoImportazione = std::function<void(FaseImportazione, const QString &)>;

// What an import wrote, and what it had to leave: a row whose key or reference is Null or a text
// that spells no number cannot be matched with the rows it belongs to.
struct EsitoImportazione {
    QList<qint32> nuove;         // the new keys, in the order asked
    int nonTrovate = 0;          // events or tests asked for that the copy holds by no readable key
    int rilevamentiScartati = 0; // timing records of the copied tests or crews left for that reason
};

// The lines that tell the user what was not imported (cosa: "Manifestazioni" or "Prove"), empty
// when everything came.
QString TestoNonImportati(const EsitoImportazione &esito, const QString &cosa);

// Copies the copy's events eventi (copy keys), in that order, each as a new event with its
// groups, crews, teams, tests, timing records, price items and fees. Gives the new events' keys
// in the same order. Throws db::Errore or CopiaNonValida; nothing is written then.
EsitoImportazione ImportaManifestazioni(const CopiaEsportata &copia, const QList<qint32> &eventi,
                                    const AvanzamentoImportazione &avanzamento = {});

// Copies the tests prove of the copy's event idManCopia, in that order, into the live event
// idManDestinazione, each marked done, with the timing records of the crews whose numbers that
// event has. Gives the new tests' keys. Throws as above; nothing is written then.
EsitoImportazione ImportaProve(const CopiaEsportata &copia, qint32 idManCopia,
                           const QList<qint32> &prove, qint32 idManDestinazione,
                           const AvanzamentoImportazione &avanzamento = {});
