#pragma once
// Painting of laid-out report pages: onto any paged device (printer, PDF), into the modal print
// preview, and the presenter the program installs so that StampaReport opens that preview.

#include "reports/impaginazione.h"

#include <QAbstractScrollArea>
#include <functional>

class QPageLayout;
class QPageRanges;
class QPagedPaintDevice;
class QPainter;
class QPrinter;

namespace report {

// Paints one page into the painter's current coordinates, scaled so that the sheet fills
// larghezzaDispositivo device units across. The screen, the printer and the PDF all paint
// through it.
void DisegnaPagina(QPainter &painter, const Pagina &pagina, const QSize &foglio,
                   double larghezzaDispositivo);
// The pages a print sends, in order (0-based): those of the chosen ranges (1-based; none chosen
// is every page) that the document has, copie times over, each copy whole before the next when
// fascicola, else every page its copies in a row.
QList<int> PagineDaStampare(int pagine, const QPageRanges &scelte, int copie, bool fascicola);
// Paints the pages of the sequence, one per sheet, onto a device whose origin is the sheet's
// corner; false when the sequence is empty or the device cannot be painted on. avanzamento, when
// given, hears the share of the pages painted (0 to 1) after each one. It may run on any thread:
// it only reads the document.
bool DisegnaDocumento(QPagedPaintDevice &dispositivo, const DocumentoReport &documento,
                      const QList<int> &sequenza, const std::function<void(double)> &avanzamento = {});
// Prints what the print dialog left in the printer: the page range chosen (every page when none)
// and, when the printer does not make copies itself, each copy asked.
bool StampaDocumento(QPrinter &stampante, const DocumentoReport &documento,
                     const std::function<void(double)> &avanzamento = {});
// StampaDocumento, and when nothing could be printed the box "Impossibile Stampare" that says
// why: a page range outside the document, a printer that refuses. Printing to a file writes the
// pages chosen as SalvaPdfConAvviso does. The pages are painted on a thread of their own (the
// score cards of a large event are half a minute of painting), the GUI thread meanwhile running
// its events under a window that counts them ("Stampa in Corso..."); the box comes after.
bool StampaConAvviso(QPrinter &stampante, const DocumentoReport &documento);
// The sheet of every page: A4 in the document's orientation, no margins (the layout has its own).
QPageLayout LayoutPagina(const DocumentoReport &documento);
// Writes the pages of the sequence as a PDF file in the place of the file named scelto: into a
// new file beside it, every write and the flush to the disk checked, then renamed over it. A
// link at that name is followed to its file, which gets the pages (the link stays); a folder
// (EISDIR), a device or a FIFO (ErroreNonFile), or links that never reach a file (ELOOP) are
// refused before anything is written. 0 when it is in place, else the system's error number or
// ErroreNonFile; on failure nothing is left and a file of that name stays as it was.
int ScriviPdf(const DocumentoReport &documento, const QList<int> &sequenza, const QString &scelto,
              const QPageLayout &pagina, const std::function<void(double)> &avanzamento = {});
constexpr int ErroreNonFile = -1;
// ScriviPdf of every page on the document's own sheet; false when the file cannot be written.
bool EsportaPdf(const DocumentoReport &documento, const QString &file);
// ScriviPdf on a thread of its own, the GUI thread running its events meanwhile under a window
// that counts the pages ("Salvataggio del PDF in Corso..."), and on failure the box "Impossibile
// Salvare il PDF" with the file, the cause and what to do.
bool SalvaPdfConAvviso(const DocumentoReport &documento, const QList<int> &sequenza,
                       const QString &file, const QPageLayout &pagina);
QString TestoPdfNonSalvato(const QString &file, int errore);

// The pages of a document one under the other at a scale. The scroll bars span the whole
// document, however long, while only the pages in view are laid out and painted: the body of the
// preview.
class VistaPagine : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int Spazio = 12; // pixels around and between the pages
    static constexpr double ScalaMinima = 0.005, ScalaMassima = 0.2; // pixels per twip

    explicit VistaPagine(const DocumentoReport &documento, QWidget *genitore = nullptr);
    int pagine() const;
    double scala() const { return scala_; }
    // Keeps the current page at the top of the view.
    void impostaScala(double pixelPerTwip);
    // The page the user is on (0-based): the one last gone to, or the one at the top of the view
    // once the user scrolls.
    int paginaCorrente() const { return corrente_; }
    void vaiAPagina(int indice);
    // The first and last page in view (0-based); last < first when the document has no page.
    std::pair<int, int> pagineInVista() const;

signals:
    void paginaCambiata(int indice);

protected:
    void paintEvent(QPaintEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QSize dimensionePagina() const;
    // In the document's pixels, which may run past what a widget or an int holds.
    qint64 altoPagina(int indice) const;
    int paginaA(qint64 y) const;
    int sinistraPagine() const;
    void aggiornaBarre();

    const DocumentoReport &documento_;
    double scala_ = 0.05;
    int corrente_ = 0;
    bool navigando_ = false;
};

// The size the preview opens at within a screen's free area: 900 x 1000 where that fits, else
// the area less the room a window manager's frame takes.
QSize DimensioneAnteprima(const QRect &disponibile);

// The print preview of the pages, modal; returns when the user closes it. Its caption is the
// document's caption; from it the user prints or saves a PDF.
void MostraAnteprima(const DocumentoReport &documento, QWidget *genitore = nullptr);

} // namespace report

// Makes every StampaReport of the program open the modal print preview. Called once at start.
void InstallaAnteprimaReport();
