#include "offline/assegnazione.h"
#include "offline/pressostati.h"
#include "offline/revisione_errori.h"
#include "offline/salvataggio.h"
#include "offline/tempi_imposti.h"
#include "shell/db.h"
#include "shell/manifestazione.h"
#include "rilevamenti_salvati.h"
#include "support/ambiente.h"
#include "support/costruttore.h"
#include "support/righe_cronometro.h"

#include <bitset>

// Declared before the first test data use them.
Q_DECLARE_METATYPE(std::vector<ProvaElenco>)
Q_DECLARE_METATYPE(std::vector<bool>)

namespace {

ProvaElenco P(qint32 id, const char *tip, const char *nom, bool conc, const char *tem = "00:01:00")
{
    return {id, QString::fromLatin1(tip), QString::fromLatin1(nom), QString::fromLatin1(tem), conc};
}

// Each row as "text|own id|first chained id|second chained id".
QStringList Righe(const std::vector<RigaPressostato> &righe)
{
    QStringList out;
    for (const RigaPressostato &r : righe)
        out << QStringLiteral("%1|%2|%3|%4")
                   .arg(r.testo)
                   .arg(r.propria.idPro)
                   .arg(r.conc1 ? QString::number(r.conc1->idPro) : QString())
                   .arg(r.conc2 ? QString::number(r.conc2->idPro) : QString());
    return out;
}

// A current event with tests {Tip, chained} and crews {Num, Omo}.
struct Evento {
    qint32 idMan = 0;
    std::vector<qint32> prove;
    QMap<int, qint32> equipaggi; // by number
};

Evento evento(const QVariantMap &campi, const QList<QPair<QString, bool>> &prove,
              const QList<QPair<int, QString>> &equipaggi, const QString &tem = QStringLiteral("00:01:00"))
{
    Evento e;
    e.idMan = fixture::manifestazione(campi);
    ImpostaManifestazioneCorrente(e.idMan);
    for (const auto &[tip, conc] : prove)
        e.prove.push_back(
            fixture::prova(e.idMan, {{"Tip", tip}, {"ConA", conc ? e.prove.back() : 0}, {"Tem", tem}}));
    for (const auto &[num, omo] : equipaggi)
        e.equipaggi[num] = fixture::equipaggio(
            e.idMan, {{"Num", num}, {"Omo", omo}, {"Cog", "C" + QString::number(num)},
                      {"CogNav", "N" + QString::number(num)}, {"Mar", "Fiat"}, {"Mod", "500"}});
    return e;
}

// The chosen switches (rows da..a of the event's list) and everything else a download needs.
struct Scarico {
    std::vector<EquipaggioScarico> equipaggi = EquipaggiScarico(IDManCorrente);
    std::vector<RigaPressostato> pressostati;
    ParametriPunteggio parametri = LeggiParametri(IDManCorrente);
    QStringList progresso;
    DatiScarico dati(bool soloPrimo)
    {
        return {&equipaggi, &pressostati, &parametri, soloPrimo,
                [this](const QString &t) { progresso << t; }};
    }
    Scarico(int da, int a)
    {
        const auto tutte = ElencoPressostati(IDManCorrente);
        pressostati.assign(tutte.begin() + da, tutte.begin() + a + 1);
    }
};

QList<RecordCronometro> Record520(const QList<QPair<QByteArray, QByteArray>> &righe)
{
    QByteArray testo;
    for (const auto &[num, ora] : righe) testo += RigaCP520(num, ora);
    return EstraiRecordCronometro(testo, ModelloCronometro::CP520);
}

QStringList Staging(const EsitoScarico &e)
{
    QStringList out;
    for (const TempoStaging &r : e.righe)
        out << QStringLiteral("%1/%2/%3/%4/%5").arg(r.idPro).arg(r.idEqu).arg(r.num).arg(r.tPar, r.tArr);
    return out;
}

void Staged(qint32 idPro, qint32 idEqu, const QVariant &tPar, const QVariant &tArr)
{
    fixture::inserisci("TempRil", {{"IDPro_FK", idPro}, {"IDEqu_FK", idEqu}, {"TPar", tPar},
                                   {"TArr", tArr}});
}

} // namespace

class TestOfflineLogica : public QObject {
    Q_OBJECT
private slots:
    void elencoPressostati_data()
    {
        QTest::addColumn<std::vector<ProvaElenco>>("prove");
        QTest::addColumn<QStringList>("righe");
        QTest::newRow("chains of skill tests and time controls")
            << std::vector<ProvaElenco>{P(1, "PA", "Prova 1", false), P(2, "PA", "Prova 2", true),
                                        P(3, "CO", "CO 1", false), P(4, "PA", "Prova 3", true),
                                        P(5, "CO", "CO 2", true), P(6, "PM", "Media", false)}
            << QStringList{"START  -> PA - Prova 1 - 00:01:00|1||",
                           "ARRIVO -> PA - Prova 1 - 00:01:00|1|2|",
                           "ARRIVO -> PA - Prova 2 - 00:01:00|2||",
                           "ARRIVO -> CO - CO 1 - 00:01:00|3|4|5",
                           "ARRIVO -> PA - Prova 3 - 00:01:00|4||",
                           "ARRIVO -> CO - CO 2 - 00:01:00|5||",
                           "START  -> PM - Media - 00:01:00|6||",
                           "ARRIVO -> PM - Media - 00:01:00|6||"};
        QTest::newRow("a time control followed by a chained one takes it twice")
            << std::vector<ProvaElenco>{P(1, "CO", "A", false, ""), P(2, "CO", "B", true)}
            << QStringList{"ARRIVO -> CO - A - |1|2|2", "ARRIVO -> CO - B - 00:01:00|2||"};
        QTest::newRow("a test chained to an average-speed one, an unknown kind")
            << std::vector<ProvaElenco>{P(1, "PM", "M", false), P(2, "PA", "X", true),
                                        P(3, "ZZ", "Z", false)}
            << QStringList{"START  -> PM - M - 00:01:00|1||", "ARRIVO -> PM - M - 00:01:00|1||",
                           "ARRIVO -> PA - X - 00:01:00|2||"};
    }
    void elencoPressostati()
    {
        QFETCH(std::vector<ProvaElenco>, prove);
        QFETCH(QStringList, righe);
        const auto elenco = CostruisciPressostati(prove);
        QCOMPARE(Righe(elenco), righe);
        for (const RigaPressostato &r : elenco) {
            QCOMPARE(r.propria.lato, r.testo.startsWith("START") ? Lato::Start : Lato::Arrivo);
            QCOMPARE(r.propria.tip, r.testo.mid(10, 2));
            if (r.conc1) QCOMPARE(r.conc1->lato, Lato::Start);
        }
    }

    // The side comes from the kind of row, never from the test's name.
    void latoDallaRiga()
    {
        const auto elenco = CostruisciPressostati({P(1, "PA", "Start finale", false)});
        QCOMPARE(elenco.at(1).propria.lato, Lato::Arrivo);
    }

    void sceltaPressostati_data()
    {
        QTest::addColumn<std::vector<bool>>("spuntate");
        QTest::addColumn<int>("errore");
        QTest::addColumn<int>("primo");
        QTest::addColumn<int>("numero");
        QTest::newRow("none") << std::vector<bool>{false, false, false, false, false}
                              << int(ErroreScelta::NessunPressostato) << 0 << 0;
        QTest::newRow("2, 3, 5") << std::vector<bool>{false, true, true, false, true}
                                 << int(ErroreScelta::NonConsecutivi) << 1 << 0;
        QTest::newRow("2, 3, 4") << std::vector<bool>{false, true, true, true, false}
                                 << int(ErroreScelta::Nessuno) << 1 << 3;
    }
    void sceltaPressostati()
    {
        QFETCH(std::vector<bool>, spuntate);
        QFETCH(int, errore);
        QFETCH(int, primo);
        QFETCH(int, numero);
        std::vector<ProvaElenco> prove;
        for (int i = 1; i <= 5; ++i) prove.push_back(P(i, "CO", "C", false));
        const SceltaPressostati s = ScegliPressostati(CostruisciPressostati(prove), spuntate);
        QCOMPARE(int(s.errore), errore);
        QCOMPARE(int(s.pressostati.size()), numero);
        if (s.errore == ErroreScelta::Nessuno) QCOMPARE(s.primo, primo);
    }

    // The k-th time of a crew to the k-th switch; surplus, unknown numbers and numbers sent
    // only with the first switch.
    void assegnazione_data()
    {
        QTest::addColumn<bool>("soloPrimo");
        QTest::addColumn<QList<QByteArray>>("numeri");
        QTest::addColumn<QStringList>("attese"); // crew number / switch for each staged time
        // A crew with more passages than switches has none placed: which one is too many,
        // nothing says.
        QTest::newRow("numbers on every record, a surplus and an unknown number")
            << false << QList<QByteArray>{"  12", "  12", "  12", "  15", "  99", "  15", "    "}
            << QStringList{"15/1", "15/2"};
        QTest::newRow("numbers only with the first switch")
            << true << QList<QByteArray>{"   0", "  12", "   0", "  15", "    "}
            << QStringList{"12/1", "12/2", "15/1", "15/2"};
    }
    void assegnazione()
    {
        QFETCH(bool, soloPrimo);
        QFETCH(QList<QByteArray>, numeri);
        QFETCH(QStringList, attese);
        AmbienteTest env;
        const Evento e = evento({}, {{"PA", false}}, {{12, "X"}, {15, ""}});
        Scarico s(0, 1);
        QList<QPair<QByteArray, QByteArray>> righe;
        for (const QByteArray &n : numeri)
            righe.append({n, QByteArrayLiteral("10:0%1:00.00").replace("%1", QByteArray::number(righe.size()))});
        const EsitoScarico esito = AssegnaTempi(Record520(righe), s.dati(soloPrimo));
        QStringList date;
        for (const TempoStaging &r : esito.righe) {
            QCOMPARE(r.idPro, e.prove[0]);
            QCOMPARE(r.num, 0);
            date << QStringLiteral("%1/%2").arg(e.equipaggi.key(r.idEqu)).arg(r.tPar.isNull() ? 2 : 1);
        }
        QCOMPARE(date, attese);
        QCOMPARE(esito.validi, attese.size());
        QCOMPARE(s.progresso.size(), attese.size());
        if (!soloPrimo) {
            QCOMPARE(esito.conteggi.at(0), (std::pair<int, int>{12, 3}));
            QCOMPARE(esito.eccedenti, std::vector<int>{12});
            // 12's three, 99's that no crew bears and the one without a number: listed, not dropped.
            QCOMPARE(int(esito.nonValidi.size()), 5);
        }
    }

    // A crew with one passage too many, that one out of the memory's order and a changed copy of
    // one of its own lines: the order says which, the others are placed; the crew is still named
    // with all its times.
    void eccedenzaOrdinata()
    {
        AmbienteTest env;
        const Evento e = evento({{"PrePA", "CEN"}}, {{"PA", false}}, {{12, "X"}, {15, "X"}});
        Scarico s(0, 1);
        const EsitoScarico esito = AssegnaTempi(
            Record520({{"  12", "10:00:00.00"}, {"  15", "10:01:00.00"}, {"  12", "10:02:00.00"},
                       {"  12", "10:00:00.30"}, {"  15", "10:03:00.00"}}),
            s.dati(false));
        QCOMPARE(Staging(esito),
                 (QStringList{QStringLiteral("%1/%2/0/10:00:00:00/").arg(e.prove[0]).arg(e.equipaggi[12]),
                              QStringLiteral("%1/%2/0/10:01:00:00/").arg(e.prove[0]).arg(e.equipaggi[15]),
                              QStringLiteral("%1/%2/0//10:02:00:00").arg(e.prove[0]).arg(e.equipaggi[12]),
                              QStringLiteral("%1/%2/0//10:03:00:00").arg(e.prove[0]).arg(e.equipaggi[15])}));
        QVERIFY(esito.eccedenti.empty());
        QCOMPARE(TestoTempiNonValidi(esito),
                 QStringLiteral("Sono Stati Ricevuti 1 Tempi Non Validi, Non Assegnati:\r\n"
                                "Eq. N. : 12 --> T.: 10:00:00:30 (Fuori Ordine)\r\n\r\n"
                                "Equipaggi con Più Passaggi dei Pressostati:\r\n"
                                "Eq. N. : 12 --> 3 Passaggi: 10:00:00:00 10:02:00:00 10:00:00:30 --> "
                                "Assegnati in Ordine, Fuori Ordine Esclusi"));
    }

    // A record whose time is no time of day still is that crew's passage of its switch: the
    // times after it keep their own switches, nothing is staged for it, and it is listed among
    // the download's faults (in the error search also as a discarded time of a suspect crew).
    void tempoImpossibile_data()
    {
        QTest::addColumn<bool>("ricerca");
        QTest::newRow("assignment") << false;
        QTest::newRow("error search") << true;
    }
    void tempoImpossibile()
    {
        QFETCH(bool, ricerca);
        AmbienteTest env;
        const Evento e = evento({{"PrePA", "CEN"}}, {{"PA", false}, {"PA", false}}, {{12, "X"}});
        Scarico s(0, 2); // Prova 1 start and arrival, Prova 2 start
        const auto rec = Record520({{"  12", "10:00:00.00"}, {"  12", "24:00:00.00"},
                                    {"  12", "10:02:30.00"}});
        const EsitoScarico esito = ricerca ? CercaErrori(rec, s.dati(false))
                                           : AssegnaTempi(rec, s.dati(false));
        const qint32 eq = e.equipaggi[12];
        QCOMPARE(Staging(esito),
                 (QStringList{QStringLiteral("%1/%2/0/10:00:00:00/").arg(e.prove[0]).arg(eq),
                              QStringLiteral("%1/%2/0/10:02:30:00/").arg(e.prove[1]).arg(eq)}));
        QCOMPARE(esito.validi, 2);
        QCOMPARE(esito.conteggi.at(0), (std::pair<int, int>{12, 3}));
        QCOMPARE(int(esito.nonValidi.size()), 1);
        QCOMPARE(esito.nonValidi[0].num, 12);
        QCOMPARE(esito.nonValidi[0].tempo, QStringLiteral("24:00:00:00"));
        QCOMPARE(TestoTempiNonValidi(esito.nonValidi),
                 QStringLiteral("Sono Stati Ricevuti 1 Tempi Non Validi, Non Assegnati:\r\n"
                                "Eq. N. : 12 --> T.: 24:00:00:00"));
        if (ricerca) {
            QCOMPARE(int(esito.errori.size()), 1);
            QCOMPARE(esito.errori[0].idEqu, eq);
            QVERIFY(esito.errori[0].pochiTempi);
            QVERIFY(!esito.errori[0].troppiTempi);
            QCOMPARE(int(esito.scartati.size()), 1);
            QCOMPARE(esito.scartati[0].num, 12);
            QCOMPARE(esito.scartati[0].tempo, QStringLiteral("24:00:00:00"));
        }
    }

    // A line whose crew cannot be read is told, with what came and the crews it may belong to.
    // Those crews have lost count of their switches: their later times are listed, never placed.
    // With numbers sent only at a crew's first switch, the lines without a number after it are
    // the crew before's when no other crew could have begun there, and a line that reads a
    // crew's number may be its start again.
    void righeIlleggibili_data()
    {
        QTest::addColumn<bool>("soloPrimo");
        QTest::newRow("numbers on every line") << false;
        QTest::newRow("numbers only with the first switch") << true;
    }
    void righeIlleggibili()
    {
        QFETCH(bool, soloPrimo);
        AmbienteTest env;
        const Evento e = evento({{"PrePA", "CEN"}}, {{"PA", false}, {"PA", false}},
                                {{12, "X"}, {35, "X"}});
        Scarico s(0, 2); // test 1 start and arrival, test 2 start
        QByteArray danneggiata = RigaCP520("  12", "10:01:00.00");
        danneggiata.insert(7, ' '); // the number field moved: read 1 from the start, 12 from the end
        const QByteArray senza = soloPrimo ? "    " : "  35";
        const QByteArray testo = RigaCP520("  12", "10:00:00.00") + danneggiata
                                 + RigaCP520(soloPrimo ? "    " : "  12", "10:02:00.00")
                                 + RigaCP520("  35", "10:03:00.00") + RigaCP520(senza, "10:04:00.00")
                                 + RigaCP520(senza, "10:05:00.00");
        const EsitoScarico esito =
            AssegnaTempi(EstraiRecordCronometro(testo, ModelloCronometro::CP520), s.dati(soloPrimo));
        QStringList date;
        for (const TempoStaging &r : esito.righe)
            date << QStringLiteral("%1/%2/%3")
                        .arg(e.equipaggi.key(r.idEqu))
                        .arg(std::find(e.prove.begin(), e.prove.end(), r.idPro) - e.prove.begin() + 1)
                        .arg(r.tPar.isNull() ? r.tArr : r.tPar);
        // With numbers on every line the line is 12's, the one crew short of it, and its time
        // takes 12's second switch. With numbers at the first switch only, a line that reads 12
        // may be 12's start again, and its line before a first attempt: none of 12's times is
        // placed.
        QStringList posati{"35/1/10:03:00:00", "35/1/10:04:00:00", "35/2/10:05:00:00"};
        QStringList elencati;
        if (!soloPrimo) posati = QStringList{"12/1/10:00:00:00", "12/2/10:02:00:00"} + posati;
        else elencati = QStringList{"12 10:00:00:00", "12 10:02:00:00"};
        QCOMPARE(date, posati);
        QStringList nonValidi;
        for (const TempoScartato &t : esito.nonValidi) nonValidi << QStringLiteral("%1 %2").arg(t.num).arg(t.tempo);
        QCOMPARE(nonValidi, elencati);
        QCOMPARE(esito.illeggibili,
                 (std::vector<RigaNonLeggibile>{{"T 0001    12 M1 10:01:00.00", false, {12}, "10:01:00:00", {12}}}));
        QCOMPARE(esito.incerti, soloPrimo ? std::vector<int>{12} : std::vector<int>{});
        QVERIFY(!esito.tuttoIncerto);
        QVERIFY(TestoTempiNonValidi(esito).endsWith(
            QStringLiteral("1 Righe Non Leggibili, Passaggi Non Assegnati:"
                           "\r\nRiga : T 0001    12 M1 10:01:00.00 --> Eq. N. : 12 --> T.: 10:01:00:00")
            + (soloPrimo ? QStringLiteral("\r\n\r\nEquipaggi Incerti, Tempi da Correggere: 12") : QString())));
    }

    // A printer set to 7 bits: the parity bit read as the eighth makes half the bytes control
    // bytes, so nearly every line comes damaged. The box names each line's crews within a small
    // bound and lists a bounded number of lines, whatever the damage: never megabytes.
    void boxLimitato()
    {
        std::vector<EquipaggioScarico> equipaggi;
        for (int n = 1; n <= 300; ++n) equipaggi.push_back({n, n, false, {}, {}, {}, {}, {}});
        std::vector<ProvaElenco> prove;
        for (int i = 0; i < 10; ++i)
            prove.push_back({i + 1, QStringLiteral("PA"), QStringLiteral("P%1").arg(i), QString(), false});
        const std::vector<RigaPressostato> pressostati = CostruisciPressostati(prove);
        ParametriPunteggio parametri;
        parametri.asi.pre[int(TipoProva::PA)] = Precisione::Centesimo;
        parametri.nonAsi = parametri.asi;
        QByteArray testo = "TAG HEUER CP520     \rMEMORY PRINT       \r";
        int t = 9 * 360000;
        for (int n = 1; n <= 300; ++n)
            for (int k = 0; k < 20; ++k) {
                t += 700;
                const QByteArray orario = OrarioCP520(t);
                testo += RigaCP520(k == 0 ? QByteArray::number(n).rightJustified(4, ' ') : "    ", orario);
            }
        // Odd parity in the eighth bit: the line ends (CR) come through, half the characters not.
        for (char &c : testo)
            if (std::bitset<8>(static_cast<unsigned char>(c)).count() % 2 == 0) c = char(c | 0x80);
        testo += "END OF MEMORY";
        const DatiScarico d{&equipaggi, &pressostati, &parametri, true, {}};
        const EsitoScarico esito = AssegnaTempi(EstraiRecordCronometro(testo, ModelloCronometro::CP520), d);
        QVERIFY(esito.illeggibili.size() > 3000);
        const QString box = TestoTempiNonValidi(esito);
        QVERIFY2(box.size() < 200 * 1024, qPrintable(QString::number(box.size())));
        qsizetype righe = 0;
        for (const QString &riga : box.split(QStringLiteral("\r\n"))) {
            if (!riga.startsWith(QLatin1String("Riga"))) continue;
            ++righe;
            const qsizetype da = riga.indexOf(QLatin1String("--> Eq. N. : "));
            if (da < 0) continue;
            const QString numeri = riga.mid(da + 13).section(QLatin1String(" -->"), 0, 0).section(QLatin1String(" ("), 0, 0);
            QVERIFY2(numeri.count(u',') < 12, qPrintable(riga));
        }
        QCOMPARE(righe, qsizetype(500));
        QVERIFY(box.contains(QStringLiteral("... e Altre %1 Righe Non Leggibili").arg(esito.illeggibili.size() - 500)));
    }

    // Who a damaged line may belong to: a lost passage leaves its crew short of one, so the
    // crews the download names with fewer passages than switches, whatever was read of the
    // number field, and the crews it never names (1, 2 and 112 here) that a one-edit reading of
    // the number field allows, or all of them when none does; only those when every crew named
    // has all its passages. When that is every crew of the download, nothing is placed at all.
    void possibili_data()
    {
        QTest::addColumn<QByteArray>("testo");
        QTest::addColumn<QString>("possibili");
        QTest::addColumn<int>("posati"); // times placed
        const QByteArray r = RigaCP520("  12", "10:01:00.00");
        const QByteArray prime = RigaCP520("  12", "10:00:00.00") + RigaCP520("  40", "10:00:30.00")
                                 + RigaCP520("  21", "10:00:45.00");
        const QByteArray seconde = RigaCP520("  40", "10:01:30.00") + RigaCP520("  21", "10:01:45.00");
        const auto caso = [&](const char *nome, const QByteArray &danneggiata, const char *possibili,
                              int posati) {
            QTest::newRow(nome) << prime + danneggiata + seconde << possibili << posati;
        };
        // "1" may be 21 with a digit lost, though 21 has all its passages: named, but its own
        // lines prove its times while crews with room for the line are there.
        caso("a digit lost", r.left(10) + r.mid(11), "1 2 12 21", 5);
        caso("a digit gained", r.left(9) + "1" + r.mid(9), "1 12 21 112", 5);
        // "1x" is no wildcard: crews 1-199 are not all suspects.
        caso("an unreadable character", r.left(10) + "x" + r.mid(11), "1 12", 5);
        const QByteArray senzaNumero("T 0001   -- M1 10:01:10.00    \r");
        caso("nothing read", senzaNumero, "1 2 12 112", 5);
        QTest::newRow("no crew named short: only those never named, everything placed")
            << prime + r + senzaNumero + seconde << "1 2 112" << 6;
        QTest::newRow("every crew short: nothing placed")
            << prime + senzaNumero << "1 2 12 21 40 112" << 0;
    }
    void possibili()
    {
        QFETCH(QByteArray, testo);
        QFETCH(QString, possibili);
        QFETCH(int, posati);
        AmbienteTest env;
        evento({{"PrePA", "CEN"}}, {{"PA", false}},
               {{1, "X"}, {2, "X"}, {12, "X"}, {21, "X"}, {40, "X"}, {112, "X"}});
        Scarico s(0, 1);
        const EsitoScarico esito =
            CercaErrori(EstraiRecordCronometro(testo, ModelloCronometro::CP520), s.dati(false));
        QCOMPARE(esito.illeggibili.size(), size_t(1));
        QStringList numeri;
        for (int n : esito.illeggibili[0].possibili) numeri << QString::number(n);
        QCOMPARE(numeri.join(u' '), possibili);
        QCOMPARE(int(esito.righe.size()), posati);
        QCOMPARE(esito.tuttoIncerto, posati == 0);
        QCOMPARE(TestoTempiNonValidi(esito).endsWith(
                     QStringLiteral("Scarico Incerto: Nessun Tempo Assegnato Automaticamente")),
                 posati == 0);
    }

    // Where two kinds of evidence meet, each rule holds only on its own ground. Every row is a
    // small download of two tests (four switches) written as lines: "12 10:00:00.00" a whole
    // line, "_ ..." one without a number, "12 -" one without a time of day (the CP520's dashes,
    // the CP540's zero), "!12 ..." the same line damaged on the way, "H" the printer's heading
    // printed again. Judged by the truth of the fixture: where each time is placed (crew/switch
    // /time), what the box before the save must say and what it must not.
    void regoleIncrociate_data()
    {
        QTest::addColumn<bool>("cp540");
        QTest::addColumn<bool>("soloPrimo");
        QTest::addColumn<QList<int>>("equipaggi");
        QTest::addColumn<QStringList>("righe");
        QTest::addColumn<QStringList>("posati");
        QTest::addColumn<QStringList>("detti");
        QTest::addColumn<QStringList>("taciuti");
        const QList<int> due{12, 15};
        const QStringList tutti{"12/1/10:00:00:00", "12/2/10:02:00:00", "12/3/10:04:00:00",
                                "12/4/10:06:00:00", "15/1/10:01:00:00", "15/2/10:03:00:00",
                                "15/3/10:05:00:00", "15/4/10:07:00:00"};
        for (bool cp540 : {false, true}) {
            const auto riga = [cp540](const char *nome) -> QTestData & {
                return QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(cp540 ? "CP540" : "CP520",
                                                                           QLatin1String(nome))))
                       << cp540;
            };
            // The damaged line is that passage, where it stood; its copy and the block's are told.
            riga("a damaged line sent again whole in a block")
                << false << due
                << QStringList{"12 10:00:00.00", "15 10:01:00.00", "!12 10:02:00.00", "15 10:03:00.00",
                               "12 10:02:00.00", "15 10:03:00.00", "12 10:04:00.00", "15 10:05:00.00",
                               "12 10:06:00.00", "15 10:07:00.00"}
                << tutti
                << QStringList{"2 Righe Ripetute, Non Contate:\r\nEq. N. : 12 --> T.: 10:02:00:00\r\n"
                               "Eq. N. : 15 --> T.: 10:03:00:00"}
                << QStringList{"Fuori Ordine", "Non Leggibili", "Incerti"};
            // Sent again at once, alone: the damaged line reads the copy's number and time, so
            // crew 21, which retired after one switch, is no suspect for it.
            riga("a damaged line sent again at once")
                << false << QList<int>{12, 15, 21}
                << QStringList{"12 10:00:00.00", "15 10:01:00.00", "!12 10:02:00.00", "12 10:02:00.00",
                               "21 10:02:30.00", "15 10:03:00.00", "12 10:04:00.00", "15 10:05:00.00",
                               "12 10:06:00.00", "15 10:07:00.00"}
                << QStringList(tutti) + QStringList{"21/1/10:02:30:00"}
                << QStringList{"1 Righe Ripetute", "Eq. N. : 21 --> 1 Passaggi Su 4"}
                << QStringList{"Non Leggibili", "Incerti"};
            // A print of the memory stopped part way and started again after its heading: the
            // first lines are one print's copies of the other's, whatever the crew. 21 retired
            // after two switches, so lines counted twice would make it look whole.
            const QStringList ritirato{"12 10:00:00.00", "15 10:01:00.00", "21 10:01:30.00",
                                       "12 10:02:00.00", "15 10:03:00.00", "21 10:03:30.00",
                                       "12 10:04:00.00", "15 10:05:00.00", "12 10:06:00.00",
                                       "15 10:07:00.00"};
            const QStringList tuttiERitirato =
                QStringList(tutti) + QStringList{"21/1/10:01:30:00", "21/2/10:03:30:00"};
            const QList<int> tre{12, 15, 21};
            for (int k : {1, 2, 7})
                riga(qPrintable(QStringLiteral("a print stopped after %1 lines and started again").arg(k)))
                    << false << tre << ritirato.mid(0, k) + QStringList{"H"} + ritirato << tuttiERitirato
                    << QStringList{QStringLiteral("%1 Righe Ripetute").arg(k), "Eq. N. : 21 --> 2 Passaggi Su 4"}
                    << QStringList{"Più Passaggi", "Incerti", "Fuori Ordine", "Non Validi"};
            // The same with the number at the first switch only: 21's lines follow its number.
            const QStringList ritiratoInFila{"12 10:00:00.00", "_ 10:01:00.00", "_ 10:02:00.00",
                                             "_ 10:03:00.00", "21 10:03:30.00", "_ 10:03:40.00",
                                             "15 10:04:00.00", "_ 10:05:00.00", "_ 10:06:00.00",
                                             "_ 10:07:00.00"};
            const QStringList inFilaERitirato{"12/1/10:00:00:00", "12/2/10:01:00:00", "12/3/10:02:00:00",
                                              "12/4/10:03:00:00", "15/1/10:04:00:00", "15/2/10:05:00:00",
                                              "15/3/10:06:00:00", "15/4/10:07:00:00", "21/1/10:03:30:00",
                                              "21/2/10:03:40:00"};
            for (int k : {1, 2, 5})
                riga(qPrintable(QStringLiteral("first switch only, a print stopped after %1 lines").arg(k)))
                    << true << tre << ritiratoInFila.mid(0, k) + QStringList{"H"} + ritiratoInFila
                    << inFilaERitirato
                    << QStringList{QStringLiteral("%1 Righe Ripetute").arg(k), "Eq. N. : 21 --> 2 Passaggi Su 4"}
                    << QStringList{"Più Passaggi", "Incerti", "Fuori Ordine", "Non Validi", "Due Volte"};
            // The memory printed twice, one byte of a heading hit on the line: in the first print
            // (the one remembered) or in the second.
            riga("the memory printed twice, its first heading hit")
                << false << tre << QStringList{"!H"} + ritirato + QStringList{"H"} + ritirato
                << tuttiERitirato << QStringList{"10 Righe Ripetute", "Eq. N. : 21 --> 2 Passaggi Su 4"}
                << QStringList{"Più Passaggi", "Incerti", "Fuori Ordine", "Non Validi", "Non Leggibili"};
            riga("the memory printed twice, its second heading hit")
                << false << tre << ritirato + QStringList{"!H"} + ritirato
                << tuttiERitirato << QStringList{"10 Righe Ripetute", "Eq. N. : 21 --> 2 Passaggi Su 4"}
                << QStringList{"Più Passaggi", "Incerti", "Fuori Ordine", "Non Validi", "Non Leggibili"};
            // A printer reset (its heading, the number typed again) in a memory printed twice,
            // the first heading hit: 12's last switches are its own, not copies of its first.
            const QStringList conReset = QStringList{"12 10:00:00.00", "_ 10:01:00.00", "H"}
                                         + QStringList{"12 10:02:00.00", "_ 10:03:00.00"}
                                         + ritiratoInFila.mid(4);
            riga("first switch only, a reset, the memory printed twice, its first heading hit")
                << true << tre << QStringList{"!H"} + conReset + QStringList{"H"} + conReset
                << inFilaERitirato << QStringList{"10 Righe Ripetute", "Eq. N. : 21 --> 2 Passaggi Su 4"}
                << QStringList{"Più Passaggi", "Incerti", "Fuori Ordine", "Non Validi", "Non Leggibili"};
            // A second print that is not the memory line for line: a block sent again during it,
            // or stopped and the memory printed once more.
            const QStringList bloccoInStampa =
                ritirato.mid(0, 5) + ritirato.mid(3, 2) + ritirato.mid(5);
            riga("the memory printed twice, a block sent again during the second print")
                << false << tre << ritirato + QStringList{"H"} + bloccoInStampa << tuttiERitirato
                << QStringList{"12 Righe Ripetute", "Eq. N. : 21 --> 2 Passaggi Su 4"}
                << QStringList{"Più Passaggi", "Incerti", "Fuori Ordine", "Non Validi"};
            riga("the second print stopped and the memory printed again")
                << false << tre << ritirato + QStringList{"H"} + ritirato.mid(0, 3) + QStringList{"H"} + ritirato
                << tuttiERitirato << QStringList{"13 Righe Ripetute", "Eq. N. : 21 --> 2 Passaggi Su 4"}
                << QStringList{"Più Passaggi", "Incerti", "Fuori Ordine", "Non Validi"};
            // 12's last two switches a few hundredths apart, one character off: two passages.
            const QStringList vicini{"12 10:00:00.00", "15 10:01:00.00", "21 10:01:30.00", "12 10:02:00.00",
                                     "15 10:03:00.00", "21 10:03:30.00", "12 10:04:00.00", "12 10:04:00.05",
                                     "15 10:05:00.00", "15 10:07:00.00"};
            riga("the memory printed twice, a block sent again during it, two times a character apart")
                << false << tre << vicini + QStringList{"H"} + vicini.mid(0, 8) + vicini.mid(6)
                << QStringList{"12/1/10:00:00:00", "12/2/10:02:00:00", "12/3/10:04:00:00",
                               "12/4/10:04:00:05", "15/1/10:01:00:00", "15/2/10:03:00:00",
                               "15/3/10:05:00:00", "15/4/10:07:00:00", "21/1/10:01:30:00",
                               "21/2/10:03:30:00"}
                << QStringList{"12 Righe Ripetute", "Eq. N. : 21 --> 2 Passaggi Su 4"}
                << QStringList{"Più Passaggi", "Incerti", "Fuori Ordine", "Non Validi"};
            // A block sent again whose last line came with a digit of its time changed, order
            // kept: the block's whole copy proves it, so the changed line is a copy. Which of the
            // two times is the passage's nothing says: none is placed and the crew is named, on a
            // crew that retired one switch short and on one that ran whole.
            const QStringList corto{"12 10:00:00.00", "15 10:01:00.00", "21 10:01:30.00", "12 10:02:00.00",
                                    "15 10:03:00.00", "21 10:03:30.00", "12 10:04:00.00", "15 10:05:00.00",
                                    "12 10:06:00.00", "15 10:07:00.00", "21 10:07:30.00"};
            riga("a changed copy in a block, a crew retired one switch short")
                << false << tre << corto + QStringList{"15 10:07:00.00", "21 10:07:30.05"}
                << tuttiERitirato << QStringList{"Eq. N. : 21 --> T.: 10:07:30:00", "2 Righe Ripetute"}
                << QStringList{"Più Passaggi", "Incerti", "10:07:30:05"};
            QStringList intero = corto;
            intero.insert(8, QStringLiteral("21 10:05:30.00"));
            riga("a changed copy in a block, a crew that ran whole")
                << false << tre << intero + QStringList{"15 10:07:00.00", "21 10:07:30.05"}
                << QStringList(tuttiERitirato) + QStringList{"21/3/10:05:30:00"}
                << QStringList{"Eq. N. : 21 --> T.: 10:07:30:00", "2 Righe Ripetute"}
                << QStringList{"Più Passaggi", "Incerti", "10:07:30:05", "Passaggi Su"};
            // The memory printed twice, a digit of the first print's line changed: the second
            // print's place proves the copy, and which time is right nothing says.
            QStringList cambiata = ritirato;
            cambiata[5] = QStringLiteral("21 10:03:30.07");
            riga("the memory printed twice, a digit changed in the first print")
                << false << tre << cambiata + QStringList{"H"} + ritirato
                << QStringList(tutti) + QStringList{"21/1/10:01:30:00"}
                << QStringList{"Eq. N. : 21 --> T.: 10:03:30:07", "10 Righe Ripetute"}
                << QStringList{"Più Passaggi", "Incerti"};
            // Two passages, each taking its switch: no time to place, both told.
            riga("two lines of a crew without a time")
                << false << due
                << QStringList{"12 10:00:00.00", "15 10:01:00.00", "12 -", "12 -", "15 10:03:00.00",
                               "15 10:05:00.00", "12 10:06:00.00", "15 10:07:00.00"}
                << QStringList{"12/1/10:00:00:00", "12/4/10:06:00:00", "15/1/10:01:00:00",
                               "15/2/10:03:00:00", "15/3/10:05:00:00", "15/4/10:07:00:00"}
                << QStringList{"Sono Stati Ricevuti 2 Tempi Non Validi"}
                << QStringList{"Ripetute"};
            // A heading starts the memory again: equal lines of two days are two passages.
            riga("first switch only, the same time on both sides of a heading")
                << true << due
                << QStringList{"12 09:00:00.00", "_ 09:00:10.00", "_ 09:00:20.00", "_ 09:00:30.00", "H",
                               "15 08:59:50.00", "_ 09:00:10.00", "_ 09:00:20.00", "_ 09:00:30.00"}
                << QStringList{"12/1/09:00:00:00", "12/2/09:00:10:00", "12/3/09:00:20:00",
                               "12/4/09:00:30:00", "15/1/08:59:50:00", "15/2/09:00:10:00",
                               "15/3/09:00:20:00", "15/4/09:00:30:00"}
                << QStringList{} << QStringList{"Ripetute", "Fuori Ordine", "Meno Passaggi"};
            // A passage whose letter came as the printer's other kind of line: the printer sends
            // such lines, so nothing tells it from a crew that lost a passage; the crew is named
            // short and its times take its first switches, as a crew that retired.
            riga("a passage come as the printer's other kind of line")
                << false << due
                << QStringList{"12 10:00:00.00", "15 10:01:00.00", "*12 10:02:00.00", "15 10:03:00.00",
                               "12 10:04:00.00", "15 10:05:00.00", "12 10:06:00.00", "15 10:07:00.00"}
                << QStringList{"12/1/10:00:00:00", "12/2/10:04:00:00", "12/3/10:06:00:00",
                               "15/1/10:01:00:00", "15/2/10:03:00:00", "15/3/10:05:00:00",
                               "15/4/10:07:00:00"}
                << QStringList{"Equipaggi con Meno Passaggi dei Pressostati (Ritirati o Numero "
                               "Errato):\r\nEq. N. : 12 --> 3 Passaggi Su 4"}
                << QStringList{"Non Leggibili", "Incerti"};
            // A passage typed as a crew that never started: the crew that ran and the one
            // named are both short, and both are named, whatever the printer.
            riga("a number typed for a crew that never started")
                << false << QList<int>{12, 15, 40}
                << QStringList{"12 10:00:00.00", "15 10:01:00.00", "12 10:02:00.00", "40 10:03:00.00",
                               "12 10:04:00.00", "15 10:05:00.00", "12 10:06:00.00", "15 10:07:00.00"}
                << QStringList{"12/1/10:00:00:00", "12/2/10:02:00:00", "12/3/10:04:00:00",
                               "12/4/10:06:00:00", "15/1/10:01:00:00", "15/2/10:05:00:00",
                               "15/3/10:07:00:00", "40/1/10:03:00:00"}
                << QStringList{"Equipaggi con Meno Passaggi dei Pressostati (Ritirati o Numero "
                               "Errato):\r\nEq. N. : 15 --> 3 Passaggi Su 4\r\n"
                               "Eq. N. : 40 --> 1 Passaggi Su 4"}
                << QStringList{};
            // 15's passage typed as 12 and one of 12's own times changed: the order cannot say
            // which of 12's passages is too many, so none is placed and 15 is named.
            riga("a passage too many and an own time out of order")
                << false << due
                << QStringList{"12 10:00:00.00", "15 10:01:00.00", "12 10:02:00.00", "15 10:03:00.00",
                               "12 09:04:00.00", "12 10:05:00.00", "12 10:06:00.00", "15 10:07:00.00"}
                << QStringList{}
                << QStringList{"Nessuno Assegnato", "Equipaggi Incerti, Tempi da Correggere: 15"}
                << QStringList{"Assegnati in Ordine"};
            // The order explains a surplus that is a changed copy of one of the crew's lines.
            riga("a changed copy out of order")
                << false << due
                << QStringList{"12 10:00:00.00", "15 10:01:00.00", "12 10:02:00.00", "15 10:03:00.00",
                               "12 10:00:00.05", "12 10:04:00.00", "15 10:05:00.00", "12 10:06:00.00",
                               "15 10:07:00.00"}
                << tutti << QStringList{"Assegnati in Ordine, Fuori Ordine Esclusi"}
                << QStringList{"Incerti"};
            // The damaged first line of 15, whole again in the block: 15's lines stay 15's.
            const QStringList inFila{"12/1/10:00:00:00", "12/2/10:01:00:00", "12/3/10:02:00:00",
                                     "12/4/10:03:00:00", "15/1/10:04:00:00", "15/2/10:05:00:00",
                                     "15/3/10:06:00:00", "15/4/10:07:00:00"};
            riga("first switch only, a damaged line in a block sent again")
                << true << due
                << QStringList{"12 10:00:00.00", "_ 10:01:00.00", "_ 10:02:00.00", "_ 10:03:00.00",
                               "!15 10:04:00.00", "_ 10:05:00.00", "15 10:04:00.00", "_ 10:05:00.00",
                               "_ 10:06:00.00", "_ 10:07:00.00"}
                << inFila << QStringList{"Ripetute"} << QStringList{"Passaggi:", "Incerti", "Non Leggibili"};
            // The lines after a damaged one are the crew before's only when it has room: here
            // 12 has all its passages and 15 no room for three, so they are nobody's, told. The
            // damaged line reads 15: it may be 15's start again, so none of 15's times is placed.
            riga("first switch only, no room in the crew before")
                << true << due
                << QStringList{"15 09:00:00.00", "_ 09:00:10.00", "_ 09:00:20.00", "12 10:00:00.00",
                               "_ 10:01:00.00", "_ 10:02:00.00", "_ 10:03:00.00", "!15 10:04:00.00",
                               "_ 10:05:00.00", "_ 10:06:00.00"}
                << QStringList{"12/1/10:00:00:00", "12/2/10:01:00:00", "12/3/10:02:00:00",
                               "12/4/10:03:00:00"}
                << QStringList{"Eq. N. : 0 --> T.: 10:05:00:00", "Eq. N. : 0 --> T.: 10:06:00:00",
                               "Eq. N. : 15 --> 3 Passaggi Su 4"}
                << QStringList{"Più Passaggi"};
            // 12 started once too early, and its true first line came damaged: the count looks
            // whole, but the damaged line reads 12's number (whole, or one character off), so
            // one of 12's lines is not its own: 12 is named and none of its times is placed.
            const QStringList soloQuindici{"15/1/10:01:00:00", "15/2/10:03:00:00",
                                           "15/3/10:05:00:00", "15/4/10:07:00:00"};
            for (const char *letto : {"12", "x12", "12x"})
                riga(qPrintable(QStringLiteral("a first attempt and the true line damaged, read %1").arg(letto)))
                    << false << due
                    << QStringList{"12 09:59:50.00", QStringLiteral("!%1 10:00:00.00").arg(letto),
                                   "15 10:01:00.00", "12 10:02:00.00", "15 10:03:00.00", "12 10:04:00.00",
                                   "15 10:05:00.00", "12 10:06:00.00", "15 10:07:00.00"}
                    << soloQuindici
                    << QStringList{"--> Eq. N. : 12", "Equipaggi Incerti, Tempi da Correggere: 12"}
                    << QStringList{};
            // The same with the number at the first switch only.
            riga("first switch only, a first attempt and the true line damaged, read 12x")
                << true << due
                << QStringList{"12 09:59:50.00", "!12x 10:00:00.00", "_ 10:02:00.00", "_ 10:04:00.00",
                               "_ 10:06:00.00", "15 10:07:00.00", "_ 10:08:00.00", "_ 10:09:00.00",
                               "_ 10:10:00.00"}
                << QStringList{"15/1/10:07:00:00", "15/2/10:08:00:00", "15/3/10:09:00:00",
                               "15/4/10:10:00:00"}
                << QStringList{"Eq. N. : 12"} << QStringList{};
            // And with a crew that never ran (21), who the damaged line and the lines after it
            // may be too: 12 is short then, but the damaged line may be its start again, so its
            // first attempt is no surer than its later lines.
            riga("first switch only, a first attempt and the true line damaged, a crew absent")
                << true << QList<int>{12, 15, 21}
                << QStringList{"12 09:59:50.00", "!12x 10:00:00.00", "_ 10:02:00.00", "_ 10:04:00.00",
                               "_ 10:06:00.00", "15 10:07:00.00", "_ 10:08:00.00", "_ 10:09:00.00",
                               "_ 10:10:00.00"}
                << QStringList{"15/1/10:07:00:00", "15/2/10:08:00:00", "15/3/10:09:00:00",
                               "15/4/10:10:00:00"}
                << QStringList{"Equipaggi Incerti, Tempi da Correggere: 12, 21"} << QStringList{};
            // 15 began twice (a first attempt of two switches before 12 ran, then two of its
            // four): its count is the switches', but its number begins two stretches of lines.
            riga("first switch only, a crew that starts twice")
                << true << due
                << QStringList{"15 09:00:00.00", "_ 09:00:10.00", "12 10:00:00.00", "_ 10:01:00.00",
                               "_ 10:02:00.00", "_ 10:03:00.00", "15 10:04:00.00", "_ 10:05:00.00"}
                << QStringList{"12/1/10:00:00:00", "12/2/10:01:00:00", "12/3/10:02:00:00",
                               "12/4/10:03:00:00"}
                << QStringList{"Equipaggi Partiti Due Volte (Ripartenza o Numero Errato):\r\n"
                               "Eq. N. : 15 --> 4 Passaggi: 09:00:00:00 09:00:10:00 10:04:00:00 "
                               "10:05:00:00 --> Nessuno Assegnato"}
                << QStringList{"Più Passaggi"};
            // 15's damaged first line, sent again at once with a hundredth changed: no copy, but
            // the damaged line reads 15's number, so 15 is named though its count is whole.
            riga("first switch only, a damaged line and a changed copy")
                << true << due
                << QStringList{"12 10:00:00.00", "_ 10:01:00.00", "_ 10:02:00.00", "_ 10:03:00.00",
                               "!15 10:04:00.00", "15 10:04:00.05", "_ 10:05:00.00", "_ 10:06:00.00",
                               "_ 10:07:00.00"}
                << QStringList{"12/1/10:00:00:00", "12/2/10:01:00:00", "12/3/10:02:00:00",
                               "12/4/10:03:00:00"}
                << QStringList{"Equipaggi Incerti, Tempi da Correggere: 15"} << QStringList{};
            // A second day without a heading: its own run of the memory's order.
            riga("two days without a heading")
                << false << due
                << QStringList{"12 10:00:00.00", "15 10:01:00.00", "12 10:02:00.00", "15 10:03:00.00",
                               "12 08:04:00.00", "15 08:05:00.00", "12 08:06:00.00", "15 08:07:00.00"}
                << QStringList{"12/1/10:00:00:00", "12/2/10:02:00:00", "12/3/08:04:00:00",
                               "12/4/08:06:00:00", "15/1/10:01:00:00", "15/2/10:03:00:00",
                               "15/3/08:05:00:00", "15/4/08:07:00:00"}
                << QStringList{} << QStringList{"Fuori Ordine"};
            // Two days without a heading, each shorter than the step back between them.
            riga("two short days without a heading")
                << false << due
                << QStringList{"12 10:00:00.00", "15 10:01:00.00", "12 10:02:00.00", "15 10:03:00.00",
                               "12 09:40:00.00", "15 09:41:00.00", "12 09:42:00.00", "15 09:43:00.00"}
                << QStringList{"12/1/10:00:00:00", "12/2/10:02:00:00", "12/3/09:40:00:00",
                               "12/4/09:42:00:00", "15/1/10:01:00:00", "15/2/10:03:00:00",
                               "15/3/09:41:00:00", "15/4/09:43:00:00"}
                << QStringList{} << QStringList{"Fuori Ordine", "Due Volte", "Incerti"};
            riga("first switch only, two short days without a heading")
                << true << due
                << QStringList{"12 10:00:00.00", "_ 10:01:00.00", "15 10:02:00.00", "_ 10:03:00.00",
                               "12 09:40:00.00", "_ 09:41:00.00", "15 09:42:00.00", "_ 09:43:00.00"}
                << QStringList{"12/1/10:00:00:00", "12/2/10:01:00:00", "12/3/09:40:00:00",
                               "12/4/09:41:00:00", "15/1/10:02:00:00", "15/2/10:03:00:00",
                               "15/3/09:42:00:00", "15/4/09:43:00:00"}
                << QStringList{} << QStringList{"Fuori Ordine", "Due Volte", "Incerti"};
            // Blocks sent again, each copy standing for its original: the same block twice, a
            // block reaching back over one just sent, and over a damaged line the first block
            // sent whole.
            const QStringList prime{"12 10:00:00.00", "15 10:01:00.00", "12 10:02:00.00", "15 10:03:00.00"};
            const QStringList ultime{"12 10:04:00.00", "15 10:05:00.00", "12 10:06:00.00", "15 10:07:00.00"};
            const QStringList blocco{"12 10:02:00.00", "15 10:03:00.00"};
            const QStringList bloccoLungo{"15 10:01:00.00", "12 10:02:00.00", "15 10:03:00.00"};
            riga("a block sent twice")
                << false << due << prime + blocco + blocco + ultime << tutti
                << QStringList{"4 Righe Ripetute"} << QStringList{"Più Passaggi", "Incerti", "Meno"};
            riga("a block over a block")
                << false << due << prime + blocco + bloccoLungo + ultime << tutti
                << QStringList{"5 Righe Ripetute"} << QStringList{"Più Passaggi", "Incerti", "Meno"};
            riga("a block over a damaged line and its whole copy")
                << false << due
                << QStringList{"12 10:00:00.00", "15 10:01:00.00", "!12 10:02:00.00", "15 10:03:00.00"}
                       + blocco + bloccoLungo + ultime
                << tutti << QStringList{"5 Righe Ripetute"}
                << QStringList{"Più Passaggi", "Incerti", "Meno", "Non Leggibili"};
            // The memory printed twice in one reception, its heading again between the prints.
            riga("the memory printed twice")
                << false << due << prime + ultime + QStringList{"H"} + prime + ultime << tutti
                << QStringList{"8 Righe Ripetute"} << QStringList{"Più Passaggi", "Incerti", "Meno"};
            // The first print's line damaged so that its number reads another: its place in the
            // second print says which line it is.
            riga("the memory printed twice, a line of the first print damaged")
                << false << due
                << QStringList{"12 10:00:00.00", "15 10:01:00.00", "!99 10:02:00.00", "15 10:03:00.00"}
                       + ultime + QStringList{"H"} + prime + ultime
                << tutti << QStringList{"8 Righe Ripetute"}
                << QStringList{"Più Passaggi", "Incerti", "Meno", "Non Leggibili"};
            // Equal lines that are no block sent again (the memory's last line is another): two
            // passages, the one out of order set aside by the order, not told as a repeat.
            riga("equal lines outside a block sent again")
                << false << due
                << prime + QStringList{"12 10:04:00.00", "12 10:02:00.00", "15 10:05:00.00",
                                       "12 10:06:00.00", "15 10:07:00.00"}
                << tutti << QStringList{"Assegnati in Ordine, Fuori Ordine Esclusi"}
                << QStringList{"Ripetute"};
            // Two changed copies out of order leave 12 a switch short of its count: the order
            // explains no surplus but one of exactly the switches, so nothing of 12 is placed.
            riga("two changed copies and a passage short")
                << false << due
                << QStringList{"12 10:00:00.00", "15 10:01:00.00", "12 10:02:00.00", "12 10:00:00.05",
                               "15 10:03:00.00", "12 10:04:00.00", "12 10:02:00.05", "15 10:05:00.00",
                               "15 10:07:00.00"}
                << QStringList{"15/1/10:01:00:00", "15/2/10:03:00:00", "15/3/10:05:00:00",
                               "15/4/10:07:00:00"}
                << QStringList{"Eq. N. : 12 --> 5 Passaggi", "Nessuno Assegnato"}
                << QStringList{"Assegnati in Ordine"};
            // One changed copy out of order and a passage too many besides: one copy explains
            // one surplus, not two.
            riga("one changed copy and two passages too many")
                << false << due
                << QStringList{"12 10:00:00.00", "15 10:01:00.00", "12 10:02:00.00", "12 10:00:00.05",
                               "15 10:03:00.00", "12 10:04:00.00", "15 10:05:00.00", "12 10:06:00.00",
                               "15 10:07:00.00", "12 10:08:00.00"}
                << QStringList{"15/1/10:01:00:00", "15/2/10:03:00:00", "15/3/10:05:00:00",
                               "15/4/10:07:00:00"}
                << QStringList{"Eq. N. : 12 --> 6 Passaggi", "Nessuno Assegnato"}
                << QStringList{"Assegnati in Ordine"};
            // Number at the first switch only, counted within a run of the memory: typed again at
            // a test's start, after a printer reset (its heading), over two days with and without
            // a heading between them.
            const QStringList inFilaDueGiorni{"12/1/10:00:00:00", "12/2/10:01:00:00", "12/3/08:00:00:00",
                                              "12/4/08:01:00:00", "15/1/10:02:00:00", "15/2/10:03:00:00",
                                              "15/3/08:02:00:00", "15/4/08:03:00:00"};
            riga("first switch only, the number typed again at a test's start")
                << true << due
                << QStringList{"12 10:00:00.00", "_ 10:01:00.00", "12 10:02:00.00", "_ 10:03:00.00",
                               "15 10:04:00.00", "_ 10:05:00.00", "15 10:06:00.00", "_ 10:07:00.00"}
                << inFila << QStringList{} << QStringList{"Passaggi", "Incerti", "Ogni"};
            // 12 started again after two lines, then a line of its came damaged: counted from
            // its number again it has room for the damaged line, so 12 is named, none placed.
            riga("first switch only, a restart, then a damaged line without a number")
                << true << due
                << QStringList{"12 09:59:00.00", "_ 09:59:10.00", "12 10:00:00.00", "!_ 10:01:00.00",
                               "_ 10:02:00.00", "15 10:04:00.00", "_ 10:05:00.00", "_ 10:06:00.00",
                               "_ 10:07:00.00"}
                << QStringList{"15/1/10:04:00:00", "15/2/10:05:00:00", "15/3/10:06:00:00",
                               "15/4/10:07:00:00"}
                << QStringList{"Eq. N. : 12"} << QStringList{};
            riga("first switch only, a printer reset and the number typed again")
                << true << due
                << QStringList{"12 10:00:00.00", "_ 10:01:00.00", "H", "12 10:02:00.00", "_ 10:03:00.00",
                               "15 10:04:00.00", "_ 10:05:00.00", "_ 10:06:00.00", "_ 10:07:00.00"}
                << inFila << QStringList{} << QStringList{"Passaggi", "Incerti", "Ogni"};
            for (bool testa : {false, true})
                riga(testa ? "first switch only, two days with a heading"
                           : "first switch only, two days without a heading")
                    << true << due
                    << QStringList{"12 10:00:00.00", "_ 10:01:00.00", "15 10:02:00.00", "_ 10:03:00.00"}
                           + (testa ? QStringList{"H"} : QStringList{})
                           + QStringList{"12 08:00:00.00", "_ 08:01:00.00", "15 08:02:00.00", "_ 08:03:00.00"}
                    << inFilaDueGiorni << QStringList{}
                    << QStringList{"Passaggi", "Incerti", "Fuori Ordine", "Ogni"};
            // The box ticked for a printer that numbers every line: read as numbered on every
            // line, and the operator told.
            riga("the box ticked for a printer numbering every line")
                << true << due << prime + ultime << tutti
                << QStringList{"Il Cronometro Ha Passato il Numero dell'Equipaggio ad Ogni Pressostato"}
                << QStringList{"Passaggi", "Incerti"};
            // A time changed by hours stays out of order: no day begins at one line.
            riga("one time changed by hours")
                << false << due
                << QStringList{"12 10:00:00.00", "15 10:01:00.00", "12 10:02:00.00", "15 19:03:00.00",
                               "12 10:04:00.00", "15 10:05:00.00", "12 10:06:00.00", "15 10:07:00.00"}
                << QStringList{"12/1/10:00:00:00", "12/2/10:02:00:00", "12/3/10:04:00:00",
                               "12/4/10:06:00:00", "15/1/10:01:00:00", "15/3/10:05:00:00",
                               "15/4/10:07:00:00"}
                << QStringList{"Eq. N. : 15 --> T.: 19:03:00:00 (Fuori Ordine)"} << QStringList{};
            // Where two faults meet in the seeded mixed run. 15 retired after two switches, so a
            // second print taken as new passages would make it look whole.
            const QStringList dodiciEQuindiciCorto{"12/1/10:00:00:00", "12/2/10:02:00:00",
                                                   "12/3/10:04:00:00", "12/4/10:06:00:00",
                                                   "15/1/10:01:00:00", "15/2/10:03:00:00"};
            const QStringList stampa{"12 10:00:00.00", "15 10:01:00.00", "12 10:02:00.00",
                                     "15 10:03:00.00", "12 10:04:00.00", "12 10:06:00.00"};
            // The first print's damaged line sent again at once, its number unread: the whole line
            // after it is not proved its copy there, but the second print has one line for both.
            riga("the memory printed twice, a damaged line sent again at once in the first")
                << false << due
                << QStringList{"12 10:00:00.00", "15 10:01:00.00", "!xx 10:02:00.00"} + stampa.mid(2)
                       + QStringList{"H"} + stampa
                << dodiciEQuindiciCorto << QStringList{"Eq. N. : 15 --> 2 Passaggi Su 4"}
                << QStringList{"Più Passaggi"};
            // Two lines without a time at the first print's end: alike, so no pair there proves
            // the second print, but nothing contradicts it either.
            const QStringList senzaTempi{"12 10:00:00.00", "15 10:01:00.00", "12 10:02:00.00",
                                         "15 10:03:00.00", "12 -", "12 -"};
            riga("the memory printed twice, two lines without a time at its end")
                << false << due << senzaTempi + QStringList{"H"} + senzaTempi
                << QStringList{"12/1/10:00:00:00", "12/2/10:02:00:00", "15/1/10:01:00:00",
                               "15/2/10:03:00:00"}
                << QStringList{"Eq. N. : 15 --> 2 Passaggi Su 4", "Sono Stati Ricevuti 2 Tempi Non Validi"}
                << QStringList{"Più Passaggi"};
            // A one-digit number read as a letter ("   e" for 7) still reads one character off
            // crew 7: its first attempt makes its count whole, so 7 is named, none placed.
            riga("a first attempt and the true line damaged, a one-digit number read as a letter")
                << false << QList<int>{7, 15}
                << QStringList{"7 09:59:50.00", "!e 10:00:00.00", "15 10:01:00.00", "7 10:02:00.00",
                               "15 10:03:00.00", "7 10:04:00.00", "15 10:05:00.00", "7 10:06:00.00",
                               "15 10:07:00.00"}
                << soloQuindici
                << QStringList{"--> Eq. N. : 7", "Equipaggi Incerti, Tempi da Correggere: 7"}
                << QStringList{};
            // A line sent again alone, at once, one character of its time changed back, out of
            // order: a copy or the crew's passage with its time changed, nothing in the line
            // says. 21 retired a switch short, so its count does not say either: its time is
            // not placed, 21 is named, and none of its later times moves a switch on.
            const QStringList copiaSola = ritirato.mid(0, 3) + QStringList{"21 10:01:31.00"}
                                          + ritirato.mid(3) + QStringList{"21 10:05:30.00"};
            QStringList indietro = copiaSola;
            indietro[3] = QStringLiteral("21 10:01:20.00");
            riga("a line sent again at once a character off and out of order, on a crew a switch short")
                << false << tre << indietro << tutti
                << QStringList{"Equipaggi Incerti, Tempi da Correggere: 21", "21 --> T.: 10:01:30:00 (Fuori Ordine)"}
                << QStringList{"Più Passaggi", "Righe Ripetute"};
            // On a crew the download gives a passage too many, the count says it is a copy: the
            // pair's switch takes neither time, the crew's other times are placed.
            QStringList completo = ritirato;
            completo.insert(4, QStringLiteral("12 10:02:01.00"));
            completo.insert(4, QStringLiteral("12 10:02:00.00"));
            completo.removeAt(3);
            QStringList senzaDodiciDue = tuttiERitirato;
            senzaDodiciDue.removeAll(QStringLiteral("12/2/10:02:00:00"));
            riga("a line sent again at once a character off, on a crew with every passage")
                << false << tre << completo
                << senzaDodiciDue
                << QStringList{"1 Righe Ripetute", "Eq. N. : 12 --> T.: 10:02:00:00"}
                << QStringList{"Più Passaggi", "Incerti"};
            // Out of order, the order says which is the line too many.
            completo[4] = QStringLiteral("12 10:01:00.00");
            riga("a line sent again at once a character off and out of order, on a crew with every passage")
                << false << tre << completo << tuttiERitirato
                << QStringList{"Eq. N. : 12 --> 5 Passaggi", "Assegnati in Ordine, Fuori Ordine Esclusi"}
                << QStringList{"Incerti", "Righe Ripetute"};
            // The memory printed twice, the closing text of the first print between the two; a
            // line of blanks among the lines: neither is a passage.
            riga("the memory printed twice, the closing text between the prints")
                << false << tre << ritirato + QStringList{"E", "H"} + ritirato + QStringList{"E"}
                << tuttiERitirato << QStringList{"10 Righe Ripetute", "Eq. N. : 21 --> 2 Passaggi Su 4"}
                << QStringList{"Più Passaggi", "Incerti", "Fuori Ordine", "Non Validi", "Non Leggibili"};
            riga("a line of blanks")
                << false << tre << ritirato.mid(0, 4) + QStringList{"B"} + ritirato.mid(4)
                << tuttiERitirato << QStringList{"Eq. N. : 21 --> 2 Passaggi Su 4"}
                << QStringList{"Incerti", "Non Leggibili", "Righe Ripetute"};
            // Two days without a heading, the number at the first switch only, the second day
            // begun seconds before the first ended: a step back shorter than a step, which one
            // changed time could explain by the order alone, but not both crews begun again.
            riga("first switch only, two days without a heading, a step back shorter than a step")
                << true << due
                << QStringList{"12 10:00:00.00", "_ 10:00:10.00", "15 10:00:20.00", "_ 10:00:30.00",
                               "12 10:00:25.00", "_ 10:00:35.00", "15 10:00:45.00", "_ 10:00:55.00"}
                << QStringList{"12/1/10:00:00:00", "12/2/10:00:10:00", "12/3/10:00:25:00",
                               "12/4/10:00:35:00", "15/1/10:00:20:00", "15/2/10:00:30:00",
                               "15/3/10:00:45:00", "15/4/10:00:55:00"}
                << QStringList{} << QStringList{"Due Volte", "Fuori Ordine", "Incerti"};
            // With the number at the first switch only a crew's number typed again at once,
            // a second after its line, continues its lines: no copy in doubt.
            riga("first switch only, the number typed again a second after the crew's line")
                << true << due
                << QStringList{"12 10:00:00.00", "12 10:00:01.00", "_ 10:01:00.00", "_ 10:02:00.00",
                               "15 10:03:00.00", "_ 10:04:00.00", "_ 10:05:00.00", "_ 10:06:00.00"}
                << QStringList{"12/1/10:00:00:00", "12/2/10:00:01:00", "12/3/10:01:00:00",
                               "12/4/10:02:00:00", "15/1/10:03:00:00", "15/2/10:04:00:00",
                               "15/3/10:05:00:00", "15/4/10:06:00:00"}
                << QStringList{} << QStringList{"Incerti", "Due Volte", "Non Validi"};
            // 12's true first line came damaged; later the printer sends 15's two lines again.
            // The first of those two is the memory's own line, the block begins after it: taking
            // the block to begin at the damaged line would make 15's line 12's lost one and
            // leave 12 whole with its first attempt.
            riga("a block sent again after a damaged line, not over it")
                << false << due
                << QStringList{"12 09:59:50.00", "!12x 10:00:00.00", "15 10:01:00.00", "15 10:01:30.00",
                               "15 10:01:00.00", "15 10:01:30.00", "12 10:02:00.00", "12 10:04:00.00",
                               "15 10:05:00.00", "12 10:06:00.00", "15 10:07:00.00"}
                << QStringList{"15/1/10:01:00:00", "15/2/10:01:30:00", "15/3/10:05:00:00",
                               "15/4/10:07:00:00"}
                << QStringList{"2 Righe Ripetute", "Equipaggi Incerti, Tempi da Correggere: 12"}
                << QStringList{"Più Passaggi"};
            // The same with two damaged lines in a row, the block beginning at the second.
            riga("a block sent again over the second of two damaged lines")
                << false << due
                << QStringList{"12 09:59:50.00", "!12x 10:00:00.00", "!15x 10:01:00.00", "12 10:02:00.00",
                               "15 10:03:00.00", "15 10:01:00.00", "12 10:02:00.00", "15 10:03:00.00",
                               "12 10:04:00.00", "15 10:05:00.00", "12 10:06:00.00", "15 10:07:00.00"}
                << soloQuindici
                << QStringList{"3 Righe Ripetute", "Equipaggi Incerti, Tempi da Correggere: 12"}
                << QStringList{"Più Passaggi"};
            // Number at the first switch only: 12 started again right after its first attempt
            // (its number typed again on the line after its own), then a line of its came
            // damaged and at once whole, its time read a hundredth off (no proof of a copy).
            // Counted from its number again it has no room for both, but the damaged line is
            // nobody else's: 12 is named, none placed.
            riga("first switch only, a restart, a damaged line and its copy a hundredth off")
                << true << due
                << QStringList{"12 09:59:50.00", "12 10:00:00.00", "_ 10:01:00.00", "_ 10:02:00.00",
                               "!_ 10:03:00.00", "_ 10:03:00.01", "15 10:04:00.00", "_ 10:05:00.00",
                               "_ 10:06:00.00", "_ 10:07:00.00"}
                << QStringList{"15/1/10:04:00:00", "15/2/10:05:00:00", "15/3/10:06:00:00",
                               "15/4/10:07:00:00"}
                << QStringList{"Equipaggi Incerti, Tempi da Correggere: 12"} << QStringList{};
            // The same restart, the damaged line reading digits of another number where its
            // bytes were lost, and 15 short (it retired): 12 stays among the line's crews.
            riga("first switch only, a restart, a damaged line reading another number")
                << true << QList<int>{12, 15, 21}
                << QStringList{"21 09:40:00.00", "_ 09:41:00.00", "_ 09:42:00.00", "_ 09:43:00.00",
                               "15 09:50:00.00", "_ 09:51:00.00", "12 09:59:50.00", "12 10:00:00.00",
                               "_ 10:01:00.00", "_ 10:02:00.00", "!99x 10:03:00.00"}
                << QStringList{"15/1/09:50:00:00", "15/2/09:51:00:00", "21/1/09:40:00:00",
                               "21/2/09:41:00:00", "21/3/09:42:00:00", "21/4/09:43:00:00"}
                << QStringList{"Equipaggi Incerti, Tempi da Correggere: 12, 15"} << QStringList{};
            // 12's second line came unreadable, so a crew with room for it and the two lines
            // after it may have begun there. 15 looks like one until its own damaged line,
            // which reads four blanks whole, is seen to be its passage: its own lines then prove
            // all its times, wherever the unreadable line stands.
            // 12 lost two passages to damaged lines: one reads 12 whole, the other "1x", which
            // may be 12 or 15 (15 has all its own). One line that can be only 12's does not
            // account for two lost passages: 12's count from its first damaged line is no
            // longer to be trusted, and its last time is not placed on its third switch.
            riga("numbered, a crew short of two with one line that can be only its own")
                << false << due
                << QStringList{"12 10:00:00.00", "15 10:01:00.00", "!12 10:02:00.00", "15 10:03:00.00",
                               "!1x 10:04:00.00", "15 10:05:00.00", "12 10:06:00.00", "15 10:07:00.00"}
                << QStringList{"12/1/10:00:00:00", "15/1/10:01:00:00", "15/2/10:03:00:00",
                               "15/3/10:05:00:00", "15/4/10:07:00:00"}
                << QStringList{"Equipaggi Incerti, Tempi da Correggere: 12"} << QStringList{"Correggere: 12, 15"};
            // A whole line without a number is nobody's passage to place; its time out of the
            // memory's order is told as such, like any other.
            riga("a line without a number out of order")
                << false << due
                << QStringList{"12 10:00:00.00", "15 10:01:00.00", "12 10:02:00.00", "_ 09:30:00.00",
                               "15 10:03:00.00", "12 10:04:00.00", "15 10:05:00.00", "12 10:06:00.00",
                               "15 10:07:00.00"}
                << tutti << QStringList{"Eq. N. : 0 --> T.: 09:30:00:00 (Fuori Ordine)"} << QStringList{};
            // Lines without a number are no crew's: more of them than switches tell no crew of
            // passages too many.
            riga("more lines without a number than switches")
                << false << due
                << QStringList{"12 10:00:00.00", "_ 10:00:30.00", "15 10:01:00.00", "_ 10:01:30.00", "12 10:02:00.00",
                               "_ 10:02:30.00", "15 10:03:00.00", "_ 10:03:30.00", "12 10:04:00.00", "_ 10:04:30.00",
                               "15 10:05:00.00", "12 10:06:00.00", "15 10:07:00.00"}
                << tutti << QStringList{"Eq. N. : 0 --> T.: 10:04:30:00"} << QStringList{"Più Passaggi"};
            // The memory begins with 21's first line, its number hit: no crew is before it, and
            // the box names none for it but 21.
            riga("first switch only, the memory's first line damaged")
                << true << QList<int>{12, 15, 21}
                << QStringList{"!x 09:50:00.00", "_ 09:51:00.00", "_ 09:52:00.00", "_ 09:53:00.00",
                               "12 10:00:00.00", "_ 10:02:00.00", "_ 10:04:00.00", "_ 10:06:00.00",
                               "15 10:07:00.00", "_ 10:08:00.00", "_ 10:09:00.00", "_ 10:10:00.00"}
                << QStringList{"12/1/10:00:00:00", "12/2/10:02:00:00", "12/3/10:04:00:00", "12/4/10:06:00:00",
                               "15/1/10:07:00:00", "15/2/10:08:00:00", "15/3/10:09:00:00", "15/4/10:10:00:00"}
                << QStringList{"Eq. N. : 21"} << QStringList{"Eq. N. : 0,", "Correggere: 0"};
            riga("first switch only, a later crew's damaged line read whole proves its times")
                << true << due
                << QStringList{"12 10:00:00.00", "!x 10:01:00.00", "_ 10:02:00.00", "_ 10:03:00.00",
                               "15 10:04:00.00", "!_ 10:05:00.00", "_ 10:06:00.00", "_ 10:07:00.00"}
                << QStringList{"12/1/10:00:00:00", "15/1/10:04:00:00", "15/3/10:06:00:00", "15/4/10:07:00:00"}
                << QStringList{"Equipaggi Incerti, Tempi da Correggere: 12"}
                << QStringList{"Correggere: 12, 15", "Correggere: 15"};
        }
    }
    void regoleIncrociate()
    {
        QFETCH(bool, cp540);
        QFETCH(bool, soloPrimo);
        QFETCH(QList<int>, equipaggi);
        QFETCH(QStringList, righe);
        QFETCH(QStringList, posati);
        QFETCH(QStringList, detti);
        QFETCH(QStringList, taciuti);
        AmbienteTest env;
        QList<QPair<int, QString>> crews;
        for (int n : equipaggi) crews.append({n, "X"});
        // Tests without an imposed time: the rules here are the characters' and the order's (a
        // crew through a test in a fraction of a second is no passage where the test imposes a
        // minute: see copiaImpossibile in tst_fasi_assegnazione).
        const Evento e = evento({{"PrePA", "CEN"}}, {{"PA", false}, {"PA", false}}, crews, QStringLiteral("00:00:00"));
        Scarico s(0, 3);
        const auto modello = cp540 ? ModelloCronometro::CP540 : ModelloCronometro::CP520;
        const EsitoScarico esito =
            AssegnaTempi(EstraiRecordCronometro(StampaCronometro(righe, cp540), modello), s.dati(soloPrimo));
        QStringList date;
        for (const TempoStaging &r : esito.righe) {
            const int prova = int(std::find(e.prove.begin(), e.prove.end(), r.idPro) - e.prove.begin());
            date << QStringLiteral("%1/%2/%3")
                        .arg(e.equipaggi.key(r.idEqu))
                        .arg(prova * 2 + (r.tPar.isNull() ? 2 : 1))
                        .arg(r.tPar.isNull() ? r.tArr : r.tPar);
        }
        date.sort();
        QCOMPARE(date, posati);
        const QString box = TestoTempiNonValidi(esito);
        for (const QString &d : detti)
            QVERIFY2(box.contains(d), qPrintable(box));
        for (const QString &t : taciuti)
            QVERIFY2(!box.contains(t), qPrintable(box));
    }

    // Each test of a chained switch gets the time cut to its own kind's precision; only the
    // switch's own time shows and counts.
    void precisioneEConcatenate()
    {
        AmbienteTest env;
        const Evento e = evento({{"PrePA", "MIN"}, {"PreCO", "CEN"}}, {{"CO", false}, {"PA", true}},
                                {{7, "X"}});
        Scarico s(0, 0);
        const EsitoScarico esito = AssegnaTempi(Record520({{"   7", " 9:05: 3.07"}}), s.dati(false));
        QCOMPARE(Staging(esito),
                 (QStringList{QStringLiteral("%1/%2/0//09:05:03:07").arg(e.prove[0]).arg(e.equipaggi[7]),
                              QStringLiteral("%1/%2/0/09:05:00:00/").arg(e.prove[1]).arg(e.equipaggi[7])}));
        QCOMPARE(esito.validi, 1);
        QCOMPARE(s.progresso, QStringList{"Eq. N. : 7 --> T.: 09:05:03:07"});
    }

    // The check against the imposed times: a net time farther than a minute either way (the
    // tests cut nothing: to the hundredth) is
    // named with its crew and test; a pair is a start and an arrival of one crew and test, of two
    // rows carrying one side the later; a test without a whole imposed time is not checked.
    // Rows as "test/crew key/start/arrival" (crews 7, 8 and 9 have the keys 70, 80 and 60);
    // warnings as "number test net".
    void tempiLontani_data()
    {
        QTest::addColumn<QStringList>("righe");
        QTest::addColumn<QStringList>("lontani");
        QTest::newRow("within a minute") << QStringList{"1/70/10:00:00:00/10:05:59:99",
                                                        "1/80/10:01:00:00/10:05:00:01"}
                                         << QStringList{};
        QTest::newRow("beyond a minute")
            << QStringList{"1/70/10:00:00:00/10:06:00:01", "1/80/10:00:00:00/10:02:59:99"}
            << QStringList{"7 Prova 1 00:06:00:01", "8 Prova 1 00:02:59:99"};
        QTest::newRow("a switch early: the next start taken for the arrival")
            << QStringList{"1/70/10:00:00:00/", "1/70//10:09:10:00", "2/70/10:09:10:00/"}
            << QStringList{"7 Prova 1 00:09:10:00"};
        QTest::newRow("sides on rows of their own, the later one kept")
            << QStringList{"2/80/11:00:00:00/", "2/80//11:30:30:00", "1/70//10:05:00:00",
                           "1/70/10:00:00:00/", "2/80/11:25:00:00/"}
            << QStringList{"8 CO 1 00:05:30:00"};
        QTest::newRow("past midnight") << QStringList{"2/70/23:50:00:00/00:20:00:00"}
                                       << QStringList{};
        QTest::newRow("a side alone, a number no crew bears, a test without an imposed time")
            << QStringList{"1/70/10:00:00:00/", "1/0/10:00:00:00/11:00:00:00",
                           "3/70/10:00:00:00/12:00:00:00"}
            << QStringList{};
        QTest::newRow("by crew number, then the running order")
            << QStringList{"2/80/11:00:00:00/11:00:00:00", "2/60/11:00:00:00/11:00:00:00",
                           "1/60/10:00:00:00/10:00:00:00"}
            << QStringList{"8 CO 1 00:00:00:00", "9 Prova 1 00:00:00:00", "9 CO 1 00:00:00:00"};
    }
    void tempiLontani()
    {
        QFETCH(QStringList, righe);
        QFETCH(QStringList, lontani);
        const auto prova = [](qint32 id, const char *nom, const char *tem, bool imposto) {
            DatiProva d;
            d.idPro = id;
            d.imposto = OrarioInCentesimi(QLatin1String(tem) + QStringLiteral(":00"));
            d.tipo = TipoProva::PA;
            return ProvaImposta{d, QString::fromLatin1(nom), imposto};
        };
        const std::vector<ProvaImposta> prove{prova(1, "Prova 1", "00:05:00", true),
                                              prova(2, "CO 1", "00:30:00", true),
                                              prova(3, "Senza", "", false)};
        std::vector<TempoStaging> staging;
        for (const QString &r : righe) {
            const QStringList c = r.split(u'/');
            // As the assignment stages them: a crew's row without its number.
            staging.push_back({c[0].toInt(), c[1].toInt(), c[1].toInt() ? 0 : 99, c[2], c[3]});
        }
        std::vector<EquipaggioScarico> equipaggi;
        for (auto [chiave, num] : {std::pair{70, 7}, {80, 8}, {60, 9}})
            equipaggi.push_back({chiave, num, false, {}, {}, {}, {}, {}});
        QStringList detti;
        const std::vector<TempoLontano> trovati = TempiLontani(staging, prove, equipaggi);
        for (const TempoLontano &t : trovati)
            detti << QStringLiteral("%1 %2 %3").arg(t.num).arg(t.prova, CentesimiInOrario(t.netto));
        QCOMPARE(detti, lontani);
        if (!trovati.empty())
            QVERIFY(TestoTempiLontani(trovati).contains(
                QStringLiteral("Eq. N. : %1 --> Prova : %2 --> Netto : %3 --> Imposto : ")
                    .arg(trovati[0].num)
                    .arg(trovati[0].prova, CentesimiInOrario(trovati[0].netto))));
    }

    // Only a whole imposed time is one: a blank, partly typed or impossible one leaves the test
    // unchecked.
    void proveImposte()
    {
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione();
        ImpostaManifestazioneCorrente(idMan);
        for (const char *tem : {"00:05:30", "", "00:5_:__", "1:00:00", "25:00:00"})
            fixture::prova(idMan, {{"Nom", "P"}, {"Tip", "PA"}, {"Tem", tem}});
        const std::vector<ProvaImposta> prove = ProveImposte(idMan);
        QCOMPARE(prove.size(), size_t(5));
        QVERIFY(prove[0].imposto && prove[0].prova.imposto == 33000 && prove[0].nom == "P");
        for (size_t i = 1; i < prove.size(); ++i) QVERIFY(!prove[i].imposto);
    }

    // The error search over the cases it must tell apart; the work tables get its result. A
    // crew with more passages than switches has all its times kept for the review, none staged.
    // The number no crew bears takes the finer of the two precisions, whichever series has it;
    // crew 2 (not ASI) takes its own series'.
    void ricercaErrori_data()
    {
        QTest::addColumn<QString>("asi");
        QTest::addColumn<QString>("nonAsi");
        QTest::addColumn<QString>("tempo2");
        QTest::newRow("the finer precision the ASI series'") << "CEN" << "SEC" << "10:02:00:00";
        QTest::newRow("the finer precision the other series'") << "SEC" << "CEN" << "10:02:00:22";
    }
    void ricercaErrori()
    {
        QFETCH(QString, asi);
        QFETCH(QString, nonAsi);
        QFETCH(QString, tempo2);
        AmbienteTest env;
        const Evento e = evento({{"ASIeNONASI", 1}, {"PrePA", asi}, {"PrePANoASI", nonAsi}},
                                {{"PA", false}},
                                {{1, "X"}, {2, ""}, {3, "X"}});
        Scarico s(0, 1); // start and arrival: two times a crew
        const auto rec = Record520({{"   1", "10:00:00.11"}, {"   1", "10:01:00.11"},
                                    {"   2", "10:02:00.22"}, {"   2", "10:03:00.22"},
                                    {"   3", "10:04:00.33"}, {"   3", "10:05:00.33"},
                                    {"   3", "10:06:00.33"}, {"  57", "10:07:00.57"},
                                    {"    ", "10:09:00.00"}});
        const EsitoScarico esito = CercaErrori(rec, s.dati(false));
        QCOMPARE(esito.validi, 5);
        QCOMPARE(esito.eccedenti, std::vector<int>{3});
        SvuotaTabelleLavoro(true);
        ScriviEsitoScarico(esito);

        QCOMPARE(fixture::conta("SELECT count(*) FROM TempRil WHERE IDEqu_FK=?", {e.equipaggi[2]}), 2);
        QCOMPARE(fixture::conta("SELECT count(*) FROM TempRil WHERE IDEqu_FK=?", {e.equipaggi[3]}), 0);
        // The number no crew bears is staged by number with the finer precision.
        QCOMPARE(db::valore("SELECT TPar FROM TempRil WHERE Num=57 AND IDEqu_FK IS NULL").toString(),
                 QStringLiteral("10:07:00:57"));
        QCOMPARE(db::valore("SELECT TPar FROM TempRil WHERE IDEqu_FK=? AND TPar IS NOT NULL",
                            {e.equipaggi[2]}).toString(),
                 tempo2);

        QStringList errori;
        QSqlQuery q = db::esegui("SELECT Num, ifnull(IDEqu_FK,0), ifnull(Equ,'-'), ifnull(Vei,'-'), "
                                 "ErrTroTem, ErrPocTem, ErrIsc FROM ErroriSca ORDER BY Num");
        while (q.next())
            errori << QStringLiteral("%1 %2 %3 %4 %5%6%7")
                          .arg(q.value(0).toInt())
                          .arg(q.value(1).toInt() != 0)
                          .arg(q.value(2).toString(), q.value(3).toString())
                          .arg(q.value(4).toInt())
                          .arg(q.value(5).toInt())
                          .arg(q.value(6).toInt());
        QCOMPARE(errori, (QStringList{"3 1 C3 N3 Fiat 500 100", "57 0 - - 011"}));
        QStringList scartati;
        q = db::esegui("SELECT ifnull(Num,0), Tem FROM TempScar ORDER BY IDTsc");
        while (q.next()) scartati << q.value(0).toString() + " " + q.value(1).toString();
        QCOMPARE(scartati, (QStringList{"3 10:04:00:33", "3 10:05:00:33", "3 10:06:00:33",
                                        "0 10:09:00:00"}));

        const std::vector<RigaRevisione> revisione = RigheRevisione();
        qInfo("%s", qPrintable(TestoTempiNonValidi(esito)));
        QCOMPARE(int(revisione.size()), 2);
        QCOMPARE(revisione[0].tempo, QStringLiteral("10:04:00:33 10:05:00:33 10:06:00:33"));
        QCOMPARE(revisione[1].idEqu, 0);
        QCOMPARE(TempiSenzaNumero(), QStringList{"10:09:00:00"});
        QCOMPARE(TestoDomandaErrori(3),
                 QStringLiteral("Ci Sono 3 Equipaggi con Probabili Errori Nei Tempi Rilevati.\r\n"
                                "Si Desidera Accedere alla Finestra di Visualizzazione e "
                                "Correzione degli Errori ?"));
    }

    // The review shows every time left to place with the crews it may belong to: a set-aside
    // crew's later times and each damaged line's own time, whose time field reads whole (the
    // last line, one byte short, may be crew 12's too: 12 is short of a passage).
    void revisioneTempiDaAssegnare()
    {
        AmbienteTest env;
        evento({{"PrePA", "CEN"}}, {{"PA", false}, {"PA", false}}, {{12, "X"}, {35, "X"}});
        Scarico s(0, 2); // test 1 start and arrival, test 2 start
        const QByteArray testo = RigaCP520("  12", "10:00:00.00") + RigaCP520("  12", "10:01:00.00", 'P')
                                 + RigaCP520("  35", "10:01:30.00") + RigaCP520("  12", "10:02:00.00")
                                 + RigaCP520("  35", "10:02:30.00") + RigaCP520("  35", "10:03:00.00")
                                 + "T 0001   7 M1 10:04:00.00    \r";
        const EsitoScarico esito =
            CercaErrori(EstraiRecordCronometro(testo, ModelloCronometro::CP520), s.dati(false));
        SvuotaTabelleLavoro(true);
        ScriviEsitoScarico(esito);
        const std::vector<RigaRevisione> revisione = RigheRevisione();
        QCOMPARE(int(revisione.size()), 1);
        QCOMPARE(revisione[0].num, 12);
        QCOMPARE(revisione[0].tempo, QStringLiteral("10:01:00:00 10:02:00:00 10:04:00:00"));
        QCOMPARE(TempiDaAssegnare(12), (QStringList{"10:01:00:00", "10:02:00:00", "10:04:00:00"}));
        QVERIFY(TempiSenzaNumero().isEmpty());
    }

    void ricercaNumeroSoloPrimo()
    {
        AmbienteTest env;
        evento({}, {{"PA", false}}, {{4, ""}});
        Scarico s(0, 1);
        const EsitoScarico esito = CercaErrori(
            Record520({{"    ", "10:00:00.00"}, {"   4", "10:00:01.00"}, {"    ", "10:00:02.00"}}),
            s.dati(true));
        QCOMPARE(esito.validi, 2);
        QCOMPARE(int(esito.scartati.size()), 1);
        QCOMPARE(esito.scartati[0].num, 0);
        QVERIFY(esito.errori.empty());
    }

    // A new crew for a number no crew bore: once, with its empty timing records.
    void iscrizioneNumeroMancante()
    {
        AmbienteTest env;
        const Evento e = evento({}, {{"PA", false}, {"PM", false}}, {{1, ""}});
        const qint32 id = IscriviNumeroMancante(57);
        QVERIFY(id > 0);
        QCOMPARE(IscriviNumeroMancante(57), id);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Equipaggi WHERE Num=57 AND IDMan_FK=?", {e.idMan}), 1);
        QCOMPARE(Rilevamenti(id), (QStringList{"|", "|"}));
    }

    // The save writes each staged side into its record and nothing else; later rows in the
    // grid's order win; rows without a crew or without a test are skipped.
    void salvataggio()
    {
        AmbienteTest env;
        const Evento altro = evento({}, {{"PA", false}}, {{1, ""}});
        fixture::tempi(altro.equipaggi[1], altro.prove[0], "08:00:00:00", "08:01:00:00");
        Evento e = evento({}, {{"PA", false}, {"PA", false}}, {{1, ""}, {2, ""}});
        const qint32 a = e.equipaggi[1], b = e.equipaggi[2];
        fixture::tempi(a, e.prove[0], "01:00:00:00", "01:01:00:00");
        fixture::tempi(b, e.prove[0], "02:00:00:00", "02:01:00:00");
        db::esegui("DELETE FROM Rilevamenti WHERE IDEqu_FK=? AND IDPro_FK=?", {b, e.prove[1]});
        db::esegui("UPDATE Prove SET Svo=0");
        Staged(e.prove[0], a, "10:00:00:00", QVariant());   // start only
        Staged(e.prove[0], b, "   ", "12:01:00:00");        // blank start keeps the stored one
        Staged(e.prove[1], b, "11000000", QVariant());      // typed digits, record missing
        Staged(e.prove[1], a, QVariant(), "11:01:00:00");
        Staged(e.prove[1], a, QVariant(), "11:02:00:00");   // later row wins
        Staged(e.prove[1], 0, "13:00:00:00", QVariant());   // no crew
        Staged(0, a, "14:00:00:00", QVariant());            // a row added in the grid, no test
        QCOMPARE(SalvaTempiRicevuti({OrdineStaging::Inserimento, true, {e.prove[0]}}),
                 EsitoSalvataggio::Salvato);
        QCOMPARE(Rilevamenti(a), (QStringList{"10:00:00:00|01:01:00:00", "|11:02:00:00"}));
        QCOMPARE(Rilevamenti(b), (QStringList{"02:00:00:00|12:01:00:00", "11:00:00:00|"}));
        QCOMPARE(Rilevamenti(altro.equipaggi[1]), QStringList{"08:00:00:00|08:01:00:00"});
        QCOMPARE(fixture::conta("SELECT count(*) FROM TempRil"), 0);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Prove WHERE Svo=1 AND IDMan_FK=?", {e.idMan}), 1);
        QCOMPARE(SalvaTempiRicevuti({}), EsitoSalvataggio::NessunTempo);
    }

    void salvataggioOrdinato()
    {
        AmbienteTest env;
        Evento e = evento({}, {{"PA", false}}, {{1, ""}});
        Staged(e.prove[0], e.equipaggi[1], "10:00:00:00", QVariant());
        Staged(e.prove[0], e.equipaggi[1], "09:00:00:00", QVariant());
        QCOMPARE(SalvaTempiRicevuti({OrdineStaging::TempoStart, false, {}}), EsitoSalvataggio::Salvato);
        QCOMPARE(Rilevamenti(e.equipaggi[1]), QStringList{"10:00:00:00|"});
        QCOMPARE(fixture::conta("SELECT count(*) FROM TempRil"), 2); // kept when asked
    }

    // A failure part-way leaves every record, the staging table and the tests as they were.
    void salvataggioTuttoONiente()
    {
        AmbienteTest env;
        Evento e = evento({}, {{"PA", false}}, {{1, ""}, {2, ""}});
        db::esegui("UPDATE Prove SET Svo=0");
        Staged(e.prove[0], e.equipaggi[1], "10:00:00:00", QVariant());
        Staged(e.prove[0], e.equipaggi[2], "10:00:00:00", QVariant());
        db::esegui(QStringLiteral("CREATE TEMP TRIGGER guasto BEFORE UPDATE ON Rilevamenti "
                                  "WHEN NEW.IDEqu_FK=%1 BEGIN SELECT RAISE(ABORT,'disco pieno'); END")
                       .arg(e.equipaggi[2]));
        QVERIFY_THROWS_EXCEPTION(db::Errore, SalvaTempiRicevuti({OrdineStaging::Inserimento, true, {e.prove[0]}}));
        QCOMPARE(Rilevamenti(e.equipaggi[1]), QStringList{"|"});
        QCOMPARE(fixture::conta("SELECT count(*) FROM TempRil"), 2);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Prove WHERE Svo=1"), 0);
    }
};

TARVO_TEST_MAIN(TestOfflineLogica)
#include "tst_offline_logica.moc"
