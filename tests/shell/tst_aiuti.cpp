#include "shell/aiuti.h"
#include "shell/frmMSG.h"
#include "support/ambiente.h"
#include "support/rotella.h"

#include <QClipboard>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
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

    // In a form that scrolls, the wheel over a list or a spin box the user did not go into
    // scrolls the form and leaves the value; once it has the focus (Tab), the wheel is its own.
    void rotellaSoloConFuoco_data()
    {
        QTest::addColumn<bool>("lista");
        QTest::newRow("drop-down list") << true;
        QTest::newRow("spin box") << false;
    }
    void rotellaSoloConFuoco()
    {
        QFETCH(bool, lista);
        QWidget finestra;
        auto *campo = new QLineEdit(&finestra);
        auto *area = new QScrollArea(&finestra);
        auto *v = new QVBoxLayout(&finestra);
        v->addWidget(campo);
        v->addWidget(area);
        auto *modulo = new QWidget;
        auto *righe = new QVBoxLayout(modulo);
        QWidget *controllo = nullptr;
        std::function<int()> valore;
        if (lista) {
            auto *c = new QComboBox;
            c->addItems({"SEC", "DEC", "CEN"});
            controllo = c;
            valore = [c] { return c->currentIndex(); };
        } else {
            auto *n = new QSpinBox;
            n->setValue(5);
            controllo = n;
            valore = [n] { return n->value(); };
        }
        righe->addWidget(controllo);
        righe->addSpacing(2000);
        area->setWidget(modulo);
        finestra.resize(300, 240);
        finestra.show();
        QApplication::setActiveWindow(&finestra);
        QVERIFY(QTest::qWaitForWindowActive(&finestra));
        campo->setFocus();
        QVERIFY(QTest::qWaitFor([campo] { return campo->hasFocus(); }));
        const int prima = valore();

        Rotella(controllo, -1);
        QCOMPARE(valore(), prima);
        QVERIFY(campo->hasFocus());
        QVERIFY(area->verticalScrollBar()->value() > 0);

        area->verticalScrollBar()->setValue(0);
        controllo->setFocus(Qt::TabFocusReason);
        QVERIFY(QTest::qWaitFor([controllo] { return controllo->hasFocus(); }));
        Rotella(controllo, lista ? -1 : 1);
        QVERIFY(valore() != prima);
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
