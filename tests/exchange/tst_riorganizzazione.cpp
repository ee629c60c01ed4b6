#include "exchange/riorganizzazione.h"
#include "shell/db.h"
#include "support/ambiente.h"
#include "support/costruttore.h"

namespace {

qint32 record(qint32 idEqu, qint32 idPro, const QVariant &tPar = QString(),
              const QVariant &tArr = QString())
{
    return fixture::inserisci(QStringLiteral("Rilevamenti"), {{"IDEqu_FK", idEqu}, {"IDPro_FK", idPro},
                                                              {"TPar", tPar}, {"TArr", tArr}});
}

QList<qint32> records(qint32 idEqu, qint32 idPro)
{
    QList<qint32> id;
    QSqlQuery q = db::esegui(QStringLiteral("SELECT IDRil FROM Rilevamenti WHERE IDEqu_FK=? AND "
                                            "IDPro_FK=? ORDER BY IDRil"),
                             {idEqu, idPro});
    while (q.next()) id << q.value(0).toInt();
    return id;
}

QList<qint32> tutti()
{
    QList<qint32> id;
    QSqlQuery q = db::esegui(QStringLiteral("SELECT IDRil FROM Rilevamenti ORDER BY IDRil"));
    while (q.next()) id << q.value(0).toInt();
    return id;
}

} // namespace

class TestRiorganizzazione : public QObject {
    Q_OBJECT
private slots:
    // Several records of one crew and test become the first that holds a time, or the first of
    // all when none does; a time of blanks only is no time.
    void doppi_data()
    {
        QTest::addColumn<QVariantList>("partenze");
        QTest::addColumn<QVariantList>("arrivi");
        QTest::addColumn<int>("resta"); // index of the record that remains
        QTest::newRow("one timed among blanks")
            << QVariantList{"", "10:00:00:00", QVariant()} << QVariantList{"", "", ""} << 1;
        QTest::newRow("several timed: the first timed, not a blank one")
            << QVariantList{"", "10:00:00:00", "10:05:00:00"}
            << QVariantList{"", "10:01:00:00", ""} << 1;
        QTest::newRow("none timed") << QVariantList{"", QVariant()} << QVariantList{QVariant(), ""} << 0;
        QTest::newRow("blanks are no time")
            << QVariantList{"   ", ""} << QVariantList{"", "  "} << 0;
        QTest::newRow("arrival only") << QVariantList{"", ""} << QVariantList{"", "11:00:00:00"} << 1;
    }
    void doppi()
    {
        QFETCH(QVariantList, partenze);
        QFETCH(QVariantList, arrivi);
        QFETCH(int, resta);
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione();
        const qint32 idPro = fixture::prova(idMan);
        const qint32 idEqu = fixture::equipaggio(idMan);
        db::esegui(QStringLiteral("DELETE FROM Rilevamenti"));
        QList<qint32> id;
        for (qsizetype i = 0; i < partenze.size(); ++i) id << record(idEqu, idPro, partenze[i], arrivi[i]);

        QCOMPARE(RilevamentiDaEliminare(), int(id.size()) - 1);
        const EsitoRiorganizzazione esito = RiorganizzaArchivi();
        QCOMPARE(records(idEqu, idPro), QList<qint32>{id[resta]});
        QCOMPARE(esito.eliminati, int(id.size()) - 1);
        QCOMPARE(esito.aggiunti, 0);
    }

    // Records of another event's test or of a test that is gone go; a missing record is added
    // blank; everything else stays, records of crews that are gone included. A second run
    // changes nothing.
    void archivioIntero()
    {
        AmbienteTest env;
        const qint32 m1 = fixture::manifestazione({{"Nom", "Uno"}});
        const qint32 m2 = fixture::manifestazione({{"Nom", "Due"}});
        const qint32 senzaProve = fixture::manifestazione({{"Nom", "Senza Prove"}});
        const qint32 p1 = fixture::prova(m1);
        const qint32 p2 = fixture::prova(m1);
        const qint32 q1 = fixture::prova(m2);
        const qint32 a = fixture::equipaggio(m1);
        const qint32 b = fixture::equipaggio(m1);
        const qint32 c = fixture::equipaggio(m2);
        fixture::equipaggio(senzaProve);
        fixture::tempi(a, p1, QStringLiteral("10:00:00:00"), QStringLiteral("10:01:00:00"), 5);
        const qint32 estraneo = record(a, q1, QStringLiteral("12:00:00:00"));
        // Twice: both go as another event's, neither is counted again as a copy of the other.
        const qint32 estraneoDoppio = record(a, q1);
        const qint32 provaSparita = record(c, 9999, QStringLiteral("12:00:00:00"));
        const qint32 equipaggioSparito = record(8888, p1);
        const qint32 mancante = records(b, p2).value(0);
        db::esegui(QStringLiteral("DELETE FROM Rilevamenti WHERE IDRil=?"), {mancante});
        const qint32 doppio = record(b, p1);
        const QList<qint32> prima = tutti();
        // What the question before it tells: the records the run then deletes.
        QCOMPARE(RilevamentiDaEliminare(), 4);
        QCOMPARE(tutti(), prima);

        // The progress names each event, crew, test and record as they are looked at.
        QStringList eventi, passi;
        const EsitoRiorganizzazione esito =
            RiorganizzaArchivi([&](const AvanzamentoRiorganizzazione &a) {
                if (eventi.value(eventi.size() - 1) != a.manifestazione) eventi << a.manifestazione;
                passi << a.equipaggio + QLatin1Char('|') + a.prova + QLatin1Char('|') + a.rilevamento;
            });
        QCOMPARE(eventi, (QStringList{QStringLiteral("Uno"), QStringLiteral("Due"),
                                      QStringLiteral("Senza Prove")}));
        QCOMPARE(passi.first(), QStringLiteral("||"));
        QVERIFY2(passi.contains(QStringLiteral("1-Cognome1 |P1|10:00:00:00 -> 10:01:00:00")),
                 qPrintable(passi.join('\n')));
        // A record whose test is gone shows its times with no test name.
        QCOMPARE(passi.filter(QRegularExpression(QStringLiteral("^\\d+-Cognome\\d+ \\|\\|12:00:00:00 -> $"))).size(), 1);
        QVERIFY(passi.contains(QStringLiteral("2-Cognome2 |P1| -> ")));
        QCOMPARE(esito.eliminati, 4);
        QCOMPARE(esito.aggiunti, 1);
        QList<qint32> attesi = prima;
        for (qint32 id : {estraneo, estraneoDoppio, provaSparita, doppio}) attesi.removeOne(id);
        const QList<qint32> dopo = tutti();
        QCOMPARE(dopo.mid(0, attesi.size()), attesi);
        QVERIFY(dopo.contains(equipaggioSparito));
        QCOMPARE(records(b, p2).size(), 1);
        QCOMPARE(db::valore(QStringLiteral("SELECT TPar || '/' || TArr || '/' || ifnull(PenAgg,'-') "
                                           "FROM Rilevamenti WHERE IDRil=?"),
                            {records(b, p2).value(0)})
                     .toString(),
                 QStringLiteral("//-"));
        QCOMPARE(db::valore(QStringLiteral("SELECT PenAgg FROM Rilevamenti WHERE IDEqu_FK=? AND "
                                           "IDPro_FK=?"),
                            {a, p1})
                     .toInt(),
                 5);
        QVERIFY(Conn().isOpen());

        QCOMPARE(RilevamentiDaEliminare(), 0);
        const EsitoRiorganizzazione ancora = RiorganizzaArchivi();
        QCOMPARE(ancora.eliminati, 0);
        QCOMPARE(ancora.aggiunti, 0);
        QCOMPARE(tutti(), dopo);
    }
};

TARVO_TEST_MAIN(TestRiorganizzazione)
#include "tst_riorganizzazione.moc"
