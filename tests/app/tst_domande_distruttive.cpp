/*
 * Drives the program's windows through gestures that end in a question on a modal message box,
 * then answers with Enter or Space and checks that the database is unchanged. A table maps a
 * gesture's name to a function that opens its window and clicks or types up to the question. The
 * test body fills a small event, counts its rows, starts a timer and runs the gesture, which
 * blocks while the box is open. The timer fires inside the box's own event loop, presses the key
 * and records the title. The message backend must be the real widget one before the gesture runs
 * and go back to the environment's own afterwards.
 */
#include "app/sottosistemi.h"
#include "event_setup/frmModificaGruppo.h"
#include "event_setup/frmModificaProva.h"
#include "event_setup/frmModificaSquadra.h"
#include "platform/messaggi_widgets.h"
#include "offline/frmErroriTempiOffLine.h"
#include "registration/frmIncassi.h"
#include "registration/frmIscrizioni.h"
#include "registration/frmIscrizioniRapido.h"
#include "registration/frmModuloIscrizioni.h"
#include "support/rotella.h"
#include "shell/aiuti.h"
#include "shell/frmMain.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/costruttore.h"
#include "timing/frmGestioneOrariDiPartenza.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

namespace {

// What the event holds; every question below is answered by a key that must mean No.
struct Conte {
    // Filled by position in conte(), so a new count goes in the same place in both. The defaulted
    // comparison then includes it without further change.
    int manifestazioni, equipaggi, rilevamenti, prove, squadre, gruppi, quote;
    bool operator==(const Conte &) const = default;
};
Conte conte()
{
    // Groups are counted by the name Mio, not in total: if other groups took its place, a total
    // could stay the same or grow, while this count would drop.
    return {fixture::conta("SELECT count(*) FROM Manifestazioni"), fixture::conta("SELECT count(*) FROM Equipaggi"),
            fixture::conta("SELECT count(*) FROM Rilevamenti"), fixture::conta("SELECT count(*) FROM Prove"),
            fixture::conta("SELECT count(*) FROM Squadre"),
            fixture::conta("SELECT count(*) FROM Raggruppamenti WHERE Nom='Mio'"),
            fixture::conta("SELECT count(*) FROM Incassi")};
}

// Waits until the window is active, because key clicks and focus depend on it. A failed QVERIFY
// returns from this helper alone: the failure is recorded, but the calling gesture goes on.
void mostra(QWidget *f)
{
    f->show();
    QApplication::setActiveWindow(f);
    QVERIFY(QTest::qWaitForWindowActive(f));
}

QPushButton *pulsante(QWidget *f, const char *nome) { return f->findChild<QPushButton *>(nome); }

// Ids of the records made for the current row, handed to the gestures that must open a given test,
// team or group.
struct Evento {
    qint32 man, prova, squadra, gruppo;
};

// Each gesture as the user makes it, up to the question.
using Gesto = std::function<void(const Evento &)>;

// The names serve both as row labels and as lookup keys, and the test compares the beginnings "all
// crews" and "the fees" to choose a title to expect. Renaming those two entries would silently
// skip that check.
const QMap<QString, Gesto> &gesti()
{
    static const QMap<QString, Gesto> g{
        {"Manifestazioni > Elimina", [](const Evento &) {
             frmMain principale;
             mostra(&principale);
             principale.findChild<QAction *>("mnuEliminaManifestazione")->trigger();
         }},
        {"a crew of the quick table", [](const Evento &) {
             frmIscrizioniRapido f;
             mostra(&f);
             auto *g = f.findChild<QTableView *>("grIS");
             // visualRect() gives viewport coordinates, so the click goes to the viewport and not
             // to the table. Indexes start at 0: this is the third row, third column.
             QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(2, 2)).center());
             QTest::keyClick(g, Qt::Key_Delete);
         }},
        {"a crew of Modulo Iscrizioni", [](const Evento &) {
             frmModuloIscrizioni f;
             mostra(&f);
             QTest::mouseClick(pulsante(&f, "cmdElimina"), Qt::LeftButton);
         }},
        {"all crews of Tabella Iscrizioni", [](const Evento &) {
             frmIscrizioni f;
             mostra(&f);
             auto *g = f.findChild<QTableView *>("grIS");
             g->setFocus();
             QTest::keyClick(g, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(g, Qt::Key_Delete);
         }},
        {"a test", [](const Evento &e) {
             frmModificaProva f([] { return false; });
             f.impostaId(QString::number(e.prova));
             mostra(&f);
             QTest::mouseClick(f.cmdEli, Qt::LeftButton);
         }},
        {"a team", [](const Evento &e) {
             frmModificaSquadra f;
             f.impostaId(QString::number(e.squadra));
             mostra(&f);
             QTest::mouseClick(f.cmdEli, Qt::LeftButton);
         }},
        {"a group", [](const Evento &e) {
             frmModificaGruppo f([] { return false; });
             f.impostaId(QString::number(e.gruppo));
             mostra(&f);
             QTest::mouseClick(f.cmdEli, Qt::LeftButton);
         }},
        {"the standard groups", [](const Evento &) {
             frmModificaGruppo f([] { return false; });
             f.impostaId("0");
             mostra(&f);
             QTest::mouseClick(pulsante(&f, "cmdRaggruppamentiASI"), Qt::LeftButton);
         }},
        {"Riorganizzazione Archivi", [](const Evento &) {
             frmMain principale;
             mostra(&principale);
             principale.findChild<QAction *>("mnuRiorganizzaArchivi")->trigger();
         }},
        {"the fees of a crew", [](const Evento &) {
             frmIncassi f;
             mostra(&f);
             auto *equipaggi = f.findChild<QTreeWidget *>("lstEq");
             QTest::mouseClick(equipaggi->viewport(), Qt::LeftButton, {},
                               equipaggi->visualItemRect(equipaggi->topLevelItem(0)).center());
             auto *g = f.findChild<QTableView *>("grQ");
             // Every row by the grid's corner, as the user picks them all.
             QAbstractButton *angolo = nullptr;
             // Qt gives no accessor for the corner button, so it is recognised by class name.
             // findChildren() searches at all depths, hence the check that the grid itself is the
             // parent.
             for (auto *b : g->findChildren<QAbstractButton *>())
                 if (b->parentWidget() == g && b->inherits("QTableCornerButton")) angolo = b;
             QVERIFY(angolo);
             QTest::mouseClick(angolo, Qt::LeftButton);
             // Sent to whatever holds the focus after the corner click, as a real key press would
             // be, so the test also depends on the click leaving the focus where Delete works.
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
         }},
        {"closing the errors of a download", [](const Evento &) {
             frmErroriTempiOffLine f;
             f.AggiungiRiga(0, 5, "", "", "");
             mostra(&f);
             QTest::mouseClick(pulsante(&f, "cmdChiudi"), Qt::LeftButton);
             // No: the errors are still there to be looked at.
             QVERIFY(f.isVisible());
             // hide() sends no close event, so leaving the window this way cannot go through a
             // close handler and raise another question; the test accepts exactly one.
             f.hide();
         }},
        {"start times generated, Esci", [](const Evento &) {
             frmGestioneOrariDiPartenza f;
             mostra(&f);
             QTest::keyClicks(f.findChild<QLineEdit *>("txtTem"), "090000");
             QTest::keyClicks(f.findChild<QLineEdit *>("txtIntervalloPartenze"), "60");
             QTest::keyClicks(f.findChild<QLineEdit *>("txtPrimoNumero"), "1");
             QTest::mouseClick(pulsante(&f, "cmdGenera"), Qt::LeftButton);
             auto *lista = f.findChild<QTreeWidget *>("lstOrari");
             // Without generated times there would be nothing to lose on leaving. The list is not
             // in the database, so the row counts cannot vouch for it and the gesture checks it
             // here and again after the answer.
             QVERIFY(lista->topLevelItemCount() > 0);
             QTest::mouseClick(pulsante(&f, "cmdEsci"), Qt::LeftButton);
             // No: the window and its list stay.
             QVERIFY(f.isVisible());
             QVERIFY(lista->topLevelItemCount() > 0);
         }},
    };
    return g;
}

} // namespace

// Every question whose Yes deletes, replaces or throws away data, on the real message box: Enter
// and Space, pressed on the way or by habit, answer No, and nothing is gone from the database.
class TestDomandeDistruttive : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RegistraSottosistemi();
        ImpostaDurataMessaggio(10);
    }

    // Two rows for each gesture, one per key: 12 gestures give 24 rows. The key travels as an int
    // and is cast back to Qt::Key when pressed.
    void invioESpazioNonDistruggono_data()
    {
        QTest::addColumn<QString>("gesto");
        QTest::addColumn<int>("tasto");
        for (const QString &g : gesti().keys()) {
            QTest::addRow("%s, Enter", qPrintable(g)) << g << int(Qt::Key_Return);
            QTest::addRow("%s, Space", qPrintable(g)) << g << int(Qt::Key_Space);
        }
    }
    void invioESpazioNonDistruggono()
    {
        QFETCH(QString, gesto);
        QFETCH(int, tasto);
        // Declared before the widget backend, so it is destroyed after it and its own message
        // backend is still there to be restored.
        AmbienteTest env;
        Evento e;
        e.man = fixture::manifestazione();
        ImpostaManifestazioneCorrente(e.man);
        // Three tests are made but only the last id is kept: that is the one the "a test" gesture
        // deletes.
        for (int i = 0; i < 3; ++i) e.prova = fixture::prova(e.man);
        e.squadra = fixture::squadra(e.man, "Scuderia Uno");
        e.gruppo = fixture::raggruppamento(e.man, "Mio", 1, 1900, 1990);
        QList<qint32> equipaggi;
        for (int i = 1; i <= 6; ++i)
            equipaggi << fixture::equipaggio(e.man, {{"Num", i}, {"Cog", QStringLiteral("Pilota%1").arg(i)}});
        // What the reorganisation would delete: a record of the first crew twice.
        fixture::inserisci("Rilevamenti", {{"IDEqu_FK", equipaggi.first()}, {"IDPro_FK", e.prova}});
        // The first crew has paid for two dinners and two lunches.
        for (const char *voce : {"Cena", "Pranzo"})
            fixture::inserisci("Incassi", {{"IDEqu_FK", equipaggi.first()},
                                           {"IDPre_FK", fixture::inserisci("Prezzi", {{"IDMan_FK", e.man}, {"Des", voce}, {"Pre", 20}})},
                                           {"Qta", 2}});
        const Conte prima = conte();
        // 6 crews by 3 tests make 18 records, and the duplicate inserted above makes 19. This
        // confirms that the duplicate is really there before the gesture runs.
        QCOMPARE(prima.rilevamenti, 19);

        BackendMessaggiWidgets schermo;
        ImpostaBackendMessaggi(&schermo);
        QStringList domande;
        // A QPointer turns null when its box is destroyed, so a later box that happens to get the
        // same address is not taken for the one already answered.
        QPointer<QMessageBox> premuto;
        bool rimasta = false;
        QTimer risponde;
        // Ticks with no modal message box do nothing, so the timer can run through the whole
        // gesture, including while the window is still opening.
        connect(&risponde, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) return;
            if (box == premuto) {
                // The key answered nothing: closed as No, and the test fails.
                rimasta = true;
                // Without this the gesture would never return from the box's event loop and the
                // test would hang instead of failing.
                box->reject();
                return;
            }
            premuto = box;
            domande << box->windowTitle();
            // The key goes where the box has put the focus, as on the keyboard.
            QWidget *dove = box->focusWidget() ? box->focusWidget() : box;
            QTest::keyClick(dove, Qt::Key(tasto));
        });
        // Must start before the gesture, which does not return until the question is closed.
        risponde.start(20);
        gesti().value(gesto)(e);
        risponde.stop();
        ImpostaBackendMessaggi(&env.messaggi);

        QVERIFY2(!rimasta, "the key left the question open");
        // Zero would mean that the gesture never reached its question, and the unchanged counts
        // would then prove nothing; two would mean that one question led to another.
        QCOMPARE(domande.size(), 1);
        if (gesto.startsWith(QLatin1String("all crews"))) QCOMPARE(domande.first(), "Eliminare 6 Equipaggi ?");
        // Rows are counted, not quantities: the dinner and lunch fees are 2 rows, though with a
        // quantity of 2 each they amount to 4 meals.
        if (gesto.startsWith(QLatin1String("the fees"))) QCOMPARE(domande.first(), "Eliminare 2 Quote ?");
        QVERIFY(conte() == prima);
    }

    // To look at them on a real display: with TARVO_FOTO_X11 naming a folder, run on an X server,
    // "Modulo Iscrizioni" after a wheel notch over "Squadra" and a crew's deletion question are
    // saved there as the screen shows them.
    void aSchermo()
    {
        const QString foto = qEnvironmentVariable("TARVO_FOTO_X11");
        if (foto.isEmpty()) QSKIP("TARVO_FOTO_X11 not set");
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        fixture::squadra(IDManCorrente, "Scuderia Uno");
        for (int i = 1; i <= 6; ++i) fixture::equipaggio(IDManCorrente, {{"Num", i}, {"Cog", QStringLiteral("Pilota%1").arg(i)}});
        // The wait lets the display finish painting. Window 0 is the whole screen, so the picture
        // also holds what lies around the window.
        const auto scatta = [&](const QString &nome) {
            QTest::qWait(700);
            QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(foto).filePath(nome + ".png"));
        };
        frmModuloIscrizioni f;
        mostra(&f);
        Rotella(f.findChild<QComboBox *>("cboSquadra"), -1);
        scatta("modulo-iscrizioni");
        BackendMessaggiWidgets schermo;
        ImpostaBackendMessaggi(&schermo);
        // Scheduled before the click because click() blocks while the question is open. The shot
        // is taken first and the key sent after, since Enter closes the box and lets click()
        // return.
        QTimer::singleShot(200, this, [&] {
            scatta("domanda-elimina-equipaggio");
            if (QWidget *box = QApplication::activeModalWidget()) QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
        });
        f.findChild<QPushButton *>("cmdElimina")->click();
        ImpostaBackendMessaggi(&env.messaggi);
        // The six crews are still there, so Enter answered No here too.
        QCOMPARE(fixture::conta("SELECT count(*) FROM Equipaggi"), 6);
    }
};

// The test class is defined in this .cpp, so the moc output for its Q_OBJECT has to be included
// here, after the class.
TARVO_TEST_MAIN(TestDomandeDistruttive)
#include "tst_domande_distruttive.moc"
