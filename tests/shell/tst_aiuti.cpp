#include "shell/aiuti.h"
#include "shell/frmMSG.h"
#include "support/ambiente.h"
#include "support/caselle_mascherate.h"

#include <QClipboard>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QRegularExpression>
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

    // Seeded random typing into every kind of mask: Delete, Backspace, digits, letters, moves,
    // selections and double-clicks. Invariant after every key, judged from the text shown: no
    // digit shown reads as nothing; a blank only among the hundredths (places 9 and 10 of a
    // grid time) reads as the text shown with those blanks as 0; any other blank place reads as
    // the text shown, blanks kept, and is incomplete, so no digit is ever made up. A
    // double-click selects the places of one group (two; a year's four), never a separator.
    void letturaMascheraCasuale_data()
    {
        QTest::addColumn<QString>("maschera");
        QTest::newRow("grid time") << "99:99:99:99";
        QTest::newRow("start time") << "99:99:99;_";
        QTest::newRow("event time") << "00:00:00;_";
        QTest::newRow("event date") << "00/00/0000;_";
    }
    void letturaMascheraCasuale()
    {
        QFETCH(QString, maschera);
        QWidget finestra;
        auto *campo = new QLineEdit(&finestra);
        ApplicaMaschera(campo, maschera);
        finestra.show();
        QApplication::setActiveWindow(&finestra);
        campo->setFocus();
        const QChar vuoto = VuotoMaschera(maschera);
        QRandomGenerator caso(45);
        const Qt::Key tasti[] = {Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Left, Qt::Key_Right,
                                 Qt::Key_Home, Qt::Key_End};
        for (int n = 0; n < 4000; ++n) {
            const int scelta = int(caso.bounded(10));
            if (scelta < 4) {
                QTest::keyClick(campo, char('0' + caso.bounded(10)));
            } else if (scelta < 6) {
                QTest::keyClick(campo, tasti[caso.bounded(int(std::size(tasti)))]);
            } else if (scelta == 6) {
                QTest::keyClick(campo, char('a' + caso.bounded(26)));
            } else if (scelta == 7) {
                const int da = int(caso.bounded(campo->displayText().size() + 1));
                campo->setSelection(da, int(caso.bounded(campo->displayText().size() - da + 1)));
            } else {
                const QPoint punto(int(caso.bounded(campo->width())), campo->height() / 2);
                QTest::mouseDClick(campo, Qt::LeftButton, {}, punto);
                const QString scelto = campo->selectedText();
                const bool gruppo = scelto.size() == 2 || (scelto.size() == 4 && maschera.contains(QLatin1Char('/')));
                QVERIFY2(gruppo && !scelto.contains(QLatin1Char(':')) && !scelto.contains(QLatin1Char('/')),
                         qPrintable(QStringLiteral("%1 at x %2 selected \"%3\"").arg(campo->displayText()).arg(punto.x()).arg(scelto)));
            }
            const QString mostrato = campo->displayText();
            const QString letto = ValoreMascherato(campo);
            if (!mostrato.contains(QRegularExpression(QStringLiteral("\\d")))) {
                QVERIFY2(letto.isEmpty(), qPrintable(mostrato));
                continue;
            }
            const bool centesimi = maschera.startsWith(QLatin1String("99:99:99:99"));
            bool altroVuoto = false;
            QString atteso = mostrato;
            for (qsizetype i = 0; i < mostrato.size(); ++i) {
                if (mostrato.at(i) != vuoto) continue;
                if (centesimi && i >= 9) atteso[i] = QLatin1Char('0');
                else altroVuoto = true;
            }
            if (altroVuoto) atteso = mostrato;
            QVERIFY2(letto == atteso, qPrintable(mostrato + QLatin1String(" read ") + letto));
            QVERIFY2(MascheraIncompleta(maschera, mostrato) == altroVuoto, qPrintable(mostrato));
        }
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
