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
// Why what a masked date or time box shows cannot be taken: partly typed, a time that is no time
// of day, a day that does not exist. Empty when it can (a whole value, or no digit at all).
QString RifiutoMaschera(const QLineEdit *campo);

// The base of every grid's cell editors (the registration tables, the checks, the staged download,
// the time sheets): how an editor is read, left and written is decided here once, not by Qt's
// defaults.
//
// Drop-down cells change only by a click in their opened list or by its keys once opened (Alt+Down
// and F4 open it): the arrows, Page Up/Down, Home/End and the wheel over a closed list go to the
// grid, which moves or scrolls, as over any other cell.
//
// A lost activation is not a leave: another window taking the focus (a program, a PDF, a message
// over this one) keeps the editor open with what it holds. Only a key, a click elsewhere or the
// window's close (terminaEditorAperto) leave it.
//
// Masked cells (times, dates) take their mask from ApplicaMaschera, and a double-click opens them
// with the two digits under the pointer selected. They write what they show (LetturaMaschera), when
// the user changed it and it is a whole value or nothing; a partly typed or impossible value (a
// date with a blank place, a time with a blank hour, minute or second, a time that is no time of
// day) is never written: the user is told and the editor stays open with it. Enter, Tab and the
// close are refused so; a click elsewhere is refused before it acts (the button, heading or cell
// clicked does nothing). A move of the view's cursor by a key tells it and the old value stays. An
// editor the user did not change writes nothing, so passing through the cells never rewrites them.
//
// Escape gives the stored value back; when the user had changed the editor, a message says that
// what was typed was not stored.
//
// Every write goes through scriviCella, which keeps whether the model took it: a write the model
// refused or failed keeps an editor left by Enter, Tab or the close open (the model told the user
// why and shows what the file holds).

class DelegatoCelle : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool editorEvent(QEvent *evento, QAbstractItemModel *modello, const QStyleOptionViewItem &opzione,
                     const QModelIndex &i) override;
    void setModelData(QWidget *editor, QAbstractItemModel *modello,
                      const QModelIndex &i) const override;

    // Ends the edit open in vista's current cell, if any, as Enter does, for a window about to
    // close or to show other rows. False when the editor holds a value that cannot be written or
    // was not: the user was told and the editor stays open.
    bool terminaEditorAperto(QAbstractItemView *vista);

protected:
    // A masked line editor for cell i, genitore being the view's viewport.
    QLineEdit *editorMascherato(QWidget *genitore, const QModelIndex &i, const QString &maschera) const;
    bool eventFilter(QObject *o, QEvent *e) override;
    // The one write of a cell: false when the model refused it or failed (it has told the user).
    bool scriviCella(QAbstractItemModel *modello, const QModelIndex &i, const QVariant &valore,
                     int ruolo = Qt::EditRole) const;
    // The grid editor sits in.
    static QAbstractItemView *vistaDi(const QWidget *editor);

private:
    // Writes and closes editor with suggerimento; a value that cannot be written is told and
    // keeps the editor open (false).
    bool termina(QWidget *editor, EndEditHint suggerimento);
    // The focus went elsewhere within the window: a click or a key of the window's.
    bool lasciato(QLineEdit *editor, Qt::FocusReason ragione);
    void annulla(QWidget *editor);

    // The cell a double-click is opening, and where the pointer was (viewport coordinates).
    mutable QPersistentModelIndex doppioClic_;
    QPoint punto_;
    // Whether the last commit reached the model and was taken.
    mutable bool scritta_ = true;
};
