/*
 * Lets the user pick several tests and builds a classification or time sheet from them. One base
 * class does all the work; each derived window only names its row in the member table, which
 * supplies the texts, the kind of bar and the settings for CreaClassificaProva. On printing, the
 * selection is read first, then the build runs as a separate job while this window polls its
 * progress through one atomic value.
 */
#include "reports/frmSceltaProve.h"

#include "platform/messaggi.h"
#include "scoring/costruzione_classifiche.h"
#include "shell/aiuti.h"
#include "shell/db.h"
#include "shell/frmAttesa.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <atomic>

namespace {

// The name must be in the table, because the result is dereferenced without a test. The window
// keeps the reference for its whole life.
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
    // Without a bar pBar stays nullptr, so later uses have to test it first.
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
            // The id travels with the item, so the selection does not depend on the text shown.
            voce->setData(Qt::UserRole, p.idPro);
        }
    } catch (const db::Errore &e) {
        Messaggio(Icona::Critico, QStringLiteral("Attenzione"), TestoErrore(e.numero(), e.descrizione()));
    }

    connect(cmdStampa, &QPushButton::clicked, this, &FinestraSceltaProve::stampa);
    connect(cmdEsci, &QPushButton::clicked, this, &QDialog::reject);
    InstallaGuida(this);
}

// Walks the rows instead of asking for selectedItems(), whose order is not tied to the rows.
// Picking the third test and then the first still gives first, third.
QList<qint32> FinestraSceltaProve::ProveScelte() const
{
    QList<qint32> scelte;
    for (int i = 0; i < lstPro->count(); ++i)
        if (lstPro->item(i)->isSelected()) scelte << lstPro->item(i)->data(Qt::UserRole).toInt();
    return scelte;
}

void FinestraSceltaProve::stampa()
{
    // The build and its commit on a thread of their own (on a slow disk the commit takes
    // seconds), the bar following the crews done from here; the preview or the workbook comes
    // once it is over.
    const bool guidata = pBar && membro_.barra == BarraProve::Guidata;
    // Both numbers share one atomic so that the window cannot read a new count with an old
    // maximum. -1 means that nothing has been reported yet.
    std::atomic<qint64> fatti{-1}; // crews done in the high half, of the crews in the low one
    AvanzamentoProve avanzamento;
    if (guidata) {
        pBar->setValue(0);
        // 3 crews of 40 are stored as 3 * 2^32 + 40; the low half gives back 40 and the shift
        // gives back 3. The cast to quint32 keeps the maximum from spilling into the high half.
        avanzamento = [&fatti](int valore, int massimo) { fatti = (qint64(valore) << 32) | quint32(massimo); };
    }
    // Read before the job starts, since widgets may be used only from the GUI thread.
    const QList<qint32> prove = ProveScelte();
    // A window without a bar that follows the crews waits under the waiting window.
    std::function<void()> segui;
    if (guidata)
        segui = [this, &fatti] {
            const qint64 f = fatti.load();
            if (f < 0) return;
            // The maximum is kept at 1 or more, because a range of 0 to 0 turns a QProgressBar
            // into a busy indicator.
            pBar->setRange(0, qMax(int(quint32(f)), 1));
            pBar->setValue(int(f >> 32));
        };
    // The lambdas hold fatti, prove and avanzamento by reference, so the job must be over before
    // this method returns.
    classifiche::Intrappola([&] {
        EseguiSullArchivio(QStringLiteral("Generazione della Classifica in Corso..."),
                           [&](const AvanzamentoLavoro &) { CreaClassificaProva(membro_, prove, avanzamento); },
                           segui);
        return true;
    });
    // Leaves the bar empty for the next run, as the window stays open.
    if (pBar) pBar->setValue(0);
}

// The string must match the table entry exactly; the same holds for the five windows below.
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
