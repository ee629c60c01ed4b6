/*
 * Saves whole events through SalvaNuovaManifestazione and reads the rows back with SQL, so what is
 * checked is the stored form: codes, nulls, keys and links. Each slot builds its own environment,
 * starts from base(), changes the fields it cares about and looks values up by the key the save
 * returns. The helper that counts rows covers a whole table, so its checks rely on the database
 * being empty when the slot starts.
 */
#include "event_setup/nuova_manifestazione.h"
#include "shell/db.h"
#include "support/ambiente.h"
#include "support/costruttore.h"

namespace {

// The common starting entry: one event with one PA test. The end date is an unfilled mask and the
// verification date does not exist; both must be stored as null.
DatiNuovaManifestazione base()
{
    DatiNuovaManifestazione d;
    d.nome = "Coppa Test";
    d.localita = "Asti";
    d.club = "Club";
    d.daData = "01/06/2024";
    d.aData = "__/__/____";
    d.dataVerifiche = "31/02/2024";
    d.prePA = d.prePM = d.preCO = "MINUTO";
    d.prove = {{"PA", "P1", "L", "00:01:00", "01/06/2024", "NO"}};
    return d;
}

// Table and column names cannot be bound as SQL parameters, so they are put into the text and the
// key alone is bound.
QVariant campo(const QString &tabella, const QString &nome, const QString &chiave, qint32 id)
{
    return db::valore(QStringLiteral("SELECT %1 FROM %2 WHERE %3=?").arg(nome, tabella, chiave),
                      {id});
}

QVariant evento(qint32 id, const QString &nome) { return campo("Manifestazioni", nome, "IDMan", id); }

int righe(const QString &tabella)
{
    return fixture::conta(QStringLiteral("SELECT count(*) FROM %1").arg(tabella));
}

} // namespace

class TestSalvaManifestazione : public QObject {
    Q_OBJECT
private slots:
    void eventoCompleto()
    {
        AmbienteTest env;
        DatiNuovaManifestazione d = base();
        d.prePA = "CENTESIMO";
        d.prePM = "SECONDO";
        // Two readings meet here: penalties per unit take the leading number, so "2,5" is stored
        // as 2 and "abc" as 0, while the non-ASI factor below is read with its comma and stored as
        // 2.5.
        d.penUniPA = "2,5";
        d.penUniCO = "abc";
        d.penMaxAtt = false;
        // The cap is switched off, so the 99 typed here must not reach the row: PenMax is expected
        // to be 0.
        d.penMax = "99";
        d.fatNoASI = true;
        d.numFatNoASI = "2,5";
        d.penProNonSvo = true;
        d.numPenProNonSvo = "500";
        d.coConcatenati = false;
        d.ragAuto = true;
        // The last field says whether the test is chained to an earlier one. Two dates are
        // unusable, one empty and one impossible, and must come back null.
        d.prove = {{"PA", "PA1", "", "00:01:00", "01/06/2024", "NO"},
                   {"PM", "PM2", "", "00:10:00", "", "SI"},
                   {"CO", "CO3", "", "00:30:00", "02/06/2024", "NO"},
                   {"PA", "PA4", "", "00:01:30", "02/06/2024", "SI"},
                   {"CO", "CO5", "", "00:20:00", "31/02/2024", "SI"}};
        // Repeated and blank team names are stored too, hence the three rows expected.
        d.squadre = {"Rossi", "Rossi", " "};
        d.gruppi = {{"Vintage", "1,5", "1919", "1930"}, {"Libero", "2", "", ""}};

        const qint32 id = SalvaNuovaManifestazione(d);
        QCOMPARE(evento(id, "Nom").toString(), "Coppa Test");
        QCOMPARE(evento(id, "DaDat").toString(), "01/06/2024");
        QVERIFY(evento(id, "ADat").isNull());
        QVERIFY(evento(id, "DatVer").isNull());
        QCOMPARE(evento(id, "PrePA").toString(), "CEN");
        QCOMPARE(evento(id, "PrePM").toString(), "SEC");
        QCOMPARE(evento(id, "PenUniPA").toDouble(), 2.0);
        QCOMPARE(evento(id, "PenUniCO").toDouble(), 0.0);
        QCOMPARE(evento(id, "PenMaxAtt").toInt(), 0);
        QCOMPARE(evento(id, "PenMax").toDouble(), 0.0);
        QCOMPARE(evento(id, "FatNoASI").toInt(), 1);
        QCOMPARE(evento(id, "NumFatNoASI").toDouble(), 2.5);
        QCOMPARE(evento(id, "PenProNonSvo").toInt(), 1);
        QCOMPARE(evento(id, "NumPenProNonSvo").toInt(), 500);
        QCOMPARE(evento(id, "TipoCO").toString(), "PAR");
        QCOMPARE(evento(id, "RagAuto").toInt(), 1);
        QCOMPARE(evento(id, "ASIeNONASI").toInt(), 0);
        QVERIFY(evento(id, "PrePANoASI").isNull());

        // Running order is key order; chained tests point at the test before, a CO at the last CO.
        QSqlQuery q = db::esegui("SELECT Nom, IDPro, ConA, Dat, Tem, Tip FROM Prove "
                                 "WHERE IDMan_FK=? ORDER BY IDPro", {id});
        QHash<QString, qint32> idDi, conA;
        QHash<QString, QVariant> data;
        QStringList ordine;
        while (q.next()) {
            ordine << q.value(0).toString();
            idDi[q.value(0).toString()] = q.value(1).toInt();
            // toInt turns a null link into 0, so an unchained test reads as 0 in either form. The
            // date on the next line stays a QVariant, which keeps null apart from empty text.
            conA[q.value(0).toString()] = q.value(2).toInt();
            data[q.value(0).toString()] = q.value(3);
        }
        QCOMPARE(ordine, QStringList({"PA1", "PM2", "CO3", "PA4", "CO5"}));
        QCOMPARE(conA["PA1"], 0);
        QCOMPARE(conA["PM2"], idDi["PA1"]);
        QCOMPARE(conA["CO3"], 0);
        // PA4 takes the test just before it, CO3; CO5 skips PA4 and goes back to the same CO3.
        QCOMPARE(conA["PA4"], idDi["CO3"]);
        QCOMPARE(conA["CO5"], idDi["CO3"]);
        QVERIFY(data["PM2"].isNull());
        QVERIFY(data["CO5"].isNull());
        QCOMPARE(data["CO3"].toString(), "02/06/2024");

        QCOMPARE(fixture::conta("SELECT count(*) FROM Squadre WHERE IDMan_FK=?", {id}), 3);
        QSqlQuery g = db::esegui("SELECT Nom, Fat, DaAnn, AAnn FROM Raggruppamenti "
                                 "WHERE IDMan_FK=? ORDER BY IDGru", {id});
        QVERIFY(g.next());
        QCOMPARE(g.value(1).toDouble(), 1.5);
        QCOMPARE(g.value(2).toInt(), 1919);
        QCOMPARE(g.value(3).toInt(), 1930);
        QVERIFY(g.next());
        QCOMPARE(g.value(0).toString(), "Libero");
        // Missing years are stored as null, not as 0.
        QVERIFY(g.value(2).isNull());
        QVERIFY(g.value(3).isNull());
    }

    void parametriNonASI()
    {
        AmbienteTest env;
        DatiNuovaManifestazione d = base();
        d.asiENonAsi = true;
        d.prePANoASI = "DECIMO";
        d.prePMNoASI = "MINUTO";
        d.preCONoASI = "SECONDO";
        d.penUniPANoASI = "3";
        d.penUniCONoASI = "7";
        d.penMaxNoASI = "40";
        qint32 id = SalvaNuovaManifestazione(d);
        QCOMPARE(evento(id, "ASIeNONASI").toInt(), 1);
        QCOMPARE(evento(id, "PrePANoASI").toString(), "DEC");
        QCOMPARE(evento(id, "PreCONoASI").toString(), "SEC");
        QCOMPARE(evento(id, "PenUniPANoASI").toDouble(), 3.0);
        QCOMPARE(evento(id, "PenUniCONoASI").toDouble(), 7.0);
        QCOMPARE(evento(id, "PenMaxNoASI").toDouble(), 0.0);  // cap off: not written
        QCOMPARE(evento(id, "NumFatNoASI").toDouble(), 0.0);
        QCOMPARE(evento(id, "FatNoASI").toInt(), 0);

        // One switch governs both caps: with it on, the "40" set earlier is written as well as the
        // 120.
        d.penMaxAtt = true;
        d.penMax = "120";
        d.fatNoASI = true;
        d.numFatNoASI = "";  // emptied by the user: 0, like an empty penalty box
        id = SalvaNuovaManifestazione(d);
        QCOMPARE(evento(id, "FatNoASI").toInt(), 1);
        QCOMPARE(evento(id, "NumFatNoASI").toDouble(), 0.0);
        QCOMPARE(evento(id, "PenMax").toDouble(), 120.0);
        QCOMPARE(evento(id, "PenMaxNoASI").toDouble(), 40.0);
        QCOMPARE(righe("Squadre") + righe("Raggruppamenti"), 0);
    }

    // A failure half-way leaves nothing behind, and the same entries saved again give one event.
    void erroreAnnullaTutto_data()
    {
        QTest::addColumn<QString>("fattore");
        QTest::addColumn<QString>("coefficiente");
        QTest::newRow("group factor") << "1,,5" << "3";
        QTest::newRow("non-ASI coefficient") << "1" << ",";
    }
    void erroreAnnullaTutto()
    {
        QFETCH(QString, fattore);
        QFETCH(QString, coefficiente);
        AmbienteTest env;
        DatiNuovaManifestazione d = base();
        d.fatNoASI = true;
        d.numFatNoASI = coefficiente;
        d.squadre = {"Rossi"};
        // In the factor row it is the second group that is bad, so rows inserted before it would
        // stay behind if the save did not undo them.
        d.gruppi = {{"Uno", "1", "", ""}, {"Due", fattore, "", ""}};
        QVERIFY_THROWS_EXCEPTION(db::Errore, SalvaNuovaManifestazione(d));
        for (const char *t : {"Manifestazioni", "Prove", "Squadre", "Raggruppamenti"})
            QCOMPARE(righe(t), 0);

        // The same object is corrected and saved again; rows left by the failed attempt would push
        // the counts above one event, one test and two groups.
        d.numFatNoASI = "3";
        d.gruppi[1].fattore = "1";
        SalvaNuovaManifestazione(d);
        QCOMPARE(righe("Manifestazioni"), 1);
        QCOMPARE(righe("Prove"), 1);
        QCOMPARE(righe("Raggruppamenti"), 2);
    }
};

TARVO_TEST_MAIN(TestSalvaManifestazione)
#include "tst_salva_manifestazione.moc"
