#include "shell/aiuti.h"
#include "shell/frmMSG.h"
#include "support/ambiente.h"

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
