/*
 * Checks the engine that reads a whole event into memory against the routines that score one crew
 * by querying the database, which here serve as the expected result. Each test creates its own
 * environment, stores an event through the fixtures, makes it the current one where the routines
 * depend on that, and only then builds the reading, since a reading keeps what was stored when it
 * was made. The engine addresses crews and tests by index, the routines by crew number and test
 * id, so the tests translate between the two. Later tests cover exclusion, duplicate and
 * interleaved records, oddly stored values and the shared reading.
 */
#include "scoring/classifiche.h"
#include "scoring/esclusione.h"
#include "scoring/regole.h"
#include "scoring/penalita.h"
#include "scoring/punteggio_manifestazione.h"
#include "scoring/somme.h"
#include "shell/db.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/costruttore.h"

#include <QSqlRecord>
#include <algorithm>
#include <stdexcept>

// The whole-event engine must give, for every crew and every choice of tests, exactly what the
// routines that score one crew give, failures included. The event mixes what the rules tell
// apart: kinds, precisions, ASI and non-ASI crews, groups, missing years, missing times and
// records, a duplicate record, additional penalties, two days, tests not done.
class TestPunteggioManifestazione : public QObject {
    Q_OBJECT

    static void costruisciEvento(qint32 idMan)
    {
        const qint32 g2 = fixture::raggruppamento(idMan, "Due", 2, 1900, 1950);
        const qint32 g0 = fixture::raggruppamento(idMan, "Zero", 0, 1951, 1990);
        const qint32 gNull = fixture::raggruppamento(idMan, "Nullo", 1, 1991, 2000);
        // The fixture takes a factor as a number, so the missing one is written afterwards. It
        // differs from the factor 0 of the group above, and both must come out as the routines
        // treat them.
        db::esegui("UPDATE Raggruppamenti SET Fat=NULL WHERE IDGru=?", {gNull});
        // Indexes matter below: tests 2 and 3 carry the date 02/06/2024, test 3 has its kind in
        // lower case, and test 4 is marked as not done through Svo, so day and done filters select
        // different subsets.
        const QList<QVariantMap> prove = {
            {{"Tip", "PA"}, {"Tem", "00:02:00"}},
            {{"Tip", "PM"}, {"Tem", "00:10:00"}},
            {{"Tip", "CO"}, {"Tem", "01:00:00"}, {"Dat", "02/06/2024"}},
            {{"Tip", "pa"}, {"Tem", "00:01:00"}, {"Dat", "02/06/2024"}},
            {{"Tip", "PA"}, {"Tem", "00:00:30"}, {"Svo", 0}},
        };
        QList<qint32> idPro;
        for (const QVariantMap &p : prove) idPro << fixture::prova(idMan, p);
        // Omo comes filled, empty and made of blanks only. Crew 4 refers to a group this function
        // does not create, while crews 2 and 5 name none. Crew 5 is the only one excluded from the
        // start, which the exclusion test relies on by index.
        const QList<QVariantMap> equipaggi = {
            {{"Omo", "A1"}, {"Ann", 1930}, {"IDGru_FK", g2}},
            {{"Omo", ""}, {"Ann", 1965}, {"IDGru_FK", g0}},
            {{"Omo", "  "}, {"Ann", QVariant()}},
            {{"Omo", "A2"}, {"Ann", QVariant()}, {"IDGru_FK", gNull}},
            {{"Omo", "A3"}, {"Ann", 1975}, {"IDGru_FK", 9999}},
            {{"Omo", "A4"}, {"Ann", 1950}, {"Esc", 1}, {"MotEsc", "Ritirato"}},
        };
        QList<qint32> idEqu;
        for (const QVariantMap &e : equipaggi) idEqu << fixture::equipaggio(idMan, e);
        // Departure and arrival pairs. The second crosses midnight: 23:58:00:00 to 00:08:03:07 is
        // 10 minutes 3.07 seconds, not a negative time. The fourth lacks the departure, the fifth
        // the arrival, and the last has an untouched input mask as departure.
        const QString times[][2] = {
            {"10:00:00:00", "10:02:01:50"}, {"23:58:00:00", "00:08:03:07"},
            {"08:00:00:00", "09:00:59:99"}, {"", "10:00:00:00"},
            {"10:00:00:00", ""},           {"  :  :  :  ", "00:00:31:00"},
        };
        for (int e = 0; e < idEqu.size(); ++e)
            for (int p = 0; p < idPro.size(); ++p) {
                // The offset shifts the pairs from crew to crew, so the same test meets different
                // times. Crew 0 gets pairs 0 to 4 and crew 1 gets pairs 1 to 5. Crew 0 on test 0
                // takes 2:01.50 against 2:00.
                const auto &t = times[(e + p) % 6];
                // The additional penalty is NULL when crew plus test is a multiple of 3, otherwise
                // it tells the pair apart: crew 1 on test 1 gets 11. Crew 2 on test 1 gets NULL
                // and no departure, so the duplicate stored below, complete and with 999, would
                // change the result visibly if it were taken.
                fixture::tempi(idEqu[e], idPro[p], t[0], t[1],
                               (e + p) % 3 == 0 ? QVariant() : QVariant(e * 10 + p));
            }
        // A pair with no record at all is a different case from a record with empty times, which
        // the table above already gives.
        db::esegui("DELETE FROM Rilevamenti WHERE IDEqu_FK=? AND IDPro_FK=?", {idEqu[1], idPro[0]});
        // A later duplicate never wins over the first record.
        fixture::inserisci("Rilevamenti", {{"IDEqu_FK", idEqu[2]}, {"IDPro_FK", idPro[1]},
                                           {"TPar", "10:00:00:00"}, {"TArr", "10:00:00:01"},
                                           {"PenAgg", 999}});
    }

private slots:
    void comeLeRoutinePerEquipaggio_data()
    {
        // QtTest runs the test of the same name once for each row added here. The column name and
        // type must match the QFETCH there.
        QTest::addColumn<QVariantMap>("evento");
        const QVariantMap nonAsi{{"ASIeNONASI", 1}, {"PrePANoASI", "CEN"}, {"PrePMNoASI", "MIN"},
                                 {"PreCONoASI", "DEC"}, {"PenUniPANoASI", 3},
                                 {"PenUniPMNoASI", 7}, {"PenUniCONoASI", 2}, {"PenMaxNoASI", 250}};
        QTest::newRow("plain") << QVariantMap{{"PrePM", "DEC"}, {"PreCO", "MIN"}, {"PenUniCO", 10}};
        // The rows build on each other: this one adds factors and a cap to the non-ASI parameters,
        // and the next adds the fixed penalty to all of these. A change to an earlier map
        // therefore reaches the later rows.
        QVariantMap tutto = nonAsi;
        tutto.insert({{"FatAnn", 1}, {"FatNoASI", 1}, {"NumFatNoASI", 2.5}, {"PenMaxAtt", 1},
                      {"PenMax", 40}, {"PrePA", "CEN"}});
        QTest::newRow("non-ASI set, factors, cap") << tutto;
        QVariantMap fissa = tutto;
        fissa.insert({{"PenProNonSvo", 1}, {"NumPenProNonSvo", 300}});
        QTest::newRow("fixed penalty") << fissa;
        QTest::newRow("parameter without value") << QVariantMap{{"PenUniPM", QVariant()}, {"FatAnn", 1}};
    }
    void comeLeRoutinePerEquipaggio()
    {
        QFETCH(QVariantMap, evento);
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione(evento);
        // The single-crew routines take no event, and the reading below is built without one, so
        // both depend on the current event. It must be set before either is used.
        ImpostaManifestazioneCorrente(idMan);
        costruisciEvento(idMan);
        costruisciEvento(fixture::manifestazione()); // another event stays out

        const PunteggioManifestazione m;
        QCOMPARE(m.equipaggi().size(), size_t(6));
        // With a defect in the parameters the penalties of single tests are not compared. Gaps,
        // completeness, totals and error flags still are.
        const bool parametriSani = m.parametri().difetto.isEmpty();
        for (size_t e = 0; e < m.equipaggi().size(); ++e) {
            // The routines take the crew number as a 16-bit integer, while the engine uses the
            // position in its list. The number is read back from the reading because the event
            // builder does not choose it.
            const qint16 num = qint16(m.equipaggi()[e].num.toInt());
            QCOMPARE(m.indiceEquipaggio(m.equipaggi()[e].idEqu), int(e));
            QCOMPARE(m.tempiCompleti(int(e)), TempiCompleti(num));
            for (size_t p = 0; p < m.prove().size(); ++p) {
                const qint32 idPro = m.prove()[p].idPro;
                QCOMPARE(m.scartoProva(int(e), int(p)), ScartoProva(num, idPro));
                if (!parametriSani) continue;
                QCOMPARE(m.penalitaProva(int(e), int(p), false), PenalitaProva(num, idPro, false));
                QCOMPARE(m.penalitaProva(int(e), int(p), true), PenalitaProva(num, idPro, true));
            }
            // Each pair is a day and the done-only flag. The day 2/6/2024 is written without the
            // leading zeros of the stored date, and 30/02/2024 does not exist in the calendar.
            const std::vector<std::pair<QString, bool>> scelte = {
                {"", true}, {"", false}, {"2/6/2024", false}, {"01/06/2024", true},
                {"30/02/2024", false}};
            for (const auto &[giorno, solo] : scelte) {
                const PunteggioEquipaggio r = m.punteggio(int(e), m.seleziona(giorno, solo));
                // The routines return a plain number and report a failure through a message box,
                // whereas the engine returns flags. Counting the boxes before and after the call
                // turns the report into a comparable flag, and boxes left by earlier calls do not
                // count.
                auto conBox = [&env](auto f, bool &errore) {
                    const qsizetype prima = env.messaggi.boxes.size();
                    const double v = f();
                    errore = env.messaggi.boxes.size() > prima;
                    return v;
                };
                bool errP = false, errA = false, errC = false;
                const QString ctx = QStringLiteral("crew %1, day '%2', done %3").arg(num).arg(giorno).arg(solo);
                // The comparison uses == because QCOMPARE accepts doubles that differ slightly,
                // and the results must be identical. The context names crew, day and flag, which a
                // bare failure inside these loops would not show. The call also fills errP, so it
                // must come before the flag checks.
                QVERIFY2(r.prove == conBox([&] { return SommaPenalitaProve(num, giorno, solo); }, errP), qPrintable(ctx));
                QVERIFY2(r.aggiuntive == conBox([&] { return SommaPenalitaAggiuntive(num, giorno, solo); }, errA), qPrintable(ctx));
                QVERIFY2(r.coefficiente == conBox([&] { return CoefficienteEquipaggio(num); }, errC), qPrintable(ctx));
                // The total runs outside the box counter: the engine has no separate flag compared
                // for it, only the three of its parts.
                QVERIFY2(r.totale == PenalitaTotale(num, giorno, solo), qPrintable(ctx));
                QCOMPARE(r.erroreProve, errP);
                QCOMPARE(r.erroreAggiuntive, errA);
                QCOMPARE(r.erroreCoefficiente, errC);
            }
        }
        // Both paths report something in this event (missing years, a bad day), so the
        // comparison above covered failures too.
        QVERIFY(!env.messaggi.boxes.isEmpty());
    }

    // The exclusion writes the incomplete crews into the file and leaves the reading as read; an
    // exclusion whose outer transaction is refused is neither in the file nor in the reading, so
    // a later build of the same reading counts the crews as the file has them.
    void esclusioneSoloNelFile()
    {
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione();
        ImpostaManifestazioneCorrente(idMan);
        costruisciEvento(idMan);
        const auto esclusiNelFile = [] {
            return fixture::conta("SELECT count(*) FROM Equipaggi WHERE Esc<>0");
        };
        // The reading must outlive the reference taken from it, which the ranking below and the
        // second exclusion both use.
        LetturaCondivisa lettura;
        const PunteggioManifestazione &m = lettura.di(idMan);
        {
            // The outer transaction is left without a commit, so the end of this block undoes the
            // exclusions written inside it.
            db::Transazione esterna;
            QVERIFY(!EscludiIncompleti(m).empty());
        }
        // The one left is crew 5, stored as excluded by the event builder. The ranking must
        // likewise hold one crew with the exclusion penalty, which would be more if the undone
        // exclusions had stayed in the reading.
        QCOMPARE(esclusiNelFile(), 1);
        QVERIFY(GeneraClassifica(lettura, 0, 0, "", false, true, false, true));
        QCOMPARE(fixture::conta("SELECT count(*) FROM Classifica WHERE Pen=?", {PenalitaEsclusione}), 1);

        // This time no outer transaction surrounds the call, so its changes stay, and a second
        // reading of the file can show them next to the unchanged first one.
        const std::vector<int> esclusi = EscludiIncompleti(m);
        const PunteggioManifestazione riletto(idMan);
        for (size_t e = 0; e < m.equipaggi().size(); ++e) {
            // The returned values are positions in equipaggi(), not ids or crew numbers. A crew
            // already excluded is listed too when its times are incomplete, and the new reason
            // then replaces its old one.
            const bool incompleto = std::find(esclusi.begin(), esclusi.end(), int(e)) != esclusi.end();
            QCOMPARE(incompleto, !m.tempiCompleti(int(e)));
            QCOMPARE(m.equipaggi()[e].esc, e == 5);
            QCOMPARE(riletto.equipaggi()[e].esc, incompleto || e == 5);
            QCOMPARE(riletto.equipaggi()[e].motEsc,
                     incompleto ? MotivoRilevamentiMancanti : m.equipaggi()[e].motEsc);
        }
    }

    void segnalaErroreDallaMemoria()
    {
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione();
        ImpostaManifestazioneCorrente(idMan);
        fixture::equipaggio(idMan, {{"Num", 12}, {"Cog", "Rossi"}, {"CogNav", QVariant()}});
        const PunteggioManifestazione m;
        // Emptying the table after the reading proves that the message takes number and name from
        // memory. A new query would find no crew.
        db::esegui("DELETE FROM Equipaggi");
        m.segnalaErrore(0);
        QCOMPARE(env.messaggi.ultimo().testo,
                 "Errore Nel Calcolo delle Penalità.\r\nControllare i Tempi Inseriti "
                 "dell'Equipaggio n. 12 - Rossi ");
    }

    // Two events registered in turns and a test added after the other event's crews, so their
    // records interleave: the whole-event read finds exactly its own records, first ones first;
    // a read of chosen tests finds theirs and no other.
    void rilevamentiInterfogliatiEProveScelte()
    {
        AmbienteTest env;
        const qint32 a = fixture::manifestazione(), b = fixture::manifestazione();
        ImpostaManifestazioneCorrente(a);
        QList<qint32> prove = {fixture::prova(a)};
        const qint32 pb = fixture::prova(b);
        // A braced list is evaluated from left to right, so positions 0 and 2 belong to event a
        // and position 1 to event b. The loop below relies on this with e * 2.
        const QList<qint32> equipaggi = {fixture::equipaggio(a), fixture::equipaggio(b), fixture::equipaggio(a)};
        fixture::equipaggio(b);
        prove << fixture::prova(a);
        fixture::prova(b);
        // The first insertion is a second record for a pair that already has one. The next joins a
        // crew of event b to a test of event a, which the reading of a must leave out.
        fixture::inserisci("Rilevamenti", {{"IDEqu_FK", equipaggi[0]}, {"IDPro_FK", prove[1]}, {"PenAgg", 99}});
        fixture::inserisci("Rilevamenti", {{"IDEqu_FK", equipaggi[1]}, {"IDPro_FK", prove[0]}, {"PenAgg", 99}});
        // The records without a penalty get their own id as penalty, while the two inserted above
        // keep 99. The penalty read later thus reveals which record was taken.
        db::esegui("UPDATE Rilevamenti SET PenAgg=IDRil WHERE PenAgg IS NULL");

        const PunteggioManifestazione tutto;
        // The second id belongs to the other event and must bring in nothing. The choice limits
        // the records, not the list of tests: index 1 still means the second test of event a.
        const PunteggioManifestazione scelte(a, QList<qint32>{prove[1], pb});
        QCOMPARE(tutto.equipaggi().size(), size_t(2));
        for (int e = 0; e < 2; ++e)
            for (int p = 0; p < 2; ++p) {
                const qint32 idEqu = equipaggi[e * 2], idPro = prove[p];
                const QVariant primo = db::valore("SELECT min(IDRil) FROM Rilevamenti WHERE IDEqu_FK=? AND IDPro_FK=?",
                                                  {idEqu, idPro});
                const DatiRilevamento *r = tutto.rilevamento(e, p);
                QVERIFY(r);
                QCOMPARE(r->idRil, primo.toInt());
                QCOMPARE(r->penAgg, primo.toDouble());
                const DatiRilevamento *s = scelte.rilevamento(e, p);
                QCOMPARE(s != nullptr, p == 1);
                if (s) QCOMPARE(s->idRil, r->idRil);
            }
    }

    // The whole-event read parses stored times in place; whatever form a time is stored in, it
    // must read as the query of one crew reads it.
    void orariInOgniFormaComeLaLetturaDiUnEquipaggio_data()
    {
        QTest::addColumn<QVariant>("orario");
        QTest::newRow("time") << QVariant("10:02:01:50");
        QTest::newRow("blank mask") << QVariant("  :  :  :  ");
        QTest::newRow("partly typed") << QVariant("12:05:3 :  ");
        QTest::newRow("empty") << QVariant("");
        QTest::newRow("null") << QVariant();
        QTest::newRow("not ASCII") << QVariant(QStringLiteral("10:02:01:5\u00B2"));
        // The superscript takes two bytes in UTF-8, so the text has 11 characters but 12 bytes,
        // and every field after it starts one byte later than its character position.
        QTest::newRow("not ASCII in the time of day") << QVariant(QStringLiteral("1\u00B2:02:01:50"));
        QTest::newRow("stored as a number") << QVariant(1002);
        QTest::newRow("short") << QVariant("9:05");
    }
    void orariInOgniFormaComeLaLetturaDiUnEquipaggio()
    {
        QFETCH(QVariant, orario);
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione();
        ImpostaManifestazioneCorrente(idMan);
        const qint32 idPro = fixture::prova(idMan), idEqu = fixture::equipaggio(idMan);
        fixture::inserisci("Rilevamenti", {{"IDEqu_FK", idEqu}, {"IDPro_FK", idPro}, {"TPar", orario},
                                           {"TArr", orario}});
        QSqlQuery q = db::esegui(QStringLiteral("SELECT %1 FROM Rilevamenti").arg(ColonneRilevamento));
        QVERIFY(q.next());
        const DatiRilevamento atteso = RilevamentoDaRiga(q);
        const PunteggioManifestazione m;
        const DatiRilevamento *r = m.rilevamento(0, 0);
        QVERIFY(r);
        QCOMPARE(r->haPar, atteso.haPar);
        QCOMPARE(r->par, atteso.par);
        QCOMPARE(r->haArr, atteso.haArr);
        QCOMPARE(r->arr, atteso.arr);
    }

    // Values the program never writes, stored by another tool: the whole-event read on SQLite's
    // own handle and the QtSql reads of one crew or one test take each of them the same way, so
    // scores and printed texts do not depend on which read a window uses.
    void valoriMaiScrittiComeLeLettureQtSql_data()
    {
        QTest::addColumn<QString>("modifica");
        // The cast from a blob literal stores the bytes as text without checking them, which an
        // ordinary string value would not allow.
        QTest::newRow("name not UTF-8") << "UPDATE Equipaggi SET Cog=CAST(X'4EB035' AS TEXT)";
        QTest::newRow("arrival with a cut multi-byte sequence")
            << "UPDATE Rilevamenti SET TArr=CAST(X'31303A30323A30313A39C0B9' AS TEXT)";
        QTest::newRow("arrival ending in half a character")
            << "UPDATE Rilevamenti SET TArr=CAST(X'31303A30323A30313A39E282' AS TEXT)";
        // SQLite keeps a fraction even in an integer column, so 1 becomes 1.3. Cutting it to an
        // integer would tie the record to test 1 again, while a query for IDPro_FK=1 does not
        // match it.
        QTest::newRow("fractional test reference") << "UPDATE Rilevamenti SET IDPro_FK=IDPro_FK+0.3";
        QTest::newRow("fractional crew reference") << "UPDATE Rilevamenti SET IDEqu_FK=IDEqu_FK+0.3";
        // The number added is 2 to the 32nd, so the low 32 bits stay the same: 1 becomes
        // 4294967297, which looks like 1 again when cut to 32 bits.
        QTest::newRow("reference beyond 32 bits")
            << "UPDATE Rilevamenti SET IDPro_FK=IDPro_FK+4294967296";
    }
    void valoriMaiScrittiComeLeLettureQtSql()
    {
        QFETCH(QString, modifica);
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione(
            {{"PrePA", "CEN"}, {"PenProNonSvo", 1}, {"NumPenProNonSvo", 30}});
        ImpostaManifestazioneCorrente(idMan);
        const qint32 idPro = fixture::prova(idMan, {{"Tem", "00:02:00"}});
        const qint32 idEqu = fixture::equipaggio(idMan, {{"Num", 5}});
        fixture::tempi(idEqu, idPro, "10:00:00:00", "10:02:01:99", 2);
        // The change comes before the reading is built, so both sides see the altered value. Until
        // then the crew takes 2:01.99 against 2:00, a gap of 1.99 seconds.
        db::esegui(modifica);

        const PunteggioManifestazione m;
        QCOMPARE(m.penalitaProva(0, 0, false), PenalitaProva(5, idPro, false));
        QCOMPARE(m.scartoProva(0, 0), ScartoProva(5, idPro));
        const PunteggioEquipaggio totale = m.punteggio(0, m.seleziona(QString(), false));
        QCOMPARE(totale.prove, SommaPenalitaProve(5, QString(), false));
        QCOMPARE(totale.aggiuntive, SommaPenalitaAggiuntive(5, QString(), false));
        QCOMPARE(m.tempiCompleti(0), TempiCompleti(5));

        for (const char *tabella : {"Equipaggi", "Rilevamenti"}) {
            const QString sql = QStringLiteral("SELECT * FROM %1").arg(QLatin1String(tabella));
            QSqlQuery q = db::esegui(sql);
            db::LetturaDiretta d(sql);
            // Both readers run the same statement and advance together, row by row. Null is
            // compared apart from the text because a null and an empty string both give an empty
            // text.
            while (q.next()) {
                QVERIFY(d.next());
                for (int i = 0; i < q.record().count(); ++i) {
                    QCOMPARE(d.value(i).isNull(), q.value(i).isNull());
                    QCOMPARE(d.value(i).toString(), q.value(i).toString());
                }
            }
        }
    }

    // A run's reading is read once, at its first use, and serves that event only; a change made
    // after it is seen by the next reading.
    void letturaCondivisaDiUnaManifestazione()
    {
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione();
        ImpostaManifestazioneCorrente(idMan);
        const qint32 idPro = fixture::prova(idMan), idEqu = fixture::equipaggio(idMan);
        fixture::tempi(idEqu, idPro, "10:00:00:00", "10:02:00:00", 5);
        LetturaCondivisa lettura;
        const PunteggioManifestazione *prima = &lettura.di(idMan);
        db::esegui("UPDATE Rilevamenti SET PenAgg=7");
        // The same address shows that no second reading was made, and the penalty of 5 that it
        // kept its values although the file now says 7.
        QCOMPARE(&lettura.di(idMan), prima);
        QCOMPARE(lettura.di(idMan).rilevamento(0, 0)->penAgg, 5.0);
        QVERIFY_THROWS_EXCEPTION(std::logic_error, lettura.di(fixture::manifestazione()));
        LetturaCondivisa nuova;
        QCOMPARE(nuova.di(idMan).rilevamento(0, 0)->penAgg, 7.0);
    }

    void senzaManifestazione()
    {
        AmbienteTest env;
        // No event has been set in this environment. The braces matter: with parentheses the
        // statement would declare a variable named IDManCorrente instead of building a reading
        // from its value.
        QVERIFY_THROWS_EXCEPTION(db::Errore, PunteggioManifestazione{IDManCorrente});
    }
};

// The class with Q_OBJECT is declared in a source file, so the moc output has to be included here,
// after the class is complete.
TARVO_TEST_MAIN(TestPunteggioManifestazione)
#include "tst_punteggio_manifestazione.moc"
