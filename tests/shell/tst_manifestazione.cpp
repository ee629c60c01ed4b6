/*
 * Tests how the program remembers which event is current and what it reads from that event's row.
 * The id is held in the global IDManCorrente and saved in tarvo.ini inside the data folder; the
 * getters look the row up by that id, and finding it gone sets both back to 0. The tests insert
 * rows with the fixture helpers, which need the database of an AmbienteTest created first.
 */
#include "platform/impostazioni.h"
#include "platform/orologio.h"
#include "shell/db.h"
#include "shell/manifestazione.h"
#include "shell/schema.h"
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
        // A null end date leaves just the start date, with its separating space still there. The
        // start date is not passed above, so it comes from the defaults of the row.
        QCOMPARE(PeriodoManifestazione(), "01/06/2024 ");
        QVERIFY(LeggiFatAnn());
        QVERIFY(!LeggiAutoEsc());
        QVERIFY(LeggiASIeNONASI());
        QCOMPARE(ClubOrganizzatore(), "Club");
        QCOMPARE(DataVerifiche(), "31/05/2024");
        QCOMPARE(ManifestazioneSalvata(), QString::number(id));
        fixture::equipaggio(id);
        fixture::equipaggio(id);
        // Belongs to a second event, so it must not be counted below.
        fixture::equipaggio(fixture::manifestazione());
        QCOMPARE(ContaEquipaggi(), 2);
    }

    void rigaSparitaAzzeraLaCorrente()
    {
        AmbienteTest env;
        const qint32 id = fixture::manifestazione();
        ImpostaManifestazioneCorrente(id);
        db::esegui("DELETE FROM Manifestazioni WHERE IDMan=?", {id});
        // After the direct delete IDManCorrente still holds the old id. This read is what finds
        // the row missing and resets the id and the saved value, so it has to come before the
        // checks.
        QVERIFY(!LeggiAutoEsc());
        QCOMPARE(IDManCorrente, 0);
        QCOMPARE(ManifestazioneSalvata(), "0");
        QCOMPARE(NomeManifestazione(), QString());
    }

    // The data folder's own value; without one, the per-user value earlier versions kept, which
    // the folder then keeps as its own.
    void correnteDalleImpostazioni_data()
    {
        QTest::addColumn<QString>("cartella");
        QTest::addColumn<QString>("utente");
        QTest::addColumn<int>("atteso");
        QTest::newRow("nothing stored") << QString() << QString() << 0;
        QTest::newRow("folder") << "42" << QString() << 42;
        QTest::newRow("folder garbage") << "abc" << QString() << 0;
        QTest::newRow("folder before user") << "7" << "42" << 7;
        // A stored "0" is a choice of no event, so it wins over the user's 42. A null QString, as
        // in the next row, means that nothing is stored.
        QTest::newRow("folder none before user") << "0" << "42" << 0;
        QTest::newRow("user taken over") << QString() << "42" << 42;
        QTest::newRow("user garbage") << QString() << "abc" << 0;
    }
    void correnteDalleImpostazioni()
    {
        QFETCH(QString, cartella);
        QFETCH(QString, utente);
        QFETCH(int, atteso);
        AmbienteTest env;
        if (!cartella.isNull()) {
            // The inner block destroys the QSettings object, which writes the file, before the
            // value is read back.
            QSettings s(env.percorso("tarvo.ini"), QSettings::IniFormat);
            s.setValue("IDMan/IDMan", cartella);
        }
        if (!utente.isNull()) ImpostaPerProva("IDMan", "IDMan", utente);
        LeggiManifestazioneCorrente();
        QCOMPARE(IDManCorrente, atteso);
        if (cartella.isNull()) {
            // The folder holds the result even when that is 0: a user value of "abc" is saved as
            // "0", and the 99 set next is ignored.
            QCOMPARE(ManifestazioneSalvata(), QString::number(atteso));
            // Taken over once: the per-user value no longer matters to this folder.
            ImpostaPerProva("IDMan", "IDMan", "99");
            LeggiManifestazioneCorrente();
            QCOMPARE(IDManCorrente, atteso);
        }
    }

    // Two data folders, one after the other and back: each opens on its own current event, and
    // the one whose event is gone resets only its own.
    void correntePerCartellaDati()
    {
        AmbienteTest env;
        const qint32 usuale = fixture::manifestazione({{"Nom", "Usuale"}});
        fixture::manifestazione({{"Nom", "Altra"}});
        ImpostaManifestazioneCorrente(usuale);
        env.chiudiDatabase();

        QTemporaryDir altra;
        auto avvia = [](const QString &cartella) {
            // The open database is closed before the path changes. On the first call the test has
            // already closed it, hence the check.
            if (Conn().isOpen()) ChiudiDatabase();
            qputenv("TARVO_DIR", cartella.toLocal8Bit());
            ImpostaPercorsoDati();
            ApriDatabase();
            AggiornaStruttura();
            LeggiManifestazioneCorrente();
            // Reading the name looks the row up, so a start whose event is gone has reset the id
            // by the time the caller checks it.
            return NomeManifestazione();
        };
        QCOMPARE(avvia(altra.path()), QString());
        QCOMPARE(IDManCorrente, 0);
        // Ids of the other folder that the usual folder lacks.
        fixture::manifestazione({{"Nom", "Prima"}});
        fixture::manifestazione({{"Nom", "Seconda"}});
        const qint32 terza = fixture::manifestazione({{"Nom", "Terza"}});
        ImpostaManifestazioneCorrente(terza);
        // Terza has id 3, while the usual folder has 1 and 2. This folder keeps 3 as its saved
        // value; if the setting were shared, the usual folder would look for 3 and lose its own
        // event.
        db::esegui("DELETE FROM Manifestazioni WHERE IDMan=?", {terza});

        QCOMPARE(avvia(env.cartella()), "Usuale");
        QCOMPARE(avvia(altra.path()), QString());
        QCOMPARE(IDManCorrente, 0);
        QCOMPARE(avvia(env.cartella()), "Usuale");
    }

    void anomalie_data()
    {
        QTest::addColumn<bool>("soloASI");
        QTest::addColumn<QString>("atteso");
        // Empty fields keep their separating spaces, as after Alfa and Bassi. Crews are sorted by
        // numeric value, 3 before 12, whatever the order of insertion.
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
        // With the clock fixed in 2026, the years 1850 and 2016 pass, while 1849, 2017 and 2026
        // are listed. Crew 12, which is given no year, is listed too.
        ImpostaOrologio(QDateTime(QDate(2026, 6, 1), QTime(12, 0)));
        const qint32 id = fixture::manifestazione();
        ImpostaManifestazioneCorrente(id);
        fixture::equipaggio(id, {{"Num", 12}, {"Cog", "Alfa"}, {"CogNav", "Beta"}, {"Mar", "Gamma"},
                                 {"Mod", "Delta"}, {"Omo", "A123"}});
        // An Omo made of spaces counts as blank, so this crew is missing from the ASI list.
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
