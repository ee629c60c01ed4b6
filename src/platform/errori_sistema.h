#pragma once
// What a failed file operation means for the user. Every window that writes a file the user
// chose, or one of the program's own, names the cause with these words, so that a full disk reads
// the same wherever it happens. Nothing else words the system's errors: no caller shows the
// system's or a library's own text without the Italian sentence these give.

#include <QString>

#include <exception>

// What a failing call was about: a file that had to be there (opened, read, replaced, deleted),
// or a folder (made, listed, or a file created in it). A missing file is not a missing folder.
enum class OggettoSistema { File, Cartella };

// An Italian sentence for the system's error number: "Il Disco \u00E8 Pieno". The system's own
// (English) words follow only for a number without a sentence of its own.
QString CausaSistema(int numero, OggettoSistema oggetto = OggettoSistema::Cartella);

// The cause and the path it is about, for a line of a message: "Il File Non Esiste:
// /percorso/del/file".
QString DescrizioneSistema(int numero, const QString &percorso,
                           OggettoSistema oggetto = OggettoSistema::File);

// The system's own words for the error number alone, for a sentence that says the rest.
QString MotivoSistema(int numero);

// Why byte bytes cannot be written into a new file of cartella: the system's error number (a full
// disk, a folder that cannot be written, ...), 0 when they can. For a write whose own failure does
// not say why (the settings' library, a lock's): the cause is learnt by a write of our own.
int ErroreScrittura(const QString &cartella, qint64 byte = 1);
// For the tests of a full disk: every ErroreScrittura answers this error number without writing
// (0: they write).
void ImpostaGuastoScrittura(int numero);

// Whether the user may write elsewhere: a file or a folder chosen, or one of the program's own
// (the program folder, the data folder), where no other folder is offered.
enum class Scelta { Libera, Fissa };

// What the user can do about it: free space, choose another folder, and so on.
QString RimedioSistema(int numero, Scelta scelta = Scelta::Libera);

// The description of a failure that is neither the database's nor the program's own checks (memory
// exhausted, a fault of the program): an Italian sentence, the library's words in brackets.
QString DescrizioneEccezione(const std::exception &e);
