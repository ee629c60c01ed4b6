#pragma once
#include <QString>

// Start-up up to the main window: program folder, connections, schema upgrade, current event.
// On failure the database is left closed and the returned text names the file and the error
// (empty on success); the caller shows it and ends.
QString AvviaDatabase();
