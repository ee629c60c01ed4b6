#pragma once
// The behaviour of the settings controls that the wizard's first step and the event editor share:
// the "SI"/"NO" lists that show or hide their value box, the non-ASI column, and the refusal of a
// coefficient that passes the key filter but is no number.

#include <QList>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QWidget;

// "MINUTO", "SECONDO", "DECIMO", "CENTESIMO" and "NO", "SI": the items of the settings lists.
const QStringList &VociPrecisione();
const QStringList &VociNoSi();
bool SceltoSi(const QComboBox *scelta);

// "SI" shows the cap box (its text unchanged) and, with the non-ASI column shown, the non-ASI
// cap; anything else hides and empties both.
void SceltaMaxPen(const QComboBox *cboMaxPen, QLineEdit *txtMaxPen, QLineEdit *txtMaxPenNoASI,
                  bool colonnaNonASI);
// "SI" shows the value box with its default; anything else hides and empties it.
void SceltaConValore(const QComboBox *scelta, QLineEdit *valore, const char *predefinito);
// Shows or hides the non-ASI column; its cap only when the cap is on.
void MostraColonnaNonASI(const QList<QWidget *> &colonna, QLineEdit *txtMaxPenNoASI, bool attiva,
                         bool maxPen);
// With "SI" chosen, the coefficient box must be empty or a decimal with a comma; otherwise the
// user is told, the focus goes there and false comes back.
bool CoefficienteAccettato(const QComboBox *scelta, QLineEdit *coefficiente);
