#pragma once
// The editable grid of the registration windows over a ModelloGriglia: editors by column kind
// (pick lists, drop-downs of earlier values, masked dates, digits only, also for pasted text),
// a row written when the user leaves it, a refused row brought back to its key cell, data errors
// told in a box, rows deleted with the Delete key when whole rows are selected (after the
// window's question, when it has one), the arrows moving between rows from every kind of cell,
// and the layout kept in a file.

#include "shell/maschere.h"

#include <QTableView>
#include <functional>

class ModelloGriglia;
class QComboBox;

class DelegatoGriglia : public DelegatoCelle {
    Q_OBJECT
public:
    using DelegatoCelle::DelegatoCelle;
    QWidget *createEditor(QWidget *genitore, const QStyleOptionViewItem &opzioni,
                          const QModelIndex &indice) const override;
    void setEditorData(QWidget *editor, const QModelIndex &indice) const override;

protected:
    bool scrivi(QWidget *editor, QAbstractItemModel *modello, const QModelIndex &indice) const override;
    void initStyleOption(QStyleOptionViewItem *opzioni, const QModelIndex &indice) const override;
    bool eventFilter(QObject *oggetto, QEvent *evento) override;
};

class GrigliaModifica : public QTableView {
    Q_OBJECT
public:
    explicit GrigliaModifica(QWidget *genitore = nullptr);

    void impostaModello(ModelloGriglia *modello);
    ModelloGriglia *modello() const { return modello_; }
    // The cell a refused row returns to (the crew number).
    void impostaCampoRitorno(const QString &campo) { campoRitorno_ = campo; }
    // conferma, when given, is asked before selected rows go, with how many; false keeps them.
    void consentiEliminazione(bool consenti, std::function<bool(int)> conferma = {})
    {
        eliminazione_ = consenti;
        confermaEliminazione_ = std::move(conferma);
    }

    // Commits the open editor and writes the current row, then any other row holding changes;
    // false when a row was refused or could not be written (the user was told).
    bool scriviRigaCorrente();
    // Makes the row's cell of campo current and opens it for editing (after the event in hand).
    void tornaA(int riga, const QString &campo);

    bool caricaLayout(const QString &file);
    bool salvaLayout(const QString &file) const;

    // Keys as in a spreadsheet: Enter moves down as Down does, both committing the cell first, and
    // going down into the empty bottom row lands on its first cell; a key typed into a cell
    // reached by keyboard replaces its text, F2 or a double click edit it keeping the text.
    void impostaTastieraFoglio(bool attiva) { foglio_ = attiva; }
    bool tastieraFoglio() const { return foglio_; }
    using QTableView::edit;

protected:
    void keyPressEvent(QKeyEvent *evento) override;
    bool edit(const QModelIndex &indice, EditTrigger causa, QEvent *evento) override;
    QModelIndex moveCursor(CursorAction azione, Qt::KeyboardModifiers modificatori) override;

private:
    // Ends the open edit as Enter does: false when its value was refused or not written.
    bool confermaEditor();
    bool scrivi(int riga);

    ModelloGriglia *modello_ = nullptr;
    QString campoRitorno_;
    bool eliminazione_ = false;
    std::function<bool(int)> confermaEliminazione_;
    bool scrivendo_ = false;
    bool foglio_ = false;
};

// The editor of a cell with a list of earlier values: any text may be typed, a value of the list
// is taken only when picked from it.
QComboBox *EditorValoriPrecedenti(QWidget *genitore, const QStringList &valori, int lunghezza);

// The grid's own error text, in the box every registration grid shows it in.
void MostraErroreGriglia(const QString &testo);
