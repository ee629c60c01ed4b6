#include "shell/ingrandita.h"

#include <QEvent>
#include <QFrame>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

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

void AdattaAlloSchermo(QWidget *finestra)
{
    if (QLayout *l = finestra->layout()) l->activate();
    const QScreen *schermo = finestra->screen();
    if (!schermo) return;
    const QRect libero = schermo->availableGeometry();
    // The frame is known only once a window is shown: the main window's stands for it.
    QSize cornice(0, 0);
    if (const QWidget *padre = finestra->parentWidget() ? finestra->parentWidget()->window() : nullptr;
        padre && padre->isVisible())
        cornice = padre->frameGeometry().size() - padre->geometry().size();
    const QSize dimensione = finestra->sizeHint().expandedTo(finestra->minimumSize()).boundedTo(libero.size() - cornice);
    finestra->resize(dimensione);
    finestra->move(libero.x() + (libero.width() - dimensione.width() - cornice.width()) / 2,
                   libero.y() + (libero.height() - dimensione.height() - cornice.height()) / 2);
}
