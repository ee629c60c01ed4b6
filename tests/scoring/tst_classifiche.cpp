/*
 * Builds small events in a test database, runs the ranking and coefficient builders on them and
 * checks what they leave behind: rows of Classifica or ProspCoeff, exclusions in Equipaggi,
 * message boxes and outputs handed to print or export. Crews are timed by how late they arrive, so
 * the expected totals can be added up by hand. The builders take no event argument, so a test must
 * set the current event before calling them. Boxes are read back through AmbienteTest and outputs
 * through RegistroUscite, which is why these objects come first. Refusal and failure tests plant a
 * row numbered 777 and look for it afterwards.
 */
#include "scoring/classifiche.h"
#include "scoring/costruzione_classifiche.h"
#include "shell/db.h"
#include "shell/manifestazione.h"
#include "shell/tempi.h"
#include "support/ambiente.h"
#include "support/costruttore.h"
#include "support/registro_uscite.h"

#include <QRandomGenerator>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace {

// Times a crew's record of a test of one minute so that it costs ritardo points (one per second
// late in the fixture's events), plus an additional penalty.
void tempo(qint32 equ, qint32 pro, int ritardo, const QVariant &penAgg = QVariant())
{
    // The default imposed time is one minute, so 10:01:00:00 is exactly on time. One second is 100
    // hundredths: a ritardo of 40 gives 10:01:40:00 and costs 40 points at one point per second.
    fixture::tempi(equ, pro, "10:00:00:00", CentesimiInOrario(OrarioInCentesimi("10:01:00:00") + ritardo * 100),
                   penAgg);
}

// Column values of Classifica by place, as texts ("" for Null).
QStringList colonna(const QString &campo, const QString &tabella = "Classifica", const QString &ordine = "Pos")
{
    QStringList out;
    // Column, table and order are pasted into the statement because SQL cannot bind identifiers.
    // Num is the second sort key, so rows that share a place, as team members do, still come back
    // in a fixed order.
    QSqlQuery q = db::esegui(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3, Num").arg(campo, tabella, ordine));
    while (q.next()) out << (q.value(0).isNull() ? QString() : q.value(0).toString());
    return out;
}

// A row of another build that a refused or failed build must leave in place.
void rigaPrecedente() { fixture::inserisci("Classifica", {{"Num", 777}, {"Pen", 1.0}, {"Pos", 1}}); }

const QString Rifiuto = QStringLiteral("Impossibile Generare la Classsifica");

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data is not a test itself:
// it fills the rows for the slot of the same name, which runs once for each row and reads its
// columns with QFETCH.
class TestClassifiche : public QObject {
    Q_OBJECT
private slots:
    // Two of the four crews lack a time in a done test. They must stay in the table behind the
    // scored ones, with the total 999999999 and no partial figures, and be marked in Equipaggi
    // with the reason.
    void esclusioneAutomatica()
    {
        AmbienteTest env;
        RegistroUscite uscite;
        const qint32 idMan = fixture::manifestazione({{"AutoEsc", 1}});
        ImpostaManifestazioneCorrente(idMan);
        const qint32 p1 = fixture::prova(idMan);
        const qint32 p2 = fixture::prova(idMan);
        fixture::prova(idMan, {{"Svo", 0}}); // not done: its missing times exclude no one
        // A value of -1 leaves that test without times. Crew 12 misses the second test and crew 31
        // the first, so a gap on either side is covered. The crews are entered out of order, so
        // the expected places cannot come from the order of entry.
        struct { int num; int r1, r2; } crews[] = {{12, 1, -1}, {5, 40, 2}, {31, -1, 3}, {7, 3, 4}};
        for (const auto &c : crews) {
            const qint32 e = fixture::equipaggio(idMan, {{"Num", c.num}, {"Cog", "Rossi"}, {"CogNav", "Bianchi"},
                                                        {"Mar", "Fiat"}, {"Mod", "500"}, {"Ann", 1960}});
            // The additional penalty goes on the first test only. Crew 7 totals 3 + 4 + 0.5 = 7.5
            // and crew 5 totals 40 + 2 + 0.5 = 42.5, while crew 12 also has 0.5 here but must show
            // no PenAgg once excluded.
            if (c.r1 >= 0) tempo(e, p1, c.r1, 0.5);
            if (c.r2 >= 0) tempo(e, p2, c.r2);
        }

        // The arguments are, in order: ASI filter, group key, day, women only, silent, export to
        // Excel, and skip the year check. Zero and the empty day select the whole event.
        QVERIFY(GeneraClassifica(0, 0, "", false, false, false, false));
        QVERIFY(env.messaggi.boxes.size() == 1); // the tests-not-done warning only
        QCOMPARE(colonna("Num"), (QStringList{"7", "5", "12", "31"}));
        QCOMPARE(colonna("Pos"), (QStringList{"1", "2", "3", "4"}));
        QCOMPARE(colonna("Pen"), (QStringList{"7.5", "42.5", "999999999", "999999999"}));
        // PenNet holds the points before the additional penalty, so Pen is PenNet times Coeff plus
        // PenAgg: 7 x 1 + 0.5 = 7.5. An excluded crew has Null in these columns, which colonna
        // turns into an empty text.
        QCOMPARE(colonna("PenNet"), (QStringList{"7", "42", "", ""}));
        QCOMPARE(colonna("PenAgg"), (QStringList{"0.5", "0.5", "", ""}));
        QCOMPARE(colonna("Coeff"), (QStringList{"1", "1", "", ""}));
        QCOMPARE(colonna("Con").first(), "Rossi Bianchi");
        QCOMPARE(colonna("Vei").first(), "Fiat 500");
        // The exclusion is written to the crews themselves, not just to the ranking, so it
        // outlasts this build and is still there for the second one below.
        QCOMPARE(fixture::conta("SELECT count(*) FROM Equipaggi WHERE Esc=1 AND MotEsc='Rilevamenti Mancanti'"), 2);
        // A printed output is recorded with its title at index 3, while an exported one has it at
        // index 2. The tests that read value(3) therefore work only on printed rankings.
        QCOMPARE(uscite.ultima(), (QStringList{"stampa", "Classifica", "", "CLASSIFICA ASSOLUTA",
                                               "Esclusi : N. 12 Rilevamenti Mancanti - N. 31 Rilevamenti Mancanti"}));

        // In Excel the same table goes to the exporter with the text as its extra.
        QVERIFY(GeneraClassifica(0, 0, "", false, false, true, false));
        QCOMPARE(uscite.ultima(), (QStringList{"esporta", "Classifica", "CLASSIFICA ASSOLUTA",
                                               "Esclusi : N. 12 Rilevamenti Mancanti - N. 31 Rilevamenti Mancanti"}));
    }

    // Year of build breaks ties on the total. FatAnn is not set for this event, and the crew
    // without a year is ranked instead of stopping the build.
    void pariMeritoPerAnno()
    {
        AmbienteTest env;
        RegistroUscite uscite;
        const qint32 idMan = fixture::manifestazione();
        ImpostaManifestazioneCorrente(idMan);
        const qint32 p = fixture::prova(idMan);
        struct { int num; QVariant anno; int ritardo; } crews[] = {
            {1, 1960, 5}, {2, QVariant(), 5}, {3, 1950, 5}, {4, 1950, 5}, {5, 1999, 4}, {6, 1930, 6}};
        // Crews 1 to 4 tie on 5 points. Crew 5 has the newest vehicle but only 4 points, and crew
        // 6 the oldest but 6 points, so a ranking that looked at the year before the total would
        // put them at the wrong ends.
        for (const auto &c : crews) tempo(fixture::equipaggio(idMan, {{"Num", c.num}, {"Ann", c.anno}}), p, c.ritardo);

        QVERIFY(GeneraClassifica(0, 0, "", false, true, false, false));
        // The lower total first; on equal totals the older vehicle, an unknown year first of all,
        // equal years in the order met; no place shared.
        QStringList nums;
        // Sorting by Pos alone is enough here because no two crews share a place. The year is
        // joined to the number so that a failure shows which tie rule went wrong.
        QSqlQuery q = db::esegui("SELECT Num, Ann FROM Classifica ORDER BY Pos");
        while (q.next()) nums << q.value(0).toString() + "/" + q.value(1).toString();
        QCOMPARE(nums, (QStringList{"5/1999", "2/", "3/1950", "4/1950", "1/1960", "6/1930"}));
        QCOMPARE(colonna("Pos"), (QStringList{"1", "2", "3", "4", "5", "6"}));
        // A silent build warns of nothing and hands nothing over.
        QVERIFY(env.messaggi.boxes.isEmpty());
        QVERIFY(uscite.uscite.isEmpty());
    }

    // 0.1 + 0.2 points and 0.3 points are one total for the timekeeper, though their binary sums
    // differ in the last bit: the tie rules, not that bit, must place them.
    void pariMeritoConDecimali()
    {
        AmbienteTest env;
        RegistroUscite uscite;
        const qint32 idMan = fixture::manifestazione();
        ImpostaManifestazioneCorrente(idMan);
        const qint32 p1 = fixture::prova(idMan);
        const qint32 p2 = fixture::prova(idMan);
        // Rossa is created before Blu so that the order of the keys puts it first, although the
        // raw sum of its only crew is the higher one in the last bit.
        const qint32 rossa = fixture::squadra(idMan, "Rossa");
        const qint32 blu = fixture::squadra(idMan, "Blu");
        // Hundredths late in each test: one tenth of a point per ten hundredths.
        struct { int num; int anno; qint32 squ; int c1, c2; } crews[] = {
            {1, 1960, blu, 30, 0}, {2, 1930, rossa, 10, 20}};
        // Crew 1 gets 0.3 + 0 points and crew 2 gets 0.1 + 0.2, which in binary is
        // 0.30000000000000004. Compared as raw sums crew 1 would win, and so it would by number;
        // only the year 1930 against 1960 puts crew 2 ahead.
        for (const auto &c : crews) {
            const qint32 e = fixture::equipaggio(idMan, {{"Num", c.num}, {"Ann", c.anno}, {"IDSqu_FK", c.squ}});
            fixture::tempi(e, p1, "10:00:00:00", CentesimiInOrario(OrarioInCentesimi("10:01:00:00") + c.c1));
            fixture::tempi(e, p2, "10:00:00:00", CentesimiInOrario(OrarioInCentesimi("10:01:00:00") + c.c2));
        }

        QVERIFY(GeneraClassifica(0, 0, "", false, true, false, false));
        QCOMPARE(colonna("Num"), (QStringList{"2", "1"})); // the older vehicle first

        // Teams on equal totals keep the order of their keys, and the total is the one shown.
        QVERIFY(GeneraClassificaSquadre("", false, true, false));
        QCOMPARE(colonna("Squ"), (QStringList{QString::number(rossa), QString::number(blu)}));
        // SQL compares the stored doubles exactly, so a team total saved as 0.30000000000000004
        // would not match 0.3 and the count would be 1. Both rows match only if the rounded total
        // is the one written.
        QCOMPARE(fixture::conta("SELECT count(*) FROM Classifica WHERE PenSqu=0.3"), 2);
    }

    // A total compares as the text of 15 significant digits that Qt writes reads back: bit for bit
    // (or Not a Number for Not a Number), on the edges and on totals from the whole range of doubles
    // and from sums of penalty-like values.
    void totaleComeTesto_data()
    {
        QTest::addColumn<double>("totale");
        // At 15 digits the largest double is written as 1.79769313486232e+308, which lies beyond
        // the range of doubles, so the text reads back as infinity. The function must give the
        // same result instead of returning its argument.
        const double max = std::numeric_limits<double>::max();
        const double inf = std::numeric_limits<double>::infinity();
        // Halfway between two texts of 15 digits: Qt rounds up.
        for (double v : {12877502604600050.0, 123456789012345.5, -123456789012345.5, 0.1 + 0.2, 0.3, 0.0, -0.0,
                         999999999.0, 1e15 + 0.5, 123456789012345.67, max, -max,
                         std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(), inf, -inf,
                         std::numeric_limits<double>::quiet_NaN()})
            QTest::addRow("%.17g", v) << v;
        // The seed is fixed so that a failing row turns up again, with the same number, on the
        // next run.
        QRandomGenerator caso(20261215);
        // Odd rows take random bit patterns, even rows take sums that look like real totals. The
        // first kind reaches extreme exponents that sums never produce; the second collects the
        // rounding errors that real totals carry.
        for (int i = 0; i < 20000; ++i) {
            double v = 0;
            if (i % 2) {
                const quint64 bit = caso.generate64();
                // Copying the bytes reinterprets the 64 bits as a double. A cast would convert the
                // integer's value instead, and would never give a fraction, an infinity or Not a
                // Number.
                std::memcpy(&v, &bit, sizeof v);
            } else {
                // The upper bound of bounded is exclusive: 1 to 299 terms, each from 0 to 9999.9
                // in steps of a tenth, times 1 or 2. Dividing by 10.0 gives values that mostly
                // have no exact binary form, so the sum drifts as terms are added.
                for (int k = int(caso.bounded(1, 300)); k > 0; --k) v += caso.bounded(100000) / 10.0 * caso.bounded(1, 3);
            }
            QTest::addRow("caso %d", i) << v;
        }
    }

    void totaleComeTesto()
    {
        QFETCH(double, totale);
        // The expected value really goes through text, so Qt's own rounding is the reference. With
        // 0.1 + 0.2 the text is 0.3, and the double read back is the nearest one to 0.3.
        const double atteso = QString::number(totale, 'g', 15).toDouble();
        const double dato = classifiche::TotaleConfrontabile(totale);
        // The bytes are compared because == would take -0.0 for 0.0, and QCOMPARE on doubles
        // allows a tolerance that would hide a difference in the last bit. Not a Number is checked
        // apart, since its bit pattern cannot survive the trip through text.
        QVERIFY2((std::isnan(atteso) && std::isnan(dato)) || std::memcmp(&atteso, &dato, sizeof dato) == 0,
                 qPrintable(QString::number(totale, 'g', 17)));
    }

    void proveNonSvolte_data()
    {
        QTest::addColumn<QString>("giorno");
        QTest::addColumn<bool>("avviso");
        QTest::addColumn<QString>("pen");
        QTest::addColumn<QString>("titolo");
        // Day 1 holds a done test (2 points) and one not done (3 points); day 2 one done (4).
        // The whole event counts the tests done, whoever asks.
        QTest::newRow("intera, solo svolte") << "" << true << "6" << "CLASSIFICA ASSOLUTA";
        // The day as typed finds the tests stored as dd/mm/yyyy; all the day's tests count.
        QTest::newRow("giorno senza zeri") << "5/3/2010" << true << "5" << "CLASSIFICA ASSOLUTA DEL 5/3/2010";
        // The same day typed with zeros must find the same tests, yet the title keeps the day as
        // it was typed. The two spellings therefore share the total and differ in the title.
        QTest::newRow("giorno con zeri") << "05/03/2010" << true << "5" << "CLASSIFICA ASSOLUTA DEL 05/03/2010";
        // The day's only test is done, so the warning about tests not done must not appear,
        // although the event still has such a test on the other day.
        QTest::newRow("giorno tutto svolto") << "6/3/2010" << false << "4" << "CLASSIFICA ASSOLUTA DEL 6/3/2010";
    }
    void proveNonSvolte()
    {
        QFETCH(QString, giorno);
        QFETCH(bool, avviso);
        QFETCH(QString, pen);
        QFETCH(QString, titolo);
        AmbienteTest env;
        RegistroUscite uscite;
        const qint32 idMan = fixture::manifestazione();
        ImpostaManifestazioneCorrente(idMan);
        const qint32 p1 = fixture::prova(idMan, {{"Dat", "05/03/2010"}});
        const qint32 p2 = fixture::prova(idMan, {{"Dat", "05/03/2010"}, {"Svo", 0}});
        const qint32 p3 = fixture::prova(idMan, {{"Dat", "06/03/2010"}});
        const qint32 e = fixture::equipaggio(idMan);
        // The three delays add up differently for each choice of tests: 2 + 4 = 6 for the done
        // tests of the event, 2 + 3 = 5 for the first day and 4 for the second. A wrong choice
        // cannot give the right total by chance.
        tempo(e, p1, 2);
        tempo(e, p2, 3);
        tempo(e, p3, 4);

        // The build must not be silent here: a silent one shows no warning and records no output,
        // and both are checked below.
        QVERIFY(GeneraClassifica(0, 0, giorno, false, false, false, false));
        if (avviso) {
            // The warning informs and does not stop the build: the call has already returned true,
            // and the total and title are checked after it.
            QCOMPARE(env.messaggi.boxes.size(), 1);
            QCOMPARE(env.messaggi.ultimo().icona, Icona::Informazione);
            QCOMPARE(env.messaggi.ultimo().titolo, "Classifica Assoluta Parziale");
            QCOMPARE(env.messaggi.ultimo().testo, "ATTENZIONE : Alcune Prove NON Sono Ancora State SVOLTE");
        } else {
            QVERIFY(env.messaggi.boxes.isEmpty());
        }
        QCOMPARE(colonna("Pen"), QStringList{pen});
        QCOMPARE(uscite.ultima().value(3), titolo);
    }

    void selezioneETitolo_data()
    {
        QTest::addColumn<int>("filtroASI");
        QTest::addColumn<bool>("gruppo");
        QTest::addColumn<QString>("giorno");
        QTest::addColumn<bool>("femminile");
        QTest::addColumn<QStringList>("numeri");
        QTest::addColumn<QString>("titolo"); // empty: no output
        const QString g = "1/6/2024";
        QTest::newRow("assoluta") << 0 << false << "" << false << QStringList{"1", "2", "3", "4", "5"} << "CLASSIFICA ASSOLUTA";
        QTest::newRow("asi") << 1 << false << "" << false << QStringList{"1", "2"} << "CLASSIFICA ASI";
        // Crew 3 has a homologation made only of blanks and counts as not homologated, like crew 4
        // that is given none and crew 5 with an empty one.
        QTest::newRow("non asi, omologazione di spazi") << 2 << false << g << false << QStringList{"3", "4", "5"}
                                                        << "CLASSIFICA NON ASI DEL 1/6/2024";
        QTest::newRow("femminile: F in entrambi, minuscole comprese") << 0 << false << g << true << QStringList{"1", "4"}
                                                                      << "CLASSIFICA ASSOLUTA FEMMINILE";
        // When both are asked for, the women's ranking wins and the group is ignored. The group
        // holds crews 2 and 3 and the women's crews are 1 and 4, so applying both filters would
        // leave no one.
        QTest::newRow("femminile prima del gruppo") << 0 << true << "" << true << QStringList{"1", "4"}
                                                    << "CLASSIFICA ASSOLUTA FEMMINILE";
        // The group's name is put in capitals for the title. With a day added, as in the next row,
        // the word before it is shortened to RAGGR.
        QTest::newRow("gruppo") << 0 << true << "" << false << QStringList{"2", "3"} << "CLASSIFICA RAGGRUPPAMENTO : ANTEGUERRA";
        QTest::newRow("gruppo del giorno") << 0 << true << g << false << QStringList{"2", "3"}
                                           << "CLASSIFICA RAGGR. : ANTEGUERRA DEL 1/6/2024";
        // A filter value outside 0 to 2 selects nobody. The build still succeeds and clears the
        // table, but hands over no output, which the empty title stands for.
        QTest::newRow("filtro fuori intervallo") << 3 << false << "" << false << QStringList{} << "";
    }
    void selezioneETitolo()
    {
        QFETCH(int, filtroASI);
        QFETCH(bool, gruppo);
        QFETCH(QString, giorno);
        QFETCH(bool, femminile);
        QFETCH(QStringList, numeri);
        QFETCH(QString, titolo);
        AmbienteTest env;
        RegistroUscite uscite;
        const qint32 idMan = fixture::manifestazione();
        ImpostaManifestazioneCorrente(idMan);
        const qint32 g = fixture::raggruppamento(idMan, "Anteguerra", 1, 1900, 1945);
        fixture::prova(idMan);
        // Crews are numbered in the order they are entered, so this is crew 1. Its second sex is a
        // small f, which must count for the women's ranking just as a capital does.
        fixture::equipaggio(idMan, {{"Omo", "A1"}, {"Ses", "F"}, {"SesNav", "f"}});
        fixture::equipaggio(idMan, {{"Omo", "A2"}, {"Ses", "F"}, {"SesNav", "M"}, {"IDGru_FK", g}});
        fixture::equipaggio(idMan, {{"Omo", "   "}, {"Ses", "F"}, {"IDGru_FK", g}});
        fixture::equipaggio(idMan, {{"Ses", "f"}, {"SesNav", "F"}});
        fixture::equipaggio(idMan, {{"Omo", ""}, {"Ses", "M"}, {"SesNav", "F"}});
        // The planted row 777 is in none of the expected lists, so each case also proves that a
        // successful build clears the table first, even when it selects no crew.
        rigaPrecedente();

        // No crew has times in this test: only who is in the table and the title are checked, and
        // the points do not matter.
        QVERIFY(GeneraClassifica(qint16(filtroASI), gruppo ? g : 0, giorno, femminile, false, false, false));
        QCOMPARE(colonna("Num", "Classifica", "Num"), numeri);
        if (titolo.isEmpty()) QVERIFY(uscite.uscite.isEmpty());
        else QCOMPARE(uscite.ultima().value(3), titolo);
    }

    // With FatAnn on, a crew without a year cannot be given its coefficient, so the build must
    // refuse before it touches the table or the crews.
    void anniMancanti()
    {
        AmbienteTest env;
        RegistroUscite uscite;
        const qint32 idMan = fixture::manifestazione({{"FatAnn", 1}, {"AutoEsc", 1}});
        ImpostaManifestazioneCorrente(idMan);
        fixture::prova(idMan);
        fixture::equipaggio(idMan, {{"Num", 3}, {"Ann", 1950}});
        // Crew 8 has no year and must be the only one named in the message; crew 3 has one and
        // must not appear there.
        fixture::equipaggio(idMan, {{"Num", 8}, {"Cog", "Rossi"}, {"CogNav", "Verdi"}, {"Mar", "Lancia"},
                                    {"Mod", "Aurelia"}});
        rigaPrecedente();

        // Silent or not, the year check refuses: Classifica keeps the other build's row, no one
        // is excluded, nothing is handed over.
        for (bool silenzioso : {false, true}) {
            env.messaggi.svuota();
            // Silence does not cover this refusal: its box is shown in both rounds. The boxes are
            // counted before the team build below runs, so the count of 1 belongs to this call
            // alone.
            QVERIFY(!GeneraClassifica(0, 0, "", false, silenzioso, false, false));
            QCOMPARE(env.messaggi.boxes.size(), 1);
            QCOMPARE(env.messaggi.ultimo().icona, Icona::Esclamazione);
            QCOMPARE(env.messaggi.ultimo().titolo, "Impossibile Generare la Classifica");
            QCOMPARE(env.messaggi.ultimo().testo,
                     "La Manifestazione Prevede il Calcolo delle\r\nPenalità con il Coeffciente per Anno, "
                     "ma gli Anni\r\ndei seguenti Equipaggi sono Mancanti o Incorretti\r\n\r\n"
                     "8 - Rossi Verdi Lancia Aurelia\r\n");
            QCOMPARE(colonna("Num"), QStringList{"777"});
            QVERIFY(!GeneraClassificaSquadre("", false, silenzioso, false));
            QCOMPARE(colonna("Num"), QStringList{"777"});
        }
        // AutoEsc is on and neither crew has times, so a build that excluded crews before checking
        // the years would leave 2 here.
        QCOMPARE(fixture::conta("SELECT count(*) FROM Equipaggi WHERE Esc=1"), 0);
        QVERIFY(uscite.uscite.isEmpty());

        // Without the check the crew scores with coefficient 1 and its error box.
        env.messaggi.svuota();
        // The last argument skips the year check, and the same event that was refused twice is now
        // built. The rows are read by Num because only the presence of both crews is being
        // checked.
        QVERIFY(GeneraClassifica(0, 0, "", false, true, false, true));
        QCOMPARE(colonna("Num", "Classifica", "Num"), (QStringList{"3", "8"}));
    }

    // Rows 0 and 1 have no usable event, rows 2 and 3 have a day that cannot be read. The number
    // picks the setup in the slot below.
    void rifiuti_data()
    {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<QString>("testo");
        QTest::newRow("nessuna manifestazione") << 0 << Rifiuto << "Nessuna Manifestazione Attiva";
        QTest::newRow("riga della manifestazione sparita") << 1 << Rifiuto << "Nessuna Manifestazione Attiva";
        QTest::newRow("giorno inesistente") << 2 << "Attenzione" << "Data NON Valida";
        QTest::newRow("giorno non nel formato") << 3 << "Attenzione" << "Data NON Valida";
    }
    void rifiuti()
    {
        QFETCH(int, caso);
        QFETCH(QString, titolo);
        QFETCH(QString, testo);
        AmbienteTest env;
        RegistroUscite uscite;
        const qint32 idMan = fixture::manifestazione();
        fixture::prova(idMan);
        fixture::equipaggio(idMan);
        rigaPrecedente();
        // The global is set directly, without ImpostaManifestazioneCorrente, to reach states with
        // no event behind them: 0 means none is open, and idMan + 1 is a key with no row in this
        // database.
        IDManCorrente = caso == 0 ? 0 : caso == 1 ? idMan + 1 : idMan;
        // 31 February has the right form but does not exist; the other text names a real day but
        // in year-month-day order. Both must be refused with the same message.
        const QString giorno = caso == 2 ? "31/2/2024" : caso == 3 ? "2024-06-01" : "";

        // Every builder, silent or not, refuses alike and leaves the other build's table.
        for (bool silenzioso : {false, true}) {
            env.messaggi.svuota();
            QVERIFY(!GeneraClassifica(0, 0, giorno, false, silenzioso, false, false));
            QVERIFY(!GeneraClassificaSquadre(giorno, false, silenzioso, false));
            // One box for each of the two builders. A silent build that kept quiet about the
            // refusal would bring the count down to 0 in the second round.
            QCOMPARE(env.messaggi.boxes.size(), 2);
            for (const Box &b : env.messaggi.boxes) {
                QCOMPARE(b.icona, Icona::Esclamazione);
                QCOMPARE(b.titolo, titolo);
                QCOMPARE(b.testo, testo);
            }
        }
        QCOMPARE(colonna("Num"), QStringList{"777"});
        QVERIFY(uscite.uscite.isEmpty());
    }

    // A build fails halfway through its insertions. The emptying of the table, the rows already
    // written and the exclusions must be undone together, as one transaction.
    void guastoNonLasciaMezzaTabella()
    {
        AmbienteTest env;
        RegistroUscite uscite;
        const qint32 idMan = fixture::manifestazione({{"AutoEsc", 1}});
        ImpostaManifestazioneCorrente(idMan);
        fixture::prova(idMan);
        // The crews are given a team because the team build leaves out crews without one, and then
        // would never reach the insertion that fails. They have no times, so with AutoEsc on the
        // builds also try to exclude them.
        for (int n = 1; n <= 3; ++n) fixture::equipaggio(idMan, {{"Num", n}, {"IDSqu_FK", 1}});
        rigaPrecedente();
        // Crew 1 can be written before crew 2 sets off the trigger, so there is a partial table to
        // undo. In SQLite, ABORT undoes only the failing statement and leaves the transaction
        // open, so the builder has to roll back the rest itself.
        db::esegui("CREATE TRIGGER guasto BEFORE INSERT ON Classifica WHEN NEW.Num=2 "
                   "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END");

        QVERIFY(!GeneraClassifica(0, 0, "", false, false, false, false));
        QVERIFY(!GeneraClassificaSquadre("", false, false, false));
        QCOMPARE(env.messaggi.boxes.size(), 2);
        for (const Box &b : env.messaggi.boxes) {
            QCOMPARE(b.icona, Icona::Critico);
            QVERIFY2(b.testo.startsWith("Errore : ") && b.testo.contains(" --> ") && b.testo.contains("disco pieno"),
                     qPrintable(b.testo));
        }
        // Neither the emptying nor the first rows nor the exclusions survive.
        QCOMPARE(colonna("Num"), QStringList{"777"});
        QCOMPARE(fixture::conta("SELECT count(*) FROM Equipaggi WHERE Esc=1"), 0);
        QVERIFY(uscite.uscite.isEmpty());
        // The connection is still usable.
        db::esegui("DROP TRIGGER guasto");
        // With the trigger gone the same build must succeed. A transaction left open by the
        // failures above would get in the way of the new one.
        QVERIFY(GeneraClassifica(0, 0, "", false, true, false, false));
        QCOMPARE(colonna("Num"), (QStringList{"1", "2", "3"}));
    }

    // A failure that is not the database's is told in Italian too, its own words in brackets.
    void guastoNonDelDatabase_data()
    {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("testo");
        QTest::newRow("memoria") << 0
            << "Errore : -1 --> Memoria Insufficiente: Chiudere Altri Programmi e Quindi Riprovare (std::bad_alloc)";
        QTest::newRow("interno") << 1
            << "Errore : -1 --> Errore Interno del Programma: Riprovare, e Se si Ripete Riavviare Tarvo (vector::at)";
    }
    void guastoNonDelDatabase()
    {
        QFETCH(int, caso);
        QFETCH(QString, testo);
        AmbienteTest env(false);
        // Intrappola runs the function it is given, turns an exception into a message box and
        // returns false, so nothing escapes to the caller. The -1 in the text stands where a
        // database failure would show its own error number.
        QVERIFY(!classifiche::Intrappola([caso]() -> bool {
            // The words in brackets come from what() of the exception. For bad_alloc the standard
            // library chooses them, so the expected text depends on the library in use.
            if (caso == 0) throw std::bad_alloc();
            // Neither path of the lambda returns a value, so its return type has to be written
            // out; otherwise it would be deduced as void.
            throw std::out_of_range("vector::at");
        }));
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(env.messaggi.ultimo().testo, testo);
    }

    // Team totals are the sums of their crews. Rossa has 10.5 + 20 = 30.5, verde and gialla have
    // 30.5 each from one crew, and blu has 10 + 999999999 = 1000000009 because one of its crews is
    // excluded.
    void squadre()
    {
        AmbienteTest env;
        RegistroUscite uscite;
        const qint32 idMan = fixture::manifestazione({{"AutoEsc", 1}});
        ImpostaManifestazioneCorrente(idMan);
        const qint32 p = fixture::prova(idMan);
        // The order of creation matters: teams with equal totals are placed by key, so rossa,
        // verde and gialla, all on 30.5, must come out in the order they are made here.
        const qint32 rossa = fixture::squadra(idMan, "Rossa");
        const qint32 blu = fixture::squadra(idMan, "Blu");
        const qint32 verde = fixture::squadra(idMan, "Verde");
        const qint32 gialla = fixture::squadra(idMan, "Gialla");
        struct { int num; qint32 squ; int ritardo; QVariant penAgg; } crews[] = {
            {4, blu, -1, {}},     // missing time: excluded, its team last
            {2, rossa, 0, 10.5},  // an additional penalty with a decimal part
            {9, 0, 1, {}},        // no team: not in the table
            {3, blu, 10, {}},
            {6, rossa, 20, {}},
            {8, verde, 30, 0.5},  // verde and gialla tie on 30.5
            {7, gialla, 30, 0.5},
        };
        for (const auto &c : crews) {
            const qint32 e = fixture::equipaggio(idMan, {{"Num", c.num}, {"IDSqu_FK", c.squ}, {"Cog", "Rossi"},
                                                        {"Nom", "Mario"}, {"CogNav", "Verdi"}, {"NomNav", "Anna"},
                                                        {"Mar", "Alfa"}, {"Mod", "Giulia"}, {"Ann", 1970}});
            // Crew 4 has a delay of -1 and gets no times, so the automatic exclusion takes it. Its
            // team is not dropped, but the total of 999999999 pushes it to the bottom.
            if (c.ritardo >= 0) tempo(e, p, c.ritardo, c.penAgg);
        }

        QVERIFY(GeneraClassificaSquadre("", false, false, false));
        QStringList righe;
        // Crews of one team share its place, so Num is needed to fix the order inside a team.
        QSqlQuery q = db::esegui("SELECT Pos, Squ, PenSqu, Num, Pen FROM Classifica ORDER BY Pos, Num");
        while (q.next())
            righe << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                 q.value(3).toString(), q.value(4).toString()}
                         .join(' ');
        const auto r = [](int pos, qint32 squ, const char *penSqu, int num, const char *pen) {
            return QStringLiteral("%1 %2 %3 %4 %5").arg(pos).arg(squ).arg(penSqu).arg(num).arg(pen);
        };
        // Verde's crew 8 comes before gialla's crew 7, which shows that ties between teams follow
        // the team's key and not the crew's number. Crew 9 has no team and has no row.
        QCOMPARE(righe, (QStringList{r(1, rossa, "30.5", 2, "10.5"), r(1, rossa, "30.5", 6, "20"),
                                     r(2, verde, "30.5", 8, "30.5"), r(3, gialla, "30.5", 7, "30.5"),
                                     r(4, blu, "1000000009", 3, "10"), r(4, blu, "1000000009", 4, "999999999")}));
        // Names of the team build: surname and first name of each.
        QCOMPARE(colonna("Con").first(), "Rossi Mario");
        // Here Con and Nav each hold one person's full name, whereas the individual ranking puts
        // the surnames of both into Con, as in Rossi Bianchi.
        QCOMPARE(colonna("Nav").first(), "Verdi Anna");
        QCOMPARE(colonna("Vei").first(), "Alfa Giulia");
        // The crews do have a year, 1970, but the team build leaves the column Null.
        QCOMPARE(colonna("Ann").first(), "");
        QCOMPARE(fixture::conta("SELECT count(*) FROM Classifica WHERE PenSqu=30.5"), 4);
        QCOMPARE(uscite.ultima(), (QStringList{"squadre", "", "Esclusi : N. 4 Rilevamenti Mancanti"}));
        QVERIFY(env.messaggi.boxes.isEmpty()); // no warning for tests not done in this build

        // The flags stand in a different order from those of GeneraClassifica: export is the
        // second argument and silent the third. Swapping them would still compile, since both are
        // bool.
        QVERIFY(GeneraClassificaSquadre("5/6/2024", true, false, false));
        QCOMPARE(uscite.ultima(), (QStringList{"esporta", "PerSquadre", "Classifica per Squadre del 5/6/2024",
                                               "Esclusi : N. 4 Rilevamenti Mancanti"}));
        QCOMPARE(uscite.uscite.size(), 2);
        // A silent build succeeds but adds no output, so the count stays at 2.
        QVERIFY(GeneraClassificaSquadre("", false, true, false));
        QCOMPARE(uscite.uscite.size(), 2);
    }

    // The coefficient sheet shows how each total is made: net points times coefficient, plus the
    // additional penalty. It covers done tests only, and keeps crews that are already excluded.
    void prospettoCoefficienti()
    {
        AmbienteTest env;
        RegistroUscite uscite;
        const qint32 idMan = fixture::manifestazione({{"AutoEsc", 1}});
        ImpostaManifestazioneCorrente(idMan);
        const qint32 tre = fixture::raggruppamento(idMan, "Tre", 3, 1900, 2000);
        const qint32 p1 = fixture::prova(idMan);
        const qint32 p2 = fixture::prova(idMan, {{"Svo", 0}});
        const qint32 a = fixture::equipaggio(idMan, {{"Num", 2}, {"IDGru_FK", tre}, {"Cog", "Rossi"},
                                                    {"CogNav", "Verdi"}, {"Mar", "Fiat"}, {"Mod", "500"}});
        const qint32 b = fixture::equipaggio(idMan, {{"Num", 1}, {"Esc", 1}, {"MotEsc", "Ritirato"}});
        tempo(a, p1, 100, 10.0);
        tempo(a, p2, 50, 7.0); // not done: left out
        tempo(b, p1, 4);
        // The planted row must give way to the new ones, so the table ends with 2 rows and not 3.
        fixture::inserisci("ProspCoeff", {{"Num", 777}});

        QVERIFY(GeneraProspettoCoefficienti(false));
        // Reads one crew's row as texts. A crew without a row gives an empty list, which then
        // fails the comparison instead of reading from an invalid query.
        const auto riga = [](int num) {
            QSqlQuery q = db::esegui("SELECT IDEqu_FK, Equ, Vei, PenNette, Coeff, PenAgg, PenTot FROM ProspCoeff "
                                     "WHERE Num=?", {num});
            QStringList out;
            if (q.next())
                for (int i = 0; i < 7; ++i) out << q.value(i).toString();
            return out;
        };
        // 100 x 3 + 10 = 310. Multiplying the additional penalty too would give 330, and counting
        // the test not done would add its 50 seconds and 7 points.
        QCOMPARE(riga(2), (QStringList{QString::number(a), "Rossi Verdi", "Fiat 500", "100", "3", "10", "310"}));
        // An excluded crew shows what it scored; nothing here excludes anyone.
        QCOMPARE(riga(1).mid(3), (QStringList{"4", "1", "0", "4"}));
        QCOMPARE(fixture::conta("SELECT count(*) FROM ProspCoeff"), 2);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Equipaggi WHERE Esc=1"), 1);
        QCOMPARE(uscite.ultima(), (QStringList{"stampa", "ProspettoPenCoeff", "", "Prospetto Penalità e Coefficienti", ""}));
        QVERIFY(GeneraProspettoCoefficienti(true));
        QCOMPARE(uscite.ultima(), (QStringList{"esporta", "ProspettoPenCoeff", "Prospetto Penalità e Coefficienti", ""}));
        QVERIFY(env.messaggi.boxes.isEmpty());
    }

    void prospettoRifiutato_data()
    {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("testo");
        QTest::newRow("nessuna manifestazione") << 0 << "Nessuna Manifestazione Attiva";
        QTest::newRow("nessuna prova") << 1 << "Nessuna Prova Inserita per la Manifestazione Corrente";
        QTest::newRow("nessun equipaggio") << 2 << "Nessun Equipaggio Iscritto alla Manifestazione Corrente";
    }
    void prospettoRifiutato()
    {
        QFETCH(int, caso);
        QFETCH(QString, testo);
        AmbienteTest env;
        RegistroUscite uscite;
        const qint32 idMan = fixture::manifestazione();
        // Each row leaves out one thing the sheet needs, and the rest of the setup is complete, so
        // the message can only come from what is missing.
        if (caso != 1) fixture::prova(idMan);
        if (caso != 2) fixture::equipaggio(idMan);
        fixture::inserisci("ProspCoeff", {{"Num", 777}});
        IDManCorrente = caso == 0 ? 0 : idMan;

        QVERIFY(!GeneraProspettoCoefficienti(false));
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(env.messaggi.ultimo().icona, Icona::Esclamazione);
        QCOMPARE(env.messaggi.ultimo().titolo, "Impossibile Accedere Al Prospetto Tempi");
        QCOMPARE(env.messaggi.ultimo().testo, testo);
        // The refusal comes before the table is emptied, so the earlier row is still there and is
        // the only one.
        QCOMPARE(colonna("Num", "ProspCoeff", "Num"), QStringList{"777"});
        QVERIFY(uscite.uscite.isEmpty());
    }
};
// The include after this line brings in the meta-object code that moc generates for a Q_OBJECT
// class declared in a .cpp; without it the test class does not link.
TARVO_TEST_MAIN(TestClassifiche)
#include "tst_classifiche.moc"
