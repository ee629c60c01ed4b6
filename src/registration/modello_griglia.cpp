/*
 * Keeps all rows of one query in memory and lets a view edit them, each row as a map of stored
 * values with a map of changes laid over it. impostaSorgente keeps the statement and ricarica
 * fills the rows; setData converts the input with valoreDaTesto, asks the cell check and passes
 * the value to impostaValore, which touches only the changes. scriviRiga hands both to the write
 * hook and then folds the changes into the stored values. The bottom row counted by rowCount has
 * no entry in righe_, so a row number must be compared with righeDati() before it indexes the
 * list. The key field must be set before rows are written or deleted.
 */
#include "registration/modello_griglia.h"

#include "registration/colonne.h"
#include "shell/date.h"
#include "shell/db.h"

#include <QRegularExpression>
#include <QSqlRecord>

ModelloGriglia::ModelloGriglia(QSqlDatabase conn, QList<ColonnaGriglia> colonne, bool aggiunta,
                               QObject *genitore)
    : QAbstractTableModel(genitore), conn_(conn), colonne_(std::move(colonne)), aggiunta_(aggiunta)
{
}

void ModelloGriglia::impostaSorgente(const QString &tabella, const QString &sqlSenzaOrdine,
                                     const QVariantList &valori, const QString &campoOrdine)
{
    tabella_ = tabella;
    sql_ = sqlSenzaOrdine;
    valoriSql_ = valori;
    // A field name cannot be bound like a value, it becomes part of the statement text; ricarica
    // relies on ordine_ having passed this check here or in sort.
    ordine_ = ColonnaVerificata(tabella, campoOrdine);
    ricarica();
}

void ModelloGriglia::ricarica()
{
    QSqlQuery q = db::esegui(sql_ + QStringLiteral(" ORDER BY [%1]").arg(ordine_), valoriSql_, conn_);
    QList<Riga> righe;
    while (q.next()) {
        const QSqlRecord r = q.record();
        Riga riga;
        // Fields without a grid column are kept too, so the hooks can read them, the key included.
        // The map distinguishes case: values are found only under the name the query gives.
        for (int i = 0; i < r.count(); ++i) riga.valori.insert(r.fieldName(i), r.value(i));
        righe << riga;
    }
    // The reset starts only once the rows are read, so an exception during the query would leave
    // the old rows and the views as they were.
    beginResetModel();
    righe_ = std::move(righe);
    endResetModel();
}

void ModelloGriglia::impostaElenco(const QString &campo, const QList<VoceElenco> &voci)
{
    elenchi_.insert(campo, voci);
    const int c = colonnaDi(campo);
    // The cells show the item's text, so a new list changes what the column displays though no
    // value has changed.
    if (c >= 0 && rowCount() > 0) emit dataChanged(index(0, c), index(rowCount() - 1, c));
}

void ModelloGriglia::impostaValoriLiberi(const QString &campo, const QStringList &valori)
{
    valoriLiberi_.insert(campo, valori);
}

void ModelloGriglia::impostaSolaLettura(const QString &campo, bool solaLettura)
{
    if (solaLettura) solaLettura_.insert(campo);
    else solaLettura_.remove(campo);
}

int ModelloGriglia::colonnaDi(const QString &campo) const
{
    for (int i = 0; i < colonne_.size(); ++i)
        if (colonne_.at(i).campo.compare(campo, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

bool ModelloGriglia::inSospeso(int riga) const
{
    if (riga < 0 || riga >= righeDati()) return false;
    const Riga &r = righe_.at(riga);
    // A new row is pending even without changes, since nothing of it is stored yet.
    return r.nuova || !r.modificati.isEmpty();
}

QVariant ModelloGriglia::valore(int riga, const QString &campo) const
{
    if (riga < 0 || riga >= righeDati()) return {};
    const Riga &r = righe_.at(riga);
    // The lookup tells "changed to Null" from "not changed": a stored 5 that the user emptied
    // gives Null here, not 5.
    const auto m = r.modificati.constFind(campo);
    return m != r.modificati.cend() ? *m : r.valori.value(campo);
}

QVariantMap ModelloGriglia::valori(int riga) const
{
    if (riga < 0 || riga >= righeDati()) return {};
    QVariantMap v = righe_.at(riga).valori;
    const QVariantMap &m = righe_.at(riga).modificati;
    for (auto it = m.cbegin(); it != m.cend(); ++it) v.insert(it.key(), it.value());
    return v;
}

int ModelloGriglia::aggiungiRiga()
{
    // With 3 data rows r is 3, the number the bottom row already had; the view gains row 4 as the
    // new bottom row, and row 3 is only repainted.
    const int r = righeDati();
    Riga nuova;
    nuova.nuova = true;
    // Starting values count as changes, so they reach the write hook as such.
    if (valoriNuovaRiga) nuova.modificati = valoriNuovaRiga();
    // The bottom row becomes the new row; a fresh bottom row appears under it.
    beginInsertRows({}, r + 1, r + 1);
    righe_ << nuova;
    endInsertRows();
    emit dataChanged(index(r, 0), index(r, columnCount() - 1));
    return r;
}

int ModelloGriglia::impostaValore(int riga, const QString &campo, const QVariant &valore)
{
    if (rigaAggiunta(riga)) riga = aggiungiRiga();
    if (riga < 0 || riga >= righeDati()) return -1;
    righe_[riga].modificati.insert(campo, valore);
    // A field without a column is still stored and written; there is just no cell to repaint.
    const int c = colonnaDi(campo);
    if (c >= 0) emit dataChanged(index(riga, c), index(riga, c));
    return riga;
}

bool ModelloGriglia::scriviRiga(int riga)
{
    if (!inSospeso(riga)) return true;
    // The row check works on a copy, so a refusal leaves the row as it was.
    QVariantMap tutti = valori(riga);
    if (controllaRiga && !controllaRiga(riga, tutti)) return false;
    Riga &r = righe_[riga];
    QVariantMap modificati = r.modificati;
    // What the row check completed is written as a change too.
    for (auto it = tutti.cbegin(); it != tutti.cend(); ++it) {
        // Null is compared apart because a Null number can compare equal to 0. Changes already
        // noted stay in the map even when the user has typed the stored value back.
        const QVariant prima = r.valori.value(it.key());
        if (!r.valori.contains(it.key()) || prima != it.value() || prima.isNull() != it.value().isNull())
            modificati.insert(it.key(), it.value());
    }
    const bool nuova = r.nuova;
    // Nothing in the row is altered before the hook returns: if it throws, the changes and the
    // new-row mark are still there for another attempt.
    const QVariant chiave = scrivi(tutti, modificati, nuova);
    r.valori = tutti;
    // eliminaRiga looks for the key among the stored values, so the one just assigned has to be
    // put there.
    if (nuova) r.valori.insert(chiave_, chiave);
    r.modificati.clear();
    r.nuova = false;
    emit dataChanged(index(riga, 0), index(riga, columnCount() - 1));
    emit rigaScritta(riga, nuova);
    return true;
}

void ModelloGriglia::eliminaRiga(int riga)
{
    if (riga < 0 || riga >= righeDati()) return;
    // The hook runs before the row leaves the list, so a failed deletion keeps it visible. The key
    // is taken from the stored values, not from a pending change.
    if (!righe_.at(riga).nuova && elimina) elimina(righe_.at(riga).valori.value(chiave_));
    beginRemoveRows({}, riga, riga);
    righe_.removeAt(riga);
    endRemoveRows();
}

int ModelloGriglia::rowCount(const QModelIndex &genitore) const
{
    return genitore.isValid() ? 0 : righeDati() + (aggiunta_ ? 1 : 0);
}

int ModelloGriglia::columnCount(const QModelIndex &genitore) const
{
    return genitore.isValid() ? 0 : int(colonne_.size());
}

QString ModelloGriglia::testoElenco(const QString &campo, const QVariant &valore) const
{
    if (valore.isNull()) return {};
    // Compared as text, so that a stored number 3 matches a list value "3".
    for (const VoceElenco &v : elenchi_.value(campo))
        if (v.valore.toString() == valore.toString()) return v.testo;
    // A stored value the list does not hold (a group since deleted) shows as it is stored.
    return valore.toString();
}

QVariant ModelloGriglia::data(const QModelIndex &indice, int ruolo) const
{
    if (!indice.isValid()) return {};
    const ColonnaGriglia &c = colonne_.at(indice.column());
    const int r = indice.row();
    switch (ruolo) {
    case Qt::DisplayRole: {
        // The check box alone shows the state; text here would put a 0 or 1 beside it.
        if (c.tipo == TipoColonna::SiNo) return {};
        const QVariant v = valore(r, c.campo);
        if (c.tipo == TipoColonna::Elenco) return testoElenco(c.campo, v);
        return v.isNull() ? QVariant() : QVariant(v.toString());
    }
    case Qt::EditRole:
        return valore(r, c.campo);
    case Qt::ToolTipRole:
        // A column narrower than a long name elides it; pointing at it shows it whole.
        return data(indice, Qt::DisplayRole);
    case Qt::CheckStateRole:
        if (c.tipo != TipoColonna::SiNo || rigaAggiunta(r)) return {};
        return valore(r, c.campo).toInt() ? Qt::Checked : Qt::Unchecked;
    case RuoloElenco: {
        if (c.tipo != TipoColonna::Elenco) return {};
        QVariantList voci;
        for (const VoceElenco &v : elenchi_.value(c.campo))
            voci << QVariantMap{{QStringLiteral("testo"), v.testo}, {QStringLiteral("valore"), v.valore}};
        return voci;
    }
    case RuoloValoriLiberi:
        return c.valoriPrecedenti ? QVariant(valoriLiberi_.value(c.campo)) : QVariant();
    case RuoloEvidenziata:
        // The bottom row has no values to judge and is never highlighted.
        return r < righeDati() && evidenzia && evidenzia(valori(r));
    case RuoloTipo:
        return int(c.tipo);
    case RuoloLunghezza:
        return c.lunghezza;
    default:
        return {};
    }
}

QVariant ModelloGriglia::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const
{
    if (ruolo != Qt::DisplayRole) return {};
    if (orientamento == Qt::Horizontal)
        return sezione >= 0 && sezione < colonne_.size() ? colonne_.at(sezione).didascalia : QString();
    return rigaAggiunta(sezione) ? QStringLiteral("*") : QString();
}

Qt::ItemFlags ModelloGriglia::flags(const QModelIndex &indice) const
{
    if (!indice.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const ColonnaGriglia &c = colonne_.at(indice.column());
    // Tested before the column type, so read-only blocks check boxes as well.
    if (solaLettura_.contains(c.campo)) return f;
    if (c.tipo == TipoColonna::SiNo) return rigaAggiunta(indice.row()) ? f : f | Qt::ItemIsUserCheckable;
    return f | Qt::ItemIsEditable;
}

std::optional<QVariant> ModelloGriglia::valoreDaTesto(int colonna, const QVariant &testo) const
{
    // Three outcomes: a value, a Null that empties the field, or nullopt for a refusal.
    const ColonnaGriglia &c = colonne_.at(colonna);
    if (c.tipo == TipoColonna::SiNo) return QVariant(testo.toBool() ? 1 : 0);
    if (c.tipo == TipoColonna::Elenco) {
        if (testo.isNull()) return QVariant();
        for (const VoceElenco &v : elenchi_.value(c.campo))
            if (v.valore.toString() == testo.toString()) return v.valore;
        return std::nullopt;
    }
    // For dates this copy is stripped only to see whether anything was typed: "__/__/____" gives
    // Null, while "01/05/1960" is returned with its slashes. Whether the day exists is not decided
    // here.
    QString t = testo.toString();
    if (c.tipo == TipoColonna::Data) {
        // The masked editor hands its separators and prompts back when nothing was typed.
        if (t.remove(QRegularExpression(QStringLiteral("[/_ ]"))).isEmpty()) return QVariant();
        // A blank left inside a typed date stays, so that the date check refuses it: taken out,
        // "1_/05/1960" would read as the 1st.
        return QVariant(testo.toString().trimmed());
    }
    if (c.tipo == TipoColonna::Numero) {
        t = t.trimmed();
        if (t.isEmpty()) return QVariant();
        // Signs and decimal separators are refused. With a length of 4, "0123" becomes 123 and
        // "12345" is refused.
        static const QRegularExpression cifre(QStringLiteral("^[0-9]+$"));
        if (!cifre.match(t).hasMatch() || (c.lunghezza > 0 && t.size() > c.lunghezza))
            return std::nullopt;
        return QVariant(t.toLongLong());
    }
    // Text is not trimmed, and emptied text is stored as an empty string, not as Null.
    if (c.lunghezza > 0 && t.size() > c.lunghezza) return std::nullopt;
    return QVariant(t);
}

bool ModelloGriglia::setData(const QModelIndex &indice, const QVariant &valore, int ruolo)
{
    if (!indice.isValid() || !(flags(indice) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const ColonnaGriglia &c = colonne_.at(indice.column());
    QVariant ingresso = valore;
    // Only Qt::Checked counts as ticked; valoreDaTesto then turns the boolean into 1 or 0.
    if (ruolo == Qt::CheckStateRole) ingresso = valore.toInt() == Qt::Checked;
    else if (ruolo != Qt::EditRole) return false;

    const std::optional<QVariant> v = valoreDaTesto(indice.column(), ingresso);
    if (!v) {
        emit erroreDati(QStringLiteral("Il valore \"%1\" non è valido per la colonna %2.")
                            .arg(ingresso.toString(), c.didascalia));
        return false;
    }
    const int r = indice.row();
    const QVariant prima = this->valore(r, c.campo);
    // Nothing typed into the bottom row is no change either: crossing it starts no row.
    const bool invariato = rigaAggiunta(r)
        ? v->isNull() || (v->typeId() == QMetaType::QString && v->toString().isEmpty())
        : prima == *v && prima.isNull() == v->isNull();
    if (invariato) return true;
    // Asked before impostaValore, so a value refused on the bottom row does not start a new row.
    if (controllaCella && !controllaCella(r, c.campo, *v)) return false;
    impostaValore(r, c.campo, *v);
    return true;
}

void ModelloGriglia::sort(int colonna, Qt::SortOrder)
{
    if (colonna < 0 || colonna >= colonne_.size()) return;
    // The order is kept for later reloads. Since the rows are read again, a pending row must be
    // written before sorting if its changes are to survive.
    ordine_ = ColonnaVerificata(tabella_, colonne_.at(colonna).campo);
    ricarica();
}
