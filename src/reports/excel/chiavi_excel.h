#pragma once
// The table of every key the spreadsheet export knows: which template lays out the sheet, the
// sheet's name, its header, where the rows start, which columns they border, the query and the
// routine that writes one record.

#include "reports/excel/foglio_excel.h"
#include "reports/excel/modelli_excel.h"

#include <QHash>
#include <QSqlRecord>
#include <optional>

namespace excel {

struct ChiaveExcel;

// One pass over a key's records.
struct Passata {
    Foglio &foglio;
    const ChiaveExcel &chiave;
    int contatore;
    // The team of the previous record (teams export): none before the first.
    std::optional<qint32> squadraPrecedente;
    QHash<qint32, QString> squadre;

    int riga() const;
};

// Before the first record, with that record (test headings of the time sheets).
using Preparazione = void (*)(Passata &, const QSqlRecord &primo);
// The cells of one record in row p.riga(); may advance the counter itself (teams).
using ScriviRecord = void (*)(Passata &, const QSqlRecord &);

enum class Intestazione {
    Periodo,       // B2 event name, B3 first day " - " last day
    TitoloFisso,   // B2 event name, B3 the key's own title, B4 as above
    Verifiche,     // B3, G3, L3: event, organising club, day of the checks
    Classifica,    // B2 event name, B3 the caller's title, B4 first day " " last day
};

// How a record's field becomes a cell.
enum class Regola {
    Campo,     // the field itself: a number stays a number, null leaves the cell empty
    Testo,     // the field as text, null as the empty text
    Coppia,    // two fields as text joined by one blank
    Forzato,   // a number as text that stays text
    Data,      // a day as dd/mm/yyyy
    SeNonZero, // the field, or nothing when it is 0
    Penalita,  // "ESCLUSO" for an excluded crew, else the penalty as forced text
};

struct CellaRecord {
    int colonna;
    Regola regola;
    const char *campo;
    const char *secondo = nullptr; // the second field of a Coppia
};

struct ChiaveExcel {
    const char *chiave;
    const ModelloExcel *modello = nullptr; // nullptr: a key with nothing to write
    const char *foglio = nullptr;
    Intestazione intestazione = Intestazione::Periodo;
    const char *titoloFisso = nullptr;
    int inizioContatore = 0;
    int scostamento = 0; // the first record lands in row inizioContatore + 1 + scostamento
    int primaColonnaBordi = 2;
    int ultimaColonnaBordi = 0;
    const char *query = nullptr;
    bool perManifestazione = false; // the query takes the current event as its one value
    bool vuotaNonEsporta = false;   // no record: "Nessun Equipaggio in Questa Classifica"
    bool testoEsclusi = false;      // the extra text goes two rows below the last
    std::vector<CellaRecord> celle = {}; // the cells of a record, where a table says it all
    Preparazione prima = nullptr;
    ScriviRecord record = nullptr; // else this writes them
};

// Exact comparison, as the callers pass the key; nullptr for a key not in the table.
const ChiaveExcel *TrovaChiaveExcel(const QString &chiave);
const std::vector<ChiaveExcel> &ChiaviExcel();

} // namespace excel
