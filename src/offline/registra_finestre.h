#pragma once
// Registers the offline reception window with the main window's registry.
void RegistraFinestreOffline();
