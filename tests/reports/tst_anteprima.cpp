#include "platform/cartelle_utente.h"
#include "reports/anteprima.h"
#include "reports/avanzamento_esportazione.h"
#include "reports/layout_report.h"
#include "reports/stampa_report.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/costruttore.h"
#include "support/battito.h"
#include "support/disco_piccolo.h"
#include "support/guasti_disco.h"

#include <QAction>
#include <QDialog>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPageRanges>
#include <QPainter>
#include <QPrinter>
#include <QProgressBar>
#include <QScreen>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace report;

namespace {

// A classification of n crews on its real layout, without the database.
DocumentoReport classifica(int n)
{
    Layout l = rptClass();
    l.didascalia = l.titolo = QStringLiteral("CLASSIFICA ASSOLUTA");
    l.impostaEtichetta("Intestazione", "lblTitolo", "Coppa Test");
    QList<Riga> righe;
    const QStringList nomi{"Pos", "Num", "PenCla", "PenNet", "PenAgg", "Coeff", "Con", "Vei", "Ann"};
    for (int i = 1; i <= n; ++i)
        righe << Riga(nomi, {i, i, i * 1.5, i * 1.5, 0.0, 1.0, "Rossi Bianchi", "Fiat 500", 1965});
    return Impagina(l, righe);
}

// One page per row, each showing its number in large type at its top.
DocumentoReport pagineNumerate(int n)
{
    Layout l;
    l.nome = QStringLiteral("rptPagine");
    l.larghezza = 9000;
    l.didascalia = l.titolo = QStringLiteral("Pagine");
    Controllo numero;
    numero.tipo = TipoControllo::Campo;
    numero.nome = QStringLiteral("txtN");
    numero.testo = QStringLiteral("N");
    numero.larghezza = 9000;
    numero.altezza = 1000;
    numero.carattere.punti = 40;
    l.bande << Banda{TipoBanda::Dettaglio, QStringLiteral("Dettaglio"), 1000, {numero}, Interruzione::Dopo};
    QList<Riga> righe;
    for (int i = 1; i <= n; ++i) righe << Riga({QStringLiteral("N")}, {i});
    return Impagina(l, righe);
}

// Opens the preview of a document, hands its window to prova, then closes it.
void inAnteprima(const DocumentoReport &doc, const std::function<void(QDialog *)> &prova)
{
    QTimer::singleShot(0, [&prova] {
        auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dlg) return;
        prova(dlg);
        dlg->reject();
    });
    MostraAnteprima(doc);
}

void premi(QDialog *dlg, const char *azione, int volte = 1)
{
    for (int i = 0; i < volte; ++i) dlg->findChild<QAction *>(azione)->trigger();
}

QString etichetta(QDialog *dlg) { return dlg->findChild<QLabel *>("lblPagina")->text(); }

int pagineNelPdf(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    return QString::fromLatin1(f.readAll()).count(QRegularExpression("/Type\\s*/Page[^s]"));
}

// A PDF's bytes without what changes from one writing to the next (its dates, its document
// identifier).
QByteArray senzaDate(QByteArray pdf)
{
    static const QRegularExpression variabili(QStringLiteral("D:[0-9]{14}[^)]*|<[0-9a-fA-F]{32}>|uuid:[0-9a-fA-F-]{36}|[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:.+Z-]+"));
    return QString::fromLatin1(pdf).replace(variabili, QString()).toLatin1();
}

bool scuro(const QImage &img, const QRect &zona)
{
    for (int y = zona.top(); y <= zona.bottom(); ++y)
        for (int x = zona.left(); x <= zona.right(); ++x)
            if (qGray(img.pixel(x, y)) < 128) return true;
    return false;
}

} // namespace

class TestAnteprima : public QObject {
    Q_OBJECT
private slots:
    void pdf()
    {
        AmbienteTest env(false);
        const DocumentoReport doc = classifica(50);
        QCOMPARE(doc.pagine.size(), 2);
        const QString file = env.percorso("classifica.pdf");
        QVERIFY(EsportaPdf(doc, file));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().startsWith("%PDF"));
        QCOMPARE(pagineNelPdf(file), 2);

        QVERIFY(!EsportaPdf(doc, env.percorso("manca/classifica.pdf")));
    }

    // The painted sheet matches the page model: text where the model puts it, margins blank.
    void paginaDipinta()
    {
        AmbienteTest env(false);
        const DocumentoReport doc = classifica(3);
        const double scala = 0.1; // a tenth of a twip per pixel
        QImage img(qRound(doc.foglio.width() * scala), qRound(doc.foglio.height() * scala),
                   QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            DisegnaPagina(p, doc.pagine.at(0), doc.foglio, img.width());
        }
        auto inPixel = [scala](const QRect &r) {
            return QRect(qRound(r.left() * scala), qRound(r.top() * scala),
                         qRound(r.width() * scala), qRound(r.height() * scala));
        };
        QVERIFY(scuro(img, inPixel(doc.pagine.at(0).trova("lblTitolo")->rettangolo)));
        QVERIFY(scuro(img, inPixel(doc.pagine.at(0).trova("txtCon")->rettangolo)));
        const int margine = qRound(Margine * scala) - 2;
        QVERIFY(!scuro(img, QRect(0, 0, img.width(), margine)));
        QVERIFY(!scuro(img, QRect(0, 0, margine, img.height())));
    }

    // The pages a print sends: the range chosen (all when none), clipped to the document, and
    // the copies in the order asked.
    void pagineDaStampare_data()
    {
        QTest::addColumn<QString>("intervallo");
        QTest::addColumn<int>("copie");
        QTest::addColumn<bool>("fascicola");
        QTest::addColumn<QList<int>>("attese");
        QTest::newRow("all") << "" << 1 << true << QList<int>{0, 1, 2, 3};
        QTest::newRow("2-2") << "2-2" << 1 << true << QList<int>{1};
        QTest::newRow("past the end") << "3-9" << 1 << true << QList<int>{2, 3};
        QTest::newRow("two ranges") << "1-2,4" << 1 << true << QList<int>{0, 1, 3};
        QTest::newRow("none there") << "5-6" << 1 << true << QList<int>{};
        QTest::newRow("copies collated") << "2-3" << 2 << true << QList<int>{1, 2, 1, 2};
        QTest::newRow("copies uncollated") << "2-3" << 2 << false << QList<int>{1, 1, 2, 2};
    }
    void pagineDaStampare()
    {
        QFETCH(QString, intervallo);
        QFETCH(int, copie);
        QFETCH(bool, fascicola);
        QFETCH(QList<int>, attese);
        QCOMPARE(PagineDaStampare(4, QPageRanges::fromString(intervallo), copie, fascicola), attese);
    }

    // Printed through a printer as the print dialog leaves it: a 4-page report with pages 2-2
    // chosen prints one page.
    void stampaIntervallo_data()
    {
        QTest::addColumn<int>("da");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("attese");
        QTest::newRow("all") << 0 << 0 << 4;
        QTest::newRow("2-2") << 2 << 2 << 1;
        QTest::newRow("2-3") << 2 << 3 << 2;
    }
    void stampaIntervallo()
    {
        QFETCH(int, da);
        QFETCH(int, a);
        QFETCH(int, attese);
        AmbienteTest env(false);
        const DocumentoReport doc = pagineNumerate(4);
        QCOMPARE(doc.pagine.size(), 4);
        QPrinter stampante(QPrinter::HighResolution);
        stampante.setOutputFormat(QPrinter::PdfFormat);
        stampante.setOutputFileName(env.percorso("stampa.pdf"));
        if (da > 0) {
            stampante.setPrintRange(QPrinter::PageRange);
            stampante.setFromTo(da, a);
        }
        QVERIFY(StampaDocumento(stampante, doc));
        QCOMPARE(pagineNelPdf(env.percorso("stampa.pdf")), attese);
    }

    // A print that cannot happen says so, naming the cause, instead of printing nothing in silence.
    void stampaFallita_data()
    {
        QTest::addColumn<QString>("file"); // in the test's folder
        QTest::addColumn<int>("da");
        QTest::addColumn<int>("a");
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<QString>("motivo"); // <file>: the file's full path
        QTest::newRow("folder missing")
            << "manca/stampa.pdf" << 0 << 0 << "Impossibile Salvare il PDF"
            << TestoPdfNonSalvato("<file>", ENOENT);
        QTest::newRow("range outside the document")
            << "stampa.pdf" << 5 << 6 << "Impossibile Stampare"
            << "Le Pagine Scelte (5-6) Non Sono nel Documento, che Va da Pagina 1 a Pagina 4";
    }
    void stampaFallita()
    {
        QFETCH(QString, file);
        QFETCH(int, da);
        QFETCH(int, a);
        QFETCH(QString, titolo);
        QFETCH(QString, motivo);
        AmbienteTest env(false);
        QPrinter stampante(QPrinter::HighResolution);
        stampante.setOutputFormat(QPrinter::PdfFormat);
        stampante.setOutputFileName(env.percorso(file));
        if (da > 0) {
            stampante.setPrintRange(QPrinter::PageRange);
            stampante.setFromTo(da, a);
        }
        QVERIFY(!StampaConAvviso(stampante, pagineNumerate(4)));
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(env.messaggi.ultimo().icona, Icona::Esclamazione);
        QCOMPARE(env.messaggi.ultimo().titolo, titolo);
        QCOMPARE(env.messaggi.ultimo().testo, QString(motivo).replace("<file>", env.percorso(file)));
        QVERIFY(!QFile::exists(env.percorso(file)));
    }

    // The export's window: the rows read while their number is unknown, then the share written;
    // gone with the display.
    void finestraAvanzamentoEsportazione()
    {
        auto finestra = [] {
            QDialog *trovata = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == "frmAvanzamentoEsportazione" && w->isVisible())
                    trovata = qobject_cast<QDialog *>(w);
            return trovata;
        };
        AvanzamentoEsportazione passo = AperturaFinestraAvanzamento(0);
        QVERIFY(!finestra());
        passo(1500, 0);
        QVERIFY(finestra());
        QCOMPARE(finestra()->findChild<QLabel *>("lblStatus")->text(), "Righe Lette: 1.500");
        passo(1500, 6000);
        QCOMPARE(finestra()->findChild<QLabel *>("lblStatus")->text(), "Righe Scritte: 1.500 di 6.000");
        passo(6000, 6000);
        auto *barra = finestra()->findChild<QProgressBar *>("pBar");
        QCOMPARE(barra->value(), barra->maximum());
        passo = nullptr;
        QVERIFY(!finestra());
    }

    // The export may be in the middle of a write while its window is drawn: a timer of the
    // program due meanwhile runs only after the export, when the display has ended.
    void avanzamentoSenzaTimer()
    {
        bool scattato = false;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setInterval(0);
        connect(&timer, &QTimer::timeout, this, [&] { scattato = true; });
        timer.start();
        AvanzamentoEsportazione passo = AperturaFinestraAvanzamento(0);
        passo(0, 0);
        for (qint64 fatti = 0; fatti <= 6000; fatti += 1500) passo(fatti, 6000);
        QVERIFY(!scattato);
        passo = nullptr;
        QTRY_VERIFY(scattato);
    }

    // A PDF that cannot be written whole is told with its cause and leaves nothing cut: neither
    // the file chosen (an earlier one of that name stays as it was) nor a leftover beside it.
    // "Salva PDF" and printing to a file write alike. A real full disk needs root to mount one;
    // a file size limit makes the writes fail the same way anywhere.
    void pdfNonScritto_data()
    {
        QTest::addColumn<bool>("discoPieno"); // else a file size limit
        QTest::addColumn<bool>("stampa");     // printing to a file, else "Salva PDF"
        QTest::addColumn<QString>("causa");
        QTest::newRow("full disk, Salva PDF") << true << false << "Il Disco è Pieno";
        QTest::newRow("full disk, print to file") << true << true << "Il Disco è Pieno";
        QTest::newRow("size limit, Salva PDF") << false << false << "Il File Supera la Dimensione Consentita";
        QTest::newRow("size limit, print to file") << false << true << "Il File Supera la Dimensione Consentita";
    }
    void pdfNonScritto()
    {
        QFETCH(bool, discoPieno);
        QFETCH(bool, stampa);
        QFETCH(QString, causa);
        AmbienteTest env(false);
        const DocumentoReport doc = classifica(3000);
        DiscoPiccolo disco(64 * 1024);
        if (discoPieno && !disco.montato()) QSKIP("mounting a small file system needs root");
        const QString file = discoPieno ? disco.percorso("classifica.pdf") : env.percorso("classifica.pdf");
        const QString cartella = QFileInfo(file).path();
        ScriviFile(file, "il PDF di prima");

        rlimit prima{};
        getrlimit(RLIMIT_FSIZE, &prima);
        const auto segnale = std::signal(SIGXFSZ, SIG_IGN);
        if (!discoPieno) {
            rlimit limite = prima;
            limite.rlim_cur = 64 * 1024;
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &limite), 0);
        }
        bool scritto = true;
        if (stampa) {
            QPrinter stampante(QPrinter::HighResolution);
            stampante.setOutputFormat(QPrinter::PdfFormat);
            stampante.setOutputFileName(file);
            scritto = StampaConAvviso(stampante, doc);
        } else {
            scritto = SalvaPdfConAvviso(doc, PagineDaStampare(int(doc.pagine.size()), {}, 1, true),
                                        file, LayoutPagina(doc));
        }
        setrlimit(RLIMIT_FSIZE, &prima);
        std::signal(SIGXFSZ, segnale);

        QVERIFY(!scritto);
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(env.messaggi.ultimo().titolo, QStringLiteral("Impossibile Salvare il PDF"));
        const QString testo = env.messaggi.ultimo().testo;
        QVERIFY2(testo.contains(file) && testo.contains(causa), qPrintable(testo));
        QCOMPARE(LeggiFile(file), QByteArray("il PDF di prima"));
        QCOMPARE(QDir(cartella).entryList(QDir::Files | QDir::Hidden), QStringList{"classifica.pdf"});

        // With room again the same file is written whole, in the place of the earlier one.
        if (discoPieno) return;
        QVERIFY(SalvaPdfConAvviso(doc, PagineDaStampare(int(doc.pagine.size()), {}, 1, true), file,
                                  LayoutPagina(doc)));
        QCOMPARE(pagineNelPdf(file), int(doc.pagine.size()));
        QCOMPARE(QDir(cartella).entryList(QDir::Files | QDir::Hidden), QStringList{"classifica.pdf"});
    }

    // "Salva PDF" writes beside the name chosen and renames over it: what stands at the name and
    // is not a file (a folder, a device, a FIFO, links that never reach a file) is refused with
    // its cause and stays as it was, and nothing is left beside it.
    void pdfNonAlPostoDi_data()
    {
        QTest::addColumn<QString>("cosa");
        QTest::addColumn<QString>("causa");
        const QString cartella = "Il Nome Scelto \u00E8 Quello di una Cartella";
        const QString speciale = "Il Nome Scelto Non \u00E8 Quello di un File ma di un Dispositivo o di una Coda (FIFO)";
        QTest::newRow("folder") << "cartella" << cartella;
        QTest::newRow("FIFO") << "fifo" << speciale;
        QTest::newRow("device") << "dispositivo" << speciale;
        QTest::newRow("link to a folder") << "collegamento:cartella" << cartella;
        QTest::newRow("link to a FIFO") << "collegamento:fifo" << speciale;
        QTest::newRow("link to a device") << "collegamento:dispositivo" << speciale;
        QTest::newRow("links in a loop") << "giro" << "Il Nome Scelto \u00E8 un Collegamento che Non Porta a un File";
    }
    void pdfNonAlPostoDi()
    {
        QFETCH(QString, cosa);
        QFETCH(QString, causa);
        AmbienteTest env(false);
        const QDir dir(env.cartella());
        const QString file = env.percorso("classifica.pdf");
        const QString altro = env.percorso("altro");
        const QString bersaglio = cosa.startsWith("collegamento:") ? altro : file;
        const QString tipo = cosa.section(':', -1);
        if (tipo == "cartella") {
            QVERIFY(dir.mkdir(QFileInfo(bersaglio).fileName()));
        } else if (tipo == "fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(bersaglio).constData(), 0600), 0);
        } else if (tipo == "dispositivo") {
            // The null device's numbers, made here: no test may come near the system's /dev.
            if (::mknod(QFile::encodeName(bersaglio).constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
                QSKIP("making a device needs root");
        } else if (tipo == "giro") {
            QVERIFY(QFile::link(altro, file));
            QVERIFY(QFile::link(file, altro));
        }
        if (bersaglio != file) QVERIFY(QFile::link(bersaglio, file));
        auto stato = [](const QString &p) {
            struct stat st {};
            return ::lstat(QFile::encodeName(p).constData(), &st) == 0 ? int(st.st_mode & S_IFMT) : -1;
        };
        const int primaFile = stato(file), primaBersaglio = stato(bersaglio);
        const QStringList primaCartella = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);

        const DocumentoReport doc = classifica(3);
        QVERIFY(!SalvaPdfConAvviso(doc, PagineDaStampare(int(doc.pagine.size()), {}, 1, true), file,
                                   LayoutPagina(doc)));
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(env.messaggi.ultimo().titolo, QStringLiteral("Impossibile Salvare il PDF"));
        const QString testo = env.messaggi.ultimo().testo;
        QVERIFY2(testo.contains(file) && testo.contains(causa), qPrintable(testo));
        QCOMPARE(stato(file), primaFile);
        QCOMPARE(stato(bersaglio), primaBersaglio);
        QCOMPARE(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), primaCartella);
        if (tipo == "cartella") QVERIFY(QDir(bersaglio).isEmpty());
    }

    // A link at the name chosen is followed: its file (made when it is not there yet) gets the
    // pages, and the link stays the user's link.
    void pdfAttraversoCollegamento_data()
    {
        QTest::addColumn<bool>("esiste");
        QTest::addColumn<bool>("relativo");
        QTest::newRow("to a file") << true << false;
        QTest::newRow("to a file, relative") << true << true;
        QTest::newRow("to no file yet") << false << false;
    }
    void pdfAttraversoCollegamento()
    {
        QFETCH(bool, esiste);
        QFETCH(bool, relativo);
        AmbienteTest env(false);
        QVERIFY(QDir(env.cartella()).mkdir("archivio"));
        const QString vero = env.percorso("archivio/classifica.pdf");
        if (esiste) ScriviFile(vero, "il PDF di prima");
        const QString file = env.percorso("ultima.pdf");
        QCOMPARE(::symlink(relativo ? "archivio/classifica.pdf" : QFile::encodeName(vero).constData(),
                           QFile::encodeName(file).constData()),
                 0);
        const DocumentoReport doc = classifica(3000);
        QVERIFY(SalvaPdfConAvviso(doc, PagineDaStampare(int(doc.pagine.size()), {}, 1, true), file,
                                  LayoutPagina(doc)));
        QVERIFY(env.messaggi.boxes.isEmpty());
        QVERIFY(QFileInfo(file).isSymLink());
        QCOMPARE(QFileInfo(file).symLinkTarget(), vero);
        QCOMPARE(pagineNelPdf(vero), int(doc.pagine.size()));
        QCOMPARE(QDir(env.percorso("archivio")).entryList(QDir::Files | QDir::Hidden), QStringList{"classifica.pdf"});
    }

    // Whatever stands at the name chosen, a seeded mix of files, folders, FIFOs, nothing and
    // links among them (relative or not, in loops): the PDF is written exactly when the links
    // from the name end at a file or at nothing; then that file holds the PDF and nothing else
    // changed (every link still names what it named); else the box tells it and nothing at all
    // changed.
    void pdfSuNomiCasuali()
    {
        AmbienteTest env(false);
        const DocumentoReport doc = classifica(3);
        QRandomGenerator caso(4949);
        enum Tipo { Niente, File, Cartella, Fifo, Collegamento };
        const QStringList nomi{"a", "b", "c", "d"};
        for (int giro = 0; giro < 200; ++giro) {
            QDir dir(env.percorso(QString::number(giro)));
            QVERIFY(dir.mkpath("."));
            for (const QString &n : nomi) {
                const QByteArray p = QFile::encodeName(dir.filePath(n));
                switch (Tipo(caso.bounded(5))) {
                case Niente: break;
                case File: ScriviFile(dir.filePath(n), "altro"); break;
                case Cartella: QVERIFY(dir.mkdir(n)); break;
                case Fifo: QCOMPARE(::mkfifo(p.constData(), 0600), 0); break;
                case Collegamento: {
                    const QString a = nomi.at(caso.bounded(nomi.size()));
                    const QByteArray verso = caso.bounded(2) ? a.toUtf8() : QFile::encodeName(dir.filePath(a));
                    QCOMPARE(::symlink(verso.constData(), p.constData()), 0);
                }
                }
            }
            // Where the links from "a" end, as the system reads them.
            QString fine = dir.filePath("a");
            int salti = 0;
            while (QFileInfo(fine).isSymLink() && salti++ <= 40) fine = QFileInfo(fine).symLinkTarget();
            const QFileInfo finale(fine);
            const bool scrive = !finale.isSymLink() && (!finale.exists() || finale.isFile());
            auto foto = [&] {
                QStringList f;
                for (const QFileInfo &i : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
                    f << i.fileName() + (i.isSymLink() ? "->" + i.symLinkTarget() : i.isDir() ? "/" : i.isFile() ? "=" + LeggiFile(i.filePath()) : "|");
                return f;
            };
            const QStringList prima = foto();
            env.messaggi.boxes.clear();
            const bool scritto = SalvaPdfConAvviso(doc, PagineDaStampare(int(doc.pagine.size()), {}, 1, true),
                                                   dir.filePath("a"), LayoutPagina(doc));
            const QString caso_ = prima.join(' ');
            QVERIFY2(scritto == scrive, qPrintable(caso_));
            QCOMPARE(env.messaggi.boxes.size(), scrive ? 0 : 1);
            QStringList attesa = prima;
            if (scrive) {
                QCOMPARE(pagineNelPdf(fine), int(doc.pagine.size()));
                const QString nome = finale.fileName();
                attesa.removeIf([&](const QString &e) { return e.startsWith(nome + "="); });
                attesa << nome + "=" + LeggiFile(fine);
                attesa.sort();
            }
            QCOMPARE(foto(), attesa);
        }
    }

    // "Salva PDF" (and printing to a file) writes the pages in a thread of its own on a disk whose
    // every sync is 1 s slower: the main thread never pauses beyond the heartbeat's bound, a window
    // counts the pages meanwhile, and the file is the one a write on the spot gives.
    void pdfInUnThread_data()
    {
        QTest::addColumn<bool>("stampa"); // printing to a file, else "Salva PDF" in the preview
        QTest::newRow("Salva PDF") << false;
        QTest::newRow("print to file") << true;
    }
    void pdfInUnThread()
    {
        using namespace std::chrono_literals;
        QFETCH(bool, stampa);
        AmbienteTest env(false);
        const DocumentoReport doc = classifica(3000);
        const QString riferimento = env.percorso("riferimento.pdf");
        QVERIFY(EsportaPdf(doc, riferimento));
        const QString file = env.percorso("classifica.pdf");
        const GuastoDisco lenta({ChiamataDisco::Sincronizzazione, env.cartella(), 0, 0, 0, 1s});
        Battito battito;
        QString detto;
        QTimer sonda;
        sonda.setInterval(5);
        QObject::connect(&sonda, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == "frmAttesa" && w->isVisible()) detto = w->findChild<QLabel *>("lblTesto")->text();
        });
        sonda.start();
        qint64 pausa = -1;
        bool scritto = false;
        if (stampa) {
            QPrinter stampante(QPrinter::HighResolution);
            stampante.setOutputFormat(QPrinter::PdfFormat);
            stampante.setOutputFileName(file);
            // The sheet the preview gives the printer.
            stampante.setPageLayout(LayoutPagina(doc));
            battito.arma();
            scritto = StampaConAvviso(stampante, doc);
            pausa = battito.disarma();
        } else {
            inAnteprima(doc, [&](QDialog *dlg) {
                QTimer::singleShot(0, [&] {
                    auto *dialogo = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                    if (!dialogo) return;
                    dialogo->selectFile(file);
                    QMetaObject::invokeMethod(dialogo, "accept");
                });
                battito.arma();
                premi(dlg, "cmdSalvaPDF");
                pausa = battito.disarma();
                scritto = QFileInfo::exists(file);
            });
        }
        sonda.stop();
        QVERIFY(scritto);
        QVERIFY2(pausa < 100, qPrintable(QString::number(pausa)));
        QCOMPARE(detto, QStringLiteral("Salvataggio del PDF in Corso..."));
        QCOMPARE(env.messaggi.boxes.size(), 0);
        QCOMPARE(pagineNelPdf(file), int(doc.pagine.size()));
        QCOMPARE(senzaDate(LeggiFile(file)), senzaDate(LeggiFile(riferimento)));
    }

    // The print dialog's file proposal is the PDF folder the user last chose, and a title's
    // slashes make no sub-folders of it.
    void stampaSuFileProposta()
    {
        AmbienteTest env(false);
        QDir(env.cartella()).mkpath("pdf");
        RicordaCartella(TipoFile::Pdf, env.percorso("pdf/altro.pdf"));
        DocumentoReport doc = pagineNumerate(1);
        doc.titolo = QStringLiteral("CLASSIFICA DEL 14/12/2026");
        QString proposta = "no print dialog";
        inAnteprima(doc, [&](QDialog *dlg) {
            QTimer::singleShot(0, [&proposta] {
                auto *scelta = QApplication::activeModalWidget();
                auto *file = scelta ? scelta->findChild<QLineEdit *>("filename") : nullptr;
                if (file) proposta = file->text();
                if (scelta) qobject_cast<QDialog *>(scelta)->reject();
            });
            premi(dlg, "cmdStampa");
        });
        QCOMPARE(proposta, env.percorso("pdf/CLASSIFICA DEL 14-12-2026.pdf"));
    }

    // The last of 5,200 pages is reached at the highest zoom and painted there; at the lowest,
    // where the view stops short of putting it at the top, it is still the page shown.
    void ultimaPagina()
    {
        AmbienteTest env(false);
        const DocumentoReport doc = pagineNumerate(5200);
        QCOMPARE(doc.pagine.size(), 5200);
        QString massimo, minimo, precedente;
        QImage vista, attesa, penultima;
        inAnteprima(doc, [&](QDialog *dlg) {
            premi(dlg, "cmdZoomPiu", 20);
            premi(dlg, "cmdUltimaPagina");
            massimo = etichetta(dlg);
            auto *v = dlg->findChild<VistaPagine *>();
            vista = v->viewport()->grab().toImage();
            // The same page painted by the same routine, at the view's scale, white underneath.
            const QSize foglio(qRound(doc.foglio.width() * v->scala()), qRound(doc.foglio.height() * v->scala()));
            for (auto [img, indice] : {std::pair{&attesa, 5199}, std::pair{&penultima, 5198}}) {
                *img = QImage(foglio, vista.format());
                img->fill(Qt::white);
                QPainter p(img);
                p.setRenderHint(QPainter::Antialiasing);
                p.setRenderHint(QPainter::TextAntialiasing);
                DisegnaPagina(p, doc.pagine.at(indice), doc.foglio, foglio.width());
            }
            premi(dlg, "cmdZoomMeno", 40);
            premi(dlg, "cmdUltimaPagina");
            minimo = etichetta(dlg);
            premi(dlg, "cmdPaginaPrecedente");
            precedente = etichetta(dlg);
        });
        QCOMPARE(massimo, "Pagina 5200 di 5200");
        QVERIFY(!vista.isNull());
        // The page stands at the top of the view, a margin from its left edge.
        const int s = VistaPagine::Spazio;
        const QRect inVista(s, s, vista.width() - s, vista.height() - s);
        QVERIFY(scuro(vista, inVista));
        QCOMPARE(vista.copy(inVista), attesa.copy(0, 0, inVista.width(), inVista.height()));
        QVERIFY(vista.copy(inVista) != penultima.copy(0, 0, inVista.width(), inVista.height()));
        QCOMPARE(minimo, "Pagina 5200 di 5200");
        QCOMPARE(precedente, "Pagina 5199 di 5200");
    }

    // The preview opens within the screen's free area, leaving room for the window's frame, so
    // that the foot of the page and the scroll bars can be reached.
    void nelloSchermo_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::newRow("1366x768") << QRect(0, 0, 1366, 768);
        QTest::newRow("1366x768 with a panel") << QRect(0, 27, 1366, 741);
        QTest::newRow("1920x1080") << QRect(0, 0, 1920, 1080);
        QTest::newRow("800x600") << QRect(0, 0, 800, 600);
    }
    void nelloSchermo()
    {
        QFETCH(QRect, area);
        const QSize s = DimensioneAnteprima(area);
        QVERIFY(s.width() <= area.width() && s.height() + 30 <= area.height());
        QVERIFY(s.width() >= qMin(900, area.width() - 30) && s.height() >= qMin(1000, area.height() - 60));
    }
    void apertaNelloSchermo()
    {
        AmbienteTest env(false);
        QRect finestra, schermo;
        int pagina = 0, vista = 0;
        inAnteprima(classifica(3), [&](QDialog *dlg) {
            finestra = dlg->frameGeometry();
            schermo = dlg->screen()->availableGeometry();
            pagina = qRound(LatoCortoA4 * dlg->findChild<VistaPagine *>()->scala());
            vista = dlg->findChild<VistaPagine *>()->viewport()->width();
        });
        QVERIFY2(schermo.contains(finestra), qPrintable(QStringLiteral("%1x%2 at %3,%4").arg(finestra.width()).arg(finestra.height()).arg(finestra.x()).arg(finestra.y())));
        // The page fills the width, no horizontal scrolling.
        QVERIFY(pagina <= vista && pagina >= vista - 4 * VistaPagine::Spazio);
    }

    // The program's presenter opens the modal preview with the report's caption and pages.
    void anteprimaModale()
    {
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        for (int i = 1; i <= 50; ++i)
            fixture::inserisci("Classifica", {{"Pos", i}, {"Num", i}, {"Pen", 10.0 * i}});
        InstallaAnteprimaReport();

        QString titolo, pagina;
        int pagine = -1;
        bool salvaPdf = false, stampa = false;
        QTimer::singleShot(0, this, [&] {
            auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            titolo = dlg->windowTitle();
            pagine = dlg->findChild<VistaPagine *>()->pagine();
            pagina = dlg->findChild<QLabel *>("lblPagina")->text();
            salvaPdf = dlg->findChild<QAction *>("cmdSalvaPDF") != nullptr;
            stampa = dlg->findChild<QAction *>("cmdStampa") != nullptr;
            dlg->reject();
        });
        const bool stampato = StampaReport("Classifica", "", "CLASSIFICA ASSOLUTA", "");
        ImpostaPresentatoreReport({});
        QVERIFY(stampato);
        QCOMPARE(titolo, "CLASSIFICA ASSOLUTA");
        QCOMPARE(pagine, 2);
        QCOMPARE(pagina, "Pagina 1 di 2");
        QVERIFY(salvaPdf && stampa);
    }
};

TARVO_TEST_MAIN(TestAnteprima)
#include "tst_anteprima.moc"
