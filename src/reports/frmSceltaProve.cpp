#include "reports/frmSceltaProve.h"

#include "platform/avanzamento.h"
#include "platform/messaggi.h"
#include "shell/aiuti.h"
#include "shell/db.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const MembroClassificaProva &membro(const char *finestra)
{
    return *MembroClassificaProvaDi(QLatin1String(finestra));
}

QFont grassetto()
{
    QFont f(QStringLiteral("Tahoma"));
    f.setBold(true);
    return f;
}

} // namespace

FinestraSceltaProve::FinestraSceltaProve(const MembroClassificaProva &m, QWidget *genitore)
    : QDialog(genitore), membro_(m)
{
    setObjectName(m.finestra);
    setWindowTitle(m.didascalia);

    Label1 = new QLabel(m.istruzione, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(grassetto());
    Label1->setWordWrap(true);
    lstPro = new QListWidget(this);
    lstPro->setObjectName(QStringLiteral("lstPro"));
    lstPro->setSelectionMode(QAbstractItemView::MultiSelection);
    if (m.barra != BarraProve::Assente) {
        pBar = new QProgressBar(this);
        pBar->setObjectName(QStringLiteral("pBar"));
        pBar->setRange(0, 100);
        pBar->setValue(0);
    }
    cmdStampa = new QPushButton(m.pulsante, this);
    cmdStampa->setObjectName(QStringLiteral("cmdStampa"));
    cmdEsci = new QPushButton(QStringLiteral("Esci"), this);
    cmdEsci->setObjectName(QStringLiteral("cmdEsci"));
    for (QPushButton *p : {cmdStampa, cmdEsci}) {
        p->setFont(grassetto());
        p->setAutoDefault(false);
    }

    auto *v = new QVBoxLayout(this);
    v->addWidget(Label1);
    v->addWidget(lstPro);
    if (pBar) v->addWidget(pBar);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addWidget(cmdStampa);
    pulsanti->addWidget(cmdEsci);
    v->addLayout(pulsanti);
    setTabOrder(lstPro, cmdStampa);
    setTabOrder(cmdStampa, cmdEsci);
    resize(460, 420);
    setFixedSize(size());

    try {
        for (const VoceProva &p : ElencoProveManifestazione()) {
            auto *voce = new QListWidgetItem(p.testo, lstPro);
            voce->setData(Qt::UserRole, p.idPro);
        }
    } catch (const db::Errore &e) {
        Messaggio(Icona::Critico, QStringLiteral("Attenzione"), TestoErrore(e.numero(), e.descrizione()));
    }

    connect(cmdStampa, &QPushButton::clicked, this, &FinestraSceltaProve::stampa);
    connect(cmdEsci, &QPushButton::clicked, this, &QDialog::reject);
    InstallaGuida(this);
}

QList<qint32> FinestraSceltaProve::ProveScelte() const
{
    QList<qint32> scelte;
    for (int i = 0; i < lstPro->count(); ++i)
        if (lstPro->item(i)->isSelected()) scelte << lstPro->item(i)->data(Qt::UserRole).toInt();
    return scelte;
}

void FinestraSceltaProve::stampa()
{
    AvanzamentoProve avanzamento;
    RitmoAvanzamento ritmo(this);
    if (pBar && membro_.barra == BarraProve::Guidata) {
        pBar->setValue(0);
        avanzamento = [this, &ritmo](int valore, int massimo) {
            ritmo.passo(valore == massimo, [&] {
                pBar->setRange(0, qMax(massimo, 1));
                pBar->setValue(valore);
            });
        };
    }
    CreaClassificaProva(membro_, ProveScelte(), avanzamento);
    if (pBar) pBar->setValue(0);
}

frmClassificaDiProva::frmClassificaDiProva(QWidget *g)
    : FinestraSceltaProve(membro("frmClassificaDiProva"), g)
{
}
frmClassificaDiProvaExcel::frmClassificaDiProvaExcel(QWidget *g)
    : FinestraSceltaProve(membro("frmClassificaDiProvaExcel"), g)
{
}
frmProspettoTempi::frmProspettoTempi(QWidget *g) : FinestraSceltaProve(membro("frmProspettoTempi"), g)
{
}
frmProspettoTempiExcel::frmProspettoTempiExcel(QWidget *g)
    : FinestraSceltaProve(membro("frmProspettoTempiExcel"), g)
{
}
frmProspettoTempiCompresso::frmProspettoTempiCompresso(QWidget *g)
    : FinestraSceltaProve(membro("frmProspettoTempiCompresso"), g)
{
}
frmProspettoTempiCompressoExcel::frmProspettoTempiCompressoExcel(QWidget *g)
    : FinestraSceltaProve(membro("frmProspettoTempiCompressoExcel"), g)
{
}
