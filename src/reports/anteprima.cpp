#include "reports/anteprima.h"

#include "platform/cartelle_utente.h"
#include "platform/errori_sistema.h"
#include "platform/messaggi.h"
#include "reports/misura_testo.h"
#include "reports/stampa_report.h"
#include "shell/frmAttesa.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageRanges>
#include <QPaintEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRandomGenerator>
#include <QScreen>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace report {

namespace {

constexpr int SpessoreRighe = 15; // twips, three quarters of a point
// Room for a window manager's borders and title bar, which are not known before the window is
// shown.
constexpr QSize Cornice(16, 48);

QPageLayout::Orientation orientamentoPagina(Orientamento o)
{
    return o == Orientamento::Verticale ? QPageLayout::Portrait : QPageLayout::Landscape;
}

void preparaDispositivo(QPagedPaintDevice &dispositivo, const DocumentoReport &documento)
{
    dispositivo.setPageLayout(LayoutPagina(documento));
}

QPageRanges pagineScelte(const QPrinter &stampante)
{
    return stampante.printRange() == QPrinter::PageRange ? stampante.pageRanges() : QPageRanges();
}

// The PDF engine ignores what its device's writes answer, and a file closed on a full disk looks
// like any other: every write goes through here, which keeps the first failure and refuses the
// rest. Buffered, since the engine writes a few bytes at a time.
class FileControllato : public QIODevice {
public:
    explicit FileControllato(int descrittore) : descrittore_(descrittore)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    // The system's error number of the first failure, 0 while none.
    int errore() const { return errore_; }
    // Writes what is buffered and waits until it is on the disk.
    void finisci()
    {
        svuota();
        if (!errore_ && ::fsync(descrittore_) != 0) errore_ = errno;
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *dati, qint64 quanti) override
    {
        if (errore_) return -1;
        buffer_.append(dati, quanti);
        if (buffer_.size() >= Blocco) svuota();
        return errore_ ? -1 : quanti;
    }

private:
    static constexpr qsizetype Blocco = 256 * 1024;

    void svuota()
    {
        qsizetype fatti = 0;
        while (!errore_ && fatti < buffer_.size()) {
            const ssize_t n = ::write(descrittore_, buffer_.constData() + fatti, size_t(buffer_.size() - fatti));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) errore_ = n < 0 ? errno : EIO;
            else fatti += n;
        }
        buffer_.clear();
    }

    int descrittore_;
    int errore_ = 0;
    QByteArray buffer_;
};

// A new file beside the one chosen, which it will replace: on the same disk, so that the rename
// that puts it in place cannot fail half way.
int nuovoFileAccanto(const QString &file, QByteArray *nome)
{
    const QFileInfo info(file);
    const QByteArray base = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName());
    for (int tentativo = 0; tentativo < 100; ++tentativo) {
        *nome = base + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        const int d = ::open(nome->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (d >= 0 || errno != EEXIST) return d;
    }
    return -1;
}

// The file whose place a PDF takes for the name chosen. A link is followed to the file it names
// (the user chose the link to reach that file: it stays a link and the file gets the pages);
// what is not a file, or no file yet, is refused: a rename would put the PDF where a folder, a
// device or a FIFO stood. 0, or why the name is refused.
int fileDaSostituire(const QString &scelto, QString *file)
{
    QString percorso = QFileInfo(scelto).absoluteFilePath();
    // As many links as the system itself follows in one path.
    for (int salti = 0; salti <= 40; ++salti) {
        struct stat st {};
        if (::lstat(QFile::encodeName(percorso).constData(), &st) != 0) {
            if (errno != ENOENT) return errno;
            *file = percorso;
            return 0;
        }
        if (S_ISREG(st.st_mode)) {
            *file = percorso;
            return 0;
        }
        if (S_ISDIR(st.st_mode)) return EISDIR;
        if (!S_ISLNK(st.st_mode)) return ErroreNonFile;
        percorso = QFileInfo(percorso).symLinkTarget();
    }
    return ELOOP;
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

QList<int> PagineDaStampare(int pagine, const QPageRanges &scelte, int copie, bool fascicola)
{
    QList<int> scelta;
    for (int i = 0; i < pagine; ++i)
        if (scelte.isEmpty() || scelte.contains(i + 1)) scelta << i;
    QList<int> sequenza;
    if (fascicola) {
        for (int c = 0; c < copie; ++c) sequenza << scelta;
    } else {
        for (int i : scelta)
            for (int c = 0; c < copie; ++c) sequenza << i;
    }
    return sequenza;
}

bool DisegnaDocumento(QPagedPaintDevice &dispositivo, const DocumentoReport &documento,
                      const QList<int> &sequenza, const std::function<void(double)> &avanzamento)
{
    if (sequenza.isEmpty()) return false;
    QPainter painter(&dispositivo);
    if (!painter.isActive()) return false;
    for (qsizetype i = 0; i < sequenza.size(); ++i) {
        if (i > 0) dispositivo.newPage();
        DisegnaPagina(painter, documento.pagine.at(sequenza.at(i)), documento.foglio, dispositivo.width());
        if (avanzamento) avanzamento(double(i + 1) / double(sequenza.size()));
    }
    return painter.end();
}

bool StampaDocumento(QPrinter &stampante, const DocumentoReport &documento,
                     const std::function<void(double)> &avanzamento)
{
    const QPageRanges scelte = pagineScelte(stampante);
    // A printer that makes its copies itself gets the pages once.
    const int copie = stampante.supportsMultipleCopies() ? 1 : qMax(1, stampante.copyCount());
    return DisegnaDocumento(stampante, documento,
                            PagineDaStampare(int(documento.pagine.size()), scelte, copie,
                                             stampante.collateCopies()),
                            avanzamento);
}

bool StampaConAvviso(QPrinter &stampante, const DocumentoReport &documento)
{
    const int pagine = int(documento.pagine.size());
    const QPageRanges scelte = pagineScelte(stampante);
    QString motivo;
    if (pagine == 0)
        motivo = QStringLiteral("Il Documento Non ha Pagine da Stampare");
    else if (PagineDaStampare(pagine, scelte, 1, true).isEmpty())
        motivo = QStringLiteral("Le Pagine Scelte (%1) Non Sono nel Documento, che Va da Pagina 1 a Pagina %2")
                     .arg(scelte.toString())
                     .arg(pagine);
    else if (stampante.outputFormat() == QPrinter::PdfFormat && !stampante.outputFileName().isEmpty()) {
        // Printing to a file is saving a PDF of the pages chosen: written as "Salva PDF" writes,
        // so that a full disk is told and leaves no cut file.
        const int copie = qMax(1, stampante.copyCount());
        return SalvaPdfConAvviso(documento,
                                 PagineDaStampare(pagine, scelte, copie, stampante.collateCopies()),
                                 stampante.outputFileName(), stampante.pageLayout());
    } else {
        bool stampata = false;
        EseguiInAttesa(QStringLiteral("Stampa in Corso..."), [&](const AvanzamentoLavoro &avanzamento) {
            stampata = StampaDocumento(stampante, documento, avanzamento);
        });
        if (stampata) return true;
        motivo = QStringLiteral("La Stampante \"%1\" Non ha Accettato la Stampa: Controllare la "
                                "Stampante e Quindi Riprovare")
                     .arg(stampante.printerName());
    }
    Messaggio(Icona::Esclamazione, QStringLiteral("Impossibile Stampare"), motivo);
    return false;
}

int ScriviPdf(const DocumentoReport &documento, const QList<int> &sequenza, const QString &scelto,
              const QPageLayout &pagina, const std::function<void(double)> &avanzamento)
{
    QString file;
    if (const int rifiuto = fileDaSostituire(scelto, &file)) return rifiuto;
    QByteArray provvisorio;
    const int descrittore = nuovoFileAccanto(file, &provvisorio);
    if (descrittore < 0) return errno;
    int errore = 0;
    {
        FileControllato uscita(descrittore);
        QPdfWriter pdf(&uscita);
        pdf.setTitle(documento.titolo);
        pdf.setCreator(QStringLiteral("Tarvo"));
        pdf.setResolution(1200);
        pdf.setPageLayout(pagina);
        const bool dipinto = DisegnaDocumento(pdf, documento, sequenza, avanzamento);
        uscita.finisci();
        errore = uscita.errore() ? uscita.errore() : (dipinto ? 0 : EIO);
    }
    if (::close(descrittore) != 0 && !errore) errore = errno;
    // What stands at the name may have changed while the pages were written.
    QString ancora;
    if (!errore) errore = fileDaSostituire(scelto, &ancora);
    if (!errore && ancora != file) errore = ErroreNonFile;
    if (!errore && ::rename(provvisorio.constData(), QFile::encodeName(file).constData()) != 0)
        errore = errno;
    if (errore) ::unlink(provvisorio.constData());
    return errore;
}

bool EsportaPdf(const DocumentoReport &documento, const QString &file)
{
    return ScriviPdf(documento, PagineDaStampare(int(documento.pagine.size()), {}, 1, true), file,
                     LayoutPagina(documento))
           == 0;
}

QString TestoPdfNonSalvato(const QString &file, int errore)
{
    QString causa, rimedio;
    if (errore == EISDIR || errore == ErroreNonFile || errore == ELOOP) {
        causa = errore == EISDIR ? QStringLiteral("Il Nome Scelto \u00E8 Quello di una Cartella")
                : errore == ELOOP
                    ? QStringLiteral("Il Nome Scelto \u00E8 un Collegamento che Non Porta a un File")
                    : QStringLiteral("Il Nome Scelto Non \u00E8 Quello di un File ma di un Dispositivo o di "
                                     "una Coda (FIFO)");
        rimedio = QStringLiteral("Scegliere un Altro Nome, Quindi Riprovare");
    } else {
        causa = CausaSistema(errore);
        rimedio = RimedioSistema(errore);
    }
    return QStringLiteral("Il PDF Non \u00E8 Stato Salvato:\n%1\n%2.\nUn File con Questo Nome, Se "
                          "C'Era, \u00E8 Rimasto Com'Era. %3.")
        .arg(QDir::toNativeSeparators(file), causa, rimedio);
}

bool SalvaPdfConAvviso(const DocumentoReport &documento, const QList<int> &sequenza,
                       const QString &file, const QPageLayout &pagina)
{
    int errore = 0;
    EseguiInAttesa(QStringLiteral("Salvataggio del PDF in Corso..."), [&](const AvanzamentoLavoro &avanzamento) {
        errore = ScriviPdf(documento, sequenza, file, pagina, avanzamento);
    });
    if (errore == 0) return true;
    Messaggio(Icona::Esclamazione, QStringLiteral("Impossibile Salvare il PDF"),
              TestoPdfNonSalvato(file, errore));
    return false;
}

QPageLayout LayoutPagina(const DocumentoReport &documento)
{
    return QPageLayout(QPageSize(QPageSize::A4), orientamentoPagina(documento.orientamento),
                       QMarginsF(0, 0, 0, 0));
}

VistaPagine::VistaPagine(const DocumentoReport &documento, QWidget *genitore)
    : QAbstractScrollArea(genitore), documento_(documento)
{
    setObjectName(QStringLiteral("vistaPagine"));
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setBackgroundRole(QPalette::Dark);
    verticalScrollBar()->setSingleStep(Spazio * 2);
    horizontalScrollBar()->setSingleStep(Spazio * 2);
    aggiornaBarre();
}

int VistaPagine::pagine() const { return int(documento_.pagine.size()); }

void VistaPagine::impostaScala(double pixelPerTwip)
{
    const int pagina = corrente_;
    scala_ = qBound(ScalaMinima, pixelPerTwip, ScalaMassima);
    navigando_ = true;
    aggiornaBarre();
    navigando_ = false;
    vaiAPagina(pagina);
}

void VistaPagine::vaiAPagina(int indice)
{
    corrente_ = qBound(0, indice, qMax(0, pagine() - 1));
    navigando_ = true;
    // At the end of the document the view stops at the last screenful; the page stays current.
    verticalScrollBar()->setValue(int(qMin<qint64>(altoPagina(corrente_) - Spazio, INT_MAX)));
    navigando_ = false;
    viewport()->update();
    emit paginaCambiata(corrente_);
}

QSize VistaPagine::dimensionePagina() const
{
    return QSize(qMax(1, qRound(documento_.foglio.width() * scala_)),
                 qMax(1, qRound(documento_.foglio.height() * scala_)));
}

qint64 VistaPagine::altoPagina(int indice) const
{
    return Spazio + qint64(indice) * (dimensionePagina().height() + Spazio);
}

int VistaPagine::paginaA(qint64 y) const
{
    const qint64 passo = dimensionePagina().height() + Spazio;
    return int(std::clamp<qint64>((y - Spazio / 2) / passo, 0, qMax(0, pagine() - 1)));
}

std::pair<int, int> VistaPagine::pagineInVista() const
{
    if (pagine() == 0) return {0, -1};
    const qint64 alto = dimensionePagina().height();
    const qint64 passo = alto + Spazio;
    const qint64 cima = verticalScrollBar()->value();
    const qint64 fondo = cima + viewport()->height();
    // The first page whose foot is below the top, the last whose top is above the bottom.
    const qint64 prima = cima - Spazio - alto < 0 ? 0 : (cima - Spazio - alto) / passo + 1;
    const qint64 ultima = fondo - Spazio <= 0 ? -1 : (fondo - Spazio - 1) / passo;
    return {int(qMin<qint64>(prima, pagine() - 1)), int(qMin<qint64>(ultima, pagine() - 1))};
}

int VistaPagine::sinistraPagine() const
{
    const int libero = viewport()->width() - dimensionePagina().width();
    return libero >= 2 * Spazio ? libero / 2 : Spazio - horizontalScrollBar()->value();
}

void VistaPagine::aggiornaBarre()
{
    const QSize foglio = dimensionePagina();
    const QSize vista = viewport()->size();
    const qint64 altezza = altoPagina(pagine());
    verticalScrollBar()->setPageStep(vista.height());
    verticalScrollBar()->setRange(0, int(std::clamp<qint64>(altezza - vista.height(), 0, INT_MAX)));
    horizontalScrollBar()->setPageStep(vista.width());
    horizontalScrollBar()->setRange(0, qMax(0, foglio.width() + 2 * Spazio - vista.width()));
}

void VistaPagine::resizeEvent(QResizeEvent *evento)
{
    QAbstractScrollArea::resizeEvent(evento);
    aggiornaBarre();
}

void VistaPagine::scrollContentsBy(int, int dy)
{
    if (dy != 0 && !navigando_) {
        corrente_ = paginaA(qint64(verticalScrollBar()->value()) + Spazio);
        emit paginaCambiata(corrente_);
    }
    viewport()->update();
}

void VistaPagine::paintEvent(QPaintEvent *evento)
{
    QPainter painter(viewport());
    painter.fillRect(evento->rect(), palette().color(QPalette::Dark));
    const QSize foglio = dimensionePagina();
    const qint64 cima = verticalScrollBar()->value();
    const auto [prima, ultima] = pagineInVista();
    // Only the pages in view are laid out and painted.
    for (int i = prima; i <= ultima; ++i) {
        const QRect r(QPoint(sinistraPagine(), int(altoPagina(i) - cima)), foglio);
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

QSize DimensioneAnteprima(const QRect &disponibile)
{
    return QSize(900, 1000).boundedTo(disponibile.size() - Cornice);
}

namespace {

// The modal preview: the pages one under the other, painted as they come into view, so a
// report of thousands of pages costs the memory of the few on screen. From it the user prints
// (the pages chosen in the print dialog) or saves a PDF.
class FinestraAnteprima : public QDialog {
public:
    FinestraAnteprima(const DocumentoReport &documento, QWidget *genitore)
        : QDialog(genitore), documento_(documento)
    {
        setObjectName(QStringLiteral("frmAnteprima"));
        setWindowTitle(documento.didascalia);
        auto *barra = new QToolBar(this);
        vista_ = new VistaPagine(documento, this);
        pagina_ = new QLabel(this);
        pagina_->setObjectName(QStringLiteral("lblPagina"));
        // As wide as its widest text, so that the bar does not shift while the user pages on.
        const QString ultima = testoPagina(vista_->pagine(), vista_->pagine());
        pagina_->setMinimumWidth(pagina_->fontMetrics().horizontalAdvance(ultima) + 8);

        azione(barra, "cmdStampa", QStringLiteral("Stampa"), [this] { stampa(); });
        azione(barra, "cmdSalvaPDF", QStringLiteral("Salva PDF"), [this] { salvaPdf(); });
        barra->addSeparator();
        azione(barra, "cmdPrimaPagina", QStringLiteral("Prima"), [this] { vista_->vaiAPagina(0); });
        azione(barra, "cmdPaginaPrecedente", QStringLiteral("Precedente"),
               [this] { vista_->vaiAPagina(vista_->paginaCorrente() - 1); });
        azione(barra, "cmdPaginaSuccessiva", QStringLiteral("Successiva"),
               [this] { vista_->vaiAPagina(vista_->paginaCorrente() + 1); });
        azione(barra, "cmdUltimaPagina", QStringLiteral("Ultima"), [this] { vista_->vaiAPagina(vista_->pagine() - 1); });
        barra->addSeparator();
        azione(barra, "cmdZoomMeno", QStringLiteral("Zoom -"), [this] { vista_->impostaScala(vista_->scala() / 1.25); });
        azione(barra, "cmdZoomPiu", QStringLiteral("Zoom +"), [this] { vista_->impostaScala(vista_->scala() * 1.25); });
        barra->addSeparator();
        barra->addWidget(pagina_);

        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(barra);
        l->addWidget(vista_, 1);
        connect(vista_, &VistaPagine::paginaCambiata, this, [this] { mostraPagina(); });

        // Within the free area of the screen, so that the foot of the page and the scroll bars
        // can be reached without maximising.
        const QRect area = screen()->availableGeometry();
        resize(DimensioneAnteprima(area));
        move(area.x() + (area.width() - width() - Cornice.width()) / 2,
             area.y() + (area.height() - height() - Cornice.height()) / 2);
        // The page fits the width the window opens with.
        const int larghezza = width() - vista_->verticalScrollBar()->sizeHint().width()
                              - 2 * vista_->frameWidth() - 2 * VistaPagine::Spazio;
        vista_->impostaScala(double(larghezza) / qMax(1, documento.foglio.width()));
        mostraPagina();
    }

private:
    template <typename F>
    void azione(QToolBar *barra, const char *nome, const QString &testo, F &&fai)
    {
        QAction *a = barra->addAction(testo);
        a->setObjectName(QLatin1String(nome));
        connect(a, &QAction::triggered, this, std::forward<F>(fai));
    }

    static QString testoPagina(int pagina, int pagine)
    {
        return QStringLiteral("Pagina %1 di %2").arg(pagina).arg(pagine);
    }

    void mostraPagina()
    {
        const int pagine = vista_->pagine();
        pagina_->setText(testoPagina(pagine ? vista_->paginaCorrente() + 1 : 0, pagine));
    }

    void stampa()
    {
        QPrinter stampante(QPrinter::HighResolution);
        stampante.setFullPage(true);
        stampante.setDocName(documento_.titolo);
        preparaDispositivo(stampante, documento_);
        QPrintDialog scelta(&stampante, this);
        scelta.setOption(QAbstractPrintDialog::PrintPageRange);
        scelta.setOption(QAbstractPrintDialog::PrintCollateCopies);
        scelta.setMinMax(1, qMax(1, vista_->pagine()));
        // "Stampa su file" proposes what "Salva PDF" does. Giving the printer an output file would
        // choose printing to file over the real printer: the dialog's own file box gets it.
        if (auto *file = scelta.findChild<QLineEdit *>(QStringLiteral("filename")))
            file->setText(PercorsoIniziale(TipoFile::Pdf, documento_.titolo + QStringLiteral(".pdf")));
        if (scelta.exec() != QDialog::Accepted) return;
        if (StampaConAvviso(stampante, documento_) && stampante.outputFormat() == QPrinter::PdfFormat)
            RicordaCartella(TipoFile::Pdf, stampante.outputFileName());
    }

    void salvaPdf()
    {
        const QString file = QFileDialog::getSaveFileName(
            this, QStringLiteral("Salva PDF"), PercorsoIniziale(TipoFile::Pdf, documento_.titolo + QStringLiteral(".pdf")),
            QStringLiteral("PDF (*.pdf)"));
        RicordaCartella(TipoFile::Pdf, file);
        if (file.isEmpty()) return;
        SalvaPdfConAvviso(documento_, PagineDaStampare(vista_->pagine(), {}, 1, true), file,
                          LayoutPagina(documento_));
    }

    const DocumentoReport &documento_;
    VistaPagine *vista_;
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
