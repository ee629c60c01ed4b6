#pragma once
// The pages of the published site other than the score cards: the start page, the classification
// pages (overall, ASI, non-ASI, one per group) and the page of the teams. Each writer reads what
// it shows from the database: the classification writers read the work table Classifica as the
// last build left it.

#include "publishing/pagina_html.h"
#include "shell/elenchi_manifestazione.h"

#include <QString>
#include <vector>

// A group or a team of the event: its key and its name as stored.
using VoceElenco = VoceManifestazione;
// In ascending key order.
std::vector<VoceElenco> GruppiPubblicati(qint32 idMan);
std::vector<VoceElenco> SquadrePubblicate(qint32 idMan);

// The start page links the other pages through this folder (the pages are written into it).
inline constexpr const char *CartellaPagine = "files";

// The file names in "files" of the classification pages: the publication writes each page under
// its name from here, and the start page links it by the same.
inline constexpr const char *PaginaClassificaAssoluta = "assoluta.htm";
inline constexpr const char *PaginaClassificaASI = "asi.htm";
inline constexpr const char *PaginaClassificaNonASI = "noasi.htm";
inline constexpr const char *PaginaClassificaSquadre = "squadre.htm";
// A group's page, named after its key: "CR<key>.htm".
QString NomePaginaRaggruppamento(qint32 idGruppo);

// After the frame: the links to every page of the site, then "</body></html>".
void ScriviPaginaIniziale(PaginaHTML &pagina, qint32 idMan);

// The heading of a classification page ("Classifica Assoluta", ...) and the blank paragraph; the
// table follows once the page's classification is built.
void ScriviTitoloClassifica(PaginaHTML &pagina, const QString &titolo);
// The table of Classifica in the order of penalty and vehicle year, then the page's end.
void ScriviTabellaClassifica(PaginaHTML &pagina);

// The heading and the header row of the teams' page.
void ScriviTitoloSquadre(PaginaHTML &pagina);
// One block per team of Classifica (as the team builder leaves it), then the page's end.
void ScriviTabellaSquadre(PaginaHTML &pagina, const std::vector<VoceElenco> &squadre);
