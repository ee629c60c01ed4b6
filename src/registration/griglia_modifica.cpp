#include "registration/griglia_modifica.h"

#include "platform/messaggi.h"
#include "registration/campi_equipaggio.h"
#include "registration/date_iscrizione.h"
#include "registration/modello_griglia.h"
#include "shell/aiuti.h"
#include "shell/colonne_elenchi.h"
#include "shell/db.h"
#include "shell/maschere.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSaveFile>
#include <QTimer>

namespace {

constexpr const char *TestoAperto = "testoAperto";

TipoColonna tipoDi(const QModelIndex &i)
{
    return TipoColonna(i.data(ModelloGriglia::RuoloTipo).toInt());
}

} // namespace

QComboBox *EditorValoriPrecedenti(QWidget *genitore, const QStringList &valori, int lunghezza)
{
    auto *c = new QComboBox(genitore);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    // The list is picked from; typing is not completed from it, in place and half hidden in a
    // narrow cell, into another stored name ("De Bernardi" into "DE BERNARDI ŠKODA").
    c->setCompleter(nullptr);
    c->addItems(valori);
    if (lunghezza > 0) LimitaLunghezza(c->lineEdit(), lunghezza);
    return c;
}

void MostraErroreGriglia(const QString &testo)
{
    Messaggio(Icona::Esclamazione, QStringLiteral("Attenzione: Errore!"), testo);
}

QWidget *DelegatoGriglia::createEditor(QWidget *genitore, const QStyleOptionViewItem &,
                                       const QModelIndex &indice) const
{
    const int lunghezza = indice.data(ModelloGriglia::RuoloLunghezza).toInt();
    switch (tipoDi(indice)) {
    case TipoColonna::Elenco: {
        auto *c = new QComboBox(genitore);
        for (const QVariant &v : indice.data(ModelloGriglia::RuoloElenco).toList()) {
            const QVariantMap voce = v.toMap();
            c->addItem(voce.value(QStringLiteral("testo")).toString(), voce.value(QStringLiteral("valore")));
        }
        return c;
    }
    case TipoColonna::Data: {
        auto *e = new QLineEdit(genitore);
        ApplicaMaschera(e, QStringLiteral("99/99/9999;_"));
        return e;
    }
    case TipoColonna::Numero: {
        auto *e = new QLineEdit(genitore);
        // A validator, not a key filter: pasted text is held to the same rule. The length is
        // held apart, so that a digit too many is refused with a word, not dropped.
        ApplicaSoloNumeri(e);
        LimitaLunghezza(e, lunghezza > 0 ? lunghezza : 9);
        return e;
    }
    case TipoColonna::Testo: {
        const QStringList valori = indice.data(ModelloGriglia::RuoloValoriLiberi).toStringList();
        if (indice.data(ModelloGriglia::RuoloValoriLiberi).isValid()) {
            return EditorValoriPrecedenti(genitore, valori, lunghezza);
        }
        auto *e = new QLineEdit(genitore);
        if (lunghezza > 0) LimitaLunghezza(e, lunghezza);
        return e;
    }
    case TipoColonna::SiNo:
        break;
    }
    return nullptr;
}

void DelegatoGriglia::setEditorData(QWidget *editor, const QModelIndex &indice) const
{
    const QVariant v = indice.data(Qt::EditRole);
    if (auto *c = qobject_cast<QComboBox *>(editor)) {
        if (c->isEditable()) {
            c->setCurrentIndex(-1);
            MostraTestoIntero(c->lineEdit(), v.toString());
            // What the editor showed at opening, cut to the column's length: only a text that
            // differs from it is a change (a long stored value must not come back cut).
            c->setProperty(TestoAperto, c->currentText());
        } else {
            c->setCurrentIndex(v.isNull() ? -1 : c->findData(v));
        }
        return;
    }
    auto *e = qobject_cast<QLineEdit *>(editor);
    if (!e) return;
    if (v.isNull()) MostraTestoIntero(e, QString());
    else MostraTestoIntero(e, tipoDi(indice) == TipoColonna::Data ? DataPerMaschera(v.toString()) : v.toString());
}

bool DelegatoGriglia::scrivi(QWidget *editor, QAbstractItemModel *modello, const QModelIndex &indice) const
{
    if (auto *c = qobject_cast<QComboBox *>(editor)) {
        // Every current cell opens its editor: a list only crossed must not change the cell
        // (on the empty bottom row that would start a crew without a number).
        const QVariant prima = indice.data(Qt::EditRole);
        if (c->isEditable()) {
            if (c->currentText() != c->property(TestoAperto).toString())
                return scriviCella(modello, indice, c->currentText());
        } else if (c->currentIndex() >= 0 && (prima.isNull() || c->currentData().toString() != prima.toString())) {
            return scriviCella(modello, indice, c->currentData());
        }
        return true;
    }
    if (auto *e = qobject_cast<QLineEdit *>(editor)) {
        // A date: written whole or refused, as every masked cell.
        if (!e->inputMask().isEmpty()) return DelegatoCelle::scrivi(editor, modello, indice);
        if (!e->isModified()) return true;
        return scriviCella(modello, indice, e->text());
    }
    return true;
}

void DelegatoGriglia::initStyleOption(QStyleOptionViewItem *opzioni, const QModelIndex &indice) const
{
    QStyledItemDelegate::initStyleOption(opzioni, indice);
    if (indice.data(ModelloGriglia::RuoloEvidenziata).toBool()) {
        opzioni->backgroundBrush = QColor(255, 0, 0);
        opzioni->palette.setColor(QPalette::Text, Qt::white);
        opzioni->palette.setColor(QPalette::HighlightedText, Qt::white);
    }
}

bool DelegatoGriglia::eventFilter(QObject *oggetto, QEvent *evento)
{
    // A spreadsheet grid takes Enter from every editor as a move down; the lists, the arrows and
    // the ways out of an editor are the base's.
    auto *editor = qobject_cast<QWidget *>(oggetto);
    auto *c = qobject_cast<QComboBox *>(oggetto);
    if (editor && evento->type() == QEvent::KeyPress && !(c && c->view()->isVisible())) {
        const auto *k = static_cast<QKeyEvent *>(evento);
        auto *foglio = qobject_cast<GrigliaModifica *>(vistaDi(editor));
        if (foglio && foglio->tastieraFoglio() && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            QKeyEvent giu(QEvent::KeyPress, Qt::Key_Down, k->modifiers() & ~(Qt::KeypadModifier | Qt::AltModifier));
            return DelegatoCelle::eventFilter(oggetto, &giu);
        }
    }
    return DelegatoCelle::eventFilter(oggetto, evento);
}

GrigliaModifica::GrigliaModifica(QWidget *genitore) : QTableView(genitore)
{
    setItemDelegate(new DelegatoGriglia(this));
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    horizontalHeader()->setSectionsMovable(true);
}

void GrigliaModifica::impostaModello(ModelloGriglia *modello)
{
    modello_ = modello;
    setModel(modello);
    connect(modello, &ModelloGriglia::erroreDati, this, &MostraErroreGriglia);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &, const QModelIndex &prima) {
                if (prima.isValid() && !scrivendo_) scrivi(prima.row());
            });
    // Every heading and every value (a phone number, a date, an amount) shows whole; a saved
    // layout read afterwards still sets the user's widths.
    for (int c = 0; c < modello->columnCount(); ++c) {
        setColumnHidden(c, modello->colonne().at(c).nascosta);
        horizontalHeader()->resizeSection(
            c, std::max({horizontalHeader()->sectionSize(c), horizontalHeader()->sectionSizeHint(c),
                         LarghezzaValori(this, c)}));
    }
}

bool GrigliaModifica::scrivi(int riga)
{
    if (!modello_ || !modello_->inSospeso(riga)) return true;
    bool scritta = false;
    try {
        scritta = modello_->scriviRiga(riga);
    } catch (const db::Errore &e) {
        MostraErroreGriglia(e.descrizione());
    }
    if (!scritta && !campoRitorno_.isEmpty()) tornaA(riga, campoRitorno_);
    return scritta;
}

void GrigliaModifica::tornaA(int riga, const QString &campo)
{
    const int colonna = modello_->colonnaDi(campo);
    QTimer::singleShot(0, this, [this, riga, colonna] {
        const QModelIndex i = modello_->index(riga, colonna);
        if (!i.isValid()) return;
        scrivendo_ = true;
        setCurrentIndex(i);
        scrivendo_ = false;
        // Making a cell current may already have opened it.
        if (state() != EditingState) edit(i);
    });
}

bool GrigliaModifica::confermaEditor()
{
    // The editor of the current cell stays open while another window has the focus.
    auto *delegato = dynamic_cast<DelegatoCelle *>(itemDelegate());
    return !delegato || delegato->terminaEditorAperto(this);
}

bool GrigliaModifica::scriviRigaCorrente()
{
    if (!modello_) return true;
    if (!confermaEditor()) return false;
    if (!scrivi(currentIndex().row())) return false;
    // Rows filled without the cursor (the archive copy) are written as well.
    for (int r = 0; r < modello_->righeDati(); ++r)
        if (!scrivi(r)) return false;
    return true;
}

void GrigliaModifica::keyPressEvent(QKeyEvent *evento)
{
    const int tasto = evento->key();
    if (foglio_ && !(evento->modifiers() & Qt::AltModifier)
        && (tasto == Qt::Key_Down || tasto == Qt::Key_Return || tasto == Qt::Key_Enter)) {
        // Committed before the move, so a bottom row just begun already has its fresh row below.
        if (!confermaEditor()) return;
        QKeyEvent giu(QEvent::KeyPress, Qt::Key_Down, evento->modifiers() & ~Qt::KeypadModifier);
        QTableView::keyPressEvent(&giu);
        return;
    }
    if (eliminazione_ && evento->key() == Qt::Key_Delete && state() != EditingState) {
        const QModelIndexList righe = selectionModel()->selectedRows();
        if (!righe.isEmpty()) {
            QList<int> numeri;
            for (const QModelIndex &i : righe)
                if (i.row() < modello_->righeDati()) numeri << i.row();
            std::sort(numeri.begin(), numeri.end(), std::greater<>());
            if (numeri.isEmpty() || (confermaEliminazione_ && !confermaEliminazione_(int(numeri.size())))) return;
            try {
                for (int r : numeri) modello_->eliminaRiga(r);
            } catch (const db::Errore &e) {
                MostraErroreGriglia(e.descrizione());
            }
            return;
        }
    }
    QTableView::keyPressEvent(evento);
}

bool GrigliaModifica::edit(const QModelIndex &indice, EditTrigger causa, QEvent *evento)
{
    if (!foglio_) return QTableView::edit(indice, causa, evento);
    // The key that opens the editor is passed on only once its text is selected, so it replaces it.
    const bool tasto = causa == AnyKeyPressed && evento && evento->type() == QEvent::KeyPress;
    if (!QTableView::edit(indice, causa, tasto ? nullptr : evento)) return false;
    QWidget *aperto = QApplication::focusWidget();
    if (!aperto || !viewport()->isAncestorOf(aperto)) return true;
    if (auto *c = qobject_cast<QComboBox *>(aperto)) aperto = c->isEditable() ? c->lineEdit() : aperto;
    if (auto *e = qobject_cast<QLineEdit *>(aperto)) {
        if (causa == EditKeyPressed || causa == DoubleClicked || causa == SelectedClicked) {
            e->deselect();
            e->end(false);
        } else {
            e->selectAll();
        }
    }
    if (tasto) QApplication::sendEvent(aperto, evento);
    return true;
}

QModelIndex GrigliaModifica::moveCursor(CursorAction azione, Qt::KeyboardModifiers modificatori)
{
    const QModelIndex i = QTableView::moveCursor(azione, modificatori);
    if (!foglio_ || azione != MoveDown || !i.isValid() || i.row() != model()->rowCount() - 1
        || i.row() == currentIndex().row())
        return i;
    // The empty bottom row is a new entry, begun from its first cell.
    return model()->index(i.row(), QTableView::moveCursor(MoveHome, Qt::NoModifier).column());
}

bool GrigliaModifica::caricaLayout(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return false;
    return horizontalHeader()->restoreState(f.readAll());
}

bool GrigliaModifica::salvaLayout(const QString &file) const
{
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(horizontalHeader()->saveState());
    return f.commit();
}
