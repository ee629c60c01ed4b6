/*
 * Runs the crew functions of the registration module against a test database: insertion with
 * timing records, update, deletion, number lookup, group lookup by year, completion, past values
 * and archive search, plus the date and vehicle year checks. A test builds AmbienteTest first and
 * then its own events and crews through fixture, because the whole-table counts expect no rows
 * left from another test. Many tests add a second event, to show whether a function looks at one
 * event or at all of them. Table-driven tests are pairs: the _data slot fills the rows and the
 * slot of the same name runs once per row.
 */
#include "gruppi_asi.h"
#include "registration/archivio.h"
#include "registration/date_iscrizione.h"
#include "registration/equipaggi.h"
#include "registration/valori_precedenti.h"
#include "shell/db.h"
#include "support/ambiente.h"

class TestEquipaggi : public QObject {
    Q_OBJECT
private slots:
    // A new crew gets exactly one empty timing record per test of its own event.
    void nuovoEquipaggioConRilevamenti()
    {
        AmbienteTest env;
        const qint32 man = fixture::manifestazione();
        // The other event has one test of its own. If the insertion ignored the event, the new
        // crew would get 4 timing records instead of 3.
        const qint32 altra = fixture::manifestazione({{"Nom", "Altra"}});
        for (int i = 0; i < 3; ++i) fixture::prova(man);
        fixture::prova(altra);
        // Cog is not among the given fields, so the query below must find NULL there and not an
        // empty string.
        const qint32 id = InserisciEquipaggio(man, {{"Num", 7}, {"IDGru_FK", 0}, {"IDSqu_FK", 0},
                                                    {"Esc", 0}});
        QVERIFY(id > 0);
        QSqlQuery q = db::esegui("SELECT IDMan_FK, Num, Cog, Esc FROM Equipaggi WHERE IDEqu=?", {id});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), man);
        QCOMPARE(q.value(1).toInt(), 7);
        QVERIFY(q.value(2).isNull());
        QCOMPARE(q.value(3).toInt(), 0);
        // The join counts blank records tied to this event's tests; the plain count after it would
        // also catch records tied to other tests. Both must give 3.
        QCOMPARE(fixture::conta("SELECT count(*) FROM Rilevamenti r JOIN Prove p ON p.IDPro=r.IDPro_FK "
                                "WHERE r.IDEqu_FK=? AND p.IDMan_FK=? AND r.TPar='' AND r.TArr=''",
                                {id, man}),
                 3);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Rilevamenti WHERE IDEqu_FK=?", {id}), 3);

        // An event without tests is a normal case: the crew is inserted without error and has no
        // timing records.
        const qint32 senzaProve = fixture::manifestazione({{"Nom", "Senza prove"}});
        const qint32 id2 = InserisciEquipaggio(senzaProve, {{"Num", 1}});
        QCOMPARE(fixture::conta("SELECT count(*) FROM Rilevamenti WHERE IDEqu_FK=?", {id2}), 0);
    }

    // The crew and its timing records are written together or not at all.
    void nuovoEquipaggioTuttoONiente()
    {
        AmbienteTest env;
        const qint32 man = fixture::manifestazione();
        fixture::prova(man);
        // The trigger makes the timing record fail while the crew row itself is acceptable, so an
        // empty Equipaggi afterwards shows that the crew did not stay behind alone. A TEMP trigger
        // exists only on the connection that created it, so this works as long as
        // InserisciEquipaggio writes through the connection db::esegui uses.
        db::esegui("CREATE TEMP TRIGGER blocca BEFORE INSERT ON Rilevamenti "
                   "BEGIN SELECT RAISE(ABORT, 'bloccato'); END");
        QVERIFY_THROWS_EXCEPTION(db::Errore, InserisciEquipaggio(man, {{"Num", 3}}));
        QCOMPARE(fixture::conta("SELECT count(*) FROM Equipaggi"), 0);
        // The trigger has to go first, or the next insertion could throw because of it and not
        // because of the column name.
        db::esegui("DROP TRIGGER blocca");
        // Only columns of the table may be named; nothing is written otherwise.
        QVERIFY_THROWS_EXCEPTION(db::Errore, InserisciEquipaggio(man, {{"Num=0;--", 1}}));
        // No crew 1 exists here, and an UPDATE that matches no row is not an error in SQL, so the
        // exception has to come from the column name.
        QVERIFY_THROWS_EXCEPTION(db::Errore, AggiornaEquipaggio(1, {{"Cog]=1--", "x"}}));
        QCOMPARE(fixture::conta("SELECT count(*) FROM Equipaggi"), 0);
    }

    // An update touches just the fields it names; a deletion takes the crew's timing records
    // along.
    void aggiornaEdElimina()
    {
        AmbienteTest env;
        const qint32 man = fixture::manifestazione();
        fixture::prova(man);
        const qint32 id = fixture::equipaggio(man, {{"Cog", "Rossi"}, {"Nom", "Mario"},
                                                    {"DatNas", "1/2/1960"}, {"Ann", 1965}});
        // This row refers to the crew, so the deletion below has to succeed while a row of another
        // table still points at it.
        fixture::inserisci("Incassi", {{"IDPre_FK", 1}, {"IDEqu_FK", id}, {"Qta", 1}});
        // Three cases in one call: a value with an apostrophe, a null QVariant that must clear the
        // column to NULL, and a column name in another letter case than the table's. Nom and
        // DatNas are not named and must keep their values.
        AggiornaEquipaggio(id, {{"Cog", "D'Amico"}, {"Ann", QVariant()}, {"not", "nota"}});
        // Not is an SQL keyword, so the column has to be written in brackets.
        QSqlQuery q = db::esegui("SELECT Cog, Nom, DatNas, Ann, [Not] FROM Equipaggi WHERE IDEqu=?", {id});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), "D'Amico");
        QCOMPARE(q.value(1).toString(), "Mario");
        QCOMPARE(q.value(2).toString(), "1/2/1960");
        QVERIFY(q.value(3).isNull());
        QCOMPARE(q.value(4).toString(), "nota");

        EliminaEquipaggio(id);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Equipaggi"), 0);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Rilevamenti"), 0);
    }

    // A number counts as taken when a crew of the same event holds it. The optional third argument
    // names a crew to leave out, so that a crew being edited does not clash with itself.
    void numeroAssegnato()
    {
        AmbienteTest env;
        const qint32 man = fixture::manifestazione();
        const qint32 altra = fixture::manifestazione({{"Nom", "Altra"}});
        const qint32 sette = fixture::equipaggio(man, {{"Num", 7}});
        const qint32 otto = fixture::equipaggio(man, {{"Num", 8}});
        fixture::equipaggio(man, {{"Num", QVariant()}});
        fixture::equipaggio(altra, {{"Num", 9}});
        QVERIFY(NumeroAssegnato(man, 7));
        QVERIFY(!NumeroAssegnato(man, 7, sette)); // its own number
        QVERIFY(NumeroAssegnato(man, 7, otto));
        QVERIFY(!NumeroAssegnato(man, 9));        // used only in another event
        // One crew of this event has a NULL number. A NULL read as an integer gives 0, so this
        // fails if crews without a number are not kept apart.
        QVERIFY(!NumeroAssegnato(man, 0));
    }

    void gruppoPerAnno_data()
    {
        QTest::addColumn<int>("anno");
        QTest::addColumn<QString>("gruppo");
        // Must be the year the test sets its clock to. With 2024 the last Modern year is 2004, and
        // 2005 belongs to no group.
        const int adesso = 2024;
        QTest::newRow("1965") << 1965 << "Post Classic";
        QTest::newRow("1950") << 1950 << "Classic";
        QTest::newRow("1850") << 1850 << "Ancêtre";
        QTest::newRow("1970 in two groups: the first entered") << 1970 << "Post Classic";
        QTest::newRow("last Modern year") << adesso - 20 << "Modern";
        QTest::newRow("after Modern") << adesso - 19 << "";
        QTest::newRow("1849") << 1849 << "";
    }
    // Looks the year up among the groups of one event; an empty expected name means the result 0,
    // no group.
    void gruppoPerAnno()
    {
        QFETCH(int, anno);
        QFETCH(QString, gruppo);
        AmbienteTest env;
        ImpostaOrologio(QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
        const qint32 altra = fixture::manifestazione({{"Nom", "Altra"}});
        // This range covers every year in the table and is entered first, so a lookup that forgot
        // the event would answer with this group even for 1849 and 2005.
        fixture::raggruppamento(altra, "Altrove", 1, 1800, 2100);
        const qint32 man = fixture::manifestazione();
        const auto gruppi = GruppiASI(man);
        // The function returns an id, so the expected name is turned into one through the map
        // GruppiASI gave for the same event.
        QCOMPARE(GruppoPerAnno(man, anno), gruppo.isEmpty() ? 0 : gruppi.value(gruppo));
    }

    // The earliest year is 1850. The latest is the clock's year less a minimum age, 10 unless
    // given: 2024 - 10 = 2014, and with 20 it is 2004.
    void annoVeicolo()
    {
        AmbienteTest env(false);
        // The first instant of the year: 2014 must already pass, so the age is counted in calendar
        // years and not in elapsed days.
        ImpostaOrologio(QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
        QVERIFY(!AnnoVeicoloValido(1849));
        QVERIFY(AnnoVeicoloValido(1850));
        QVERIFY(AnnoVeicoloValido(2014));
        QVERIFY(!AnnoVeicoloValido(2015));
        QVERIFY(AnnoVeicoloValido(2004, 20));
        QVERIFY(!AnnoVeicoloValido(2005, 20));
    }

    // The normalized form fills the year up to four characters with zeros on the left; the form
    // for the mask also fills day and month up to two.
    void date_data()
    {
        QTest::addColumn<QString>("memorizzata");
        QTest::addColumn<QString>("normalizzata");
        QTest::addColumn<QString>("maschera");
        QTest::newRow("complete") << "05/03/1965" << "05/03/1965" << "05/03/1965";
        // Padding adds no century: 65 becomes 0065, not 1965.
        QTest::newRow("short year") << "05/03/65" << "05/03/0065" << "05/03/0065";
        QTest::newRow("no year") << "05/03/" << "05/03/0000" << "05/03/0000";
        QTest::newRow("no slash, long") << "1965" << "1965" << "1965";
        // Without a slash the whole text is treated as the year, even when it is not a number.
        QTest::newRow("no slash, short") << "abc" << "0abc" << "0abc";
        QTest::newRow("empty") << "" << "0000" << "0000";
        QTest::newRow("one-digit day and month") << "1/2/1960" << "1/2/1960" << "01/02/1960";
    }
    void date()
    {
        QFETCH(QString, memorizzata);
        QFETCH(QString, normalizzata);
        QFETCH(QString, maschera);
        QCOMPARE(NormalizzaData(memorizzata), normalizzata);
        QCOMPARE(DataPerMaschera(memorizzata), maschera);
    }

    // A date must exist in the calendar and be complete with two-digit day and month. Underscores
    // are places of the mask left unfilled. 1/2/1960 fails here, though DataPerMaschera would turn
    // it into 01/02/1960.
    void dataValida()
    {
        QVERIFY(DataValida("29/02/2004"));
        QVERIFY(!DataValida("31/02/2004"));
        QVERIFY(!DataValida("12/03/____"));
        QVERIFY(!DataValida("__/__/____"));
        QVERIFY(!DataValida("1/2/1960"));
    }

    void completamento_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("m") << "Cit" << "m" << "MODENA";
        QTest::newRow("mon") << "Cit" << "mon" << "MONZA";
        QTest::newRow("no match") << "Cit" << "x" << "";
        QTest::newRow("apostrophe") << "Cog" << "d'a" << "D'AMICO";
        QTest::newRow("bracket") << "Cog" << "[" << "";
        // As an SQL LIKE pattern, _O would match both MONZA and MODENA, whose second letter is O;
        // M% would match them too. An empty answer shows that the typed text is compared as it
        // stands.
        QTest::newRow("wildcards are literal") << "Cit" << "_O" << "";
        QTest::newRow("percent is literal") << "Cit" << "M%" << "";
        // SQLite folds letter case by itself only for ASCII, so this row fails if the comparison
        // is left to its built-in rules.
        QTest::newRow("accented letter, other case") << "Cog" << "à" << "ÀLVARO";
    }
    void completamento()
    {
        QFETCH(QString, campo);
        QFETCH(QString, digitato);
        QFETCH(QString, atteso);
        AmbienteTest env;
        const qint32 man = fixture::manifestazione();
        const qint32 altra = fixture::manifestazione({{"Nom", "Altra"}});
        // MONZA is entered first and in a different event from MODENA. The answer MODENA for "m"
        // therefore shows alphabetical order over the crews of all events.
        fixture::equipaggio(man, {{"Cit", "MONZA"}, {"Cog", "D'AMICO"}});
        fixture::equipaggio(altra, {{"Cit", "MODENA"}, {"Cog", "ÀLVARO"}});
        QCOMPARE(CompletamentoDa("Equipaggi", campo, digitato), atteso);
    }

    // Past values come from all events, sorted, without empty or NULL ones, and spellings that
    // differ only in case count once: Fiat and FIAT make one entry, Alfa Romeo the other.
    void valoriPrecedenti()
    {
        AmbienteTest env;
        const qint32 man = fixture::manifestazione();
        const qint32 altra = fixture::manifestazione({{"Nom", "Altra"}});
        fixture::equipaggio(man, {{"Mar", "Fiat"}});
        fixture::equipaggio(man, {{"Mar", "FIAT"}});
        fixture::equipaggio(man, {{"Mar", ""}});
        fixture::equipaggio(man, {{"Mar", QVariant()}});
        fixture::equipaggio(altra, {{"Mar", "Alfa Romeo"}});
        QCOMPARE(ValoriPrecedenti("Equipaggi", "mar").size(), 2);
        QCOMPARE(ValoriPrecedenti("Equipaggi", "mar").first(), "Alfa Romeo");
        QVERIFY_THROWS_EXCEPTION(db::Errore, ValoriPrecedenti("Equipaggi", "Mar] FROM x--"));
    }

    // The text is matched against the start of "surname name", ignoring case, and the expected
    // lists also fix the order of the results.
    void ricercaArchivio_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QStringList>("trovati");
        QTest::newRow("surname and initial") << "rossi m" << QStringList{"ROSSI MARIO"};
        QTest::newRow("same in capitals") << "ROSSI M" << QStringList{"ROSSI MARIO"};
        // The trailing blank counts: "rossi " ends the surname, so ROSSINI MARCO is left out,
        // while "ross" in the next row finds it.
        QTest::newRow("whole surname") << "rossi " << QStringList{"Rossi Luca", "ROSSI MARIO"};
        QTest::newRow("prefix") << "ross" << QStringList{"Rossi Luca", "ROSSI MARIO", "ROSSINI MARCO"};
        QTest::newRow("blanks list all")
            << "   " << QStringList{" Anonimo", "D'Amico Ugo", "Rossi Luca", "ROSSI MARIO",
                                    "ROSSINI MARCO", "Ølsen Åke"};
        QTest::newRow("leading blank: empty surname") << " a" << QStringList{" Anonimo"};
        QTest::newRow("apostrophe") << "d'a" << QStringList{"D'Amico Ugo"};
        QTest::newRow("wildcard is literal") << "R%" << QStringList{};
        QTest::newRow("accented, other case") << "øLSEN å" << QStringList{"Ølsen Åke"};
    }
    void ricercaArchivio()
    {
        QFETCH(QString, testo);
        QFETCH(QStringList, trovati);
        AmbienteTest env;
        const qint32 man = fixture::manifestazione();
        const qint32 altra = fixture::manifestazione({{"Nom", "Altra"}});
        fixture::equipaggio(man, {{"Cog", "ROSSINI"}, {"Nom", "MARCO"}});
        fixture::equipaggio(man, {{"Cog", "ROSSI"}, {"Nom", "MARIO"}});
        fixture::equipaggio(altra, {{"Cog", "Rossi"}, {"Nom", "Luca"}});
        fixture::equipaggio(altra, {{"Cog", "D'Amico"}, {"Nom", "Ugo"}});
        fixture::equipaggio(altra, {{"Cog", "Ølsen"}, {"Nom", "Åke"}});
        // A NULL surname still leaves the separating blank, so this driver is listed as " Anonimo"
        // and is found by typing a leading blank.
        fixture::equipaggio(altra, {{"Cog", QVariant()}, {"Nom", "Anonimo"}});
        QStringList nomi;
        for (const RigaArchivio &r : FiltraArchivio(CaricaArchivio(), testo)) nomi << r.conduttore;
        QCOMPARE(nomi, trovati);
    }

    // Every column of a row; a crew whose event is gone is still listed.
    void rigaArchivio()
    {
        AmbienteTest env;
        const qint32 man = fixture::manifestazione({{"Nom", "Coppa Estate"}});
        const qint32 id = fixture::equipaggio(man, {{"Cog", "Bianchi"}, {"Nom", "Anna"},
                                                    {"CogNav", "Verdi"}, {"Mar", "Fiat"},
                                                    {"Mod", "Topolino"}, {"Ann", 1950}});
        // No event has the id 999, so a plain inner join with the events would drop this crew from
        // the archive.
        const qint32 orfano = fixture::equipaggio(999, {{"Cog", "Neri"}});
        const auto righe = CaricaArchivio();
        QCOMPARE(righe.size(), 2);
        QCOMPARE(righe[0].idEqu, id);
        // The blank between surname and name stays when the name is missing. The missing year
        // below likewise reads as one blank, not as an empty text.
        QCOMPARE(righe[0].navigatore, "Verdi ");
        QCOMPARE(righe[0].veicolo, "Fiat Topolino");
        QCOMPARE(righe[0].anno, "1950");
        QCOMPARE(righe[0].manifestazione, "Coppa Estate");
        QCOMPARE(righe[1].idEqu, orfano);
        QCOMPARE(righe[1].conduttore, "Neri ");
        QCOMPARE(righe[1].anno, " ");
        QCOMPARE(righe[1].manifestazione, "");
    }
};

// The generated moc code is included here because the Q_OBJECT class is defined in a source file
// and not in a header.
TARVO_TEST_MAIN(TestEquipaggi)
#include "tst_equipaggi.moc"
