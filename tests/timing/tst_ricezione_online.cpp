#include "shell/db.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/costruttore.h"
#include "support/righe_online.h"
#include "support/simulatori_dispositivi.h"
#include "timing/ricezione_online.h"
#include "timing/tabellone.h"

#include <QSignalSpy>

using namespace std::chrono_literals;

namespace {

constexpr TempiOnline Rapidi{10ms, 30ms, 30ms, 30ms};

// Skill tests timed to the second, 1 point a second: T1 one minute, T2 thirty seconds chained
// to it, T3 two minutes chained to T2, then T4 on its own; crew 7.
struct Scena {
    qint32 idMan = 0, t1 = 0, t2 = 0, t3 = 0, t4 = 0, equ = 0;
};

Scena scena(const QVariantMap &manifestazione = {}, const QVariantMap &equipaggio = {})
{
    Scena s;
    s.idMan = fixture::manifestazione(manifestazione);
    ImpostaManifestazioneCorrente(s.idMan);
    QVariantMap e{{"Num", 7}, {"Cog", "Rossi"}, {"Omo", "A1"}};
    for (auto it = equipaggio.cbegin(); it != equipaggio.cend(); ++it) e.insert(it.key(), it.value());
    s.equ = fixture::equipaggio(s.idMan, e);
    s.t1 = fixture::prova(s.idMan, {{"Nom", "T1"}, {"Tem", "00:01:00"}});
    s.t2 = fixture::prova(s.idMan, {{"Nom", "T2"}, {"Tem", "00:00:30"}, {"ConA", s.t1}});
    s.t3 = fixture::prova(s.idMan, {{"Nom", "T3"}, {"Tem", "00:02:00"}, {"ConA", s.t2}});
    s.t4 = fixture::prova(s.idMan, {{"Nom", "T4"}});
    return s;
}

using fixture::tempo;

// The run of crew 7 through the first chain, the printer and the scoreboard on pseudo-terminals.
struct Banco {
    Banco(const Scena &s, ModelloCronometro modello, bool asi = true, bool conTabellone = true)
        : ricezione(CorsaOnline{modello, CatenePA().front(), s.equ, QStringLiteral("7"),
                                QStringLiteral("7 - Rossi- - "), asi, LeggiParametri(s.idMan)},
                    LineaSuDispositivo(stampante.percorso(), VelocitaCronometro),
                    conTabellone ? LineaSuDispositivo(pannello.percorso(), VelocitaTabellone)
                                 : ApriLinea(),
                    Rapidi)
    {
    }
    PseudoTerminale stampante;
    PseudoTerminale pannello;
    SimulatoreTabellone tabellone{pannello};
    RicezioneOnline ricezione;
    QSignalSpy chiusa{&ricezione, &RicezioneOnline::chiusa};

    // Started, and the first time taken: 00:01:05 for T1, the start of T2.
    void primoTempo()
    {
        QVERIFY(ricezione.avvia());
        stampante.scrivi(PartenzaCP520());
        QTRY_COMPARE(ricezione.stato(), RicezioneOnline::Stato::InProva);
        invia(TempoCP520("  :01:05.00"), 1);
    }
    // Sends the bytes and waits until the run has acted on them.
    void invia(const QByteArray &dati, int tempiAttesi)
    {
        stampante.scrivi(dati);
        QTRY_COMPARE(ricezione.tempiRicevuti(), tempiAttesi);
    }
    QStringList frame() const
    {
        QStringList testi;
        for (const QByteArray &f : tabellone.frame()) {
            QString t;
            for (char c : f.mid(2, 6)) t += QString::asprintf("%02X", quint8(c));
            testi << t;
        }
        return testi;
    }
};

// The run has ended on the failure path: the one box, as the user sees it.
void FineConGuasto(const RegistroMessaggi &messaggi)
{
    QCOMPARE(messaggi.boxes.size(), 1);
    QCOMPARE(messaggi.ultimo().icona, Icona::Critico);
    QCOMPARE(messaggi.ultimo().titolo, QStringLiteral("ATTENZIONE!"));
    QCOMPARE(messaggi.ultimo().testo,
             QStringLiteral("E' Stato Ricevuto un Dato Errato.\r\nLa Ricezione Sarà "
                            "Interrotta.\r\nVerificare i Cavi di Collegamento e le "
                            "Impostazioni del TAG CP520."));
}

QString Frame(const QString &testo)
{
    QString t;
    for (char c : FrameTabellone(testo).mid(2, 6)) t += QString::asprintf("%02X", quint8(c));
    return t;
}

} // namespace

class TestRicezioneOnline : public QObject {
    Q_OBJECT
private slots:
    // One start and three times: each time is the arrival of a test and the start of the next,
    // cut to the precision; the elapsed time of a test runs from the cut time before it.
    void catenaDiTre()
    {
        AmbienteTest env;
        const Scena s = scena();
        Banco b(s, ModelloCronometro::CP520);
        QVERIFY(b.ricezione.avvia());
        QCOMPARE(b.ricezione.schermo().tempo, QStringLiteral("IN PARTENZA..."));
        QCOMPARE(b.stampante.modo(), QStringLiteral("9600 8N1"));

        b.stampante.scrivi(PartenzaCP520());
        QTRY_COMPARE(b.ricezione.stato(), RicezioneOnline::Stato::InProva);
        QCOMPARE(tempo(s.equ, s.t1, "TPar"), QStringLiteral("00:00:00:00"));
        QCOMPARE(b.ricezione.schermo().sfondo, SfondoOnline::Verde);

        b.invia(TempoCP520("  :01:23.45"), 1);
        QCOMPARE(b.ricezione.schermo().imp, QStringLiteral("TEMPO N° 1 : 00:01:23:00"));
        QCOMPARE(b.ricezione.schermo().tempo,
                 QStringLiteral("TEMPO IMPOSTO : 00:01:00:00\nPENALITA' : 23"));
        QCOMPARE(b.ricezione.schermo().sfondo, SfondoOnline::Arancio);
        b.invia(TempoCP520("  :01:50.00"), 2);
        // The last time, and one more in the same breath: it belongs to no test of the chain.
        b.stampante.scrivi(TempoCP520("  :04:00.99") + TempoCP520("  :05:00.00"));
        QTRY_COMPARE(b.chiusa.size(), 1);

        QCOMPARE(tempo(s.equ, s.t1, "TArr"), QStringLiteral("00:01:23:00"));
        QCOMPARE(tempo(s.equ, s.t2, "TPar"), QStringLiteral("00:01:23:00"));
        QCOMPARE(tempo(s.equ, s.t2, "TArr"), QStringLiteral("00:01:50:00"));
        QCOMPARE(tempo(s.equ, s.t3, "TPar"), QStringLiteral("00:01:50:00"));
        QCOMPARE(tempo(s.equ, s.t3, "TArr"), QStringLiteral("00:04:00:00"));
        QCOMPARE(tempo(s.equ, s.t4, "TPar"), QString());
        QCOMPARE(tempo(s.equ, s.t4, "TArr"), QString());
        QCOMPARE(b.ricezione.tempiRicevuti(), 3);
        QCOMPARE(b.ricezione.penalitaTotali(), 36.0); // 23 + 3 + 10
        QCOMPARE(b.ricezione.schermo().imp, QStringLiteral("PROVA TERMINATA"));
        QCOMPARE(b.ricezione.schermo().tempo, QStringLiteral("PENALITA' TOTALI DELLA PROVA : 36"));
        QCOMPARE(b.ricezione.schermo().sfondo, SfondoOnline::Ciano);
        QVERIFY(!b.ricezione.schermo().arrestoVisibile);
        QCOMPARE(b.ricezione.cronometro(), 0);
        QTRY_COMPARE(b.frame().size(), 7);
        QCOMPARE(b.frame(), (QStringList{Frame(""), Frame("PAR  7"), Frame("IN   7"),
                                         Frame("    83"), Frame("    27"), Frame("   130"),
                                         Frame("P   36")}));
        QVERIFY(env.messaggi.boxes.isEmpty());
    }

    // A start with a vehicle in the chain, or a time before any start: the red display, then
    // the run closes; nothing is written for that impulse.
    void erroriDiSequenza_data()
    {
        QTest::addColumn<QByteArray>("impulsi");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<QString>("tparT1");
        QTest::newRow("time before start")
            << TempoCP520("  :01:00.00") << "RESET NON ESEGUITO" << "";
        QTest::newRow("start with vehicle in the chain")
            << PartenzaCP520() + PartenzaCP520() << "START CON VEICOLO IN PROVA" << "00:00:00:00";
    }
    void erroriDiSequenza()
    {
        QFETCH(QByteArray, impulsi);
        QFETCH(QString, messaggio);
        QFETCH(QString, tparT1);
        AmbienteTest env;
        const Scena s = scena();
        Banco b(s, ModelloCronometro::CP520);
        QVERIFY(b.ricezione.avvia());
        b.stampante.scrivi(impulsi);
        QTRY_COMPARE(b.ricezione.schermo().tempo, messaggio);
        QCOMPARE(b.ricezione.schermo().sfondo, SfondoOnline::Rosso);
        QVERIFY(!b.ricezione.schermo().arrestoVisibile);
        // Nothing arriving during the error display is written.
        b.stampante.scrivi(PartenzaCP520() + TempoCP520("  :01:00.00"));
        QTRY_COMPARE(b.chiusa.size(), 1);
        QCOMPARE(tempo(s.equ, s.t1, "TPar"), tparT1);
        QCOMPARE(tempo(s.equ, s.t1, "TArr"), QString());
        QTRY_VERIFY(b.frame().contains(Frame("ERRORE")));
    }

    // Before the start nothing has been counted yet: bytes that can never become an impulse
    // show the wrong-datum display and the run waits for the start.
    void datoErratoInAttesa()
    {
        AmbienteTest env;
        const Scena s = scena();
        Banco b(s, ModelloCronometro::CP520);
        QVERIFY(b.ricezione.avvia());
        b.stampante.scrivi("T rumore\r");
        QTRY_COMPARE(b.ricezione.schermo().tempo, TestoDatoErrato);
        QCOMPARE(b.ricezione.schermo().sfondo, SfondoOnline::Rosso);
        QTRY_VERIFY(b.frame().contains(Frame("ERRORE")));
        b.stampante.scrivi(PartenzaCP520());
        QTRY_COMPARE(b.ricezione.stato(), RicezioneOnline::Stato::InProva);
        b.invia(TempoCP520("  :01:10.00"), 1);
        QCOMPARE(tempo(s.equ, s.t1, "TArr"), QStringLiteral("00:01:10:00"));
        QCOMPARE(b.chiusa.size(), 0);
        QVERIFY(env.messaggi.boxes.isEmpty());
    }

    // With a vehicle in the chain, whatever could have been a time and was not taken as one
    // ends the run with the failure message: the next time would otherwise be written as the
    // arrival of a test it was not measured for. Earlier times stay; nothing after is written.
    void datoErratoInProva_data()
    {
        QTest::addColumn<QByteArray>("errato");
        const QByteArray buono = TempoCP520("  :01:40.00");
        QTest::newRow("time field not a number") << TempoCP520("  :0X:17.00");
        QTest::newRow("stray line") << QByteArray("T rumore\r");
        QTest::newRow("second line one byte short") << QByteArray(buono).remove(40, 1);
        QTest::newRow("first line one byte short") << QByteArray(buono).remove(10, 1);
        QTest::newRow("kind letter lost") << buono.mid(1);
    }
    void datoErratoInProva()
    {
        QFETCH(QByteArray, errato);
        AmbienteTest env;
        const Scena s = scena();
        Banco b(s, ModelloCronometro::CP520);
        b.primoTempo();
        b.stampante.scrivi(errato + TempoCP520("  :02:10.00"));
        QTRY_COMPARE(b.chiusa.size(), 1);
        QCOMPARE(b.ricezione.tempiRicevuti(), 1);
        QCOMPARE(tempo(s.equ, s.t1, "TArr"), QStringLiteral("00:01:05:00"));
        QCOMPARE(tempo(s.equ, s.t2, "TPar"), QStringLiteral("00:01:05:00"));
        QCOMPARE(tempo(s.equ, s.t2, "TArr"), QString());
        QCOMPARE(tempo(s.equ, s.t3, "TPar"), QString());
        QCOMPARE(b.ricezione.cronometro(), 0);
        FineConGuasto(env.messaggi);
    }

    // Control bytes between lines (a printer that ends its lines with CR LF, line noise) are no
    // datum: the run goes on and each time lands in its own test.
    void controlliTraLeRighe_data()
    {
        QTest::addColumn<bool>("cp540");
        QTest::addColumn<QByteArray>("rumore"); // after every line end
        QTest::newRow("cp520 LF after every CR") << false << QByteArray("\n");
        QTest::newRow("cp520 NUL") << false << QByteArray(1, '\0');
        QTest::newRow("cp520 0xFF") << false << QByteArray("\xFF");
        QTest::newRow("cp540 CR before every line") << true << QByteArray("\r");
        QTest::newRow("cp540 NUL") << true << QByteArray(1, '\0');
    }
    void controlliTraLeRighe()
    {
        QFETCH(bool, cp540);
        QFETCH(QByteArray, rumore);
        AmbienteTest env;
        const Scena s = scena();
        Banco b(s, cp540 ? ModelloCronometro::CP540 : ModelloCronometro::CP520, true, false);
        const char fine = cp540 ? '\n' : '\r';
        const auto sporca = [&](QByteArray righe) {
            return rumore + righe.replace(QByteArray(1, fine), fine + rumore);
        };
        QVERIFY(b.ricezione.avvia());
        b.stampante.scrivi(sporca(cp540 ? PartenzaCP540() : PartenzaCP520()));
        QTRY_COMPARE(b.ricezione.stato(), RicezioneOnline::Stato::InProva);
        b.invia(sporca(cp540 ? TempoCP540("  :01:05.00000") : TempoCP520("  :01:05.00")), 1);
        b.invia(sporca(cp540 ? TempoCP540("  :01:40.00000") : TempoCP520("  :01:40.00")), 2);
        QCOMPARE(tempo(s.equ, s.t1, "TArr"), QStringLiteral("00:01:05:00"));
        QCOMPARE(tempo(s.equ, s.t2, "TPar"), QStringLiteral("00:01:05:00"));
        QCOMPARE(tempo(s.equ, s.t2, "TArr"), QStringLiteral("00:01:40:00"));
        QCOMPARE(tempo(s.equ, s.t3, "TPar"), QStringLiteral("00:01:40:00"));
        QCOMPARE(b.ricezione.schermo().sfondo, SfondoOnline::Arancio);
        QCOMPARE(b.chiusa.size(), 0);
        QVERIFY(env.messaggi.boxes.isEmpty());
    }

    // A CP540 in chunks; a crew without homologation is cut and scored with the other set and
    // capped with its own cap.
    void cp540NonASI()
    {
        AmbienteTest env;
        const Scena s = scena({{"ASIeNONASI", 1}, {"PrePANoASI", "CEN"}, {"PenUniPANoASI", 2},
                               {"PenMaxAtt", 1}, {"PenMax", 1000}, {"PenMaxNoASI", 50}},
                              {{"Omo", ""}});
        Banco b(s, ModelloCronometro::CP540, false);
        QVERIFY(b.ricezione.avvia());
        const QByteArray impulsi = PartenzaCP540() + TempoCP540("  :01:00.12999");
        for (qsizetype da = 0; da < impulsi.size(); da += 17) {
            b.stampante.scrivi(impulsi.mid(da, 17));
            QTest::qWait(5);
        }
        QTRY_COMPARE(b.ricezione.tempiRicevuti(), 1);
        QCOMPARE(tempo(s.equ, s.t1, "TArr"), QStringLiteral("00:01:00:12"));
        QCOMPARE(tempo(s.equ, s.t2, "TPar"), QStringLiteral("00:01:00:12"));
        QCOMPARE(b.ricezione.schermo().tempo,
                 QStringLiteral("TEMPO IMPOSTO : 00:01:00:00\nPENALITA' : 24"));
        b.invia(TempoCP540("  :02:00.12000"), 2); // 60 s against 30: 6000 points, capped
        QCOMPARE(b.ricezione.schermo().tempo,
                 QStringLiteral("TEMPO IMPOSTO : 00:00:30:00\nPENALITA' : 50"));
        QTRY_VERIFY(b.frame().contains(Frame("  60.00")));
    }

    // The arrival and the start that goes with it are written together or not at all; a
    // failure to write ends the run with the message, earlier times stay.
    void scritturaFallita()
    {
        AmbienteTest env;
        const Scena s = scena();
        db::esegui(QStringLiteral("CREATE TRIGGER blocco BEFORE UPDATE OF TPar ON Rilevamenti "
                                  "WHEN NEW.IDPro_FK=%1 BEGIN SELECT RAISE(ABORT, 'bloccato'); END")
                       .arg(s.t2));
        Banco b(s, ModelloCronometro::CP520);
        QVERIFY(b.ricezione.avvia());
        b.stampante.scrivi(PartenzaCP520() + TempoCP520("  :01:05.00"));
        QTRY_COMPARE(b.chiusa.size(), 1);
        QCOMPARE(tempo(s.equ, s.t1, "TPar"), QStringLiteral("00:00:00:00"));
        QCOMPARE(tempo(s.equ, s.t1, "TArr"), QString());
        FineConGuasto(env.messaggi);
    }

    // A crew without a record of a chain test gets one: the time is not lost.
    void recordMancante()
    {
        AmbienteTest env;
        const Scena s = scena();
        db::esegui(QStringLiteral("DELETE FROM Rilevamenti WHERE IDEqu_FK=? AND IDPro_FK=?"),
                   {s.equ, s.t2});
        Banco b(s, ModelloCronometro::CP520);
        QVERIFY(b.ricezione.avvia());
        b.stampante.scrivi(PartenzaCP520());
        QTRY_COMPARE(b.ricezione.stato(), RicezioneOnline::Stato::InProva);
        b.invia(TempoCP520("  :01:05.00"), 1);
        QCOMPARE(tempo(s.equ, s.t2, "TPar"), QStringLiteral("00:01:05:00"));
        QCOMPARE(fixture::conta(QStringLiteral("SELECT count(*) FROM Rilevamenti WHERE IDEqu_FK=? "
                                               "AND IDPro_FK=?"),
                                {s.equ, s.t2}),
                 1);
    }

    // A printer line that fails during the run ends it with the failure message; the time
    // already taken stays.
    void lineaStaccata()
    {
        AmbienteTest env;
        const Scena s = scena();
        Banco b(s, ModelloCronometro::CP520);
        b.primoTempo();
        b.stampante.stacca();
        QTRY_COMPARE(b.chiusa.size(), 1);
        FineConGuasto(env.messaggi);
        QCOMPARE(tempo(s.equ, s.t1, "TArr"), QStringLiteral("00:01:05:00"));
        QCOMPARE(b.ricezione.cronometro(), 0);
    }

    // A crew run again after a run cut short: each new start begins its test again, so no test
    // is left holding the start of one run and the arrival of another, a time never run.
    void corsaRipetuta_data()
    {
        QTest::addColumn<QList<QByteArray>>("prima");   // the times of the first run, then cut
        QTest::addColumn<QList<QByteArray>>("seconda"); // the same for the second
        QTest::addColumn<QStringList>("attesi");        // TPar|TArr of T1, T2, T3
        QTest::newRow("both cut, the second after its first test")
            << QList<QByteArray>{"  :01:05.00", "  :01:40.00"}
            << QList<QByteArray>{"  :01:10.00"}
            << QStringList{"00:00:00:00|00:01:10:00", "00:01:10:00|", "00:01:40:00|"};
        QTest::newRow("the first whole, the second cut at its start")
            << QList<QByteArray>{"  :01:05.00", "  :01:40.00", "  :04:00.00"}
            << QList<QByteArray>{}
            << QStringList{"00:00:00:00|", "00:01:05:00|00:01:40:00", "00:01:40:00|00:04:00:00"};
    }
    void corsaRipetuta()
    {
        QFETCH(QList<QByteArray>, prima);
        QFETCH(QList<QByteArray>, seconda);
        QFETCH(QStringList, attesi);
        AmbienteTest env;
        const Scena s = scena();
        for (const QList<QByteArray> &tempi : {prima, seconda}) {
            Banco b(s, ModelloCronometro::CP520, true, false);
            QVERIFY(b.ricezione.avvia());
            b.stampante.scrivi(PartenzaCP520());
            QTRY_COMPARE(b.ricezione.stato(), RicezioneOnline::Stato::InProva);
            for (int i = 0; i < tempi.size(); ++i) b.invia(TempoCP520(tempi[i]), i + 1);
            if (b.chiusa.isEmpty()) b.stampante.stacca();
            QTRY_COMPARE(b.chiusa.size(), 1);
        }
        QStringList letti;
        for (qint32 t : {s.t1, s.t2, s.t3})
            letti << tempo(s.equ, t, "TPar") + u'|' + tempo(s.equ, t, "TArr");
        QCOMPARE(letti, attesi);
    }

    // The user's stop keeps what was written.
    void arresto()
    {
        AmbienteTest env;
        const Scena s = scena();
        Banco b(s, ModelloCronometro::CP520);
        b.primoTempo();
        QTRY_VERIFY(b.ricezione.cronometro() > 0);
        b.ricezione.arresta();
        QCOMPARE(b.chiusa.size(), 1);
        QCOMPARE(b.ricezione.cronometro(), 0);
        QCOMPARE(tempo(s.equ, s.t1, "TArr"), QStringLiteral("00:01:05:00"));
        QVERIFY(env.messaggi.boxes.isEmpty());
    }

    // A scoreboard that stops answering during the run ends it with the failure message, like
    // any other port; the time already taken stays written, the ones after are not taken. One
    // that cannot be reached before the start gives the line's error and writes nothing.
    void tabelloneGuasto_data()
    {
        QTest::addColumn<int>("frameRiusciti");
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<QString>("tarrT1");
        QTest::newRow("at activation") << 1 << "Errore" << "";
        QTest::newRow("mid-run") << 3 << "ATTENZIONE!" << "00:01:05:00";
    }
    void tabelloneGuasto()
    {
        QFETCH(int, frameRiusciti);
        QFETCH(QString, titolo);
        QFETCH(QString, tarrT1);
        AmbienteTest env;
        const Scena s = scena();
        PseudoTerminale stampante, pannello;
        const ApriLinea vero = LineaSuDispositivo(pannello.percorso(), VelocitaTabellone);
        const ApriLinea staccato = LineaSuDispositivo(env.percorso("nessuna"), VelocitaTabellone);
        int aperture = 0;
        RicezioneOnline r(CorsaOnline{ModelloCronometro::CP520, CatenePA().front(), s.equ, "7",
                                      "7", true, LeggiParametri(s.idMan)},
                          LineaSuDispositivo(stampante.percorso(), VelocitaCronometro),
                          [&](ErroreLinea &e) {
                              return ++aperture <= frameRiusciti ? vero(e) : staccato(e);
                          },
                          Rapidi);
        QSignalSpy chiusa(&r, &RicezioneOnline::chiusa);
        if (r.avvia()) {
            stampante.scrivi(PartenzaCP520() + TempoCP520("  :01:05.00")
                             + TempoCP520("  :02:00.00"));
        }
        QTRY_COMPARE(chiusa.size(), 1);
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(env.messaggi.ultimo().titolo, titolo);
        QCOMPARE(tempo(s.equ, s.t1, "TArr"), tarrT1);
        QCOMPARE(tempo(s.equ, s.t2, "TArr"), QString());
        QCOMPARE(r.cronometro(), 0);
    }

    void lineaNonDisponibile()
    {
        AmbienteTest env;
        const Scena s = scena();
        RicezioneOnline r(CorsaOnline{ModelloCronometro::CP520, CatenePA().front(), s.equ, "7",
                                      "7", true, LeggiParametri(s.idMan)},
                          LineaSuDispositivo(env.percorso("nessuna"), VelocitaCronometro), {},
                          Rapidi);
        QSignalSpy chiusa(&r, &RicezioneOnline::chiusa);
        QVERIFY(!r.avvia());
        QCOMPARE(chiusa.size(), 1);
        QCOMPARE(env.messaggi.ultimo().titolo, QStringLiteral("Errore"));
        QVERIFY(env.messaggi.ultimo().testo.startsWith(QStringLiteral("Errore n. : ")));
    }
};

TARVO_TEST_MAIN(TestRicezioneOnline)
#include "tst_ricezione_online.moc"
