#pragma once
// The export copy "tarvo.txt": the whole event database, every event, for another installation
// to import from.

#include <QString>

// Whether a chosen path keeps the fixed name: it ends in "tarvo.txt", in any letter case.
bool NomeFileEsportatoValido(const QString &percorso);

// Closes the connections, copies the database file to destinazione (a complete copy replaces
// an existing file, a failed one leaves it as it was) and opens the connections again, whatever
// happened. false with the reason in errore when no copy was written.
bool EsportaDatabase(const QString &destinazione, QString *errore = nullptr);
