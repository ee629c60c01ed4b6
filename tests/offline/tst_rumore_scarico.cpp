// Downloads as a timekeeper's line delivers them, with one fault of the line each, through the
// parser and the assignment: a table of the faults seen, then seeded random faults on downloads
// of real size (100-300 crews numbered within 1-999, 2-8 switches, both printers with their
// headings and closing texts, numbers on every line or only at a crew's first switch).
//
// Invariant: no time is ever placed on a switch other than its own crew's, and every passage that
// is not placed on its own switch is told before saving (listed without a time, or its crew named
// among those a damaged line may belong to). Noise that leaves every line one the printer could
// have sent (a CP520 digit changed into another) is no fault the program can see: such downloads
// are skipped and counted. What a damaged line costs is measured: the crews whose later times it
// sets aside.

#include "offline/assegnazione.h"
#include "offline/tempi_imposti.h"
#include "support/ambiente.h"
#include "support/righe_cronometro.h"

#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <cstdio>
#include <cstdlib>
#include <numeric>

#include "shell/tempi.h"

namespace {

enum class Rumore {
    Aggiunto,
    Perso,
    Doppio,
    Bit,
    FineRiga,
    UltimaTroncata,
    Raffica,
    // added with the downloads of real size
    ErroriTrama,     // a burst of framing errors over a line's bytes
    FineRigaPersa,   // a line end lost (a CP540 loses its CR or its LF)
    Intestazione,    // a heading loses or changes its line end, or gains bytes
    PrimaChiusura,   // bytes before the closing text
    DopoChiusura,    // bytes after it
    BitChiusura,     // a bit of the closing text flipped
    BianchiDopo,     // blanks after the closing text: no fault at all
    Quanti
};

const char *const NomiRumore[] = {"byte added", "byte lost", "byte doubled", "bit flipped",
                                  "line end inserted", "last line cut", "burst of random bytes",
                                  "framing errors", "line end lost", "heading damaged",
                                  "bytes before the closing text", "bytes after the closing text",
                                  "bit of the closing text flipped", "blanks after the closing text"};

struct Passaggio {
    int num = 0;
    int pressostato = 0; // 0-based
    QString orario;      // hh:mm:ss:cc as it is staged
    qsizetype inizio = 0, fine = 0; // the line's bytes in the download (end excluded)
};

// A passage whose time the memory holds changed (-1 none), and the time it holds.
struct Alterato {
    int passaggio = -1;
    QString orario;
};

struct ScaricoCasuale {
    bool cp540 = false;
    // A CP540 that prints its channel as "1 ": a blank just before the number field.
    bool bianco = false;
    // A CP520 that counts its lines: each carries its place in the memory (a copy its line's).
    bool contatore = false;
    bool soloPrimo = false;
    // The box "number at the first switch only" as the operator left it: ticked for a printer
    // that numbers every line too.
    bool casella = false;
    std::vector<EquipaggioScarico> equipaggi;
    std::vector<RigaPressostato> pressostati;
    std::vector<Passaggio> passaggi;
    QByteArray testo;     // what the printer sends
    qsizetype daTesta = 0, aTesta = 0; // the headings
    qsizetype daDati = 0, aDati = 0;   // the data lines
    qsizetype chiusura = 0;            // the closing text (to the end)
    std::vector<ProvaImposta> prove;   // the tests of the switches, with their imposed times
};

// The field and its times: by default every crew runs through every switch at times drawn
// freely, as the first downloads were made.
struct Campo {
    // Each test has an imposed time and every crew's net time is within a minute of it, and never
    // under a quarter of it: no crew drives a test faster (such a pair is a copy, see
    // CopieDiTempiImpossibili).
    bool imposti = false;
    // Of a hundred crews, those that never start and those that retire after a switch or more.
    int nonPartiti = 0;
    int ritirati = 0;
    // Between a crew's arrival at a test and its start at the next: hundredths, not seconds.
    bool centesimiTraProve = false;
    // The CP540 prints a blank just before the number field, the other layout it has.
    bool bianco = false;
};

QString Orario(int t)
{
    char testo[48];
    std::snprintf(testo, sizeof testo, "%02d:%02d:%02d:%02d", t / 360000, t / 6000 % 60,
                  t / 100 % 60, t % 100);
    return QString::fromLatin1(testo, 11);
}

// A whole line as the printer sends it, written in place: thousands of downloads are built.
void AggiungiRiga(QByteArray &testo, bool cp540, int numero, const QString &orario, int decimali,
                  int sequenza, bool bianco, bool contatore)
{
    const QByteArray o = orario.toLatin1();
    char riga[64];
    char campo[16] = "    ";
    if (numero > 0) std::snprintf(campo, sizeof campo, "%4d", numero);
    if (!cp540) {
        std::snprintf(riga, sizeof riga, "T %04d %s M1 %.2s:%.2s:%.2s.%.2s    \r", contatore ? sequenza % 10000 : 1,
                      campo, o.data(), o.data() + 3, o.data() + 6, o.data() + 9);
        testo.append(riga, 31);
        return;
    }
    std::snprintf(riga, sizeof riga, "%s%s %04d C1 %.2s:%.2s:%.2s.%.2s%02d0 00000", bianco ? "A1 " : "A01", campo,
                  sequenza % 10000, o.data(), o.data() + 3, o.data() + 6, o.data() + 9, decimali);
    unsigned somma = 0;
    for (int i = 0; i < 36; ++i) somma += static_cast<unsigned char>(riga[i]);
    std::snprintf(riga + 36, sizeof riga - 36, "\t%04X\r\n", somma);
    testo.append(riga, 43);
}

// A line of the printer's memory: the number it shows (0 none), its time, its sequence number
// and the passage it records (-1 for a line that records none of the crews' passages).
struct Linea {
    int numero = 0;
    QString orario;
    int sequenza = 0;
    int decimali = 0;
    int passaggio = -1;
    // Noise over the line: these bytes replace the line's from offset dove on.
    QByteArray rumore;
    int dove = 0;
    // Not a line but the heading of a new run.
    bool intestazione = false;
    // A first attempt's line: no passage, but a line of the crew's, not a copy.
    bool tentativo = false;
};

const QByteArray IntestazioneCP520("MEMORY PRINT       \r");

// The lines as the printer sends them, the headings and closing text around them.
void Scrivi(ScaricoCasuale &s, const std::vector<Linea> &linee)
{
    s.testo = s.cp540 ? RigaAccettazioneCP540() : QByteArray();
    s.daTesta = s.testo.size();
    s.testo += s.cp540 ? QByteArray("RUN 7\r\nSN 04711\r\n")
                       : QByteArray("TAG HEUER CP520     \r") + IntestazioneCP520;
    s.aTesta = s.daDati = s.testo.size();
    s.testo.reserve(s.testo.size() + qsizetype(linee.size()) * 43 + 64);
    for (const Linea &l : linee) {
        const qsizetype inizio = s.testo.size();
        if (l.intestazione) {
            s.testo += s.cp540 ? QByteArray("RUN 7\r\n") : IntestazioneCP520;
            continue;
        }
        AggiungiRiga(s.testo, s.cp540, l.numero, l.orario, l.decimali, l.sequenza, s.bianco, s.contatore);
        if (!l.rumore.isEmpty()) s.testo.replace(inizio + l.dove, l.rumore.size(), l.rumore);
        if (l.passaggio >= 0) {
            s.passaggi[size_t(l.passaggio)].inizio = inizio;
            s.passaggi[size_t(l.passaggio)].fine = s.testo.size();
        }
    }
    s.aDati = s.chiusura = s.testo.size();
    s.testo += s.cp540 ? RecordFineCP540(QStringLiteral("7")) : QByteArray("END OF MEMORY");
}

// The lines of the passages in the order the printer keeps them, each numbered as the mode
// sends it, numbered in the memory's order.
std::vector<Linea> Linee(const ScaricoCasuale &s, const std::function<int(int, int)> &caso)
{
    std::vector<Linea> linee;
    int ultimo = 0;
    for (size_t i = 0; i < s.passaggi.size(); ++i) {
        const Passaggio &p = s.passaggi[i];
        const bool numerata = !s.soloPrimo || p.num != ultimo;
        ultimo = p.num;
        linee.push_back({numerata ? p.num : 0, p.orario, int(i) + 1, s.cp540 ? caso(0, 100) : 0,
                         int(i), {}, 0, false});
    }
    return linee;
}

// The crews' passages laid out as a printer prints them. With numbers on every line the crews
// overlap on the course, so their lines interleave by time; with the number only at the first
// switch the printer needs each crew's switches in a row, as on a chain of skill tests. Some
// downloads run past midnight.
ScaricoCasuale Componi(const QList<int> &numeri, int switches, bool cp540, bool soloPrimo,
                       const std::function<int(int, int)> &caso, int inizio = 9 * 360000,
                       const Campo &campo = {})
{
    ScaricoCasuale s;
    s.cp540 = cp540;
    s.bianco = cp540 && campo.bianco;
    s.soloPrimo = soloPrimo;
    for (int n : numeri) s.equipaggi.push_back({n * 10, n, false, {}, {}, {}, {}, {}});
    std::vector<ProvaElenco> prove;
    std::vector<int> imposti; // by test, in hundredths: whole seconds
    for (int i = 0; i < (switches + 1) / 2; ++i) {
        QString tem;
        if (campo.imposti) {
            imposti.push_back((soloPrimo ? caso(2, 16) : caso(60, 400)) * 100);
            tem = CentesimiInOrario(imposti.back()).left(8);
        }
        prove.push_back({i + 1, QStringLiteral("PA"), QStringLiteral("P%1").arg(i), tem, false});
        DatiProva d;
        d.idPro = i + 1;
        d.imposto = campo.imposti ? imposti.back() : 0;
        d.tipo = TipoProva::PA;
        s.prove.push_back({d, prove.back().nom, campo.imposti});
    }
    const auto righe = CostruisciPressostati(prove);
    s.pressostati.assign(righe.begin(), righe.begin() + switches);
    std::vector<int> quando; // the time of each passage, carried on past midnight
    int t = inizio;
    for (int i = 0; i < int(numeri.size()); ++i) {
        int quanti = switches;
        if (campo.nonPartiti + campo.ritirati > 0) {
            const int d = caso(0, 100);
            if (d < campo.nonPartiti) quanti = 0;
            else if (d < campo.nonPartiti + campo.ritirati && switches > 1) quanti = caso(1, switches);
        }
        int u = soloPrimo ? t : inizio + i * 3000 + caso(0, 2000);
        for (int k = 0; k < quanti; ++k) {
            if (campo.imposti && k % 2 == 1) {
                const int tem = imposti[size_t(k / 2)];
                u += tem + caso(-std::min({6000, tem - 100, tem * 3 / 4}), 6001);
            } else if (campo.centesimiTraProve && k > 0) {
                u += caso(1, 100);
            } else {
                // Within the day even for 300 crews through 8 switches.
                u += soloPrimo ? caso(200, 1500) : caso(6000, 40000);
            }
            s.passaggi.push_back({numeri[i], k, {}});
            quando.push_back(u);
        }
        if (quanti > 0) t = u;
    }
    std::vector<size_t> ordine(s.passaggi.size());
    for (size_t i = 0; i < ordine.size(); ++i) ordine[i] = i;
    std::stable_sort(ordine.begin(), ordine.end(), [&](size_t a, size_t b) { return quando[a] < quando[b]; });
    std::vector<Passaggio> ordinati;
    for (size_t i : ordine) {
        ordinati.push_back(s.passaggi[i]);
        ordinati.back().orario = Orario(quando[i] % 8640000);
    }
    s.passaggi = std::move(ordinati);
    Scrivi(s, Linee(s, caso));
    return s;
}

// Crew numbers within 1-999, all different.
QList<int> Numeri(QRandomGenerator &rng, int crews)
{
    QSet<int> scelti;
    QList<int> numeri;
    while (numeri.size() < crews) {
        const int n = rng.bounded(1, 1000);
        if (!scelti.contains(n)) numeri << n;
        scelti.insert(n);
    }
    return numeri;
}

// A row for each printer and numbering mode.
void RigheStampanti()
{
    QTest::addColumn<bool>("cp540");
    QTest::addColumn<bool>("soloPrimo");
    for (bool cp540 : {false, true})
        for (bool soloPrimo : {false, true})
            QTest::addRow("%s%s", cp540 ? "cp540" : "cp520", soloPrimo ? " first switch only" : "")
                << cp540 << soloPrimo;
}

// A row for each printer, numbering mode and fault of the list; when asked, for a CP520 that
// counts its lines too.
void RigheModelli(const char *const nomi[], int quanti, bool conContatore = false)
{
    QTest::addColumn<bool>("cp540");
    QTest::addColumn<bool>("soloPrimo");
    QTest::addColumn<int>("guasto");
    QTest::addColumn<bool>("contatore");
    for (int forma : {0, 1, 2}) {
        const bool cp540 = forma == 2, contatore = forma == 1;
        if (contatore && !conContatore) continue;
        for (bool soloPrimo : {false, true})
            for (int k = 0; k < quanti; ++k)
                QTest::addRow("%s%s %s", cp540 ? "cp540" : contatore ? "cp520 with a line counter" : "cp520",
                              soloPrimo ? " first switch only" : "", nomi[k])
                    << cp540 << soloPrimo << k << contatore;
    }
}

ScaricoCasuale Genera(QRandomGenerator &rng, bool cp540, bool soloPrimo, int crews,
                      const Campo &campo = {})
{
    const QList<int> numeri = Numeri(rng, crews);
    return Componi(numeri, rng.bounded(2, 9), cp540, soloPrimo,
                   [&rng](int da, int a) { return int(rng.bounded(da, a)); }, 9 * 360000, campo);
}

// A CP520 line has no sum: a number or time digit changed into a digit or a blank, leaving the
// number right-aligned, is a line the printer could have sent.
bool CifraCambiata(const ScaricoCasuale &s, qsizetype dove)
{
    if (s.cp540) return false;
    for (const Passaggio &p : s.passaggi) {
        if (dove < p.inizio || dove >= p.fine) continue;
        const qsizetype i = dove - p.inizio;
        const char c = s.testo[dove];
        const bool cifra = (c >= '0' && c <= '9') || c == ' ';
        if (i >= 7 && i <= 10 && cifra) {
            const QByteArray campo = s.testo.mid(p.inizio + 7, 4);
            const QByteArray numero = campo.trimmed();
            bool soloCifre = true;
            for (char d : numero) soloCifre = soloCifre && d >= '0' && d <= '9';
            if (soloCifre && campo.endsWith(numero)) return true;
        }
        if (i >= 15 && i <= 25 && i != 17 && i != 20 && i != 23 && cifra) return true;
    }
    return false;
}

// One fault of the line; false when it leaves the download as the printer could have sent it.
bool Disturba(QRandomGenerator &rng, ScaricoCasuale &s, Rumore r)
{
    QByteArray &t = s.testo;
    // Noise on the data lines; for a CP520, whose headings are lines like any other, on those
    // too.
    const qsizetype dove = rng.bounded(s.cp540 ? s.daDati : s.daTesta, s.aDati);
    const auto byte = [&] { return char(rng.bounded(256)); };
    const auto bytes = [&](int da, int a) {
        QByteArray b;
        for (int i = rng.bounded(da, a); i > 0; --i) b += byte();
        return b;
    };
    const char fine = s.cp540 ? '\n' : '\r';
    switch (r) {
    case Rumore::Aggiunto: t.insert(dove, byte()); break;
    case Rumore::Perso: t.remove(dove, 1); break;
    case Rumore::Doppio: t.insert(dove, t[dove]); break;
    case Rumore::Bit:
        t[dove] = char(t[dove] ^ (1 << rng.bounded(8)));
        if (CifraCambiata(s, dove)) return false;
        break;
    case Rumore::FineRiga: t.insert(dove, fine); break;
    case Rumore::UltimaTroncata: {
        // The last line stops short: what follows it is the printer's closing text.
        const Passaggio &p = s.passaggi.back();
        const qsizetype da = p.inizio + rng.bounded(1, int(p.fine - p.inizio));
        t.remove(da, p.fine - da);
        break;
    }
    case Rumore::Raffica: t.insert(dove, bytes(2, 9)); break;
    case Rumore::ErroriTrama: {
        // What a receiver makes of bytes it could not frame: a NUL, 0xFF or a byte above 0x7F,
        // standing for the bytes sent.
        const qsizetype quanti = std::min<qsizetype>(rng.bounded(2, 12), t.size() - dove);
        for (qsizetype i = dove; i < dove + quanti; ++i)
            t[i] = rng.bounded(3) == 0 ? '\0' : char(rng.bounded(0x80, 0x100));
        break;
    }
    case Rumore::FineRigaPersa: {
        const Passaggio &p = s.passaggi[size_t(rng.bounded(int(s.passaggi.size())))];
        t.remove(p.fine - 1 - (s.cp540 && rng.bounded(2) == 0 ? 1 : 0), 1);
        break;
    }
    case Rumore::Intestazione: {
        const QList<qsizetype> fini = [&] {
            QList<qsizetype> f;
            for (qsizetype i = s.daTesta; i < s.aTesta; ++i)
                if (t[i] == '\r' || t[i] == '\n') f << i;
            return f;
        }();
        const qsizetype k = fini[rng.bounded(int(fini.size()))];
        switch (rng.bounded(3)) {
        case 0: t.remove(k, 1); break;
        case 1: t[k] = char(t[k] ^ (1 << rng.bounded(8))); break;
        default: t.insert(rng.bounded(s.daTesta, s.aTesta), bytes(1, 9)); break;
        }
        break;
    }
    case Rumore::PrimaChiusura: t.insert(s.chiusura, bytes(1, 4)); break;
    case Rumore::DopoChiusura: t += bytes(1, 9); break;
    case Rumore::BitChiusura: {
        const qsizetype k = rng.bounded(s.chiusura, t.size());
        t[k] = char(t[k] ^ (1 << rng.bounded(8)));
        break;
    }
    case Rumore::BianchiDopo: t += QByteArray(rng.bounded(1, 20), ' '); break;
    case Rumore::Quanti: break;
    }
    return true;
}

// The faults of the operator and of the printer's memory: every line still one the printer
// sends, but not one passage each. The first six come one at a time too; all of them come mixed.
enum class Sbaglio {
    RigaDoppia,      // a line printed twice
    BloccoRipetuto,  // the last lines sent again after a reconnection
    Ripartenza,      // a crew stops after some switches and starts again
    NumeroSbagliato, // a crew number typed for another crew's
    CifraCambiata,   // a digit of a line's number or time changed into another digit
    RigaDanneggiata, // noise on the line: a damaged line
    Singoli,
    DanneggiataRipetuta = Singoli, // a damaged line sent again whole, with 0-3 lines after it
    SenzaOrario,     // two lines of one crew without a time of day
    NumeroDiUnAssente, // a number typed for a crew that never started or retired
    RipartenzaDanneggiata, // a restart whose true first line is damaged, its number one off
    BloccoDoppio,    // the last lines sent again twice
    BloccoSuBlocco,  // a block sent again, then a longer one over it
    StampaDoppia,    // the memory printed a second time after its heading
    Quanti
};

const char *const NomiSbaglio[] = {"a line twice",   "a block sent again", "a restart",
                                   "a wrong number", "a digit changed",    "a damaged line",
                                   "a damaged line sent again whole", "two timeless lines",
                                   "a number of a crew absent or retired",
                                   "a restart, its true start damaged one character off",
                                   "a block twice", "a block over a block", "the memory printed twice"};

// Noise over line k's bytes, as a receiver reads what it could not frame: NUL, 0xFF or bytes
// above 0x7F, never a character a line holds.
void Danneggia(QRandomGenerator &rng, const ScaricoCasuale &s, Linea &l)
{
    const int lunga = s.cp540 ? 43 : 31;
    const int quanti = rng.bounded(1, 7);
    // Within the line's number and time: blanks around them may be read through.
    const int da = s.cp540 ? 3 : 7, a = s.cp540 ? 31 : 26;
    l.dove = std::min(int(rng.bounded(da, a)), lunga - 2 - quanti);
    l.rumore.clear();
    for (int i = 0; i < quanti; ++i)
        l.rumore += rng.bounded(3) == 0 ? '\0' : char(rng.bounded(0x80, 0x100));
}

// The number field of a crew's line hit as a damaged line reads one character off the number:
// a digit read as a letter ("6e9" for 629), a letter before it ("m629"), a digit lost with the
// line's start kept (" 87 " for 827).
void UnoFuori(QRandomGenerator &rng, const ScaricoCasuale &s, Linea &l)
{
    QByteArray campo = QByteArray::number(l.numero).rightJustified(4, ' ');
    const int cifre = int(QByteArray::number(l.numero).size());
    switch (rng.bounded(cifre > 1 ? 3 : 2)) {
    case 0: campo[4 - 1 - rng.bounded(cifre)] = "emxq"[rng.bounded(4)]; break;
    case 1:
        if (cifre < 4) campo[4 - 1 - cifre] = "emxq"[rng.bounded(4)];
        else campo[0] = 'm';
        break;
    default: {
        const int via = 4 - cifre + rng.bounded(cifre);
        campo = (campo.left(via) + campo.mid(via + 1) + ' ');
        break;
    }
    }
    l.dove = s.cp540 ? 3 : 7;
    l.rumore = campo;
}

// The memory's own lines up to line k (not copies sent on the wire, not headings), back to the
// heading before it, or, with tutte, from the start.
std::vector<int> Memoria(const std::vector<Linea> &linee, int k, bool tutte = false)
{
    std::vector<int> v;
    for (int i = k; i >= 0; --i) {
        const Linea &l = linee[size_t(i)];
        if (l.intestazione) {
            if (!tutte) break;
            continue;
        }
        if (l.passaggio >= 0 || l.tentativo) v.push_back(i);
    }
    std::reverse(v.begin(), v.end());
    return v;
}

// A copy of a line as the printer sends it again: no passage of its own, whole.
Linea Copia(Linea l)
{
    l.passaggio = -1;
    l.tentativo = false;
    l.rumore.clear();
    return l;
}

// One fault of the kind on the lines as the printer will send them; false when it leaves the
// download as the printer could have sent it without fault, or finds no line to hit. The passage
// whose time it changed is told back. Lines recording no passage of their own (copies, a first
// attempt, a heading) may already stand among them.
bool SbagliaLinee(QRandomGenerator &rng, const ScaricoCasuale &s, Sbaglio sbaglio,
                  std::vector<Linea> &linee, Alterato &alterato)
{
    const int n = int(linee.size());
    if (n == 0) return false;
    // The lines that record a passage, those of one crew.
    const auto proprie = [&](int num) {
        std::vector<int> v;
        for (int i = 0; i < n; ++i)
            if (linee[size_t(i)].passaggio >= 0
                && (num == 0 || s.passaggi[size_t(linee[size_t(i)].passaggio)].num == num))
                v.push_back(i);
        return v;
    };
    switch (sbaglio) {
    case Sbaglio::RigaDoppia: {
        const int k = rng.bounded(n);
        Linea copia = linee[size_t(k)];
        copia = Copia(copia);
        linee.insert(linee.begin() + k + 1, copia);
        break;
    }
    case Sbaglio::BloccoRipetuto: {
        const int k = rng.bounded(n);
        // Lines of the run being sent: none before a heading.
        int inizio = k;
        while (inizio > 0 && !linee[size_t(inizio - 1)].intestazione) --inizio;
        if (linee[size_t(k)].intestazione) return false;
        const int quante = std::min(k + 1 - inizio, int(rng.bounded(2, 11)));
        std::vector<Linea> blocco(linee.begin() + k + 1 - quante, linee.begin() + k + 1);
        for (Linea &l : blocco) l = Copia(l); // sent again whole
        linee.insert(linee.begin() + k + 1, blocco.begin(), blocco.end());
        break;
    }
    case Sbaglio::Ripartenza:
    case Sbaglio::RipartenzaDanneggiata: {
        // The first attempt's lines stand just before the crew's first passage, between it and
        // the line before: they record no passage to place.
        std::vector<int> primi;
        for (int i = 0; i < n; ++i)
            if (linee[size_t(i)].passaggio >= 0
                && s.passaggi[size_t(linee[size_t(i)].passaggio)].pressostato == 0)
                primi.push_back(i);
        if (primi.empty()) return false;
        const int k = primi[size_t(rng.bounded(int(primi.size())))];
        const int num = s.passaggi[size_t(linee[size_t(k)].passaggio)].num;
        const int switches = int(s.pressostati.size());
        const int quante = switches > 1 ? int(rng.bounded(1, switches)) : 1;
        const int a = OrarioInCentesimi(linee[size_t(k)].orario);
        const int da = k > 0 ? OrarioInCentesimi(linee[size_t(k - 1)].orario) : a - 100;
        const int passo = ((a - da + 8640000) % 8640000) / (quante + 1);
        std::vector<Linea> tentativo;
        for (int j = 0; j < quante; ++j)
            tentativo.push_back({j == 0 || !s.soloPrimo ? num : 0,
                                 Orario((da + passo * (j + 1)) % 8640000), 0, 0, -1, {}, 0, false});
        for (Linea &l : tentativo) l.tentativo = true;
        linee[size_t(k)].numero = num; // it starts again: its number comes again
        if (sbaglio == Sbaglio::RipartenzaDanneggiata) UnoFuori(rng, s, linee[size_t(k)]);
        linee.insert(linee.begin() + k, tentativo.begin(), tentativo.end());
        for (size_t i = 0; i < linee.size(); ++i) linee[i].sequenza = int(i) + 1;
        break;
    }
    case Sbaglio::BloccoDoppio:
    case Sbaglio::BloccoSuBlocco: {
        // After line k the printer sends again its last lines; then again the same lines, or
        // a longer stretch of the memory reaching back over the first block.
        const int k = rng.bounded(n);
        const std::vector<int> memoria = Memoria(linee, k);
        const int quante = std::min(int(memoria.size()), int(rng.bounded(1, 8)));
        const int seconde = sbaglio == Sbaglio::BloccoDoppio
            ? quante : std::min(int(memoria.size()), quante + int(rng.bounded(1, 6)));
        std::vector<Linea> blocchi;
        for (int q : {quante, seconde})
            for (size_t j = memoria.size() - size_t(q); j < memoria.size(); ++j)
                blocchi.push_back(Copia(linee[size_t(memoria[j])]));
        linee.insert(linee.begin() + k + 1, blocchi.begin(), blocchi.end());
        break;
    }
    case Sbaglio::StampaDoppia: {
        // The memory again from the start, after its heading: its own lines, whole, and its
        // headings.
        Linea testa;
        testa.intestazione = true;
        std::vector<Linea> stampa{testa};
        for (const Linea &l : linee)
            if (l.intestazione || l.passaggio >= 0 || l.tentativo) stampa.push_back(Copia(l));
        linee.insert(linee.end(), stampa.begin(), stampa.end());
        break;
    }
    case Sbaglio::NumeroSbagliato:
    case Sbaglio::NumeroDiUnAssente: {
        std::vector<int> numerate;
        for (int i = 0; i < n; ++i)
            if (linee[size_t(i)].numero > 0) numerate.push_back(i);
        if (numerate.empty()) return false;
        Linea &l = linee[size_t(numerate[size_t(rng.bounded(int(numerate.size())))])];
        if (sbaglio == Sbaglio::NumeroDiUnAssente) {
            // The crews short of their switches: never started or retired.
            QHash<int, int> passaggi;
            for (const Passaggio &p : s.passaggi) ++passaggi[p.num];
            std::vector<int> assenti;
            for (const EquipaggioScarico &e : s.equipaggi)
                if (passaggi.value(e.num) < int(s.pressostati.size()) && e.num != l.numero)
                    assenti.push_back(e.num);
            if (assenti.empty()) return false;
            l.numero = assenti[size_t(rng.bounded(int(assenti.size())))];
            break;
        }
        if (s.equipaggi.size() < 2) return false;
        int altro = l.numero;
        while (altro == l.numero) altro = s.equipaggi[size_t(rng.bounded(int(s.equipaggi.size())))].num;
        l.numero = altro;
        break;
    }
    case Sbaglio::CifraCambiata: {
        const int k = rng.bounded(n);
        Linea &l = linee[size_t(k)];
        if (l.intestazione) return false;
        const auto cambia = [&rng](QString &testo, int i) {
            const QChar prima = testo[i];
            while (testo[i] == prima) testo[i] = QChar(u'0' + rng.bounded(10));
        };
        if (l.numero > 0 && rng.bounded(3) == 0) {
            QString numero = QString::number(l.numero);
            cambia(numero, rng.bounded(int(numero.size())));
            l.numero = numero.toInt();
        } else {
            // A copy changed stands for the passage it copies when it is taken for it.
            int passaggio = l.passaggio;
            for (size_t i = 0; passaggio < 0 && i < s.passaggi.size(); ++i)
                if (s.passaggi[i].orario == l.orario) passaggio = int(i);
            static const int cifre[] = {0, 1, 3, 4, 6, 7, 9, 10};
            cambia(l.orario, cifre[rng.bounded(8)]);
            alterato = {passaggio, l.orario};
        }
        break;
    }
    case Sbaglio::RigaDanneggiata: {
        const std::vector<int> v = proprie(0);
        if (v.empty()) return false;
        Danneggia(rng, s, linee[size_t(v[size_t(rng.bounded(int(v.size())))])]);
        break;
    }
    case Sbaglio::DanneggiataRipetuta: {
        // A burst hits line k; after the reconnection the printer sends it again whole, with
        // the lines that followed it.
        const std::vector<int> v = proprie(0);
        if (v.empty()) return false;
        const int k = v[size_t(rng.bounded(int(v.size())))];
        const int dopo = std::min(n - 1 - k, int(rng.bounded(4)));
        // Sent again as the memory holds them: whole, and a first attempt's line sent again is a
        // copy like any other, no attempt of its own.
        std::vector<Linea> blocco(linee.begin() + k, linee.begin() + k + dopo + 1);
        for (Linea &l : blocco) l = Copia(l);
        Danneggia(rng, s, linee[size_t(k)]);
        linee.insert(linee.begin() + k + dopo + 1, blocco.begin(), blocco.end());
        break;
    }
    case Sbaglio::SenzaOrario: {
        // The memory kept the passages but no time for them.
        std::vector<int> conDue;
        for (const EquipaggioScarico &e : s.equipaggi)
            if (proprie(e.num).size() >= 2) conDue.push_back(e.num);
        if (conDue.empty()) return false;
        std::vector<int> v = proprie(conDue[size_t(rng.bounded(int(conDue.size())))]);
        const int i = rng.bounded(int(v.size()));
        int j = rng.bounded(int(v.size()) - 1);
        if (j >= i) ++j;
        for (int k : {v[size_t(i)], v[size_t(j)]}) linee[size_t(k)].orario = QStringLiteral("--:--:--:--");
        break;
    }
    case Sbaglio::Quanti: break;
    }
    return true;
}

const char *const SecondoDiDue = "two days without a heading, the second of two lines";

// The memory printed again: stopped after a line drawn and printed again whole after its heading,
// with one fault in the second print.
enum class Ristampa {
    Pulita,
    CopiaCambiata, // a line sent twice, the second time a hundredth off
    FineRiga,      // a line end gained inside a line
    Rumore,        // a line of noise after a line
    Persa,         // a line lost
    Numero,        // a digit of a number changed, where the first print holds the line
    // No fault:
    DueGiorni, // two days without a heading, stopped 1-3 lines into the second
    TreStampe, // stopped twice, printed three times
    // Two days, printed three times: stopped twice in the second day, two of 1, 2 and k lines
    // into it. With the heading between the days, the second and third prints each print the
    // first day again whole before going on in the second.
    DueGiorniTestaTre,
    DueGiorniTre, // the same without the heading
    SecondoCorto, // two days without a heading, the second of two lines, stopped anywhere
    // The second print straight after the first print's last line, with no heading: a fault of
    // the kinds above drawn (no fault among them) on a memory of one day or two without a heading.
    SenzaTesta,
    Quante
};
const char *const NomiRistampa[] = {"no fault", "a changed copy", "a line end gained", "a noise line",
                                    "a line dropped", "a number digit changed",
                                    "two days without a heading, stopped just into the second", "three prints",
                                    "two days with a heading, three prints stopped in the second",
                                    "two days without a heading, three prints stopped in the second",
                                    SecondoDiDue, "printed again with no heading"};

// Of a memory of two days (see Forme), the first switch run on the second.
int PrimoDelSecondoGiorno(const ScaricoCasuale &s)
{
    return std::max(2, int(s.pressostati.size()) / 4 * 2);
}

// The first line of the second day: the one after a heading, else the first of its switches.
int SecondoGiorno(const ScaricoCasuale &s, const std::vector<Linea> &linee)
{
    const int n = int(linee.size());
    int giorno = 0;
    while (giorno < n && !linee[size_t(giorno)].intestazione
           && (linee[size_t(giorno)].passaggio < 0
               || s.passaggi[size_t(linee[size_t(giorno)].passaggio)].pressostato < PrimoDelSecondoGiorno(s)))
        ++giorno;
    return giorno + (giorno < n && linee[size_t(giorno)].intestazione);
}

// The lines of the memory printed up to a line drawn, then again whole after its heading (or,
// without testa, with none) with the fault at a line drawn; false when the fault finds no line to
// hit. The first print's lines are copies: the passages are the second print's (or the first's,
// where the second lost them).
bool Ristampata(QRandomGenerator &rng, const ScaricoCasuale &s, Ristampa guasto, std::vector<Linea> &linee,
                bool testa = true)
{
    const int n = int(linee.size());
    if (n < 2) return false;
    int k = rng.bounded(1, n);
    int primaFermata = 0; // where the first of three prints stopped
    if (guasto == Ristampa::DueGiorni) k = std::min(n - 1, SecondoGiorno(s, linee) + int(rng.bounded(1, 4)));
    if (guasto == Ristampa::DueGiorniTestaTre || guasto == Ristampa::DueGiorniTre) {
        const int giorno = SecondoGiorno(s, linee), secondo = n - giorno;
        if (secondo < 3) return false;
        const int dentro[3] = {1, 2, secondo > 3 ? int(rng.bounded(3, secondo)) : 2};
        const int a = rng.bounded(3);
        int b = rng.bounded(2);
        if (b >= a) ++b;
        primaFermata = giorno + std::min(dentro[a], dentro[b]);
        k = giorno + std::max(dentro[a], dentro[b]);
    }
    std::vector<Linea> seconda = linee;
    const int j = rng.bounded(guasto == Ristampa::Numero ? k : n);
    std::vector<Linea> prima;
    for (int i = 0; i < k; ++i) prima.push_back(Copia(linee[size_t(i)]));
    switch (guasto) {
    case Ristampa::Pulita:
    case Ristampa::DueGiorni:
    case Ristampa::SecondoCorto:
    case Ristampa::SenzaTesta:
    case Ristampa::Quante: break;
    case Ristampa::TreStampe: primaFermata = rng.bounded(1, k + 1); [[fallthrough]];
    case Ristampa::DueGiorniTestaTre:
    case Ristampa::DueGiorniTre: {
        // A first print stopped earlier still.
        Linea testa;
        testa.intestazione = true;
        std::vector<Linea> prime(prima.begin(), prima.begin() + primaFermata);
        prime.push_back(testa);
        prima.insert(prima.begin(), prime.begin(), prime.end());
        break;
    }
    case Ristampa::CopiaCambiata: {
        Linea c = Copia(seconda[size_t(j)]);
        c.orario[10] = QChar(u'0' + (c.orario[10].digitValue() + 1) % 10);
        seconda.insert(seconda.begin() + j + 1, c);
        break;
    }
    case Ristampa::FineRiga:
        seconda[size_t(j)].dove = s.cp540 ? 20 : 18;
        seconda[size_t(j)].rumore = "\r";
        break;
    case Ristampa::Rumore: {
        Linea c = Copia(seconda[size_t(j)]);
        Danneggia(rng, s, c);
        seconda.insert(seconda.begin() + j + 1, c);
        break;
    }
    case Ristampa::Persa:
        // Lost where the first print holds it: the passage is the first print's.
        if (j < k) prima[size_t(j)] = linee[size_t(j)];
        seconda.erase(seconda.begin() + j);
        break;
    case Ristampa::Numero: {
        Linea &l = seconda[size_t(j)];
        if (l.numero == 0 || s.equipaggi.size() < 2) return false;
        int altro = l.numero;
        while (altro == l.numero) altro = s.equipaggi[size_t(rng.bounded(int(s.equipaggi.size())))].num;
        // The first print holds the line as it was: its passage, the second print's a copy.
        prima[size_t(j)] = linee[size_t(j)];
        l = Copia(l);
        l.numero = altro;
        break;
    }
    }
    Linea intestazione;
    intestazione.intestazione = true;
    linee = prima;
    if (testa) linee.push_back(intestazione);
    linee.insert(linee.end(), seconda.begin(), seconda.end());
    return true;
}

// The shapes a memory takes in a field without any fault.
enum class Assetto {
    Semplice,
    DueGiorni,          // the later switches of every crew run the next day: the clock goes back
    DueGiorniTesta,     // the same with the heading printed between the days
    Reset,              // the printer reset between two lines: its heading, the number typed again
    NumeroRipetuto,     // the number typed again at the start of a test
    Quante
};

const char *const NomiForma[] = {"one day", "two legs on two days without a heading",
                                 "two legs on two days with a heading",
                                 "a printer reset with the number typed again",
                                 "the number typed again at a test's start"};

bool Forme(QRandomGenerator &rng, ScaricoCasuale &s, std::vector<Linea> &linee, Assetto forma);

// Two days without a heading whose second holds only its first two lines (the crews that ran on
// it retired there): a day that ends the memory shows a single step of its own order.
bool SecondoDiDueRighe(QRandomGenerator &rng, ScaricoCasuale &s, std::vector<Linea> &linee)
{
    if (!Forme(rng, s, linee, Assetto::DueGiorni)) return false;
    const size_t fine = size_t(SecondoGiorno(s, linee)) + 2;
    linee.resize(fine);
    s.passaggi.resize(fine);
    return true;
}

// The lines of s in the shape; false when the download is too small for it (a second day told
// only by the clock needs three lines on either side).
bool Forme(QRandomGenerator &rng, ScaricoCasuale &s, std::vector<Linea> &linee, Assetto forma)
{
    const auto caso = [&rng](int da, int a) { return int(rng.bounded(da, a)); };
    switch (forma) {
    case Assetto::Semplice:
    case Assetto::Quante: break;
    case Assetto::DueGiorni:
    case Assetto::DueGiorniTesta: {
        // Whole tests on either day: a test's start and arrival on the same day.
        const int meta = PrimoDelSecondoGiorno(s);
        std::vector<Passaggio> primo, secondo;
        for (Passaggio p : s.passaggi) {
            if (p.pressostato < meta) {
                primo.push_back(p);
                continue;
            }
            p.orario = Orario((OrarioInCentesimi(p.orario) + CentesimiGiorno - 6 * 360000) % CentesimiGiorno);
            secondo.push_back(p);
        }
        if (forma == Assetto::DueGiorni && (primo.size() < 3 || secondo.size() < 3)) return false;
        s.passaggi = primo;
        s.passaggi.insert(s.passaggi.end(), secondo.begin(), secondo.end());
        linee = Linee(s, caso);
        if (secondo.empty()) break;
        // A day begins with a crew's number.
        linee[primo.size()].numero = secondo.front().num;
        if (forma == Assetto::DueGiorniTesta) {
            Linea testa;
            testa.intestazione = true;
            linee.insert(linee.begin() + qsizetype(primo.size()), testa);
        }
        break;
    }
    case Assetto::Reset: {
        if (linee.size() < 2) return false;
        const int k = rng.bounded(1, int(linee.size()));
        linee[size_t(k)].numero = s.passaggi[size_t(linee[size_t(k)].passaggio)].num;
        Linea testa;
        testa.intestazione = true;
        linee.insert(linee.begin() + k, testa);
        break;
    }
    case Assetto::NumeroRipetuto:
        for (Linea &l : linee)
            if (const Passaggio &p = s.passaggi[size_t(l.passaggio)];
                p.pressostato > 0 && p.pressostato % 2 == 0 && rng.bounded(2) == 0)
                l.numero = p.num;
        break;
    }
    return true;
}

const char *const GiorniQualsiasi = "two or three days without a heading, each begun at any time";

// Two or three days without a heading, whole tests on each (a test's start and arrival on one
// day), each day begun against the end of the day before: minutes or hours later, hours earlier,
// seconds later, or with the number at the first switch only seconds earlier (with every line
// numbered such a step is a digit's change as often as not: its two times are set aside). A crew
// that retired or never started is missing from the days after; half the time crews type their
// number again at a test's start. False when the switches make a single test.
bool GiorniSenzaTesta(QRandomGenerator &rng, ScaricoCasuale &s, std::vector<Linea> &linee)
{
    const int prove = int(s.pressostati.size() + 1) / 2;
    const int giorni = std::min(prove, int(rng.bounded(2, 4)));
    if (giorni < 2) return false;
    std::vector<std::vector<Passaggio>> perGiorno(static_cast<size_t>(giorni));
    for (const Passaggio &p : s.passaggi) perGiorno[size_t(p.pressostato / 2 * giorni / prove)].push_back(p);
    s.passaggi.clear();
    std::vector<size_t> primaRiga;
    int fine = 0; // the time of the last passage so far
    for (std::vector<Passaggio> &giorno : perGiorno) {
        if (giorno.empty()) continue;
        const int primo = OrarioInCentesimi(giorno.front().orario);
        int inizio = primo;
        if (!s.passaggi.empty()) {
            const int tipo = int(rng.bounded(s.soloPrimo ? 4 : 3));
            const int passo = tipo == 0 ? rng.bounded(6000, 720000)      // minutes or hours later
                              : tipo == 1 ? -rng.bounded(360000, 2160000) // hours earlier
                              : tipo == 2 ? rng.bounded(100, 6000)        // seconds later
                                          : -rng.bounded(100, 6000);      // seconds earlier
            inizio = (fine + passo + CentesimiGiorno) % CentesimiGiorno;
        }
        primaRiga.push_back(s.passaggi.size());
        for (Passaggio p : giorno) {
            fine = (OrarioInCentesimi(p.orario) - primo + inizio + 2 * CentesimiGiorno) % CentesimiGiorno;
            p.orario = Orario(fine);
            s.passaggi.push_back(p);
        }
    }
    linee = Linee(s, [&rng](int da, int a) { return int(rng.bounded(da, a)); });
    // A day begins with a crew's number.
    for (size_t k : primaRiga) linee[k].numero = s.passaggi[k].num;
    return rng.bounded(2) == 0 || Forme(rng, s, linee, Assetto::NumeroRipetuto);
}

// One fault of the kind; false when it leaves the download as the printer could have sent it
// without fault. The passage whose time it changed is told back.
// The lines as faulted are handed back in righe, when asked and when the fault works on lines.
bool Sbaglia(QRandomGenerator &rng, ScaricoCasuale &s, Sbaglio sbaglio, Alterato &alterato,
             std::vector<Linea> *righe = nullptr)
{
    if (sbaglio == Sbaglio::RigaDanneggiata) {
        const Rumore tipi[] = {Rumore::Aggiunto, Rumore::Perso,       Rumore::Doppio,
                               Rumore::Bit,      Rumore::FineRiga,    Rumore::Raffica,
                               Rumore::ErroriTrama, Rumore::FineRigaPersa};
        return Disturba(rng, s, tipi[rng.bounded(8)]);
    }
    std::vector<Linea> linee = Linee(s, [&rng](int da, int a) { return int(rng.bounded(da, a)); });
    if (!SbagliaLinee(rng, s, sbaglio, linee, alterato)) return false;
    Scrivi(s, linee);
    if (righe) *righe = std::move(linee);
    return true;
}

struct Conti {
    int scarichi = 0;
    int fuoriPosto = 0; // downloads with a time on a switch not its crew's
    int taciuti = 0;    // downloads with a passage neither placed nor told
    int fisica = 0;     // skipped: every line still one the printer could send
    qint64 incerti = 0; // crews whose later times were set aside, summed
    qint64 accantonati = 0; // passages not placed, summed
    qint64 equipaggiAccantonati = 0; // crews with a passage not placed, summed
    int cambiati = 0;   // times changed by a minute or more
    int creduti = 0;    // of those, staged as changed
    QString primo;      // the first failure, for the log
};

EsitoScarico Elabora(const ScaricoCasuale &s, const ParametriPunteggio &parametri)
{
    const DatiScarico d{&s.equipaggi, &s.pressostati, &parametri, s.soloPrimo || s.casella, {}};
    const auto modello = s.cp540 ? ModelloCronometro::CP540 : ModelloCronometro::CP520;
    const QList<RecordCronometro> record = EstraiRecordCronometro(s.testo, modello);
    // As the offline window does: the error search for a CP520, the assignment for a CP540.
    return s.cp540 ? AssegnaTempi(record, d) : CercaErrori(record, d);
}

ParametriPunteggio AlCentesimo()
{
    ParametriPunteggio parametri;
    parametri.asi.pre[int(TipoProva::PA)] = Precisione::Centesimo;
    parametri.nonAsi = parametri.asi;
    return parametri;
}

// Which passages were placed on their own switch, by crew and switch. A changed time staged on
// its own switch is placed (creduto): not moved, but believed.
// Each row on a switch not its own crew's is also handed to fuori.
std::vector<bool> Posati(const ScaricoCasuale &s, const EsitoScarico &esito, bool &fuoriPosto,
                         const Alterato &alterato = {}, bool *creduto = nullptr,
                         const std::function<void(const TempoStaging &)> &fuori = {})
{
    QHash<qint32, int> perId;
    for (const EquipaggioScarico &e : s.equipaggi) perId.insert(e.idEqu, e.num);
    QHash<QPair<qint32, bool>, int> pressostato; // test, start side
    for (size_t k = 0; k < s.pressostati.size(); ++k)
        pressostato.insert({s.pressostati[k].propria.idPro, s.pressostati[k].propria.lato == Lato::Start},
                           int(k));
    // By crew number (below 1000) and switch (below 8).
    const auto chiave = [](int num, int k) { return num * 8 + k; };
    QHash<int, int> vero; // the passage
    vero.reserve(qsizetype(s.passaggi.size()));
    for (size_t i = 0; i < s.passaggi.size(); ++i)
        vero.insert(chiave(s.passaggi[i].num, s.passaggi[i].pressostato), int(i));
    std::vector<bool> posati(8000);
    fuoriPosto = false;
    for (const TempoStaging &r : esito.righe) {
        if (r.idEqu == 0) continue; // a number no crew bears: shown as such, placed nowhere
        const bool start = !r.tPar.isNull();
        const int k = pressostato.value({r.idPro, start}, -1);
        const int num = perId.value(r.idEqu);
        const int i = k < 0 ? -1 : vero.value(chiave(num, k), -1);
        if (i >= 0 && i == alterato.passaggio && alterato.orario == (start ? r.tPar : r.tArr)) {
            if (creduto) *creduto = true;
            posati[size_t(chiave(num, k))] = true;
            continue;
        }
        if (i < 0 || s.passaggi[size_t(i)].orario != (start ? r.tPar : r.tArr)) {
            fuoriPosto = true;
            if (fuori) fuori(r);
            continue;
        }
        posati[size_t(chiave(num, k))] = true;
    }
    return posati;
}

// The crews the box before the save names as ones to look at, and the times it lists.
void Detti(const EsitoScarico &esito, QSet<int> &detti, QSet<QString> &elencati)
{
    for (const TempoScartato &t : esito.nonValidi) {
        detti.insert(t.num);
        elencati.insert(t.tempo);
    }
    for (const TempoScartato &t : esito.ripetute) elencati.insert(t.tempo);
    for (const RigaNonLeggibile &r : esito.illeggibili)
        for (int n : r.possibili) detti.insert(n);
    for (int n : esito.eccedenti) detti.insert(n);
    for (int n : esito.incerti) detti.insert(n);
    for (const EsitoScarico::MenoPassaggi &m : esito.menoPassaggi) detti.insert(m.num);
}

void Verifica(const ScaricoCasuale &s, const EsitoScarico &esito, Conti &conti, const QString &nome,
              const Alterato &alterato = {})
{
    bool fuoriPosto = false, creduto = false;
    const std::vector<bool> posati = Posati(s, esito, fuoriPosto, alterato, &creduto);
    if (alterato.passaggio >= 0) {
        const int prima = OrarioInCentesimi(s.passaggi[size_t(alterato.passaggio)].orario);
        const int dopo = OrarioInCentesimi(alterato.orario);
        if (OrarioDelGiorno(alterato.orario, ConCentesimi::Si) && std::abs(DifferenzaOrari(prima, dopo)) >= 6000) {
            ++conti.cambiati;
            conti.creduti += creduto;
        }
    }
    // Told: its crew named among the uncertain or the crews of a damaged line, or its time
    // listed (a line without a number after a damaged one is listed as nobody's).
    QSet<int> detti;
    QSet<QString> elencati;
    Detti(esito, detti, elencati);
    bool taciuto = false;
    int accantonati = 0;
    QSet<int> equipaggi;
    for (const Passaggio &p : s.passaggi) {
        if (posati[size_t(p.num * 8 + p.pressostato)]) continue;
        ++accantonati;
        equipaggi.insert(p.num);
        if (!detti.contains(p.num) && !elencati.contains(p.orario)) taciuto = true;
    }
    conti.equipaggiAccantonati += equipaggi.size();
    ++conti.scarichi;
    conti.fuoriPosto += fuoriPosto;
    conti.taciuti += taciuto;
    conti.incerti += qint64(esito.incerti.size());
    conti.accantonati += accantonati;
    if ((fuoriPosto || taciuto) && conti.primo.isEmpty())
        conti.primo = nome + QStringLiteral(": ") + QString::fromLatin1(s.testo.toPercentEncoding(" :.\t"));
}

// The truth's verdict on a download: what moved or was lost, and what of it the operator was
// not told before the save.
struct Giudizio {
    int spostati = 0;        // staged times on a switch not their crew's
    int spostatiTaciuti = 0; // of those, on a crew the box names not, nor warns of at that test
    int spostatiAvvisati = 0; // of those, warned of as far from the imposed time
    // Of those, told only through a crew named short of its switches whose passage their crew
    // holds: a wrong number gave it to a crew the download cannot tell from one that ran (a
    // crew that never started, or retired one switch short, takes a whole set of passages or
    // the one it lacked). Only the operator knows which crews ran: a crew that ran and is named
    // short lost a passage to a wrong number.
    int spostatiDalCorto = 0;
    // Of those, and of the passages lost, on a crew the download shows whole though it is not
    // (coperti): a line not its own makes up for a passage it lacks.
    int senzaTraccia = 0;
    int persi = 0;           // passages not placed
    int persiTaciuti = 0;    // of those, neither their crew named nor their time listed
    int avvisi = 0;          // warnings of a net time far from the imposed time
    QString primo;           // the first untold one
};

// The crews a download shows whole that are not: as many lines bear the crew's number (with the
// number only at the first switch, follow it) as it has switches, copies aside, but one of them
// is not its passage (a first attempt, another crew's passage typed as its number, a copy sent
// again with a digit changed, which no longer repeats any line) and makes up
// for one it lacks (it retired, or its own went under another number), and none of its lines is
// damaged. Such a download is one a field could have sent without a fault: neither the count nor
// the order can tell, only the imposed time (checked) or the operator, who knows who ran.
QSet<int> Coperti(const ScaricoCasuale &s, const std::vector<Linea> &linee)
{
    const int n = int(s.pressostati.size());
    QHash<int, int> mostrati, estranei;
    QSet<int> danneggiati;
    // A damaged line sent again whole (the memory printed again) is whole in the download.
    const auto chiave = [](const Linea &l) { return QString::number(l.numero) + u'|' + l.orario; };
    // A copy with a digit changed repeats no line of the memory: a line of its crew's that is no
    // passage, as a first attempt's is.
    QSet<QString> copie, proprie;
    for (const Linea &l : linee) {
        if (!l.intestazione && l.passaggio < 0 && !l.tentativo && l.rumore.isEmpty()) copie.insert(chiave(l));
        if (l.passaggio >= 0 || l.tentativo) proprie.insert(chiave(l));
    }
    int corrente = 0;
    for (const Linea &l : linee) {
        if (l.intestazione) continue;
        int num = l.numero;
        if (s.soloPrimo) {
            if (num != 0) corrente = num;
            num = corrente;
        }
        const int vero = l.passaggio >= 0 ? s.passaggi[size_t(l.passaggio)].num : 0;
        if (!l.rumore.isEmpty() && !copie.contains(chiave(l))) {
            danneggiati << vero << num;
            continue;
        }
        if (l.passaggio < 0 && !l.tentativo && proprie.contains(chiave(l))) continue; // a copy
        ++mostrati[num];
        if (vero != num) ++estranei[num];
    }
    QSet<int> coperti;
    for (auto it = mostrati.cbegin(); it != mostrati.cend(); ++it)
        if (it.value() == n && estranei.value(it.key()) > 0 && !danneggiati.contains(it.key()))
            coperti.insert(it.key());
    return coperti;
}

// Judged against the passages the generator made, not against the program's lists: a time moved
// is told when the crew it lands on is named before the save (uncertain, over its count, among
// a damaged line's crews, listed without a time, or warned of as far from a test's imposed time:
// the operator then opens that crew's times), or when that crew holds a passage of a crew named
// short of its switches (the wrong number the operator looks for, knowing the named crew ran); a
// passage lost is told when its crew is named, its time listed, or its crew holds such a passage.
Giudizio Giudica(const ScaricoCasuale &s, const EsitoScarico &esito, const Alterato &alterato,
                  const std::vector<Linea> *linee = nullptr)
{
    const QSet<int> coperti = linee ? Coperti(s, *linee) : QSet<int>{};
    QSet<int> detti;
    QSet<QString> elencati;
    Detti(esito, detti, elencati);
    for (const EsitoScarico::PiuPassaggi &p : esito.piuPassaggi) detti.insert(p.num);
    QSet<int> corti;
    for (const EsitoScarico::MenoPassaggi &m : esito.menoPassaggi) corti.insert(m.num);
    QSet<QPair<qint32, qint32>> avvisati;
    const std::vector<TempoLontano> lontani = TempiLontani(esito.righe, s.prove, s.equipaggi);
    for (const TempoLontano &t : lontani) {
        avvisati.insert({t.idEqu, t.idPro});
        detti.insert(t.num);
    }
    // The crews holding a passage of a crew named short: a wrong number landed there, and
    // finding it (the operator looks for the named crew's missing passage) shows what it did to
    // that crew's own times.
    QHash<QString, QSet<int>> diChi; // a time and the crews that truly passed then
    for (const Passaggio &p : s.passaggi) diChi[p.orario].insert(p.num);
    QSet<int> conPassaggioDiCorti;
    for (const TempoStaging &r : esito.righe)
        for (int num : diChi.value(r.tPar.isNull() ? r.tArr : r.tPar))
            if (num != r.idEqu / 10 && corti.contains(num)) conPassaggioDiCorti.insert(r.idEqu / 10);
    Giudizio g;
    g.avvisi = int(lontani.size());
    bool fuoriPosto = false;
    // Componi gives crew n the key 10 n.
    const std::vector<bool> posati =
        Posati(s, esito, fuoriPosto, alterato, nullptr, [&](const TempoStaging &r) {
            ++g.spostati;
            g.spostatiAvvisati += avvisati.contains({r.idEqu, r.idPro});
            if (detti.contains(r.idEqu / 10)) return;
            if (conPassaggioDiCorti.contains(r.idEqu / 10)) {
                ++g.spostatiDalCorto;
                return;
            }
            if (coperti.contains(r.idEqu / 10)) {
                ++g.senzaTraccia;
                return;
            }
            ++g.spostatiTaciuti;
            if (g.primo.isEmpty())
                g.primo = QStringLiteral("moved onto crew %1, test %2: %3%4")
                              .arg(r.idEqu / 10)
                              .arg(r.idPro)
                              .arg(r.tPar, r.tArr);
        });
    for (const Passaggio &p : s.passaggi) {
        if (posati[size_t(p.num * 8 + p.pressostato)]) continue;
        ++g.persi;
        if (detti.contains(p.num) || elencati.contains(p.orario) || conPassaggioDiCorti.contains(p.num))
            continue;
        if (coperti.contains(p.num)) {
            ++g.senzaTraccia;
            continue;
        }
        ++g.persiTaciuti;
        if (g.primo.isEmpty())
            g.primo = QStringLiteral("lost: crew %1, switch %2, %3").arg(p.num).arg(p.pressostato + 1).arg(p.orario);
    }
    return g;
}

// For whoever studies a shape the mixed run prints: TARVO_SCARICO_MOSTRA="cp540 1 78" (printer,
// first switch only, seed) prints that download's lines with what each truly is, and the result.
void Mostra(const ScaricoCasuale &s, const std::vector<Linea> &linee, const EsitoScarico &esito)
{
    for (const Linea &l : linee) {
        if (l.intestazione) {
            qInfo("  -- heading");
            continue;
        }
        const QString vero = l.passaggio < 0 ? QStringLiteral("no passage")
            : QStringLiteral("crew %1 switch %2 %3").arg(s.passaggi[size_t(l.passaggio)].num)
                  .arg(s.passaggi[size_t(l.passaggio)].pressostato + 1).arg(s.passaggi[size_t(l.passaggio)].orario);
        qInfo("  %4d %s%s   = %s", l.numero, qPrintable(l.orario), l.rumore.isEmpty() ? "" : " DAMAGED",
              qPrintable(vero));
    }
    for (const TempoStaging &r : esito.righe)
        qInfo("  staged: crew %d test %d %s|%s", r.idEqu / 10, r.idPro, qPrintable(r.tPar), qPrintable(r.tArr));
    for (const EsitoScarico::MenoPassaggi &m : esito.menoPassaggi)
        qInfo("  short: %d %d/%d", m.num, m.passaggi, m.pressostati);
    for (int n : esito.incerti) qInfo("  uncertain: %d", n);
    for (int n : esito.eccedenti) qInfo("  surplus unsorted: %d", n);
    for (const EsitoScarico::PiuPassaggi &p : esito.piuPassaggi)
        qInfo("  surplus: %d %s%s", p.num, qPrintable(p.tempi.join(' ')), p.ordinati ? " (ordered)" : "");
    for (const TempoScartato &t : esito.nonValidi) qInfo("  not valid: %d %s", t.num, qPrintable(t.tempo));
    for (const TempoScartato &t : esito.ripetute) qInfo("  repeat: %d %s", t.num, qPrintable(t.tempo));
    for (const TempoScartato &t : esito.scartati)
        qInfo("  set aside: %d %s%s", t.num, qPrintable(t.tempo), t.fuoriOrdine ? " (out of order)" : "");
    for (const RigaNonLeggibile &r : esito.illeggibili) {
        QStringList n;
        for (int k : r.possibili) n << QString::number(k);
        qInfo("  damaged: [%s] %s", qPrintable(n.join(',')), qPrintable(r.orario));
    }
    for (const TempoLontano &t : TempiLontani(esito.righe, s.prove, s.equipaggi))
        qInfo("  far from imposed: crew %d test %d", t.idEqu / 10, t.idPro);
    for (const RecordCronometro &r : EstraiRecordCronometro(s.testo, s.cp540 ? ModelloCronometro::CP540
                                                                             : ModelloCronometro::CP520))
        if (!r.leggibile) qInfo("  damaged line reads [%s]", qPrintable(r.letture.join(QStringLiteral("|"))));
}

// The downloads of the field the seeded runs judge: 4-40 crews through 2-6 switches, one in
// eight run past midnight, arrivals within a minute of their tests' imposed times, 3 crews in a
// hundred never starting and 5 retiring.
ScaricoCasuale Campale(QRandomGenerator &rng, bool cp540, bool soloPrimo, Campo campo = {true, 3, 5, false})
{
    const QList<int> numeri = Numeri(rng, rng.bounded(4, 41));
    const int inizio = rng.bounded(8) == 0 ? 23 * 360000 + rng.bounded(360000) : 9 * 360000;
    return Componi(numeri, rng.bounded(2, 7), cp540, soloPrimo,
                   [&rng](int da, int a) { return int(rng.bounded(da, a)); }, inizio, campo);
}

// How many seeds a seeded run takes: an eighth under the sanitizers (at least four), so the whole
// program stays under a minute there on a busy machine; many more when asked for
// (TARVO_SCARICHI_LUNGHI=1).
int Semi(int base)
{
    if (qEnvironmentVariableIntValue("TARVO_SCARICHI_LUNGHI") > 0) return base * 20;
#if defined(__SANITIZE_ADDRESS__)
    return std::max(base / 8, 4);
#else
    return base;
#endif
}

// Crews 12, 13, 47 and 112 through three switches, their lines interleaved (or, with numbers only
// at the first switch, each crew's in a row). Passage k of the download is line k.
ScaricoCasuale Piccolo(bool cp540, bool soloPrimo)
{
    // Crews leave 30 s apart and take 2 min between switches.
    return Componi({12, 13, 47, 112}, 3, cp540, soloPrimo,
                   [](int da, int) { return da == 0 ? 0 : 12000; });
}

} // namespace

Q_DECLARE_METATYPE(std::function<void(ScaricoCasuale &)>)

class TestRumoreScarico : public QObject {
    Q_OBJECT
private slots:
    // The faults seen on the line, each on a small download: who is set aside, how many times
    // are placed; and nothing moved or lost untold.
    void casi_data()
    {
        using Guasto = std::function<void(ScaricoCasuale &)>;
        QTest::addColumn<bool>("cp540");
        QTest::addColumn<bool>("soloPrimo");
        QTest::addColumn<Guasto>("guasto");
        QTest::addColumn<QString>("incerti"); // the crews set aside
        QTest::addColumn<int>("posati");      // of 12
        QTest::addColumn<int>("righe");       // damaged lines told
        // The line of passage k, as it stands in the download.
        const auto riga = [](int k, std::function<void(QByteArray &)> f) -> Guasto {
            return [k, f](ScaricoCasuale &s) {
                const Passaggio &p = s.passaggi[size_t(k)];
                QByteArray r = s.testo.mid(p.inizio, p.fine - p.inizio);
                f(r);
                s.testo.replace(p.inizio, p.fine - p.inizio, r);
            };
        };
        const auto coda = [](const QByteArray &b) -> Guasto {
            return [b](ScaricoCasuale &s) { s.testo += b; };
        };
        const auto chiusura = [](int i, char c) -> Guasto {
            return [i, c](ScaricoCasuale &s) { s.testo[s.chiusura + i] = c; };
        };
        // Line 6 is crew 47's second passage; line 3 crew 13's first. A damaged line that only
        // 47, the one crew short of a passage, can be takes 47's switch: its later time is placed
        // (not so a line cut short by the bytes a burst took: it may be a fragment of one).
        QTest::newRow("cp520 complete, blanks after the closing text")
            << false << false << coda("     ") << "" << 12 << 0;
        QTest::newRow("cp520 a flipped bit of the closing text")
            << false << false << chiusura(4, 'O' ^ 0x02) << "" << 12 << 0;
        QTest::newRow("cp520 bytes after the closing text") << false << false << coda("  \x7Fz9")
                                                            << "" << 12 << 1;
        QTest::newRow("cp520 bytes at the head of a line")
            << false << false << riga(6, [](QByteArray &r) { r.insert(3, "XRS"); }) << "" << 11 << 1;
        QTest::newRow("cp520 framing errors over number, channel and hours")
            << false << false << riga(6, [](QByteArray &r) { r.replace(7, 11, QByteArray(11, '\xFF')); })
            << "47" << 10 << 1;
        QTest::newRow("cp520 units digit read as a letter")
            << false << false << riga(6, [](QByteArray &r) { r[10] = 'x'; }) << "" << 11 << 1;
        QTest::newRow("cp540 a heading lost its CR")
            << true << false << Guasto([](ScaricoCasuale &s) { s.testo.remove(s.daTesta + 5, 1); })
            << "" << 12 << 0;
        QTest::newRow("cp540 a heading's CR flipped")
            << true << false << Guasto([](ScaricoCasuale &s) { s.testo[s.daTesta + 5] = '\x0C'; })
            << "" << 12 << 0;
        QTest::newRow("cp540 a byte before the end record")
            << true << false << Guasto([](ScaricoCasuale &s) { s.testo.insert(s.chiusura, '7'); })
            << "" << 12 << 1;
        QTest::newRow("cp540 bytes after the end record") << true << false << coda("\xFF\x35") << ""
                                                          << 12 << 1;
        QTest::newRow("cp540 a flipped bit of the end record")
            << true << false << chiusura(8, '0') << "" << 12 << 0;
        QTest::newRow("cp540 units digit read as a letter")
            << true << false << riga(6, [](QByteArray &r) { r[6] = 'x'; }) << "" << 11 << 1;
        // Numbers only at the first switch: lines 6-8 are crew 47's, only line 6 numbered.
        QTest::newRow("first switch only, a line end in the time of a line without a number")
            << false << true << riga(7, [](QByteArray &r) { r.insert(20, '\r'); }) << "47" << 10 << 2;
        QTest::newRow("first switch only, a burst in the time of a line without a number")
            << false << true << riga(7, [](QByteArray &r) { r.insert(18, "\x93q7\x01"); }) << ""
            << 11 << 1;
        QTest::newRow("cp540 first switch only, a line end in the time of a line without a number")
            << true << true << riga(7, [](QByteArray &r) { r.insert(20, '\n'); }) << "47" << 10 << 2;
        // "0 47": the crew's own number, hit; not the crew before it.
        QTest::newRow("first switch only, a number read as 0 47")
            << false << true << riga(6, [](QByteArray &r) { r[7] = '0'; r[8] = ' '; r[6] = '0'; })
            << "47" << 9 << 1;
    }
    void casi()
    {
        QFETCH(bool, cp540);
        QFETCH(bool, soloPrimo);
        QFETCH(std::function<void(ScaricoCasuale &)>, guasto);
        QFETCH(QString, incerti);
        QFETCH(int, posati);
        QFETCH(int, righe);
        ScaricoCasuale s = Piccolo(cp540, soloPrimo);
        guasto(s);
        const EsitoScarico esito = Elabora(s, AlCentesimo());
        Conti conti;
        Verifica(s, esito, conti, QStringLiteral("case"));
        QVERIFY2(conti.fuoriPosto == 0 && conti.taciuti == 0, qPrintable(conti.primo));
        QStringList numeri;
        for (int n : esito.incerti) numeri << QString::number(n);
        QCOMPARE(numeri.join(u' '), incerti);
        QVERIFY(!esito.tuttoIncerto);
        bool fuoriPosto = false;
        const std::vector<bool> quali = Posati(s, esito, fuoriPosto);
        QCOMPARE(int(std::count(quali.cbegin(), quali.cend(), true)), posati);
        QCOMPARE(int(esito.illeggibili.size()), righe);
    }

    void rumore_data() { RigheModelli(NomiRumore, int(Rumore::Quanti)); }
    void rumore()
    {
        QFETCH(bool, cp540);
        QFETCH(bool, soloPrimo);
        QFETCH(int, guasto);
        const int rumore = guasto;
        const ParametriPunteggio parametri = AlCentesimo();
        Conti conti;
        const int semi = Semi(20);
        for (int seme = 1; seme <= semi; ++seme) {
            QRandomGenerator rng(quint32(seme * 7919 + rumore * 131 + (cp540 ? 1 : 0) + (soloPrimo ? 2 : 0)));
            ScaricoCasuale s = Genera(rng, cp540, soloPrimo, rng.bounded(100, 301));
            if (!Disturba(rng, s, Rumore(rumore))) {
                ++conti.fisica;
                continue;
            }
            const EsitoScarico esito = Elabora(s, parametri);
            Verifica(s, esito, conti, QStringLiteral("seed %1").arg(seme));
            // Blanks after the closing text are no fault: every time is placed.
            if (Rumore(rumore) == Rumore::BianchiDopo)
                QCOMPARE(esito.validi, int(s.passaggi.size()));
        }
        qInfo("misplaced %d, untold %d, unchanged lines skipped %d", conti.fuoriPosto,
              conti.taciuti, conti.fisica);
        QVERIFY2(conti.fuoriPosto == 0 && conti.taciuti == 0, qPrintable(conti.primo));
        QVERIFY(conti.fisica * 2 <= semi);
    }

    // The operator's and the memory's faults, 500 small downloads for each printer and numbering
    // mode (4-20 crews, 1-6 switches, one in eight run past midnight): 2,000 for each fault.
    // Invariant: 0 times moved untold and 0 lost untold. No staged time is on a switch other
    // than its own crew's (a time whose digit was changed, staged as changed on its own
    // switch, aside: believed, not moved), and every passage not placed is told (its time listed
    // with its crew or as a repeat, or its crew named as uncertain, as one with more passages
    // than switches, or among those a damaged line may belong to). Of the times changed by a
    // minute or more, the memory's order sets aside all but a few.
    void sbagli_data() { RigheModelli(NomiSbaglio, int(Sbaglio::Singoli)); }
    void sbagli()
    {
        QFETCH(bool, cp540);
        QFETCH(bool, soloPrimo);
        QFETCH(int, guasto);
        const int sbaglio = guasto;
        const ParametriPunteggio parametri = AlCentesimo();
        Conti conti;
        const int semi = Semi(500);
        for (int seme = 1; seme <= semi; ++seme) {
            QRandomGenerator rng(quint32(seme * 6151 + sbaglio * 389 + (cp540 ? 1 : 0) + (soloPrimo ? 2 : 0)));
            const QList<int> numeri = Numeri(rng, rng.bounded(4, 21));
            const int inizio = rng.bounded(8) == 0 ? 23 * 360000 + rng.bounded(360000) : 9 * 360000;
            ScaricoCasuale s = Componi(numeri, rng.bounded(1, 7), cp540, soloPrimo,
                                       [&rng](int da, int a) { return int(rng.bounded(da, a)); }, inizio);
            Alterato alterato;
            if (!Sbaglia(rng, s, Sbaglio(sbaglio), alterato)) {
                ++conti.fisica;
                continue;
            }
            Verifica(s, Elabora(s, parametri), conti, QStringLiteral("seed %1").arg(seme), alterato);
        }
        qInfo("%d downloads: moved %d, untold %d, skipped %d; %.2f crews and %.2f times set aside "
              "on average; %d of %d times changed by a minute or more believed",
              conti.scarichi, conti.fuoriPosto, conti.taciuti, conti.fisica,
              double(conti.equipaggiAccantonati) / conti.scarichi,
              double(conti.accantonati) / conti.scarichi, conti.creduti, conti.cambiati);
        QVERIFY2(conti.fuoriPosto == 0 && conti.taciuti == 0, qPrintable(conti.primo));
        QVERIFY(conti.fisica < semi / 4);
        // One in ten, where enough were drawn to tell (not in the sanitizer build's short run).
        QVERIFY(conti.cambiati < 50 || conti.creduti * 10 <= conti.cambiati);
    }

    // What each fault costs the operator at 120 and 300 crews: the crews set aside (whose
    // correction is opened) and the times left to place by hand, with every crew finishing and
    // in a field where 3 crews in 100 never start and 5 retire. Printed for the README; the
    // check is only that the rule stays within the price it was chosen at, and in the field
    // that nothing moved or lost goes untold.
    void prezzo_data()
    {
        QTest::addColumn<int>("sbaglio");
        QTest::addColumn<int>("crews");
        QTest::addColumn<bool>("campo");
        for (bool campo : {false, true})
            for (int k = 0; k < int(campo ? Sbaglio::Quanti : Sbaglio::Singoli); ++k)
                for (int crews : {120, 300})
                    QTest::addRow("%s, %d crews%s", NomiSbaglio[k], crews,
                                  campo ? ", some not starting or retiring" : "")
                        << k << crews << campo;
    }
    void prezzo()
    {
        QFETCH(int, sbaglio);
        QFETCH(int, crews);
        QFETCH(bool, campo);
        const ParametriPunteggio parametri = AlCentesimo();
        Conti conti;
        int taciuti = 0;
        QString primo;
        for (int seme = 1; seme <= Semi(24); ++seme) {
            const bool cp540 = seme % 2, soloPrimo = seme / 2 % 2;
            QRandomGenerator rng(quint32(seme * 7393 + sbaglio * 17 + crews));
            ScaricoCasuale s = Genera(rng, cp540, soloPrimo, crews, campo ? Campo{true, 3, 5, false} : Campo{});
            Alterato alterato;
            std::vector<Linea> linee;
            if (!Sbaglia(rng, s, Sbaglio(sbaglio), alterato, &linee)) continue;
            const EsitoScarico esito = Elabora(s, parametri);
            Verifica(s, esito, conti, QStringLiteral("seed %1").arg(seme), alterato);
            if (!campo) continue;
            // A crew that started again and then retired is whole in the download: no rule can
            // tell, as in the mixed run (Coperti).
            const Giudizio g = Giudica(s, esito, alterato, linee.empty() ? nullptr : &linee);
            if (g.spostatiTaciuti + g.persiTaciuti == 0) continue;
            ++taciuti;
            if (primo.isEmpty()) primo = QStringLiteral("seed %1: %2").arg(seme).arg(g.primo);
        }
        const double equipaggi = double(conti.equipaggiAccantonati) / conti.scarichi;
        const double tempi = double(conti.accantonati) / conti.scarichi;
        qInfo("%s at %d crews%s: %.2f crews set aside, %.2f times to place, %.2f actions; "
              "%d of %d times changed by a minute or more believed; %d downloads with something untold",
              NomiSbaglio[sbaglio], crews, campo ? " in the field" : "", equipaggi, tempi,
              equipaggi + tempi, conti.creduti, conti.cambiati, taciuti);
        if (campo) {
            QVERIFY2(taciuti == 0, qPrintable(primo));
            return;
        }
        QVERIFY2(conti.fuoriPosto == 0 && conti.taciuti == 0, qPrintable(conti.primo));
        // A damaged line whose number field reads one character off may be any crew of such a
        // number, one in three numbers at 300 crews numbered within 1-999.
        QVERIFY(equipaggi <= 5);
    }

    // The price of the rule at 120 crews: one damaged line sets aside on average at most 3
    // crews, the other times all placed.
    void costo_data() { RigheStampanti(); }
    void costo()
    {
        QFETCH(bool, cp540);
        QFETCH(bool, soloPrimo);
        const ParametriPunteggio parametri = AlCentesimo();
        Conti conti;
        const int semi = Semi(120);
        for (int seme = 1; seme <= semi; ++seme) {
            QRandomGenerator rng(quint32(seme * 104729 + (cp540 ? 1 : 0) + (soloPrimo ? 2 : 0)));
            ScaricoCasuale s = Genera(rng, cp540, soloPrimo, 120);
            // The faults that hit a data line.
            const Rumore tipi[] = {Rumore::Aggiunto,    Rumore::Perso,    Rumore::Doppio,
                                   Rumore::Bit,         Rumore::FineRiga, Rumore::Raffica,
                                   Rumore::ErroriTrama, Rumore::FineRigaPersa};
            if (!Disturba(rng, s, tipi[rng.bounded(8)])) continue;
            const EsitoScarico esito = Elabora(s, parametri);
            if (esito.illeggibili.empty()) continue; // the fault left every line whole
            Verifica(s, esito, conti, QStringLiteral("seed %1").arg(seme));
            QVERIFY(!esito.tuttoIncerto);
        }
        const double crews = double(conti.incerti) / conti.scarichi;
        const double tempi = double(conti.accantonati) / conti.scarichi;
        qInfo("%d downloads with a damaged line: %.2f crews and %.2f times set aside on average",
              conti.scarichi, crews, tempi);
        QVERIFY2(conti.fuoriPosto == 0 && conti.taciuti == 0, qPrintable(conti.primo));
        QVERIFY(conti.scarichi * 3 > semi * 2);
        QVERIFY(crews <= 3);
    }

    // Faults mixed two and three at a time, each kind at most once, in the field of Campale.
    // Invariant, judged against what the generator made each line: 0 times moved untold and 0
    // passages lost untold (Giudica), but on a crew the download shows whole that is not
    // (Coperti), which no rule can tell and which is counted and printed. The shapes of faults
    // still found wrong are printed with a seed (TARVO_SCARICO_MOSTRA shows one).
    void misti_data() { RigheStampanti(); }
    void misti()
    {
        QFETCH(bool, cp540);
        QFETCH(bool, soloPrimo);
        const ParametriPunteggio parametri = AlCentesimo();
        struct Forma {
            int scarichi = 0, spostati = 0, persi = 0;
            QString primo;
        };
        QMap<QString, Forma> forme;
        int scarichi = 0, spostati = 0, avvisati = 0, persi = 0, taciuti = 0, saltati = 0;
        int spostatiTaciuti = 0, dalCorto = 0, senzaTraccia = 0;
        const int semi = Semi(600);
        const QString mostra = qEnvironmentVariable("TARVO_SCARICO_MOSTRA");
        // TARVO_SCARICO_ELENCA=1 prints every download with something untold, not only the
        // first of its shape: to group them by cause.
        const bool elenca = qEnvironmentVariableIntValue("TARVO_SCARICO_ELENCA") > 0;
        for (int seme = 1; seme <= semi; ++seme) {
            QRandomGenerator rng(quint32(seme * 8273 + (cp540 ? 1 : 0) + (soloPrimo ? 2 : 0)));
            ScaricoCasuale s = Campale(rng, cp540, soloPrimo);
            std::vector<Linea> linee = Linee(s, [&rng](int da, int a) { return int(rng.bounded(da, a)); });
            // Half the memories in one of the shapes of a field, some left with the box ticked.
            const Assetto forma = rng.bounded(2) == 0 ? Assetto::Semplice
                                                    : Assetto(rng.bounded(1, int(Assetto::Quante)));
            s.casella = !soloPrimo && rng.bounded(4) == 0;
            if (!Forme(rng, s, linee, forma)) {
                ++saltati;
                continue;
            }
            std::vector<int> tipi(size_t(Sbaglio::Quanti));
            for (size_t i = 0; i < tipi.size(); ++i) tipi[i] = int(i);
            const int quanti = rng.bounded(2, 4);
            for (int i = 0; i < quanti; ++i) std::swap(tipi[size_t(i)], tipi[size_t(rng.bounded(i, int(tipi.size())))]);
            tipi.resize(size_t(quanti));
            // What the operator does to the memory comes before what the line does to its copies
            // (a copy carries the number its line has), and the memory is printed again last.
            const auto rango = [](int t) {
                switch (Sbaglio(t)) {
                case Sbaglio::Ripartenza:
                case Sbaglio::RipartenzaDanneggiata:
                case Sbaglio::NumeroSbagliato:
                case Sbaglio::NumeroDiUnAssente:
                case Sbaglio::SenzaOrario: return 0;
                case Sbaglio::StampaDoppia: return 2;
                default: return 1;
                }
            };
            std::stable_sort(tipi.begin(), tipi.end(), [&](int a, int b) { return rango(a) < rango(b); });
            Alterato alterato;
            bool fatto = true;
            for (int t : tipi) fatto = SbagliaLinee(rng, s, Sbaglio(t), linee, alterato) && fatto;
            if (!fatto) {
                ++saltati;
                continue;
            }
            Scrivi(s, linee);
            const EsitoScarico esito = Elabora(s, parametri);
            const Giudizio g = Giudica(s, esito, alterato, &linee);
            if (mostra == QStringLiteral("%1 %2 %3").arg(cp540 ? "cp540" : "cp520").arg(int(soloPrimo)).arg(seme))
                Mostra(s, linee, esito);
            std::sort(tipi.begin(), tipi.end());
            QStringList nomi;
            for (int t : tipi) nomi << QString::fromLatin1(NomiSbaglio[t]);
            if (forma != Assetto::Semplice) nomi << QString::fromLatin1(NomiForma[int(forma)]);
            if (s.casella) nomi << QStringLiteral("the box ticked");
            Forma &f = forme[nomi.join(QStringLiteral(" + "))];
            ++f.scarichi;
            ++scarichi;
            spostati += g.spostati;
            avvisati += g.spostatiAvvisati;
            spostatiTaciuti += g.spostatiTaciuti;
            dalCorto += g.spostatiDalCorto;
            senzaTraccia += g.senzaTraccia;
            persi += g.persi;
            f.spostati += g.spostatiTaciuti > 0;
            f.persi += g.persiTaciuti > 0;
            if (g.spostatiTaciuti + g.persiTaciuti > 0) {
                ++taciuti;
                if (f.primo.isEmpty()) f.primo = QStringLiteral("seed %1, %2").arg(seme).arg(g.primo);
                if (elenca)
                    qInfo("untold: seed %d, %s: %s", seme, qPrintable(nomi.join(QStringLiteral(" + "))),
                          qPrintable(g.primo));
            }
        }
        for (auto i = forme.cbegin(); i != forme.cend(); ++i)
            if (i->spostati + i->persi > 0)
                qInfo("%s: %d of %d downloads with a time moved untold, %d with one lost untold (%s)",
                      qPrintable(i.key()), i->spostati, i->scarichi, i->persi, qPrintable(i->primo));
        qInfo("%d downloads (%d skipped): %d times moved (%d of them warned of as far from the "
              "imposed time, %d told only by their own crew named short, %d untold), %d passages lost; "
              "%d times moved or lost on a crew shown whole that is not; "
              "%d downloads with something untold",
              scarichi, saltati, spostati, avvisati, dalCorto, spostatiTaciuti, persi, senzaTraccia, taciuti);
        QVERIFY(saltati < semi / 4);
        QCOMPARE(taciuti, 0);
    }

    // Invariant over single- and multi-line faults (a byte changed, lost or doubled at a random
    // place of k lines, k from one to a twentieth of the lines) on downloads of 40-120 crews
    // numbered within 1-999, every crew finishing: the crews with a time not placed are only
    // crews of the lines hit (and, for a time changed on a line left whole, the neighbour the
    // memory's order sets aside with it), and no time lands on another crew or switch but a time
    // the fault changed on its own line. A fault that leaves a line the printer could have sent
    // is no damaged line: with another number (a CP520 digit changed into a digit), or of the
    // printer's other kind (the record letter changed into "X" or "B", which the rules read as no
    // passage, so its crew is one passage short like a crew that retired, named as such and its
    // later times on its earlier switches). Such downloads are skipped and counted.
    // Both CP540 layouts on the same seeds: a blank just before the number field reads as the
    // channel's digit does.
    void danneggiate_data()
    {
        QTest::addColumn<bool>("cp540");
        QTest::addColumn<bool>("soloPrimo");
        QTest::addColumn<bool>("bianco");
        for (int forma : {0, 1, 2})
            for (bool soloPrimo : {false, true})
                QTest::addRow("%s%s", forma == 0 ? "cp520" : forma == 1 ? "cp540" : "cp540 blank before the number",
                              soloPrimo ? " first switch only" : "")
                    << (forma > 0) << soloPrimo << (forma == 2);
    }
    void danneggiate()
    {
        QFETCH(bool, cp540);
        QFETCH(bool, soloPrimo);
        QFETCH(bool, bianco);
        const ParametriPunteggio parametri = AlCentesimo();
        const auto modello = cp540 ? ModelloCronometro::CP540 : ModelloCronometro::CP520;
        const int semi = Semi(600);
        int scarichi = 0, saltati = 0, righeColpite = 0;
        for (int seme = 1; seme <= semi; ++seme) {
            QRandomGenerator rng(quint32(seme * 92821 + (cp540 ? 1 : 0) + (soloPrimo ? 2 : 0)));
            Campo campo;
            campo.bianco = bianco;
            ScaricoCasuale s = Genera(rng, cp540, soloPrimo, rng.bounded(40, 121), campo);
            const int righe = int(s.passaggi.size());
            const int quante[] = {1, 1, 2, 3, 5, std::max(1, righe / 100), std::max(1, righe / 20)};
            const int k = quante[rng.bounded(7)];
            std::vector<int> colpite(static_cast<size_t>(righe));
            std::iota(colpite.begin(), colpite.end(), 0);
            for (int i = 0; i < k; ++i) std::swap(colpite[size_t(i)], colpite[size_t(rng.bounded(i, righe))]);
            colpite.resize(size_t(k));
            // From the last line back, so the earlier lines keep their place.
            std::sort(colpite.rbegin(), colpite.rend());
            bool lineaPossibile = false;
            QSet<int> vicine;
            for (int c : colpite) {
                const Passaggio &p = s.passaggi[size_t(c)];
                const QByteArray prima = s.testo.mid(p.inizio, p.fine - p.inizio);
                QByteArray riga = prima;
                UnByteColpito(rng, riga, cp540);
                const QList<RecordCronometro> r = EstraiRecordCronometro(prima + riga, modello);
                if (r.size() == 2 && r[1].leggibile && r[1].numero != r[0].numero) lineaPossibile = true;
                if (r.size() == 1 && riga.front() != prima.front() && riga.front() == (cp540 ? 'B' : 'X'))
                    lineaPossibile = true;
                // A time changed on a line left whole is set aside by the memory's order with
                // the neighbour it may have swapped places with: no damaged line.
                if (r.size() == 2 && r[1].leggibile)
                    for (int v : {c - 1, c + 1})
                        if (v >= 0 && v < righe) vicine.insert(s.passaggi[size_t(v)].num);
                s.testo.replace(p.inizio, p.fine - p.inizio, riga);
            }
            if (lineaPossibile) {
                ++saltati;
                continue;
            }
            ++scarichi;
            righeColpite += k;
            const EsitoScarico esito = Elabora(s, parametri);
            QSet<int> colpiti, suoiColpiti;
            for (int c : colpite) {
                colpiti.insert(c);
                suoiColpiti.insert(s.passaggi[size_t(c)].num);
            }
            QHash<QPair<int, int>, int> passaggio; // crew, switch
            for (size_t i = 0; i < s.passaggi.size(); ++i)
                passaggio.insert({s.passaggi[i].num, s.passaggi[i].pressostato}, int(i));
            QHash<QPair<qint32, bool>, int> pressostato;
            for (size_t k2 = 0; k2 < s.pressostati.size(); ++k2)
                pressostato.insert({s.pressostati[k2].propria.idPro, s.pressostati[k2].propria.lato == Lato::Start},
                                   int(k2));
            bool fuoriPosto = false;
            QString sbaglio;
            const std::vector<bool> posati = Posati(s, esito, fuoriPosto, {}, nullptr, [&](const TempoStaging &r) {
                const int i = passaggio.value({r.idEqu / 10, pressostato.value({r.idPro, !r.tPar.isNull()}, -1)}, -1);
                if (i < 0 || !colpiti.contains(i))
                    sbaglio = QStringLiteral("seed %1: a time placed on crew %2, test %3: %4%5")
                                  .arg(seme).arg(r.idEqu / 10).arg(r.idPro).arg(r.tPar, r.tArr);
            });
            QVERIFY2(sbaglio.isEmpty(), qPrintable(sbaglio));
            for (const Passaggio &p : s.passaggi)
                QVERIFY2(posati[size_t(p.num * 8 + p.pressostato)] || suoiColpiti.contains(p.num)
                             || vicine.contains(p.num),
                         qPrintable(QStringLiteral("seed %1, %2 lines hit: crew %3 set aside, none of its lines hit")
                                        .arg(seme).arg(k).arg(p.num)));
        }
        qInfo("%d downloads, %d lines hit; %d skipped (a line left whole with another number or kind)",
              scarichi, righeColpite, saltati);
        QVERIFY(saltati * 4 < semi);
    }

    // Downloads without a fault in the shapes a field gives: every passage placed, nothing set
    // aside, no warning of a net time far from the imposed time.
    // The memory printed part way, stopped, and printed again with one fault in the second print,
    // on the field's downloads (imposed times, crews absent and retired), judged by the truth:
    // no time moved or lost untold. What the download cannot tell from a field without a fault
    // (a changed copy on a crew it shows whole, see Coperti) is counted apart. Printed again with
    // no heading, the same holds: the restart is read, or its crews told.
    void ristampe_data() { RigheModelli(NomiRistampa, int(Ristampa::Quante), true); }
    void ristampe()
    {
        QFETCH(bool, cp540);
        QFETCH(bool, soloPrimo);
        QFETCH(int, guasto);
        QFETCH(bool, contatore);
        const Ristampa forma = Ristampa(guasto);
        const ParametriPunteggio parametri = AlCentesimo();
        int scarichi = 0, taciuti = 0, senzaTraccia = 0;
        qint64 passaggi = 0, persi = 0;
        QString primo, primoPerso;
        for (int seme = 1; seme <= Semi(200); ++seme) {
            QRandomGenerator rng(quint32(seme * 7919 + guasto * 131 + (cp540 ? 1 : 0) + (soloPrimo ? 2 : 0)));
            ScaricoCasuale s = Campale(rng, cp540, soloPrimo);
            s.contatore = contatore;
            std::vector<Linea> linee = Linee(s, [&rng](int da, int a) { return int(rng.bounded(da, a)); });
            const bool senzaTesta = forma == Ristampa::SenzaTesta;
            const Ristampa tipo = senzaTesta ? Ristampa(rng.bounded(int(Ristampa::Numero) + 1)) : forma;
            if ((forma == Ristampa::DueGiorni || forma == Ristampa::DueGiorniTre || (senzaTesta && rng.bounded(2)))
                && !Forme(rng, s, linee, Assetto::DueGiorni))
                continue;
            if (forma == Ristampa::DueGiorniTestaTre && !Forme(rng, s, linee, Assetto::DueGiorniTesta)) continue;
            if (forma == Ristampa::SecondoCorto && !SecondoDiDueRighe(rng, s, linee)) continue;
            if (!Ristampata(rng, s, tipo, linee, !senzaTesta)) continue;
            Scrivi(s, linee);
            const Giudizio g = Giudica(s, Elabora(s, parametri), {}, &linee);
            ++scarichi;
            passaggi += qint64(s.passaggi.size());
            persi += g.persi;
            // Printed again without a fault, a memory loses nothing.
            const bool pulita = tipo == Ristampa::Pulita || tipo >= Ristampa::DueGiorni;
            if (pulita && g.persi > 0 && primoPerso.isEmpty())
                primoPerso = QStringLiteral("seed %1: %2 not placed: %3")
                                 .arg(seme)
                                 .arg(g.persi)
                                 .arg(QString::fromLatin1(s.testo.toPercentEncoding(" :.\t")));
            senzaTraccia += g.senzaTraccia;
            const int qui = g.spostatiTaciuti + g.persiTaciuti;
            taciuti += qui;
            if (qui > 0 && primo.isEmpty())
                primo = QStringLiteral("seed %1: %2: %3").arg(seme).arg(g.primo,
                                                              QString::fromLatin1(s.testo.toPercentEncoding(" :.\t")));
        }
        qInfo("%d downloads, %lld passages: %d moved or lost untold, %lld not placed, %d the field could give",
              scarichi, passaggi, taciuti, persi, senzaTraccia);
        QVERIFY2(taciuti == 0, qPrintable(primo));
        QVERIFY2(primoPerso.isEmpty(), qPrintable(primoPerso));
    }

    void puliti_data()
    {
        QTest::addColumn<bool>("cp540");
        QTest::addColumn<bool>("soloPrimo");
        QTest::addColumn<QString>("forma");
        for (bool cp540 : {false, true})
            for (bool soloPrimo : {false, true})
                for (const char *forma : {"non-starters and retirements", "past midnight",
                                          "switches hundredths apart", "two crews in one hundredth",
                                          "two days with a heading", NomiForma[1], NomiForma[2],
                                          NomiForma[3], NomiForma[4], SecondoDiDue, GiorniQualsiasi})
                    QTest::addRow("%s%s %s", cp540 ? "cp540" : "cp520",
                                  soloPrimo ? " first switch only" : "", forma)
                        << cp540 << soloPrimo << QString::fromLatin1(forma);
    }
    void puliti()
    {
        QFETCH(bool, cp540);
        QFETCH(bool, soloPrimo);
        QFETCH(QString, forma);
        const ParametriPunteggio parametri = AlCentesimo();
        int accantonati = 0, avvisi = 0, sbagliati = 0;
        QString primo;
        // The days are drawn at random, their steps of every kind: thousands of them.
        const bool giorni = forma == QLatin1String(GiorniQualsiasi);
        for (int seme = 1; seme <= Semi(giorni ? 1000 : 100); ++seme) {
            QRandomGenerator rng(quint32(seme * 3571 + (cp540 ? 1 : 0) + (soloPrimo ? 2 : 0)));
            const auto caso = [&rng](int da, int a) { return int(rng.bounded(da, a)); };
            Campo campo{true, 3, 5, forma == "switches hundredths apart"};
            ScaricoCasuale s = forma == "past midnight"
                ? Componi(Numeri(rng, rng.bounded(4, 41)), rng.bounded(2, 7), cp540, soloPrimo, caso,
                          23 * 360000 + 54 * 6000 + rng.bounded(6000), campo)
                : Campale(rng, cp540, soloPrimo, campo);
            std::vector<Linea> linee = Linee(s, caso);
            if (forma == "two crews in one hundredth") {
                // A crew passes a switch in the same hundredth as the line before it. The move
                // must leave the crew within a minute of its imposed time, or the download is no
                // longer a clean one and the check is right to name it.
                const auto restaVicino = [&s](const Passaggio &p, int nuovo) {
                    const size_t prova = size_t(p.pressostato / 2);
                    if (prova >= s.prove.size() || !s.prove[prova].imposto) return true;
                    for (const Passaggio &c : s.passaggi) {
                        if (c.num != p.num || c.pressostato != (p.pressostato ^ 1)) continue;
                        const bool partenza = p.pressostato % 2 == 0;
                        const int par = partenza ? nuovo : OrarioInCentesimi(c.orario);
                        const int arr = partenza ? OrarioInCentesimi(c.orario) : nuovo;
                        const int netto = (arr - par + CentesimiGiorno) % CentesimiGiorno;
                        return std::abs(netto - s.prove[prova].prova.imposto) <= 6000;
                    }
                    return true;
                };
                for (size_t i = 1; i < s.passaggi.size(); ++i) {
                    Passaggio &p = s.passaggi[i];
                    const Passaggio &q = s.passaggi[i - 1];
                    if (p.num != q.num && OrarioInCentesimi(p.orario) - OrarioInCentesimi(q.orario) < 1000
                        && restaVicino(p, OrarioInCentesimi(q.orario))) {
                        p.orario = q.orario;
                        linee[i].orario = q.orario;
                        break;
                    }
                }
            } else if (forma == "two days with a heading") {
                // The later half of the crews ran on the morning of the day before: its lines
                // come after a heading, hours earlier than the lines before it.
                const int meta = int(s.equipaggi.size()) / 2;
                QSet<int> ieri;
                for (int i = meta; i < int(s.equipaggi.size()); ++i) ieri.insert(s.equipaggi[size_t(i)].num);
                std::vector<Passaggio> primo, secondo;
                for (Passaggio p : s.passaggi) {
                    if (!ieri.contains(p.num)) {
                        primo.push_back(p);
                        continue;
                    }
                    p.orario = Orario((OrarioInCentesimi(p.orario) + CentesimiGiorno - 6 * 360000) % CentesimiGiorno);
                    secondo.push_back(p);
                }
                s.passaggi = primo;
                s.passaggi.insert(s.passaggi.end(), secondo.begin(), secondo.end());
                linee = Linee(s, caso);
                Linea testa;
                testa.intestazione = true;
                linee.insert(linee.begin() + qsizetype(primo.size()), testa);
            }
            for (int f = 1; f < int(Assetto::Quante); ++f)
                if (forma == QLatin1String(NomiForma[f]) && !Forme(rng, s, linee, Assetto(f))) {
                    linee.clear();
                    break;
                }
            if (forma == QLatin1String(SecondoDiDue) && !SecondoDiDueRighe(rng, s, linee)) continue;
            if (giorni && !GiorniSenzaTesta(rng, s, linee)) continue;
            if (linee.empty()) continue;
            Scrivi(s, linee);
            const EsitoScarico esito = Elabora(s, parametri);
            const Giudizio g = Giudica(s, esito, {});
            const int qui = int(esito.nonValidi.size() + esito.illeggibili.size() + esito.incerti.size()
                                + esito.ripetute.size() + esito.piuPassaggi.size());
            accantonati += qui;
            avvisi += g.avvisi;
            sbagliati += g.spostati + g.persi;
            if (primo.isEmpty() && qui + g.avvisi + g.spostati + g.persi > 0)
                primo = QStringLiteral("seed %1: %2 set aside, %3 warnings, %4: %5")
                            .arg(seme).arg(qui).arg(g.avvisi).arg(g.primo)
                            .arg(QString::fromLatin1(s.testo.toPercentEncoding(" :.\t")));
        }
        QVERIFY2(accantonati == 0 && avvisi == 0 && sbagliati == 0, qPrintable(primo));
    }
};

TARVO_TEST_MAIN(TestRumoreScarico)
#include "tst_rumore_scarico.moc"
