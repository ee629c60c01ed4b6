#pragma once
// What a failed file operation means for the user. Every window that writes a file the user
// chose, or one of the program's own, names the cause with these words, so that a full disk reads
// the same wherever it happens.

#include <QString>

#include <exception>

// An Italian sentence for the system's error number, the system's own words in brackets after
// it: "Il Disco è Pieno (No space left on device)".
QString CausaSistema(int numero);

// The system's own words for the error number alone, for a sentence that says the rest.
QString MotivoSistema(int numero);

// What the user can do about it: free space, choose another folder, and so on.
QString RimedioSistema(int numero);

// The description of a failure that is neither the database's nor the program's own checks (memory
// exhausted, a fault of the program): an Italian sentence, the library's words in brackets.
QString DescrizioneEccezione(const std::exception &e);
