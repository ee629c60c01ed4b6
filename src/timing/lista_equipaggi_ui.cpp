#include "timing/lista_equipaggi_ui.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTreeWidget>

namespace {
// The list's margin for its scroll bar and border: 350 twips at 15 twips a pixel.
constexpr int MargineLista = 350 / 15;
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
    }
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
    lista->setCurrentItem(voce);
    lista->scrollToItem(voce);
}

void AdattaColonneEquipaggi(QTreeWidget *lista)
{
    const int larghezza = std::max(0, lista->width() - MargineLista);
    lista->setColumnWidth(ColNum, larghezza * 20 / 100);
    lista->setColumnWidth(ColEquipaggio, larghezza * 40 / 100);
    lista->setColumnWidth(ColVeicolo, larghezza * 40 / 100);
}

void ImpostaBarraRighe(QScrollBar *barra, int righe)
{
    barra->setRange(1, std::max(1, righe));
    barra->setSingleStep(1);
    barra->setPageStep(std::max(1, righe / 5));
}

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
