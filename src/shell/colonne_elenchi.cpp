#include "shell/colonne_elenchi.h"

#include <QEvent>
#include <QHelpEvent>
#include <QRegularExpression>
#include <QToolTip>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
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

// A time, a number, an amount, a date or a phone number: cut, it reads as another value.
bool valore(const QString &testo)
{
    static const QRegularExpression cifre(QStringLiteral("^[-+]?[0-9][0-9:.,'/ +-]*$"));
    return cifre.match(testo.trimmed()).hasMatch();
}

// A column holds values when all its texts are values (up to the rows Qt itself measures).
bool colonnaDiValori(const QAbstractItemView *lista, int colonna)
{
    const QAbstractItemModel *m = lista->model();
    const int righe = std::min(m->rowCount(lista->rootIndex()), 1000);
    bool qualcuno = false;
    for (int r = 0; r < righe; ++r) {
        const QString testo = m->index(r, colonna, lista->rootIndex()).data().toString();
        if (testo.trimmed().isEmpty()) continue;
        if (!valore(testo)) return false;
        qualcuno = true;
    }
    return qualcuno;
}

void adattaAlContenuto(QAbstractItemView *lista, const std::map<int, QString> &campioni)
{
    QHeaderView *h = intestazione(lista);
    if (!h || !lista->model()) return;
    struct Colonna {
        int indice;
        int serve;
        int minimo;
    };
    std::vector<Colonna> valori, nomi;
    int totale = 0;
    // A name keeps a few letters, or its heading when that is shorter.
    const int pocheLettere = lista->fontMetrics().horizontalAdvance(QStringLiteral("MMMMMM"));
    for (int c = 0; c < h->count(); ++c) {
        if (h->isSectionHidden(c)) continue;
        int serve = LarghezzaColonna(lista, c);
        const auto campione = campioni.find(c);
        if (campione != campioni.end()) {
            serve = std::max(serve, LarghezzaTesto(lista, campione->second));
            valori.push_back({c, serve, serve});
        } else if (colonnaDiValori(lista, c)) {
            valori.push_back({c, serve, serve});
        } else {
            const int titolo = h->isHidden() ? 0 : h->sectionSizeHint(c);
            nomi.push_back({c, serve, std::min(serve, std::max(titolo, pocheLettere))});
        }
        totale += serve;
    }
    int minimo = 0;
    for (const auto &v : {valori, nomi})
        for (const Colonna &c : v) minimo += c.minimo;
    int bordi = BordiLista(lista);
    if (auto *t = qobject_cast<QTableView *>(lista); t && t->verticalHeader()->isVisible())
        bordi += t->verticalHeader()->sizeHint().width();
    // The list asks its window only for the values and a few letters of each name: a window
    // holding several lists of long names would otherwise not fit the screen. It shows the
    // names whole where its window gives it the room.
    lista->setMinimumWidth(minimo + bordi);

    // What the list has once laid out: the values whole, the names sharing the rest by what
    // each would need beyond its few letters.
    const int spazio = lista->viewport()->width();
    int oltre = 0;
    for (const Colonna &n : nomi) oltre += n.serve - n.minimo;
    const int avanzo = std::max(0, spazio - minimo);
    for (const Colonna &v : valori) h->resizeSection(v.indice, v.serve);
    for (const Colonna &n : nomi) {
        int larga = n.serve;
        if (totale > spazio && oltre > 0)
            larga = std::min(n.serve, n.minimo + int(qint64(avanzo) * (n.serve - n.minimo) / oltre));
        // Room to spare goes to the last name rather than to an empty strip.
        else if (totale < spazio && n.indice == nomi.back().indice)
            larga += spazio - totale;
        h->resizeSection(n.indice, larga);
    }
    // Scrolled sideways while the columns were wider, the list would keep hiding its first ones.
    if (h->length() <= spazio) lista->horizontalScrollBar()->setValue(0);
}

// The whole text of a name shortened by its column shows on pointing at it, unless the list's
// model gives the cell a tooltip of its own.
class NomiInteri : public QObject {
public:
    explicit NomiInteri(QAbstractItemView *lista) : QObject(lista), lista_(lista) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::ToolTip) return false;
        const auto *aiuto = static_cast<QHelpEvent *>(e);
        const QModelIndex i = lista_->indexAt(aiuto->pos());
        if (!i.isValid() || i.data(Qt::ToolTipRole).isValid()) return false;
        const QString testo = i.data().toString();
        const QRect cella = lista_->visualRect(i);
        // What the cell takes drawn whole, in its own font.
        QStyleOptionViewItem o;
        o.initFrom(lista_);
        o.font = lista_->font();
        o.fontMetrics = lista_->fontMetrics();
        if (testo.isEmpty() || lista_->itemDelegateForIndex(i)->sizeHint(o, i).width() <= cella.width())
            return false;
        QToolTip::showText(aiuto->globalPos(), testo, lista_->viewport(), cella);
        return true;
    }

private:
    QAbstractItemView *lista_;
};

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
        // Once more when the layout has settled: a row header that widens with its numbers
        // narrows the viewport after the list was fitted.
        if (e->type() == QEvent::Resize) {
            adatta_();
            richiedi();
        }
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

int LarghezzaValori(const QAbstractItemView *lista, int colonna)
{
    return lista->model() && colonnaDiValori(lista, colonna) ? LarghezzaColonna(lista, colonna) : 0;
}

int BordiLista(const QAbstractItemView *lista)
{
    const bool barra = lista->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    return 2 * lista->frameWidth() + (barra ? lista->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0);
}

int LarghezzaTesto(const QAbstractItemView *lista, const QString &testo)
{
    const int testoLargo = lista->fontMetrics().horizontalAdvance(testo);
    // As a cell draws it: a margin either side of the text.
    const int cella = testoLargo + 2 * (lista->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lista) + 1);
    // As a box edits it: its frame, 2 pixels either side and one for the cursor.
    const int casella = testoLargo + 2 * lista->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, lista) + 2 * 2 + 1;
    return std::max(cella, casella);
}

void ColonneAlContenuto(QAbstractItemView *lista, std::map<int, QString> campioni)
{
    if (QHeaderView *h = intestazione(lista)) {
        // The widths are the fitting's: none stretches on its own.
        h->setStretchLastSection(false);
        for (int c = 0; c < h->count(); ++c) {
            h->setSectionResizeMode(c, QHeaderView::Interactive);
            // Hidden before the list had its modes, a section would still take its room.
            if (h->isSectionHidden(c)) {
                h->setSectionHidden(c, false);
                h->setSectionHidden(c, true);
            }
        }
    }
    lista->setTextElideMode(Qt::ElideRight);
    lista->viewport()->installEventFilter(new NomiInteri(lista));
    adattaAlContenuto(lista, campioni);
    auto *a = new Adattatore(lista, [lista, campioni = std::move(campioni)] { adattaAlContenuto(lista, campioni); });
    lista->viewport()->installEventFilter(a);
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
