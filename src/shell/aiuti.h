#pragma once
// Small aids every data-entry window shares: digit-only fields (typed or pasted), the focus
// colours, Enter as a move to the next field, centring, the self-closing confirmation window,
// opening a document with the desktop, and F1 for the help file. Masked boxes (times, dates)
// have theirs in maschere.h.
//

#include <QString>
#include <functional>

class QAbstractButton;
class QLineEdit;
class QWidget;

// The wheel rule of lists and spin boxes, for the whole application: one the user has not gone
// into (by a click, Tab or a shortcut; a window opening on it, or the program putting the focus
// there, does not count) takes no wheel turn, which goes on to what holds it (a form that scrolls
// scrolls), and the wheel never gives it the focus. A turn meant to scroll, or made passing over a
// window, would otherwise change a crew's team or an event's setting, and the form would store
// it unasked. An open list takes the wheel. Installed where the application object is made;
// a second call changes nothing.
void InstallaRegolaRotella();
// The paste and drop rule of LimitaLunghezza (line ends, tabs, what the box's validator refuses,
// all refused with a message) on every one-line box of the application, a length limit or not,
// a masked box by its places. Installed where the application object is made; a second call
// changes nothing.
void InstallaRegolaIncolla();

// Key filters on character codes: the code itself when it may pass, 0 when it is dropped.
int SoloNumeri(int codice);
int SoloNumeriVal(int codice);
int SoloNumeriVirgola(int codice);

// The same rules enforced on a line edit, for typed and for pasted text alike. In the decimal
// field the keypad's decimal key and a typed "." give the decimal comma, as in spreadsheets.
void ApplicaSoloNumeri(QLineEdit *campo);
void ApplicaSoloNumeriVirgola(QLineEdit *campo);

// A text box that takes up to massimo characters (more while a longer stored value is shown
// whole). A key, a paste (keys, the box's menu, the middle button), a drop or an input method's
// text that would go beyond is refused whole with a message, so nothing put in is cut without a
// word and the text kept is the one on screen. In an editable combo box, its line edit.
// A text put in from outside (any paste, a drop) comes without the line ends it ends with (a
// spreadsheet's cell, a line of a file); one with a line end or a tab inside, or one the box's
// validator would undo, is refused whole with its own message. A drag the box would refuse is
// refused while it is over the box, so the other program never takes it as moved.
void LimitaLunghezza(QLineEdit *campo, int massimo);
// The same rule on a masked box (ApplicaMaschera gives it), which holds its length by its places:
// a text put in from outside comes without the line ends it ends with; one with a line end or a
// tab inside, a character no place there takes, or more than the places from where it goes in to
// the mask's end, is refused whole with its own message; one taken is placed as the same
// characters typed there would be (a drop, where a click at its point puts the caret). Keys are
// left to the mask.
void LimitaMaschera(QLineEdit *campo);

// When the focus leaves campo for somewhere else in its window and accettabile() says no, the
// focus goes back into it and a click on a button that took the focus is void. accettabile tells
// the user why (a beep or a message) before it answers. A button that leaves the window without
// storing (see UscitaSenzaSalvare) is never stopped.
void ConvalidaInUscita(QLineEdit *campo, std::function<bool()> accettabile);
// The focus back into a refused box, its text selected so that typing replaces it.
void RiportaFuoco(QLineEdit *campo);
// Marks "Annulla", "Esci" and the like: a box that refuses its value does not keep the user in a
// window being left without storing anything.
void UscitaSenzaSalvare(QAbstractButton *pulsante);

// Every text box below finestra shows a value too long for it from its start (Qt keeps the
// caret, and so the view, at the end of a text set or typed), and the whole of it on pointing.
void InizioVisibile(QWidget *finestra);

// Light blue background and white text while a field has the focus.
void ColoreFocusOn(QWidget *campo);
void ColoreFocusOff(QWidget *campo);
// Gives every field below finestra the focus colours for as long as it lives.
void ApplicaColoriFocus(QWidget *finestra);

// Enter and Return in the fields below finestra move the focus to the next field in tab order
// (buttons keep Enter as a press).
void InvioComeTab(QWidget *finestra);

void CentraForm(QWidget *finestra);
// True when a top-level window with that objectName exists (exact, case-sensitive).
bool FormCaricato(const QString &nome);

// Shows frmMSG with testo and returns when it has closed itself (two seconds).
void MostraMessaggio(const QString &testo);
// Tests shorten the two seconds; 0 or less restores them.
void ImpostaDurataMessaggio(int millisecondi);

// Opens a document, folder or web address with the desktop's program for it. An empty path does
// nothing; a path the desktop cannot open ends without a message.
void ApriConShell(QWidget *proprietario, const QString &percorso);

// F1 in finestra opens "tarvo help.hlp" of the program folder; a missing file is said.
void InstallaGuida(QWidget *finestra);
void ApriGuida();
