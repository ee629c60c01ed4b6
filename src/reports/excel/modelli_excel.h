#pragma once
// What the workbook template of each export holds before any data goes in: the look of the
// event's title cells, the column headings and widths, the number formats of the data columns
// and the print set-up (A4, fit to one page wide, heading rows repeated on every page).

#include "reports/excel/foglio_excel.h"

#include <vector>

namespace excel {

enum class Carattere { Titolo, Sottotitolo, Dato };

struct CellaTitolo {
    int riga;
    int colonna;
    Carattere carattere;
};

struct ColonnaModello {
    int colonna;
    double larghezza;
    const char *intestazione; // nullptr: the export writes the heading (test slots)
    const char *formato = nullptr; // number format of the data cells
    Allineamento allineamento = Allineamento::Generale; // of the data cells
};

struct ModelloExcel {
    std::vector<CellaTitolo> titoli;
    // The heading rows: every cell from B to the last column is a heading cell; the texts of
    // the columns go into the last of them.
    int primaRigaIntestazioni;
    int ultimaRigaIntestazioni;
    std::vector<ColonnaModello> colonne;
    bool orizzontale;
};

// A new sheet laid out as the template says, B to ultimaColonna.
Foglio FoglioDaModello(const ModelloExcel &modello, const QString &nomeFoglio, int ultimaColonna);

namespace modelli {
extern const ModelloExcel Lista;
extern const ModelloExcel ListaConOrari;
extern const ModelloExcel ProspettoPenCoeff;
extern const ModelloExcel PenalitaAggiuntive;
extern const ModelloExcel Verifiche;
extern const ModelloExcel PerSquadre;
extern const ModelloExcel Classifica;
extern const ModelloExcel ProspettoTempi;
extern const ModelloExcel ProspettoTempiCompresso;
extern const ModelloExcel ClassificaProva;
} // namespace modelli

} // namespace excel
