#pragma once
// The file dialogs of the export and import commands, behind a seam that tests replace.

#include <QString>
#include <functional>

class QWidget;

enum class DialogoFile { Apri, Salva };

// Title and proposed path in, the chosen path out ("" when cancelled).
using SceltaFile = std::function<QString(QWidget *genitore, DialogoFile dialogo,
                                         const QString &titolo, const QString &proposto)>;
// Tests install a scripted choice; an empty function restores the file dialogs.
void ImpostaSceltaFile(SceltaFile scelta);
// The dialog proposes the file name in the folder last chosen for an exported copy (at first
// the user's documents folder), and remembers the folder of the choice.
QString ScegliFile(QWidget *genitore, DialogoFile modo, const QString &titolo,
                   const QString &nomeFile);
