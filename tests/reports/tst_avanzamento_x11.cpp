// The export's progress window as the user sees it on an X server with a window manager, taken
// from the screen while the export runs (the server and the child process: support/server_x11.h).

#include "reports/avanzamento_esportazione.h"
#include "reports/excel/esporta_excel.h"
#include "shell/db.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/costruttore.h"
#include "support/server_x11.h"

#include <QDialog>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QSet>
#include <QWindow>

namespace {

// Where the child leaves the screen it took (for a person to look at); unset, nothing is saved.
constexpr char VariabileSchermata[] = "TARVO_SCHERMATA_X11";

// Colours of a rectangle of the picture.
QSet<QRgb> colori(const QImage &img, const QRect &r)
{
    QSet<QRgb> c;
    const QRect dentro = r.intersected(img.rect());
    for (int y = dentro.top(); y <= dentro.bottom(); ++y)
        for (int x = dentro.left(); x <= dentro.right(); ++x) c.insert(img.pixel(x, y) & 0xffffff);
    return c;
}

int distanza(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// What was on the screen inside the progress window at one step of the export, with where its
// parts stand and what the window itself said it showed.
struct Presa {
    QImage finestra;
    QImage schermo;
    QRect barra;
    QRect stato;
    int valore = 0;
    int massimo = 0;
    QString testo;
    QPalette tavolozza;
};

QDialog *finestraAvanzamento()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmAvanzamentoEsportazione") && w->isVisible())
            return qobject_cast<QDialog *>(w);
    return nullptr;
}

} // namespace

// Runs on the X server the parent started.
class TestFinestraSuX11 : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    }

    // "Lista di Partenza Con Orari in Excel" of 1,000 crews x 75 controls: once the window says
    // it shows a fifth of the rows written, the screen holds its texts and its bar filled that
    // far.
    void finestraDisegnataDuranteEsportazione()
    {
        AmbienteTest env;
        ImpostaCartellaEsportazioni(env.cartella());
        IDManCorrente = fixture::manifestazione();
        {
            db::Transazione t;
            db::esegui(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM n "
                                      "WHERE x<1000) INSERT INTO Equipaggi (IDMan_FK, Num, Cog, Nom) "
                                      "SELECT ?, x, 'Cognome' || x, 'Nome' FROM n"),
                       {IDManCorrente});
            t.commit();
        }
        for (int p = 0; p < 75; ++p) fixture::prova(IDManCorrente, {{"Tip", "CO"}});
        // Every control its own start time, so each gives a row of its own.
        db::esegui(QStringLiteral("UPDATE Rilevamenti SET TPar=printf('%02d:%02d:00:00', "
                                  "8 + IDPro_FK / 60, IDPro_FK % 60)"));

        QStringList aperti;
        ImpostaApritoreFile([&](const QString &percorso) {
            aperti << percorso;
            return true;
        });
        std::optional<Presa> presa;
        ImpostaAvanzamentoEsportazione([&presa] {
            AvanzamentoEsportazione mostra = AperturaFinestraAvanzamento(0);
            return [mostra, &presa](qint64 fatti, qint64 totale) {
                mostra(fatti, totale);
                QDialog *f = finestraAvanzamento();
                if (presa || !f || totale == 0) return;
                auto *barra = f->findChild<QProgressBar *>(QStringLiteral("pBar"));
                auto *stato = f->findChild<QLabel *>(QStringLiteral("lblStatus"));
                // The window draws each value it is given: from here on the screen must hold it.
                if (barra->value() < barra->maximum() / 5) return;
                QScreen *schermo = f->windowHandle()->screen();
                presa = Presa{schermo->grabWindow(f->winId()).toImage(),
                              schermo->grabWindow(0).toImage(),
                              QRect(barra->mapTo(f, QPoint()), barra->size()),
                              QRect(stato->mapTo(f, QPoint()), stato->size()),
                              barra->value(),
                              barra->maximum(),
                              stato->text(),
                              f->palette()};
            };
        });
        EsportaExcel(QStringLiteral("ListaConOrari"), QStringLiteral("Lista"), QString());
        ImpostaAvanzamentoEsportazione({});
        ImpostaApritoreFile({});
        QCOMPARE(aperti.size(), 1);
        QVERIFY(env.messaggi.boxes.isEmpty());
        QVERIFY(presa);
        QVERIFY(presa->testo.startsWith(QStringLiteral("Righe Scritte: ")));
        if (const QByteArray dove = qgetenv(VariabileSchermata); !dove.isEmpty())
            presa->schermo.save(QString::fromLocal8Bit(dove));

        const QImage &img = presa->finestra;
        QVERIFY(!img.isNull());
        // The status text: its label holds the window's ground and the letters' colour, and more.
        const QSet<QRgb> testo = colori(img, presa->stato);
        QVERIFY2(testo.size() > 4, qPrintable(QStringLiteral("%1 colours where the status text stands")
                                                   .arg(testo.size())));
        QVERIFY(testo.contains(presa->tavolozza.color(QPalette::Window).rgb() & 0xffffff));
        // The bar: filled at its start in the highlight's colour, empty at its end.
        const QRect b = presa->barra;
        const int y = b.center().y();
        const QRgb pieno = img.pixel(b.left() + b.width() / 20, y);
        const QRgb evidenza = presa->tavolozza.color(QPalette::Highlight).rgb();
        QVERIFY2(distanza(pieno, evidenza) < 120,
                 qPrintable(QStringLiteral("the bar's start is %1, the highlight %2")
                                .arg(QColor(pieno).name(), QColor(evidenza).name())));
        if (presa->valore < presa->massimo * 9 / 10) {
            const QRgb vuoto = img.pixel(b.right() - b.width() / 20, y);
            QVERIFY(distanza(vuoto, evidenza) > distanza(pieno, evidenza) + 100);
        }
    }
};

// Starts the X server and the window manager, then the check above on them.
class TestAvanzamentoX11 : public QObject {
    Q_OBJECT

    ServerX11 x11;

private slots:
    void initTestCase()
    {
        if (ServerX11::mancaXvfb())
            QSKIP("Xvfb is not installed (package xvfb, in scripts/setup.sh): the progress "
                  "window cannot be checked on an X server");
        const QString errore = x11.avvia(QStringLiteral("1280x720"));
        QVERIFY2(errore.isEmpty(), qPrintable(errore));
    }

    void finestraDisegnataSuX11()
    {
        QByteArray uscita;
        const bool superato = x11.eseguiFiglio(uscita);
        if (!superato) qWarning().noquote() << uscita;
        QVERIFY(superato);
    }
};

int main(int argc, char *argv[]) { return MainTestX11<TestFinestraSuX11, TestAvanzamentoX11>(argc, argv); }

#include "tst_avanzamento_x11.moc"
