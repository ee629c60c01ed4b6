#pragma once
// The cells each key writes for one record, and the few value rules they share.

#include "reports/excel/chiavi_excel.h"

namespace excel {

// The penalty of an excluded crew.
inline constexpr double PenalitaEsclusione = 999999999;

// A number as the program shows it in text (decimal comma, no thousands separator); other
// values as they are; null as the empty text.
QString TestoValore(const QVariant &valore);
// A stored day as dd/mm/yyyy (one-digit parts padded); a text that is no date stays as it is.
QString TestoData(const QVariant &valore);

// The cells of a record as a key's table lists them.
void ScriviCelle(Foglio &f, int riga, const QSqlRecord &r, const std::vector<CellaRecord> &celle);

// The keys whose rows a table cannot say: teams, time sheets and the test classification.
namespace righe {
void PerSquadre(Passata &, const QSqlRecord &);
void ProspettoTempi(Passata &, const QSqlRecord &);
void ProspettoTempiCompresso(Passata &, const QSqlRecord &);
void ClassificaProva(Passata &, const QSqlRecord &);

void SquadreDellaManifestazione(Passata &, const QSqlRecord &);
void ProveProspettoTempi(Passata &, const QSqlRecord &);
void ProveProspettoTempiCompresso(Passata &, const QSqlRecord &);
void ProveClassificaProva(Passata &, const QSqlRecord &);
} // namespace righe

} // namespace excel
