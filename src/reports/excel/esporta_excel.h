#pragma once
// The spreadsheet export: one report key, read from the event database, written as a new
// workbook in the folder Tarvo of the user's documents and opened with the desktop's spreadsheet
// program. The user saves, prints or changes it there; it stays where it was written.

#include "reports/excel/foglio_excel.h"

#include <QString>
#include <functional>
#include <optional>

// Exports the key ("Lista", "ListaConOrari", "ProspettoPenCoeff", "PenalitàAggiuntive",
// "VerificheTutti", "VerificheASI", "VerificheNONASI", "PerSquadre", "Classifica",
// "ProspettoTempi", "ProspettoTempiCompresso", "ClassificaProva"; "Schede" and unknown keys do
// nothing). The title goes into the classifications' and time sheets' header, the extra text
// (the excluded crews) below the classifications. Shows the hourglass while it works; every
// failure is told to the user and leaves no file behind. Connections are closed and reopened
// first, so the work tables the caller has just filled are read back.
void EsportaExcel(const QString &chiave, const QString &titolo, const QString &extra);

// How far a long export has gone: fatti of totale rows, totale 0 while the rows are still being
// read from the database (their number is not known before the last).
using AvanzamentoEsportazione = std::function<void(qint64 fatti, qint64 totale)>;

// The sheet of a key filled from the database, without writing any file; nullopt when the key
// writes nothing or its work table is empty where that stops the export. Throws db::Errore.
std::optional<excel::Foglio> CompilaFoglioExcel(const QString &chiave, const QString &titolo,
                                                const QString &extra,
                                                const AvanzamentoEsportazione &avanzamento = {});

// What an export shows while it works. Each export calls the opener once and then the display it
// returns as rows are read and written; the display ends (its window closes) when the last copy
// of it is destroyed, before any message of the export. The program installs a window with a bar
// (InstallaAvanzamentoEsportazioni); without an opener, only the hourglass.
using AperturaAvanzamento = std::function<AvanzamentoEsportazione()>;
void ImpostaAvanzamentoEsportazione(AperturaAvanzamento apertura);

// Opens a finished workbook; false when no program could open it, and the user is then told
// where the file is. The default asks the desktop for the program of the workbook's type and,
// when it names one, hands the file to it with xdg-open; how that program ends later is not the
// export's to tell. Tests put a recorder here. An empty function restores the default.
using ApritoreFile = std::function<bool(const QString &percorso)>;
void ImpostaApritoreFile(ApritoreFile apritore);

// The folder that receives the workbooks: by default CartellaDocumentiTarvo(), created when
// missing. Tests name their own; an empty text restores the default.
void ImpostaCartellaEsportazioni(const QString &cartella);
