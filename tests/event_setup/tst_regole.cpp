/*
 * Checks the rules behind event set-up by calling them directly with literal values: decimal-comma
 * numbers, dates and times, year ranges of groups, links between tests, and the distance, time and
 * speed sum. Table-driven cases pair a _data slot, which fills named columns, with a slot of the
 * same name that runs once per row and fetches them by name and type. No state passes from one
 * slot to another. Expected messages are compared in full, so rewording one breaks these tests.
 */
#include "event_setup/concatenazione.h"
#include "event_setup/gruppi.h"
#include "event_setup/media_imposta.h"
#include "event_setup/numeri_testo.h"
#include "support/ambiente.h"

// Lets QVariant hold the enum, which the "cosa" column of mediaImposta needs to store its values
// and fetch them back.
Q_DECLARE_METATYPE(GrandezzaMedia)

// The rules of event set-up that need neither windows nor a database.
class TestRegole : public QObject {
    Q_OBJECT
private slots:
    // Strict reading: the whole text must be a number with at most one comma and at least one
    // digit, on either side of it. A point is refused, as decimal sign and as thousands mark
    // alike.
    void numeroVirgola_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<double>("valore");
        QTest::newRow("2,5") << "2,5" << true << 2.5;
        QTest::newRow("3") << "3" << true << 3.0;
        QTest::newRow(",5") << ",5" << true << 0.5;
        QTest::newRow("5,") << "5," << true << 5.0;
        QTest::newRow("lone comma") << "," << false << 0.0;
        QTest::newRow("two commas") << "1,,5" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("point") << "1.5" << false << 0.0;
        QTest::newRow("grouping") << "1.000" << false << 0.0;
        QTest::newRow("blank") << " " << false << 0.0;
    }
    void numeroVirgola()
    {
        QFETCH(QString, testo);
        QFETCH(bool, valido);
        QFETCH(double, valore);
        const auto v = LeggiNumeroVirgola(testo);
        QCOMPARE(v.has_value(), valido);
        if (valido) QCOMPARE(*v, valore);
    }

    // Lenient reading, in contrast: it takes the number at the start and ignores the rest, so
    // "2,5" gives 2 where LeggiNumeroVirgola gives 2.5. Here the point is the decimal sign, blanks
    // are skipped even between digits, and text without a number gives 0 rather than a failure.
    void numeroIniziale_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<double>("valore");
        QTest::newRow("comma ends it") << "2,5" << 2.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("point") << "1.5" << 1.5;
        QTest::newRow("blanks skipped") << " 12 3" << 123.0;
        QTest::newRow("trailing text") << "7x" << 7.0;
        QTest::newRow("no number") << "abc" << 0.0;
        QTest::newRow("lone point") << "." << 0.0;
    }
    void numeroIniziale()
    {
        QFETCH(QString, testo);
        QFETCH(double, valore);
        QCOMPARE(NumeroIniziale(testo), valore);
    }

    void testoDecimale()
    {
        QCOMPARE(TestoDecimale(40), "40");
        QCOMPARE(TestoDecimale(0.0125), "0,0125");
        QCOMPARE(TestoDecimale(9.999999999999999), "10");
        QCOMPARE(TestoDecimale(1234567.5), "1234567,5");
        QCOMPARE(TestoDecimale(0), "0");
        QCOMPARE(CodicePrecisione("CENTESIMO"), "CEN");
        QCOMPARE(CodicePrecisione("mi"), "MI");
    }

    void dateOrari()
    {
        QVERIFY(DataValida("29/02/2024"));
        QVERIFY(!DataValida("31/02/2024"));
        QVERIFY(!DataValida("__/__/____"));
        QVERIFY(!DataValida("12/05/____"));
        QVERIFY(OrarioValido("23:59:59"));
        QVERIFY(!OrarioValido("25:00:00"));
        QVERIFY(!OrarioValido("12:6_:00"));
        QVERIFY(!OrarioValido(""));
    }

    // Groups are checked against the listed ones in list order; only the new bounds count.
    void validaGruppo_data()
    {
        QTest::addColumn<QString>("da");
        QTest::addColumn<QString>("a");
        QTest::addColumn<bool>("ragAuto");
        QTest::addColumn<bool>("uguali");
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<int>("campo");
        const QString inizio = "L'Anno di Inizio del Raggruppamento Fa Parte di un Raggruppamento "
                               "già Inserito";
        const QString fine = "L'Anno di Fine del Raggruppamento Fa Parte di un Raggruppamento già "
                             "Inserito";
        const QString maggiore = "L'Anno di Inizio del Raggruppamento è Maggiore dell'Anno di Fine";
        const int da = int(CampoGruppo::DaAnno), a = int(CampoGruppo::AAnno);
        // Both new years lie outside 1930-1940, so the group passes although it covers that whole
        // range.
        QTest::newRow("encloses") << "1920" << "1945" << false << true << "" << "" << 0;
        QTest::newRow("start inside") << "1935" << "1945" << false << true << "Anno Errato"
                                      << inizio << da;
        // Bounds are inclusive: 1930 is the first year of the listed group and already counts as
        // inside.
        QTest::newRow("end on bound") << "1920" << "1930" << false << true << "Anno Errato"
                                      << fine << a;
        QTest::newRow("after") << "1941" << "1950" << false << true << "" << "" << 0;
        // With uguali set, start and end must differ; the same years pass in the next row, where
        // it is off.
        QTest::newRow("equal years, wizard") << "1960" << "1960" << false << true << "Anni Errati"
                                             << maggiore << da;
        QTest::newRow("equal years, editor") << "1960" << "1960" << false << false << "" << "" << 0;
        QTest::newRow("reversed") << "1961" << "1960" << false << false << "Anni Errati"
                                  << maggiore << da;
        QTest::newRow("no years") << "" << "" << false << true << "" << "" << 0;
        QTest::newRow("one year") << " " << "1950" << false << true << "Anni Mancanti"
                                  << "Inserendo Almeno un Anno E' Obbligatorio Inserire Anche "
                                     "l'Altro"
                                  << da;
        // Leaving out both years is accepted until ragAuto is on, since crews are then put into
        // groups by vehicle year.
        QTest::newRow("no years, automatic groups")
            << "" << "" << true << true << "Anni Mancanti"
            << "La Manifestazione Prevede l'Inserimento Automatico\r\ndegli Equipaggi nei "
               "Raggruppamenti in Base all'Anno del Veicolo.\r\nE' Obbligatorio Inserire "
               "Entrambi gli Anni del Ragruppamento"
            << da;
    }
    void validaGruppo()
    {
        QFETCH(QString, da);
        QFETCH(QString, a);
        QFETCH(bool, ragAuto);
        QFETCH(bool, uguali);
        QFETCH(QString, titolo);
        QFETCH(QString, testo);
        QFETCH(int, campo);
        // A listed group without years never matches a typed year.
        const QList<RigaGruppo> elenco = {{"Senza", "1", "", ""}, {"Anni 30", "1", "1930", "1940"}};
        RegoleGruppo regole{"Impossbile Aggiungere", ragAuto, uguali, -1};
        const auto r = ValidaGruppo({"Nuovo", "1,5", da, a}, elenco, regole);
        QCOMPARE(r.has_value(), !titolo.isEmpty());
        if (!r) return;
        QCOMPARE(r->icona, Icona::Esclamazione);
        QCOMPARE(r->titolo, titolo);
        QCOMPARE(r->testo, testo);
        QCOMPARE(int(r->campo), campo);
    }

    void validaGruppoNomeEFattore()
    {
        RegoleGruppo regole{"Impossibile Modificare", false, true, -1};
        // Name, factor and years are checked in that order and the first problem is the one
        // returned, so four empty fields report the name.
        auto r = ValidaGruppo({"", "", "", ""}, {}, regole);
        QVERIFY(r);
        QCOMPARE(r->icona, Icona::Critico);
        QCOMPARE(r->titolo, "Impossibile Modificare");
        QCOMPARE(r->testo, "Inserire il Nome del Raggruppamento");
        QCOMPARE(r->campo, CampoGruppo::Nome);
        // A single blank is enough for a name, so the check moves on to the empty factor.
        r = ValidaGruppo({" ", "", "", ""}, {}, regole);
        QCOMPARE(r->testo, "Inserire il Fattore Moltiplicativo");
        QCOMPARE(r->campo, CampoGruppo::Fattore);
        // A factor that passes the key filter but is no number is refused, before the years.
        for (const char *f : {",", "1,,5"}) {
            // The years are reversed here, so a check that looked at them first would answer "Anni
            // Errati" instead.
            r = ValidaGruppo({"A", f, "1960", "1950"}, {}, regole);
            QCOMPARE(r->titolo, "Dato Errato");
            QCOMPARE(r->testo, "Controllare il Numero Inserito");
            QCOMPARE(r->campo, CampoGruppo::Fattore);
        }
        // The row being modified is skipped, and only that one.
        const QList<RigaGruppo> elenco = {{"A", "1", "1930", "1940"}, {"B", "1", "1950", "1960"}};
        // Row 0 is the group's own entry; without the exclusion its years would clash with
        // themselves, as the check with row 1 excluded shows.
        regole.rigaEsclusa = 0;
        QVERIFY(!ValidaGruppo({"A", "1", "1930", "1940"}, elenco, regole));
        regole.rigaEsclusa = 1;
        QVERIFY(ValidaGruppo({"A", "1", "1930", "1940"}, elenco, regole));
    }

    void standardASI()
    {
        const auto set = RaggruppamentiStandardASI(2025);
        QCOMPARE(set.size(), 7);
        QCOMPARE(set.first().nome, "Ancêtre");
        QCOMPARE(set.first().daAnno, "1850");
        QCOMPARE(set.first().aAnno, "1904");
        QCOMPARE(set.last().nome, "Modern");
        QCOMPARE(set.last().daAnno, "1970");
        QCOMPARE(set.last().aAnno, "2005");
        for (const RigaGruppo &g : set) QCOMPARE(g.fattore, "1");
        // 1970 lies in "Post Classic" and in "Modern": both refuse it when modified unchanged.
        RegoleGruppo regole{"Impossibile Modificare", false, true, 5};
        // Row 5 is excluded, so its end year 1970 meets the start of row 6 and the end field is
        // named. The next check is the mirror case: row 6's start falls on row 5's end.
        QCOMPARE(ValidaGruppo(set[5], set, regole)->campo, CampoGruppo::AAnno);
        regole.rigaEsclusa = 6;
        QCOMPARE(ValidaGruppo(set[6], set, regole)->campo, CampoGruppo::DaAnno);
    }

    void annoGruppo()
    {
        // A year may be left out; otherwise 1850 and 2000 are the inclusive limits.
        QVERIFY(AnnoGruppoAccettabile(""));
        QVERIFY(AnnoGruppoAccettabile("1850"));
        QVERIFY(AnnoGruppoAccettabile("2000"));
        QVERIFY(!AnnoGruppoAccettabile("1849"));
        QVERIFY(!AnnoGruppoAccettabile("2001"));
    }

    void concatenazione()
    {
        const QString prima = "La Prima Prova non può Essere\r\nConcatenata con la Precedente";
        const QString primoCO = "Il Primo CO non può Essere\r\nConcatenato con il Precedente";
        // The first argument lists the types of the tests already entered, in order. With none
        // before it, a chained CO gets the same general message as a PA.
        QCOMPARE(ErroreConcatenazione({}, "PA", true), prima);
        QCOMPARE(ErroreConcatenazione({}, "CO", true), prima);
        QVERIFY(!ErroreConcatenazione({}, "PA", false));
        // A chained CO needs an earlier CO, which need not be the last entry: CO followed by PM is
        // enough in the next check, while a PM may chain to a PA.
        QCOMPARE(ErroreConcatenazione({"PA", "PM"}, "CO", true), primoCO);
        QVERIFY(!ErroreConcatenazione({"PA", "CO", "PM"}, "CO", true));
        QVERIFY(!ErroreConcatenazione({"PA"}, "PM", true));

        const QList<ProvaScritta> scritte = {{"PA", 11}, {"CO", 12}, {"PM", 13}};
        // The answer is the key of the test to chain to: the last one written for a PA, here 13,
        // but the last CO for a CO, here 12. When there is none it is 0.
        QCOMPARE(ConcatenaProva(scritte, "PA"), 13);
        QCOMPARE(ConcatenaProva(scritte, "CO"), 12);
        QCOMPARE(ConcatenaProva(scritte.mid(0, 1), "CO"), 0);
        QCOMPARE(ConcatenaProva({}, "PM"), 0);
    }

    void mediaImposta_data()
    {
        QTest::addColumn<GrandezzaMedia>("cosa");
        QTest::addColumn<QString>("s");
        QTest::addColumn<QString>("t");
        QTest::addColumn<QString>("v");
        QTest::addColumn<QString>("risultato");  // empty: refused
        const auto D = GrandezzaMedia::Distanza, T = GrandezzaMedia::Tempo,
                   V = GrandezzaMedia::Velocita;
        // The text columns are distance, time and speed. 10 in a quarter of an hour gives 10 /
        // 0.25 = 40, and the next two rows solve the same trio for the other quantities.
        QTest::newRow("speed") << V << "10" << "00:15:00" << "" << "40";
        QTest::newRow("distance") << D << "" << "00:15:00" << "40" << "10";
        QTest::newRow("time") << T << "10" << "__:__:__" << "40" << "00:15:00";
        // 10 * 60 / 7 = 85.7142..., rounded to three decimals for a speed. A distance keeps its
        // fourth decimal in the next row: 45 / 3600 = 0.0125.
        QTest::newRow("speed to 3 decimals") << V << "10" << "00:07:00" << "" << "85,714";
        QTest::newRow("distance unrounded") << D << "" << "00:00:01" << "45" << "0,0125";
        QTest::newRow("comma decimals") << V << "2,5" << "00:06:00" << "" << "25";
        // 0.0025 / 3.6 hours is 2.5 seconds, and 0.0035 / 3.6 is 3.5; ties go to the even second,
        // giving 2 and 4.
        QTest::newRow("half second to even, down") << T << "0,0025" << "" << "3,6" << "00:00:02";
        QTest::newRow("half second to even, up") << T << "0,0035" << "" << "3,6" << "00:00:04";
        // A computed time may pass 24 hours (100 / 4 = 25), but the same text is refused as an
        // input in the next row.
        QTest::newRow("more than a day") << T << "100" << "" << "4" << "25:00:00";
        QTest::newRow("time not of a day") << V << "100" << "25:00:00" << "" << "";
        QTest::newRow("empty time, distance") << D << "10" << "__:__:__" << "40" << "";
        QTest::newRow("empty time, speed") << V << "10" << "__:__:__" << "40" << "";
        QTest::newRow("partial time") << V << "10" << "00:1_:00" << "" << "";
        QTest::newRow("empty speed") << D << "" << "00:15:00" << "" << "";
        QTest::newRow("empty distance") << T << "" << "" << "40" << "";
        // Zero time or zero speed would be a divisor, so both are refused.
        QTest::newRow("zero time") << V << "10" << "00:00:00" << "" << "";
        QTest::newRow("zero speed") << T << "10" << "" << "0" << "";
        QTest::newRow("two commas") << T << "1,,5" << "" << "40" << "";
        QTest::newRow("lone comma") << D << "" << "00:15:00" << "," << "";
        QTest::newRow("too long to write") << T << "99999999999" << "" << "1" << "";
    }
    void mediaImposta()
    {
        QFETCH(GrandezzaMedia, cosa);
        QFETCH(QString, s);
        QFETCH(QString, t);
        QFETCH(QString, v);
        QFETCH(QString, risultato);
        const auto r = CalcolaMediaImposta(cosa, {s, t, v});
        // A refusal becomes a null QString, which compares equal to the empty text in the table.
        QCOMPARE(r.value_or(QString()), risultato);
    }
};

TARVO_TEST_MAIN(TestRegole)
#include "tst_regole.moc"
