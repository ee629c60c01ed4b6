#include "registration/frmIscrizioniRapido.h"

#include "platform/cursore.h"
#include "platform/messaggi.h"
#include "registration/campi_equipaggio.h"
#include "registration/colonne.h"
#include "registration/equipaggi.h"
#include "registration/frmRicercaAnagrafica.h"
#include "registration/griglia_modifica.h"
#include "registration/valori_precedenti.h"
#include "shell/ingrandita.h"
#include "shell/aiuti.h"
#include "shell/database.h"
#include "shell/db.h"
#include "shell/elenchi_manifestazione.h"
#include "shell/manifestazione.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

enum class Elenco { Nessuno, Gruppi, Squadre, Valori };

struct ColonnaGriglia {
    const char *titolo;
    const char *campo;
    int massimo; // 0: no limit of its own
    bool cifre;  // digits only; emptied: no value (Null)
    Elenco elenco;
    bool maiuscoloInCopia; // the archive copy brings it in capitals
    bool copiata;
};

const ColonnaGriglia Colonne[] = {
    {"IDMan_FK", "IDMan_FK", 0, false, Elenco::Nessuno, false, false},
    {"Num.", "Num", 3, true, Elenco::Nessuno, false, false},
    {"Cognome", "Cog", 50, false, Elenco::Valori, true, true},
    {"Nome", "Nom", 50, false, Elenco::Valori, true, true},
    {"Raggrup.", "IDGru_FK", 0, false, Elenco::Gruppi, false, false},
    {"Squadra", "IDSqu_FK", 0, false, Elenco::Squadre, false, false},
    {"Club", "Clu", 50, false, Elenco::Valori, true, true},
    {"Marca", "Mar", 50, false, Elenco::Valori, true, true},
    {"Modello", "Mod", 50, false, Elenco::Valori, true, true},
    {"Anno", "Ann", 4, true, Elenco::Nessuno, false, true},
    {"Cilindr.", "Cil", 5, true, Elenco::Nessuno, false, true},
    {"Omolog. ASI", "Omo", 20, false, Elenco::Nessuno, false, true},
    {"Cognome Nav.", "CogNav", 50, false, Elenco::Valori, true, true},
    {"Nome Nav.", "NomNav", 50, false, Elenco::Valori, true, true},
};
constexpr int NumeroColonne = int(std::size(Colonne));
enum { ColIDMan = 0, ColNum = 1, ColGruppo = 4, ColSquadra = 5, ColAnno = 9 };

// The crew's key sits in the number cell; a row without it is a crew not stored yet.
constexpr int RuoloIDEqu = Qt::UserRole + 1;
constexpr int RuoloModificata = Qt::UserRole + 2;
// The key a group or team cell stands for.
constexpr int RuoloChiave = Qt::UserRole;

const QString Attenzione = QStringLiteral("Attenzione");

QString fileLayout() { return QDir(PercorsoDati).filePath(QStringLiteral("GrIsSetRap.grx")); }

QString nomeDi(const QList<std::pair<QString, qint32>> &elenco, qint32 id)
{
    for (const auto &[nome, chiave] : elenco)
        if (chiave == id) return nome;
    return QString();
}

// A column narrower than a long name elides it; pointing at it shows it whole.
class ModelloIscrizioniRapido final : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;
    QVariant data(const QModelIndex &indice, int ruolo) const override
    {
        return QStandardItemModel::data(indice, ruolo == Qt::ToolTipRole ? int(Qt::DisplayRole) : ruolo);
    }
};

} // namespace

// The editors of the grid's cells: pick lists for group and team, earlier values for the names
// and the vehicle, digits for the numbers; a value is taken only when the window accepts it. The
// keys between cells are the registration grids' own.
class DelegatoIscrizioniRapido final : public DelegatoGriglia {
public:
    explicit DelegatoIscrizioniRapido(frmIscrizioniRapido *f) : DelegatoGriglia(f), f_(f) {}

    QWidget *createEditor(QWidget *genitore, const QStyleOptionViewItem &,
                          const QModelIndex &indice) const override
    {
        const ColonnaGriglia &c = Colonne[indice.column()];
        if (c.elenco == Elenco::Gruppi || c.elenco == Elenco::Squadre) {
            auto *combo = new QComboBox(genitore);
            for (const auto &[nome, id] : c.elenco == Elenco::Gruppi ? f_->gruppi_ : f_->squadre_)
                combo->addItem(nome, id);
            return combo;
        }
        if (c.elenco == Elenco::Valori)
            return EditorValoriPrecedenti(genitore, f_->valori_.value(indice.column()), c.massimo);
        auto *casella = new QLineEdit(genitore);
        if (c.massimo) LimitaLunghezza(casella, c.massimo);
        if (c.cifre) ApplicaSoloNumeri(casella);
        return casella;
    }

    void setEditorData(QWidget *editor, const QModelIndex &indice) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            if (combo->isEditable()) MostraTestoIntero(combo->lineEdit(), indice.data().toString());
            else combo->setCurrentIndex(qMax(0, combo->findData(indice.data(RuoloChiave).toInt())));
            return;
        }
        MostraTestoIntero(static_cast<QLineEdit *>(editor), indice.data().toString());
    }

protected:
    bool scrivi(QWidget *editor, QAbstractItemModel *modello, const QModelIndex &indice) const override
    {
        auto *combo = qobject_cast<QComboBox *>(editor);
        const bool scelta = combo && !combo->isEditable();
        const QString valore = scelta ? combo->currentData().toString()
                               : combo ? combo->currentText()
                                       : static_cast<QLineEdit *>(editor)->text();
        if (indice.data().toString() == (scelta ? combo->currentText() : valore)) return true;
        // Refused: the cell stays in edit with the value refused.
        if (!f_->AccettaCella(indice.row(), indice.column(), valore)) return false;
        if (scelta)
            return scriviCella(modello, indice, combo->currentData(), RuoloChiave)
                   && scriviCella(modello, indice, combo->currentText());
        return scriviCella(modello, indice, valore);
    }

private:
    frmIscrizioniRapido *f_;
};

frmIscrizioniRapido::frmIscrizioniRapido(QWidget *genitore) : QDialog(genitore)
{
    setObjectName(QStringLiteral("frmIscrizioniRapido"));
    setWindowTitle(QStringLiteral("Tabella Iscrizioni Rapida"));
    // The size of the full entry table: its columns and a working number of rows in sight.
    // Opens maximised, as the other windows of the race day.
    Ingrandisci(this);
    costruisci();

    CursoreAttesa attesa;
    try {
        for (auto [elenco, leggi, nessuno] : {std::tuple{&gruppi_, &GruppiManifestazione, "Nessuno"},
                                              std::tuple{&squadre_, &SquadreManifestazione, "Nessuna"}}) {
            elenco->append({QLatin1String(nessuno), 0});
            for (const VoceManifestazione &v : leggi(IDManCorrente)) elenco->append({v.nome, v.id});
        }
        ragAuto_ = LeggiRagAuto(IDManCorrente);
        CaricaEquipaggi();
        AggiornaElenchiColonne();
    } catch (const db::Errore &e) {
        Messaggio(Icona::Esclamazione, QStringLiteral("Attenzione: Errore!"), TestoErrore(e.numero(), e.descrizione()));
    }
    QFile layout(fileLayout());
    if (layout.open(QIODevice::ReadOnly)) grIS->horizontalHeader()->restoreState(layout.readAll());
    grIS->setColumnHidden(ColIDMan, true);
}

void frmIscrizioniRapido::costruisci()
{
    modello = new ModelloIscrizioniRapido(0, NumeroColonne, this);
    for (int c = 0; c < NumeroColonne; ++c)
        modello->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(Colonne[c].titolo));
    grIS = new GrigliaModifica(this);
    grIS->setObjectName(QStringLiteral("grIS"));
    grIS->setModel(modello);
    grIS->setItemDelegate(new DelegatoIscrizioniRapido(this));
    // Filled from the keyboard as a spreadsheet: a cell opens when typed into, not when crossed.
    grIS->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed);
    grIS->impostaTastieraFoglio(true);
    grIS->setSelectionBehavior(QAbstractItemView::SelectItems);
    grIS->horizontalHeader()->setSectionsMovable(true);
    grIS->horizontalHeader()->setSectionsClickable(true);
    grIS->installEventFilter(this);
    auto *lblTitolo = new QLabel(QStringLiteral("ISCRIZIONI"), this);
    lblTitolo->setAlignment(Qt::AlignCenter);

    auto *cmdRic = new QPushButton(QStringLiteral("Ricerca in Archivio"), this);
    cmdRic->setObjectName(QStringLiteral("cmdRic"));
    cmdRic->setAutoDefault(false);
    auto *cmdEsci = new QPushButton(QStringLiteral("Esci"), this);
    cmdEsci->setObjectName(QStringLiteral("cmdEsci"));
    cmdEsci->setAutoDefault(false);
    auto *frmSave = new QLabel(QStringLiteral("Salvataggio in Corso... ATTENDERE PREGO"), this);
    frmSave->setObjectName(QStringLiteral("frmSave"));
    frmSave->hide();

    auto *pulsanti = new QHBoxLayout;
    pulsanti->addWidget(cmdRic);
    pulsanti->addStretch(1);
    pulsanti->addWidget(frmSave);
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdEsci);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblTitolo);
    layout->addWidget(grIS, 1);
    layout->addLayout(pulsanti);
    InstallaGuida(this);

    connect(modello, &QStandardItemModel::itemChanged, this, [this](QStandardItem *i) {
        if (caricando_) return;
        caricando_ = true;
        cella(i->row(), ColIDMan)->setData(true, RuoloModificata);
        caricando_ = false;
        // As in the full table, the bottom row becomes a crew as soon as typing starts and a
        // fresh row appears under it: Down, Enter and Tab always have a row to go to.
        if (i->row() == modello->rowCount() - 1) aggiungiRigaVuota();
    });
    // A row is written when the user leaves it; a refusal brings the cursor back to it.
    connect(grIS->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &attuale, const QModelIndex &precedente) {
                if (caricando_) return;
                const int prima = precedente.isValid() ? precedente.row() : -1;
                rigaCorrente_ = attuale.row();
                if (prima >= 0 && prima != attuale.row() && !SalvaRiga(prima))
                    QTimer::singleShot(0, this, [this, prima] { modifica(prima, ColNum); });
            });
    connect(grIS->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { OrdinaPer(c); });
    connect(cmdRic, &QPushButton::clicked, this, [this] { RicercaInArchivio(); });
    connect(cmdEsci, &QPushButton::clicked, this, [this] { reject(); });
}

QStandardItem *frmIscrizioniRapido::cella(int riga, int colonna) const { return modello->item(riga, colonna); }
QString frmIscrizioniRapido::testo(int riga, int colonna) const { return cella(riga, colonna)->text(); }
bool frmIscrizioniRapido::nuovaRiga(int riga) const { return !cella(riga, ColNum)->data(RuoloIDEqu).isValid(); }

void frmIscrizioniRapido::modifica(int riga, int colonna)
{
    if (riga < 0 || riga >= modello->rowCount()) return;
    const QModelIndex i = modello->index(riga, colonna);
    caricando_ = true;
    grIS->setCurrentIndex(i);
    caricando_ = false;
    rigaCorrente_ = riga;
    grIS->edit(i);
}

void frmIscrizioniRapido::aggiungiRigaVuota()
{
    QList<QStandardItem *> riga;
    for (int c = 0; c < NumeroColonne; ++c) riga << new QStandardItem;
    // A new row belongs to the current event, and has no group or team until one is chosen.
    riga[ColIDMan]->setText(QString::number(IDManCorrente));
    riga[ColGruppo]->setData(0, RuoloChiave);
    riga[ColSquadra]->setData(0, RuoloChiave);
    riga[ColGruppo]->setEditable(!ragAuto_);
    const bool c = caricando_;
    caricando_ = true;
    modello->appendRow(riga);
    caricando_ = c;
}

void frmIscrizioniRapido::CaricaEquipaggi()
{
    QSqlQuery q = db::esegui(QStringLiteral("SELECT * FROM Equipaggi WHERE IDMan_FK=? ORDER BY [%1], IDEqu").arg(ordine_),
                             {IDManCorrente});
    caricando_ = true;
    modello->removeRows(0, modello->rowCount());
    while (q.next()) {
        QList<QStandardItem *> riga;
        for (const ColonnaGriglia &c : Colonne) {
            const QVariant v = q.value(QLatin1String(c.campo));
            auto *item = new QStandardItem;
            if (c.elenco == Elenco::Gruppi || c.elenco == Elenco::Squadre) {
                item->setData(v.toInt(), RuoloChiave);
                item->setText(nomeDi(c.elenco == Elenco::Gruppi ? gruppi_ : squadre_, v.toInt()));
            } else {
                item->setText(v.isNull() ? QString() : v.toString());
            }
            riga << item;
        }
        riga[ColNum]->setData(q.value(QStringLiteral("IDEqu")).toInt(), RuoloIDEqu);
        modello->appendRow(riga);
    }
    aggiungiRigaVuota();
    caricando_ = false;
    rigaCorrente_ = -1;
    // With groups by vehicle year the group is not the user's to choose.
    for (int r = 0; r < modello->rowCount(); ++r)
        if (ragAuto_) cella(r, ColGruppo)->setEditable(false);
}

void frmIscrizioniRapido::AggiornaElenchiColonne()
{
    for (int c = 0; c < NumeroColonne; ++c)
        if (Colonne[c].elenco == Elenco::Valori)
            valori_[c] = ValoriPrecedenti(QStringLiteral("Equipaggi"), QLatin1String(Colonne[c].campo));
}

bool frmIscrizioniRapido::AccettaCella(int riga, int colonna, const QString &valore)
{
    const QString numero = colonna == ColNum ? valore : testo(riga, ColNum);
    if (numero.trimmed().isEmpty() || numero.toLongLong() == 0) {
        Messaggio(Icona::Esclamazione, Attenzione, QStringLiteral("Numero Non Valido o Non Inserito"));
        return false;
    }
    try {
        if (colonna == ColNum
            && NumeroAssegnato(IDManCorrente, numero.toLongLong(), cella(riga, ColNum)->data(RuoloIDEqu).toInt())) {
            Messaggio(Icona::Esclamazione, Attenzione, QStringLiteral("Numero già Assegnato"));
            return false;
        }
    } catch (const db::Errore &e) {
        Messaggio(Icona::Esclamazione, QStringLiteral("Attenzione: Errore!"), TestoErrore(e.numero(), e.descrizione()));
        return false;
    }
    if (colonna == ColAnno && !valore.trimmed().isEmpty() && !AnnoVeicoloValido(valore.toInt())) {
        Messaggio(Icona::Esclamazione, QStringLiteral("Attenzione !"), QStringLiteral("Anno NON Valido"));
        return false;
    }
    return true;
}

bool frmIscrizioniRapido::SalvaRiga(int riga)
{
    if (riga < 0 || riga >= modello->rowCount() || !cella(riga, ColIDMan)->data(RuoloModificata).toBool())
        return true;
    if (testo(riga, ColNum).trimmed().isEmpty() || testo(riga, ColNum).toLongLong() == 0) {
        Messaggio(Icona::Esclamazione, Attenzione, QStringLiteral("Inserire il Numero dell'Equipaggio"));
        return false;
    }
    QVariantMap campi;
    for (int c = ColNum; c < NumeroColonne; ++c) {
        const ColonnaGriglia &col = Colonne[c];
        const QString t = testo(riga, c);
        QVariant v;
        if (col.elenco == Elenco::Gruppi || col.elenco == Elenco::Squadre) v = cella(riga, c)->data(RuoloChiave).toInt();
        else if (col.cifre) v = t.isEmpty() ? QVariant(QMetaType::fromType<qint64>()) : QVariant(t.toLongLong());
        else v = t;
        campi.insert(QLatin1String(col.campo), v);
    }
    try {
        if (ragAuto_) {
            const QString anno = testo(riga, ColAnno).trimmed();
            campi[QStringLiteral("IDGru_FK")] = anno.isEmpty() ? 0 : GruppoPerAnno(IDManCorrente, anno.toInt());
        }
        CursoreAttesa attesa;
        if (nuovaRiga(riga)) {
            const qint32 id = InserisciEquipaggio(IDManCorrente, campi);
            cella(riga, ColNum)->setData(id, RuoloIDEqu);
        } else {
            AggiornaEquipaggio(cella(riga, ColNum)->data(RuoloIDEqu).toInt(), campi);
        }
        AggiornaElenchiColonne();
    } catch (const db::Errore &e) {
        Messaggio(Icona::Esclamazione, QStringLiteral("Attenzione: Errore!"), TestoErrore(e.numero(), e.descrizione()));
        return false;
    }
    caricando_ = true;
    const qint32 gruppo = campi.value(QStringLiteral("IDGru_FK")).toInt();
    cella(riga, ColGruppo)->setData(gruppo, RuoloChiave);
    cella(riga, ColGruppo)->setText(nomeDi(gruppi_, gruppo));
    cella(riga, ColIDMan)->setData(false, RuoloModificata);
    caricando_ = false;
    return true;
}

void frmIscrizioniRapido::OrdinaPer(int colonna)
{
    if (!SalvaRiga(rigaCorrente_)) return;
    try {
        ordine_ = ColonnaVerificata(QStringLiteral("Equipaggi"), QLatin1String(Colonne[colonna].campo));
        CaricaEquipaggi();
    } catch (const db::Errore &e) {
        Messaggio(Icona::Esclamazione, QStringLiteral("Attenzione: Errore!"), TestoErrore(e.numero(), e.descrizione()));
    }
}

void frmIscrizioniRapido::RicercaInArchivio()
{
    const qint32 id = EquipaggioDallArchivio(this);
    if (id == 0) return;
    // The values go into the row under the cursor, or the new row when there is none.
    const int riga = grIS->currentIndex().isValid() ? grIS->currentIndex().row() : modello->rowCount() - 1;
    try {
        QSqlQuery q = db::esegui(QStringLiteral("SELECT * FROM Equipaggi WHERE IDEqu=?"), {id});
        if (!q.next()) return;
        for (int c = 0; c < NumeroColonne; ++c) {
            const ColonnaGriglia &col = Colonne[c];
            const QVariant v = q.value(QLatin1String(col.campo));
            if (!col.copiata || v.isNull()) continue;
            cella(riga, c)->setText(col.maiuscoloInCopia ? v.toString().toUpper() : v.toString());
        }
    } catch (const db::Errore &e) {
        Messaggio(Icona::Esclamazione, QStringLiteral("Attenzione: Errore!"), TestoErrore(e.numero(), e.descrizione()));
    }
}

void frmIscrizioniRapido::EliminaRiga(int riga)
{
    if (nuovaRiga(riga)) return;
    if (!ConfermaEliminazioneEquipaggio()) return;
    try {
        EliminaEquipaggio(cella(riga, ColNum)->data(RuoloIDEqu).toInt());
    } catch (const db::Errore &e) {
        Messaggio(Icona::Esclamazione, QStringLiteral("Attenzione: Errore!"), TestoErrore(e.numero(), e.descrizione()));
        return;
    }
    caricando_ = true;
    modello->removeRow(riga);
    caricando_ = false;
    rigaCorrente_ = grIS->currentIndex().row();
}

bool frmIscrizioniRapido::eventFilter(QObject *oggetto, QEvent *evento)
{
    // Delete goes to the grid only when no cell is being typed in: it is the crew of the row the
    // cursor stands on, reached by keyboard or by a click, not only a row selected whole.
    if (oggetto == grIS && evento->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Delete && grIS->currentIndex().isValid()) {
        EliminaRiga(grIS->currentIndex().row());
        return true;
    }
    return QDialog::eventFilter(oggetto, evento);
}

void frmIscrizioniRapido::done(int risultato)
{
    // Closing never refuses: the row under edit is written when it can be, and the user's
    // column layout is kept for the next time.
    CursoreAttesa attesa;
    // The close box takes no focus: a cell still being typed in is committed here, or its text
    // would be lost with the window.
    // It stays open while another window has the focus: found by its cell first.
    QWidget *editor = grIS->indexWidget(grIS->currentIndex());
    if (!editor) editor = QApplication::focusWidget();
    if (editor && grIS->viewport()->isAncestorOf(editor)) {
        while (editor->parentWidget() != grIS->viewport()) editor = editor->parentWidget();
        emit grIS->itemDelegate()->commitData(editor);
        emit grIS->itemDelegate()->closeEditor(editor);
    }
    findChild<QLabel *>(QStringLiteral("frmSave"))->show();
    SalvaRiga(rigaCorrente_);
    QFile layout(fileLayout());
    if (layout.open(QIODevice::WriteOnly)) layout.write(grIS->horizontalHeader()->saveState());
    QDialog::done(risultato);
}
