#include "timing/frmTempiManuale.h"

#include "shell/db.h"
#include "timing/vista_foglio_tempi.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
enum ColonnaLista { ColIDEqu, ColNum, ColEquipaggio, ColVeicolo, ColASI };
// The list's margin for its scroll bar and border: 350 twips at 15 twips a pixel.
constexpr int MargineLista = 350 / 15;
} // namespace

frmTempiManuale::frmTempiManuale(QWidget *genitore) : QDialog(genitore)
{
    setObjectName(QStringLiteral("frmTempiManuale"));
    setWindowTitle(QStringLiteral("Immissione Manuale Rilevamenti"));

    lstEq_ = new QTreeWidget(this);
    lstEq_->setObjectName(QStringLiteral("lstEq"));
    lstEq_->setRootIsDecorated(false);
    lstEq_->setHeaderLabels({QStringLiteral("IDEqu"), QStringLiteral("Num."),
                             QStringLiteral("Equipaggio"), QStringLiteral("Veicolo"),
                             QStringLiteral("ASI")});
    lstEq_->setColumnHidden(ColIDEqu, true);
    lstEq_->setColumnHidden(ColASI, true);

    auto *Label1 = new QLabel(QStringLiteral("TABELLA TEMPI DI"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    lblEqu_ = new QLabel(this);
    lblEqu_->setObjectName(QStringLiteral("lblEqu"));
    foglio_ = new VistaFoglioTempi(OpzioniFoglio{}, this);
    auto *lbllblTotPen = new QLabel(QStringLiteral("          PENALITA' TOTALI"), this);
    lbllblTotPen->setObjectName(QStringLiteral("lbllblTotPen"));
    lbllblTotPen->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTotPen_ = new QLabel(this);
    lblTotPen_->setObjectName(QStringLiteral("lblTotPen"));
    auto *Label2 = new QLabel(
        QStringLiteral("UTILIZZARE I TASTI   +   E   -   PER SPOSTARSI TRA GLI EQUIPAGGI"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    auto *cmdEsci = new QPushButton(QStringLiteral("Esci"), this);
    cmdEsci->setObjectName(QStringLiteral("cmdEsci"));
    cmdEsci->setAutoDefault(false);
    connect(cmdEsci, &QPushButton::clicked, this, &QDialog::accept);

    auto *intestazione = new QHBoxLayout;
    intestazione->addWidget(Label1);
    intestazione->addWidget(lblEqu_, 1);
    auto *totale = new QHBoxLayout;
    totale->addWidget(lbllblTotPen, 1);
    totale->addWidget(lblTotPen_);
    auto *piede = new QHBoxLayout;
    piede->addWidget(Label2, 1);
    piede->addWidget(cmdEsci);
    auto *destra = new QVBoxLayout;
    destra_ = destra;
    destra->addLayout(intestazione);
    destra->addWidget(foglio_, 1);
    destra->addLayout(totale);
    destra->addLayout(piede);
    auto *principale = new QHBoxLayout(this);
    principale->addWidget(lstEq_, 2);
    principale->addLayout(destra, 5);

    connect(foglio_, &VistaFoglioTempi::totaleCambiato, lblTotPen_, &QLabel::setText);
    connect(lstEq_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *voce) { scegliEquipaggio(voce); });

    try {
        equipaggi_ = EquipaggiManifestazione();
    } catch (const db::Errore &e) {
        MostraErroreTempi(e);
    }
    for (const VoceEquipaggio &v : equipaggi_) {
        auto *voce = new QTreeWidgetItem(lstEq_, {QString::number(v.idEqu), v.num, v.equipaggio,
                                                  v.veicolo, v.asi ? QStringLiteral("True")
                                                                   : QStringLiteral("False")});
        voce->setData(ColIDEqu, Qt::UserRole, int(lstEq_->indexOfTopLevelItem(voce)));
    }
    if (lstEq_->topLevelItemCount() > 0) lstEq_->setCurrentItem(lstEq_->topLevelItem(0));

    // The window sees every key before its fields do, the editors the grid opens later included.
    qApp->installEventFilter(this);
    resize(1000, 600);
}

frmTempiManuale::~frmTempiManuale() { qApp->removeEventFilter(this); }

void frmTempiManuale::scegliEquipaggio(QTreeWidgetItem *voce)
{
    if (!voce) return;
    const VoceEquipaggio &v = equipaggi_[size_t(voce->data(ColIDEqu, Qt::UserRole).toInt())];
    lblEqu_->setText(IntestazioneEquipaggio(v));
    equipaggioScelto(v);
    foglio_->mostraEquipaggio(v.idEqu, v.asi);
}

const VoceEquipaggio *frmTempiManuale::equipaggioCorrente() const
{
    const QTreeWidgetItem *voce = lstEq_->currentItem();
    if (!voce) return nullptr;
    return &equipaggi_[size_t(voce->data(ColIDEqu, Qt::UserRole).toInt())];
}

void frmTempiManuale::aggiungiFascia(QWidget *fascia)
{
    destra_->insertWidget(0, fascia);
}

void frmTempiManuale::passaEquipaggio(int passo)
{
    const int attuale = lstEq_->indexOfTopLevelItem(lstEq_->currentItem());
    if (attuale < 0) return;
    QTreeWidgetItem *voce = lstEq_->topLevelItem(attuale + passo);
    if (!voce) return;
    lstEq_->setCurrentItem(voce);
    lstEq_->scrollToItem(voce);
}

bool frmTempiManuale::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() != QEvent::KeyPress) return false;
    auto *w = qobject_cast<QWidget *>(o);
    if (!w || (w != this && !isAncestorOf(w))) return false;
    const auto *k = static_cast<QKeyEvent *>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        QApplication::sendEvent(w, &tab);
        return true;
    }
    if (k->text() == QLatin1String("+")) {
        passaEquipaggio(1);
        return true;
    }
    if (k->text() == QLatin1String("-")) {
        passaEquipaggio(-1);
        return true;
    }
    return false;
}

void frmTempiManuale::resizeEvent(QResizeEvent *evento)
{
    QDialog::resizeEvent(evento);
    const int larghezza = std::max(0, lstEq_->width() - MargineLista);
    lstEq_->setColumnWidth(ColNum, larghezza * 20 / 100);
    lstEq_->setColumnWidth(ColEquipaggio, larghezza * 40 / 100);
    lstEq_->setColumnWidth(ColVeicolo, larghezza * 40 / 100);
}
