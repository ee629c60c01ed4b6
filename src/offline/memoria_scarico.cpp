#include "offline/memoria_scarico.h"

#include "offline/fuori_ordine.h"
#include "shell/tempi.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>

namespace {

constexpr qint64 Ora = 360000; // an hour, in hundredths

// The step from one time of the memory to the next, taken the shorter way round the clock.
qint64 Passo(int da, int a)
{
    constexpr qint64 Giorno = 8640000;
    qint64 passo = (qint64(a) - da) % Giorno;
    if (passo < -Giorno / 2) passo += Giorno;
    if (passo >= Giorno / 2) passo -= Giorno;
    return passo;
}

// The numeric values of the times of a run in the order the memory kept them, carried on past
// midnight: each step is taken the shorter way round the clock.
std::vector<qint64> Srotolati(const std::vector<int> &centesimi)
{
    std::vector<qint64> u;
    u.reserve(centesimi.size());
    for (size_t i = 0; i < centesimi.size(); ++i)
        u.push_back(i == 0 ? centesimi[0] : u.back() + Passo(centesimi[i - 1], centesimi[i]));
    return u;
}

// How a line of a copy stands to the memory's line it may repeat.
enum class Accordo {
    Nessuno, // not the same line: no copy
    Copia,   // the same line whole twice, both with a time of day
    // The memory's line came damaged, the copy whole with the number the damaged one reads (and
    // its time, where the damaged one reads one nearly whole): one passage, the copy's.
    Sostituto,
    // Either could be (a damaged line, a changed copy, two lines without a time): the copy goes
    // on over it, but this pair alone proves none.
    Forse
};

// The number field of a whole line as the damaged line's readings show it.
bool NumeroLetto(const RecordCronometro &danneggiata, const QString &numero)
{
    const QString cifre = numero.trimmed();
    for (const QString &l : danneggiata.letture)
        if (cifre.isEmpty() ? l == numero : l.trimmed() == cifre) return true;
    return false;
}

Accordo Accordano(const RecordCronometro &prima, const RecordCronometro &copia)
{
    if (!copia.leggibile) return Accordo::Forse;
    if (!prima.leggibile) {
        if (!copia.valido) return Accordo::Forse;
        const bool numero = NumeroLetto(prima, copia.numero);
        const bool orario = prima.orarioLetto.isEmpty() ? numero
                                                         : OrariQuasiUguali(prima.orarioLetto, copia.orario);
        return numero && orario ? Accordo::Sostituto : Accordo::Forse;
    }
    if (prima.numero != copia.numero) return Accordo::Nessuno;
    if (prima.valido && copia.valido && prima.orario == copia.orario) return Accordo::Copia;
    if (!prima.valido && !copia.valido) return Accordo::Forse;
    return OrariQuasiUguali(prima.orario, copia.orario) ? Accordo::Forse : Accordo::Nessuno;
}

bool Intera(const RecordCronometro &r) { return r.leggibile && r.valido; }

// Whether the second line may be the first sent again, where no block's place says so: as
// Accordano, less a damaged line that still reads a whole time more than a character off the
// whole line's on the other side (one fault does not move a time that far), or, the first line
// damaged, reads no time and not the second's number.
bool PuoRipetere(const RecordCronometro &prima, const RecordCronometro &copia)
{
    if (!prima.leggibile && Intera(copia)
        && (prima.orarioLetto.isEmpty() ? !NumeroLetto(prima, copia.numero)
                                         : !OrariQuasiUguali(prima.orarioLetto, copia.orario)))
        return false;
    if (!copia.leggibile && Intera(prima) && !copia.orarioLetto.isEmpty()
        && !OrariQuasiUguali(copia.orarioLetto, prima.orario))
        return false;
    return Accordano(prima, copia) != Accordo::Nessuno;
}

bool Numerata(const RecordCronometro &r) { return !r.numero.trimmed().isEmpty(); }

// Two whole lines of one number whose times are a character apart: where the copy's place is
// proved, a changed copy.
bool Cambiata(const RecordCronometro &prima, const RecordCronometro &copia)
{
    return Intera(prima) && Intera(copia) && prima.numero == copia.numero && prima.orario != copia.orario
           && OrariQuasiUguali(prima.orario, copia.orario);
}

// The digits of a text, in their order.
QString Cifre(const QString &testo)
{
    QString c;
    for (QChar ch : testo)
        if (ch.isDigit()) c += ch;
    return c;
}

// Two fragments in a row, each shorter than a line, where a whole line stands: that line cut in
// two by a line end gained, its characters perhaps hit as well.
bool InDuePezzi(const RecordCronometro &intera, const RecordCronometro &prima, const RecordCronometro &dopo)
{
    return Intera(intera) && !prima.leggibile && !dopo.leggibile && prima.pezzo && dopo.pezzo;
}

// Of such a line, halves that carry, between them, the very number and time of the whole line:
// that line again, proved.
bool Spezzata(const RecordCronometro &intera, const RecordCronometro &prima, const RecordCronometro &dopo)
{
    if (!InDuePezzi(intera, prima, dopo)) return false;
    const QString cifre = Cifre(prima.orario + dopo.orario), orario = Cifre(intera.orario);
    const qsizetype dove = cifre.indexOf(orario);
    return dove >= 0 && cifre.left(dove).contains(Cifre(intera.numero));
}

// The pair proves a copy: the same line whole twice, or a damaged line that reads its copy's
// number and very time.
bool Prova(const RecordCronometro &prima, const RecordCronometro &copia)
{
    const Accordo a = Accordano(prima, copia);
    return a == Accordo::Copia
           || (a == Accordo::Sostituto && !prima.orarioLetto.isEmpty() && prima.orarioLetto == copia.orario);
}

// Two lines a copy may pair that are not the same line and prove nothing (one damaged, or a
// character off): a fault of the line in one of the prints that no pair shows.
bool Alterata(const RecordCronometro &prima, const RecordCronometro &copia)
{
    return !Prova(prima, copia)
           && !(prima.leggibile && copia.leggibile && prima.numero == copia.numero && prima.orario == copia.orario);
}

QString Chiave(const RecordCronometro &r) { return r.numero + u'|' + r.orario; }

// The counter of its lines a printer may write on each: a CP540's sequence, a CP520's four
// characters after its letter.
QString Contatore(const RecordCronometro &r) { return r.sequenza.isEmpty() ? r.resto.mid(2, 4) : r.sequenza; }

// Where a second day begins in a memory that printed no heading between the days: a step back,
// however short, with an ordered run on either side of it (the last times before it and the
// first ones from it each a step forward of less than an hour) that no single changed time
// explains (see NuovoGiorno). A single time changed stays a time out of order.
// A step back at p between two ordered runs, its size apart. Where the times end with their
// stretch of the memory (chiusa), a day's run may be its last two times, as the first day's may
// be its first two: a day that ended the memory after one step is as ordered as it can be.
bool PassoIndietro(const std::vector<int> &c, size_t p, bool chiusa)
{
    constexpr size_t Lato = 2; // steps of each run
    const size_t dopo = chiusa ? 1 : Lato; // steps after it that must be there
    if (p < 2 || p + dopo >= c.size() || Passo(c[p - 1], c[p]) >= 0) return false;
    const auto avanti = [&](size_t k) {
        const qint64 passo = Passo(c[k - 1], c[k]);
        return passo >= 0 && passo < Ora;
    };
    for (size_t k = p > Lato ? p - Lato : 1; k < p; ++k)
        if (!avanti(k)) return false;
    for (size_t k = p + 1; k <= p + Lato && k < c.size(); ++k)
        if (!avanti(k)) return false;
    return true;
}

bool Indietro(const RecordCronometro &prima, const RecordCronometro &r)
{
    return Passo(OrarioInCentesimi(prima.orario), OrarioInCentesimi(r.orario)) < 0;
}

// A time of day one digit off t (hh:mm:ss:cc, a digit changed; t itself, which is never
// between the two where it is asked) lies between da and a, going forward.
bool UnaCifraTra(int t, int da, int a)
{
    const qint64 largo = Passo(da, a);
    const int valori[4] = {t / 360000, t / 6000 % 60, t / 100 % 60, t % 100};
    constexpr int limiti[4] = {24, 60, 60, 100};
    for (int campo = 0; campo < 4; ++campo)
        for (int peso : {10, 1})
            for (int cifra = 0; cifra <= 9; ++cifra) {
                int v[4] = {valori[0], valori[1], valori[2], valori[3]};
                v[campo] += (cifra - v[campo] / peso % 10) * peso;
                if (v[campo] >= limiti[campo]) continue;
                const int u = v[0] * 360000 + v[1] * 6000 + v[2] * 100 + v[3];
                if (const qint64 passo = Passo(da, u); passo >= 0 && passo <= largo) return true;
            }
    return false;
}

// The step back at p begins a second day when no time changed explains it. Where two times on
// each side overlap (the one after the step before the one two back, the next still before the
// one before the step), a time changed would have to be two. Where only the one after the step
// is before two of the first stretch, it alone was changed back, by any amount. Where only the
// one before the step is after two of the next stretch, it may be a time changed on, and where
// one time on each side overlaps, either may be: a time changed by a digit on the wire is a
// digit off a time between its neighbours, and where none is, the step is a day's end however
// short. A day's last passage comes seconds after the next day's first as often as not.
bool NuovoGiorno(const std::vector<int> &c, size_t p, bool chiusa)
{
    if (!PassoIndietro(c, p, chiusa)) return false;
    const bool unaPrima = Passo(c[p - 2], c[p]) >= 0, unaDopo = Passo(c[p - 1], c[p + 1]) >= 0;
    if (!unaPrima) return !unaDopo;
    if (UnaCifraTra(c[p - 1], c[p - 2], c[p])) return false;
    return !unaDopo || !UnaCifraTra(c[p], c[p - 1], c[p + 1]);
}

// Two whole lines carry the same besides their number and time (a counter, a channel, a
// CP540's finer decimals), as a line and its copy do.
bool StessoResto(const RecordCronometro &a, const RecordCronometro &b) { return a.resto == b.resto; }

// The memory's own line a copy stands for.
qsizetype Radice(const std::vector<qsizetype> &originale, qsizetype i)
{
    while (originale[size_t(i)] >= 0) i = originale[size_t(i)];
    return i;
}

// A heading before line i begins a run of the memory: one that prints the memory again, its
// first line a copy, goes on in the run it prints.
bool NuovaSerie(const QList<RecordCronometro> &record, const std::vector<qsizetype> &originale, qsizetype i)
{
    return record[i].nuovaSerie && originale[size_t(i)] < 0;
}

// The line before i stands for the memory's own line just before it: it is that line, or that
// line sent again whole (a line sent twice, the second time changed, repeats it as well).
bool PrimaPropria(const QList<RecordCronometro> &record, const std::vector<qsizetype> &originale, qsizetype i)
{
    if (originale[size_t(i - 1)] < 0) return true;
    const RecordCronometro &copia = record[i - 1], &propria = record[Radice(originale, i - 1)];
    return Intera(copia) && Intera(propria) && copia.numero == propria.numero && copia.orario == propria.orario
           && StessoResto(copia, propria);
}

// Two adjacent whole lines of the memory, both its own (the first perhaps sent again whole), of
// one number field and times at most a character apart: a line and its copy sent again alone,
// or a crew's two passages.
bool Vicine(const QList<RecordCronometro> &record, const std::vector<qsizetype> &originale, qsizetype i)
{
    if (i == 0 || record[i].nuovaSerie || originale[size_t(i)] >= 0 || !PrimaPropria(record, originale, i))
        return false;
    const RecordCronometro &prima = record[i - 1], &r = record[i];
    return Intera(prima) && Intera(r) && prima.numero == r.numero && OrariQuasiUguali(prima.orario, r.orario);
}

// Line i is a copy of the memory's line just before it, changed: that line's time is in doubt.
void CopiaCambiata(CopieMemoria &copie, qsizetype i)
{
    copie.originale[size_t(i)] = Radice(copie.originale, i - 1);
    copie.cambiata[size_t(copie.originale[size_t(i)])] = true;
}

// How many of the memory's own whole lines carry each thing the printer writes besides their
// number and time, leaving out the second of two a character apart (which may be a copy).
struct Marche {
    QHash<QString, qsizetype> righe; // by rest
    qsizetype contate = 0;
};

Marche RigheMarcate(const QList<RecordCronometro> &record, const std::vector<qsizetype> &originale)
{
    Marche m;
    for (qsizetype i = 0; i < record.size(); ++i) {
        if (originale[size_t(i)] >= 0 || !Intera(record[i]) || Vicine(record, originale, i)) continue;
        ++m.righe[record[i].resto];
        ++m.contate;
    }
    return m;
}

// A whole line a character off the line just before it and the same in all else is that line
// sent again with its time changed (a changed copy, whatever the crew's count) where chance does
// not explain two passages carrying the same there: the memory's lines carry two rests at least,
// and the pair's is carried by no other line, or by fewer than one in Rari of the memory's (a
// counter of the printer's lines never comes again; a CP540's finer decimals do, by chance, in a
// long memory). A field that follows the crew or the switch (a channel) comes again in many
// lines, as does a rest the printer writes the same on every line: a pair there may be a crew's
// two passages.
bool CopiaCambiataMarcata(const QList<RecordCronometro> &record, const std::vector<qsizetype> &originale,
                          const Marche &marche, qsizetype i)
{
    constexpr qsizetype Bastano = 2, Rari = 100;
    if (marche.righe.size() < Bastano || !Vicine(record, originale, i) || record[i - 1].orario == record[i].orario
        || !StessoResto(record[i - 1], record[i]))
        return false;
    // The pair's first line is among those counted unless it is the second of a pair itself.
    const qsizetype altre = marche.righe.value(record[i].resto) - !Vicine(record, originale, i - 1);
    return altre * Rari < marche.contate;
}

// A whole line of the memory one character off the line just before it, of the same number: in
// the seconds' last digit, or anywhere when it goes back in time. A switch hundredths after the
// crew's last is a character off it as often as not, and one whole minutes or tens of seconds
// after it (the same hundredths) is what a field of round times gives: passages.
bool Dubbia(const QList<RecordCronometro> &record, const std::vector<qsizetype> &originale, qsizetype i)
{
    if (!Vicine(record, originale, i)) return false;
    const RecordCronometro &prima = record[i - 1], &r = record[i];
    if (NumeroEquipaggioRicevuto(r.numero) == 0 || prima.orario == r.orario) return false;
    // A copy repeats the rest of the line.
    if (!StessoResto(prima, r)) return false;
    constexpr qsizetype Secondo = 7; // where hh:mm:ss:cc keeps it
    return prima.orario[Secondo] != r.orario[Secondo] || Indietro(prima, r);
}

// A print after a heading repeats most of an earlier run: more than half of the run's whole lines
// come again in the print, the same time of day to the hundredth for the same crew as each print
// reads it (a line without a number the crew of the last number before it; after a damaged line,
// or on a damaged line that reads its time whole, a crew either print may give it: the time
// alone). Where the print begins with the run's very first line, it is the memory printed again
// from its start: a line without a number, in either print, counts by its time alone (a line the
// other print lost changes the crew before it). A numbered line of the run whose very time the
// print numbers otherwise is a number changed in one of them: the lines after it count under the
// print's number. A time the print holds only on lines the run's line is proved apart from (due)
// is not repeated.
bool RipeteIlGrosso(const QList<RecordCronometro> &record, const std::vector<qsizetype> &serie,
                    const std::vector<qsizetype> &stampa, const std::function<bool(qsizetype, qsizetype)> &due)
{
    // Each line's crew as its print reads it (empty: unknown), its time, whether it is whole and
    // whether it carries its number.
    const auto chiavi = [&](const std::vector<qsizetype> &righe,
                            const std::function<void(qsizetype, const QString &, const QString &, bool, bool)> &f) {
        QString numero;
        for (qsizetype i : righe) {
            const bool numerata = record[i].leggibile && Numerata(record[i]);
            if (!record[i].leggibile) numero.clear();
            else if (numerata) numero = record[i].numero;
            if (Intera(record[i])) f(i, numero, record[i].orario, true, numerata);
            else if (!record[i].leggibile && !record[i].orarioLetto.isEmpty())
                f(i, {}, record[i].orarioLetto, false, false);
        }
    };
    QHash<QString, QString> crewA; // the print's crew at each time it holds
    QHash<QString, QString> numerate; // the print's numbered lines' numbers, by time
    const bool daCapo = !serie.empty() && !stampa.empty() && Intera(record[serie.front()])
                        && Intera(record[stampa.front()])
                        && Chiave(record[serie.front()]) == Chiave(record[stampa.front()]);
    QSet<QString> ignote; // the print's times of lines whose crew it does not name
    QHash<QString, std::vector<qsizetype>> righe; // the print's lines, by time
    chiavi(stampa, [&](qsizetype i, const QString &numero, const QString &orario, bool, bool numerata) {
        if (numero.isEmpty()) ignote.insert(orario);
        else crewA.insert(orario, numero);
        if (numerata) numerate.insert(orario, numero);
        righe[orario].push_back(i);
    });
    qsizetype intere = 0, ripetute = 0;
    QString altro; // the print's number for the run's current crew, where one was changed
    chiavi(serie, [&](qsizetype a, const QString &numero, const QString &orario, bool intera, bool numerata) {
        if (!intera) return;
        if (numerata) altro = numerate.value(orario, numero);
        ++intere;
        if (const auto it = righe.constFind(orario);
            it != righe.cend() && std::all_of(it->cbegin(), it->cend(), [&](qsizetype b) { return due(a, b); }))
            return;
        const QString letto = crewA.value(orario);
        ripetute += ignote.contains(orario) || (!letto.isEmpty() && (letto == numero || letto == altro))
                    || ((numero.isEmpty() || (daCapo && !numerata)) && crewA.contains(orario));
    });
    return ripetute * 2 > intere;
}

// The rests that mark one line of the memory. A printer that writes on each line something that
// changes from line to line (a counter of its lines, a CP540's finer decimals) writes it alike on
// a line and on its copies only, whatever a fault did to their numbers: two whole lines under
// such a rest at one time (the same, or a character off: a copy changed) are one line printed
// twice. A rest marks where every line under it reads one time so (a channel, or a counter the
// printer leaves at 0000, carries many times and marks nothing; a rest chance gave two passages
// marks neither) and the download's whole lines carry three rests at least (two crews tied to
// the hundredth in a memory of their two lines are two passages).
QSet<QString> RestiSegnati(const QList<RecordCronometro> &record)
{
    constexpr qsizetype Diversi = 3;
    QHash<QString, QString> orario; // by rest, the time its lines read; empty where two disagree
    for (const RecordCronometro &r : record) {
        if (!r.leggibile || !r.valido) continue;
        const auto it = orario.find(r.resto);
        if (it == orario.end()) orario.insert(r.resto, r.orario);
        else if (!OrariQuasiUguali(*it, r.orario)) it->clear();
    }
    QSet<QString> segnati;
    if (orario.size() < Diversi) return segnati;
    for (auto it = orario.cbegin(); it != orario.cend(); ++it)
        if (!it->isEmpty()) segnati.insert(it.key());
    return segnati;
}

// How far back in the memory a block sent again may begin: the printer sends again a few lines,
// or a block over one it has just sent.
constexpr qsizetype Ritorno = 64;

// The copies found so far and the memory's own lines of the current run, in their order.
class RicercaCopie {
public:
    explicit RicercaCopie(const QList<RecordCronometro> &record)
        : r_(record), c_{std::vector<qsizetype>(size_t(record.size()), -1),
                         std::vector<qsizetype>(size_t(record.size()), -1),
                         std::vector<bool>(size_t(record.size()), false), {}, {}},
          segnati_(RestiSegnati(record)), conta_(Conta(record))
    {}

    CopieMemoria esegui()
    {
        const qsizetype n = r_.size();
        blocchiOltreIntestazioni();
        for (qsizetype i = 0; i < n; ++i) {
            // A heading sent again within a block begins no run. A run whose every line is a
            // copy (a print of the memory again) is no run of the memory: the print after it
            // goes on in the last run that holds lines of its own.
            if (NuovaSerie(r_, c_.originale, i)) {
                if (!memoria_.empty()) serie_.push_back(std::move(memoria_));
                memoria_.clear();
                posizioni_.clear();
                riprese_ = 0;
                ristampa(i);
            }
            if (c_.originale[size_t(i)] >= 0) continue;
            if (Intera(r_[i]) && (blocco(i) || ripresa(i) || ripresaDellaMemoria(i))) continue;
            aggiungi(i);
        }
        // The lines a block over a heading repeats may be the second print's, copies themselves:
        // it stands for the memory's line they repeat. A copy a character off leaves in doubt
        // the time of the line it repeats, which is a copy (and so counts for nothing) where the
        // second print printed the memory's line again the same.
        for (const auto &[b, a] : oltre_) {
            qsizetype o = a;
            while (c_.originale[size_t(o)] >= 0) o = c_.originale[size_t(o)];
            c_.originale[size_t(b)] = o;
            if (Cambiata(r_[a], r_[b])) c_.cambiata[size_t(a)] = true;
        }
        // A later run of a first print read as lost lines' successor that no print held again.
        for (size_t k : daRovesciare_)
            if (k < serie_.size()) fuoriPosto(serie_[k]);
        if (!capiContati()) contiMancanti();
        return std::move(c_);
    }

private:
    // Where the printer counts its lines, a count never goes back within the memory. The
    // memory's first run followed by lines of its own counted below it, each above the one
    // before and the last just below the run's first, then by every line of the run again in
    // its order, is a first print whose capture began late: the lines counted below are the
    // memory's first, which the print after it printed first, whatever headings, closing texts
    // or days stand between. The later print's lines are then the memory's and the first
    // print's their copies. The run's lines are found again by what they carry, count and all
    // (a copy a character off in its time, or a damaged copy an alignment paired), not only by
    // the copies found so far: those were sought before the lost lines were known.
    bool capiContati()
    {
        if (!conta_) return false;
        const qsizetype n = r_.size();
        std::vector<qsizetype> radice(static_cast<size_t>(n));
        for (qsizetype x = 0; x < n; ++x) radice[size_t(x)] = Radice(c_.originale, x);
        const auto contata = [&](qsizetype x, int &conto) {
            bool letta = false;
            conto = Contatore(r_[x]).toInt(&letta);
            return letta && Intera(r_[x]);
        };
        // A line by what it carries, count and all.
        const auto chiave = [&](qsizetype z) { return Chiave(r_[z]) + u'|' + Contatore(r_[z]); };
        // A line whole, or the whole copy that stands for a damaged one (-1 none).
        const auto intera = [&](qsizetype a) { return Intera(r_[a]) ? a : c_.sostituto[size_t(a)]; };
        // The same line whole again, count and all (a copy found so far whatever its count, where
        // either count cannot be read), or a copy found so far of a damaged line. A number
        // changed at the very time and count is the line the prints disagree on.
        const auto stessa = [&](qsizetype a, qsizetype b) {
            const qsizetype ia = intera(a), ib = intera(b);
            if (ia < 0 || ib < 0) return radice[size_t(b)] == a;
            if (ia == ib) return true;
            const RecordCronometro &x = r_[ia], &y = r_[ib];
            int cx = 0, cy = 0;
            const bool contate = contata(ia, cx) && contata(ib, cy);
            const bool stessoConto = contate ? cx == cy : Contatore(x) == Contatore(y);
            const bool simili = OrariQuasiUguali(x.orario, y.orario)
                                && (x.numero == y.numero || (x.orario == y.orario && stessoConto));
            return simili && (stessoConto || (radice[size_t(b)] == a && !contate));
        };
        // A whole line taken for a copy of a line of another count is a line the first print
        // lacked, which the search could only set against its neighbour: the memory's own, once
        // the second print is the memory. Set against a line of the first run before that run's
        // first line comes again (see below), its count alone tells it (a crew through a switch
        // at the very time of day of another day's); else only with another time or number too:
        // a count alone changed in a later print's copy is a fault.
        qsizetype ripetuta = n; // where the run's first line comes again, once found
        std::vector<char> dellaPrima(static_cast<size_t>(n), 0);
        const auto distinta = [&](qsizetype z) {
            const qsizetype o = intera(radice[size_t(z)]);
            int suo = 0, altro = 0;
            return radice[size_t(z)] != z && o >= 0 && o != z && contata(z, suo) && contata(o, altro) && suo != altro
                   && ((z < ripetuta && dellaPrima[size_t(radice[size_t(z)])]) || r_[z].orario != r_[o].orario
                       || r_[z].numero != r_[o].numero);
        };
        std::vector<qsizetype> prima; // the first run, up to the first count that goes back
        int primoConto = -1, conto = -1;
        qsizetype x = 0;
        for (; x < n; ++x) {
            if (c_.originale[size_t(x)] >= 0 && !distinta(x)) continue;
            // Noise that reads neither a time nor a number (a heading the printer sent mid-print,
            // hit) is no line of the run to find again.
            if (!Intera(r_[x]) && intera(x) < 0 && r_[x].orarioLetto.isEmpty() && r_[x].letture.isEmpty()) continue;
            // A damaged line at the count of the whole copy that stands for it.
            int suo = 0;
            if (contoDi(x, suo)) {
                if (conto >= 0 && Avanti(conto, suo) < 0) break;
                if (primoConto < 0) primoConto = suo;
                conto = suo;
            }
            prima.push_back(x);
            dellaPrima[size_t(x)] = 1;
        }
        if (x >= n || primoConto < 0) return false;
        // The lines it lost: the memory's own from there up to the run's first line again. A
        // damaged one carries no count and stays where it stands among them.
        qsizetype y = x;
        int perse = 0;
        conto = -1;
        std::vector<char> persa(static_cast<size_t>(n), 0);
        QSet<QString> righePerse;
        // A print stopped among those lines and begun again: the lines it held the next one
        // holds again (see below), a count going back where it begins.
        std::vector<qsizetype> riprese;
        qsizetype catena = x; // where the last print among those lines begins
        int volte = 0;
        for (; y < n && !stessa(prima.front(), y); ++y) {
            if ((c_.originale[size_t(y)] >= 0 && !distinta(y)) || !Intera(r_[y])) continue;
            int suo = 0;
            if (!contata(y, suo)) return false;
            if (conto >= 0 && Avanti(conto, suo) <= 0) {
                if (++volte > RipreseMassime) return false;
                for (qsizetype z = catena; z < y; ++z)
                    if (persa[size_t(z)]) riprese.push_back(z), persa[size_t(z)] = 0;
                righePerse.clear();
                perse = 0;
                catena = y;
            }
            conto = suo;
            ++perse;
            persa[size_t(y)] = 1;
            righePerse.insert(chiave(y));
        }
        if (y >= n || perse == 0 || Avanti(conto, primoConto) > GuastiMassimi) return false;
        ripetuta = y;
        // Each print after the first goes through those lines, then the run: the download ends
        // with the run again, not with those lines (two whole prints of a memory whose count went
        // round, its last lines counted below its first).
        qsizetype ultimaPersa = -1;
        for (qsizetype z = y; z < n; ++z)
            if (persa[size_t(radice[size_t(z)])] || (Intera(r_[z]) && righePerse.contains(chiave(z))))
                ultimaPersa = z;
        if (ultimaPersa >= 0) {
            qsizetype z = ultimaPersa + 1;
            while (z < n && !stessa(prima.front(), z)) ++z;
            if (z >= n) return false;
        }
        // Every line of the run again from there, in its order; before it, every line of a print
        // begun again among the lost lines again, in the last of them.
        std::vector<qsizetype> nuova(prima.size());
        qsizetype dopo = catena - 1;
        for (qsizetype v : riprese) {
            qsizetype z = std::max(dopo, v) + 1;
            while (z < y && !stessa(v, z)) ++z;
            if (z >= y) return false;
            prima.push_back(v);
            nuova.push_back(dopo = z);
        }
        dopo = y - 1;
        for (size_t k = 0; k + riprese.size() < prima.size(); ++k) {
            qsizetype z = dopo + 1;
            while (z < n && !stessa(prima[k], z)) ++z;
            if (z >= n) return false;
            nuova[k] = dopo = z;
        }
        const qsizetype ultima = *std::max_element(nuova.cbegin(), nuova.cend());
        std::vector<qsizetype> ora(static_cast<size_t>(n), -1); // the line each of the run's stands for now
        for (size_t k = 0; k < prima.size(); ++k) ora[size_t(prima[k])] = nuova[k];
        std::vector<qsizetype> originale = c_.originale;
        for (qsizetype z = 0; z < n; ++z)
            if (const qsizetype b = ora[size_t(radice[size_t(z)])]; b >= 0) originale[size_t(z)] = z == b ? -1 : b;
        for (qsizetype b : nuova) originale[size_t(b)] = -1;
        // A line so restored that repeats a line of the memory before it, count and all, is a
        // copy of that line (a later print's, which the search set against a neighbour too).
        // The doubt the search left on such a line the count settles (see below).
        QHash<QString, qsizetype> viste;
        std::vector<char> provata(static_cast<size_t>(n), 0);
        for (qsizetype z = 0; z <= ultima; ++z) {
            if (z >= x && distinta(z)) {
                originale[size_t(z)] = viste.value(chiave(z), -1);
                provata[size_t(z)] = 1;
            }
            if (originale[size_t(z)] < 0 && Intera(r_[z]) && !viste.contains(chiave(z))) viste.insert(chiave(z), z);
        }
        // Only where the memory so read counts up to the run's last line, a damaged line at the
        // count of the whole copy that stands for it: a count still going back is a print this
        // reading has not found.
        std::vector<qsizetype> perLa(static_cast<size_t>(n), -1); // a damaged line of the second print: the run's
        for (size_t k = 0; k < prima.size(); ++k) perLa[size_t(nuova[k])] = prima[k];
        // A count missing there, but for the damaged lines that may carry it, is a line lost from
        // every print: some crew is short, and which one no line says.
        conto = -1;
        int guaste = 0; // damaged lines since the last count
        qsizetype buco = -1; // the first line after a count missing, up to where a count goes back
        for (qsizetype z = 0; z < n; ++z) {
            if (originale[size_t(z)] >= 0) continue;
            const qsizetype w = Intera(r_[z]) ? z : perLa[size_t(z)] >= 0 ? intera(perLa[size_t(z)]) : c_.sostituto[size_t(z)];
            int suo = 0;
            if (w < 0 || !contata(w, suo)) {
                ++guaste;
                continue;
            }
            const bool indietro = conto >= 0 && Avanti(conto, suo) <= 0;
            if (indietro && z > ultima) break;
            if (indietro) return false;
            if (buco < 0 && conto >= 0 && Avanti(conto, suo) > guaste + 1) buco = z;
            conto = suo;
            guaste = 0;
        }
        // Nor where it would hold one line twice, count and all: a print it has not found.
        QSet<QString> proprie;
        for (qsizetype z = 0; z < n; ++z) {
            if (originale[size_t(z)] >= 0 || !Intera(r_[z])) continue;
            const QString c = chiave(z);
            if (proprie.contains(c)) return false;
            proprie.insert(c);
        }
        for (size_t k = 0; k < prima.size(); ++k) {
            const qsizetype a = prima[k], b = nuova[k], ia = intera(a);
            // A damaged line of the second print keeps the whole copy that stands for it.
            if (!Intera(r_[b]) && ia >= 0) c_.sostituto[size_t(b)] = ia;
            if (c_.cambiata[size_t(a)] || (ia >= 0 && Cambiata(r_[ia], r_[b]))) c_.cambiata[size_t(b)] = true;
        }
        c_.originale = std::move(originale);
        // A copy read so, at the count of the line it stands for but a character off its time:
        // one of the two was changed, and no line says which.
        for (qsizetype z = x; z <= ultima; ++z) {
            if (c_.originale[size_t(z)] < 0 || !Intera(r_[z])) continue;
            const qsizetype o = Radice(c_.originale, z);
            if (Cambiata(vista(o), r_[z]) && Contatore(vista(o)) == Contatore(r_[z])) c_.cambiata[size_t(o)] = true;
        }
        std::erase_if(c_.incerte, [&](const auto &coppia) { return provata[size_t(coppia.second)] != 0; });
        // Every crew after a line lost is in doubt from there.
        if (buco >= 0) inDubbioDa(buco);
        return true;
    }

    // Every crew from line da on is in doubt: its count is off from there, and no line says
    // which crew's.
    void inDubbioDa(qsizetype da)
    {
        for (qsizetype b = da; b < r_.size(); ++b)
            if (c_.originale[size_t(b)] < 0 && Intera(r_[b])) c_.incerte.push_back({da, b});
    }

    // The count a line carries, or the whole copy that stands for a damaged one.
    bool contoDi(qsizetype z, int &conto) const
    {
        const qsizetype w = Intera(r_[z]) ? z : c_.sostituto[size_t(z)];
        bool letto = false;
        conto = w >= 0 && Intera(r_[w]) ? Contatore(r_[w]).toInt(&letto) : 0;
        return letto;
    }

    // Where the printer counts its lines, a count going back in the memory as read, where a print
    // holds the line before one the memory held before it counted above it (the next print to
    // hold both holds it first, or its own print counts on from it into that one), is a print
    // the reading took for the memory's own lines (one begun late, its first lines after it): a
    // counter set back, or a count a fault changed, leaves the lines in the memory's order in
    // every print. Some crew's count is off from there, and which one no line says: every crew
    // after it is in doubt.
    void contiMancanti()
    {
        if (!conta_) return;
        const qsizetype n = r_.size();
        std::vector<std::vector<qsizetype>> copie(static_cast<size_t>(n)); // each line's copies, in order
        for (qsizetype w = 0; w < n; ++w)
            if (c_.originale[size_t(w)] >= 0) copie[size_t(Radice(c_.originale, w))].push_back(w);
        const auto primaDopo = [&](qsizetype r, qsizetype z) { // r's first copy after z, n none
            const std::vector<qsizetype> &v = copie[size_t(r)];
            const auto it = std::upper_bound(v.cbegin(), v.cend(), z);
            return it == v.cend() ? n : *it;
        };
        // From z on, lines counting on by one (a damaged one standing for a count) up to a copy of
        // a line the memory held before z: one print held z before that line.
        const auto precede = [&](qsizetype z, int suo) {
            int guaste = 0;
            for (qsizetype w = z + 1; w < n && w <= z + Ritorno; ++w) {
                int suoDopo = 0;
                if (!contoDi(w, suoDopo)) {
                    if (++guaste > GuastiMassimi) return false;
                    continue;
                }
                const int passo = Avanti(suo, suoDopo);
                if (passo <= 0 || passo > guaste + 1) return false;
                if (c_.originale[size_t(w)] >= 0 && Radice(c_.originale, w) < z) return true;
                suo = suoDopo;
                guaste = 0;
            }
            return false;
        };
        int ultimo = -1, massimo = -1; // the last count, the highest so far
        int prove = 0; // counts going back looked into, a few at most
        qsizetype buco = -1;
        // (A count farther on by the clock of the range, as a jump to 9998, is no step back.)
        const auto indietro = [](int da, int a) { return da >= 0 && a < da && Avanti(da, a) < 0; };
        for (qsizetype z = 0; z < n && buco < 0; ++z) {
            int suo = 0;
            if (c_.originale[size_t(z)] >= 0 || !contoDi(z, suo)) continue;
            if (indietro(ultimo, suo) && prove++ < RipreseMassime) {
                // The next copy of this line, and of a line the memory held before it counted
                // above it: the print that holds both holds this one first.
                const qsizetype questa = primaDopo(z, z);
                const auto sopra = [&](qsizetype w) {
                    int altro = 0;
                    const qsizetype o = c_.originale[size_t(w)] >= 0 ? Radice(c_.originale, w) : n;
                    return o < z && contoDi(o, altro) && indietro(altro, suo);
                };
                qsizetype w = z + 1;
                while (w < questa && !sopra(w)) ++w;
                if (w == questa && questa < n) {
                    while (w < n && !sopra(w)) ++w;
                    if (w < n) buco = z;
                }
            }
            // Below a count before it: the last, or a higher one before the counter was set back.
            if (indietro(massimo, suo) && precede(z, suo)) buco = z;
            if (!indietro(massimo, suo)) massimo = suo;
            ultimo = suo;
        }
        if (buco >= 0) inDubbioDa(buco);
    }

    const RecordCronometro &vista(qsizetype a) const
    {
        const qsizetype s = c_.sostituto[size_t(a)];
        return s >= 0 ? r_[s] : r_[a];
    }

    void aggiungi(qsizetype i)
    {
        if (Intera(vista(i))) posizioni_[Chiave(vista(i))].push_back(qsizetype(memoria_.size()));
        memoria_.push_back(i);
    }

    // A block sent again that reaches back over a heading: the received lines from p on repeat
    // line for line those just before p, among them the heading's first line h and at least one
    // line before it (the printer sent again the first print's last lines, the heading and the
    // second print's first lines), the heading's lines sent again with them or not; a pair on
    // either side of the heading proves it. Found before the prints are compared, so that the
    // second print is compared without it and a heading sent again begins no run.
    void blocchiOltreIntestazioni()
    {
        const qsizetype n = r_.size();
        qsizetype h = -1, primaDiH = 0; // the last heading before p, and the one before it
        for (qsizetype p = 1; p < n; ++p) {
            if (NuovaSerie(r_, c_.originale, p - 1)) {
                primaDiH = std::max<qsizetype>(h, 0);
                h = p - 1;
            }
            if (r_[p].nuovaSerie || !Intera(r_[p])) continue;
            for (qsizetype l = std::min({Ritorno, p - primaDiH, n - p}); l > p - h; --l) {
                const qsizetype da = p - l;
                // Its first line, as a block's, is the same line again or stands for a damaged
                // one: passages a character off each other line up as well.
                if (!Prova(r_[da], r_[p]) && r_[da].leggibile) continue;
                qsizetype prima = 0, dopo = 0;
                bool accordano = true;
                for (qsizetype t = 0; t < l && accordano; ++t) {
                    const qsizetype a = da + t, b = p + t;
                    // Under rests that mark two lines (another count) no pair, as in a print.
                    accordano = (!r_[b].nuovaSerie || b == h + l)
                                && Accordano(r_[a], r_[b]) != Accordo::Nessuno && !lontane(r_[a], r_[b]);
                    (a < h ? prima : dopo) += Prova(r_[a], r_[b]);
                }
                if (!accordano || prima == 0 || dopo == 0) continue;
                for (qsizetype t = 0; t < l; ++t) {
                    c_.originale[size_t(p + t)] = da + t;
                    oltre_.emplace_back(p + t, da + t);
                }
                p += l - 1;
                break;
            }
        }
    }

    // The received lines from da on, at most quante, up to the download's end or a heading.
    std::vector<qsizetype> seguenti(qsizetype da, qsizetype quante) const
    {
        std::vector<qsizetype> v;
        for (qsizetype b = da; b < da + quante && b < r_.size() && (b == da || !r_[b].nuovaSerie); ++b)
            v.push_back(b);
        return v;
    }

    // Pairs the memory's lines with the received lines from da on. The last pair that proves a
    // copy, when every pair may be one, one proves it, and after it only damaged lines stand and
    // at most one changed copy (a line hit once; two lines without a time there, or two lines
    // changed, may as well be passages and end no block); else -1. The received lines may stop
    // early (the download's end, a heading).
    qsizetype allineati(const std::vector<qsizetype> &memoria, qsizetype mDa, qsizetype mA,
                        qsizetype da) const
    {
        qsizetype provata = -1, dubbia = -1, cambiate = 0;
        const std::vector<qsizetype> ricevute = seguenti(da, mA - mDa);
        for (qsizetype t = 0; t < qsizetype(ricevute.size()); ++t) {
            const qsizetype b = ricevute[size_t(t)];
            const RecordCronometro &m = vista(memoria[size_t(mDa + t)]);
            if (Accordano(m, r_[b]) == Accordo::Nessuno || lontane(m, r_[b])) return -1;
            if (Prova(m, r_[b])) {
                provata = t;
                cambiate = 0;
            } else if (m.leggibile && r_[b].leggibile && (!Cambiata(m, r_[b]) || ++cambiate > 1))
                dubbia = t;
        }
        return dubbia < provata ? provata : -1;
    }

    // Marks the received lines of a copy found by allineati. A damaged line of the memory stands
    // for its whole copy where the copy reads as it does, and wherever the copy's place is proved
    // by a later pair (or by the whole run printed again): the place says which line it is. A
    // changed copy is one, and leaves its line's time in doubt.
    void marca(const std::vector<qsizetype> &memoria, qsizetype mDa,
               const std::vector<qsizetype> &ricevute, qsizetype provata, bool ristampa)
    {
        for (qsizetype t = 0; t < qsizetype(ricevute.size()); ++t) {
            const qsizetype b = ricevute[size_t(t)];
            const qsizetype a = memoria[size_t(mDa + t)];
            Accordo accordo = Accordano(vista(a), r_[b]);
            if (accordo == Accordo::Forse && !vista(a).leggibile && Intera(r_[b])
                && (ristampa || t < provata))
                accordo = Accordo::Sostituto;
            if (accordo == Accordo::Copia) c_.originale[size_t(b)] = a;
            else if (accordo == Accordo::Sostituto) {
                c_.originale[size_t(b)] = a;
                c_.sostituto[size_t(a)] = b;
                // A later block may begin at it.
                if (!ristampa) posizioni_[Chiave(r_[b])].push_back(mDa + t);
            } else if (Cambiata(vista(a), r_[b])) {
                c_.originale[size_t(b)] = a;
                c_.cambiata[size_t(a)] = true;
            } else if (!r_[b].leggibile || ristampa) c_.originale[size_t(b)] = a;
        }
    }

    // The pairs that prove a copy, of the memory's lines from mDa against the received lines.
    qsizetype prove(const std::vector<qsizetype> &memoria, qsizetype mDa,
                    const std::vector<qsizetype> &ricevute) const
    {
        qsizetype quante = 0;
        for (qsizetype t = 0; t < qsizetype(ricevute.size()); ++t)
            quante += Prova(vista(memoria[size_t(mDa + t)]), r_[ricevute[size_t(t)]]);
        return quante;
    }

    // Line i taken as the memory's own, line i + 1 begins a block proved over it by more pairs
    // than the block that would begin at line i.
    bool bloccoDopo(qsizetype i, qsizetype provate) const
    {
        if (i + 1 >= r_.size() || r_[i + 1].nuovaSerie || !Intera(r_[i + 1])) return false;
        std::vector<qsizetype> memoria = memoria_;
        memoria.push_back(i);
        const qsizetype m = qsizetype(memoria.size());
        for (qsizetype s = m - 1; s >= 0 && s >= m - Ritorno; --s)
            if (((Intera(vista(memoria[size_t(s)])) && Chiave(vista(memoria[size_t(s)])) == Chiave(r_[i + 1]))
                 || !vista(memoria[size_t(s)]).leggibile)
                && allineati(memoria, s, m, i + 1) >= 0 && prove(memoria, s, seguenti(i + 1, m - s)) > provate)
                return true;
        return false;
    }

    // A second day begins in the memory's lines from da to fine beyond the first quante, which
    // the received lines compared: equal lines on either side of it are two days' passages at
    // one time of day, and a block cut short there proves nothing of the day it would reach over.
    // The received lines (ricevute, the block's) follow as the memory's own would: a day begun
    // just before them is seen by the ordered steps after it, which they then are.
    bool giornoDopo(qsizetype da, qsizetype fine, qsizetype quante, const std::vector<qsizetype> &ricevute) const
    {
        std::vector<int> centesimi;
        std::vector<qsizetype> dove;
        const auto aggiungi = [&](const RecordCronometro &r, qsizetype k) {
            if (!Intera(r)) return;
            centesimi.push_back(OrarioInCentesimi(r.orario));
            dove.push_back(k);
        };
        for (qsizetype k = std::max<qsizetype>(0, da - 4); k < fine; ++k) aggiungi(vista(memoria_[size_t(k)]), k);
        for (qsizetype b : ricevute) aggiungi(r_[b], fine);
        // The times end where the block does, not with the memory's stretch.
        for (size_t p = 1; p < centesimi.size(); ++p)
            if (dove[p] >= da + quante && dove[p] < fine && NuovoGiorno(centesimi, p, false)) return true;
        return false;
    }

    // A block sent again starting at line i (whole).
    bool blocco(qsizetype i)
    {
        const qsizetype m = qsizetype(memoria_.size());
        std::vector<qsizetype> inizi;
        if (const auto it = posizioni_.constFind(Chiave(r_[i])); it != posizioni_.cend())
            for (auto k = it->crbegin(); k != it->crend() && *k >= m - Ritorno; ++k) inizi.push_back(*k);
        for (qsizetype k = m - 1; k >= 0 && k >= m - Ritorno; --k)
            if (!r_[memoria_[size_t(k)]].leggibile && c_.sostituto[size_t(memoria_[size_t(k)])] < 0)
                inizi.push_back(k);
        for (qsizetype s : inizi) {
            // A damaged line just after a whole one that line i repeats: line i is that line again
            // (a print started again, or a block that left the damaged line out), not the damaged
            // one's copy.
            if (s > 0 && !vista(memoria_[size_t(s)]).leggibile && Intera(vista(memoria_[size_t(s - 1)]))
                && Chiave(vista(memoria_[size_t(s - 1)])) == Chiave(r_[i]))
                continue;
            const qsizetype provata = allineati(memoria_, s, m, i);
            // Most starts align nowhere: the received lines are gathered only for those that do.
            if (provata < 0) continue;
            const std::vector<qsizetype> ricevute = seguenti(i, m - s);
            if (giornoDopo(s, m, qsizetype(ricevute.size()), ricevute)) continue;
            // A block the printer's closing text ends went on to the memory's end: it repeats
            // every line from where it begins, but a line lost on the way. Two or more short, its
            // first lines are a print started again after lines the first print lost (where the
            // printer counts its lines, their counts tell: see capiContati).
            const auto chiusa = std::find_if(ricevute.cbegin(), ricevute.cend(),
                                             [&](qsizetype b) { return r_[b].primaDellaChiusura; });
            if (!conta_ && chiusa != ricevute.cend() && chiusa - ricevute.cbegin() + 2 < m - s) continue;
            // A block whose first line proves nothing (a damaged line of the memory against a
            // whole one) is no block where that line may be the memory's own, with a block
            // proved after it. Nor does it then begin at damaged lines received just before i:
            // those pairs prove nothing more, and would take line i for a damaged line's copy.
            if (!Prova(vista(memoria_[size_t(s)]), r_[i]) && bloccoDopo(i, prove(memoria_, s, ricevute))) continue;
            marca(memoria_, s, ricevute, provata, false);
            return true;
        }
        return false;
    }

    // How a line of the earlier run and one of the second print were paired in the alignment of
    // two prints of one memory.
    enum class Mossa : char {
        Nessuna,
        Pari,      // the same line, or one a block search would take for it
        Numero,    // the same time of day, another number: the prints disagree on the crew
        Saltata,   // a line of the earlier run that may repeat the line before: a copy there
        Mancante,  // a line of the earlier run the second print lacks (lost on the line)
        Frammento, // a line of the second print the earlier lacks: damaged, or its neighbour changed
        Estranea,  // a whole line of the second print the earlier lacks
        Spezzata   // the same line cut in two in the second print (proved by its number and time in the halves)
    };
    // How many lines of the earlier run (prima) and of the second print (seconda) a step takes.
    static qsizetype DellaPrima(Mossa mossa) { return mossa != Mossa::Frammento && mossa != Mossa::Estranea; }
    static qsizetype DellaSeconda(Mossa mossa)
    {
        return mossa == Mossa::Spezzata ? 2 : mossa != Mossa::Saltata && mossa != Mossa::Mancante;
    }
    // What an alignment assumed: the faults on the line first, then what it took on trust alike
    // (a copy the earlier run is said to hold, a line one print damaged or changed and paired
    // all the same), then (the more the better) the pairs that prove a copy. Paired for free, a
    // damaged line would stand in for a copy the earlier run holds and leave that copy a passage.
    struct Costo {
        int guasti = 0, saltate = 0, prove = 0, alterate = 0;
        int assunte() const { return saltate + alterate; }
        bool operator<(const Costo &o) const
        {
            if (guasti != o.guasti) return guasti < o.guasti;
            if (assunte() != o.assunte()) return assunte() < o.assunte();
            return prove > o.prove;
        }
    };
    // At most so many faults in one alignment of two prints.
    static constexpr int GuastiMassimi = 8;
    // The step from one count to another. The printer counts to 9999 and goes round to 0000: two
    // counts near either end of that range are a step across it, forward or back. A memory is
    // far shorter than the range, so two counts farther apart are never taken so.
    static int Avanti(int da, int a)
    {
        constexpr int Giro = 10000, Bordo = 1000;
        if (da >= Giro - Bordo && a < Bordo) return a + Giro - da;
        if (a >= Giro - Bordo && da < Bordo) return a - Giro - da;
        return a - da;
    }
    // A step of an alignment: the earlier run's line and the second print's it takes (-1 none).
    struct Coppia {
        Mossa mossa;
        qsizetype prima, seconda;
    };

    // The lines of the second print from line i to the next heading, less those that repeat a
    // line of the print just before them (a block sent again during the print) more often than
    // the earlier run e holds that line (a crew through two switches at one time of day, on two
    // days, is two lines in either print); which line each of those repeats.
    struct Stampa {
        std::vector<qsizetype> nuove, ripetute;
        qsizetype fine = 0;
    };
    Stampa secondaStampa(qsizetype i, const std::vector<qsizetype> &e) const
    {
        Stampa p;
        p.fine = i + 1;
        while (p.fine < r_.size() && !NuovaSerie(r_, c_.originale, p.fine)) ++p.fine;
        p.ripetute.assign(size_t(p.fine - i), -1);
        QHash<QString, int> volte;
        for (qsizetype a : e)
            if (Intera(vista(a))) ++volte[Chiave(vista(a))];
        QHash<QString, qsizetype> ultima;
        for (qsizetype b = i; b < p.fine; ++b) {
            if (c_.originale[size_t(b)] >= 0) continue; // a block over the heading
            if (Intera(r_[b])) {
                const auto it = ultima.constFind(Chiave(r_[b]));
                if (it != ultima.cend() && b - *it <= Ritorno && --volte[Chiave(r_[b])] < 1) {
                    p.ripetute[size_t(b - i)] = *it;
                    continue;
                }
                ultima.insert(Chiave(r_[b]), b);
            }
            p.nuove.push_back(b);
        }
        return p;
    }

    // The second print p holds its line k's time again later, even a character off: it was
    // started again after it. Not the whole lines of other number fields (a number or none)
    // just after it at its time or a character off: crews through switches at one time stand
    // side by side (a copy whose number a fault changed comes after the print's other lines).
    bool piuAvanti(const Stampa &p, qsizetype k) const
    {
        const RecordCronometro &b = r_[p.nuove[size_t(k)]];
        qsizetype x = p.nuove[size_t(k)] + 1;
        while (x < p.fine && Intera(r_[x]) && r_[x].numero != b.numero && OrariQuasiUguali(r_[x].orario, b.orario))
            ++x;
        for (; x < p.fine; ++x)
            if (const QString &o = Intera(r_[x]) ? r_[x].orario : r_[x].orarioLetto;
                !o.isEmpty() && OrariQuasiUguali(o, b.orario))
                return true;
        return false;
    }

    // A print started again may hold, before the earlier print's first line, the memory's first
    // lines that the earlier print lost (its capture began late), none printed again later, even a
    // character off (the print then began after them, and they are the earlier print's last).
    // Where the printer counts its lines, lines counted just before the earlier print's first, each
    // on the one before, are proved such lines whatever their times (a day may begin the earlier
    // print). Else they are taken on trust where they are whole lines in the order of the day,
    // each after the one before it and all before the earlier print's first, within the hour, the
    // first a step back from the earlier print's last. Of the second print's first quante lines,
    // how many from its first may be such lines, each Contata or Fidata.
    enum Capo : char { Fidata = 1, Contata = 2 };
    // A time within the hour before the earlier print's first (inizio); a count just before its
    // count (conto).
    static bool NellOraPrima(int orario, int inizio)
    {
        const qint64 passo = Passo(orario, inizio);
        return passo > 0 && passo < Ora;
    }
    static bool ContoPrima(int suo, int conto)
    {
        const int passo = Avanti(suo, conto);
        return passo > 0 && passo <= GuastiMassimi;
    }
    std::vector<char> capi(const std::vector<qsizetype> &e, const Stampa &p, qsizetype quante) const
    {
        std::vector<char> v;
        // The earlier print's first whole line: a capture begun late may have begun within a line.
        const qsizetype prima0 = primaIntera(e);
        if (prima0 < 0) return v;
        const RecordCronometro &primo = vista(prima0);
        const int inizio = OrarioInCentesimi(primo.orario);
        bool contata = conta_, fidata = true;
        const int conto = Contatore(primo).toInt(&contata);
        const auto ultima = std::find_if(e.crbegin(), e.crend(), [&](qsizetype a) { return Intera(vista(a)); });
        int prima = OrarioInCentesimi(vista(*ultima).orario), primaConta = -1;
        for (qsizetype k = 0; k < quante && k < qsizetype(p.nuove.size()); ++k) {
            const RecordCronometro &b = r_[p.nuove[size_t(k)]];
            if (!Intera(b)) break;
            if (contata) {
                const int suo = Contatore(b).toInt(&contata);
                contata = contata && (primaConta < 0 || Avanti(primaConta, suo) > 0) && ContoPrima(suo, conto);
                primaConta = suo;
            }
            if (fidata) {
                const int orario = OrarioInCentesimi(b.orario);
                const qint64 dopo = Passo(prima, orario);
                fidata = NellOraPrima(orario, inizio) && (k == 0 ? dopo < 0 : dopo >= 0);
                prima = orario;
            }
            if ((!contata && !fidata) || piuAvanti(p, k)) break;
            v.push_back(contata ? Contata : Fidata);
        }
        return v;
    }

    // The first whole line of the run e, -1 none; only damaged lines before it (a capture begun
    // within a line).
    qsizetype primaIntera(const std::vector<qsizetype> &e) const
    {
        const auto a = std::find_if(e.cbegin(), e.cend(), [&](qsizetype x) { return Intera(vista(x)); });
        return a == e.cend() ? -1 : *a;
    }

    // Line x may be the first of lines the earlier print, begun at line a, lost before it (see
    // capi), by what it carries alone: a look before the print is gathered.
    bool forseInTesta(qsizetype x, qsizetype a) const
    {
        const RecordCronometro &b = r_[x], &primo = vista(a);
        if (!Intera(b) || !Intera(primo)) return false;
        if (NellOraPrima(OrarioInCentesimi(b.orario), OrarioInCentesimi(primo.orario))) return true;
        bool letto = false, contato = false;
        const int suo = Contatore(b).toInt(&letto), conto = Contatore(primo).toInt(&contato);
        return conta_ && letto && contato && ContoPrima(suo, conto);
    }

    // The alignment of an earlier run e with the second print's lines: an edit distance whose
    // steps are the faults of the line (a line lost, a fragment or a changed copy gained, a number
    // changed) and the copies the earlier run may hold (a line that may repeat the line before,
    // which the second print then proves a copy). It ends where either print ends: the second
    // print stopped, or the earlier one stopped and the second going on in the run. A run a later
    // run follows (seguita: a heading ended it) ended there in the memory too: its second print
    // goes on nowhere, its every line is one of the run's or a fault. After a heading (testa) the
    // second print's first line is its first; with none, where it begins is what is sought, and
    // where capo, the second print may hold first the lines the earlier print lost before its
    // first (see capi), taken on trust or proved by their count. The steps taken, in order; empty
    // when none is accepted: every fault must be outweighed by two pairs that prove a copy (a
    // marked pair counts twice).
    std::vector<Coppia> allineamento(const std::vector<qsizetype> &e, const Stampa &p, bool seguita,
                                     bool testa = true, Costo *assunto = nullptr, bool capo = false) const
    {
        const std::vector<qsizetype> &nuove = p.nuove;
        const qsizetype n = qsizetype(e.size()), m = qsizetype(nuove.size());
        const std::vector<char> inTesta = capo ? capi(e, p, GuastiMassimi + 1) : std::vector<char>();
        std::vector<char> saltabile(size_t(n), 0);
        // A whole copy of a damaged line carries that line's time, which stands in the memory's
        // order where the damaged line stands: between the whole times around it, or, where a
        // day begins between them, after the one or before the other.
        const auto alPosto = [&](qsizetype j, const RecordCronometro &copia) {
            if (vista(e[size_t(j)]).leggibile || !Intera(copia)) return true;
            qsizetype prima = j - 1, dopo = j + 1;
            while (prima >= 0 && !Intera(vista(e[size_t(prima)]))) --prima;
            while (dopo < n && !Intera(vista(e[size_t(dopo)]))) ++dopo;
            if (prima < 0 || dopo >= n) return true;
            const QString &da = vista(e[size_t(prima)]).orario, &a = vista(e[size_t(dopo)]).orario;
            return da > a ? copia.orario >= da || copia.orario <= a : da <= copia.orario && copia.orario <= a;
        };
        qsizetype k = 0;
        for (qsizetype t = 1; t < n; ++t)
            for (qsizetype j = t - 1; j >= 0 && j >= t - Ritorno; --j)
                if (PuoRipetere(vista(e[size_t(j)]), vista(e[size_t(t)]))
                    && !distinte(vista(e[size_t(j)]), vista(e[size_t(t)])) && alPosto(j, vista(e[size_t(t)]))) {
                    saltabile[size_t(t)] = 1;
                    ++k;
                    break;
                }
        // The cell of (t, u), t lines of the earlier run and u of the second print taken: t - u
        // lies within the faults and the copies left out (a print holds a few such copies, not
        // hundreds: a memory whose lines all look alike keeps the table small).
        k = std::min(k, 4 * Ritorno);
        const qsizetype g = GuastiMassimi, w = k + 2 * g + 1;
        const auto cella = [&](qsizetype t, qsizetype u) -> qsizetype {
            const qsizetype d = t - u + g;
            return d < 0 || d >= w ? -1 : t * w + d;
        };
        std::vector<Costo> costo(size_t((n + 1) * w));
        std::vector<Mossa> via(size_t((n + 1) * w), Mossa::Nessuna);
        const auto prova = [&](qsizetype t, qsizetype u, Mossa mossa, Costo c) {
            const qsizetype q = cella(t, u);
            if (q < 0 || c.guasti > g) return;
            if (via[size_t(q)] == Mossa::Nessuna || c < costo[size_t(q)]) costo[size_t(q)] = c, via[size_t(q)] = mossa;
        };
        via[size_t(cella(0, 0))] = Mossa::Pari; // the start
        // A print begins with a crew's first line, which carries its number: a second print whose
        // first line is whole without one, against a run begun with one, shows itself that it lost
        // its first line on the line. That loss is seen, not supposed.
        const bool mozza = testa && n > 0 && m > 0 && Intera(r_[nuove[0]]) && !Numerata(r_[nuove[0]])
                           && Intera(vista(e[0])) && Numerata(vista(e[0]));
        for (qsizetype t = 0; t <= n; ++t)
            for (qsizetype u = std::max<qsizetype>(0, t - k - g); u <= std::min(m, t + g); ++u) {
                const qsizetype q = cella(t, u);
                if (q < 0 || via[size_t(q)] == Mossa::Nessuna) continue;
                const Costo c = costo[size_t(q)];
                if (t < n && u < m) {
                    const RecordCronometro &a = vista(e[size_t(t)]), &b = r_[nuove[size_t(u)]];
                    // A pair under a rest that marks one line proves once more (no chance makes
                    // it), its time a character off or not; under rests that mark two lines it is
                    // no pair, whatever their numbers and times.
                    const bool segnate = segnata(a, b), primi = t == 0 && u == 0, due = lontane(a, b);
                    if (!due && Accordano(a, b) != Accordo::Nessuno)
                        prova(t + 1, u + 1, Mossa::Pari,
                              {c.guasti, c.saltate, c.prove + Prova(a, b) + segnate, c.alterate + Alterata(a, b)});
                    else if (!due && Intera(a) && Intera(b) && a.orario == b.orario)
                        // The prints disagree on the line's number. Marked, it is one line for
                        // certain: a fault proved, not supposed. At the second print's first line,
                        // at the run's first time to the hundredth, the print began again where
                        // the run began: its place is proved, its number a fault.
                        prova(t + 1, u + 1, Mossa::Numero,
                              {c.guasti + !segnate, c.saltate, c.prove + 2 * segnate + (primi && !segnate),
                               c.alterate});
                    // Halves that carry nothing are the line damaged, as one fragment in its place
                    // would be: taken on trust, no fault more.
                    if (u + 1 < m && InDuePezzi(a, b, r_[nuove[size_t(u + 1)]])) {
                        const bool provata = Spezzata(a, b, r_[nuove[size_t(u + 1)]]);
                        prova(t + 1, u + 2, Mossa::Spezzata,
                              {c.guasti, c.saltate, c.prove + provata, c.alterate + !provata});
                    }
                }
                if (t < n)
                    prova(t + 1, u, saltabile[size_t(t)] ? Mossa::Saltata : Mossa::Mancante,
                          {c.guasti + !(saltabile[size_t(t)] || (mozza && t == 0)), c.saltate + saltabile[size_t(t)],
                           c.prove, c.alterate});
                // A line the earlier print lacks is one fault of the line, as one the second print
                // lacks is; noise that reads neither a number nor a time is taken on trust, as a
                // line of the earlier run that may repeat the one before is.
                if (u < m) {
                    const RecordCronometro &b = r_[nuove[size_t(u)]];
                    const bool frammento = !Intera(b) || (u > 0 && Cambiata(r_[nuove[size_t(u - 1)]], b));
                    const bool rumore = !b.leggibile && b.orarioLetto.isEmpty() && b.letture.isEmpty();
                    const bool davanti = t == 0 && !frammento && u < qsizetype(inTesta.size());
                    const bool contata = davanti && inTesta[size_t(u)] == Contata;
                    prova(t, u + 1, frammento ? Mossa::Frammento : Mossa::Estranea,
                          {c.guasti + !(rumore || davanti), c.saltate, c.prove + contata,
                           c.alterate + (rumore || (davanti && !contata))});
                }
            }
        // The best end: the second print all taken, else the earlier run all taken; of two as
        // good, the one that takes more of the second print (a line the prints disagree on is
        // no line the second print goes on with). An end that leaves the second print going on in
        // the run past a whole line of the earlier run it took as lacking, where that very line
        // comes later in the print, is none: the line was not lacking, and the print going on
        // would count it twice (no fault sends a line again after lines it never sent).
        const auto tornano = [&](qsizetype t, qsizetype u) {
            QSet<QString> mancanti, pari;
            for (qsizetype tt = t, uu = u; tt > 0 || uu > 0;) {
                const Mossa mossa = via[size_t(cella(tt, uu))];
                tt -= DellaPrima(mossa);
                uu -= DellaSeconda(mossa);
                if (mossa == Mossa::Pari || mossa == Mossa::Numero) {
                    if (Intera(vista(e[size_t(tt)]))) pari.insert(Chiave(vista(e[size_t(tt)])));
                } else if (mossa == Mossa::Mancante && Intera(vista(e[size_t(tt)])))
                    mancanti.insert(Chiave(vista(e[size_t(tt)])));
            }
            // Up to where the print repeats a line both prints hold: a print started again, or a
            // block sent again, repeats what it repeats.
            for (qsizetype uu = u; uu < m && !mancanti.isEmpty(); ++uu) {
                const RecordCronometro &b = r_[nuove[size_t(uu)]];
                if (!Intera(b)) continue;
                if (pari.contains(Chiave(b))) return false;
                if (mancanti.contains(Chiave(b))) return true;
            }
            return false;
        };
        qsizetype fineT = -1, fineU = -1;
        Costo fineC;
        const auto fine = [&](qsizetype t, qsizetype u) {
            const qsizetype q = cella(t, u);
            if (q < 0 || via[size_t(q)] == Mossa::Nessuna || (t == 0 && u == 0)) return;
            const Costo &c = costo[size_t(q)];
            if (c.prove < std::max(1, 2 * c.guasti) || (u < m && tornano(t, u))) return;
            const auto chiave = [&](const Costo &cc, qsizetype uu) {
                return std::make_tuple(cc.guasti, uu < m, cc.assunte(), -cc.prove, -uu);
            };
            if (fineT < 0 || chiave(c, u) < chiave(fineC, fineU)) fineT = t, fineU = u, fineC = c;
        };
        // A print started again with no heading that goes on to the printer's closing text (see
        // finoAllaChiusura) went through the memory to its end: it did not stop before a whole
        // line of the run so far (a damaged one may be the cut the first print's stop left).
        // Such a line is one it lacks, a fault.
        const bool chiusa = capo && !testa && !p.nuove.empty() && finoAllaChiusura(p.nuove.front(), p) >= 0;
        for (qsizetype t = n; t >= 0; --t) {
            fine(t, m);
            if (chiusa && t > 0 && Intera(vista(e[size_t(t - 1)]))) break;
        }
        for (qsizetype u = 0; u < m && !seguita; ++u) fine(n, u);
        std::vector<Coppia> passi;
        if (fineT < 0) return passi;
        if (assunto) *assunto = fineC;
        for (qsizetype t = fineT, u = fineU; t > 0 || u > 0;) {
            const Mossa mossa = via[size_t(cella(t, u))];
            if (mossa == Mossa::Spezzata) {
                // Its first half paired with the line, the second a fragment beside it.
                t -= 1;
                u -= 2;
                passi.push_back({Mossa::Frammento, -1, nuove[size_t(u + 1)]});
                passi.push_back({Mossa::Pari, e[size_t(t)], nuove[size_t(u)]});
                continue;
            }
            const bool primaT = DellaPrima(mossa), primaU = DellaSeconda(mossa);
            t -= primaT;
            u -= primaU;
            passi.push_back({mossa, primaT ? e[size_t(t)] : -1, primaU ? nuove[size_t(u)] : -1});
        }
        std::reverse(passi.begin(), passi.end());
        return passi;
    }

    // Marks the lines of a second print p, from line i, as the alignment passi with the earlier run
    // e pairs them: whether it took every line of the print (else the print goes on in the run).
    bool segna(qsizetype i, const Stampa &p, const std::vector<qsizetype> &e, const std::vector<Coppia> &passi)
    {
        const qsizetype m = qsizetype(p.nuove.size());
        std::vector<qsizetype> allineata, stampate, saltate;
        qsizetype copie = 0, vicina = -1; // the second print's lines taken; the last line paired
        qsizetype ultima = i; // the last line of the second print taken
        for (auto passo = passi.cbegin(); passo != passi.cend(); ++passo) {
            const auto &[mossa, a, b] = *passo;
            copie += b >= 0;
            ultima = std::max(ultima, b);
            switch (mossa) {
            case Mossa::Numero:
                c_.incerte.push_back({a, a});
                c_.incerte.push_back({a, b});
                [[fallthrough]];
            case Mossa::Pari:
                allineata.push_back(a);
                stampate.push_back(b);
                vicina = a;
                break;
            case Mossa::Saltata: saltate.push_back(a); break;
            case Mossa::Mancante:
            case Mossa::Spezzata:
            case Mossa::Nessuna: break;
            case Mossa::Estranea:
            case Mossa::Frammento: {
                // A copy of the line it stands beside; a whole one that is no changed copy may
                // be the memory's own line the earlier print lost: its crew is in doubt. A damaged
                // one that reads a time of its own stays the memory's own, a damaged passage.
                const qsizetype accanto = vicina >= 0 ? vicina : e.front();
                const auto suo = [&] {
                    const RecordCronometro &vicino = vista(accanto);
                    const QString &orario = Intera(vicino) ? vicino.orario : vicino.orarioLetto;
                    return orario.isEmpty() || !OrariQuasiUguali(r_[b].orarioLetto, orario);
                };
                if (mossa == Mossa::Frammento && !r_[b].orarioLetto.isEmpty() && suo()) break;
                c_.originale[size_t(b)] = Radice(c_.originale, accanto);
                // A whole line without a number a character off the line before it may as well
                // be that crew's next passage, a switch seconds later, which the earlier print
                // lost (a numbered one the crew's count settles): the crew is in doubt from just
                // after it.
                if (mossa == Mossa::Frammento && Intera(r_[b]) && !Numerata(r_[b]) && vicina >= 0)
                    c_.incerte.push_back({vicina + 1, vicina});
                if (mossa == Mossa::Estranea) {
                    // Its crew is in doubt from just after the last line both prints hold before
                    // it: its lines up to that one keep their switches (the memory's lines after
                    // it, in this run or a later one, come after it in the download).
                    c_.incerte.push_back({vicina >= 0 ? vicina + 1 : accanto, b});
                    const auto condivisa = [](const Coppia &c) {
                        return c.mossa == Mossa::Pari || c.mossa == Mossa::Numero;
                    };
                    auto inizio = passo;
                    while (inizio != passi.cbegin() && !condivisa(*(inizio - 1))) --inizio;
                    // Where numbers stand at a crew's first switch only, the earlier print's next
                    // line, without one, is counted on from the crew before: the line it lost may
                    // be that crew's passage, or another crew's first (then the lines after it are
                    // that crew's). The crew before is in doubt from that next line. The crew
                    // before is the last line both prints hold, or any line about the lost one
                    // that the second print lacks: nothing orders two lines each print holds alone.
                    const auto contaDa = [&](std::vector<Coppia>::const_iterator da, qsizetype prima) {
                        const auto dopo =
                            std::find_if(da + 1, passi.cend(), [](const Coppia &c) { return c.prima >= 0; });
                        if (dopo != passi.cend() && Intera(vista(dopo->prima)) && !Numerata(vista(dopo->prima)))
                            c_.incerte.push_back({dopo->prima, prima});
                    };
                    if (vicina >= 0) contaDa(passo, accanto);
                    for (auto g = inizio; g != passi.cend() && (g <= passo || !condivisa(*g)); ++g)
                        if (g->mossa == Mossa::Mancante) contaDa(g, g->prima);
                }
                break;
            }
            }
        }
        marca(allineata, 0, stampate, qsizetype(stampate.size()), true);
        // A block sent again during a whole second print, or within the lines a print started
        // again shares with the earlier one; after them, the block search of the run it goes
        // on finds it.
        for (qsizetype b = i; b < p.fine; ++b)
            if (const qsizetype di = p.ripetute[size_t(b - i)]; di >= 0 && (copie == m || b < ultima))
                c_.originale[size_t(b)] = c_.originale[size_t(di)] >= 0 ? c_.originale[size_t(di)] : di;
        // A line the second print has not is no line of the memory: a copy of the one before.
        for (qsizetype c : saltate) {
            qsizetype prima = c - 1;
            while (prima > 0 && c_.originale[size_t(prima)] >= 0) --prima;
            c_.originale[size_t(c)] = prima;
        }
        return copie == m;
    }

    // A print started again that holds, before the earlier print's first line, lines the earlier
    // lacks, and every line of the earlier print after them, is the memory in its order: the
    // earlier print lost its first lines (see capi) and its lines are the second print's copies.
    // Not where the second print lacks a line of the earlier one, which would keep its place
    // before the second print's lines.
    bool daCapo(const std::vector<qsizetype> &e, const Stampa &p, const std::vector<Coppia> &passi) const
    {
        const auto primo = std::find_if(passi.cbegin(), passi.cend(), [](const Coppia &c) { return c.prima >= 0; });
        const qsizetype davanti = primo - passi.cbegin();
        return davanti > 0
               && std::all_of(passi.cbegin(), primo, [](const Coppia &c) { return c.mossa == Mossa::Estranea; })
               && tutta(e, passi, false) && qsizetype(capi(e, p, davanti).size()) == davanti;
    }

    // The alignment passi takes every line of the earlier run e, the second print lacking none
    // (but a damaged one, where guaste) nor holding one in two halves.
    bool tutta(const std::vector<qsizetype> &e, const std::vector<Coppia> &passi, bool guaste) const
    {
        qsizetype prese = 0;
        for (const Coppia &c : passi) {
            if ((c.mossa == Mossa::Mancante && (!guaste || Intera(vista(c.prima)))) || c.mossa == Mossa::Spezzata)
                return false;
            prese += c.prima >= 0;
        }
        return prese == qsizetype(e.size());
    }

    // Where the memory's first run is all a whole first print held (the printer's closing text
    // follows it, and every line of the memory's own found since comes after that), a print
    // after it that repeats the run whole, with lines of its own before it, holds those lines
    // before the run in the memory: a print goes through the memory in its order from the
    // first line, and the first print lost them. The earlier print's lines are then the second
    // print's copies.
    //
    // The first print may have held later runs too (days after headings) before its closing
    // text: the print after it prints them again after the run, and each is then its copy in
    // turn (see ristampa). One that no print holds again stands before the lines the first print
    // lost, out of the memory's order: its crews are in doubt (see fuoriPosto).
    bool dopoLaPrima(const std::vector<qsizetype> &e, const std::vector<Coppia> &passi, qsizetype i,
                     bool capo = false)
    {
        const auto prima = std::find_if(serie_.cbegin(), serie_.cend(), [](const auto &s) { return !s.empty(); });
        if (prima == serie_.cend() || &*prima != &e) return false;
        const qsizetype chiusura = chiusuraDopo(e, i);
        if (chiusura < 0) return false;
        // Lines of its own that repeat a line of the run (its number field and its time) are a
        // print of the run that no alignment took, not lines the first print lost; another
        // crew at one of its times, on a later day, is another line.
        QSet<QString> orari;
        for (qsizetype a : e)
            if (Intera(vista(a))) orari.insert(Chiave(vista(a)));
        bool altre = false; // a whole line of its own: a fragment alone is what a stop left
        std::vector<size_t> primaStampa; // the first print's later runs
        const auto dopo = [&](const std::vector<qsizetype> &s) {
            altre = altre || std::any_of(s.cbegin(), s.cend(), [&](qsizetype a) { return Intera(vista(a)); });
            return std::all_of(s.cbegin(), s.cend(), [&](qsizetype a) {
                return a > chiusura && !(Intera(vista(a)) && orari.contains(Chiave(vista(a))));
            });
        };
        for (auto s = prima + 1; s != serie_.cend(); ++s) {
            if (s->empty()) continue;
            if (s->back() <= chiusura && !orari.contains(Chiave(vista(s->front()))))
                primaStampa.push_back(size_t(s - serie_.cbegin()));
            else if (!dopo(*s))
                return false;
        }
        // Or, where the alignment took them so (capo), the print's own first lines before the
        // run again.
        for (auto c = passi.cbegin(); capo && c != passi.cend() && c->prima < 0; ++c)
            altre = altre || (c->mossa == Mossa::Estranea && Intera(r_[c->seconda]));
        // A damaged line of the run the second print lacks (the first print's capture began
        // within a line) stays a damaged line of the memory.
        if (!dopo(memoria_) || !altre || !tutta(e, passi, true)) return false;
        daRovesciare_.insert(primaStampa.cbegin(), primaStampa.cend());
        return true;
    }

    // A print after the heading at line i that runs on to the printer's closing text went through
    // the memory to its end: none after it, no closing text between and no line of it one printed
    // before i. Where it holds only the first lines of the run e before it, the run's later lines
    // cannot follow them in the memory: they are the first lines of a print started again with no
    // heading after a first print whose capture began late (see capi), which lost the memory's
    // first lines. That print is the memory from there to its end, and every line before it, the
    // first print's, is a copy of one of its lines in the same order. A whole line of the first
    // print that it lacks keeps its place before it, out of the memory's order: its crew is in
    // doubt. Not where more than a fault's worth of the first print's lines are not found again,
    // nor where the print and the run differ by a line within the lines they share: the print
    // may as well have lost it.
    bool finoAllaFine(qsizetype i, const Stampa &p, const std::vector<qsizetype> &e, const std::vector<Coppia> &passi)
    {
        qsizetype prese = 0, ultima = -1; // lines of p taken; e's last line taken
        bool oltre = false; // whole lines of p after the last it shares with e
        for (const Coppia &c : passi) {
            if (c.mossa == Mossa::Estranea) oltre = true;
            else if (oltre || (c.mossa != Mossa::Pari && c.mossa != Mossa::Saltata)) return false;
            prese += c.seconda >= 0;
            if (c.prima >= 0) ultima = std::max(ultima, c.prima);
        }
        if (prese != qsizetype(p.nuove.size()) || ultima < 0) return false;
        const auto dove = std::find(e.cbegin(), e.cend(), ultima);
        if (dove == e.cend()) return false;
        std::vector<qsizetype> resto; // e's whole lines after those p holds
        for (auto a = dove + 1; a != e.cend(); ++a)
            if (Intera(vista(*a))) resto.push_back(*a);
        qsizetype ripresa = dove + 1 != e.cend() ? *(dove + 1) : -1; // where the print started again
        // Or, p holding the whole run, the memory's own lines after it: runs that follow it (the
        // print started again with a heading).
        for (qsizetype x = e.back() + 1; ripresa < 0 && x < i; ++x)
            if (c_.originale[size_t(x)] < 0) ripresa = x;
        for (qsizetype x = ripresa; x >= 0 && dove + 1 == e.cend() && x < i; ++x)
            if (c_.originale[size_t(x)] < 0 && Intera(r_[x])) resto.push_back(x);
        if (resto.empty()) return false;
        // Lines the first print held no more (it stopped before them): the run's later lines must
        // then be more than a line the print lost between, and the first a day's step back, or
        // the first print held lines before the run that the print started again holds too.
        const bool indietro =
            Intera(vista(ultima))
            && Passo(OrarioInCentesimi(vista(ultima).orario), OrarioInCentesimi(vista(resto.front()).orario)) < 0;
        if (oltre && resto.size() < 2) return false;
        const qsizetype chiusura = finoAllaChiusura(i, p);
        if (chiusura < 0) return false;
        const QSet<QString> prima = chiaviPrima(i);
        for (const Coppia &c : passi)
            if (c.mossa == Mossa::Estranea && prima.contains(Chiave(r_[c.seconda]))) return false;
        // The lines from where the print started again up to i are the memory's before the
        // print's: none of them is printed again after i.
        QSet<QString> fino;
        for (qsizetype x = i; x <= chiusura; ++x)
            if (Intera(r_[x])) fino.insert(Chiave(r_[x]));
        for (qsizetype x = ripresa; x < i; ++x)
            if (c_.originale[size_t(x)] < 0 && Intera(r_[x]) && fino.contains(Chiave(r_[x]))) return false;
        // The first print's lines found again in order after the print started again.
        QHash<QString, std::vector<qsizetype>> dopo;
        for (qsizetype y = ripresa; y <= chiusura; ++y)
            if (Intera(r_[y])) dopo[Chiave(r_[y])].push_back(y);
        std::vector<std::pair<qsizetype, qsizetype>> copie;
        std::vector<qsizetype> perse;
        qsizetype da = ripresa;
        for (qsizetype x = 0; x < ripresa; ++x) {
            if (c_.originale[size_t(x)] >= 0 || !Intera(r_[x])) continue;
            const auto it = dopo.constFind(Chiave(r_[x]));
            const auto y = it == dopo.cend() ? nullptr : &*it;
            const auto dopoDa = y ? std::lower_bound(y->cbegin(), y->cend(), da) : std::vector<qsizetype>::const_iterator();
            if (!y || dopoDa == y->cend()) {
                perse.push_back(x);
                continue;
            }
            const qsizetype radice = Radice(c_.originale, *dopoDa);
            if (radice != *dopoDa && radice != x) {
                perse.push_back(x);
                continue;
            }
            copie.emplace_back(x, *dopoDa);
            da = *dopoDa + 1;
        }
        if (qsizetype(perse.size()) > GuastiMassimi / 2 || perse.size() * 4 > copie.size()) return false;
        if (oltre && !indietro
            && std::none_of(copie.cbegin(), copie.cend(), [&](const auto &c) { return c.first < e.front() && c.second < i; }))
            return false;
        rovescia(i, p, passi);
        for (const auto &[x, y] : copie) {
            if (c_.originale[size_t(x)] >= 0) continue;
            if (c_.originale[size_t(y)] >= 0) c_.originale[size_t(y)] = -1;
            c_.originale[size_t(x)] = y;
        }
        for (qsizetype x = 0; x < r_.size(); ++x)
            if (c_.originale[size_t(x)] >= 0) c_.originale[size_t(x)] = Radice(c_.originale, x);
        fuoriPosto(perse);
        // A run no alignment took, put in doubt, that the first print held: its lines are known
        // now for copies of the print started again, and so are the lines that print holds at
        // its times.
        for (const auto &[run, dubbi] : dubbi_)
            if (!run.empty() && run.back() < ripresa
                && std::all_of(run.cbegin(), run.cend(), [&](qsizetype a) { return c_.originale[size_t(a)] >= 0; }))
                for (const auto &d : dubbi)
                    if (const auto it = std::find(c_.incerte.begin(), c_.incerte.end(), d); it != c_.incerte.end())
                        c_.incerte.erase(it);
        for (auto &s : serie_)
            std::erase_if(s, [&](qsizetype a) { return c_.originale[size_t(a)] >= 0; });
        return true;
    }

    // The whole lines before line i, by what they carry.
    QSet<QString> chiaviPrima(qsizetype i) const
    {
        QSet<QString> chiavi;
        for (qsizetype x = 0; x < i; ++x)
            if (Intera(r_[x])) chiavi.insert(Chiave(r_[x]));
        return chiavi;
    }

    // Where the print p, from line i, goes on to the printer's last closing text: none between,
    // nothing after it but what the download's end left, and none of its lines after p's own
    // one printed before i (a print started again would hold them again). The line before that
    // closing text; -1 none.
    qsizetype finoAllaChiusura(qsizetype i, const Stampa &p) const
    {
        qsizetype chiusura = i;
        while (chiusura < r_.size() && !r_[chiusura].primaDellaChiusura) ++chiusura;
        if (chiusura >= r_.size()) return -1;
        for (qsizetype x = chiusura + 1; x < r_.size(); ++x)
            if (!r_[x].dopoChiusura) return -1;
        if (p.fine > chiusura) return chiusura;
        const QSet<QString> prima = chiaviPrima(i);
        for (qsizetype x = p.fine; x <= chiusura; ++x)
            if (Intera(r_[x]) && prima.contains(Chiave(r_[x]))) return -1;
        return chiusura;
    }

    // The run e's first lines that the print p holds whole and the same, then p's other lines
    // (whole, or no alignment at all): a print that went on where an earlier one stopped, too
    // many lines on for an alignment to take them as faults (see finoAllaFine).
    std::vector<Coppia> prefisso(const std::vector<qsizetype> &e, const Stampa &p) const
    {
        std::vector<Coppia> passi;
        size_t k = 0;
        for (; k < e.size() && k < p.nuove.size(); ++k) {
            const RecordCronometro &a = vista(e[k]), &b = r_[p.nuove[k]];
            if (!Intera(a) || !Intera(b) || Chiave(a) != Chiave(b)) break;
            passi.push_back({Mossa::Pari, e[k], p.nuove[k]});
        }
        if (k == 0) return {};
        for (; k < p.nuove.size(); ++k) {
            if (!Intera(r_[p.nuove[k]])) return {};
            passi.push_back({Mossa::Estranea, -1, p.nuove[k]});
        }
        return passi;
    }

    // The line before the closing text that follows the run e and comes before line i, the only
    // one there; -1 none.
    qsizetype chiusuraDopo(const std::vector<qsizetype> &e, qsizetype i) const
    {
        qsizetype chiusura = e.back();
        while (chiusura < i && !r_[chiusura].primaDellaChiusura) ++chiusura;
        if (chiusura >= i) return -1;
        for (qsizetype x = chiusura + 1; x < i; ++x)
            if (r_[x].primaDellaChiusura) return -1;
        return chiusura;
    }

    // Lines of the run e still the memory's own stand out of the memory's order: each crew's
    // every time is in doubt.
    void fuoriPosto(const std::vector<qsizetype> &e)
    {
        for (qsizetype a : e)
            if (c_.originale[size_t(a)] < 0) c_.incerte.push_back({0, a});
    }

    // Marks the earlier print's lines as copies of the second print p's, from line i (see daCapo).
    // A damaged line of the second print stands for its whole copy in the earlier; a line of the
    // second print alone is the memory's own, but a changed copy of the line before it, or a
    // damaged one that reads no time of its own, which repeats it.
    void rovescia(qsizetype i, const Stampa &p, const std::vector<Coppia> &passi)
    {
        qsizetype precedente = -1, ultimaE = -1; // the last lines of either print marked
        for (const auto &[mossa, a, b] : passi) {
            switch (mossa) {
            case Mossa::Numero:
                c_.incerte.push_back({b, b});
                c_.incerte.push_back({b, a});
                [[fallthrough]];
            case Mossa::Pari: {
                const qsizetype intera = Intera(r_[a]) ? a : c_.sostituto[size_t(a)];
                c_.originale[size_t(a)] = b;
                if (intera >= 0 && !Intera(r_[b])) c_.sostituto[size_t(b)] = intera;
                else if (intera >= 0 && Cambiata(r_[intera], r_[b])) c_.cambiata[size_t(b)] = true;
                precedente = b;
                ultimaE = a;
                break;
            }
            case Mossa::Saltata: {
                // A copy of the line before it: the last one paired, else (only damaged lines of
                // the earlier print before it) the memory's line just before it.
                qsizetype prima = ultimaE;
                if (prima < 0)
                    for (prima = a - 1; prima > 0 && c_.originale[size_t(prima)] >= 0;) --prima;
                if (prima >= 0) c_.originale[size_t(a)] = Radice(c_.originale, prima);
                break;
            }
            case Mossa::Estranea: precedente = b; break;
            case Mossa::Frammento: {
                if (precedente < 0) break;
                const RecordCronometro &vicino = vista(precedente);
                const QString &orario = Intera(vicino) ? vicino.orario : vicino.orarioLetto;
                if (!r_[b].orarioLetto.isEmpty() && (orario.isEmpty() || !OrariQuasiUguali(r_[b].orarioLetto, orario)))
                    break;
                c_.originale[size_t(b)] = precedente;
                if (Intera(r_[b]) && !Numerata(r_[b])) c_.incerte.push_back({precedente + 1, precedente});
                break;
            }
            case Mossa::Mancante:
            case Mossa::Spezzata:
            case Mossa::Nessuna: break;
            }
        }
        // A block sent again during the print repeats its lines.
        for (qsizetype b = i; b < p.fine; ++b)
            if (const qsizetype di = p.ripetute[size_t(b - i)]; di >= 0)
                c_.originale[size_t(b)] = Radice(c_.originale, di);
        // The copies of the earlier print's lines stand for the second print's now.
        for (qsizetype x = 0; x < p.fine; ++x)
            if (c_.originale[size_t(x)] >= 0) c_.originale[size_t(x)] = Radice(c_.originale, x);
    }

    // The memory's first run printed again after lines the first print lacked (see dopoLaPrima):
    // its lines are the second print's copies, and it is a run no more.
    void primaRovesciata(qsizetype i, const Stampa &p, const std::vector<Coppia> &passi)
    {
        rovescia(i, p, passi);
        std::find_if(serie_.begin(), serie_.end(), [](const auto &s) { return !s.empty(); })->clear();
    }

    // The run e's lines that stay the memory's own go on as the current run's.
    void riprendi(const std::vector<qsizetype> &e)
    {
        for (qsizetype a : e)
            if (c_.originale[size_t(a)] < 0) aggiungi(a);
    }

    // A second print that repeats most of the run e's times but aligns with it nowhere: the crews
    // of both prints at the times they share, either may be the line's.
    void inDubbio(const std::vector<qsizetype> &e, const std::vector<qsizetype> &nuove)
    {
        const size_t da = c_.incerte.size();
        for (qsizetype a : e) c_.incerte.push_back({a, a});
        QSet<QString> orari;
        for (qsizetype a : e)
            if (Intera(r_[a])) orari.insert(r_[a].orario);
        for (qsizetype b : nuove)
            if (Intera(r_[b]) && orari.contains(r_[b].orario)) c_.incerte.push_back({b, b});
        dubbi_.push_back({e, {c_.incerte.cbegin() + qsizetype(da), c_.incerte.cend()}});
    }

    // After a heading at line i, the memory printed again: a run that repeats an earlier run
    // line for line, or only its first lines (the print stopped: the download ended, or the
    // memory was printed again), or that the earlier run repeats up to where its print stopped
    // (the print started again: the run goes on after it), the second print perhaps with a fault
    // of the line (see allineamento). A line of the earlier run that may repeat the line before
    // it (a copy sent on the line, not proved there; a damaged line) may be missing from the
    // second print: the second print then proves it a copy. A second print that repeats most of
    // an earlier run's times but aligns with it nowhere counts no crew of that run twice: each is
    // in doubt from its first line there, and so is each crew the print reads at one of its times.
    void ristampa(qsizetype i)
    {
        std::vector<std::pair<const std::vector<qsizetype> *, Stampa>> stampe; // those no alignment took
        const auto prima = std::find_if(serie_.cbegin(), serie_.cend(), [](const auto &s) { return !s.empty(); });
        for (auto s = serie_.crbegin(); s != serie_.crend(); ++s) {
            if (s->empty()) continue;
            Stampa p = secondaStampa(i, *s);
            const size_t indice = size_t(serie_.crend() - s - 1);
            const bool seguita = s != serie_.crbegin();
            // After the closing text a print begins at the memory's first line: before the
            // memory's first run it may hold the lines the first print lost (see capi). Only
            // where it then holds the whole run: else the run goes on as read.
            auto passi = &*s == &*prima && chiusuraDopo(*s, i) >= 0
                             ? allineamento(*s, p, seguita, true, nullptr, true)
                             : std::vector<Coppia>();
            const bool capo = tutta(*s, passi, true);
            if (!capo) passi = allineamento(*s, p, seguita);
            if (passi.empty()) {
                if (finoAllaFine(i, p, *s, prefisso(*s, p))) return;
                stampe.emplace_back(&*s, std::move(p));
                continue;
            }
            // A later run of a first print whose first run was the print after it's copy: its
            // lines copies of this print's. A line of it this print lacks keeps its place before
            // the lines the first print lost, out of the memory's order: its crew is in doubt.
            if (daRovesciare_.erase(indice) > 0) {
                rovescia(i, p, passi);
                fuoriPosto(serie_[indice]);
                serie_[indice].clear();
                return;
            }
            if (dopoLaPrima(*s, passi, i, capo)) {
                primaRovesciata(i, p, passi);
                return;
            }
            // The first print may have stopped within a line: the cut, a damaged line, is no
            // line of the memory the alignment should pair.
            if (finoAllaFine(i, p, *s, passi) || finoAllaFine(i, p, *s, prefisso(*s, p))) return;
            // The last run's print stopped and started again: its memory goes on here.
            if (!segna(i, p, *s, passi) && s == serie_.crbegin()) {
                const std::vector<qsizetype> e = std::move(serie_.back());
                serie_.pop_back();
                riprendi(e);
            }
            return;
        }
        for (const auto &[e, p] : stampe)
            if (RipeteIlGrosso(r_, *e, p.nuove, dueRighe())) {
                inDubbio(*e, p.nuove);
                return;
            }
    }

    // A print started again with no heading before it: whole line i, so far the memory's own, is
    // one of the current run's first lines again (the second print's first lines may be lost or
    // damaged, so any of the first Testa). The run so far is the earlier print, read against the
    // lines from i on as after a heading; the second print begins at i or at one of the run's
    // last lines just before it, which may be its first ones damaged or a character off: where
    // the alignment assumes the least. Where none aligns but the lines from i repeat most of the
    // run, its crews are in doubt, once, and the lines stay the memory's own. Whether line i is
    // now a copy. A print is started again a few times at most: a run whose first lines come
    // back more often than RipreseMassime (a line stuck on the printer, sent over and over) is
    // compared no more, or every such line would read the whole run again.
    bool ripresa(qsizetype i)
    {
        constexpr qsizetype Testa = 3;
        // One of them again, or under a marked rest whatever its number.
        const auto it = posizioni_.constFind(Chiave(r_[i]));
        const bool primo = it != posizioni_.cend()
                           && std::any_of(it->cbegin(), it->cend(), [](qsizetype k) { return k < Testa; });
        const auto primi = memoria_.cbegin() + std::min<qsizetype>(Testa, qsizetype(memoria_.size()));
        if (!primo && std::none_of(memoria_.cbegin(), primi, [&](qsizetype a) { return segnata(vista(a), r_[i]); }))
            return false;
        if (++riprese_ > RipreseMassime) return false;
        const qsizetype m = qsizetype(memoria_.size());
        qsizetype prima = 0; // the second print's lines among the run's last
        std::vector<Coppia> passi;
        Costo minimo;
        std::vector<Stampa> stampe; // by where the second print begins: i - j
        // Further back only over lines the first print may have lost before its first (see
        // capi), as many as an alignment's faults at most.
        for (qsizetype j = 0; j < std::max<qsizetype>(Testa, GuastiMassimi) && j < m
                              && (j == 0 || memoria_[size_t(m - j)] == i - j);
             ++j) {
            if (j >= Testa && (primaIntera(memoria_) < 0 || !forseInTesta(i - j, primaIntera(memoria_)))) break;
            Costo c;
            const std::vector<qsizetype> e(memoria_.cbegin(), memoria_.cend() - j);
            stampe.push_back(secondaStampa(i - j, e));
            // Not here, but maybe further back: e may end in such a line.
            if (j >= Testa && qsizetype(capi(e, stampe.back(), j).size()) < j) continue;
            auto a = allineamento(e, stampe.back(), false, false, &c, true);
            if (!a.empty() && (passi.empty() || c < minimo)) prima = j, minimo = c, passi = std::move(a);
        }
        if (passi.empty()) {
            if (i - dubbioDa_ >= Testa && RipeteIlGrosso(r_, memoria_, stampe.front().nuove, dueRighe())) {
                inDubbio(memoria_, stampe.front().nuove);
                dubbioDa_ = i;
            }
            return false;
        }
        const std::vector<qsizetype> corrente = std::move(memoria_), e(corrente.cbegin(), corrente.cend() - prima);
        memoria_.clear();
        posizioni_.clear();
        if (daCapo(e, stampe[size_t(prima)], passi)) rovescia(i - prima, stampe[size_t(prima)], passi);
        else segna(i - prima, stampe[size_t(prima)], e, passi);
        riprendi(corrente);
        return c_.originale[size_t(i)] >= 0;
    }

    // A print started again with no heading in a run after the memory's first: it begins again
    // at the memory's first line, the first run's (see ripresa), and goes up to the heading it
    // prints next. Whole line i that line again: the lines from i read against the first run as
    // a print of it that ended at a heading, two pairs proved at least, and the current run goes
    // on after them. Whether line i is now a copy.
    bool ripresaDellaMemoria(qsizetype i)
    {
        // After a single line of the run, the memory's first line is as much the second line of
        // a print whose first print lost its first line.
        if (r_[i].nuovaSerie || memoria_.size() < 2) return false;
        const auto prima = std::find_if(serie_.cbegin(), serie_.cend(), [](const auto &s) { return !s.empty(); });
        if (prima == serie_.cend()) return false;
        const std::vector<qsizetype> &e = *prima;
        // The memory's first line again: under its rest where the printer marks its lines (a
        // later line at its time of day carries another), else with the second line after it
        // (one crew through a later day's switch at that time of day is one line alike).
        const auto uguali = [](const RecordCronometro &a, const RecordCronometro &b) {
            return Intera(a) && Intera(b) && Chiave(a) == Chiave(b);
        };
        const bool ancora = segnati_.isEmpty() ? e.size() > 1 && i + 1 < r_.size() && !r_[i + 1].nuovaSerie
                                                     && uguali(vista(e[0]), r_[i]) && uguali(vista(e[1]), r_[i + 1])
                                               : segnata(vista(e.front()), r_[i]);
        if (!ancora) return false;
        // Counted with the current run's own prints started again (a line stuck on the printer).
        if (++riprese_ > RipreseMassime) return false;
        const Stampa p = secondaStampa(i, e);
        Costo c;
        const auto passi = allineamento(e, p, true, false, &c);
        if (passi.empty() || c.prove < 2) return false;
        if (dopoLaPrima(e, passi, i)) primaRovesciata(i, p, passi);
        else segna(i, p, e, passi);
        return c_.originale[size_t(i)] >= 0;
    }

    // One line printed twice, proved by the rest both carry (see RestiSegnati) at its time, the
    // same or a character off (a copy changed).
    bool segnata(const RecordCronometro &a, const RecordCronometro &b) const
    {
        return Intera(a) && Intera(b) && OrariQuasiUguali(a.orario, b.orario) && a.resto == b.resto
               && segnati_.contains(a.resto);
    }

    // Two whole lines under rests that mark their lines, more than a digit apart, or the later
    // one's counting on the earlier's by one (a counter of the printer's lines): a copy repeats
    // its line's rest, and one fault changes a character of it, seldom into the very next count.
    // Two lines of the memory, whatever their numbers and times. Only digits against digits
    // count: a blank or another character where the other line has a digit or a blank is a
    // fault's mark (each print may have hit the line once), not another line.
    bool lontane(const RecordCronometro &a, const RecordCronometro &b) const
    {
        if (!Intera(a) || !Intera(b) || a.resto.size() != b.resto.size() || !segnati_.contains(a.resto)
            || !segnati_.contains(b.resto))
            return false;
        int diverse = 0;
        for (qsizetype k = 0; k < a.resto.size() && diverse < 2; ++k)
            diverse += a.resto[k] != b.resto[k] && a.resto[k].isDigit() && b.resto[k].isDigit();
        if (diverse != 1) return diverse > 1;
        bool primo = false, secondo = false;
        const int prima = Contatore(a).toInt(&primo), dopo = Contatore(b).toInt(&secondo);
        return conta_ && primo && secondo && dopo == prima + 1;
    }

    // Whether the printer counts its lines: the whole lines carry many counts (each line's own,
    // the same again in each print of it), not the one a printer set not to count writes on
    // every line, where a fault may turn it into the next.
    static bool Conta(const QList<RecordCronometro> &record)
    {
        constexpr qsizetype Diverse = 3, Stampe = 4;
        QSet<QString> conte;
        qsizetype intere = 0;
        for (const RecordCronometro &r : record)
            if (Intera(r)) conte.insert(Contatore(r)), ++intere;
        return conte.size() >= Diverse && conte.size() * Stampe >= intere;
    }

    // Whether two lines, by their places in the download, are two lines of the memory (lontane).
    std::function<bool(qsizetype, qsizetype)> dueRighe() const
    {
        return [this](qsizetype a, qsizetype b) { return lontane(r_[a], r_[b]); };
    }

    // Two whole lines of which one carries a rest that marks its line and the other another rest:
    // two lines of the memory, neither a copy of the other.
    bool distinte(const RecordCronometro &a, const RecordCronometro &b) const
    {
        return Intera(a) && Intera(b) && a.resto != b.resto
               && (segnati_.contains(a.resto) || segnati_.contains(b.resto));
    }

    const QList<RecordCronometro> &r_;
    CopieMemoria c_;
    const QSet<QString> segnati_;
    const bool conta_; // the printer counts its lines (see Conta)
    std::vector<qsizetype> memoria_;
    std::vector<std::vector<qsizetype>> serie_;
    QHash<QString, std::vector<qsizetype>> posizioni_; // positions in memoria_ by line
    std::vector<std::pair<qsizetype, qsizetype>> oltre_; // a block over a heading: copy, line
    std::set<size_t> daRovesciare_; // runs of serie_ the print after them holds as the memory's (see dopoLaPrima)
    // Each run put in doubt (see inDubbio) and the doubts it left.
    std::vector<std::pair<std::vector<qsizetype>, std::vector<std::pair<qsizetype, qsizetype>>>> dubbi_;
    qsizetype dubbioDa_ = -Ritorno; // where a print started again without a heading last put a run in doubt
    int riprese_ = 0; // the current run's lines compared as a print started again
    // A print is started again a few times at most (see ripresa).
    static constexpr int RipreseMassime = 16;
};

bool Propria(const QList<RecordCronometro> &record, const std::vector<qsizetype> &originale,
             qsizetype i)
{
    return Intera(record[i]) && originale[size_t(i)] < 0;
}

} // namespace

bool OrariQuasiUguali(const QString &a, const QString &b)
{
    if (a.size() != b.size()) return false;
    int diverse = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diverse += a[i] != b[i];
    return diverse <= 1;
}

CopieMemoria CopieDellaMemoria(const QList<RecordCronometro> &record)
{
    CopieMemoria copie = RicercaCopie(record).esegui();
    copie.dubbia.assign(size_t(record.size()), false);
    const Marche marche = RigheMarcate(record, copie.originale);
    for (qsizetype i = 0; i < record.size(); ++i) {
        if (CopiaCambiataMarcata(record, copie.originale, marche, i)) {
            CopiaCambiata(copie, i);
            continue;
        }
        copie.dubbia[size_t(i)] = Dubbia(record, copie.originale, i);
    }
    return copie;
}

CopieMemoria CopieDubbieContate(const QList<RecordCronometro> &record, CopieMemoria copie, int pressostati)
{
    QHash<int, int> righe;
    for (qsizetype i = 0; i < record.size(); ++i)
        if (record[i].leggibile && copie.originale[size_t(i)] < 0) ++righe[NumeroEquipaggioRicevuto(record[i].numero)];
    for (qsizetype i = 0; i < record.size(); ++i) {
        if (!copie.dubbia[size_t(i)]) continue;
        int &sue = righe[NumeroEquipaggioRicevuto(record[i].numero)];
        const bool indietro = Indietro(record[i - 1], record[i]);
        // In order on a crew short, the crew's next passage is as likely: a crew exact to the
        // hundredth through a test of a few seconds.
        if (sue - 1 < pressostati) {
            copie.dubbia[size_t(i)] = indietro;
            continue;
        }
        copie.dubbia[size_t(i)] = false;
        // Out of order, the order says which of the crew's lines is the one too many.
        if (indietro) continue;
        --sue;
        CopiaCambiata(copie, i);
    }
    return copie;
}

CopieMemoria CopieDiTempiImpossibili(const QList<RecordCronometro> &record, CopieMemoria copie,
                                     const std::vector<int> &numeri, const std::vector<int> &imposti,
                                     const std::vector<bool> &fuoriOrdine)
{
    // Faster than a quarter of the imposed time: beyond any crew.
    constexpr qint64 Frazione = 4;
    // Each crew's own lines, in the order its count takes them: the k-th at switch k.
    QHash<int, std::vector<qsizetype>> proprie;
    for (qsizetype i = 0; i < record.size(); ++i)
        if (const int num = numeri[size_t(i)]; record[i].leggibile && copie.originale[size_t(i)] < 0 && num > 0)
            proprie[num].push_back(i);
    for (const std::vector<qsizetype> &sue : std::as_const(proprie)) {
        const size_t m = sue.size();
        // The elapsed time of the test whose arrival is switch k, driven from the crew's line a
        // to its line b; none where either time is not whole, or switch k is no test's arrival
        // with an imposed time.
        const auto netto = [&](size_t k, size_t a, size_t b) -> std::optional<qint64> {
            if (k >= imposti.size() || imposti[k] <= 0 || b >= m) return std::nullopt;
            const RecordCronometro &start = record[sue[a]], &arrivo = record[sue[b]];
            if (!Intera(start) || !Intera(arrivo)) return std::nullopt;
            return Passo(OrarioInCentesimi(start.orario), OrarioInCentesimi(arrivo.orario));
        };
        const auto possibile = [&](size_t k, size_t a, size_t b) {
            const auto n = netto(k, a, b);
            return !n || *n * Frazione >= imposti[k];
        };
        // prima[q]: every test between the first q lines possible as counted; dopo[q]: every
        // test from line q on possible with those lines one switch back (one line before taken
        // as a copy).
        std::vector<bool> prima(m + 1, true), dopo(m + 2, true);
        bool indietro = false; // an arrival before its start
        for (size_t q = 1; q <= m; ++q) {
            prima[q] = prima[q - 1] && (q < 2 || possibile(q - 1, q - 2, q - 1));
            if (const auto n = q < 2 ? std::nullopt : netto(q - 1, q - 2, q - 1); n && *n <= 0) indietro = true;
        }
        if (prima[m]) continue;
        // The arrival of the first test no crew drives: the count slid at that line or before it.
        const size_t primaImpossibile = size_t(std::find(prima.cbegin(), prima.cend(), false) - prima.cbegin()) - 1;
        for (size_t q = m; q-- > 0;) dopo[q] = dopo[q + 1] && possibile(q, q, q + 1);
        // The crew has lost count. A line a character off (or the same as) the crew's line just
        // before it may be that line sent again: where dropping exactly one such line makes every
        // test possible, and the line after it does not repeat that line as well (sent again
        // twice, the count would still be in question), that line is the copy.
        const auto ripete = [&](size_t a, size_t b) {
            const RecordCronometro &p = record[sue[a]], &r = record[sue[b]];
            return Intera(p) && Intera(r) && p.numero == r.numero && StessoResto(p, r)
                   && (p.orario == r.orario || OrariQuasiUguali(p.orario, r.orario));
        };
        std::vector<size_t> sospette, sanano;
        bool ancora = false;
        for (size_t c = 1; c < m; ++c) {
            if (!ripete(c - 1, c)) continue;
            sospette.push_back(c);
            if (prima[c] && possibile(c, c - 1, c + 1) && dopo[c + 1]) {
                sanano.push_back(c);
                ancora = ancora || (c + 1 < m && ripete(c - 1, c + 1));
            }
        }
        if (sanano.size() == 1 && !ancora) {
            const size_t c = sanano.front();
            const qsizetype i = sue[c], j = sue[c - 1];
            copie.originale[size_t(i)] = j;
            copie.dubbia[size_t(i)] = false;
            // A copy a character off puts the time of its line in doubt too, unless the order
            // of the memory already says which of the two was changed.
            if (record[i].orario != record[j].orario && !(fuoriOrdine[size_t(i)] && !fuoriOrdine[size_t(j)]))
                copie.cambiata[size_t(j)] = true;
            continue;
        }
        // Otherwise the count may have slid from the first line that may be a copy, if it comes
        // before the first impossible test, and the crew's times are in doubt from there, never
        // placed on a slid switch. Where no such line comes first, an arrival before its start
        // says the count slid, from where nothing tells; a test merely fast is the crew's time to
        // judge.
        const qsizetype da = !sanano.empty()                                           ? sue[sanano.front()]
                             : !sospette.empty() && sospette.front() <= primaImpossibile ? sue[sospette.front()]
                             : indietro                                                  ? sue.front()
                                                                                         : -1;
        if (da >= 0) copie.incerte.push_back({da, da});
    }
    return copie;
}

QList<RecordCronometro> MemoriaRicomposta(const QList<RecordCronometro> &ricevuti,
                                          const CopieMemoria &copie)
{
    QList<RecordCronometro> record = ricevuti;
    for (qsizetype j = 0; j < record.size(); ++j)
        if (const qsizetype copia = copie.sostituto[size_t(j)]; copia >= 0) {
            const bool nuovaSerie = record[j].nuovaSerie;
            const QString letto = record[j].orarioLetto;
            record[j] = ricevuti[copia];
            record[j].nuovaSerie = nuovaSerie;
            if (!letto.isEmpty() && letto != record[j].orario) record[j].valido = false;
        }
    for (qsizetype j = 0; j < record.size(); ++j)
        if (copie.cambiata[size_t(j)]) record[j].valido = false;
    return record;
}

namespace {

// The crews begun in a run of the memory so far, with the number at the first switch only: each
// one's place in the run's order, how many lines it has given and whether its number began a
// second stretch of them, and the crew the last line was.
class AvviiDellaSerie {
public:
    struct Avviato {
        int ordine = 0;
        int righe = 0;
        bool dueVolte = false;
    };

    // A line numbered numero (0 none): a crew's first, the crew's before it, or a crew's again.
    void conta(int numero)
    {
        if (numero != 0 && numero != corrente_) {
            if (const auto a = avviati_.find(numero); a == avviati_.end())
                avviati_.insert(numero, {int(avviati_.size()), 0, false});
            else if (!a->dueVolte) {
                togli(a->righe);
                a->dueVolte = true;
            }
        }
        if (numero != 0) corrente_ = numero;
        const auto a = avviati_.find(corrente_);
        if (a == avviati_.end()) return;
        if (a->dueVolte) {
            ++a->righe;
            return;
        }
        togli(a->righe);
        ++perConto_[++a->righe];
    }
    const Avviato *avviato(int numero) const
    {
        const auto a = avviati_.constFind(numero);
        return a == avviati_.cend() ? nullptr : &*a;
    }
    int corrente() const { return corrente_; }
    // The run's count of lines: the most a crew begun once gave. A crew that retired gave fewer;
    // one with more lines than the others without its number again (a copy no pair proved, a
    // crew typed again that finished twice) raises it above every other crew's.
    int conto() const { return perConto_.empty() ? 0 : perConto_.rbegin()->first; }
    // A new run: the crew goes on being the last line's.
    void ricomincia()
    {
        avviati_.clear();
        perConto_.clear();
    }

private:
    void togli(int righe)
    {
        if (const auto c = perConto_.find(righe); c != perConto_.end() && --c->second == 0) perConto_.erase(c);
    }

    QHash<int, Avviato> avviati_;
    std::map<int, int> perConto_; // crews begun once, by count of lines
    int corrente_ = 0;
};

} // namespace

std::vector<int> SerieDellaMemoria(const QList<RecordCronometro> &record,
                                   const std::vector<qsizetype> &originale, bool soloPrimo)
{
    std::vector<bool> giorno(size_t(record.size()), false);
    std::vector<qsizetype> righe;
    std::vector<int> centesimi;
    // A line after the step that repeats one before it, whole or a character off, is a block
    // sent again that no pair proved: no day.
    const auto ripete = [&](size_t p) {
        for (size_t q = p; q-- > 0 && q + size_t(Ritorno) >= p;)
            if (Accordano(record[righe[q]], record[righe[p]]) != Accordo::Nessuno) return true;
        return false;
    };
    // With numbers at the first switch only, a crew's number on a line that does not follow its
    // own lines begins it. Two crews begun earlier in the run beginning again in the ordered
    // stretch after a step back are no time changed: a second day, the step however short.
    const auto numero = [&](size_t q) { return NumeroEquipaggioRicevuto(record[righe[q]].numero); };
    const auto ripresi = [&](size_t p, const AvviiDellaSerie &avvii) {
        int quanti = 0, corrente = avvii.corrente();
        for (size_t q = p; q < centesimi.size() && (q == p || Passo(centesimi[q - 1], centesimi[q]) >= 0); ++q)
            if (const int n = numero(q); n != 0 && n != corrente) {
                if (avvii.avviato(n) && ++quanti == 2) return true;
                corrente = n;
            }
        return false;
    };
    // A second day need not begin earlier in the day than the first ended, and then no time
    // steps back: its crews begin again as the run began them. Two crews in a row, each having
    // given the run's count of lines (a crew that finished the day, not one that retired or
    // started again), begin again in the run's order in an ordered stretch: a second day, unless
    // the first line repeats one before it (a print started again that no pair proved). One
    // crew's number again is its restart or a number changed, and a crew not begun before
    // between them no day's beginning.
    const auto ricomincia = [&](size_t p, const AvviiDellaSerie &avvii) {
        const int n = numero(p);
        if (n == 0) return false;
        // A crew whose number began two stretches before is passed over: its count says nothing.
        const auto passato = [&](int m) {
            const AvviiDellaSerie::Avviato *a = avvii.avviato(m);
            return m == 0 || m == n || (a && a->dueVolte);
        };
        size_t q = p + 1;
        for (; q < centesimi.size() && passato(numero(q)); ++q)
            if (Passo(centesimi[q - 1], centesimi[q]) < 0) return false;
        if (q == centesimi.size() || Passo(centesimi[q - 1], centesimi[q]) < 0) return false;
        const int conto = avvii.conto();
        const auto finito = [conto](const AvviiDellaSerie::Avviato *a) {
            return a && !a->dueVolte && a->righe == conto;
        };
        const AvviiDellaSerie::Avviato *primo = avvii.avviato(n), *secondo = avvii.avviato(numero(q));
        return finito(primo) && finito(secondo) && secondo->ordine > primo->ordine;
    };
    const auto chiudi = [&] {
        AvviiDellaSerie avvii;
        for (size_t p = 0; p < centesimi.size(); ++p) {
            if (p > 0
                && (NuovoGiorno(centesimi, p, true)
                    || (soloPrimo && PassoIndietro(centesimi, p, true) && ripresi(p, avvii))
                    || (soloPrimo && ricomincia(p, avvii)))
                && !ripete(p)) {
                giorno[size_t(righe[p])] = true;
                avvii.ricomincia();
            }
            avvii.conta(numero(p));
        }
        righe.clear();
        centesimi.clear();
    };
    // Over the memory as its prints make it up: a heading that prints it again (its first line
    // a copy) begins no stretch, and the lines a print stopped and started again goes on with
    // follow the first print's, a day begun at its end included.
    for (qsizetype i = 0; i < record.size(); ++i) {
        if (NuovaSerie(record, originale, i)) chiudi();
        if (!Propria(record, originale, i)) continue;
        righe.push_back(i);
        centesimi.push_back(OrarioInCentesimi(record[i].orario));
    }
    chiudi();
    std::vector<int> serie(size_t(record.size()), 0);
    int corrente = 0;
    for (qsizetype i = 0; i < record.size(); ++i) {
        if (i > 0 && (NuovaSerie(record, originale, i) || giorno[size_t(i)])) ++corrente;
        serie[size_t(i)] = corrente;
    }
    return serie;
}

std::vector<bool> TempiFuoriOrdine(const QList<RecordCronometro> &record,
                                   const std::vector<qsizetype> &originale,
                                   const std::vector<int> &serie)
{
    std::vector<bool> fuori(size_t(record.size()), false);
    std::vector<qsizetype> righe;
    std::vector<int> centesimi;
    const auto chiudi = [&] {
        const std::vector<bool> f = FuoriOrdine(Srotolati(centesimi));
        for (size_t k = 0; k < righe.size(); ++k) fuori[size_t(righe[k])] = f[k];
        righe.clear();
        centesimi.clear();
    };
    for (qsizetype i = 0; i < record.size(); ++i) {
        if (!righe.empty() && serie[size_t(i)] != serie[size_t(righe.back())]) chiudi();
        if (!Propria(record, originale, i)) continue;
        righe.push_back(i);
        centesimi.push_back(OrarioInCentesimi(record[i].orario));
    }
    chiudi();
    return fuori;
}

bool NumeratoOgniRiga(const QList<RecordCronometro> &record, const std::vector<qsizetype> &originale)
{
    QSet<int> numeri;
    qsizetype righe = 0;
    for (qsizetype i = 0; i < record.size(); ++i) {
        if (!record[i].leggibile || originale[size_t(i)] >= 0) continue;
        const int num = NumeroEquipaggioRicevuto(record[i].numero);
        if (num == 0) return false;
        numeri.insert(num);
        ++righe;
    }
    return righe > numeri.size();
}
