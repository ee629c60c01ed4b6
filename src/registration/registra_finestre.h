#pragma once

// Registers the registration windows with the shell, under the names the main window's commands
// open them by: "frmModuloIscrizioni", "frmRicercaAnagrafica", "frmIscrizioni", "frmPrezzi",
// "frmIncassi" and "frmVerifiche" (its mode flags as parameters).
void RegistraFinestreIscrizioni();
