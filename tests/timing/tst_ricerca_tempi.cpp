/*
 * Checks the search for missing and out-of-average times at three levels: the pure functions, the
 * list built from the database, and the window that shows it. The database tests create an
 * AmbienteTest first, then call scena(), which fills an event and makes it current. For the list
 * tests, atteso() spells out the rows the scene must give and albero() flattens the search result
 * into the same form, so one comparison covers order, keys and texts. Keys are paths such as
 * /EQ5/PR9/AR31, and the window tests use them to find tree nodes and follow the selection.
 */
#include "shell/db.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/costruttore.h"
#include "timing/frmTempiManuale.h"
#include "timing/ricerca_tempi.h"
#include "timing/vista_foglio_tempi.h"

#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

// Lets the reasons be stored in a QVariant, which addColumn and QFETCH need; the macro has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(MotiviRilevamento)

namespace {

// Skill tests of one minute at seconds, 1 point a second, a missing time scoring 0, so each
// crew's average is plain to see. T4 is not done: nothing of it is searched.
struct Scena {
    // Database ids of T1 to T4, by index from 0: t[2] is T3.
    qint32 t[4] = {};
    // Database ids of the crews in creation order, which is not their number: e[3] is crew 1500
    // and e[4] is crew 7.
    qint32 e[5] = {};
};

// Needs a live AmbienteTest, since it writes to the database. The order of the writes matters:
// some records are written once and then overwritten.
Scena scena()
{
    Scena s;
    const qint32 idMan = fixture::manifestazione({{"PenProNonSvo", 1}, {"NumPenProNonSvo", 0}});
    ImpostaManifestazioneCorrente(idMan);
    for (int i = 0; i < 4; ++i)
        s.t[i] = fixture::prova(idMan, {{"Nom", QStringLiteral("T%1").arg(i + 1)}, {"Svo", i < 3}});
    // 1500 tries a number of four digits; 7 goes to the crew that must not appear in the list.
    const int numeri[5] = {1, 2, 3, 1500, 7};
    for (int i = 0; i < 5; ++i) s.e[i] = fixture::equipaggio(idMan, {{"Num", numeri[i]}});
    // Writes one crew's times on the three tests that are done, each starting at 10:00:00. An
    // arrival at 10:01:10 takes 70 seconds against 60, so it scores 10.
    auto tempi = [&](int e, const QStringList &arrivi) {
        for (int p = 0; p < 3; ++p) fixture::tempi(s.e[e], s.t[p], "10:00:00:00", arrivi[p]);
    };
    // Penalties 0, 10, 100: average 10, threshold 25.
    tempi(0, {"10:01:00:00", "10:01:10:00", "10:02:40:00"});
    // Missing times score 0 here; the inverted test 540: average 0.
    fixture::tempi(s.e[1], s.t[0], "", "");
    // An UPDATE changes nothing unless the row exists, so this relies on the earlier fixture calls
    // having made the record of crew 2 on T2. With a Null start and an empty arrival, just the
    // start is expected in the list.
    db::esegui("UPDATE Rilevamenti SET TPar=NULL, TArr='' WHERE IDEqu_FK=? AND IDPro_FK=?",
               {s.e[1], s.t[1]});
    // The arrival is ten minutes before the start: 600 seconds apart, less the 60 due, gives 540.
    // With an average of 0 the threshold is 0 too, so this penalty is over it.
    fixture::tempi(s.e[1], s.t[2], "10:00:00:00", "09:50:00:00");
    // Across midnight: 23:59 to 00:01 is two minutes, yet the arrival is not after the start.
    tempi(2, {"10:01:00:00", "10:01:00:00", "10:01:00:00"});
    // Replaces the T1 times written by the line before, so it must follow it. 120 seconds against
    // 60 score 60, over the threshold of 0 that comes from 0, 0, 60.
    fixture::tempi(s.e[2], s.t[0], "23:59:00:00", "00:01:00:00");
    // A number beyond 999, penalties 10, 10, 100.
    tempi(3, {"10:01:10:00", "10:01:10:00", "10:02:40:00"});
    // 10, 10, 25: the 25 is exactly 2.5 times the average and is not listed.
    tempi(4, {"10:01:10:00", "10:01:10:00", "10:01:25:00"});
    return s;
}

// One line for each node, indented by 0, 2 or 4 blanks for crew, test and time, holding the key, a
// blank and the text. A node in the wrong place or under the wrong parent therefore breaks the
// comparison.
QStringList albero(const std::vector<EquipaggioSospetto> &lista)
{
    QStringList righe;
    for (const EquipaggioSospetto &e : lista) {
        righe << e.nodo.chiave + " " + e.nodo.testo;
        for (const ProvaSospetta &p : e.prove) {
            righe << "  " + p.nodo.chiave + " " + p.nodo.testo;
            for (const NodoRicerca &m : p.motivi) righe << "    " + m.chiave + " " + m.testo;
        }
    }
    return righe;
}

// Expects one record for the pair: with two, the query has no order and either id could come back.
qint32 idRil(qint32 e, qint32 p)
{
    return db::valore("SELECT IDRil FROM Rilevamenti WHERE IDEqu_FK=? AND IDPro_FK=?", {e, p}).toInt();
}

// Reads record ids from the database, so it must run after scena() and before a test adds a second
// record for the same pair. Crew 7 is left out because its 25 is not over its threshold.
QStringList atteso(const Scena &s)
{
    // Builds a key from scene indexes. With ids 5, 9 and 31, k(0, 2, "/AR") gives /EQ5/PR9/AR31. A
    // side needs a test as well, because the record is looked up through s.t[p].
    auto k = [&](int e, int p = -1, const char *lato = nullptr) {
        QString c = QStringLiteral("/EQ%1").arg(s.e[e]);
        if (p >= 0) c += QStringLiteral("/PR%1").arg(s.t[p]);
        if (lato) c += QLatin1String(lato) + QString::number(idRil(s.e[e], s.t[p]));
        return c;
    };
    // The bracket after a crew's name is its average, which here matches the middle penalty and
    // not the arithmetic mean: 0, 10, 100 show 10. T2 of crew 1, with penalty 10, stays under 25
    // and has no row.
    return {k(0) + " 1 Cognome1  [10]",
            "  " + k(0, 2) + " T3",
            "    " + k(0, 2, "/PA") + " Partenza [Fuori Media]",
            "    " + k(0, 2, "/AR") + " Arrivo [Fuori Media]",
            k(1) + " 2 Cognome2  [0]",
            "  " + k(1, 0) + " T1",
            "    " + k(1, 0, "/PA") + " Partenza [Mancante]",
            "    " + k(1, 0, "/AR") + " Arrivo [Mancante]",
            "  " + k(1, 1) + " T2",
            "    " + k(1, 1, "/PA") + " Partenza [Mancante]",
            "  " + k(1, 2) + " T3",
            "    " + k(1, 2, "/PA") + " Partenza [Arrivo<Partenza]",
            "    " + k(1, 2, "/AR") + " Arrivo [Arrivo<Partenza]",
            k(2) + " 3 Cognome3  [0]",
            "  " + k(2, 0) + " T1",
            "    " + k(2, 0, "/PA") + " Partenza [Arrivo<Partenza]",
            "    " + k(2, 0, "/AR") + " Arrivo [Arrivo<Partenza]",
            k(3) + " 1500 Cognome4  [10]",
            "  " + k(3, 2) + " T3",
            "    " + k(3, 2, "/PA") + " Partenza [Fuori Media]",
            "    " + k(3, 2, "/AR") + " Arrivo [Fuori Media]"};
}

// The key is kept in the user role of column 0. A null item gives an empty string, so a lost
// selection fails a comparison instead of crashing.
QString chiave(QTreeWidgetItem *n) { return n ? n->data(0, Qt::UserRole).toString() : QString(); }

// Walks the whole tree, collapsed branches included, and returns null when the key is not there,
// which the tests also use to prove that a node is gone.
QTreeWidgetItem *nodo(QTreeWidget *t, const QString &k)
{
    for (QTreeWidgetItemIterator it(t); *it; ++it)
        if (chiave(*it) == k) return *it;
    return nullptr;
}

} // namespace

// The search for missing and wrong times: the reasons of a record, the list over a whole event,
// the way back to the node the user was on, and the manual entry window that shows the list.
class TestRicercaTempi : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row. The interval is the time
    // within which Qt joins key presses into one search in a view.
    void init() { QApplication::setKeyboardInputInterval(0); }

    // The expected pair holds the reason for the start first, then the one for the arrival.
    void motivi_data()
    {
        QTest::addColumn<QVariant>("par");
        QTest::addColumn<QVariant>("arr");
        QTest::addColumn<float>("penalita");
        QTest::addColumn<MotiviRilevamento>("atteso");
        // An invalid QVariant stands for a database Null, which the rule tells apart from an empty
        // or blank text.
        const QVariant nullo;
        using M = Motivo;
        QTest::newRow("both Null") << nullo << nullo << 0.f << MotiviRilevamento{M::Mancante, M::Mancante};
        // When one side is Null, a blank text on the other side gets no reason of its own; the
        // next row checks the mirror case.
        QTest::newRow("Null start, empty arrival") << nullo << QVariant("") << 0.f
                                                   << MotiviRilevamento{M::Mancante, M::Nessuno};
        QTest::newRow("blank start, Null arrival") << QVariant("  ") << nullo << 0.f
                                                   << MotiviRilevamento{M::Nessuno, M::Mancante};
        // With no Null involved, blank texts count as missing on both sides.
        QTest::newRow("both blank") << QVariant(" ") << QVariant("") << 0.f
                                    << MotiviRilevamento{M::Mancante, M::Mancante};
        // A penalty of 25 against a threshold of 25 is not over it, so nothing is reported even
        // though the arrival is an hour before the start: the order of the times matters only past
        // the threshold.
        QTest::newRow("at the threshold") << QVariant("10:00:00:00") << QVariant("09:00:00:00")
                                          << 25.f << MotiviRilevamento{};
        // Equal times fall under the same reason as an arrival before the start, so the arrival
        // must be strictly later to be judged out of average.
        QTest::newRow("equal times over it") << QVariant("10:00:00:00") << QVariant("10:00:00:00")
                                             << 26.f
                                             << MotiviRilevamento{M::ArrivoPrimaPartenza,
                                                                  M::ArrivoPrimaPartenza};
        QTest::newRow("out of average") << QVariant("10:00:00:00") << QVariant("10:05:00:00")
                                        << 26.f << MotiviRilevamento{M::FuoriMedia, M::FuoriMedia};
    }
    void motivi()
    {
        QFETCH(QVariant, par);
        QFETCH(QVariant, arr);
        QFETCH(float, penalita);
        QFETCH(MotiviRilevamento, atteso);
        // The penalty is passed as a callable, not as a number, while the threshold stays at 25
        // for all the rows.
        QVERIFY(MotiviDi(par, arr, [&] { return penalita; }, 25.f) == atteso);
    }

    // Averages are written with a decimal comma, at most three decimals and no trailing zeros.
    void testi()
    {
        AmbienteTest env(false);
        QCOMPARE(TestoMedia(10.f), "10");
        QCOMPARE(TestoMedia(0.f), "0");
        QCOMPARE(TestoMedia(2.5f), "2,5");
        QCOMPARE(TestoMedia(1.f / 3.f), "0,333");
        // 0.0625 is exact in binary: the half goes to the even digit.
        QCOMPARE(TestoMedia(0.0625f), "0,062");
        // Halfway between 0,187 and 0,188, where the even digit is the upper one. With the check
        // before it, this rules out rounding halves always up or always down.
        QCOMPARE(TestoMedia(0.1875f), "0,188");
    }

    // The keys to try when a node may have gone: the full key first, then its parents, by cutting
    // the last part each time. An empty key leaves nothing to try.
    void chiaviRipristino()
    {
        QCOMPARE(ChiaviRipristino(""), QStringList());
        QCOMPARE(ChiaviRipristino("/EQ5"), QStringList{"/EQ5"});
        QCOMPARE(ChiaviRipristino("/EQ5/PR9"), (QStringList{"/EQ5/PR9", "/EQ5"}));
        QCOMPARE(ChiaviRipristino("/EQ5/PR9/AR31"), (QStringList{"/EQ5/PR9/AR31", "/EQ5/PR9", "/EQ5"}));
    }

    void ricercaSuTuttaLaManifestazione()
    {
        AmbienteTest env;
        const Scena s = scena();
        QStringList fasi;
        // The callback gets a label, the value reached and the maximum; each call is kept as one
        // string so the phases can be checked in order.
        const auto lista = CercaTempiMancanti(
            [&](const QString &etichetta, int v, int m) { fasi << QStringLiteral("%1 %2/%3").arg(etichetta).arg(v).arg(m); });
        QCOMPARE(albero(lista), atteso(s));
        // The averages advance by crew, so the first of five is 20%.
        QCOMPARE(fasi.first(), "Calcolo Medie... 20% 1/5");
        QVERIFY(fasi.contains("Calcolo Medie... 100% 5/5"));
        // The search itself advances by record: five crews on three done tests make 15.
        QCOMPARE(fasi.last(), "Ricerca Tempi... 100% 15/15");
    }

    // The list comes from the event's reading, not from a join sorted by SQLite: records the
    // scoring's one-per-crew-and-test view leaves out, and times it reads otherwise, are still
    // listed as stored.
    void ricercaSuRilevamentiInsoliti_data()
    {
        QTest::addColumn<int>("caso");
        QTest::newRow("a second record of a crew and test, listed in its test's place") << 0;
        QTest::newRow("an arrival of blanks is missing") << 1;
        QTest::newRow("another event's crew on a test of this one") << 2;
        QTest::newRow("a crew numbered 65536 past another, judged by its own records") << 3;
    }
    // Starts from the plain scene's list, then each case changes the database and the expected
    // rows together.
    void ricercaSuRilevamentiInsoliti()
    {
        QFETCH(int, caso);
        AmbienteTest env;
        const Scena s = scena();
        // Taken before the switch, while each crew and test still has a single record for idRil()
        // to find.
        QStringList attese = atteso(s);
        switch (caso) {
        case 0: {
            // Its penalty is the first record's (10): the average of 10, 10, 10, 100 stays 10.
            const qint32 id = fixture::inserisci(
                "Rilevamenti", {{"IDEqu_FK", s.e[3]}, {"IDPro_FK", s.t[0]}, {"TPar", "10:00:00:00"}, {"TArr", ""}});
            // The new rows go just before crew 1500's T3, where T1 belongs; that T1 had no row
            // until now.
            const int t3 = int(attese.indexOf(QStringLiteral("  /EQ%1/PR%2 T3").arg(s.e[3]).arg(s.t[2])));
            attese.insert(t3, QStringLiteral("    /EQ%1/PR%2/AR%3 Arrivo [Mancante]").arg(s.e[3]).arg(s.t[0]).arg(id));
            // Inserted at the same index as the row before, which it pushes down, so the test ends
            // up above its arrival.
            attese.insert(t3, QStringLiteral("  /EQ%1/PR%2 T1").arg(s.e[3]).arg(s.t[0]));
            break;
        }
        case 1: {
            // Scored as present, the blanks make T1's penalty the largest: the average stays 0.
            db::esegui("UPDATE Rilevamenti SET TArr='   ' WHERE IDEqu_FK=? AND IDPro_FK=?", {s.e[2], s.t[0]});
            const int pa = int(attese.indexOf(QStringLiteral("    /EQ%1/PR%2/PA%3 Partenza [Arrivo<Partenza]")
                                                  .arg(s.e[2]).arg(s.t[0]).arg(idRil(s.e[2], s.t[0]))));
            // The start row becomes the missing arrival, and the old arrival row just after it is
            // dropped: two rows turn into one.
            attese[pa] = QStringLiteral("    /EQ%1/PR%2/AR%3 Arrivo [Mancante]").arg(s.e[2]).arg(s.t[0]).arg(idRil(s.e[2], s.t[0]));
            attese.removeAt(pa + 1);
            break;
        }
        // The record points to a test of this event but to a crew of another, and both its times
        // are empty. The expected list is left unchanged, so it must not show up.
        case 2: {
            const qint32 altra = fixture::manifestazione();
            const qint32 estraneo = fixture::equipaggio(altra, {{"Num", 4}});
            fixture::inserisci("Rilevamenti", {{"IDEqu_FK", estraneo}, {"IDPro_FK", s.t[0]}, {"TPar", ""}, {"TArr", ""}});
            break;
        }
        // 65537 is 65536 + 1, so a number cut to 16 bits would be taken for crew 1 and mix the
        // records of the two.
        case 3: {
            // Penalties 0, 10, 10: average 10, its own arrival missing. Crew 1 keeps its own
            // outlier, listed under its own number, and this one comes last, under 65537.
            const qint32 e = fixture::equipaggio(db::valore("SELECT IDMan_FK FROM Prove WHERE IDPro=?", {s.t[0]}).toInt(),
                                                 {{"Num", 65537}, {"Cog", "Zeta"}});
            // A missing arrival is listed whatever the threshold; the two penalties of 10 below
            // stay under 25 and add no rows.
            fixture::tempi(e, s.t[0], "10:00:00:00", "");
            fixture::tempi(e, s.t[1], "10:00:00:00", "10:01:10:00");
            fixture::tempi(e, s.t[2], "10:00:00:00", "10:01:10:00");
            attese << QStringLiteral("/EQ%1 65537 Zeta  [10]").arg(e)
                   << QStringLiteral("  /EQ%1/PR%2 T1").arg(e).arg(s.t[0])
                   << QStringLiteral("    /EQ%1/PR%2/AR%3 Arrivo [Mancante]").arg(e).arg(s.t[0]).arg(idRil(e, s.t[0]));
            break;
        }
        }
        QCOMPARE(albero(CercaTempiMancanti()), attese);
    }

    void finestraSenzaProveSvolte()
    {
        AmbienteTest env;
        scena();
        // Must come before the search, which then finds no test to work on and has to answer with
        // a message, leaving the tree hidden and the button's caption as it was.
        db::esegui("UPDATE Prove SET Svo=0");
        frmTempiManuale w;
        w.show();
        auto *cmd = w.findChild<QPushButton *>("cmdTempiMancanti");
        cmd->click();
        QCOMPARE(env.messaggi.ultimo().titolo, "Impossibile Cercare Tempi Errati/Mancanti");
        QCOMPARE(env.messaggi.ultimo().testo, "Nessuna Prova Svolta");
        QCOMPARE(env.messaggi.ultimo().icona, Icona::Esclamazione);
        // isHidden() tells whether the widget itself is hidden, whatever the state of its parents.
        QVERIFY(w.findChild<QTreeWidget *>("treeEq")->isHidden());
        QCOMPARE(cmd->text(), "Cerca Tempi Errati/Mancanti");
    }

    void finestraNienteDaElencare()
    {
        AmbienteTest env;
        scena();
        // Every record now takes exactly 60 seconds: penalties and averages are 0, and 0 is not
        // over a threshold of 0.
        db::esegui("UPDATE Rilevamenti SET TPar='10:00:00:00', TArr='10:01:00:00'");
        frmTempiManuale w;
        w.show();
        auto *cmd = w.findChild<QPushButton *>("cmdTempiMancanti");
        cmd->click();
        QCOMPARE(env.messaggi.ultimo().titolo, "Nessu Tempo Mancante Trovato");
        QCOMPARE(env.messaggi.ultimo().testo, "Ogni Equipaggio ha Tutti i Rilevamenti e Corretti");
        QCOMPARE(env.messaggi.ultimo().icona, Icona::Informazione);
        QVERIFY(w.findChild<QTreeWidget *>("treeEq")->isHidden());
        QCOMPARE(cmd->text(), "Cerca Tempi Errati/Mancanti");
        QVERIFY(w.findChild<QWidget *>("frmRicerca")->isHidden());
    }

    // The list leads to the record; a correction runs the search again and the selection goes to
    // what is still listed of the crew.
    void finestraCorrezioneDallaLista()
    {
        AmbienteTest env;
        const Scena s = scena();
        frmTempiManuale w;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto *cmd = w.findChild<QPushButton *>("cmdTempiMancanti");
        auto *tree = w.findChild<QTreeWidget *>("treeEq");
        auto *lstEq = w.findChild<QTreeWidget *>("lstEq");
        QTableView *grT = w.foglio()->grigliaTempi();
        // Starts from another row, so that the later move to the first crew can come only from the
        // click in the list.
        lstEq->setCurrentItem(lstEq->topLevelItem(4));

        cmd->click();
        QVERIFY(tree->isVisible());
        QCOMPARE(cmd->text(), "Nascondi Lista");
        // Four of the five crews have something to list.
        QCOMPARE(tree->topLevelItemCount(), 4);
        // The crew chosen in the window has no node here, so the first one listed is selected.
        QCOMPARE(chiave(tree->currentItem()), QStringLiteral("/EQ%1").arg(s.e[0]));
        QVERIFY(!tree->currentItem()->isExpanded());

        const QString ar = QStringLiteral("/EQ%1/PR%2/AR%3").arg(s.e[0]).arg(s.t[2]).arg(idRil(s.e[0], s.t[2]));
        QTreeWidgetItem *n = nodo(tree, ar);
        QVERIFY(n);
        tree->setCurrentItem(n);
        // Setting the current item does not emit itemClicked, so the click is signalled by hand.
        emit tree->itemClicked(n, 0);
        QCOMPARE(lstEq->currentItem(), lstEq->topLevelItem(0));
        // Row 2 is T3, and the arrival node leads to the column of the arrival time.
        QCOMPARE(grT->currentIndex().row(), 2);
        QCOMPARE(grT->currentIndex().column(), int(ColTPassaggio));

        // 10:01:00 makes T3 exact: penalties 0, 10, 0, so now T2 is over the average of 0.
        QVERIFY(w.foglio()->modificaCella(2, ColTPassaggio, "10010000"));
        // Waits, because the new search may finish after the edit returns. T3 is no longer listed,
        // so its arrival and test keys find nothing and the selection falls back to the crew.
        QTRY_COMPARE(chiave(tree->currentItem()), QStringLiteral("/EQ%1").arg(s.e[0]));
        QVERIFY(tree->isVisible());
        QVERIFY(!nodo(tree, ar));
        // T2 still scores 10, which was under the old threshold of 25 but is over the new one of
        // 0.
        QVERIFY(nodo(tree, QStringLiteral("/EQ%1/PR%2").arg(s.e[0]).arg(s.t[1])));
        QCOMPARE(tree->topLevelItem(0)->text(0), "1 Cognome1  [0]");

        // The second crew's missing start of T1, typed from its node.
        const QString pa = QStringLiteral("/EQ%1/PR%2/PA%3").arg(s.e[1]).arg(s.t[0]).arg(idRil(s.e[1], s.t[0]));
        // Looked up again by key, since the search has run since the last node was found.
        n = nodo(tree, pa);
        tree->setCurrentItem(n);
        emit tree->itemClicked(n, 0);
        QCOMPARE(lstEq->currentItem(), lstEq->topLevelItem(1));
        QCOMPARE(grT->currentIndex().column(), int(ColTempoStart));
        // Typed without separators: the eight digits stand for 10:00:00:00.
        QVERIFY(w.foglio()->modificaCella(0, ColTempoStart, "10000000"));
        // The arrival is still missing: the test node is chosen.
        QTRY_COMPARE(chiave(tree->currentItem()), pa.left(pa.lastIndexOf('/')));

        // With the list open, the same button closes it; the nodes stay in the hidden tree.
        cmd->click();
        QVERIFY(tree->isHidden());
        QCOMPARE(cmd->text(), "Cerca Tempi Errati/Mancanti");
        QVERIFY(tree->topLevelItemCount() > 0);
    }
};

// The moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file.
TARVO_TEST_MAIN(TestRicercaTempi)
#include "tst_ricerca_tempi.moc"
