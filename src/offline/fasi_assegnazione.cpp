#include "offline/fasi_assegnazione.h"

#include "shell/tempi.h"

#include <algorithm>
#include <limits>

namespace {

// A reading of a number field as a pattern of digits: the blanks around it dropped, any other
// character unreadable ('?'). Empty when nothing was read.
QString Modello(const QString &lettura)
{
    QString m = lettura.trimmed();
    for (QChar &c : m)
        if (c < u'0' || c > u'9') c = u'?';
    return m;
}

// Every number the reading's pattern may be with at most one character lost, gained or changed:
// an unreadable character ('?') is such a change, never a wildcard on top of another. At most a
// few dozen, found without looking at the crews, so a set of suspects costs what the reading
// holds.
QList<int> Vicini(const QString &modello)
{
    QList<int> numeri;
    if (modello.isEmpty()) return numeri;
    const auto prova = [&numeri](const QString &t) {
        if (t.isEmpty() || t.size() > 4 || (t.size() > 1 && t[0] == u'0') || t.contains(u'?')) return;
        numeri << t.toInt();
    };
    const qsizetype ignoti = modello.count(u'?');
    for (qsizetype i = 0; i < modello.size(); ++i) {
        QString t = modello;
        t.remove(i, 1);
        prova(t); // a character gained
        if (ignoti > 1 || (ignoti == 1 && modello[i] != u'?')) continue;
        for (char c = '0'; c <= '9'; ++c) {
            t = modello;
            t[i] = QLatin1Char(c);
            prova(t); // a character changed
        }
    }
    if (ignoti == 0) {
        prova(modello);
        for (qsizetype i = 0; i <= modello.size(); ++i)
            for (char c = '0'; c <= '9'; ++c) prova(QString(modello).insert(i, QLatin1Char(c))); // lost
    }
    std::sort(numeri.begin(), numeri.end());
    numeri.erase(std::unique(numeri.begin(), numeri.end()), numeri.end());
    return numeri;
}

// What was read of a damaged line's number field could be a blank one (a line without a number)
// with one character hit: nothing read, or at most one character there.
bool PuoEssereSenzaNumero(const RecordCronometro &r)
{
    if (r.letture.isEmpty()) return true;
    for (const QString &l : r.letture)
        if (std::count_if(l.cbegin(), l.cend(), [](QChar c) { return c != u' '; }) <= 1) return true;
    return false;
}

// The numbers damaged lines' number fields may be: the one a field shows whole, where the line's
// layout stands on both sides of it, or else those one character off a reading (lost, gained or
// changed). Each line narrows only to what it read itself.
struct NumeriLetti {
    QSet<int> interi, vicini;
    QSet<int> tutti() const { return interi + vicini; }
};
NumeriLetti Letti(const RecordCronometro &r)
{
    NumeriLetti n;
    if (r.numeroIntero > 0) n.interi.insert(r.numeroIntero);
    if (r.numeroIntero >= 0) return n;
    for (const QString &lettura : r.letture)
        for (int num : Vicini(Modello(lettura))) n.vicini.insert(num);
    return n;
}

// Of those, the crews of the event the download names.
NumeriLetti Nominati(const NumeriLetti &letti, const QHash<int, int> &passaggi, const Iscritti &iscritti)
{
    const auto nominato = [&](int num) { return passaggi.contains(num) && iscritti.numeri.contains(num); };
    NumeriLetti n;
    for (int num : letti.interi)
        if (nominato(num)) n.interi.insert(num);
    for (int num : letti.vicini)
        if (nominato(num)) n.vicini.insert(num);
    return n;
}

// A reading names a crew whose own whole lines give it all its passages: those lines prove its
// times while another crew the line may be has room for it (a field read whole may be a byte
// gained inside it, one character off any neighbour). With nobody else short, the line must be
// the named crew's and one of its lines is not its own (a first attempt before its true start):
// its times are in doubt.
QSet<int> SoloNominati(const Possibili &possibili, const NumeriLetti &nominati,
                       const QHash<int, int> &passaggi, int pressostati)
{
    const auto completo = [&](int c) { return passaggi.value(c) >= pressostati; };
    QSet<int> solo;
    // The shared crews are crews with room: none of them is complete.
    if ((!possibili.comuni || possibili.comuni->isEmpty())
        && std::all_of(possibili.propri.cbegin(), possibili.propri.cend(), completo))
        return solo;
    for (int c : nominati.tutti())
        if (completo(c)) solo.insert(c);
    return solo;
}

// Of the crews with room for a lost passage (short of one, or never named), those one character
// off what was read of the number field where the line's layout stands (a field read whole
// included: a byte gained inside it leaves it whole); all of them when it reads none of theirs, or
// nothing: then the one set of them, shared. A line whose field stands is the passage of a crew
// within one edit of it, so the other crews with room keep their counts.
Possibili Restringi(const std::shared_ptr<const QSet<int>> &conPosto, const QStringList &letture)
{
    Possibili p;
    for (const QString &lettura : letture)
        for (int num : Vicini(Modello(lettura)))
            if (conPosto->contains(num)) p.propri.insert(num);
    if (p.propri.isEmpty()) p.comuni = conPosto;
    return p;
}

// The crews of the event short of a passage by the download's count, and those it never names.
struct Corti {
    QSet<int> corti, mai;
};
Corti CortiEMai(const QHash<int, int> &passaggi, const Iscritti &iscritti)
{
    Corti c;
    for (auto it = passaggi.cbegin(); it != passaggi.cend(); ++it)
        if (it.value() < iscritti.pressostati && iscritti.numeri.contains(it.key())) c.corti.insert(it.key());
    for (int num : iscritti.numeri)
        if (!passaggi.contains(num)) c.mai.insert(num);
    return c;
}

// A crew short of d passages with exactly d damaged lines that can be nobody else's (each one
// passage: not a fragment of a line cut in two) has its lost passages accounted for: no other damaged line can be its, and the crews it leaves are narrowed
// again, until nothing changes. More such lines than it lacks prove nothing (one of them is
// another's read wrong): the crew stays where it was.
// The crews of a round leave every line at once, in ascending order, none left without a crew (the
// last of its own to go stays), and a set many lines share loses them once: the work grows with
// lines plus crews.
QSet<int> Escludi(std::vector<Possibili> &possibili, const std::vector<bool> &passaggio,
                  const QHash<int, int> &passaggi, const Iscritti &iscritti)
{
    QSet<int> esclusi;
    for (bool cambiato = true; cambiato;) {
        cambiato = false;
        QHash<int, int> soli;
        for (size_t i = 0; i < possibili.size(); ++i)
            if (const int c = possibili[i].unico(); c >= 0 && passaggio[i]) ++soli[c];
        std::vector<int> nuovi;
        for (auto it = soli.cbegin(); it != soli.cend(); ++it)
            if (!esclusi.contains(it.key()) && it.value() == iscritti.pressostati - passaggi.value(it.key()))
                nuovi.push_back(it.key());
        if (nuovi.empty()) break;
        std::sort(nuovi.begin(), nuovi.end());
        const QSet<int> via(nuovi.cbegin(), nuovi.cend());
        esclusi += via;
        // Each shared set, and the same set without the round's crews.
        QHash<const QSet<int> *, std::pair<std::shared_ptr<const QSet<int>>, std::shared_ptr<const QSet<int>>>> ridotti;
        for (Possibili &p : possibili) {
            if (p.size() <= 1) continue;
            QList<int> tolti;
            for (int c : std::as_const(p.propri))
                if (via.contains(c)) tolti << c;
            std::shared_ptr<const QSet<int>> comuni = p.comuni;
            if (comuni) {
                auto &[prima, dopo] = ridotti[comuni.get()];
                if (!dopo) {
                    QSet<int> resto = *comuni;
                    for (int c : nuovi) resto.remove(c);
                    prima = comuni;
                    dopo = std::make_shared<const QSet<int>>(std::move(resto));
                }
                if (dopo->size() < comuni->size()) comuni = dopo;
            }
            if (tolti.isEmpty() && comuni == p.comuni) continue;
            Possibili resta{p.propri, comuni};
            for (int c : std::as_const(tolti)) resta.propri.remove(c);
            if (resta.isEmpty()) {
                const QSet<int> tutti = p.insieme();
                resta = Possibili{{*std::max_element(tutti.cbegin(), tutti.cend())}, {}};
            }
            p = std::move(resta);
            cambiato = true;
        }
    }
    return esclusi;
}

// The first line of each number among the memory's own whole lines with a crew.
QHash<int, qsizetype> PrimeRighe(const QList<RecordCronometro> &record,
                                 const std::vector<qsizetype> &originale, const std::vector<int> &numeri)
{
    QHash<int, qsizetype> prima;
    for (qsizetype i = record.size() - 1; i >= 0; --i)
        if (record[i].leggibile && originale[size_t(i)] < 0 && numeri[size_t(i)] >= 0)
            prima.insert(numeri[size_t(i)], i);
    return prima;
}

} // namespace

qsizetype Possibili::size() const
{
    if (!comuni) return propri.size();
    qsizetype n = comuni->size();
    for (int c : propri) n += !comuni->contains(c);
    return n;
}

int Possibili::unico() const
{
    if (size() != 1) return -1;
    return propri.isEmpty() ? *comuni->cbegin() : *propri.cbegin();
}

QSet<int> Possibili::insieme() const
{
    return comuni ? propri + *comuni : propri;
}

Proprietari ProprietariDelleRighe(const QList<RecordCronometro> &record,
                                  const std::vector<qsizetype> &originale,
                                  const std::vector<int> &serie, const Iscritti &iscritti,
                                  bool soloPrimo)
{
    Proprietari p;
    const int n = iscritti.pressostati;
    const auto copia = [&](qsizetype i) { return originale[size_t(i)] >= 0; };
    // The run of each crew's last start and its starts in that run; the lines counted to a crew
    // before its number came again on its own line.
    QHash<int, std::pair<int, int>> avvii;
    QHash<int, int> ripresa;
    // The crew of the memory's last own line: copies move it nowhere, so a print started again
    // goes on after the first print's last line, whatever crew its copies read or lack. And the
    // crew as the print reads its lines, copies included: a copy's own reading.
    int corrente = 0, letto = 0;
    // A damaged line that nothing repeats, just before a copy of a line before it, is where a
    // print stopped and started again from there: the stop's noise, or the line the copies give
    // again. Either way the crew goes on over it.
    std::vector<bool> ripetuta(size_t(record.size()), false);
    for (qsizetype o : originale)
        if (o >= 0) ripetuta[size_t(o)] = true;
    // The next readable line after each, found in one pass back: a print of damaged lines alone
    // would otherwise walk its whole rest from every line.
    std::vector<qsizetype> leggibileDopo(size_t(record.size()), record.size());
    for (qsizetype i = record.size() - 1; i > 0; --i)
        leggibileDopo[size_t(i - 1)] = record[i].leggibile ? i : leggibileDopo[size_t(i)];
    const auto ripresaDopo = [&](qsizetype i) {
        const qsizetype dopo = leggibileDopo[size_t(i)];
        return dopo < record.size() && copia(dopo) && originale[size_t(dopo)] < i && !ripetuta[size_t(i)];
    };
    p.numeri.reserve(size_t(record.size()));
    for (qsizetype i = 0; i < record.size(); ++i) {
        const RecordCronometro &r = record[i];
        if (!r.leggibile) {
            p.numeri.push_back(0);
            if (soloPrimo && !r.dopoChiusura && !copia(i) && !ripresaDopo(i)) corrente = letto = -1;
            continue;
        }
        int num = NumeroEquipaggioRicevuto(r.numero);
        if (soloPrimo && copia(i)) {
            if (num != 0) letto = num;
            num = letto;
        } else if (soloPrimo) {
            // The number again on a line that follows the crew's own previous line (typed again
            // at a test's start, after a reset) continues its lines; a crew's number beginning two
            // stretches of lines within one run of the memory is two starts.
            if (num != 0 && num != corrente) {
                auto &[suaSerie, suoiAvvii] = avvii[num];
                if (suoiAvvii == 0 || suaSerie != serie[size_t(i)]) suoiAvvii = 0;
                suaSerie = serie[size_t(i)];
                if (++suoiAvvii > 1) p.dueAvvii.insert(num);
            }
            // Or it started again there: what it counted before may be a first attempt.
            else if (num != 0) ripresa[num] = p.passaggi.value(num);
            if (num != 0) corrente = num;
            num = letto = corrente;
        }
        if (num > 0 && !copia(i)) {
            ++p.passaggi[num];
            if (!p.primaRiga.contains(num)) p.primaRiga.insert(num, i);
        }
        p.numeri.push_back(num);
    }

    // Somebody's passage: not the bytes after the closing text, nor a damaged copy of a line
    // already taken.
    const auto perso = [&](qsizetype i) {
        return !record[i].leggibile && !record[i].dopoChiusura && !copia(i);
    };
    p.possibili.assign(size_t(record.size()), {});
    p.lette.assign(size_t(record.size()), {});
    p.ripartenze.assign(size_t(record.size()), {});
    p.soloNominati.assign(size_t(record.size()), {});
    if (!soloPrimo) {
        const Corti c = CortiEMai(p.passaggi, iscritti);
        const auto conPosto = std::make_shared<const QSet<int>>(c.corti + c.mai);
        // A field read whole is the line's crew when that crew has room for it, unless more
        // lines read it so than it lacks: one of them is another crew's with a digit changed,
        // and those lines name the crews one character off them.
        QHash<int, int> lettoIntero;
        const auto intero = [&](qsizetype i) {
            const int num = record[i].piuRighe || record[i].pezzo ? -1 : record[i].numeroIntero;
            return num > 0 && (c.corti.contains(num) || c.mai.contains(num)) ? num : -1;
        };
        for (qsizetype i = 0; i < record.size(); ++i)
            if (perso(i) && intero(i) > 0) ++lettoIntero[intero(i)];
        for (qsizetype i = 0; i < record.size(); ++i)
            if (perso(i)) {
                const QStringList &letture = record[i].letture;
                const NumeriLetti letti = Letti(record[i]);
                const NumeriLetti nominati = Nominati(letti, p.passaggi, iscritti);
                const int suo = intero(i);
                // A line that may hold two passages, or be a fragment of one, narrows to nobody.
                Possibili &suoi = p.possibili[size_t(i)];
                if (record[i].piuRighe || record[i].pezzo) suoi = {nominati.tutti(), conPosto};
                else if (suo > 0 && lettoIntero.value(suo) <= n - p.passaggi.value(suo)) suoi.propri = {suo};
                else (suoi = Restringi(conPosto, letture)) += nominati.tutti();
                p.lette[size_t(i)] = letti.tutti();
                p.soloNominati[size_t(i)] = SoloNominati(p.possibili[size_t(i)], nominati, p.passaggi, n);
            }
        // A line that can be only a crew whose lost passages it and its like account for is that
        // crew's passage without a time: it takes its switch, and the crew's other times keep
        // theirs.
        // A fragment of a line cut in two is never counted: the other fragment may be the passage.
        std::vector<bool> unaRiga(size_t(record.size()));
        for (qsizetype i = 0; i < record.size(); ++i)
            unaRiga[size_t(i)] = perso(i) && !record[i].pezzo && !record[i].piuRighe;
        const QSet<int> contati = Escludi(p.possibili, unaRiga, p.passaggi, iscritti);
        for (qsizetype i = 0; i < record.size(); ++i) {
            const int solo = p.possibili[size_t(i)].unico();
            if (solo < 0 || !contati.contains(solo) || !unaRiga[size_t(i)]) continue;
            p.numeri[size_t(i)] = solo;
            ++p.passaggi[solo];
        }
        return p;
    }
    // The damaged lines in a row (a line end added makes two of one), each run once.
    struct Tratto {
        qsizetype i, fine;
    };
    std::vector<Tratto> tratti;
    for (qsizetype i = 0; i < record.size();) {
        if (!perso(i)) {
            ++i;
            continue;
        }
        qsizetype fine = i;
        while (fine < record.size() && perso(fine)) ++fine;
        tratti.push_back({i, fine});
        i = fine;
    }
    // A lone line whose field reads whole after a crew's line proves itself (four blanks: the
    // crew before's; a crew never named: its first line) whatever the other damaged lines are.
    // Those are settled first, so that a crew they make whole is no longer taken for one with
    // room for another crew's damaged line: its own lines prove its times.
    const auto seguentiDi = [&](qsizetype fine) {
        QList<qsizetype> seguenti;
        for (qsizetype k = fine; k < record.size() && record[k].leggibile && p.numeri[size_t(k)] < 0; ++k)
            if (!copia(k)) seguenti << k;
        return seguenti;
    };
    const auto provato = [&](const Tratto &t) {
        if (t.fine != t.i + 1 || record[t.i].piuRighe || record[t.i].pezzo || t.i == 0) return false;
        const int prima = p.numeri[size_t(t.i - 1)], letto = record[t.i].numeroIntero;
        if (prima <= 0) return false;
        return letto == 0
               || (letto > 0 && letto != prima && iscritti.numeri.contains(letto) && !p.passaggi.contains(letto)
                   && 1 + seguentiDi(t.fine).size() <= n);
    };
    std::vector<bool> fatto(tratti.size());
    QSet<int> corti, maiNominati;
    const auto tratta = [&](qsizetype i, qsizetype fine) {
        // The crew before the damaged lines and the lines without a number after them.
        bool senzaNumero = false;
        for (qsizetype k = i; k < fine; ++k) senzaNumero = PuoEssereSenzaNumero(record[k]) || senzaNumero;
        // The crew of the memory's last own line before them: copies move it nowhere, so after a
        // print's copies it is the crew the first print left, whatever the copies read.
        qsizetype propria = i - 1;
        while (propria >= 0 && copia(propria)) --propria;
        const int prima = propria >= 0 ? p.numeri[size_t(propria)] : 0;
        const QList<qsizetype> seguenti = seguentiDi(fine);
        const int dopo = int(seguenti.size());
        // Either the damaged lines began another crew, whose number was lost: a crew with room
        // for them and the lines after them...
        QSet<int> altri;
        for (int c : corti + maiNominati)
            if (c != prima && p.passaggi.value(c) + 1 + dopo <= n) altri.insert(c);
        // One damaged line whose field reads whole where the layout stands says which: blank, it
        // carries no number and begins nobody; the number of a crew never named with room for it
        // and the lines after it, it is that crew's first line, and they are its.
        const bool sola = fine == i + 1 && !record[i].piuRighe && !record[i].pezzo;
        const int letto = sola ? record[i].numeroIntero : -1;
        if (letto == 0) altri.clear();
        if (letto > 0 && altri.contains(letto) && maiNominati.contains(letto)) {
            p.numeri[size_t(i)] = letto;
            p.passaggi[letto] = 1 + dopo;
            for (qsizetype k : seguenti) p.numeri[size_t(k)] = letto;
            p.possibili[size_t(i)] = Possibili{{letto}, {}};
            p.lette[size_t(i)] = {letto};
            return;
        }
        // ...or they were the crew before's, or no passage at all: then the lines after them are
        // that crew's too, when it has room for them, and the count says whether one of its
        // passages is missing. Both at once when a lost line end joined two lines. A crew before
        // with no room for them leaves them nobody's: told, never placed.
        const bool altro = !altri.isEmpty();
        // A crew whose number came again on its own line has room counted from there too.
        const int contate = p.passaggi.value(prima) - ripresa.value(prima);
        // A crew whose number came again may have started again there: the line may be its, room
        // or not, and what was read of it rules nothing out. A lone fragment between readable
        // lines may be noise, no passage at all: the lines after it may then be the crew before's
        // as well as another's, whatever the fragment read.
        const bool rumore = fine == i + 1 && record[i].pezzo && dopo > 0;
        const bool primaPossibile =
            prima > 0 && ((contate + 1 + (altro ? 0 : dopo) <= n && (senzaNumero || !altro))
                          || (rumore && altro && contate + dopo <= n) || ripresa.contains(prima));
        if (!altro && prima > 0 && p.passaggi.value(prima) + dopo <= n)
            for (qsizetype k : seguenti) {
                p.numeri[size_t(k)] = prima;
                ++p.passaggi[prima];
            }
        QStringList testi;
        NumeriLetti nominati;
        for (qsizetype k = i; k < fine; ++k) {
            testi += record[k].letture;
            const NumeriLetti suoiNumeri = Nominati(Letti(record[k]), p.passaggi, iscritti);
            nominati.interi += suoiNumeri.interi;
            nominati.vicini += suoiNumeri.vicini;
        }
        Possibili suoi;
        if (altro) suoi = Restringi(std::make_shared<const QSet<int>>(altri), testi);
        if (primaPossibile) suoi.propri.insert(prima);
        // A crew whose number the damaged lines show may own them though the download gives it
        // all its passages: one of those may be a copy or an attempt.
        suoi += nominati.tutti();
        const QSet<int> solo = SoloNominati(suoi, nominati, p.passaggi, n);
        // A line without a number that the crew before lacks exactly: its passage.
        if (letto == 0 && prima >= 0 && suoi.unico() == prima && !ripresa.contains(prima)
            && p.passaggi.value(prima) == n - 1) {
            p.numeri[size_t(i)] = prima;
            ++p.passaggi[prima];
        }
        // The lines of one stretch may be the same crews, whatever each one read: one set for
        // them all.
        if (fine - i > 1) suoi = {{}, std::make_shared<const QSet<int>>(suoi.insieme())};
        for (qsizetype k = i; k < fine; ++k) {
            p.possibili[size_t(k)] = suoi;
            // What the line read itself: the box lists these with it.
            p.lette[size_t(k)] = Letti(record[k]).tutti();
            if (primaPossibile) p.lette[size_t(k)].insert(prima);
            p.ripartenze[size_t(k)] = nominati.tutti() - solo;
            p.soloNominati[size_t(k)] = solo;
        }
    };
    const auto contaCorti = [&] {
        corti.clear();
        maiNominati.clear();
        for (auto it = p.passaggi.cbegin(); it != p.passaggi.cend(); ++it)
            if (it.value() < n) corti.insert(it.key());
        for (int num : iscritti.numeri)
            if (!p.passaggi.contains(num)) maiNominati.insert(num);
    };
    contaCorti();
    for (size_t t = 0; t < tratti.size(); ++t)
        if (provato(tratti[t])) {
            tratta(tratti[t].i, tratti[t].fine);
            fatto[t] = true;
        }
    contaCorti();
    for (size_t t = 0; t < tratti.size(); ++t)
        if (!fatto[t]) tratta(tratti[t].i, tratti[t].fine);
    return p;
}

Eccedenze EccedenzeDelleRighe(const QList<RecordCronometro> &record,
                              const std::vector<qsizetype> &originale,
                              const std::vector<bool> &fuoriOrdine, const Proprietari &proprietari,
                              const Iscritti &iscritti)
{
    Eccedenze e;
    const int n = iscritti.pressostati;
    QHash<int, int> fuori;
    QHash<int, QList<qsizetype>> righe;
    for (qsizetype i = 0; i < record.size(); ++i) {
        const int num = proprietari.numeri[size_t(i)];
        if (!record[i].leggibile || originale[size_t(i)] >= 0 || num < 0) continue;
        righe[num] << i;
        if (fuoriOrdine[size_t(i)]) ++fuori[num];
    }
    // A time out of order explains a passage too many only as a changed copy of another of the
    // crew's own lines (a block sent again with a character hit): otherwise it may be the crew's
    // own time changed, and the surplus another crew's passage.
    const auto copiaCambiata = [&](int num) {
        const QList<qsizetype> &sue = righe[num];
        for (qsizetype i : sue) {
            if (!fuoriOrdine[size_t(i)]) continue;
            const bool copia = std::any_of(sue.cbegin(), sue.cend(), [&](qsizetype k) {
                return k != i && OrariQuasiUguali(record[k].orario, record[i].orario);
            });
            if (!copia) return false;
        }
        return true;
    };
    for (auto it = proprietari.passaggi.cbegin(); it != proprietari.passaggi.cend(); ++it) {
        // With numbers sent only at a crew's first switch, a crew whose number begins two runs of
        // lines started twice (a first attempt) or took another crew's lines: its count proves
        // nothing even when it is the switches'.
        if (it.value() <= n) {
            if (proprietari.dueAvvii.contains(it.key())) e.eccedenti.insert(it.key());
            continue;
        }
        if (it.value() - fuori.value(it.key()) == n && copiaCambiata(it.key()))
            e.spiegati.insert(it.key());
        else e.eccedenti.insert(it.key());
    }
    return e;
}

Dubbi DubbiDelloScarico(const QList<RecordCronometro> &record, const std::vector<qsizetype> &originale,
                        const Proprietari &proprietari, const Eccedenze &eccedenze,
                        const Iscritti &iscritti, const std::vector<bool> &copieDubbie,
                        const std::vector<std::pair<qsizetype, qsizetype>> &incerte)
{
    Dubbi d;
    const int n = iscritti.pressostati;
    const QHash<int, int> &passaggi = proprietari.passaggi;
    const auto incertoDa = [&d](int num, qsizetype i) {
        const auto it = d.incertoDa.find(num);
        if (it == d.incertoDa.end()) d.incertoDa.insert(num, i);
        else *it = std::min(*it, i);
    };
    // If every crew of the download may be a damaged line's, no count can be trusted. A crew
    // only named by a reading one character off keeps what its own lines prove.
    QSet<int> tutti;
    // A damaged line proved its crew's is no doubt.
    const auto dubbia = [&](qsizetype i) { return !record[i].leggibile && proprietari.numeri[size_t(i)] <= 0; };
    // A set lines share is read once, at the first doubtful line that holds it: they share what
    // decides about its crews.
    QSet<const QSet<int> *> condivisi;
    const auto perOgni = [&](qsizetype i, const auto &f) {
        const Possibili &suoi = proprietari.possibili[size_t(i)];
        for (int c : suoi.propri) f(c);
        if (!suoi.comuni || condivisi.contains(suoi.comuni.get())) return;
        condivisi.insert(suoi.comuni.get());
        for (int c : *suoi.comuni)
            if (!suoi.propri.contains(c)) f(c);
    };
    for (qsizetype i = 0; i < record.size(); ++i)
        if (dubbia(i))
            perOgni(i, [&](int c) {
                if (!proprietari.soloNominati[size_t(i)].contains(c)) tutti.insert(c);
            });
    condivisi.clear();
    d.tuttoIncerto = !tutti.isEmpty();
    for (auto it = passaggi.cbegin(); d.tuttoIncerto && it != passaggi.cend(); ++it)
        d.tuttoIncerto = tutti.contains(it.key());
    // A damaged line of a crew the download gives all its passages means one of its lines is not
    // its own, whichever: none of its times is sure; nor when it may be the crew's start again.
    // Of a crew short of one, the times before the line keep their switches.
    for (qsizetype i = 0; i < record.size(); ++i)
        if (dubbia(i))
            perOgni(i, [&](int c) {
                if (proprietari.soloNominati[size_t(i)].contains(c)) return;
                const bool tutte = passaggi.value(c) >= n || proprietari.ripartenze[size_t(i)].contains(c);
                incertoDa(c, tutte ? std::min(i, proprietari.primaRiga.value(c, i)) : i);
            });

    // A line that may be a copy of the crew's line before it, changed, or its next passage:
    // from it on the crew's switches cannot be counted.
    for (size_t i = 0; i < copieDubbie.size(); ++i)
        if (copieDubbie[i] && proprietari.numeri[i] > 0) incertoDa(proprietari.numeri[i], qsizetype(i));
    // Two prints of the memory that disagree on a line's crew: either may be the line's.
    for (const auto &[da, riga] : incerte)
        if (const int c = proprietari.numeri[size_t(riga)] > 0 ? proprietari.numeri[size_t(riga)]
                                                                : NumeroEquipaggioRicevuto(record[riga].numero);
            c > 0)
            incertoDa(c, da);

    // The passages whose number may be another crew's, typed or read wrong: those of a number no
    // crew bears, and those of a crew with more passages than switches. The crews a lost passage
    // would leave short have lost count of their switches from the number's first line on: any
    // crew short of a passage, and the crews never named that the number is one character off
    // (or, when it is none's, all of them). The sets every number shares are taken once, from
    // the earliest line of such a number.
    const QHash<int, qsizetype> prima = PrimeRighe(record, originale, proprietari.numeri);
    QSet<int> dubbi = eccedenze.eccedenti;
    for (auto it = prima.cbegin(); it != prima.cend(); ++it)
        if (!iscritti.numeri.contains(it.key())) dubbi.insert(it.key());
    const Corti c = CortiEMai(passaggi, iscritti);
    constexpr qsizetype Nessuna = std::numeric_limits<qsizetype>::max();
    qsizetype primaDubbia = Nessuna, primaSenzaVicini = Nessuna;
    for (int num : dubbi) {
        const qsizetype i = prima.value(num);
        primaDubbia = std::min(primaDubbia, i);
        bool vicini = false;
        for (int v : Vicini(QString::number(num)))
            if (c.mai.contains(v)) {
                vicini = true;
                if (!eccedenze.eccedenti.contains(v)) incertoDa(v, i);
            }
        if (!vicini) primaSenzaVicini = std::min(primaSenzaVicini, i);
    }
    if (primaDubbia != Nessuna)
        for (int k : c.corti)
            if (!eccedenze.eccedenti.contains(k)) incertoDa(k, primaDubbia);
    if (primaSenzaVicini != Nessuna)
        for (int k : c.mai)
            if (!eccedenze.eccedenti.contains(k)) incertoDa(k, primaSenzaVicini);
    return d;
}

ModelloScarico ModelloDelloScarico(const QList<RecordCronometro> &ricevuti, const Iscritti &iscritti,
                                   bool numeroSoloPrimo)
{
    ModelloScarico m;
    m.copie = CopieDellaMemoria(ricevuti);
    m.record = MemoriaRicomposta(ricevuti, m.copie);
    const std::vector<qsizetype> &originale = m.copie.originale;
    // A printer that numbered every line is read as such whatever the box says.
    m.numeroOgniRiga = numeroSoloPrimo && NumeratoOgniRiga(m.record, originale);
    const bool soloPrimo = numeroSoloPrimo && !m.numeroOgniRiga;
    // With the number at the first switch only a crew's lines follow each other, and its
    // number again on the next continues them: a line a character off the one before is no copy.
    if (soloPrimo) m.copie.dubbia.assign(m.copie.dubbia.size(), false);
    else {
        m.copie = CopieDubbieContate(m.record, std::move(m.copie), iscritti.pressostati);
        m.record = MemoriaRicomposta(ricevuti, m.copie);
    }
    const auto proprietari = [&] {
        m.serie = SerieDellaMemoria(m.record, m.copie.originale, soloPrimo);
        m.fuoriOrdine = TempiFuoriOrdine(m.record, m.copie.originale, m.serie);
        m.proprietari = ProprietariDelleRighe(m.record, m.copie.originale, m.serie, iscritti, soloPrimo);
    };
    proprietari();
    // The imposed time settles what the characters could not: read again with its verdict.
    CopieMemoria c = CopieDiTempiImpossibili(m.record, m.copie, m.proprietari.numeri, iscritti.imposti, m.fuoriOrdine);
    const bool rilette = c.originale != m.copie.originale;
    m.copie = std::move(c);
    if (rilette) {
        m.record = MemoriaRicomposta(ricevuti, m.copie);
        proprietari();
    }
    m.eccedenze = EccedenzeDelleRighe(m.record, originale, m.fuoriOrdine, m.proprietari, iscritti);
    m.dubbi = DubbiDelloScarico(m.record, originale, m.proprietari, m.eccedenze, iscritti, m.copie.dubbia,
                                m.copie.incerte);
    return m;
}

namespace {

QString Unisci(const QString &a, const QString &b) { return a + QLatin1Char(' ') + b; }

// The placement's own bookkeeping while it walks the lines once: what it builds is its result,
// read by nobody before it returns.
class Collocazione {
public:
    Collocazione(const ModelloScarico &m, const DatiScarico &dati, bool ricerca)
        : m_(m), d_(dati), ricerca_(ricerca), n_(int(dati.pressostati->size()))
    {
        for (const EquipaggioScarico &e : *d_.equipaggi) {
            if (!perNumero_.contains(e.num)) perNumero_.insert(e.num, &e);
            if (!indice_.contains(e.num)) indice_.insert(e.num, int(esito_.conteggi.size()));
            esito_.conteggi.push_back({e.num, 0});
        }
    }

    EsitoScarico esegui()
    {
        const QList<RecordCronometro> &record = m_.record;
        const Proprietari &p = m_.proprietari;
        esito_.numeroOgniRiga = m_.numeroOgniRiga;
        esito_.tuttoIncerto = m_.dubbi.tuttoIncerto;
        for (qsizetype i = 0; i < record.size(); ++i) {
            const RecordCronometro &r = record[i];
            if (const qsizetype originale = m_.copie.originale[size_t(i)]; originale >= 0) {
                // Told with the crew and the time of the line it repeats.
                esito_.ripetute.push_back(
                    {std::max(p.numeri[size_t(originale)], 0), record[originale].orario});
                continue;
            }
            if (!r.leggibile) {
                illeggibile(r, i);
                if (const int num = p.numeri[size_t(i)]; num > 0) passaggioSenzaTempo(num);
                continue;
            }
            const int num = p.numeri[size_t(i)];
            if (num < 0) {
                // A line without a number after a damaged one: the crew it follows is unknown.
                esito_.nonValidi.push_back({0, r.orario});
                if (ricerca_) esito_.scartati.push_back({0, r.orario});
                continue;
            }
            tempo(num, r, i);
            const Eccedenze &ecc = m_.eccedenze;
            if (ecc.eccedenti.contains(num) || ecc.spiegati.contains(num)) {
                auto it = std::find_if(
                    esito_.piuPassaggi.begin(), esito_.piuPassaggi.end(),
                    [num](const EsitoScarico::PiuPassaggi &pp) { return pp.num == num; });
                if (it == esito_.piuPassaggi.end())
                    it = esito_.piuPassaggi.insert(
                        it, {num, {}, ecc.spiegati.contains(num), p.passaggi.value(num) <= n_});
                it->tempi << r.orario;
            }
        }
        for (auto it = m_.dubbi.incertoDa.cbegin(); it != m_.dubbi.incertoDa.cend(); ++it)
            esito_.incerti.push_back(it.key());
        std::sort(esito_.incerti.begin(), esito_.incerti.end());
        esito_.eccedenti.assign(m_.eccedenze.eccedenti.cbegin(), m_.eccedenze.eccedenti.cend());
        std::sort(esito_.eccedenti.begin(), esito_.eccedenti.end());
        // A crew short of passages retired, or lost one to another number or to a damaged line;
        // one with none never started, or had its number typed as another's (with numbers sent
        // only at a crew's first switch, one wrong number takes all its passages). Which, only
        // the operator knows, so every one is named.
        for (const EquipaggioScarico &e : *d_.equipaggi)
            if (const int k = p.passaggi.value(e.num); k < n_ && perNumero_.value(e.num) == &e)
                esito_.menoPassaggi.push_back({e.num, k, n_});
        if (ricerca_)
            for (const auto &[num, conteggio] : esito_.conteggi)
                if (conteggio < n_) errore(num, perNumero_.value(num, nullptr)).pochiTempi = true;
        return std::move(esito_);
    }

private:
    // Somebody's passage, nobody knows whose: every crew it may be has lost count of its
    // switches from here on.
    void illeggibile(const RecordCronometro &r, qsizetype i)
    {
        const Possibili &p = m_.proprietari.possibili[size_t(i)];
        RigaNonLeggibile riga{r.orario, r.troncata, NumeriPossibili({p.propri.cbegin(), p.propri.cend()}, elenco(p.comuni)),
                              r.orarioLetto, {}};
        // What its reading narrows to (and the crew before it, with numbers at the first switch
        // only): the box names the others once for every line.
        for (int c : m_.proprietari.lette[size_t(i)])
            if (riga.possibili.contains(c)) riga.lette.push_back(c);
        std::sort(riga.lette.begin(), riga.lette.end());
        // Its own time, when it reads whole, is one to place too: the review shows it with each
        // crew it may belong to while they are as few as the box names with a line; a line that
        // may be any of many is one time without a number, beside the crews its reading names.
        if (ricerca_ && !r.orarioLetto.isEmpty() && !r.dopoChiusura) {
            const bool poche = riga.possibili.size() <= CrewsPerRiga;
            if (poche)
                for (int c : riga.possibili) esito_.scartati.push_back({c, r.orarioLetto});
            else if (riga.lette.size() <= CrewsPerRiga)
                for (int c : riga.lette) esito_.scartati.push_back({c, r.orarioLetto});
            if (!poche || riga.possibili.empty()) esito_.scartati.push_back({0, r.orarioLetto});
        }
        esito_.illeggibili.push_back(std::move(riga));
    }

    // A set many lines share, as one list ascending for all of them.
    std::shared_ptr<const std::vector<int>> elenco(const std::shared_ptr<const QSet<int>> &comuni)
    {
        if (!comuni) return {};
        auto &e = elenchi_[comuni.get()];
        if (!e) {
            std::vector<int> v(comuni->cbegin(), comuni->cend());
            std::sort(v.begin(), v.end());
            e = std::make_shared<const std::vector<int>>(std::move(v));
        }
        return e;
    }

    // A damaged line proved a crew's: it took the crew's next switch, its time is the
    // operator's to place.
    void passaggioSenzaTempo(int num)
    {
        ++esito_.conteggi[size_t(indice_.value(num))].second;
        if (ricerca_) errore(num, perNumero_.value(num, nullptr)).pochiTempi = true;
    }

    ErroreScarico &errore(int num, const EquipaggioScarico *e)
    {
        if (const auto it = errori_.constFind(num); it != errori_.cend()) return esito_.errori[*it];
        errori_.insert(num, esito_.errori.size());
        ErroreScarico nuovo;
        nuovo.num = num;
        if (e) {
            nuovo.idEqu = e->idEqu;
            nuovo.equ = Unisci(e->cog, e->cogNav);
            nuovo.vei = Unisci(e->mar, e->mod);
        }
        esito_.errori.push_back(nuovo);
        return esito_.errori.back();
    }

    void tempo(int num, const RecordCronometro &r, qsizetype i)
    {
        const QString &orario = r.orario;
        const bool fuori = m_.fuoriOrdine[size_t(i)];
        const bool eccedente = m_.eccedenze.eccedenti.contains(num);
        // A crew that an unreadable line or another crew's surplus may have passed for has lost
        // count of its switches: none of its later times can be placed on one.
        const auto da = m_.dubbi.incertoDa.constFind(num);
        const bool incerto = m_.dubbi.tuttoIncerto || eccedente
                             || (da != m_.dubbi.incertoDa.cend() && i >= *da);
        const EquipaggioScarico *e = perNumero_.value(num, nullptr);
        // The plain assignment drops a number no crew bears: it is listed, never dropped untold.
        if (!r.valido || incerto || fuori || (!e && !ricerca_))
            esito_.nonValidi.push_back({num, orario, fuori});
        if (ricerca_ && num == 0) {
            esito_.scartati.push_back({0, orario});
            return;
        }
        if (!e && !ricerca_) return;
        // A passage whose time goes to no switch: the search lists it with the faults.
        const auto senzaTempo = [&] {
            if (!ricerca_) return;
            errore(num, e).pochiTempi = true;
            esito_.scartati.push_back({num, orario});
        };
        // A time out of order of a crew with exactly that many passages too many: no passage.
        if (fuori && m_.eccedenze.spiegati.contains(num)) {
            if (ricerca_) {
                errore(num, e).troppiTempi = true;
                esito_.scartati.push_back({num, orario});
            }
            return;
        }
        if (incerto && !eccedente) {
            senzaTempo();
            return;
        }
        int c = indice_.value(num, -1);
        if (c < 0) {
            errore(num, nullptr).nonIscritto = true;
            indice_.insert(num, int(esito_.conteggi.size()));
            esito_.conteggi.push_back({num, 0});
            c = int(esito_.conteggi.size()) - 1;
        }
        const int j = ++esito_.conteggi[size_t(c)].second;
        if (eccedente || j > n_) {
            if (ricerca_) {
                errore(num, e).troppiTempi = true;
                esito_.scartati.push_back({num, orario});
            }
            return;
        }
        if (!r.valido || fuori) {
            // The crew did pass switch j: its next time still belongs to switch j + 1. What came
            // for this one is no time to believe, so nothing is staged and the switch is left to
            // the operator, listed with the faults of the download.
            senzaTempo();
            return;
        }
        const RigaPressostato &p = (*d_.pressostati)[size_t(j - 1)];
        const bool asi = e ? e->asi : asiSenzaEquipaggio(p.propria.tip);
        bool prima = true;
        for (const Destinazione &dest : p.destinazioni()) {
            // Where the crew restarted, its start is the restart's: the arrival before it is no
            // longer its start.
            if (e && dest != p.propria && dest.lato == Lato::Start && e->ripartenze.contains(dest.idPro))
                continue;
            TempoStaging riga;
            riga.idPro = dest.idPro;
            riga.idEqu = e ? e->idEqu : 0;
            riga.num = e ? 0 : num;
            const QString t = TagliaTempo(*d_.parametri, orario, asi, dest.tip);
            (dest.lato == Lato::Start ? riga.tPar : riga.tArr) = t;
            esito_.righe.push_back(riga);
            if (prima) {
                ++esito_.validi;
                if (d_.progresso)
                    d_.progresso(QStringLiteral("Eq. N. : %1 --> T.: %2").arg(num).arg(t));
            }
            prima = false;
        }
    }

    // A number no crew bears gets the finer of the two precisions when the event has both.
    bool asiSenzaEquipaggio(const QString &tip) const
    {
        const ParametriPunteggio &p = *d_.parametri;
        if (!p.asiENonAsi) return true;
        const TipoProva t = TipoDaTesto(tip);
        if (t == TipoProva::Altro) return true;
        return RangoPrecisione(p.asi.pre[int(t)]) >= RangoPrecisione(p.nonAsi.pre[int(t)]);
    }

    const ModelloScarico &m_;
    const DatiScarico &d_;
    const bool ricerca_;
    const int n_;
    QHash<int, const EquipaggioScarico *> perNumero_;
    QHash<int, int> indice_;    // the row of conteggi of each number
    QHash<int, size_t> errori_; // the row of errori of each number
    QHash<const QSet<int> *, std::shared_ptr<const std::vector<int>>> elenchi_;
    EsitoScarico esito_;
};

} // namespace

EsitoScarico CollocaTempi(const ModelloScarico &modello, const DatiScarico &dati, bool ricerca)
{
    return Collocazione(modello, dati, ricerca).esegui();
}
