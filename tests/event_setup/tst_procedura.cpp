/*
 * Drives the new-event wizard through its real widgets and checks what the user sees, where the
 * focus goes and which rows are saved. The steps run from event data through groups, teams and
 * tests to a summary, and the Procedura helper fills boxes and presses buttons to reach the step a
 * test is about. Questions and errors go to a recording backend in the test environment: answers
 * are queued before the click that asks, and a question without one gets No. Nothing of the event
 * is in the database until the summary's save button writes it. Modal windows block the click that
 * opens them, so whatever must happen inside one is put on a timer first.
 */
#include "event_setup/DialogoNuovaManifestazione.h"
#include "event_setup/frmNuovaManifestazione.h"
#include "event_setup/frmNuovaManifestazione2.h"
#include "event_setup/frmNuovaManifestazione2Bis.h"
#include "event_setup/frmNuovaManifestazione3.h"
#include "event_setup/frmNuovaManifestazione4.h"
#include "event_setup/registra_finestre.h"
#include "platform/impostazioni.h"
#include "platform/messaggi_widgets.h"
#include "platform/orologio.h"
#include "shell/aiuti.h"
#include "shell/db.h"
#include "shell/finestre.h"
#include "shell/frmMSG.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/costruttore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

// The background a box has while it holds the focus; without the focus it is white again.
const QColor FocusOn(128, 128, 255);

// The wizard on screen, as the menu command opens it.
struct Procedura {
    // d must stay the first member: the references below are bound from it, and members are
    // initialised in the order they are declared.
    DialogoNuovaManifestazione d;
    frmNuovaManifestazione &p1 = *d.passo1();
    frmNuovaManifestazione2 &p2 = *d.passo2();
    frmNuovaManifestazione2Bis &p2Bis = *d.passo2Bis();
    frmNuovaManifestazione3 &p3 = *d.passo3();
    frmNuovaManifestazione4 &p4 = *d.passo4();

    Procedura()
    {
        // A fixed clock makes the default dates predictable: 14/03/2025 is expected in the date
        // boxes and in the saved row. It is set before the dialog is shown, but after d is built,
        // since members are constructed before this body runs.
        ImpostaOrologio(QDateTime(QDate(2025, 3, 14), QTime(9, 0)));
        d.show();
        // hasFocus() is true only in the active window, so the focus checks depend on this.
        QApplication::setActiveWindow(&d);
    }

    // A name already typed is kept, so a test can choose its own or come back here after returning
    // to the first step. A QCOMPARE that fails in a helper leaves only the helper: the failure is
    // recorded, but the calling test goes on.
    void vaiAiGruppi()
    {
        if (p1.txtNom->text().isEmpty()) p1.txtNom->setText("Coppa Test");
        p1.cmdAvanti->click();
        QCOMPARE(d.passoCorrente(), &p2);
    }

    // setText() and click() move no focus, so the checks made on leaving a box do not run here and
    // the button's own checks decide. After a refusal the boxes keep these values; after a success
    // they are emptied.
    void gruppo(const QString &nome, const QString &fat, const QString &da, const QString &a)
    {
        p2.txtNom->setText(nome);
        p2.txtFat->setText(fat);
        p2.txtDaAnn->setText(da);
        p2.txtAAnn->setText(a);
        p2.cmdAgg->click();
    }

    // The kind goes first because it can change the chaining box: with time controls referred to
    // the start, choosing CO sets chaining to "NO" and disables the box.
    void prova(const QString &tipo, const QString &nome, const QString &tempo, const QString &conc)
    {
        p3.cboPro->setCurrentText(tipo);
        p3.cboCon->setCurrentText(conc);
        p3.txtNom->setText(nome);
        p3.txtTem->setText(tempo);
        p3.cmdAgg->click();
    }

    // Through groups and teams to the tests.
    void vaiAlleProve()
    {
        vaiAiGruppi();
        // Groups and teams are optional, so both steps let the user go on with empty lists. The
        // tests step does not: it wants at least one row.
        p2.cmdAvanti->click();
        p2Bis.cmdAvanti->click();
        QCOMPARE(d.passoCorrente(), &p3);
    }
};

// The texts come in row order, so one comparison covers the content, the order and the number of
// rows.
QStringList colonna(const QTreeWidget *l, int c)
{
    QStringList v;
    for (int r = 0; r < l->topLevelItemCount(); ++r) v << l->topLevelItem(r)->text(c);
    return v;
}

// A column name cannot be a bound value, so it is put into the SQL text. It must therefore be a
// literal from the tests, while the key is still bound.
QVariant evento(qint32 id, const char *campo)
{
    return db::valore(QStringLiteral("SELECT %1 FROM Manifestazioni WHERE IDMan=?")
                          .arg(QLatin1String(campo)),
                      {id});
}

} // namespace

class TestProcedura : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this once before the first test. No test presses anything on the message shown
    // after a save, so it has to go away by itself, and the short duration keeps the waits small.
    void initTestCase() { ImpostaDurataMessaggio(10); }

    void passo1Iniziale()
    {
        // The environment is declared before the wizard here and in the tests below. Locals are
        // destroyed in reverse order, so the wizard goes while its environment is still there.
        AmbienteTest env;
        Procedura w;
        QCOMPARE(w.d.windowTitle(), "Creazione Nuova Manifestazione - Dati Manifestazione");
        QCOMPARE(w.p1.lblPenUniPA->text(),
                 "Penalità per Ogni MINUTO di Ritardo o Anticipo nelle Prove di Abilità : ");
        QCOMPARE(w.p1.lblPenUniCO->text(),
                 "Penalità per Ogni MINUTO di Ritardo o Anticipo nei Controlli Orari : ");
        // The values of switched-off options and the non-ASI set start hidden. isHidden() asks
        // about the widget itself, whereas isVisible() would also depend on its parents.
        for (QWidget *nascosto : std::initializer_list<QWidget *>{
                 w.p1.txtMaxPen, w.p1.txtNumFatNoASI, w.p1.txtPenProvaNonSvolta,
                 w.p1.cboPrePANoASI, w.p1.txtPenUniCONoASI, w.p1.txtMaxPenNoASI})
            QVERIFY(nascosto->isHidden());
        QVERIFY(!w.p1.chkOpzASI_NONASI->isChecked());
        QVERIFY(!w.p1.chkRagAuto->isChecked());
        QVERIFY(w.p1.optCOCon->isChecked());
        QCOMPARE(w.p1.DaDat->text(), "14/03/2025");
        QCOMPARE(w.p1.DatVer->text(), "14/03/2025");
        QVERIFY(w.p1.txtNom->hasFocus());
        QTest::keyClicks(w.p1.txtNom, "Coppa");
        // Return acts as a move to the next box: it neither presses a button nor alters the text,
        // and the box left behind turns white again.
        QTest::keyClick(w.p1.txtNom, Qt::Key_Return);
        QVERIFY(w.p1.txtLoc->hasFocus());
        QCOMPARE(w.p1.txtNom->text(), "Coppa");
        QCOMPARE(w.p1.txtNom->palette().color(QPalette::Base), QColor(Qt::white));

        // The caption is built from the chosen precision, so it has to change as soon as the
        // choice does.
        w.p1.cboPrePM->setCurrentText("DECIMO");
        QCOMPARE(w.p1.lblPenUniPM->text(),
                 "Penalità per Ogni DECIMO di Ritardo o Anticipo nelle Prove di Media Imposta : ");
    }

    // A longer unit in the penalty captions widens the window, not narrow the boxes beside them.
    void precisioneNonStringeCaselle()
    {
        AmbienteTest env;
        Procedura w;
        // A sample of boxes from different places in the step, to be measured before and after the
        // captions grow.
        const QList<QWidget *> caselle{w.p1.txtNom, w.p1.DaDat, w.p1.cboPrePA, w.p1.txtPenUniPA, w.p1.cboFatAnn};
        QList<int> prima;
        for (QWidget *c : caselle) prima << c->width();
        for (QComboBox *c : {w.p1.cboPrePA, w.p1.cboPrePM, w.p1.cboPreCO}) c->setCurrentText("CENTESIMO");
        // Changed captions only post a layout request. Delivering it here makes the widths below
        // those of the new layout; without it the old ones would be measured and the test would
        // prove nothing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (int i = 0; i < caselle.size(); ++i)
            QVERIFY2(caselle[i]->width() >= prima[i], qPrintable(QStringLiteral("%1: %2 da %3")
                                                                      .arg(caselle[i]->objectName())
                                                                      .arg(caselle[i]->width()).arg(prima[i])));
    }

    void sceltaSiNo()
    {
        AmbienteTest env;
        Procedura w;
        w.p1.cboPenProvaNonSvolta->setCurrentText("SI");
        // Switching the option on fills in a default, so the user is not left with an empty box.
        QCOMPARE(w.p1.txtPenProvaNonSvolta->text(), "500");
        w.p1.txtPenProvaNonSvolta->setText("300");
        w.p1.cboPenProvaNonSvolta->setCurrentText("NO");
        QVERIFY(w.p1.txtPenProvaNonSvolta->isHidden());
        QCOMPARE(w.p1.txtPenProvaNonSvolta->text(), "");
        // "NO" forgets the typed 300, so switching back on gives the default 500 again.
        w.p1.cboPenProvaNonSvolta->setCurrentText("SI");
        QCOMPARE(w.p1.txtPenProvaNonSvolta->text(), "500");
        w.p1.cboFatNoASI->setCurrentText("SI");
        QCOMPARE(w.p1.txtNumFatNoASI->text(), "3");

        // The non-ASI cap is seen only in the widened window.
        const int stretta = w.d.width();
        w.p1.cboMaxPen->setCurrentText("SI");
        QVERIFY(!w.p1.txtMaxPen->isHidden());
        // Two settings must be on for this box: the cap and the non-ASI set. So far only the cap
        // is.
        QVERIFY(w.p1.txtMaxPenNoASI->isHidden());
        w.p1.chkOpzASI_NONASI->setChecked(true);
        QVERIFY(!w.p1.txtMaxPenNoASI->isHidden());
        QVERIFY(!w.p1.cboPrePANoASI->isHidden());
        QVERIFY(w.d.width() > stretta);
        w.p1.txtMaxPenNoASI->setText("50");
        w.p1.cboPrePANoASI->setCurrentText("DECIMO");
        // Unticking resets the set as well as hiding it: the 50 is cleared, DECIMO goes back to
        // MINUTO and the window returns to exactly its former width. A value left behind would
        // reappear at the next tick.
        w.p1.chkOpzASI_NONASI->setChecked(false);
        QCOMPARE(w.p1.txtMaxPenNoASI->text(), "");
        QCOMPARE(w.p1.cboPrePANoASI->currentText(), "MINUTO");
        QVERIFY(w.p1.cboPrePANoASI->isHidden());
        QCOMPARE(w.d.width(), stretta);
    }

    void avantiDalPasso1()
    {
        AmbienteTest env;
        Procedura w;
        // This puts two problems in the step at once, no name and a cap without a value. A single
        // box after the click shows that the checks stop at the first one.
        w.p1.cboMaxPen->setCurrentText("SI");
        w.p1.cmdAvanti->click();
        QCOMPARE(env.messaggi.boxes.size(), 1);  // the name comes first
        QCOMPARE(env.messaggi.ultimo().icona, Icona::Critico);
        QCOMPARE(env.messaggi.ultimo().titolo, "Impossibile Proseguire");
        QCOMPARE(env.messaggi.ultimo().testo, "Inserire Almeno il Nome della Manifestazione");
        QVERIFY(w.p1.txtNom->hasFocus());

        // A single blank counts as a name, so the click gets past the first check and reaches the
        // question about the cap.
        w.p1.txtNom->setText(" ");
        w.p1.cmdAvanti->click();  // unscripted: No
        QCOMPARE(env.messaggi.ultimo().titolo, "Attenzione");
        QCOMPARE(env.messaggi.ultimo().pulsanti, Pulsanti::SiNo);
        QCOMPARE(env.messaggi.ultimo().testo,
                 "E' Stato Attivata l'Opzione del Massimo delle Penalità,\r\nma NON è Stato "
                 "Inserito Nessun Valore per il Massimo\r\nContinuare Comunque ?");
        QCOMPARE(w.d.passoCorrente(), &w.p1);

        // A coefficient that passes the key filter but is no number is refused at once.
        w.p1.cboFatNoASI->setCurrentText("SI");
        // The cap still has no value, yet the last box is about the coefficient. The number is
        // therefore checked before the question, where the unscripted No would have ended the
        // click.
        for (const char *testo : {",", "1,,5"}) {
            w.p1.txtNumFatNoASI->setText(testo);
            w.p1.cmdAvanti->click();
            QCOMPARE(env.messaggi.ultimo().titolo, "Dato Errato");
            QCOMPARE(env.messaggi.ultimo().testo, "Controllare il Numero Inserito");
            QVERIFY(w.p1.txtNumFatNoASI->hasFocus());
            QCOMPARE(w.d.passoCorrente(), &w.p1);
        }
        w.p1.txtNumFatNoASI->setText("2,5");
        // The answer has to be queued first, because the question is asked and answered before
        // click() returns.
        env.messaggi.rispondi(Risposta::Si);
        w.p1.cmdAvanti->click();
        QCOMPARE(w.d.passoCorrente(), &w.p2);
        QCOMPARE(w.d.windowTitle(), "Creazione Nuova Manifestazione - Raggruppamenti");
    }

    void dataParziale()
    {
        AmbienteTest env;
        Procedura w;
        w.p1.DaDat->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return w.p1.DaDat->hasFocus(); }));
        // The box is completely filled, but February has no 31st, so Tab must bring the focus
        // back.
        w.p1.DaDat->setText("31/02/2024");
        QTest::keyClick(w.p1.DaDat, Qt::Key_Tab);
        // The focus may come back only after pending events have run, so the test waits for it
        // instead of checking at once.
        QVERIFY(QTest::qWaitFor([&] { return w.p1.DaDat->hasFocus(); }));
        // An empty date is no error: the box can be left, and Tab goes on to the end date.
        w.p1.DaDat->clear();
        QTest::keyClick(w.p1.DaDat, Qt::Key_Tab);
        QVERIFY(QTest::qWaitFor([&] { return w.p1.ADat->hasFocus(); }));
    }

    // A refused date or time gets the focus back with its text selected: the digits typed next
    // replace it, whether leaving the box or Aggiungi refused it.
    void rifiutatoSiRidigita_data()
    {
        QTest::addColumn<bool>("prove"); // on the tests step, else the first one
        QTest::addColumn<QString>("casella");
        QTest::addColumn<QString>("rifiutato");
        QTest::addColumn<bool>("aggiungi"); // refused by Aggiungi, not by leaving the box
        QTest::addColumn<QString>("cifre");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("event date") << false << "DaDat" << "31/02/2024" << false << "01032024" << "01/03/2024";
        QTest::newRow("test date") << true << "Dat" << "31/02/2024" << false << "01032024" << "01/03/2024";
        QTest::newRow("imposed time") << true << "txtTem" << "25:00:00" << false << "000200" << "00:02:00";
        QTest::newRow("imposed time, Aggiungi") << true << "txtTem" << "25:00:00" << true << "000200" << "00:02:00";
    }
    void rifiutatoSiRidigita()
    {
        QFETCH(bool, prove);
        QFETCH(QString, casella);
        QFETCH(QString, rifiutato);
        QFETCH(bool, aggiungi);
        QFETCH(QString, cifre);
        QFETCH(QString, atteso);
        AmbienteTest env;
        Procedura w;
        if (prove) w.vaiAlleProve();
        // The two steps are different classes, so one side needs the cast to give the conditional
        // a common type.
        QWidget *passo = prove ? static_cast<QWidget *>(&w.p3) : &w.p1;
        // The box is looked up by object name, so the names in the data rows must match those of
        // the widgets.
        auto *c = passo->findChild<QLineEdit *>(casella);
        c->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return c->hasFocus(); }));
        c->setText(rifiutato);
        if (aggiungi) {
            // With a name given, the time is the only thing left to refuse, and the empty list
            // shows that the row was not added.
            w.p3.txtNom->setText("Prova");
            w.p3.cmdAgg->click();
            QCOMPARE(w.p3.lstProve->topLevelItemCount(), 0);
        } else {
            QTest::keyClick(c, Qt::Key_Tab);
        }
        QVERIFY(QTest::qWaitFor([&] { return c->hasFocus(); }));
        // Only digits are typed, as the mask supplies the separators: 01032024 becomes 01/03/2024.
        // The result is right only if the refused text was selected and is replaced.
        QTest::keyClicks(c, cifre);
        QCOMPARE(c->text(), atteso);
    }

    void gruppi()
    {
        AmbienteTest env;
        Procedura w;
        w.vaiAiGruppi();
        w.gruppo("Anni 30", "1", "1930", "1940");
        // 1920 to 1945 surrounds 1930 to 1940, but neither of its ends lies inside that group. The
        // overlap test looks at the ends only, so the group is accepted without a message.
        w.gruppo("Largo", "1,5", "1920", "1945");
        QCOMPARE(colonna(w.p2.lstRag, 0), QStringList({"Anni 30", "Largo"}));
        QCOMPARE(colonna(w.p2.lstRag, 1), QStringList({"1", "1,5"}));
        QVERIFY(env.messaggi.boxes.isEmpty());
        QCOMPARE(w.p2.txtNom->text(), "");

        // 1935 falls in both listed groups, so the first year is refused and gets the focus.
        w.gruppo("Dentro", "1", "1935", "1945");
        QCOMPARE(env.messaggi.ultimo().titolo, "Anno Errato");
        QCOMPARE(env.messaggi.ultimo().testo,
                 "L'Anno di Inizio del Raggruppamento Fa Parte di un Raggruppamento già Inserito");
        QVERIFY(w.p2.txtDaAnn->hasFocus());
        QCOMPARE(w.p2.txtNom->text(), "Dentro");  // the fields stay as typed
        // A group of a single year is refused too: the first year must be strictly below the last.
        // 1960 lies in no listed group, so the overlap test is not what stops it.
        w.gruppo("Uno", "1", "1960", "1960");
        QCOMPARE(env.messaggi.ultimo().titolo, "Anni Errati");
        QCOMPARE(env.messaggi.ultimo().testo,
                 "L'Anno di Inizio del Raggruppamento è Maggiore dell'Anno di Fine");
        w.gruppo("Virgole", "1,,5", "", "");
        QCOMPARE(env.messaggi.ultimo().testo, "Controllare il Numero Inserito");
        QVERIFY(w.p2.txtFat->hasFocus());
        QCOMPARE(w.p2.lstRag->topLevelItemCount(), 2);

        // Modify: the selected row is left out of the overlap test, the others are not.
        w.p2.cmdMod->click();
        QCOMPARE(env.messaggi.ultimo().titolo, "Impossibile Modificare");
        QCOMPARE(env.messaggi.ultimo().testo, "Selezionare un Raggruppamento da Modificare");
        // Two things are needed to modify a row: it must be the current one, and the double click
        // must copy it into the boxes. The signal is emitted by hand in place of a real double
        // click.
        w.p2.lstRag->setCurrentItem(w.p2.lstRag->topLevelItem(1));
        emit w.p2.lstRag->itemDoubleClicked(w.p2.lstRag->topLevelItem(1), 0);
        QCOMPARE(w.p2.txtDaAnn->text(), "1920");
        w.p2.txtNom->setText("Anni Venti");
        w.p2.cmdMod->click();
        QCOMPARE(colonna(w.p2.lstRag, 0), QStringList({"Anni 30", "Anni Venti"}));
        w.p2.lstRag->setCurrentItem(w.p2.lstRag->topLevelItem(0));
        emit w.p2.lstRag->itemDoubleClicked(w.p2.lstRag->topLevelItem(0), 0);
        // The earlier refusals are still recorded, so the number of boxes is compared as well, to
        // show that this click gave exactly one.
        const int prima = env.messaggi.boxes.size();
        w.p2.cmdMod->click();  // 1930 lies in "Anni Venti"
        QCOMPARE(env.messaggi.boxes.size(), prima + 1);
        QCOMPARE(env.messaggi.ultimo().titolo, "Anno Errato");

        // The standard set replaces the two groups in the list instead of joining them.
        w.p2.cmdRaggruppamentiASI->click();
        QCOMPARE(colonna(w.p2.lstRag, 0),
                 QStringList({"Ancêtre", "Veteran", "Vintage", "Post Vintage", "Classic",
                              "Post Classic", "Modern"}));
        QCOMPARE(colonna(w.p2.lstRag, 2).first(), "1850");
        QCOMPARE(colonna(w.p2.lstRag, 3).first(), "1904");
        QCOMPARE(colonna(w.p2.lstRag, 2).last(), "1970");
        // With the clock fixed in 2025 the last group ends 20 years earlier, in 2005.
        QCOMPARE(colonna(w.p2.lstRag, 3).last(), "2005");

        // Back in step 1, automatic grouping needs every group to have its years.
        w.gruppo("Libero", "1", "", "");
        w.p2.cmdIndietro->click();
        QCOMPARE(w.d.passoCorrente(), &w.p1);
        QCOMPARE(w.p1.txtNom->text(), "Coppa Test");
        // click() is used because setChecked() would not emit clicked(). The box must be unticked
        // again by the refusal itself.
        w.p1.chkRagAuto->click();
        QVERIFY(!w.p1.chkRagAuto->isChecked());
        QCOMPARE(env.messaggi.ultimo().titolo, "Impossibile Attivare l'Opzione");
        w.p1.cmdAvanti->click();
        // The seven standard groups are rows 0 to 6, so row 7 is "Libero". Once it is gone, the
        // option can be turned on.
        w.p2.lstRag->setCurrentItem(w.p2.lstRag->topLevelItem(7));
        w.p2.cmdEli->click();
        w.p2.cmdIndietro->click();
        w.p1.chkRagAuto->click();
        QVERIFY(w.p1.chkRagAuto->isChecked());
        w.p1.cmdAvanti->click();
        // The rule holds in the other direction too: with the option on, the groups step no longer
        // takes a group without years.
        w.gruppo("Senza anni", "1", "", "");
        QCOMPARE(env.messaggi.ultimo().titolo, "Anni Mancanti");
    }

    void annoFuoriIntervallo()
    {
        AmbienteTest env;
        Procedura w;
        w.vaiAiGruppi();
        w.p2.txtDaAnn->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return w.p2.txtDaAnn->hasFocus(); }));
        // 1849 is one below the lowest year accepted, and 1850 further down shows that the limit
        // itself is allowed. The years are typed with the focus in the box, so leaving it starts
        // the check.
        QTest::keyClicks(w.p2.txtDaAnn, "1849");
        QTest::keyClick(w.p2.txtDaAnn, Qt::Key_Tab);
        QCOMPARE(env.messaggi.ultimo().titolo, "Dato Errato");
        QCOMPARE(env.messaggi.ultimo().testo, "Controllare l'Anno Inserito");
        QVERIFY(QTest::qWaitFor([&] { return w.p2.txtDaAnn->hasFocus(); }));
        w.p2.txtDaAnn->setText("1850");
        QTest::keyClick(w.p2.txtDaAnn, Qt::Key_Tab);
        QVERIFY(QTest::qWaitFor([&] { return w.p2.txtAAnn->hasFocus(); }));
        // Still one box: 1850 was let through without a second message.
        QCOMPARE(env.messaggi.boxes.size(), 1);
    }

    // Aggiungi and Modifica check the year range themselves: the box may never have had the
    // focus, or the click that left it met the message. A refused year is never listed, and
    // the click that the message interrupted leaves no button drawn down.
    void annoFuoriIntervalloAlPulsante_data()
    {
        QTest::addColumn<bool>("modifica");
        QTest::addColumn<QString>("da");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("casella"); // the box that gets the focus back
        QTest::newRow("Aggiungi, first year 1849") << false << "1849" << "1900" << "txtDaAnn";
        QTest::newRow("Aggiungi, last year 2001") << false << "1990" << "2001" << "txtAAnn";
        QTest::newRow("Modifica, first year 1849") << true << "1849" << "1900" << "txtDaAnn";
    }
    void annoFuoriIntervalloAlPulsante()
    {
        QFETCH(bool, modifica);
        QFETCH(QString, da);
        QFETCH(QString, a);
        QFETCH(QString, casella);
        AmbienteTest env;
        Procedura w;
        w.vaiAiGruppi();
        // Modifica needs a selected row; without one it would refuse for that reason and never
        // reach the years.
        if (modifica) {
            w.gruppo("Anni 30", "1", "1930", "1940");
            w.p2.lstRag->setCurrentItem(w.p2.lstRag->topLevelItem(0));
            emit w.p2.lstRag->itemDoubleClicked(w.p2.lstRag->topLevelItem(0), 0);
        }
        // The first years as listed before either attempt. Comparing with them afterwards shows a
        // row that was added and also one whose first year was changed.
        const QStringList elencati = colonna(w.p2.lstRag, 2);
        QPushButton *pulsante = modifica ? w.p2.cmdMod : w.p2.cmdAgg;
        auto *box = w.p2.findChild<QLineEdit *>(casella);

        // Nothing had the focus: the button's own check refuses.
        w.p2.txtNom->setText("Fuori");
        w.p2.txtFat->setText("1");
        w.p2.txtDaAnn->setText(da);
        w.p2.txtAAnn->setText(a);
        pulsante->click();
        QCOMPARE(colonna(w.p2.lstRag, 2), elencati);
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(env.messaggi.ultimo().titolo, "Dato Errato");
        QCOMPARE(env.messaggi.ultimo().testo, "Controllare l'Anno Inserito");
        QVERIFY(box->hasFocus());

        // The click leaves the box with its year: the message box, a real modal one here, comes
        // while the button is being pressed, and the release goes to it, never to the button.
        BackendMessaggi *registro = BackendMessaggiCorrente();
        BackendMessaggiWidgets finestre;
        ImpostaBackendMessaggi(&finestre);
        QString detto;
        QTimer chiusura;
        // The press below does not return while the message box is open, so a timer has to close
        // it from inside the box's own event loop. It repeats because the box may not be up at the
        // first tick, and detto stays empty if none ever comes.
        QObject::connect(&chiusura, &QTimer::timeout, [&] {
            if (auto *m = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                detto = m->text();
                m->accept();
            }
        });
        chiusura.start(10);
        // Only a press, no full click: pressing moves the focus to the button, the year box is
        // left, and its check opens the message at that point.
        QTest::mousePress(pulsante, Qt::LeftButton);
        ImpostaBackendMessaggi(registro);
        QCOMPARE(detto, "Controllare l'Anno Inserito");
        QVERIFY(QTest::qWaitFor([&] { return box->hasFocus(); }));
        // The release went to the message box, so the button would stay drawn as pressed unless it
        // is put back up.
        QVERIFY(!pulsante->isDown());
        // The whole year is selected, ready to be typed over.
        QCOMPARE(box->selectedText(), box->text());
        // A late release on the button clicks nothing.
        QTest::mouseRelease(pulsante, Qt::LeftButton);
        QCOMPARE(colonna(w.p2.lstRag, 2), elencati);
    }

    void squadre()
    {
        AmbienteTest env;
        Procedura w;
        w.vaiAiGruppi();
        w.p2.cmdAvanti->click();
        QCOMPARE(w.d.windowTitle(), "Creazione Nuova Manifestazione - Squadre");
        w.p2Bis.cmdAgg->click();
        QCOMPARE(env.messaggi.ultimo().titolo, "Impossbile Aggiungere");
        QCOMPARE(env.messaggi.ultimo().testo, "Inserire il Nome della Squadra");
        // A team name may be used twice, so "Rossi" is listed in two rows.
        for (const char *nome : {"Rossi", "Rossi", "Bianchi"}) {
            w.p2Bis.txtNom->setText(nome);
            w.p2Bis.cmdAgg->click();
        }
        w.p2Bis.lstSqu->setCurrentItem(w.p2Bis.lstSqu->topLevelItem(1));
        // A row is selected but the name box is empty, so the refusal is about the name: making a
        // row current does not copy its name into the box.
        w.p2Bis.cmdMod->click();
        QCOMPARE(env.messaggi.ultimo().titolo, "Impossibile Modificare");
        QCOMPARE(env.messaggi.ultimo().testo, "Inserire il Nome della Squadra");
        w.p2Bis.txtNom->setText("Verdi");
        w.p2Bis.cmdMod->click();
        w.p2Bis.lstSqu->setCurrentItem(w.p2Bis.lstSqu->topLevelItem(0));
        w.p2Bis.cmdEli->click();
        // The second "Rossi" became "Verdi" and the first was deleted, so both buttons work on the
        // selected row and not on every row with that name.
        QCOMPARE(colonna(w.p2Bis.lstSqu, 0), QStringList({"Verdi", "Bianchi"}));
    }

    void prove()
    {
        AmbienteTest env;
        Procedura w;
        // Set before leaving the first step, because the tests step takes its proposed date from
        // here.
        w.p1.DaDat->setText("01/06/2025");
        w.vaiAlleProve();
        QCOMPARE(w.p3.Dat->text(), "01/06/2025");
        w.p3.cmdAvanti->click();
        QCOMPARE(env.messaggi.ultimo().testo, "Inserire Almeno una Prova");
        QCOMPARE(w.d.passoCorrente(), &w.p3);

        // This is the mask with no digit typed, which counts as no time at all.
        w.prova("PA", "PA1", "__:__:__", "NO");
        QCOMPARE(env.messaggi.ultimo().testo, "Inserire il Tempo Imposto della Prova");
        QCOMPARE(env.messaggi.ultimo().titolo, "Impossibile Aggiungere");
        w.prova("PA", "PA1", "00:01:00", "SI");
        QCOMPARE(env.messaggi.ultimo().testo,
                 "La Prima Prova non può Essere\r\nConcatenata con la Precedente");
        w.prova("PA", "PA1", "00:01:00", "NO");
        // An earlier test is not enough for a time control: it chains to an earlier CO, and the
        // list holds only PA1.
        w.prova("CO", "CO1", "00:30:00", "SI");
        QCOMPARE(env.messaggi.ultimo().testo,
                 "Il Primo CO non può Essere\r\nConcatenato con il Precedente");
        // A PM may chain to the test before it whatever its kind, here PA1.
        w.prova("PM", "PM2", "00:10:00", "SI");
        QCOMPARE(colonna(w.p3.lstProve, 1), QStringList({"PA1", "PM2"}));
        QCOMPARE(colonna(w.p3.lstProve, 4), QStringList({"01/06/2025", "01/06/2025"}));
        // Kind and chaining stay for the next test; name and time are emptied.
        QCOMPARE(w.p3.cboPro->currentText(), "PM");
        QCOMPARE(w.p3.cboCon->currentText(), "SI");
        // An emptied box still returns the mask's separators, so its text is "::" and not an empty
        // string.
        QCOMPARE(w.p3.txtTem->text(), "::");

        // A partly typed time never reaches the list: no digit is made up for a blank place.
        w.prova("PA", "PA3", "12:3_:__", "NO");
        QCOMPARE(w.p3.lstProve->topLevelItemCount(), 2);
        QVERIFY(w.p3.txtTem->hasFocus());

        // Time controls referred to the start time are never chained.
        w.prova("CO", "CO3", "00:30:00", "NO");
        w.prova("CO", "CO4", "00:20:00", "SI");
        w.p3.cmdIndietro->click();
        w.p2Bis.cmdIndietro->click();
        w.p2.cmdIndietro->click();
        // The choice in the first step also acts on rows already listed. CO4 loses its "SI", while
        // PM2 keeps its own because it is no time control.
        w.p1.optCOPar->setChecked(true);
        w.vaiAlleProve();
        QCOMPARE(colonna(w.p3.lstProve, 5), QStringList({"NO", "SI", "NO", "NO"}));
        // The chaining box follows the kind: fixed at "NO" for a CO, free again for a PA.
        w.p3.cboPro->setCurrentText("CO");
        QVERIFY(!w.p3.cboCon->isEnabled());
        QCOMPARE(w.p3.cboCon->currentText(), "NO");
        w.p3.cboPro->setCurrentText("PA");
        QVERIFY(w.p3.cboCon->isEnabled());
    }

    // The whole way through, as the user goes: the saved rows and the questions at the end.
    void salvataggio_data()
    {
        QTest::addColumn<bool>("corrente");
        QTest::newRow("made current") << true;
        QTest::newRow("left as it was") << false;
    }
    void salvataggio()
    {
        QFETCH(bool, corrente);
        AmbienteTest env;
        const qint32 precedente = fixture::manifestazione({{"Nom", "Vecchia"}});
        // An event is current beforehand, so that answering No can be told from having no current
        // event at all.
        ImpostaManifestazioneCorrente(precedente);
        qint32 idMan = 0;
        {
            // The wizard lives only in this block. The rows are read after it is destroyed, so
            // nothing can come from its widgets.
            Procedura w;
            w.p1.txtNom->setText("Coppa Test");
            w.p1.cboPrePA->setCurrentText("CENTESIMO");
            w.p1.cboMaxPen->setCurrentText("NO");
            w.p1.cboFatNoASI->setCurrentText("SI");
            w.p1.cboPenProvaNonSvolta->setCurrentText("SI");
            w.p1.txtPenUniPA->setText("10");
            w.vaiAiGruppi();
            w.gruppo("Vintage", "1,5", "1919", "1930");
            w.p2.cmdAvanti->click();
            w.p2Bis.txtNom->setText("Rossi");
            w.p2Bis.cmdAgg->click();
            w.p2Bis.cmdAvanti->click();
            w.prova("PA", "PA1", "00:01:00", "NO");
            w.prova("PM", "PM2", "00:10:00", "SI");
            w.prova("CO", "CO3", "00:30:00", "NO");
            w.prova("PA", "PA4", "00:01:30", "SI");
            w.prova("CO", "CO5", "00:20:00", "SI");
            // No message on the way: the groups, teams and tests above were accepted as entered.
            QVERIFY(env.messaggi.boxes.isEmpty());
            w.p3.cmdAvanti->click();
            QCOMPARE(w.d.windowTitle(), "Creazione Nuova Manifestazione - Riepilogo Finale");

            QCOMPARE(w.p4.txtPrePA->text(), "CENTESIMO");
            QCOMPARE(w.p4.lblPenUniPA->text(),
                     "Penalità per Ogni CENTESIMO di Rit. o Ant. nelle Prove di Abilità : ");
            QCOMPARE(w.p4.txtMaxPen->text(), "NON Attivo");
            // The 3 and the 500 are the defaults that "SI" filled in; nothing was typed over them.
            QCOMPARE(w.p4.txtFatNoASI->text(), "Attivo : 3");
            QCOMPARE(w.p4.txtPenProvaNonSvolta->text(), "Attivo : 500");
            QCOMPARE(w.p4.txtTipoCO->text(), "Concatenati l'uno con l'altro");
            QVERIFY(w.p4.txtPrePANoASI->isHidden());
            QCOMPARE(colonna(w.p4.lstProve, 1),
                     QStringList({"PA1", "PM2", "CO3", "PA4", "CO5"}));
            // Back and forth never doubles a row.
            w.p4.cmdIndietro->click();
            w.p3.cmdAvanti->click();
            QCOMPARE(w.p4.lstProve->topLevelItemCount(), 5);
            QCOMPARE(w.p4.lstRag->topLevelItemCount(), 1);
            QCOMPARE(w.p4.lstSqu->topLevelItemCount(), 1);
            // The one row is "Vecchia": reaching the summary has written nothing.
            QCOMPARE(fixture::conta("SELECT count(*) FROM Manifestazioni"), 1);

            QString messaggio;
            // The message is modal and opens inside the click, so the reader is queued first and
            // runs in the message's event loop. If no such window is active, messaggio stays empty
            // and the comparison fails.
            QTimer::singleShot(0, [&] {
                if (auto *m = qobject_cast<frmMSG *>(QApplication::activeModalWidget()))
                    messaggio = m->testo();
            });
            env.messaggi.rispondi(corrente ? Risposta::Si : Risposta::No);
            w.p4.cmdSalva->click();
            QCOMPARE(messaggio, "Manifestazione Creata");
            // The creation message is a window of its own, so the only recorded box is the
            // question about the current event.
            QCOMPARE(env.messaggi.boxes.size(), 1);
            QCOMPARE(env.messaggi.ultimo().titolo, "Manifestazione Attiva");
            QCOMPARE(env.messaggi.ultimo().testo,
                     "Impostare la Manifestazione Creata\r\ncome Manifestazione Attiva ?");
            QVERIFY(!w.d.isVisible());
            QCOMPARE(w.d.result(), int(QDialog::Accepted));
            idMan = db::valore("SELECT max(IDMan) FROM Manifestazioni").toInt();
        }
        // Had nothing been saved, max(IDMan) would have returned the old event.
        QVERIFY(idMan != precedente);
        QCOMPARE(evento(idMan, "Nom").toString(), "Coppa Test");
        // The database holds a short code, not the word shown: CENTESIMO is stored as CEN.
        QCOMPARE(evento(idMan, "PrePA").toString(), "CEN");
        QCOMPARE(evento(idMan, "PrePM").toString(), "MIN");
        QCOMPARE(evento(idMan, "PenUniPA").toDouble(), 10.0);
        QCOMPARE(evento(idMan, "PenMaxAtt").toInt(), 0);
        QCOMPARE(evento(idMan, "NumFatNoASI").toDouble(), 3.0);
        QCOMPARE(evento(idMan, "NumPenProNonSvo").toInt(), 500);
        QCOMPARE(evento(idMan, "DaDat").toString(), "14/03/2025");
        QCOMPARE(evento(idMan, "TipoCO").toString(), "CON");
        // ConA holds the key of the test a row is chained to. Keys are not known in advance, so
        // both maps go by name, which works because the five names differ.
        QHash<QString, qint32> id, conA;
        QSqlQuery q = db::esegui("SELECT Nom, IDPro, ConA FROM Prove WHERE IDMan_FK=?", {idMan});
        while (q.next()) {
            id[q.value(0).toString()] = q.value(1).toInt();
            conA[q.value(0).toString()] = q.value(2).toInt();
        }
        QCOMPARE(id.size(), 5);
        // PM2 and PA4 point to the row just before them. CO5 skips PA4 and points to CO3, the time
        // control before it.
        QCOMPARE(conA["PM2"], id["PA1"]);
        QCOMPARE(conA["PA4"], id["CO3"]);
        QCOMPARE(conA["CO5"], id["CO3"]);
        // The sum is 0 when neither row is chained, as keys are positive.
        QCOMPARE(conA["PA1"] + conA["CO3"], 0);
        QCOMPARE(db::valore("SELECT Fat FROM Raggruppamenti WHERE IDMan_FK=?", {idMan}).toDouble(),
                 1.5);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Squadre WHERE IDMan_FK=?", {idMan}), 1);
        const qint32 atteso = corrente ? idMan : precedente;
        // The choice is checked in the running program and in the stored setting, which must
        // agree.
        QCOMPARE(IDManCorrente, atteso);
        QCOMPARE(ManifestazioneSalvata(), QString::number(atteso));
    }

    // The summary shows the time controls' unit penalties (boxes that take any key) as they will
    // be stored: the leading number of what was typed, "0,5" as 0 (the decimal comma ends it).
    void riepilogoComeSalvato_data()
    {
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("mostrato");
        QTest::newRow("comma") << "0,5" << "0";
        QTest::newRow("comma after a whole number") << "2,5" << "2";
        QTest::newRow("point") << "1.5" << "1,5";
        QTest::newRow("a word after it") << "3 punti" << "3";
        QTest::newRow("no number") << "mezzo" << "0";
    }
    void riepilogoComeSalvato()
    {
        QFETCH(QString, digitato);
        QFETCH(QString, mostrato);
        AmbienteTest env;
        Procedura w;
        // The tick is needed first: it shows the non-ASI boxes, which could not take the focus
        // while hidden.
        w.p1.chkOpzASI_NONASI->click();
        for (QLineEdit *e : {w.p1.txtPenUniCO, w.p1.txtPenUniCONoASI}) {
            e->setFocus();
            e->selectAll();
            // Typed key by key instead of set, so that a key filter on these boxes would change
            // the result. Selecting everything first replaces what was there.
            QTest::keyClicks(e, digitato);
        }
        w.vaiAlleProve();
        w.prova("PA", "PA1", "00:01:00", "NO");
        w.p3.cmdAvanti->click();
        QCOMPARE(w.d.passoCorrente(), &w.p4);
        for (QLineEdit *e : {w.p4.txtPenCO, w.p4.txtPenCONoASI}) QCOMPARE(e->text(), mostrato);
        w.p4.cmdSalva->click();
        const qint32 idMan = fixture::conta("SELECT max(IDMan) FROM Manifestazioni");
        // The stored number is formatted with the default locale and must give the text shown in
        // the summary: 1.5 typed with a point is stored as 1.5 and shown as "1,5".
        for (const char *campo : {"PenUniCO", "PenUniCONoASI"})
            QCOMPARE(QLocale().toString(evento(idMan, campo).toDouble()), mostrato);
    }

    // A failed save writes nothing, says why, and lets the user press again.
    void salvataggioFallito()
    {
        AmbienteTest env;
        Procedura w;
        w.vaiAlleProve();
        w.prova("PA", "PA1", "00:01:00", "NO");
        w.p3.cmdAvanti->click();
        // With its table renamed, saving the test row cannot succeed. The count of 0 events
        // further down shows that no event is left without its tests.
        db::esegui("ALTER TABLE Prove RENAME TO ProveAltrove");
        w.p4.cmdSalva->click();
        QCOMPARE(env.messaggi.ultimo().icona, Icona::Critico);
        QCOMPARE(env.messaggi.ultimo().titolo, "Attenzione");
        // Only the fixed parts of the text are compared, because the rest depends on the error
        // that was raised.
        QVERIFY(env.messaggi.ultimo().testo.startsWith("Errore : "));
        QVERIFY(env.messaggi.ultimo().testo.contains(" --> "));
        QVERIFY(w.d.isVisible());
        QCOMPARE(fixture::conta("SELECT count(*) FROM Manifestazioni"), 0);

        // The same wizard is used again without being filled in anew. One event and one test show
        // that the failed attempt left nothing to be doubled.
        db::esegui("ALTER TABLE ProveAltrove RENAME TO Prove");
        w.p4.cmdSalva->click();
        QVERIFY(!w.d.isVisible());
        QCOMPARE(fixture::conta("SELECT count(*) FROM Manifestazioni"), 1);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Prove"), 1);
        QCOMPARE(IDManCorrente, 0);  // unscripted question: No
    }

    void chiusura()
    {
        AmbienteTest env;
        Procedura w;
        w.vaiAiGruppi();
        // close() asks before leaving, and the unscripted No keeps the wizard open.
        w.d.close();  // unscripted: No
        QCOMPARE(env.messaggi.ultimo().titolo, "Uscire dall'Inserimento ?");
        QCOMPARE(env.messaggi.ultimo().predefinita, Risposta::No);
        QCOMPARE(env.messaggi.ultimo().testo,
                 "La Manifestazione NON E' Stata Salvata Si Desidera Uscire Comunque ? ");
        QCOMPARE(env.messaggi.ultimo().icona, Icona::Domanda);
        QVERIFY(w.d.isVisible());
        // The cancel button used here belongs to the first step, so the test goes back to it. With
        // Yes queued the wizard closes as rejected and no event is stored.
        w.p2.cmdIndietro->click();
        env.messaggi.rispondi(Risposta::Si);
        w.p1.cmdAnnulla->click();
        QVERIFY(!w.d.isVisible());
        QCOMPARE(w.d.result(), int(QDialog::Rejected));
        QCOMPARE(fixture::conta("SELECT count(*) FROM Manifestazioni"), 0);
    }

    void coloriRiepilogo()
    {
        AmbienteTest env;
        Procedura w;
        w.vaiAlleProve();
        w.prova("PA", "PA1", "00:01:00", "NO");
        w.p3.cmdAvanti->click();
        // Focus colours change only in an active window, so the test waits for that before moving
        // the focus.
        QVERIFY(QTest::qWaitForWindowActive(&w.d));
        w.p4.txtNom->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return w.p4.txtNom->hasFocus(); }));
        QCOMPARE(w.p4.txtNom->palette().color(QPalette::Base), FocusOn);
        w.p4.txtPenProvaNonSvolta->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return w.p4.txtPenProvaNonSvolta->hasFocus(); }));
        QCOMPARE(w.p4.txtNom->palette().color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(w.p4.txtPenProvaNonSvolta->palette().color(QPalette::Base), FocusOn);
        w.p4.DaDat->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return w.p4.DaDat->hasFocus(); }));
        QCOMPARE(w.p4.DaDat->palette().color(QPalette::Base), FocusOn);
        // A button takes the focus this time, and the box left behind must still go back to white.
        w.p4.cmdSalva->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return w.p4.cmdSalva->hasFocus(); }));
        QCOMPARE(w.p4.DaDat->palette().color(QPalette::Base), QColor(Qt::white));
        // The summary boxes can take the focus, and so the colour, but not be edited.
        QVERIFY(w.p4.txtNom->isReadOnly());
    }

    // The menu's way in: modal, and a save made there ends the modal run with the event current.
    void registrazione()
    {
        AmbienteTest env;
        // Earlier registrations are cleared, so the name found below can only come from the call
        // under test.
        DimenticaFinestre();
        RegistraFinestreImpostazione();
        QVERIFY(FinestraRegistrata("frmNuovaManifestazione"));
        bool modale = false;
        // Opening the window does not return until the wizard closes, so the whole run is queued
        // beforehand and happens inside its modal loop. If the wizard is not the active window,
        // the function returns early and modale stays false.
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<DialogoNuovaManifestazione *>(QApplication::activeModalWidget());
            if (!d) return;
            modale = d->isModal();
            d->passo1()->txtNom->setText("Dal Menu");
            d->passo1()->cmdAvanti->click();
            d->passo2()->cmdAvanti->click();
            d->passo2Bis()->cmdAvanti->click();
            // A time is enough to add a test: its name and kind are left as the step proposes
            // them.
            d->passo3()->txtTem->setText("00:01:00");
            d->passo3()->cmdAgg->click();
            d->passo3()->cmdAvanti->click();
            env.messaggi.rispondi(Risposta::Si);
            d->passo4()->cmdSalva->click();
        });
        QVERIFY(ApriFinestraRegistrata("frmNuovaManifestazione", nullptr));
        QVERIFY(modale);
        QVERIFY(!QApplication::activeModalWidget());
        // Opening has returned, so the save ended the modal run, and the Yes given inside it made
        // the new event the current one.
        QVERIFY(IDManCorrente != 0);
        QCOMPARE(NomeManifestazione(), "Dal Menu");
    }
};

TARVO_TEST_MAIN(TestProcedura)
#include "tst_procedura.moc"
