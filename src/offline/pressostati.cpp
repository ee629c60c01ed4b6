/*
 * Turns a list of tests into the ordered rows of switches a crew meets, each row holding its own
 * start or arrival and up to two further starts given by the same pass. The tests are read from
 * the database in IDPro order, and the rows are built by looking at each test's neighbours. The
 * imposed times and the user's selection are then worked out from row positions, so the order of
 * the rows must not change between these steps.
 */
#include "offline/pressostati.h"

#include "shell/db.h"
#include "shell/tempi.h"

namespace {

const QString PrefissoStart = QStringLiteral("START  -> ");
const QString PrefissoArrivo = QStringLiteral("ARRIVO -> ");

QString Testo(const QString &prefisso, const ProvaElenco &p)
{
    return prefisso + p.tip + QStringLiteral(" - ") + p.nom + QStringLiteral(" - ") + p.tem;
}

RigaPressostato Riga(const ProvaElenco &p, Lato lato)
{
    RigaPressostato r;
    r.testo = Testo(lato == Lato::Start ? PrefissoStart : PrefissoArrivo, p);
    r.propria = {p.idPro, p.tip, lato};
    r.tem = p.tem;
    return r;
}

void Concatena(QString &testo, std::optional<Destinazione> &dest, const ProvaElenco &p)
{
    testo = Testo(PrefissoStart, p);
    dest = Destinazione{p.idPro, p.tip, Lato::Start};
}

} // namespace

// The row's own destination comes first, then the chained starts; conc2 is filled only when conc1
// is.
std::vector<Destinazione> RigaPressostato::destinazioni() const
{
    std::vector<Destinazione> d{propria};
    if (conc1) d.push_back(*conc1);
    if (conc2) d.push_back(*conc2);
    return d;
}

// A chained PA or PM gets no start row, since its start is meant to ride on an earlier arrival. PA
// 1 followed by a chained PA 2 gives three rows: start 1, arrival 1 carrying start 2 in conc1,
// arrival 2.
std::vector<RigaPressostato> CostruisciPressostati(const std::vector<ProvaElenco> &prove)
{
    std::vector<RigaPressostato> righe;
    for (size_t i = 0; i < prove.size(); ++i) {
        const ProvaElenco &p = prove[i];
        const ProvaElenco *prossima = i + 1 < prove.size() ? &prove[i + 1] : nullptr;
        if (p.tip == QLatin1String("PA") || p.tip == QLatin1String("PM")) {
            if (!p.concatenata) righe.push_back(Riga(p, Lato::Start));
            RigaPressostato arrivo = Riga(p, Lato::Arrivo);
            if (p.tip == QLatin1String("PA") && prossima && prossima->concatenata
                && prossima->tip != QLatin1String("CO"))
                Concatena(arrivo.testoConc1, arrivo.conc1, *prossima);
            righe.push_back(arrivo);
        } else if (p.tip == QLatin1String("CO")) {
            RigaPressostato arrivo = Riga(p, Lato::Arrivo);
            if (prossima) {
                const ProvaElenco *co = nullptr;
                // The search stops at the first later CO, chained or not, so an unchained one
                // hides those beyond it. With CO 4, chained PA 5 and chained CO 6, arrival 4
                // carries start 5 in conc1 and start 6 in conc2; were PA 5 unchained, start 6
                // would move to conc1.
                for (size_t k = i + 1; k < prove.size() && !co; ++k)
                    if (prove[k].tip == QLatin1String("CO")) co = &prove[k];
                if (co && !co->concatenata) co = nullptr;
                if (prossima->concatenata) {
                    Concatena(arrivo.testoConc1, arrivo.conc1, *prossima);
                    if (co) Concatena(arrivo.testoConc2, arrivo.conc2, *co);
                } else if (co) {
                    Concatena(arrivo.testoConc1, arrivo.conc1, *co);
                }
            }
            righe.push_back(arrivo);
        }
    }
    return righe;
}

// An arrival has an imposed time only when the row just before it is the start of the same test.
// Starts, chained arrivals and blank times stay 0, and the result keeps one entry per row.
std::vector<int> TempiImpostiDeiPressostati(const std::vector<RigaPressostato> &pressostati)
{
    std::vector<int> imposti(pressostati.size(), 0);
    for (size_t k = 1; k < pressostati.size(); ++k) {
        const Destinazione &prima = pressostati[k - 1].propria, &questa = pressostati[k].propria;
        if (questa.lato == Lato::Arrivo && prima.lato == Lato::Start && prima.idPro == questa.idPro
            && !pressostati[k].tem.trimmed().isEmpty())
            imposti[k] = OrarioInCentesimi(pressostati[k].tem + QStringLiteral(":00"));
    }
    return imposti;
}

std::vector<RigaPressostato> ElencoPressostati(qint32 idMan)
{
    std::vector<ProvaElenco> prove;
    QSqlQuery q = db::esegui(QStringLiteral("SELECT IDPro, Tip, Nom, Tem, ConA FROM Prove "
                                            "WHERE IDMan_FK=? ORDER BY IDPro"),
                             {idMan});
    while (q.next())
        prove.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                         q.value(3).toString(), q.value(4).toLongLong() != 0});
    return CostruisciPressostati(prove);
}

SceltaPressostati ScegliPressostati(const std::vector<RigaPressostato> &righe,
                                    const std::vector<bool> &spuntate)
{
    SceltaPressostati s;
    int precedente = -1;
    for (size_t i = 0; i < righe.size() && i < spuntate.size(); ++i) {
        if (!spuntate[i]) continue;
        // primo is an index into the full list of rows, not into the ticked ones.
        if (precedente < 0) s.primo = int(i);
        else if (int(i) != precedente + 1) s.errore = ErroreScelta::NonConsecutivi;
        precedente = int(i);
        s.pressostati.push_back(righe[i]);
    }
    if (s.pressostati.empty()) s.errore = ErroreScelta::NessunPressostato;
    // A failed choice returns no rows at all, never the part before the gap.
    if (s.errore != ErroreScelta::Nessuno) s.pressostati.clear();
    return s;
}

QString TestoErroreScelta(ErroreScelta errore)
{
    switch (errore) {
    case ErroreScelta::NessunPressostato: return QStringLiteral("Selezionare Almeno un Pressostato");
    case ErroreScelta::NonConsecutivi:
        return QStringLiteral("I Pressostati Selezionati Devono Essere\r\n"
                              "Appartenenti a Prove Consecutive");
    case ErroreScelta::Nessuno: break;
    }
    return {};
}
