#pragma once
// Small aids every data-entry window shares: digit-only fields (typed or pasted), the focus
// colours, Enter as a move to the next field, centring, the self-closing confirmation window,
// opening a document with the desktop, and F1 for the help file.

#include <QString>

class QLineEdit;
class QWidget;

// Key filters on character codes: the code itself when it may pass, 0 when it is dropped.
int SoloNumeri(int codice);
int SoloNumeriVal(int codice);
int SoloNumeriVirgola(int codice);

// The same rules enforced on a line edit, for typed and for pasted text alike. In the decimal
// field the keypad's decimal key and a typed "." give the decimal comma, as in spreadsheets.
void ApplicaSoloNumeri(QLineEdit *campo);
void ApplicaSoloNumeriVirgola(QLineEdit *campo);

// Every masked box and grid cell (times, dates) takes its mask here, so that what is typed after
// a click is the value: the caret a click puts past the first free place goes back to it, and a
// full box clicked past its end is typed over from the start.
void ApplicaMaschera(QLineEdit *campo, const QString &maschera);
// The blank of a mask written as Qt takes it ("99:99;_"); a space when none is given, which is
// also how inputMask() gives it back (without ";").
QChar VuotoMaschera(const QString &maschera);
// Where the caret goes after a click that left it at cliccato, mostrato being the box's text
// with its blanks (displayText()).
int PostoDopoClic(const QString &maschera, const QString &mostrato, int cliccato);
// What a masked box holds, read the one way its owner stores it and its display shows it. A box
// with no digit holds nothing (""). A box whose every place is typed holds its text, the mask's
// own characters as they stand. Only hundredths (the places past a time's third ':') may be
// missing, and read as 0, as a stopwatch without them means ("08:15:00:  " is "08:15:00:00").
// Any other blank place makes no value: the text comes back as shown, its blanks kept
// ("18/12/26__", "00:1_:30"), which no date or time check accepts, so a digit is never made up.
// Without a mask, the text as it stands.
QString LetturaMaschera(const QString &maschera, const QString &mostrato);
// Digits typed, but a place other than the hundredths left blank: no value, to be refused.
bool MascheraIncompleta(const QString &maschera, const QString &mostrato);
QString ValoreMascherato(const QLineEdit *campo);
// The places typed together (the two digits of the minutes) around position posto, selected, so
// that digits typed replace them and nothing else.
void SelezionaGruppo(QLineEdit *campo, int posto);
// A time of day: "hh:mm:ss", or "hh:mm:ss:cc" with hundredths; hours 00 to 23, minutes and
// seconds 00 to 59.
bool OrarioDelGiorno(const QString &testo);
// Why what a masked date or time box shows cannot be taken: partly typed, a time that is no time
// of day, a day that does not exist. Empty when it can (a whole value, or no digit at all).
QString RifiutoMaschera(const QLineEdit *campo);

// A text box that takes up to massimo characters (more while a longer stored value is shown
// whole). A key, a paste (keys, the box's menu, the middle button), a drop or an input method's
// text that would go beyond is refused whole with a message, so nothing put in is cut without a
// word and the text kept is the one on screen. In an editable combo box, its line edit.
void LimitaLunghezza(QLineEdit *campo, int massimo);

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
