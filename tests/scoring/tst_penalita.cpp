/*
 * Checks the scoring functions against values worked out by hand. A test writes the event's rules,
 * a crew and its tests to the database, stores start and arrival, and then calls a function that
 * reads those rules from the current event. Each case changes the few settings it is about and
 * leaves the others at the fixture's defaults, so a change to those defaults shifts many expected
 * values. Times are handled in hundredths of a second: one second is 100 and one minute 6000.
 */
#include "scoring/penalita.h"
#include "shell/db.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/costruttore.h"
#include "ritardi.h"

// One crew in one test: the unit rule by kind and precision, the cap, the fixed penalty for a
// missing time, the additional penalty, the non-ASI set; the cut of a time to a precision; the
// signed deviation and the trimmed mean.
class TestPenalita : public QObject {
    Q_OBJECT

    // An event with the given settings made current, one crew (number 1) and one test.
    struct Scena {
        // The keys of the rows just made. PenalitaProva and ScartoProva take the crew by its
        // number and only the test by key, while MediaPenalita takes the crew's key.
        qint32 idMan, idEqu, idPro;
    };
    static Scena scena(const QVariantMap &evento, const QVariantMap &prova = {},
                       const QVariantMap &equipaggio = {})
    {
        Scena s;
        s.idMan = fixture::manifestazione(evento);
        // The event must be current before scoring, because the functions under test are not told
        // which event to use.
        ImpostaManifestazioneCorrente(s.idMan);
        s.idPro = fixture::prova(s.idMan, prova);
        s.idEqu = fixture::equipaggio(s.idMan, equipaggio);
        return s;
    }

private slots:
    void penalitaProva_data()
    {
        QTest::addColumn<QVariantMap>("evento");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QString>("tem");
        QTest::addColumn<QString>("tPar");
        QTest::addColumn<QString>("tArr");
        QTest::addColumn<QVariant>("penAgg");
        QTest::addColumn<bool>("senzaPenAgg");
        QTest::addColumn<double>("atteso");

        const QString par = "10:00:00:00", arr = "10:02:01:50"; // 150 hundredths late on 00:02:00
        const QVariant nulla;
        // Sets code and points of the PA kind only. The points are a QVariant so that a row can
        // pass a whole number or a fraction.
        auto pa = [](const QString &pre, QVariant uni) {
            return QVariantMap{{"PrePA", pre}, {"PenUniPA", uni}};
        };
        // The code sets the unit in which the deviation is counted, and the count is not cut to
        // whole units: 150 hundredths are 1.5 seconds, so 1.5 points.
        QTest::newRow("SEC 1") << pa("SEC", 1) << "PA" << "00:02:00" << par << arr << nulla << false << 1.5;
        // 150 hundredths are 15 tenths, at 2 points each.
        QTest::newRow("DEC 2") << pa("DEC", 2) << "PA" << "00:02:00" << par << arr << nulla << false << 30.0;
        QTest::newRow("CEN 1") << pa("CEN", 1) << "PA" << "00:02:00" << par << arr << nulla << false << 150.0;
        // 150 / 6000 = 0.025 minutes, times 10 points gives 0.25. Rounding to whole minutes would
        // give 0.
        QTest::newRow("MIN 10") << pa("MIN", 10) << "PA" << "00:02:00" << par << arr << nulla << false << 0.25;
        // The points per unit are rounded to a whole number, and a half goes to the even
        // neighbour: 10.5 becomes 10 and, in the next row, 11.5 becomes 12. The arrival is exactly
        // one second late, so the result is the rounded value itself.
        QTest::newRow("points 10.5 round to 10")
            << pa("SEC", 10.5) << "PA" << "00:02:00" << par << "10:02:01:00" << nulla << false << 10.0;
        QTest::newRow("points 11.5 round to 12")
            << pa("SEC", 11.5) << "PA" << "00:02:00" << par << "10:02:01:00" << nulla << false << 12.0;
        QTest::newRow("PM takes its own pair")
            << QVariantMap{{"PrePM", "DEC"}, {"PenUniPM", 2}} << "PM" << "00:02:00" << par << arr
            << nulla << false << 30.0;
        QTest::newRow("CO takes its own pair")
            << QVariantMap{{"PreCO", "CEN"}, {"PenUniCO", 3}} << "CO" << "00:02:00" << par << arr
            << nulla << false << 450.0;
        // The uncapped result would be 150, so the cap brings it down to 100.
        QTest::newRow("cap 100 at CEN")
            << QVariantMap{{"PrePA", "CEN"}, {"PenMaxAtt", 1}, {"PenMax", 100}} << "PA"
            << "00:02:00" << par << arr << nulla << false << 100.0;
        // The cap limits the time penalty alone. The 5 additional points are added afterwards, or
        // the result would be 0.
        QTest::newRow("cap 0, additional penalty still counts")
            << QVariantMap{{"PenMaxAtt", 1}, {"PenMax", 0}} << "PA" << "00:02:00" << par << arr
            << QVariant(5) << false << 5.0;
        QTest::newRow("cap on but Null counts as 0")
            << QVariantMap{{"PenMaxAtt", 1}, {"PenMax", QVariant()}} << "PA" << "00:02:00" << par
            << arr << nulla << false << 0.0;
        QTest::newRow("cap off ignores PenMax")
            << QVariantMap{{"PenMax", 1}} << "PA" << "00:02:00" << par << arr << nulla << false << 1.5;

        const QVariantMap fissa{{"PenProNonSvo", 1}, {"NumPenProNonSvo", 500}};
        QTest::newRow("missing time 500 + PenAgg 20")
            << fissa << "PA" << "00:02:00" << par << "" << QVariant(20) << false << 520.0;
        // The last flag leaves out the additional penalty: the 20 points are stored but do not
        // count. Here it is the start that is missing, while the row above lacks the arrival.
        QTest::newRow("missing time 500 without additional")
            << fissa << "PA" << "00:02:00" << "" << arr << QVariant(20) << true << 500.0;
        QTest::newRow("fixed penalty is never capped")
            << QVariantMap{{"PenProNonSvo", 1}, {"NumPenProNonSvo", 500}, {"PenMaxAtt", 1},
                           {"PenMax", 100}}
            << "PA" << "00:02:00" << par << "" << nulla << false << 500.0;
        QTest::newRow("fixed penalty Null counts 0")
            << QVariantMap{{"PenProNonSvo", 1}, {"NumPenProNonSvo", QVariant()}} << "PA"
            << "00:02:00" << par << "" << QVariant(3) << false << 3.0;
        // The blank mask is read as midnight, so an arrival at 00:02:00:00 is exactly on time and
        // scores 0. Were it taken as missing, the fixed 500 would apply.
        QTest::newRow("blank start is a present time")
            << fissa << "PA" << "00:02:00" << "  :  :  :  " << "00:02:00:00" << nulla << false << 0.0;

        // From 23:59 to 00:01 is two minutes, not a negative time or almost a whole day.
        QTest::newRow("across midnight")
            << QVariantMap() << "PA" << "00:02:00" << "23:59:00:00" << "00:01:00:00" << nulla
            << false << 0.0;
        // The two times are swapped, but their distance is still 00:02:01:50. Less the imposed two
        // minutes that leaves 150 hundredths, the same 1.5 points as a late arrival.
        QTest::newRow("arrival before start counts its distance")
            << QVariantMap() << "PA" << "00:02:00" << arr << par << nulla << false << 1.5;
        // Without the fixed penalty, two missing times give an elapsed time of 0. The deviation is
        // then the full imposed time, 120 seconds.
        QTest::newRow("no times: deviation is the imposed time")
            << QVariantMap() << "PA" << "00:02:00" << "" << "" << nulla << false << 120.0;
        // The missing arrival counts as midnight: 23:00 to 24:00 is 3600 seconds, less the 120
        // imposed gives 3480.
        QTest::newRow("only the arrival missing: start to midnight")
            << QVariantMap() << "PA" << "00:02:00" << "23:00:00:00" << "" << nulla << false << 3480.0;
        // An unknown kind is not an error: it gives no time penalty and leaves just the 7
        // additional points. The same goes for an unknown precision code in the next row.
        QTest::newRow("lower-case kind scores 0 + PenAgg")
            << QVariantMap() << "pa" << "00:02:00" << par << arr << QVariant(7) << false << 7.0;
        QTest::newRow("lower-case code scores 0 + PenAgg")
            << pa("sec", 1) << "PA" << "00:02:00" << par << arr << QVariant(7) << false << 7.0;
        // 1000 points on 3,000,000 hundredths: beyond 32 bits, exact in 64.
        QTest::newRow("CEN product beyond 32 bits")
            << pa("CEN", 1000) << "PA" << "00:00:00" << "00:00:00:00" << "08:20:00:00" << nulla
            << false << 3e9;
    }
    void penalitaProva()
    {
        QFETCH(QVariantMap, evento);
        QFETCH(QString, tip);
        QFETCH(QString, tem);
        QFETCH(QString, tPar);
        QFETCH(QString, tArr);
        QFETCH(QVariant, penAgg);
        QFETCH(bool, senzaPenAgg);
        QFETCH(double, atteso);
        AmbienteTest env;
        const Scena s = scena(evento, {{"Tip", tip}, {"Tem", tem}}, {{"Omo", "ASI1"}});
        fixture::tempi(s.idEqu, s.idPro, tPar, tArr, penAgg);
        QCOMPARE(PenalitaProva(1, s.idPro, senzaPenAgg), atteso);
    }

    void senzaRilevamento()
    {
        AmbienteTest env;
        const Scena s = scena({}, {{"Tem", "00:02:00"}});
        // The fixture's record is removed, so the row itself is absent and not just its times. The
        // result must match that of empty times: 120 without the fixed penalty, 500 with it.
        db::esegui("DELETE FROM Rilevamenti");
        QCOMPARE(PenalitaProva(1, s.idPro, false), 120.0);
        db::esegui("UPDATE Manifestazioni SET PenProNonSvo=1, NumPenProNonSvo=500");
        QCOMPARE(PenalitaProva(1, s.idPro, false), 500.0);
    }

    // The non-ASI set applies to crews without homologation only when the event asks for it,
    // cap included.
    void serieNonASI_data()
    {
        QTest::addColumn<bool>("asieNonAsi");
        QTest::addColumn<QString>("omo");
        QTest::addColumn<double>("atteso");
        QTest::newRow("off, ASI crew") << false << "ASI 123" << 1.0;
        QTest::newRow("off, non-ASI crew scored alike") << false << "" << 1.0;
        QTest::newRow("on, ASI crew") << true << "ASI 123" << 1.0;
        QTest::newRow("on, blank homologation is non-ASI") << true << "   " << 200.0;
    }
    void serieNonASI()
    {
        QFETCH(bool, asieNonAsi);
        QFETCH(QString, omo);
        QFETCH(double, atteso);
        AmbienteTest env;
        // The crew is 150 hundredths late. The ASI set gives 1.5 points, capped at 1; the non-ASI
        // set gives 150 x 2 = 300, capped at 200. The two caps differ, so the result also shows
        // whose cap was used.
        const Scena s = scena({{"ASIeNONASI", asieNonAsi}, {"PenMaxAtt", 1}, {"PenMax", 1},
                               {"PrePANoASI", "CEN"}, {"PrePMNoASI", "SEC"}, {"PreCONoASI", "SEC"},
                               {"PenUniPANoASI", 2}, {"PenMaxNoASI", 200}},
                              {{"Tem", "00:02:00"}}, {{"Omo", omo}});
        fixture::tempi(s.idEqu, s.idPro, "10:00:00:00", "10:02:01:50");
        QCOMPARE(PenalitaProva(1, s.idPro, false), atteso);
    }

    void fallimenti_data()
    {
        QTest::addColumn<QVariantMap>("evento");
        QTest::addColumn<int>("num");
        QTest::addColumn<bool>("provaEsiste");
        QTest::addColumn<bool>("fallisce");
        QTest::newRow("crew not registered") << QVariantMap() << 9 << true << true;
        QTest::newRow("no such test") << QVariantMap() << 1 << false << true;
        // The scored test is not of the CO kind, yet a Null there still fails the call: the
        // settings of the set in use are read together, not just those of the test's kind.
        QTest::newRow("Null points of a kind not used")
            << QVariantMap{{"PenUniCO", QVariant()}} << 1 << true << true;
        QTest::newRow("Null code of the ASI set")
            << QVariantMap{{"PrePM", QVariant()}} << 1 << true << true;
        QTest::newRow("Null non-ASI set while it is on")
            << QVariantMap{{"ASIeNONASI", 1}} << 1 << true << true;
        // With the set switched off its fields are not read, so the Nulls do no harm. This is the
        // only row that expects no failure.
        QTest::newRow("Null non-ASI set while it is off is not read")
            << QVariantMap{{"PrePANoASI", QVariant()}, {"PenUniPANoASI", QVariant()}} << 1 << true
            << false;
    }
    void fallimenti()
    {
        QFETCH(QVariantMap, evento);
        QFETCH(int, num);
        QFETCH(bool, provaEsiste);
        QFETCH(bool, fallisce);
        AmbienteTest env;
        const Scena s = scena(evento);
        // The fixture makes a single test here, so a key 100 higher matches no row.
        const qint32 idPro = provaEsiste ? s.idPro : s.idPro + 100;
        bool fallito = false;
        // Only a db::Errore counts as the expected failure. An exception of another type is not
        // caught here and fails the test instead of passing for a refusal.
        try {
            PenalitaProva(qint16(num), idPro, false);
        } catch (const db::Errore &) {
            fallito = true;
        }
        QCOMPARE(fallito, fallisce);
    }

    void senzaManifestazione()
    {
        AmbienteTest env;
        // No event has been made current, so there are no rules to read. The functions must throw
        // rather than return a 0 or an empty text that would look like a real result.
        QVERIFY_THROWS_EXCEPTION(db::Errore, PenalitaProva(1, 1, false));
        QVERIFY_THROWS_EXCEPTION(db::Errore, ApplicaPrecisione("12:00:00:00", true, "PA"));
        QVERIFY_THROWS_EXCEPTION(db::Errore, ScartoProva(1, 1));
    }

    void applicaPrecisione_data()
    {
        QTest::addColumn<QVariant>("codice");
        QTest::addColumn<bool>("asieNonAsi");
        QTest::addColumn<bool>("asi");
        QTest::addColumn<QString>("orario");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("atteso");
        const QString t = "12:34:56:78";
        QTest::newRow("MIN") << QVariant("MIN") << false << true << t << "PA" << "12:34:00:00";
        // The time is cut, not rounded: 56 seconds and 78 hundredths stay 56, and the DEC row
        // keeps 70 hundredths instead of going up to 80.
        QTest::newRow("SEC") << QVariant("SEC") << false << true << t << "PA" << "12:34:56:00";
        QTest::newRow("DEC") << QVariant("DEC") << false << true << t << "PA" << "12:34:56:70";
        QTest::newRow("CEN") << QVariant("CEN") << false << true << t << "PA" << t;
        // Codes are compared with their case, so a small-letter code is unknown and gives an empty
        // text, as do a Null code and an unknown kind.
        QTest::newRow("lower-case code") << QVariant("cen") << false << true << t << "PA" << "";
        QTest::newRow("Null code") << QVariant() << false << true << t << "PA" << "";
        QTest::newRow("empty text") << QVariant("CEN") << false << true << "" << "PA" << "";
        QTest::newRow("blank text") << QVariant("CEN") << false << true << "   " << "PA" << "";
        QTest::newRow("other kind") << QVariant("CEN") << false << true << t << "XX" << "";
        // Being a non-ASI crew is not enough to get the other code; the event must also have the
        // separate set switched on, as in the next row.
        QTest::newRow("non-ASI, set off: ASI code")
            << QVariant("DEC") << false << false << t << "PA" << "12:34:56:70";
        QTest::newRow("non-ASI, set on: its own code")
            << QVariant("DEC") << true << false << t << "PA" << "12:34:00:00";
        QTest::newRow("ASI, set on: ASI code")
            << QVariant("DEC") << true << true << t << "PA" << "12:34:56:70";
    }
    void applicaPrecisione()
    {
        QFETCH(QVariant, codice);
        QFETCH(bool, asieNonAsi);
        QFETCH(bool, asi);
        QFETCH(QString, orario);
        QFETCH(QString, tipo);
        QFETCH(QString, atteso);
        AmbienteTest env;
        // The non-ASI code is always MIN: it shows when that set is used.
        scena({{"PrePA", codice}, {"ASIeNONASI", asieNonAsi}, {"PrePANoASI", "MIN"},
               {"PrePMNoASI", "MIN"}, {"PreCONoASI", "MIN"}});
        QCOMPARE(ApplicaPrecisione(orario, asi, tipo), atteso);
    }

    void precisioneASIMaggiore_data()
    {
        QTest::addColumn<QVariant>("asi");
        QTest::addColumn<QVariant>("nonAsi");
        QTest::addColumn<bool>("atteso");
        // The answer is true when the ASI code is at least as fine as the other, so equal codes
        // count as true. From coarse to fine the order is MIN, SEC, DEC, CEN.
        QTest::newRow("CEN, CEN") << QVariant("CEN") << QVariant("CEN") << true;
        QTest::newRow("SEC, DEC") << QVariant("SEC") << QVariant("DEC") << false;
        QTest::newRow("DEC, SEC") << QVariant("DEC") << QVariant("SEC") << true;
        // An empty code ranks level with MIN, so this is a tie and therefore true; the next row
        // puts the empty code on the other side, where SEC beats it.
        QTest::newRow("MIN, empty") << QVariant("MIN") << QVariant() << true;
        QTest::newRow("empty ranks like MIN") << QVariant() << QVariant("SEC") << false;
    }
    void precisioneASIMaggiore()
    {
        QFETCH(QVariant, asi);
        QFETCH(QVariant, nonAsi);
        QFETCH(bool, atteso);
        AmbienteTest env;
        // The non-ASI field counts even with the non-ASI set off.
        scena({{"PreCO", asi}, {"PreCONoASI", nonAsi}});
        QCOMPARE(PrecisioneASIMaggiore("CO"), atteso);
        // An unknown kind throws here, unlike in PenalitaProva and ApplicaPrecisione, which answer
        // with no time penalty and an empty text.
        QVERIFY_THROWS_EXCEPTION(db::Errore, PrecisioneASIMaggiore("XX"));
    }

    void scartoProva_data()
    {
        QTest::addColumn<QString>("tPar");
        QTest::addColumn<QString>("tArr");
        QTest::addColumn<int>("atteso");
        // The result is the imposed time less the elapsed time: 12000 - 11900 = 100, so early is
        // positive and late is negative.
        QTest::newRow("early") << "10:00:00:00" << "10:01:59:00" << 100;
        QTest::newRow("late") << "10:00:00:00" << "10:02:01:00" << -100;
        QTest::newRow("on time") << "10:00:00:00" << "10:02:00:00" << 0;
        // Missing times count as an elapsed time of 0, which leaves the whole imposed time as if
        // the crew were two minutes early.
        QTest::newRow("no times") << "" << "" << 12000;
        QTest::newRow("across midnight") << "23:59:00:00" << "00:01:00:00" << 0;
    }
    void scartoProva()
    {
        QFETCH(QString, tPar);
        QFETCH(QString, tArr);
        QFETCH(int, atteso);
        AmbienteTest env;
        // Neither the precision nor the penalty rules count here.
        const Scena s = scena({{"PrePA", "MIN"}, {"PenProNonSvo", 1}}, {{"Tem", "00:02:00"}});
        // The 50 additional points are stored to show that they do not enter the deviation.
        fixture::tempi(s.idEqu, s.idPro, tPar, tArr, 50);
        QCOMPARE(ScartoProva(1, s.idPro), atteso);
    }

    void mediaPenalita_data()
    {
        QTest::addColumn<QList<int>>("penalita");
        QTest::addColumn<float>("atteso");
        QTest::newRow("no done test") << QList<int>{} << 0.0f;
        QTest::newRow("one") << QList<int>{7} << 7.0f;
        // With two results, dropping the best and the worst would leave nothing to average, so
        // trimming starts from three.
        QTest::newRow("two: plain mean") << QList<int>{4, 6} << 5.0f;
        QTest::newRow("three: best and worst dropped") << QList<int>{4, 6, 20} << 6.0f;
        // One 4 and the 10 are dropped, which leaves (4 + 4) / 2 = 4. Dropping all the results
        // equal to the best would leave none.
        QTest::newRow("ties drop one of each") << QList<int>{4, 4, 4, 10} << 4.0f;
        // The results are not in order, so best and worst must be found by value: without 1 and 5
        // the mean is (3 + 2 + 4) / 3 = 3.
        QTest::newRow("five") << QList<int>{5, 1, 3, 2, 4} << 3.0f;
    }
    void mediaPenalita()
    {
        QFETCH(QList<int>, penalita);
        QFETCH(float, atteso);
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione();
        ImpostaManifestazioneCorrente(idMan);
        const qint32 idEqu = fixture::equipaggio(idMan);
        // Each done test costs its penalty in seconds late; additional penalties never count.
        for (int p : penalita) {
            const qint32 idPro = fixture::prova(idMan, {{"Tem", "00:01:00"}});
            // The 1000 additional points on each test would swamp these small means if they were
            // counted.
            fixture::tempi(idEqu, idPro, PartenzaRitardo, ArrivoInRitardo(p), 1000);
        }
        // A test not done, and a test of another event, stay out.
        const qint32 nonSvolta = fixture::prova(idMan, {{"Svo", 0}});
        // An hour for a test that is not done: if it were counted, even the case with no done
        // tests would no longer give 0.
        fixture::tempi(idEqu, nonSvolta, "10:00:00:00", "11:00:00:00");
        // Making another event does not change the current one, so this test belongs to an event
        // that is not being scored, although the record names the same crew.
        const qint32 altra = fixture::prova(fixture::manifestazione());
        fixture::inserisci("Rilevamenti", {{"IDEqu_FK", idEqu}, {"IDPro_FK", altra},
                                           {"TPar", "10:00:00:00"}, {"TArr", "12:00:00:00"}});
        QCOMPARE(MediaPenalita(idEqu), atteso);
    }

    void mediaConTempiMancanti()
    {
        AmbienteTest env;
        const Scena s = scena({{"PenProNonSvo", 1}, {"NumPenProNonSvo", 300}});
        const qint32 seconda = fixture::prova(s.idMan);
        // The first test has no times and costs the fixed 300; this one is 10 seconds late. Two
        // results are too few to trim, so the fixed penalty counts in full.
        fixture::tempi(s.idEqu, seconda, "10:00:00:00", "10:01:10:00");
        QCOMPARE(MediaPenalita(s.idEqu), 155.0f); // (300 + 10) / 2
    }
};

TARVO_TEST_MAIN(TestPenalita)
#include "tst_penalita.moc"
