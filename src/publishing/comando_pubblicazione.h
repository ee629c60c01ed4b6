#pragma once
// The main menu's "Pubblicazione Manifestazione": the user picks the folder of the site by the
// name of its start page, then the publication window writes the site there.

#include <QString>
#include <functional>

class QWidget;

// The save dialog: title and proposed path in, the chosen path out ("" when cancelled).
using SceltaFileSalvataggio =
    std::function<QString(QWidget *genitore, const QString &titolo, const QString &proposto)>;
// Tests install a scripted choice; an empty function restores the file dialog.
void ImpostaSceltaFileSalvataggio(SceltaFileSalvataggio scelta);

void PubblicaManifestazioneCorrente(QWidget *genitore);
