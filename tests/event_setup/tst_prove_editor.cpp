/*
 * Checks how the tests of an event are validated, added, modified, deleted and marked as done. The
 * main subject is the chain kept in the ConA column: it holds the id of the test that a test is
 * chained to, or 0. A CO chains to the nearest earlier CO, while other types chain to the test
 * just before them. Validation runs on plain values; the other cases set up an AmbienteTest, fill
 * an event through the fixture functions, call the function under test and read the rows back with
 * SQL.
 */
#include "event_setup/prove_manifestazione.h"
#include "event_setup/prove_svolte.h"
#include "shell/db.h"
#include "support/ambiente.h"
#include "support/costruttore.h"

namespace {

// Reads the chain straight from the table, so the checks do not rely on the list functions. A NULL
// would also read as 0, the value for "not chained".
int catena(qint32 idPro) { return db::valore("SELECT ConA FROM Prove WHERE IDPro=?", {idPro}).toInt(); }

// The values follow the field order of ProvaNuova: type, name, place, time, date, chained. The
// date is left empty, which modifica() relies on, and the default time is complete.
ProvaNuova prova(const QString &tipo, const QString &conc, const QString &tempo = "00:10:00")
{
    return {tipo, "Nome", "Luogo", tempo, "", conc};
}

int rilevamenti(qint32 idPro)
{
    return fixture::conta("SELECT count(*) FROM Rilevamenti WHERE IDPro_FK=?", {idPro});
}

} // namespace

class TestProveEditor : public QObject {
    Q_OBJECT
private slots:
    void controlli_data()
    {
        QTest::addColumn<QStringList>("precedenti");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("conc");
        QTest::addColumn<QString>("tempo");
        QTest::addColumn<QString>("errore");
        const QString tempo = "Inserire il Tempo Imposto della Prova";
        const QString prima = "La Prima Prova non può Essere\r\nConcatenata con la Precedente";
        const QString primoCO = "Il Primo CO non può Essere\r\nConcatenato con il Precedente";
        // This row breaks two rules at once, since it is also a chained first test. Expecting the
        // time message fixes the order of the checks: time first, then chaining.
        QTest::newRow("tempo vuoto") << QStringList() << "PA" << "SI" << "__:__:__" << tempo;
        // One typed digit is enough for the time to count as entered; only the untouched mask is
        // refused.
        QTest::newRow("tempo parziale") << QStringList() << "PA" << "NO" << "1_:__:__" << QString();
        QTest::newRow("prima concatenata") << QStringList() << "PA" << "SI" << "00:01:00" << prima;
        QTest::newRow("prima non concatenata") << QStringList() << "CO" << "NO" << "00:01:00" << QString();
        // Earlier tests exist but none is a CO, so there is nothing for this one to chain to. In
        // the next row a CO comes first, and the PA in between does not matter.
        QTest::newRow("primo CO concatenato") << QStringList{"PA", "PM"} << "CO" << "SI" << "00:01:00" << primoCO;
        QTest::newRow("CO dopo un CO") << QStringList{"CO", "PA"} << "CO" << "SI" << "00:01:00" << QString();
    }
    void controlli()
    {
        QFETCH(QStringList, precedenti);
        QFETCH(QString, tipo);
        QFETCH(QString, conc);
        QFETCH(QString, tempo);
        QFETCH(QString, errore);
        const auto rifiuto = ControllaProva(prova(tipo, conc, tempo), precedenti);
        // An empty result means the test was accepted, so rows that expect no error compare
        // against an empty string.
        QCOMPARE(rifiuto ? rifiuto->testo : QString(), errore);
    }

    // A new test comes last, chained by the rule, with one empty record per crew of the event.
    void aggiunta()
    {
        AmbienteTest env;
        const qint32 id = fixture::manifestazione();
        const qint32 altro = fixture::manifestazione();
        fixture::equipaggio(altro);
        // Added while only the other event has a crew, so the count of 0 below proves that crews
        // of other events get no records.
        const qint32 senzaCatena = AggiungiProva(id, prova("PA", "NO"));
        QCOMPARE(rilevamenti(senzaCatena), 0);
        QCOMPARE(catena(senzaCatena), 0);

        const qint32 e1 = fixture::equipaggio(id);
        const qint32 e2 = fixture::equipaggio(id);
        const qint32 co = AggiungiProva(id, prova("CO", "NO"));
        const qint32 pm = AggiungiProva(id, prova("PM", "SI"));
        const qint32 co2 = AggiungiProva(id, prova("CO", "SI"));
        // An incomplete time and an impossible date are both accepted here: the time is stored as
        // typed, while 31 February ends up as NULL.
        const qint32 pa = AggiungiProva(id, {"PA", "N", "L", "00:0_:__", "31/02/2024", "SI"});
        QCOMPARE(catena(pm), co);
        // The CO skips the PM just before it and points at the earlier CO, whereas the PA added
        // next points at its direct neighbour, co2.
        QCOMPARE(catena(co2), co);
        QCOMPARE(catena(pa), co2);
        QCOMPARE(rilevamenti(co2), 2);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Rilevamenti WHERE IDPro_FK=? AND IDEqu_FK IN (?,?) "
                                "AND TPar='' AND TArr=''", {pa, e1, e2}), 2);
        QCOMPARE(db::valore("SELECT Tem FROM Prove WHERE IDPro=?", {pa}).toString(), QString("00:0_:__"));
        QVERIFY(db::valore("SELECT Dat FROM Prove WHERE IDPro=?", {pa}).isNull());

        const auto elenco = ElencoProve(id);
        QCOMPARE(elenco.size(), 5);
        QCOMPARE(elenco.last().id, pa);
        QCOMPARE(elenco[2].prova.concatenata, QString("SI"));
        QCOMPARE(elenco[1].prova.concatenata, QString("NO"));
    }

    // The chaining after a modification, on the event CO PA CO PM CO (each chained but the first).
    void modifica_data()
    {
        QTest::addColumn<int>("modificata");  // position in the running order
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("conc");
        QTest::addColumn<int>("conAModificata");   // position it points at, -1 = 0
        QTest::addColumn<int>("co");               // the time control after it
        QTest::addColumn<int>("conACO");           // position that one points at, -1 = 0
        QTest::newRow("non concatenata") << 1 << "PA" << "NO" << -1 << 4 << 2;
        // Position 2 is no longer a CO, so it now points at its neighbour 1, and the CO at 4 has
        // to fall back from 2 to 0.
        QTest::newRow("CO in mezzo diventa PM") << 2 << "PM" << "SI" << 1 << 4 << 0;
        // The reverse case: position 3 becomes a nearer CO, so the one at 4 moves from 2 to 3.
        QTest::newRow("PM diventa CO") << 3 << "CO" << "SI" << 2 << 4 << 3;
        QTest::newRow("PM concatenato") << 3 << "PM" << "SI" << 2 << 4 << 2;
        QTest::newRow("nessun CO prima") << 1 << "PA" << "SI" << 0 << 2 << -1;
    }
    void modifica()
    {
        QFETCH(int, modificata);
        QFETCH(QString, tipo);
        QFETCH(QString, conc);
        QFETCH(int, conAModificata);
        QFETCH(int, co);
        QFETCH(int, conACO);
        AmbienteTest env;
        const qint32 id = fixture::manifestazione();
        QList<qint32> ids;
        // Builds the starting chain by hand: 1 and 2 point at 0, 3 and 4 point at 2. The expected
        // positions in the rows index this list.
        ids << fixture::prova(id, {{"Tip", "CO"}});
        ids << fixture::prova(id, {{"Tip", "PA"}, {"ConA", ids[0]}});
        ids << fixture::prova(id, {{"Tip", "CO"}, {"ConA", ids[0]}});
        ids << fixture::prova(id, {{"Tip", "PM"}, {"ConA", ids[2]}});
        ids << fixture::prova(id, {{"Tip", "CO"}, {"ConA", ids[2]}});
        // Without an earlier time control (CO1 became a PA) the next one can no longer be chained.
        if (QTest::currentDataTag() == QByteArray("nessun CO prima"))
            db::esegui("UPDATE Prove SET Tip='PA' WHERE IDPro=?", {ids[0]});
        // Must be read before the modification, because prova() passes an empty date.
        const QString giorno = db::valore("SELECT Dat FROM Prove WHERE IDPro=?", {ids[modificata]}).toString();
        ModificaProva(id, ids[modificata], prova(tipo, conc));
        QCOMPARE(catena(ids[modificata]), conAModificata < 0 ? 0 : ids[conAModificata]);
        QCOMPARE(catena(ids[co]), conACO < 0 ? 0 : ids[conACO]);
        QCOMPARE(db::valore("SELECT Tip FROM Prove WHERE IDPro=?", {ids[modificata]}).toString(), tipo);
        // An empty date box keeps the stored day.
        QCOMPARE(db::valore("SELECT Dat FROM Prove WHERE IDPro=?", {ids[modificata]}).toString(), giorno);
        // An unknown id must raise an error instead of passing unnoticed.
        QVERIFY_THROWS_EXCEPTION(db::Errore, ModificaProva(id, 9999, prova("PA", "NO")));
    }

    // Deleting unchains the next test only when it was chained to the deleted one.
    void eliminazione_data()
    {
        QTest::addColumn<QStringList>("tipi");   // running order; every test after the first chained
        QTest::addColumn<int>("eliminata");
        // Positions count the list as it was before the deletion. In "seguita da PA" test 0 goes,
        // test 1 loses its link and test 2 still points at 1.
        QTest::addColumn<QList<int>>("conA");    // the tests left: position pointed at, -1 = none
        QTest::newRow("ultima") << QStringList{"PA", "PA"} << 1 << QList<int>{-1};
        QTest::newRow("seguita da PA") << QStringList{"PA", "PA", "PM"} << 0 << QList<int>{-1, 1};
        QTest::newRow("CO seguito da CO") << QStringList{"CO", "CO"} << 0 << QList<int>{-1};
        QTest::newRow("CO lontano") << QStringList{"CO", "CO", "PA", "CO"} << 1 << QList<int>{-1, -1, 1};
        QTest::newRow("PA seguito da CO") << QStringList{"CO", "PA", "CO"} << 1 << QList<int>{-1, 0};
    }
    void eliminazione()
    {
        QFETCH(QStringList, tipi);
        QFETCH(int, eliminata);
        QFETCH(QList<int>, conA);
        AmbienteTest env;
        const qint32 id = fixture::manifestazione();
        fixture::equipaggio(id);
        QList<qint32> ids;
        for (qsizetype i = 0; i < tipi.size(); ++i) {
            qint32 catena = 0;
            // Walks backwards and stops at the first match: any test will do for a non-CO, only a
            // CO for a CO. For CO PA CO, the last one skips the PA and takes position 0.
            for (qsizetype j = i - 1; j >= 0 && catena == 0; --j)
                if (tipi[i] != "CO" || tipi[j] == "CO") catena = ids[j];
            ids << fixture::prova(id, {{"Tip", tipi[i]}, {"ConA", catena}});
        }
        EliminaProva(id, ids[eliminata]);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Prove WHERE IDPro=?", {ids[eliminata]}), 0);
        QCOMPARE(rilevamenti(ids[eliminata]), 0);
        // Works on a copy, since ids must keep the deleted entry for the positions in conA to stay
        // valid.
        QList<qint32> rimaste = ids;
        rimaste.removeAt(eliminata);
        for (qsizetype i = 0; i < rimaste.size(); ++i)
            QCOMPARE(catena(rimaste[i]), conA[i] < 0 ? 0 : ids[conA[i]]);
    }

    // The done flags, read in running order and written back together.
    void proveSvolte()
    {
        AmbienteTest env;
        const qint32 id = fixture::manifestazione();
        QCOMPARE(ElencoProveSvolte(id).size(), 0);
        // Saving an empty list must go through without an error.
        SalvaProveSvolte({});
        const qint32 a = fixture::prova(id, {{"Svo", 1}, {"Dat", QVariant()}});
        const qint32 b = fixture::prova(id, {{"Svo", 0}});
        auto prove = ElencoProveSvolte(id);
        QCOMPARE(prove.size(), 2);
        QCOMPARE(prove[0].id, a);
        // A NULL date is read as empty text; a stored one comes back as day/month/year.
        QCOMPARE(prove[0].data, QString());
        QVERIFY(prove[0].svolta);
        QCOMPARE(prove[1].data, QString("01/06/2024"));
        // Both flags are flipped in opposite directions, so a save that skipped a row or wrote one
        // value to both would fail.
        prove[0].svolta = false;
        prove[1].svolta = true;
        SalvaProveSvolte(prove);
        QCOMPARE(db::valore("SELECT Svo FROM Prove WHERE IDPro=?", {a}).toInt(), 0);
        QCOMPARE(db::valore("SELECT Svo FROM Prove WHERE IDPro=?", {b}).toInt(), 1);
    }
};

// The class is declared in a .cpp file with Q_OBJECT, so its moc output has to be included here,
// after the class.
TARVO_TEST_MAIN(TestProveEditor)
#include "tst_prove_editor.moc"
