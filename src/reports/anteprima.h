#pragma once
// Painting of laid-out report pages: onto any paged device (printer, PDF), into the modal print
// preview, and the presenter the program installs so that StampaReport opens that preview.

#include "reports/impaginazione.h"

class QPagedPaintDevice;
class QPainter;
class QWidget;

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
// The print preview of the pages, modal; returns when the user closes it. Its caption is the
// document's caption; from it the user prints or saves a PDF.
void MostraAnteprima(const DocumentoReport &documento, QWidget *genitore = nullptr);

} // namespace report

// Makes every StampaReport of the program open the modal print preview. Called once at start.
void InstallaAnteprimaReport();
