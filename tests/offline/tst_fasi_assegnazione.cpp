// The stages of a download's assignment one at a time, each on a few CP520 lines written short
// (see StampaCronometro): "12 10:02" a whole line, "_ 10:02" one without a number, "!12 10:02" the
// same line damaged on the way, "H" the heading printed again. A stage is given what the stages
// before it return and judged on its own result; the placement is given a model altered by hand,
// so that each of its rules is seen apart from the stages that would lead to it.
#include "offline/fasi_assegnazione.h"
#include "shell/tempi.h"
#include "support/righe_cronometro.h"

#include <QRegularExpression>
#include <QTest>
#include <QTime>

#include <algorithm>
#include <bit>
#include <functional>
#include <numeric>
#include <random>
#include <set>
#include <tuple>
#include <utility>

namespace {

QList<RecordCronometro> Memoria(const QStringList &righe)
{
    return EstraiRecordCronometro(StampaCronometro(righe), ModelloCronometro::CP520);
}

Iscritti Campo(const QList<int> &equipaggi, int pressostati)
{
    return {QSet<int>(equipaggi.cbegin(), equipaggi.cend()), pressostati, {}};
}

// "12 15" for a set, ascending; "-" for none.
QString Elenco(const QSet<int> &numeri)
{
    QList<int> v(numeri.cbegin(), numeri.cend());
    std::sort(v.begin(), v.end());
    QStringList t;
    for (int n : v) t << QString::number(n);
    return t.isEmpty() ? QStringLiteral("-") : t.join(u' ');
}

// "12:2 15:1" for a count or a first line per number, ascending.
template <typename T> QString Mappa(const QHash<int, T> &m)
{
    QList<int> chiavi = m.keys();
    std::sort(chiavi.begin(), chiavi.end());
    QStringList t;
    for (int k : chiavi) t << QStringLiteral("%1:%2").arg(k).arg(m.value(k));
    return t.join(u' ');
}

struct Stadi {
    QList<RecordCronometro> record;
    CopieMemoria copie;
    std::vector<int> serie;
    std::vector<bool> fuori;
};

// The stages before the owners, as the pipeline runs them.
Stadi Prima(const QStringList &righe)
{
    Stadi s;
    const QList<RecordCronometro> ricevuti = Memoria(righe);
    s.copie = CopieDellaMemoria(ricevuti);
    s.record = MemoriaRicomposta(ricevuti, s.copie);
    s.serie = SerieDellaMemoria(s.record, s.copie.originale);
    s.fuori = TempiFuoriOrdine(s.record, s.copie.originale, s.serie);
    return s;
}

// A download judged by its truth. Each line is written short (as above) with what it truly is
// after " =": "=12/3" crew 12's passage at switch 3, which must be placed there; "=12/3?" a
// passage the download cannot place (a time nothing vouches for, a crew that lost count): its
// crew must be told; nothing after the line, no passage (a copy, a heading). What the
// assignment stages (crew/switch/time) must be exactly the passages to place.
struct Verita {
    QStringList stampa, posati;
    QSet<int> daDire;
};

Verita LeggiVerita(const QStringList &righe)
{
    Verita v;
    for (const QString &riga : righe) {
        const qsizetype uguale = riga.indexOf(QStringLiteral(" ="));
        const QString testo = uguale < 0 ? riga : riga.left(uguale);
        v.stampa << testo;
        if (uguale < 0) continue;
        const QString chi = riga.mid(uguale + 2);
        const int num = chi.section(u'/', 0, 0).remove(u'?').toInt();
        if (chi.endsWith(u'?')) {
            v.daDire.insert(num);
            continue;
        }
        // "10:02" is 10:02:00.00; the staged time is hh:mm:ss:cc.
        QString orario = testo.section(u' ', -1);
        if (orario.size() == 5) orario += QStringLiteral(":00.00");
        orario.replace(u'.', u':');
        orario.truncate(11); // a CP540's finer decimals are no part of the staged time
        v.posati << QStringLiteral("%1/%2/%3").arg(num).arg(chi.section(u'/', 1, 1)).arg(orario);
    }
    v.posati.sort();
    return v;
}

// The download through the whole assignment, every switch a side of a test timed to the
// hundredth: what it stages ("crew/switch/time"), and the crews its box tells of.
struct Assegnato {
    QStringList posati;
    QSet<int> detti;
    // Of those, the crews named where a time is set aside or in doubt: a crew only short of
    // passages is not among them (its short count does not say its times moved).
    QSet<int> nominati;
};

// The lines as StampaCronometro writes them, with three more faults of one line each: "<110
// 10:02" crew 110's line with the first digit of its number lost, "%19 10:02" crew 19's with the
// last digit of its number hit into another character, "+12 10:02" a line whose line end was lost
// (it runs into the next), "|12 10:02" a line end gained after the line's seventh byte.
QByteArray Stampa(const QStringList &righe, bool cp540)
{
    const auto guasta = [](const QString &r) {
        return r.startsWith(u'<') || r.startsWith(u'%') || r.startsWith(u'+') || r.startsWith(u'|');
    };
    if (std::none_of(righe.cbegin(), righe.cend(), guasta)) return StampaCronometro(righe, cp540);
    const QByteArray intestazione = StampaCronometro({}, cp540);
    QByteArray testo = intestazione;
    for (const QString &r : righe) {
        QByteArray linea = StampaCronometro({guasta(r) ? r.mid(1) : r}, cp540).mid(intestazione.size());
        const qsizetype campo = cp540 ? 3 : 8; // the number field's four characters
        qsizetype cifra = campo;
        while (linea[cifra] == ' ') ++cifra;
        if (r.startsWith(u'<')) linea.remove(cifra, 1);
        else if (r.startsWith(u'%')) linea[campo + 3] = 'x';
        else if (r.startsWith(u'+')) linea.chop(cp540 ? 2 : 1);
        else if (r.startsWith(u'|')) linea.insert(7, cp540 ? "\r\n" : "\r");
        testo += linea;
    }
    return testo;
}

// The download through the whole assignment, each test imposing its own time (imposti, one per
// test; none where empty).
Assegnato AssegnaConImposti(const QByteArray &testo, const QList<int> &numeri, int pressostati, bool soloPrimo,
                            bool cp540, const QStringList &imposti)
{
    std::vector<EquipaggioScarico> equipaggi;
    for (int n : numeri) equipaggi.push_back({n, n, false, {}, {}, {}, {}, {}});
    std::vector<ProvaElenco> prove;
    for (int k = 0; k < (pressostati + 1) / 2; ++k)
        prove.push_back({k + 1, QStringLiteral("PA"), QStringLiteral("P%1").arg(k + 1), imposti.value(k), false});
    const auto tutte = CostruisciPressostati(prove);
    const std::vector<RigaPressostato> scelti(tutte.begin(), tutte.begin() + pressostati);
    ParametriPunteggio parametri;
    parametri.asi.pre[int(TipoProva::PA)] = Precisione::Centesimo;
    parametri.nonAsi = parametri.asi;
    const DatiScarico dati{&equipaggi, &scelti, &parametri, soloPrimo, {}};
    const auto modello = cp540 ? ModelloCronometro::CP540 : ModelloCronometro::CP520;
    const EsitoScarico esito = AssegnaTempi(EstraiRecordCronometro(testo, modello), dati);
    Assegnato a;
    for (const TempoStaging &r : esito.righe)
        a.posati << QStringLiteral("%1/%2/%3")
                        .arg(r.idEqu ? r.idEqu : r.num)
                        .arg((r.idPro - 1) * 2 + (r.tPar.isNull() ? 2 : 1))
                        .arg(r.tPar.isNull() ? r.tArr : r.tPar);
    a.posati.sort();
    for (int n : esito.incerti) a.nominati.insert(n);
    for (int n : esito.eccedenti) a.nominati.insert(n);
    for (const auto &p : esito.piuPassaggi) a.nominati.insert(p.num);
    for (const TempoScartato &t : esito.nonValidi) a.nominati.insert(t.num);
    for (const RigaNonLeggibile &r : esito.illeggibili)
        for (int n : r.possibili) a.nominati.insert(n);
    a.detti = a.nominati;
    for (const auto &m : esito.menoPassaggi) a.detti.insert(m.num);
    return a;
}

Assegnato AssegnaTesto(const QByteArray &testo, const QList<int> &numeri, int pressostati, bool soloPrimo,
                       bool cp540, const QString &imposto = {})
{
    return AssegnaConImposti(testo, numeri, pressostati, soloPrimo, cp540,
                             QStringList(qsizetype((pressostati + 1) / 2), imposto));
}

Assegnato Assegna(const QStringList &stampa, const QList<int> &numeri, int pressostati, bool soloPrimo,
                  bool cp540)
{
    return AssegnaTesto(Stampa(stampa, cp540), numeri, pressostati, soloPrimo, cp540);
}

// A memory whose printer writes a counter of its lines on each (a CP520's characters 3 to 6, a
// CP540's sequence), or 0001 on every line: "12 10:02:30.00" (whole times only, "_" no number)
// the next line, "^ 10:02:30.01" the line before sent again alone with that time, its counter
// and all else the same ("^7 10:02:30.01" with the number 7 besides; a CP540's time may carry
// its finer decimals, "10:02:30.00417", else 000, which a CP520 does not print); "12@M2
// 10:02:30.00" a line on the channel M2 (M1 else); "12#0007 10:02:30.00" a line whose counter a
// fault made 0007; "H" the memory's end and its heading printed again; "h" the heading alone (a
// print stopped and begun again).
QByteArray StampaConContatore(const QStringList &righe, bool cp540, bool contatore)
{
    const QByteArray intestazione = cp540 ? RigaConSommaCP540("AK C") + "RUN 7\r\nSN 04711\r\n"
                                          : QByteArray("TAG HEUER CP520     \rMEMORY PRINT       \r");
    const QByteArray fine = cp540 ? RigaConSommaCP540("DE 07") : QByteArray("END OF MEMORY");
    QByteArray testo = intestazione;
    QByteArray numero;
    int contate = 0;
    for (const QString &riga : righe) {
        if (riga == u'H') {
            testo += fine + intestazione;
            continue;
        }
        // A print stopped: no closing text, the next one's heading.
        if (riga == u'h') {
            testo += intestazione;
            continue;
        }
        QString testa = riga.section(u' ', 0, 0);
        QByteArray forzata;
        if (const qsizetype h = testa.indexOf(u'#'); h >= 0) {
            const qsizetype fine = testa.indexOf(u'@', h) < 0 ? testa.size() : testa.indexOf(u'@', h);
            forzata = testa.mid(h + 1, fine - h - 1).toLatin1();
            testa.remove(h, fine - h);
        }
        const QString primo = testa.section(u'@', 0, 0);
        const QByteArray canale = testa.section(u'@', 1, 1).toLatin1();
        const QByteArray orario = riga.section(u' ', 1, 1).toLatin1();
        if (!primo.startsWith(u'^')) ++contate;
        if (primo != u'^')
            numero = primo == u'_' ? QByteArray("    ") : primo.toLatin1().remove(0, primo.startsWith(u'^')).rightJustified(4, ' ');
        const QByteArray conta =
            forzata.isEmpty() ? QByteArray::number(contatore ? contate : 1).rightJustified(4, '0') : forzata;
        if (cp540)
            testo += RigaConSommaCP540("A01" + numero + ' ' + conta + " C1 " + orario.leftJustified(14, '0') + " 00000");
        else
            testo += "T " + conta + ' ' + numero + ' ' + (canale.isEmpty() ? "M1" : canale) + ' ' + orario.left(11)
                     + "    \r";
    }
    return testo + fine;
}

// A clean memory with its truth: crews 1 to equipaggi through pressostati switches, every crew
// passing each switch before any passes the next, a minute apart from 10:00.
QStringList Giro(int equipaggi, int pressostati)
{
    QStringList righe;
    for (int s = 1; s <= pressostati; ++s)
        for (int c = 1; c <= equipaggi; ++c) {
            const int minuti = 600 + int(righe.size());
            righe << QStringLiteral("%1 %2:%3 =%1/%4")
                         .arg(c)
                         .arg(minuti / 60, 2, 10, QLatin1Char('0'))
                         .arg(minuti % 60, 2, 10, QLatin1Char('0'))
                         .arg(s);
        }
    return righe;
}

// The same with the number at the first switch only: each crew's switches in a row.
QStringList GiroInFila(int equipaggi, int pressostati)
{
    QStringList righe;
    for (int c = 1; c <= equipaggi; ++c)
        for (int s = 1; s <= pressostati; ++s) {
            const int minuti = 600 + int(righe.size());
            righe << QStringLiteral("%1 %2:%3 =%4/%5")
                         .arg(s == 1 ? QString::number(c) : QStringLiteral("_"))
                         .arg(minuti / 60, 2, 10, QLatin1Char('0'))
                         .arg(minuti % 60, 2, 10, QLatin1Char('0'))
                         .arg(c)
                         .arg(s);
        }
    return righe;
}

// The same lines sent again: no passage.
QStringList Copia(const QStringList &righe)
{
    QStringList c;
    for (const QString &r : righe) c << r.section(QStringLiteral(" ="), 0, 0);
    return c;
}

QList<int> DaUnoA(int n)
{
    QList<int> v;
    for (int i = 1; i <= n; ++i) v << i;
    return v;
}

// A CP540 memory as the printer writes it, in either numbering mode: "86@03 12:16:47.89866 =86/7"
// crew 86's passage at switch 7 on channel 03 (its letter A03, its sequence 0001) with its finer
// decimals, the number written at the crew's first switch only where soloPrimo; "^ 12:16:57.89866"
// the line before sent again whole with that time, its sum made again.
QByteArray StampaCp540(const QStringList &righe, bool soloPrimo)
{
    QByteArray testo = RigaConSommaCP540("AK C") + "RUN 7\r\nSN 04711\r\n";
    QByteArray prima;
    for (const QString &riga : righe) {
        const QString testa = riga.section(QStringLiteral(" ="), 0, 0);
        const QByteArray orario = testa.section(u' ', 1, 1).toLatin1();
        QByteArray corpo = prima;
        if (!testa.startsWith(u'^')) {
            const QString chi = testa.section(u' ', 0, 0);
            const QByteArray canale = chi.section(u'@', 1, 1).toLatin1();
            const bool primo = riga.section(QStringLiteral(" ="), 1).section(u'/', 1, 1) == u'1';
            const QByteArray numero = soloPrimo && !primo ? QByteArray(4, ' ')
                                                          : chi.section(u'@', 0, 0).toLatin1().rightJustified(4, ' ');
            corpo = 'A' + canale + numero + " 0001 " + canale + ' ' + orario + QByteArray(6, ' ');
        }
        corpo.replace(16, orario.size(), orario);
        testo += RigaConSommaCP540(corpo);
        prima = corpo;
    }
    return testo + RigaConSommaCP540("DE 07");
}

// A CP540 line's time (its finer decimals with it) with the tens of seconds one up.
QString DieciSecondiDopo(const QString &riga)
{
    QString orario = riga.section(QStringLiteral(" ="), 0, 0).section(u' ', 1, 1);
    Q_ASSERT(orario[6] < u'5');
    orario[6] = QChar(orario[6].unicode() + 1);
    return orario;
}

// A CP540 field of crews 1 to equipaggi through pressostati switches, each crew's in a row, 13.07
// s apart from 10:00, the channel following the switch (01 to 04), the last crew retired after
// ultimi of them; the finer decimals of the k-th line decimali(k).
QStringList Campo540(int equipaggi, int pressostati, int ultimi, const std::function<int(int)> &decimali)
{
    QStringList righe;
    for (int c = 1; c <= equipaggi; ++c)
        for (int s = 1; s <= (c == equipaggi ? ultimi : pressostati); ++s) {
            const int k = int(righe.size()), cs = 3600000 + k * 1307;
            righe << QStringLiteral("%1@%2 %3:%4:%5.%6%7 =%1/%8")
                         .arg(c)
                         .arg((s - 1) % 4 + 1, 2, 10, QLatin1Char('0'))
                         .arg(cs / 360000, 2, 10, QLatin1Char('0'))
                         .arg(cs / 6000 % 60, 2, 10, QLatin1Char('0'))
                         .arg(cs / 100 % 60, 2, 10, QLatin1Char('0'))
                         .arg(cs % 100, 2, 10, QLatin1Char('0'))
                         .arg(decimali(k), 3, 10, QLatin1Char('0'))
                         .arg(s);
        }
    return righe;
}

// Crews 1 to 3 through four switches on two days without a heading between them: switches 1 and 2
// from 10:00 on the first, 3 and 4 from 08:00 on the second, a minute apart; with every line
// numbered each switch by every crew in turn, with the number at the first switch only each
// crew's lines of the day in a row, its number at the day's first.
QStringList DueGiorniSenzaTesta(bool soloPrimo)
{
    QStringList righe;
    for (int giorno = 0; giorno < 2; ++giorno)
        for (int k = 0; k < 6; ++k) {
            const int c = soloPrimo ? k / 2 + 1 : k % 3 + 1, s = giorno * 2 + (soloPrimo ? k % 2 : k / 3) + 1;
            const bool numero = !soloPrimo || s % 2 == 1;
            righe << QStringLiteral("%1 %2:%3 =%4/%5")
                         .arg(numero ? QString::number(c) : QStringLiteral("_"))
                         .arg(giorno == 0 ? 10 : 8, 2, 10, QLatin1Char('0'))
                         .arg(k, 2, 10, QLatin1Char('0'))
                         .arg(c)
                         .arg(s);
        }
    return righe;
}

const QString Imposto45 = QStringLiteral("00:00:45");

// Crew c's passage at switch s at cs hundredths, with its number or without one ("_"), and its truth.
QString RigaVera(int c, int s, int cs, bool numero)
{
    return QStringLiteral("%1 %2 =%3/%4")
        .arg(numero ? QString::number(c) : QStringLiteral("_"), CentesimiInOrario(cs).replace(8, 1, u'.'))
        .arg(c)
        .arg(s);
}

// Crews 1 to equipaggi through pressostati switches (tests driven in netto hundredths; 3 minutes
// from a test's start to the next), the last but one retiring after ritirato of them: with every
// line numbered the crews leave 2 minutes apart from 08:00 and their lines interleave by time;
// with the number at the first switch only each crew leaves a minute after the last one's
// arrival, its lines in a row.
QStringList CampoRitirato(int equipaggi, int pressostati, int ritirato, bool soloPrimo, int netto = 4500,
                          int inizio = 8 * 360000)
{
    std::vector<std::pair<int, QString>> righe;
    const int dopo = soloPrimo ? (pressostati - 1) / 2 * 18000 + netto + 6000 : 12000;
    for (int c = 1; c <= equipaggi; ++c)
        for (int s = 1; s <= (c == equipaggi - 1 ? ritirato : pressostati); ++s) {
            const int cs = inizio + (c - 1) * dopo + (s - 1) / 2 * 18000 + (s - 1) % 2 * netto;
            righe.emplace_back(cs, RigaVera(c, s, cs, s == 1 || !soloPrimo));
        }
    std::sort(righe.begin(), righe.end());
    QStringList v;
    for (const auto &r : righe) v << r.second;
    return v;
}

// Crews 1 to equipaggi through a test a day (see CampoRitirato) for giorni days without a heading
// between them, each day begun an hour and some earlier by the clock than the day before: the
// last crew but one retires on the first day after its start and runs no later day. Counted
// twice, it would get its own first-day times again on the later days' switches. The first day
// begins at inizio, each test driven in netto.
QStringList GiorniRitirato(int equipaggi, int giorni, bool soloPrimo, int inizio = 8 * 360000, int netto = 4500)
{
    QStringList campo;
    for (int giorno = 0; giorno < giorni; ++giorno)
        for (const QString &riga : CampoRitirato(equipaggi, 2, 1, soloPrimo, netto, inizio - giorno * 371327)) {
            const QString chi = riga.section(QStringLiteral(" ="), 1);
            const int c = chi.section(u'/', 0, 0).toInt(), s = chi.section(u'/', 1, 1).toInt() + 2 * giorno;
            if (giorno > 0 && c == equipaggi - 1) continue;
            campo << riga.section(QStringLiteral(" ="), 0, 0) + QStringLiteral(" =%1/%2").arg(c).arg(s);
        }
    return campo;
}

// Crews 1 to 3 through two switches a day with the number at the first switch only, on days
// without a heading between them, each day begun at its time of inizi ("hh:mm:ss.cc"): each crew's
// lines 30 s apart, the crews 2 minutes apart. A crew of ritirati retires after its first line
// (no later day); the crew ridigitato types its number again at its second switch.
QStringList GiorniSoloPrimo(const QStringList &inizi, const QSet<int> &ritirati = {}, int ridigitato = 0)
{
    QStringList righe;
    for (int giorno = 0; giorno < int(inizi.size()); ++giorno) {
        const int inizio = OrarioInCentesimi(QString(inizi[giorno]).replace(u'.', u':'));
        for (int c = 1; c <= 3; ++c)
            for (int k = 0; k < (ritirati.contains(c) ? 1 - std::min(giorno, 1) : 2); ++k)
                righe << QStringLiteral("%1 %2 =%3/%4")
                             .arg(k == 0 || c == ridigitato ? QString::number(c) : QStringLiteral("_"),
                                  CentesimiInOrario(inizio + (c - 1) * 12000 + k * 3000).replace(8, 1, u'.'))
                             .arg(c)
                             .arg(giorno * 2 + k + 1);
    }
    return righe;
}

// One fault in the second print of a memory printed again.
enum class Guasto {
    CopiaCambiata, // the line sent twice, the second time a hundredth off
    FineRiga,      // a line end gained inside the line
    Frammento,     // a fragment of noise after the line
    Persa,         // the line lost
    Numero,        // a digit of its number changed into another crew's (the crew before's line at the
                   // first switch only, where the line has none)
    Quanti
};
const char *const NomiGuasto[] = {"a changed copy", "a line end gained", "a noise fragment", "a line dropped",
                                  "a number digit changed"};

struct Ristampata {
    QByteArray testo;
    QSet<int> toccati; // the crews the fault may touch
};

// The memory (lines with their truth) printed up to its line fermata, stopped, and printed again
// whole after its heading (or, without testa, with no heading at all: its first line straight
// after the first print's last), with the fault at the second print's line dove; a number changed
// becomes numeroCambiato (0: the next crew's).
Ristampata Ristampa(const QStringList &memoria, int fermata, Guasto guasto, int dove, bool soloPrimo, bool cp540,
                    bool contatore, bool testa = true, int numeroCambiato = 0)
{
    Ristampata r;
    const auto chi = [](const QString &riga) { return riga.section(QStringLiteral(" ="), 1).section(u'/', 0, 0).toInt(); };
    QHash<int, int> righe;
    for (const QString &riga : memoria) ++righe[chi(riga)];
    for (auto it = righe.cbegin(); it != righe.cend(); ++it)
        if (it.value() < std::max_element(righe.cbegin(), righe.cend()).value()) r.toccati.insert(it.key());
    r.toccati.insert(chi(memoria[dove]));
    if (soloPrimo && dove > 0) r.toccati.insert(chi(memoria[dove - 1]));
    QStringList seconda = memoria;
    switch (guasto) {
    case Guasto::CopiaCambiata: {
        QString orario = memoria[dove].section(u' ', 1, 1);
        orario[10] = QChar(u'0' + (orario[10].digitValue() + 1) % 10);
        seconda.insert(dove + 1, QStringLiteral("^ ") + orario);
        break;
    }
    // A line lost on the wire leaves the printer's counter as it was: its bytes go below.
    case Guasto::Persa: break;
    case Guasto::Numero: {
        int k = dove;
        while (seconda[k].startsWith(u'_')) --k;
        const int altro = numeroCambiato > 0 ? numeroCambiato : chi(seconda[k]) % int(righe.size()) + 1;
        r.toccati << chi(seconda[k]) << altro;
        seconda[k] = QString::number(altro) + u' ' + seconda[k].section(u' ', 1);
        break;
    }
    default: break;
    }
    const QByteArray prima = StampaConContatore(Copia(memoria.mid(0, fermata)), cp540, contatore);
    const QByteArray fine = cp540 ? RigaConSommaCP540("DE 07") : QByteArray("END OF MEMORY");
    const QByteArray accettazione = cp540 ? RigaConSommaCP540("AK C") : QByteArray("TAG HEUER CP520     \r");
    const QByteArray intestazione = StampaConContatore({}, cp540, contatore).chopped(fine.size());
    QByteArray dopo = StampaConContatore(seconda, cp540, contatore).mid((testa ? accettazione : intestazione).size());
    const qsizetype daDati = testa ? intestazione.size() - accettazione.size() : 0, lunga = cp540 ? 43 : 31;
    const QByteArray finale = cp540 ? "\r\n" : "\r";
    if (guasto == Guasto::Persa) dopo.remove(daDati + dove * lunga, lunga);
    if (guasto == Guasto::FineRiga) dopo.insert(daDati + dove * lunga + (cp540 ? 20 : 18), finale);
    if (guasto == Guasto::Frammento) dopo.insert(daDati + (dove + 1) * lunga, "x#7Q?" + finale);
    r.testo = prima.chopped(fine.size()) + dopo;
    return r;
}

// The memory with a CP540's finer decimals on every line's time, no two alike.
QStringList ConDecimali(const QStringList &righe)
{
    QStringList v;
    for (qsizetype k = 0; k < righe.size(); ++k) {
        QStringList parti = righe[k].split(u' ');
        parti[1] += QStringLiteral("%1").arg((k * 379 + 127) % 1000, 3, 10, QLatin1Char('0'));
        v << parti.join(u' ');
    }
    return v;
}

// A memory printed again with a fault, judged by its truth: a time staged where it is not its
// crew's names the crew where times are set aside or in doubt (short of passages is not
// enough), a passage not staged is told, and either only of a crew the fault may touch. The
// first that does not hold; empty when all do.
QString SbaglioRistampa(const Assegnato &a, const Verita &v, const Ristampata &r)
{
    const QString posati = a.posati.join(u' ');
    for (const QString &p : a.posati) {
        const int num = p.section(u'/', 0, 0).toInt();
        if (!v.posati.contains(p) && !(a.nominati.contains(num) && r.toccati.contains(num)))
            return QStringLiteral("staged %1 wrong (staged %2)").arg(p, posati);
    }
    for (const QString &p : v.posati) {
        const int num = p.section(u'/', 0, 0).toInt();
        if (!a.posati.contains(p) && !(a.detti.contains(num) && r.toccati.contains(num)))
            return QStringLiteral("left %1 (staged %2)").arg(p, posati);
    }
    return {};
}

// The restarts left out of the tests judged by the truth. Where no evidence tells the reading
// the fault makes from a fault-free one: a number changed in a one-line overlap with no mark (the
// first two lines tied to the hundredth), a changed copy sent after the first print's last line
// (the crew's next passage: the imposed time, not the prints, may tell). And a line end gained
// in the first line of a print started again with no heading: the lines after the halves read
// as a block sent again from the run's second line, the halves as damaged passages, whose crews
// are told beyond the crew the fault touched.
bool Lasciata(Guasto guasto, int dove, int fermata, int segno, bool testa)
{
    return (guasto == Guasto::Numero && fermata == 1 && segno == 0)
           || (guasto == Guasto::CopiaCambiata && dove == fermata - 1) || (guasto == Guasto::FineRiga && dove == 0 && !testa);
}

// The memory righe (with its truth) printed once (fermata 0), or printed up to its line fermata,
// stopped, and printed again whole: a line sent again ("^") only in the print that holds it all.
QByteArray StampaDueVolte(const QStringList &righe, int fermata, bool cp540)
{
    const QByteArray intera = StampaConContatore(Copia(righe), cp540, false);
    if (fermata == 0) return intera;
    QStringList memoria = righe;
    memoria.removeIf([](const QString &r) { return r.startsWith(u'^'); });
    return StampaConContatore(Copia(memoria.mid(0, fermata)), cp540, false) + intera;
}

// Crew chi's last line in righe followed at once by a line a digit off it (orario, hh:mm:ss.cc):
// the line sent again alone (copia), or the crew's passage at its next switch there.
QStringList ConRipetuta(const QStringList &righe, int chi, const QString &orario, bool copia, bool soloPrimo)
{
    qsizetype ultima = righe.size() - 1;
    while (!righe[ultima].contains(QStringLiteral(" =%1/").arg(chi))) --ultima;
    const int pressostato = righe[ultima].section(u'/', -1).toInt();
    QStringList v = righe;
    v.insert(ultima + 1, copia ? QStringLiteral("^ ") + orario
                               : QStringLiteral("%1 %2 =%3/%4")
                                     .arg(soloPrimo ? QStringLiteral("_") : QString::number(chi), orario)
                                     .arg(chi)
                                     .arg(pressostato + 1));
    return v;
}


// A field whose count a line sent again may slide: crews 1 to 4 through giorni days of prove tests
// each, every test imposing 45 s and driven in 45 s, each day begun an hour and some earlier by the
// clock than the day before, a heading between days where teste; crew 3 passes only its first fino
// switches. With every line numbered the crews leave 2 minutes apart, a test's start 3 minutes
// after the one before, their lines in time order; with the number at the first switch only (of
// each day) a crew's lines of the day come in a row, its next start 5 s after its arrival.
QStringList GiorniDiProve(int giorni, int prove, bool soloPrimo, bool teste, int fino)
{
    constexpr int Netto = 4500, Partenze = 12000, Prove = 18000, Cambio = 500;
    QStringList righe;
    for (int giorno = 0; giorno < giorni; ++giorno) {
        const int inizio = 8 * 360000 - giorno * 371327;
        std::vector<std::pair<int, QString>> giornata;
        for (int c = 1; c <= 4; ++c)
            for (int s = 0; s < 2 * prove; ++s) {
                const int pressostato = 2 * prove * giorno + s + 1;
                if (c == 3 && pressostato > fino) continue;
                const int cs = soloPrimo ? inizio + (c - 1) * (prove * (Netto + Cambio) + 6000) + s / 2 * (Netto + Cambio)
                                               + s % 2 * Netto
                                         : inizio + (c - 1) * Partenze + s / 2 * Prove + s % 2 * Netto;
                giornata.emplace_back(cs, RigaVera(c, pressostato, cs, s == 0 || !soloPrimo));
            }
        std::sort(giornata.begin(), giornata.end());
        if (giorno > 0 && teste) righe << QStringLiteral("H");
        for (const auto &r : giornata) righe << r.second;
    }
    return righe;
}

// A time (hh:mm:ss.cc) with one character changed: the digit at dove one up (avanti) or down, or,
// where that digit cannot move so, the digit before it; where neither can, the other way.
QString UnaCifra(QString orario, int dove, bool avanti)
{
    for (int verso : {avanti ? 1 : -1, avanti ? -1 : 1})
        for (int p : {dove, dove - 1})
            if (const int nuova = orario[p].digitValue() + verso; nuova >= 0 && nuova <= (p == 3 || p == 6 ? 5 : 9)) {
                orario[p] = QChar(u'0' + nuova);
                return orario;
            }
    Q_UNREACHABLE();
}

} // namespace

using Ritocco = std::function<void(ModelloScarico &)>;
Q_DECLARE_METATYPE(Ritocco)

class TestFasiAssegnazione : public QObject {
    Q_OBJECT

    static void ColonneVerita()
    {
        QTest::addColumn<bool>("soloPrimo");
        QTest::addColumn<QList<int>>("equipaggi");
        QTest::addColumn<int>("pressostati");
        QTest::addColumn<QStringList>("righe");
    }
    // Both printers: what is staged is exactly the truth's passages to place, and every crew of
    // a passage not placed is told.
    static void VerificaVerita()
    {
        QFETCH(bool, soloPrimo);
        QFETCH(QList<int>, equipaggi);
        QFETCH(int, pressostati);
        QFETCH(QStringList, righe);
        const Verita v = LeggiVerita(righe);
        for (bool cp540 : {false, true}) {
            const Assegnato a = Assegna(v.stampa, equipaggi, pressostati, soloPrimo, cp540);
            const char *const stampante = cp540 ? "CP540" : "CP520";
            QVERIFY2(a.posati == v.posati, qPrintable(QStringLiteral("%1 staged %2").arg(stampante, a.posati.join(u' '))));
            for (int n : v.daDire)
                QVERIFY2(a.detti.contains(n), qPrintable(QStringLiteral("%1 tells nothing of %2").arg(stampante).arg(n)));
        }
    }

    // A row of ColonneVerita with the column contatore, written by StampaConContatore (on the
    // CP520 alone where soloCp520), every test imposing imposto: staged exactly as the truth says.
    static void VerificaConContatore(bool soloCp520, const QString &imposto)
    {
        QFETCH(bool, soloPrimo);
        QFETCH(QList<int>, equipaggi);
        QFETCH(int, pressostati);
        QFETCH(QStringList, righe);
        QFETCH(bool, contatore);
        const Verita v = LeggiVerita(righe);
        for (bool cp540 : {false, true}) {
            if (cp540 && soloCp520) continue;
            const Assegnato a = AssegnaTesto(StampaConContatore(v.stampa, cp540, contatore), equipaggi, pressostati,
                                             soloPrimo, cp540, imposto);
            const char *const stampante = cp540 ? "CP540" : "CP520";
            QVERIFY2(a.posati == v.posati, qPrintable(QStringLiteral("%1 staged %2").arg(stampante, a.posati.join(u' '))));
            for (int n : v.daDire)
                QVERIFY2(a.detti.contains(n), qPrintable(QStringLiteral("%1 tells nothing of %2").arg(stampante).arg(n)));
        }
    }

    // The verdict on a download with faults: nothing staged where it is not its crew's at that
    // switch unless the crew is named where times are set aside (a crew only short of passages
    // is not), nor any true passage left unstaged untold.
    static void GiudicaSmessi(const Assegnato &a, const QStringList &verita, bool cp540)
    {
        const char *const stampante = cp540 ? "CP540" : "CP520";
        for (const QString &p : a.posati)
            QVERIFY2(verita.contains(p) || a.nominati.contains(p.section(u'/', 0, 0).toInt()),
                     qPrintable(QStringLiteral("%1 staged %2 wrong, untold (staged %3)").arg(stampante, p, a.posati.join(u' '))));
        for (const QString &p : verita)
            QVERIFY2(a.posati.contains(p) || a.detti.contains(p.section(u'/', 0, 0).toInt()),
                     qPrintable(QStringLiteral("%1 left %2 untold (staged %3)").arg(stampante, p, a.posati.join(u' '))));
    }

private slots:
    // Copies and runs: which line each repeats (-1 one of the memory's own) and the run of each.
    void copieESerie_data()
    {
        QTest::addColumn<QStringList>("righe");
        QTest::addColumn<QList<int>>("originale");
        QTest::addColumn<QList<int>>("serie");
        const QStringList abcd{"12 10:00", "15 10:01", "12 10:02", "15 10:03"};
        const QList<int> zeri(8, 0);
        QTest::newRow("a line twice") << QStringList{"12 10:00", "12 10:00", "15 10:01"}
                                      << QList<int>{-1, 0, -1} << QList<int>{0, 0, 0};
        QTest::newRow("a block twice") << abcd + QStringList{"12 10:02", "15 10:03", "12 10:02", "15 10:03"}
                                       << QList<int>{-1, -1, -1, -1, 2, 3, 2, 3} << zeri;
        QTest::newRow("a block over a block")
            << abcd + QStringList{"12 10:02", "15 10:03", "15 10:01", "12 10:02", "15 10:03"}
            << QList<int>{-1, -1, -1, -1, 2, 3, 1, 2, 3} << QList<int>(9, 0);
        QTest::newRow("a block over a damaged line")
            << QStringList{"12 10:00", "15 10:01", "!12 10:02", "15 10:03", "12 10:02", "15 10:03",
                           "15 10:01", "12 10:02", "15 10:03"}
            << QList<int>{-1, -1, -1, -1, 2, 3, 1, 2, 3} << QList<int>(9, 0);
        // The memory's last line is another: two passages.
        QTest::newRow("equal lines outside a block")
            << QStringList{"12 10:00", "15 10:01", "12 10:00", "15 10:15"}
            << QList<int>{-1, -1, -1, -1} << QList<int>{0, 0, 0, 0};
        // Where the block's place is proved, a line a character off the memory's is its copy,
        // changed: once after the last proof, anywhere before it.
        QTest::newRow("a changed copy at a block's end")
            << abcd + QStringList{"12 10:02", "15 10:03:00.05"} << QList<int>{-1, -1, -1, -1, 2, 3}
            << QList<int>(6, 0);
        QTest::newRow("two changed copies at a block's end: passages")
            << abcd + QStringList{"15 10:01", "12 10:02:00.05", "15 10:03:00.05"} << QList<int>(7, -1)
            << QList<int>(7, 0);
        QTest::newRow("two changed copies within a block")
            << abcd + QStringList{"12 10:00", "15 10:01:00.05", "12 10:02:00.05", "15 10:03"}
            << QList<int>{-1, -1, -1, -1, 0, 1, 2, 3} << zeri;
        // An impossible time a character off the memory's is no changed copy: a line without a
        // time, which ends no block.
        QTest::newRow("an impossible time at a block's end: passages")
            << abcd + QStringList{"12 10:02", "15 10:63"} << QList<int>(6, -1) << QList<int>(6, 0);
        QTest::newRow("a changed copy before a proof and one after it")
            << abcd + QStringList{"12 10:00", "15 10:01:00.05", "12 10:02", "15 10:03:00.05"}
            << QList<int>{-1, -1, -1, -1, 0, 1, 2, 3} << zeri;
        // A block goes no further than a heading: the run after it is the memory's.
        QTest::newRow("a block cut by a heading")
            << abcd + QStringList{"12 10:02", "H", "15 10:03", "12 10:04"}
            << QList<int>{-1, -1, -1, -1, 2, -1, -1} << QList<int>{0, 0, 0, 0, 0, 1, 1};
        // A second print goes on in the run it prints again.
        QTest::newRow("the memory printed twice")
            << abcd + QStringList{"H"} + abcd << QList<int>{-1, -1, -1, -1, 0, 1, 2, 3} << zeri;
        QTest::newRow("the memory printed twice, the first heading hit")
            << QStringList{"!H"} + abcd + QStringList{"H"} + abcd << QList<int>{-1, -1, -1, -1, 0, 1, 2, 3}
            << zeri;
        QTest::newRow("the memory printed twice, the second heading hit")
            << abcd + QStringList{"!H"} + abcd << QList<int>{-1, -1, -1, -1, 0, 1, 2, 3} << zeri;
        // A print stopped part way and started again: the later lines are the memory's own, in
        // its run; a reset's heading begins a run.
        QTest::newRow("a print stopped after one line")
            << abcd.mid(0, 1) + QStringList{"H"} + abcd << QList<int>{-1, 0, -1, -1, -1} << QList<int>(5, 0);
        QTest::newRow("a print stopped after three lines")
            << abcd.mid(0, 3) + QStringList{"H"} + abcd << QList<int>{-1, -1, -1, 0, 1, 2, -1}
            << QList<int>(7, 0);
        QTest::newRow("a block sent again during the second print")
            << abcd + QStringList{"H"} + abcd.mid(0, 3) + abcd.mid(1, 2) + abcd.mid(3)
            << QList<int>{-1, -1, -1, -1, 0, 1, 2, 1, 2, 3} << QList<int>(10, 0);
        QTest::newRow("the second print stopped, the memory printed again")
            << abcd + QStringList{"H"} + abcd.mid(0, 2) + QStringList{"H"} + abcd
            << QList<int>{-1, -1, -1, -1, 0, 1, 0, 1, 2, 3} << QList<int>(10, 0);
        // The run goes on over both prints: a block sent again reaches back over the first.
        QTest::newRow("a print stopped, a block sent again over it")
            << abcd.mid(0, 2) + QStringList{"H"} + abcd + abcd.mid(1)
            << QList<int>{-1, -1, 0, 1, -1, -1, 1, 4, 5} << QList<int>(9, 0);
        QTest::newRow("a print stopped, a block sent again during the next")
            << abcd.mid(0, 2) + QStringList{"H"} + abcd.mid(0, 3) + abcd.mid(1, 2) + abcd.mid(3)
            << QList<int>{-1, -1, 0, 1, -1, 1, 4, -1} << QList<int>(8, 0);
        QTest::newRow("a reset: a new run")
            << abcd.mid(0, 2) + QStringList{"H"} + abcd.mid(2) << QList<int>(4, -1) << QList<int>{0, 0, 1, 1};
        // Lines without a time are alike, never the same: nothing proves a second print.
        QTest::newRow("a run after a heading alike but unproved")
            << QStringList{"12 -", "15 -", "H", "12 -", "15 -"} << QList<int>{-1, -1, -1, -1}
            << QList<int>{0, 0, 1, 1};
        QTest::newRow("a new day without a heading")
            << abcd + QStringList{"12 08:00", "15 08:01", "12 08:02", "15 08:03"}
            << QList<int>(8, -1) << QList<int>{0, 0, 0, 0, 1, 1, 1, 1};
        // However short the step back, when no one changed time explains it.
        QTest::newRow("a new day minutes before the last")
            << abcd + QStringList{"12 09:50", "15 09:51", "12 09:52", "15 09:53"}
            << QList<int>(8, -1) << QList<int>{0, 0, 0, 0, 1, 1, 1, 1};
        // Six crews, so that no line after the step repeats one before it.
        QTest::newRow("one time changed back by minutes: no new day")
            << QStringList{"12 10:00", "15 10:01", "21 10:02", "33 09:58", "44 10:04", "55 10:05"}
            << QList<int>(6, -1) << QList<int>(6, 0);
        QTest::newRow("one time changed on by minutes: no new day")
            << QStringList{"12 10:00", "15 10:01", "21 10:09", "33 10:03", "44 10:04", "55 10:05"}
            << QList<int>(6, -1) << QList<int>(6, 0);
        QTest::newRow("one time changed by hours: no new day")
            << QStringList{"12 10:00", "15 10:01", "12 10:02", "15 08:03", "12 10:04", "15 10:05"}
            << QList<int>(6, -1) << QList<int>(6, 0);
    }
    void copieESerie()
    {
        QFETCH(QStringList, righe);
        QFETCH(QList<int>, originale);
        QFETCH(QList<int>, serie);
        const QList<RecordCronometro> record = Memoria(righe);
        QCOMPARE(record.size(), righe.size() - righe.count(QStringLiteral("H")) - righe.count(QStringLiteral("!H")));
        const CopieMemoria copie = CopieDellaMemoria(record);
        QCOMPARE(QList<int>(copie.originale.begin(), copie.originale.end()), originale);
        const std::vector<int> s = SerieDellaMemoria(record, copie.originale);
        QCOMPARE(QList<int>(s.begin(), s.end()), serie);
    }

    // The copies judged by the truth (see Verita), one row per rule of the copy stage: which
    // lines are copies decides which passages are counted, so a copy taken for a passage (or a
    // passage for a copy) moves or drops a crew's times.
    void copie_data()
    {
        ColonneVerita();
        // The printer sends again as far back as 64 lines: the block's first line is the 64th
        // line back, which came damaged; its whole copy stands for it.
        const QStringList giro = Giro(17, 4);
        QStringList danneggiato = giro;
        danneggiato[giro.size() - 64].prepend(u'!');
        QTest::newRow("a block sent again from 64 lines back over a damaged line")
            << false << DaUnoA(17) << 4 << danneggiato + Copia(giro.mid(giro.size() - 64, 2));
        // With the number at the first switch only, a line without a number taken for a
        // passage is the last crew's: one too many, its times not a character off the crew's
        // own, and none of them placed.
        const QStringList inFila = GiroInFila(22, 3);
        const QStringList rinviata = Copia(inFila.mid(inFila.size() - 64, 1));
        QTest::newRow("first switch only, a line sent again from 64 lines back")
            << true << DaUnoA(22) << 3 << inFila + rinviata;
        QTest::newRow("first switch only, the memory printed twice, a line sent again 64 lines on")
            << true << DaUnoA(22) << 3 << inFila + QStringList{"H"} + Copia(inFila) + rinviata;
        // A damaged line's whole copy stands for it in the memory: a later block may begin at it.
        QTest::newRow("a block sent again twice over a damaged line")
            << false << QList<int>{12, 15} << 2
            << QStringList{"12 10:00 =12/1", "15 10:01 =15/1", "!12 10:02 =12/2", "15 10:03 =15/2", "12 10:02",
                           "15 10:03", "12 10:02", "15 10:03"};
        // With numbers at the first switch only, a damaged line without a number sent again at
        // once whole: the copy reads as the damaged line, blank field and time, and stands for it.
        QTest::newRow("first switch only, a damaged line without a number sent again at once")
            << true << QList<int>{12, 15} << 2
            << QStringList{"12 10:00 =12/1", "!_ 10:01 =12/2", "_ 10:01", "15 10:02 =15/1", "_ 10:03 =15/2"};
        // After the block's last proof, a whole line of the damaged line's crew whose time is two
        // characters off what the damaged line reads is no copy of it: the crew's next passage.
        QTest::newRow("a whole line two characters off a damaged line after a block's proof")
            << false << QList<int>{12, 15} << 3
            << QStringList{"12 10:00 =12/1", "15 10:01 =15/1", "12 10:02 =12/2", "!15 10:03 =15/2?", "12 10:02",
                           "15 10:14 =15/3", "12 10:20 =12/3"};
        // Line 15 whole, then a block sent again over it: 13's, 14's (a damaged line's whole
        // copy) and 15's lines again. A block at 15 over the damaged 12 proves less than the one
        // after it, and beginning it instead at the damaged 14 received just before 15 takes 15
        // for 12's copy and 14 for a copy of 11.
        QTest::newRow("a whole line between damaged lines and the block sent again over it")
            << false << QList<int>{11, 12, 13, 14, 15} << 1
            << QStringList{"11 10:00 =11/1", "!12 10:01 =12/1?", "13 10:02 =13/1", "!14 10:03 =14/1",
                           "15 10:04 =15/1", "13 10:02", "14 10:03", "15 10:04"};
        // The memory's last line whole after a damaged line 64 lines back, then the 64 lines
        // from the one after the damaged line sent again: a block at the last line over the
        // damaged one proves one pair fewer than that block; the last line is a passage.
        QStringList lontano = giro;
        lontano[giro.size() - 65] = u'!' + giro[giro.size() - 65] + u'?';
        QTest::newRow("a whole line after a damaged line 64 back, a block of 64 lines over it")
            << false << DaUnoA(17) << 4 << lontano + Copia(giro.mid(giro.size() - 64));
        // Numbers on every line, 12's second number not typed, its line damaged and sent again
        // at once: the copy reads as the blank field and stands for it, a whole line without a
        // number. It is not a damaged line that may be every crew's (both are short), so the
        // times before it keep their switches.
        QTest::newRow("a damaged line without a number sent again at once, every crew short")
            << false << QList<int>{12, 15} << 2
            << QStringList{"12 10:00 =12/1", "15 10:01 =15/1", "!_ 10:02 =12/2?", "_ 10:02"};
        // 12's first line is none of its passages, its time out of order, and came twice: a copy
        // of a line is no other line of the crew's, so nothing says the surplus was sent again
        // changed; 12's count proves nothing.
        QTest::newRow("a crew's line out of order sent again at once, a passage too many")
            << false << QList<int>{12, 15} << 2
            << QStringList{"12 10:19", "12 10:19", "12 10:00 =12/1?", "15 10:01 =15/1", "12 10:02 =12/2?",
                           "15 10:03 =15/2"};
        // Two days without a heading, the download's last line at the very time of day of a line
        // of the first: a second day lies between them, two passages.
        const QStringList giorno1{"1 09:00:00.00 =1/1", "_ 09:00:10.00 =1/2", "2 09:01:00.00 =2/1",
                                  "_ 09:01:10.00 =2/2", "3 09:02:00.00 =3/1", "_ 09:02:10.00 =3/2"};
        QTest::newRow("first switch only, two days, the last line at a time of day of the first")
            << true << QList<int>{1, 2, 3} << 4
            << giorno1 + QStringList{"1 08:59:00.00 =1/3", "_ 09:00:20.00 =1/4", "2 09:00:40.00 =2/3",
                                     "_ 09:00:50.00 =2/4", "3 09:01:30.00 =3/3", "_ 09:02:10.00 =3/4"};
        // A block that the printer sent again over the step to the second day, whole: a copy.
        QTest::newRow("two days, a block sent again over the step between them")
            << false << QList<int>{1, 2, 3} << 2
            << QStringList{"1 09:00:00.00 =1/1", "2 09:00:30.00 =2/1", "3 09:01:00.00 =3/1", "1 08:59:00.00 =1/2",
                           "2 08:59:30.00 =2/2", "3 09:00:05.00 =3/2", "3 09:01:00.00", "1 08:59:00.00",
                           "2 08:59:30.00", "3 09:00:05.00"};
        QTest::newRow("two days, the last line a crew's at a time of day of the first")
            << false << QList<int>{1, 2, 3} << 4
            << QStringList{"1 09:00:00.00 =1/1", "2 09:00:30.00 =2/1", "3 09:01:00.00 =3/1", "1 09:01:30.00 =1/2",
                           "2 09:02:00.00 =2/2", "3 09:02:30.00 =3/2", "1 08:59:00.00 =1/3", "2 08:59:30.00 =2/3",
                           "3 09:00:05.00 =3/3", "1 09:00:40.00 =1/4", "2 09:01:10.00 =2/4", "3 09:02:30.00 =3/4"};
    }
    void copie() { VerificaVerita(); }

    // The runs judged by the truth: where the memory's order starts again.
    void serie_data()
    {
        ColonneVerita();
        // 15's time changed on by minutes, the next time equal to the one before it: one time
        // out of order, no new day.
        QTest::newRow("a time changed on, the next equal to the one before it: no new day")
            << false << QList<int>{12, 15, 21, 33, 44, 55} << 1
            << QStringList{"12 09:58 =12/1", "21 10:00 =21/1", "15 10:05 =15/1?", "33 10:00 =33/1",
                           "44 10:01 =44/1", "55 10:02 =55/1"};
        // Two days without a heading, a line of the second at the very hundredth of a line of the
        // first, whole passages between them: two passages, no line sent again; the second day
        // begun two or three lines before the download's end, or before the equal line.
        const QStringList primo{"12 11:00 =12/1", "_ 11:01 =12/2", "_ 11:02 =12/3", "_ 11:03 =12/4"};
        QTest::newRow("two days, a line of the second at a hundredth of the first, first switch only")
            << true << QList<int>{12, 15} << 4
            << primo + QStringList{"15 09:30 =15/1", "_ 10:20 =15/2", "_ 11:01 =15/3", "_ 11:05 =15/4"};
        QTest::newRow("two days, the second's third line at a hundredth of the first, at the end")
            << true << QList<int>{12, 15} << 4
            << primo + QStringList{"15 09:30 =15/1", "_ 10:20 =15/2", "_ 11:01 =15/3"};
        QTest::newRow("two days, the second's last line at a hundredth of the first's last")
            << true << QList<int>{12, 15} << 4
            << primo + QStringList{"15 09:30 =15/1", "_ 10:20 =15/2", "_ 10:40 =15/3", "_ 11:03 =15/4"};
        QTest::newRow("two days, the second's line at a hundredth of the first's, then more")
            << true << QList<int>{12, 15, 21} << 4
            << primo + QStringList{"15 09:30 =15/1", "_ 10:20 =15/2", "_ 11:01 =15/3", "_ 11:05 =15/4",
                                   "21 11:10 =21/1", "_ 11:11 =21/2", "_ 11:12 =21/3", "_ 11:13 =21/4"};
        QTest::newRow("two days, every line numbered, a line of the second at a hundredth of the first")
            << false << QList<int>{12, 15} << 4
            << QStringList{"12 11:00 =12/1", "12 11:01 =12/2", "15 11:02 =15/1", "15 11:03 =15/2", "12 09:30 =12/3",
                           "12 10:20 =12/4", "15 11:02 =15/3", "15 11:05 =15/4"};
        // The memory of two days without a heading printed up to 1, 2 or 4 lines into the second
        // day, stopped, and printed again whole (or stopped once more, and printed a third
        // time): the days are those of the memory the prints make up together.
        for (bool soloPrimo : {false, true}) {
            const QStringList giorni = DueGiorniSenzaTesta(soloPrimo);
            for (int dentro : {1, 2, 4})
                QTest::addRow("two days without a heading printed again, stopped %d into the second%s", dentro,
                              soloPrimo ? ", first switch only" : "")
                    << soloPrimo << DaUnoA(3) << 4 << Copia(giorni.mid(0, 6 + dentro)) + QStringList{"H"} + giorni;
            QTest::addRow("two days without a heading printed three times%s", soloPrimo ? ", first switch only" : "")
                << soloPrimo << DaUnoA(3) << 4
                << Copia(giorni.mid(0, 4)) + QStringList{"H"} + Copia(giorni.mid(0, 7)) + QStringList{"H"} + giorni;
            // With a heading between the days, printed three times, stopped twice in the second
            // day: the print that prints the first day again whole holds no line of its own, and
            // the second day of each print goes on in the one before.
            QStringList conTesta = giorni;
            conTesta.insert(6, QStringLiteral("H"));
            for (const auto &[prima, seconda] : {std::pair{1, 2}, std::pair{2, 4}, std::pair{1, 4}})
                QTest::addRow("two days with a heading printed three times, stopped %d and %d into the second%s", prima,
                              seconda, soloPrimo ? ", first switch only" : "")
                    << soloPrimo << DaUnoA(3) << 4
                    << Copia(conTesta.mid(0, 7 + prima)) + QStringList{"H"} + Copia(conTesta.mid(0, 7 + seconda))
                           + QStringList{"H"} + conTesta;
            // The second day of two lines, the crews retiring there: a day that ends the memory
            // shows one step of its own order, printed once or printed again.
            QTest::addRow("two days without a heading, the second of two lines%s", soloPrimo ? ", first switch only" : "")
                << soloPrimo << DaUnoA(3) << 4 << giorni.mid(0, 8);
            QTest::addRow("two days without a heading, the second of two lines, printed again%s",
                          soloPrimo ? ", first switch only" : "")
                << soloPrimo << DaUnoA(3) << 4 << Copia(giorni.mid(0, 3)) + QStringList{"H"} + giorni.mid(0, 8);
        }
        // With the number at the first switch only, each day begun later by the clock than the
        // day before ended (no step back: the crews beginning again begin it), seconds after or
        // before it, or earlier; crews retired on the first day or absent, a number typed again
        // at a crew's second switch. Printed again, stopped in the second day, with a heading or
        // straight after the first print. (A day's first line a character off a line just before
        // it may be a block sent again: the times here are not.)
        const auto giorni = [](const QString &nome, const QStringList &inizi, const QSet<int> &ritirati = {},
                               int ridigitato = 0) {
            QTest::newRow(qPrintable(nome)) << true << DaUnoA(4) << int(inizi.size()) * 2
                                            << GiorniSoloPrimo(inizi, ritirati, ridigitato);
        };
        giorni("two days, the second begun later than the first ended", {"10:00:00.00", "10:31:17.00"});
        giorni("two days, the second begun seconds after the first ended", {"10:00:00.00", "10:04:47.00"});
        giorni("two days, the second begun seconds before the first ended", {"10:00:00.00", "10:04:13.00"});
        giorni("two days, the second begun earlier", {"10:00:00.00", "08:00:00.00"});
        giorni("three days, the second begun later, the third earlier", {"10:00:00.00", "10:31:17.00", "08:00:00.00"});
        giorni("three days, each begun later", {"08:00:00.00", "09:13:17.00", "10:26:34.00"});
        giorni("three days, each begun seconds after the day before ended",
               {"10:00:00.00", "10:04:47.00", "10:09:31.00"});
        giorni("two days begun later, the first crew retired on the first", {"10:00:00.00", "10:31:17.00"}, {1});
        giorni("two days begun later, the second crew retired on the first", {"10:00:00.00", "10:31:17.00"}, {2});
        giorni("three days begun later, the last crew retired on the first",
               {"08:00:00.00", "09:13:17.00", "10:26:34.00"}, {3});
        giorni("two days begun later, a number typed again at the second switch", {"10:00:00.00", "10:31:17.00"},
               {}, 2);
        const QStringList dopo = GiorniSoloPrimo({"10:00:00.00", "10:31:17.00"});
        for (int dentro : {1, 2, 4}) {
            QTest::addRow("two days, the second begun later, printed again stopped %d into the second", dentro)
                << true << DaUnoA(3) << 4 << Copia(dopo.mid(0, 6 + dentro)) + QStringList{"H"} + dopo;
            QTest::addRow("two days, the second begun later, printed again at once stopped %d into the second", dentro)
                << true << DaUnoA(3) << 4 << Copia(dopo.mid(0, 6 + dentro)) + dopo;
        }
        // A crew started again on the first day (its first attempt a line): its number begins two
        // stretches there, all its times told; the second day is still found.
        QTest::newRow("two days begun later, a crew started again on the first")
            << true << DaUnoA(3) << 4
            << QStringList{"1 10:00:00.00 =1/1", "_ 10:00:30.00 =1/2", "2 10:02:00.00", "3 10:04:00.00 =3/1",
                           "_ 10:04:30.00 =3/2", "2 10:06:00.00 =2/1?", "_ 10:06:30.00 =2/2?"}
                   + dopo.mid(6).replaceInStrings(QStringLiteral("=2/3"), QStringLiteral("=2/3?"))
                         .replaceInStrings(QStringLiteral("=2/4"), QStringLiteral("=2/4?"));
        // The first night's last hour crosses midnight, a hundredth under an hour: the second
        // night begins at the step back, every time in order within its night.
        QTest::newRow("two nights, a step of an hour less a hundredth across midnight")
            << false << QList<int>{1, 2, 3} << 2
            << QStringList{"1 23:30 =1/1", "2 00:29:59.99 =2/1", "3 00:40 =3/1", "1 00:10 =1/2",
                           "2 00:11 =2/2", "3 00:12 =3/2"};
        // A step of a whole hour is no ordered stretch: nothing says a second day began, and
        // the times the step back leaves out of order are set aside.
        QTest::newRow("a step of a whole hour before a step back: no new day")
            << false << QList<int>{1, 2, 3} << 2
            << QStringList{"1 09:00 =1/1", "2 10:00 =2/1?", "3 10:05 =3/1?", "1 09:41 =1/2",
                           "2 09:42 =2/2", "3 09:43 =3/2"};
        // A reset right after the memory's first line: its heading begins the second run.
        QTest::newRow("a reset after the first line")
            << false << QList<int>{12, 15} << 2
            << QStringList{"12 10:00 =12/1", "H", "15 09:00 =15/1", "12 09:01 =12/2", "15 09:02 =15/2"};
        // The second day begins at the memory's third line: one ordered step before it.
        QTest::newRow("a new day at the third line")
            << false << QList<int>{1, 2} << 3
            << QStringList{"1 10:00 =1/1", "2 10:01 =2/1", "1 09:00 =1/2", "2 09:01 =2/2", "1 09:02 =1/3"};
        // Two crews through one switch at the same hundredth: still an ordered stretch.
        QTest::newRow("a new day after two equal times")
            << false << QList<int>{1, 2, 3} << 2
            << QStringList{"1 10:00 =1/1", "2 10:01 =2/1", "3 10:01 =3/1", "1 09:00 =1/2", "2 09:01 =2/2",
                           "3 09:02 =3/2"};
        // The time after the step back returns to the one before it: that one time was changed.
        QTest::newRow("a time changed back, the next equal to the one before it: no new day")
            << false << QList<int>{12, 15, 21, 33, 44, 55} << 1
            << QStringList{"12 09:58 =12/1", "21 10:00 =21/1", "15 10:05 =15/1", "33 09:30 =33/1?",
                           "44 10:05 =44/1", "55 10:06 =55/1"};
        // A step back, one step on, and back again: no ordered stretch after the step, nothing
        // says a second day began.
        QTest::newRow("a step back, one step on, another step back: no new day")
            << false << QList<int>{1, 2, 3, 4, 5, 6} << 1
            << QStringList{"1 10:00 =1/1", "2 10:01 =2/1", "3 10:02 =3/1", "4 09:00 =4/1?", "5 09:01 =5/1?",
                           "6 08:30 =6/1?"};
        // Two days without a heading, the second begun a short step before the first ended:
        // two of its times before the first day's last, which no digit changed puts back in
        // order, whatever the size of the step.
        QTest::newRow("two days, the second begun 30 s before the first ended")
            << false << QList<int>{1, 2, 3} << 2
            << QStringList{"1 10:00:00.00 =1/1", "2 10:00:30.00 =2/1", "3 10:01:20.00 =3/1", "1 10:00:47.50 =1/2",
                           "2 10:01:10.00 =2/2", "3 10:01:50.00 =3/2"};
        QTest::newRow("two days, the second begun 10 s before the first ended")
            << false << QList<int>{1, 2, 3, 4} << 2
            << QStringList{"1 10:00:00.00 =1/1", "2 10:00:20.00 =2/1", "3 10:00:40.00 =3/1", "4 10:01:07.25 =4/1",
                           "1 10:00:57.11 =1/2", "2 10:01:03.40 =2/2", "3 10:01:30.00 =3/2", "4 10:01:50.00 =4/2"};
        QTest::newRow("two days, the second begun 60 s before the first ended, across midnight")
            << false << QList<int>{1, 2, 3} << 2
            << QStringList{"1 23:58:30.00 =1/1", "2 23:59:10.00 =2/1", "3 00:00:20.00 =3/1", "1 23:59:20.00 =1/2",
                           "2 23:59:40.00 =2/2", "3 00:00:40.00 =3/2"};
        // The time before the step is a digit off one between its neighbours: that time was
        // changed, the lines after the step go on the same day.
        QTest::newRow("a time a digit on before a step back of seconds: no new day")
            << false << QList<int>{1, 2, 3, 4, 5, 6} << 1
            << QStringList{"1 10:00:00.00 =1/1", "2 10:00:30.00 =2/1", "3 10:01:35.00 =3/1?", "4 10:00:50.00 =4/1",
                           "5 10:01:10.00 =5/1", "6 10:01:50.00 =6/1"};
        // Only the first day's last time is after the second's first, and only by seconds:
        // neither is a digit off a time between its neighbours.
        QTest::newRow("two days, one time of each on the other side of the step")
            << false << QList<int>{1, 2, 3, 4} << 2
            << QStringList{"1 10:00:00.00 =1/1", "2 10:00:20.00 =2/1", "3 10:00:40.00 =3/1", "4 10:01:07.25 =4/1",
                           "1 10:00:57.11 =1/2", "2 10:01:30.00 =2/2", "3 10:01:50.00 =3/2", "4 10:02:10.00 =4/2"};
        // Either of the two times beside the step may be a digit off: a time changed, and both
        // are set aside.
        QTest::newRow("the time after a step of seconds a digit back: no new day")
            << false << QList<int>{1, 2, 3, 4, 5, 6} << 1
            << QStringList{"1 10:00:00.00 =1/1", "2 10:00:30.00 =2/1", "3 10:01:00.00 =3/1?", "4 10:00:45.00 =4/1?",
                           "5 10:02:00.00 =5/1", "6 10:02:30.00 =6/1"};
        QTest::newRow("the time before a step of seconds a digit on, one time after it: no new day")
            << false << QList<int>{1, 2, 3, 4, 5, 6} << 1
            << QStringList{"1 10:00:00.00 =1/1", "2 10:00:30.00 =2/1", "3 10:01:50.00 =3/1?", "4 10:01:00.00 =4/1?",
                           "5 10:02:00.00 =5/1", "6 10:02:30.00 =6/1"};
        // The printer sent again three lines from 64 lines back, the last two each with a digit
        // changed: two changed copies after its last proof prove no block, and after the step
        // back the lines are ordered as a second day's would be. The first repeats the memory's
        // line 64 lines before it: a block sent again, no day; the three are each crew's one
        // time too many.
        const QStringList giro = Giro(17, 4);
        const auto cambiata = [&giro](qsizetype k) { return Copia({giro[k]}).first() + QStringLiteral(":00.05"); };
        const qsizetype da = giro.size() - 64;
        QTest::newRow("a block sent again from 64 lines back, two lines changed: no new day")
            << false << DaUnoA(17) << 4 << giro + Copia({giro[da]}) + QStringList{cambiata(da + 1), cambiata(da + 2)};
        // Two days without a heading, every line numbered, the second begun seconds before the
        // first ended on the clock. One time changed explains the step as well as a day does (a
        // digit on a CP520's wire; a time changed in the printer, whose sum then matches, on a
        // CP540): the two times beside it are set aside and their crews told, nothing placed wrong.
        const auto dueGiorni = [](int indietro) {
            const auto riga = [](int crew, int centesimi, int sw, bool dubbio) {
                const QTime t = QTime(0, 0).addMSecs(centesimi * 10);
                return QStringLiteral("%1 %2 =%1/%3%4")
                    .arg(crew)
                    .arg(t.toString(QStringLiteral("hh:mm:ss.zzz")).chopped(1))
                    .arg(sw)
                    .arg(dubbio ? QStringLiteral("?") : QString());
            };
            const int h9 = 9 * 360000, fine = h9 + 151300, t = fine - indietro;
            return QStringList{riga(1, h9, 1, false),          riga(1, h9 + 6700, 2, false),
                               riga(2, h9 + 72000, 1, false), riga(2, h9 + 79000, 2, false),
                               riga(3, h9 + 144000, 1, false), riga(3, fine, 2, true),
                               riga(1, t, 3, true),           riga(1, t + 3500, 4, false),
                               riga(2, t + 80000, 3, false),  riga(2, t + 84400, 4, false),
                               riga(3, t + 160000, 3, false), riga(3, t + 164200, 4, false)};
        };
        for (int indietro : {100, 400, 3000})
            QTest::newRow(qPrintable(QStringLiteral("two days, the second begun %1 s before the first ended: set aside, told")
                                         .arg(indietro / 100)))
                << false << QList<int>{1, 2, 3} << 4 << dueGiorni(indietro);
        // The second day's first time before the first day's last two, its next after them: that
        // one time may have been changed back by any amount.
        const QStringList primoGiorno{"1 09:55:13.87 =1/1", "1 09:55:47.18 =1/2", "2 10:08:33.75 =2/1",
                                      "2 10:09:05.09 =2/2", "3 10:21:54.27 =3/1", "3 10:22:33.64 =3/2"};
        const QStringList secondoGiorno{"1 10:23:13.58 =1/4", "2 10:35:05.63 =2/3", "2 10:36:35.15 =2/4",
                                        "3 10:48:25.68 =3/3", "3 10:49:56.13 =3/4"};
        QTest::newRow("two days, the second's first time before the first's last two: set aside, told")
            << false << QList<int>{1, 2, 3} << 4 << primoGiorno + QStringList{"1 10:21:45.64 =1/3?"} + secondoGiorno;
        // Two days, the second's first time a digit off one between the times around it only as
        // 10:01:60, which is no time: a second day.
        QTest::newRow("two days, the second's first time a digit off only into no time")
            << false << QList<int>{1, 2, 3} << 2
            << QStringList{"1 10:01:00.00 =1/1", "2 10:01:06.00 =2/1", "3 10:01:55.00 =3/1", "2 10:01:10.00 =2/2",
                           "3 10:02:05.00 =3/2", "1 10:02:30.00 =1/2"};
        // A time changed in its hundredths, or one whose digit changed back was a 9: each is one
        // time changed, both times beside the step set aside, no day.
        QTest::newRow("a time a hundredths digit on before a step back: no new day")
            << false << QList<int>{1, 2, 3, 4, 5, 6} << 1
            << QStringList{"1 10:00:40.00 =1/1", "2 10:00:50.00 =2/1", "3 10:00:50.90 =3/1?",
                           "4 10:00:50.20 =4/1?", "5 10:00:51.00 =5/1", "6 10:00:52.00 =6/1"};
        QTest::newRow("a time whose 9 was changed back, after a step back: no new day")
            << false << QList<int>{1, 2, 3, 4, 5, 6} << 1
            << QStringList{"1 10:00:40.00 =1/1", "2 10:00:50.10 =2/1", "3 10:00:59.00 =3/1?",
                           "4 10:00:50.20 =4/1?", "5 10:00:59.50 =5/1", "6 10:01:10.00 =6/1"};
        // A retired crew's last line sent again at once with a digit of its time changed on, its
        // sum made again: the step back after it is no day, the copy is no passage, and the
        // crew is told.
        QTest::newRow("a copy changed on, its sum made again, before a step back: no new day")
            << false << QList<int>{1, 2, 3} << 3
            << QStringList{"1 09:00:00.00 =1/1", "1 09:01:10.00 =1/2", "1 09:11:10.00 =1/3?", "2 09:05:00.00 =2/1",
                           "2 09:06:00.00 =2/2", "2 09:07:00.00 =2/3", "3 09:08:00.00 =3/1", "3 09:09:00.00 =3/2",
                           "3 09:10:00.00 =3/3"};
    }
    void serie() { VerificaVerita(); }

    // Damaged lines and lines without a number judged by the truth: who a damaged line's reading
    // may be decides which crews lose count from it, so a crew wrongly named loses times the
    // download places, and one wrongly cleared keeps times on the wrong switch.
    void righeDanneggiate_data()
    {
        ColonneVerita();
        // Crew x's second passage damaged (its reading one character off x, and off no other
        // crew short); crew r retired after two switches, its second time after the damaged
        // line. The line can be only x's: it takes x's switch, and r is not among its crews.
        const auto unaDanneggiata = [](const char *nome, int x, const QString &danneggiata, int r) {
            const QString n = QString::number(x), m = QString::number(r);
            QTest::newRow(nome) << false << QList<int>{x, r, 66} << 3
                                << QStringList{n + " 10:00 =" + n + "/1", m + " 10:01 =" + m + "/1", "66 10:02 =66/1",
                                               danneggiata + " 10:03 =" + n + "/2?", m + " 10:04 =" + m + "/2",
                                               "66 10:05 =66/2", n + " 10:06 =" + n + "/3", "66 10:07 =66/3"};
        };
        unaDanneggiata("a digit lost, a 0 read", 110, "<110", 55);
        unaDanneggiata("a digit lost, a 9 read", 119, "<119", 55);
        unaDanneggiata("a digit lost from four", 1234, "<1234", 55);
        unaDanneggiata("a 9 hit", 19, "%19", 55);
        // "105" is not 5: the printer never sends a leading zero.
        unaDanneggiata("a digit lost before a 0", 1105, "<1105", 5);
        // 17 typed for 15's second passage, a number no crew bears that the damaged line's
        // reading may be too: it is nobody's crew, so not every crew of the download is in
        // doubt, and the times before both lines keep their switches.
        QTest::newRow("a damaged line one character off a number no crew bears")
            << false << QList<int>{12, 15} << 2
            << QStringList{"12 10:00 =12/1", "15 10:01 =15/1", "%12 10:02 =12/2?", "17 10:03 =15/2?"};
        // A line without a number is somebody's passage: the crew short of one may have lost it
        // there, so its later time is no sure switch.
        QTest::newRow("a line without a number, a crew short after it")
            << false << QList<int>{12, 15} << 3
            << QStringList{"12 10:00 =12/1", "15 10:01 =15/1", "_ 10:02 =12/2?", "15 10:03 =15/2",
                           "12 10:04 =12/3?", "15 10:05 =15/3"};
        // Three line ends lost in a burst: 15's line, the last, comes whole; the three before it
        // are one line whose middle passage's number is unread. Every crew short may be in it,
        // not only those its ends read.
        QTest::newRow("four lines run into one")
            << false << QList<int>{12, 15, 21, 55, 66} << 3
            << QStringList{"12 10:00 =12/1", "55 10:01 =55/1", "66 10:01:30.00 =66/1", "15 10:02 =15/1",
                           "21 10:02:30.00 =21/1", "+12 10:03 =12/2?", "+55 10:04 =55/2?", "+66 10:04:30.00 =66/2?",
                           "15 10:05 =15/2", "21 10:05:30.00 =21/2", "12 10:06 =12/3?", "55 10:07 =55/3?",
                           "66 10:07:30.00 =66/3?", "15 10:08 =15/3", "21 10:08:30.00 =21/3"};
        // The box says the number comes at the first switch only, but the printer numbered every
        // line: read as such, a damaged line among them does not make two starts of 12.
        QTest::newRow("first switch only ticked, every line numbered, a damaged line")
            << true << QList<int>{12, 15} << 2
            << QStringList{"12 10:00 =12/1", "15 10:01 =15/1", "12 10:02 =12/2", "!15 10:03 =15/2?"};
        // Each crew's number once and no line without one but a damaged line: nothing says the
        // printer numbered every line. The damaged line without a number is 12's, the crew
        // before it; 15 retired after its first switch, whose time stays sure.
        QTest::newRow("first switch only, each number once, a damaged line without a number")
            << true << QList<int>{12, 15} << 2 << QStringList{"12 10:00 =12/1", "!_ 10:01 =12/2?", "15 10:02 =15/1"};
        // The same with the memory's first line sent again at once: a copy numbers nothing.
        QTest::newRow("first switch only, each number once, the first line sent again")
            << true << QList<int>{12, 15} << 2
            << QStringList{"12 10:00 =12/1", "12 10:00", "!_ 10:01 =12/2?", "15 10:02 =15/1"};
        // Numbers on every line: 12 lacks two passages, one a line read 12 whole; the unread
        // line may be 12's other or 15's, which retired a switch short. Neither count is made
        // whole by a guess: 15's later time stays in doubt, placed on no switch.
        QTest::newRow("a crew short of two, one line read whole, another unread")
            << false << QList<int>{12, 15, 21} << 3
            << QStringList{"12 10:00 =12/1", "15 10:01 =15/1", "21 10:02 =21/1", "!12 10:03 =12/2?", "21 10:04 =21/2",
                           "!_ 10:05 =12/3?", "15 10:06 =15/2?", "21 10:07 =21/3"};
        // First switch only: the memory begins with the switch tried before the first crew, the
        // first try damaged. Those lines are nobody's passages: no crew's count is lost to
        // them, and 15, which retired after its first switch, keeps its time.
        QTest::newRow("first switch only, the switch tried before the first crew, the first try damaged")
            << true << QList<int>{12, 15} << 2
            << QStringList{"!_ 09:59", "_ 09:59:30.00", "12 10:00 =12/1", "_ 10:01 =12/2", "15 10:02 =15/1"};
    }
    void righeDanneggiate() { VerificaVerita(); }

    // With the number at the first switch only, a damaged line whose reading shows two or more
    // digits of a number is the start of a crew with room for it, never the crew before
    // continuing: that crew keeps its times.
    void inizioDanneggiato_data()
    {
        ColonneVerita();
        QTest::newRow("a start's last digit hit after a crew that retired")
            << true << QList<int>{40, 15} << 2 << QStringList{"40 10:00 =40/1", "%15 10:01 =15/1?", "_ 10:02 =15/2?"};
        QTest::newRow("a three-digit start's last digit hit after a crew that retired")
            << true << QList<int>{400, 150} << 2 << QStringList{"400 10:00 =400/1", "%150 10:01 =150/1?", "_ 10:02 =150/2?"};
        // 13's start typed 12, a crew begun earlier that has room for it: not 12's first line,
        // but a line of 12's or 13's. 12 may have started again there, so none of its times is
        // sure, and the line after it is placed on no switch.
        QTest::newRow("a start typed as a crew begun before with room for it")
            << true << QList<int>{12, 13, 15} << 3
            << QStringList{"12 10:00 =12/1?", "15 10:01 =15/1", "_ 10:02 =15/2", "_ 10:03 =15/3", "!12 10:04 =13/1?",
                           "_ 10:05 =13/2?"};
    }
    void inizioDanneggiato() { VerificaVerita(); }

    // The memory printed twice, and early in the second print a block sent again that reaches
    // back over the heading into the first print's last lines, the heading's lines sent again
    // with it or not: neither the block nor the second print is a passage. Crews retired short
    // of the last switch among the lines sent again take no copy for a later switch.
    void bloccoOltreIntestazione_data()
    {
        ColonneVerita();
        const auto senza = [](QStringList righe, const QStringList &ritirate) {
            righe.removeIf([&](const QString &r) {
                return ritirate.contains(r.section(QStringLiteral(" ="), 1, 1));
            });
            return righe;
        };
        // Crew 2 retired after its first switch; with the number at the first switch only, crew
        // 4 (the memory's last lines) after its second too.
        const QStringList ogni = senza(Giro(4, 3), {"2/2", "2/3"});
        const QStringList inFila = senza(GiroInFila(4, 3), {"2/2", "2/3", "4/3"});
        for (const bool soloPrimo : {false, true})
            for (const bool intestazione : {false, true})
                for (const auto &[ultime, prime] : {std::pair{1, 1}, std::pair{3, 2}, std::pair{2, 5}}) {
                    const QStringList &memoria = soloPrimo ? inFila : ogni;
                    const QStringList seconda = Copia(memoria);
                    QStringList blocco = seconda.mid(memoria.size() - ultime);
                    if (intestazione) blocco << QStringLiteral("H");
                    blocco += seconda.mid(0, prime);
                    QTest::addRow("%s, %d lines before the heading and %d after it, the heading %s",
                                  soloPrimo ? "first switch only" : "every line", ultime, prime,
                                  intestazione ? "sent again" : "not sent again")
                        << soloPrimo << DaUnoA(4) << 3
                        << memoria + QStringList{"H"} + seconda.mid(0, prime) + blocco + seconda.mid(prime);
                }
        // The block sent again, and at once a longer one: the printer sends again from a line or
        // two before the heading to the first block's end. The second block begins on the line
        // just after the first and reaches back over the heading too.
        for (const bool soloPrimo : {false, true})
            for (const auto &[ultime, prime] : {std::pair{1, 1}, std::pair{2, 3}})
                for (const int oltre : {1, 2}) {
                    const QStringList &memoria = soloPrimo ? inFila : ogni;
                    const QStringList seconda = Copia(memoria);
                    const QStringList blocco = seconda.mid(memoria.size() - ultime) + seconda.mid(0, prime);
                    const QStringList ancora = seconda.mid(memoria.size() - oltre) + seconda.mid(0, prime) + blocco;
                    QTest::addRow("%s, %d lines before the heading and %d after it, then from %d before the heading",
                                  soloPrimo ? "first switch only" : "every line", ultime, prime, oltre)
                        << soloPrimo << DaUnoA(4) << 3
                        << memoria + QStringList{"H"} + seconda.mid(0, prime) + blocco + ancora + seconda.mid(prime);
                }
        // The first print's heading hit: the second print's still ends no block.
        for (const bool intestazione : {false, true})
            QTest::addRow("every line, the first heading hit, the heading %s",
                          intestazione ? "sent again" : "not sent again")
                << false << DaUnoA(4) << 3
                << QStringList{"!H"} + ogni + QStringList{"H"} + Copia(ogni.mid(0, 2)) + Copia(ogni.mid(8))
                       + (intestazione ? QStringList{"H"} : QStringList{}) + Copia(ogni.mid(0, 2)) + Copia(ogni.mid(2));
        // Over a reset's heading, where each line is printed once: a copy a character off its
        // line leaves that line's time in doubt, its crew told.
        QTest::newRow("over a reset, a changed copy")
            << false << DaUnoA(4) << 2
            << QStringList{"1 10:00 =1/1", "2 10:01 =2/1", "3 10:02 =3/1", "4 10:03 =4/1?", "H", "1 10:10 =1/2",
                           "2 10:11 =2/2", "3 10:02", "4 10:03:00.05", "1 10:10", "2 10:11", "3 10:12 =3/2",
                           "4 10:13 =4/2"};
        // Over a second print, the copy a character off the second print's first line: both
        // prints say that line's time.
        QTest::newRow("over a second print, a changed copy of its first line")
            << false << QList<int>{12, 15} << 2
            << QStringList{"12 10:00 =12/1", "15 10:01 =15/1", "12 10:02 =12/2", "15 10:03 =15/2", "H", "12 10:00",
                           "15 10:01", "15 10:03", "12 10:00:00.05", "15 10:01", "12 10:02", "15 10:03"};
        // After a reset, a whole line, then the new run's lines sent again up to the download's
        // end: no block over the heading, whose only line before it, damaged, proves nothing.
        QTest::newRow("after a reset, a whole line after the new run's lines and those sent again")
            << false << QList<int>{12, 15, 20, 21} << 2
            << QStringList{"12 10:00 =12/1", "15 10:01 =15/1", "20 10:02 =20/1", "21 10:03 =21/1", "!12 10:04 =12/2?",
                           "H", "15 10:10 =15/2", "20 10:11 =20/2", "21 10:12 =21/2", "15 10:10", "20 10:11"};
    }
    void bloccoOltreIntestazione() { VerificaVerita(); }

    // The memory printed again, judged by the truth: which lines of either print the other one
    // lacks or has twice, and what the run goes on with.
    void ristampe_data()
    {
        ColonneVerita();
        // A damaged line sent on the line just after the memory's first line: the second print
        // lacks it and proves it a copy, not a passage of crew 12 (one too many).
        QTest::newRow("the first print's second line a damaged copy the second print lacks")
            << false << QList<int>{12, 15} << 2
            << QStringList{"12 10:00 =12/1", "!12 10:00", "15 10:01 =15/1", "12 10:05 =12/2", "15 10:06 =15/2", "H",
                           "12 10:00", "15 10:01", "12 10:05", "15 10:06"};
        // A damaged line of the first print that still reads a time far from the line before's,
        // which the second print lost (numbers at a crew's first switch only, the damaged line
        // beginning the second day): no copy of that line but crew 44's passage, the crew told,
        // not given its fifth time on its fourth switch.
        QTest::newRow("first switch only, a damaged line reading its own time begins a day, lost in the second")
            << true << QList<int>{44} << 6
            << QStringList{"44 07:47:12.14 =44/1", "_ 07:47:22.59 =44/2", "_ 07:48:52.07 =44/3",
                           "!44 07:18:46.04 =44/4?", "_ 07:19:43.40 =44/5?", "H", "44 07:47:12.14", "_ 07:47:22.59",
                           "_ 07:48:52.07", "_ 07:19:43.40", "_ 07:19:49.53 =44/6?"};
        // A line of the first print a character off the one 64 lines before it, the same crew's:
        // sent again changed; the second print lacks it.
        const QStringList giro = Giro(17, 5);
        QStringList prima = giro;
        prima.insert(71, giro[7].section(u' ', 0, 1) + QStringLiteral(":00.05"));
        QTest::newRow("the first print has a line 64 lines after its like, a character off")
            << false << DaUnoA(17) << 5 << prima + QStringList{"H"} + Copia(giro);
        // In the second print, a block sent again from 64 lines back in the middle of it.
        QStringList seconda = Copia(giro);
        for (int k = 0; k < 2; ++k) seconda.insert(70 + k, seconda[6 + k]);
        QTest::newRow("a block from 64 lines back in the middle of the second print")
            << false << DaUnoA(17) << 5 << giro + QStringList{"H"} + seconda;
        // The first print stopped after a line and its copy a character off; the second print,
        // longer, lacks that copy and goes on in the run, with a block sent again from the
        // memory's first line: the copy is no line of the memory the block repeats.
        QTest::newRow("a print stopped after a changed copy, a block back to the first line after it")
            << false << QList<int>{12, 15} << 2
            << QStringList{"12 10:00 =12/1", "12 10:00:00.05", "15 10:01 =15/1", "H", "12 10:00", "15 10:01",
                           "12 10:02 =12/2", "12 10:00", "15 10:01", "12 10:02", "15 10:03 =15/2"};
        // A reset for the next day, 12 through its switch at the very time of day as the day
        // before, 15's time not taken: a line without a time is no copy of one with a time, so
        // the run is no second print.
        QTest::newRow("a reset, the next day's first line as the day before's, then one without a time")
            << false << QList<int>{12, 15} << 2
            << QStringList{"12 10:00 =12/1", "15 10:01 =15/1", "H", "12 10:00 =12/2", "15 - =15/2?"};
        // The first print lost 21's line on the wire; the second, longer, holds it whole. A whole
        // line the first print lacks may be the memory's own: 21 is in doubt from it, never its
        // line silently a copy. It is one fault of the line, as a line the second print lacks
        // is: two lines proved outweigh it.
        const QStringList perse{"12 10:00", "21 10:00:30.00", "15 10:01", "33 10:02", "44 10:03"};
        QTest::newRow("the second print holds a whole line the first print lost")
            << false << QList<int>{12, 15, 21, 33, 44} << 2
            << QStringList{"12 10:00 =12/1", "15 10:01 =15/1", "33 10:02 =33/1", "44 10:03 =44/1", "H"} + perse
                   + QStringList{"12 10:04 =12/2", "15 10:04:30.00 =15/2", "21 10:05 =21/2?", "33 10:06 =33/2",
                                 "44 10:07 =44/2"};
        QTest::newRow("the second print holds a whole line the first print lost, three lines proved")
            << false << QList<int>{12, 15, 21, 33} << 2
            << QStringList{"12 10:00 =12/1", "15 10:01 =15/1", "33 10:02 =33/1", "H", "12 10:00",
                           "21 10:00:30.00 =21/1?", "15 10:01", "33 10:02", "12 10:04 =12/2", "15 10:04:30.00 =15/2",
                           "21 10:05 =21/2?", "33 10:06 =33/2"};
        // Numbers at the first switch only: the first print lost 21's start, so its arrival there
        // reads as the arrival of 12 (retired after its start). The second print holds the start:
        // 12 is in doubt from that arrival, not given it.
        QTest::newRow("first switch only, the second print holds a crew's first line the first print lost")
            << true << QList<int>{12, 15, 21} << 2
            << QStringList{"12 10:00 =12/1", "_ 10:03 =21/2?", "15 10:04 =15/1", "_ 10:05 =15/2", "H", "12 10:00",
                           "21 10:02 =21/1?", "_ 10:03", "15 10:04", "_ 10:05"};
        // The same, the line lost one without a number: 12's third line is not its second, and
        // the line lost may as well be 12's as another crew's first: 12 is in doubt from the
        // line after its first, which both prints hold before the lost one.
        QTest::newRow("first switch only, the second print holds a line without a number the first print lost")
            << true << QList<int>{12, 15} << 3
            << QStringList{"12 10:00 =12/1", "_ 10:02 =12/3?", "15 10:03 =15/1", "_ 10:04 =15/2", "_ 10:05 =15/3",
                           "H", "12 10:00", "_ 10:01 =12/2?", "_ 10:02", "15 10:03", "_ 10:04", "_ 10:05"};
        // A print stopped within a line, its first line lost, the next print's heading on the cut
        // line: the memory printed again, 12's first line the earlier print lacks.
        QTest::newRow("a print lost its first line and stopped within one, the heading after it")
            << false << QList<int>{12, 15, 21, 33, 44} << 2
            << QStringList{"15 10:01 =15/1", "21 10:02 =21/1", "33 10:03 =33/1", "44 10:04 =44/1", "/12 10:05", "H",
                           "12 10:00 =12/1?", "15 10:01", "21 10:02", "33 10:03", "44 10:04", "12 10:05 =12/2?",
                           "15 10:06 =15/2", "33 10:07 =33/2", "44 10:08 =44/2"};
        // The same with two lines proved, enough for the one line lost: 12 is in doubt from the
        // line its earlier print lacks; without the heading seen, that line would be taken for
        // the cut line's copy and 12 counted one short.
        QTest::newRow("a print lost its first line and stopped within one, the heading after it, two lines proved")
            << false << QList<int>{12, 15} << 4
            << QStringList{"12 10:01 =12/2?", "15 10:02 =15/1", "/15 10:03", "H", "12 10:00 =12/1?", "12 10:01",
                           "15 10:02", "15 10:03 =15/2", "12 10:04 =12/3?", "15 10:05 =15/3", "12 10:06 =12/4?"};
        // A noise line after the memory's first line, the print stopped within a line and the
        // next begun at once on it, without its heading: the memory's first line again, not a
        // copy of the noise line (crew 12 counted twice).
        QTest::newRow("a noise line after the first line, the print stopped within one, the next begun on it")
            << true << QList<int>{12} << 3
            << QStringList{"12 08:10:33.91 =12/1", "N", "_ 08:12:57.10 =12/2", "/_ 08:13:11.45", "12 08:10:33.91",
                           "_ 08:12:57.10", "_ 08:13:11.45 =12/3"};
        // The first print stopped within 21's line, the second, after its heading, with a line
        // of noise that reads nothing among the lines both hold: the noise is taken on trust, the
        // second print read against the first line for line, not shifted onto the noise.
        QTest::newRow("a noise line in the second print, the first stopped within a line")
            << false << QList<int>{12, 21} << 4
            << QStringList{"12 07:23:25.38 =12/1", "12 07:23:37.88 =12/2", "/21 07:23:43.39", "H", "12 07:23:25.38",
                           "N", "12 07:23:37.88", "21 07:23:43.39 =21/1"};
        // 15's first line damaged in the first print, still reading its time; the second print
        // lost 15's second line. That line, sixteen minutes after the damaged one, is no copy of it
        // that the second print leaves out: it is 15's second passage.
        QTest::newRow("the second print lost a line of a crew whose earlier line came damaged")
            << false << QList<int>{12, 15, 21, 33} << 3
            << QStringList{"12 10:00 =12/1", "!15 10:01 =15/1", "21 10:02 =21/1", "33 10:03 =33/1", "12 10:04 =12/2",
                           "15 10:17 =15/2", "21 10:18 =21/2", "33 10:19 =33/2", "12 10:20 =12/3", "15 10:25 =15/3",
                           "H", "12 10:00", "15 10:01", "21 10:02", "33 10:03", "12 10:04", "21 10:18", "33 10:19",
                           "12 10:20", "15 10:25"};
        // A line the second print lost is the memory's own, not a copy the earlier print sent
        // again of a damaged line before it: not of a noise line that reads no number of it (here
        // between two days, where no order places it), nor of a line that reads no time, where
        // the order of the times around it places the later line elsewhere.
        QTest::newRow("the second print lost a line some lines after a noise line")
            << false << QList<int>{12, 15, 21, 33} << 4
            << QStringList{"12 10:00 =12/1", "15 10:01 =15/1", "21 10:02 =21/1", "33 10:03 =33/1", "12 10:04 =12/2",
                           "15 10:05 =15/2", "21 10:06 =21/2", "33 10:07 =33/2", "N", "12 09:00 =12/3",
                           "15 09:01 =15/3", "21 09:02 =21/3", "33 09:03 =33/3", "12 09:04 =12/4", "15 09:05 =15/4",
                           "21 09:06 =21/4", "33 09:07 =33/4", "H", "12 10:00", "15 10:01", "21 10:02", "33 10:03",
                           "12 10:04", "15 10:05", "21 10:06", "33 10:07", "12 09:00", "21 09:02", "33 09:03",
                           "12 09:04", "15 09:05", "21 09:06", "33 09:07"};
        QTest::newRow("first switch only, the second print lost a line after a line that reads no time")
            << true << QList<int>{12, 15, 21} << 3
            << QStringList{"12 10:00 =12/1", "~_ 10:11 =12/2", "_ 10:22 =12/3", "15 10:33 =15/1", "_ 10:44 =15/2",
                           "_ 10:55 =15/3", "21 11:06 =21/1", "_ 11:17 =21/2", "_ 11:28 =21/3", "H", "12 10:00",
                           "_ 10:11", "_ 10:22", "15 10:33", "_ 10:55", "21 11:06", "_ 11:17", "_ 11:28"};
        // The line that reads no time begins the second day: the lost line is placed after the
        // day's first times, not where either day's order could put a copy of it.
        QTest::newRow("the second print lost a line after a second day's first line that reads no time")
            << false << QList<int>{12, 15} << 6
            << QStringList{"12 10:00 =12/1", "15 10:01 =15/1", "12 10:17 =12/2", "15 10:28 =15/2", "12 10:39 =12/3",
                           "15 10:46 =15/3", "~12 09:00 =12/4", "15 09:01 =15/4", "12 09:17 =12/5", "15 09:28 =15/5",
                           "12 09:39 =12/6", "15 09:46 =15/6", "H", "12 10:00", "15 10:01", "12 10:17", "15 10:28",
                           "12 10:39", "15 10:46", "12 09:00", "15 09:01", "15 09:28", "12 09:39", "15 09:46"};
        // Two damaged copies in the second print, each of the line before it: two faults, four
        // lines proved, one memory.
        QTest::newRow("two damaged copies in the second print")
            << false << QList<int>{12, 15, 21, 33} << 2
            << QStringList{"12 10:00 =12/1", "15 10:01 =15/1", "21 10:02 =21/1", "33 10:03 =33/1", "H", "12 10:00",
                           "!12 10:00", "15 10:01", "21 10:02", "!21 10:02", "33 10:03", "12 10:04 =12/2",
                           "15 10:05 =15/2", "21 10:06 =21/2", "33 10:07 =33/2"};
        // A second print that repeats every line of the run but in another order aligns with it
        // nowhere: no crew of the run is counted twice (21, retired after its start, would get
        // its start again as its arrival); each is in doubt from its first line.
        QTest::newRow("a second print repeating the run in another order")
            << false << QList<int>{12, 15, 21} << 2
            << QStringList{"12 10:00 =12/1?", "21 10:00:30.00 =21/1?", "15 10:01 =15/1?", "H", "21 10:00:30.00", "12 10:00",
                           "15 10:01", "12 10:02 =12/2?", "15 10:03 =15/2?"};
        // A print stopped after three lines, printed again with its first line damaged (its time
        // still read) and its third lost: no alignment is proved, but the second print repeats
        // most of the run, the damaged line by its time. Counted twice, crew 2 (retired after
        // its start) would get its start again as its arrival.
        QTest::newRow("a second print repeating a run with its first line damaged and its third lost")
            << false << QList<int>{1, 2, 3} << 2
            << QStringList{"1 10:00 =1/1?", "2 10:01 =2/1?", "3 10:02 =3/1?", "H", "!1 10:00", "2 10:01",
                           "1 10:03 =1/2?", "3 10:05 =3/2?"};
        // The first with no heading between the prints: a print started again at once.
        QTest::newRow("no heading, a second print repeating the run in another order")
            << false << QList<int>{12, 15, 21} << 2
            << QStringList{"12 10:00 =12/1?", "21 10:00:30.00 =21/1?", "15 10:01 =15/1?", "21 10:00:30.00", "12 10:00",
                           "15 10:01", "12 10:02 =12/2?", "15 10:03 =15/2?"};
        // Three prints with no heading, each longer than the one before and than a block sent
        // again reaches back: the third is read against the memory both earlier ones made up.
        const QStringList tre = Giro(35, 2);
        QTest::newRow("three prints with no heading") << false << DaUnoA(35) << 2
                                                      << Copia(tre.mid(0, 66)) + Copia(tre.mid(0, 68)) + tre;
        // Three prints, the last one's first line under another number at its very time: the
        // number changed in one print, the last print repeats the run under it. Counted as a
        // run of its own, crew 4 (absent) would get crew 1's two passages, named nowhere.
        QTest::newRow("a third print with the first line's number changed")
            << true << QList<int>{1, 2, 3, 4} << 2
            << QStringList{"1 09:55:28.84 =1/1?", "H", "1 09:55:28.84", "_ 09:56:26.77 =1/2?", "H",
                           "4 09:55:28.84 =4/1?", "_ 09:56:26.77", "3 09:58:35.41 =3/1", "_ 09:59:33.43 =3/2"};
        // The first day printed again with a damaged line just before the whole copy of its
        // last line, the second day after it: the first day's run ended at a heading, so its
        // second print goes on nowhere, and its last line is a copy, not crew 1's next passage
        // on the second day (in order there, before crew 4's).
        QTest::newRow("a closed run printed again, a damaged line before its last line's copy")
            << true << QList<int>{1, 4} << 4
            << QStringList{"1 10:00 =1/1", "_ 10:01 =1/2", "4 10:05 =4/1", "_ 10:06 =4/2", "H", "1 10:03 =1/3", "H",
                           "1 10:00", "_ 10:01", "4 10:05", "!_ 10:06", "_ 10:06", "H", "1 10:03", "4 10:10 =4/3",
                           "_ 10:11 =4/4"};
        // Two days without a heading between them, the print stopped three lines into the
        // second. Printed again with a line sent again at once and a changed copy within what
        // both prints hold, and going on: 15 (retired after its start) is given no second
        // passage by its line sent twice, which the print started again would put, in order,
        // before the lines it goes on with.
        QTest::newRow("a line sent twice where a print started again repeats the first")
            << false << QList<int>{12, 15, 21, 33} << 4
            << QStringList{"12 10:00 =12/1", "15 10:01 =15/1", "21 10:02 =21/1", "33 10:03 =33/1", "12 10:05 =12/2",
                           "21 10:07 =21/2", "33 10:08 =33/2", "12 09:30 =12/3", "21 09:32 =21/3", "33 09:34 =33/3",
                           "H", "12 10:00", "15 10:01", "15 10:01", "21 10:02", "21 10:02:00.01", "33 10:03", "12 10:05",
                           "21 10:07", "33 10:08", "12 09:30", "21 09:32", "33 09:34", "12 09:47 =12/4",
                           "21 09:49 =21/4", "33 09:51 =33/4"};
        // The second day's print stopped after two lines; printed again, its first line lost:
        // the print begins with a line without a number, which no print does, so its first line
        // was lost, and the line it begins with is crew 1's second of the day again, not a
        // passage of crew 1 (retired after it) on the third day.
        QTest::newRow("a print's first line lost, the print beginning without a number")
            << true << QList<int>{1, 8} << 6
            << QStringList{"1 10:00 =1/1", "_ 10:01 =1/2", "8 10:05 =8/1", "_ 10:06 =8/2", "H", "1 08:00 =1/3",
                           "_ 08:01 =1/4", "H", "1 10:00", "_ 10:01", "8 10:05", "_ 10:06", "H", "_ 08:01",
                           "8 08:10 =8/3", "_ 08:11 =8/4", "H", "8 07:00 =8/5", "_ 07:01 =8/6"};
        // Two days, each its own run after the closing text and heading: printed after one line,
        // then at once without a heading up to its closing text, then at once again. Read as the
        // closing text damaged, the third print would run on in the second day's run, and every
        // crew be set aside as through its switches twice.
        const QStringList primo{"1 08:00 =1/1", "2 08:02 =2/1", "2 08:02:45.00 =2/2", "3 08:04 =3/1",
                                "3 08:04:45.00 =3/2", "4 08:06 =4/1", "4 08:06:45.00 =4/2"};
        const QStringList secondo{"2 07:00 =2/3", "2 07:00:45.00 =2/4", "3 07:02 =3/3", "3 07:02:45.00 =3/4",
                                  "4 07:04 =4/3", "4 07:04:45.00 =4/4"};
        QTest::newRow("two days apart printed three times, the later prints without a heading")
            << false << DaUnoA(4) << 4
            << primo.mid(0, 1) + Copia(primo.mid(0, 1)) + primo.mid(1) + QStringList{"E", "H"} + secondo
                   + QStringList{"F"} + Copia(primo) + QStringList{"E", "H"} + Copia(secondo);
        // Three days with a heading each, the number at the first switch only: printed two lines
        // into the second day, then at once without a heading (two lines of the first day
        // again), then whole. The memory's first lines within the second day's run are a print
        // started again: counted there, crew 96 (retired after the second day) would get its
        // first day again on the second and the second on the third.
        const QStringList primoGiorno{"84 07:40:09.64 =84/1", "_ 07:40:19.16 =84/2", "96 07:41:42.87 =96/1",
                                      "_ 07:41:55.24 =96/2"};
        const QStringList secondoGiorno{"84 07:32:22.45 =84/3", "_ 07:33:51.41 =84/4", "96 07:35:19.94 =96/3",
                                        "_ 07:36:49.87 =96/4"};
        QTest::newRow("printed into the second day, again at once, then whole")
            << true << QList<int>{84, 96} << 6
            << primoGiorno + QStringList{"H"} + secondoGiorno.mid(0, 2) + Copia(primoGiorno.mid(0, 2))
                   + QStringList{"H"} + Copia(primoGiorno) + QStringList{"H"} + Copia(secondoGiorno.mid(0, 2))
                   + secondoGiorno.mid(2) + QStringList{"H", "84 08:12:50.23 =84/5", "_ 08:13:10.38 =84/6"};
        // The second day's last line at the time of day of the memory's first, the same crew's:
        // one line alike proves no print started again.
        QTest::newRow("a later day's last line as the memory's first")
            << false << QList<int>{12, 15} << 4
            << QStringList{"12 10:00 =12/1", "15 10:01 =15/1", "12 10:03 =12/2", "15 10:04 =15/2", "H",
                           "15 09:00 =15/3", "12 09:01 =12/3", "15 09:30 =15/4", "12 10:00 =12/4"};
        // The first print lost its first line, the second stopped after it, the third whole:
        // the memory's first line again after the second print's one line may be the line the
        // first print lost before it as much as a print started again. Nothing tells which:
        // every crew is told, none given a time of another switch.
        const QStringList senzaPrima{"33 07:08 =33/1?", "29 07:09 =29/1?", "78 07:10 =78/1?", "33 07:20 =33/2?",
                                     "29 07:21 =29/2?", "78 07:22 =78/2?"};
        QTest::newRow("the first print lost its first line, the second stopped after it")
            << false << QList<int>{29, 33, 78} << 2
            << senzaPrima.mid(1) + QStringList{"H"} + senzaPrima.mid(0, 1) + QStringList{"H"} + Copia(senzaPrima);
        // The first print lost the memory's first two lines (its capture began late) and was
        // stopped; printed again at once, whole: the second print's first lines come before the
        // first print's, by the order of the day, and its lines are the memory in its order.
        // Read after the first print's, crew 28 would get its first time on its third switch.
        const QStringList persePrima{"28 08:20:52.37", "97 08:21:38.90", "28 08:35:36.21", "28 08:19:14.30 =28/1",
                                     "97 08:20:01.11 =97/1", "28 08:20:52.37 =28/2", "97 08:21:38.90 =97/2",
                                     "28 08:35:36.21 =28/3", "97 08:36:24.11 =97/3"};
        QTest::newRow("a print started again holds first the memory's first lines the first print lost")
            << false << QList<int>{28, 97} << 3 << persePrima;
        // Or the second print lacking one line the first holds: that line keeps no place before
        // the second print's lines, so the second print is not the memory in its order.
        QStringList unaPersa = persePrima;
        unaPersa[1] = QStringLiteral("97 08:21:38.90 =97/2?");
        unaPersa.removeAt(6);
        unaPersa[3] = QStringLiteral("28 08:19:14.30 =28/1?");
        unaPersa[4] = QStringLiteral("97 08:20:01.11 =97/1?");
        unaPersa[5] = QStringLiteral("28 08:20:52.37 =28/2?");
        unaPersa[6] = QStringLiteral("28 08:35:36.21 =28/3?");
        unaPersa[7] = QStringLiteral("97 08:36:24.11 =97/3?");
        QTest::newRow("a print started again holds first the lines the first print lost, and lacks one")
            << false << QList<int>{28, 97} << 3 << unaPersa;
        // Or three lines lost before the first print's first: more than a print's first lines
        // damaged, the second print looked for further back over lines such as these.
        QTest::newRow("a print started again holds first three lines the first print lost")
            << false << QList<int>{28, 97} << 4
            << QStringList{"97 08:13:00.44", "28 08:20:00.55", "97 08:21:00.66", "28 08:10:00.11 =28/1",
                           "97 08:11:00.22 =97/1", "28 08:12:00.33 =28/2", "97 08:13:00.44 =97/2",
                           "28 08:20:00.55 =28/3", "97 08:21:00.66 =97/3", "28 08:30:00.77 =28/4",
                           "97 08:31:00.88 =97/4"};
        // Or four: the second print is not found three lines back, where the run so far would end
        // in one of them.
        QTest::newRow("a print started again holds first four lines the first print lost")
            << false << QList<int>{28, 97} << 4
            << QStringList{"28 08:13:00.44", "97 08:20:00.55", "28 08:21:00.66", "28 08:09:00.99 =28/1",
                           "97 08:10:00.11 =97/1", "28 08:11:00.22 =28/2", "97 08:12:00.33 =97/2",
                           "28 08:13:00.44 =28/3", "97 08:20:00.55 =97/3", "28 08:21:00.66 =28/4",
                           "97 08:30:00.77 =97/4"};
        // The same with a line a character off in one print: its time is in doubt, whichever.
        QStringList unaCambiata = persePrima;
        unaCambiata[2] = QStringLiteral("28 08:35:36.21 =28/3?");
        unaCambiata[7] = QStringLiteral("28 08:35:36.22");
        QTest::newRow("a print started again holds first the lines the first print lost, one a character off")
            << false << QList<int>{28, 97} << 3 << unaCambiata;
        // Or one line damaged in the second print: the first print's whole copy stands for it.
        QStringList unaGuasta = persePrima;
        unaGuasta[6] = QStringLiteral("!97 08:21:38.90 =97/2");
        QTest::newRow("a print started again holds first the lines the first print lost, one damaged")
            << false << QList<int>{28, 97} << 3 << unaGuasta;
        QTest::newRow("first switch only, a print started again holds first the memory's first lines the first print lost")
            << true << QList<int>{28, 97} << 3
            << QStringList{"_ 08:20:30.11", "97 08:21:38.90", "_ 08:22:10.45", "28 08:19:14.30 =28/1",
                           "_ 08:19:50.62 =28/2", "_ 08:20:30.11 =28/3", "97 08:21:38.90 =97/1",
                           "_ 08:22:10.45 =97/2", "_ 08:23:00.07 =97/3"};
        // A print stopped two lines into the second day's later half, started again at once, and
        // losing those two lines before going on: within the hour before the memory's first time
        // and after the first print's last, they are the second day's, not lines the first print
        // lost before its first.
        const QStringList primoDi4{"5 08:30:00.12 =5/1", "7 08:31:00.34 =7/1", "5 08:32:00.56 =5/2",
                                   "7 08:33:00.78 =7/2"};
        QTest::newRow("a print started again lost the two lines the first print stopped after, a day's")
            << false << QList<int>{5, 7} << 5
            << primoDi4
                   + QStringList{"5 07:40:00.21 =5/3", "7 07:45:00.43 =7/3", "5 07:50:00.65 =5/4?",
                                 "7 07:55:00.87 =7/4?"}
                   + Copia(primoDi4)
                   + QStringList{"5 07:40:00.21", "7 07:45:00.43", "5 08:05:00.19 =5/5?", "7 08:06:00.29 =7/5?"};
        // The same with the first print stopped two lines into the second day, which began two
        // hours earlier by the clock: lines before the first print's first but not within the
        // hour are no lines it lost before it.
        QTest::newRow("a print started again lost the second day's first two lines, hours earlier")
            << false << QList<int>{5, 7} << 4
            << primoDi4 + QStringList{"5 06:40:00.21 =5/3?", "7 06:45:00.43 =7/3?"} + Copia(primoDi4)
                   + QStringList{"5 06:50:00.19 =5/4?", "7 06:55:00.29 =7/4?"};
        // The first print, whole, lost the memory's first day; printed again, whole, after its
        // closing text: the day the second print holds before the one both hold comes first.
        const QStringList giornoPerso{"5 10:36:42.49 =5/1", "7 10:37:11.85 =7/1"};
        const QStringList giornoTenuto{"5 11:37:47.32 =5/2", "7 11:38:05.82 =7/2", "5 11:38:12.45 =5/3",
                                       "7 11:38:18.88 =7/3"};
        QTest::newRow("the first print lost the memory's first day, printed again whole after it")
            << false << QList<int>{5, 7} << 3
            << Copia(giornoTenuto) + QStringList{"E", "H"} + giornoPerso + QStringList{"H"} + giornoTenuto
                   + QStringList{"E"};
        // A second print that lost the first two lines and was stopped, then a third whole: the
        // second print's lines repeat the run's times, a print no alignment took, not lines the
        // first print lost before it. Which print is which no pair proves: every crew is told.
        QTest::newRow("after the closing text, a print lost the first two lines and was stopped, the third whole")
            << false << QList<int>{2, 3} << 2
            << QStringList{"3 08:07:34.68 =3/1?", "2 08:08:03.43 =2/1?", "2 08:10:32.37 =2/2?", "3 08:10:41.67 =3/2?",
                           "E", "H", "2 08:10:32.37", "3 08:10:41.67", "H", "3 08:07:34.68", "2 08:08:03.43",
                           "2 08:10:32.37", "3 08:10:41.67", "E"};
        // The same in one day: the second print stopped after the lines the first lost, the
        // third whole.
        const QStringList tenute{"5 10:58:10.84 =5/2", "7 11:00:13.77 =7/2", "5 11:21:52.93 =5/3",
                                 "7 11:22:47.16 =7/3"};
        QTest::newRow("the first print lost the memory's first lines, the second stopped after them, the third whole")
            << false << QList<int>{5, 7} << 3
            << Copia(tenute) + QStringList{"E", "H", "5 10:28:38.82 =5/1", "7 10:29:54.47 =7/1", "H", "5 10:28:38.82",
                                           "7 10:29:54.47"}
                   + tenute + QStringList{"E"};
        // Crew 12 through a switch of the second day at the very time of its first day's second
        // switch: two lines alike in the first print, two passages, and so in the second.
        const QStringList dueGiorni{"12 10:00 =12/1", "15 10:01 =15/1", "12 10:02 =12/2", "15 10:03 =15/2",
                                    "12 09:30 =12/3", "15 09:31:30.00 =15/3", "12 10:02 =12/4",
                                    "15 10:07:30.00 =15/4"};
        QTest::newRow("a crew at one time of day on two days, printed again")
            << false << QList<int>{12, 15} << 4 << dueGiorni + QStringList{"H"} + Copia(dueGiorni);
        QStringList senzaUna = Copia(dueGiorni);
        senzaUna.removeAt(1);
        QTest::newRow("a crew at one time of day on two days, printed again less a line, and on")
            << false << QList<int>{12, 15} << 6
            << dueGiorni + QStringList{"H"} + senzaUna
                   + QStringList{"12 10:08 =12/5", "15 10:09 =15/5", "12 10:10 =12/6", "15 10:11 =15/6"};
        // The first print lost the two lines before its last whole one and was cut within the
        // next, the second print holds them all: the second print going on past the whole line
        // it lacked (the cut line paired with a lost one) would read that line twice, and 2692,
        // short a passage, would take it again on its third switch.
        QTest::newRow("the first print lost the two lines before its last, cut within the next")
            << false << QList<int>{45, 93, 2692, 4078} << 3
            << QStringList{"2692 09:07:29.63 =2692/1", "93 09:11:18.22 =93/1", "4078 09:12:56.98 =4078/1",
                           "2692 10:11:15.95 =2692/2", "/93 10:11:15.99", "H", "2692 09:07:29.63", "93 09:11:18.22",
                           "4078 09:12:56.98", "45 09:17:10.73 =45/1?", "4078 10:11:14.79 =4078/2?",
                           "2692 10:11:15.95", "93 10:11:15.99 =93/2"};
        // Numbers at a crew's first switch only, each print lost a line the other holds, side by
        // side: nothing orders the two, so the line the first print lost may follow 1809's first
        // line as well as crew 1's last; 1809's next line is not counted on from its first.
        QTest::newRow("first switch only, each print lost one of two lines side by side")
            << true << QList<int>{1, 1809} << 3
            << QStringList{"1 07:59:54.19 =1/1", "_ 08:00:02.97 =1/2", "_ 08:00:22.21 =1/3",
                           "1809 08:01:44.44 =1809/1", "_ 08:01:58.22 =1809/3?", "H", "1 07:59:54.19",
                           "_ 08:00:02.97", "_ 08:00:22.21", "_ 08:01:55.78 =1809/2?", "_ 08:01:58.22"};
        // Numbers at a crew's first switch only, the first print stopped, lacking a line a
        // character off the one before it, which the print started again holds: a copy of that
        // line sent again changed, or crew 28's passage seconds later. 28 is in doubt after it.
        QTest::newRow("first switch only, a print started again holds a line a character off the one before")
            << true << QList<int>{28} << 5
            << QStringList{"28 10:01:03.72 =28/1", "_ 10:01:14.26 =28/2", "_ 10:01:37.15", "28 10:01:03.72",
                           "_ 10:01:14.26", "_ 10:01:19.26 =28/3?", "_ 10:01:37.15 =28/4?", "28 10:11:22.26 =28/5?"};
        // Numbers at a crew's first switch only, the first print lost a day's last line, crew
        // 1's passage, before the next day's heading: 1's lines of the next day are counted on
        // from its first, so are in doubt from the heading on.
        const QStringList giornoUno{"2 08:54 =2/1", "_ 08:56 =2/2", "1 08:57 =1/1", "_ 08:58 =1/2?"};
        const QStringList giornoDue{"2 09:05 =2/3", "_ 09:06 =2/4", "1 09:08 =1/3?", "_ 09:09 =1/4?"};
        QTest::newRow("first switch only, the first print lost a day's last line")
            << true << QList<int>{1, 2} << 4
            << giornoUno.mid(0, 3) + QStringList{"H"} + giornoDue + QStringList{"H"} + Copia(giornoUno)
                   + QStringList{"H"} + Copia(giornoDue);
        // Numbers at a crew's first switch only, the first print lost the two lines after its
        // first, the second print begins with that line again: the memory printed again, whose
        // line without a number the first print gives crew 85 and the second crew 8301.
        QTest::newRow("first switch only, the first print lost two lines after its first")
            << true << QList<int>{85, 8301} << 4
            << QStringList{"85 07:10:04.45 =85/1?", "_ 07:20:48.90 =8301/3?", "H", "85 07:10:04.45",
                           "8301 07:18:39.65 =8301/1", "_ 07:20:21.26 =8301/2", "_ 07:20:48.90"};
    }
    void ristampe() { VerificaVerita(); }

    // A print started again with no heading, two of its lines hit, then a block sent again from
    // the first of them, then going on past the first print's end: a line the second print
    // seems to lack comes again only in the block, after lines both prints hold, and does not
    // stop the print from going on. Every passage keeps its switch.
    void ripresaConBlocco()
    {
        QByteArray testo = "TAG HEUER CP520     \rMEMORY PRINT       \r";
        const QStringList prima{"0810 3418 01 08:37:08.65", "0811 3418 01 08:37:36.85", "0812 4764 01 08:37:39.81",
                                "0813 4764 01 08:39:19.79", "0814 3418 01 08:42:47.59", "0815 3418 01 08:42:50.43",
                                "0816 4764 01 08:44:24.03", "0817 4764 01 08:45:24.48", "0818 3418 01 09:32:28.87",
                                "0819 3418 01 09:33:12.27"};
        // The second print's 0815 lost a byte of its number, its 0818 gained one after its time.
        QStringList seconda;
        for (const QString &r : prima.mid(0, 9)) seconda << r + QStringLiteral("    ");
        seconda[5].remove(5, 1);
        seconda[8].insert(26, u'x');
        for (const QString &r : prima.mid(5) + QStringList{"0820 4764 01 09:33:31.04", "0821 3418 01 09:38:38.57",
                                                            "0822 3418 01 09:39:57.89"})
            seconda << r + QStringLiteral("    ");
        for (const QString &r : prima) testo += "T " + r.toLatin1() + "    \r";
        for (const QString &r : seconda) testo += "T " + r.toLatin1() + '\r';
        testo += "END OF MEMORY\r";
        QStringList vere{"3418/1/08:37:08:65", "3418/2/08:37:36:85", "3418/3/08:42:47:59", "3418/4/08:42:50:43",
                         "3418/5/09:32:28:87", "3418/6/09:33:12:27", "3418/7/09:38:38:57", "3418/8/09:39:57:89",
                         "4764/1/08:37:39:81", "4764/2/08:39:19:79", "4764/3/08:44:24:03", "4764/4/08:45:24:48",
                         "4764/5/09:33:31:04"};
        vere.sort();
        QCOMPARE(AssegnaTesto(testo, {3418, 4764}, 8, false, false).posati, vere);
    }

    // The memory printed again where a damaged line leaves its crew unread: judged by the truth
    // as a download is, a time staged where it is not its crew's names the crew where times are
    // set aside or in doubt, and a passage not staged is told.
    void ristampeDette_data()
    {
        ColonneVerita();
        // The first print lost 12's second line, the second print holds it in two halves (a line
        // end gained), the later half reading its time but no number: the memory's own line,
        // a damaged passage whose crew may be 12, not a copy of the line before it.
        QTest::newRow("the second print holds in two halves a line the first print lost")
            << false << QList<int>{12, 15} << 3
            << QStringList{"12 08:41:19.11 =12/1", "15 08:41:35.78 =15/1", "15 08:43:53.20 =15/2",
                           "12 08:45:00.00 =12/3", "15 08:46:00.00 =15/3", "H", "12 08:41:19.11", "15 08:41:35.78",
                           "|12 08:41:56.11 =12/2", "15 08:43:53.20", "12 08:45:00.00", "15 08:46:00.00"};
    }
    void ristampeDette()
    {
        QFETCH(bool, soloPrimo);
        QFETCH(QList<int>, equipaggi);
        QFETCH(int, pressostati);
        QFETCH(QStringList, righe);
        const Verita v = LeggiVerita(righe);
        Ristampata tutti;
        for (int n : equipaggi) tutti.toccati.insert(n);
        for (bool cp540 : {false, true}) {
            const Assegnato a = Assegna(v.stampa, equipaggi, pressostati, soloPrimo, cp540);
            const QString sbaglio = SbaglioRistampa(a, v, tutti);
            QVERIFY2(sbaglio.isEmpty(), qPrintable(QStringLiteral("%1 %2").arg(cp540 ? "CP540" : "CP520", sbaglio)));
        }
    }

    // A print stopped part way and started again, with one fault in the second print (see
    // Ristampata), judged by the truth: no time staged where it is not its crew's at that switch,
    // every crew with a passage not staged told, and every crew the fault cannot touch staged
    // whole. Neither print counts twice.
    void ristampaGuasta_data()
    {
        QTest::addColumn<bool>("soloPrimo");
        QTest::addColumn<bool>("contatore");
        QTest::addColumn<int>("equipaggi");
        QTest::addColumn<int>("pressostati");
        QTest::addColumn<int>("ritirato"); // switches of the last-but-one crew that retired
        QTest::addColumn<int>("fermata");  // lines of the first print
        QTest::addColumn<int>("guasto");
        QTest::addColumn<int>("dove");     // the second print's line it hits
        for (bool soloPrimo : {false, true})
            for (bool contatore : {false, true})
                for (const auto &[equipaggi, pressostati] : {std::pair{4, 2}, std::pair{6, 4}}) {
                    const QStringList campo = CampoRitirato(equipaggi, pressostati, 1, soloPrimo);
                    const int n = int(campo.size());
                    // After 1, 2 and 3 lines, after the retired crew's line, two lines short of the end.
                    int ritirata = 0;
                    while (!campo[ritirata++].endsWith(QStringLiteral("=%1/1").arg(equipaggi - 1))) {}
                    for (int fermata : QSet<int>{1, 2, 3, ritirata, n - 2})
                        for (int guasto = 0; guasto < int(Guasto::Quanti); ++guasto)
                            for (int dove : QSet<int>{0, fermata - 1, fermata, n - 1}) {
                                // A line lost or a number changed where only the second print
                                // holds the line is the fault of any one print: no alignment's.
                                if (dove >= fermata && (Guasto(guasto) == Guasto::Persa || Guasto(guasto) == Guasto::Numero))
                                    continue;
                                QTest::addRow("%s%s, %dx%d, stopped after %d, %s at %d",
                                              soloPrimo ? "first switch only" : "every line",
                                              contatore ? ", counted" : "", equipaggi, pressostati, fermata,
                                              NomiGuasto[guasto], dove)
                                    << soloPrimo << contatore << equipaggi << pressostati << 1 << fermata
                                    << guasto << dove;
                            }
                }
    }
    void ristampaGuasta()
    {
        QFETCH(bool, soloPrimo);
        QFETCH(bool, contatore);
        QFETCH(int, equipaggi);
        QFETCH(int, pressostati);
        QFETCH(int, ritirato);
        QFETCH(int, fermata);
        QFETCH(int, guasto);
        QFETCH(int, dove);
        const QStringList campo = CampoRitirato(equipaggi, pressostati, ritirato, soloPrimo);
        const Verita v = LeggiVerita(campo);
        for (bool cp540 : {false, true}) {
            const Ristampata r = Ristampa(campo, fermata, Guasto(guasto), dove, soloPrimo, cp540, contatore);
            const Assegnato a = AssegnaTesto(r.testo, DaUnoA(equipaggi), pressostati, soloPrimo, cp540, Imposto45);
            const char *const stampante = cp540 ? "CP540" : "CP520";
            // What is staged wrong or not staged is told, and only of a crew the fault may touch.
            const auto giudica = [&](const QStringList &da, const QStringList &in, const char *come) {
                for (const QString &p : da) {
                    if (in.contains(p)) continue;
                    const int num = p.section(u'/', 0, 0).toInt();
                    const QString dove = QStringLiteral("%1 %2 %3 (staged %4)").arg(stampante, come, p, a.posati.join(u' '));
                    QVERIFY2(a.detti.contains(num), qPrintable(dove + QStringLiteral(", untold")));
                    QVERIFY2(r.toccati.contains(num), qPrintable(dove));
                }
            };
            giudica(a.posati, v.posati, "staged wrong");
            if (QTest::currentTestFailed()) return;
            giudica(v.posati, a.posati, "not staged");
            if (QTest::currentTestFailed()) return;
        }
    }

    // A CP520 print stopped part way and started again with no heading: the second print's first
    // line straight after the first print's last. A memory of one to three days without a heading
    // between them (see GiorniRitirato) of 4 crews, stopped after 1, 2 or k lines or 1, 2 or 4
    // lines into the second day, or of 24 crews stopped 4 lines into the second day or two lines
    // short of the end (a first print longer than a block sent again reaches back); clean or with
    // one fault in the second print (see Ristampata).
    // Clean, the truth is staged whole and no crew is named. With the fault, a time staged where
    // it is not its crew's names the crew where times are set aside or in doubt (short of
    // passages is not enough: so is the retired crew given its own earlier times again), a
    // passage not staged is told, and either only of a crew the fault may touch.
    void ristampaSenzaTesta_data()
    {
        QTest::addColumn<bool>("soloPrimo");
        QTest::addColumn<bool>("contatore");
        QTest::addColumn<int>("equipaggi");
        QTest::addColumn<int>("giorni");
        QTest::addColumn<int>("fermata"); // lines of the first print
        QTest::addColumn<int>("guasto");  // Guasto::Quanti: none
        QTest::addColumn<int>("dove");    // the second print's line it hits
        for (bool soloPrimo : {false, true})
            for (bool contatore : {false, true})
                for (int equipaggi : {4, 24})
                for (int giorni = 1; giorni <= 3; ++giorni) {
                    const QStringList campo = GiorniRitirato(equipaggi, giorni, soloPrimo);
                    const int n = int(campo.size());
                    int secondo = 0; // the second day's first line
                    while (secondo < n && !campo[secondo].endsWith(u'3')) ++secondo;
                    QList<int> fermate{n - 2};
                    if (equipaggi == 4) fermate << 1 << 2 << std::min(secondo, n) - 2;
                    if (giorni > 1) fermate << secondo + 4;
                    if (giorni > 1 && equipaggi == 4) fermate << secondo + 1 << secondo + 2;
                    for (int fermata : fermate)
                        for (int guasto = 0; guasto <= int(Guasto::Quanti); ++guasto)
                            for (int dove : QSet<int>{0, fermata - 1, fermata, n - 1}) {
                                if (guasto == int(Guasto::Quanti) && dove > 0) continue;
                                // A line lost or a number changed where only the second print
                                // holds the line is the fault of any one print: no alignment's.
                                if (dove >= fermata && (Guasto(guasto) == Guasto::Persa || Guasto(guasto) == Guasto::Numero))
                                    continue;
                                QTest::addRow("%s%s, %d crews, %d days, stopped after %d, %s at %d",
                                              soloPrimo ? "first switch only" : "every line",
                                              contatore ? ", counted" : "", equipaggi, giorni, fermata,
                                              guasto < int(Guasto::Quanti) ? NomiGuasto[guasto] : "clean", dove)
                                    << soloPrimo << contatore << equipaggi << giorni << fermata << guasto << dove;
                            }
                }
    }
    void ristampaSenzaTesta()
    {
        QFETCH(bool, soloPrimo);
        QFETCH(bool, contatore);
        QFETCH(int, equipaggi);
        QFETCH(int, giorni);
        QFETCH(int, fermata);
        QFETCH(int, guasto);
        QFETCH(int, dove);
        const QStringList campo = GiorniRitirato(equipaggi, giorni, soloPrimo);
        const Verita v = LeggiVerita(campo);
        const Ristampata r = Ristampa(campo, fermata, Guasto(guasto), dove, soloPrimo, false, contatore, false);
        const Assegnato a = AssegnaTesto(r.testo, DaUnoA(equipaggi), 2 * giorni, soloPrimo, false, Imposto45);
        if (Guasto(guasto) == Guasto::Quanti) {
            const QString posati = a.posati.join(u' ');
            QVERIFY2(a.posati == v.posati, qPrintable(QStringLiteral("staged %1").arg(posati)));
            QVERIFY2(a.nominati.isEmpty(), qPrintable(QStringLiteral("named %1").arg(Elenco(a.nominati))));
            return;
        }
        const QString sbaglio = SbaglioRistampa(a, v, r);
        QVERIFY2(sbaglio.isEmpty(), qPrintable(sbaglio));
    }

    // Of 2 or 4 crews, the last but one retired after its start (crew 1 of 2 retires first), a
    // print stopped after a line or two (or k: just after the retired crew's only line), or a
    // line or two into a second day without a heading, and printed again with or without a
    // heading, one fault in the lines both prints hold: a CP520 with or without a counter of its
    // lines, a CP540 with a counting sequence or with its finer decimals, or with neither. A
    // number changed becomes an absent crew's (one more than run): counted twice, it would get
    // crew 1's times untold, as the retired crew would get its start again as its arrival.
    // Judged by the truth as ristampaSenzaTesta: a time staged
    // wrong names its crew where times are set aside or in doubt, a passage not staged is told,
    // either only of a crew the fault may touch.
    // What no evidence decides is left out (see Lasciata).
    void ristampaBreve_data()
    {
        QTest::addColumn<bool>("cp540");
        QTest::addColumn<int>("equipaggi");
        QTest::addColumn<int>("segno"); // 0 none, 1 a counter, 2 a CP540's finer decimals
        QTest::addColumn<bool>("soloPrimo");
        QTest::addColumn<bool>("testa");
        QTest::addColumn<int>("giorni");
        QTest::addColumn<int>("fermata");
        QTest::addColumn<int>("guasto");
        QTest::addColumn<int>("dove");
        const char *const segni[] = {"", ", counted", ", finer decimals"};
        for (bool cp540 : {false, true})
            for (int segno = 0; segno <= (cp540 ? 2 : 1); ++segno)
                for (bool soloPrimo : {false, true})
                    for (bool testa : {false, true})
                        for (int giorni = 1; giorni <= 2; ++giorni)
                        for (int equipaggi : {2, 4}) {
                            const QStringList campo = GiorniRitirato(equipaggi, giorni, soloPrimo);
                            int secondo = 0; // the second day's first line
                            while (secondo < campo.size() && !campo[secondo].endsWith(u'3')) ++secondo;
                            int ritirata = 0; // just after the retired crew's only line
                            while (!campo[ritirata++].endsWith(QStringLiteral("=%1/1").arg(equipaggi - 1))) {}
                            const QList<int> fermate = giorni == 1 ? QList<int>{1, 2, 3, ritirata}
                                                                   : QList<int>{secondo + 1, secondo + 2};
                            for (int fermata : QSet<int>(fermate.cbegin(), fermate.cend()))
                                if (fermata < campo.size())
                                for (int guasto = 0; guasto < int(Guasto::Quanti); ++guasto)
                                    for (int dove : QSet<int>{0, fermata - 1}) {
                                        if (Lasciata(Guasto(guasto), dove, fermata, segno, testa)) continue;
                                        QTest::addRow("%s%s, %d crews, %s, %s, %d days, stopped after %d, %s at %d",
                                                      cp540 ? "CP540" : "CP520", segni[segno], equipaggi,
                                                      soloPrimo ? "first switch only" : "every line",
                                                      testa ? "heading" : "no heading", giorni, fermata,
                                                      NomiGuasto[guasto], dove)
                                            << cp540 << equipaggi << segno << soloPrimo << testa << giorni << fermata << guasto
                                            << dove;
                                    }
                        }
    }
    void ristampaBreve()
    {
        QFETCH(bool, cp540);
        QFETCH(int, equipaggi);
        QFETCH(int, segno);
        QFETCH(bool, soloPrimo);
        QFETCH(bool, testa);
        QFETCH(int, giorni);
        QFETCH(int, fermata);
        QFETCH(int, guasto);
        QFETCH(int, dove);
        QStringList campo = GiorniRitirato(equipaggi, giorni, soloPrimo);
        if (segno == 2) campo = ConDecimali(campo);
        const Verita v = LeggiVerita(campo);
        const Ristampata r = Ristampa(campo, fermata, Guasto(guasto), dove, soloPrimo, cp540, segno == 1, testa,
                                      equipaggi + 1);
        const Assegnato a = AssegnaTesto(r.testo, DaUnoA(equipaggi + 1), 2 * giorni, soloPrimo, cp540, Imposto45);
        const QString sbaglio = SbaglioRistampa(a, v, r);
        QVERIFY2(sbaglio.isEmpty(), qPrintable(sbaglio));
    }

    // The same over random fields: 2 to 6 crews, one day of 2 or 4 switches (the last crew but
    // one retired after 1 to 3 of them) or two days without a heading, tests driven in 30 to 90
    // s from between 08:00 and 09:00 (to the hundredth: round times a character apart would
    // read as copies that no print proves), the printer and its marks, the stop (after 1, 2 or 3 lines,
    // just after the retired crew's last line, 1 or 2 lines into the second day), the heading or
    // none, the fault and the line both prints hold that it hits, a number changed into the next
    // crew's or an absent one's, all drawn. Invariant (see SbaglioRistampa): no time staged
    // wrong unless its crew is named where times are set aside or in doubt, no passage left
    // unstaged unless its crew is told, either only of a crew the fault may touch. What no
    // evidence decides is left out as in ristampaBreve.
    void ristampaBreveCasuale()
    {
        std::mt19937 caso(7601);
        const auto tra = [&caso](int da, int a) { return std::uniform_int_distribution<int>(da, a)(caso); };
        int provate = 0;
        for (int seme = 0; seme < 3000; ++seme) {
            const bool cp540 = tra(0, 1), soloPrimo = tra(0, 1), testa = tra(0, 1);
            const int segno = tra(0, cp540 ? 2 : 1), equipaggi = tra(2, 6), giorni = tra(1, 2);
            const int pressostati = giorni == 1 ? 2 * tra(1, 2) : 4;
            const int netto = tra(3000, 9000), inizio = 8 * 360000 + tra(0, 359999);
            QStringList campo = giorni == 1
                                    ? CampoRitirato(equipaggi, pressostati, tra(1, pressostati - 1), soloPrimo, netto, inizio)
                                    : GiorniRitirato(equipaggi, 2, soloPrimo, inizio, netto);
            if (segno == 2) campo = ConDecimali(campo);
            const qsizetype n = campo.size();
            QList<int> fermate{1, 2, 3};
            int dopoRitirata = 0; // just after the retired crew's last line
            for (qsizetype k = 0; k < n; ++k)
                if (campo[k].section(QStringLiteral(" ="), 1).section(u'/', 0, 0).toInt() == equipaggi - 1)
                    dopoRitirata = int(k) + 1;
            fermate << dopoRitirata;
            if (giorni == 2) {
                int secondo = 0;
                while (secondo < n && !campo[secondo].endsWith(u'3')) ++secondo;
                fermate << secondo + 1 << secondo + 2;
            }
            const int fermata = fermate[tra(0, int(fermate.size()) - 1)], guasto = tra(0, int(Guasto::Quanti) - 1);
            const int dove = tra(0, fermata - 1), numero = tra(0, 1) ? equipaggi + 1 : 0;
            if (fermata >= n || Lasciata(Guasto(guasto), dove, fermata, segno, testa)) continue;
            const Verita v = LeggiVerita(campo);
            const Ristampata r = Ristampa(campo, fermata, Guasto(guasto), dove, soloPrimo, cp540, segno == 1, testa,
                                          numero);
            const Assegnato a = AssegnaTesto(r.testo, DaUnoA(equipaggi + 1), pressostati, soloPrimo, cp540, Imposto45);
            const QString sbaglio = SbaglioRistampa(a, v, r);
            QVERIFY2(sbaglio.isEmpty(), qPrintable(QStringLiteral("case %1 (%2%3, %4, %5, %6 crews, %7 days, stopped after "
                                                                  "%8, %9 at %10): %11")
                                                       .arg(seme)
                                                       .arg(cp540 ? "CP540" : "CP520", QString::number(segno),
                                                            soloPrimo ? "first switch only" : "every line",
                                                            testa ? "heading" : "no heading")
                                                       .arg(equipaggi)
                                                       .arg(giorni)
                                                       .arg(fermata)
                                                       .arg(NomiGuasto[guasto])
                                                       .arg(dove)
                                                       .arg(sbaglio)));
            ++provate;
        }
        qInfo("%d downloads", provate);
        QVERIFY(provate > 2000);
    }

    // A line cut in two by a line end gained in a later print, where an earlier print stopped
    // just after it (or, of three prints, the middle one's first line): the halves are that line
    // again, and the print goes on after it with the crew it left. So are two noise fragments in
    // its place, and a line cut in two is no copy the first print holds. Judged by the truth: nothing
    // staged where it is not its crew's at that switch unless the crew is named where times are
    // set aside (a crew only short of passages is not), nor any passage left unstaged untold.
    void ristampaSpezzata_data()
    {
        QTest::addColumn<bool>("soloPrimo");
        QTest::addColumn<int>("fermata"); // lines of the first print
        QTest::addColumn<int>("stampe");  // prints; the cut line is the second print's
        QTest::addColumn<int>("dove");    // the line cut
        QTest::addColumn<int>("taglio");  // where in the line
        QTest::addColumn<int>("equipaggi");
        QTest::addColumn<int>("forma"); // 0 cut; 1 the line dropped, two noise fragments in its place;
                                        // 2 the first print whole with a changed copy of the line
                                        // before dove, the second stopped after the cut line dove
        // Of two crews, the first retires after the two lines the first print holds: counted
        // twice, it would look whole.
        for (bool soloPrimo : {false, true})
            for (const auto &[fermata, stampe, dove, equipaggi] :
                 {std::tuple{3, 2, 2, 4}, std::tuple{5, 2, 4, 4}, std::tuple{2, 3, 0, 4}, std::tuple{2, 3, 0, 2}}) {
                for (int taglio : {5, 9, 12, 18, 24})
                    QTest::addRow("%s, %d crews, stopped after %d, %d prints, line %d cut at %d",
                                  soloPrimo ? "first switch only" : "every line", equipaggi, fermata, stampe, dove,
                                  taglio)
                        << soloPrimo << fermata << stampe << dove << taglio << equipaggi << 0;
                for (int d = 0; d < (stampe == 3 ? 1 : fermata); ++d)
                    QTest::addRow("%s, %d crews, stopped after %d, %d prints, line %d dropped for two fragments",
                                  soloPrimo ? "first switch only" : "every line", equipaggi, fermata, stampe, d)
                        << soloPrimo << fermata << stampe << d << 0 << equipaggi << 1;
            }
        for (bool soloPrimo : {false, true})
            for (int dove = 1; dove < 12; ++dove)
                QTest::addRow("%s, a changed copy before line %d, the second print stopped after it cut",
                              soloPrimo ? "first switch only" : "every line", dove)
                    << soloPrimo << 0 << 2 << dove << 12 << 4 << 2;
    }
    void ristampaSpezzata()
    {
        QFETCH(bool, soloPrimo);
        QFETCH(int, fermata);
        QFETCH(int, stampe);
        QFETCH(int, dove);
        QFETCH(int, taglio);
        QFETCH(int, equipaggi);
        QFETCH(int, forma);
        // The last crew but one retires on the first day; the second day, after a heading, an
        // hour earlier by the clock, gives every crew still running lines the print goes on with.
        QStringList campo = CampoRitirato(equipaggi, 4, 2, soloPrimo) + QStringList{QStringLiteral("H")};
        for (QString riga : CampoRitirato(equipaggi, 2, 2, soloPrimo)) {
            const int c = riga.section(QStringLiteral(" ="), 1).section(u'/', 0, 0).toInt();
            if (c == equipaggi - 1) continue;
            const int s = riga.section(u'/', -1).toInt() + 4;
            riga = riga.section(QStringLiteral(" ="), 0, 0).replace(QStringLiteral(" 08:"), QStringLiteral(" 07:"))
                   + QStringLiteral(" =%1/%2").arg(c).arg(s);
            campo << riga;
        }
        if (forma == 2) campo = CampoRitirato(equipaggi, 4, 2, soloPrimo);
        const Verita v = LeggiVerita(campo);
        for (bool cp540 : {false, true}) {
            const QByteArray fine = cp540 ? RigaConSommaCP540("DE 07") : QByteArray("END OF MEMORY");
            const qsizetype lunga = cp540 ? 43 : 31;
            QByteArray seconda = StampaConContatore(Copia(stampe == 3 ? campo.mid(0, fermata + 2) : campo), cp540, false);
            const qsizetype testa = StampaConContatore({}, cp540, false).size() - fine.size();
            const QByteArray finale = cp540 ? "\r\n" : "\r";
            if (forma == 1) seconda.replace(testa + dove * lunga, lunga, "x#7Q?" + finale + "Z%3k!" + finale);
            else seconda.insert(testa + dove * lunga + taglio, finale);
            QByteArray testo = StampaConContatore(Copia(campo.mid(0, fermata)), cp540, false) + seconda;
            if (forma == 2) {
                QStringList prima = Copia(campo);
                QString orario = prima[dove - 1].section(u' ', 1, 1);
                orario[10] = QChar(u'0' + (orario[10].digitValue() + 1) % 10);
                prima.insert(dove, QStringLiteral("^ ") + orario);
                QByteArray ferma = StampaConContatore(Copia(campo.mid(0, dove + 1)), cp540, false);
                ferma.insert(testa + dove * lunga + taglio, finale);
                testo = StampaConContatore(prima, cp540, false) + ferma;
            }
            if (stampe == 3) testo += StampaConContatore(Copia(campo), cp540, false);
            GiudicaSmessi(AssegnaTesto(testo, DaUnoA(equipaggi), 6, soloPrimo, cp540, Imposto45), v.posati, cp540);
            if (QTest::currentTestFailed()) return;
        }
    }

    // A print stopped and started again with no heading, a noise fragment between the first
    // print's last line and the second print: no line of the memory, so the lines after the
    // copies go on with the crew the first print left. After a heading, a lone fragment where the
    // print goes on (noise, or what is left of a line of another crew) leaves the lines without
    // a number after it to nobody: the crew before may own them, and is in doubt; and the crew
    // before is the one the first print left, whatever copies stand between. Judged as
    // ristampaSpezzata. The memory's bytes as the line gave them; the truth as staged,
    // "crew/switch/time".
    void ristampaConRumore_data()
    {
        QTest::addColumn<QByteArray>("testo");
        QTest::addColumn<int>("pressostati");
        QTest::addColumn<QStringList>("verita");
        QTest::newRow("stopped after 1 line, first switch only")
            << QByteArray("T 0000    1 01  8:12:29.90    \rTB\x7f\x7f""0ZB:72 \x7f""7\r"
                          "T 0000    1 01  8:12:29.90    \rT 0000      02  8:12:47.14    \r"
                          "T 0000      01  8:12:51.65    \rT 0000      02  8:13:29.87    \r"
                          "T 0000   10 01  8:30:44.04    \rT 0000    1 01  8:18:57.69    \r"
                          "T 0000      02  8:19:43.84    \rEND OF MEMORY\r")
            << 6 << QStringList{"1/1/08:12:29:90", "1/2/08:12:47:14", "1/3/08:12:51:65", "1/4/08:13:29:87",
                           "1/5/08:18:57:69", "1/6/08:19:43:84", "10/1/08:30:44:04"};
        QTest::newRow("stopped after 2 lines, first switch only")
            << QByteArray("T 0000    1 01  8:17:24.44    \rT 0000      02  8:18:02.18    \r"
                          "661\xff""8 \x7f\x01\x01Z03\x7f""6\rT 0000    1 01  8:17:24.44    \r"
                          "T 0000      02  8:18:02.18    \rT 0000      01  8:18:05.31    \r"
                          "T 0000      02  8:18:44.71    \rT 0000    1 01  8:05:19.69    \r"
                          "T 0000      02  8:05:54.40    \rT 0000      01  8:06:01.84    \r"
                          "T 0000      02  8:06:45.88    \rEND OF MEMORY\r")
            << 8 << QStringList{"1/1/08:17:24:44", "1/2/08:18:02:18", "1/3/08:18:05:31", "1/4/08:18:44:71",
                           "1/5/08:05:19:69", "1/6/08:05:54:40", "1/7/08:06:01:84", "1/8/08:06:45:88"};
        // Three prints without a heading, counted: the second started again one line before the
        // first print's first and stopped, the third whole. The line counted before the first
        // print's first comes again in the third: no memory in its order, and every crew is
        // told or placed right.
        QTest::newRow("three prints, the second started one line before the first's first, counted")
            << QByteArray("T 0003      13 08:20:12.49    \rT 0004   10 11 08:21:51.51    \r"
                          "T 0005      12 08:22:57.61    \rT 0006      13 08:24:03.58    \r"
                          "T 0007      14 08:25:12.60    \rT 0002      12 08:19:09.93    \r"
                          "T \x11""003      13 08:20:12.49    \rT 0004   10 11 08:21:51.51    \r"
                          "T 0005      12 08:22:57.61    \rT 0001    1 11 08:18:03.09    \r"
                          "T 0002      12 08:19:09.93    \rT 0003      13 08:20:12.49    \r"
                          "T 0004   10 11 08:21:51.51    \rT 0005      12 08:22:57.61    \r"
                          "T 0006      13 08:24:03.58    \rT 0007      14 08:25:12.60    \rEND OF MEMORY\r")
            << 4 << QStringList{"1/1/08:18:03:09", "1/2/08:19:09:93", "1/3/08:20:12:49", "10/1/08:21:51:51",
                           "10/2/08:22:57:61", "10/3/08:24:03:58", "10/4/08:25:12:60"};
        const QByteArray testa("TAG HEUER CP520     \rMEMORY PRINT       \r");
        // The first print's capture began within the first day's last line and lost the day; the
        // memory printed again after the closing text, whole, the heading between the days: the
        // first day comes first, and the piece of its line stays a damaged line.
        QTest::newRow("the first print lost the first day but a piece of its last line")
            << testa + QByteArray("2 08:11:26.51    \rT 0000    1 13 07:11:24.80    \rT 0000      14 07:12:27.95    \r"
                                  "END OF MEMORY\rT 0000    1 11 08:10:18.11    \rT 0000      12 08:11:26.51    \r")
                   + testa + QByteArray("T 0000    1 13 07:11:24.80    \rT 0000      14 07:12:27.95    \rEND OF MEMORY\r")
            << 4 << QStringList{"1/1/08:10:18:11", "1/2/08:11:26:51", "1/3/07:11:24:80", "1/4/07:12:27:95"};
        QTest::newRow("stopped after 1 line, a heading, noise where the print goes on")
            << testa + "T 0001    1 01  8:12:29.90    \r" + testa
                   + "T 0001    1 01  8:12:29.90    \rT 0002      02  8:12:47.14    \r"
                     "T 0003      01  8:12:51.65    \rB6B9X.85A\rT 0004      02  8:13:29.87    \r"
                     "T 0005   10 01  8:30:44.04    \r"
                   + testa + "T 0006    1 01  8:05:19.69    \rT 0007      02  8:05:54.40    \rEND OF MEMORY\r"
            << 6 << QStringList{"1/1/08:12:29:90", "1/2/08:12:47:14", "1/3/08:12:51:65", "1/4/08:13:29:87",
                           "10/1/08:30:44:04", "1/5/08:05:19:69", "1/6/08:05:54:40"};
        QTest::newRow("stopped after 2 lines, a heading, the second line's copy cut in two")
            << testa + "T 0001    1 01  8:16:38.11    \rT 0002   10 01  8:17:35.25    \r" + testa
                   + "T 0001    1 01  8:16:38.11    \rT 0002   10\r01  8:17:35.25    \r"
                     "T 0003      02  8:18:12.48    \rT 0004      01  8:18:19.47    \r"
                   + testa + "T 0005   10 01  8:11:36.35    \rT 0006      02  8:11:49.34    \r"
                     "T 0007      01  8:11:51.95    \rEND OF MEMORY\r"
            << 6 << QStringList{"1/1/08:16:38:11", "10/1/08:17:35:25", "10/2/08:18:12:48", "10/3/08:18:19:47",
                           "10/4/08:11:36:35", "10/5/08:11:49:34", "10/6/08:11:51:95"};
    }
    void ristampaConRumore()
    {
        QFETCH(QByteArray, testo);
        QFETCH(int, pressostati);
        QFETCH(QStringList, verita);
        GiudicaSmessi(AssegnaTesto(testo, {1, 10}, pressostati, true, false, Imposto45), verita, false);
    }

    // With the number at the first switch only, a step back after which two crews begun before
    // it begin again is a second day, however short the step: one changed time explains no crew
    // beginning again. A crew's number again after its own line continues it.
    void giorniSoloPrimo_data()
    {
        QTest::addColumn<bool>("soloPrimo");
        QTest::addColumn<QStringList>("righe");
        QTest::addColumn<QList<int>>("serie");
        const QStringList primo{"12 10:00:00.00", "_ 10:00:10.00", "15 10:00:20.00", "_ 10:00:30.00"};
        const QList<int> due{0, 0, 0, 0, 1, 1, 1, 1}, uno(8, 0);
        const QStringList secondo{"12 10:00:25.00", "_ 10:00:35.00", "15 10:00:45.00", "_ 10:00:55.00"};
        QTest::newRow("two crews begun again after a step back shorter than a step")
            << true << primo + secondo << due;
        QTest::newRow("every line numbered: the order alone, one time changed")
            << false << primo + secondo << uno;
        QTest::newRow("one crew begun again")
            << true << primo + QStringList{"12 10:00:25.00", "_ 10:00:35.00", "_ 10:00:45.00", "_ 10:00:55.00"}
            << uno;
        QTest::newRow("a crew's number again after its own line continues it")
            << true << primo + QStringList{"15 10:00:25.00", "_ 10:00:35.00", "12 10:00:45.00", "_ 10:00:55.00"}
            << uno;
        // The stretch after the step ends at the next step back.
        QTest::newRow("the second crew begun again after another step back")
            << true
            << primo + QStringList{"12 10:00:25.00", "_ 10:00:35.00", "_ 10:00:32.00", "15 10:00:45.00", "_ 10:00:55.00"}
            << QList<int>(9, 0);
        // Without a step back: the crews that gave the run's count of lines beginning again in the
        // run's order, two in a row in an ordered stretch, begin a second day; nothing less does.
        const QStringList dopo{"12 10:11:10.00", "_ 10:11:20.00", "15 10:11:30.00", "_ 10:11:40.00"};
        QTest::newRow("two crews begun again later, in the run's order") << true << primo + dopo << due;
        // Four lines after the first day's that begin no second one.
        const auto nessuno = [&](const char *nome, bool soloPrimo, const QStringList &righe) {
            QTest::newRow(nome) << soloPrimo << primo + righe << uno;
        };
        nessuno("two crews begun again later, every line numbered: no day", false,
                {"12 10:11:10.00", "12 10:11:20.00", "15 10:11:30.00", "15 10:11:40.00"});
        nessuno("one crew begun again later, then one not begun before", true,
                {"12 10:11:10.00", "_ 10:11:20.00", "21 10:11:30.00", "_ 10:11:40.00"});
        QTest::newRow("two crews begun again later, not in the run's order")
            << true
            << primo + QStringList{"21 10:00:40.00", "_ 10:00:50.00", "15 10:11:10.00", "_ 10:11:20.00",
                                   "12 10:11:30.00", "_ 10:11:40.00"}
            << QList<int>(10, 0);
        // Crew 15's number began two stretches (a first attempt of a line, then one more): what
        // it counts says nothing, and it beginning a third time with the crew after it is no day.
        QTest::newRow("a crew begun twice in the run begun again with the crew after it")
            << true
            << QStringList{"15 10:00:00.00", "12 10:00:10.00", "_ 10:00:20.00", "15 10:00:30.00", "21 10:00:40.00",
                           "_ 10:00:50.00", "15 10:11:10.00", "_ 10:11:20.00", "21 10:11:30.00", "_ 10:11:40.00"}
            << QList<int>(10, 0);
        nessuno("two crews begun again later, a step back between them", true,
                {"12 10:11:10.00", "_ 10:11:00.00", "15 10:11:30.00", "_ 10:11:40.00"});
        nessuno("two crews begun again later, a step back as the second begins", true,
                {"12 10:11:10.00", "_ 10:11:20.00", "15 10:11:15.00", "_ 10:11:40.00"});
        // A first attempt of one line: the crew had not given the run's count.
        QTest::newRow("the first crew begun again after one line of the run's two")
            << true
            << QStringList{"12 10:00:00.00", "15 10:00:20.00", "_ 10:00:30.00", "12 10:11:10.00", "_ 10:11:20.00",
                           "15 10:11:30.00", "_ 10:11:40.00"}
            << QList<int>(7, 0);
        QTest::newRow("the second crew begun again after one line of the run's two")
            << true
            << QStringList{"12 10:00:00.00", "_ 10:00:10.00", "15 10:00:20.00", "12 10:11:10.00", "_ 10:11:20.00",
                           "15 10:11:30.00", "_ 10:11:40.00"}
            << QList<int>(7, 0);
        // A crew with a line more than the others and no number again (a copy no pair proved)
        // sets the run's count: the crews with fewer have not finished it, nothing is split that
        // would hide the crew's line too many.
        QTest::newRow("a crew with a line more than the others, no number again")
            << true
            << QStringList{"12 10:00:00.00", "_ 10:00:10.00", "_ 10:00:10.05", "15 10:00:20.00", "_ 10:00:30.00"}
                   + dopo
            << QList<int>(9, 0);
        // A crew whose number began a second stretch (a first attempt, then its run) is left out
        // of the count: it is named for its two starts, the day after it still found.
        QTest::newRow("a crew started again in the first day, then two crews begun again later")
            << true
            << QStringList{"12 10:00:00.00", "_ 10:00:10.00", "21 10:00:15.00", "15 10:00:20.00", "_ 10:00:30.00",
                           "21 10:00:40.00", "_ 10:00:45.00"}
                   + dopo
            << QList<int>{0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1};
        // The memory printed again straight after its first print, its first line a character
        // off: the copies go on in their run, the day after them is found.
        QTest::newRow("the memory printed again, its first line a character off, then a later day")
            << true
            << primo + QStringList{"12 10:00:00.01", "_ 10:00:10.00", "15 10:00:20.00", "_ 10:00:30.00"}
                   + dopo
            << QList<int>(8, 0) + QList<int>(4, 1);
    }
    void giorniSoloPrimo()
    {
        QFETCH(bool, soloPrimo);
        QFETCH(QStringList, righe);
        QFETCH(QList<int>, serie);
        const QList<RecordCronometro> record = Memoria(righe);
        const std::vector<int> s = SerieDellaMemoria(record, CopieDellaMemoria(record).originale, soloPrimo);
        QCOMPARE(QList<int>(s.begin(), s.end()), serie);
    }

    // A whole line a character off the line just before it, of the same number: a copy sent
    // again alone, changed, or the crew's next passage (its index listed among the doubtful).
    // Where every line is numbered the crew's count settles it for crews through two switches:
    // with every switch besides, a copy of the line before (the line each repeats, -1 none);
    // short, it stays in doubt.
    void copieDubbie_data()
    {
        QTest::addColumn<QStringList>("righe");
        QTest::addColumn<QList<int>>("dubbie");
        QTest::addColumn<QList<int>>("originale");
        QTest::addColumn<QList<int>>("restano");
        // In order on a crew short: as likely its next passage, exact to the hundredth.
        QTest::newRow("a second changed, on a crew short") << QStringList{"12 10:00", "12 10:00:01.00", "15 10:01"}
                                                           << QList<int>{1} << QList<int>{-1, -1, -1} << QList<int>{};
        QTest::newRow("a second changed, on a crew with every switch besides")
            << QStringList{"12 10:00", "15 10:01", "12 10:02", "12 10:02:01.00", "15 10:03"} << QList<int>{3}
            << QList<int>{-1, -1, -1, 2, -1} << QList<int>{};
        QTest::newRow("ten seconds changed on") << QStringList{"12 10:00", "12 10:00:10.00"} << QList<int>{}
                                                << QList<int>{-1, -1} << QList<int>{};
        QTest::newRow("ten seconds changed back, on a crew short")
            << QStringList{"12 10:00:10.00", "12 10:00"} << QList<int>{1} << QList<int>{-1, -1} << QList<int>{1};
        QTest::newRow("changed back, on a crew with every switch besides: the order's")
            << QStringList{"12 10:00", "15 10:01", "12 10:02", "12 10:01", "15 10:03"} << QList<int>{3}
            << QList<int>(5, -1) << QList<int>{};
        QTest::newRow("an hour changed back") << QStringList{"12 10:00", "12 00:00"} << QList<int>{1}
                                              << QList<int>{-1, -1} << QList<int>{1};
        // A switch hundredths after the crew's last, or whole minutes or tens of seconds after
        // it: its next passage, as often as not a character off.
        QTest::newRow("a minute changed on") << QStringList{"12 10:00", "12 10:01"} << QList<int>{}
                                             << QList<int>{-1, -1} << QList<int>{};
        QTest::newRow("the hundredths changed on") << QStringList{"12 10:00", "12 10:00:00.05"} << QList<int>{}
                                                   << QList<int>{-1, -1} << QList<int>{};
        QTest::newRow("the hundredths changed back") << QStringList{"12 10:00:00.05", "12 10:00"} << QList<int>{1}
                                                     << QList<int>{-1, -1} << QList<int>{1};
        QTest::newRow("another line between") << QStringList{"12 10:00", "15 10:00:30.00", "12 10:00:01.00"}
                                              << QList<int>{} << QList<int>(3, -1) << QList<int>{};
        QTest::newRow("two characters off") << QStringList{"12 10:00", "12 10:01:01.00"} << QList<int>{}
                                            << QList<int>{-1, -1} << QList<int>{};
        QTest::newRow("another number") << QStringList{"12 10:00", "13 10:00:01.00"} << QList<int>{}
                                        << QList<int>{-1, -1} << QList<int>{};
        QTest::newRow("lines without a number") << QStringList{"_ 10:00", "_ 10:00:01.00"} << QList<int>{}
                                                << QList<int>{-1, -1} << QList<int>{};
        QTest::newRow("a line without a time") << QStringList{"12 10:00", "12 -"} << QList<int>{}
                                               << QList<int>{-1, -1} << QList<int>{};
        QTest::newRow("the same line twice: a copy") << QStringList{"12 10:00", "12 10:00"} << QList<int>{}
                                                     << QList<int>{-1, 0} << QList<int>{};
        QTest::newRow("a heading between") << QStringList{"12 10:00", "H", "12 10:00:01.00"} << QList<int>{}
                                           << QList<int>{-1, -1} << QList<int>{};
    }
    void copieDubbie()
    {
        QFETCH(QStringList, righe);
        QFETCH(QList<int>, dubbie);
        QFETCH(QList<int>, originale);
        QFETCH(QList<int>, restano);
        const auto indici = [](const std::vector<bool> &v) {
            QList<int> i;
            for (size_t k = 0; k < v.size(); ++k)
                if (v[k]) i << int(k);
            return i;
        };
        const QList<RecordCronometro> record = Memoria(righe);
        const CopieMemoria copie = CopieDellaMemoria(record);
        QCOMPARE(indici(copie.dubbia), dubbie);
        const CopieMemoria contate = CopieDubbieContate(record, copie, 2);
        QCOMPARE(QList<int>(contate.originale.begin(), contate.originale.end()), originale);
        QCOMPARE(indici(contate.dubbia), restano);
        for (int i : dubbie)
            QCOMPARE(contate.cambiata[size_t(i - 1)], contate.originale[size_t(i)] == i - 1);
    }

    // A damaged line a whole copy stands for becomes that copy where it stood ("number time",
    // "?" for a damaged line, "-" for a line no time may be taken from).
    void memoriaRicomposta_data()
    {
        QTest::addColumn<QStringList>("righe");
        QTest::addColumn<QStringList>("ricomposte");
        QTest::newRow("a damaged line sent again at once")
            << QStringList{"12 10:00", "15 10:01", "!12 10:02", "12 10:02", "15 10:03"}
            << QStringList{"12 10:00:00:00", "15 10:01:00:00", "12 10:02:00:00", "12 10:02:00:00",
                           "15 10:03:00:00"};
        // In a block sent again, the damaged line read a time a character off its copy's: which
        // is the passage's, nothing says.
        QTest::newRow("a damaged line reading a time a character off its copy's")
            << QStringList{"12 10:00", "15 10:01", "!12 10:02:00.00", "15 10:03", "12 10:02:00.01", "15 10:03"}
            << QStringList{"12 10:00:00:00", "15 10:01:00:00", "12 -", "15 10:03:00:00", "12 10:02:00:01",
                           "15 10:03:00:00"};
        QTest::newRow("a changed copy at a block's end: neither time taken")
            << QStringList{"12 10:00", "15 10:01", "12 10:00", "15 10:01:00.05"}
            << QStringList{"12 10:00:00:00", "15 -", "12 10:00:00:00", "15 10:01:00:05"};
        QTest::newRow("a damaged line without a copy")
            << QStringList{"12 10:00", "15 10:01", "!12 10:02", "15 10:03"}
            << QStringList{"12 10:00:00:00", "15 10:01:00:00", "?", "15 10:03:00:00"};
    }
    void memoriaRicomposta()
    {
        QFETCH(QStringList, righe);
        QFETCH(QStringList, ricomposte);
        const QList<RecordCronometro> ricevuti = Memoria(righe);
        QStringList lette;
        for (const RecordCronometro &r : MemoriaRicomposta(ricevuti, CopieDellaMemoria(ricevuti)))
            lette << (!r.leggibile ? QStringLiteral("?")
                                   : r.numero.trimmed() + u' ' + (r.valido ? r.orario : QStringLiteral("-")));
        QCOMPARE(lette, ricomposte);
    }

    // Owners: the crew of each line, the passages counted, the crews started twice in one run,
    // and who each damaged line may be ("line: possible / narrowed to").
    void proprietari_data()
    {
        QTest::addColumn<bool>("soloPrimo");
        QTest::addColumn<QList<int>>("equipaggi");
        QTest::addColumn<int>("pressostati");
        QTest::addColumn<QStringList>("righe");
        QTest::addColumn<QList<int>>("numeri");
        QTest::addColumn<QString>("passaggi");
        QTest::addColumn<QString>("dueAvvii");
        QTest::addColumn<QStringList>("possibili");
        const QList<int> due{12, 15}, tre{12, 15, 21};
        QTest::newRow("numbered, a line sent twice counts once")
            << false << due << 2 << QStringList{"12 10:00", "12 10:00", "15 10:01", "12 10:02", "15 10:03"}
            << QList<int>{12, 12, 15, 12, 15} << "12:2 15:2" << "-" << QStringList{};
        // Crew 12 is short of the line; crew 21, never named, may have had every line damaged:
        // the line reads no number.
        QTest::newRow("numbered, a damaged line: the crews short and those never named")
            << false << tre << 2 << QStringList{"12 10:00", "15 10:01", "!_ 10:02", "15 10:03"}
            << QList<int>{12, 15, 0, 15} << "12:1 15:2" << "-" << QStringList{"2: 12 21 / -"};
        // Its field read whole, the layout standing around it: the line is 12's, the one crew
        // short of it, a passage without a time that takes 12's switch.
        QTest::newRow("numbered, a damaged line read whole, its crew short")
            << false << tre << 2 << QStringList{"12 10:00", "15 10:01", "!12 10:02", "15 10:03"}
            << QList<int>{12, 15, 12, 15} << "12:2 15:2" << "-" << QStringList{"2: 12 / 12"};
        // Two lines read 12 whole, which lacks one passage: one of them is another crew's with a
        // digit changed, so both may be 12 or 13, one character off.
        QTest::newRow("numbered, more lines read a crew whole than it lacks")
            << false << QList<int>{12, 13} << 2 << QStringList{"12 10:00", "13 10:01", "!12 10:02", "!12 10:03"}
            << QList<int>{12, 13, 0, 0} << "12:1 13:1" << "-" << QStringList{"2: 12 13 / 12", "3: 12 13 / 12"};
        // Of the crews short or never named, only 12 and 13 are one character off "1x"; 15 is too,
        // named, but its own lines give it all its passages (and keep them, see dubbi).
        QTest::newRow("numbered, a damaged line: the crews with room narrowed by its reading")
            << false << QList<int>{12, 13, 15, 40} << 2 << QStringList{"12 10:00", "15 10:01", "!1x 10:02", "15 10:03"}
            << QList<int>{12, 15, 0, 15} << "12:1 15:2" << "-" << QStringList{"2: 12 13 15 / 12 13 15"};
        // Two damaged lines, one read whole as 12 and one unread: 12's lost passage is the first,
        // so the second can be only 13's, and both are counted.
        QTest::newRow("numbered, a crew's lost passage accounted for narrows the other lines")
            << false << QList<int>{12, 13, 15} << 2
            << QStringList{"12 10:00", "13 10:00:30.00", "15 10:01", "!12 10:02", "!_ 10:02:30.00", "15 10:03"}
            << QList<int>{12, 13, 15, 12, 13, 15} << "12:2 13:2 15:2" << "-"
            << QStringList{"3: 12 / 12", "4: 13 / -"};
        // The line reads 15 whole: 15 has both passages, yet one of them may not be its own.
        QTest::newRow("numbered, a damaged line reading a crew with all its passages")
            << false << due << 2 << QStringList{"12 10:00", "15 10:01", "12 10:02", "!15 10:03", "15 10:04"}
            << QList<int>{12, 15, 12, 0, 15} << "12:2 15:2" << "-" << QStringList{"3: 15 / 15"};
        QTest::newRow("first switch only, lines follow their crew")
            << true << due << 2 << QStringList{"12 10:00", "_ 10:01", "15 10:02", "_ 10:03"}
            << QList<int>{12, 12, 15, 15} << "12:2 15:2" << "-" << QStringList{};
        QTest::newRow("first switch only, a restart in one run")
            << true << due << 2 << QStringList{"12 10:00", "15 10:01", "_ 10:02", "12 10:03", "_ 10:04"}
            << QList<int>{12, 15, 15, 12, 12} << "12:3 15:2" << "12" << QStringList{};
        QTest::newRow("first switch only, the number typed again continues")
            << true << due << 2 << QStringList{"12 10:00", "12 10:01", "15 10:02", "_ 10:03"}
            << QList<int>{12, 12, 15, 15} << "12:2 15:2" << "-" << QStringList{};
        QTest::newRow("first switch only, two days: a start in each run")
            << true << due << 4
            << QStringList{"12 10:00", "_ 10:01", "15 10:02", "_ 10:03", "12 08:00", "_ 08:01",
                           "15 08:02", "_ 08:03"}
            << QList<int>{12, 12, 15, 15, 12, 12, 15, 15} << "12:4 15:4" << "-" << QStringList{};
        // Nobody else has room for the line after the damaged one: crew 12's. Its field read
        // whole as blanks: no crew begins there, the line is the passage 12 lacks.
        QTest::newRow("first switch only, a damaged line, nobody else with room")
            << true << due << 3 << QStringList{"12 10:00", "!_ 10:01", "_ 10:02", "15 10:03", "_ 10:04", "_ 10:05"}
            << QList<int>{12, 12, 12, 15, 15, 15} << "12:3 15:3" << "-" << QStringList{"1: 12 / 12"};
        QTest::newRow("first switch only, a damaged line read whole without a number, another crew with room")
            << true << tre << 3 << QStringList{"12 10:00", "!_ 10:01", "_ 10:02", "15 10:03", "_ 10:04", "_ 10:05"}
            << QList<int>{12, 12, 12, 15, 15, 15} << "12:3 15:3" << "-" << QStringList{"1: 12 / 12"};
        // Its field unreadable: crew 21 may have begun there, the line after it is nobody's yet.
        QTest::newRow("first switch only, a damaged line, another crew with room")
            << true << tre << 3 << QStringList{"12 10:00", "!x 10:01", "_ 10:02", "15 10:03", "_ 10:04", "_ 10:05"}
            << QList<int>{12, 0, -1, 15, 15, 15} << "12:1 15:3" << "-" << QStringList{"1: 12 21 / 12"};
        // Read whole as 21, never named, with room for it and the line after: 21's first line.
        QTest::newRow("first switch only, a damaged line read whole as a crew never named")
            << true << tre << 3 << QStringList{"12 10:00", "_ 10:01", "_ 10:02", "!21 10:03", "_ 10:04", "_ 10:05", "15 10:06", "_ 10:07", "_ 10:08"}
            << QList<int>{12, 12, 12, 21, 21, 21, 15, 15, 15} << "12:3 15:3 21:3" << "-" << QStringList{"3: 21 / 21"};
        // Crew 21 would need room for the damaged line and the three after it: nobody has it.
        QTest::newRow("first switch only, a damaged line, no crew with room for it and the lines after")
            << true << tre << 3
            << QStringList{"12 10:00", "!_ 10:01", "_ 10:02", "_ 10:03", "_ 10:04", "15 10:05", "_ 10:06", "_ 10:07"}
            << QList<int>{12, 0, -1, -1, -1, 15, 15, 15} << "12:1 15:3" << "-" << QStringList{};
        // 12 started again at once, its number typed again: counted from there it has no room
        // for the damaged line, but it may have started again there too.
        QTest::newRow("first switch only, a restart typed again at once, then a damaged line")
            << true << due << 2 << QStringList{"12 09:59", "12 10:00", "_ 10:01", "!_ 10:02", "15 10:03", "_ 10:04"}
            << QList<int>{12, 12, 12, 0, 15, 15} << "12:3 15:2" << "-" << QStringList{"3: 12 / 12"};
        // A restart whose true start came damaged: the line reads 15, which the lines after the
        // first attempt give all its passages.
        QTest::newRow("first switch only, a damaged line reading a crew with all its passages")
            << true << due << 2 << QStringList{"12 10:00", "_ 10:01", "!15 10:02", "_ 10:03", "15 10:04", "_ 10:05"}
            << QList<int>{12, 12, 0, -1, 15, 15} << "12:2 15:2" << "-" << QStringList{"2: 15 / 15"};
    }
    void proprietari()
    {
        QFETCH(QList<int>, numeri);
        QFETCH(QString, passaggi);
        QFETCH(QString, dueAvvii);
        QFETCH(QStringList, possibili);
        QFETCH(bool, soloPrimo);
        QFETCH(QList<int>, equipaggi);
        QFETCH(int, pressostati);
        QFETCH(QStringList, righe);
        const Stadi s = Prima(righe);
        const Proprietari p = ProprietariDelleRighe(s.record, s.copie.originale, s.serie,
                                                    Campo(equipaggi, pressostati), soloPrimo);
        QCOMPARE(QList<int>(p.numeri.begin(), p.numeri.end()), numeri);
        QCOMPARE(Mappa(p.passaggi), passaggi);
        QCOMPARE(Elenco(p.dueAvvii), dueAvvii);
        QStringList chi;
        for (size_t i = 0; i < p.possibili.size(); ++i)
            if (!p.possibili[i].isEmpty())
                chi << QStringLiteral("%1: %2 / %3").arg(i).arg(Elenco(p.possibili[i].insieme()),
                                                                      Elenco(p.possibili[i].insieme() & p.lette[i]));
        QCOMPARE(chi, possibili);
    }

    // Surplus and starts: the crews whose count proves nothing, and those whose times out of
    // order are exactly their passages too many, each a changed copy of one of their own.
    void eccedenze_data()
    {
        QTest::addColumn<bool>("soloPrimo");
        QTest::addColumn<QStringList>("righe");
        QTest::addColumn<QString>("eccedenti");
        QTest::addColumn<QString>("spiegati");
        QTest::newRow("a passage too many")
            << false << QStringList{"12 10:00", "15 10:01", "12 10:02", "12 10:03", "15 10:04"} << "12" << "-";
        QTest::newRow("the one too many a changed copy out of order")
            << false
            << QStringList{"12 10:00:00.00", "15 10:01:00.00", "12 10:02:00.00", "15 10:03:00.00",
                           "12 10:00:00.01"}
            << "-" << "12";
        QTest::newRow("the one too many out of order, no copy of the crew's")
            << false
            << QStringList{"12 10:00:00.00", "15 10:01:00.00", "12 10:02:00.00", "15 10:03:00.00",
                           "12 09:50:00.00"}
            << "12" << "-";
        // Two too many, one out of order: the order does not say which.
        QTest::newRow("more too many than out of order")
            << false
            << QStringList{"12 10:00:00.00", "15 10:01:00.00", "12 10:02:00.00", "15 10:03:00.00",
                           "12 10:00:00.01", "12 10:04:00.00"}
            << "12" << "-";
        // Both of 12's times out of order are copies of its first, but dropping them leaves it
        // a switch short: they are not its passages too many.
        QTest::newRow("fewer left than switches once the times out of order are dropped")
            << false
            << QStringList{"12 10:00:00.00", "15 10:01:00.00", "21 10:02:00.00", "15 10:03:00.00",
                           "21 10:04:00.00", "12 10:00:00.01", "12 10:00:00.02"}
            << "12" << "-";
        QTest::newRow("first switch only, two starts within the count")
            << true << QStringList{"12 10:00", "15 10:01", "_ 10:02", "12 10:03"} << "12" << "-";
    }
    void eccedenze()
    {
        QFETCH(QString, eccedenti);
        QFETCH(QString, spiegati);
        QFETCH(bool, soloPrimo);
        QFETCH(QStringList, righe);
        const Stadi s = Prima(righe);
        const Iscritti campo = Campo({12, 15}, 2);
        const Proprietari p = ProprietariDelleRighe(s.record, s.copie.originale, s.serie, campo, soloPrimo);
        const Eccedenze e = EccedenzeDelleRighe(s.record, s.copie.originale, s.fuori, p, campo);
        QCOMPARE(Elenco(e.eccedenti), eccedenti);
        QCOMPARE(Elenco(e.spiegati), spiegati);
    }

    // Doubt: from which line each crew's times may be on the wrong switch ("crew:line").
    void dubbi_data()
    {
        QTest::addColumn<bool>("soloPrimo");
        QTest::addColumn<QList<int>>("equipaggi");
        QTest::addColumn<QStringList>("righe");
        QTest::addColumn<QString>("incertoDa");
        QTest::addColumn<bool>("tuttoIncerto");
        const QList<int> due{12, 15};
        // Crews 12 and 21 short of the damaged line: their times before it keep their switches.
        QTest::newRow("a damaged line of a crew short of it")
            << false << QList<int>{12, 15, 21} << QStringList{"12 10:00", "15 10:01", "!_ 10:02", "15 10:03"}
            << "12:2 21:2" << false;
        // "1x" names 15, whose own lines give it both its passages, and 12, short of one: 15 keeps
        // its times. With nobody short, either may have started again there: every line of both
        // is in doubt.
        QTest::newRow("a reading one character off a crew with all its passages, another short")
            << false << due << QStringList{"12 10:00", "15 10:01", "!1x 10:02", "15 10:03"} << "12:2" << false;
        QTest::newRow("a reading one character off a crew with all its passages, nobody short")
            << false << due << QStringList{"15 09:59", "12 10:00", "!1x 10:01", "12 10:02", "15 10:03"}
            << "12:1 15:0" << true;
        // Read whole and 12 the one crew short of it: the line is 12's, no count is lost.
        QTest::newRow("a damaged line read whole, its crew short")
            << false << due << QStringList{"12 10:00", "15 10:01", "!12 10:02", "15 10:03"} << "" << false;
        // Crew 12 has both passages though the line reads 12: one of its lines is not its own.
        QTest::newRow("a damaged line of a crew with all its passages")
            << false << due << QStringList{"12 10:00", "15 10:01", "!12 10:02", "15 10:03", "12 10:04"}
            << "12:0" << false;
        QTest::newRow("every crew of the download may be the damaged line's")
            << false << due << QStringList{"12 10:00", "!_ 10:01", "!_ 10:02", "15 10:03"} << "12:1 15:1" << true;
        // 29 is one character off 21, never named, and not off 40: only 21 may have lost it.
        QTest::newRow("a number no crew bears, one character off a crew never named")
            << false << QList<int>{12, 15, 21, 40}
            << QStringList{"12 10:00", "15 10:01", "29 10:02", "12 10:03", "15 10:04"} << "21:2" << false;
        QTest::newRow("a number no crew bears, off none: every crew never named")
            << false << QList<int>{12, 15, 21, 40}
            << QStringList{"12 10:00", "15 10:01", "77 10:02", "12 10:03", "15 10:04"} << "21:2 40:2" << false;
        // 12's surplus may be 15's lost passage, from 12's first line on.
        // With numbers at the first switch only a line reading 12 is a start of 12: its line
        // before may be a first attempt, so 12 is in doubt from its first line.
        QTest::newRow("first switch only, a damaged line reading a crew short")
            << true << due << QStringList{"12 10:00", "15 10:01", "!12 10:02", "_ 10:03"} << "12:0" << false;
        QTest::newRow("a crew's surplus and a crew short")
            << false << due << QStringList{"12 10:00", "15 10:01", "12 10:02", "12 10:03"} << "15:0" << false;
    }
    void dubbi()
    {
        QFETCH(QString, incertoDa);
        QFETCH(bool, tuttoIncerto);
        QFETCH(bool, soloPrimo);
        QFETCH(QList<int>, equipaggi);
        QFETCH(QStringList, righe);
        const Stadi s = Prima(righe);
        const Iscritti campo = Campo(equipaggi, 2);
        const Proprietari p = ProprietariDelleRighe(s.record, s.copie.originale, s.serie, campo, soloPrimo);
        const Eccedenze e = EccedenzeDelleRighe(s.record, s.copie.originale, s.fuori, p, campo);
        const Dubbi d = DubbiDelloScarico(s.record, s.copie.originale, p, e, campo);
        QCOMPARE(Mappa(d.incertoDa), incertoDa);
        QCOMPARE(d.tuttoIncerto, tuttoIncerto);
    }

    // Placement on a clean model of crews 12 and 15 through two switches (lines 0-3: 12, 15, 12,
    // 15), each row changing one finding by hand: what is placed ("crew/switch/time") and what
    // is listed unplaced.
    void collocazione_data()
    {
        QTest::addColumn<Ritocco>("ritocco");
        QTest::addColumn<QStringList>("posati");
        QTest::addColumn<QStringList>("elencati");
        const auto fuori = [](qsizetype i) { return [i](ModelloScarico &m) { m.fuoriOrdine[size_t(i)] = true; }; };
        QTest::newRow("clean") << Ritocco([](ModelloScarico &) {})
                               << QStringList{"12/1/10:00", "12/2/10:02", "15/1/10:01", "15/2/10:03"}
                               << QStringList{};
        QTest::newRow("in doubt from its second line")
            << Ritocco([](ModelloScarico &m) { m.dubbi.incertoDa.insert(12, 2); })
            << QStringList{"12/1/10:00", "15/1/10:01", "15/2/10:03"} << QStringList{"12 10:02"};
        QTest::newRow("every crew in doubt")
            << Ritocco([](ModelloScarico &m) { m.dubbi.tuttoIncerto = true; }) << QStringList{}
            << QStringList{"12 10:00", "15 10:01", "12 10:02", "15 10:03"};
        QTest::newRow("a count that proves nothing")
            << Ritocco([](ModelloScarico &m) { m.eccedenze.eccedenti.insert(12); })
            << QStringList{"15/1/10:01", "15/2/10:03"} << QStringList{"12 10:00", "12 10:02"};
        // The time out of order takes its switch: the crew did pass it.
        QTest::newRow("a time out of order") << Ritocco(fuori(0))
                                             << QStringList{"12/2/10:02", "15/1/10:01", "15/2/10:03"}
                                             << QStringList{"12 10:00 (Fuori Ordine)"};
        // ...unless it is the crew's one passage too many: then it takes none.
        QTest::newRow("a time out of order that is the one too many")
            << Ritocco([fuori](ModelloScarico &m) {
                   fuori(0)(m);
                   m.eccedenze.spiegati.insert(12);
               })
            << QStringList{"12/1/10:02", "15/1/10:01", "15/2/10:03"} << QStringList{"12 10:00 (Fuori Ordine)"};
        QTest::newRow("a line that repeats another")
            << Ritocco([](ModelloScarico &m) { m.copie.originale[2] = 0; })
            << QStringList{"12/1/10:00", "15/1/10:01", "15/2/10:03"} << QStringList{};
        QTest::newRow("a line whose crew is unknown")
            << Ritocco([](ModelloScarico &m) { m.proprietari.numeri[2] = -1; })
            << QStringList{"12/1/10:00", "15/1/10:01", "15/2/10:03"} << QStringList{"0 10:02"};
        QTest::newRow("a line without a time takes its switch")
            << Ritocco([](ModelloScarico &m) { m.record[0].valido = false; })
            << QStringList{"12/2/10:02", "15/1/10:01", "15/2/10:03"} << QStringList{"12 10:00"};
    }
    // A line sent again alone with one digit of its time changed, judged by the truth (as in
    // copie: "^" the copy, no passage). Where the printer counts its lines, the copy repeats
    // the counter and all else of the line and is a changed copy whatever the crew's count; a
    // crew's two passages a hundredth apart differ there and are both placed. Where every
    // line carries the same, a pair in order on a crew short is as likely its two passages.
    void copiaRigaIntera_data()
    {
        ColonneVerita();
        QTest::addColumn<bool>("contatore");
        QTest::addColumn<bool>("soloCp520");
        const QList<int> due{1, 2}, tre{1, 2, 3};
        const QStringList corto{"1 09:00:00.00 =1/1", "2 09:01:30.00 =2/1", "1 09:02:00.00 =1/2",
                                "2 09:02:30.00 =2/2?", "^ 09:02:30.01", "1 09:04:00.00 =1/3"};
        QTest::newRow("a copy a hundredth off, its crew a switch short") << false << due << 3 << corto << true << true;
        // Crew 2's next passage (a second day, no heading) at the very hundredth of its last one:
        // the counter goes on by one, so the line is the next one, no copy sent again; so too
        // where the line's rest differs in two characters (the counter and the channel).
        for (const auto &[canale, dove] :
             {std::pair{"", "the counter going on"}, std::pair{"@M2", "on another channel"}})
            QTest::addRow("a crew's next passage at the hundredth of its last, %s", dove)
                << false << due << 4
                << QStringList{"1 09:00:00.00 =1/1", "2 09:00:30.00 =2/1", "1 09:02:00.00 =1/2", "2 09:02:30.00 =2/2",
                               QStringLiteral("2%1 09:02:30.00 =2/3").arg(QLatin1String(canale)), "1 09:50:00.00 =1/3",
                               "2 09:51:00.00 =2/4", "1 09:52:00.00 =1/4"}
                << true << false;
        // The same after a day's heading, the run before it a single line: no print of it again.
        QTest::newRow("a day's heading, then the crew's next passage at the hundredth of its last")
            << false << QList<int>{2} << 3
            << QStringList{"2 07:34:06.29 =2/1", "H", "2@M2 07:34:06.29 =2/2", "2 08:54:10.11 =2/3"} << true << false;
        // A printer set not to count writes one count on every line: a fault that turns it into
        // the next count makes no line of the memory of a reprint's line (a CP540's finer decimals
        // mark each line).
        QTest::newRow("a reprint's line, its constant count turned into the next")
            << false << due << 2
            << QStringList{"1 09:00:00.00417 =1/1", "2 09:00:30.00233 =2/1", "1 09:01:45.00871 =1/2",
                           "2 09:02:45.00562 =2/2", "H", "1#0002 09:00:00.00417", "2 09:00:30.00233",
                           "1 09:01:45.00871", "2 09:02:45.00562"}
            << false << false;
        // A print stopped after a line and printed again after its heading with that line's time
        // a second off: the counter that both carry proves one line, whose time either print
        // may have changed. Crew 1's start is not taken, nor is the changed one its arrival.
        QTest::newRow("a print stopped after a line, printed again with its time changed")
            << false << due << 2
            << QStringList{"1 09:00:00.00 =1/1?", "H", "^ 09:00:01.00", "2 09:01:00.00 =2/1", "1 09:01:45.00 =1/2",
                           "2 09:02:45.00 =2/2"}
            << true << false;
        // The same with the line's time kept and its rest hit once in each print (a letter
        // changed, a digit turned into another character): still one line.
        QTest::newRow("a print stopped after a line, printed again with its rest hit in each print")
            << false << QList<int>{1, 2} << 2
            << QStringList{"1@X1 09:00:00.00 =1/1", "H", "^@M? 09:00:00.00", "2 09:01:00.00 =2/1",
                           "1 09:01:45.00 =1/2", "2 09:02:45.00 =2/2"}
            << true << false;
        // The same, the line sent twice there, both times changed, crew 1 retired after its
        // start: the marked pair outweighs the copy the first print lacks. Read as a new run,
        // the second print would give crew 1 a start and an arrival from one line.
        QTest::newRow("a print stopped after a line, printed again with it twice, changed")
            << false << due << 2
            << QStringList{"1 09:00:00.00 =1/1?", "H", "^ 09:00:01.00", "^ 09:00:01.01", "2 09:01:00.00 =2/1",
                           "2 09:02:45.00 =2/2"}
            << true << false;
        // A print stopped after two lines, printed again after its heading without the first and
        // with the second's number changed into absent crew 9's: the counter proves the second
        // line one line in both prints, which outweighs the line lost. Crew 2 (and 9) in doubt
        // from it, never 9 given 2's start.
        QTest::newRow("a print stopped after two lines, printed again without one, the other's number changed")
            << false << QList<int>{1, 2, 9} << 2
            << QStringList{"1 09:00:00.00 =1/1", "2 09:01:00.00 =2/1?", "H", "^9 09:01:00.00", "1 09:01:45.00 =1/2",
                           "2 09:02:45.00 =2/2?"}
            << true << false;
        // Two crews tied to the hundredth, a memory of their two lines and nothing else: two
        // passages, though the lines are alike in all but the number.
        QTest::newRow("a memory of two crews tied to the hundredth")
            << false << QList<int>{12, 15} << 1 << QStringList{"12 10:00:00.00 =12/1", "15 10:00:00.00 =15/1"}
            << false << false;
        QTest::newRow("a copy a second off, its crew a switch short")
            << false << due << 3
            << QStringList{"1 09:00:00.00 =1/1", "2 09:01:30.00 =2/1", "1 09:02:00.00 =1/2", "2 09:02:30.00 =2/2?",
                           "^ 09:02:31.00", "1 09:04:00.00 =1/3"}
            << true << true;
        QTest::newRow("a copy a hundredth off, its crew with every switch besides")
            << false << due << 2
            << QStringList{"1 09:00:00.00 =1/1", "2 09:01:00.00 =2/1", "1 09:02:00.00 =1/2?", "^ 09:02:00.01",
                           "2 09:03:00.00 =2/2"}
            << true << true;
        QTest::newRow("first switch only, a copy a hundredth off, its crew a switch short")
            << true << tre << 3
            << QStringList{"1 09:00:00.00 =1/1", "_ 09:00:10.00 =1/2", "_ 09:00:20.00 =1/3", "2 09:01:00.00 =2/1",
                           "_ 09:01:10.00 =2/2?", "^ 09:01:10.01", "3 09:02:00.00 =3/1", "_ 09:02:10.00 =3/2",
                           "_ 09:02:20.00 =3/3"}
            << true << true;
        QTest::newRow("first switch only, a copy of a crew's first line a tenth off")
            << true << tre << 3
            << QStringList{"1 09:00:00.00 =1/1", "_ 09:00:10.00 =1/2", "_ 09:00:20.00 =1/3", "2 09:01:00.00 =2/1?",
                           "^ 09:01:00.10", "_ 09:01:10.00 =2/2", "3 09:02:00.00 =3/1", "_ 09:02:10.00 =3/2",
                           "_ 09:02:20.00 =3/3"}
            << true << true;
        // Two lines are enough to see a counter.
        QTest::newRow("a copy a hundredth off after two lines")
            << false << QList<int>{1} << 3 << QStringList{"1 09:00:00.00 =1/1", "1 09:01:30.00 =1/2?", "^ 09:01:30.01"}
            << true << true;
        // A number hit too: two characters off, another number's passage, listed.
        QTest::newRow("a copy with its number a digit off too")
            << false << due << 2
            << QStringList{"1 09:00:00.00 =1/1", "2 09:01:30.00 =2/1", "1 09:02:00.00 =1/2", "2 09:02:30.00 =2/2",
                           "^3 09:02:30.01"}
            << true << true;
        // A crew's next line a digit back, with its own counter: its passage with a time changed,
        // out of order; the crew's later switches keep their times.
        QTest::newRow("a crew's next passage a digit back, counted")
            << false << due << 4
            << QStringList{"1 09:00:00.00 =1/1", "2 09:01:30.00 =2/1", "1 09:02:15.00 =1/2", "2 09:02:30.00 =2/2",
                           "2 09:02:10.00 =2/3?", "1 09:03:00.00 =1/3", "2 09:03:30.00 =2/4", "1 09:04:00.00 =1/4"}
            << true << false;
        const QStringList passaggi{"1 09:00:00.00 =1/1", "2 09:01:30.00 =2/1", "1 09:02:00.00 =1/2",
                                   "2 09:02:30.00 =2/2", "2 09:02:30.01 =2/3", "1 09:04:00.00 =1/3"};
        QTest::newRow("two passages a hundredth apart, counted") << false << due << 3 << passaggi << true << false;
        QTest::newRow("two passages a hundredth apart, not counted") << false << due << 3 << passaggi << false << false;
        // One line on another channel: the rest of the lines says nothing of a counter.
        QTest::newRow("two passages a hundredth apart, one line on another channel")
            << false << due << 3
            << QStringList{"1@M2 09:00:00.00 =1/1", "2 09:01:30.00 =2/1", "1 09:02:00.00 =1/2", "2 09:02:30.00 =2/2",
                           "2 09:02:30.01 =2/3", "1 09:04:00.00 =1/3"}
            << false << true;
        QTest::newRow("first switch only, two passages a hundredth apart, counted")
            << true << due << 3
            << QStringList{"1 09:00:00.00 =1/1", "_ 09:00:00.01 =1/2", "_ 09:00:20.00 =1/3", "2 09:01:00.00 =2/1",
                           "_ 09:01:10.00 =2/2", "_ 09:01:10.01 =2/3"}
            << true << false;
        // A line sent twice, the second time a hundredth off: the whole copy stands for the line,
        // and the changed one is a changed copy of it, not the crew's next passage.
        const QStringList dueVolte{"1 09:00:00.00 =1/1?", "^ 09:00:00.00", "^ 09:00:00.01", "2 09:01:30.00 =2/1",
                                   "1 09:02:00.00 =1/2", "2 09:02:30.00 =2/2", "2 09:03:00.00 =2/3"};
        QTest::newRow("a line sent twice, the second time changed, counted") << false << due << 3 << dueVolte << true << false;
        QTest::newRow("a line sent twice, the second time changed, after another line, counted")
            << false << due << 3 << QStringList{"2 08:59:00.00 =2/1"} + QStringList{dueVolte[0], dueVolte[1], dueVolte[2]}
                   + QStringList{"1 09:02:00.00 =1/2", "2 09:02:30.00 =2/2", "2 09:03:00.00 =2/3"}
            << true << false;
        // A later day with crew 12 through two switches at the very times of day of the
        // memory's first and third lines: no print started again there. Its first line alike
        // without the line after it alike, or under another counter, proves none.
        const QStringList comePrima{"12 10:00:00.00 =12/1", "15 10:01:00.00 =15/1", "12 10:03:00.00 =12/2",
                                    "15 10:04:00.00 =15/2", "12 10:06:00.00 =12/3", "15 10:07:00.00 =15/3", "H",
                                    "15 09:00:00.00 =15/4", "12 09:01:00.00 =12/4", "12 10:00:00.00 =12/5",
                                    "12 10:03:00.00 =12/6", "15 10:05:00.00 =15/5", "15 10:08:00.00 =15/6"};
        for (bool contatore : {false, true})
            QTest::addRow("a later day through the memory's first times of day%s", contatore ? ", counted" : "")
                << false << QList<int>{12, 15} << 6 << comePrima << contatore << false;
        // The first print lost the memory's first two lines and held the rest; printed again
        // whole: the counter puts the lines the second print begins with first, though the
        // second print could have stopped short of them.
        QTest::newRow("a print started again holds first the two lines the first print lost before the rest, counted")
            << false << QList<int>{89} << 6
            << QStringList{"89#0003 08:12:33.71", "89#0004 08:14:06.77", "89#0005 08:17:45.24", "89#0006 08:18:07.37",
                           "89#0001 08:05:07.77 =89/1", "89#0002 08:05:59.93 =89/2", "89#0003 08:12:33.71 =89/3",
                           "89#0004 08:14:06.77 =89/4", "89#0005 08:17:45.24 =89/5", "89#0006 08:18:07.37 =89/6"}
            << true << false;
        // The first print lost the first day's two lines and holds the second day's: the
        // counter proves the lost lines first, though the second day began earlier by the clock.
        QTest::newRow("a print started again holds first the day the first print lost, counted")
            << true << QList<int>{8} << 5
            << QStringList{"8#0003 07:08:44.12", "_#0004 07:09:10.39", "8#0001 08:18:50.19 =8/1",
                           "_#0002 08:19:17.82 =8/2", "8#0003 07:08:44.12 =8/3", "_#0004 07:09:10.39 =8/4",
                           "_#0005 07:09:15.38 =8/5"}
            << true << false;
        // Its last two lines as the memory's first two: under other counters, two passages.
        QTest::newRow("a later day ending at the memory's first two lines' times of day, counted")
            << false << QList<int>{12, 15} << 6
            << comePrima.mid(0, 9)
                   + QStringList{"15 09:05:00.00 =15/5", "12 09:06:00.00 =12/5", "12 10:00:00.00 =12/6",
                                 "15 10:01:00.00 =15/6"}
            << true << false;
    }
    void copiaRigaIntera()
    {
        QFETCH(bool, soloCp520);
        VerificaConContatore(soloCp520, {});
    }

    // Where the printer counts its lines, a first print whose capture began late, printed again
    // whole: the lines the second print holds first, counted below the first print's, are the
    // memory's first, however far back they reach and whatever their times. Judged by the truth
    // on both printers, each line carrying its count in the memory ("#").
    void stampaTardivaContata_data()
    {
        ColonneVerita();
        QTest::addColumn<bool>("contatore");
        QTest::addColumn<bool>("soloCp520");
        const auto contate = [](const QStringList &memoria, int da = 1) {
            QStringList righe;
            for (const QString &r : memoria) {
                const qsizetype spazio = r.indexOf(u' ');
                righe << r.left(spazio) + QStringLiteral("#%1").arg(da++, 4, 10, QChar(u'0')) + r.mid(spazio);
            }
            return righe;
        };
        // The first day at 10:30, the second from 08:10: by the clock the second print's first
        // lines could as well follow the first print's.
        const QStringList giorni = contate({"5 10:30:10.11 =5/1", "7 10:31:20.22 =7/1", "5 10:35:30.33 =5/2",
                                            "7 10:36:40.44 =7/2", "5 08:10:50.55 =5/3", "7 08:11:00.66 =7/3",
                                            "5 08:15:10.77 =5/4", "7 08:16:20.88 =7/4"});
        QTest::newRow("counted, the first print lost the first day, printed again at once")
            << false << QList<int>{5, 7} << 4 << Copia(giorni.mid(4)) + giorni << false << false;
        QTest::newRow("counted, the first print lost the first day, printed again after its end")
            << false << QList<int>{5, 7} << 4 << Copia(giorni.mid(4)) + QStringList{"H"} + giorni << false << false;
        // Crew 5 through the second day's first switch at the very time of its first day's first:
        // the second print begins with a line alike to the first print's first, another by its
        // count. The first day is read by the counts; the second, whose lines no alignment took,
        // is told, none of it counted twice.
        QStringList alike = giorni;
        alike[4] = QStringLiteral("5#0005 10:30:10.11 =5/3");
        for (qsizetype k = 4; k < alike.size(); ++k) alike[k] += u'?';
        QTest::newRow("counted, the first print lost the first day, a line of each day alike")
            << false << QList<int>{5, 7} << 4 << Copia(alike.mid(4)) + alike << false << false;
        // First switch only, after the printer's heading: the lost line just before the first
        // print's first is a character off it, another line by its count.
        const QStringList vicine = contate({"5 08:39:14.47 =5/1", "_ 08:39:38.12 =5/2", "_ 08:39:41.34 =5/3",
                                            "_ 08:39:48.34 =5/4", "7 08:40:15.35 =7/1", "_ 08:40:36.19 =7/2",
                                            "_ 08:41:01.07 =7/3", "_ 08:41:05.27 =7/4"});
        QTest::newRow("counted, first switch only, a lost line a character off the first print's first")
            << true << QList<int>{5, 7} << 4 << Copia(vicine.mid(3)) + QStringList{"H"} + vicine << false << false;
        // The same, the second print losing a line of the first day: a count missing, a crew
        // short, and which one no line says. Every crew is in doubt from there.
        QStringList senzaUna = giorni;
        senzaUna.removeAt(1);
        for (qsizetype k = 1; k < senzaUna.size(); ++k) senzaUna[k] += u'?';
        QTest::newRow("counted, the first print lost the first day, the second a line of it")
            << false << QList<int>{5, 7} << 4 << Copia(giorni.mid(4)) + senzaUna << false << false;
        QTest::newRow("counted, first switch only, the first print lost the first day")
            << true << QList<int>{5, 7} << 4
            << QStringList{"5#0005 08:10:50.55", "_#0006 08:11:00.66", "7#0007 08:15:10.77", "_#0008 08:16:20.88",
                           "5#0001 10:30:10.11 =5/1", "_#0002 10:31:20.22 =5/2", "7#0003 10:35:30.33 =7/1",
                           "_#0004 10:36:40.44 =7/2", "5#0005 08:10:50.55 =5/3", "_#0006 08:11:00.66 =5/4",
                           "7#0007 08:15:10.77 =7/3", "_#0008 08:16:20.88 =7/4"}
            << false << false;
        // Ten lines lost, more than any alignment's faults.
        QStringList dieci;
        for (int k = 0; k < 14; ++k)
            dieci << QStringLiteral("%1 09:%2:00.%3 =%1/%4").arg(k % 2 ? 7 : 5).arg(10 + k).arg(10 + k).arg(k / 2 + 1);
        dieci = contate(dieci);
        QTest::newRow("counted, the first print lost ten lines") << false << QList<int>{5, 7} << 7
                                                                 << Copia(dieci.mid(10)) + dieci << false << false;
        // Three prints, the second as late as the first but sooner: what the second print lacked
        // only the third holds, and a count still going back there.
        QStringList tre;
        for (int k = 0; k < 10; ++k)
            tre << QStringLiteral("%1 09:%2:00.%3 =%1/%4").arg(k % 2 ? 7 : 5).arg(10 + k).arg(10 + k).arg(k / 2 + 1);
        tre = contate(tre);
        QTest::newRow("counted, three prints, the second lost fewer lines than the first")
            << false << QList<int>{5, 7} << 5 << Copia(tre.mid(6)) + Copia(tre.mid(1, 5)) + tre << false << false;
        // Three prints, the second stopped before the first print's end, the third whole.
        const QStringList quattro = contate({"118 08:51:07.99 =118/1", "118 08:52:58.73 =118/2",
                                             "272 08:54:55.94 =272/1", "272 08:56:45.83 =272/2"});
        QTest::newRow("counted, three prints, the second stopped before the first's end")
            << false << QList<int>{118, 272} << 2 << Copia(quattro.mid(1)) + Copia(quattro.mid(0, 3)) + quattro
            << false << false;
        QTest::newRow("counted, three prints, the second stopped before the first's end, a heading")
            << false << QList<int>{118, 272} << 2
            << Copia(quattro.mid(1)) + Copia(quattro.mid(0, 3)) + QStringList{"h"} + quattro << false << false;
        // A count that jumps and goes round: the memory's last line counted just below its first.
        // Two whole prints, each ending with that line: no lines a first print lost.
        const QStringList tondo{"5#0001 09:00:00.10 =5/1", "7#0002 09:01:00.20 =7/1", "5#9998 09:02:00.30 =5/2",
                                "7#9999 09:03:00.40 =7/2", "5#0000 09:04:00.50 =5/3"};
        QTest::newRow("counted, a count going round, printed twice")
            << false << QList<int>{5, 7} << 3 << tondo + QStringList{"H"} + Copia(tondo) << false << false;
        QTest::newRow("counted, a count going round, printed twice, no heading between")
            << false << QList<int>{5, 7} << 3 << tondo + Copia(tondo) << false << false;
        // The first print lost the lines before the count went round: the count going round is
        // a step forward, and those lines, counted just below 0000, are the memory's first.
        const QStringList tondoTardi{"81#9997 09:07:37.18 =81/1", "81#9998 09:08:23.61 =81/2",
                                     "247#9999 09:08:30.62 =247/1", "247#0000 09:09:16.50 =247/2",
                                     "81#0001 09:12:40.04 =81/3",  "247#0002 09:13:33.87 =247/3",
                                     "81#0003 09:14:03.33 =81/4",  "247#0004 09:14:58.45 =247/4"};
        QTest::newRow("counted, the first print lost the lines before the count went round")
            << false << QList<int>{81, 247} << 4 << Copia(tondoTardi.mid(3)) + tondoTardi << false << false;
        // A count a fault changed on one line of the memory: the next line counts on from the
        // one before it, no print begun again there.
        QTest::newRow("counted, a count hit on one line")
            << false << QList<int>{5, 7} << 2
            << QStringList{"5#0001 09:00:00.00 =5/1", "7#0012 09:01:00.00 =7/1", "5#0003 09:02:00.00 =5/2",
                           "7#0004 09:03:00.00 =7/2"}
            << false << false;
        // A counter set back mid-memory, printed twice: the second print holds the lines in the
        // memory's order, and the count set back counts on into nothing the memory held before.
        const QStringList indietro{"5#0100 09:00:00.00 =5/1", "7#0101 09:01:00.00 =7/1", "5#0000 09:02:00.00 =5/2",
                                   "7#0001 09:03:00.00 =7/2"};
        QTest::newRow("counted, a counter set back, printed twice")
            << false << QList<int>{5, 7} << 2 << indietro + QStringList{"H"} + Copia(indietro) << false << false;
        QTest::newRow("counted, a counter set back, printed twice and begun a third time")
            << false << QList<int>{5, 7} << 2
            << indietro + QStringList{"H"} + Copia(indietro) + QStringList{"H"} + Copia(indietro.mid(0, 2)) << false
            << false;
        QTest::newRow("counted, a count hit on one line, below the one before")
            << false << QList<int>{5, 7} << 2
            << QStringList{"5#0001 09:00:00.00 =5/1", "7#0002 09:01:00.00 =7/1", "5#0000 09:02:00.00 =5/2",
                           "7#0004 09:03:00.00 =7/2"}
            << false << false;
        // The first print lost the first day, and its run went round: the second print's first
        // line, counted just below 9999, goes back from the first print's last.
        const QStringList giroTardi{"5#9996 10:30:10.11 =5/1", "7#9997 10:31:20.22 =7/1", "5#9998 08:10:50.55 =5/2",
                                    "7#9999 08:11:00.66 =7/2", "5#0000 08:15:10.77 =5/3", "7#0001 08:16:20.88 =7/3"};
        QTest::newRow("counted, the first print lost the first day, its run going round")
            << false << QList<int>{5, 7} << 3 << Copia(giroTardi.mid(2)) + giroTardi << false << false;
    }
    void stampaTardivaContata()
    {
        QFETCH(bool, soloCp520);
        VerificaConContatore(soloCp520, {});
    }

    // Downloads as a counting CP520 sent them, with lines of noise and lines cut short, judged by
    // the truth: nothing staged where it is not its crew's untold, no passage left unstaged untold.
    void stampaTardivaGrezza_data()
    {
        QTest::addColumn<QByteArray>("testo");
        QTest::addColumn<QList<int>>("equipaggi");
        QTest::addColumn<bool>("soloPrimo");
        QTest::addColumn<QStringList>("imposti");
        QTest::addColumn<QStringList>("verita");
        // The first print begun within a line, both prints with a line end gained in one line:
        // the second print's line the first lacks, before any line both hold, is no copy of a
        // line before the download.
        QTest::newRow("first switch only, both prints cut within one line")
            << QByteArray("12 08:38:34.44    \rT 0003   47 11 08:\r39:27.74    \rT 0004      12 08:39:38.37    \r"
                          "END OF MEMORY\rT 0001    6 11 08:38:25.31    \rT 0002      12 08:38:34.44    \r"
                          "T 0003   47 \r11 08:39:27.74    \rT 0004      12 08:39:38.37    \rEND OF MEMORY\r")
            << QList<int>{6, 47} << true << QStringList{"00:00:10"}
            << QStringList{"6/1/08:38:25:31", "6/2/08:38:34:44", "47/1/08:39:27:74", "47/2/08:39:38:37"};
        // Three days at the same times of day, the first print lost the first, printed again
        // with no heading: the second print's first lines are the first print's but for their
        // counts, lines it lost, not copies (else 95 takes its later days' times first).
        QTest::newRow("first switch only, days at the same times, printed again")
            << QByteArray("T 0004      14 10:18:43.79    \rT 0005   95 11 10:18:20.73    \rT 0006      12 10:18:43.72    \r"
                          "T 0001   95 11 10:18:20.73    \rT 0002      12 10:18:43.72    \rT 0003   95 13 10:18:20.50    \r"
                          "T 0004      14 10:18:43.79    \rT 0005   95 11 10:18:20.73    \rT 0006      12 10:18:43.72    \r"
                          "END OF MEMORY\r")
            << QList<int>{95} << true << QStringList{"00:00:24", "00:00:24", "00:00:24"}
            << QStringList{"95/1/10:18:20:73", "95/2/10:18:43:72", "95/3/10:18:20:50", "95/4/10:18:43:79",
                           "95/5/10:18:20:73", "95/6/10:18:43:72"};
        // The printer's heading sent between the first print, begun late, and the next one, with
        // no closing text before it: two lines of noise, no lines of the first print's run.
        QTest::newRow("the first day lost, a heading between the prints")
            << QByteArray("T 0003   17 13 08:53:42.19    \rT 0004   17 14 08:55:35.28    \rTAG HEUER CP520     \r"
                          "MEMORY PRINT       \rT 0001   17 11 09:14:14.81    \rT 0002   17 12 09:15:09.70    \r"
                          "T 0003   17 13 08:53:42.19    \rT 0004   17 14 08:55:35.28    \rEND OF MEMORY\r")
            << QList<int>{17} << false << QStringList{"00:01:00", "00:01:00"}
            << QStringList{"17/1/09:14:14:81", "17/2/09:15:09:70", "17/3/08:53:42:19", "17/4/08:55:35:28"};
        // A first print of two lines, both damaged (a line end gained, a byte changed): each at
        // the count of the whole line that stands for it, so the lines the next print holds
        // first, counted below them, are the memory's first.
        QTest::newRow("the first day lost, every line of the first print damaged")
            << QByteArray("T 0003  \r119 13 10:29:02.34    \rT 0004  11914 10:29:52.50    \rEND OF MEMORY\r"
                          "TAG HEUER CP520     \rMEMORY PRINT       \rT 0001  119 11 10:53:51.93    \r"
                          "T 0002  119 12 10:54:43.20    \rT 0003  119 13 10:29:02.34    \r"
                          "T 0004  119 14 10:29:52.50    \rEND OF MEMORY\r")
            << QList<int>{119} << false << QStringList{"00:00:51", "00:01:10"}
            << QStringList{"119/1/10:53:51:93", "119/2/10:54:43:20", "119/3/10:29:02:34", "119/4/10:29:52:50"};
        // Three prints, the second with a count hit (0202 for 0002): the counts go back where
        // the third begins, which no reading of the prints found. Crew 149 is told.
        QTest::newRow("three prints, a count hit in the second")
            << QByteArray("T 0003  149 13 09:43:47.59    \rT 0004  149 14 09:44:52.90    \r"
                          "T 0001  149 11 09:36:35.01    \rT 0202  149 12 09:37:37.66    \r"
                          "T 0001  149 11 09:36:35.01    \rT 0002  149 12 09:37:37.66    \r"
                          "TAG HEUER CP520     \rMEMORY PRINT       \rT 0003  149 13 09:43:47.59    \r"
                          "T 0004  149 14 09:44:52.90    \rEND OF MEMORY\r")
            << QList<int>{14, 149} << false << QStringList{"00:01:03", "00:01:05"}
            << QStringList{"149/1/09:36:35:01", "149/2/09:37:37:66", "149/3/09:43:47:59", "149/4/09:44:52:90"};
        // A second day at the first's very times after the printer's heading, a third begun: the
        // second day's lines, counted on from the first's, are no block sent again over the
        // heading, though each reads a line before it to the hundredth.
        QTest::newRow("first switch only, a day at the times of the day before, after a heading")
            << QByteArray("TAG HEUER CP520     \rMEMORY PRINT       \rT 0001   46 11 08:50:22.38    \r"
                          "T 0002      12 08:50:36.56    \rT 0003      13 08:50:40.29    \rT 0004      14 08:50:57.26    \r"
                          "T 0005   54 11 08:51:15.51    \rT 0006      12 08:51:31.70    \rT 0007      13 08:51:33.72    \r"
                          "T 0008      14 08:51:50.20    \rTAG HEUER CP520     \rMEMORY PRINT       \r"
                          "T 0009   46 11 08:50:22.38    \rT 0010      12 08:50:36.56    \rT 0011      13 08:50:40.29    \r"
                          "T 0012      14 08:50:57.26    \rT 0013   54 11 08:51:15.51    \rT 0014      12 08:51:31.70    \r"
                          "T 0015      13 08:51:33.72    \rT 0016      14 08:51:50.20    \rT 0017   46 11 08:50:22.38    \r"
                          "T 0018   54 11 08:51:15.36    \rEND OF MEMORY\r")
            << QList<int>{46, 54} << true
            << QStringList{"00:00:15", "00:00:16", "00:00:15", "00:00:16", "00:00:15", "00:00:16"}
            << QStringList{"46/1/08:50:22:38", "46/2/08:50:36:56", "46/3/08:50:40:29", "46/4/08:50:57:26",
                           "54/1/08:51:15:51", "54/2/08:51:31:70", "54/3/08:51:33:72", "54/4/08:51:50:20",
                           "46/5/08:50:22:38", "46/6/08:50:36:56", "46/7/08:50:40:29", "46/8/08:50:57:26",
                           "54/5/08:51:15:51", "54/6/08:51:31:70", "54/7/08:51:33:72", "54/8/08:51:50:20",
                           "46/9/08:50:22:38", "54/9/08:51:15:36"};
        // Three prints: the first begun late, the second stopped after one line whose count a
        // fault changed (6001), the third whole. That line counts on from the first print's, so
        // the third print's first lines, counted below, look like the memory's own; but they count
        // on by one into a copy of the first print's first line: the third print held them
        // before it. Every crew from there is told.
        QTest::newRow("three prints, the second's one line counted far on")
            << QByteArray("T 0004  210 12 10:21:36.892    \rT 0005   90 13 10:27:23.08    \rT 0006   90 14 10:28:29.30    \r"
                          "T 6001   90 11 10:19:07.68    \rT 0001   90 11 10:19:07.68    \rT 0002  210 11 10:19:54.01    \r"
                          "T 0003   90 12 10:20:52.14    \rT 0004  210 12 10:21:36.92    \rT 0005   90 13 10:27:23.08    \r"
                          "T 0006   90 14 10:28:29.30    \rEND OF MEMORY\r")
            << QList<int>{90, 210} << false << QStringList{"00:01:44", "00:01:07"}
            << QStringList{"90/1/10:19:07:68", "210/1/10:19:54:01", "90/2/10:20:52:14", "210/2/10:21:36:92",
                           "90/3/10:27:23:08", "90/4/10:28:29:30"};
        // Three prints: the first begun late and stopped after one line, the next stopped after
        // the memory's first line, sent a hundredth off, the third whole. That line's copies
        // disagree, and which one is the memory's no line says: crew 62 is told, never given a
        // time on a guess.
        QTest::newRow("three prints, the second a line a hundredth off")
            << QByteArray("T 0010      12 06:18:39.92    \rT 0001   62 11 09:09:30.74    \r"
                          "T 0001   62 11 09:09:30.76    \rT 0002      12 09:09:56.70    \rT 0003      13 09:10:01.54    \r"
                          "T 0004      14 09:10:21.47    \rT 0005   64 11 09:10:28.03    \rT 0006      12 09:10:52.52    \r"
                          "T 0007      13 09:10:57.87    \rT 0008      14 09:11:17.13    \rT 0009   62 11 06:18:26.23    \r"
                          "T 0010      12 06:18:39.92    \rT 0011      13 06:18:45.17    \rT 0012      14 06:19:15.84    \r"
                          "T 0013   64 11 06:19:15.84    \rT 0014      12 06:19:39.03    \rT 0015      13 06:19:43.49    \r"
                          "T 0016      14 06:20:14.16    \rEND OF MEMORY\r")
            << QList<int>{62, 64} << true << QStringList{"00:00:25", "00:00:19", "00:00:13", "00:00:30"}
            << QStringList{"62/1/09:09:30:76", "62/2/09:09:56:70", "62/3/09:10:01:54", "62/4/09:10:21:47",
                           "64/1/09:10:28:03", "64/2/09:10:52:52", "64/3/09:10:57:87", "64/4/09:11:17:13",
                           "62/5/06:18:26:23", "62/6/06:18:39:92", "62/7/06:18:45:17", "62/8/06:19:15:84",
                           "64/5/06:19:15:84", "64/6/06:19:39:03", "64/7/06:19:43:49", "64/8/06:20:14:16"};
    }
    void stampaTardivaGrezza()
    {
        QFETCH(QByteArray, testo);
        QFETCH(QList<int>, equipaggi);
        QFETCH(bool, soloPrimo);
        QFETCH(QStringList, imposti);
        QFETCH(QStringList, verita);
        GiudicaSmessi(AssegnaConImposti(testo, equipaggi, int(imposti.size()) * 2, soloPrimo, false, imposti), verita,
                      false);
    }

    // A late first print and the print after it that runs to the closing text, judged as
    // stampaTardivaGrezza; a download with no fault (esatta) stages exactly the truth.
    void ristampaFinoAllaChiusura_data()
    {
        QTest::addColumn<QByteArray>("testo");
        QTest::addColumn<QList<int>>("equipaggi");
        QTest::addColumn<bool>("soloPrimo");
        QTest::addColumn<QStringList>("imposti");
        QTest::addColumn<QStringList>("verita");
        QTest::addColumn<bool>("esatta");
        // Printed again at once with no heading, to the closing text: that print went through the
        // memory to its end, so the first print's lines are the memory's last, and the second
        // print's lines before them the ones the first lost (not a stop of the second print).
        const QByteArray testa("TAG HEUER CP520\rPRINT MEMORY\r");
        QTest::newRow("no counter, printed again at once to the closing text")
            << testa + "T         2 03 10:00:42.20    \rT         2 04 10:03:28.83    \rT         2 01 09:53:41.87    \r"
                       "T         2 02 09:56:30.34    \rT         2 03 10:00:42.20    \rT         2 04 10:03:28.83    \r"
                       "END OF MEMORY"
            << QList<int>{1, 2} << false << QStringList{"00:02:49", "00:02:46"}
            << QStringList{"2/1/09:53:41:87", "2/2/09:56:30:34", "2/3/10:00:42:20", "2/4/10:03:28:83"} << true;
        // The same, the lines the first print lost holding crews through a switch a character
        // apart side by side (6 and 7, 7 and 11 at one hundredth): two crews, not a line printed
        // again after a restart.
        QTest::newRow("no counter, printed again at once, lost lines of crews a character apart")
            << testa + "T         6 02 08:12:51.35    \rT        11 02 08:13:03.28    \rT         7 02 08:13:03.45    \r"
                       "T         5 03 08:13:27.56    \rT         6 03 08:13:45.69    \rT         5 04 08:15:24.25    \r"
                       "T         6 04 08:15:44.35    \rT         5 01 08:16:16.09    \rT         7 03 08:16:36.00    \r"
                       "T         5 02 08:17:45.46    \rT         6 01 08:18:03.61    \rT         5 01 08:07:10.88    \r"
                       "T         6 01 08:08:32.47    \rT         7 01 08:08:42.47    \rT        11 01 08:08:42.47    \r"
                       "T         5 02 08:11:30.43    \rT         6 02 08:12:51.35    \rT        11 02 08:13:03.28    \r"
                       "T         7 02 08:13:03.45    \rT         5 03 08:13:27.56    \rT         6 03 08:13:45.69    \r"
                       "T         5 04 08:15:24.25    \rT         6 04 08:15:44.35    \rT         5 01 08:16:16.09    \r"
                       "T         7 03 08:16:36.00    \rT         5 02 08:17:45.46    \rT         6 01 08:18:03.61    \r"
                       "T         7 04 08:18:32.71    \rT         6 02 08:19:34.25    \rT         7 01 08:21:51.94    \r"
                       "T         7 02 08:23:22.39    \rEND OF MEMORY"
            << QList<int>{5, 6, 7, 11} << false << QStringList{"00:04:20", "00:01:58", "00:01:30"}
            << QStringList{"5/1/08:07:10:88", "5/2/08:11:30:43", "5/3/08:13:27:56", "5/4/08:15:24:25",
                           "5/5/08:16:16:09", "5/6/08:17:45:46", "6/1/08:08:32:47", "6/2/08:12:51:35",
                           "6/3/08:13:45:69", "6/4/08:15:44:35", "6/5/08:18:03:61", "6/6/08:19:34:25",
                           "7/1/08:08:42:47", "7/2/08:13:03:45", "7/3/08:16:36:00", "7/4/08:18:32:71",
                           "7/5/08:21:51:94", "7/6/08:23:22:39", "11/1/08:08:42:47", "11/2/08:13:03:28"}
            << true;
        // Two days, the first print begun late in the first, whole to its closing text, the next
        // print whole: each of its runs is the memory's, the first print's their copies, the
        // lines before the first day's run again the ones the first print lost.
        const QByteArray primaTardiva =
            testa + "T         7 02 08:55:03.65    \rT         8 02 08:55:13.90    \r" + testa
            + "T         2 03 10:03:32.54    \rT         7 03 10:05:39.46    \rT         8 03 10:06:07.26    \r"
              "T         2 04 10:07:15.28    \rT         7 04 10:09:24.03    \rT         8 04 10:09:50.23    \r"
              "END OF MEMORY"
            + testa
            + "T         2 01 08:52:45.47    \rT         2 02 08:53:18.32    \rT         7 01 08:54:28.96    \r"
              "T         8 01 08:54:38.96    \rT         7 02 08:55:03.65    \rT         8 02 08:55:13.90    \r"
            + testa + "T         2 03 10:03:32.54    \rT         7 03 10:05:39.46    \rT         8 03 10:06:07.26    \r";
        const QStringList dueGiorni{"2/1/08:52:45:47", "2/2/08:53:18:32", "2/3/10:03:32:54", "2/4/10:07:15:28",
                                    "7/1/08:54:28:96", "7/2/08:55:03:65", "7/3/10:05:39:46", "7/4/10:09:24:03",
                                    "8/1/08:54:38:96", "8/2/08:55:13:90", "8/3/10:06:07:26", "8/4/10:09:50:23"};
        QTest::newRow("two days, the first print begun late and whole, printed again")
            << primaTardiva + "T         2 04 10:07:15.28    \rT         7 04 10:09:24.03    \rT         8 04 10:09:50.23    \r"
                              "END OF MEMORY"
            << QList<int>{2, 6, 7, 8} << false << QStringList{"00:00:34", "00:03:44"} << dueGiorni << true;
        // The first print lost the whole first day (its heading came), the next print, begun at
        // once after the closing text, holds it before the second day again: the second day's
        // first print is that print's copy, and the first day comes first.
        QTest::newRow("two days, the first print lost the first day whole, printed again at once")
            << testa + testa
                   + "T         6 03 08:26:38.40    \rT         7 03 08:26:48.40    \rT         6 04 08:28:19.74    \r"
                     "T         7 04 08:28:29.06    \rT        12 03 08:31:13.51    \rT        12 04 08:32:52.75    \r"
                     "END OF MEMORYT         6 01 08:28:29.06    \rT         7 01 08:29:24.17    \r"
                     "T         6 02 08:31:14.96    \rT         7 02 08:32:11.13    \rT        12 01 08:34:36.05    \r"
                     "T        12 02 08:37:22.92    \r"
                   + testa
                   + "T         6 03 08:26:38.40    \rT         7 03 08:26:48.40    \rT         6 04 08:28:19.74    \r"
                     "T         7 04 08:28:29.06    \rT        12 03 08:31:13.51    \rT        12 04 08:32:52.75    \r"
                     "END OF MEMORY"
            << QList<int>{3, 6, 7, 12} << false << QStringList{"00:02:47", "00:01:40"}
            << QStringList{"6/1/08:28:29:06", "6/2/08:31:14:96", "6/3/08:26:38:40", "6/4/08:28:19:74",
                           "7/1/08:29:24:17", "7/2/08:32:11:13", "7/3/08:26:48:40", "7/4/08:28:29:06",
                           "12/1/08:34:36:05", "12/2/08:37:22:92", "12/3/08:31:13:51", "12/4/08:32:52:75"}
            << true;
        // The first print begun late and stopped, printed again at once with no heading to the
        // closing text: that print went through the memory to its end, so a run it holds only the
        // first lines of (after a heading) ran on into the print started again, whose first lines
        // are the memory's first. Every line of the first print is one of that print's.
        QTest::newRow("two days, the first print begun late in the second, started again")
            << "2    \r" + testa + "T         1 01 08:06:15.41    \rT           02 08:06:24.66    \r"
                   "T         1 01 09:18:42.51    \rT           02 09:19:02.62    \r"
                   + testa + "T         1 01 08:06:15.41    \rT           02 08:06:24.66    \rEND OF MEMORY"
            << QList<int>{1, 2, 3} << true << QStringList{"00:00:20", "00:00:09"}
            << QStringList{"1/1/09:18:42:51", "1/2/09:19:02:62", "1/3/08:06:15:41", "1/4/08:06:24:66"} << true;
        // The first print stopped a line before the second day's end: the print started again
        // holds a line more after the run's first lines, and its first lines go on forward in
        // the time of day; they end in the first print's first lines, before its heading.
        const QByteArray ultimeDue("T         3 01 09:52:34.09    \rT           02 09:52:48.99    \r");
        const QByteArray giornoUno = "T         1 01 09:50:53.95    \rT           02 09:51:08.75    \r"
                                     "T         2 01 09:51:57.93    \rT           02 09:52:12.88    \r";
        const QByteArray giornoDue = "T         1 01 08:31:41.69    \rT           02 08:31:59.72    \r"
                                     "T         2 01 08:32:40.53    \rT           02 08:32:58.83    \r"
                                     "T         3 01 08:33:39.50    \r";
        const QByteArray fineDue = testa + giornoDue + "T           02 08:33:57.43    \rEND OF MEMORY\r";
        const QStringList treEquipaggi{"1/1/09:50:53:95", "1/2/09:51:08:75", "1/3/08:31:41:69", "1/4/08:31:59:72",
                                       "2/1/09:51:57:93", "2/2/09:52:12:88", "2/3/08:32:40:53", "2/4/08:32:58:83",
                                       "3/1/09:52:34:09", "3/2/09:52:48:99", "3/3/08:33:39:50", "3/4/08:33:57:43"};
        QTest::newRow("two days, the first print stopped a line before the second day's end, started again")
            << ultimeDue + testa + giornoDue + giornoUno + ultimeDue + fineDue << QList<int>{1, 2, 3} << true
            << QStringList{"00:00:15", "00:00:18"} << treEquipaggi << true;
        // The same, the print started again losing a line the first print holds: that line keeps
        // its place before the print started again, out of the memory's order, so its crew is told.
        QTest::newRow("two days, the first print stopped a line before the second day's end, started again less a line")
            << ultimeDue + testa + giornoDue + giornoUno + "T         3 01 09:52:34.09    \r" + fineDue
            << QList<int>{1, 2, 3} << true << QStringList{"00:00:15", "00:00:18"} << treEquipaggi << false;
        // The first print stopped within the second day's last line but one, its cut bytes on the
        // next print's first line: the cut, a damaged line, is no line an alignment should pair
        // with the last print's line there; that print holds the run's first lines and more.
        QTest::newRow("two days, the first print stopped within a line of the second, started again")
            << QByteArray("T         4 01 08:12:21.51    \rT           02 08:12:43.42    \r") + testa
                   + "T         1 01 09:31:10.27    \rT           02 09:31:23.44    \rT         2 01 09:32:05.23    \r"
                     "T           02 09:32:17.95    \rT         3 01 09:32:39.69    \rT           02 09:32:52.93    \r"
                     "T         4T         1 01 08:09:30.78    \rT           02 08:09:52.97    \r"
                     "T         2 01 08:10:42.67    \rT           02 08:11:04.41    \rT         3 01 08:11:40.05    \r"
                     "T           02 08:12:02.14    \rT         4 01 08:12:21.51    \rT           02 08:12:43.42    \r"
                   + testa
                   + "T         1 01 09:31:10.27    \rT           02 09:31:23.44    \rT         2 01 09:32:05.23    \r"
                     "T           02 09:32:17.95    \rT         3 01 09:32:39.69    \rT           02 09:32:52.93    \r"
                     "T         4 01 09:33:30.89    \rT           02 09:33:43.81    \rEND OF MEMORY"
            << QList<int>{1, 2, 3, 4} << true << QStringList{"00:00:22", "00:00:13"}
            << QStringList{"1/1/08:09:30:78", "1/2/08:09:52:97", "1/3/09:31:10:27", "1/4/09:31:23:44",
                           "2/1/08:10:42:67", "2/2/08:11:04:41", "2/3/09:32:05:23", "2/4/09:32:17:95",
                           "3/1/08:11:40:05", "3/2/08:12:02:14", "3/3/09:32:39:69", "3/4/09:32:52:93",
                           "4/1/08:12:21:51", "4/2/08:12:43:42", "4/3/09:33:30:89", "4/4/09:33:43:81"}
            << false;
        // Three days, the first print stopped a line into the third: the last print holds three
        // lines more than that run, too many for faults of the line.
        QTest::newRow("three days, the first print stopped a line into the third, started again")
            << QByteArray("T         1 01 09:43:15.25    \rT           02 09:43:29.41    \rT         3 01 09:44:53.72    \r"
                          "T           02 09:45:07.50    \r")
                   + testa
                   + "T         1 01 09:43:57.33    \rT         1 01 08:16:46.89    \rT           02 08:17:16.13    \r"
                     "T         3 01 08:18:43.62    \rT           02 08:19:12.37    \r"
                   + testa
                   + "T         1 01 09:43:15.25    \rT           02 09:43:29.41    \rT         3 01 09:44:53.72    \r"
                     "T           02 09:45:07.50    \r"
                   + testa
                   + "T         1 01 09:43:57.33    \rT           02 09:44:09.49    \rT         3 01 09:46:05.18    \r"
                     "T           02 09:46:17.06    \rEND OF MEMORY\r"
            << QList<int>{1, 2, 3} << true << QStringList{"00:00:29", "00:00:14", "00:00:12"}
            << QStringList{"1/1/08:16:46:89", "1/2/08:17:16:13", "1/3/09:43:15:25", "1/4/09:43:29:41",
                           "1/5/09:43:57:33", "1/6/09:44:09:49", "3/1/08:18:43:62", "3/2/08:19:12:37",
                           "3/3/09:44:53:72", "3/4/09:45:07:50", "3/5/09:46:05:18", "3/6/09:46:17:06"}
            << true;
        // A whole print begun late, its closing text glued to the next print's heading, which the
        // capture never met before: a closing text and a heading, not a damaged line.
        QTest::newRow("one day, the first print's last line, the closing text on a heading never met")
            << "T           01 09:03:26.86    \rEND OF MEMORY" + testa
                   + "T         1 01 09:00:59.74    \rT           01 09:01:20.60    \rT         2 01 09:02:00.54    \r"
                     "T           01 09:02:21.80    \rT         3 01 09:03:05.66    \rT           01 09:03:26.86    \r"
                     "END OF MEMORY"
            << QList<int>{1, 2, 3} << true << QStringList{"00:00:21"}
            << QStringList{"1/1/09:00:59:74", "1/2/09:01:20:60", "2/1/09:02:00:54", "2/2/09:02:21:80",
                           "3/1/09:03:05:66", "3/2/09:03:26:86"}
            << true;
        // One day, the first print's one line and a cut, printed again at once: the last two
        // lines repeat the first print's, yet are no block sent again, which would have gone on
        // to the closing text over every line from the one it repeats.
        QTest::newRow("one day, the first print's last line and a half, printed again at once")
            << QByteArray("T         3 01 08:20:32.63    \rT         3 02 0T         1 01 08:08:39.28    \r"
                          "T         1 02 08:09:37.11    \rT         3 01 08:10:34.93    \rT         3 02 08:11:32.80    \r"
                          "T         1 01 08:18:39.28    \rT         1 02 08:19:41.03    \rT         3 01 08:20:32.63    \r"
                          "T         3 02 08:21:34.96    \rEND OF MEMORY\r")
            << QList<int>{1, 2, 3} << false << QStringList{"00:00:58", "00:01:02"}
            << QStringList{"1/1/08:08:39:28", "1/2/08:09:37:11", "1/3/08:18:39:28", "1/4/08:19:41:03",
                           "3/1/08:10:34:93", "3/2/08:11:32:80", "3/3/08:20:32:63", "3/4/08:21:34:96"}
            << false;
        // The capture begun within a line: the first print's first whole line is where the lines
        // it lost end, the cut bytes before it no line to reckon from.
        QTest::newRow("one day, the capture begun within a line, the print stopped, printed again at once")
            << QByteArray("1 08:21:06.67    \rT         3 01 08:22:15.42    \rT           01 08:22:20.58    \r"
                          "T         1 01 08:19:57.47    \rT           01 08:20:02.50    \rT           01 08:20:17.97    \r"
                          "T           01 08:20:24.81    \rT         2 01 08:21:01.65    \rT           01 08:21:06.67    \r"
                          "T         3 01 08:22:15.42    \rT           01 08:22:20.58    \rEND OF MEMORY\r")
            << QList<int>{1, 2, 3} << true << QStringList{"00:00:05", "00:00:07"}
            << QStringList{"1/1/08:19:57:47", "1/2/08:20:02:50", "1/3/08:20:17:97", "1/4/08:20:24:81",
                           "2/1/08:21:01:65", "2/2/08:21:06:67", "3/1/08:22:15:42", "3/2/08:22:20:58"}
            << true;
        // The first print begun late held the second day whole and stopped before its closing
        // text; printed again with a heading: the run after the second day's is the first day,
        // the memory's first, and the last print holds the second day again to the end.
        const QByteArray testa20("TAG HEUER CP520     \rMEMORY PRINT       \r");
        const QByteArray secondo("T 0001   31 M1 10:53:56.60    \rT 0001   31 M2 10:55:50.07    \r"
                                 "T 0001   31 M1 11:00:49.75    \rT 0001   31 M2 11:01:55.22    \r");
        QTest::newRow("two days, the first print begun late held the second whole, printed again with a heading")
            << "0.83    \r" + testa20 + secondo + testa20
                   + "T 0001   31 M1 08:18:41.05    \rT 0001   31 M2 08:21:24.80    \rT 0001    6 M1 08:21:24.80    \r"
                     "T 0001    6 M2 08:24:10.83    \r"
                   + testa20 + secondo + "END OF MEMORY"
            << QList<int>{6, 31} << false << QStringList{"00:02:46", "00:01:55", "00:01:03"}
            << QStringList{"31/1/08:18:41:05", "31/2/08:21:24:80", "6/1/08:21:24:80", "6/2/08:24:10:83",
                           "31/3/10:53:56:60", "31/4/10:55:50:07", "31/5/11:00:49:75", "31/6/11:01:55:22"}
            << true;
        // Three days, the first print begun late and stopped within the first, printed again at
        // once with no heading: that print goes on past its headings to the closing text, so it
        // stopped before no line of the first print's run, and the lines before them are the
        // ones the first print lost.
        QTest::newRow("three days, the first print stopped in the first, printed again at once")
            << QByteArray("T 0001   59 M1 08:14:23.57    \rT 0001   59 M2 08:16:48.19    \r"
                          "T 0001   59 M1 08:11:38.51    \rT 0001   59 M2 08:13:14.40    \r"
                          "T 0001   59 M1 08:14:23.57    \rT 0001   59 M2 08:16:48.19    \r")
                   + testa20
                   + "T 0001   59 M1 09:16:44.69    \rT 0001   59 M2 09:19:34.57    \r"
                     "T 0001   59 M1 09:21:57.62    \rT 0001   59 M2 09:23:43.77    \r"
                   + testa20
                   + "T 0001   59 M1 10:44:00.69    \rT 0001   59 M2 10:45:35.54    \r"
                     "T 0001   59 M1 10:48:32.48    \rT 0001   59 M2 10:50:21.09    \rEND OF MEMORY"
            << QList<int>{2, 59} << false
            << QStringList{"00:01:36", "00:02:25", "00:02:51", "00:01:46", "00:01:35", "00:01:48"}
            << QStringList{"59/1/08:11:38:51", "59/2/08:13:14:40", "59/3/08:14:23:57", "59/4/08:16:48:19",
                           "59/5/09:16:44:69", "59/6/09:19:34:57", "59/7/09:21:57:62", "59/8/09:23:43:77",
                           "59/9/10:44:00:69", "59/10/10:45:35:54", "59/11/10:48:32:48", "59/12/10:50:21:09"}
            << true;
        // The capture begun within the first day's last line, then the second day's heading: a
        // run begins there, so the print started again within the second day (its cut line on
        // the next print's first) holds that line again as the memory's, no block sent again.
        QTest::newRow("three days, the capture begun within a line before a heading, stopped within a line")
            << "0001   19 M2 08:55:15.35    \r" + testa20
                   + "T 0001   19 M1 07:19:43.32    \rT 0001   10 M1 07:20:45.04    \rT 0001   19 M2 07:20:45.04    \r"
                     "T 0001   10 M2 07:T 0001   10 M1 08:50:08.71    \rT 0001   10 M2 08:52:44.10    \r"
                     "T 0001   19 M1 08:52:44.10    \rT 0001   19 M2 08:55:15.35    \r"
                   + testa20
                   + "T 0001   19 M1 07:19:43.32    \rT 0001   10 M1 07:20:45.04    \rT 0001   19 M2 07:20:45.04    \r"
                     "T 0001   10 M2 07:21:46.08    \r"
                   + testa20
                   + "T 0001   19 M1 08:33:28.83    \rT 0001   10 M1 08:33:28.83    \rT 0001   19 M2 08:36:04.69    \r"
                     "T 0001   10 M2 08:36:06.40    \rEND OF MEMORY"
            << QList<int>{1, 10, 19} << false << QStringList{"00:02:33", "00:01:02", "00:02:36"}
            << QStringList{"10/1/08:50:08:71", "10/2/08:52:44:10", "19/1/08:52:44:10", "19/2/08:55:15:35",
                           "19/3/07:19:43:32", "10/3/07:20:45:04", "19/4/07:20:45:04", "10/4/07:21:46:08",
                           "19/5/08:33:28:83", "10/5/08:33:28:83", "19/6/08:36:04:69", "10/6/08:36:06:40"}
            << true;
        // The same, the next print losing a line of the second day: that line keeps its place
        // before the lines the first print lost, out of the memory's order, so its crew is told.
        QTest::newRow("two days, the first print begun late and whole, printed again less a line")
            << primaTardiva + "T         2 04 10:07:15.28    \rT         8 04 10:09:50.23    \rEND OF MEMORY"
            << QList<int>{2, 6, 7, 8} << false << QStringList{"00:00:34", "00:03:44"} << dueGiorni << false;
        QTest::newRow("two days, the first print begun late and whole, printed again less half the second")
            << primaTardiva + "END OF MEMORY" << QList<int>{2, 6, 7, 8} << false
            << QStringList{"00:00:34", "00:03:44"} << dueGiorni << false;
    }
    void ristampaFinoAllaChiusura()
    {
        QFETCH(QByteArray, testo);
        QFETCH(QList<int>, equipaggi);
        QFETCH(bool, soloPrimo);
        QFETCH(QStringList, imposti);
        QFETCH(QStringList, verita);
        QFETCH(bool, esatta);
        const Assegnato a =
            AssegnaConImposti(testo, equipaggi, int(imposti.size()) * 2, soloPrimo, false, imposti);
        GiudicaSmessi(a, verita, false);
        if (!esatta || QTest::currentTestFailed()) return;
        QStringList posati = a.posati;
        posati.sort();
        verita.sort();
        QCOMPARE(posati, verita);
    }

    // A retired crew's last line sent again at once with a digit of its time changed (no counter
    // of lines tells the copy): as its start and its arrival the two would give the test an
    // elapsed time under a quarter of its imposed time, which no crew drives, so the second is
    // a changed copy: the crew told, neither time placed, every other time placed. At a quarter
    // or more they stay the crew's two passages. Judged by the truth on both printers.
    void copiaImpossibile_data()
    {
        ColonneVerita();
        QTest::addColumn<bool>("contatore");
        QTest::addColumn<QString>("imposto");
        // The character of the time changed (hh:mm:ss.cc) and by how much, the test's imposed
        // time; true when it is a copy.
        const struct {
            const char *nome;
            int dove, quanto;
            const char *imposto;
            bool copia;
        } casi[] = {
            {"a hundredth digit", 10, 7, "00:00:45", true},
            {"a tenth digit", 9, 6, "00:00:45", true},
            {"a seconds digit", 7, 5, "00:00:45", true},
            {"a tens of seconds digit, under a quarter", 6, 1, "00:00:45", true},
            {"a minutes digit, on a test of five minutes", 4, 1, "00:05:00", true},
            {"a minutes digit, on a test of 45 s", 4, 1, "00:00:45", false},
            {"at a quarter of the imposed time", 6, 1, "00:00:40", false},
            {"a seconds digit, no imposed time", 7, 5, "", false},
        };
        for (bool soloPrimo : {false, true})
            for (bool contatore : {false, true})
                for (const auto &c : casi) {
                    // With a counter of lines the copy repeats it: a changed copy whatever the times.
                    if (contatore && !c.copia) continue;
                    const QStringList campo = CampoRitirato(4, 2, 1, soloPrimo);
                    QStringList righe;
                    for (const QString &r : campo) {
                        if (!r.endsWith(QStringLiteral("=3/1"))) {
                            righe << r;
                            continue;
                        }
                        QString orario = r.section(u' ', 1, 1);
                        orario[c.dove] = QChar(orario[c.dove].unicode() + c.quanto);
                        if (c.copia) righe << r + u'?' << QStringLiteral("^ ") + orario;
                        // Else the truth is two passages: the crew drove the test in that time
                        // (with the number at the first switch only, its arrival has none).
                        else righe << r << QStringLiteral("%1 %2 =3/2").arg(soloPrimo ? "_" : "3", orario);
                    }
                    QTest::addRow("%s%s, %s", soloPrimo ? "first switch only" : "every line",
                                  contatore ? ", counted" : "", c.nome)
                        << soloPrimo << DaUnoA(4) << 2 << righe << contatore << QString::fromLatin1(c.imposto);
                }
        // A print stopped and started again whose block the alignment cannot place (a line of
        // the first print lost, a number changed in a middle print): a retired crew's start comes
        // again far from itself, to the hundredth, where the crew's count puts its arrival. It is
        // a copy: its start placed, the crew told, no arrival in 0 s. (With the number at the
        // first switch only, the reprint's line after a lost one follows another crew's number
        // and is that crew's by the numbering, in a possible time: nothing tells it.) A middle
        // print begun again at the run's very first time, its number changed, is the run printed
        // again, proved by that place and by crew 2's line: crew 1, whose number one print
        // changed, is in doubt; crew 2's start is placed, and no arrival in 0 s.
        QTest::newRow("every line, a reprint without a line of the first print")
            << false << DaUnoA(2) << 2
            << QStringList{"1 09:00:00.00 =1/1", "2 09:00:30.00 =2/1", "H", "1 09:00:00.00 =1/2?", "2 09:01:16.00 =2/2"}
            << false << QStringLiteral("00:00:45");
        for (bool soloPrimo : {false, true}) {
            const QString terzo = soloPrimo ? QStringLiteral("_") : QStringLiteral("3");
            QTest::addRow("%s, three prints, a number changed in the middle one",
                          soloPrimo ? "first switch only" : "every line")
                << soloPrimo << DaUnoA(3) << 2
                << QStringList{"1 09:00:00.00 =1/1?", "2 09:00:30.00 =2/1", "H", "4 09:00:00.00",
                               "2 09:00:30.00", "3 09:01:00.00 =3/1", "H", "1 09:00:00.00",
                               "2 09:00:30.00 =2/2?", "3 09:01:00.00", terzo + QStringLiteral(" 09:01:46.00 =3/2")}
                << false << QStringLiteral("00:00:45");
        }
    }
    void copiaImpossibile()
    {
        QFETCH(QString, imposto);
        VerificaConContatore(false, imposto);
    }

    // A retired crew's last line, a test's start, and the line after it a digit off it, on a
    // printer without a counter of lines (whose rest is the same on every line), in either
    // numbering mode: what is staged is its crew's at that switch, told or not, and a passage not
    // staged is the retired crew's, and that crew named. Where the second line is the crew's
    // passage (passaggio), every passage is staged and nobody named.
    static void GiudicaRipetuta(const Assegnato &a, const Verita &v, int chi, bool passaggio, const QString &caso)
    {
        const QString posati = QStringLiteral(" (staged %1; %2)").arg(a.posati.join(u' '), caso);
        for (const QString &p : a.posati)
            QVERIFY2(v.posati.contains(p), qPrintable(QStringLiteral("staged wrong ") + p + posati));
        for (const QString &p : v.posati) {
            if (a.posati.contains(p)) continue;
            QVERIFY2(!passaggio && p.section(u'/', 0, 0).toInt() == chi,
                     qPrintable(QStringLiteral("not staged ") + p + posati));
            QVERIFY2(a.nominati.contains(chi), qPrintable(QStringLiteral("not staged, untold ") + p + posati));
        }
        if (passaggio)
            QVERIFY2(a.nominati.isEmpty(), qPrintable(QStringLiteral("told of ") + Elenco(a.nominati) + posati));
    }

    // The retired crew's start sent again at once with a digit of its time changed: as its start
    // and its arrival the two would give the test an elapsed time under a quarter of its imposed
    // time (17 s and 43 s), so the second is a copy, with a number or without one (the number at
    // the first switch only), printed once or in a second print after a first stopped part way.
    // The same bytes in a time a crew drives (a fast test of 17 s in 5 s, 43 s in 40 s, a minute
    // on either, where nothing tells a copy) are the crew's arrival.
    void copiaSenzaNumero_data()
    {
        QTest::addColumn<bool>("soloPrimo");
        QTest::addColumn<int>("pressostati");
        QTest::addColumn<int>("ritirato"); // the retired crew's switches: 1 or 3, a test's start
        QTest::addColumn<int>("avanti");   // hundredths after it: a character of its time changed
        QTest::addColumn<bool>("copia");
        QTest::addColumn<int>("fermata");  // lines of a first print stopped part way; 0 printed once
        const struct {
            const char *nome;
            int avanti;
            bool copia[2]; // on the test of 17 s, of 43 s
        } casi[] = {
            {"a hundredth", 3, {true, true}},        {"a tenth", 30, {true, true}},
            {"three seconds", 300, {true, true}},    {"five seconds", 500, {false, true}},
            {"ten seconds", 1000, {false, true}},    {"forty seconds", 4000, {false, false}},
            {"a minute", 6000, {false, false}},
        };
        for (bool soloPrimo : {false, true})
            for (const auto &[pressostati, ritirato] : {std::pair{2, 1}, std::pair{4, 1}, std::pair{4, 3}}) {
                const QStringList campo = CampoRitirato(4, pressostati, ritirato, soloPrimo, 3000);
                qsizetype sua = campo.size() - 1; // the retired crew's last line
                while (!campo[sua].contains(QStringLiteral(" =3/"))) --sua;
                for (const auto &c : casi)
                    for (int fermata : {0, 1, int(sua) + 1, int(sua) + 2})
                        QTest::addRow("%s, %d switches, retired after %d, %s, %s",
                                      soloPrimo ? "first switch only" : "every line", pressostati, ritirato, c.nome,
                                      fermata == 0 ? "printed once"
                                                   : qPrintable(QStringLiteral("stopped after %1").arg(fermata)))
                            << soloPrimo << pressostati << ritirato << c.avanti << c.copia[ritirato / 2]
                            << fermata;
            }
    }
    void copiaSenzaNumero()
    {
        QFETCH(bool, soloPrimo);
        QFETCH(int, pressostati);
        QFETCH(int, ritirato);
        QFETCH(int, avanti);
        QFETCH(bool, copia);
        QFETCH(int, fermata);
        const QStringList campo = CampoRitirato(4, pressostati, ritirato, soloPrimo, 3000);
        qsizetype sua = campo.size() - 1;
        while (!campo[sua].contains(QStringLiteral(" =3/"))) --sua;
        const int inizio = OrarioInCentesimi(campo[sua].section(u' ', 1, 1).replace(u'.', u':'));
        const QString orario = CentesimiInOrario(inizio + avanti).replace(8, 1, u'.');
        const QStringList righe = ConRipetuta(campo, 3, orario, copia, soloPrimo);
        const Verita v = LeggiVerita(righe);
        for (bool cp540 : {false, true}) {
            const Assegnato a = AssegnaConImposti(StampaDueVolte(righe, fermata, cp540), DaUnoA(4), pressostati,
                                                  soloPrimo, cp540,
                                                  {QStringLiteral("00:00:17"), QStringLiteral("00:00:43")});
            GiudicaRipetuta(a, v, 3, !copia, cp540 ? QStringLiteral("CP540") : QStringLiteral("CP520"));
            if (QTest::currentTestFailed()) return;
        }
    }

    // The same shapes drawn at random, 4,000 seeded downloads: 2 to 6 crews through 1 or 2 tests
    // of 17 to 60 s driven in 70% to 130% of them, each leaving after the last (the number at the
    // first switch only) or up to two minutes after the one before (every line numbered, their
    // lines in time order); one crew retired after the start of either test, that line followed
    // at once by one a digit off it (hundredths or seconds, either way): a copy where the two are
    // under a quarter of the test's imposed time apart, else the crew driving the test in that
    // time, from a quarter of it up to a minute more; printed once, or stopped part way and
    // printed again. The invariant is GiudicaRipetuta's.
    void copiaSenzaNumeroCasuale()
    {
        std::mt19937 caso(76);
        const auto tra = [&caso](int da, int a) { return std::uniform_int_distribution<int>(da, a)(caso); };
        for (int prova = 0; prova < 4000; ++prova) {
            const bool soloPrimo = tra(0, 1), cp540 = tra(0, 1);
            const int prove = tra(1, 2), equipaggi = tra(2, 6), chi = tra(1, equipaggi), fino = tra(1, prove);
            QList<int> imposti;
            QStringList imposto;
            for (int k = 0; k < prove; ++k) {
                imposti << tra(17, 60) * 100;
                imposto << CentesimiInOrario(imposti.back()).left(8);
            }
            // The retired crew's last line a digit off in the hundredths or the seconds, either
            // way; else in the minutes as well, on, in a time a crew drives.
            bool copia = tra(0, 2) > 0;
            const auto ripetuta = [&](int inizio) {
                const int quarto = imposti[fino - 1] / 4;
                for (int tentativi = 0;; ++tentativi) {
                    if (tentativi > 50) copia = !copia, tentativi = 0;
                    const int dove = copia ? std::array{10, 9, 7, 6}[tra(0, 3)] : std::array{10, 9, 7, 6, 4}[tra(0, 4)];
                    QString o = CentesimiInOrario(inizio);
                    o[dove] = QChar(u'0' + tra(0, dove == 6 ? 5 : 9));
                    const int netto = OrarioInCentesimi(o) - inizio;
                    if (copia ? netto != 0 && std::abs(netto) < quarto
                              : netto >= quarto && netto <= imposti[fino - 1] + 6000)
                        return OrarioInCentesimi(o);
                }
            };
            const auto riga = [soloPrimo](int c, int s, int ora) {
                return QStringLiteral("%1 %2 =%3/%4")
                    .arg(s == 1 || !soloPrimo ? QString::number(c) : QStringLiteral("_"),
                         CentesimiInOrario(ora).replace(8, 1, u'.'))
                    .arg(c)
                    .arg(s);
            };
            std::vector<std::pair<int, QString>> campo;
            int partenza = 8 * 360000 + tra(0, 300000), inizio = 0, altro = 0;
            for (int c = 1; c <= equipaggi; ++c) {
                int ora = partenza;
                for (int s = 1; s <= (c == chi ? 2 * fino - 1 : 2 * prove); ++s) {
                    if (s > 1)
                        ora += s % 2 == 0 ? imposti[s / 2 - 1] * tra(70, 130) / 100 + tra(0, 99) : tra(3000, 30000);
                    campo.emplace_back(ora, riga(c, s, ora));
                }
                if (c == chi) {
                    inizio = ora;
                    altro = ripetuta(ora);
                    if (!copia) {
                        ora = altro;
                        campo.emplace_back(ora, riga(c, 2 * fino, ora));
                    }
                }
                partenza = (soloPrimo ? ora : partenza) + tra(2000, 12000);
            }
            std::stable_sort(campo.begin(), campo.end(),
                             [](const auto &a, const auto &b) { return a.first < b.first; });
            QStringList memoria;
            for (const auto &[ora, r] : campo) {
                memoria << r;
                // Sent again at once.
                if (copia && r == riga(chi, 2 * fino - 1, inizio))
                    memoria << QStringLiteral("^ ") + CentesimiInOrario(altro).replace(8, 1, u'.');
            }
            const int fermata = tra(0, 1) ? 0 : tra(1, int(campo.size()) - 1);
            const Assegnato a = AssegnaConImposti(StampaDueVolte(memoria, fermata, cp540), DaUnoA(equipaggi), 2 * prove,
                                                  soloPrimo, cp540, imposto);
            GiudicaRipetuta(a, LeggiVerita(memoria), chi, !copia,
                            QStringLiteral("case %1, %2, %3, stopped after %4: %5")
                                .arg(prova)
                                .arg(cp540 ? "CP540" : "CP520", soloPrimo ? "first switch only" : "every line")
                                .arg(fermata)
                                .arg(memoria.join(QStringLiteral(", "))));
            if (QTest::currentTestFailed()) return;
        }
    }

    // What is staged is the truth's but for the time of the line sent again (riga), which may be
    // left to the operator with its crew (chi) told: the copy moved no passage of any crew.
    static void GiudicaCopia(const Assegnato &a, const Verita &v, const QString &riga, int chi, const QString &caso)
    {
        const QString posati = QStringLiteral(" (staged %1; %2)").arg(a.posati.join(u' '), caso);
        for (const QString &p : a.posati)
            QVERIFY2(v.posati.contains(p), qPrintable(QStringLiteral("staged wrong ") + p + posati));
        for (const QString &p : v.posati)
            if (!a.posati.contains(p)) {
                QVERIFY2(p == riga, qPrintable(QStringLiteral("not staged ") + p + posati));
                QVERIFY2(a.nominati.contains(chi), qPrintable(QStringLiteral("not staged, untold ") + p + posati));
            }
    }

    // A crew's line sent again at once with a character of its time changed (the hundredths, the
    // seconds or the minutes) on a printer without a counter of lines, the crew with room for one
    // more passage or complete: counted as its next passage, it would slide every later passage
    // of the crew one switch on, and the slide shows at a test far from the pair, given an elapsed
    // time no crew drives: a later day's first passage taken as the arrival of a test begun the
    // day before, arriving before it left; with the number at the first switch only, the next
    // test's start seconds after an arrival taken as that test's arrival. The line is a copy:
    // every passage stays on its own switch. Judged by the truth on both printers in both numbering
    // modes, one to three days with a heading between them or without, printed once or stopped
    // part way and printed again.
    void copiaCheScivola_data()
    {
        QTest::addColumn<bool>("soloPrimo");
        QTest::addColumn<QStringList>("righe");
        QTest::addColumn<int>("pressostati");
        QTest::addColumn<int>("dove");     // the switch of crew 3's line sent again
        QTest::addColumn<int>("cifra");    // where its time is changed (hh:mm:ss.cc)
        QTest::addColumn<bool>("avanti");  // changed on, or back
        QTest::addColumn<int>("fermata");  // lines of a first print stopped part way; 0 printed once
        const struct {
            const char *nome;
            int giorni, prove, fino, dove;
            bool avanti, soloPrimo; // the copy changed on; only with the number at the first switch
        } forme[] = {
            {"two days, retired at the second day's start", 2, 1, 3, 2, true, false},
            {"two days, complete", 2, 1, 4, 2, true, false},
            {"three days, short after the second day's arrival", 3, 1, 4, 2, true, false},
            {"three days, the copy on the second day, retired at the third day's start", 3, 1, 5, 4, true, false},
            {"one day, the copy of a start, retired at the second test's start", 1, 2, 3, 1, false, false},
            {"one day, the copy of an arrival, retired at the next start", 1, 2, 3, 2, true, true},
            {"one day, the copy of an arrival, complete", 1, 2, 4, 2, true, true},
        };
        const std::pair<const char *, int> cifre[] = {{"hundredths", 10}, {"seconds", 7}, {"minutes", 4}};
        for (bool soloPrimo : {false, true})
            for (const auto &f : forme)
                for (bool teste : {false, true}) {
                    if ((f.soloPrimo && !soloPrimo) || (teste && f.giorni == 1)) continue;
                    const QStringList righe = GiorniDiProve(f.giorni, f.prove, soloPrimo, teste, f.fino);
                    const qsizetype sua = righe.indexOf(QRegularExpression(QStringLiteral(".* =3/%1").arg(f.dove)));
                    for (const auto &[nome, cifra] : cifre)
                        for (int fermata : {0, 1, int(sua) + 1})
                            if (fermata == 0 || fermata == 1 || sua > 0)
                            QTest::addRow("%s, %s%s, %s, %s", soloPrimo ? "first switch only" : "every line", f.nome,
                                          teste ? ", headings" : "", nome,
                                          fermata == 0 ? "printed once"
                                                       : qPrintable(QStringLiteral("stopped after %1").arg(fermata)))
                                << soloPrimo << righe << 2 * f.prove * f.giorni << f.dove << cifra << f.avanti
                                << fermata;
                }
    }
    void copiaCheScivola()
    {
        QFETCH(bool, soloPrimo);
        QFETCH(QStringList, righe);
        QFETCH(int, pressostati);
        QFETCH(int, dove);
        QFETCH(int, cifra);
        QFETCH(bool, avanti);
        QFETCH(int, fermata);
        const Verita v = LeggiVerita(righe);
        const qsizetype sua = righe.indexOf(QRegularExpression(QStringLiteral(".* =3/%1").arg(dove)));
        QVERIFY(sua >= 0);
        QStringList memoria = righe;
        memoria.insert(sua + 1, QStringLiteral("^ ") + UnaCifra(righe[sua].section(u' ', 1, 1), cifra, avanti));
        const QString riga = LeggiVerita({righe[sua]}).posati.value(0);
        for (bool cp540 : {false, true}) {
            const Assegnato a = AssegnaTesto(StampaDueVolte(memoria, fermata, cp540), DaUnoA(4), pressostati,
                                             soloPrimo, cp540, Imposto45);
            GiudicaCopia(a, v, riga, 3, cp540 ? QStringLiteral("CP540") : QStringLiteral("CP520"));
            if (QTest::currentTestFailed()) return;
        }
    }

    // A crew whose count gives a test an arrival before its start, where no line repeats the
    // crew's line before it ahead of that test (a line sent again with two characters changed):
    // the count slid from where nothing tells, so the crew is told with none of its times placed,
    // never one on a slid switch, though a line a character off its line before comes later (a
    // start seconds after an arrival). A line that may be a copy is none where taking it so would
    // leave a test impossible at its place or later, or the line after it repeats the same line
    // too: the crew's times are in doubt from it (or, with more than switches, all told). A copy
    // out of the memory's order is the changed one: the line it repeats is placed. A test merely
    // fast with nothing to explain it is the crew's own time: placed. Judged by the truth on both
    // printers.
    void contoScivolato_data()
    {
        ColonneVerita();
        QTest::addColumn<bool>("contatore");
        QTest::newRow("first switch only, two characters off, a passage a character off later")
            << true << DaUnoA(3) << 4
            << QStringList{"1 08:00:00.00 =1/1",  "_ 08:00:45.00 =1/2",  "_ 08:00:50.00 =1/3",  "_ 08:01:35.00 =1/4",
                           "3 08:02:30.00 =3/1?", "^ 08:01:30.01",       "_ 08:03:15.00 =3/2?", "_ 08:03:19.00 =3/3?",
                           "2 08:05:00.00 =2/1",  "_ 08:05:45.00 =2/2",  "_ 08:05:50.00 =2/3",  "_ 08:06:35.00 =2/4"}
            << false;
        const QStringList primo{"1 08:00:00.00 =1/1",  "1 08:00:45.00 =1/2", "2 08:01:00.00 =2/1",
                                "2 08:01:45.00 =2/2",  "3 08:02:00.00 =3/1?", "^ 08:01:00.01",
                                "3 08:02:45.00 =3/2?", "4 08:03:00.00 =4/1",  "4 08:03:45.00 =4/2"},
            secondo{"1 06:58:00.00 =1/3",  "1 06:58:45.00 =1/4", "2 06:59:00.00 =2/3", "2 06:59:45.00 =2/4",
                    "3 07:00:00.00 =3/3?", "4 07:01:00.00 =4/3", "4 07:01:45.00 =4/4"};
        QTest::newRow("every line, two days, two characters off") << false << DaUnoA(4) << 4 << primo + secondo << false;
        QTest::newRow("every line, two days with a heading, two characters off")
            << false << DaUnoA(4) << 4 << primo + QStringList{"H"} + secondo << false;
        // One test a day of 45 s, 3 minutes apart: crew 3 retired or short, its lines sent again.
        const QStringList uno{"1 08:00:00.00 =1/1", "1 08:00:45.00 =1/2", "2 08:01:00.00 =2/1", "2 08:01:45.00 =2/2"},
            due{"1 08:03:00.00 =1/3", "1 08:03:45.00 =1/4", "2 08:04:00.00 =2/3", "2 08:04:45.00 =2/4"};
        // A start sent again twice, the second time three characters off: taking the first as the
        // copy would leave the second the arrival, 3.41 s on.
        QTest::newRow("every line, a start sent again twice, the second three characters off")
            << false << DaUnoA(3) << 4 << uno + QStringList{"3 08:02:00.00 =3/1", "^ 08:02:00.01", "^ 08:02:03.41"} + due
            << false;
        // The copy of the start would leave the second test's arrival 3.41 s after its start.
        QTest::newRow("every line, a start sent again, a later line three characters off")
            << false << DaUnoA(3) << 4
            << uno + QStringList{"3 08:02:00.00 =3/1?", "^ 08:02:00.01", "3 08:02:45.00 =3/2?"} + due
                   + QStringList{"3 08:05:00.00 =3/3?", "^ 08:05:03.41"}
            << false;
        // An arrival sent again twice, each a character off it: either may be the crew's next start.
        QTest::newRow("every line, an arrival sent again twice, each a character off")
            << false << DaUnoA(3) << 4
            << uno + QStringList{"3 08:02:00.00 =3/1", "3 08:02:45.00 =3/2", "^ 08:02:49.00", "^ 08:02:45.02"} + due
            << false;
        // A start sent again a minute back: out of the memory's order, the copy is the changed one.
        QTest::newRow("every line, a start sent again a minute back")
            << false << DaUnoA(3) << 4 << uno + QStringList{"3 08:02:00.00 =3/1", "^ 08:01:00.00"} + due << false;
        QTest::newRow("every line, a test merely fast")
            << false << DaUnoA(3) << 2
            << QStringList{"1 08:00:00.00 =1/1", "1 08:00:45.00 =1/2", "2 08:01:00.00 =2/1", "2 08:01:07.31 =2/2",
                           "3 08:02:00.00 =3/1", "3 08:02:45.00 =3/2"}
            << false;
    }
    void contoScivolato() { VerificaConContatore(false, Imposto45); }

    // The same drawn at random, 3,000 seeded fields: 3 to 6 crews through 1 to 3 days of 1 or 2
    // tests each (imposed 17 to 60 s, driven in 70% to 130% of it), a heading between the days or
    // none, each day begun an hour and some earlier by the clock; with every line numbered the
    // crews leave up to two minutes apart and the next test comes 2 to 4 minutes on, with the
    // number at the first switch only a crew's lines of the day come in a row, its next start 3 to
    // 8 s after its arrival; one crew retired after a start or short after an arrival, the others
    // complete; in two fields of three one line sent again at once (mostly the retired crew's)
    // with one digit of its time changed;
    // printed once or stopped part way and printed again, on either printer. Invariants: no time
    // is staged on a switch not its own, and every passage not staged is a named crew's, save for
    // the copy's crew where the truth (not the program) says the copy taken as its passage leaves
    // every one of its tests a time a crew drives (nothing can tell it then); and a clean field
    // printed once is staged whole with nobody named.
    void copiaCheScivolaCasuale()
    {
        std::mt19937 caso(761);
        const auto tra = [&caso](int da, int a) { return std::uniform_int_distribution<int>(da, a)(caso); };
        for (int prova = 0; prova < 3000; ++prova) {
            const bool soloPrimo = tra(0, 1), cp540 = tra(0, 1), teste = tra(0, 1), copia = tra(0, 2) > 0;
            const int giorni = tra(1, 3), prove = tra(1, 2), equipaggi = tra(3, 6), n = 2 * prove * giorni;
            QList<int> imposti;
            QStringList imposto;
            for (int k = 0; k < prove * giorni; ++k) {
                imposti << tra(17, 60) * 100;
                imposto << CentesimiInOrario(imposti.back()).left(8);
            }
            // One crew retired after a start or short after an arrival, or complete.
            std::vector<int> fino(size_t(equipaggi + 1), n);
            const int ritirato = tra(1, equipaggi);
            if (tra(0, 2) > 0) fino[size_t(ritirato)] = tra(1, n - 1);
            QStringList memoria;
            std::vector<std::vector<int>> tempi(size_t(equipaggi + 1)); // each crew's true times
            for (int giorno = 0; giorno < giorni; ++giorno) {
                std::vector<std::pair<int, QString>> giornata;
                int partenza = 8 * 360000 - giorno * 371327 + tra(0, 3000);
                for (int c = 1; c <= equipaggi; ++c) {
                    int ora = partenza;
                    for (int s = 0; s < 2 * prove; ++s) {
                        const int pressostato = 2 * prove * giorno + s + 1;
                        if (s > 0)
                            ora += s % 2 == 1 ? imposti[pressostato / 2 - 1] * tra(70, 130) / 100 + tra(0, 99)
                                              : (soloPrimo ? tra(300, 800) : tra(12000, 24000));
                        if (pressostato > fino[size_t(c)]) continue;
                        giornata.emplace_back(ora, RigaVera(c, pressostato, ora, s == 0 || !soloPrimo));
                        tempi[size_t(c)].push_back(ora);
                    }
                    partenza = (soloPrimo ? ora : partenza) + tra(3000, 12000);
                }
                std::stable_sort(giornata.begin(), giornata.end(),
                                 [](const auto &a, const auto &b) { return a.first < b.first; });
                if (giorno > 0 && teste) memoria << QStringLiteral("H");
                for (const auto &r : giornata) memoria << r.second;
            }
            const QStringList verita = memoria;
            // The line sent again: one of a crew's, a digit of its time changed.
            int chi = 0;
            bool scivola = false;
            if (copia) {
                chi = tra(0, 2) > 0 ? ritirato : tra(1, equipaggi);
                const int k = tra(1, int(tempi[size_t(chi)].size()));
                const qsizetype sua = memoria.indexOf(QRegularExpression(QStringLiteral(".* =%1/%2").arg(chi).arg(k)));
                QString orario = memoria[sua].section(u' ', 1, 1);
                for (const QString prima = orario; orario == prima;) {
                    const int dove = std::array{10, 9, 7, 6, 4, 3}[tra(0, 5)];
                    orario[dove] = QChar(u'0' + tra(0, dove == 3 || dove == 6 ? 5 : 9));
                }
                memoria.insert(sua + 1, QStringLiteral("^ ") + orario);
                // Whether the copy, counted, gives the crew a test no crew drives.
                std::vector<int> contati = tempi[size_t(chi)];
                contati.insert(contati.begin() + k, OrarioInCentesimi(orario.replace(u'.', u':')));
                for (size_t s = 1; s < contati.size() && s < size_t(n); s += 2) {
                    constexpr int Giorno = 8640000;
                    const int netto = ((contati[s] - contati[s - 1]) % Giorno + Giorno + Giorno / 2) % Giorno - Giorno / 2;
                    scivola = scivola || netto * 4 < imposti[int(s) / 2];
                }
            }
            const int fermata = tra(0, 1) ? 0 : tra(1, int(verita.size()) - 1);
            const Assegnato a = AssegnaConImposti(StampaDueVolte(memoria, fermata, cp540), DaUnoA(equipaggi), n,
                                                  soloPrimo, cp540, imposto);
            const Verita v = LeggiVerita(verita);
            const QString quale = QStringLiteral("case %1, %2, %3, stopped after %4: %5")
                                      .arg(prova)
                                      .arg(cp540 ? "CP540" : "CP520", soloPrimo ? "first switch only" : "every line")
                                      .arg(fermata)
                                      .arg(memoria.join(QStringLiteral(", ")));
            if (!copia && fermata == 0)
                QVERIFY2(a.posati == v.posati && a.nominati.isEmpty(),
                         qPrintable(QStringLiteral("clean: staged %1, named %2; %3").arg(a.posati.join(u' '), Elenco(a.nominati), quale)));
            const auto libero = [&](const QString &p) {
                return !scivola && p.section(u'/', 0, 0).toInt() == chi;
            };
            for (const QString &p : a.posati)
                QVERIFY2(v.posati.contains(p) || libero(p) || a.nominati.contains(p.section(u'/', 0, 0).toInt()),
                         qPrintable(QStringLiteral("staged wrong, untold ") + p + u' ' + quale));
            for (const QString &p : v.posati)
                QVERIFY2(a.posati.contains(p) || libero(p) || a.nominati.contains(p.section(u'/', 0, 0).toInt()),
                         qPrintable(QStringLiteral("not staged, untold ") + p + u' ' + quale));
            if (QTest::currentTestFailed()) return;
        }
    }

    // A CP540 line sent again whole right after itself with a digit of its time changed and its
    // sum made again: it repeats the channel and the finer decimals, which another line carries
    // only by chance. Judged by the truth in both numbering modes: no time staged where it is
    // not its crew's at that switch, every crew with a passage not staged told, and a download
    // with nothing wrong ("pulita") staged whole with nobody told.
    void copiaCp540Cambiata_data()
    {
        QTest::addColumn<QList<int>>("equipaggi");
        QTest::addColumn<int>("pressostati");
        QTest::addColumn<QStringList>("righe");
        QTest::addColumn<bool>("pulita");
        // Crew 86 retired after 7 of 8 switches; crew 93's last line carries the finer decimals
        // of crew 86's fourth, on its channel.
        const QStringList equipaggio86{"86@01 12:15:33.68612 =86/1", "86@02 12:15:46.39911 =86/2",
                                 "86@03 12:15:58.56345 =86/3", "86@04 12:16:10.95376 =86/4",
                                 "86@01 12:16:22.79191 =86/5", "86@02 12:16:34.86823 =86/6",
                                 "86@03 12:16:47.89866 =86/7"};
        const QStringList equipaggio93{"93@01 12:28:56.23464 =93/1", "93@02 12:29:08.98868 =93/2",
                                 "93@03 12:29:21.49753 =93/3", "93@04 12:29:34.35719 =93/4",
                                 "93@01 12:29:46.53222 =93/5", "93@02 12:29:59.60992 =93/6",
                                 "93@03 12:30:11.46008 =93/7", "93@04 12:30:23.50376 =93/8"};
        const QList<int> entrambi{86, 93};
        const QString copia = QStringLiteral("^ 12:16:57.89866");
        QTest::newRow("its crew a switch short, another line sharing a rest")
            << entrambi << 8 << equipaggio86 + QStringList{copia} + equipaggio93 << false;
        QTest::newRow("its crew a switch short, alone") << QList<int>{86} << 8 << equipaggio86 + QStringList{copia} << false;
        QStringList diverse = equipaggio93;
        diverse.last().replace(QStringLiteral("50376"), QStringLiteral("50377"));
        QTest::newRow("its crew a switch short, no rest shared")
            << entrambi << 8 << equipaggio86 + QStringList{copia} + diverse << false;
        QTest::newRow("its crew complete")
            << entrambi << 8 << equipaggio86 + QStringList{copia, "86@04 12:17:00.11111 =86/8"} + equipaggio93 << false;
        // 319 lines of distinct finer decimals but one: crew 1's third line carries those of the
        // last crew's last, on its channel.
        const auto distinti = [](int k) { return (k * 389 + 17) % 1000; };
        const QStringList lunga = Campo540(40, 8, 7, [&](int k) { return distinti(k == 2 ? 318 : k); });
        QTest::newRow("a long memory, its crew a switch short, one line sharing its rest")
            << DaUnoA(40) << 8 << lunga + QStringList{QStringLiteral("^ ") + DieciSecondiDopo(lunga.last())} << false;
        // The last crew exact to the hundredth at its last two switches, ten seconds apart on one
        // channel: its last line is its line before but for the tens of seconds. With finer
        // decimals of three values each rest comes again in dozens of lines; with distinct ones
        // but for two more lines carrying the pair's among two hundred, one line in a hundred
        // carries it, which chance explains.
        const auto gemelle = [](QStringList righe, int equipaggio, int pressostati) {
            const QString prima = righe[righe.size() - 2];
            righe.last() = prima.section(u' ', 0, 0) + u' ' + DieciSecondiDopo(prima)
                           + QStringLiteral(" =%1/%2").arg(equipaggio).arg(pressostati);
            return righe;
        };
        QTest::newRow("a long memory repeating its finer decimals, two passages a character apart")
            << DaUnoA(40) << 8 << gemelle(Campo540(40, 8, 8, [](int k) { return k % 3 * 111; }), 40, 8) << true;
        QTest::newRow("two passages a character apart sharing their rest with two lines in two hundred")
            << DaUnoA(67) << 3
            << gemelle(Campo540(67, 3, 3, [&](int k) { return distinti(k == 1 || k == 4 ? 199 : k); }), 67, 3)
            << true;
        // Two passages alike but for a character and sharing channel and finer decimals by
        // chance: they are told, nothing placed wrong.
        QTest::newRow("two passages sharing channel and finer decimals")
            << entrambi << 8 << equipaggio86 + QStringList{"86@03 12:16:57.89866 =86/8"} + equipaggio93 << false;
    }
    void copiaCp540Cambiata()
    {
        QFETCH(QList<int>, equipaggi);
        QFETCH(int, pressostati);
        QFETCH(QStringList, righe);
        QFETCH(bool, pulita);
        const Verita v = LeggiVerita(righe);
        for (bool soloPrimo : {false, true}) {
            const Assegnato a = AssegnaTesto(StampaCp540(righe, soloPrimo), equipaggi, pressostati, soloPrimo, true);
            const QString modo = soloPrimo ? QStringLiteral("first switch") : QStringLiteral("every line");
            for (const QString &p : a.posati)
                QVERIFY2(v.posati.contains(p), qPrintable(modo + QStringLiteral(": staged ") + p));
            for (const QString &p : v.posati)
                if (const int n = p.section(u'/', 0, 0).toInt(); !a.posati.contains(p))
                    QVERIFY2(a.detti.contains(n), qPrintable(modo + QStringLiteral(": not staged, untold ") + p));
            if (!pulita) continue;
            for (const QString &p : v.posati)
                QVERIFY2(a.posati.contains(p), qPrintable(modo + QStringLiteral(": not staged ") + p));
            QVERIFY2(a.detti.isEmpty(), qPrintable(modo + QStringLiteral(": told of ") + Elenco(a.detti)));
        }
    }

    void collocazione()
    {
        QFETCH(QStringList, posati);
        QFETCH(QStringList, elencati);
        QFETCH(Ritocco, ritocco);
        const std::vector<EquipaggioScarico> equipaggi{{1, 12, false, {}, {}, {}, {}, {}},
                                                       {2, 15, false, {}, {}, {}, {}, {}}};
        const auto tutte = CostruisciPressostati(
            {{1, QStringLiteral("PA"), QStringLiteral("P"), QString(), false}});
        const std::vector<RigaPressostato> pressostati(tutte.begin(), tutte.begin() + 2);
        ParametriPunteggio parametri;
        parametri.asi.pre[int(TipoProva::PA)] = Precisione::Minuto;
        parametri.nonAsi = parametri.asi;
        const DatiScarico dati{&equipaggi, &pressostati, &parametri, false, {}};
        ModelloScarico m = ModelloDelloScarico(Memoria({"12 10:00", "15 10:01", "12 10:02", "15 10:03"}),
                                               Campo({12, 15}, 2), false);
        ritocco(m);
        const EsitoScarico esito = CollocaTempi(m, dati, false);
        QStringList dove;
        for (const TempoStaging &r : esito.righe)
            dove << QStringLiteral("%1/%2/%3")
                          .arg(r.idEqu == 1 ? 12 : 15)
                          .arg(r.tPar.isNull() ? 2 : 1)
                          .arg((r.tPar.isNull() ? r.tArr : r.tPar).left(5));
        dove.sort();
        QCOMPARE(dove, posati);
        QStringList lista;
        for (const TempoScartato &t : esito.nonValidi)
            lista << QStringLiteral("%1 %2").arg(t.num).arg(t.tempo.left(5))
                            + (t.fuoriOrdine ? QStringLiteral(" (Fuori Ordine)") : QString());
        QCOMPARE(lista, elencati);
    }

    // Every line damaged, 200 crews through 3 switches, the number on every line or at the first
    // switch only: a CP520 set to 7 bits with odd parity, read at 8 bits (the lines cut short), or
    // every number field unreadable (the lines whole in length). The crews a damaged line may be
    // as any crew with room are one set all such lines share: what the owners, the result's lines
    // and the list of times to place by hand hold grows with lines plus crews (a set of all the
    // crews for each line would be 120,000).
    void righeTutteDanneggiate_data()
    {
        QTest::addColumn<bool>("soloPrimo");
        QTest::addColumn<bool>("setteBit");
        QTest::newRow("7 bits, every line") << false << true;
        QTest::newRow("7 bits, first switch only") << true << true;
        QTest::newRow("number unreadable, every line") << false << false;
        QTest::newRow("number unreadable, first switch only") << true << false;
    }
    void righeTutteDanneggiate()
    {
        QFETCH(bool, soloPrimo);
        QFETCH(bool, setteBit);
        constexpr int crews = 200, switches = 3;
        QByteArray testo = "TAG HEUER CP520     \rMEMORY PRINT       \r";
        int t = 9 * 360000;
        for (int n = 1; n <= crews; ++n)
            for (int k = 0; k < switches; ++k) {
                QByteArray riga = RigaCP520(k == 0 || !soloPrimo ? QByteArray::number(n).rightJustified(4, ' ') : "    ",
                                            OrarioCP520(t += 700));
                if (!setteBit) riga.replace(7, 4, "#~#~");
                for (char &c : riga)
                    if (setteBit && std::popcount(static_cast<unsigned char>(c)) % 2 == 0) c = char(c | 0x80);
                testo += riga;
            }
        const QList<RecordCronometro> record =
            EstraiRecordCronometro(testo + "END OF MEMORY", ModelloCronometro::CP520);
        QList<int> numeri(crews);
        std::iota(numeri.begin(), numeri.end(), 1);
        const ModelloScarico m = ModelloDelloScarico(record, Campo(numeri, switches), soloPrimo);
        const qsizetype misura = record.size() + crews;
        qsizetype tenuti = 0;
        QSet<const QSet<int> *> condivisi;
        for (const Possibili &p : m.proprietari.possibili) {
            tenuti += p.propri.size();
            if (p.comuni && !condivisi.contains(p.comuni.get())) {
                condivisi.insert(p.comuni.get());
                tenuti += p.comuni->size();
            }
        }
        QVERIFY2(tenuti <= 4 * misura, qPrintable(QString::number(tenuti)));

        std::vector<EquipaggioScarico> equipaggi;
        for (int n : numeri) equipaggi.push_back({n, n, false, {}, {}, {}, {}, {}});
        const auto tutte = CostruisciPressostati({{1, QStringLiteral("PA"), QStringLiteral("P1"), QString(), false},
                                                  {2, QStringLiteral("PA"), QStringLiteral("P2"), QString(), false}});
        const std::vector<RigaPressostato> pressostati(tutte.begin(), tutte.begin() + switches);
        ParametriPunteggio parametri;
        parametri.asi.pre[int(TipoProva::PA)] = Precisione::Centesimo;
        parametri.nonAsi = parametri.asi;
        const EsitoScarico esito = CollocaTempi(m, {&equipaggi, &pressostati, &parametri, soloPrimo, {}}, true);
        QVERIFY(!esito.illeggibili.empty());
        qsizetype nelRisultato = 0;
        std::set<const std::vector<int> *> elenchi;
        QSet<int> nominati(esito.incerti.cbegin(), esito.incerti.cend());
        for (const RigaNonLeggibile &r : esito.illeggibili) {
            nelRisultato += qsizetype(r.possibili.propri().size());
            if (r.possibili.comuni() && elenchi.insert(r.possibili.comuni().get()).second)
                nelRisultato += qsizetype(r.possibili.comuni()->size());
            for (int c : r.possibili) nominati.insert(c);
        }
        QVERIFY2(nelRisultato <= 4 * misura, qPrintable(QString::number(nelRisultato)));
        QVERIFY2(qsizetype(esito.scartati.size()) <= 13 * record.size(), qPrintable(QString::number(esito.scartati.size())));
        // Nothing is placed, and every crew is named for what it may have lost.
        QVERIFY(esito.righe.empty());
        QCOMPARE(nominati.size(), crews);
    }
};

QTEST_GUILESS_MAIN(TestFasiAssegnazione)
#include "tst_fasi_assegnazione.moc"
