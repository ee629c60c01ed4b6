// The check of a download's net times against the tests' imposed times: how far is far, from
// what the event holds (its tests, its precisions by kind and class, its crews).
#include "offline/assegnazione.h"
#include "offline/tempi_imposti.h"
#include "shell/db.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/costruttore.h"
#include "support/righe_cronometro.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

constexpr Centesimi Giorno = 24 * 360000;

QString Orario(Centesimi t)
{
    return CentesimiInOrario((t % Giorno + Giorno) % Giorno);
}

// The precision fields of a kind, for the ASI class and for the other.
QString Campo(const QString &tip, bool asi)
{
    return QStringLiteral("Pre") + tip + (asi ? QString() : QStringLiteral("NoASI"));
}

const QStringList Tipi{"PA", "PM", "CO"};
// Without a code the assignment places no time at all: the table tries that bound.
const QStringList Codici{"MIN", "SEC", "DEC", "CEN"};

// How many clean downloads the seeded run takes: fewer under the sanitizers, many more when
// asked for (TARVO_SCARICHI_LUNGHI=1).
int Scarichi()
{
    if (qEnvironmentVariableIntValue("TARVO_SCARICHI_LUNGHI") > 0) return 1000;
#if defined(__SANITIZE_ADDRESS__)
    return 100;
#else
    return 250;
#endif
}

} // namespace

class TestTempiImposti : public QObject {
    Q_OBJECT
private slots:
    // The bound, row by row: a start at 10:00 and an arrival at the net time of a crew of one
    // class at a test of one kind, the precision set for that kind and class; every other
    // precision of the event is the opposite extreme, so a bound read for the wrong kind or class
    // shows.
    void limite_data()
    {
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QString>("pre");
        QTest::addColumn<bool>("asi");
        QTest::addColumn<QString>("tem");
        QTest::addColumn<QString>("netto");
        QTest::addColumn<bool>("lontano");
        const auto riga = [](const char *nome, const char *tip, const char *pre, bool asi,
                             const char *tem, const char *netto, bool lontano) {
            QTest::newRow(nome) << QString::fromLatin1(tip) << QString::fromLatin1(pre) << asi
                                << QString::fromLatin1(tem) << QString::fromLatin1(netto) << lontano;
        };
        riga("hundredth: a minute over", "PA", "CEN", true, "00:05:00", "00:06:00:00", false);
        riga("hundredth: one over", "PA", "CEN", true, "00:05:00", "00:06:00:01", true);
        riga("hundredth: a minute under", "PA", "CEN", true, "00:05:00", "00:04:00:00", false);
        riga("hundredth: one under", "PA", "CEN", true, "00:05:00", "00:03:59:99", true);
        riga("tenth: at the bound", "PM", "DEC", false, "00:05:00", "00:06:00:09", false);
        riga("tenth: one over", "PM", "DEC", false, "00:05:00", "00:06:00:10", true);
        riga("second: at the bound", "CO", "SEC", true, "00:05:00", "00:03:59:01", false);
        riga("second: one under", "CO", "SEC", true, "00:05:00", "00:03:59:00", true);
        riga("minute: at the bound", "PA", "MIN", false, "00:05:00", "00:06:59:99", false);
        riga("minute: one over", "PA", "MIN", false, "00:05:00", "00:07:00:00", true);
        riga("minute: at the bound under", "CO", "MIN", true, "00:05:00", "00:03:00:01", false);
        riga("minute: one under", "CO", "MIN", true, "00:05:00", "00:03:00:00", true);
        riga("no precision code: as the minute", "PM", "", true, "00:05:00", "00:06:59:99", false);
        riga("no precision code: one over", "PM", "", true, "00:05:00", "00:07:00:00", true);
        riga("Tem 00:00:00 is no imposed time", "PA", "CEN", true, "00:00:00", "00:05:00:00", false);
        riga("Tem 00:00:01 is one", "PA", "CEN", true, "00:00:01", "00:05:00:00", true);
    }
    void limite()
    {
        QFETCH(QString, tip);
        QFETCH(QString, pre);
        QFETCH(bool, asi);
        QFETCH(QString, tem);
        QFETCH(QString, netto);
        QFETCH(bool, lontano);
        AmbienteTest env;
        QVariantMap campi{{"ASIeNONASI", 1}};
        const QString opposto = pre == QLatin1String("CEN") ? QStringLiteral("MIN") : QStringLiteral("CEN");
        for (const QString &t : Tipi)
            for (const bool a : {false, true})
                campi[Campo(t, a)] = t == tip && a == asi ? pre : opposto;
        const qint32 idMan = fixture::manifestazione(campi);
        ImpostaManifestazioneCorrente(idMan);
        const qint32 idPro = fixture::prova(idMan, {{"Nom", "Prova 1"}, {"Tip", tip}, {"Tem", tem}});
        const qint32 idEqu =
            fixture::equipaggio(idMan, {{"Num", 7}, {"Omo", asi ? QStringLiteral("X") : QString()}});
        const Centesimi par = 10 * 360000;
        const std::vector<TempoStaging> righe{
            {idPro, idEqu, 0, Orario(par), Orario(par + OrarioInCentesimi(netto))}};
        const std::vector<TempoLontano> trovati =
            TempiLontani(righe, ProveImposte(idMan), EquipaggiScarico(idMan));
        QCOMPARE(trovati.size(), size_t(lontano));
        if (!lontano) return;
        QCOMPARE(trovati[0].num, 7);
        QCOMPARE(CentesimiInOrario(trovati[0].netto), netto);
        QCOMPARE(TestoTempiLontani(trovati),
                 QStringLiteral("Tempi Netti Lontani Oltre 1 Minuto (Più la Precisione della Prova) "
                                "dal Tempo Imposto, da Controllare Prima di Salvare:\r\n"
                                "Eq. N. : 7 --> Prova : Prova 1 --> Netto : %1 --> Imposto : %2")
                     .arg(netto, tem));
    }

    // Clean downloads through the assignment: 40 crews of both classes overlapping on the course
    // (the printer numbering every line), each through two skill tests and an average-speed test
    // (a time control has only its arrival in a download), the event's precisions by kind and class drawn anew each time, some
    // downloads past midnight.
    // Invariant: a crew whose true net time lies within a minute of the test's imposed time, and
    // any crew at a test left at Tem 00:00:00, is never named, whatever precision its times were
    // cut to. So that the bound is truly tried, the run also counts the crews whose cut net time
    // lies more than a minute off (only the precision's margin keeps them unnamed).
    void scarichiPuliti()
    {
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione({{"ASIeNONASI", 1}});
        ImpostaManifestazioneCorrente(idMan);
        const QStringList tipi{"PA", "PM", "PA"};
        std::vector<qint32> prove;
        for (const QString &t : tipi) prove.push_back(fixture::prova(idMan, {{"Nom", t}, {"Tip", t}}));
        const int crews = 40;
        std::vector<qint32> chiavi;
        for (int n = 1; n <= crews; ++n) chiavi.push_back(fixture::equipaggio(idMan, {{"Num", n}}));
        QRandomGenerator rng(6060);
        int oltreMinuto = 0, senzaImposto = 0;
        for (int s = 0; s < Scarichi(); ++s) {
            db::Transazione evento;
            for (const QString &t : Tipi)
                for (const bool a : {false, true})
                    db::esegui(QStringLiteral("UPDATE Manifestazioni SET %1=? WHERE IDMan=?").arg(Campo(t, a)),
                               {Codici[rng.bounded(int(Codici.size()))], idMan});
            std::vector<Centesimi> imposti;
            for (qint32 id : prove) {
                // One test in eight left at 00:00:00.
                const Centesimi tem = rng.bounded(8) == 0 ? 0 : 100 * rng.bounded(30, 900);
                imposti.push_back(tem);
                db::esegui(QStringLiteral("UPDATE Prove SET Tem=? WHERE IDPro=?"),
                           {CentesimiInOrario(tem).left(8), id});
            }
            for (qint32 k : chiavi)
                db::esegui(QStringLiteral("UPDATE Equipaggi SET Omo=? WHERE IDEqu=?"),
                           {rng.bounded(2) ? QStringLiteral("X") : QString(), k});
            evento.commit();
            const ParametriPunteggio parametri = LeggiParametri(idMan);
            const std::vector<EquipaggioScarico> equipaggi = EquipaggiScarico(idMan);
            const std::vector<RigaPressostato> pressostati = ElencoPressostati(idMan);
            QCOMPARE(pressostati.size(), size_t(6));
            // Every passage as (time from the day's start, crew), printed in the order of time.
            std::vector<std::pair<Centesimi, int>> passaggi;
            const Centesimi inizio = rng.bounded(4) == 0 ? 23 * 360000 : 9 * 360000;
            // The cut net time of each crew and test, less the imposed time.
            std::vector<std::vector<Centesimi>> scarti(static_cast<size_t>(crews));
            for (int n = 1; n <= crews; ++n) {
                Centesimi t = inizio + (n - 1) * 6000 + rng.bounded(3000);
                for (size_t p = 0; p < prove.size(); ++p) {
                    const Centesimi tem = imposti[p];
                    // With no imposed time a crew takes whatever the course asks.
                    const Centesimi netto = tem == 0 ? rng.bounded(100, 60000)
                                                     : rng.bounded(std::max(1, tem - 6000), tem + 6001);
                    passaggi.push_back({t, n});
                    passaggi.push_back({t + netto, n});
                    const EquipaggioScarico &e = equipaggi[size_t(n - 1)];
                    const auto taglio = [&](Centesimi c) {
                        return OrarioInCentesimi(TagliaTempo(parametri, Orario(c), e.asi, tipi[int(p)]));
                    };
                    scarti[size_t(n - 1)].push_back(DifferenzaOrari(taglio(t + netto), taglio(t)) - tem);
                    t += netto + rng.bounded(100, 20000);
                }
            }
            std::stable_sort(passaggi.begin(), passaggi.end(),
                             [](const auto &a, const auto &b) { return a.first < b.first; });
            QByteArray testo;
            for (const auto &[quando, n] : passaggi) {
                const QByteArray o = Orario(quando).toLatin1();
                testo += RigaCP520(QByteArray::number(n).rightJustified(4, ' '), o.left(8) + '.' + o.mid(9, 2));
            }
            const DatiScarico dati{&equipaggi, &pressostati, &parametri, false, {}};
            const EsitoScarico esito =
                AssegnaTempi(EstraiRecordCronometro(testo, ModelloCronometro::CP520), dati);
            QCOMPARE(esito.validi, crews * 6);
            const std::vector<TempoLontano> lontani = TempiLontani(esito.righe, ProveImposte(idMan), equipaggi);
            for (const TempoLontano &l : lontani)
                QFAIL(qPrintable(QStringLiteral("download %1: crew %2 named at %3, net %4, imposed %5")
                                     .arg(s)
                                     .arg(l.num)
                                     .arg(l.prova, CentesimiInOrario(l.netto), CentesimiInOrario(l.imposto))));
            for (size_t p = 0; p < prove.size(); ++p) {
                if (imposti[p] == 0) senzaImposto += crews;
                else
                    for (const auto &v : scarti) oltreMinuto += std::abs(v[p]) > 6000;
            }
        }
        qInfo("%d crews' cut net times beyond a minute, %d crews at a test without an imposed time",
              oltreMinuto, senzaImposto);
        QVERIFY(oltreMinuto > 0);
        QVERIFY(senzaImposto > 0);
    }
};

TARVO_TEST_MAIN(TestTempiImposti)
#include "tst_tempi_imposti.moc"
