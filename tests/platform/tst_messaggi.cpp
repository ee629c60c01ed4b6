#include "platform/messaggi_widgets.h"
#include "support/ambiente.h"

#include <QAbstractButton>
#include <QDirIterator>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>

#include <string_view>

namespace {

// The two small laptop screens the program runs on, side by side.
const QSize Schermi[] = {{1280, 720}, {1366, 768}};

// Every part of the widget lies inside the rectangle (global coordinates).
bool dentro(const QWidget *w, const QRect &spazio)
{
    return spazio.contains(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
}

// Every text of the program's sources that a box may show as its title: each literal of a few
// words that starts with a capital and is no SQL. More than the titles (captions and texts come
// along), so that no title is left out, whether written at the call or kept in a table.
QStringList titoliDelProgramma()
{
    static const QRegularExpression letterale(QStringLiteral("\"([A-Z][^\"\\\\]{4,79})\""));
    static const QRegularExpression sql(QStringLiteral("\\b(SELECT|UPDATE|INSERT|DELETE|CREATE|ALTER|FROM|WHERE|AND|OR|SET|VALUES)\\b"));
    QSet<QString> titoli;
    QDirIterator it(QString::fromUtf8(TARVO_SORGENTI), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString testo = QString::fromUtf8(f.readAll());
        for (auto m = letterale.globalMatch(testo); m.hasNext();) {
            const QString t = m.next().captured(1);
            if (t.contains(u' ') && !t.contains(sql) && !t.contains(u'<') && !t.contains(u'%')) titoli.insert(t);
        }
    }
    QStringList elenco(titoli.begin(), titoli.end());
    elenco.sort();
    return elenco;
}

// The width of a window whose title openbox (the window manager the program is checked on, stock
// theme and layout) writes whole, as measured on Xvfb at 1366x768: the title in Sans Bold 8 pt,
// which it draws some 3% wider than Qt measures it, beside the icon and the three buttons in a
// bar 20 pixels tall. "Importazione Terminata" (148 pixels here) needs 260, and is cut at 258;
// "Inserimento Numero della Manche da Scaricare" (294) needs 414.
int larghezzaTitolo(const QString &titolo)
{
    QFont carattere(QStringLiteral("Sans"));
    carattere.setPointSize(8);
    carattere.setBold(true);
    const QFontMetrics fm(carattere);
    return fm.horizontalAdvance(titolo) * 21 / 20 + 5 * (fm.height() + 7) + 10;
}

} // namespace

class TestMessaggi : public QObject {
    Q_OBJECT
private slots:
    // A box whose text is longer than the screen is tall (the times a download set aside, one a
    // line) stays on the screen of the window it stands over, with its buttons in sight and
    // answering, and every line of its text can be read by scrolling.
    void testoLungo_data()
    {
        QTest::addColumn<int>("schermo");
        QTest::addColumn<int>("righe");
        QTest::addColumn<int>("pulsanti");
        QTest::addColumn<QString>("premuto");
        QTest::addColumn<int>("risposta");
        QTest::newRow("1280x720, 600 lines")
            << 0 << 600 << int(Pulsanti::OK) << "OK" << int(Risposta::OK);
        QTest::newRow("1366x768, 60 lines, a question")
            << 1 << 60 << int(Pulsanti::SiNo) << "No" << int(Risposta::No);
        QTest::newRow("1366x768, one line of 4,000 characters")
            << 1 << 1 << int(Pulsanti::OKAnnulla) << "Annulla" << int(Risposta::Annulla);
    }
    void testoLungo()
    {
        QFETCH(int, schermo);
        QFETCH(int, righe);
        QFETCH(int, pulsanti);
        QFETCH(QString, premuto);
        QFETCH(int, risposta);
        AmbienteTest env(false);
        QScreen *s = QGuiApplication::screens().at(schermo);
        QCOMPARE(s->geometry().size(), Schermi[schermo]);
        QWidget finestra;
        finestra.setGeometry(QRect(s->geometry().topLeft() + QPoint(100, 100), QSize(400, 300)));
        finestra.show();
        QApplication::setActiveWindow(&finestra);
        QVERIFY(QTest::qWaitForWindowActive(&finestra));

        QStringList testo;
        for (int i = 1; i <= righe; ++i)
            testo << (righe == 1 ? QStringLiteral("Eq. N. : 1, 2, 3").repeated(250)
                                 : QStringLiteral("Eq. N. : %1 --> T.: 10:00:00:00").arg(i));
        QStringList fuori;
        QString letto;
        QTimer::singleShot(50, this, [&] {
            QWidget *box = QApplication::activeModalWidget();
            if (!box) return;
            if (!s->availableGeometry().contains(box->frameGeometry())) fuori << QStringLiteral("box");
            for (auto *t : box->findChildren<QPlainTextEdit *>()) letto += t->toPlainText();
            for (auto *l : box->findChildren<QLabel *>()) letto += l->text();
            QAbstractButton *scelto = nullptr;
            for (auto *b : box->findChildren<QAbstractButton *>()) {
                if (!b->isVisible() || !dentro(b, s->availableGeometry()) || !dentro(b, box->geometry()))
                    fuori << b->text();
                if (b->text() == premuto) scelto = b;
            }
            if (scelto) scelto->click();
            else box->close();
        });
        BackendMessaggiWidgets widgets;
        ImpostaBackendMessaggi(&widgets);
        const Risposta r = Messaggio(Icona::Esclamazione, QStringLiteral("ATTENZIONE : TEMPI NON VALIDI"),
                                     testo.join(QStringLiteral("\r\n")), Pulsanti(pulsanti));
        ImpostaBackendMessaggi(&env.messaggi);
        QVERIFY2(fuori.isEmpty(), qPrintable(fuori.join(u' ')));
        for (const QString &riga : testo) QVERIFY2(letto.contains(riga), qPrintable(riga));
        QCOMPARE(int(r), risposta);
    }

    // Every title the program may show, in a message box, in the box whose text scrolls and in
    // an input box, on a 1366x768 screen with a text of two letters or of short lines (the
    // narrowest boxes): the box is wide enough for the window manager to write its title whole.
    void titoliInteri()
    {
        AmbienteTest env(false);
        QScreen *s = QGuiApplication::screens().at(1);
        QCOMPARE(s->geometry().size(), QSize(1366, 768));
        QWidget finestra;
        finestra.setGeometry(QRect(s->geometry().topLeft() + QPoint(100, 100), QSize(400, 300)));
        finestra.show();
        QApplication::setActiveWindow(&finestra);
        QVERIFY(QTest::qWaitForWindowActive(&finestra));

        const QStringList titoli = titoliDelProgramma();
        // The titles the first users saw cut are among them.
        for (const char *t : {"Importazione Terminata", "Impossibile Avviare Tarvo",
                              "Inserimento Numero della Manche da Scaricare"})
            QVERIFY2(titoli.contains(QString::fromUtf8(t)), t);
        // A text of more lines than the screen holds, of short lines: the box that scrolls.
        const QString lungo = QStringLiteral("N. 1\r\n").repeated(200);
        BackendMessaggiWidgets widgets;
        ImpostaBackendMessaggi(&widgets);
        QStringList tagliati;
        for (const QString &titolo : titoli) {
            for (const char *tipo : {"box", "box scorrevole", "input"}) {
                int larghezza = 0;
                QTimer::singleShot(0, this, [&] {
                    QWidget *box = QApplication::activeModalWidget();
                    if (!box) return;
                    larghezza = box->frameGeometry().width();
                    if (auto *d = qobject_cast<QDialog *>(box)) d->reject();
                });
                if (tipo == std::string_view("input")) InputBox(QStringLiteral("No"), titolo);
                else if (tipo == std::string_view("box")) Messaggio(Icona::Informazione, titolo, QStringLiteral("No"));
                else Messaggio(Icona::Informazione, titolo, lungo);
                if (larghezza < larghezzaTitolo(titolo))
                    tagliati << QStringLiteral("%1 \"%2\": %3 < %4")
                                    .arg(QLatin1String(tipo), titolo).arg(larghezza).arg(larghezzaTitolo(titolo));
            }
        }
        ImpostaBackendMessaggi(&env.messaggi);
        QVERIFY2(tagliati.isEmpty(), qPrintable(tagliati.join(u'\n')));
    }
};

int main(int argc, char *argv[])
{
    PreparaProcessoTest();
    // The offscreen platform given the two screens.
    QTemporaryDir dir;
    QFile config(dir.filePath(QStringLiteral("schermi.json")));
    config.open(QIODevice::WriteOnly);
    config.write(QStringLiteral(R"({"screens": [
        {"name": "a", "x": 0, "y": 0, "width": %1, "height": %2, "logicalDpiX": 96, "logicalDpiY": 96},
        {"name": "b", "x": %1, "y": 0, "width": %3, "height": %4, "logicalDpiX": 96, "logicalDpiY": 96}]})")
                     .arg(Schermi[0].width()).arg(Schermi[0].height())
                     .arg(Schermi[1].width()).arg(Schermi[1].height()).toUtf8());
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    QApplication app(argc, argv);
    TestMessaggi test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_messaggi.moc"
