/*
 * Drives the calculator dialog for distance, time and speed with key strokes and clicks, first
 * alone and then opened from the new-event wizard. Message boxes are recorded in env.messaggi, so
 * a refusal is checked by count and wording and a quiet success by an empty list. The last slot
 * also shows that no value is carried from one opening to the next.
 */
#include "event_setup/DialogoNuovaManifestazione.h"
#include "event_setup/frmNuovaManifestazione.h"
#include "event_setup/frmNuovaManifestazione3.h"
#include "event_setup/frmUtilityPMI.h"
#include "support/ambiente.h"

#include <QLineEdit>
#include <QPushButton>

class TestUtilityPMI : public QObject {
    Q_OBJECT
private slots:
    // What the user types and which button: the box that receives the result, or the refusal.
    void calcolo_data()
    {
        QTest::addColumn<QString>("s");
        QTest::addColumn<QString>("t");
        QTest::addColumn<QString>("v");
        QTest::addColumn<QString>("pulsante");
        QTest::addColumn<QString>("risultato");  // empty: refused, nothing changes
        // The time is typed as bare digits and the box's input mask supplies the colons, so 001500
        // stands for 00:15:00.
        QTest::newRow("speed") << "10" << "001500" << "" << "cmdV" << "40";
        QTest::newRow("distance") << "" << "001500" << "40" << "cmdS" << "10";
        QTest::newRow("time") << "10" << "" << "40" << "cmdT" << "00:15:00";
        QTest::newRow("speed, three decimals") << "10" << "000700" << "" << "cmdV" << "85,714";
        QTest::newRow("missing time") << "10" << "" << "40" << "cmdV" << "";
        QTest::newRow("two commas") << "1,,5" << "" << "40" << "cmdT" << "";
    }
    void calcolo()
    {
        QFETCH(QString, s);
        QFETCH(QString, t);
        QFETCH(QString, v);
        QFETCH(QString, pulsante);
        QFETCH(QString, risultato);
        AmbienteTest env(false);
        frmUtilityPMI f;
        f.show();
        QCOMPARE(f.windowTitle(), "Utilità Prova di Media");
        QTest::keyClicks(f.s, s);
        // Typing in a masked box starts at the cursor, so it is moved to the first place before
        // the digits are sent.
        f.t->home(false);
        QTest::keyClicks(f.t, t);
        QTest::keyClicks(f.v, v);
        f.findChild<QPushButton *>(pulsante)->click();
        QLineEdit *bersaglio = pulsante == "cmdS" ? f.s : pulsante == "cmdT" ? f.t : f.v;
        if (risultato.isEmpty()) {
            QCOMPARE(env.messaggi.boxes.size(), 1);
            QCOMPARE(env.messaggi.ultimo().icona, Icona::Esclamazione);
            QCOMPARE(env.messaggi.ultimo().titolo, "Impossibile Calcolare");
            QCOMPARE(env.messaggi.ultimo().testo, "Dati Mancanti o Incorretti");
            QCOMPARE(f.s->text(), s);
            QCOMPARE(f.v->text(), v);
        } else {
            QVERIFY(env.messaggi.boxes.isEmpty());
            QCOMPARE(bersaglio->displayText(), risultato);
        }
    }

    // "Esci" leaves while the time is half typed: nothing here is stored, so there is nothing to
    // refuse. Any other button, or leaving the box, refuses it with the reason.
    void esciConTempoParziale()
    {
        AmbienteTest env(false);
        frmUtilityPMI f;
        f.show();
        // Keyboard focus belongs to the active window, so the focus checks below need this one to
        // be active first.
        QApplication::setActiveWindow(&f);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.t->setFocus();
        f.t->home(false);
        QTest::keyClicks(f.t, "0015");
        // A simulated mouse click can take the focus from the time box, which click() would not
        // do, and leaving a half-typed time is refused. The focus may come back only once events
        // are processed, hence the retrying check.
        QTest::mouseClick(f.cmdV, Qt::LeftButton);
        QTRY_VERIFY(f.t->hasFocus());
        QVERIFY(!env.messaggi.boxes.isEmpty());
        QVERIFY(f.isVisible());
        const qsizetype detti = env.messaggi.boxes.size();
        QTest::mouseClick(f.cmdEsci, Qt::LeftButton);
        QVERIFY(!f.isVisible());
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QCOMPARE(env.messaggi.boxes.size(), detti);
    }

    // Opened from the wizard's tests over the step, with empty boxes at every opening.
    void dalPassoProve()
    {
        AmbienteTest env;
        DialogoNuovaManifestazione d;
        d.show();
        d.passo1()->txtNom->setText("Coppa");
        for (int i = 0; i < 3; ++i) {
            auto *avanti = d.passoCorrente()->findChild<QPushButton *>("cmdAvanti");
            avanti->click();
        }
        QCOMPARE(d.passoCorrente(), d.passo3());
        QStringList vuoti;
        for (int volta = 0; volta < 2; ++volta) {
            // The click further down opens a modal dialog and does not return until it closes, so
            // the code that inspects and closes it is queued beforehand and runs inside the
            // dialog's event loop.
            QTimer::singleShot(0, [&] {
                auto *f = qobject_cast<frmUtilityPMI *>(QApplication::activeModalWidget());
                QVERIFY(f);
                vuoti << f->s->text() + f->v->text() + f->t->text();
                // Leaves a value behind: if it survived, the second opening would add "10::" to
                // the list instead of "::", which is the text of the empty time mask.
                f->s->setText("10");
                f->cmdEsci->click();
            });
            d.passo3()->cmdUtility->click();
        }
        QCOMPARE(vuoti, QStringList({"::", "::"}));
        QVERIFY(d.isVisible());
        QCOMPARE(d.passoCorrente(), d.passo3());
        QVERIFY(env.messaggi.boxes.isEmpty());
    }
};

TARVO_TEST_MAIN(TestUtilityPMI)
#include "tst_utility_pmi.moc"
