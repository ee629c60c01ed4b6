#include "reports/anteprima.h"
#include "reports/layout_report.h"
#include "reports/stampa_report.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/costruttore.h"

#include <QAction>
#include <QDialog>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>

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
        const QByteArray pdf = f.readAll();
        QVERIFY(pdf.startsWith("%PDF"));
        QCOMPARE(QString::fromLatin1(pdf).count(QRegularExpression("/Type\\s*/Page[^s]")), 2);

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
