#include "offline/frmRicezioneOFFLINE.h"
#include "platform/impostazioni.h"
#include "shell/aiuti.h"
#include "shell/db.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/costruttore.h"
#include "support/righe_cronometro.h"
#include "support/simulatori_dispositivi.h"
#include "timing/frmRicezioneONLINE.h"
#include "timing/frmRipartenza.h"
#include "timing/frmTempiManuale.h"
#include "timing/vista_foglio_tempi.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <memory>

using namespace std::chrono_literals;

namespace {

// Time controls CO 1 and CO 2 with a skill test between them; the skill test and CO 2 are both
// chained to CO 1, so the arrival at CO 1 is the start of both. Crews 3, 4, 7 and 8 left CO 1 at
// 08:00; crew 3's arrival at CO 1, 08:32, was typed before the restart and carried on.
struct Scena {
    qint32 co1 = 0, pa = 0, co2 = 0;
    QMap<int, qint32> equ;
};

// The rows of a crew's time sheet, in running order.
enum { RigaCO1, RigaPA, RigaCO2 };

Scena scena()
{
    Scena s;
    const qint32 idMan = fixture::manifestazione();
    ImpostaManifestazioneCorrente(idMan);
    s.co1 = fixture::prova(idMan, {{"Nom", "CO 1"}, {"Tip", "CO"}, {"Tem", "00:30:00"}, {"Svo", 0}});
    s.pa = fixture::prova(idMan, {{"Nom", "PA 1"}, {"Tip", "PA"}, {"ConA", s.co1}, {"Svo", 0}});
    s.co2 = fixture::prova(idMan, {{"Nom", "CO 2"}, {"Tip", "CO"}, {"Tem", "00:40:00"}, {"ConA", s.co1}, {"Svo", 0}});
    for (int n : {3, 4, 7, 8}) {
        s.equ[n] = fixture::equipaggio(idMan, {{"Num", n}, {"Cog", QStringLiteral("C%1").arg(n)}});
        fixture::tempi(s.equ[n], s.co1, "08:00:00:00", "");
    }
    fixture::tempi(s.equ[3], s.co1, "08:00:00:00", "08:32:00:00");
    fixture::tempi(s.equ[3], s.pa, "08:32:00:00", "");
    fixture::tempi(s.equ[3], s.co2, "08:32:00:00", "");
    return s;
}

using fixture::tempo;

template <typename T> T *figlio(QWidget *w, const char *nome)
{
    T *c = w->findChild<T *>(QString::fromLatin1(nome));
    if (!c) qFatal("missing %s", nome);
    return c;
}

void scrivi(QWidget *w, const char *campo, const QString &testo)
{
    auto *c = figlio<QLineEdit>(w, campo);
    c->setFocus();
    c->selectAll();
    QTest::keyClicks(c, testo);
}

// A click on the row, amid the text of the column given (clear of a check box).
void clicRiga(QTreeWidget *lista, QTreeWidgetItem *voce, int colonna = 0)
{
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {},
                      QPoint(lista->columnViewportPosition(colonna) + lista->columnWidth(colonna) / 2,
                             lista->visualItemRect(voce).center().y()));
}

// Crews 7 and 8 restart at CO 2, 14:00 and 14:01, as the user does it in the restart window:
// CO 2 clicked in the list, the time, the interval and the first crew typed, "Genera" and "Salva"
// clicked. False when the window did not take the keys or close.
bool ripartenzaDa7(const Scena &s)
{
    frmRipartenza w;
    w.show();
    QApplication::setActiveWindow(&w);
    if (!QTest::qWaitForWindowActive(&w)) return false;
    auto *lstPro = figlio<QTreeWidget>(&w, "lstPro");
    QTreeWidgetItem *co2 = lstPro->topLevelItem(1);
    if (co2->text(0) != QLatin1String("CO 2") || co2->text(2).toInt() != s.co2) return false;
    clicRiga(lstPro, co2);
    scrivi(&w, "txtTem", "140000");
    scrivi(&w, "txtIntervalloPartenze", "60");
    scrivi(&w, "txtPrimoNumero", "7");
    QTest::mouseClick(figlio<QPushButton>(&w, "cmdGenera"), Qt::LeftButton);
    QTest::mouseClick(figlio<QPushButton>(&w, "cmdSalva"), Qt::LeftButton);
    return !w.isVisible() && w.result() == QDialog::Accepted;
}

// A time sheet window (manual entry or online reception) shown and active, so keys go where a
// user's would.
struct Foglio {
    std::unique_ptr<frmTempiManuale> w;
    QTableView *grT = nullptr;
    QTreeWidget *lstEq = nullptr;

    explicit Foglio(bool online)
        : w(online ? std::make_unique<frmRicezioneONLINE>() : std::make_unique<frmTempiManuale>())
    {
        w->show();
        QApplication::setActiveWindow(w.get());
        if (!QTest::qWaitForWindowActive(w.get())) qWarning("window not active");
        grT = figlio<QTableView>(w.get(), "grT");
        lstEq = figlio<QTreeWidget>(w.get(), "lstEq");
    }
    // The crew clicked in the list.
    void equipaggio(int num)
    {
        for (int i = 0; i < lstEq->topLevelItemCount(); ++i)
            if (lstEq->topLevelItem(i)->text(1) == QString::number(num)) clicRiga(lstEq, lstEq->topLevelItem(i), 1);
    }
    // The cell clicked, its time opened with F2 and typed over, then Enter.
    void digita(int riga, int colonna, const QString &tasti)
    {
        const QModelIndex cella = grT->model()->index(riga, colonna);
        QTest::mouseClick(grT->viewport(), Qt::LeftButton, {}, grT->visualRect(cella).center());
        QTest::keyClick(grT, Qt::Key_F2);
        QWidget *editor = QApplication::focusWidget();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, tasti);
        QTest::keyClick(editor, Qt::Key_Return);
    }
};

} // namespace

// A restart at a chained time control breaks the chain for the crews it restarted, and for them
// alone: every carry of an arrival at the control before into the next start (the time sheet of
// the manual entry and of the online reception, the download's chained switches) still reaches
// the crews the list left out, and never reaches a restarted one.
class TestRipartenzaConcatenata : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QApplication::setKeyboardInputInterval(0);
        ImpostaDurataMessaggio(10);
    }

    // The restart as the user makes it, then the arrivals at CO 1 typed and corrected in a time
    // sheet: crew 4's typed after the restart, crew 3's corrected 08:32 -> 08:34, crew 8's (a
    // restarted crew) typed, and crew 7's restart time retyped by hand.
    void foglio_data()
    {
        QTest::addColumn<bool>("online");
        QTest::newRow("inserimento manuale") << false;
        QTest::newRow("ricezione online") << true;
    }
    void foglio()
    {
        QFETCH(bool, online);
        AmbienteTest env;
        const Scena s = scena();
        QVERIFY(ripartenzaDa7(s));
        // The window said what it did to the chain, naming the crews it still holds.
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(env.messaggi.ultimo().icona, Icona::Informazione);
        QCOMPARE(env.messaggi.ultimo().titolo, "Controllo Orario Concatenato");
        QCOMPARE(env.messaggi.ultimo().testo,
                 "Il Controllo Orario CO 2 \u00E8 Concatenato al Precedente.\r\n"
                 "La Catena \u00E8 Interrotta Solo per gli Equipaggi Ripartiti.\r\n"
                 "Restano Concatenati gli Equipaggi N. : 3, 4");
        QCOMPARE(tempo(s.equ[7], s.co2, "TPar"), "14:00:00:00");
        QCOMPARE(tempo(s.equ[8], s.co2, "TPar"), "14:01:00:00");
        QCOMPARE(tempo(s.equ[3], s.co2, "TPar"), "08:32:00:00");
        QCOMPARE(tempo(s.equ[4], s.co2, "TPar"), "");
        // The test stays chained: the break is the restarted crews' own.
        QCOMPARE(db::valore("SELECT ConA FROM Prove WHERE IDPro=?", {s.co2}).toInt(), s.co1);

        Foglio f(online);
        f.equipaggio(4);
        f.digita(RigaCO1, ColTPassaggio, "08312745");
        f.equipaggio(3);
        f.digita(RigaCO1, ColTPassaggio, "08340000");
        f.equipaggio(8);
        f.digita(RigaCO1, ColTPassaggio, "08400000");
        f.equipaggio(7);
        f.digita(RigaCO1, ColTPassaggio, "08350000");
        f.digita(RigaCO2, ColTempoStart, "14000500");

        // Outside the list the arrival is still the start of the chained tests.
        QCOMPARE(tempo(s.equ[4], s.co1, "TArr"), "08:31:27:00");
        QCOMPARE(tempo(s.equ[4], s.co2, "TPar"), "08:31:27:00");
        QCOMPARE(tempo(s.equ[4], s.pa, "TPar"), "08:31:27:00");
        QCOMPARE(tempo(s.equ[3], s.co2, "TPar"), "08:34:00:00");
        QCOMPARE(tempo(s.equ[3], s.pa, "TPar"), "08:34:00:00");
        // The restarted crews keep their restart times, and the skill test still follows CO 1.
        QCOMPARE(tempo(s.equ[8], s.co2, "TPar"), "14:01:00:00");
        QCOMPARE(tempo(s.equ[8], s.pa, "TPar"), "08:40:00:00");
        QCOMPARE(tempo(s.equ[7], s.co2, "TPar"), "14:00:05:00");
        QCOMPARE(tempo(s.equ[7], s.pa, "TPar"), "08:35:00:00");
        // A restart time corrected by hand is no arrival at CO 1.
        QCOMPARE(tempo(s.equ[7], s.co1, "TArr"), "08:35:00:00");
        QCOMPARE(env.messaggi.boxes.size(), 1);
    }

    // After the same restart, a download whose switch is the arrival at CO 1 (chained to the
    // skill test's start and to CO 2's): the crews outside the list get their CO 2 start from it,
    // the restarted ones keep their restart time; nothing stored is overwritten, so the save asks
    // nothing.
    void scarico()
    {
        AmbienteTest env;
        const Scena s = scena();
        db::esegui("UPDATE Rilevamenti SET TArr='', TPar='' WHERE IDPro_FK<>?", {s.co1});
        db::esegui("UPDATE Rilevamenti SET TArr=''");
        QVERIFY(ripartenzaDa7(s));
        env.messaggi.svuota();

        PseudoTerminale pty;
        ImpostaPerProva("porte", "COM1", pty.percorso());
        ImpostaPerProva("chrono", "offline", "1");
        SimulatoreCP540 cp540(pty, "04711");
        cp540.aggiungiManche(3, {RigaCP540("   3", "08:33:10.00000"), RigaCP540("   4", "08:34:20.00000"),
                                 RigaCP540("   7", "08:35:30.00000"), RigaCP540("   8", "08:36:40.00000")});
        env.messaggi.digita("3");
        frmRicezioneOFFLINE w;
        w.impostaTempiRicezione({400ms, 400ms, 400ms});
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto *lstPre = figlio<QTreeWidget>(&w, "lstPre");
        QTreeWidgetItem *arrivoCO1 = lstPre->topLevelItem(0);
        QCOMPARE(arrivoCO1->text(0), "ARRIVO -> CO - CO 1 - 00:30:00");
        QCOMPARE(arrivoCO1->text(2), "START  -> PA - PA 1 - 00:01:00");
        QCOMPARE(arrivoCO1->text(4), "START  -> CO - CO 2 - 00:40:00");
        clicRiga(lstPre, arrivoCO1);
        QTest::keyClick(lstPre, Qt::Key_Space);
        QCOMPARE(arrivoCO1->checkState(0), Qt::Checked);
        QTest::mouseClick(figlio<QPushButton>(&w, "cmdIniziaRicezione"), Qt::LeftButton);
        QTRY_VERIFY(!w.ricezioneInCorso());
        QTest::mouseClick(figlio<QPushButton>(&w, "cmdSalva"), Qt::LeftButton);
        QCOMPARE(env.messaggi.ultimo().testo, "Salvataggio Completato");
        for (const Box &b : std::as_const(env.messaggi.boxes))
            QVERIFY2(b.titolo != QLatin1String("ATTENZIONE : TEMPI GIA' SALVATI"), qPrintable(b.testo));

        // By crew: the arrival at CO 1 (the skill test's start with it), the start of CO 2.
        const QMap<int, QStringList> attesi{{3, {"08:33:10:00", "08:33:10:00"}},
                                            {4, {"08:34:20:00", "08:34:20:00"}},
                                            {7, {"08:35:30:00", "14:00:00:00"}},
                                            {8, {"08:36:40:00", "14:01:00:00"}}};
        for (auto e = attesi.cbegin(); e != attesi.cend(); ++e) {
            const qint32 id = s.equ[e.key()];
            QCOMPARE(tempo(id, s.co1, "TArr"), e.value()[0]);
            QCOMPARE(tempo(id, s.pa, "TPar"), e.value()[0]);
            QCOMPARE(tempo(id, s.co2, "TPar"), e.value()[1]);
        }
    }
};

TARVO_TEST_MAIN(TestRipartenzaConcatenata)
#include "tst_ripartenza_concatenata.moc"
