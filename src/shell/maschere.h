#pragma once
// Masked boxes and grid cells (times, dates), all in one place: the mask put on a box, where a
// click puts the caret and what a double-click selects, how what a box shows is read as a value
// or refused, and the grids' editor that writes that value or tells why it cannot.

#include <QPersistentModelIndex>
#include <QPoint>
#include <QString>
#include <QStyledItemDelegate>

class QAbstractItemView;
class QLineEdit;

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

// The grids' masked cells (the times of the time sheets and of the offline reception): the editor
// takes its mask from ApplicaMaschera, and a double-click opens it with the two digits under the
// pointer selected rather than the whole value, which the view selects for a line editor it opens.
//
// Every way out of a masked editor ends the same way here: Enter, Tab, a click elsewhere, a move
// of the view's cursor and the window's close (through termina) write what the editor shows
// (LetturaMaschera), when the user changed it and it is a whole value or nothing. A partly typed
// or impossible value (a date with a blank place, a time with a blank hour, minute or second, an
// hour of 24 or more) is never written: the user is told, and the old value stays. Enter, Tab and
// termina keep the editor open for a correction; a click elsewhere closes it. An editor the user
// did not change writes nothing, so passing through the cells never rewrites them.

class DelegatoMascherato : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool editorEvent(QEvent *evento, QAbstractItemModel *modello, const QStyleOptionViewItem &opzione,
                     const QModelIndex &i) override;
    void setModelData(QWidget *editor, QAbstractItemModel *modello,
                      const QModelIndex &i) const override;

    // Ends the edit open in vista's current cell, if any, as Enter does, for a window about to
    // close or to show other rows. False when the editor holds a value that cannot be written:
    // the user was told and the editor stays open.
    bool terminaEditorAperto(QAbstractItemView *vista);

protected:
    // A masked line editor for cell i, genitore being the view's viewport.
    QLineEdit *editorMascherato(QWidget *genitore, const QModelIndex &i, const QString &maschera) const;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    // Writes and closes editor with suggerimento; a value that cannot be written is told and
    // keeps the editor open (false).
    bool termina(QLineEdit *editor, EndEditHint suggerimento);

    // The cell a double-click is opening, and where the pointer was (viewport coordinates).
    mutable QPersistentModelIndex doppioClic_;
    QPoint punto_;
};
