#pragma once
// Masked boxes and grid cells (times, dates), all in one place: the mask put on a box, where a
// click puts the caret and what a double-click selects, how what a box shows is read as a value
// or refused, and the grids' editor that writes that value or tells why it cannot.

#include "shell/tempi.h"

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
// Whether a text put into a masked box from outside (a paste, a drop), at position posizione, is
// taken whole where the mask places it, as the same characters typed there would be (a separator
// of the mask in it taken as the one it stands for). Qt would drop, without a word, a character
// no place there takes and what runs past the mask's last place.
enum class TestoInMaschera { Preso, TroppoLungo, NonValido };
TestoInMaschera PosaInMaschera(const QString &maschera, int posizione, const QString &testo);
// The places to type into from posizione to the mask's end.
int PostiDa(const QString &maschera, int posizione);
// Why what a masked date or time box shows cannot be taken: partly typed, a time that is no time
// of day, a day that does not exist. Empty when it can (a whole value, or no digit at all).
QString RifiutoMaschera(const QLineEdit *campo);

// The base of every grid's cell editors (the registration tables, the checks, the staged download,
// the time sheets, the additional penalties): how an editor is read, left and written is decided
// here once, by what the editor is, not by Qt's defaults.
//
// A text editor (a line edit, masked or not, and a list that takes typing, whose list only offers
// earlier values) keeps every key it has a use for: the caret and editing keys (Home, End, Left,
// Right, Backspace, Delete, Ctrl+A, Ctrl+Z) and every printable key. The grid gets from it only the
// keys that leave: Tab, Enter, Escape, and the arrows up and down and Page Up/Down, which it has no
// use for. Nothing else it leaves unused reaches the grid, which would move or act while what is
// typed next went to another cell.
//
// A choice list (a drop-down that takes no typing) changes only by a click in its opened list or
// by its keys once opened (Alt+Down, F4 and Space open it). Closed, it takes no printable key as a
// choice, nor Home or End (its first or last item), and they do not leave it either: refused with
// a beep; the arrows, Page Up/Down and the wheel go to the grid, which moves or scrolls, as over
// any other cell, and no other key reaches the grid.
//
// A lost activation is not a leave: another window taking the focus (a program, a PDF, a message
// over this one) keeps the editor open with what it holds, and so does a list or menu of the
// editor's own. Only a key, a click elsewhere or the window's close (terminaEditorAperto) leave it.
//
// Every editor is left through termina, the one path: it writes through scrivi, called directly,
// which says whether the model took the value; a refused value or a write the model refused or
// failed keeps the editor open with what was typed (the user was told why). A key that moves the
// cursor (the arrows, Page Up/Down) leaves the same way, and moves only once the cell is left; a
// masked value refused so is told and the stored value stays.
//
// Masked cells (times, dates) take their mask from ApplicaMaschera, and a double-click opens them
// with the two digits under the pointer selected. They write what they show (LetturaMaschera), when
// the user changed it and it is a whole value or nothing; a partly typed or impossible value (a
// date with a blank place, a time with a blank hour, minute or second, a time that is no time of
// day) is never written: the user is told and the editor stays open with it. Enter, Tab and the
// close are refused so; a click elsewhere is refused before it acts (the button, heading or cell
// clicked does nothing). An editor the user did not change writes nothing, so passing through the
// cells never rewrites them.
//
// Escape gives the stored value back; when the user had changed the editor, a message says that
// what was typed was not stored.

class DelegatoCelle : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool editorEvent(QEvent *evento, QAbstractItemModel *modello, const QStyleOptionViewItem &opzione,
                     const QModelIndex &i) override;
    // Qt's own commits (the view's cursor set by the program, the view closing) write as termina
    // does, through scrivi.
    void setModelData(QWidget *editor, QAbstractItemModel *modello, const QModelIndex &i) const final;
    // Remembers the cell each editor was opened on: until the view lays its editors out again after
    // the columns moved, an editor can stand over another cell, so where it stands does not say
    // which cell it edits.
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &opzione,
                              const QModelIndex &i) const override;

    // Ends the edit open in vista's current cell, if any, as Enter does, for a window about to
    // close or to show other rows. False when the editor holds a value that cannot be written or
    // was not: the user was told and the editor stays open.
    bool terminaEditorAperto(QAbstractItemView *vista);

protected:
    // A masked line editor for cell i, genitore being the view's viewport.
    QLineEdit *editorMascherato(QWidget *genitore, const QModelIndex &i, const QString &maschera) const;
    bool eventFilter(QObject *o, QEvent *e) override;
    // What editor holds, written to cell i when it is a change: true when nothing needed writing
    // or the model took it; false when it was refused (the user told) or the model refused it or
    // failed (the model told why). The base writes the editor's user property; masked editors
    // write their whole value or refuse it.
    virtual bool scrivi(QWidget *editor, QAbstractItemModel *modello, const QModelIndex &i) const;
    // The one write of a cell: false when the model refused it or failed (it has told the user).
    bool scriviCella(QAbstractItemModel *modello, const QModelIndex &i, const QVariant &valore,
                     int ruolo = Qt::EditRole) const;
    // The grid editor sits in.
    static QAbstractItemView *vistaDi(const QWidget *editor);
    // The cell editor was opened on in vista.
    static QModelIndex cellaDi(const QAbstractItemView *vista, const QWidget *editor);

private:
    // Writes and closes editor with suggerimento; a value that cannot be written is told and
    // keeps the editor open (false).
    bool termina(QWidget *editor, EndEditHint suggerimento);
    // A key that moves the view's cursor: the cell is left first, then the key goes to the view.
    void sposta(QWidget *editor, const QKeyEvent *tasto);
    // The focus went elsewhere within the window: a click or a key of the window's.
    bool lasciato(QWidget *editor, Qt::FocusReason ragione);
    void annulla(QWidget *editor);
    // A key a text editor left unused, come up to its grid's viewport: taken there.
    bool tastoNonUsato(QObject *viewport, QEvent *e);

    // The cell a double-click is opening, and where the pointer was (viewport coordinates).
    mutable QPersistentModelIndex doppioClic_;
    QPoint punto_;
};
