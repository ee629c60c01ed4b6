/*
 * Runs the calls that add, change, delete and list an event's groups and teams, then checks what
 * they leave in the database. A test opens an AmbienteTest, builds events, groups, teams and crews
 * with the fixture helpers, makes the call and reads the crews' references back through SQL.
 * RagAuto decides whether crews are placed by their year, and the group tests cover both settings.
 * A second event often stands beside the first to show that a call stays inside the event it was
 * given.
 */
#include "event_setup/gruppi_manifestazione.h"
#include "event_setup/squadre.h"
#include "shell/db.h"
#include "support/ambiente.h"
#include "support/costruttore.h"

namespace {

// A NULL reference reads as 0 through toInt(), so 0 in the checks below stands for a crew with no
// group.
int gruppoDi(qint32 idEqu) { return db::valore("SELECT IDGru_FK FROM Equipaggi WHERE IDEqu=?", {idEqu}).toInt(); }
int squadraDi(qint32 idEqu) { return db::valore("SELECT IDSqu_FK FROM Equipaggi WHERE IDEqu=?", {idEqu}).toInt(); }

// The values are text as typed in the boxes: the factor may have a decimal comma and a year may be
// empty. The order in the braces must follow that of RigaGruppo.
RigaGruppo gruppo(const QString &nome, const QString &fat, const QString &da, const QString &a)
{
    return {nome, fat, da, a};
}

} // namespace

class TestGruppiSquadre : public QObject {
    Q_OBJECT
private slots:
    // With grouping by year on, a new group takes every crew of the event in its range, bounds
    // included, whatever group it had; crews without a year and other events are untouched.
    void aggiuntaConAssegnazione()
    {
        AmbienteTest env;
        const qint32 id = fixture::manifestazione({{"RagAuto", 1}});
        const qint32 altro = fixture::manifestazione({{"RagAuto", 1}});
        const qint32 vecchio = fixture::raggruppamento(id, "Vecchio", 1, 1950, 1965);
        const qint32 e1961 = fixture::equipaggio(id, {{"Ann", 1961}, {"IDGru_FK", vecchio}});
        const qint32 e1970 = fixture::equipaggio(id, {{"Ann", 1970}});
        // This crew starts in a group whose years, 1950 to 1965, do not include 1971. It must stay
        // there, which shows that adding a group moves crews into the new one and does not regroup
        // the rest.
        const qint32 e1971 = fixture::equipaggio(id, {{"Ann", 1971}, {"IDGru_FK", vecchio}});
        const qint32 senzaAnno = fixture::equipaggio(id, {{"IDGru_FK", vecchio}});
        // 1965 lies inside the new range, 1961 to 1970, so only the event keeps this crew out.
        const qint32 altroEvento = fixture::equipaggio(altro, {{"Ann", 1965}});

        const qint32 nuovo = AggiungiGruppo(id, gruppo("Post Classic", "1,5", "1961", "1970"));
        QCOMPARE(gruppoDi(e1961), nuovo);
        QCOMPARE(gruppoDi(e1970), nuovo);
        QCOMPARE(gruppoDi(e1971), vecchio);
        QCOMPARE(gruppoDi(senzaAnno), vecchio);
        QCOMPARE(gruppoDi(altroEvento), 0);
        QCOMPARE(db::valore("SELECT Fat FROM Raggruppamenti WHERE IDGru=?", {nuovo}).toDouble(), 1.5);

        // A group without years takes no crew, even with the stored flag on.
        AggiungiGruppo(id, gruppo("Senza", "1", "", ""));
        QCOMPARE(gruppoDi(e1961), nuovo);
        const auto elenco = ElencoGruppi(id);
        QCOMPARE(elenco.size(), 3);
        // The fixture's group is at 0, so 1 is the group added first here. Its factor comes back
        // with the comma it was typed with, although the column reads as 1.5.
        QCOMPARE(elenco[1].riga.fattore, QString("1,5"));
        QCOMPARE(elenco[2].riga.daAnno, QString());
    }

    void aggiuntaSenzaAssegnazione()
    {
        AmbienteTest env;
        const qint32 id = fixture::manifestazione();
        const qint32 e = fixture::equipaggio(id, {{"Ann", 1965}});
        const qint32 g = AggiungiGruppo(id, gruppo("Nessun Anno", "2", "", ""));
        QCOMPARE(gruppoDi(e), 0);
        // Missing years must be stored as NULL; a 0 would be a number like any other in a range
        // test.
        QVERIFY(db::valore("SELECT DaAnn FROM Raggruppamenti WHERE IDGru=?", {g}).isNull());
        QVERIFY(db::valore("SELECT AAnn FROM Raggruppamenti WHERE IDGru=?", {g}).isNull());
    }

    // A modification regroups every crew: a year in two groups ends in the one added later, an
    // emptied year box keeps the stored year.
    void modificaRiassegna()
    {
        AmbienteTest env;
        const qint32 id = fixture::manifestazione({{"RagAuto", 1}});
        const qint32 postClassic = fixture::raggruppamento(id, "Post Classic", 1, 1961, 1970);
        const qint32 modern = fixture::raggruppamento(id, "Modern", 1, 1970, 2004);
        const qint32 e1970 = fixture::equipaggio(id, {{"Ann", 1970}});
        const qint32 e1965 = fixture::equipaggio(id, {{"Ann", 1965}, {"IDGru_FK", modern}});
        const qint32 e1990 = fixture::equipaggio(id, {{"Ann", 1990}});

        ModificaGruppo(id, postClassic, gruppo("Post Classic 2", "1", "", ""));
        QCOMPARE(db::valore("SELECT Nom FROM Raggruppamenti WHERE IDGru=?", {postClassic}).toString(),
                 QString("Post Classic 2"));
        QCOMPARE(db::valore("SELECT AAnn FROM Raggruppamenti WHERE IDGru=?", {postClassic}).toInt(), 1970);
        // 1970 is in both groups, 1961 to 1970 and 1970 to 2004, and goes to Modern as the later
        // one. e1965 moves the other way, out of the Modern it started in.
        QCOMPARE(gruppoDi(e1970), modern);
        QCOMPARE(gruppoDi(e1965), postClassic);
        QCOMPARE(gruppoDi(e1990), modern);

        // Shrinking Modern leaves 1990 in no group.
        ModificaGruppo(id, modern, gruppo("Modern", "1", "1971", "1980"));
        // With Modern cut to 1971 to 1980 only Post Classic still holds 1970, while 1990 loses the
        // reference it had instead of keeping a stale one.
        QCOMPARE(gruppoDi(e1970), postClassic);
        QCOMPARE(gruppoDi(e1990), 0);
    }

    // A factor or year that is no number is refused with nothing written.
    void testoNonNumerico()
    {
        AmbienteTest env;
        const qint32 id = fixture::manifestazione({{"RagAuto", 1}});
        const qint32 g = fixture::raggruppamento(id, "G", 1, 1950, 1960);
        const qint32 e = fixture::equipaggio(id, {{"Ann", 1955}, {"IDGru_FK", g}});
        QVERIFY_THROWS_EXCEPTION(db::Errore, AggiungiGruppo(id, gruppo("X", ",", "", "")));
        QVERIFY_THROWS_EXCEPTION(db::Errore, ModificaGruppo(id, g, gruppo("X", "1,,5", "", "")));
        QCOMPARE(fixture::conta("SELECT count(*) FROM Raggruppamenti"), 1);
        QCOMPARE(db::valore("SELECT Nom FROM Raggruppamenti WHERE IDGru=?", {g}).toString(), QString("G"));
        QCOMPARE(gruppoDi(e), g);
    }

    // Deleting a group, or a team, leaves its crews without one and touches no other crew.
    void eliminazioneLiberaEquipaggi_data()
    {
        QTest::addColumn<bool>("squadra");
        QTest::newRow("gruppo") << false;
        QTest::newRow("squadra") << true;
    }
    void eliminazioneLiberaEquipaggi()
    {
        QFETCH(bool, squadra);
        AmbienteTest env;
        const qint32 id = fixture::manifestazione({{"RagAuto", 1}});
        const qint32 altro = fixture::manifestazione();
        // The flag picks the reference column, the fixture, the call and the reader together, so
        // both kinds of deletion go through the same checks.
        const char *campo = squadra ? "IDSqu_FK" : "IDGru_FK";
        const qint32 a = squadra ? fixture::squadra(id, "A") : fixture::raggruppamento(id, "A", 1, 1950, 1960);
        const qint32 b = squadra ? fixture::squadra(id, "B") : fixture::raggruppamento(id, "B", 1, 1961, 1970);
        const qint32 inA = fixture::equipaggio(id, {{"Ann", 1955}, {campo, a}});
        const qint32 inB = fixture::equipaggio(id, {{"Ann", 1965}, {campo, b}});
        // A stray reference of another event to the same key is that event's business.
        const qint32 fuori = fixture::equipaggio(altro, {{campo, a}});
        if (squadra)
            EliminaSquadra(id, a);
        else
            EliminaGruppo(id, a);
        auto rif = squadra ? squadraDi : gruppoDi;
        // The crew's year, 1955, is outside B's 1961 to 1970, so even with grouping by year on no
        // other group can take it.
        QCOMPARE(rif(inA), 0);
        QCOMPARE(rif(inB), b);
        QCOMPARE(rif(fuori), a);
        QCOMPARE(fixture::conta(squadra ? "SELECT count(*) FROM Squadre" : "SELECT count(*) FROM Raggruppamenti"), 1);
    }

    // The standard set replaces every group of the event; the crews follow their year when the
    // event groups by year, otherwise none keeps a reference to a deleted group.
    void insiemeStandard_data()
    {
        QTest::addColumn<bool>("ragAuto");
        QTest::newRow("per anno") << true;
        QTest::newRow("manuale") << false;
    }
    void insiemeStandard()
    {
        QFETCH(bool, ragAuto);
        AmbienteTest env;
        const qint32 id = fixture::manifestazione({{"RagAuto", int(ragAuto)}});
        const qint32 altro = fixture::manifestazione();
        const qint32 vecchio = fixture::raggruppamento(id, "Vecchio", 1, 1900, 2000);
        const qint32 gAltro = fixture::raggruppamento(altro, "Altro", 1, 1900, 2000);
        const qint32 e1970 = fixture::equipaggio(id, {{"Ann", 1970}, {"IDGru_FK", vecchio}});
        const qint32 eAltro = fixture::equipaggio(altro, {{"Ann", 1970}, {"IDGru_FK", gAltro}});

        InserisciGruppiStandardASI(id, 2025);
        const auto elenco = ElencoGruppi(id);
        // Seven groups are the standard set alone: had Vecchio survived, the list would hold
        // eight.
        QCOMPARE(elenco.size(), 7);
        QCOMPARE(elenco.first().riga.nome, QString("Ancêtre"));
        QCOMPARE(elenco.last().riga.nome, QString("Modern"));
        // 2005 is 20 years before the 2025 passed in.
        QCOMPARE(elenco.last().riga.aAnno, QString("2005"));
        QCOMPARE(gruppoDi(e1970), ragAuto ? elenco.last().id : 0);
        QCOMPARE(gruppoDi(eAltro), gAltro);
    }

    void squadre()
    {
        AmbienteTest env;
        const qint32 id = fixture::manifestazione();
        const qint32 a = AggiungiSquadra(id, "Scuderia");
        const qint32 b = AggiungiSquadra(id, "Scuderia");
        // Names may repeat, so the key is what tells two teams apart.
        QVERIFY(a != b);
        RinominaSquadra(b, " ");
        // The flag tells a missing team from one with a blank name. b was the last team added, so
        // b + 1 belongs to none.
        bool trovata = false;
        QCOMPARE(NomeSquadra(b, &trovata), QString(" "));
        QVERIFY(trovata);
        NomeSquadra(b + 1, &trovata);
        QVERIFY(!trovata);
        const auto elenco = ElencoSquadre(id);
        QCOMPARE(elenco.size(), 2);
        // A list sorted by name would have " " first. Finding "Scuderia" here also shows that the
        // rename went by key and left the namesake alone.
        QCOMPARE(elenco[0].nome, QString("Scuderia"));
    }
};

TARVO_TEST_MAIN(TestGruppiSquadre)
#include "tst_gruppi_squadre.moc"
