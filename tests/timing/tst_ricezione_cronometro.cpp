/*
 * Runs RicezioneCronometro against simulated CP520 and CP540 printers and checks the signals it
 * emits, the boxes it shows and the bytes it hands on. Each printer sits on a pseudo-terminal
 * whose other end the engine opens as its line, so commands and replies travel as on a real port.
 * Answers to the run question are queued in the environment before the reception starts, because
 * the question comes up while the test is waiting for a signal. A finished download is seen
 * through completata, a failed or stopped one through fermata, and many tests also check that the
 * other one stayed silent. The short limits keep the waits brief; one test uses the default ones.
 */
#include "support/ambiente.h"
#include "support/righe_cronometro.h"
#include "support/simulatori_dispositivi.h"
#include "timing/ricezione_cronometro.h"

#include <QSignalSpy>

using namespace std::chrono_literals;

namespace {

// Short enough to keep the suite quick, long enough that a loaded machine does not split a
// printer's chunks into two downloads.
constexpr TempiRicezione Rapidi{400ms, 400ms, 400ms};
// Only a name for the messages: the line really opened is the pseudo-terminal's path, which is
// passed separately.
const QString Porta = QStringLiteral("COM 4");

const QString TitoloManche = QStringLiteral("Inserimento Numero della Manche da Scaricare");
const QString TestoNessunaRisposta = QStringLiteral(
    "Nessuna Risposta Ricevuta dal CP540.\r\nControllare I Collegamenti e Quindi Riprovare.");


// Flattens each record into "number;time" so that a whole download compares as one list. An
// unreadable number becomes "?", and a record that is not valid gets a final "!", as in "
// 99;--:--:--:--!".
QStringList Record(const QByteArray &testo, ModelloCronometro modello)
{
    QStringList testi;
    for (const RecordCronometro &r : EstraiRecordCronometro(testo, modello))
        testi << (r.leggibile ? r.numero : QStringLiteral("?")) + u';' + r.orario
                     + (r.valido ? QString() : QStringLiteral("!"));
    return testi;
}

// What the simulated CP540 sends for a run: the acceptance, its two headings, the lines and the
// end record; the download is handed on as it came.
QByteArray RispostaManche(int manche, const QList<QByteArray> &righe)
{
    return RigaAccettazioneCP540() + "RUN " + QByteArray::number(manche) + "\r\nSN 04711\r\n"
           + righe.join() + RecordFineCP540(QString::number(manche));
}

// A printer on a pseudo-terminal and the engine on the other side of it.
struct Banco {
    explicit Banco(ModelloCronometro modello, TempiRicezione tempi = Rapidi)
        : ricezione(modello, LineaSuDispositivo(pty.percorso(), VelocitaCronometro), Porta, tempi)
    {
    }
    // The order of these members matters. The engine is built from the terminal's path and the
    // spies connect to the engine, so each must exist before the next; destruction then runs the
    // other way round.
    PseudoTerminale pty;
    RicezioneCronometro ricezione;
    // The spies listen from construction, so a signal emitted inside avvia() is counted too.
    QSignalSpy completata{&ricezione, &RicezioneCronometro::completata};
    QSignalSpy fermata{&ricezione, &RicezioneCronometro::fermata};
    // Reads the first download, so it needs a completata already received: wait for the signal
    // before calling it.
    QByteArray testo() const { return completata.constFirst().constFirst().toByteArray(); }
};

// The reception ended on a failed line: one box, naming the port.
void VerificaErroreComunicazione(const RegistroMessaggi &messaggi)
{
    // The count comes first because a failed QCOMPARE returns from this function, so boxes[0] is
    // not read from an empty list.
    QCOMPARE(messaggi.boxes.size(), 1);
    QCOMPARE(messaggi.boxes[0].icona, Icona::Esclamazione);
    QCOMPARE(messaggi.boxes[0].titolo, QStringLiteral("Errore di Comunicazione"));
    QCOMPARE(messaggi.boxes[0].testo, TestoErroreComunicazione(Porta));
    QVERIFY(messaggi.boxes[0].testo.contains(QStringLiteral("COM 4")));
}

// Five decimals, as the CP540 sends them; the decoded time keeps two, so 27.64123 is expected back
// as 27:64.
const QList<QByteArray> Manche7{RigaCP540("  12", "10:15:27.64123"),
                                RigaCP540("  15", "10:16:02.50000")};

} // namespace

class TestRicezioneCronometro : public QObject {
    Q_OBJECT
private slots:
    // Chunks closer together than the silence make one download, ended by the silence.
    void cp520Memoria()
    {
        AmbienteTest env(false);
        Banco banco(ModelloCronometro::CP520);
        // Connected before avvia(), which emits attesaDati before it returns: the count is checked
        // with no wait in between.
        QSignalSpy attesa(&banco.ricezione, &RicezioneCronometro::attesaDati);
        QSignalSpy elaborazione(&banco.ricezione, &RicezioneCronometro::elaborazione);
        QVERIFY(banco.ricezione.avvia());
        QCOMPARE(attesa.size(), 1);
        QCOMPARE(banco.pty.modo(), QStringLiteral("9600 8N1"));

        const QByteArray memoria = CatturaCronometro("cp520_memoria.bin");
        SimulatoreCP520 cp520(banco.pty);
        // Together the chunks last longer than one silence: only a timer re-armed by every
        // chunk keeps them in one download.
        QList<QByteArray> pezzi;
        for (qsizetype da = 0; da < memoria.size(); da += 40) pezzi << memoria.mid(da, 40);
        // A gap of 150 ms is well inside the 400 ms silence, yet three of them already add up to
        // 450 ms.
        cp520.stampa(pezzi, 150ms);

        QTRY_COMPARE(banco.completata.size(), 1);
        QCOMPARE(elaborazione.size(), 1);
        QCOMPARE(banco.testo(), memoria);
        // A record with dashes in place of its time is not dropped: it keeps its place in the list
        // and is marked as not valid.
        QCOMPARE(Record(banco.testo(), ModelloCronometro::CP520),
                 (QStringList{"  12;10:15:27:64", "  99;--:--:--:--!", "  15;09:05:03:27"}));
        QVERIFY(!banco.ricezione.inCorso());
        QVERIFY(banco.pty.ricevuto.isEmpty()); // a CP520 is never written to
        QCOMPARE(banco.fermata.size(), 0);
        QVERIFY(env.messaggi.boxes.isEmpty());
    }

    // The opposite case: a pause longer than the silence closes the download, and the line that
    // comes later neither joins it nor opens another.
    void cp520PausaLunga()
    {
        AmbienteTest env(false);
        Banco banco(ModelloCronometro::CP520);
        QVERIFY(banco.ricezione.avvia());
        const QByteArray prima = RigaCP520("  12", "10:15:27.64");
        SimulatoreCP520 cp520(banco.pty);
        cp520.stampa({prima, RigaCP520("  15", "10:20:00.00")}, 1200ms);
        QTRY_COMPARE(banco.completata.size(), 1);
        QCOMPARE(banco.testo(), prima);
        // The download ends about 400 ms after the first line and the second line comes at 1200
        // ms. Waiting until about 1900 ms covers that line and one more silence after it, when a
        // wrong second download would show.
        QTest::qWait(1500);
        QCOMPARE(banco.completata.size(), 1);
    }

    // The run is kept as typed, so that "07" can be followed into the command. In the last row the
    // number expected as serial is 31415, found in the noise, and not the 04711 the simulator was
    // given.
    void cp540Scarico_data()
    {
        QTest::addColumn<QString>("manche");
        QTest::addColumn<int>("tratto");
        QTest::addColumn<QByteArray>("preambolo");
        QTest::addColumn<QString>("serie");
        QTest::newRow("run 7") << "7" << 0 << QByteArray() << "04711";
        QTest::newRow("run 07, replies in chunks") << "07" << 5 << QByteArray() << "04711";
        QTest::newRow("noise before the identification")
            << "7" << 0 << QByteArray("XX 31415\r\n") << "31415";
    }
    void cp540Scarico()
    {
        QFETCH(QString, manche);
        QFETCH(int, tratto);
        QFETCH(QByteArray, preambolo);
        QFETCH(QString, serie);
        AmbienteTest env(false);
        Banco banco(ModelloCronometro::CP540);
        SimulatoreCP540 cp540(banco.pty, "04711");
        cp540.tratto = tratto;
        cp540.preambolo = preambolo;
        cp540.aggiungiManche(7, Manche7);
        QSignalSpy collegato(&banco.ricezione, &RicezioneCronometro::collegato);
        QSignalSpy cursore(&banco.ricezione, &RicezioneCronometro::cursoreAttesa);
        QSignalSpy inCorso(&banco.ricezione, &RicezioneCronometro::ricezioneInCorso);
        env.messaggi.digita(manche);

        QVERIFY(banco.ricezione.avvia());
        QTRY_COMPARE(banco.completata.size(), 1);

        // The same bytes as "#ID\t\r\n", written in hex so that the tab and the line end show in a
        // failure. value() gives an empty array when no command came, where an index would be out
        // of range.
        QCOMPARE(cp540.comandi.value(0).toHex(' '), QByteArray("23 49 44 09 0d 0a"));
        // The answer goes out as typed, without being normalised: "07" gives "#DL_07", and the
        // simulator still finds run 7.
        QCOMPARE(cp540.comandi.value(1), "#DL_" + manche.toLatin1() + "\t\r\n");
        QCOMPARE(cp540.comandi.size(), 2);
        QCOMPARE(collegato.size(), 1);
        QCOMPARE(collegato.constFirst().constFirst().toString(), serie);
        QCOMPARE(banco.ricezione.numeroSerie(), serie);
        QCOMPARE(env.messaggi.richieste.size(), 1);
        QCOMPARE(env.messaggi.richieste[0].prompt, QStringLiteral("Numero della Manche da Scaricare"));
        QCOMPARE(env.messaggi.richieste[0].titolo, TitoloManche);
        QCOMPARE(env.messaggi.richieste[0].predefinito, QString());
        // The download starts at the acceptance. Neither the identification reply nor the noise
        // before it may be left in the buffer when the run's data begin.
        QCOMPARE(banco.testo(), RispostaManche(7, Manche7));
        QCOMPARE(Record(banco.testo(), ModelloCronometro::CP540),
                 (QStringList{"  12;10:15:27:64", "  15;10:16:02:50"}));
        QVERIFY(env.messaggi.boxes.isEmpty());
        QCOMPARE(banco.fermata.size(), 0);
        QVERIFY(!banco.ricezione.inCorso());
        QVERIFY(!inCorso.isEmpty());
        // Hourglass while waiting for the printer, normal pointer for the question.
        QList<bool> pointer;
        for (const QList<QVariant> &s : cursore) pointer << s.constFirst().toBool();
        // Every emission counts, the repeated false included. The last one is true: the engine has
        // not put the normal pointer back by the time the download is handed on.
        QCOMPARE(pointer, (QList<bool>{true, false, false, true}));
    }

    // Once the printer has accepted the run, a download that keeps sending is waited for however
    // long it lasts; one that goes silent before its end record has failed: the message names
    // the port and nothing is handed on.
    void cp540ScaricoInSilenzio()
    {
        AmbienteTest env(false);
        Banco banco(ModelloCronometro::CP540);
        SimulatoreCP540 cp540(banco.pty, "04711");
        cp540.aggiungiManche(7, Manche7);
        // Without the end record only the silence can end this download.
        cp540.senzaFine = true;
        env.messaggi.digita("7");
        QVERIFY(banco.ricezione.avvia());
        QTRY_COMPARE(banco.ricezione.fase(), RicezioneCronometro::Fase::ScaricoCP540);
        // Half the limit is 200 ms. The three waits total 600 ms, past the 400 ms limit, so the
        // reception is still running afterwards only if each line restarts the count.
        const auto pausa = Rapidi.silenzioCP540 / 2;
        for (const QByteArray &riga : Manche7) {
            QTest::qWait(int(pausa.count()));
            banco.pty.scrivi(riga);
        }
        QTest::qWait(int(pausa.count()));
        QVERIFY(banco.ricezione.inCorso());
        QVERIFY(env.messaggi.boxes.isEmpty());
        QTRY_COMPARE(banco.fermata.size(), 1);
        VerificaErroreComunicazione(env.messaggi);
        QCOMPARE(banco.completata.size(), 0);
    }

    // An end record that came with a damaged byte, or with bytes after it, still ends the run once
    // the line goes quiet; another run's end record does not.
    void cp540FineDanneggiata_data()
    {
        QTest::addColumn<QByteArray>("fine");
        QTest::addColumn<bool>("completa");
        // 0x0B is the line feed 0x0A with its lowest bit flipped, so the record is whole except
        // for its line end.
        QTest::newRow("a flipped bit") << QByteArray("DE 07\t0110\r\x0B") << true;
        QTest::newRow("bytes after it") << QByteArray("DE 07\t0110\r\n\xFF") << true;
        QTest::newRow("another run's") << QByteArray("DE 08\t0111\r\n") << false;
    }
    void cp540FineDanneggiata()
    {
        QFETCH(QByteArray, fine);
        QFETCH(bool, completa);
        AmbienteTest env(false);
        Banco banco(ModelloCronometro::CP540);
        SimulatoreCP540 cp540(banco.pty, "04711");
        // The end record under test travels as the last line of the run, and senzaFine holds back
        // the simulator's own, which would otherwise end the download properly.
        cp540.aggiungiManche(7, Manche7 + QList<QByteArray>{fine});
        cp540.senzaFine = true;
        env.messaggi.digita("7");
        QVERIFY(banco.ricezione.avvia());
        if (completa) {
            QTRY_COMPARE(banco.completata.size(), 1);
            QCOMPARE(Record(banco.testo(), ModelloCronometro::CP540),
                     (QStringList{"  12;10:15:27:64", "  15;10:16:02:50"}));
            QVERIFY(env.messaggi.boxes.isEmpty());
        } else {
            QTRY_COMPARE(banco.fermata.size(), 1);
            VerificaErroreComunicazione(env.messaggi);
            QCOMPARE(banco.completata.size(), 0);
        }
    }

    // The device unplugged in the middle of a transfer: the reception ends at once with the
    // message, however long the silence limits are, and what came is never taken as a whole
    // download.
    void lineaStaccata_data()
    {
        QTest::addColumn<bool>("cp540");
        QTest::addColumn<bool>("inDati"); // during the data, or before any
        QTest::newRow("CP520 waiting for its print-out") << false << false;
        QTest::newRow("CP520 during its print-out") << false << true;
        QTest::newRow("CP540 waiting for its identification") << true << false;
        QTest::newRow("CP540 during the run's data") << true << true;
    }
    void lineaStaccata()
    {
        QFETCH(bool, cp540);
        QFETCH(bool, inDati);
        AmbienteTest env(false);
        // With limits of a minute, far beyond the default five seconds of QTRY_COMPARE, the test
        // passes only if the unplugging itself ends the reception.
        Banco banco(cp540 ? ModelloCronometro::CP540 : ModelloCronometro::CP520,
                    TempiRicezione{60s, 60s, 60s});
        // Also present in the CP520 rows, where it stays quiet because that model is sent no
        // commands.
        SimulatoreCP540 simulatore(banco.pty, "04711");
        simulatore.aggiungiManche(7, Manche7);
        simulatore.senzaFine = true;
        simulatore.muto = cp540 && !inDati;
        env.messaggi.digita("7");
        QVERIFY(banco.ricezione.avvia());
        if (cp540 && inDati) {
            QTRY_COMPARE(banco.ricezione.fase(), RicezioneCronometro::Fase::ScaricoCP540);
        } else if (cp540) {
            // Waits for the identification command, so that the line is cut while its reply is
            // awaited.
            QTRY_COMPARE(simulatore.comandi.size(), 1);
        } else if (inDati) {
            QSignalSpy inCorso(&banco.ricezione, &RicezioneCronometro::ricezioneInCorso);
            banco.pty.scrivi(RigaCP520("  12", "10:15:27.64"));
            QTRY_COMPARE(inCorso.size(), 1);
        }
        banco.pty.stacca();
        QTRY_COMPARE(banco.fermata.size(), 1);
        VerificaErroreComunicazione(env.messaggi);
        QVERIFY(!banco.ricezione.inCorso());
        // Leaves the event loop time to deliver a late completata or a second fermata.
        QTest::qWait(50);
        QCOMPARE(banco.completata.size(), 0);
        QCOMPARE(banco.fermata.size(), 1);
    }

    // A refused run is asked again, on a line opened afresh with an empty buffer.
    void cp540MancheRifiutata()
    {
        AmbienteTest env(false);
        Banco banco(ModelloCronometro::CP540);
        SimulatoreCP540 cp540(banco.pty, "04711");
        cp540.aggiungiManche(7, Manche7);
        // Answers are used in the order they were queued. The simulator holds only run 7, so 3 is
        // refused and the second question gets 7.
        env.messaggi.digita("3");
        env.messaggi.digita("7");

        QVERIFY(banco.ricezione.avvia());
        QTRY_COMPARE(banco.completata.size(), 1);

        // The identification is sent once: after a refusal only the question and the download
        // command are repeated.
        QCOMPARE(cp540.comandi, (QList<QByteArray>{"#ID\t\r\n", "#DL_3\t\r\n", "#DL_7\t\r\n"}));
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(env.messaggi.boxes[0].icona, Icona::Esclamazione);
        QCOMPARE(env.messaggi.boxes[0].titolo, QStringLiteral("Impossibile Ricevere i Tempi"));
        QCOMPARE(env.messaggi.boxes[0].testo, QStringLiteral("Numero di Manche Errato"));
        QCOMPARE(env.messaggi.richieste.size(), 2);
        QCOMPARE(banco.testo(), RispostaManche(7, Manche7));
    }

    void cp540MancheNonValida()
    {
        AmbienteTest env(false);
        Banco banco(ModelloCronometro::CP540);
        SimulatoreCP540 cp540(banco.pty, "04711");
        // 0 and 100 are out of range; " 7", "+7" and "1e1" are forms a lenient number conversion
        // would accept, and they must be refused as well.
        const QStringList risposte{"0", "100", "abc", "7.5", " 7", "1e1", "+7"};
        for (const QString &r : risposte) env.messaggi.digita(r);
        env.messaggi.digita(""); // an empty answer gives up

        QVERIFY(banco.ricezione.avvia());
        QTRY_COMPARE(banco.fermata.size(), 1);

        // Seven wrong answers and the empty one make eight questions but seven boxes, since giving
        // up shows no message.
        QCOMPARE(env.messaggi.richieste.size(), risposte.size() + 1);
        QCOMPARE(env.messaggi.boxes.size(), risposte.size());
        for (const Box &box : env.messaggi.boxes) {
            QCOMPARE(box.icona, Icona::Esclamazione);
            QCOMPARE(box.titolo, QStringLiteral("Attenzione"));
            QCOMPARE(box.testo, QStringLiteral("Numero di Manche NON Corretto"));
        }
        QCOMPARE(cp540.comandi, QList<QByteArray>{"#ID\t\r\n"});
        QCOMPARE(banco.completata.size(), 0);
        QVERIFY(!banco.ricezione.inCorso());
    }

    void cp540NessunaRisposta_data()
    {
        QTest::addColumn<bool>("identifica");
        QTest::newRow("to the identification") << false;
        QTest::newRow("to the download command") << true;
    }
    void cp540NessunaRisposta()
    {
        QFETCH(bool, identifica);
        AmbienteTest env(false);
        Banco banco(ModelloCronometro::CP540);
        SimulatoreCP540 cp540(banco.pty, "04711");
        cp540.muto = !identifica;
        // Silences the simulator as soon as it has been identified, so the download command
        // arrives but gets no reply. In the other row it is mute from the start and this never
        // runs.
        connect(&banco.ricezione, &RicezioneCronometro::collegato, &cp540, [&] { cp540.muto = true; });
        env.messaggi.digita("7");

        QVERIFY(banco.ricezione.avvia());
        QTRY_COMPARE(banco.fermata.size(), 1);

        QCOMPARE(cp540.comandi.size(), identifica ? 2 : 1);
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(env.messaggi.boxes[0].icona, Icona::Esclamazione);
        QCOMPARE(env.messaggi.boxes[0].titolo, QStringLiteral("Errore di Comunicazione"));
        // Silence before the run is accepted gives this text; silence during the data gives the
        // one that names the port, under the same title.
        QCOMPARE(env.messaggi.boxes[0].testo, TestoNessunaRisposta);
        QCOMPARE(banco.completata.size(), 0);
        QVERIFY(!banco.ricezione.inCorso());
    }

    // Stopped while waiting: nothing is processed, and no timer speaks afterwards.
    void arrestoInAttesa_data()
    {
        QTest::addColumn<bool>("cp540");
        QTest::newRow("CP520 during its print-out") << false;
        QTest::newRow("CP540 waiting for its identification") << true;
    }
    void arrestoInAttesa()
    {
        QFETCH(bool, cp540);
        AmbienteTest env(false);
        Banco banco(cp540 ? ModelloCronometro::CP540 : ModelloCronometro::CP520);
        SimulatoreCP540 muto(banco.pty, "04711");
        muto.muto = true;
        QSignalSpy inCorso(&banco.ricezione, &RicezioneCronometro::ricezioneInCorso);
        QVERIFY(banco.ricezione.avvia());
        const QByteArray riga = RigaCP520("  12", "10:15:27.64");
        if (cp540) {
            QTRY_COMPARE(muto.comandi.size(), 1);
        } else {
            banco.pty.scrivi(riga);
            QTRY_COMPARE(inCorso.size(), 1);
        }
        banco.ricezione.arresta();
        // Checked without waiting: arresta() emits fermata before it returns.
        QCOMPARE(banco.fermata.size(), 1);
        // Twice the 400 ms limit, so a timer left running would have expired by now.
        QTest::qWait(2 * int(Rapidi.rispostaCP540.count()));
        QVERIFY(env.messaggi.boxes.isEmpty());
        QCOMPARE(banco.fermata.size(), 1);
        QCOMPARE(banco.completata.size(), 0);
        // Stopping does not clear the buffer: the line already received can still be read from it.
        QCOMPARE(banco.ricezione.bufferRicezione(), cp540 ? QByteArray() : riga);
    }

    // A run without data lines (or too short to hold any) is an empty download, not a fault.
    void cp540MancheVuota()
    {
        AmbienteTest env(false);
        Banco banco(ModelloCronometro::CP540);
        SimulatoreCP540 cp540(banco.pty, "04711");
        // The simulator still sends the acceptance, the headings and the end record, and none of
        // these may be decoded as a record.
        cp540.aggiungiManche(5, {});
        env.messaggi.digita("05");
        QVERIFY(banco.ricezione.avvia());
        QTRY_COMPARE(banco.completata.size(), 1);
        QCOMPARE(Record(banco.testo(), ModelloCronometro::CP540), QStringList());
    }

    void lineaNonApribile_data()
    {
        QTest::addColumn<bool>("cp540");
        QTest::newRow("CP520") << false;
        QTest::newRow("CP540") << true;
    }
    void lineaNonApribile()
    {
        QFETCH(bool, cp540);
        AmbienteTest env(false);
        RicezioneCronometro ricezione(cp540 ? ModelloCronometro::CP540 : ModelloCronometro::CP520,
                                      LineaSuDispositivo("/nonexistent/tty", VelocitaCronometro),
                                      Porta, Rapidi);
        QSignalSpy fermata(&ricezione, &RicezioneCronometro::fermata);
        // The failure is reported before avvia() returns: false, one fermata and one box, with no
        // wait needed.
        QVERIFY(!ricezione.avvia());
        QCOMPARE(fermata.size(), 1);
        QVERIFY(!ricezione.inCorso());
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(env.messaggi.boxes[0].titolo, QStringLiteral("Errore"));
        QVERIFY(env.messaggi.boxes[0].testo.startsWith(QStringLiteral("Errore n. : ")));
    }

    // The real timings: a 2.5 s pause stays inside one CP520 print-out, and a silent CP540 is
    // given up after its five seconds.
    void tempiReali()
    {
        AmbienteTest env(false);
        // Both printers run side by side, so the test lasts as long as the slower one and not the
        // sum of the two.
        Banco cp520(ModelloCronometro::CP520, TempiRicezione{});
        Banco cp540(ModelloCronometro::CP540, TempiRicezione{});
        SimulatoreCP520 stampante(cp520.pty);
        SimulatoreCP540 muto(cp540.pty, "04711");
        muto.muto = true;
        const QByteArray memoria = CatturaCronometro("cp520_memoria.bin");
        QVERIFY(cp520.ricezione.avvia());
        QVERIFY(cp540.ricezione.avvia());
        stampante.stampa({memoria.left(60), memoria.mid(60)}, 2500ms);

        // The default five-second timeout would expire together with the limit being measured,
        // hence the longer one.
        QTRY_COMPARE_WITH_TIMEOUT(cp540.fermata.size(), 1, 15000);
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(env.messaggi.boxes[0].testo, TestoNessunaRisposta);
        QTRY_COMPARE_WITH_TIMEOUT(cp520.completata.size(), 1, 15000);
        QCOMPARE(cp520.testo(), memoria);
    }
};

// The .moc file is included after the class because a Q_OBJECT class defined in a .cpp needs its
// generated code in the same unit.
TARVO_TEST_MAIN(TestRicezioneCronometro)
#include "tst_ricezione_cronometro.moc"
