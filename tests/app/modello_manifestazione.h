#pragma once
// The event as the operator made it, and its results worked out from the scoring rules alone: no
// call into the program's scoring. What the sessions do to the database they also do here; after
// each step every output must show what this model says.
//
// The rules, as a timekeeper states them:
// - a test's penalty: the deviation of the elapsed time (arrival minus start, the shorter way
//   across midnight; a missing time counts as midnight) from the imposed time, in units of the
//   precision of the test's kind for the crew's class, times the points of a unit; the fixed
//   penalty instead when a time is missing and the event asks for it; never above the cap;
// - a crew's total over the tests done: the sum of its penalties times its coefficient (the
//   vehicle-year factor or the fixed non-ASI one, times its group's factor), plus its additional
//   penalties; an excluded crew is out, last;
// - places are never shared: totals equal as their text reads (fifteen digits) go the older
//   vehicle first, a crew without a year first of all, then in the order the crews were entered;
// - a team's total is the sum of its crews' totals, teams equal on it go in the order they were
//   entered; a crew's rank in its group is its order among the group's crews in the overall
//   classification.
//
// Times are carried along the chain of time controls as the time sheet carries them: an arrival at
// a control is the start of the next chained control, a start typed at a chained control the
// arrival at the control before. A restart of some crews at a chained control breaks the chain for
// those crews only.

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace modello {

constexpr double Esclusione = 999999999;
constexpr int Giorno = 24 * 3600 * 100;

enum Tipo { PA = 0, CO = 2 };

struct Prova {
    qint32 id = 0;
    QString nome;
    Tipo tipo = PA;
    QString tem; // hh:mm:ss
    bool concatenata = false;
    bool svolta = false;
};

struct Tempi {
    QString par, arr; // "" for none
    double penAgg = 0;
};

struct Gruppo {
    qint32 id = 0;
    QString nome;
    double fat = 1;
    int da = 0, a = 0;
};

struct Squadra {
    qint32 id = 0;
    QString nome;
};

struct Equipaggio {
    qint32 id = 0;
    int num = 0;
    QString cog;
    std::optional<int> anno;
    bool asi = false;
    qint32 idGru = 0, idSqu = 0;
    bool esc = false;
    std::vector<Tempi> tempi;       // one per test, running order
    std::set<int> catenaSpezzata;   // tests whose chain a restart broke for this crew
};

struct Regole {
    // [0] the ASI set, [1] the non-ASI set; by kind PA, (PM), CO.
    QString pre[2][3];
    int uni[2][3] = {};
    int penMax[2] = {};
    bool penMaxAtt = false;
    bool penProNonSvo = false;
    int numPenProNonSvo = 0;
    bool asiENonAsi = false;
    bool fatAnn = false;
    bool fatNoASI = false;
    int numFatNoASI = 0;
    bool autoEsc = false;
};

inline int centesimi(const QString &t)
{
    // hh:mm:ss:cc: hours, minutes and seconds in sixties, then hundredths.
    const QStringList p = t.split(QLatin1Char(':'));
    return ((p.value(0).toInt() * 60 + p.value(1).toInt()) * 60 + p.value(2).toInt()) * 100 + p.value(3).toInt();
}

inline QString testo(int cs)
{
    cs = ((cs % Giorno) + Giorno) % Giorno;
    return QString::asprintf("%02d:%02d:%02d:%02d", cs / 360000, cs / 6000 % 60, cs / 100 % 60, cs % 100);
}

// The distance between two times of day, the shorter way round the clock.
inline int distanza(int a, int b)
{
    const int d = std::abs(a - b) % Giorno;
    return std::min(d, Giorno - d);
}

inline QString taglia(const QString &t, const QString &codice)
{
    if (t.isEmpty()) return t;
    if (codice == QLatin1String("MIN")) return t.left(6) + QLatin1String("00:00");
    if (codice == QLatin1String("SEC")) return t.left(9) + QLatin1String("00");
    if (codice == QLatin1String("DEC")) return t.left(10) + QLatin1String("0");
    return t;
}

// A total as its text of fifteen digits reads back.
inline double confrontabile(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return std::strtod(buf, nullptr);
}

struct Manifestazione {
    Regole r;
    std::vector<Prova> prove;
    std::vector<Equipaggio> equipaggi; // in the order they were entered
    std::vector<Gruppo> gruppi;
    std::vector<Squadra> squadre;

    int insieme(const Equipaggio &e) const { return e.asi || !r.asiENonAsi ? 0 : 1; }
    QString precisione(const Equipaggio &e, int p) const { return r.pre[insieme(e)][prove[size_t(p)].tipo]; }

    double penalita(const Equipaggio &e, int p) const
    {
        const Prova &prova = prove[size_t(p)];
        const Tempi &t = e.tempi[size_t(p)];
        const bool manca = t.par.isEmpty() || t.arr.isEmpty();
        if (r.penProNonSvo && manca) return r.numPenProNonSvo;
        const int trascorso = distanza(t.arr.isEmpty() ? 0 : centesimi(t.arr), t.par.isEmpty() ? 0 : centesimi(t.par));
        const int scarto = std::abs(centesimi(prova.tem + QLatin1String(":00")) - trascorso);
        const int s = insieme(e);
        const int punti = r.uni[s][prova.tipo];
        const QString codice = r.pre[s][prova.tipo];
        double pen = 0;
        if (codice == QLatin1String("CEN")) pen = double(punti * scarto);
        else if (codice == QLatin1String("DEC")) pen = double(scarto) / 10 * punti;
        else if (codice == QLatin1String("SEC")) pen = double(scarto) / 100 * punti;
        else if (codice == QLatin1String("MIN")) pen = double(scarto) / 6000 * punti;
        if (r.penMaxAtt && pen > r.penMax[s]) pen = r.penMax[s];
        return pen;
    }

    // Imposed minus elapsed, missing times as midnight: the SMS's deviation.
    int scarto(const Equipaggio &e, int p) const
    {
        const Tempi &t = e.tempi[size_t(p)];
        const int trascorso = distanza(t.arr.isEmpty() ? 0 : centesimi(t.arr), t.par.isEmpty() ? 0 : centesimi(t.par));
        return centesimi(prove[size_t(p)].tem + QLatin1String(":00")) - trascorso;
    }

    double coefficiente(const Equipaggio &e) const
    {
        double base = 1;
        if (r.fatNoASI && !e.asi) base = r.numFatNoASI;
        else if (r.fatAnn) base = double(e.anno.value_or(0) - 1900) / 100 + 1;
        double fat = 1;
        for (const Gruppo &g : gruppi)
            if (g.id == e.idGru && e.idGru != 0) fat = g.fat == 0 ? 1 : g.fat;
        return base * fat;
    }

    // Over the tests done, in running order.
    double totale(const Equipaggio &e) const
    {
        double s = 0, a = 0;
        for (size_t p = 0; p < prove.size(); ++p) {
            if (!prove[p].svolta) continue;
            s += penalita(e, int(p));
            a += e.tempi[p].penAgg;
        }
        return s * coefficiente(e) + a;
    }

    // What a card adds up: each test's penalty corrected by the crew's factors, plus its additional
    // penalty.
    double totaleScheda(const Equipaggio &e) const
    {
        double t = 0;
        for (size_t p = 0; p < prove.size(); ++p)
            if (prove[p].svolta) t += penalita(e, int(p)) * coefficiente(e) + e.tempi[p].penAgg;
        return t;
    }

    bool completo(const Equipaggio &e) const
    {
        for (size_t p = 0; p < prove.size(); ++p)
            if (prove[p].svolta && (e.tempi[p].par.isEmpty() || e.tempi[p].arr.isEmpty())) return false;
        return true;
    }

    // What a classification build does to the crews when the event excludes missing times: it stays.
    void esclusioneAutomatica()
    {
        if (!r.autoEsc) return;
        for (Equipaggio &e : equipaggi)
            if (!completo(e)) e.esc = true;
    }

    double pen(const Equipaggio &e) const { return e.esc ? Esclusione : totale(e); }

    // The crews chosen, in place order.
    template <typename Scelta>
    std::vector<const Equipaggio *> classifica(Scelta scelta) const
    {
        std::vector<const Equipaggio *> out;
        for (const Equipaggio &e : equipaggi)
            if (scelta(e)) out.push_back(&e);
        std::stable_sort(out.begin(), out.end(), [this](const Equipaggio *a, const Equipaggio *b) {
            const double pa = confrontabile(pen(*a)), pb = confrontabile(pen(*b));
            if (pa != pb) return pa < pb;
            return a->anno.value_or(std::numeric_limits<int>::min()) < b->anno.value_or(std::numeric_limits<int>::min());
        });
        return out;
    }

    struct PostoSquadra {
        const Squadra *squadra;
        double totale;
    };
    std::vector<PostoSquadra> classificaSquadre() const
    {
        std::map<qint32, double> totali;
        for (const Equipaggio &e : equipaggi)
            if (e.idSqu != 0) totali[e.idSqu] += pen(e);
        std::vector<PostoSquadra> out;
        for (const Squadra &s : squadre)
            if (totali.count(s.id)) out.push_back({&s, totali[s.id]});
        std::stable_sort(out.begin(), out.end(), [](const PostoSquadra &a, const PostoSquadra &b) {
            return confrontabile(a.totale) < confrontabile(b.totale);
        });
        return out;
    }

    int indiceProva(qint32 id) const
    {
        for (size_t p = 0; p < prove.size(); ++p)
            if (prove[p].id == id) return int(p);
        return -1;
    }

    // A time written into one side of a test of a crew, carried along the chain as the time sheet
    // carries it (the event's kinds here: time controls chained or not, skill tests never chained).
    void scrivi(Equipaggio &e, int p, bool arrivo, const QString &t)
    {
        const auto metti = [&](int q, bool suArrivo) {
            (suArrivo ? e.tempi[size_t(q)].arr : e.tempi[size_t(q)].par) = taglia(t, precisione(e, q));
        };
        const auto porta = [&](int q, bool suArrivo) {
            if (!suArrivo && e.catenaSpezzata.count(q)) return;
            metti(q, suArrivo);
        };
        metti(p, arrivo);
        const int n = int(prove.size());
        if (arrivo) {
            if (prove[size_t(p)].tipo != CO || p + 1 >= n) return;
            // The next test's start when it is a chained control; past a skill test, the next
            // control's when it is chained.
            for (int q = p + 1; q < n; ++q)
                if (prove[size_t(q)].tipo == CO) {
                    if (prove[size_t(q)].concatenata) porta(q, false);
                    return;
                }
            return;
        }
        if (p == 0 || !prove[size_t(p)].concatenata || prove[size_t(p)].tipo != CO) return;
        for (int q = p - 1; q >= 0; --q)
            if (prove[size_t(q)].tipo == CO) {
                porta(q, true);
                if (prove[size_t(q + 1)].concatenata && q + 1 != p) porta(q + 1, false);
                return;
            }
    }

    // The tests a time at that side is carried to, itself first.
    std::vector<int> destinazioni(int p, bool arrivo) const
    {
        std::vector<int> out{p};
        if (!arrivo || prove[size_t(p)].tipo != CO) return out;
        for (size_t q = size_t(p) + 1; q < prove.size(); ++q)
            if (prove[q].tipo == CO) {
                if (prove[q].concatenata) out.push_back(int(q));
                break;
            }
        return out;
    }
};

} // namespace modello
