#pragma once
// The file dialogs of the export and import commands, behind a seam that tests replace.

#include <QString>
#include <functional>

class QWidget;

enum class DialogoFile { Apri, Salva };

// Title and preset file name in, the chosen path out ("" when cancelled).
using SceltaFile = std::function<QString(QWidget *genitore, DialogoFile dialogo,
                                         const QString &titolo, const QString &nomeFile)>;
// Tests install a scripted choice; an empty function restores the file dialogs.
void ImpostaSceltaFile(SceltaFile scelta);
QString ScegliFile(QWidget *genitore, DialogoFile dialogo, const QString &titolo,
                   const QString &nomeFile);
