#pragma once
// The editable grids of the registration windows (crews, checks, fees) share one model: all rows
// of a query are read at once through the window's own connection, so no statement stays open
// while the user works; edits collect in the row being changed and are written when the user
// leaves the row, after the window's row check. The empty row at the bottom (when adding is
// allowed) becomes a new row at the first accepted cell.

#include <QAbstractTableModel>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantMap>
#include <functional>

enum class TipoColonna {
    Testo,  // free text up to `lunghezza` characters (0: no limit)
    Numero, // digits only, at most `lunghezza`; emptied = Null
    Data,   // "dd/mm/yyyy"; emptied = Null
    SiNo,   // a check box over 0 / 1
    Elenco  // a value from the column's list; the cell shows the item's text
};

struct ColonnaGriglia {
    QString campo;
    QString didascalia;
    TipoColonna tipo = TipoColonna::Testo;
    int lunghezza = 0;
    bool nascosta = false;
    bool valoriPrecedenti = false; // offers the values the field holds in any event
};

struct VoceElenco {
    QString testo;
    QVariant valore;
};

class ModelloGriglia : public QAbstractTableModel {
    Q_OBJECT
public:
    // What the delegate of the ui reads to build its editors and paint the rows.
    enum Ruolo {
        RuoloElenco = Qt::UserRole + 1, // QVariantList of {testo, valore} maps: a pick list
        RuoloValoriLiberi,              // QStringList: a drop-down that does not restrict the cell
        RuoloEvidenziata,               // bool: the row is drawn in the warning colours
        RuoloTipo,                      // int(TipoColonna)
        RuoloLunghezza,
    };

    ModelloGriglia(QSqlDatabase conn, QList<ColonnaGriglia> colonne, bool aggiunta,
                   QObject *genitore = nullptr);

    // The query without its ORDER BY, and the field that orders it. Every field is checked
    // against the schema before it reaches the statement text.
    void impostaSorgente(const QString &tabella, const QString &sqlSenzaOrdine,
                         const QVariantList &valori, const QString &campoOrdine);
    // Reads all the rows again; pending edits are dropped.
    void ricarica();

    // Cell check: false refuses the change (the hook tells the user). The row may be the empty
    // bottom row, whose values are all invalid.
    std::function<bool(int riga, const QString &campo, const QVariant &valore)> controllaCella;
    // Row check before a write: may complete the values; false refuses the write.
    std::function<bool(int riga, QVariantMap &valori)> controllaRiga;
    // Writes the row (every value, and which of them changed); for a new row returns its key.
    // Throws db::Errore.
    std::function<QVariant(const QVariantMap &valori, const QVariantMap &modificati, bool nuova)>
        scrivi;
    std::function<void(const QVariant &chiave)> elimina;
    // The values a row starts with when the user begins the bottom row.
    std::function<QVariantMap()> valoriNuovaRiga;
    std::function<bool(const QVariantMap &valori)> evidenzia;

    void impostaChiave(const QString &campo) { chiave_ = campo; }
    void impostaElenco(const QString &campo, const QList<VoceElenco> &voci);
    void impostaValoriLiberi(const QString &campo, const QStringList &valori);
    void impostaSolaLettura(const QString &campo, bool solaLettura);

    int colonnaDi(const QString &campo) const;
    const QList<ColonnaGriglia> &colonne() const { return colonne_; }
    int righeDati() const { return int(righe_.size()); }
    bool rigaAggiunta(int riga) const { return aggiunta_ && riga == righeDati(); }
    bool inSospeso(int riga) const;
    // The value as it stands in the grid (stored, or changed and not yet written).
    QVariant valore(int riga, const QString &campo) const;
    QVariantMap valori(int riga) const;
    // Puts a value into a cell without the cell check (the archive copy); on the bottom row it
    // starts a new row. Returns the row the value went to.
    int impostaValore(int riga, const QString &campo, const QVariant &valore);

    // Writes the row when it holds changes: true when written or nothing to write, false when
    // the row check refused it. Throws db::Errore (the row stays pending).
    bool scriviRiga(int riga);
    // Deletes a stored row at once; a row not yet written is only dropped. Throws db::Errore.
    void eliminaRiga(int riga);

    int rowCount(const QModelIndex &genitore = {}) const override;
    int columnCount(const QModelIndex &genitore = {}) const override;
    QVariant data(const QModelIndex &indice, int ruolo = Qt::DisplayRole) const override;
    QVariant headerData(int sezione, Qt::Orientation orientamento,
                        int ruolo = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &indice) const override;
    bool setData(const QModelIndex &indice, const QVariant &valore, int ruolo = Qt::EditRole) override;
    // Always ascending, by the stored value (a pick list sorts by what it stores).
    void sort(int colonna, Qt::SortOrder ordine = Qt::AscendingOrder) override;

    // The cell's text turned into what the field stores; nullopt when the field cannot hold it.
    std::optional<QVariant> valoreDaTesto(int colonna, const QVariant &testo) const;

signals:
    void rigaScritta(int riga, bool nuova);
    // A value the field cannot hold: the grid's own error text.
    void erroreDati(const QString &testo);

private:
    struct Riga {
        QVariantMap valori;
        QVariantMap modificati;
        bool nuova = false;
    };
    QString testoElenco(const QString &campo, const QVariant &valore) const;
    int aggiungiRiga();

    QSqlDatabase conn_;
    QList<ColonnaGriglia> colonne_;
    bool aggiunta_;
    QString chiave_;
    QString tabella_, sql_, ordine_;
    QVariantList valoriSql_;
    QList<Riga> righe_;
    QHash<QString, QList<VoceElenco>> elenchi_;
    QHash<QString, QStringList> valoriLiberi_;
    QSet<QString> solaLettura_;
};
