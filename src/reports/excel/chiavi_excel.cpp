/*
 * Holds the fixed table that turns an export key into everything needed to fill its sheet, and the
 * lookup that finds an entry by key. Every entry with a template gives its cells in one of two
 * ways: a celle list that maps fields to columns, or a record routine from righe. The first use of
 * ChiaviExcel builds the table through costruisci, and later calls share that one copy. A Passata
 * then points at an entry, and adds its offset to the running counter to place a record.
 */
#include "reports/excel/chiavi_excel.h"

#include "reports/excel/righe_excel.h"

namespace excel {

namespace {

// Sheet columns by their letter, counted from A = 1. O and R have no constant; an R here would
// also clash with the alias R for Regola declared below in the same namespace.
constexpr int B = 2, C = 3, D = 4, E = 5, F = 6, G = 7, H = 8, I = 9, J = 10, K = 11, L = 12,
              M = 13, N = 14, P = 16, Q = 17, S = 19;

// A crew and the timing records of the current event's tests.
#define RILEVAMENTI_EQUIPAGGI                                                                      \
    "FROM Equipaggi INNER JOIN (Prove INNER JOIN Rilevamenti ON "                                  \
    "Prove.IDPro=Rilevamenti.IDPro_FK) ON Equipaggi.IDEqu=Rilevamenti.IDEqu_FK "                   \
    "WHERE Equipaggi.IDMan_FK=? "

// The single ? is the event's id, so an entry that uses this query must also set
// perManifestazione. SELECT * lets the start list and the checks read different fields from the
// same rows.
constexpr const char *equipaggi = "SELECT * FROM Equipaggi WHERE IDMan_FK=? ORDER BY Num";
// Takes no value, so its entries leave perManifestazione false. Sorting by Num puts the rows of
// one number next to each other, and IDClaPro fixes their order within it.
constexpr const char *prospettoTempi = "SELECT * FROM ClassificaProva ORDER BY Num, IDClaPro";
// Crews of a team share the team's place; the team and the insertion order keep each team's
// crews in one block even when two teams tie.
constexpr const char *classifica = "SELECT * FROM Classifica ORDER BY Pos, Squ, IDCla";

using R = Regola;

// Built during static initialisation and copied into the table by costruisci, as is
// celleVerifiche. A static initialiser in another source file must therefore not call ChiaviExcel
// or TrovaChiaveExcel: it could run first and copy an empty list.
const std::vector<CellaRecord> celleLista = {
    {B, R::Campo, "Num"},         {C, R::Coppia, "Cog", "Nom"}, {D, R::Coppia, "CogNav", "NomNav"},
    {E, R::Coppia, "Mar", "Mod"}, {F, R::SeNonZero, "Cil"},     {G, R::Campo, "Ann"}};

// Shared by the three checks keys, which differ only in how their query filters Omo, so a change
// here moves all three sheets. The cells fill B to N without a gap, matching the border limit N of
// those entries.
const std::vector<CellaRecord> celleVerifiche = {
    {B, R::Campo, "Num"},   {C, R::Coppia, "Cog", "Nom"}, {D, R::Campo, "Tes"},
    {E, R::Campo, "RilDa"}, {F, R::Campo, "Pat"},         {G, R::Data, "ScaPat"},
    {H, R::Coppia, "Mar", "Mod"}, {I, R::Campo, "Ann"},   {J, R::Campo, "Tar"},
    {K, R::Campo, "Omo"},   {L, R::Campo, "Com"},         {M, R::Campo, "Pol"},
    {N, R::Data, "ScaPol"}};

// The designated initialisers must keep the order in which ChiaveExcel declares its fields, and a
// field left out takes its default there, such as borders from column 2. The const char pointers
// stay valid because they point at string literals.
std::vector<ChiaveExcel> costruisci()
{
    using In = Intestazione;
    // The first record's row follows from two fields: Lista starts at 0 + 1 + 5 = row 6,
    // PenalitàAggiuntive at 1 + 1 + 5 = row 7. perManifestazione is set exactly where the query
    // holds a ?. A celle field must match a column name of its own query: Nom is the crew's in
    // ListaConOrari but the test's in PenalitàAggiuntive. VerificheASI and VerificheNONASI split
    // the event's crews with no overlap, an Omo of blanks falling in the second.
    return {
        {.chiave = "Lista",
         .modello = &modelli::Lista,
         .foglio = "Lista di Partenza",
         .intestazione = In::Periodo,
         .scostamento = 5,
         .ultimaColonnaBordi = H, // H is bordered and left for the template
         .query = equipaggi,
         .perManifestazione = true,
         .celle = celleLista},
        {.chiave = "ListaConOrari",
         .modello = &modelli::ListaConOrari,
         .foglio = "Lista di Partenza",
         .intestazione = In::Periodo,
         .scostamento = 5,
         .ultimaColonnaBordi = F,
         // One row per crew and distinct start time of its time controls, earliest test first.
         .query = "SELECT Num,Cog,Equipaggi.Nom,CogNav,NomNav,Mar,[Mod],TPar,Min(IDPro) "
                  RILEVAMENTI_EQUIPAGGI "AND Prove.Tip='CO' "
                  "GROUP BY Num,Cog,Equipaggi.Nom,CogNav,NomNav,Mar,[Mod],TPar "
                  "ORDER BY Num,Min(IDPro)",
         .perManifestazione = true,
         .celle = {{B, R::Campo, "Num"},
                   {C, R::Coppia, "Cog", "Nom"},
                   {D, R::Coppia, "CogNav", "NomNav"},
                   {E, R::Coppia, "Mar", "Mod"},
                   {F, R::Testo, "TPar"}}},
        {.chiave = "ProspettoPenCoeff",
         .modello = &modelli::ProspettoPenCoeff,
         .foglio = "Coefficienti",
         .intestazione = In::TitoloFisso,
         .titoloFisso = "Prospetto Penalità e Coefficienti",
         .scostamento = 6,
         .ultimaColonnaBordi = H,
         .query = "SELECT * FROM ProspCoeff ORDER BY Num",
         .celle = {{B, R::Campo, "Num"},
                   {C, R::Testo, "Equ"},
                   {D, R::Testo, "Vei"},
                   {E, R::Campo, "PenNette"},
                   {F, R::Campo, "Coeff"},
                   {G, R::Campo, "PenAgg"},
                   {H, R::Campo, "PenTot"}}},
        {.chiave = "PenalitàAggiuntive",
         .modello = &modelli::PenalitaAggiuntive,
         .foglio = "Penalità",
         .intestazione = In::TitoloFisso,
         .titoloFisso = "Penalità Aggiuntive",
         .inizioContatore = 1,
         .scostamento = 5,
         .ultimaColonnaBordi = F,
         .query = "SELECT Num,Cog,CogNav,PenAgg,DesPenAgg,Prove.Nom " RILEVAMENTI_EQUIPAGGI
                  "AND (PenAgg<>0 OR trim(DesPenAgg)<>'') ORDER BY Num,IDPro",
         .perManifestazione = true,
         .celle = {{B, R::Campo, "Num"},
                   {C, R::Coppia, "Cog", "CogNav"},
                   {D, R::Campo, "Nom"},
                   {E, R::Campo, "PenAgg"},
                   {F, R::Testo, "DesPenAgg"}}},
        {.chiave = "VerificheTutti",
         .modello = &modelli::Verifiche,
         .foglio = "Verifiche",
         .intestazione = In::Verifiche,
         .scostamento = 7,
         .ultimaColonnaBordi = N,
         .query = equipaggi,
         .perManifestazione = true,
         .celle = celleVerifiche},
        {.chiave = "VerificheASI",
         .modello = &modelli::Verifiche,
         .foglio = "Verifiche",
         .intestazione = In::Verifiche,
         .scostamento = 7,
         .ultimaColonnaBordi = N,
         .query = "SELECT * FROM Equipaggi WHERE IDMan_FK=? AND NOT Omo IS NULL "
                  "AND trim(Omo)<>'' ORDER BY Num",
         .perManifestazione = true,
         .celle = celleVerifiche},
        {.chiave = "VerificheNONASI",
         .modello = &modelli::Verifiche,
         .foglio = "Verifiche",
         .intestazione = In::Verifiche,
         .scostamento = 7,
         .ultimaColonnaBordi = N,
         // A homologation of blanks only counts as none.
         .query = "SELECT * FROM Equipaggi WHERE IDMan_FK=? AND (Omo IS NULL OR trim(Omo)='') "
                  "ORDER BY Num",
         .perManifestazione = true,
         .celle = celleVerifiche},
        {.chiave = "PerSquadre",
         .modello = &modelli::PerSquadre,
         .foglio = "Classifica Per Squadre",
         .intestazione = In::Classifica,
         .scostamento = 6,
         .primaColonnaBordi = C, // heading and crew rows; a team's own row borders B to G
         .ultimaColonnaBordi = G,
         .query = classifica,
         .vuotaNonEsporta = true,
         .testoEsclusi = true,
         .prima = righe::SquadreDellaManifestazione,
         .record = righe::PerSquadre},
        {.chiave = "Classifica",
         .modello = &modelli::Classifica,
         .foglio = "Classifica",
         .intestazione = In::Classifica,
         .scostamento = 6,
         .ultimaColonnaBordi = J,
         .query = classifica,
         .vuotaNonEsporta = true,
         .testoEsclusi = true,
         .celle = {{B, R::Campo, "Pos"},
                   {C, R::Campo, "Num"},
                   {D, R::Penalita, "Pen"},
                   {E, R::Forzato, "PenNet"},
                   {F, R::Forzato, "PenAgg"},
                   {G, R::Forzato, "Coeff"},
                   {H, R::Coppia, "Con", "Nav"},
                   {I, R::Campo, "Vei"},
                   {J, R::Campo, "Ann"}}},
        {.chiave = "ProspettoTempi",
         .modello = &modelli::ProspettoTempi,
         .foglio = "Prospetto Tempi",
         .intestazione = In::Classifica,
         .scostamento = 7,
         .ultimaColonnaBordi = P,
         .query = prospettoTempi,
         .vuotaNonEsporta = true,
         .prima = righe::ProveProspettoTempi,
         .record = righe::ProspettoTempi},
        {.chiave = "ProspettoTempiCompresso",
         .modello = &modelli::ProspettoTempiCompresso,
         .foglio = "Prospetto Tempi",
         .intestazione = In::Classifica,
         .scostamento = 7,
         .ultimaColonnaBordi = S,
         .query = prospettoTempi,
         .vuotaNonEsporta = true,
         .prima = righe::ProveProspettoTempiCompresso,
         .record = righe::ProspettoTempiCompresso},
        {.chiave = "ClassificaProva",
         .modello = &modelli::ClassificaProva,
         .foglio = "Classifica di Prova",
         .intestazione = In::Classifica,
         .scostamento = 7,
         .ultimaColonnaBordi = Q,
         .query = "SELECT * FROM ClassificaProva ORDER BY Pos, IDClaPro",
         .vuotaNonEsporta = true,
         .prima = righe::ProveClassificaProva,
         .record = righe::ClassificaProva},
        // The score cards are printed only; the key writes nothing.
        {.chiave = "Schede"},
    };
}

} // namespace

// Computed afresh at each call, so a routine that advances contatore moves to the next row at
// once. With contatore at 1 and an offset of 6, as for the first record of Classifica, this gives
// row 7.
int Passata::riga() const { return contatore + chiave.scostamento; }

const std::vector<ChiaveExcel> &ChiaviExcel()
{
    // A local static is built once, on the first call, even when several threads arrive together.
    // The vector is const and never grows, so pointers to its entries hold until the program's
    // static objects are destroyed.
    static const std::vector<ChiaveExcel> tabella = costruisci();
    return tabella;
}

// The comparison is case-sensitive and decodes each key as UTF-8, which PenalitàAggiuntive needs
// for its accented letter; this file must therefore stay encoded so that its literals are UTF-8.
const ChiaveExcel *TrovaChiaveExcel(const QString &chiave)
{
    // Bound by reference, so that &k is the address of the table's own entry and not of a copy
    // that ends with the loop.
    for (const ChiaveExcel &k : ChiaviExcel())
        if (chiave == QString::fromUtf8(k.chiave)) return &k;
    // An unknown key differs from one with nothing to write: Schede returns an entry whose modello
    // is null, so a caller has to check both pointers.
    return nullptr;
}

} // namespace excel
