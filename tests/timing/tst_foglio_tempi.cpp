/*
 * Tests a crew's time sheet on a database, without opening a window. The data-driven slots check
 * single steps: laying out typed digits, choosing where a time is copied along a chain, and
 * turning one row into net time, deviation, penalty and style. The other slots build an event with
 * scena and load its crew into FoglioTempi; they edit cells through modifica and compare the saved
 * records, or compare the computed penalties with the scoring engine. AmbienteTest is created
 * before the fixtures, which write to the database.
 */
#include "scoring/penalita.h"
#include "shell/db.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/costruttore.h"
#include "timing/catena_prove.h"
#include "timing/foglio_tempi.h"
#include "timing/formato_orario.h"
#include "timing/penalita_foglio.h"

// The data tables below carry these two types as columns, through the Qt metatype system; the
// macro has to stand outside a namespace.
Q_DECLARE_METATYPE(std::vector<CopiaConcatenata>)
Q_DECLARE_METATYPE(RigaFoglio)

namespace {

// One crew of a fresh current event with the given tests, each {Tip, chained to the one before}.
struct Scena {
    qint32 idMan = 0;
    qint32 idEqu = 0;
    // In creation order, so the index of a test here is also its row in the sheet.
    std::vector<qint32> prove;
};

Scena scena(const QVariantMap &evento, const QList<QPair<QString, bool>> &prove,
            const QVariantMap &equipaggio = {})
{
    Scena s;
    s.idMan = fixture::manifestazione(evento);
    ImpostaManifestazioneCorrente(s.idMan);
    // ConA holds the id of the test before, or 0 for none. The first test has nothing before it,
    // so its flag is ignored.
    for (const auto &[tip, concatenata] : prove)
        s.prove.push_back(fixture::prova(
            s.idMan, {{"Tip", tip}, {"ConA", concatenata && !s.prove.empty() ? s.prove.back() : 0}}));
    s.idEqu = fixture::equipaggio(s.idMan, equipaggio);
    return s;
}

// Gives one "start|arrival" string per record, by test id, which the tests expect to follow the
// creation order in scena. A Null and an empty time both read as nothing beside the bar.
QStringList tempiSalvati(qint32 idEqu)
{
    QStringList t;
    QSqlQuery q = db::esegui("SELECT TPar, TArr FROM Rilevamenti WHERE IDEqu_FK=? ORDER BY IDPro_FK",
                             {idEqu});
    while (q.next()) t << q.value(0).toString() + "|" + q.value(1).toString();
    return t;
}

// Times and additional penalty are variants so that a table row can pass a Null as well as a text.
RigaFoglio riga(const QString &tip, const QString &tem, const QVariant &par, const QVariant &arr,
                const QVariant &penAgg = 0)
{
    RigaFoglio r;
    r.tip = tip;
    r.tem = tem;
    r.tPar = par;
    r.tArr = arr;
    r.penAgg = penAgg;
    return r;
}

} // namespace

// The crew time sheet without widgets: the layout of typed digits, the chained-copy rules, the
// writes of an edit, and the live penalties on the event's scoring rules.
class TestFoglioTempi : public QObject {
    Q_OBJECT
private slots:
    void formattaOrario_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("atteso");
        // Digits fill the pairs from the right, hundredths last: 930 is 9 seconds and 30
        // hundredths, not half past nine.
        QTest::newRow("three digits") << "930" << "00:00:09:30";
        QTest::newRow("seven digits") << "9300000" << "09:30:00:00";
        QTest::newRow("eight digits") << "10000000" << "10:00:00:00";
        QTest::newRow("nine digits keep the extra one in the hours") << "123456789" << "123:45:67:89";
        QTest::newRow("empty stays empty") << "" << "";
        QTest::newRow("a stored time is unchanged") << "10:02:01:50" << "10:02:01:50";
        QTest::newRow("not all digits is unchanged") << "12a4" << "12a4";
    }
    void formattaOrario()
    {
        QFETCH(QString, testo);
        QFETCH(QString, atteso);
        QCOMPARE(FormattaOrario(testo), atteso);
    }

    void copieConcatenate_data()
    {
        QTest::addColumn<QString>("prove"); // one letter per test: A = PA, M = PM, C = CO; lower case = not chained
        QTest::addColumn<int>("riga");
        QTest::addColumn<bool>("arrivo");
        // The expected copies in order: a row, and whether the time lands in its arrival (true) or
        // its start (false).
        QTest::addColumn<std::vector<CopiaConcatenata>>("attese");
        using V = std::vector<CopiaConcatenata>;
        // The first row is marked as chained, yet there is no row before it to take the arrival.
        QTest::newRow("start of first row") << "AA" << 0 << false << V{};
        QTest::newRow("arrival of last row") << "aA" << 1 << true << V{};
        QTest::newRow("start of unchained PA") << "aa" << 1 << false << V{};
        // The arrival of CO row 0, the start of row 1 and the start of CO row 3 are one moment, so
        // typing the second fills the other two. Row 2 lies between them and is left alone.
        QTest::newRow("start of chained PA: arrival before, next chained CO")
            << "cAMC" << 1 << false << V{{0, true}, {3, false}};
        QTest::newRow("start of chained PM, next CO not chained")
            << "aMc" << 1 << false << V{{0, true}};
        // A CO starts where the CO before it arrived, not where the previous row did: row 3 looks
        // back past row 2 to the arrival of row 0, then also sets the start of chained row 1.
        QTest::newRow("start of chained CO: earlier CO arrival, row after it")
            << "cAaC" << 3 << false << V{{0, true}, {1, false}};
        QTest::newRow("start of chained CO: row after earlier CO not chained")
            << "caaC" << 3 << false << V{{0, true}};
        // The row after the earlier CO is the edited row itself, so it is not listed a second
        // time.
        QTest::newRow("start of chained CO right after a CO") << "cC" << 1 << false << V{{0, true}};
        // Rows 0 and 1 are both PA, so there is no CO arrival to match although row 2 is chained.
        QTest::newRow("start of chained CO without an earlier CO copies nothing")
            << "aAC" << 2 << false << V{};
        QTest::newRow("arrival of CO, next CO chained") << "cC" << 0 << true << V{{1, false}};
        QTest::newRow("arrival of CO, next CO not chained") << "cc" << 0 << true << V{};
        // The same link as above seen from its other end: the arrival of row 0 reaches the start
        // of the next row and that of the next CO.
        QTest::newRow("arrival of CO, next PA chained and a later CO chained")
            << "cAaC" << 0 << true << V{{1, false}, {3, false}};
        // An unchained row refuses its own copy but does not stop the search for the later CO.
        QTest::newRow("arrival of CO, next PA not chained, later CO chained")
            << "caC" << 0 << true << V{{2, false}};
        QTest::newRow("arrival of PA, next chained PA") << "aA" << 0 << true << V{{1, false}};
        // A chained CO takes its start from a CO's arrival, so the arrival of a PA just before it
        // does not count.
        QTest::newRow("arrival of PA, next chained CO copies nothing") << "aC" << 0 << true << V{};
    }
    void copieConcatenate()
    {
        QFETCH(QString, prove);
        QFETCH(int, riga);
        QFETCH(bool, arrivo);
        QFETCH(std::vector<CopiaConcatenata>, attese);
        std::vector<ProvaInCatena> catena;
        for (QChar c : prove) {
            // The letter gives the kind and its case the chain flag; a letter other than A or M
            // becomes CO.
            const QChar t = c.toUpper();
            catena.push_back({t == 'A' ? TipoProva::PA : t == 'M' ? TipoProva::PM : TipoProva::CO,
                              c.isUpper()});
        }
        const auto copie = CopieConcatenate(catena, riga, arrivo);
        QCOMPARE(copie.size(), attese.size());
        // The size check above leaves the slot on a mismatch, so both indexes stay in range. The
        // order of the copies counts too.
        for (size_t i = 0; i < copie.size(); ++i) {
            QCOMPARE(copie[i].riga, attese[i].riga);
            QCOMPARE(copie[i].arrivo, attese[i].arrivo);
        }
    }

    // A typed time is laid out, cut to the precision of each test it lands in, and written with
    // its copies; clearing it clears the copies.
    void modificaScriveConCopie()
    {
        AmbienteTest env;
        // Row 0 is a CO, row 1 a chained PA, row 2 a free PA and row 3 a chained CO. PA times are
        // cut to seconds, CO times to minutes.
        const Scena s = scena({{"PrePA", "SEC"}, {"PreCO", "MIN"}},
                              {{"CO", false}, {"PA", true}, {"PA", false}, {"CO", true}});
        FoglioTempi foglio;
        foglio.mostraEquipaggio(s.idEqu, false);
        QCOMPARE(foglio.righe(), 4);

        // 10111213 is laid out as 10:11:12:13. Row 1 loses the hundredths; the copies in the
        // arrival of row 0 and the start of row 3 lose the seconds as well and become 10:11:00:00.
        // The edited row comes first in the returned list.
        QCOMPARE(foglio.modifica(1, ColTempoStart, "10111213"), (std::vector<int>{1, 0, 3}));
        const QStringList attesi = {"|10:11:00:00", "10:11:12:00|", "|", "10:11:00:00|"};
        QCOMPARE(tempiSalvati(s.idEqu), attesi);
        // The rows in memory have to agree with the saved ones without loading the crew again.
        QCOMPARE(foglio.riga(0).tArr.toString(), "10:11:00:00");
        QCOMPARE(foglio.riga(1).tPar.toString(), "10:11:12:00");

        foglio.modifica(1, ColTempoStart, "");
        QCOMPARE(tempiSalvati(s.idEqu), QStringList({"|", "|", "|", "|"}));

        // An emptied additional penalty is stored as the number 0, and the edited row is alone in
        // the list because nothing is copied.
        QCOMPARE(foglio.modifica(2, ColPenAgg, ""), std::vector<int>{2});
        QCOMPARE(db::valore("SELECT PenAgg FROM Rilevamenti WHERE IDEqu_FK=? AND IDPro_FK=?",
                            {s.idEqu, s.prove[2]}),
                 QVariant(0));
        // A refused edit returns no rows: the test's name cannot be changed here, and 1a is not a
        // number.
        QVERIFY(foglio.modifica(0, ColNomeProva, "x").empty());
        QVERIFY(foglio.modifica(2, ColPenAgg, "1a").empty());
    }

    // The correction window's sheet: the time as typed, no precision cut, no copies.
    void modificaSenzaTaglioNeCopie()
    {
        AmbienteTest env;
        const Scena s = scena({{"PrePA", "MIN"}}, {{"PA", false}, {"PA", true}});
        // With the default options, MIN would cut the arrival to 10:02:00:00 and the chained
        // second row would take it as its start.
        FoglioTempi foglio({.precisione = false, .copieConcatenate = false, .inAttesa = {}, .correggiInAttesa = {}});
        foglio.mostraEquipaggio(s.idEqu, true);
        QCOMPARE(foglio.modifica(0, ColTPassaggio, "10020157"), std::vector<int>{0});
        QCOMPARE(tempiSalvati(s.idEqu), QStringList({"|10:02:01:57", "|"}));
    }

    // An edit is one transaction: a refused copy leaves the edited time unwritten too, and the
    // rows in memory as they were.
    void scritturaRifiutataNonLasciaMezzeCopie()
    {
        AmbienteTest env;
        const Scena s = scena({{"PrePA", "CEN"}}, {{"PA", false}, {"PA", true}});
        FoglioTempi foglio;
        foglio.mostraEquipaggio(s.idEqu, true);
        // The trigger refuses the update of the second test, where the copy of the first test's
        // arrival lands, so the edit fails on its copy and not on the typed time.
        db::esegui(QStringLiteral("CREATE TRIGGER rifiuta BEFORE UPDATE ON Rilevamenti "
                                  "WHEN NEW.IDPro_FK=%1 BEGIN SELECT RAISE(ABORT, 'rifiutato'); END")
                       .arg(s.prove[1]));
        QVERIFY_THROWS_EXCEPTION(db::Errore, foglio.modifica(0, ColTPassaggio, "10020157"));
        QCOMPARE(tempiSalvati(s.idEqu), QStringList({"|", "|"}));
        QCOMPARE(foglio.riga(0).tArr.toString(), "");
        QCOMPARE(foglio.riga(1).tPar.toString(), "");
    }

    void calcolaTempiRiga_data()
    {
        QTest::addColumn<QVariantMap>("evento");
        QTest::addColumn<bool>("asi");
        QTest::addColumn<RigaFoglio>("riga");
        QTest::addColumn<QString>("netto");
        QTest::addColumn<QString>("scarto");
        QTest::addColumn<QString>("penalita");
        QTest::addColumn<QString>("stile");

        // One point per tenth of a second: 15 hundredths make 1.5 points, a full second makes 10.
        const QVariantMap dec{{"PrePA", "DEC"}, {"PenUniPA", 1}};
        QTest::newRow("DEC, 15 hundredths late gives 1,5")
            << dec << true << riga("PA", "00:02:00", "10:00:00:00", "10:02:00:15")
            << "00:02:00:15" << "00:00:00:15" << "1,5" << "Negativo";
        QTest::newRow("early is Positivo")
            << dec << true << riga("PA", "00:02:00", "10:00:00:00", "10:01:59:00")
            << "00:01:59:00" << "00:00:01:00" << "10" << "Positivo";
        QTest::newRow("exact is Netto")
            << dec << true << riga("PA", "00:02:00", "10:00:00:00", "10:02:00:00")
            << "00:02:00:00" << "00:00:00:00" << "0" << "Netto";
        QTest::newRow("across midnight")
            << dec << true << riga("PA", "00:02:00", "23:59:00:00", "00:01:00:00")
            << "00:02:00:00" << "00:00:00:00" << "0" << "Netto";
        // The net time is the minute between the two, not the 23 hours and 59 minutes of a wrap
        // past midnight.
        QTest::newRow("arrival before start: one minute")
            << dec << true << riga("PA", "00:01:00", "10:01:00:00", "10:00:00:00")
            << "00:01:00:00" << "00:00:00:00" << "0" << "Netto";
        QTest::newRow("hours of one digit keep two places")
            << QVariantMap{{"PrePA", "SEC"}} << true
            << riga("PA", "00:00:00", "10:00:00:00", "13:00:00:00") << "03:00:00:00"
            << "03:00:00:00" << "10800" << "Negativo";
        // Without times the net is zero and the whole two minutes count: 120 seconds are 1200
        // tenths. One time is empty and the other Null, and both are taken as missing.
        QTest::newRow("no times, no fixed penalty: the imposed time is the deviation")
            << dec << true << riga("PA", "00:02:00", "", QVariant()) << "00:00:00:00"
            << "00:02:00:00" << "1200" << "Errato";
        QTest::newRow("no times, capped")
            << QVariantMap{{"PrePA", "DEC"}, {"PenMaxAtt", 1}, {"PenMax", 100}} << true
            << riga("PA", "00:02:00", "", "") << "00:00:00:00" << "00:02:00:00" << "100" << "Errato";
        // The missing arrival counts as zero in the net time, hence 10 hours and a deviation of
        // 9:59, but the penalty is the fixed 300 even with a cap of 100.
        QTest::newRow("missing arrival, fixed penalty never capped")
            << QVariantMap{{"PenProNonSvo", 1}, {"NumPenProNonSvo", 300}, {"PenMaxAtt", 1},
                           {"PenMax", 100}}
            << true << riga("PA", "00:01:00", "10:00:00:00", "") << "10:00:00:00"
            << "09:59:00:00" << "300" << "Errato";
        QTest::newRow("blank start counts as missing")
            << QVariantMap{{"PenProNonSvo", 1}, {"NumPenProNonSvo", 300}} << true
            << riga("PA", "00:01:00", "   ", "10:00:00:00") << "10:00:00:00" << "09:59:00:00"
            << "300" << "Errato";
        // Two seconds at 10 points are exactly the cap of 20; the 5 additional points come on top.
        QTest::newRow("cap equal stays, additional after the cap")
            << QVariantMap{{"PrePA", "SEC"}, {"PenUniPA", 10}, {"PenMaxAtt", 1}, {"PenMax", 20}}
            << true << riga("PA", "00:01:00", "10:00:00:00", "10:01:02:00", 5) << "00:01:02:00"
            << "00:00:02:00" << "25" << "Negativo";
        // Three seconds would cost 30 points and are held at 20.
        QTest::newRow("cap above becomes the cap")
            << QVariantMap{{"PrePA", "SEC"}, {"PenUniPA", 10}, {"PenMaxAtt", 1}, {"PenMax", 20}}
            << true << riga("PA", "00:01:00", "10:00:00:00", "10:01:03:00") << "00:01:03:00"
            << "00:00:03:00" << "20" << "Negativo";
        // The three seconds of deviation are shown but cost nothing for this kind; the 7 is the
        // additional penalty alone.
        QTest::newRow("other kind scores its additional penalty")
            << dec << true << riga("XX", "00:01:00", "10:00:00:00", "10:01:03:00", 7)
            << "00:01:03:00" << "00:00:03:00" << "7" << "Negativo";
        // 2.5 becomes 2, where rounding halves up would give 3.
        QTest::newRow("additional penalty rounds to a whole number")
            << dec << true << riga("PA", "00:01:00", "10:00:00:00", "10:01:00:00", 2.5)
            << "00:01:00:00" << "00:00:00:00" << "2" << "Netto";
        QTest::newRow("Null additional penalty is none")
            << dec << true << riga("PA", "00:01:00", "10:00:00:00", "10:01:00:00", QVariant())
            << "00:01:00:00" << "00:00:00:00" << "0" << "Netto";
        QTest::newRow("25:00:00:00 is not a time")
            << dec << true << riga("PA", "00:01:00", "25:00:00:00", "10:01:00:00") << "?????"
            << "?????" << "?????" << "Errato";
        // With ASIeNONASI on, a non-ASI crew is scored by the NoASI parameters: the same 1.5
        // seconds late are 150 hundredths for it and 1.5 points under the ASI set.
        const QVariantMap dueSerie{{"ASIeNONASI", 1}, {"PrePA", "SEC"}, {"PrePANoASI", "CEN"},
                                   {"PenUniPANoASI", 1}};
        QTest::newRow("non-ASI set")
            << dueSerie << false << riga("PA", "00:01:00", "10:00:00:00", "10:01:01:50")
            << "00:01:01:50" << "00:00:01:50" << "150" << "Negativo";
        QTest::newRow("ASI set")
            << dueSerie << true << riga("PA", "00:01:00", "10:00:00:00", "10:01:01:50")
            << "00:01:01:50" << "00:00:01:50" << "1,5" << "Negativo";
        // The NoASI precision is present but the switch is not, so the non-ASI crew gets 1,5 and
        // not 150.
        QTest::newRow("one set when off")
            << QVariantMap{{"PrePA", "SEC"}, {"PrePANoASI", "CEN"}} << false
            << riga("PA", "00:01:00", "10:00:00:00", "10:01:01:50") << "00:01:01:50"
            << "00:00:01:50" << "1,5" << "Negativo";
    }
    void calcolaTempiRiga()
    {
        QFETCH(QVariantMap, evento);
        QFETCH(bool, asi);
        QFETCH(RigaFoglio, riga);
        QFETCH(QString, netto);
        QFETCH(QString, scarto);
        QFETCH(QString, penalita);
        QFETCH(QString, stile);
        AmbienteTest env;
        const ParametriPunteggio p = LeggiParametri(fixture::manifestazione(evento));
        const RisultatiFoglio r = CalcolaTempiRiga(p, {riga}, asi);
        QCOMPARE(r.righe.size(), size_t(1));
        QCOMPARE(r.righe[0].netto, netto);
        QCOMPARE(r.righe[0].scarto, scarto);
        QCOMPARE(r.righe[0].penalita, penalita);
        QCOMPARE(NomeStile(StileScartoRiga(riga)), stile);
        // The penalty is display text with a decimal comma, so the default locale parses it. An
        // invalid row adds nothing to the total.
        QCOMPARE(r.totale, penalita == "?????" ? 0.0 : QLocale().toDouble(penalita));
    }

    // Every test counts, done or not, and an invalid row is left out of the total; on complete
    // records the sheet gives the very penalty of the scoring engine.
    void totaleESomiglianzaConIlPunteggio()
    {
        AmbienteTest env;
        const Scena s = scena({{"PrePA", "DEC"}, {"PreCO", "CEN"}, {"PenUniCO", 2},
                               {"PenProNonSvo", 1}, {"NumPenProNonSvo", 300}},
                              {{"PA", false}, {"CO", false}, {"PA", false}, {"PA", false}});
        // Row 2 is marked as not done and gets no times, yet it still has to draw the fixed 300.
        db::esegui("UPDATE Prove SET Svo=0 WHERE IDPro=?", {s.prove[2]});
        fixture::tempi(s.idEqu, s.prove[0], "10:00:00:00", "10:01:01:50", 3);
        fixture::tempi(s.idEqu, s.prove[1], "11:00:00:00", "11:00:59:99");
        fixture::tempi(s.idEqu, s.prove[3], "10:00:00:00", "99:00:00:00");
        FoglioTempi foglio;
        foglio.mostraEquipaggio(s.idEqu, false);
        const RisultatiFoglio r =
            CalcolaTempiRiga(LeggiParametri(s.idMan), foglio.tutteLeRighe(), false);
        QCOMPARE(r.righe.size(), size_t(4));
        // Row 0 is 15 tenths plus 3 additional points, 18. Row 1 is one hundredth off at 2 points
        // each, 2. With 300 for row 2 and nothing for the invalid row 3, the total is 320.
        QCOMPARE(r.righe[0].penalita, "18");
        QCOMPARE(r.righe[1].penalita, "2");
        QCOMPARE(r.righe[2].penalita, "300");
        QCOMPARE(r.righe[3].penalita, "?????");
        QCOMPARE(r.totale, 320.0);
        // Rows 0 and 1 are the ones with complete, valid times, where the sheet and the scoring
        // engine have to agree.
        for (int i = 0; i < 2; ++i)
            QCOMPARE(CalcolaPenalita(LeggiParametri(s.idMan), foglio.riga(i), false),
                     PenalitaProva(1, s.prove[size_t(i)], false));
    }
};

TARVO_TEST_MAIN(TestFoglioTempi)
#include "tst_foglio_tempi.moc"
