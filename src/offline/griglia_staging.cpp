/*
 * Lets a table view show and edit the rows of TempRil, with the database rather than the model's
 * cache as the authority. Each change is a statement keyed by IDTmp, followed by a fresh read of
 * the row or of the whole table, so row numbers and indexes do not outlive a change. The delegate
 * chooses an editor by column and hands back raw values, keys or digits, which data() turns into
 * names and times for display. caricaElenchi has to run before tests and crews can be shown or
 * chosen, and aggiorna before there are rows.
 */
#include "offline/griglia_staging.h"

#include "shell/maschere.h"
#include "shell/db.h"
#include "platform/messaggi.h"
#include "shell/errore_sqlite.h"
#include "timing/formato_orario.h"
#include "timing/vista_foglio_tempi.h"

#include <QComboBox>
#include <QSqlError>
#include <QSqlRecord>
#include <QLineEdit>
#include <QTableView>

// Selects nothing yet: the rows come with the first aggiorna(). The titles follow the order of
// ColonnaStaging.
ModelloStaging::ModelloStaging(QObject *genitore, const QSqlDatabase &conn)
    : QSqlTableModel(genitore, conn)
{
    setTable(QStringLiteral("TempRil"));
    setEditStrategy(OnFieldChange);
    const char *titoli[] = {"IDTmp", "Prova", "Equipaggio", "Tempo Start", "Tempo Passaggio", "Num"};
    for (int c = 0; c < 6; ++c)
        setHeaderData(c, Qt::Horizontal, QString::fromUtf8(titoli[c]));
}

// Both lists are emptied first, so a repeated call does not double them. These queries name no
// connection, unlike the statements on TempRil, which run on the model's own.
void ModelloStaging::caricaElenchi()
{
    prove_.clear();
    equipaggi_.clear();
    QSqlQuery q = db::esegui(
        QStringLiteral("SELECT IDPro, ifnull(Nom,'') FROM Prove WHERE IDMan_FK=? ORDER BY IDPro"),
        {IDManCorrente});
    while (q.next()) prove_.push_back({q.value(0).toInt(), q.value(1).toString()});
    // The ifnull calls matter because one null part would make the whole joined text null: number
    // 12 with surname Uno and no second surname gives "12-Uno-".
    q = db::esegui(QStringLiteral("SELECT IDEqu, ifnull(Num,'') || '-' || ifnull(Cog,'') || '-' || "
                                  "ifnull(CogNav,'') FROM Equipaggi WHERE IDMan_FK=? ORDER BY Num"),
                   {IDManCorrente});
    while (q.next()) equipaggi_.push_back({q.value(0).toInt(), q.value(1).toString()});
}

// Any column other than StgProva gets the crews, so callers check the column first.
const ElencoValori &ModelloStaging::elenco(int colonna) const
{
    return colonna == StgProva ? prove_ : equipaggi_;
}

void ModelloStaging::aggiorna()
{
    // The model's own statement goes round the db layer: it waits for a write of ours as that
    // layer's do, before it begins.
    AttendiScrittureAParteInInterfaccia();
    if (!select()) throw db::ErroreSQLite(lastError());
    while (canFetchMore()) fetchMore();
}

void ModelloStaging::ordina(OrdineStaging ordine)
{
    ordine_ = ordine;
    aggiorna();
}

// select() asks for this clause each time it builds its statement, so the order chosen in ordina()
// holds for later reads too.
QString ModelloStaging::orderByClause() const { return OrdinamentoStaging(ordine_); }

void ModelloStaging::aggiungiRiga()
{
    db::esegui(QStringLiteral("INSERT INTO TempRil DEFAULT VALUES"), {}, database());
    aggiorna();
}

void ModelloStaging::eliminaRighe(const QList<int> &righe)
{
    // By key, read before anything goes: the rows move as the table is read again.
    QVariantList chiavi;
    for (int r : righe) chiavi << index(r, StgID).data(Qt::EditRole);
    // One transaction for all the rows: an error in any delete leaves before commit() is reached.
    db::Transazione t(database());
    for (const QVariant &chiave : chiavi)
        db::esegui(QStringLiteral("DELETE FROM TempRil WHERE IDTmp=?"), {chiave}, database());
    t.commit();
    aggiorna();
}

// Any column but StgTPar empties TArr, so the caller must have made sure that the cell is a time.
// The table is read again at the end, after which the index passed in may point at another
// passage.
void ModelloStaging::svuotaTempo(const QModelIndex &cella)
{
    const QString campo = cella.column() == StgTPar ? QStringLiteral("TPar") : QStringLiteral("TArr");
    db::esegui(QStringLiteral("UPDATE TempRil SET %1=NULL WHERE IDTmp=?").arg(campo),
               {index(cella.row(), StgID).data(Qt::EditRole)}, database());
    aggiorna();
}

QVariant ModelloStaging::data(const QModelIndex &i, int ruolo) const
{
    // The stored value, whatever role was asked for: the key of a test or crew, or the digits of a
    // time.
    const QVariant v = QSqlTableModel::data(i, Qt::EditRole);
    // A crew's or a test's name can be longer than its column: elided, whole on pointing.
    if (ruolo == Qt::ToolTipRole && (i.column() == StgProva || i.column() == StgEquipaggio))
        return data(i, Qt::DisplayRole);
    // The edit role stays raw, which is what lets the delegate find the current key in its list.
    if (ruolo != Qt::DisplayRole) return QSqlTableModel::data(i, ruolo);
    switch (i.column()) {
    case StgProva:
    case StgEquipaggio:
        // A null or a key absent from the list shows as an empty cell, not as a number.
        for (const auto &[id, testo] : elenco(i.column()))
            if (!v.isNull() && id == v.toInt()) return testo;
        return QString();
    case StgTPar:
    case StgTArr: return FormattaOrario(v.toString());
    default: return v;
    }
}

bool ModelloStaging::setData(const QModelIndex &i, const QVariant &valore, int ruolo)
{
    // The key column and the other roles are left to the base class; the statement below is only
    // for edits of the remaining columns.
    if (ruolo != Qt::EditRole || !i.isValid() || i.column() == StgID)
        return QSqlTableModel::setData(i, valore, ruolo);
    // A column name cannot be a bound parameter, so it is taken from the model's own record and
    // put into the text; the value itself is bound.
    const QString campo = record().fieldName(i.column());
    bool scritto = true;
    try {
        db::esegui(QStringLiteral("UPDATE TempRil SET [%1]=? WHERE IDTmp=?").arg(campo),
                   {valore, index(i.row(), StgID).data(Qt::EditRole)}, database());
    } catch (const db::Errore &e) {
        MostraErroreTempi(e);
        scritto = false;
    }
    // Only this row is read again, so an edited passage keeps its place in the grid until the next
    // aggiorna(), even if its new value sorts elsewhere.
    selectRow(i.row());
    return scritto;
}

void CancellaDallaGriglia(QTableView *griglia, ModelloStaging *modello)
{
    QList<int> righe;
    // selectedRows() returns only rows selected across all their columns; a few cells picked in a
    // row do not count as a passage.
    for (const QModelIndex &i : griglia->selectionModel()->selectedRows()) righe << i.row();
    if (!righe.isEmpty()) {
        const QString domanda = righe.size() == 1
                                    ? QStringLiteral("Cancellare il Passaggio Selezionato ?")
                                    : QStringLiteral("Cancellare i %1 Passaggi Selezionati ?").arg(righe.size());
        if (DomandaNo(QStringLiteral("Conferma Cancellazione"), domanda)) modello->eliminaRighe(righe);
        return;
    }
    const QModelIndex cella = griglia->currentIndex();
    if (!cella.isValid() || (cella.column() != StgTPar && cella.column() != StgTArr)) return;
    if (!ConfermaCancellazioneTempo()) return;
    // Read before the time is emptied, because the row number may belong to another passage once
    // the table has been read again.
    const QVariant chiave = modello->index(cella.row(), StgID).data(Qt::EditRole);
    modello->svuotaTempo(cella);
    // The passage stays current, wherever the grid's order has now put it.
    for (int r = 0; r < modello->rowCount(); ++r)
        if (modello->index(r, StgID).data(Qt::EditRole) == chiave)
            griglia->setCurrentIndex(modello->index(r, cella.column()));
}

QWidget *DelegatoStaging::createEditor(QWidget *genitore, const QStyleOptionViewItem &opzione,
                                       const QModelIndex &i) const
{
    if (i.column() == StgProva || i.column() == StgEquipaggio) {
        auto *cbo = new QComboBox(genitore);
        // The key travels as the item's data, and scrivi() stores that, not the text shown.
        for (const auto &[id, testo] : modello_->elenco(i.column())) cbo->addItem(testo, id);
        return cbo;
    }
    if (i.column() == StgTPar || i.column() == StgTArr)
        return editorMascherato(genitore, i, QStringLiteral("99:99:99:99"));
    return QStyledItemDelegate::createEditor(genitore, opzione, i);
}

void DelegatoStaging::setEditorData(QWidget *editor, const QModelIndex &i) const
{
    if (auto *cbo = qobject_cast<QComboBox *>(editor)) {
        // A null or unlisted key gives index -1: the box opens with nothing chosen, and scrivi()
        // then writes nothing unless the user picks a value.
        cbo->setCurrentIndex(cbo->findData(i.data(Qt::EditRole).toInt()));
        return;
    }
    if (auto *campo = qobject_cast<QLineEdit *>(editor)) {
        // As the cell shows it: digits laid out from the right, no time as no digits.
        const QString cifre = CifreDi(i.data(Qt::EditRole).toString());
        // Stored digits 12345 become 00012345, which the mask lays out as 00:01:23:45; without the
        // padding they would fill it from the left as 12:34:5.
        campo->setText(cifre.isEmpty() ? cifre : cifre.rightJustified(8, QLatin1Char('0')));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, i);
}

bool DelegatoStaging::scrivi(QWidget *editor, QAbstractItemModel *modello, const QModelIndex &i) const
{
    if (auto *cbo = qobject_cast<QComboBox *>(editor)) {
        // Only a listed value is taken, and only a change is written.
        const QVariant prima = i.data(Qt::EditRole);
        // Null is tested apart because it converts to 0, which would otherwise compare equal to a
        // key of 0. With nothing to write the result is still true.
        if (cbo->currentIndex() >= 0 && (prima.isNull() || cbo->currentData().toInt() != prima.toInt()))
            return scriviCella(modello, i, cbo->currentData());
        return true;
    }
    // The times: the masked editor's whole value, as the base writes it.
    return DelegatoCelle::scrivi(editor, modello, i);
}
