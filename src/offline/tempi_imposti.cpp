/*
 * Compares the net time the staged rows would give with the imposed time of the test, and words a
 * warning for those too far apart. ProveImposte loads the tests and their precisions from the
 * database; TempiLontani works on what it is passed and merges the rows by the save's own rule, so
 * it needs them in the order the save would write them.
 */
#include "offline/tempi_imposti.h"

#include "offline/salvataggio.h"
#include "shell/db.h"

#include <QHash>
#include <algorithm>
#include <map>

// In hundredths of a second: cut to the tenth, 12.39 becomes 12.30 and loses 9, the most it can.
Centesimi TaglioPrecisione(Precisione p)
{
    switch (p) {
    case Precisione::Centesimo: return 0;
    case Precisione::Decimo: return 9;
    case Precisione::Secondo: return 99;
    case Precisione::Minuto:
    case Precisione::Nessuna: break;
    }
    return 5999;
}

// 6000 is the minute in hundredths, which gives 6099 for a test timed to the second and 11999 for
// one timed to the minute.
Centesimi DistanzaTempoImposto(Precisione p)
{
    return 6000 + TaglioPrecisione(p);
}

std::vector<ProvaImposta> ProveImposte(qint32 idMan)
{
    const ParametriPunteggio parametri = LeggiParametri(idMan);
    std::vector<ProvaImposta> prove;
    // Nom follows the five columns of ColonneProva, hence its index 5. The order by IDPro matters
    // later: a test's position in the result serves as its running order.
    QSqlQuery q = db::esegui(
        QStringLiteral("SELECT %1,Nom FROM Prove WHERE IDMan_FK=? ORDER BY IDPro").arg(ColonneProva),
        {idMan});
    while (q.next()) {
        // Read as scoring reads it; one it reads as no time of day ("25:00:00") is none.
        const QString tem = q.value(1).toString();
        ProvaImposta p{ProvaDaRiga(q), q.value(5).toString(),
                       OrarioDelGiorno(tem, ConCentesimi::No) && tem != QLatin1String("00:00:00")};
        // asi indexes the pair as 0 and 1. Altro is kept out of the lookup in pre and gets no
        // precision, which means the widest distance.
        for (const bool asi : {false, true})
            p.precisione[asi] = p.prova.tipo == TipoProva::Altro
                ? Precisione::Nessuna
                : parametri.serie(asi).pre[int(p.prova.tipo)];
        prove.push_back(p);
    }
    return prove;
}

std::vector<TempoLontano> TempiLontani(const std::vector<TempoStaging> &righe,
                                       const std::vector<ProvaImposta> &prove,
                                       const std::vector<EquipaggioScarico> &equipaggi)
{
    // A staged row of a crew carries its key, not its number.
    QHash<qint32, const EquipaggioScarico *> perChiave;
    // The pointers lead into the caller's vector, which stays unchanged for the length of the
    // call.
    for (const EquipaggioScarico &e : equipaggi) perChiave.insert(e.idEqu, &e);
    QHash<qint32, int> ordine; // a test's place in the running order
    for (size_t i = 0; i < prove.size(); ++i) ordine.insert(prove[i].prova.idPro, int(i));
    struct Lati {
        int num = 0;
        bool asi = false;
        QString par, arr;
    };
    // By crew and running order: the order of the warnings.
    std::map<std::pair<qint32, int>, Lati> coppie;
    for (const TempoStaging &r : righe) {
        // A test that is not in the list gives -1 and its row is passed over.
        const int i = ordine.value(r.idPro, -1);
        if (r.idEqu == 0 || i < 0 || !prove[size_t(i)].imposto) continue;
        Lati &l = coppie[{r.idEqu, i}];
        // A crew not found in the list keeps number 0 and is judged by the precision without
        // homologation.
        if (const EquipaggioScarico *e = perChiave.value(r.idEqu)) {
            l.num = e->num;
            l.asi = e->asi;
        }
        // As the save writes them: a blank side leaves the other row's.
        if (const QString t = TempoInAttesa(r.tPar); !t.isEmpty()) l.par = t;
        if (const QString t = TempoInAttesa(r.tArr); !t.isEmpty()) l.arr = t;
    }
    std::vector<TempoLontano> lontani;
    for (const auto &[chiave, l] : coppie) {
        if (l.par.isEmpty() || l.arr.isEmpty()) continue;
        const ProvaImposta &p = prove[size_t(chiave.second)];
        DatiRilevamento ril;
        ril.par = OrarioInCentesimi(l.par);
        ril.arr = OrarioInCentesimi(l.arr);
        ril.haPar = ril.haArr = true;
        // Scarto is the imposed time less the net one, so subtracting it from the imposed time
        // gives the net time back. With 30000 imposed and 39000 net it is -9000: beyond the 6099
        // of the second, so told, but within the 11999 of the minute.
        const Centesimi scarto = Scarto(p.prova, &ril);
        if (std::abs(scarto) > DistanzaTempoImposto(p.precisione[l.asi]))
            lontani.push_back({l.num, chiave.first, p.prova.idPro, p.nom, p.prova.imposto - scarto,
                               p.prova.imposto});
    }
    // The map runs by crew key, which need not follow the crew numbers. A stable sort reorders by
    // number and keeps each crew's tests in running order.
    std::stable_sort(lontani.begin(), lontani.end(),
                     [](const TempoLontano &a, const TempoLontano &b) { return a.num < b.num; });
    return lontani;
}

QString TestoTempiLontani(const std::vector<TempoLontano> &lontani)
{
    if (lontani.empty()) return {};
    QString testo = QStringLiteral("Tempi Netti Lontani Oltre 1 Minuto (Più la Precisione della "
                                   "Prova) dal Tempo Imposto, da Controllare Prima di Salvare:");
    // The net time keeps its hundredths, while the imposed one is cut to the eight characters of
    // hh:mm:ss.
    for (const TempoLontano &t : lontani)
        testo += QStringLiteral("\r\nEq. N. : %1 --> Prova : %2 --> Netto : %3 --> Imposto : %4")
                     .arg(t.num)
                     .arg(t.prova, CentesimiInOrario(t.netto), CentesimiInOrario(t.imposto).left(8));
    return testo;
}
