#include "event_setup/frmProveSvolte.h"
#include "modello_manifestazione.h"
#include "offline/assegnazione.h"
#include "offline/pressostati.h"
#include "offline/salvataggio.h"
#include "registration/equipaggi.h"
#include "scoring/classifiche.h"
#include "scoring/regole.h"
#include "shell/db.h"
#include "shell/manifestazione.h"
#include "support/costruttore.h"
#include "support/righe_cronometro.h"
#include "timing/foglio_tempi.h"
#include "timing/orari_partenza.h"
#include "timing/penalita_aggiuntive.h"
#include "timing/record_cronometro.h"
#include "uscite_lette.h"

#include <QPushButton>
#include <QRandomGenerator>
#include <QTreeWidget>

// One event, one place for each crew in every output.
//
// pariMerito: two crews tied on their total as it prints, whose sums differ in their last bits
// the other way round from their vehicles' age: every output puts the older vehicle first.
//
// sessioni: seeded operator sessions over small events (crews registered, withdrawn, retired;
// start lists and restarts; times typed, corrected, deleted and downloaded; additional
// penalties; tests marked done and undone), each step made through the program's own commands.
// After every step the board, the team board, the workbook, the site's pages and cards, the
// printed score cards and the SMS texts show the places and totals the model of the event gives
// (modello_manifestazione.h, worked out from the scoring rules alone). Invariant: every output
// counts exactly the tests done, and ranks the crews in one order, the model's. The default run
// holds 500 sessions in rows of 10; TARVO_SESSIONI=N runs N when that is more.
// Every session's event chains a time control to the one before and begins with a restart of some
// crews at it; the others' arrivals at the control before, typed or downloaded afterwards, must
// reach their starts.

namespace {

using modello::Equipaggio;
using modello::Manifestazione;


// A number as an Italian reader reads it.
std::optional<double> numero(const QString &t)
{
    bool ok = false;
    const double v = QLocale(QLocale::Italian, QLocale::Italy).toDouble(t, &ok);
    if (ok) return v;
    return std::nullopt;
}

// A total as an output shows it: the same number, or (decimali) that number brought to so many
// decimals.
bool stessoTotale(const QVariant &letto, double atteso, int decimali = -1)
{
    const std::optional<double> v =
        letto.typeId() == QMetaType::Double ? std::optional<double>(letto.toDouble()) : numero(letto.toString());
    const double scarto = decimali < 0 ? 0 : 0.5 * std::pow(10.0, -decimali);
    return v && std::abs(*v - atteso) <= scarto + 1e-9 * std::max(1.0, std::abs(atteso));
}

// Steps after which some output would show another order if it sorted the stored totals.
int pariMeritoRumorosi = 0;

// The first difference between what the outputs show and what the model says; empty when none.
class Confronto {
public:
    QString errore;
    void controlla(bool ok, const QString &cosa)
    {
        if (!ok && errore.isEmpty()) errore = cosa;
    }
};

QString comeTesto(const QList<uscite::Riga> &righe)
{
    QStringList out;
    for (const uscite::Riga &r : righe) out << r.pos + QLatin1Char('/') + r.num + QLatin1Char('/') + r.pen;
    return out.join(QLatin1String(" | "));
}

// A classification as an output lists it against the model's crews in place order.
void confrontaClassifica(Confronto &c, const QString &uscita, const QList<uscite::Riga> &lette,
                         const std::vector<const Equipaggio *> &attesi, const Manifestazione &m,
                         const QString &esclusa)
{
    QStringList attese;
    for (size_t i = 0; i < attesi.size(); ++i)
        attese << QString::number(i + 1) + QLatin1Char('/') + QString::number(attesi[i]->num);
    QStringList viste;
    bool totali = lette.size() == qsizetype(attesi.size());
    for (qsizetype i = 0; i < lette.size(); ++i) {
        viste << lette.at(i).pos + QLatin1Char('/') + lette.at(i).num;
        if (i < qsizetype(attesi.size()))
            totali = totali
                     && (attesi[size_t(i)]->esc ? lette.at(i).pen == esclusa
                                                : stessoTotale(lette.at(i).pen, m.totale(*attesi[size_t(i)])));
    }
    c.controlla(viste == attese, uscita + QStringLiteral(": ordine ") + comeTesto(lette)
                                     + QStringLiteral(", atteso ") + attese.join(QLatin1String(" | ")));
    c.controlla(totali, uscita + QStringLiteral(": totali ") + comeTesto(lette));
}

// Every output of the current event against the model, after the builds have excluded what the
// event excludes.
QString confrontaUscite(Manifestazione &m, uscite::Installate &inst, const QString &sito)
{
    m.esclusioneAutomatica();
    Confronto c;
    const auto tutti = [](const Equipaggio &) { return true; };
    const std::vector<const Equipaggio *> assoluta = m.classifica(tutti);
    // How often the rule is put to the test: crews tied as their totals print whose sums, sorted
    // as stored, would come the other way round.
    std::vector<const Equipaggio *> grezza = assoluta;
    std::stable_sort(grezza.begin(), grezza.end(), [&m](const Equipaggio *x, const Equipaggio *y) { return m.pen(*x) < m.pen(*y); });
    pariMeritoRumorosi += grezza != assoluta;

    // The board and the team board.
    uscite::comando(QStringLiteral("mnuClasAssoluta"))(nullptr);
    QList<uscite::Riga> righe;
    for (const QStringList &b : uscite::bande(inst.report.ultimo(), {"txtPos", "txtNum", "txtPenCla"}))
        righe.append({b.value(0), b.value(1), b.value(2)});
    confrontaClassifica(c, QStringLiteral("tabellone"), righe, assoluta, m, QStringLiteral("ESC."));

    const std::vector<Manifestazione::PostoSquadra> squadre = m.classificaSquadre();
    QStringList attese, viste;
    for (size_t i = 0; i < squadre.size(); ++i) attese << QString::number(i + 1) + QLatin1Char('/') + squadre[i].squadra->nome;
    const auto totaleSquadra = [](const QString &letto, double atteso) {
        return atteso >= modello::Esclusione ? letto == QLatin1String("ESCLUSA") : stessoTotale(letto, atteso);
    };
    if (!squadre.empty()) {
        uscite::comando(QStringLiteral("mnuClasSquadre"))(nullptr);
        const QList<QStringList> bande = uscite::bande(inst.report.ultimo(), {"txtPos", "txtPenClaSqu", "txtNom"});
        bool totali = bande.size() == qsizetype(squadre.size());
        for (qsizetype i = 0; i < bande.size(); ++i) {
            viste << bande.at(i).value(0) + QLatin1Char('/') + bande.at(i).value(2);
            if (i < qsizetype(squadre.size())) totali = totali && totaleSquadra(bande.at(i).value(1), squadre[size_t(i)].totale);
        }
        c.controlla(viste == attese, QStringLiteral("tabellone squadre: ") + viste.join(" | ") + QStringLiteral(", atteso ")
                                         + attese.join(" | "));
        c.controlla(totali, QStringLiteral("tabellone squadre: totali"));
    }

    // The workbook.
    const qsizetype aperti = inst.aperti.size();
    uscite::comando(QStringLiteral("mnuClasAssolutaExcel"))(nullptr);
    c.controlla(inst.aperti.size() == aperti + 1, QStringLiteral("foglio: non scritto"));
    if (inst.aperti.size() == aperti + 1) {
        const LettoreXlsx x(inst.aperti.constLast());
        for (size_t i = 0; i < assoluta.size(); ++i) {
            const QVariantList r = uscite::rigaFoglio(x, assoluta[i]->cog);
            const bool pen = r.size() > 3
                             && (assoluta[i]->esc ? r.at(3) == QVariant(QStringLiteral("ESCLUSO"))
                                                  : stessoTotale(r.at(3), m.totale(*assoluta[i])));
            c.controlla(r.size() > 3 && r.at(1) == QVariant(double(i + 1)) && pen,
                        QStringLiteral("foglio: %1 al posto %2, pen. %3").arg(assoluta[i]->cog, r.value(1).toString(), r.value(3).toString()));
        }
    }

    // The printed score cards.
    const bool svolte = std::any_of(m.prove.begin(), m.prove.end(), [](const modello::Prova &p) { return p.svolta; });
    const std::vector<const Equipaggio *> asi = m.classifica([](const Equipaggio &e) { return e.asi; });
    const std::vector<const Equipaggio *> nonAsi = m.classifica([](const Equipaggio &e) { return !e.asi; });
    const auto posto = [](const std::vector<const Equipaggio *> &cl, const Equipaggio &e) {
        for (size_t i = 0; i < cl.size(); ++i)
            if (cl[i] == &e) return QString::number(i + 1);
        return QString();
    };
    const auto postoNelGruppo = [&](const Equipaggio &e) {
        int n = 0;
        for (const Equipaggio *a : assoluta) {
            n += a->idGru == e.idGru;
            if (a == &e) return QString::number(n);
        }
        return QString();
    };
    const auto nomeGruppo = [&](const Equipaggio &e) {
        for (const modello::Gruppo &g : m.gruppi)
            if (g.id == e.idGru) return g.nome;
        return QString();
    };
    c.controlla(PopolaSchede({}), QStringLiteral("schede: non costruite"));
    c.controlla(StampaReport("Schede", "", "Schede Individuali", ""), QStringLiteral("schede: non stampate"));
    QMap<QString, QStringList> schede;
    for (const QStringList &b : uscite::bande(inst.report.ultimo(), {"txtCon", "txtPosAss", "txtPosASIoNoASI", "txtClassRaggr", "sumPenCorr"}))
        schede.insert(b.value(0).section(QLatin1Char(' '), 0, 0), b.mid(1));
    c.controlla(schede.size() == (svolte ? qsizetype(m.equipaggi.size()) : 0),
                QStringLiteral("schede: %1 stampate").arg(schede.size()));
    for (const Equipaggio &e : m.equipaggi) {
        if (!svolte) break;
        const QStringList s = schede.value(e.cog);
        const QString ass = e.esc ? QStringLiteral("ESC") : posto(assoluta, e);
        const QString an = e.esc ? QStringLiteral("ESC") : posto(e.asi ? asi : nonAsi, e);
        const QString gr = e.idGru == 0 ? QString() : e.esc ? QStringLiteral("ESC") : postoNelGruppo(e);
        c.controlla(s.size() == 4 && s.at(0) == ass && s.at(1) == an && s.at(2) == gr && stessoTotale(s.at(3), m.totaleScheda(e)),
                    QStringLiteral("scheda stampata di %1: %2, attesi %3 %4 %5 %6")
                        .arg(e.cog, s.join(','), ass, an, gr).arg(m.totaleScheda(e)));
    }

    // The site: its classifications, its teams, its cards.
    c.controlla(uscite::pubblica(sito), QStringLiteral("sito: non pubblicato"));
    const QString files = sito + QLatin1String("/files/");
    confrontaClassifica(c, QStringLiteral("sito assoluta"), uscite::paginaClassifica(files + "assoluta.htm"), assoluta, m,
                        QStringLiteral("ESC."));
    confrontaClassifica(c, QStringLiteral("sito ASI"), uscite::paginaClassifica(files + "asi.htm"), asi, m, QStringLiteral("ESC."));
    confrontaClassifica(c, QStringLiteral("sito NON ASI"), uscite::paginaClassifica(files + "noasi.htm"), nonAsi, m,
                        QStringLiteral("ESC."));
    for (const modello::Gruppo &g : m.gruppi)
        confrontaClassifica(c, QStringLiteral("sito gruppo ") + g.nome,
                            uscite::paginaClassifica(files + QStringLiteral("CR%1.htm").arg(g.id)),
                            m.classifica([&g](const Equipaggio &e) { return e.idGru == g.id; }), m, QStringLiteral("ESC."));
    if (!squadre.empty()) {
        QStringList sito;
        bool totali = true;
        int i = 0;
        for (const QStringList &r : uscite::righeHtml(files + "squadre.htm"))
            if (r.size() == 3 && std::any_of(m.squadre.begin(), m.squadre.end(), [&r](const modello::Squadra &s) { return s.nome == r.at(2); })) {
                sito << r.at(0) + QLatin1Char('/') + r.at(2);
                totali = totali && i < int(squadre.size()) && totaleSquadra(r.at(1), squadre[size_t(i)].totale);
                ++i;
            }
        c.controlla(sito == attese, QStringLiteral("sito squadre: ") + sito.join(" | "));
        c.controlla(totali, QStringLiteral("sito squadre: totali"));
    }
    // With no test done no card has a line, and none is published (as none is printed).
    for (const Equipaggio &e : m.equipaggi) {
        if (!svolte) {
            c.controlla(!QFile::exists(files + NomePaginaScheda(e.num)), QStringLiteral("scheda pubblicata senza prove svolte"));
            continue;
        }
        const uscite::SchedaPubblicata s = uscite::leggiScheda(files + NomePaginaScheda(e.num), nomeGruppo(e));
        const QString ass = e.esc ? QStringLiteral("ESC") : posto(assoluta, e);
        const QString an = e.esc ? QStringLiteral("ESC") : posto(e.asi ? asi : nonAsi, e);
        const QString gr = e.idGru == 0 ? QString() : e.esc ? QStringLiteral("ESC") : postoNelGruppo(e);
        // The page brings the total to three decimals.
        c.controlla(s.assoluta == ass && s.asiNonAsi == an && s.gruppo == gr && stessoTotale(s.totale, m.totaleScheda(e), 3),
                    QStringLiteral("scheda pubblicata di %1: %2 %3 %4 %5, attesi %6 %7 %8 %9")
                        .arg(e.num)
                        .arg(s.assoluta, s.asiNonAsi, s.gruppo, s.totale, ass, an, gr)
                        .arg(m.totaleScheda(e)));
    }

    // The SMS: the deviation in every test done, then the total.
    const TestiSMS sms;
    for (const Equipaggio &e : m.equipaggi) {
        QString atteso;
        for (size_t p = 0; p < m.prove.size(); ++p) {
            if (!m.prove[p].svolta) continue;
            if (!atteso.isEmpty()) atteso += QLatin1Char(' ');
            atteso += m.prove[p].nome + QLatin1Char(' ');
            const int d = m.scarto(e, int(p));
            if (d > 0) atteso += QString::number(d) + QLatin1String(" A");
            if (d < 0) atteso += QString::number(-d) + QLatin1String(" R");
        }
        atteso += QLatin1String(" Pen.Tot. ");
        const QString t = sms.testo(e.id);
        c.controlla(t.startsWith(atteso) && stessoTotale(t.mid(atteso.size()), m.totale(e)),
                    QStringLiteral("SMS di %1: \"%2\", atteso \"%3%4\"").arg(e.num).arg(t, atteso).arg(m.totale(e)));
    }
    return c.errore;
}

// ---------------------------------------------------------------------------------------------
// The sessions.

const char *const Codici[] = {"MIN", "SEC", "DEC", "CEN"};
// Years whose factors make products equal on paper and apart in their last bits (15 x 1,54 and
// 14 x 1,65; 33 x 1,6 and 32 x 1,65).
const int AnniPari[] = {1932, 1954, 1960, 1965, 1976};

class Sessione {
public:
    Sessione(quint32 seme, const QString &sito, uscite::Installate &inst)
        : rng_(seme), sito_(sito), inst_(inst)
    {
    }

    // The steps done, for the message of a failure.
    QStringList diario;

    QString esegui()
    {
        prepara();
        const int passi = 2 + int(rng_.bounded(4));
        for (int i = 0; i < passi; ++i) {
            if (i == 0) ripartenza();
            else passo();
            if (QTest::currentTestFailed()) return QStringLiteral("passo non riuscito");
            if (const QString e = confrontaUscite(m_, inst_, sito_); !e.isEmpty()) return e;
        }
        return {};
    }

private:
    QRandomGenerator rng_;
    QString sito_;
    uscite::Installate &inst_;
    Manifestazione m_;
    qint32 idMan_ = 0;
    bool ripartenzaInCatena_ = false;
    std::vector<int> nonRipartiti_; // crews a restart at a chained control left out, by number
    int controlloPrima_ = 0;        // the control before that one

    int a(int n) { return int(rng_.bounded(n)); }
    bool su(int percento) { return a(100) < percento; }
    template <typename T, size_t N>
    T uno(const T (&v)[N]) { return v[a(int(N))]; }

    void prepara()
    {
        modello::Regole &r = m_.r;
        for (int s = 0; s < 2; ++s) {
            r.pre[s][modello::PA] = QString::fromLatin1(su(60) ? "MIN" : uno(Codici));
            r.pre[s][modello::CO] = QString::fromLatin1(su(60) ? "SEC" : uno(Codici));
            r.uni[s][modello::PA] = 1 + a(3);
            r.uni[s][modello::CO] = 1 + a(2);
            r.penMax[s] = 60 + a(300);
        }
        r.pre[0][1] = r.pre[1][1] = QStringLiteral("SEC");
        r.uni[0][1] = r.uni[1][1] = 1;
        r.asiENonAsi = su(30);
        if (!r.asiENonAsi)
            for (int k = 0; k < 3; ++k) {
                r.pre[1][k] = r.pre[0][k];
                r.uni[1][k] = r.uni[0][k];
            }
        r.penMaxAtt = su(30);
        if (!r.asiENonAsi) r.penMax[1] = r.penMax[0];
        r.penProNonSvo = su(25);
        r.numPenProNonSvo = 20 + a(80);
        r.fatAnn = su(50);
        r.fatNoASI = su(25);
        r.numFatNoASI = 2 + a(2);
        r.autoEsc = su(15);
        idMan_ = fixture::manifestazione(
            {{"Nom", "Coppa Modello"},       {"PrePA", r.pre[0][0]},          {"PrePM", r.pre[0][1]},
             {"PreCO", r.pre[0][2]},         {"PenUniPA", r.uni[0][0]},       {"PenUniPM", r.uni[0][1]},
             {"PenUniCO", r.uni[0][2]},      {"PenMax", r.penMax[0]},         {"PenMaxAtt", r.penMaxAtt},
             {"PenProNonSvo", r.penProNonSvo}, {"NumPenProNonSvo", r.numPenProNonSvo},
             {"ASIeNONASI", r.asiENonAsi},   {"PrePANoASI", r.pre[1][0]},     {"PrePMNoASI", r.pre[1][1]},
             {"PreCONoASI", r.pre[1][2]},    {"PenUniPANoASI", r.uni[1][0]},  {"PenUniPMNoASI", r.uni[1][1]},
             {"PenUniCONoASI", r.uni[1][2]}, {"PenMaxNoASI", r.penMax[1]},    {"FatAnn", r.fatAnn},
             {"FatNoASI", r.fatNoASI},       {"NumFatNoASI", r.numFatNoASI},  {"AutoEsc", r.autoEsc}});
        ImpostaManifestazioneCorrente(idMan_);

        // Tests: skill tests of a minute and some tenths of a second (at "MIN" their penalties are
        // tenths of a unit, whose sums differ in their last bits), time controls of half an hour,
        // chained to the control before or not.
        const int nProve = 3 + a(3);
        qint32 ultimoCO = 0;
        for (int i = 0; i < nProve; ++i) {
            modello::Prova p;
            // Restarts at chained controls need two controls, the second chained to the first.
            const bool catena = i < 2;
            p.tipo = catena || su(50) ? modello::CO : modello::PA;
            p.nome = QStringLiteral("%1%2").arg(p.tipo == modello::CO ? "CO" : "PA").arg(i + 1);
            p.tem = p.tipo == modello::CO ? QStringLiteral("00:%1:00").arg(20 + a(20)) : QStringLiteral("00:01:%1").arg(6 * (1 + a(9)), 2, 10, QLatin1Char('0'));
            p.concatenata = p.tipo == modello::CO && ultimoCO != 0 && (catena || su(60));
            p.id = fixture::prova(idMan_, {{"Nom", p.nome}, {"Tip", p.tipo == modello::CO ? "CO" : "PA"}, {"Tem", p.tem},
                                           {"Svo", 0}, {"ConA", p.concatenata ? ultimoCO : 0}});
            if (p.tipo == modello::CO) ultimoCO = p.id;
            m_.prove.push_back(p);
        }
        const double fattori[] = {0, 1, 1.1, 1.2, 1.5};
        m_.gruppi.push_back({0, QStringLiteral("Anteguerra"), uno(fattori), 1900, 1959});
        m_.gruppi.push_back({0, QStringLiteral("Dopoguerra"), uno(fattori), 1960, 1999});
        for (modello::Gruppo &g : m_.gruppi) g.id = fixture::raggruppamento(idMan_, g.nome, g.fat, g.da, g.a);
        for (const char *nome : {"Rossa", "Blu"}) m_.squadre.push_back({fixture::squadra(idMan_, QLatin1String(nome)), QLatin1String(nome)});

        const int nEquipaggi = 3 + a(4);
        for (int i = 0; i < nEquipaggi; ++i) registra();
        diario << QStringLiteral("manifestazione: %1 prove, %2 equipaggi").arg(m_.prove.size()).arg(m_.equipaggi.size());
        if (su(60)) listaPartenza();
    }

    void passo()
    {
        // After a restart of some crews at a chained control: the others' arrivals at the control
        // before, typed or corrected, must still reach their start.
        if (ripartenzaInCatena_ && !nonRipartiti_.empty() && su(60)) return digita(nonRipartiti_[size_t(a(int(nonRipartiti_.size())))], controlloPrima_, true);
        const int scelta = a(100);
        if (scelta < 20) digita();
        else if (scelta < 26) provaAbilita();
        else if (scelta < 38) pareggia();
        else if (scelta < 46) scarica();
        else if (scelta < 54) ripartenza();
        else if (scelta < 62) penalita();
        else if (scelta < 76) svolta();
        else if (scelta < 82) registra();
        else if (scelta < 86) ritira();
        else if (scelta < 91) ritirato();
        else if (scelta < 95) listaPartenza();
        else digita();
    }

    Equipaggio &unEquipaggio() { return m_.equipaggi[size_t(a(int(m_.equipaggi.size())))]; }

    // A time near what the crew would have: its start plus the imposed time and up to a minute and
    // a half either way, or a time of the morning.
    int orarioPer(const Equipaggio &e, int p)
    {
        const modello::Tempi &t = e.tempi[size_t(p)];
        const int base = t.par.isEmpty() ? (8 * 3600 + a(4 * 3600)) * 100
                                         : modello::centesimi(t.par) + modello::centesimi(m_.prove[size_t(p)].tem + ":00");
        return base + (a(181) - 90) * 100 + a(100);
    }

    void registra()
    {
        if (m_.equipaggi.size() >= 8) return;
        Equipaggio e;
        do e.num = 1 + a(60);
        while (std::any_of(m_.equipaggi.begin(), m_.equipaggi.end(), [&e](const Equipaggio &o) { return o.num == e.num; }));
        e.cog = QStringLiteral("P%1Q").arg(e.num);
        if (!m_.r.fatAnn && su(10)) e.anno.reset();
        else e.anno = su(70) ? uno(AnniPari) : 1925 + a(60);
        e.asi = su(60);
        for (const modello::Gruppo &g : m_.gruppi)
            if (e.anno && *e.anno >= g.da && *e.anno <= g.a && e.idGru == 0) e.idGru = g.id;
        const int squadra = a(3);
        e.idSqu = squadra == 2 ? 0 : m_.squadre[size_t(squadra)].id;
        e.tempi.resize(m_.prove.size());
        e.id = InserisciEquipaggio(idMan_, {{"Num", e.num}, {"Cog", e.cog}, {"Nom", "N"}, {"CogNav", "Nav"},
                                            {"Ann", e.anno ? QVariant(*e.anno) : QVariant()},
                                            {"Omo", e.asi ? QStringLiteral("A%1").arg(e.num) : QString()},
                                            {"IDGru_FK", e.idGru}, {"IDSqu_FK", e.idSqu}, {"Esc", 0}});
        m_.equipaggi.push_back(e);
        diario << QStringLiteral("iscritto %1 (%2, %3)").arg(e.num).arg(e.anno.value_or(0)).arg(e.asi ? "ASI" : "non ASI");
    }

    void ritira()
    {
        if (m_.equipaggi.size() <= 2) return;
        const size_t i = size_t(a(int(m_.equipaggi.size())));
        EliminaEquipaggio(m_.equipaggi[i].id);
        std::erase(nonRipartiti_, m_.equipaggi[i].num);
        diario << QStringLiteral("ritirato dalla gara (eliminato) %1").arg(m_.equipaggi[i].num);
        m_.equipaggi.erase(m_.equipaggi.begin() + qsizetype(i));
    }

    void ritirato()
    {
        Equipaggio &e = unEquipaggio();
        AggiornaEquipaggio(e.id, {{"Esc", 1}, {"MotEsc", "Ritirato"}});
        e.esc = true;
        diario << QStringLiteral("ritirato %1").arg(e.num);
    }

    // The crews from the one numbered primo on ("" for all), by number, with their times from t0
    // every intervallo seconds: each listed crew's starts of the unchained controls from daProva
    // on, and of daProva itself when a restart chose a chained one (whose chain it breaks for them).
    void scriviOrari(const QString &primo, int t0, int intervallo, int daProva)
    {
        std::vector<Equipaggio *> elenco;
        for (Equipaggio &e : m_.equipaggi)
            if (primo.isEmpty() || e.num >= primo.toInt()) elenco.push_back(&e);
        std::sort(elenco.begin(), elenco.end(), [](const Equipaggio *x, const Equipaggio *y) { return x->num < y->num; });
        for (size_t k = 0; k < elenco.size(); ++k) {
            const QString orario = modello::testo(t0 + int(k) * intervallo * 100);
            for (size_t p = size_t(daProva); p < m_.prove.size(); ++p) {
                const modello::Prova &prova = m_.prove[p];
                if (prova.tipo != modello::CO) continue;
                if (prova.concatenata && int(p) != daProva) continue;
                if (prova.concatenata) elenco[k]->catenaSpezzata.insert(int(p));
                elenco[k]->tempi[p].par = orario;
            }
        }
    }

    void listaPartenza()
    {
        if (ripartenzaInCatena_) return;
        if (std::none_of(m_.prove.begin(), m_.prove.end(), [](const modello::Prova &p) { return p.tipo == modello::CO && !p.concatenata; }))
            return;
        const int t0 = (8 * 3600 + a(3600)) * 100;
        const int intervallo = 30 * (1 + a(2));
        const auto righe = GeneraOrariPartenza(modello::testo(t0).left(8), intervallo, QString());
        QVERIFY(righe);
        SalvaOrariPartenza(*righe);
        scriviOrari(QString(), t0, intervallo, 0);
        diario << QStringLiteral("lista di partenza dalle %1 ogni %2\"").arg(modello::testo(t0)).arg(intervallo);
    }

    void ripartenza()
    {
        std::vector<int> controlli;
        for (size_t p = 0; p < m_.prove.size(); ++p)
            if (m_.prove[p].tipo == modello::CO) controlli.push_back(int(p));
        if (controlli.empty()) return;
        int p = controlli[size_t(a(int(controlli.size())))];
        QString primo;
        if (su(50)) primo = QString::number(unEquipaggio().num);
        // Most restarts are of some crews at a chained control.
        if (!ripartenzaInCatena_) {
            for (int q : controlli)
                if (m_.prove[size_t(q)].concatenata && su(70)) p = q;
            if (m_.prove[size_t(p)].concatenata) {
                std::vector<int> numeri;
                for (const Equipaggio &e : m_.equipaggi) numeri.push_back(e.num);
                std::sort(numeri.begin(), numeri.end());
                if (numeri.size() > 1) primo = QString::number(numeri[size_t(1 + a(int(numeri.size()) - 1))]);
                for (int n : numeri)
                    if (!primo.isEmpty() && n < primo.toInt()) nonRipartiti_.push_back(n);
                for (int q = p - 1; q >= 0; --q)
                    if (m_.prove[size_t(q)].tipo == modello::CO) {
                        controlloPrima_ = q;
                        break;
                    }
            }
        }
        const int t0 = (10 * 3600 + a(3600)) * 100;
        const auto righe = GeneraOrariPartenza(modello::testo(t0).left(8), 60, primo);
        QVERIFY(righe);
        SalvaOrariPartenza(*righe, m_.prove[size_t(p)].id);
        scriviOrari(primo, t0, 60, p);
        if (m_.prove[size_t(p)].concatenata) ripartenzaInCatena_ = true;
        diario << QStringLiteral("ripartenza da %1 dall'equipaggio %2 alle %3")
                      .arg(m_.prove[size_t(p)].nome, primo.isEmpty() ? QStringLiteral("primo") : primo, modello::testo(t0));
    }

    // A time typed, corrected or deleted in the crew's time sheet.
    void digita() { digita(unEquipaggio().num, a(int(m_.prove.size())), su(70)); }
    void digita(int num, int p, bool arrivo)
    {
        Equipaggio &e = *std::find_if(m_.equipaggi.begin(), m_.equipaggi.end(), [num](const Equipaggio &x) { return x.num == num; });
        // A start typed at a chained control after a restart broke the chain there is not a case
        // the chain says anything of.
        if (!arrivo && e.catenaSpezzata.count(p)) return;
        const QString orario = su(10) ? QString() : modello::testo(orarioPer(e, p));
        FoglioTempi foglio;
        foglio.mostraEquipaggio(e.id, e.asi);
        QCOMPARE(foglio.righe(), int(m_.prove.size()));
        // Typed as the sheet takes it: the digits alone.
        foglio.modifica(p, arrivo ? ColTPassaggio : ColTempoStart, QString(orario).remove(QLatin1Char(':')));
        m_.scrivi(e, p, arrivo, orario);
        diario << QStringLiteral("digitato %1 di %2 in %3: \"%4\"").arg(arrivo ? "arrivo" : "partenza").arg(e.num).arg(m_.prove[size_t(p)].nome, orario);
    }

    // A skill test run: every crew's start and arrival typed, a minute apart, each crew taking
    // from no time to two minutes and some seconds (at "MIN" its penalty is then tenths of a unit).
    void provaAbilita()
    {
        std::vector<int> abilita;
        for (size_t p = 0; p < m_.prove.size(); ++p)
            if (m_.prove[p].tipo == modello::PA) abilita.push_back(int(p));
        if (abilita.empty()) return;
        const int p = abilita[size_t(a(int(abilita.size())))];
        const int inizio = (9 + a(3)) * 360000;
        QStringList detti;
        for (size_t i = 0; i < m_.equipaggi.size(); ++i) {
            Equipaggio &e = m_.equipaggi[i];
            const int partenza = inizio + int(i) * 6000;
            const int arrivo = partenza + a(3) * 6000 + a(60) * 100 + a(100);
            FoglioTempi foglio;
            foglio.mostraEquipaggio(e.id, e.asi);
            for (const auto &[lato, t] : {std::pair{false, partenza}, std::pair{true, arrivo}}) {
                const QString orario = modello::testo(t);
                foglio.modifica(p, lato ? ColTPassaggio : ColTempoStart, QString(orario).remove(QLatin1Char(':')));
                m_.scrivi(e, p, lato, orario);
            }
            detti << QStringLiteral("%1 %2-%3").arg(e.num).arg(modello::testo(partenza), modello::testo(arrivo));
        }
        diario << QStringLiteral("digitata %1: %2").arg(m_.prove[size_t(p)].nome, detti.join(", "));
    }

    // Two crews of the same class and coefficient, an older vehicle and a newer one, brought to
    // totals equal as they print whose sums differ in their last bits the other way round: two
    // skill tests alone are marked done, the two crews' additional penalties there emptied, and
    // each crew takes in each test the number of minutes the model finds for such a tie (if any),
    // typed in their time sheets.
    void pareggia()
    {
        std::vector<int> abilita;
        for (size_t p = 0; p < m_.prove.size(); ++p)
            if (m_.prove[p].tipo == modello::PA) abilita.push_back(int(p));
        if (abilita.size() < 2) return;
        const int p1 = abilita[0], p2 = abilita[1];
        // Only those two count: every other test is marked not done.
        for (size_t p = 0; p < m_.prove.size(); ++p)
            if (m_.prove[p].svolta != (int(p) == p1 || int(p) == p2)) svolta(int(p));
        std::vector<std::pair<Equipaggio *, Equipaggio *>> coppie;
        for (Equipaggio &a : m_.equipaggi)
            for (Equipaggio &b : m_.equipaggi)
                if (!a.esc && !b.esc && a.anno && b.anno && *a.anno < *b.anno && a.asi == b.asi
                    && m_.coefficiente(a) == m_.coefficiente(b))
                    coppie.emplace_back(&a, &b);
        if (coppie.empty()) return;
        const auto scriviFoglio = [this](Equipaggio &e, int p, int colonna, const QString &valore) {
            FoglioTempi foglio;
            foglio.mostraEquipaggio(e.id, e.asi);
            foglio.modifica(p, colonna, colonna == ColPenAgg ? valore : QString(valore).remove(QLatin1Char(':')));
            if (colonna == ColPenAgg) e.tempi[size_t(p)].penAgg = valore.toDouble();
            else m_.scrivi(e, p, colonna == ColTPassaggio, valore);
        };
        for (auto [x, y] : coppie)
            if (pareggia(x, y, p1, p2, scriviFoglio)) return;
        diario << QStringLiteral("nessun pari merito");
    }

    template <typename Scrittura>
    bool pareggia(Equipaggio *x, Equipaggio *y, int p1, int p2, Scrittura scriviFoglio)
    {
        const int partenza = 9 * 360000;
        const auto prova = [&](Equipaggio e, int k1, int k2) {
            e.tempi[size_t(p1)] = {modello::testo(partenza), modello::testo(partenza + k1 * 6000), 0};
            e.tempi[size_t(p2)] = {modello::testo(partenza), modello::testo(partenza + k2 * 6000), 0};
            return e;
        };
        for (int scelta = 0; scelta < 81; ++scelta) {
            const int kx1 = scelta % 3, kx2 = scelta / 3 % 3, ky1 = scelta / 9 % 3, ky2 = scelta / 27;
            const Equipaggio px = prova(*x, kx1, kx2), py = prova(*y, ky1, ky2);
            const double tx = m_.totale(px), ty = m_.totale(py);
            if (modello::confrontabile(tx) != modello::confrontabile(ty) || !(tx > ty)) continue;
            for (Equipaggio *e : {x, y})
                for (int p : {p1, p2}) scriviFoglio(*e, p, ColPenAgg, QStringLiteral("0"));
            for (auto [e, k1, k2] : {std::tuple{x, kx1, kx2}, std::tuple{y, ky1, ky2}})
                for (auto [p, k] : {std::pair{p1, k1}, std::pair{p2, k2}}) {
                    scriviFoglio(*e, p, ColTempoStart, modello::testo(partenza));
                    scriviFoglio(*e, p, ColTPassaggio, modello::testo(partenza + k * 6000));
                }
            diario << QStringLiteral("pari merito di %1 (%2) e %3 (%4): %5 e %6")
                          .arg(x->num).arg(*x->anno).arg(y->num).arg(*y->anno).arg(tx, 0, 'g', 17).arg(ty, 0, 'g', 17);
            return true;
        }
        return false;
    }

    // The arrivals at a time control from the printer's memory, saved with the tests they reach.
    void scarica()
    {
        std::vector<int> controlli;
        for (size_t p = 0; p < m_.prove.size(); ++p)
            if (m_.prove[p].tipo == modello::CO) controlli.push_back(int(p));
        if (controlli.empty()) return;
        const int p = controlli[size_t(a(int(controlli.size())))];
        std::vector<std::pair<int, Equipaggio *>> passaggi;
        for (Equipaggio &e : m_.equipaggi)
            if (su(80)) passaggi.emplace_back(orarioPer(e, p) % modello::Giorno, &e);
        if (passaggi.empty()) return;
        std::sort(passaggi.begin(), passaggi.end(), [](const auto &x, const auto &y) { return x.first < y.first; });
        QByteArray memoria;
        for (const auto &[t, e] : passaggi) memoria += RigaCP520(QByteArray::number(e->num).rightJustified(4, ' '), OrarioCP520(t));

        const std::vector<RigaPressostato> righe = ElencoPressostati(idMan_);
        std::vector<bool> spuntate(righe.size(), false);
        for (size_t i = 0; i < righe.size(); ++i)
            spuntate[i] = righe[i].propria.idPro == m_.prove[size_t(p)].id && righe[i].propria.lato == Lato::Arrivo;
        const SceltaPressostati scelta = ScegliPressostati(righe, spuntate);
        QCOMPARE(scelta.errore, ErroreScelta::Nessuno);
        const std::vector<EquipaggioScarico> equipaggi = EquipaggiScarico(idMan_);
        const ParametriPunteggio parametri = LeggiParametri(idMan_);
        const DatiScarico dati{&equipaggi, &scelta.pressostati, &parametri, false, {}};
        ScriviEsitoScarico(AssegnaTempi(EstraiRecordCronometro(memoria, ModelloCronometro::CP520), dati));
        OpzioniSalvataggio opzioni;
        for (const RigaPressostato &r : scelta.pressostati)
            for (const Destinazione &d : r.destinazioni()) opzioni.proveSvolte.push_back(d.idPro);
        QCOMPARE(SalvaTempiRicevuti(opzioni), EsitoSalvataggio::Salvato);

        QStringList detti;
        for (const auto &[t, e] : passaggi) {
            m_.scrivi(*e, p, true, modello::testo(t));
            detti << QStringLiteral("%1 %2").arg(e->num).arg(modello::testo(t));
        }
        for (int q : m_.destinazioni(p, true)) m_.prove[size_t(q)].svolta = true;
        diario << QStringLiteral("scaricati gli arrivi di %1: %2").arg(m_.prove[size_t(p)].nome, detti.join(", "));
    }

    void penalita()
    {
        Equipaggio &e = unEquipaggio();
        const int p = a(int(m_.prove.size()));
        const int punti = a(31);
        if (su(50)) {
            const qint32 idRil = db::valore("SELECT IDRil FROM Rilevamenti WHERE IDEqu_FK=? AND IDPro_FK=?",
                                            {e.id, m_.prove[size_t(p)].id})
                                     .toInt();
            QVERIFY(SalvaPenalitaAggiuntiva(idRil, QString::number(punti)));
        } else {
            FoglioTempi foglio;
            foglio.mostraEquipaggio(e.id, e.asi);
            QVERIFY(!foglio.modifica(p, ColPenAgg, QString::number(punti)).empty());
        }
        e.tempi[size_t(p)].penAgg = punti;
        diario << QStringLiteral("penalità di %1 in %2: %3").arg(e.num).arg(m_.prove[size_t(p)].nome).arg(punti);
    }

    // A test marked done or not done in its window, as the user does it.
    void svolta() { svolta(a(int(m_.prove.size()))); }
    void svolta(int p)
    {
        frmProveSvolte finestra;
        finestra.show();
        QVERIFY(QTest::qWaitForWindowExposed(&finestra));
        finestra.lstProve->setFocus();
        QTest::keyClick(finestra.lstProve, Qt::Key_Home);
        for (int i = 0; i < p; ++i) QTest::keyClick(finestra.lstProve, Qt::Key_Down);
        QCOMPARE(finestra.lstProve->currentItem()->text(0), m_.prove[size_t(p)].nome);
        QTest::keyClick(finestra.lstProve, Qt::Key_Space);
        QTest::mouseClick(finestra.cmdOK, Qt::LeftButton);
        m_.prove[size_t(p)].svolta = !m_.prove[size_t(p)].svolta;
        diario << QStringLiteral("%1 %2").arg(m_.prove[size_t(p)].nome, m_.prove[size_t(p)].svolta ? "svolta" : "non svolta");
    }
};

} // namespace

class TestSessioniManifestazione : public QObject {
    Q_OBJECT

private slots:
    // Two crews tied as their totals print, the older vehicle's sum the greater in its last bits,
    // and a third ahead of both: the board, the site's overall, ASI and group pages, its cards,
    // the printed cards and the workbook all give the older vehicle the second place.
    void pariMerito_data()
    {
        QTest::addColumn<bool>("fatAnn");
        QTest::addColumn<int>("annoVecchio");
        QTest::addColumn<QList<int>>("ritardiVecchio"); // hundredths late in each test
        QTest::addColumn<int>("annoNuovo");
        QTest::addColumn<QList<int>>("ritardiNuovo");
        QTest::addColumn<QString>("totale");
        QTest::newRow("0,1 + 0,2 contro 0,3") << false << 1950 << QList<int>{10, 20} << 1970 << QList<int>{30, 0} << "0,3";
        QTest::newRow("15 x 1,54 contro 14 x 1,65") << true << 1954 << QList<int>{1500, 0} << 1965 << QList<int>{1400, 0}
                                                    << "23,1";
        QTest::newRow("33 x 1,6 contro 32 x 1,65 (52,8)") << true << 1960 << QList<int>{3300, 0} << 1965
                                                          << QList<int>{3200, 0} << "52,8";
    }
    void pariMerito()
    {
        QFETCH(bool, fatAnn);
        QFETCH(int, annoVecchio);
        QFETCH(QList<int>, ritardiVecchio);
        QFETCH(int, annoNuovo);
        QFETCH(QList<int>, ritardiNuovo);
        QFETCH(QString, totale);
        AmbienteTest env;
        uscite::Installate inst(env.cartella());
        const qint32 idMan = fixture::manifestazione({{"Nom", "Coppa Pari"}, {"FatAnn", fatAnn}});
        ImpostaManifestazioneCorrente(idMan);
        const qint32 prove[] = {fixture::prova(idMan, {{"Nom", "PA1"}}), fixture::prova(idMan, {{"Nom", "PA2"}})};
        const qint32 gruppo = fixture::raggruppamento(idMan, "Storiche", 1, 1900, 1999);
        const auto equipaggio = [&](int num, const char *cog, int anno, const QList<int> &ritardi) {
            const qint32 e = fixture::equipaggio(idMan, {{"Num", num}, {"Cog", cog}, {"Ann", anno}, {"Omo", "A"}, {"IDGru_FK", gruppo}});
            for (int i = 0; i < 2; ++i)
                fixture::tempi(e, prove[i], "10:00:00:00", modello::testo(10 * 360000 + 6000 + ritardi.value(i)));
        };
        // The newer vehicle first in the database, with the smaller sum.
        equipaggio(9, "Nuovo", annoNuovo, ritardiNuovo);
        equipaggio(6, "Vecchio", annoVecchio, ritardiVecchio);
        equipaggio(3, "Primo", 1980, {0, 0});
        const QList<uscite::Riga> attese = {{"1", "3", "0"}, {"2", "6", totale}, {"3", "9", totale}};

        uscite::comando("mnuClasAssoluta")(nullptr);
        QList<uscite::Riga> tabellone;
        for (const QStringList &b : uscite::bande(inst.report.ultimo(), {"txtPos", "txtNum", "txtPenCla"}))
            tabellone.append({b.value(0), b.value(1), b.value(2)});
        QCOMPARE(tabellone, attese);

        uscite::comando("mnuClasAssolutaExcel")(nullptr);
        const LettoreXlsx x(inst.aperti.constLast());
        QCOMPARE(uscite::rigaFoglio(x, "Vecchio").value(1), QVariant(2.0));
        QCOMPARE(uscite::rigaFoglio(x, "Nuovo").value(1), QVariant(3.0));

        QVERIFY(PopolaSchede({}));
        QVERIFY(StampaReport("Schede", "", "Schede Individuali", ""));
        QMap<QString, QStringList> schede;
        for (const QStringList &b : uscite::bande(inst.report.ultimo(), {"txtCon", "txtPosAss", "txtClassRaggr"}))
            schede.insert(b.value(0).section(' ', 0, 0), b.mid(1));
        QCOMPARE(schede.value("Vecchio"), (QStringList{"2", "2"}));
        QCOMPARE(schede.value("Nuovo"), (QStringList{"3", "3"}));

        const QString sito = env.percorso("sito");
        QVERIFY(uscite::pubblica(sito));
        const QString files = sito + "/files/";
        for (const QString &pagina : {QStringLiteral("assoluta.htm"), QStringLiteral("asi.htm"), QStringLiteral("CR%1.htm").arg(gruppo)})
            QCOMPARE(uscite::paginaClassifica(files + pagina), attese);
        QCOMPARE(uscite::leggiScheda(files + "6.htm", "Storiche"), (uscite::SchedaPubblicata{"2", "2", "2", totale}));
        QCOMPARE(uscite::leggiScheda(files + "9.htm", "Storiche"), (uscite::SchedaPubblicata{"3", "3", "3", totale}));
    }

    // A publication syncs its disk, which under a machine's other builds waits for all of their
    // writes: the sessions' folders go on a disk in memory when there is one.
    void initTestCase()
    {
        if (QFileInfo(QStringLiteral("/dev/shm")).isWritable()) qputenv("TMPDIR", "/dev/shm");
    }

    // Seeded sessions, each checked after every step; a row per ten.
    void sessioni_data()
    {
        QTest::addColumn<int>("primo");
        QTest::addColumn<int>("ultimo");
        const int quante = std::max(qEnvironmentVariableIntValue("TARVO_SESSIONI"), 500);
        for (int da = 1; da <= quante; da += 10) {
            const int a = std::min(da + 9, quante);
            QTest::newRow(qPrintable(QStringLiteral("%1-%2").arg(da).arg(a))) << da << a;
        }
    }
    void sessioni()
    {
        QFETCH(int, primo);
        QFETCH(int, ultimo);
        pariMeritoRumorosi = 0;
        for (int seme = primo; seme <= ultimo; ++seme) {
            AmbienteTest env;
            uscite::Installate inst(env.cartella());
            Sessione s(quint32(seme), env.percorso("sito"), inst);
            const QString errore = s.esegui();
            if (qEnvironmentVariableIntValue("TARVO_SESSIONI_DIARIO") == 1)
                qDebug("seme %d:\n%s", seme, qPrintable(s.diario.join(QLatin1Char('\n'))));
            if (QTest::currentTestFailed()) qWarning("seme %d: %s", seme, qPrintable(s.diario.join("\n")));
            QVERIFY2(errore.isEmpty() && !QTest::currentTestFailed(),
                     qPrintable(QStringLiteral("seme %1: %2\n%3").arg(seme).arg(errore, s.diario.join(QLatin1Char('\n')))));
            for (const Box &b : env.messaggi.boxes)
                QVERIFY2(b.icona != Icona::Critico, qPrintable(QStringLiteral("seme %1: %2 %3").arg(seme).arg(b.titolo, b.testo)));
        }
        qInfo("passi con pari merito che l'ordine dei totali salvati rovescerebbe: %d", pariMeritoRumorosi);
    }
};

TARVO_TEST_MAIN(TestSessioniManifestazione)
#include "tst_sessioni_manifestazione.moc"
