#include "shell/db.h"
#include "shell/finestre.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/costruttore.h"
#include "timing/frmTempiManuale.h"
#include "timing/registra_finestre.h"
#include "timing/vista_foglio_tempi.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTreeWidget>

namespace {

// The event of the acceptance scenario: skill tests at tenths, 1 point, no cap, 300 for a
// missing time; T1 of two minutes and T2 of one minute chained to it; three crews.
struct Scena {
    qint32 idMan = 0;
    qint32 t1 = 0, t2 = 0;
    std::vector<qint32> equipaggi;
};

Scena scena()
{
    Scena s;
    s.idMan = fixture::manifestazione({{"PrePA", "DEC"}, {"PenUniPA", 1}, {"PenMaxAtt", 0},
                                       {"PenProNonSvo", 1}, {"NumPenProNonSvo", 300}});
    ImpostaManifestazioneCorrente(s.idMan);
    s.t1 = fixture::prova(s.idMan, {{"Nom", "T1"}, {"Tip", "PA"}, {"Tem", "00:02:00"}});
    s.t2 = fixture::prova(s.idMan, {{"Nom", "T2"}, {"Tip", "PA"}, {"Tem", "00:01:00"}, {"ConA", s.t1}});
    s.equipaggi.push_back(fixture::equipaggio(s.idMan, {{"Cog", "Rossi"}, {"CogNav", "Bianchi"},
                                                        {"Mar", "Fiat"}, {"Mod", "508"},
                                                        {"Omo", "12345"}}));
    s.equipaggi.push_back(fixture::equipaggio(s.idMan, {{"Cog", "Verdi"}, {"Omo", "  "}}));
    s.equipaggi.push_back(fixture::equipaggio(s.idMan, {{"Cog", "Neri"}}));
    return s;
}

using fixture::tempo;

// The window shown and active, so keys go where a user's would.
struct Finestra {
    frmTempiManuale w;
    QTableView *grT;
    QTableView *grS;
    QTreeWidget *lstEq;
    Finestra()
    {
        w.show();
        QApplication::setActiveWindow(&w);
        if (!QTest::qWaitForWindowActive(&w)) qWarning("window not active");
        grT = w.findChild<QTableView *>("grT");
        grS = w.findChild<QTableView *>("grS");
        lstEq = w.findChild<QTreeWidget *>("lstEq");
    }
    QWidget *fuoco() { return QApplication::focusWidget() ? QApplication::focusWidget() : grT; }
    // Types into a cell as a user does: the keys, then Enter.
    void digita(int riga, int colonna, const QString &tasti)
    {
        grT->setFocus();
        grT->setCurrentIndex(grT->model()->index(riga, colonna));
        for (QChar c : tasti) QTest::keyClick(fuoco(), c.toLatin1());
        QTest::keyClick(fuoco(), Qt::Key_Return);
    }
    QString cella(int riga, int colonna) const
    {
        return grT->model()->index(riga, colonna).data().toString();
    }
    QString risultato(int riga, int colonna, int ruolo = Qt::DisplayRole) const
    {
        return grS->model()->index(riga, colonna).data(ruolo).toString();
    }
    QString etichetta(const char *nome) { return w.findChild<QLabel *>(nome)->text(); }
};

} // namespace

// The manual entry window driven offscreen: typing, the live results, the chained copy, Delete,
// the crew keys, and a refused write.
class TestFrmTempiManuale : public QObject {
    Q_OBJECT
private slots:
    void init() { QApplication::setKeyboardInputInterval(0); }

    void immissioneConRisultati()
    {
        AmbienteTest env;
        const Scena s = scena();
        Finestra f;
        QCOMPARE(f.lstEq->topLevelItemCount(), 3);
        // The crew's class, which picks the precision and the points, as the list carries it.
        QCOMPARE(f.lstEq->topLevelItem(0)->text(4), "True");
        QCOMPARE(f.lstEq->topLevelItem(1)->text(4), "False");
        QCOMPARE(f.lstEq->topLevelItem(2)->text(4), "False");
        QCOMPARE(f.etichetta("lblEqu"), "N. 1 - Rossi-Bianchi - Fiat 508");
        QCOMPARE(f.grT->currentIndex().column(), int(ColTempoStart));
        const qint32 e = s.equipaggi[0];

        f.digita(0, ColTempoStart, "10000000");
        QCOMPARE(f.cella(0, ColTempoStart), "10:00:00:00");
        QCOMPARE(tempo(e, s.t1, "TPar"), "10:00:00:00");
        // Enter moved on to the arrival.
        QCOMPARE(f.grT->currentIndex().column(), int(ColTPassaggio));

        f.digita(0, ColTPassaggio, "10020157");
        QCOMPARE(tempo(e, s.t1, "TArr"), "10:02:01:50");
        QCOMPARE(tempo(e, s.t2, "TPar"), "10:02:01:50");
        QCOMPARE(f.cella(1, ColTempoStart), "10:02:01:50");

        QCOMPARE(f.risultato(0, 0), "00:02:01:50");
        QCOMPARE(f.risultato(0, 1), "00:00:01:50");
        QCOMPARE(f.risultato(0, 1, Qt::UserRole), "Negativo");
        QCOMPARE(f.grS->model()->index(0, 1).data(Qt::BackgroundRole).value<QColor>(),
                 QColor(0, 255, 255));
        QCOMPARE(f.risultato(0, 2), "15");
        QCOMPARE(f.risultato(1, 2), "300");
        QCOMPARE(f.risultato(1, 1, Qt::UserRole), "Errato");
        QCOMPARE(f.grS->model()->index(1, 1).data(Qt::BackgroundRole).value<QColor>(),
                 QColor(255, 0, 0));
        QCOMPARE(f.etichetta("lblTotPen"), "315");

        // Letters are dropped, a separator typed at its place moves on, and a time without
        // hundredths is stored as the editor shows it, the hundredths as 0.
        f.digita(1, ColTPassaggio, "0a9:30:00");
        QCOMPARE(tempo(e, s.t2, "TArr"), "09:30:00:00");

        // A penalty typed and emptied again is stored as 0 (a cell only passed through writes
        // nothing).
        f.digita(0, ColPenAgg, "5\b");
        QCOMPARE(f.cella(0, ColPenAgg), "0");

        // Delete asks; No keeps the time, Yes clears it and its chained copy.
        f.grT->setFocus();
        f.grT->setCurrentIndex(f.grT->model()->index(0, ColTPassaggio));
        QTest::keyClick(f.grT, Qt::Key_Delete);
        QCOMPARE(env.messaggi.ultimo().titolo, "Conferma Cancellazione");
        QCOMPARE(env.messaggi.ultimo().testo, "Cancellare il Tempo Selezionato ?");
        QCOMPARE(env.messaggi.ultimo().predefinita, Risposta::No);
        QCOMPARE(tempo(e, s.t1, "TArr"), "10:02:01:50");
        env.messaggi.rispondi(Risposta::Si);
        QTest::keyClick(f.grT, Qt::Key_Delete);
        QCOMPARE(tempo(e, s.t1, "TArr"), "");
        QCOMPARE(tempo(e, s.t2, "TPar"), "");
        QCOMPARE(f.cella(1, ColTempoStart), "");
        QCOMPARE(f.risultato(0, 2), "300");
    }

    // The window opens with the typing in the time grid: the first digits typed, with nothing
    // clicked, are the first crew's start time.
    void fuocoAllApertura()
    {
        AmbienteTest env;
        const Scena s = scena();
        Finestra f;
        for (char c : QByteArrayLiteral("10000000")) QTest::keyClick(f.w.windowHandle(), c);
        QTest::keyClick(f.w.windowHandle(), Qt::Key_Return);
        QCOMPARE(tempo(s.equipaggi[0], s.t1, "TPar"), "10:00:00:00");
    }

    void tastiPiuMeno()
    {
        AmbienteTest env;
        const Scena s = scena();
        Finestra f;
        f.grT->setFocus();
        QTest::keyClick(f.fuoco(), '-');
        QCOMPARE(f.lstEq->indexOfTopLevelItem(f.lstEq->currentItem()), 0);
        QTest::keyClick(f.fuoco(), '+');
        QTest::keyClick(f.fuoco(), '+');
        QCOMPARE(f.lstEq->indexOfTopLevelItem(f.lstEq->currentItem()), 2);
        QCOMPARE(f.etichetta("lblEqu"), "N. 3 - Neri- -  ");
        QCOMPARE(f.w.foglio()->foglio().idEqu(), s.equipaggi[2]);
        QTest::keyClick(f.fuoco(), '+');
        QCOMPARE(f.lstEq->indexOfTopLevelItem(f.lstEq->currentItem()), 2);

        // Inside an open editor the keys step once its time is written, and never reach the
        // cell. A time partly typed is refused and told: the crew stays, and the editor keeps the
        // focus, so the digits typed next finish the time instead of going nowhere.
        f.grT->setCurrentIndex(f.grT->model()->index(0, ColTempoStart));
        QTest::keyClick(f.fuoco(), '1');
        QTest::keyClick(f.fuoco(), '-');
        QCOMPARE(f.lstEq->indexOfTopLevelItem(f.lstEq->currentItem()), 2);
        QCOMPARE(env.messaggi.ultimo().titolo, "Orario NON Valido");
        QVERIFY(qobject_cast<QLineEdit *>(f.fuoco()) && f.grT->isAncestorOf(f.fuoco()));
        for (char c : QByteArrayLiteral("0000000")) QTest::keyClick(f.fuoco(), c);
        QTest::keyClick(f.fuoco(), '-');
        QCOMPARE(f.lstEq->indexOfTopLevelItem(f.lstEq->currentItem()), 1);
        QCOMPARE(tempo(s.equipaggi[2], s.t1, "TPar"), "10:00:00:00");
        QCOMPARE(tempo(s.equipaggi[1], s.t1, "TPar"), "");
    }

    // Enter or Tab through the sheet opens every cell it passes: a cell left as it was writes
    // nothing, so stored hundredths finer than the event's tenths stay as they are.
    void passaggioNonRiscrive_data()
    {
        QTest::addColumn<int>("tasto");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Tab") << int(Qt::Key_Tab);
    }
    void passaggioNonRiscrive()
    {
        QFETCH(int, tasto);
        AmbienteTest env;
        const Scena s = scena();
        const qint32 e = s.equipaggi[0];
        db::esegui(QStringLiteral("UPDATE Rilevamenti SET TPar='10:20:30:47', TArr='10:22:30:47' WHERE IDEqu_FK=?"), {e});
        Finestra f;
        f.grT->setFocus();
        QTest::keyClick(f.grT, Qt::Key_F2);
        QVERIFY(qobject_cast<QLineEdit *>(f.fuoco()));
        for (int n = 0; n < 5; ++n) QTest::keyClick(f.fuoco(), Qt::Key(tasto));
        QTest::keyClick(f.fuoco(), Qt::Key_Escape);
        for (qint32 prova : {s.t1, s.t2}) {
            QCOMPARE(tempo(e, prova, "TPar"), "10:20:30:47");
            QCOMPARE(tempo(e, prova, "TArr"), "10:22:30:47");
        }
    }

    // Digits typed into a cell and not yet confirmed are written when the window closes, however
    // it is closed: the close box, the Esci button.
    void chiusuraConEditorAperto_data()
    {
        QTest::addColumn<bool>("pulsante");
        QTest::newRow("close box") << false;
        QTest::newRow("Esci") << true;
    }
    void chiusuraConEditorAperto()
    {
        QFETCH(bool, pulsante);
        AmbienteTest env;
        const Scena s = scena();
        Finestra f;
        f.grT->setFocus();
        f.grT->setCurrentIndex(f.grT->model()->index(0, ColTempoStart));
        for (char c : QByteArrayLiteral("10000000")) QTest::keyClick(f.fuoco(), c);
        QVERIFY(f.grT->indexWidget(f.grT->currentIndex()));
        QCOMPARE(tempo(s.equipaggi[0], s.t1, "TPar"), "");
        if (pulsante)
            QTest::mouseClick(f.w.findChild<QPushButton *>("cmdEsci"), Qt::LeftButton);
        else
            f.w.close();
        QVERIFY(!f.w.isVisible());
        QCOMPARE(tempo(s.equipaggi[0], s.t1, "TPar"), "10:00:00:00");
    }

    // Escape in a time's editor gives the stored time back and stores nothing; when digits had
    // been typed, the user is told they were not stored. An editor opened and left untouched
    // closes without a word.
    void escapeNonRegistra_data()
    {
        QTest::addColumn<QString>("tasti");
        QTest::newRow("whole time typed") << "10150000";
        QTest::newRow("part typed") << "101";
        QTest::newRow("nothing typed") << "";
    }
    void escapeNonRegistra()
    {
        QFETCH(QString, tasti);
        AmbienteTest env;
        const Scena s = scena();
        db::esegui(QStringLiteral("UPDATE Rilevamenti SET TPar='09:00:00:00' WHERE IDEqu_FK=?"), {s.equipaggi[0]});
        Finestra f;
        f.grT->setFocus();
        f.grT->setCurrentIndex(f.grT->model()->index(0, ColTempoStart));
        QTest::keyClick(f.grT, Qt::Key_F2);
        auto *e = qobject_cast<QLineEdit *>(f.fuoco());
        QVERIFY(e);
        if (!tasti.isEmpty()) {
            QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
            for (QChar c : tasti) QTest::keyClick(e, c.toLatin1());
        }
        QTest::keyClick(e, Qt::Key_Escape);
        QCoreApplication::processEvents();
        QVERIFY(!f.grT->indexWidget(f.grT->currentIndex()));
        QVERIFY(f.w.isVisible());
        QCOMPARE(tempo(s.equipaggi[0], s.t1, "TPar"), "09:00:00:00");
        QCOMPARE(f.cella(0, ColTempoStart), "09:00:00:00");
        QCOMPARE(env.messaggi.boxes.size(), tasti.isEmpty() ? 0 : 1);
        if (!tasti.isEmpty()) QCOMPARE(env.messaggi.ultimo().titolo, "Modifica Annullata");
    }

    // A write the database refuses is reported and neither the time nor its copy is kept.
    void scritturaRifiutata()
    {
        AmbienteTest env;
        const Scena s = scena();
        db::esegui(QStringLiteral("CREATE TRIGGER rifiuta BEFORE UPDATE ON Rilevamenti "
                                  "WHEN NEW.IDPro_FK=%1 BEGIN SELECT RAISE(ABORT, 'rifiutato'); END")
                       .arg(s.t2));
        Finestra f;
        f.digita(0, ColTPassaggio, "10020157");
        QCOMPARE(env.messaggi.ultimo().titolo, "Errore");
        QVERIFY(env.messaggi.ultimo().testo.startsWith("Errore n. : "));
        QVERIFY(env.messaggi.ultimo().testo.contains("rifiutato"));
        QCOMPARE(tempo(s.equipaggi[0], s.t1, "TArr"), "");
        QCOMPARE(f.cella(0, ColTPassaggio), "");
        QCOMPARE(f.risultato(0, 2), "300");
    }

    // One bar moves both grids: its value is the current row, a fifth of the rows its page.
    void barraEGriglieInPasso()
    {
        AmbienteTest env;
        const Scena s = scena();
        for (int i = 0; i < 10; ++i) fixture::prova(s.idMan);
        Finestra f;
        f.w.resize(900, 260);
        f.lstEq->setCurrentItem(f.lstEq->topLevelItem(1));
        auto *vBar = f.w.findChild<QScrollBar *>("vBar");
        QCOMPARE(vBar->maximum(), 12);
        QCOMPARE(vBar->pageStep(), 2);
        vBar->setValue(3);
        QCOMPARE(f.grT->currentIndex().row(), 2);
        QCOMPARE(f.grT->currentIndex().column(), int(ColTempoStart));
        f.grT->setCurrentIndex(f.grT->model()->index(11, ColTPassaggio));
        QCOMPARE(vBar->value(), 12);
        QVERIFY(f.grT->verticalScrollBar()->value() > 0);
        QCOMPARE(f.grS->verticalScrollBar()->value(), f.grT->verticalScrollBar()->value());
        QCOMPARE(f.grS->model()->rowCount(), 12);
    }

    // The search's progress is painted by the event loop a few times a second, not per record:
    // the label floats over both grids, and a forced repaint per record repainted them too.
    void ricercaSenzaRidisegnoPerRecord()
    {
        AmbienteTest env;
        const Scena s = scena();
        for (int i = 0; i < 40; ++i) fixture::prova(s.idMan);
        for (int i = 0; i < 20; ++i) fixture::equipaggio(s.idMan);
        Finestra f;
        QWidget *frmRicerca = f.w.findChild<QWidget *>("frmRicerca");
        struct Conta : QObject {
            QWidget *avanzamento = nullptr;
            int suAvanzamento = 0, altrove = 0;
            bool eventFilter(QObject *o, QEvent *e) override
            {
                if (e->type() != QEvent::Paint) return false;
                auto *w = qobject_cast<QWidget *>(o);
                (w && (w == avanzamento || avanzamento->isAncestorOf(w)) ? suAvanzamento : altrove)++;
                return false;
            }
        } conta;
        conta.avanzamento = frmRicerca;
        QApplication::processEvents();
        qApp->installEventFilter(&conta);
        QTest::mouseClick(f.w.findChild<QPushButton *>("cmdTempiMancanti"), Qt::LeftButton);
        qApp->removeEventFilter(&conta);
        QVERIFY(f.w.findChild<QTreeWidget *>("treeEq")->isVisible());
        // 966 records searched: the progress was shown, and what lies under it was repainted a
        // few times a second (some 25 paints each time), not nine times per record.
        QVERIFY(conta.suAvanzamento >= 1);
        QVERIFY2(conta.altrove < 966 / 4, qPrintable(QString::number(conta.altrove)));
    }

    void registrata()
    {
        AmbienteTest env;
        DimenticaFinestre();
        RegistraFinestreTempi();
        QVERIFY(FinestraRegistrata("frmTempiManuale"));
        DimenticaFinestre();
    }
};

TARVO_TEST_MAIN(TestFrmTempiManuale)
#include "tst_frmTempiManuale.moc"
