#include "platform/impostazioni.h"
#include "platform/orologio.h"
#include "shell/db.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/costruttore.h"

class TestManifestazione : public QObject {
    Q_OBJECT
private slots:
    void senzaManifestazione()
    {
        AmbienteTest env;
        ChiudiDatabase(); // with no event nothing may touch the database
        QCOMPARE(NomeManifestazione(), QString());
        QCOMPARE(PeriodoManifestazione(), QString());
        QVERIFY(!LeggiFatAnn());
        QVERIFY(!LeggiAutoEsc());
        QVERIFY(!LeggiRagAuto());
        QVERIFY(!LeggiASIeNONASI());
        ApriDatabase();
        QCOMPARE(ContaEquipaggi(), 0);
        QCOMPARE(ElencoAnomalieEquipaggi(false), QString());
    }

    void letture()
    {
        AmbienteTest env;
        const qint32 id = fixture::manifestazione({{"Nom", "Coppa"}, {"ADat", QVariant()},
                                                   {"FatAnn", 1}, {"ASIeNONASI", 1},
                                                   {"Clu", "Club"}, {"DatVer", "31/05/2024"}});
        ImpostaManifestazioneCorrente(id);
        QCOMPARE(NomeManifestazione(), "Coppa");
        QCOMPARE(PeriodoManifestazione(), "01/06/2024 ");
        QVERIFY(LeggiFatAnn());
        QVERIFY(!LeggiAutoEsc());
        QVERIFY(LeggiASIeNONASI());
        QCOMPARE(ClubOrganizzatore(), "Club");
        QCOMPARE(DataVerifiche(), "31/05/2024");
        QCOMPARE(LeggiImpostazione("IDMan", "IDMan"), QString::number(id));
        fixture::equipaggio(id);
        fixture::equipaggio(id);
        fixture::equipaggio(fixture::manifestazione());
        QCOMPARE(ContaEquipaggi(), 2);
    }

    void rigaSparitaAzzeraLaCorrente()
    {
        AmbienteTest env;
        const qint32 id = fixture::manifestazione();
        ImpostaManifestazioneCorrente(id);
        db::esegui("DELETE FROM Manifestazioni WHERE IDMan=?", {id});
        QVERIFY(!LeggiAutoEsc());
        QCOMPARE(IDManCorrente, 0);
        QCOMPARE(LeggiImpostazione("IDMan", "IDMan"), "0");
        QCOMPARE(NomeManifestazione(), QString());
    }

    void correnteDalleImpostazioni_data()
    {
        QTest::addColumn<QString>("salvato");
        QTest::addColumn<int>("atteso");
        QTest::newRow("missing") << QString() << 0;
        QTest::newRow("id") << "42" << 42;
        QTest::newRow("garbage") << "abc" << 0;
    }
    void correnteDalleImpostazioni()
    {
        QFETCH(QString, salvato);
        QFETCH(int, atteso);
        AmbienteTest env;
        if (!salvato.isNull()) SalvaImpostazione("IDMan", "IDMan", salvato);
        LeggiManifestazioneCorrente();
        QCOMPARE(IDManCorrente, atteso);
    }

    void anomalie_data()
    {
        QTest::addColumn<bool>("soloASI");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("all crews")
            << false
            << "3 - Alfa  Gamma Delta\r\n4 - Bassi   \r\n5 - Neri Bianchi Fiat \r\n"
               "12 - Alfa Beta Gamma Delta\r\n";
        QTest::newRow("ASI only") << true << "12 - Alfa Beta Gamma Delta\r\n";
    }
    void anomalie()
    {
        QFETCH(bool, soloASI);
        QFETCH(QString, atteso);
        AmbienteTest env;
        ImpostaOrologio(QDateTime(QDate(2026, 6, 1), QTime(12, 0)));
        const qint32 id = fixture::manifestazione();
        ImpostaManifestazioneCorrente(id);
        fixture::equipaggio(id, {{"Num", 12}, {"Cog", "Alfa"}, {"CogNav", "Beta"}, {"Mar", "Gamma"},
                                 {"Mod", "Delta"}, {"Omo", "A123"}});
        fixture::equipaggio(id, {{"Num", 3}, {"Cog", "Alfa"}, {"Mar", "Gamma"}, {"Mod", "Delta"},
                                 {"Ann", 1849}, {"Omo", "   "}});
        fixture::equipaggio(id, {{"Num", 4}, {"Cog", "Bassi"}, {"Ann", 2017}});
        fixture::equipaggio(id, {{"Num", 5}, {"Cog", "Neri"}, {"CogNav", "Bianchi"},
                                 {"Mar", "Fiat"}, {"Ann", 2026}});
        fixture::equipaggio(id, {{"Num", 6}, {"Ann", 1850}});
        fixture::equipaggio(id, {{"Num", 7}, {"Ann", 2016}, {"Omo", "X"}});
        QCOMPARE(ElencoAnomalieEquipaggi(soloASI), atteso);
    }
};

TARVO_TEST_MAIN(TestManifestazione)
#include "tst_manifestazione.moc"
