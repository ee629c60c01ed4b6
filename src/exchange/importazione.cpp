/*
 * Copies whole events, or single tests, from an exported copy into the live database, giving the
 * copied rows new keys and rewriting the references between them. A whole event goes from parent
 * to child: the event row, its groups, teams and crews, then tests with their timing records, then
 * prices and fees. Importing tests creates no crews and instead matches the copy's crews to live
 * ones by number. Both ways share one class that writes tests and timing records and counts the
 * records dropped for an unreadable key, and each runs in a single transaction committed at the
 * end.
 */
#include "exchange/importazione.h"

#include "event_setup/concatenazione.h"
#include "exchange/travaso.h"
#include "shell/db.h"
#include "shell/manifestazione.h"

#include <cmath>

namespace {

const QString MAN = QStringLiteral("Manifestazioni");
const QString RIL = QStringLiteral("Rilevamenti");

CampoCopiato campo(const char *nome) { return {QLatin1String(nome), {}, {}, {}}; }
// sonda names the column the field depends on, which may be a different one from the field itself,
// and sostituto is the value for a copy that lacks it. Left out, the substitute is a null
// QVariant.
CampoCopiato campo(const char *nome, const char *sonda, const QVariant &sostituto = {})
{
    return {QLatin1String(nome), QLatin1String(sonda), {}, sostituto};
}

// Copies made before a setting existed get what an event without it always meant.
std::vector<CampoCopiato> campiManifestazione()
{
    // Four fields hang on the one probe PreCO: without it PreCO and PreCONoASI get MIN, and
    // PenUniCO and PenUniCONoASI get 0, so they are copied together or replaced together.
    const QString min = QStringLiteral("MIN");
    return {campo("Nom"),        campo("Clu"),
            campo("Loc"),        campo("DaDat"),
            campo("ADat"),       campo("DatVer"),
            campo("FatAnn"),     campo("PrePA"),
            campo("PrePM"),      campo("PreCO", "PreCO", min),
            campo("PenUniPA"),   campo("PenUniPM"),
            campo("PenUniCO", "PreCO", 0),
            campo("RagAuto", "RagAuto"),
            campo("PenProNonSvo", "PenProNonSvo"),
            campo("NumPenProNonSvo", "PenProNonSvo"),
            campo("PenMaxAtt"),  campo("PenMax"),
            campo("ASIeNONASI"), campo("PrePANoASI"),
            campo("PrePMNoASI"), campo("PreCONoASI", "PreCO", min),
            campo("PenUniPANoASI"), campo("PenUniPMNoASI"),
            campo("PenUniCONoASI", "PreCO", 0),
            campo("TipoCO", "TipoCO", QStringLiteral("PAR")),
            campo("FatNoASI", "FatNoASI", 0),
            campo("NumFatNoASI", "FatNoASI", 0),
            campo("PenMaxNoASI"), campo("AutoEsc", "AutoEsc", 0)};
}

std::vector<CampoCopiato> campiEquipaggio()
{
    std::vector<CampoCopiato> c;
    for (const char *nome : {"Num", "Cog", "Nom", "DatNas", "Ses", "Ind", "Cap", "Cit", "Pro", "Tel"})
        c.push_back(campo(nome));
    c.push_back(campo("Cel", "Cel", QString(QLatin1String(""))));
    for (const char *nome : {"Fax", "Ema", "Pat", "RilDa", "ScaPat", "Tes", "Clu", "Mar", "Mod",
                             "Ann", "Cil", "Tar", "Omo", "Com", "Pol", "ScaPol", "Not", "CogNav",
                             "NomNav", "SesNav", "Esc", "MotEsc"})
        c.push_back(campo(nome));
    return c;
}

// Num 12, Cog Rossi and Nom Mario give "12-Rossi Mario".
QString etichettaEquipaggio(const RigheCopia &r)
{
    return r.valore(QStringLiteral("Num")).toString() + QLatin1Char('-') +
           r.valore(QStringLiteral("Cog")).toString() + QLatin1Char(' ') +
           r.valore(QStringLiteral("Nom")).toString();
}

// Folds an unreadable key into 0, which callers take as no reference. Where an unreadable key has
// to be told apart, ChiaveCopia is called directly.
qint32 chiave(const QVariant &v) { return ChiaveCopia(v).value_or(0); }

// A crew of the copy and the live crew that receives its timing records and fees.
struct EquipaggioDestinazione {
    qint32 id = 0;
    QString etichetta;
    bool asi = false;
};
using MappaEquipaggi = QHash<qint32, EquipaggioDestinazione>;

// Older copies kept a count of penalty units FR per record, worth a factor of the event's.
struct RegolaPenalita {
    bool unita = false;
    double fattoreASI = 0, fattoreNoASI = 0;

    QVariant penalita(const RigheCopia &r, bool asi) const
    {
        if (!unita) return r.valore(QStringLiteral("PenAgg"));
        // A missing count stays null instead of becoming 0. Otherwise 3 units at a factor of 10
        // give 30.
        const QVariant fr = r.valore(QStringLiteral("FR"));
        if (fr.isNull()) return QVariant();
        return fr.toDouble() * (asi ? fattoreASI : fattoreNoASI);
    }
};

// The factors of the copy's event row; a half goes to the even whole number.
RegolaPenalita regolaUnita(const RigheCopia &evento)
{
    RegolaPenalita p{true, 0, 0};
    // Rounded before multiplying: 2.5 becomes 2, so 3 units cost 6 and not 7.5, while 3.5 becomes
    // 4. A null PenFR gives 0.
    p.fattoreASI = std::nearbyint(evento.valore(QStringLiteral("PenFR")).toDouble());
    p.fattoreNoASI = p.fattoreASI;
    // The second factor is read only if the event's ASIeNONASI is set; otherwise both kinds of
    // crew get the first.
    if (evento.valore(QStringLiteral("ASIeNONASI")).toBool())
        p.fattoreNoASI = std::nearbyint(evento.valore(QStringLiteral("PenFRNoASI")).toDouble());
    return p;
}

// The part both imports need. One instance serves a whole run, so the count of dropped records
// adds up over its events or tests. The values given to aggiungi follow the order of the linked
// columns listed in the constructor, for instance {idMan, conA, 1} for IDMan_FK, ConA and Svo;
// changing one list means changing the other.
class Importazione {
public:
    Importazione(const CopiaEsportata &copia, const AvanzamentoImportazione &avanzamento)
        : avanzamento_(avanzamento),
          prove_(copia, QStringLiteral("Prove"),
                 {QStringLiteral("IDMan_FK"), QStringLiteral("ConA"), QStringLiteral("Svo")},
                 {campo("Nom"), campo("Loc"), campo("Tem"), campo("Dat"), campo("Tip")}),
          rilevamenti_(copia, RIL,
                       {QStringLiteral("IDPro_FK"), QStringLiteral("IDEqu_FK"),
                        QStringLiteral("PenAgg")},
                       {campo("TPar"), campo("TArr"), campo("DesPenAgg", "DesPenAgg"),
                        campo("Rip", "Rip", 0)})
    {
    }

    void mostra(FaseImportazione fase, const QString &testo) const
    {
        if (avanzamento_) avanzamento_(fase, testo);
    }

    // The test as a new, done test of the live event; a chained test follows the event's tests
    // written before it by the chaining rule of the event editors.
    qint32 copiaProva(const RigheCopia &prova, qint32 idMan, QList<ProvaScritta> &precedenti)
    {
        const QString tipo = prova.valore(QStringLiteral("Tip")).toString();
        mostra(FaseImportazione::Prova, prova.valore(QStringLiteral("Nom")).toString());
        // Only whether ConA is set counts, for the key it holds belongs to the copy.
        // ConcatenaProva works out the live predecessor from the tests already in precedenti.
        const qint32 conA = chiave(prova.valore(QStringLiteral("ConA"))) != 0
                                ? ConcatenaProva(precedenti, tipo)
                                : 0;
        const qint32 id = prove_.aggiungi(prova, {idMan, conA, 1});
        // Added after the chaining, so a test cannot be its own predecessor, and added even when
        // unchained, so that later tests can follow it.
        precedenti.append({tipo, id});
        return id;
    }

    // The test's timing records whose crews have a live crew in equipaggi.
    void copiaRilevamenti(qint32 provaCopia, qint32 provaNuova, const MappaEquipaggi &equipaggi,
                          const RegolaPenalita &regola)
    {
        RigheCopia r = rilevamenti_.leggi(QStringLiteral("IDPro_FK=?"), {provaCopia});
        const int iEqu = r.indice(QStringLiteral("IDEqu_FK"));
        while (r.next()) {
            const std::optional<qint32> equ = ChiaveCopia(r.valore(iEqu));
            // An unreadable crew key counts as a dropped record. A readable key outside the map is
            // skipped below without counting, for example a crew whose number the current event
            // lacks.
            if (!equ) {
                ++scartati_;
                continue;
            }
            const auto e = equipaggi.constFind(*equ);
            if (e == equipaggi.cend()) continue;
            mostra(FaseImportazione::TempiEquipaggio, e->etichetta);
            mostra(FaseImportazione::Tempi, r.valore(QStringLiteral("TPar")).toString() +
                                                QStringLiteral(" --> ") +
                                                r.valore(QStringLiteral("TArr")).toString());
            rilevamenti_.aggiungi(r, {provaNuova, e->id, regola.penalita(r, e->asi)});
        }
    }

    void fineProve() const
    {
        mostra(FaseImportazione::Prova, QString());
        mostra(FaseImportazione::TempiEquipaggio, QString());
    }

    // The copy's timing records of these crews whose test cannot be read: they belong to the
    // event, to no test of it.
    void contaSenzaProva(const CopiaEsportata &copia, const MappaEquipaggi &equipaggi)
    {
        // Reads the whole table, so the map of crews is what limits the count to one event; it has
        // to be filled before this call.
        QSqlQuery q =
            db::esegui(QStringLiteral("SELECT IDPro_FK, IDEqu_FK FROM Rilevamenti"), {}, copia.conn());
        while (AvanzaCopia(q))
            if (!ChiaveCopia(q.value(0)) && equipaggi.contains(chiave(q.value(1)))) ++scartati_;
    }

    Travaso &prove() { return prove_; }
    int scartati() const { return scartati_; }

private:
    int scartati_ = 0;
    // A reference: the caller's function must outlive this object.
    const AvanzamentoImportazione &avanzamento_;
    Travaso prove_;
    Travaso rilevamenti_;
};

// The penalty rule a copy needs: its additional penalties, or the count of units of older copies.
bool copiaAUnita(const CopiaEsportata &copia)
{
    // PenAgg wins when both forms are there. Units need both the factor in the event table and FR
    // in the records.
    if (copia.haColonna(RIL, QStringLiteral("PenAgg"))) return false;
    if (copia.haColonna(MAN, QStringLiteral("PenFR")) && copia.haColonna(RIL, QStringLiteral("FR")))
        return true;
    copia.richiediColonna(RIL, QStringLiteral("PenAgg"));
    return false;
}

// Holds one Travaso per table for the whole run, and two maps from the copy's keys to the live
// ones that are refilled for each event. The Travaso of an optional table stays unset when the
// copy has no such table, and that part of the event is then left out.
class ImportazioneManifestazioni {
public:
    // DAAnn and AAnn are probed by RagAuto of the event table, not by a column of their own table.
    ImportazioneManifestazioni(const CopiaEsportata &copia, const AvanzamentoImportazione &av)
        : copia_(copia), imp_(copia, av),
          manifestazioni_(copia, MAN, {}, campiManifestazione()),
          gruppi_(copia, QStringLiteral("Raggruppamenti"), {QStringLiteral("IDMan_FK")},
                  {campo("Nom"), campo("Fat"),
                   {QStringLiteral("DAAnn"), QStringLiteral("RagAuto"), MAN, {}},
                   {QStringLiteral("AAnn"), QStringLiteral("RagAuto"), MAN, {}}}),
          equipaggi_(copia, QStringLiteral("Equipaggi"),
                     {QStringLiteral("IDMan_FK"), QStringLiteral("IDGru_FK"),
                      QStringLiteral("IDSqu_FK")},
                     campiEquipaggio()),
          unita_(copia.haColonna(MAN, QStringLiteral("PenFR")))
    {
        // PenFR in the event table marks a copy that counts units, and its records must then have
        // FR; any other copy must have PenAgg.
        if (unita_) copia.richiediColonna(RIL, QStringLiteral("FR"));
        else copia.richiediColonna(RIL, QStringLiteral("PenAgg"));
        if (copia.haTabella(QStringLiteral("Squadre")))
            squadre_.emplace(copia, QStringLiteral("Squadre"), QStringList{QStringLiteral("IDMan_FK")},
                             std::vector<CampoCopiato>{campo("Nom")});
        if (copia.haTabella(QStringLiteral("Prezzi"))) {
            prezzi_.emplace(copia, QStringLiteral("Prezzi"), QStringList{QStringLiteral("IDMan_FK")},
                            std::vector<CampoCopiato>{campo("Des"), campo("Pre")});
            // Price items without a table of fees come over without fees.
            if (copia.haTabella(QStringLiteral("Incassi")))
                incassi_.emplace(copia, QStringLiteral("Incassi"),
                                 QStringList{QStringLiteral("IDPre_FK"), QStringLiteral("IDEqu_FK")},
                                 std::vector<CampoCopiato>{campo("Qta")});
        }
    }

    // One event of the copy, or 0 when the copy has no event with that key.
    qint32 importa(qint32 idCopia)
    {
        if (idCopia == 0) return 0; // the list's key of an event whose key cannot be read
        RigheCopia evento = manifestazioni_.leggi(QStringLiteral("IDMan=?"), {idCopia});
        if (!evento.next()) return 0;
        imp_.mostra(FaseImportazione::Manifestazione,
                    evento.valore(QStringLiteral("Nom")).toString());
        const qint32 idMan = manifestazioni_.aggiungi(evento, {});
        const RegolaPenalita regola = unita_ ? regolaUnita(evento) : RegolaPenalita{};
        // Emptied for each event: a team is written under one event, so its new key must not be
        // handed to crews of the next. Crews come before tests and prices, which look them up in
        // equipaggiCopiati_ and would otherwise find none.
        equipaggiCopiati_.clear();
        squadreCopiate_.clear();
        copiaGruppiEdEquipaggi(idCopia, idMan);
        copiaProve(idCopia, idMan, regola);
        imp_.contaSenzaProva(copia_, equipaggiCopiati_);
        copiaPrezzi(idCopia, idMan);
        return idMan;
    }

    int scartati() const { return imp_.scartati(); }

private:
    void copiaGruppiEdEquipaggi(qint32 idCopia, qint32 idMan)
    {
        // Between them the two reads cover the event's crews: the loop takes those whose group
        // belongs to the event, the second query the rest. That query tests for NULL separately
        // because in SQL a NULL compared by NOT IN with a list that has rows is not true, and the
        // crew would be missed.
        RigheCopia gruppi = gruppi_.leggi(QStringLiteral("IDMan_FK=?"), {idCopia});
        while (gruppi.next()) {
            const qint32 idGru = gruppi_.aggiungi(gruppi, {idMan});
            copiaEquipaggi(equipaggi_.leggi(QStringLiteral("IDMan_FK=? AND IDGru_FK=?"),
                                            {idCopia, gruppi.valore(QStringLiteral("IDGru"))}),
                           idMan, idGru);
        }
        // A crew whose group is not one of its event's comes over without a group rather than
        // being lost with its times and fees.
        copiaEquipaggi(equipaggi_.leggi(QStringLiteral("IDMan_FK=? AND (IDGru_FK IS NULL OR IDGru_FK "
                                                       "NOT IN (SELECT IDGru FROM Raggruppamenti "
                                                       "WHERE IDMan_FK=?))"),
                                        {idCopia, idCopia}),
                       idMan, 0);
        imp_.mostra(FaseImportazione::Equipaggio, QString());
    }

    void copiaEquipaggi(RigheCopia equipaggi, qint32 idMan, qint32 idGru)
    {
        while (equipaggi.next()) {
            const QString etichetta = etichettaEquipaggio(equipaggi);
            imp_.mostra(FaseImportazione::Equipaggio, etichetta);
            // Resolved first, since the crew row is written with the team's new key.
            const qint32 idSqu =
                squadra(idMan, chiave(equipaggi.valore(QStringLiteral("IDSqu_FK"))));
            const qint32 id = equipaggi_.aggiungi(equipaggi, {idMan, idGru, idSqu});
            // A crew without a readable key comes over; nothing of the copy can point at it.
            if (const auto idEqu = ChiaveCopia(equipaggi.valore(QStringLiteral("IDEqu"))))
                equipaggiCopiati_.insert(*idEqu, {id, etichetta,
                                                  EquipaggioASI(equipaggi.valore(QStringLiteral("Omo"))
                                                                    .toString())});
        }
    }

    // The new event's team for a team of the copy: one row per team, shared by its crews.
    qint32 squadra(qint32 idMan, qint32 idSquCopia)
    {
        if (!squadre_ || idSquCopia == 0) return 0;
        // Teams come over only when a crew refers to them. With three crews of team 7, the first
        // writes the row and the other two take its new key from the map. A team that is not found
        // is remembered as 0, so it is looked up once.
        if (const auto it = squadreCopiate_.constFind(idSquCopia); it != squadreCopiate_.cend())
            return *it;
        RigheCopia s = squadre_->leggi(QStringLiteral("IDSqu=?"), {idSquCopia});
        // A reference to no team of the copy leaves the crew without a team.
        const qint32 id = s.next() ? squadre_->aggiungi(s, {idMan}) : 0;
        squadreCopiate_.insert(idSquCopia, id);
        return id;
    }

    void copiaProve(qint32 idCopia, qint32 idMan, const RegolaPenalita &regola)
    {
        // Starts empty because the event is new: a chained test can only follow tests copied for
        // this same event.
        QList<ProvaScritta> precedenti;
        RigheCopia prove = imp_.prove().leggi(QStringLiteral("IDMan_FK=?"), {idCopia});
        while (prove.next()) {
            const qint32 idPro = imp_.copiaProva(prove, idMan, precedenti);
            imp_.copiaRilevamenti(chiave(prove.valore(QStringLiteral("IDPro"))), idPro,
                                  equipaggiCopiati_, regola);
        }
        imp_.fineProve();
    }

    void copiaPrezzi(qint32 idCopia, qint32 idMan)
    {
        if (!prezzi_) return;
        RigheCopia prezzi = prezzi_->leggi(QStringLiteral("IDMan_FK=?"), {idCopia});
        while (prezzi.next()) {
            // The fees are written with this new key, but searched for by the copy's own key.
            const qint32 idPre = prezzi_->aggiungi(prezzi, {idMan});
            if (!incassi_) continue;
            RigheCopia quote = incassi_->leggi(QStringLiteral("IDPre_FK=?"),
                                               {prezzi.valore(QStringLiteral("IDPre"))});
            while (quote.next()) {
                // Only the fees of this event's crews: another event's crew of the same number
                // is another crew.
                const auto e =
                    equipaggiCopiati_.constFind(chiave(quote.valore(QStringLiteral("IDEqu_FK"))));
                if (e == equipaggiCopiati_.cend()) continue;
                imp_.mostra(FaseImportazione::Quote, e->etichetta);
                incassi_->aggiungi(quote, {idPre, e->id});
            }
        }
        imp_.mostra(FaseImportazione::Quote, QString());
    }

    const CopiaEsportata &copia_;
    Importazione imp_;
    Travaso manifestazioni_, gruppi_, equipaggi_;
    // Set only if the copy has the table, and incassi_ only if prezzi_ is set too.
    std::optional<Travaso> squadre_, prezzi_, incassi_;
    const bool unita_;
    MappaEquipaggi equipaggiCopiati_;
    QHash<qint32, qint32> squadreCopiate_;
};

} // namespace

// Each count above 0 adds a line, and both at 0 give an empty text. For example, nonTrovate 2 with
// cosa "Prove" begins "2 Prove Non Importate".
QString TestoNonImportati(const EsitoImportazione &esito, const QString &cosa)
{
    QStringList righe;
    if (esito.nonTrovate > 0)
        righe << QStringLiteral("%1 %2 Non Importate: Chiave Non Leggibile nell'Archivio Esportato")
                     .arg(esito.nonTrovate)
                     .arg(cosa);
    if (esito.rilevamentiScartati > 0)
        righe << QStringLiteral("%1 Rilevamenti Non Importati: Chiave della Prova o dell'Equipaggio "
                                "Non Leggibile nell'Archivio Esportato")
                     .arg(esito.rilevamentiScartati);
    return righe.join(QStringLiteral("\r\n"));
}

EsitoImportazione ImportaManifestazioni(const CopiaEsportata &copia, const QList<qint32> &eventi,
                                        const AvanzamentoImportazione &avanzamento)
{
    // One transaction covers all the chosen events, and the only commit comes after the last. An
    // event that is not found is counted and the loop goes on.
    db::Transazione t;
    ImportazioneManifestazioni imp(copia, avanzamento);
    EsitoImportazione esito;
    for (const qint32 id : eventi) {
        if (const qint32 nuova = imp.importa(id)) esito.nuove << nuova;
        else ++esito.nonTrovate;
    }
    esito.rilevamentiScartati = imp.scartati();
    t.commit();
    return esito;
}

EsitoImportazione ImportaProve(const CopiaEsportata &copia, qint32 idManCopia,
                           const QList<qint32> &prove, qint32 idManDestinazione,
                           const AvanzamentoImportazione &avanzamento)
{
    db::Transazione t;
    Importazione imp(copia, avanzamento);

    // The default rule reads PenAgg; only a copy that counts units needs the factors of its event
    // row.
    RegolaPenalita regola;
    if (copiaAUnita(copia)) {
        RigheCopia evento(db::esegui(QStringLiteral("SELECT * FROM Manifestazioni WHERE IDMan=?"),
                                     {idManCopia}, copia.conn()));
        if (evento.next()) regola = regolaUnita(evento);
    }

    // The copy's crews go to the live crews of the same number, the first registered when a
    // number is there twice; crews are never created.
    QHash<qint32, EquipaggioDestinazione> perNumero;
    QSqlQuery vive = db::esegui(QStringLiteral("SELECT IDEqu, Num, Omo FROM Equipaggi WHERE "
                                               "IDMan_FK=? ORDER BY IDEqu"),
                                {idManDestinazione});
    while (vive.next()) {
        // A null number converts to 0, so it is tested separately; otherwise it would pass for
        // crew number 0. Reading by IDEqu and skipping numbers already present keeps the lowest
        // key: if keys 5 and 9 both have number 12, number 12 goes to 5.
        const qint32 num = vive.value(1).toInt();
        if (!vive.value(1).isNull() && !perNumero.contains(num))
            perNumero.insert(num, {vive.value(0).toInt(), QString(),
                                   EquipaggioASI(vive.value(2).toString())});
    }
    MappaEquipaggi equipaggi;
    RigheCopia sorgenti(db::esegui(QStringLiteral("SELECT * FROM Equipaggi WHERE IDMan_FK=?"),
                                   {idManCopia}, copia.conn()));
    while (sorgenti.next()) {
        const QVariant num = sorgenti.valore(QStringLiteral("Num"));
        const auto it = perNumero.constFind(num.toInt());
        if (num.isNull() || it == perNumero.cend()) continue;
        // The id and asi come from the live crew, so its own Omo decides the factor; only the
        // label is built from the copy.
        EquipaggioDestinazione d = *it;
        d.etichetta = etichettaEquipaggio(sorgenti);
        if (const auto idEqu = ChiaveCopia(sorgenti.valore(QStringLiteral("IDEqu"))))
            equipaggi.insert(*idEqu, d);
    }

    // Filled with the current event's tests in key order, so that the first chained test imported
    // can follow one that was there already.
    QList<ProvaScritta> precedenti;
    QSqlQuery esistenti = db::esegui(QStringLiteral("SELECT IDPro, Tip FROM Prove WHERE IDMan_FK=? "
                                                    "ORDER BY IDPro"),
                                     {idManDestinazione});
    while (esistenti.next())
        precedenti.append({esistenti.value(1).toString(), esistenti.value(0).toInt()});

    EsitoImportazione esito;
    for (const qint32 idPro : prove) {
        // The test must belong to the chosen event. One that is not found, or whose key is 0, is
        // counted and the others go on.
        RigheCopia prova =
            imp.prove().leggi(QStringLiteral("IDPro=? AND IDMan_FK=?"), {idPro, idManCopia});
        if (idPro == 0 || !prova.next()) {
            ++esito.nonTrovate;
            continue;
        }
        const qint32 nuova = imp.copiaProva(prova, idManDestinazione, precedenti);
        imp.copiaRilevamenti(idPro, nuova, equipaggi, regola);
        imp.fineProve();
        esito.nuove << nuova;
    }
    // Covers records of the chosen tests whose crew key is unreadable. Records with an unreadable
    // test key are not counted here, since nothing ties them to a chosen test.
    esito.rilevamentiScartati = imp.scartati();
    t.commit();
    return esito;
}
