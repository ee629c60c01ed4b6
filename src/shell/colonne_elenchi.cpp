#include "shell/colonne_elenchi.h"

#include <QEvent>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <functional>

namespace {

QHeaderView *intestazione(const QAbstractItemView *lista)
{
    if (auto *t = qobject_cast<const QTableView *>(lista)) return t->horizontalHeader();
    if (auto *t = qobject_cast<const QTreeView *>(lista)) return t->header();
    return nullptr;
}

void adattaAlContenuto(QAbstractItemView *lista)
{
    QHeaderView *h = intestazione(lista);
    if (!h || !lista->model()) return;
    int totale = 0;
    for (int c = 0; c < h->count(); ++c) {
        if (h->isSectionHidden(c)) continue;
        const int serve = LarghezzaColonna(lista, c);
        h->resizeSection(c, serve);
        totale += serve;
    }
    if (auto *t = qobject_cast<QTableView *>(lista); t && t->verticalHeader()->isVisible())
        totale += t->verticalHeader()->sizeHint().width();
    totale += BordiLista(lista);
    // A list wider than the screen could give scrolls sideways instead of pushing its window off it.
    if (const QScreen *s = lista->screen()) totale = std::min(totale, s->availableGeometry().width() * 2 / 3);
    lista->setMinimumWidth(totale);
}

// Runs the fitting once the pending changes of the rows are all in, not at each row.
class Adattatore : public QObject {
public:
    explicit Adattatore(QAbstractItemView *lista, std::function<void()> adatta)
        : QObject(lista), adatta_(std::move(adatta))
    {
        timer_.setSingleShot(true);
        timer_.setInterval(0);
        connect(&timer_, &QTimer::timeout, this, [this] { adatta_(); });
    }
    void richiedi() { timer_.start(); }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Resize) adatta_();
        return false;
    }

private:
    std::function<void()> adatta_;
    QTimer timer_;
};

} // namespace

int LarghezzaColonna(const QAbstractItemView *lista, int colonna)
{
    // What the column needs, not its size: a stretched last column is as wide as the list.
    const QHeaderView *h = intestazione(lista);
    return std::max(lista->sizeHintForColumn(colonna), !h || h->isHidden() ? 0 : h->sectionSizeHint(colonna));
}

int BordiLista(const QAbstractItemView *lista)
{
    return 2 * lista->frameWidth() + lista->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

void ColonneAlContenuto(QAbstractItemView *lista)
{
    adattaAlContenuto(lista);
    auto *a = new Adattatore(lista, [lista] { adattaAlContenuto(lista); });
    if (QAbstractItemModel *m = lista->model()) {
        for (auto segnale : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            QObject::connect(m, segnale, a, [a] { a->richiedi(); });
        QObject::connect(m, &QAbstractItemModel::dataChanged, a, [a] { a->richiedi(); });
        QObject::connect(m, &QAbstractItemModel::modelReset, a, [a] { a->richiedi(); });
    }
}

void ColonneInProporzione(QAbstractItemView *lista, std::vector<std::pair<int, int>> quote, int margine)
{
    auto *a = new Adattatore(lista, [lista, quote = std::move(quote), margine] {
        const int larghezza = std::max(0, lista->viewport()->width() - margine);
        QHeaderView *h = intestazione(lista);
        if (!h) return;
        for (const auto &[colonna, quota] : quote) h->resizeSection(colonna, larghezza * quota / 100);
    });
    lista->viewport()->installEventFilter(a);
}
