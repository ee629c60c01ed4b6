#include "reports/schede.h"

#include "platform/cursore.h"
#include "scoring/classifiche.h"
#include "scoring/costruzione_classifiche.h"
#include "scoring/letture.h"
#include "scoring/punteggio_manifestazione.h"
#include "scoring/schede_costruite.h"
#include "shell/db.h"
#include "shell/valori_letti.h"

#include <QHash>
#include <algorithm>
#include <cstdlib>

namespace {

// One row of Classifica as a run left it, with the crew it is: a place goes to the crew by its
// key, never by its number, which may be any value the crew's row holds.
struct Posto {
    qint32 gru;
    qint32 idEqu;
    QVariant pos;
};
using Copia = std::vector<Posto>;

// A silent run of the whole event, without the vehicle-year check, and the table it left, in
// place order.
std::optional<Copia> classifica(LetturaCondivisa &lettura, qint16 filtroASI)
{
    if (!GeneraClassifica(lettura, filtroASI, 0, QString(), false, true, false, true)) return std::nullopt;
    Copia copia;
    QSqlQuery q = db::esegui(QStringLiteral("SELECT Gru, IDEqu_FK, Pos FROM Classifica ORDER BY Pos, IDCla"));
    while (q.next())
        copia.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2)});
    return copia;
}

// Each crew's place as the run wrote it, by crew key.
QHash<qint32, QVariant> posizioni(const Copia &copia)
{
    QHash<qint32, QVariant> out;
    out.reserve(qsizetype(copia.size()));
    for (const Posto &p : copia)
        if (!out.contains(p.idEqu)) out.insert(p.idEqu, p.pos.isNull() ? QVariant() : QVariant(p.pos.toString()));
    return out;
}

// Each crew's rank among the crews of its group in the overall run (crews without a group rank
// among themselves): the overall places taken in their order, so a group's ranks break ties as
// the builder did and agree with the group's own classification; no total is compared again.
QHash<std::pair<qint32, qint32>, QVariant> posizioniNeiGruppi(const Copia &assoluta)
{
    QHash<qint32, int> contati; // by group
    QHash<std::pair<qint32, qint32>, QVariant> out; // by group and crew key
    out.reserve(qsizetype(assoluta.size()));
    for (const Posto &p : assoluta) {
        const int rango = ++contati[p.gru];
        if (!out.contains({p.gru, p.idEqu})) out.insert({p.gru, p.idEqu}, QString::number(rango));
    }
    return out;
}

struct Equipaggio {
    qint32 idEqu;
    QVariant numero; // as Schede holds it
    QString con, nav, vei;
    qint32 idGru;
    bool asi, esc;
    QVariant cil, ann;
};

std::vector<Equipaggio> leggiEquipaggi(const OpzioniSchede &o)
{
    QString sql = QStringLiteral(
        "SELECT IDEqu, Num, ifnull(Cog,'') || ' ' || ifnull(Nom,''), "
        "ifnull(CogNav,'') || ' ' || ifnull(NomNav,''), ifnull(Mar,'') || ' ' || ifnull([Mod],''), "
        "IDGru_FK, Omo, Esc, Cil, Ann FROM Equipaggi WHERE IDMan_FK=?");
    QVariantList valori = {IDManCorrente};
    if (o.filtro == FiltroSchede::SoloASI) sql += QStringLiteral(" AND (trim(Omo)<>'' AND NOT Omo IS NULL)");
    if (o.filtro == FiltroSchede::SoloNonASI) sql += QStringLiteral(" AND (trim(Omo)='' OR Omo IS NULL)");
    if (o.numeri) {
        sql += QStringLiteral(" AND Num>=? AND Num<=?");
        valori << o.numeri->first << o.numeri->second;
    }
    QSqlQuery q = db::esegui(sql + QStringLiteral(" ORDER BY Num, IDEqu"), valori);
    std::vector<Equipaggio> out;
    while (q.next())
        out.push_back({q.value(0).toInt(), SchedeCostruite::NumeroLetto(q.value(1)),
                       q.value(2).toString(),
                       q.value(3).toString(), q.value(4).toString(), q.value(5).toInt(),
                       !q.value(6).toString().trimmed().isEmpty(), q.value(7).toInt() != 0,
                       q.value(8), q.value(9)});
    // The cards come in the order a read of Schede gives, whatever the numbers hold.
    std::stable_sort(out.begin(), out.end(), [](const Equipaggio &a, const Equipaggio &b) {
        return db::ConfrontaValori(a.numero, b.numero) < 0;
    });
    return out;
}

void avvisa(const AvvisiSchede &a, const char *stato)
{
    if (a.stato) a.stato(QString::fromUtf8(stato));
}

} // namespace

bool PopolaSchede(const OpzioniSchede &opzioni, const AvvisiSchede &avvisi)
{
    LetturaCondivisa propria;
    return PopolaSchede(propria, opzioni, avvisi);
}

bool PopolaSchede(LetturaCondivisa &lettura, const OpzioniSchede &opzioni, const AvvisiSchede &avvisi)
{
    const std::shared_ptr<const SchedeCostruite> schede = CostruisciSchede(lettura, opzioni, avvisi);
    return schede && ScriviTabellaSchede(*schede, avvisi);
}

bool ScriviTabellaSchede(const SchedeCostruite &schede, const AvvisiSchede &avvisi)
{
    if (schede.giaNellaTabella()) return true;
    CursoreAttesa clessidra;
    const bool scritte = classifiche::Intrappola([&] {
        schede.scriviTabella(Conn(), avvisi.riga);
        return true;
    });
    // Every statement of the build is gone: the connections can be renewed for the readers.
    if (scritte) RiapriDatabase();
    return scritte;
}

std::shared_ptr<const SchedeCostruite> CostruisciSchede(const OpzioniSchede &opzioni, const AvvisiSchede &avvisi)
{
    LetturaCondivisa propria;
    propria.conTestiDelleSchede();
    return CostruisciSchede(propria, opzioni, avvisi);
}

std::shared_ptr<const SchedeCostruite> CostruisciSchede(LetturaCondivisa &lettura, const OpzioniSchede &opzioni,
                                                        const AvvisiSchede &avvisi)
{
    CursoreAttesa clessidra;
    // The overall run gives both the overall places and the ranks within each group.
    avvisa(avvisi, "Generazione Classifica Assoluta");
    const std::optional<Copia> assoluta = classifica(lettura, 0);
    if (!assoluta) return nullptr;
    avvisa(avvisi, "Generazione Classifiche Raggruppamenti");
    avvisa(avvisi, "Generazione Classifica ASI");
    const std::optional<Copia> asi = classifica(lettura, 1);
    if (!asi) return nullptr;
    avvisa(avvisi, "Generazione Classifica NON ASI");
    const std::optional<Copia> nonAsi = classifica(lettura, 2);
    if (!nonAsi) return nullptr;

    std::shared_ptr<SchedeCostruite> costruite;
    const bool fatte = classifiche::Intrappola([&] {
        const std::vector<Equipaggio> equipaggi = leggiEquipaggi(opzioni);
        avvisa(avvisi, "Recupero Dati Manifestazione");
        const PunteggioManifestazione &m = lettura.di(IDManCorrente);
        const ParametriPunteggio &par = m.parametri();
        avvisa(avvisi, "Recupero Dati Prove");
        const int nProve = int(m.prove().size());
        if (!par.difetto.isEmpty() && !equipaggi.empty() && nProve > 0)
            throw db::Errore(par.numeroDifetto, par.difetto);

        QList<std::pair<QVariant, QVariant>> prove; // name, imposed time as stored
        QSqlQuery q = db::esegui(
            QStringLiteral("SELECT Nom, Tem FROM Prove WHERE IDMan_FK=? ORDER BY IDPro"), {IDManCorrente});
        while (q.next()) prove.append({q.value(0), q.value(1)});

        QHash<qint32, int> indice;
        for (size_t i = 0; i < m.equipaggi().size(); ++i) indice.insert(m.equipaggi()[i].idEqu, int(i));

        // The first record of each crew and test, as stored (of the event's crews and tests only):
        // kept by the reading when it was asked to, else read here, packed in one slot per crew
        // and test of the reading (a card looks up every one of them). Each crew's row is its own
        // block, handed back once its card is built.
        using Rilevato = SchedeCostruite::Rilevato;
        const bool dallaLettura = m.testi() && m.testi()->prove() == 0 && m.testi()->equipaggi() == 0;
        costruite = dallaLettura ? m.testi() : std::make_shared<SchedeCostruite>();
        std::vector<std::vector<Rilevato>> rilevamenti(dallaLettura ? 0 : m.equipaggi().size());
        if (!dallaLettura) {
            std::vector<bool> letto(m.equipaggi().size() * size_t(nProve), false);
            db::LetturaDiretta righe = LeggiRilevamentiManifestazione(
                IDManCorrente, QStringLiteral("IDEqu_FK, IDPro_FK, TPar, TArr, PenAgg"));
            while (righe.next()) {
                // A reference that is no whole number is no record of the event, as for the scoring.
                const int em = indice.value(righe.chiave(0).value_or(0), -1);
                const int p = m.indiceProva(righe.chiave(1).value_or(0));
                if (em < 0 || p < 0) continue;
                const size_t i = size_t(em) * size_t(nProve) + size_t(p);
                if (letto[i]) continue;
                letto[i] = true;
                std::vector<Rilevato> &riga = rilevamenti[size_t(em)];
                if (riga.empty()) riga.resize(size_t(nProve), SchedeCostruite::nessuno());
                riga[size_t(p)] = costruite->leggi(righe, 2);
            }
        }

        // Groups by key alone, whichever event they belong to.
        QHash<qint32, std::pair<QVariant, QVariant>> gruppi; // name, factor
        q = db::esegui(QStringLiteral("SELECT IDGru, Nom, Fat FROM Raggruppamenti WHERE IDGru IN "
                                      "(SELECT IDGru_FK FROM Equipaggi WHERE IDMan_FK=?)"),
                       {IDManCorrente});
        while (q.next()) gruppi.insert(q.value(0).toInt(), {q.value(1), q.value(2)});

        const QHash<qint32, QVariant> posAssolute = posizioni(*assoluta), posAsi = posizioni(*asi),
                                       posNonAsi = posizioni(*nonAsi);
        const auto posGruppi = posizioniNeiGruppi(*assoluta);

        // A card's rows are the tests its total and places count: a test not yet run or
        // cancelled is on no card.
        const std::vector<int> contate = m.proveContate(QString()).prove;
        for (int p : contate)
            costruite->aggiungiProva({prove.at(p).first, m.prove()[size_t(p)].idPro, prove.at(p).second});
        costruite->riserva(qsizetype(equipaggi.size()));
        const Rilevato nessuno = SchedeCostruite::nessuno();
        for (const Equipaggio &e : equipaggi) {
            const int em = indice.value(e.idEqu, -1);
            if (em < 0) throw db::Errore(errore_punteggio::RigaMancante, QStringLiteral("Equipaggio non trovato"));
            const bool fatAnnAtt = par.fatAnn || (par.fatNoASI && !e.asi);
            QVariant fatAnn = 0.0;
            if (par.fatNoASI && !e.asi) fatAnn = par.numFatNoASI;
            else if (par.fatAnn) fatAnn = e.ann.isNull() ? QVariant() : QVariant((e.ann.toDouble() - 1900) / 100 + 1);

            QVariant posAss, posGru, posAsiNonAsi;
            if (opzioni.posizioni) {
                if (e.esc) {
                    posAss = posGru = posAsiNonAsi = QStringLiteral("ESC");
                } else {
                    posAss = posAssolute.value(e.idEqu);
                    posGru = posGruppi.value({e.idGru, e.idEqu});
                    posAsiNonAsi = (e.asi ? posAsi : posNonAsi).value(e.idEqu);
                }
            }
            const auto gruppo = gruppi.constFind(e.idGru);
            const bool conGruppo = e.idGru != 0 && gruppo != gruppi.constEnd();
            costruite->aggiungiEquipaggio({e.numero, e.con, e.nav, e.vei, e.idGru, fatAnnAtt, e.asi, posAss, posGru,
                                           posAsiNonAsi, e.cil, e.ann, fatAnn,
                                           conGruppo ? gruppo->second : QVariant(0.0),
                                           conGruppo ? gruppo->first : QVariant()});
            const std::vector<Rilevato> riga = dallaLettura ? std::vector<Rilevato>() : std::move(rilevamenti[size_t(em)]);
            for (int p : contate) {
                const Rilevato *letto = dallaLettura ? m.rilevato(em, p) : riga.empty() ? nullptr : &riga[size_t(p)];
                const Rilevato &r = letto ? *letto : nessuno;
                const Centesimi trascorso = DifferenzaOrari(costruite->orario(r.tArr), costruite->orario(r.tPar));
                costruite->aggiungiRiga(r, trascorso, std::abs(m.prove()[size_t(p)].imposto - trascorso),
                                        m.penalitaProva(em, p, true));
            }
        }
        return true;
    });
    if (!fatte) return nullptr;
    return costruite;
}
