#include "shell/aiuti.h"
#include "shell/frmMSG.h"
#include "shell/maschere.h"
#include "support/ambiente.h"
#include "support/incolla.h"
#include "support/rotella.h"

#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QToolTip>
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

    // Only focus the user gave lets the wheel change a list: a window that opens on the list, or
    // the program putting the focus there, does not. A click, Tab or a shortcut does, and goes on
    // doing so after another window was taken up and left.
    void rotellaDopoFuocoDellUtente_data()
    {
        QTest::addColumn<QString>("come");
        QTest::addColumn<bool>("gira");
        QTest::newRow("the window opens on it") << "apertura" << false;
        QTest::newRow("the program puts the focus there") << "programma" << false;
        QTest::newRow("Tab, then the program moves the focus away and back") << "tab e programma" << false;
        QTest::newRow("Tab") << "tab" << true;
        QTest::newRow("Shift+Tab") << "shift tab" << true;
        QTest::newRow("a click") << "clic" << true;
        QTest::newRow("its label's shortcut") << "scorciatoia" << true;
        QTest::newRow("Tab, then another window and back") << "altra finestra" << true;
    }
    void rotellaDopoFuocoDellUtente()
    {
        QFETCH(QString, come);
        QFETCH(bool, gira);
        QWidget finestra;
        auto *etichetta = new QLabel(QStringLiteral("&Modello"), &finestra);
        auto *lista = new QComboBox(&finestra);
        lista->addItems({"TAG CP520", "TAG CP540", "Altro"});
        auto *campo = new QLineEdit(&finestra);
        etichetta->setBuddy(lista);
        auto *v = new QVBoxLayout(&finestra);
        v->addWidget(etichetta);
        v->addWidget(lista);
        v->addWidget(campo);
        const auto attiva = [](QWidget *w) {
            w->show();
            QApplication::setActiveWindow(w);
            QVERIFY(QTest::qWaitForWindowActive(w));
        };
        attiva(&finestra);
        QVERIFY(QTest::qWaitFor([lista] { return lista->hasFocus(); }));
        const auto daCampo = [campo](Qt::Key tasto, Qt::KeyboardModifiers mod = {}) {
            campo->setFocus();
            QTest::keyClick(campo, tasto, mod);
        };
        if (come == QLatin1String("programma")) {
            campo->setFocus();
            lista->setFocus();
        } else if (come == QLatin1String("tab")) {
            daCampo(Qt::Key_Tab);
        } else if (come == QLatin1String("shift tab")) {
            // Shift+Tab from the box wraps round to the list, first in the window.
            QWidget::setTabOrder(campo, lista);
            daCampo(Qt::Key_Backtab, Qt::ShiftModifier);
        } else if (come == QLatin1String("tab e programma")) {
            daCampo(Qt::Key_Tab);
            campo->setFocus();
            lista->setFocus();
        } else if (come == QLatin1String("clic")) {
            campo->setFocus();
            QTest::mouseClick(lista, Qt::LeftButton);
            // The click opens the list: closed again with nothing chosen.
            QTRY_VERIFY(QApplication::activePopupWidget());
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
            QTRY_VERIFY(!QApplication::activePopupWidget());
        } else if (come == QLatin1String("scorciatoia")) {
            daCampo(Qt::Key_M, Qt::AltModifier);
        } else if (come == QLatin1String("altra finestra")) {
            daCampo(Qt::Key_Tab);
            QWidget altra;
            altra.resize(100, 50);
            attiva(&altra);
            attiva(&finestra);
        }
        QTRY_VERIFY(lista->hasFocus());
        QCOMPARE(lista->currentIndex(), 0);
        Rotella(lista, -1);
        QCOMPARE(lista->currentIndex(), gira ? 1 : 0);
    }

    // A text put into a limited box from outside, by every way: the line end a spreadsheet's cell
    // brings is not part of it; two lines, two cells, a text too long or one the box's own rule
    // would undo are refused whole and told in their own words, and the box keeps what it held.
    // A masked time box by the same rule, counted by its places, the mask's separators in a
    // pasted time taken as its own; what it takes placed as typed digits are.
    // A drag the box refuses is refused while it is over the box (the words by the pointer), so
    // the program it comes from never deletes it as moved.
    void testoDaFuori_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("casella"); // "testo": eight characters; "cifre": four digits; "orario": a time's mask
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("preso"); // what the box holds after it
        QTest::addColumn<QString>("titolo"); // the refusal's, if refused
        QTest::addColumn<QString>("parole"); // what the refusal says
        struct Caso {
            const char *nome, *casella;
            const char *testo, *preso, *titolo, *parole;
        };
        static const Caso casi[] = {
            {"a cell with LF", "testo", "VERDONE\n", "VERDONE", "", ""},
            {"a cell with CRLF", "testo", "VERDONE\r\n", "VERDONE", "", ""},
            {"a cell of 8 with its LF", "testo", "VERDONEX\n", "VERDONEX", "", ""},
            {"plain", "testo", "VERDONE", "VERDONE", "", ""},
            {"a year with LF", "cifre", "1965\n", "1965", "", ""},
            {"a year with CRLF", "cifre", "1965\r\n", "1965", "", ""},
            {"a number with LF", "cifre", "45\n", "45", "", ""},
            {"two cells", "testo", "X\tY", "", "Testo su Più Celle", "Una Sola Cella"},
            {"two cells of a row, ended", "testo", "X\tY\r\n", "", "Testo su Più Celle", "Una Sola Cella"},
            {"two lines", "testo", "X\nY", "", "Testo su Più Righe", "Una Sola Riga"},
            {"two lines, ended", "testo", "X\r\nY\r\n", "", "Testo su Più Righe", "Una Sola Riga"},
            {"too long", "testo", "ABCDEFGHI", "", "Testo Troppo Lungo", "al Massimo 8 Caratteri"},
            {"a year too long", "cifre", "19650\n", "", "Testo Troppo Lungo", "al Massimo 4 Caratteri"},
            {"a letter among digits", "cifre", "4a5\n", "", "Testo Non Valido", "Non Accetta il Testo Incollato"},
            {"a time's digits with LF", "orario", "10310000\n", "10:31:00:00", "", ""},
            {"a time with its separators and CRLF", "orario", "10:31:00:00\r\n", "10:31:00:00", "", ""},
            {"a time without hundredths", "orario", "103100", "10:31:00:00", "", ""},
            {"a time in two cells", "orario", "1031\t0000", "", "Testo su Più Celle", "Una Sola Cella"},
            {"a time on two lines", "orario", "1031\n0000\n", "", "Testo su Più Righe", "Una Sola Riga"},
            {"a time a digit too long", "orario", "103100001", "", "Testo Troppo Lungo", "al Massimo 8 Cifre"},
            {"three hundred digits", "orario", "", "", "Testo Troppo Lungo", "al Massimo 8 Cifre"},
            {"a letter in a time", "orario", "10a31", "", "Testo Non Valido", "Non Accetta il Testo Incollato"},
        };
        QStringList modi = ModiIncolla();
        modi << "drop";
        for (const QString &m : modi)
            for (const Caso &c : casi)
                QTest::addRow("%s, %s", c.nome, qPrintable(m))
                    << m << QString::fromLatin1(c.casella)
                    << (*c.testo ? QString::fromUtf8(c.testo) : QString(300, u'1'))
                    << QString::fromUtf8(c.preso) << QString::fromUtf8(c.titolo) << QString::fromUtf8(c.parole);
    }
    void testoDaFuori()
    {
        QFETCH(QString, modo);
        QFETCH(QString, casella);
        QFETCH(QString, testo);
        QFETCH(QString, preso);
        QFETCH(QString, titolo);
        QFETCH(QString, parole);
        if (!IncollaPossibile(modo) && modo != QLatin1String("drop")) QSKIP("no X selection on this platform");
        AmbienteTest env(false);
        QWidget finestra;
        auto *box = new QLineEdit(&finestra);
        new QVBoxLayout(&finestra);
        finestra.layout()->addWidget(box);
        const bool cifre = casella == QLatin1String("cifre");
        QString prima = cifre ? QStringLiteral("12") : QStringLiteral("ROSSI");
        if (casella == QLatin1String("orario")) {
            ApplicaMaschera(box, QStringLiteral("99:99:99:99"));
            prima = QStringLiteral("09:00:00:00");
        } else {
            LimitaLunghezza(box, cifre ? 4 : 8);
            if (cifre) ApplicaSoloNumeri(box);
        }
        box->setText(prima);
        finestra.show();
        QApplication::setActiveWindow(&finestra);
        QVERIFY(QTest::qWaitForWindowActive(&finestra));
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        const bool rifiutato = !titolo.isEmpty();
        // The middle button and a drop put the text into an emptied box.
        const bool svuotata = modo == QLatin1String("middle button") || modo == QLatin1String("drop");
        if (modo == QLatin1String("drop")) {
            QToolTip::hideText();
            const RispostaTrascinamento r = Trascina(box, testo);
            QCOMPARE(r.entrata, !rifiutato);
            QCOMPARE(r.movimento, !rifiutato);
            QCOMPARE(r.rilascio, !rifiutato);
            if (rifiutato) {
                QCOMPARE(r.azione, Qt::IgnoreAction);
                QVERIFY2(QToolTip::text().contains(parole), qPrintable(QToolTip::text()));
            }
            QVERIFY(env.messaggi.boxes.isEmpty());
        } else {
            Incolla(box, testo, modo);
            QCOMPARE(env.messaggi.boxes.size(), rifiutato ? 1 : 0);
            if (rifiutato) {
                QCOMPARE(env.messaggi.ultimo().titolo, titolo);
                QVERIFY2(env.messaggi.ultimo().testo.contains(parole), qPrintable(env.messaggi.ultimo().testo));
            }
        }
        // What the box holds as its owner reads it (a masked box's blanks are no value).
        QCOMPARE(ValoreMascherato(box), rifiutato ? (svuotata ? QString() : prima) : preso);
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
