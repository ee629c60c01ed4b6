// Downloads as a timekeeper's line delivers them, with one random fault of the line each, through
// the parser and the assignment.
//
// Invariant: no time is ever placed on a switch other than its own crew's, and every passage that
// is not placed on its own switch is told before saving (listed without a time under its crew, or
// its crew named among those a damaged or cut line may belong to). Noise that leaves every line
// whole and only changes what a line says (a CP520 digit changed into another) is no fault the
// program can see: such downloads are skipped and counted.

#include "offline/assegnazione.h"
#include "support/ambiente.h"
#include "support/righe_cronometro.h"

#include <QHash>
#include <QRandomGenerator>
#include <QSet>

namespace {

enum class Rumore { Aggiunto, Perso, Doppio, Bit, FineRiga, UltimaTroncata, Raffica };

struct Passaggio {
    int num = 0;
    int pressostato = 0; // 0-based
    QString orario;      // hh:mm:ss:cc as it is staged
    qsizetype inizio = 0, fine = 0; // the line's bytes in the download (end excluded)
};

struct ScaricoCasuale {
    std::vector<EquipaggioScarico> equipaggi;
    std::vector<RigaPressostato> pressostati;
    std::vector<Passaggio> passaggi;
    QByteArray testo;         // what the printer sends
    qsizetype daDati = 0;     // where noise may fall: the data lines (and a CP520's headings)
    qsizetype aDati = 0;
};

QByteArray DueCifre(int v) { return QByteArray::number(v).rightJustified(2, '0'); }

ScaricoCasuale Genera(QRandomGenerator &rng, bool cp540)
{
    ScaricoCasuale s;
    const int crews = rng.bounded(3, 8), switches = rng.bounded(2, 6);
    QSet<int> numeri;
    while (numeri.size() < crews) {
        // Mostly small numbers, so that one edit of one is often another crew's.
        const int n = rng.bounded(4) == 0 ? rng.bounded(100, 200) : rng.bounded(1, 30);
        numeri.insert(n);
    }
    for (int n : numeri) s.equipaggi.push_back({n * 10, n, false, {}, {}, {}, {}});
    std::vector<ProvaElenco> prove;
    for (int i = 0; i < (switches + 1) / 2; ++i)
        prove.push_back({i + 1, QStringLiteral("PA"), QStringLiteral("P%1").arg(i), {}, false});
    const auto righe = CostruisciPressostati(prove);
    s.pressostati.assign(righe.begin(), righe.begin() + switches);
    // Crews leave a minute or so apart and take a few minutes between switches: they overlap.
    for (const EquipaggioScarico &e : s.equipaggi) {
        int t = 10 * 360000 + rng.bounded(0, 30000);
        for (int k = 0; k < switches; ++k) {
            t += rng.bounded(6000, 40000);
            const int cc = t % 100, ss = t / 100 % 60, mm = t / 6000 % 60, hh = t / 360000;
            s.passaggi.push_back({e.num, k,
                                  QStringLiteral("%1:%2:%3:%4")
                                      .arg(hh, 2, 10, QLatin1Char('0'))
                                      .arg(mm, 2, 10, QLatin1Char('0'))
                                      .arg(ss, 2, 10, QLatin1Char('0'))
                                      .arg(cc, 2, 10, QLatin1Char('0'))});
        }
    }
    std::sort(s.passaggi.begin(), s.passaggi.end(),
              [](const Passaggio &a, const Passaggio &b) { return a.orario < b.orario; });
    const QByteArray testa = cp540 ? QByteArray("AK C\t00EF\r\nRUN 7\r\nSN 04711\r\n")
                                   : QByteArray("TAG HEUER CP520     \rMEMORY PRINT       \r");
    s.testo = testa;
    s.daDati = cp540 ? testa.size() : 0;
    for (Passaggio &p : s.passaggi) {
        const QByteArray numero = QByteArray::number(p.num).rightJustified(4, ' ');
        const QByteArray o = p.orario.toLatin1();
        const QByteArray ora = o.left(2) + ':' + o.mid(3, 2) + ':' + o.mid(6, 2) + '.' + o.mid(9, 2);
        p.inizio = s.testo.size();
        s.testo += cp540 ? RigaCP540(numero, ora + DueCifre(rng.bounded(100)) + '0')
                         : RigaCP520(numero, ora);
        p.fine = s.testo.size();
    }
    s.aDati = s.testo.size();
    s.testo += cp540 ? QByteArray("DE 07\t0110\r\n") : QByteArray("END OF MEMORY");
    return s;
}

// One fault of the line; false when it leaves the download as the printer could have sent it.
bool Disturba(QRandomGenerator &rng, ScaricoCasuale &s, Rumore r, bool cp540)
{
    QByteArray &t = s.testo;
    const qsizetype dove = rng.bounded(s.daDati, s.aDati);
    const auto byte = [&] { return char(rng.bounded(256)); };
    switch (r) {
    case Rumore::Aggiunto: t.insert(dove, byte()); break;
    case Rumore::Perso: t.remove(dove, 1); break;
    case Rumore::Doppio: t.insert(dove, t[dove]); break;
    case Rumore::Bit: {
        const char prima = t[dove];
        t[dove] = char(prima ^ (1 << rng.bounded(8)));
        if (cp540) break;
        // A CP520 line has no sum: a number or time digit changed into a digit or a blank is a
        // line the printer could have sent.
        for (const Passaggio &p : s.passaggi) {
            const qsizetype i = dove - p.inizio;
            if (dove < p.inizio || dove >= p.fine) continue;
            const char c = t[dove];
            const bool cifra = (c >= '0' && c <= '9') || c == ' ';
            if (i >= 7 && i <= 10 && cifra) {
                const QByteArray campo = t.mid(p.inizio + 7, 4).trimmed();
                bool soloCifre = !campo.isEmpty();
                for (char d : campo) soloCifre = soloCifre && d >= '0' && d <= '9';
                if (soloCifre && t.mid(p.inizio + 7, 4).endsWith(campo)) return false;
            }
            if (i >= 15 && i <= 25 && i != 17 && i != 20 && i != 23 && cifra) return false;
        }
        break;
    }
    case Rumore::FineRiga: t.insert(dove, cp540 ? '\n' : '\r'); break;
    case Rumore::UltimaTroncata: {
        // The last line stops short: what follows it is the printer's closing text.
        const Passaggio &p = s.passaggi.back();
        const qsizetype da = p.inizio + rng.bounded(1, int(p.fine - p.inizio));
        t.remove(da, p.fine - da);
        break;
    }
    case Rumore::Raffica: {
        QByteArray raffica;
        for (int i = rng.bounded(2, 8); i > 0; --i) raffica += byte();
        t.insert(dove, raffica);
        break;
    }
    }
    return true;
}

struct Conti {
    int fuoriPosto = 0; // downloads with a time on a switch not its crew's
    int taciuti = 0;    // downloads with a passage neither placed nor told
    int fisica = 0;     // skipped: every line still one the printer could send
    QString primo;      // the first failure, for the log
};

void Verifica(const ScaricoCasuale &s, const EsitoScarico &esito, Conti &conti,
              const QString &nome)
{
    QHash<qint32, int> perId;
    for (const EquipaggioScarico &e : s.equipaggi) perId.insert(e.idEqu, e.num);
    QHash<QPair<qint32, bool>, int> pressostato; // test, start side
    for (size_t k = 0; k < s.pressostati.size(); ++k)
        pressostato.insert({s.pressostati[k].propria.idPro, s.pressostati[k].propria.lato == Lato::Start},
                           int(k));
    QHash<QPair<int, int>, QString> vero;
    for (const Passaggio &p : s.passaggi) vero.insert({p.num, p.pressostato}, p.orario);

    QSet<QPair<int, int>> posati;
    bool fuoriPosto = false;
    for (const TempoStaging &r : esito.righe) {
        if (r.idEqu == 0) continue; // a number no crew bears: shown as such, placed nowhere
        const bool start = !r.tPar.isNull();
        const int k = pressostato.value({r.idPro, start}, -1);
        const int num = perId.value(r.idEqu);
        if (vero.value({num, k}) != (start ? r.tPar : r.tArr)) fuoriPosto = true;
        posati.insert({num, k});
    }
    QSet<int> detti;
    for (const TempoScartato &t : esito.nonValidi) detti.insert(t.num);
    for (const RigaNonLeggibile &r : esito.illeggibili)
        for (int n : r.possibili) detti.insert(n);
    bool taciuto = false;
    for (const Passaggio &p : s.passaggi)
        if (!posati.contains({p.num, p.pressostato}) && !detti.contains(p.num)) taciuto = true;
    conti.fuoriPosto += fuoriPosto;
    conti.taciuti += taciuto;
    if ((fuoriPosto || taciuto) && conti.primo.isEmpty())
        conti.primo = nome + QStringLiteral(": ") + QString::fromLatin1(s.testo.toPercentEncoding(" :.\t"));
}

} // namespace

class TestRumoreScarico : public QObject {
    Q_OBJECT
private slots:
    void rumore_data()
    {
        QTest::addColumn<bool>("cp540");
        QTest::addColumn<int>("rumore");
        const char *nomi[] = {"byte added", "byte lost", "byte doubled", "bit flipped",
                              "line end inserted", "last line cut", "burst of random bytes"};
        for (bool cp540 : {false, true})
            for (int r = 0; r < 7; ++r)
                QTest::addRow("%s %s", cp540 ? "cp540" : "cp520", nomi[r]) << cp540 << r;
    }
    void rumore()
    {
        QFETCH(bool, cp540);
        QFETCH(int, rumore);
        const auto modello = cp540 ? ModelloCronometro::CP540 : ModelloCronometro::CP520;
        ParametriPunteggio parametri;
        parametri.asi.pre[int(TipoProva::PA)] = Precisione::Centesimo;
        parametri.nonAsi = parametri.asi;
        Conti conti;
        constexpr int Semi = 400;
        for (int seme = 1; seme <= Semi; ++seme) {
            QRandomGenerator rng(quint32(seme * 7919 + rumore * 131 + (cp540 ? 1 : 0)));
            ScaricoCasuale s = Genera(rng, cp540);
            if (!Disturba(rng, s, Rumore(rumore), cp540)) {
                ++conti.fisica;
                continue;
            }
            const QByteArray dati = cp540 ? RifinisciScaricoCP540(s.testo) : s.testo;
            const DatiScarico d{&s.equipaggi, &s.pressostati, &parametri, false, {}};
            const QList<RecordCronometro> record = EstraiRecordCronometro(dati, modello);
            // As the offline window does: the error search for a CP520, the assignment for a CP540.
            const EsitoScarico esito = cp540 ? AssegnaTempi(record, d) : CercaErrori(record, d);
            Verifica(s, esito, conti, QStringLiteral("seed %1").arg(seme));
        }
        qInfo("misplaced %d, untold %d, unchanged lines skipped %d", conti.fuoriPosto,
              conti.taciuti, conti.fisica);
        QVERIFY2(conti.fuoriPosto == 0 && conti.taciuti == 0, qPrintable(conti.primo));
        QVERIFY(conti.fisica < Semi / 4);
    }
};

TARVO_TEST_MAIN(TestRumoreScarico)
#include "tst_rumore_scarico.moc"
