/*
 * Enters crews with different gaps in their times, asks TempiCompleti about each one, runs
 * EscludiRilevamentiMancanti and reads Esc and MotEsc back from Equipaggi. Crews are looked up by
 * number within the current event, so the event has to be made current before either function is
 * called.
 */
#include "scoring/esclusione.h"
#include "shell/db.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/costruttore.h"

// Completeness looks only at the tests done; the automatic exclusion marks every incomplete crew
// and never clears an exclusion.
class TestEsclusione : public QObject {
    Q_OBJECT

    static QVariantList esclusione(qint16 num)
    {
        QSqlQuery q = db::esegui("SELECT Esc, MotEsc FROM Equipaggi WHERE Num=? AND IDMan_FK=?",
                                 {num, IDManCorrente});
        q.next();
        return {q.value(0).toInt(), q.value(1).toString()};
    }

private slots:
    void completezzaEdEsclusione()
    {
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione();
        ImpostaManifestazioneCorrente(idMan);
        const qint32 p1 = fixture::prova(idMan);
        const qint32 p2 = fixture::prova(idMan);
        const qint32 nonSvolta = fixture::prova(idMan, {{"Svo", 0}});
        const QString t = "10:00:00:00";
        struct Caso {
            QVariantMap equ;
            QString par1, arr1, par2, arr2;
            bool completo;
            QVariantList dopo;
        };
        // An incomplete crew ends with this pair whatever it had before: case 5 loses its reason
        // Ritirato to this one, while the complete case 4 keeps it.
        const QVariantList mancanti{1, "Rilevamenti Mancanti"};
        const QList<Caso> casi = {
            {{}, t, t, t, t, true, {0, ""}},
            {{}, t, t, t, "", false, mancanti},
            {{}, "", t, t, t, false, mancanti},
            {{{"Esc", 1}, {"MotEsc", "Ritirato"}}, t, t, t, t, true, {1, "Ritirato"}},
            {{{"Esc", 1}, {"MotEsc", "Ritirato"}}, t, "", t, t, false, mancanti},
            // Blanks in the mask's places are a time.
            {{}, "  :  :  :  ", t, t, t, true, {0, ""}},
            // No record at all for a done test.
            {{}, t, t, QString(), QString(), false, mancanti},
        };
        for (const Caso &c : casi) {
            const qint32 idEqu = fixture::equipaggio(idMan, c.equ);
            fixture::tempi(idEqu, p1, c.par1, c.arr1);
            fixture::tempi(idEqu, p2, c.par2, c.arr2);
            // A null QString asks for no record at all, while an empty but non-null one asks for a
            // record with an empty time. The record is written above and then deleted, and both
            // forms must count as missing.
            if (c.par2.isNull())
                db::esegui("DELETE FROM Rilevamenti WHERE IDEqu_FK=? AND IDPro_FK=?", {idEqu, p2});
        }
        // Missing times in a test not done exclude nobody (crew 1 has none there).
        for (int n = 1; n <= casi.size(); ++n)
            QVERIFY2(TempiCompleti(qint16(n)) == casi[n - 1].completo, qPrintable(QString::number(n)));
        // No crew has number 99: with no missing time to be found, the answer is true and not a
        // failure.
        QVERIFY(TempiCompleti(99));
        Q_UNUSED(nonSvolta);

        EscludiRilevamentiMancanti();
        for (int n = 1; n <= casi.size(); ++n) QCOMPARE(esclusione(qint16(n)), casi[n - 1].dopo);

        // The missing time comes in later: the crew stays excluded.
        fixture::tempi(db::valore("SELECT IDEqu FROM Equipaggi WHERE Num=2").toInt(), p2, t, t);
        QVERIFY(TempiCompleti(2));
        // The second run finds crew 2 complete, yet must leave its mark and reason alone.
        EscludiRilevamentiMancanti();
        QCOMPARE(esclusione(2), mancanti);
    }

    void nessunaProvaSvolta()
    {
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione();
        ImpostaManifestazioneCorrente(idMan);
        fixture::prova(idMan, {{"Svo", 0}});
        fixture::equipaggio(idMan);
        // With no test done there is nothing that can be missing, so a crew without times is
        // complete.
        QVERIFY(TempiCompleti(1));
        EscludiRilevamentiMancanti();
        QCOMPARE(fixture::conta("SELECT count(*) FROM Equipaggi WHERE Esc<>0"), 0);
    }

    void soloLaManifestazioneCorrente()
    {
        AmbienteTest env;
        const qint32 altra = fixture::manifestazione();
        fixture::prova(altra);
        // This crew is as incomplete as the one below. Only its event differs, so the zero count
        // at the end proves the exclusion is limited to the current event.
        fixture::equipaggio(altra);
        const qint32 idMan = fixture::manifestazione();
        ImpostaManifestazioneCorrente(idMan);
        fixture::prova(idMan);
        fixture::equipaggio(idMan);
        EscludiRilevamentiMancanti();
        QCOMPARE(fixture::conta("SELECT count(*) FROM Equipaggi WHERE Esc<>0 AND IDMan_FK=?", {idMan}), 1);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Equipaggi WHERE Esc<>0 AND IDMan_FK=?", {altra}), 0);
    }
};

TARVO_TEST_MAIN(TestEsclusione)
#include "tst_esclusione.moc"
