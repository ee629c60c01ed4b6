#pragma once
// The staging grid of the reception windows: the rows of TempRil on a connection of the window's
// own, every row fetched at once so no statement keeps the file locked while the operator works.
// The test and crew columns show names through the event's lists and offer only listed values;
// the time columns show typed digits laid out as a time and store them so.

#include "offline/salvataggio.h"
#include "shell/maschere.h"

#include <QSqlTableModel>
#include <QList>
#include <utility>
#include <vector>

// Columns of TempRil as the model holds them.
enum ColonnaStaging { StgID = 0, StgProva = 1, StgEquipaggio = 2, StgTPar = 3, StgTArr = 4, StgNum = 5 };

// A value list: stored key and shown text, in the order offered.
using ElencoValori = std::vector<std::pair<qint32, QString>>;

class ModelloStaging final : public QSqlTableModel {
public:
    ModelloStaging(QObject *genitore, const QSqlDatabase &conn);

    // The current event's tests by IDPro and crews by Num. Throws db::Errore.
    void caricaElenchi();
    const ElencoValori &elenco(int colonna) const;

    // Reads every row again in the current order.
    void aggiorna();
    void ordina(OrdineStaging ordine);
    OrdineStaging ordine() const { return ordine_; }

    // A new empty row at the end; the removal of rows; one time emptied (Null, as a side not
    // received). Throw db::Errore.
    void aggiungiRiga();
    void eliminaRighe(const QList<int> &righe);
    void svuotaTempo(const QModelIndex &cella);

    QVariant data(const QModelIndex &i, int ruolo = Qt::DisplayRole) const override;
    // A cell is written at once by the row's key, through the database layer as the time sheets
    // write: a failure (a full disk) is told in the sheets' words, and the row is read again so
    // that the grid shows what the file holds, never a value kept only in the model's cache.
    bool setData(const QModelIndex &i, const QVariant &valore, int ruolo = Qt::EditRole) override;

protected:
    QString orderByClause() const override;

private:
    OrdineStaging ordine_ = OrdineStaging::Inserimento;
    ElencoValori prove_;
    ElencoValori equipaggi_;
};

class QTableView;

// The Delete key on the grid between edits. Rows selected whole by their selectors are the
// passages it deletes, after a question; otherwise a time cell is emptied after the time sheets'
// own question, and a test or crew cell is left alone: one key never takes a whole passage the
// user did not pick as one. Throws db::Errore.
void CancellaDallaGriglia(QTableView *griglia, ModelloStaging *modello);

class DelegatoStaging final : public DelegatoCelle {
public:
    DelegatoStaging(ModelloStaging *modello, QObject *genitore)
        : DelegatoCelle(genitore), modello_(modello)
    {
    }
    QWidget *createEditor(QWidget *genitore, const QStyleOptionViewItem &opzione,
                          const QModelIndex &i) const override;
    void setEditorData(QWidget *editor, const QModelIndex &i) const override;

protected:
    bool scrivi(QWidget *editor, QAbstractItemModel *modello, const QModelIndex &i) const override;

private:
    ModelloStaging *modello_;
};
