#pragma once
#include <QString>

// Creates the data folder (PercorsoDati) when it does not exist yet. Empty on success, else a text
// for the user that names the folder and the reason.
QString PreparaCartellaDati();

// Start-up up to the main window: data folder, connections, schema upgrade, current event.
// On failure the database is left closed and the returned text names the file and the error
// (empty on success); the caller shows it and ends.
QString AvviaDatabase();
