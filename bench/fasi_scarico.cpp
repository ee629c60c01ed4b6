#include "fasi_scarico.h"

#include "offline/assegnazione.h"
#include "support/righe_cronometro.h"

#include <QRandomGenerator>
#include <QTextStream>

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>

namespace {

// The event a download is read against: crews numbered 1 to crews (each crew's id its number
// times perId), switches of skill tests timed to the hundredth.
void Iscrivi(int crews, int switches, int perId, std::vector<EquipaggioScarico> &equipaggi,
             std::vector<RigaPressostato> &pressostati, ParametriPunteggio &parametri)
{
    for (int n = 1; n <= crews; ++n) equipaggi.push_back({n * perId, n, false, {}, {}, {}, {}, {}});
    std::vector<ProvaElenco> prove;
    for (int i = 0; i < (switches + 1) / 2; ++i)
        prove.push_back({i + 1, QStringLiteral("PA"), QStringLiteral("P%1").arg(i), QString(), false});
    const auto righe = CostruisciPressostati(prove);
    pressostati.assign(righe.begin(), righe.begin() + switches);
    parametri.asi.pre[int(TipoProva::PA)] = Precisione::Centesimo;
    parametri.nonAsi = parametri.asi;
}

// A memory and what the assignment needs to read it.
struct Memoria {
    std::vector<EquipaggioScarico> equipaggi;
    std::vector<RigaPressostato> pressostati;
    ParametriPunteggio parametri;
    QList<RecordCronometro> record;
};

// crews x switches passages in the order a course gives them (crews 30 s apart, switches 2-6 min
// apart), numbered on every line; numbers from 1 on. Of every hundred lines, danneggiate come
// damaged on the way; estranei more lines carry numbers no crew bears (1000 on, one each); with
// bloccata, the memory's first line is sent again after every line (a line stuck on the way).
Memoria Componi(int crews, int switches, int danneggiate = 0, int estranei = 0, bool bloccata = false)
{
    Memoria m;
    QRandomGenerator rng(7);
    Iscrivi(crews, switches, 1, m.equipaggi, m.pressostati, m.parametri);
    std::vector<std::pair<qint64, int>> passaggi; // time in hundredths, number
    for (int n = 1; n <= crews; ++n) {
        qint64 t = 8 * 360000 + qint64(n) * 3000;
        for (int k = 0; k < switches; ++k) passaggi.push_back({t += rng.bounded(12000, 36000), n});
    }
    for (int e = 0; e < estranei; ++e)
        passaggi.push_back({8 * 360000 + qint64(rng.bounded(crews * 3000 + switches * 24000)), 1000 + e});
    std::sort(passaggi.begin(), passaggi.end());
    QByteArray testo, prima;
    for (const auto &[t, n] : passaggi) {
        const QByteArray orario = QStringLiteral("%1:%2:%3.%4")
                                      .arg(t / 360000 % 24, 2, 10, QLatin1Char('0'))
                                      .arg(t / 6000 % 60, 2, 10, QLatin1Char('0'))
                                      .arg(t / 100 % 60, 2, 10, QLatin1Char('0'))
                                      .arg(t % 100, 2, 10, QLatin1Char('0'))
                                      .toLatin1();
        QByteArray riga = RigaCP520(QByteArray::number(n).rightJustified(4, ' '), orario);
        // A byte lost in the number field: the line no longer provably whole.
        if (rng.bounded(100) < danneggiate) riga.remove(9, 1);
        if (bloccata && !prima.isEmpty()) testo += prima;
        testo += riga;
        if (prima.isEmpty()) prima = riga;
    }
    m.record = EstraiRecordCronometro(testo + "END OF MEMORY", ModelloCronometro::CP520);
    return m;
}

Fase Assegnazione(const QString &nome, int crews, int switches, int danneggiate, int estranei,
                  bool bloccata = false)
{
    auto memoria = std::make_shared<Memoria>();
    return {nome,
            [=](Banco &b) {
                const DatiScarico d{&memoria->equipaggi, &memoria->pressostati, &memoria->parametri,
                                    false, {}};
                const EsitoScarico e = CercaErrori(memoria->record, d);
                b.nota = QStringLiteral("%1 lines, %2 placed, box %3 kB")
                             .arg(memoria->record.size())
                             .arg(e.validi)
                             .arg(TestoTempiNonValidi(e).size() / 1024);
            },
            true,
            {},
            [=](Banco &) {
                if (memoria->record.isEmpty()) *memoria = Componi(crews, switches, danneggiate, estranei, bloccata);
            }};
}

// A CP520 set to 7 bits with odd parity, read at 8 bits: the line ends come through, every
// character with an even count of ones arrives with its eighth bit set and is dropped, so every
// line is damaged. Crews one after another through their switches, the number on every line or
// at the first switch only.
struct SetteBit {
    std::vector<EquipaggioScarico> equipaggi;
    std::vector<RigaPressostato> pressostati;
    ParametriPunteggio parametri;
    QByteArray testo;
};

SetteBit ComponiSetteBit(int crews, int switches, bool soloPrimo)
{
    SetteBit m;
    Iscrivi(crews, switches, 1, m.equipaggi, m.pressostati, m.parametri);
    m.testo = "TAG HEUER CP520     \rMEMORY PRINT       \r";
    int t = 9 * 360000;
    for (int n = 1; n <= crews; ++n)
        for (int k = 0; k < switches; ++k) {
            t += 700;
            QByteArray riga = RigaCP520(k == 0 || !soloPrimo ? QByteArray::number(n).rightJustified(4, ' ') : "    ",
                                        OrarioCP520(t));
            for (char &c : riga)
                if (std::popcount(static_cast<unsigned char>(c)) % 2 == 0) c = char(c | 0x80);
            m.testo += riga;
        }
    m.testo += "END OF MEMORY";
    return m;
}

// The window's work on such a print: the lines read, the error search, the box.
Fase TuttoDanneggiato(int crews, int switches, bool soloPrimo)
{
    auto memoria = std::make_shared<SetteBit>();
    return {QStringLiteral("offline download, every line damaged, %1 x %2, %3")
                .arg(crews)
                .arg(switches)
                .arg(soloPrimo ? QStringLiteral("first switch") : QStringLiteral("every line")),
            [=](Banco &b) {
                const QList<RecordCronometro> record = EstraiRecordCronometro(memoria->testo, ModelloCronometro::CP520);
                const DatiScarico d{&memoria->equipaggi, &memoria->pressostati, &memoria->parametri,
                                    soloPrimo, {}};
                const EsitoScarico e = CercaErrori(record, d);
                b.nota = QStringLiteral("%1 lines, %2 placed, box %3 kB, %4 times to place by hand")
                             .arg(record.size())
                             .arg(e.validi)
                             .arg(TestoTempiNonValidi(e).size() / 1024)
                             .arg(e.scartati.size());
            },
            true,
            {},
            [=](Banco &) {
                if (memoria->testo.isEmpty()) *memoria = ComponiSetteBit(crews, switches, soloPrimo);
            }};
}

// What damaged lines cost the operator: downloads of crews running together 30 s apart (with the
// number only at the first switch, one crew through all its switches after another), single-byte
// faults (a byte changed, lost or doubled at a random place) on k of their lines, judged by the
// truth the generator knows: the share of the true times placed on their own crew and switch.
namespace costo {

struct Passaggio {
    int num = 0, pressostato = 0;
    QString orario; // hh:mm:ss:cc
};

struct Scarico {
    std::vector<EquipaggioScarico> equipaggi;
    std::vector<RigaPressostato> pressostati;
    ParametriPunteggio parametri;
    std::vector<Passaggio> passaggi;
    QList<RecordCronometro> record;
    int righe = 0;
};

QString Orario(qint64 t, QChar separatore)
{
    return QStringLiteral("%1:%2:%3%4%5")
        .arg(t / 360000 % 24, 2, 10, QLatin1Char('0'))
        .arg(t / 6000 % 60, 2, 10, QLatin1Char('0'))
        .arg(t / 100 % 60, 2, 10, QLatin1Char('0'))
        .arg(separatore)
        .arg(t % 100, 2, 10, QLatin1Char('0'));
}

// bianco: a CP540 that prints a blank just before the number field (its channel "1 "), the other
// layout it has.
Scarico Genera(QRandomGenerator &rng, int crews, int switches, bool cp540, bool soloPrimo, int guaste,
               bool bianco = false)
{
    Scarico s;
    Iscrivi(crews, switches, 10, s.equipaggi, s.pressostati, s.parametri);
    std::vector<std::pair<qint64, Passaggio>> ordine;
    std::vector<int> scarti(static_cast<size_t>(switches));
    for (int &g : scarti) g = rng.bounded(12000, 36000);
    qint64 fila = 9 * 360000;
    for (int n = 1; n <= crews; ++n) {
        // Together on the course: the same gaps for everyone within a few seconds. In a row: each
        // crew's switches seconds apart, the next crew after it.
        qint64 t = soloPrimo ? fila : 9 * 360000 + qint64(n) * 3000;
        for (int k = 0; k < switches; ++k) {
            t += soloPrimo ? rng.bounded(500, 3000) : scarti[size_t(k)] + rng.bounded(-500, 500);
            ordine.push_back({t, {n, k, Orario(t, u':')}});
        }
        fila = t + rng.bounded(500, 2000);
    }
    std::stable_sort(ordine.begin(), ordine.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<QByteArray> linee;
    int precedente = 0;
    for (const auto &[t, p] : ordine) {
        s.passaggi.push_back(p);
        const bool numerata = !soloPrimo || p.num != precedente;
        precedente = p.num;
        const QByteArray numero = numerata ? QByteArray::number(p.num).rightJustified(4, ' ') : QByteArray("    ");
        const QByteArray orario = Orario(t, u'.').toLatin1();
        linee.push_back(bianco  ? RigaConSommaCP540("A1 " + numero + " 0001 C1 " + orario + "000 00000")
                        : cp540 ? RigaCP540(numero, orario + "000")
                                : RigaCP520(numero, orario));
    }
    s.righe = int(linee.size());
    // Distinct lines, each hit once: a byte changed, lost or doubled anywhere before its line end.
    std::vector<int> quali(linee.size());
    std::iota(quali.begin(), quali.end(), 0);
    for (int i = 0; i < guaste; ++i) {
        std::swap(quali[size_t(i)], quali[size_t(rng.bounded(i, int(quali.size())))]);
        QByteArray &l = linee[size_t(quali[size_t(i)])];
        UnByteColpito(rng, l, cp540);
    }
    QByteArray testo = cp540 ? RigaConSommaCP540("AK C") + "RUN 7\r\n" : QByteArray("TAG HEUER CP520     \rMEMORY PRINT       \r");
    for (const QByteArray &l : linee) testo += l;
    testo += cp540 ? RecordFineCP540(QStringLiteral("7")) : QByteArray("END OF MEMORY");
    s.record = EstraiRecordCronometro(testo, cp540 ? ModelloCronometro::CP540 : ModelloCronometro::CP520);
    return s;
}

// The share of the true times placed on their own crew and switch, and the times placed on
// another's: those on a crew the box names not are untold.
struct Esito {
    double posati = 0;
    int sbagliati = 0, taciuti = 0, cambiati = 0;
    int accantonati = 0; // crews with a true time not placed
};

Esito Giudica(const Scarico &s, bool soloPrimo)
{
    const DatiScarico d{&s.equipaggi, &s.pressostati, &s.parametri, soloPrimo, {}};
    const EsitoScarico e = AssegnaTempi(s.record, d);
    QHash<QPair<qint32, bool>, int> pressostato;
    for (size_t k = 0; k < s.pressostati.size(); ++k)
        pressostato.insert({s.pressostati[k].propria.idPro, s.pressostati[k].propria.lato == Lato::Start}, int(k));
    QHash<QPair<int, int>, QString> vero;
    for (const Passaggio &p : s.passaggi) vero.insert({p.num, p.pressostato}, p.orario);
    QSet<int> detti(e.incerti.cbegin(), e.incerti.cend());
    for (const RigaNonLeggibile &r : e.illeggibili) detti.unite(QSet<int>(r.possibili.cbegin(), r.possibili.cend()));
    for (const auto &m : e.menoPassaggi) detti.insert(m.num);
    for (const auto &p : e.piuPassaggi) detti.insert(p.num);
    for (const TempoScartato &t : e.nonValidi) detti.insert(t.num);
    Esito esito;
    int giusti = 0;
    QSet<QPair<int, int>> posati;
    for (const TempoStaging &r : e.righe) {
        const bool start = !r.tPar.isNull();
        const int k = pressostato.value({r.idPro, start}, -1);
        const int num = r.idEqu / 10;
        if (k >= 0 && vero.value({num, k}) == (start ? r.tPar : r.tArr)) {
            ++giusti;
            posati.insert({num, k});
            continue;
        }
        // A CP520 time digit changed in order: a line the printer could have sent, its own
        // switch, a time no rule can tell.
        if (k >= 0 && vero.contains({num, k})) {
            ++esito.cambiati;
            continue;
        }
        ++esito.sbagliati;
        esito.taciuti += !detti.contains(num);
    }
    esito.posati = 100.0 * giusti / double(s.passaggi.size());
    QSet<int> accantonati;
    for (const Passaggio &p : s.passaggi)
        if (!posati.contains({p.num, p.pressostato})) accantonati.insert(p.num);
    esito.accantonati = int(accantonati.size());
    return esito;
}

double Mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void Tabella(Banco &b)
{
    QTextStream out(stdout);
    const QList<double> quote{0, 0.1, 0.5, 1, 2, 5}; // 0: one line
    out << "\n| download | numbers | 1 line | 0.1% | 0.5% | 1% | 2% | 5% |\n|---|---|---|---|---|---|---|---|\n";
    int sbagliati = 0, taciuti = 0, cambiati = 0;
    // With one damaged line, the most crews with a time not placed in a download of 120.
    int unaRiga = 0;
    QStringList pavimento;
    for (const auto &[crews, switches] : {std::pair{120, 8}, std::pair{300, 20}})
        for (int forma : {0, 1, 2})
            for (bool soloPrimo : {false, true}) {
                // The CP540's two layouts on the same seeds: the same faults at the same places.
                const bool cp540 = forma > 0, bianco = forma == 2;
                out << "| " << crews << " x " << switches
                    << (bianco ? ", CP540, blank before the number" : cp540 ? ", CP540" : ", CP520") << " | "
                    << (soloPrimo ? "first switch" : "every line") << " |";
                for (double quota : quote) {
                    std::vector<double> posati;
                    for (int seme = 1; seme <= 20; ++seme) {
                        QRandomGenerator rng(quint32(seme * 7727 + crews + int(quota * 10) * 31 + cp540 * 3 + soloPrimo * 5));
                        const int righe = crews * switches;
                        const int guaste = quota == 0 ? 1 : std::max(1, int(std::lround(righe * quota / 100)));
                        const Esito e = Giudica(Genera(rng, crews, switches, cp540, soloPrimo, guaste, bianco), soloPrimo);
                        posati.push_back(e.posati);
                        sbagliati += e.sbagliati;
                        taciuti += e.taciuti;
                        cambiati += e.cambiati;
                        if (quota == 0 && crews == 120) unaRiga = std::max(unaRiga, e.accantonati);
                    }
                    out << " " << QString::number(Mediana(posati), 'f', 1) << " |";
                }
                out << "\n";
            }
    for (const auto &[crews, switches] : {std::pair{120, 8}, std::pair{300, 20}}) {
        QStringList f;
        for (double quota : quote) {
            const int righe = crews * switches;
            const int guaste = quota == 0 ? 1 : std::max(1, int(std::lround(righe * quota / 100)));
            f << QString::number(100.0 * (righe - guaste) / righe, 'f', 1);
        }
        pavimento << QStringLiteral("| %1 x %2 | floor | %3 |").arg(crews).arg(switches).arg(f.join(QStringLiteral(" | ")));
    }
    out << pavimento.join(u'\n') << "\n" << Qt::endl;
    b.nota = QStringLiteral("%1 times placed on another crew or switch, %2 of them on a crew not "
                            "named; %3 changed times placed on their own switch; one damaged line "
                            "of 120 x 8 leaves at most %4 crews with a time not placed")
                 .arg(sbagliati)
                 .arg(taciuti)
                 .arg(cambiati)
                 .arg(unaRiga);
}

} // namespace costo

} // namespace

std::vector<Fase> FasiScarico()
{
    return {
        Assegnazione(QStringLiteral("offline assignment, 300 crews x 20 switches"), 300, 20, 0, 0),
        Assegnazione(QStringLiteral("offline assignment, 10,000-line memory"), 500, 20, 0, 0),
        Assegnazione(QStringLiteral("offline assignment, 9,000 numbers no crew bears"), 300, 4, 0, 9000),
        Assegnazione(QStringLiteral("offline assignment, 1,200 crews, 5% damaged lines"), 1200, 20, 5, 0),
        Assegnazione(QStringLiteral("offline assignment, first line sent again after each, 300 x 4"), 300, 4, 0, 0, true),
        Assegnazione(QStringLiteral("offline assignment, first line sent again after each, 1,200 x 4"), 1200, 4, 0, 0,
                     true),
        TuttoDanneggiato(150, 3, false),
        TuttoDanneggiato(600, 3, false),
        TuttoDanneggiato(1200, 3, false),
        TuttoDanneggiato(150, 3, true),
        TuttoDanneggiato(600, 3, true),
        TuttoDanneggiato(1200, 3, true),
        TuttoDanneggiato(1200, 20, false),
        // Not a time: the share of true times placed at each rate of damaged lines (a minute).
        {QStringLiteral("offline assignment, cost of damaged lines"), costo::Tabella, true, {}, {}, {}, true},
    };
}
