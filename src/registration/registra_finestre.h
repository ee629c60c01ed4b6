#pragma once

// Registers the registration windows with the shell, under the names the main window's commands
// open them by: "frmModuloIscrizioni", "frmRicercaAnagrafica", "frmIscrizioni", "frmPrezzi",
// "frmIncassi", "frmVerifiche" (its mode flags as parameters), the quick variants
// "frmModuloIscrizioniRapido" and "frmIscrizioniRapido"; and the menu command
// "mnuImportazioneIscrizionidaExcel" (the import of registrations from a workbook).
void RegistraFinestreIscrizioni();
