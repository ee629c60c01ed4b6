/*
 * Drives the online reception windows through their widgets, with pseudo-terminals in place of
 * serial ports. A test creates AmbienteTest first, then the event with scena, then the port
 * settings it needs, and builds the window last, because the window takes its settings over as it
 * is built. Answers to questions are queued beforehand and message boxes are read back afterwards.
 * Where a click opens a window and waits for it, a zero timer set before the click does the work
 * inside.
 */
#include "platform/impostazioni.h"
#include "shell/db.h"
#include "shell/finestre.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/costruttore.h"
#include "support/righe_online.h"
#include "support/simulatori_dispositivi.h"
#include "timing/frmClassificaDiProvaInTempoReale.h"
#include "timing/frmRXONLINE.h"
#include "timing/frmRicezioneONLINE.h"
#include "timing/frmSelezionaRXONLINE.h"
#include "timing/registra_finestre.h"
#include "timing/tabellone.h"
#include "timing/vista_foglio_tempi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using namespace std::chrono_literals;

namespace {

// Waits of a few hundredths of a second, so that a full run ends well within a test.
constexpr TempiOnline Rapidi{10ms, 20ms, 20ms, 20ms};

struct Scena {
    qint32 idMan = 0, t1 = 0, t2 = 0, t3 = 0;
    // In creation order: index 0 is crew 7, index 1 is crew 8 and index 2 is crew 12.
    std::vector<qint32> equ;
};

// Two skill tests chained (T1 one minute, T2 thirty seconds) and a third on its own; crews
// 7, 8 and 12.
Scena scena()
{
    Scena s;
    s.idMan = fixture::manifestazione();
    ImpostaManifestazioneCorrente(s.idMan);
    for (int n : {7, 8, 12})
        s.equ.push_back(fixture::equipaggio(
            s.idMan, {{"Num", n}, {"Cog", QStringLiteral("C%1").arg(n)}, {"CogNav", "N"},
                      {"Mar", "Fiat"}, {"Mod", "508"}, {"Omo", "A"}}));
    s.t1 = fixture::prova(s.idMan, {{"Nom", "T1"}, {"Tem", "00:01:00"}});
    s.t2 = fixture::prova(s.idMan, {{"Nom", "T2"}, {"Tem", "00:00:30"}, {"ConA", s.t1}});
    s.t3 = fixture::prova(s.idMan, {{"Nom", "T3"}, {"Tem", "00:01:00"}});
    return s;
}

// The chain as the reception window takes it, without T3. Names and imposed times repeat those
// given in scena and have to change with them.
std::vector<ProvaOnline> catena(const Scena &s)
{
    return {{s.t1, "T1", "00:01:00"}, {s.t2, "T2", "00:00:30"}};
}

// Makes COM n stand for a device path. A path that does not exist gives a port that cannot be
// opened.
void porta(int n, const QString &dispositivo)
{
    ImpostaPerProva(QStringLiteral("porte"), QStringLiteral("COM%1").arg(n), dispositivo);
}

// Finds a child widget by its object name. A missing one ends the whole test program, so callers
// use the result without a null check.
template <typename T> T *figlio(QWidget &w, const char *nome)
{
    T *c = w.findChild<T *>(QString::fromLatin1(nome));
    if (!c) qFatal("no %s", nome);
    return c;
}

QColor sfondo(QLineEdit *campo) { return campo->palette().color(QPalette::Base); }

} // namespace

class TestFrmRicezioneONLINE : public QObject {
    Q_OBJECT
private slots:
    void aperturaSenzaImpostazioni()
    {
        AmbienteTest env;
        const Scena s = scena();
        frmRicezioneONLINE w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Ricezione ONLINE da TAG CP520/CP540"));
        QCOMPARE(figlio<QComboBox>(w, "cboChrono")->currentText(), QStringLiteral("TAG CP520"));
        QCOMPARE(figlio<QComboBox>(w, "cboPortaCOM")->count(), 9);
        QCOMPARE(w.PortaOnline(), 1);
        QVERIFY(!figlio<QCheckBox>(w, "chkTabellone")->isChecked());
        QCOMPARE(figlio<QLabel>(w, "lblComTabellone")->text(), QString());
        QCOMPARE(figlio<QLineEdit>(w, "txtNum")->text(), QStringLiteral("7"));
        // The search for missing times belongs to the manual entry window only.
        QVERIFY(!w.findChild<QPushButton *>("cmdTempiMancanti"));
        for (const QPushButton *p : w.findChildren<QPushButton *>())
            QVERIFY2(!p->text().startsWith("Cerca Tempi"), qPrintable(p->text()));
        // The choices are stored on closing, so the settings are read after it: receiving port 1,
        // model 0 and nothing for the scoreboard.
        w.show();
        w.close();
        QCOMPARE(LeggiImpostazione("com", "online"), QStringLiteral("1"));
        QCOMPARE(LeggiImpostazione("chrono", "offline"), QStringLiteral("0"));
        QCOMPARE(LeggiImpostazione("com", "tabellone"), QString());
    }

    // The stored choices come back without a question and without opening the scoreboard's
    // port; closing blanks the scoreboard there and stores the choices again.
    void impostazioniSalvate()
    {
        AmbienteTest env;
        scena();
        PseudoTerminale pannello;
        SimulatoreTabellone tabellone(pannello);
        porta(5, pannello.percorso());
        // These have to be stored before the window is built, since it shows them without a
        // further call.
        ImpostaPerProva("com", "tabellone", "5");
        ImpostaPerProva("com", "online", "3");
        ImpostaPerProva("chrono", "offline", "1");
        {
            frmRicezioneONLINE w;
            QVERIFY(figlio<QCheckBox>(w, "chkTabellone")->isChecked());
            QCOMPARE(figlio<QLabel>(w, "lblComTabellone")->text(), QStringLiteral("(COM 5)"));
            QCOMPARE(w.PortaOnline(), 3);
            QCOMPARE(w.modello(), ModelloCronometro::CP540);
            QVERIFY(env.messaggi.richieste.isEmpty());
            // The scoreboard is already chosen, but no byte has reached its panel yet.
            QVERIFY(pannello.ricevuto.isEmpty());
            w.show();
            w.close();
        }
        // The bytes arrive through the event loop, hence the retry. Exactly one frame is expected,
        // the blank one sent on closing.
        QTRY_COMPARE(tabellone.frame(), QList<QByteArray>{FrameTabellone(QString())});
        QCOMPARE(LeggiImpostazione("com", "tabellone"), QStringLiteral("5"));
        QCOMPARE(LeggiImpostazione("chrono", "offline"), QStringLiteral("1"));
        QCOMPARE(LeggiImpostazione("com", "online"), QStringLiteral("3"));
    }

    void portaTabellone_data()
    {
        // The answers are used in turn, one per question. The column proposte holds the value that
        // each question offers, so its length is also the number of questions expected.
        QTest::addColumn<QStringList>("risposte"); // "<annulla>" cancels
        QTest::addColumn<bool>("attivo");
        QTest::addColumn<QString>("etichetta");
        QTest::addColumn<QStringList>("messaggi");
        QTest::addColumn<QStringList>("proposte");
        QTest::newRow("cancel") << QStringList{"<annulla>"} << false << "" << QStringList{}
                                << QStringList{"0"};
        // An empty answer ends the choice like a cancel, with no message and no second question.
        QTest::newRow("empty answer") << QStringList{""} << false << "" << QStringList{}
                                      << QStringList{"0"};
        // Text that is no number is reported and the question comes again, hence two offers of 0.
        QTest::newRow("not a number, then a good port")
            << QStringList{"abc", "2"} << true << "(COM 2)"
            << QStringList{"Attenzione|Numero di Porta Errato"} << QStringList{"0", "0"};
        // The chronometer is on COM 1 when the window opens, so answer 1 is refused and the
        // question comes again, this time to be cancelled.
        QTest::newRow("the printer's port")
            << QStringList{"1", "<annulla>"} << false << ""
            << QStringList{"Attenzione|La Porta COM (Seriale) Selezionata\r\nè Stata già "
                           "Assegnata al Cronometro.\r\nSelezionare un'altra Porta COM "
                           "Disponibile"}
            << QStringList{"0", "0"};
        // A failed opening ends the choice: one message, one question and the box unticked again.
        QTest::newRow("a port that cannot be opened") << QStringList{"4"} << false << ""
                                                      << QStringList{"Errore|Errore n. : "}
                                                      << QStringList{"0"};
        // 70000 does not fit in 16 bits. It is reported as an overflow and, unlike text that is no
        // number, not asked again.
        QTest::newRow("beyond 16 bits") << QStringList{"70000"} << false << ""
                                        << QStringList{"Errore|Errore n. : 6 - Overflow"}
                                        << QStringList{"0"};
    }
    void portaTabellone()
    {
        QFETCH(QStringList, risposte);
        QFETCH(bool, attivo);
        QFETCH(QString, etichetta);
        QFETCH(QStringList, messaggi);
        QFETCH(QStringList, proposte);
        AmbienteTest env;
        scena();
        PseudoTerminale com1, com2;
        // Ports 1 and 2 lead to real terminals, while port 4 names a path that is not there.
        porta(1, com1.percorso());
        porta(2, com2.percorso());
        porta(4, env.percorso("nessuna"));
        // The answers are queued before the click, because the questions are asked and settled
        // while it runs.
        for (const QString &r : risposte)
            r == QLatin1String("<annulla>") ? env.messaggi.annullaInput() : env.messaggi.digita(r);
        frmRicezioneONLINE w;
        auto *chk = figlio<QCheckBox>(w, "chkTabellone");
        chk->click();
        QCOMPARE(chk->isChecked(), attivo);
        // In "(COM 2)" the digit stands at index 5; this reads ports of one digit.
        QCOMPARE(w.PortaTabellone(), attivo ? etichetta.mid(5, 1).toInt() : 0);
        QCOMPARE(figlio<QLabel>(w, "lblComTabellone")->text(), etichetta);
        QStringList visti;
        for (const Box &b : env.messaggi.boxes) visti << b.titolo + u'|' + b.testo;
        QCOMPARE(visti.size(), messaggi.size());
        // The texts in the table are beginnings, as an error message may go on after its number.
        for (int i = 0; i < visti.size(); ++i) QVERIFY2(visti[i].startsWith(messaggi[i]), qPrintable(visti[i]));
        QStringList viste;
        for (const RichiestaInput &r : env.messaggi.richieste) {
            QCOMPARE(r.titolo, QStringLiteral("Porta COM Tabellone"));
            viste << r.predefinito;
        }
        QCOMPARE(viste, proposte);
    }

    // The crew number box picks the crew; a number of no crew turns it dark red, keeps the crew
    // and makes "INIZIA RICEZIONE" do nothing.
    void numeroEquipaggio()
    {
        AmbienteTest env;
        const Scena s = scena();
        frmRicezioneONLINE w;
        w.impostaCatena(catena(s));
        auto *txtNum = figlio<QLineEdit>(w, "txtNum");
        auto *lstEq = figlio<QTreeWidget>(w, "lstEq");
        txtNum->setText("12");
        QCOMPARE(lstEq->currentItem()->text(1), QStringLiteral("12"));
        // Crew 12 is the third one created, and the time sheet has to follow the list.
        QCOMPARE(w.foglio()->foglio().idEqu(), s.equ[2]);
        QCOMPARE(sfondo(txtNum), QColor(Qt::white));
        txtNum->setText("99");
        QCOMPARE(sfondo(txtNum), QColor(192, 0, 0));
        QCOMPARE(lstEq->currentItem()->text(1), QStringLiteral("12"));
        figlio<QPushButton>(w, "cmdRX")->click();
        QVERIFY(env.messaggi.boxes.isEmpty());
        // The list's own choice writes the number back.
        lstEq->setCurrentItem(lstEq->topLevelItem(1));
        // Row 1 of the list is crew 8. Writing its number back also clears the red left by 99.
        QCOMPARE(txtNum->text(), QStringLiteral("8"));
        QCOMPARE(sfondo(txtNum), QColor(Qt::white));
    }

    void avvioRifiutato_data()
    {
        QTest::addColumn<bool>("tabelloneSullaStampante");
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<QString>("testo");
        QTest::newRow("scoreboard on the printer's port")
            << true << "Porta COM NON Valida" << "La Porta COM 3 è Utilizzata dal Tabellone";
        // The cable's fault is told in Italian with the port and the device it stands for.
        QTest::newRow("printer port cannot be opened")
            << false << "Errore"
            << "Errore n. : 1 - Porta COM 3 (<dispositivo>): Il Dispositivo Non Esiste: Controllare il "
               "Cavo e l'Adattatore e Quindi Riprovare";
    }
    void avvioRifiutato()
    {
        QFETCH(bool, tabelloneSullaStampante);
        QFETCH(QString, titolo);
        QFETCH(QString, testo);
        AmbienteTest env;
        const Scena s = scena();
        PseudoTerminale com3;
        // The scoreboard can take COM 3 only if the port opens, so that case gets a real terminal;
        // the other needs a port that fails.
        porta(3, tabelloneSullaStampante ? com3.percorso() : env.percorso("nessuna"));
        env.messaggi.digita("3");
        frmRicezioneONLINE w;
        w.impostaCatena(catena(s));
        // The scoreboard comes first, while the chronometer is still on COM 1. With COM 3 already
        // selected, the answer 3 would be refused here and the conflict would not reach cmdRX.
        if (tabelloneSullaStampante) figlio<QCheckBox>(w, "chkTabellone")->click();
        // The list begins with COM 1, so index 2 is COM 3.
        figlio<QComboBox>(w, "cboPortaCOM")->setCurrentIndex(2);
        // Drops the messages recorded so far, so that the count below covers the start alone.
        env.messaggi.svuota();
        figlio<QPushButton>(w, "cmdRX")->click();
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(env.messaggi.ultimo().titolo, titolo);
        // The table cannot know the path of the test environment, so its placeholder is filled in
        // here.
        QVERIFY2(env.messaggi.ultimo().testo.startsWith(
                     QString(testo).replace("<dispositivo>", env.percorso("nessuna"))),
                 qPrintable(env.messaggi.ultimo().testo));
        QVERIFY(!w.findChild<frmRXONLINE *>());
    }

    // A whole run from the button: the run window shows, the printer's impulses are written,
    // the window closes at the end and the sheet shows the new times with their penalties.
    void corsaDallaFinestra()
    {
        AmbienteTest env;
        const Scena s = scena();
        PseudoTerminale stampante, pannello;
        SimulatoreTabellone tabellone(pannello);
        porta(1, stampante.percorso());
        porta(2, pannello.percorso());
        // A stored port switches the scoreboard on without a question, so no answer is queued.
        ImpostaPerProva("com", "tabellone", "2");
        frmRicezioneONLINE w;
        w.impostaCatena(catena(s));
        w.impostaTempi(Rapidi);
        w.show();
        // The printed lines below carry this same number.
        figlio<QLineEdit>(w, "txtNum")->setText("8");
        QString titolo;
        // The click on cmdRX returns when the run is over, so the printer's part has to be
        // scheduled before it. The zero timer fires from the event loop that runs while the click
        // waits.
        QTimer::singleShot(0, &w, [&] {
            // Without a run window titolo stays empty, and the comparison after the click fails.
            if (auto *corsa = w.findChild<frmRXONLINE *>()) {
                titolo = corsa->windowTitle();
                // With the run window open, nothing is printed until its label shows that it waits
                // for the start.
                QTRY_COMPARE_WITH_TIMEOUT(corsa->findChild<QLabel *>("lblTempo")->text(),
                                          QStringLiteral("IN PARTENZA..."), 2000);
                QCOMPARE(corsa->findChild<QLabel *>("lblEqu")->text(),
                         QStringLiteral("Equipaggio : 8 - C8-N - Fiat 508"));
            }
            // One start and two impulses serve two chained tests: 1:02 ends T1 and starts T2, 1:40
            // ends T2.
            stampante.scrivi(PartenzaCP520("   8") + TempoCP520("  :01:02.00", "   8")
                             + TempoCP520("  :01:40.00", "   8"));
        });
        figlio<QPushButton>(w, "cmdRX")->click();
        QCOMPARE(titolo, QStringLiteral("Ricezione da TAG CP520/CP540 in corso..."));
        const FoglioTempi &foglio = w.foglio()->foglio();
        QCOMPARE(foglio.idEqu(), s.equ[1]);
        QCOMPARE(foglio.riga(0).tPar.toString(), QStringLiteral("00:00:00:00"));
        QCOMPARE(foglio.riga(0).tArr.toString(), QStringLiteral("00:01:02:00"));
        QCOMPARE(foglio.riga(1).tArr.toString(), QStringLiteral("00:01:40:00"));
        // T1 took 62 seconds against 60, which is 2 points. T2 ran from 1:02 to 1:40, 38 seconds
        // against 30, which is 8.
        QCOMPARE(w.foglio()->risultati().righe[0].penalita, QStringLiteral("2"));
        QCOMPARE(w.foglio()->risultati().righe[1].penalita, QStringLiteral("8"));
        QVERIFY(!w.findChild<frmRXONLINE *>());
        // The sum, 2 + 8 = 10, has to reach the panel. It travels through the event loop and may
        // arrive after the click has returned.
        QTRY_VERIFY(tabellone.frame().contains(FrameTabellone("P   10")));
        QVERIFY(env.messaggi.boxes.isEmpty());
    }

    void sceltaDellaCatena()
    {
        AmbienteTest env;
        const Scena s = scena();
        // Turns T3 into the head of a second chain of two tests.
        const qint32 t4 = fixture::prova(s.idMan, {{"Nom", "T4"}, {"Tem", "00:02:00"},
                                                   {"ConA", s.t3}});
        fixture::prova(s.idMan, {{"Nom", "C1"}, {"Tip", "CO"}});
        frmSelezionaRXONLINE w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Prove da Ricevere ONLINE con TAG CP520/CP540"));
        auto *tree = figlio<QTreeWidget>(w, "trePro");
        // The heads are T1 and T3; T2 and T4 hang below them, and the CO test C1 does not appear.
        QCOMPARE(tree->topLevelItemCount(), 2);
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("T1 00:01:00"));
        QCOMPARE(tree->topLevelItem(0)->child(0)->text(0), QStringLiteral("T2 00:00:30"));
        QCOMPARE(tree->topLevelItem(1)->childCount(), 1);
        figlio<QPushButton>(w, "cmdSeleziona")->click(); // nothing chosen: nothing happens
        QVERIFY(!w.findChild<frmRicezioneONLINE *>());

        // The choice falls on T4, a child, yet the reception window has to get the chain from its
        // head: two tests, with T3 as the chosen one.
        tree->setCurrentItem(tree->topLevelItem(1)->child(0));
        int numero = 0;
        qint32 scelta = 0;
        // The selection waits until the reception window closes, so this timer reads its values
        // and closes it; otherwise the click below would not return.
        QTimer::singleShot(0, &w, [&] {
            if (auto *r = w.findChild<frmRicezioneONLINE *>()) {
                numero = r->NumeroProveCatena();
                scelta = r->IDProvaScelta();
                r->close();
            }
        });
        figlio<QPushButton>(w, "cmdSeleziona")->click();
        QCOMPARE(numero, 2);
        QCOMPARE(scelta, s.t3);
        QVERIFY(!w.isVisible());
        Q_UNUSED(t4);
    }

    // Crews that started the head test, by their whole points over the chain (additional
    // penalties included); equal points keep their order and take consecutive places.
    void classificaInTempoReale()
    {
        AmbienteTest env;
        const Scena s = scena();
        // Crew 7 takes 70 seconds against 60, 10 points, then is exact on T2 but carries 1000
        // additional points: 1010, shown as 1.010.
        fixture::tempi(s.equ[0], s.t1, "00:00:00:00", "00:01:10:00", 0);
        fixture::tempi(s.equ[0], s.t2, "00:01:10:00", "00:01:40:00", 1000);
        // Crew 12 takes 62 and 38 seconds against 60 and 30: 2 + 8 = 10 points.
        fixture::tempi(s.equ[2], s.t1, "00:00:00:00", "00:01:02:00", 0);
        fixture::tempi(s.equ[2], s.t2, "00:01:02:00", "00:01:40:00", 0);
        // Crew 20 has the same times as crew 12, for the tie. It is given no navigator and no car,
        // so just the joining blank is left in those places.
        const qint32 altro = fixture::equipaggio(s.idMan, {{"Num", 20}, {"Cog", "X"}});
        fixture::tempi(altro, s.t1, "00:00:00:00", "00:01:02:00", 0);
        fixture::tempi(altro, s.t2, "00:01:02:00", "00:01:40:00", 0);
        fixture::tempi(altro, s.t3, "00:00:00:00", "00:01:10:00", 0); // T3 is not in the chain
        // Started, no arrival yet: the engine's penalty for a test without a complete time.
        fixture::tempi(s.equ[1], s.t1, "00:00:00:00", "", 0);

        // The times have to be stored before this, as the ranking is read back with no further
        // call.
        frmClassificaDiProvaInTempoReale w({s.t1, s.t2});
        QCOMPARE(w.windowTitle(), QStringLiteral("Classifica di Prova In Tempo Reale"));
        auto *lst = figlio<QTreeWidget>(w, "lstClas");
        QStringList righe;
        for (int i = 0; i < lst->topLevelItemCount(); ++i) {
            QStringList c;
            for (int k = 0; k < 5; ++k) c << lst->topLevelItem(i)->text(k);
            righe << c.join(u'|');
        }
        // Crews 12 and 20 share 10 points but take places 1 and 2. The 90 points of crew 8 match
        // the two imposed times, 60 and 30 seconds, counted in full.
        QCOMPARE(righe, (QStringList{"1|12|C12 N|Fiat 508|10", "2|20|X | |10",
                                     "3|8|C8 N|Fiat 508|90", "4|7|C7 N|Fiat 508|1.010"}));
    }

    void registrata()
    {
        AmbienteTest env;
        // The lookups by name below rely on this call having registered the windows.
        RegistraFinestreTempi();
        QVERIFY(FinestraRegistrata(QStringLiteral("frmSelezionaRXONLINE")));
        QVERIFY(FinestraRegistrata(QStringLiteral("frmOrologio")));
    }
};

TARVO_TEST_MAIN(TestFrmRicezioneONLINE)
#include "tst_frmRicezioneONLINE.moc"
