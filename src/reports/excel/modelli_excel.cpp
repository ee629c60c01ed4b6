/*
 * Describes the fixed layout of each report and turns a layout into an empty sheet ready for data.
 * A model gives its title cells, the first and last heading row, the columns and the page
 * direction. FoglioDaModello lays these on a Foglio, and CompilaFoglioExcel then writes the header
 * and the records, whose cells inherit the column styles set here. The title positions must agree
 * with scriviIntestazione, and the shared title lists must stay above the models that copy them,
 * because globals in one file are initialised in order.
 */
#include "reports/excel/modelli_excel.h"

namespace excel {

namespace {

// These change what is shown, not the stored value: 1.5 appears as 1.50 with the first and as
// 1.500 with the second.
constexpr const char *penalita = "0.00";
constexpr const char *coefficiente = "0.000";
constexpr double larghezzaSlot = 12;

// Titolo is bold at 14 points and Sottotitolo bold at 12. Dato comes out equal to a default Stile,
// so it needs no format in the workbook.
Stile stileTitolo(Carattere c)
{
    Stile s;
    s.grassetto = c != Carattere::Dato;
    s.dimensione = c == Carattere::Titolo ? 14 : c == Carattere::Sottotitolo ? 12 : 0;
    return s;
}

Stile stileIntestazione()
{
    Stile s;
    // All four edges are needed: the data rows ask for no top edge, so the line above the first of
    // them is the bottom of this heading.
    s.bordi = BordoSinistro | BordoAlto | BordoDestro | BordoBasso;
    s.grassetto = true;
    s.sfondo = true;
    s.allineamento = Allineamento::Centro;
    return s;
}

// Two title lines end at row 3 and three end at row 4; the models using them put their headings at
// row 5 or 6, which leaves one empty row between.
const std::vector<CellaTitolo> titoloEPeriodo = {{2, 2, Carattere::Titolo},
                                                 {3, 2, Carattere::Dato}};
const std::vector<CellaTitolo> titoloSottotitoloEPeriodo = {
    {2, 2, Carattere::Titolo}, {3, 2, Carattere::Sottotitolo}, {4, 2, Carattere::Dato}};

// Columns first..last of the test slots, whose headings the export writes.
std::vector<ColonnaModello> slot(int prima, int ultima, std::vector<ColonnaModello> prima_,
                                 std::vector<ColonnaModello> dopo)
{
    // The null heading makes FoglioDaModello skip the text while keeping width and style. The
    // range includes both ends: 5 to 14 gives ten columns. The list came by value, so growing it
    // touches no one else's.
    for (int c = prima; c <= ultima; ++c) prima_.push_back({c, larghezzaSlot, nullptr});
    prima_.insert(prima_.end(), dopo.begin(), dopo.end());
    return prima_;
}

} // namespace

Foglio FoglioDaModello(const ModelloExcel &modello, const QString &nomeFoglio, int ultimaColonna)
{
    Foglio f(nomeFoglio);
    // Column A is a narrow margin; the tables start at column 2.
    f.colonna(1, 2);
    // Must come before any cell is touched, because a cell copies its column's style when it is
    // created.
    for (const ColonnaModello &c : modello.colonne) {
        Stile s;
        if (c.formato) s.formatoNumero = QString::fromLatin1(c.formato);
        s.allineamento = c.allineamento;
        f.colonna(c.colonna, c.larghezza, s);
    }
    // The title style replaces the column's, so a title in column 2 does not take on that column's
    // alignment or number format.
    for (const CellaTitolo &t : modello.titoli) f.stile(t.riga, t.colonna, stileTitolo(t.carattere));
    // Covers every column up to the caller's last one, so headings without text still get their
    // grey box.
    for (int r = modello.primaRigaIntestazioni; r <= modello.ultimaRigaIntestazioni; ++r)
        for (int c = 2; c <= ultimaColonna; ++c) f.stile(r, c, stileIntestazione());
    // Texts go on the lowest heading row. With rows 6 and 7 they land on 7, and row 6 is left
    // styled but empty. Writing after styling is safe for the look, since scrivi keeps it.
    for (const ColonnaModello &c : modello.colonne)
        if (c.intestazione)
            f.scrivi(modello.ultimaRigaIntestazioni, c.colonna, QString::fromUtf8(c.intestazione));
    // These rows are printed again at the top of each page.
    f.righeRipetute(modello.primaRigaIntestazioni, modello.ultimaRigaIntestazioni);
    f.orizzontale(modello.orizzontale);
    return f;
}

namespace modelli {

// Columns run without gaps from 2 to 8; the numbers are sheet columns, so inserting one means
// renumbering those after it and whatever writes the records.
const ModelloExcel Lista = {titoloEPeriodo, 5, 5,
                            {{2, 6, "Num."},
                             {3, 28, "Conducente"},
                             {4, 28, "Navigatore"},
                             {5, 28, "Veicolo"},
                             {6, 10, "Cilindrata"},
                             {7, 7, "Anno"},
                             {8, 20, "Note"}},
                            false};

// The first four columns match Lista in number and width; the departure time takes the place of
// the last three.
const ModelloExcel ListaConOrari = {titoloEPeriodo, 5, 5,
                                    {{2, 6, "Num."},
                                     {3, 28, "Conducente"},
                                     {4, 28, "Navigatore"},
                                     {5, 28, "Veicolo"},
                                     {6, 16, "Orario di Partenza"}},
                                    false};

// Penalties show two decimals and the coefficient three, whatever precision the records bring.
const ModelloExcel ProspettoPenCoeff = {titoloSottotitoloEPeriodo, 6, 6,
                                        {{2, 6, "Num."},
                                         {3, 32, "Equipaggio"},
                                         {4, 28, "Veicolo"},
                                         {5, 11, "Pen. Nette", penalita},
                                         {6, 9, "Coeff.", coefficiente},
                                         {7, 11, "Pen. Agg.", penalita},
                                         {8, 12, "Pen. Totale", penalita}},
                                        false};

const ModelloExcel PenalitaAggiuntive = {titoloSottotitoloEPeriodo, 6, 6,
                                         {{2, 6, "Num."},
                                          {3, 30, "Equipaggio"},
                                          {4, 22, "Prova"},
                                          {5, 10, "Penalità", penalita},
                                          {6, 45, "Descrizione"}},
                                         false};

// The three titles share row 3, at columns 2, 7 and 12, where the Verifiche header writes event,
// club and date. The column widths add up to 187 against 127 in Lista; as salva fits the sheet to
// one page in width, landscape shrinks it less.
const ModelloExcel Verifiche = {{{3, 2, Carattere::Sottotitolo},
                                 {3, 7, Carattere::Sottotitolo},
                                 {3, 12, Carattere::Sottotitolo}},
                                7,
                                7,
                                {{2, 6, "Num."},
                                 {3, 26, "Conducente"},
                                 {4, 12, "Tessera ASI"},
                                 {5, 18, "Patente Rilasciata Da"},
                                 {6, 14, "Patente N."},
                                 {7, 12, "Scad. Patente"},
                                 {8, 24, "Veicolo"},
                                 {9, 7, "Anno"},
                                 {10, 10, "Targa"},
                                 {11, 14, "Omologazione"},
                                 {12, 18, "Assicurazione"},
                                 {13, 14, "Polizza N."},
                                 {14, 12, "Scad. Polizza"}},
                                true};

// The crew rows put a number in C and a penalty written as text in D: centred, the two keep
// apart instead of meeting at their common edge.
const ModelloExcel PerSquadre = {titoloSottotitoloEPeriodo, 6, 6,
                                 {{2, 6, "Pos."},
                                  {3, 13, "Pen. Squadra", nullptr, Allineamento::Centro},
                                  {4, 12, nullptr, nullptr, Allineamento::Centro},
                                  {5, 28, "Squadra"},
                                  {6, 28, nullptr},
                                  {7, 28, nullptr}},
                                 false};

// No column has a number format, unlike ProspettoPenCoeff: a number written here shows without
// fixed decimals.
const ModelloExcel Classifica = {titoloSottotitoloEPeriodo, 6, 6,
                                 {{2, 6, "Pos."},
                                  {3, 6, "Num."},
                                  {4, 12, "Penalità"},
                                  {5, 11, "Pen. Nette"},
                                  {6, 10, "Pen. Agg."},
                                  {7, 8, "Coeff."},
                                  {8, 36, "Equipaggio"},
                                  {9, 28, "Veicolo"},
                                  {10, 7, "Anno"}},
                                 false};

// Ten slots fill columns 5 to 14, between three leading columns and two closing ones. The closing
// columns start right after the last slot, so changing the range means moving them too.
const ModelloExcel ProspettoTempi = {
    titoloSottotitoloEPeriodo, 6, 7,
    slot(5, 14, {{2, 6, "Num."}, {3, 28, "Equipaggio"}, {4, 22, "Veicolo"}},
         {{15, 10, "Pen. Agg.", penalita}, {16, 10, "Penalità"}}),
    true};

// Without crew and vehicle the slots start at column 3, which makes room for fifteen, up to column
// 17.
const ModelloExcel ProspettoTempiCompresso = {
    titoloSottotitoloEPeriodo, 6, 7,
    slot(3, 17, {{2, 6, "Num."}}, {{18, 10, "Pen. Agg.", penalita}, {19, 10, "Penalità"}}),
    true};

// The position column pushes everything one place right of ProspettoTempi: ten slots again, but
// from 6 to 15, and the totals at 16 and 17.
const ModelloExcel ClassificaProva = {
    titoloSottotitoloEPeriodo, 6, 7,
    slot(6, 15, {{2, 6, "Pos."}, {3, 6, "Num."}, {4, 28, "Equipaggio"}, {5, 22, "Veicolo"}},
         {{16, 10, "Pen. Agg.", penalita}, {17, 10, "Penalità"}}),
    true};

} // namespace modelli

} // namespace excel
