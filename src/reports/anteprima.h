#pragma once
// Painting of laid-out report pages: onto any paged device (printer, PDF), into the modal print
// preview, and the presenter the program installs so that StampaReport opens that preview.

#include "reports/impaginazione.h"

#include <QWidget>

class QPagedPaintDevice;
class QPainter;

namespace report {

// Paints one page into the painter's current coordinates, scaled so that the sheet fills
// larghezzaDispositivo device units across.
void DisegnaPagina(QPainter &painter, const Pagina &pagina, const QSize &foglio,
                   double larghezzaDispositivo);
// Paints every page, one per sheet, onto a device whose origin is the sheet's corner; false
// when the device cannot be painted on.
bool DisegnaDocumento(QPagedPaintDevice &dispositivo, const DocumentoReport &documento);
// Writes the pages as a PDF file; false when the file cannot be written.
bool EsportaPdf(const DocumentoReport &documento, const QString &file);
// The pages of a document one under the other at a scale, each laid out and painted only
// while it is in view: the body of the preview.
class VistaPagine : public QWidget {
    Q_OBJECT
public:
    static constexpr int Spazio = 12; // pixels around and between the pages

    VistaPagine(const DocumentoReport &documento, QWidget *genitore = nullptr);
    int pagine() const;
    double scala() const { return scala_; }
    void impostaScala(double pixelPerTwip);
    // The top of a page (0-based) and the page at a height, in the view's pixels.
    int altoPagina(int indice) const;
    int paginaA(int y) const;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QSize dimensionePagina() const;

    const DocumentoReport &documento_;
    double scala_ = 0.05;
};

// The print preview of the pages, modal; returns when the user closes it. Its caption is the
// document's caption; from it the user prints or saves a PDF.
void MostraAnteprima(const DocumentoReport &documento, QWidget *genitore = nullptr);

} // namespace report

// Makes every StampaReport of the program open the modal print preview. Called once at start.
void InstallaAnteprimaReport();
