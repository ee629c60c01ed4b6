#pragma once
// Where the user's own files go: the file dialogs open in the user's folders, never in the
// process's working folder (after scripts/run.sh that is the source checkout, which a clean or a
// fresh clone loses), and each kind of file remembers the folder last chosen for it.

#include <QString>

// "Tarvo" in the user's documents folder (XDG_DOCUMENTS_DIR, else ~/Documents): it survives a
// reboot and a rebuild, and the user finds the files there.
QString CartellaDocumentiTarvo();

// The kinds of file the dialogs ask for; each keeps its own last folder in the settings store
// (section "Cartelle").
enum class TipoFile { Pdf, Pubblicazione, Scambio, IscrizioniExcel };

// The folder a dialog of that kind opens in: the one last chosen for the kind while it still
// exists, else CartellaDocumentiTarvo(), created when missing so that the dialog can open there.
QString CartellaIniziale(TipoFile tipo);
// The file name proposed in that folder, its path separators turned into "-".
QString PercorsoIniziale(TipoFile tipo, const QString &nomeFile);
// Remembers the folder of the file the user chose; an empty choice (a cancel) changes nothing.
void RicordaCartella(TipoFile tipo, const QString &fileScelto);
