#include "timing/vista_foglio_tempi.h"

#include "platform/messaggi.h"
#include "shell/aiuti.h"
#include "shell/db.h"
#include "timing/formato_orario.h"
#include "timing/linea_seriale.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QColor>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>

void MostraErroreTempi(const db::Errore &errore)
{
    MostraErroreLinea({errore.numero(), errore.descrizione()});
}

namespace {

const char *const titoliTempi[] = {"Nome Prova", "T. Imposto", "Tempo Start", "T. Passaggio",
                                   "P.A."};
const char *const titoliRisultati[] = {"Netto", "Scarto", "Penalità"};

bool colonnaOrario(int c) { return c == ColTempoStart || c == ColTPassaggio; }

QColor coloreStile(StileScarto s)
{
    switch (s) {
    case StileScarto::Errato: return QColor(255, 0, 0);
    case StileScarto::Negativo: return QColor(0, 255, 255);
    case StileScarto::Positivo: return QColor(192, 192, 255);
    case StileScarto::Netto: break;
    }
    return QColor(0, 255, 0);
}

} // namespace

// The time grid's rows: the sheet's records; an edit goes to the sheet, which writes it.
class ModelloTempi final : public QAbstractTableModel {
public:
    ModelloTempi(VistaFoglioTempi *vista, const FoglioTempi &foglio)
        : QAbstractTableModel(vista), vista_(vista), foglio_(foglio)
    {
    }

    int rowCount(const QModelIndex &p = {}) const override
    {
        return p.isValid() ? 0 : foglio_.righe();
    }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : 5; }

    QVariant headerData(int sezione, Qt::Orientation o, int ruolo) const override
    {
        if (o == Qt::Horizontal && ruolo == Qt::DisplayRole && sezione >= 0 && sezione < 5)
            return QString::fromUtf8(titoliTempi[sezione]);
        return QAbstractTableModel::headerData(sezione, o, ruolo);
    }

    Qt::ItemFlags flags(const QModelIndex &i) const override
    {
        // The test's name and imposed time belong to every crew: they take neither focus nor input.
        if (i.column() < ColTempoStart) return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    }

    QVariant data(const QModelIndex &i, int ruolo) const override
    {
        if (!i.isValid()) return {};
        if (ruolo == Qt::ForegroundRole) return QColor(Qt::black);
        if (ruolo != Qt::DisplayRole && ruolo != Qt::EditRole) return {};
        const RigaFoglio &r = foglio_.riga(i.row());
        switch (i.column()) {
        case ColNomeProva: return r.nom;
        case ColTImposto: return r.tem;
        case ColTempoStart: return FormattaOrario(r.tPar.toString());
        case ColTPassaggio: return FormattaOrario(r.tArr.toString());
        default: return r.penAgg.isNull() ? QString() : TestoNumero(r.penAgg.toDouble());
        }
    }

    bool setData(const QModelIndex &i, const QVariant &valore, int ruolo) override
    {
        if (!i.isValid() || ruolo != Qt::EditRole) return false;
        return vista_->modificaCella(i.row(), i.column(), valore.toString());
    }

    void righeCambiate(int riga)
    {
        emit dataChanged(index(riga, 0), index(riga, columnCount() - 1));
    }
    void ricarica()
    {
        beginResetModel();
        endResetModel();
    }

private:
    VistaFoglioTempi *vista_;
    const FoglioTempi &foglio_;
};

// The result grid's rows, one per row of the time grid; the deviation cell is coloured from the
// stored times when it is drawn.
class ModelloRisultati final : public QAbstractTableModel {
public:
    ModelloRisultati(QObject *genitore, const RisultatiFoglio &ris, const FoglioTempi &foglio)
        : QAbstractTableModel(genitore), ris_(ris), foglio_(foglio)
    {
    }
    int rowCount(const QModelIndex &p = {}) const override
    {
        return p.isValid() ? 0 : int(ris_.righe.size());
    }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : 3; }

    QVariant headerData(int sezione, Qt::Orientation o, int ruolo) const override
    {
        if (o == Qt::Horizontal && ruolo == Qt::DisplayRole && sezione >= 0 && sezione < 3)
            return QString::fromUtf8(titoliRisultati[sezione]);
        return QAbstractTableModel::headerData(sezione, o, ruolo);
    }

    QVariant data(const QModelIndex &i, int ruolo) const override
    {
        if (!i.isValid() || i.row() >= int(ris_.righe.size())) return {};
        const RisultatoRiga &r = ris_.righe[size_t(i.row())];
        switch (ruolo) {
        case Qt::DisplayRole:
            return i.column() == 0 ? r.netto : i.column() == 1 ? r.scarto : r.penalita;
        case Qt::ForegroundRole: return QColor(Qt::black);
        case Qt::BackgroundRole:
            if (i.column() != 1 || i.row() >= foglio_.righe()) return {};
            return coloreStile(StileScartoRiga(foglio_.riga(i.row())));
        case Qt::UserRole:
            if (i.column() != 1 || i.row() >= foglio_.righe()) return {};
            return NomeStile(StileScartoRiga(foglio_.riga(i.row())));
        default: return {};
        }
    }

    void ricarica()
    {
        beginResetModel();
        endResetModel();
    }

private:
    const RisultatiFoglio &ris_;
    const FoglioTempi &foglio_;
};

// Times are typed into a "99:99:99:99" mask and the additional penalty as up to four digits.
// Only digits and Backspace are typed; a partly filled mask is still taken (its digits are laid
// out from the right), which the standard handling would refuse.
class DelegatoFoglio final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *genitore, const QStyleOptionViewItem &,
                          const QModelIndex &i) const override
    {
        auto *campo = new QLineEdit(genitore);
        if (colonnaOrario(i.column())) {
            campo->setInputMask(QStringLiteral("99:99:99:99"));
        } else {
            campo->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("[0-9]{0,4}")), campo));
        }
        return campo;
    }

    void setModelData(QWidget *editor, QAbstractItemModel *modello,
                      const QModelIndex &i) const override
    {
        const auto *campo = static_cast<QLineEdit *>(editor);
        modello->setData(i, colonnaOrario(i.column()) ? CifreDi(campo->text()) : campo->text());
    }

    // Writes what the open editor holds and closes it.
    void conferma(QWidget *editor)
    {
        emit commitData(editor);
        emit closeEditor(editor, NoHint);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        auto *campo = qobject_cast<QLineEdit *>(o);
        if (!campo) return QStyledItemDelegate::eventFilter(o, e);
        if (e->type() == QEvent::KeyPress) {
            const auto *k = static_cast<QKeyEvent *>(e);
            if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
                emit commitData(campo);
                emit closeEditor(campo, k->key() == Qt::Key_Tab ? EditNextItem : EditPreviousItem);
                return true;
            }
            const QString t = k->text();
            if (!t.isEmpty() && t.at(0).isPrint() && SoloNumeriVal(t.at(0).unicode()) == 0)
                return true;
        } else if (e->type() == QEvent::FocusOut) {
            const auto ragione = static_cast<QFocusEvent *>(e)->reason();
            if (ragione == Qt::ActiveWindowFocusReason || ragione == Qt::PopupFocusReason)
                return false;
            for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
                if (w == campo) return false;
            conferma(campo);
            return false;
        }
        return QStyledItemDelegate::eventFilter(o, e);
    }
};

namespace {

// Digits start an edit; Delete and Backspace outside an edit ask to empty the cell; every other
// character is dropped.
class GrigliaTempi final : public QTableView {
public:
    GrigliaTempi(VistaFoglioTempi *vista) : QTableView(vista), vista_(vista) {}

protected:
    void keyPressEvent(QKeyEvent *k) override
    {
        if (state() != EditingState
            && (k->key() == Qt::Key_Delete || k->key() == Qt::Key_Backspace)) {
            vista_->cancellaCellaCorrente();
            return;
        }
        const QString t = k->text();
        if (!t.isEmpty() && t.at(0).isPrint() && SoloNumeriVal(t.at(0).unicode()) == 0) return;
        QTableView::keyPressEvent(k);
    }

private:
    VistaFoglioTempi *vista_;
};

void preparaGriglia(QTableView *g)
{
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->verticalHeader()->hide();
    g->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    g->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
}

} // namespace

VistaFoglioTempi::VistaFoglioTempi(OpzioniFoglio opzioni, QWidget *genitore)
    : QWidget(genitore), foglio_(opzioni)
{
    try {
        parametri_ = LeggiParametri(IDManCorrente);
        if (!parametri_.difetto.isEmpty())
            MostraErroreTempi(db::Errore(parametri_.numeroDifetto, parametri_.difetto));
    } catch (const db::Errore &e) {
        MostraErroreTempi(e);
    }

    grT_ = new GrigliaTempi(this);
    grT_->setObjectName(QStringLiteral("grT"));
    grS_ = new QTableView(this);
    grS_->setObjectName(QStringLiteral("grS"));
    vBar_ = new QScrollBar(Qt::Vertical, this);
    vBar_->setObjectName(QStringLiteral("vBar"));

    modelloTempi_ = new ModelloTempi(this, foglio_);
    modelloRisultati_ = new ModelloRisultati(this, risultati_, foglio_);
    delegato_ = new DelegatoFoglio(this);
    grT_->setModel(modelloTempi_);
    grT_->setItemDelegate(delegato_);
    grT_->setSelectionMode(QAbstractItemView::SingleSelection);
    grT_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grT_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                          | QAbstractItemView::EditKeyPressed);
    grT_->setTabKeyNavigation(true);
    preparaGriglia(grT_);
    grS_->setModel(modelloRisultati_);
    grS_->setFocusPolicy(Qt::NoFocus);
    grS_->setSelectionMode(QAbstractItemView::NoSelection);
    grS_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grS_->setEnabled(false);
    preparaGriglia(grS_);
    grS_->verticalHeader()->setDefaultSectionSize(grT_->verticalHeader()->defaultSectionSize());

    auto *righe = new QHBoxLayout(this);
    righe->setContentsMargins(0, 0, 0, 0);
    righe->setSpacing(0);
    righe->addWidget(grT_, 5);
    righe->addWidget(grS_, 3);
    righe->addWidget(vBar_);

    // The result grid shows from the same row as the time grid; the bar follows the current row
    // and moves it.
    connect(grT_->verticalScrollBar(), &QScrollBar::valueChanged, grS_->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(grT_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &corrente) {
                if (corrente.isValid()) vBar_->setValue(corrente.row() + 1);
                allineaGriglie();
            });
    connect(vBar_, &QScrollBar::valueChanged, this, [this](int valore) {
        const int riga = valore - 1;
        if (riga < 0 || riga >= foglio_.righe()) return;
        const QModelIndex c = grT_->currentIndex();
        if (c.isValid() && c.row() == riga) return;
        grT_->setCurrentIndex(
            modelloTempi_->index(riga, c.isValid() ? c.column() : int(ColTempoStart)));
    });
}

VistaFoglioTempi::~VistaFoglioTempi() = default;

void VistaFoglioTempi::allineaGriglie()
{
    grS_->verticalScrollBar()->setValue(grT_->verticalScrollBar()->value());
}

void VistaFoglioTempi::impostaBarra()
{
    const int n = foglio_.righe();
    vBar_->setRange(1, std::max(1, n));
    vBar_->setSingleStep(1);
    vBar_->setPageStep(std::max(1, n / 5));
}

void VistaFoglioTempi::showEvent(QShowEvent *evento)
{
    impostaBarra();
    QWidget::showEvent(evento);
}

void VistaFoglioTempi::confermaEditorAperto()
{
    if (QWidget *editor = grT_->indexWidget(grT_->currentIndex())) delegato_->conferma(editor);
}

void VistaFoglioTempi::mostraEquipaggio(qint32 idEqu, bool asi)
{
    confermaEditorAperto();
    try {
        foglio_.mostraEquipaggio(idEqu, asi);
    } catch (const db::Errore &e) {
        foglio_.svuota();
        MostraErroreTempi(e);
    }
    modelloTempi_->ricarica();
    impostaBarra();
    if (foglio_.righe() > 0) grT_->setCurrentIndex(modelloTempi_->index(0, ColTempoStart));
    CalcolaTempiRiga();
}

void VistaFoglioTempi::ricarica()
{
    const QModelIndex c = grT_->currentIndex();
    try {
        foglio_.ricarica();
    } catch (const db::Errore &e) {
        MostraErroreTempi(e);
        return;
    }
    modelloTempi_->ricarica();
    if (c.isValid() && c.row() < foglio_.righe())
        grT_->setCurrentIndex(modelloTempi_->index(c.row(), c.column()));
    CalcolaTempiRiga();
}

void VistaFoglioTempi::CalcolaTempiRiga()
{
    risultati_ = ::CalcolaTempiRiga(parametri_, foglio_.tutteLeRighe(), foglio_.asi());
    modelloRisultati_->ricarica();
    allineaGriglie();
    emit totaleCambiato(TestoNumero(risultati_.totale));
}

bool VistaFoglioTempi::modificaCella(int riga, int colonna, const QString &testo)
{
    std::vector<int> cambiate;
    try {
        cambiate = foglio_.modifica(riga, colonna, testo);
    } catch (const db::Errore &e) {
        MostraErroreTempi(e);
        return false;
    }
    if (cambiate.empty()) return false;
    for (int r : cambiate) modelloTempi_->righeCambiate(r);
    emit scritto();
    CalcolaTempiRiga();
    return true;
}

void VistaFoglioTempi::cancellaCellaCorrente()
{
    const QModelIndex c = grT_->currentIndex();
    if (!c.isValid() || c.column() < ColTempoStart) return;
    if (!Domanda(QStringLiteral("Conferma Cancellazione"),
                 QStringLiteral("Cancellare il Tempo Selezionato ?")))
        return;
    modificaCella(c.row(), c.column(), QString());
}
