#pragma once
// How a crew's fields move between an Equipaggi row and the controls of a registration form:
// which column each control shows, and the rules for loading, copying from the archive and
// saving. One table serves the full form and its quick variant.

#include <QVariantMap>

class QLineEdit;
class QWidget;

enum class TipoCampo {
    Testo,  // text box: the text as it stands
    Numero, // digits only: an integer, or nothing
    Data,   // "##/##/####" box: a valid "dd/mm/yyyy", or nothing
    Sesso   // "M" / "F" combo; no choice means no sex given
};

struct CampoEquipaggio {
    const char *colonna;
    const char *controllo;
    TipoCampo tipo;
    // The archive copy brings the value in capitals; copiato false: never copied.
    bool maiuscoloInCopia;
    bool copiato;
};

// Loading a stored crew: Null empties the control.
void MostraCampo(QWidget *controllo, TipoCampo tipo, const QVariant &valore);
// The archive copy: Null leaves the control as it is.
void CopiaCampo(QWidget *controllo, const CampoEquipaggio &campo, const QVariant &valore);
void PulisciCampo(QWidget *controllo, TipoCampo tipo);
// Shows a stored text whole in a box whose length limit is shorter: while it is shown the box
// takes up to its length, so an edit inside it cuts nothing.
void MostraTestoIntero(QLineEdit *casella, const QString &testo);

// The value to write for a new crew (invalid QVariant: leave the column unset) ...
QVariant ValoreNuovo(const QWidget *controllo, TipoCampo tipo);
// ... and for the crew on show (invalid QVariant: leave the stored value). A box the user did
// not type in keeps its stored value, even when the box cannot show it as stored; so does a date
// box holding a date not whole.
QVariant ValoreModificato(const QWidget *controllo, TipoCampo tipo);

// The text of a date box with its prompts ("12/03/____"), and whether anything was typed in it.
QString TestoData(const QWidget *controllo);
bool DataDigitata(const QWidget *controllo);
