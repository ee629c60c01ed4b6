#include "shell/ingrandita.h"

#include <QEvent>
#include <QMargins>
#include <QFrame>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

void Ingrandisci(QWidget *finestra)
{
    if (const QScreen *schermo = finestra->screen()) finestra->setGeometry(schermo->availableGeometry());
    finestra->setWindowState(finestra->windowState() | Qt::WindowMaximized);
}

namespace {

// Scrolls up and down only while the screen is wide enough for its content; asks for all of
// its content, as far as the screen goes.
class Scorrevole final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize minimumSizeHint() const override
    {
        const int larga = widget() ? contenuto().minimumSizeHint().width() + barra() : 0;
        return {std::min(larga, schermo().width()), QScrollArea::minimumSizeHint().height()};
    }
    QSize sizeHint() const override
    {
        if (!widget()) return QScrollArea::sizeHint();
        return (contenuto().sizeHint() + QSize(barra(), 0)).boundedTo(schermo());
    }

protected:
    // The content's controls changed what they need: the window asks again.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == widget() && e->type() == QEvent::LayoutRequest) updateGeometry();
        return QScrollArea::eventFilter(o, e);
    }

private:
    // As its controls stand now, not as its layout last measured them.
    const QWidget &contenuto() const
    {
        if (QLayout *l = widget()->layout()) l->activate();
        return *widget();
    }
    int barra() const { return verticalScrollBar()->sizeHint().width(); }
    QSize schermo() const { return screen() ? screen()->availableGeometry().size() : QSize(1280, 720); }
};

} // namespace

QScrollArea *AreaScorrevole(QLayout *contenuto, QWidget *genitore)
{
    auto *area = new Scorrevole(genitore);
    area->setObjectName(QStringLiteral("AreaScorrevole"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    auto *dentro = new QWidget;
    dentro->setLayout(contenuto);
    contenuto->setContentsMargins(0, 0, 0, 0);
    area->setWidget(dentro);
    return area;
}

namespace {

// The frame the window manager gave the last window seen framed while neither maximised nor full
// screen; none until one has been seen.
QMargins CorniceVista;

QMargins cornice(const QWidget *w)
{
    const QRect fuori = w->frameGeometry();
    const QRect dentro = w->geometry();
    return {dentro.left() - fuori.left(), dentro.top() - fuori.top(), fuori.right() - dentro.right(),
            fuori.bottom() - dentro.bottom()};
}

// The frame is known only once the window manager has put it round the shown window: then the
// window is brought inside the free area if it overflows it, and its frame is kept for the next
// window to open. Then it leaves the window to the user.
class DentroLoSchermo final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        auto *w = static_cast<QWidget *>(o);
        if ((e->type() != QEvent::Move && e->type() != QEvent::Resize) || !w->isVisible()) return false;
        const QMargins m = cornice(w);
        if (m.isNull()) return false;
        w->removeEventFilter(this);
        deleteLater();
        if (!(w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) CorniceVista = m;
        const QScreen *schermo = w->screen();
        if (!schermo) return false;
        const QRect libero = schermo->availableGeometry();
        QRect fuori = w->frameGeometry();
        if (libero.contains(fuori)) return false;
        const QSize dentro = (libero.size().shrunkBy(m)).expandedTo(w->minimumSize()).boundedTo(w->size());
        w->resize(dentro);
        fuori.setSize(dentro.grownBy(m));
        w->move(std::clamp(fuori.x(), libero.left(), std::max(libero.left(), libero.right() + 1 - fuori.width())),
                std::clamp(fuori.y(), libero.top(), std::max(libero.top(), libero.bottom() + 1 - fuori.height())));
        return false;
    }
};

} // namespace

void AdattaAlloSchermo(QWidget *finestra)
{
    if (QLayout *l = finestra->layout()) l->activate();
    const QScreen *schermo = finestra->screen();
    if (!schermo) return;
    const QRect libero = schermo->availableGeometry();
    // The frame is known only once a window is shown: a frame seen before stands for it, or the
    // main window's. A maximised one is not: it has no borders, which this window will have.
    QSize cornice(CorniceVista.left() + CorniceVista.right(), CorniceVista.top() + CorniceVista.bottom());
    if (const QWidget *padre = finestra->parentWidget() ? finestra->parentWidget()->window() : nullptr;
        cornice.isNull() && padre && padre->isVisible()
        && !(padre->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        cornice = padre->frameGeometry().size() - padre->geometry().size();
    const QSize dimensione = finestra->sizeHint().expandedTo(finestra->minimumSize()).boundedTo(libero.size() - cornice);
    finestra->resize(dimensione);
    finestra->move(libero.x() + (libero.width() - dimensione.width() - cornice.width()) / 2,
                   libero.y() + (libero.height() - dimensione.height() - cornice.height()) / 2);
    // Until the frame is seen, the estimate may be short of it.
    constexpr const char *Guardata = "dentroLoSchermo";
    if (!finestra->isVisible() && !finestra->property(Guardata).toBool()) {
        finestra->setProperty(Guardata, true);
        finestra->installEventFilter(new DentroLoSchermo(finestra));
    }
}
