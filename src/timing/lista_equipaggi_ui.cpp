#include "timing/lista_equipaggi_ui.h"

#include "shell/colonne_elenchi.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTreeWidget>

namespace {
constexpr const char *SegniTesto = "segniComeTesto";
// The shares of the list's width, in per cent.
const std::vector<std::pair<int, int>> Quote{{ColNum, 20}, {ColEquipaggio, 40}, {ColVeicolo, 40}};
} // namespace

QTreeWidget *CreaListaEquipaggi(QWidget *genitore, const std::vector<VoceEquipaggio> &equipaggi)
{
    auto *lista = new QTreeWidget(genitore);
    lista->setObjectName(QStringLiteral("lstEq"));
    lista->setRootIsDecorated(false);
    lista->setHeaderLabels({QStringLiteral("IDEqu"), QStringLiteral("Num."),
                            QStringLiteral("Equipaggio"), QStringLiteral("Veicolo"),
                            QStringLiteral("ASI")});
    lista->setColumnHidden(ColIDEqu, true);
    lista->setColumnHidden(ColASI, true);
    for (size_t i = 0; i < equipaggi.size(); ++i) {
        const VoceEquipaggio &v = equipaggi[i];
        auto *voce = new QTreeWidgetItem(lista, {QString::number(v.idEqu), v.num, v.equipaggio,
                                                 v.veicolo, v.asi ? QStringLiteral("True")
                                                                  : QStringLiteral("False")});
        voce->setData(ColIDEqu, Qt::UserRole, int(i));
        // A club's names can be longer than any share of the window: the list elides them.
        voce->setToolTip(ColEquipaggio, v.equipaggio);
        voce->setToolTip(ColVeicolo, v.veicolo);
    }
    // The shares are of the viewport, which already leaves out the scroll bar and the border.
    // The list asks for the width at which each share shows its heading, and the numbers whole;
    // the names take what the time sheet beside it leaves, so the window fits the screen.
    int serve = LarghezzaColonna(lista, ColNum) * 100 / Quote.front().second;
    for (const auto &[colonna, quota] : Quote)
        serve = std::max(serve, lista->header()->sectionSizeHint(colonna) * 100 / quota);
    lista->setMinimumWidth(serve + BordiLista(lista));
    ColonneInProporzione(lista, Quote);
    return lista;
}

int IndiceEquipaggio(const QTreeWidgetItem *voce)
{
    return voce->data(ColIDEqu, Qt::UserRole).toInt();
}

void PassaEquipaggio(QTreeWidget *lista, int passo)
{
    const int attuale = lista->indexOfTopLevelItem(lista->currentItem());
    if (attuale < 0) return;
    QTreeWidgetItem *voce = lista->topLevelItem(attuale + passo);
    if (!voce) return;
    SceltaEquipaggio(lista, voce);
    lista->scrollToItem(voce);
}

void SceltaEquipaggio(QTreeWidget *lista, QTreeWidgetItem *voce)
{
    // The current cell in a shown column: from the hidden key column the arrow keys would move
    // the current row but leave the highlight behind on another crew.
    lista->setCurrentItem(voce, ColNum);
}

void ImpostaBarraRighe(QScrollBar *barra, int righe)
{
    barra->setRange(1, std::max(1, righe));
    barra->setSingleStep(1);
    barra->setPageStep(std::max(1, righe / 5));
}

void SegniComeTesto(QLineEdit *editor) { editor->setProperty(SegniTesto, true); }

TastiEquipaggi::TastiEquipaggi(QWidget *finestra, std::function<void(int)> passa)
    : QObject(finestra), finestra_(finestra), passa_(std::move(passa))
{
    qApp->installEventFilter(this);
}

TastiEquipaggi::~TastiEquipaggi() { qApp->removeEventFilter(this); }

bool TastiEquipaggi::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() != QEvent::KeyPress) return false;
    auto *w = qobject_cast<QWidget *>(o);
    if (!w || (w != finestra_ && !finestra_->isAncestorOf(w))) return false;
    const auto *k = static_cast<QKeyEvent *>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        QApplication::sendEvent(w, &tab);
        return true;
    }
    if (const auto *frase = qobject_cast<QLineEdit *>(w);
        frase && frase->property(SegniTesto).toBool() && frase->isModified() && !frase->text().isEmpty())
        return false;
    if (k->text() == QLatin1String("+")) {
        passa_(1);
        return true;
    }
    if (k->text() == QLatin1String("-")) {
        passa_(-1);
        return true;
    }
    return false;
}
