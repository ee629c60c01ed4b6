/*
 * Checks the text messages sent to crews: how a crew's text is built from its times and penalties,
 * how the crew list and phone numbers are read and changed, and how a message goes out through
 * libgammu. The archive tests fill an event through the fixtures and make it the current one
 * before they call the code under test. The sending tests use libgammu's emulated phone, so no
 * modem is needed. The last two tests cover device names and the colours of the list's rows, which
 * need no archive.
 */
#include "platform/porte_seriali.h"
#include "publishing/canale_sms.h"
#include "publishing/colori_righe.h"
#include "publishing/equipaggi_sms.h"
#include "publishing/pagina_html.h"
#include "scoring/somme.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/costruttore.h"

class TestSMS : public QObject {
    Q_OBJECT
private slots:
    void testoSMS()
    {
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione();
        // Neither TestiSMS nor PenalitaTotale is given an event below, so the current one has to
        // be set first.
        ImpostaManifestazioneCorrente(idMan);
        const qint32 pa1 = fixture::prova(idMan, {{"Nom", "PA1"}});
        const qint32 pa2 = fixture::prova(idMan, {{"Nom", "PA2"}});
        fixture::prova(idMan, {{"Nom", "PA3"}, {"Svo", 0}}); // not done: not in the text
        const qint32 co1 = fixture::prova(idMan, {{"Nom", "CO1"}, {"Tip", "CO"}});
        const qint32 c1 = fixture::equipaggio(idMan, {{"Num", 4}});
        // Times are hours, minutes, seconds and hundredths. The imposed time is 60 s, so 58.75 s
        // gives 6000 - 5875 = 125 early, shown as "125 A"; a late crew gets "R".
        fixture::tempi(c1, pa1, "10:00:00:00", "10:00:58:75");  // 125 early
        fixture::tempi(c1, pa2, "10:00:00:00", "10:01:00:00");  // on time
        fixture::tempi(c1, co1, "23:59:30:00", "00:00:30:37"); // 37 late, across midnight
        const qint32 c2 = fixture::equipaggio(idMan, {{"Num", 9}}); // no times at all

        const TestiSMS testi;
        const QString t1 = testi.testo(c1);
        // A test run exactly on time shows neither figure nor letter, which leaves the two spaces
        // after PA2.
        QVERIFY2(t1.startsWith("PA1 125 A PA2  CO1 37 R Pen.Tot. "), qPrintable(t1));
        // The 9 is the length of "Pen.Tot. ", so the comparison takes all that follows it.
        // PenalitaTotale is given the crew's number, 4, not the record id held in c1.
        QCOMPARE(t1.mid(t1.indexOf("Pen.Tot. ") + 9), NumeroGenerale(PenalitaTotale(4, "", true)));
        // Empty times count as midnight: the whole imposed time, early.
        QVERIFY(testi.testo(c2).startsWith("PA1 6000 A PA2 6000 A CO1 6000 A Pen.Tot. "));
    }

    void elencoEquipaggiECellulare()
    {
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione();
        ImpostaManifestazioneCorrente(idMan);
        // Number 12 is entered before number 3, so the checks on righe[0] and righe[1] prove an
        // order by number and not by entry.
        const qint32 b = fixture::equipaggio(idMan, {{"Num", 12}, {"Cog", "B"}, {"Nom", "b"}});
        fixture::equipaggio(idMan, {{"Num", 3}, {"Cog", "A"}, {"Cel", "+39333"}, {"Mar", "Fiat"},
                                    {"Mod", "500"}});
        const auto righe = CaricaEquipaggiSMS();
        QCOMPARE(righe.size(), size_t(2));
        QCOMPARE(righe[0].num, 3);
        QCOMPARE(righe[0].cellulare, QStringLiteral("+39333"));
        QCOMPARE(righe[0].veicolo, QStringLiteral("Fiat 500"));
        QCOMPARE(righe[1].conducente, QStringLiteral("B b"));
        QCOMPARE(righe[1].cellulare, QString());
        // The apostrophe would end a quoted SQL literal early; it has to come back from the
        // archive unchanged.
        AggiornaCellulare(b, QStringLiteral("+39'0"));
        QCOMPARE(CaricaEquipaggiSMS()[1].cellulare, QStringLiteral("+39'0"));
        QVERIFY(!CellulareCorretto(QStringLiteral(" +39")));
        QVERIFY(!CellulareCorretto(QString()));
    }

    // libgammu's emulated phone takes the message; a device that is not there gives its error,
    // worded in Italian.
    void canaleGammu()
    {
        AmbienteTest env(false);
        const QString log = env.percorso("SMSLog.txt");
        CanaleGammu emulato(QStringLiteral("none"), QStringLiteral("dummy"));
        // 300 characters exceed the 160 of a single SMS, so this also covers a message in parts:
        // two of up to 153 characters.
        const EsitoSMS ok = emulato.invia(env.cartella(), QStringLiteral("+39333123"),
                                          QString(300, QLatin1Char('x')), log);
        QVERIFY2(ok.inviato(), qPrintable(ok.descrizione));
        QVERIFY(QFile::exists(log));

        CanaleGammu at;
        const EsitoSMS ko = at.invia(env.percorso("nessun-modem"), QStringLiteral("+39333"),
                                     QStringLiteral("x"), log);
        QVERIFY(!ko.inviato());
        QVERIFY(ko.codice != 0);
        // The library's English reason comes after the Italian one, never alone.
        QVERIFY2(ko.descrizione.startsWith(QStringLiteral("Il Dispositivo Non Esiste: Nessun Telefonino è "
                                                          "Collegato a Questa Porta (")),
                 qPrintable(ko.descrizione));

        // The text is one character long, so only the 201-digit number can be the cause of the
        // refusal.
        const EsitoSMS lungo = emulato.invia(env.cartella(), QString(201, QLatin1Char('1')),
                                             QStringLiteral("x"), log);
        QVERIFY(!lungo.inviato());
    }

    // A text is sent whole or refused with its reason, never cut and never a crash: 50 parts of
    // 153 characters are what a concatenated SMS can carry.
    void testoLungo_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("inviato");
        QTest::newRow("50 parti piene") << QString(7650, QLatin1Char('1')) << true;
        QTest::newRow("un carattere di troppo") << QString(7651, QLatin1Char('1')) << false;
        QTest::newRow("enorme") << QString(40000, QLatin1Char('1')) << false;
        // The euro sign takes two places in the GSM alphabet: 4000 of them need 8000, over the
        // 7650 allowed, though the count of characters alone would fit.
        QTest::newRow("caratteri da due posti") << QString(4000, QChar(0x20AC)) << false;
    }
    void testoLungo()
    {
        QFETCH(QString, testo);
        QFETCH(bool, inviato);
        AmbienteTest env(false);
        CanaleGammu emulato(QStringLiteral("none"), QStringLiteral("dummy"));
        const EsitoSMS e =
            emulato.invia(env.cartella(), QStringLiteral("+39333123"), testo, env.percorso("SMSLog.txt"));
        QCOMPARE(e.inviato(), inviato);
        // The message gives the text's size in characters, not in places: the euro row reads 4000.
        if (!inviato)
            QCOMPARE(e.descrizione, QStringLiteral("Testo Troppo Lungo (%1 Caratteri, Massimo 7650)")
                                        .arg(testo.size()));
    }

    void dispositivi()
    {
        QCOMPARE(DispositivoGSM(QStringLiteral("COM3")), DispositivoPorta(3));
        QCOMPARE(DispositivoGSM(QStringLiteral("/dev/ttyACM0")), QStringLiteral("/dev/ttyACM0"));
        // A queued message counts as sent too. The outer parentheses keep the preprocessor from
        // splitting the macro's argument at the comma within the braces.
        QVERIFY((EsitoSMS{EsitoSMS::CodiceAccodato, {}}.inviato()));
        QVERIFY(!(EsitoSMS{1, {}}.inviato()));
    }

    void coloriRighe()
    {
        DimensionaColoriRighe(3);
        QVERIFY(MemorizzaColoreRiga(3, ColoreNonInviato));
        // Colours are stored by row number from 1 and read by index from 0: row 3 is read back at
        // 2.
        QCOMPARE(ColoreRiga(2), ColoreNonInviato);
        QCOMPARE(ColoreRiga(1), 0u);
        DimensionaColoriRighe(1); // a shorter list keeps the colours held
        QCOMPARE(ColoreRiga(2), ColoreNonInviato);
        QVERIFY(!MemorizzaColoreRiga(0, ColoreInviato));
        // Row 99 is beyond the rows held, so it is refused rather than making the list grow;
        // reading its index, 98, gives 0, the same as a row with no colour.
        QVERIFY(!MemorizzaColoreRiga(99, ColoreInviato));
        QCOMPARE(ColoreRiga(98), 0u);
    }
};

TARVO_TEST_MAIN(TestSMS)
#include "tst_sms.moc"
