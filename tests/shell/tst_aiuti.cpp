#include "shell/aiuti.h"
#include "shell/frmMSG.h"
#include "support/ambiente.h"
#include "support/caselle_mascherate.h"

#include <QClipboard>
#include <QLineEdit>
#include <QVBoxLayout>

class TestAiuti : public QObject {
    Q_OBJECT
private slots:
    void filtri_data()
    {
        QTest::addColumn<int>("codice");
        QTest::addColumn<bool>("numeri");
        QTest::addColumn<bool>("virgola");
        QTest::newRow("0") << int('0') << true << true;
        QTest::newRow("9") << int('9') << true << true;
        QTest::newRow("backspace") << 8 << true << true;
        QTest::newRow("/") << int('/') << false << false;
        QTest::newRow(":") << int(':') << false << false;
        QTest::newRow(",") << int(',') << false << true;
        QTest::newRow(".") << int('.') << false << false;
        QTest::newRow("-") << int('-') << false << false;
        QTest::newRow("enter") << 13 << false << false;
        QTest::newRow("a") << int('a') << false << false;
        QTest::newRow("above 127") << 0xB2 << false << false;
    }
    void filtri()
    {
        QFETCH(int, codice);
        QFETCH(bool, numeri);
        QFETCH(bool, virgola);
        QCOMPARE(SoloNumeri(codice), numeri ? codice : 0);
        QCOMPARE(SoloNumeriVal(codice), numeri ? codice : 0);
        QCOMPARE(SoloNumeriVirgola(codice), virgola ? codice : 0);
    }

    // Typed and pasted text obey the same rule.
    void campiNumerici()
    {
        QLineEdit num, dec;
        ApplicaSoloNumeri(&num);
        ApplicaSoloNumeriVirgola(&dec);
        QTest::keyClicks(&num, "1a2,3");
        QTest::keyClicks(&dec, "2,5x");
        QCOMPARE(num.text(), "123");
        QCOMPARE(dec.text(), "2,5");
        num.clear();
        QGuiApplication::clipboard()->setText("12; DROP");
        num.paste();
        QCOMPARE(num.text(), QString());
        QGuiApplication::clipboard()->setText("1965");
        num.paste();
        QCOMPARE(num.text(), "1965");
    }

    // Every kind of mask the windows use, empty, begun and full, clicked at every place and right
    // of the text: the digits typed land where the user sees them go.
    void mascheraClicEDigita_data()
    {
        QTest::addColumn<QString>("maschera");
        QTest::addColumn<QString>("vecchio");
        QTest::addColumn<QString>("nuovo");
        QTest::addColumn<int>("gia"); // digits of vecchio in the box before the click
        const struct {
            const char *nome, *maschera, *vecchio, *nuovo;
        } maschere[] = {{"grid time", "99:99:99:99", "10203040", "09151234"},
                        {"start time", "99:99:99;_", "102030", "091512"},
                        {"event time", "00:00:00;_", "102030", "091512"},
                        {"registration date", "99/99/9999;_", "01012000", "28021999"},
                        {"event date", "00/00/0000;_", "01012000", "28021999"}};
        for (const auto &m : maschere) {
            const int lunghezza = int(qstrlen(m.nuovo));
            for (int gia : {0, 2, lunghezza})
                QTest::addRow("%s, %s", m.nome, gia == 0 ? "empty" : gia == lunghezza ? "full" : "begun")
                    << m.maschera << m.vecchio << m.nuovo << gia;
        }
    }
    void mascheraClicEDigita()
    {
        QFETCH(QString, maschera);
        QFETCH(QString, vecchio);
        QFETCH(QString, nuovo);
        QFETCH(int, gia);
        QWidget finestra;
        auto *l = new QVBoxLayout(&finestra);
        finestra.show();
        QApplication::setActiveWindow(&finestra);
        std::unique_ptr<QLineEdit> campo;
        const auto apri = [&](const QString &prima) {
            campo = std::make_unique<QLineEdit>(&finestra);
            l->addWidget(campo.get());
            ApplicaMaschera(campo.get(), maschera);
            campo->show();
            campo->setFocus();
            campo->setCursorPosition(0);
            QTest::keyClicks(campo.get(), prima);
            return campo.get();
        };
        const auto conserva = [](QLineEdit *e) { return caselle_mascherate::cifre(e->displayText()); };
        const QStringList errori = caselle_mascherate::clicEDigita(apri, conserva, vecchio.left(gia), vecchio, nuovo);
        QVERIFY2(errori.isEmpty(), qPrintable(errori.join(QLatin1Char('\n'))));
    }

    void invioPassaAlCampoSuccessivo()
    {
        QWidget finestra;
        auto *l = new QVBoxLayout(&finestra);
        auto *a = new QLineEdit(&finestra);
        auto *b = new QLineEdit(&finestra);
        l->addWidget(a);
        l->addWidget(b);
        InvioComeTab(&finestra);
        ApplicaColoriFocus(&finestra);
        finestra.show();
        QApplication::setActiveWindow(&finestra);
        a->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return a->hasFocus(); }));
        QCOMPARE(a->palette().color(QPalette::Base), QColor(128, 128, 255));
        QTest::keyClick(a, Qt::Key_Return);
        QVERIFY(b->hasFocus());
        QCOMPARE(a->palette().color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(b->palette().color(QPalette::Text), QColor(Qt::white));
    }

    void messaggioSiChiudeDaSolo()
    {
        AmbienteTest env(false);
        ImpostaDurataMessaggio(50);
        QString visto;
        QTimer::singleShot(0, [&] {
            if (auto *m = qobject_cast<frmMSG *>(QApplication::activeModalWidget()))
                visto = m->testo();
        });
        MostraMessaggio("Manifestazione Eliminata");
        QCOMPARE(visto, "Manifestazione Eliminata");
        QVERIFY(!QApplication::activeModalWidget());
        ImpostaDurataMessaggio(0);
    }

    void formCaricato()
    {
        QWidget w;
        w.setObjectName("frmNuovaManifestazione2");
        QVERIFY(FormCaricato("frmNuovaManifestazione2"));
        QVERIFY(!FormCaricato("FRMNUOVAMANIFESTAZIONE2"));
        QVERIFY(!FormCaricato("frmNuovaManifestazione3"));
    }

    void guidaMancante()
    {
        AmbienteTest env(false);
        ApriGuida();
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(env.messaggi.ultimo().icona, Icona::Esclamazione);
        // Looked for beside the program, not in the data folder.
        QVERIFY(env.messaggi.ultimo().testo.endsWith(
            QDir::toNativeSeparators(env.programma("tarvo help.hlp"))));
    }
};

TARVO_TEST_MAIN(TestAiuti)
#include "tst_aiuti.moc"
