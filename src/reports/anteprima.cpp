#include "reports/anteprima.h"

#include "platform/messaggi.h"
#include "reports/misura_testo.h"
#include "reports/stampa_report.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QLabel>
#include <QPaintEvent>
#include <QPrintDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QPrinter>
#include <QToolBar>

namespace report {

namespace {

constexpr int SpessoreRighe = 15; // twips, three quarters of a point

QPageLayout::Orientation orientamentoPagina(Orientamento o)
{
    return o == Orientamento::Verticale ? QPageLayout::Portrait : QPageLayout::Landscape;
}

void preparaDispositivo(QPagedPaintDevice &dispositivo, const DocumentoReport &documento)
{
    dispositivo.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                          orientamentoPagina(documento.orientamento),
                                          QMarginsF(0, 0, 0, 0)));
}

} // namespace

void DisegnaPagina(QPainter &painter, const Pagina &pagina, const QSize &foglio,
                   double larghezzaDispositivo)
{
    painter.save();
    const double scala = larghezzaDispositivo / foglio.width();
    painter.scale(scala, scala);
    painter.setPen(QPen(Qt::black, SpessoreRighe));
    for (const LineaPosizionata &l : pagina.linee) painter.drawLine(l.linea);
    // The font is set only when it changes: the preview records every state change of every
    // page, and a card's texts mostly share one font.
    const Carattere *ultimo = nullptr;
    for (const TestoPosizionato &t : pagina.testi) {
        if (t.testo.isEmpty()) continue;
        if (!ultimo || t.carattere != *ultimo) painter.setFont(FontInTwip(t.carattere));
        ultimo = &t.carattere;
        painter.drawText(t.rettangolo, FlagTesto(t.allineamento), t.testo);
    }
    painter.restore();
}

bool DisegnaDocumento(QPagedPaintDevice &dispositivo, const DocumentoReport &documento)
{
    QPainter painter(&dispositivo);
    if (!painter.isActive()) return false;
    for (qsizetype i = 0; i < documento.pagine.size(); ++i) {
        if (i > 0) dispositivo.newPage();
        DisegnaPagina(painter, documento.pagine.at(i), documento.foglio, dispositivo.width());
    }
    return painter.end();
}

bool EsportaPdf(const DocumentoReport &documento, const QString &file)
{
    QPdfWriter pdf(file);
    pdf.setTitle(documento.titolo);
    pdf.setCreator(QStringLiteral("Tarvo"));
    pdf.setResolution(1200);
    preparaDispositivo(pdf, documento);
    return DisegnaDocumento(pdf, documento);
}

VistaPagine::VistaPagine(const DocumentoReport &documento, QWidget *genitore)
    : QWidget(genitore), documento_(documento)
{
    setObjectName(QStringLiteral("vistaPagine"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    impostaScala(scala_);
}

int VistaPagine::pagine() const { return int(documento_.pagine.size()); }

void VistaPagine::impostaScala(double pixelPerTwip)
{
    scala_ = qBound(0.005, pixelPerTwip, 0.2);
    const QSize foglio = dimensionePagina();
    resize(foglio.width() + 2 * Spazio, pagine() * (foglio.height() + Spazio) + Spazio);
    update();
}

QSize VistaPagine::dimensionePagina() const
{
    return QSize(qRound(documento_.foglio.width() * scala_), qRound(documento_.foglio.height() * scala_));
}

int VistaPagine::altoPagina(int indice) const { return Spazio + indice * (dimensionePagina().height() + Spazio); }

int VistaPagine::paginaA(int y) const
{
    return qBound(0, (y - Spazio / 2) / (dimensionePagina().height() + Spazio), qMax(0, pagine() - 1));
}

void VistaPagine::paintEvent(QPaintEvent *evento)
{
    QPainter painter(this);
    painter.fillRect(evento->rect(), palette().color(QPalette::Dark));
    if (pagine() == 0) return;
    const QSize foglio = dimensionePagina();
    // Only the pages in view are laid out and painted.
    for (int i = paginaA(evento->rect().top()); i <= paginaA(evento->rect().bottom()); ++i) {
        const QRect r(QPoint(Spazio, altoPagina(i)), foglio);
        if (!r.intersects(evento->rect())) continue;
        painter.fillRect(r, Qt::white);
        painter.save();
        painter.setClipRect(r);
        painter.translate(r.topLeft());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        DisegnaPagina(painter, documento_.pagine.at(i), documento_.foglio, foglio.width());
        painter.restore();
    }
}

namespace {

// The modal preview: the pages one under the other, painted as they come into view, so a
// report of thousands of pages costs the memory of the few on screen. From it the user prints
// (every page then goes to the printer) or saves a PDF.
class FinestraAnteprima : public QDialog {
public:
    FinestraAnteprima(const DocumentoReport &documento, QWidget *genitore)
        : QDialog(genitore), documento_(documento)
    {
        setObjectName(QStringLiteral("frmAnteprima"));
        setWindowTitle(documento.didascalia);
        auto *barra = new QToolBar(this);
        vista_ = new VistaPagine(documento, this);
        area_ = new QScrollArea(this);
        area_->setWidget(vista_);
        area_->setAlignment(Qt::AlignHCenter);
        area_->setBackgroundRole(QPalette::Dark);
        pagina_ = new QLabel(this);
        pagina_->setObjectName(QStringLiteral("lblPagina"));

        azione(barra, "cmdStampa", QStringLiteral("Stampa"), [this] { stampa(); });
        azione(barra, "cmdSalvaPDF", QStringLiteral("Salva PDF"), [this] { salvaPdf(); });
        barra->addSeparator();
        azione(barra, "cmdPrimaPagina", QStringLiteral("Prima"), [this] { vaiA(0); });
        azione(barra, "cmdPaginaPrecedente", QStringLiteral("Precedente"), [this] { vaiA(corrente() - 1); });
        azione(barra, "cmdPaginaSuccessiva", QStringLiteral("Successiva"), [this] { vaiA(corrente() + 1); });
        azione(barra, "cmdUltimaPagina", QStringLiteral("Ultima"), [this] { vaiA(vista_->pagine() - 1); });
        barra->addSeparator();
        azione(barra, "cmdZoomMeno", QStringLiteral("Zoom -"), [this] { zoom(1 / 1.25); });
        azione(barra, "cmdZoomPiu", QStringLiteral("Zoom +"), [this] { zoom(1.25); });
        barra->addSeparator();
        barra->addWidget(pagina_);

        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(barra);
        l->addWidget(area_, 1);
        connect(area_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { mostraPagina(); });
        resize(900, 1000);
        // The page fits the width the window opens with.
        const int larghezza = 900 - area_->verticalScrollBar()->sizeHint().width() - 2 * VistaPagine::Spazio - 4;
        vista_->impostaScala(double(larghezza) / qMax(1, documento.foglio.width()));
        mostraPagina();
    }

    VistaPagine *vista() const { return vista_; }

private:
    template <typename F>
    void azione(QToolBar *barra, const char *nome, const QString &testo, F &&fai)
    {
        QAction *a = barra->addAction(testo);
        a->setObjectName(QLatin1String(nome));
        connect(a, &QAction::triggered, this, std::forward<F>(fai));
    }

    int corrente() const { return vista_->paginaA(area_->verticalScrollBar()->value() + VistaPagine::Spazio); }

    void vaiA(int pagina)
    {
        pagina = qBound(0, pagina, qMax(0, vista_->pagine() - 1));
        area_->verticalScrollBar()->setValue(vista_->altoPagina(pagina) - VistaPagine::Spazio);
        mostraPagina();
    }

    void zoom(double fattore)
    {
        const int pagina = corrente();
        vista_->impostaScala(vista_->scala() * fattore);
        vaiA(pagina);
    }

    void mostraPagina()
    {
        pagina_->setText(QStringLiteral("Pagina %1 di %2").arg(vista_->pagine() ? corrente() + 1 : 0).arg(vista_->pagine()));
    }

    void stampa()
    {
        QPrinter stampante(QPrinter::HighResolution);
        stampante.setFullPage(true);
        stampante.setDocName(documento_.titolo);
        preparaDispositivo(stampante, documento_);
        QPrintDialog scelta(&stampante, this);
        if (scelta.exec() == QDialog::Accepted) DisegnaDocumento(stampante, documento_);
    }

    void salvaPdf()
    {
        const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Salva PDF"),
                                                          documento_.titolo + QStringLiteral(".pdf"),
                                                          QStringLiteral("PDF (*.pdf)"));
        if (!file.isEmpty() && !EsportaPdf(documento_, file))
            Messaggio(Icona::Esclamazione, QStringLiteral("Impossibile Salvare il PDF"), file);
    }

    const DocumentoReport &documento_;
    VistaPagine *vista_;
    QScrollArea *area_;
    QLabel *pagina_;
};

} // namespace

void MostraAnteprima(const DocumentoReport &documento, QWidget *genitore)
{
    FinestraAnteprima dialogo(documento, genitore);
    dialogo.exec();
}

} // namespace report

void InstallaAnteprimaReport()
{
    ImpostaPresentatoreReport([](const report::DocumentoReport &documento) {
        report::MostraAnteprima(documento, QApplication::activeWindow());
    });
}
