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
#include <QPrintPreviewDialog>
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
        const Carattere &c = t.carattere;
        if (!ultimo || c.famiglia != ultimo->famiglia || c.punti != ultimo->punti
            || c.grassetto != ultimo->grassetto || c.corsivo != ultimo->corsivo)
            painter.setFont(FontInTwip(c));
        ultimo = &c;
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

void MostraAnteprima(const DocumentoReport &documento, QWidget *genitore)
{
    QPrinter stampante(QPrinter::HighResolution);
    stampante.setFullPage(true);
    stampante.setDocName(documento.titolo);
    preparaDispositivo(stampante, documento);

    QPrintPreviewDialog dialogo(&stampante, genitore);
    dialogo.setWindowTitle(documento.didascalia);
    QObject::connect(&dialogo, &QPrintPreviewDialog::paintRequested, &dialogo,
                     [&documento](QPrinter *p) { DisegnaDocumento(*p, documento); });
    if (auto *barra = dialogo.findChild<QToolBar *>()) {
        QAction *pdf = barra->addAction(QStringLiteral("Salva PDF"));
        pdf->setObjectName(QStringLiteral("cmdSalvaPDF"));
        QObject::connect(pdf, &QAction::triggered, &dialogo, [&dialogo, &documento] {
            const QString file = QFileDialog::getSaveFileName(
                &dialogo, QStringLiteral("Salva PDF"), documento.titolo + QStringLiteral(".pdf"),
                QStringLiteral("PDF (*.pdf)"));
            if (!file.isEmpty() && !EsportaPdf(documento, file))
                Messaggio(Icona::Esclamazione, QStringLiteral("Impossibile Salvare il PDF"), file);
        });
    }
    dialogo.resize(900, 1000);
    dialogo.exec();
}

} // namespace report

void InstallaAnteprimaReport()
{
    ImpostaPresentatoreReport([](const report::DocumentoReport &documento) {
        report::MostraAnteprima(documento, QApplication::activeWindow());
    });
}
