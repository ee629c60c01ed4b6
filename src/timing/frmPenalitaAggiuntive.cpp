#include "timing/frmPenalitaAggiuntive.h"

#include "shell/aiuti.h"
#include "shell/ingrandita.h"
#include "shell/colonne_elenchi.h"
#include "shell/comandi.h"
#include "shell/db.h"
#include "shell/etichetta_nome.h"
#include "shell/maschere.h"
#include "timing/lista_equipaggi_ui.h"
#include "timing/vista_foglio_tempi.h"

#include <QAbstractTableModel>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTreeWidget>

namespace {
enum { ColonnaProva, ColonnaPenalita, ColonnaDescrizione };
} // namespace

// The chosen crew's rows; each change is written at once and the row read again from the file.
class ModelloPenalita final : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void mostra(qint32 idEqu)
    {
        beginResetModel();
        idEqu_ = idEqu;
        try {
            righe_ = PenalitaAggiuntiveEquipaggio(idEqu);
        } catch (const db::Errore &e) {
            righe_.clear();
            MostraErroreTempi(e);
        }
        endResetModel();
    }
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(righe_.size()); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : 3; }
    QVariant headerData(int s, Qt::Orientation o, int ruolo) const override
    {
        if (o != Qt::Horizontal || ruolo != Qt::DisplayRole) return {};
        static const char *titoli[] = {"Nome Prova", "Penalità Aggiuntive", "Descrizione della Penalità"};
        return QString::fromUtf8(titoli[s]);
    }
    Qt::ItemFlags flags(const QModelIndex &i) const override
    {
        // The test's name is shown only: not even the cursor stops on it.
        if (i.column() == ColonnaProva) return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    }
    QVariant data(const QModelIndex &i, int ruolo) const override
    {
        if (!i.isValid() || (ruolo != Qt::DisplayRole && ruolo != Qt::EditRole)) return {};
        const RigaPenalita &r = righe_[size_t(i.row())];
        switch (i.column()) {
        case ColonnaProva: return r.nomeProva;
        case ColonnaPenalita: return QString::number(r.penAgg);
        default: return r.desPenAgg;
        }
    }
    bool setData(const QModelIndex &i, const QVariant &valore, int ruolo) override
    {
        if (!i.isValid() || ruolo != Qt::EditRole) return false;
        const qint32 idRil = righe_[size_t(i.row())].idRil;
        bool scritto = false;
        try {
            scritto = i.column() == ColonnaPenalita ? SalvaPenalitaAggiuntiva(idRil, valore.toString())
                                              : SalvaDescrizionePenalita(idRil, valore.toString());
            for (const RigaPenalita &r : PenalitaAggiuntiveEquipaggio(idEqu_))
                if (r.idRil == idRil) righe_[size_t(i.row())] = r;
        } catch (const db::Errore &e) {
            MostraErroreTempi(e);
            return false;
        }
        emit dataChanged(index(i.row(), 0), index(i.row(), 2));
        return scritto;
    }

private:
    qint32 idEqu_ = 0;
    std::vector<RigaPenalita> righe_;
};

namespace {
// Four digits at most in the penalty, 255 characters in the description.
class DelegatoPenalita final : public DelegatoCelle {
public:
    using DelegatoCelle::DelegatoCelle;
    QWidget *createEditor(QWidget *genitore, const QStyleOptionViewItem &, const QModelIndex &i) const override
    {
        auto *e = new QLineEdit(genitore);
        if (i.column() == ColonnaPenalita) {
            ApplicaSoloNumeri(e);
            LimitaLunghezza(e, CifrePenalitaAggiuntiva);
        } else {
            LimitaLunghezza(e, LunghezzaDescrizionePenalita);
            SegniComeTesto(e);
        }
        return e;
    }
};
} // namespace

frmPenalitaAggiuntive::frmPenalitaAggiuntive(QWidget *genitore) : QDialog(genitore)
{
    setObjectName(QStringLiteral("frmPenalitaAggiuntive"));
    setWindowTitle(QStringLiteral("Gestione Penalità Aggiuntive"));

    try {
        equipaggi_ = EquipaggiManifestazione();
    } catch (const db::Errore &e) {
        MostraErroreTempi(e);
    }
    lstEq_ = CreaListaEquipaggi(this, equipaggi_);
    modello_ = new ModelloPenalita(this);
    grT_ = new QTableView(this);
    grT_->setObjectName(QStringLiteral("grT"));
    grT_->setModel(modello_);
    grT_->setItemDelegate(new DelegatoPenalita(grT_));
    grT_->setSelectionMode(QAbstractItemView::SingleSelection);
    grT_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                          | QAbstractItemView::EditKeyPressed);
    grT_->setTabKeyNavigation(true);
    grT_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grT_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grT_->verticalHeader()->hide();
    // The penalty whole and the description's heading in sight; the tests' names give way.
    ColonneAlContenuto(grT_, {{ColonnaPenalita, QStringLiteral("999999999")}});
    vBar_ = new QScrollBar(Qt::Vertical, this);
    vBar_->setObjectName(QStringLiteral("vBar"));

    auto *Label1 = new QLabel(QStringLiteral("TABELLA PENALITA' AGGIUNTIVE DI"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    lblEqu_ = new EtichettaNome(this);
    lblEqu_->setObjectName(QStringLiteral("lblEqu"));
    auto *Label2 = new QLabel(
        QStringLiteral("UTILIZZARE I TASTI   +   E   -   PER SPOSTARSI TRA GLI EQUIPAGGI"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    auto pulsante = [this](const QString &testo, const char *nome) {
        auto *p = new QPushButton(testo, this);
        p->setObjectName(QLatin1String(nome));
        p->setAutoDefault(false);
        return p;
    };
    QPushButton *cmdStampaExcel = pulsante(QStringLiteral("Stampa in Excel"), "cmdStampaExcel");
    QPushButton *cmdStampa = pulsante(QStringLiteral("Stampa"), "cmdStampa");
    QPushButton *cmdEsci = pulsante(QStringLiteral("Esci"), "cmdEsci");
    // The list is the menu's own: the same key, title and options, through the same commands.
    const QString stampa = QStringLiteral("mnuStampaPenalitàAggiuntive");
    const QString excel = QStringLiteral("mnuStampaPenalitàAggiuntiveExcel");
    cmdStampa->setEnabled(ComandoRegistrato(stampa));
    cmdStampaExcel->setEnabled(ComandoRegistrato(excel));
    connect(cmdStampa, &QPushButton::clicked, this, [this, stampa] { EseguiComando(stampa, this); });
    connect(cmdStampaExcel, &QPushButton::clicked, this, [this, excel] { EseguiComando(excel, this); });
    connect(cmdEsci, &QPushButton::clicked, this, &QDialog::accept);

    auto *alto = new QHBoxLayout;
    alto->addWidget(Label2, 1);
    alto->addWidget(cmdStampaExcel);
    alto->addWidget(cmdStampa);
    alto->addWidget(cmdEsci);
    auto *griglia = new QHBoxLayout;
    griglia->setSpacing(0);
    griglia->addWidget(grT_, 1);
    griglia->addWidget(vBar_);
    auto *destra = new QVBoxLayout;
    destra->addLayout(alto);
    destra->addWidget(Label1);
    destra->addWidget(lblEqu_);
    destra->addLayout(griglia, 1);
    auto *principale = new QHBoxLayout(this);
    principale->addWidget(lstEq_, 2);
    principale->addLayout(destra, 5);

    connect(lstEq_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *voce) { mostraEquipaggio(voce); });
    connect(grT_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &c) {
                if (c.isValid()) vBar_->setValue(c.row() + 1);
            });
    connect(vBar_, &QScrollBar::valueChanged, this, [this](int valore) {
        const QModelIndex c = grT_->currentIndex();
        if (valore < 1 || valore > modello_->rowCount() || (c.isValid() && c.row() == valore - 1))
            return;
        grT_->setCurrentIndex(modello_->index(valore - 1, c.isValid() ? c.column() : int(ColonnaPenalita)));
    });

    if (lstEq_->topLevelItemCount() > 0) SceltaEquipaggio(lstEq_, lstEq_->topLevelItem(0));
    new TastiEquipaggi(this, [this](int passo) { passaEquipaggio(passo); });
    // Opens maximised, as the other windows of the race day.
    Ingrandisci(this);
}

frmPenalitaAggiuntive::~frmPenalitaAggiuntive() = default;

void frmPenalitaAggiuntive::done(int esito)
{
    if (!static_cast<DelegatoCelle *>(grT_->itemDelegate())->terminaEditorAperto(grT_)) return;
    QDialog::done(esito);
}

void frmPenalitaAggiuntive::passaEquipaggio(int passo)
{
    PassaEquipaggio(lstEq_, passo);
    // What is typed next goes into the cell of the crew now shown, as at opening, and never
    // presses a button of the window. An edit that could not be written keeps the focus.
    if (!grT_->indexWidget(grT_->currentIndex())) grT_->setFocus();
}

void frmPenalitaAggiuntive::mostraEquipaggio(QTreeWidgetItem *voce)
{
    if (!voce) return;
    // An edit still open belongs to the crew shown so far: it is written and closed before the
    // rows change under it, which would destroy it with what it holds and throw the focus onto
    // a button. One that cannot be written keeps that crew on show (the user was told).
    if (!static_cast<DelegatoCelle *>(grT_->itemDelegate())->terminaEditorAperto(grT_)) {
        QSignalBlocker blocco(lstEq_);
        SceltaEquipaggio(lstEq_, mostrato_);
        return;
    }
    mostrato_ = voce;
    const VoceEquipaggio &v = equipaggi_[size_t(IndiceEquipaggio(voce))];
    modello_->mostra(v.idEqu);
    lblEqu_->impostaNome(IntestazioneEquipaggio(v));
    if (modello_->rowCount() > 0) grT_->setCurrentIndex(modello_->index(0, ColonnaPenalita));
}

void frmPenalitaAggiuntive::impostaBarra()
{
    ImpostaBarraRighe(vBar_, modello_->rowCount());
}

void frmPenalitaAggiuntive::showEvent(QShowEvent *evento)
{
    impostaBarra();
    QDialog::showEvent(evento);
    // The keys go into the first crew's penalty cell: in the crew list "100" would search for
    // crew 10.
    grT_->setFocus();
}

bool frmPenalitaAggiuntive::event(QEvent *evento)
{
    if (evento->type() == QEvent::WindowActivate) impostaBarra();
    return QDialog::event(evento);
}
