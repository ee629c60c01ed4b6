/*
 * Checks the scoring functions against a database that each test fills for itself: an event is
 * created and made current, then crews, tests and times are added, and last the sums are asked
 * for. The functions take the crew's number within the current event, not its row id, so the event
 * must be made current before any of them is called. Failures show up in two ways: as error boxes
 * collected by the test environment, which are counted along with the result, or as a database
 * exception. The table-driven tests take their cases from the function of the same name ending in
 * _data.
 */
#include "scoring/somme.h"
#include "shell/db.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/costruttore.h"
#include "ritardi.h"

// A crew's sums over the chosen tests, its coefficient and its total, and the error box the sums
// show when the crew's data do not allow a value.
class TestSomme : public QObject {
    Q_OBJECT

    static const inline QString titoloErrore = QStringLiteral("Attenzione: Errore nelle Penalità");

    // Crew 1 of a current event with tests whose penalties (SEC, 1 point) are given in seconds.
    static qint32 crewConProve(qint32 idMan, const QList<int> &penalita, const QVariantMap &equ = {})
    {
        // The row id is kept for SQL on the crew's rows; the scoring functions are called with the
        // number 1 instead.
        const qint32 idEqu = fixture::equipaggio(idMan, equ);
        // One new test per penalty, created in list order, so ascending IDPro follows the order of
        // the list.
        for (int p : penalita) {
            const qint32 idPro = fixture::prova(idMan);
            // The start is the same for each test and only the arrival moves, p seconds late, so
            // the penalty comes out as p points.
            fixture::tempi(idEqu, idPro, PartenzaRitardo, ArrivoInRitardo(p));
        }
        return idEqu;
    }

private slots:
    void totale()
    {
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione({{"FatAnn", 1}});
        ImpostaManifestazioneCorrente(idMan);
        const qint32 idEqu = crewConProve(idMan, {10, 20, 30}, {{"Ann", 1930}, {"Omo", "A1"}});
        // OFFSET 1 skips the lowest id and gives the second test, the one that costs 20.
        const qint32 seconda =
            db::valore("SELECT IDPro FROM Prove ORDER BY IDPro LIMIT 1 OFFSET 1").toInt();
        // Only one of the three rows gets additional points, so the additional sum must be 5 and
        // not 15.
        db::esegui("UPDATE Rilevamenti SET PenAgg=5 WHERE IDEqu_FK=? AND IDPro_FK=?",
                   {idEqu, seconda});
        // 10 + 20 + 30 = 60. With the coefficient 1.3 the total is 78 + 5 = 83; multiplying the
        // additional points as well would give 84.5.
        QCOMPARE(SommaPenalitaProve(1, "", true), 60.0);
        QCOMPARE(SommaPenalitaAggiuntive(1, "", true), 5.0);
        QCOMPARE(CoefficienteEquipaggio(1), 1.3);
        // Additional penalties are never multiplied.
        QCOMPARE(PenalitaTotale(1, "", true), 60 * 1.3 + 5);
        QVERIFY(env.messaggi.boxes.isEmpty());
    }

    void coefficiente_data()
    {
        QTest::addColumn<QVariantMap>("evento");
        QTest::addColumn<QVariantMap>("equipaggio");
        QTest::addColumn<QVariant>("fatGruppo"); // invalid: no group; "manca": a missing row
        QTest::addColumn<double>("atteso");
        QTest::addColumn<bool>("errore");
        const QVariantMap anni{{"FatAnn", 1}};
        // Both factors are on here, so these cases show which one wins: the fixed 3 for a crew
        // with a blank Omo, the year for the others.
        const QVariantMap fisso{{"FatAnn", 1}, {"FatNoASI", 1}, {"NumFatNoASI", 3}};
        const QVariant nessuno;
        // The year is a QVariant so that a case can also pass no year at all.
        auto equ = [](QVariant ann, const QString &omo) {
            return QVariantMap{{"Ann", ann}, {"Omo", omo}};
        };
        // The year factor is 1 + (year - 1900) / 100: 1930 gives 1.3 and 1965 gives 1.65. It is
        // not held at 1 from below, as 1899 gives 0.99.
        QTest::newRow("year 1930") << anni << equ(1930, "A") << nessuno << 1.3 << false;
        QTest::newRow("year 1965") << anni << equ(1965, "A") << nessuno << 1.65 << false;
        QTest::newRow("year 1899") << anni << equ(1899, "A") << nessuno << 0.99 << false;
        QTest::newRow("no factor, no group") << QVariantMap() << equ(1930, "A") << nessuno << 1.0 << false;
        QTest::newRow("group factor 2") << QVariantMap() << equ(1930, "A") << QVariant(2.0) << 2.0 << false;
        QTest::newRow("group factor 0 counts 1") << QVariantMap() << equ(1930, "A") << QVariant(0.0) << 1.0 << false;
        // The group factor multiplies the year factor: 1.3 * 2 = 2.6.
        QTest::newRow("year and group") << anni << equ(1930, "A") << QVariant(2.0) << 2.6 << false;
        // The fixed coefficient replaces the year factor; multiplied together they would give 3.9.
        QTest::newRow("fixed, non-ASI") << fisso << equ(1930, "") << nessuno << 3.0 << false;
        QTest::newRow("fixed, ASI crew keeps its year") << fisso << equ(1930, "A") << nessuno << 1.3 << false;
        // An Omo of one space counts as blank, just like the empty one.
        QTest::newRow("fixed without year factor")
            << QVariantMap{{"FatNoASI", 1}, {"NumFatNoASI", 3}} << equ(QVariant(), " ") << nessuno << 3.0 << false;
        QTest::newRow("fixed keeps its fraction")
            << QVariantMap{{"FatNoASI", 1}, {"NumFatNoASI", 2.5}} << equ(1930, "") << nessuno << 2.5 << false;
        // A Null fixed coefficient is taken as 0 and raises no box, unlike a Null group factor,
        // which is ignored with a box.
        QTest::newRow("fixed Null counts 0")
            << QVariantMap{{"FatNoASI", 1}, {"NumFatNoASI", QVariant()}} << equ(1930, "") << nessuno << 0.0 << false;
        // The missing year also drops the group factor: the result is 1.0, not 2.0.
        QTest::newRow("missing year gives 1 and the box") << anni << equ(QVariant(), "A") << QVariant(2.0) << 1.0 << true;
        QTest::newRow("year 0 is missing too") << anni << equ(0, "A") << nessuno << 1.0 << true;
        // The year is missed only where it is used: here the fixed coefficient comes first, and in
        // the next case the year factor is off.
        QTest::newRow("missing year, fixed coefficient needs none") << fisso << equ(QVariant(), "") << nessuno << 3.0 << false;
        QTest::newRow("missing year, year factor off") << QVariantMap() << equ(QVariant(), "A") << nessuno << 1.0 << false;
        // This variant is valid but null, so coefficiente() still creates the group and writes
        // Null into its Fat. A default QVariant would mean no group.
        QTest::newRow("group Fat Null: base and the box") << anni << equ(1930, "A") << QVariant(QMetaType(QMetaType::Double)) << 1.3 << true;
        QTest::newRow("group row missing: base and the box") << anni << equ(1930, "A") << QVariant("manca") << 1.3 << true;
    }
    void coefficiente()
    {
        QFETCH(QVariantMap, evento);
        QFETCH(QVariantMap, equipaggio);
        QFETCH(QVariant, fatGruppo);
        QFETCH(double, atteso);
        QFETCH(bool, errore);
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione(evento);
        ImpostaManifestazioneCorrente(idMan);
        // Three cases: an invalid variant leaves the crew without a group, a string leaves it
        // pointing at 9999, for which no group is created here, and any other value creates a
        // group and stores the value as its factor.
        if (fatGruppo.isValid()) {
            qint32 idGru = 9999;
            if (fatGruppo.typeId() != QMetaType::QString) {
                idGru = fixture::raggruppamento(idMan, "G", 1, 1900, 2000);
                db::esegui("UPDATE Raggruppamenti SET Fat=? WHERE IDGru=?", {fatGruppo, idGru});
            }
            // The link has to be in the map before the crew is created from it below.
            equipaggio.insert("IDGru_FK", idGru);
        }
        // These two surnames reappear in the text of the error box, which names the crew.
        equipaggio.insert("Cog", "Rossi");
        equipaggio.insert("CogNav", "Bianchi");
        fixture::equipaggio(idMan, equipaggio);
        QCOMPARE(CoefficienteEquipaggio(1), atteso);
        // The count is checked first: a failed QCOMPARE leaves the function, so the last box is
        // read only when there is one.
        QCOMPARE(env.messaggi.boxes.size(), errore ? 1 : 0);
        if (errore) {
            const Box &b = env.messaggi.ultimo();
            QCOMPARE(b.icona, Icona::Critico);
            QCOMPARE(b.titolo, titoloErrore);
            QCOMPARE(b.testo, "Errore Nel Calcolo delle Penalità.\r\nControllare i Tempi Inseriti "
                              "dell'Equipaggio n. 1 - Rossi Bianchi");
        }
    }

    // Tests of two days, done or not; each costs 1, 2, 4, 8 seconds and carries that many
    // additional points times 100.
    void selezioneProve_data()
    {
        QTest::addColumn<QString>("giorno");
        QTest::addColumn<bool>("soloSvolte");
        // Since the costs are powers of two, each sum tells exactly which tests were counted: 5 is
        // 1 + 4, the two done; 12 is 4 + 8, the second day.
        QTest::addColumn<double>("prove");
        QTest::addColumn<bool>("errore");
        QTest::newRow("whole event, all") << "" << false << 15.0 << false;
        QTest::newRow("whole event, done") << "" << true << 5.0 << false;
        QTest::newRow("one day, all of it") << "01/06/2024" << false << 3.0 << false;
        QTest::newRow("day typed with one digit") << "2/6/2024" << false << 12.0 << false;
        QTest::newRow("year typed with two digits") << "2/6/24" << false << 12.0 << false;
        QTest::newRow("month by name") << "1 giugno 2024" << false << 3.0 << false;
        // A readable date on which no test falls: the sum is 0 without a box, while text that is
        // no date gives 0 with one.
        QTest::newRow("two digits of another century") << "2/6/44" << false << 0.0 << false;
        QTest::newRow("one day, done") << "02/06/2024" << true << 4.0 << false;
        QTest::newRow("a day without tests") << "03/06/2024" << false << 0.0 << false;
        QTest::newRow("not a date") << "31/02/2024" << false << 0.0 << true;
        QTest::newRow("not a date at all") << "domani" << true << 0.0 << true;
    }
    void selezioneProve()
    {
        QFETCH(QString, giorno);
        QFETCH(bool, soloSvolte);
        QFETCH(double, prove);
        QFETCH(bool, errore);
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione();
        ImpostaManifestazioneCorrente(idMan);
        const qint32 idEqu = fixture::equipaggio(idMan);
        const struct { const char *dat; int svo; int pen; } righe[] = {
            {"01/06/2024", 1, 1}, {"01/06/2024", 0, 2}, {"02/06/2024", 1, 4}, {"02/06/2024", 0, 8}};
        for (const auto &r : righe) {
            const qint32 idPro = fixture::prova(idMan, {{"Dat", r.dat}, {"Svo", r.svo}});
            // The factor 100 keeps the two sums apart: a selection that gives 5 for the tests must
            // give 500 for the additional points.
            fixture::tempi(idEqu, idPro, PartenzaRitardo, ArrivoInRitardo(r.pen),
                           r.pen * 100);
        }
        QCOMPARE(SommaPenalitaProve(1, giorno, soloSvolte), prove);
        QCOMPARE(SommaPenalitaAggiuntive(1, giorno, soloSvolte), prove * 100);
        // Two boxes for one bad date, because each of the two sums reads the day for itself and
        // reports it.
        QCOMPARE(env.messaggi.boxes.size(), errore ? 2 : 0);
    }

    void provaSenzaRilevamento()
    {
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione({{"PenProNonSvo", 1}, {"NumPenProNonSvo", 500}});
        ImpostaManifestazioneCorrente(idMan);
        const qint32 idEqu = crewConProve(idMan, {3, 4});
        // Both rows get 7 before one is deleted, so the additional sum falls from 14 to 7.
        db::esegui("UPDATE Rilevamenti SET PenAgg=7 WHERE IDEqu_FK=?", {idEqu});
        // Removes the first test's times, the ones worth 3, while the test itself stays in the
        // event.
        db::esegui("DELETE FROM Rilevamenti WHERE IDRil=(SELECT min(IDRil) FROM Rilevamenti)");
        // The test without times costs the fixed 500 and the other its own 4. The lost row adds no
        // additional points.
        QCOMPARE(SommaPenalitaProve(1, "", true), 504.0);
        QCOMPARE(SommaPenalitaAggiuntive(1, "", true), 7.0);
    }

    // A parameter in use without a value stops the test sum (0 and the box) but not the
    // additional penalties; the boxes come in the order coefficient, additional, tests.
    void erroriNelTotale()
    {
        AmbienteTest env;
        // Two separate errors are set up: FatAnn needs a year the crew lacks, and PenUniCO has no
        // value.
        const qint32 idMan = fixture::manifestazione({{"FatAnn", 1}, {"PenUniCO", QVariant()}});
        ImpostaManifestazioneCorrente(idMan);
        const qint32 idEqu = crewConProve(idMan, {10}, {{"Ann", QVariant()}, {"Omo", "A"}});
        db::esegui("UPDATE Rilevamenti SET PenAgg=5 WHERE IDEqu_FK=?", {idEqu});
        // The test sum is 0 and the coefficient falls back to 1, so 0 * 1 + 5 leaves just the
        // additional points.
        QCOMPARE(PenalitaTotale(1, "", true), 5.0);
        // One box for the coefficient and one for the tests; the additional sum succeeds and shows
        // none.
        QCOMPARE(env.messaggi.boxes.size(), 2);
        for (const Box &b : env.messaggi.boxes) QCOMPARE(b.titolo, titoloErrore);
    }

    void crewNonIscritto()
    {
        AmbienteTest env;
        // The event has no crews, so number 9 matches nothing.
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        // The names for the box cannot be read either: that failure reaches the caller.
        QVERIFY_THROWS_EXCEPTION(db::Errore, SommaPenalitaProve(9, "", true));
        QVERIFY_THROWS_EXCEPTION(db::Errore, CoefficienteEquipaggio(9));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output must be included here,
// after the class, for the test to link.
TARVO_TEST_MAIN(TestSomme)
#include "tst_somme.moc"
