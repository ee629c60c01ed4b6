#include "reports/voci_report.h"

#include "reports/colonne_ai_valori.h"
#include "reports/layout_report.h"
#include "shell/db.h"
#include "shell/valori_letti.h"
#include "shell/manifestazione.h"
#include "scoring/schede_costruite.h"

#include <QStringList>
#include <cmath>
#include <iterator>

namespace report {

namespace {

QString nomeManifestazione(const ArgomentiReport &) { return NomeManifestazione(IDManCorrente); }
QString periodoManifestazione(const ArgomentiReport &) { return PeriodoManifestazione(IDManCorrente); }
QString titolo(const ArgomentiReport &a) { return a.titolo; }
QString esclusi(const ArgomentiReport &a) { return a.esclusi; }

// The event's name, the report's kind and the event's dates in the band of the report header.
QList<EtichettaVoce> intestazione(const QString &banda,
                                  std::function<QString(const ArgomentiReport &)> tipoClas = titolo)
{
    return {{banda, QStringLiteral("lblTitolo"), nomeManifestazione},
            {banda, QStringLiteral("lblTipoClas"), std::move(tipoClas)},
            {banda, QStringLiteral("lblData"), periodoManifestazione}};
}

Interrogazione classifica(const ArgomentiReport &a)
{
    QString sql = QStringLiteral("SELECT *,(iif(Pen=999999999,'ESC.',Pen)) AS PenCla FROM Classifica");
    if (!a.filtro.isEmpty()) sql += QStringLiteral(" WHERE ") + a.filtro;
    return {sql + QStringLiteral(" ORDER BY Pos"), {}};
}

Interrogazione penalitaAggiuntive(const ArgomentiReport &)
{
    return {QStringLiteral(
                "SELECT Num,(ifnull(Cog,'') || ' ' || ifnull(CogNav,'')) AS Equ,Prove.Nom AS NomPro,"
                "PenAgg,DesPenAgg FROM Equipaggi INNER JOIN Rilevamenti"
                " ON Equipaggi.IDEqu=Rilevamenti.IDEqu_FK"
                " INNER JOIN Prove ON Prove.IDPro=Rilevamenti.IDPro_FK"
                " WHERE Equipaggi.IDMan_FK=? AND (PenAgg<>0 OR TRIM(DesPenAgg)<>'')"
                " ORDER BY Num,IDPro"),
            {IDManCorrente}};
}

Interrogazione prospettoCoefficienti(const ArgomentiReport &)
{
    return {QStringLiteral("SELECT * FROM ProspCoeff ORDER BY Num"), {}};
}

// The crews of the current event with the display columns of the lists; condizione narrows
// them (a text of the program, never of the user).
Interrogazione equipaggi(const QString &condizione)
{
    return {QStringLiteral("SELECT *,(ifnull(Cog,'') || ' ' || ifnull(Nom,'')) AS Con,"
                           "(ifnull(CogNav,'') || ' ' || ifnull(NomNav,'')) AS Nav,"
                           "(ifnull(Mar,'') || ' ' || ifnull([Mod],'')) AS Vei FROM Equipaggi"
                           " WHERE IDMan_FK=?")
                + condizione + QStringLiteral(" ORDER BY Num,IDEqu"),
            {IDManCorrente}};
}

// One line per crew and distinct start time of a time control; a start that is missing prints
// empty, whether stored as Null or as the empty text.
Interrogazione listaConOrari(const ArgomentiReport &)
{
    return {QStringLiteral(
                "SELECT Num,(ifnull(Cog,'') || ' ' || ifnull(Equipaggi.Nom,'')) AS Conducente,"
                "(ifnull(CogNav,'') || ' ' || ifnull(NomNav,'')) AS Navigatore,"
                "(ifnull(Mar,'') || ' ' || ifnull([Mod],'')) AS Veicolo,ifnull(TPar,'') AS TPar"
                " FROM Equipaggi INNER JOIN Rilevamenti ON Equipaggi.IDEqu=Rilevamenti.IDEqu_FK"
                " INNER JOIN Prove ON Prove.IDPro=Rilevamenti.IDPro_FK"
                " WHERE Equipaggi.IDMan_FK=? AND Prove.Tip='CO' ORDER BY Num,Equipaggi.IDEqu,IDPro"),
            {IDManCorrente}};
}

QList<EtichettaVoce> intestazioneVerifiche()
{
    const QString banda = QStringLiteral("Intestazione");
    return {{banda, QStringLiteral("lblNomeManifestazione"), nomeManifestazione},
            {banda, QStringLiteral("lblData"), [](const ArgomentiReport &) { return DataVerifiche(IDManCorrente); }},
            {banda, QStringLiteral("lblClub"), [](const ArgomentiReport &) { return ClubOrganizzatore(IDManCorrente); }}};
}

// The name (campo "Nom") or imposed time ("Tem") of the test in slot k (from 0) of the test
// list; empty for a slot without a test, or an id that is no test of the current event.
QString campoSlot(const ArgomentiReport &a, int k, const char *campo)
{
    const qint32 idPro = k < a.prove.size() ? a.prove.at(k).toInt() : 0;
    if (idPro == 0) return QString();
    return db::valore(QStringLiteral("SELECT %1 FROM Prove WHERE IDPro=? AND IDMan_FK=?")
                          .arg(QLatin1String(campo)),
                      {idPro, IDManCorrente})
        .toString();
}

// The slot headings of a sheet of chosen tests, then the event in its report header.
QList<EtichettaVoce> etichetteProve(int slot)
{
    QList<EtichettaVoce> e;
    const QString banda = QStringLiteral("Intestazione");
    for (int k = 0; k < slot; ++k) {
        const QString n = QString::number(k + 1);
        e << EtichettaVoce{banda, QStringLiteral("lblNom") + n,
                           [k](const ArgomentiReport &a) { return campoSlot(a, k, "Nom"); }}
          << EtichettaVoce{banda, QStringLiteral("lblTem") + n,
                           [k](const ArgomentiReport &a) { return campoSlot(a, k, "Tem"); }};
    }
    e << EtichettaVoce{QStringLiteral("IntestazioneReport"), QStringLiteral("lblTitolo"), nomeManifestazione}
      << EtichettaVoce{QStringLiteral("IntestazioneReport"), QStringLiteral("lblData"), periodoManifestazione};
    return e;
}

Interrogazione classificaProva(const ArgomentiReport &)
{
    return {QStringLiteral("SELECT * FROM ClassificaProva ORDER BY Pos,IDClaPro"), {}};
}

Interrogazione prospettoTempi(const ArgomentiReport &)
{
    return {QStringLiteral("SELECT * FROM ClassificaProva ORDER BY Num,IDClaPro"), {}};
}

// The corrected penalty of a card's line, written once over Schede's own columns: the query reads
// it from the table, the cards from a row of the same names (PenaleCorrettaDaValori). An
// additional penalty that is not there adds nothing, and a vehicle coefficient that is not there
// (no vehicle year) multiplies nothing: neither may blank the test's total.
const char *const PenaleCorretta =
    "(Pen*iif(FatAnnAtt<>0,ifnull(FatAnn,1),1)*iif(IDGru<>0,iif(FatGru=0,1,FatGru),1))+ifnull(PenAgg,0)";
// The columns it reads.
constexpr SchedeCostruite::Colonna ColonnePenaleCorretta[] = {
    SchedeCostruite::Pen, SchedeCostruite::PenAgg, SchedeCostruite::FatAnnAtt,
    SchedeCostruite::FatAnn, SchedeCostruite::IDGru, SchedeCostruite::FatGru};

// The same expression over one row whose columns bear those names, each bound to its value in
// the order above: nothing of it is rewritten, and a column it reads that the row lacks is
// SQLite's error, never another column's value.
const QString &PenaleCorrettaDaValori()
{
    static const QString espressione = [] {
        QStringList colonne;
        for (size_t i = 0; i < std::size(ColonnePenaleCorretta); ++i)
            colonne << QStringLiteral("?%1 AS %2").arg(i + 1).arg(QLatin1String(SchedeCostruite::nome(ColonnePenaleCorretta[i])));
        return QStringLiteral("(SELECT %1 FROM (SELECT %2))").arg(QLatin1String(PenaleCorretta), colonne.join(u", "));
    }();
    return espressione;
}

// The score cards: every row of Schede with the texts and the corrected penalty a card shows.
Interrogazione schede(const ArgomentiReport &)
{
    // The cards are written crew by crew, test by test: read in that order, the rows mostly need
    // no sort. IDSch is the rowid, so the stored order breaks ties as the ORDER BY does.
    const QString righe = QStringLiteral(
                "SELECT *,iif(ASI<>0,'Class. ASI :','Class. NON ASI :') AS ClassASIeNONASI,"
                "iif(IDGru<>0,'di Raggruppamento :','') AS EticClassRaggr,"
                "iif(IDGru<>0,NomGru,'') AS StampaNomGru,"
                "iif(IDGru<>0,PosGru,'') AS ClassRaggr,"
                "iif(IDGru<>0,'Coefficiente Raggruppamento :','') AS EticFatGru,"
                "iif(IDGru<>0,iif(FatGru=0,'1',FatGru),'') AS StampaFatGru,"
                "iif(FatAnnAtt<>0,'Coefficiente per Veicolo :','') AS EticFatAnn,"
                "iif(FatAnnAtt<>0,FatAnn,'') AS StampaFatAnn,") +
            QLatin1String(PenaleCorretta) + QStringLiteral(" AS PenCorr FROM Schede");
    return {righe + QStringLiteral(" ORDER BY Num,IDPro,IDSch"), {}, righe + QStringLiteral(" ORDER BY IDSch"),
            {QStringLiteral("Num"), QStringLiteral("IDPro")}};
}

bool numeroONullo(const QVariant &v) { return v.isNull() || v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong; }

// The same rows from the cards of a build, without the table, taken in the order given (places
// of the cards' rows): the columns the query works out are worked out here as SQLite works them
// out, and by SQLite itself for values whose arithmetic is its own (a factor or a penalty that is
// a text).
class FonteSchede : public FonteFigli {
public:
    using C = SchedeCostruite;
    // Where a column is neither of the table nor of the crew.
    static constexpr int PenCorr = -1;

    FonteSchede(std::shared_ptr<const C> schede, QList<int> colonne, std::vector<qint32> ordine)
        : schede_(std::move(schede)), colonne_(std::move(colonne)), ordine_(std::move(ordine))
    {
        for (qsizetype e = 0; e < schede_->equipaggi(); ++e) aggiungiFattori(e);
    }

    QVariant valore(qsizetype posto, qsizetype colonna) const override
    {
        const qsizetype riga = rigaDi(posto);
        const int c = colonne_.at(colonna);
        if (c != PenCorr) return schede_->valore(riga, C::Colonna(c));
        // (Pen * the vehicle's factor * the group's) + the additional penalty; SQLite's
        // arithmetic gives Null for a NaN.
        const QVariant pen = schede_->valore(riga, C::Pen), penAgg = schede_->valore(riga, C::PenAgg);
        const qsizetype e = riga / schede_->prove();
        const std::optional<Fattori> &f = fattori_[size_t(e)];
        if (!f || !numeroONullo(pen) || !numeroONullo(penAgg)) {
            // The query's own expression, over the row's values.
            QVariantList valori;
            for (C::Colonna k : ColonnePenaleCorretta)
                valori << (k == C::Pen ? pen : k == C::PenAgg ? penAgg : schede_->diEquipaggio(e, k));
            return db::Calcola(PenaleCorrettaDaValori(), valori);
        }
        if (pen.isNull() || !f->gruppo) return QVariant();
        double x = pen.toDouble() * f->anno;
        if (std::isnan(x)) return QVariant();
        x *= *f->gruppo;
        if (std::isnan(x)) return QVariant();
        x += penAgg.isNull() ? 0.0 : penAgg.toDouble();
        if (std::isnan(x)) return QVariant();
        return x;
    }

    qint32 chiave(qsizetype posto, qsizetype colonna) const override
    {
        const qsizetype riga = rigaDi(posto);
        const int c = colonne_.at(colonna);
        if (c != PenCorr && c < C::ColonneEquipaggio) return qint32(riga / schede_->prove());
        if (c != PenCorr && c < C::TPar) return qint32(riga % schede_->prove());
        return qint32(riga);
    }

private:
    struct Fattori {
        double anno = 1;
        std::optional<double> gruppo = 1.0; // nullopt: Null
    };
    // The crew's factors on its penalties, where they are numbers or Null.
    void aggiungiFattori(qsizetype e)
    {
        const QVariant fatAnn = schede_->diEquipaggio(e, C::FatAnn), fatGru = schede_->diEquipaggio(e, C::FatGru);
        if (!numeroONullo(fatAnn) || !numeroONullo(fatGru) ||
            !numeroONullo(schede_->diEquipaggio(e, C::FatAnnAtt)) || !numeroONullo(schede_->diEquipaggio(e, C::IDGru))) {
            fattori_.emplace_back();
            return;
        }
        Fattori f;
        if (schede_->diEquipaggio(e, C::FatAnnAtt).toDouble() != 0 && !fatAnn.isNull()) f.anno = fatAnn.toDouble();
        if (schede_->diEquipaggio(e, C::IDGru).toDouble() != 0) {
            if (fatGru.isNull()) f.gruppo = std::nullopt;
            else if (fatGru.toDouble() != 0) f.gruppo = fatGru.toDouble();
        }
        fattori_.push_back(f);
    }
    qsizetype rigaDi(qsizetype posto) const { return ordine_.empty() ? posto : ordine_[size_t(posto)]; }

    std::shared_ptr<const C> schede_;
    QList<int> colonne_;
    std::vector<qint32> ordine_;
    std::vector<std::optional<Fattori>> fattori_;
};

// A text as a read of the query gives it.
QVariant testo(const char *t) { return QString(QLatin1StringView(t)); }

// A crew's value of a grouping column of the query, worked out as the query works it out.
std::optional<QVariant> valoreEquipaggio(const SchedeCostruite &s, qsizetype e, const QString &nome)
{
    using C = SchedeCostruite;
    for (int c = 0; c < C::ColonneEquipaggio; ++c)
        if (nome.compare(QLatin1String(C::nome(C::Colonna(c))), Qt::CaseInsensitive) == 0)
            return s.diEquipaggio(e, C::Colonna(c));
    // "x<>0" and "x=0" as SQLite compares: only a number equals 0, and Null gives Null (false).
    const auto zero = [&](C::Colonna c) -> std::optional<bool> {
        const QVariant v = s.diEquipaggio(e, c);
        if (v.isNull()) return std::nullopt;
        return numeroONullo(v) && v.toDouble() == 0;
    };
    const auto diversoDaZero = [&](C::Colonna c) { return zero(c) == false; };
    const bool asi = diversoDaZero(C::ASI), gruppo = diversoDaZero(C::IDGru), anno = diversoDaZero(C::FatAnnAtt);
    const auto chiede = [&](const char *n) { return nome.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    if (chiede("ClassASIeNONASI")) return testo(asi ? "Class. ASI :" : "Class. NON ASI :");
    if (chiede("EticClassRaggr")) return testo(gruppo ? "di Raggruppamento :" : "");
    if (chiede("StampaNomGru")) return gruppo ? s.diEquipaggio(e, C::NomGru) : testo("");
    if (chiede("ClassRaggr")) return gruppo ? s.diEquipaggio(e, C::PosGru) : testo("");
    if (chiede("EticFatGru")) return testo(gruppo ? "Coefficiente Raggruppamento :" : "");
    if (chiede("StampaFatGru")) {
        if (!gruppo) return testo("");
        return zero(C::FatGru) == true ? testo("1") : s.diEquipaggio(e, C::FatGru);
    }
    if (chiede("EticFatAnn")) return testo(anno ? "Coefficiente per Veicolo :" : "");
    if (chiede("StampaFatAnn")) return anno ? s.diEquipaggio(e, C::FatAnn) : testo("");
    return std::nullopt;
}

// The cards of a build as the query above groups them: in the read's order, where crews of equal
// numbers have their rows test by test, and each group takes its rows in that order.
std::optional<QList<GruppoCompatto>> schedeInMemoria(const ArgomentiReport &a, const QStringList &gruppo,
                                                     const QStringList &figli)
{
    using C = SchedeCostruite;
    if (!a.schede) return std::nullopt;
    const C &s = *a.schede;
    QList<int> colonne;
    for (const QString &f : figli) {
        int c = f.compare(QLatin1String("PenCorr"), Qt::CaseInsensitive) == 0 ? FonteSchede::PenCorr : -2;
        for (int k = C::ColonneEquipaggio; k < C::NumeroColonne && c == -2; ++k)
            if (f.compare(QLatin1String(C::nome(C::Colonna(k))), Qt::CaseInsensitive) == 0) c = k;
        if (c == -2) return std::nullopt;
        colonne << c;
    }
    const qsizetype n = s.prove();
    QList<QVariantList> chiavi;
    for (qsizetype e = 0; e < s.equipaggi(); ++e) {
        QVariantList chiave;
        for (const QString &g : gruppo) {
            std::optional<QVariant> v = valoreEquipaggio(s, e, g);
            if (!v) return std::nullopt;
            chiave << *v;
        }
        chiavi << chiave;
    }
    // Where numbers are repeated, the places of the rows group by group.
    std::vector<qint32> ordine;
    QList<TrattoFonte> tratti;
    for (qsizetype e = 0; e < s.equipaggi();) {
        const auto [primo, fine] = s.pari(e);
        if (fine - primo == 1 && ordine.empty()) {
            tratti << TrattoFonte{chiavi.at(e), e * n, n};
            ++e;
            continue;
        }
        if (ordine.empty())
            for (qsizetype r = 0; r < primo * n; ++r) ordine.push_back(qint32(r));
        std::vector<bool> fatto(size_t(fine - primo), false);
        for (qsizetype c = primo; c < fine; ++c) {
            if (fatto[size_t(c - primo)]) continue;
            const qsizetype da = qsizetype(ordine.size());
            std::vector<qsizetype> uguali;
            for (qsizetype d = c; d < fine; ++d)
                if (!fatto[size_t(d - primo)] && StessaCombinazione(chiavi.at(d), chiavi.at(c))) {
                    fatto[size_t(d - primo)] = true;
                    uguali.push_back(d);
                }
            for (qsizetype p = 0; p < n; ++p)
                for (qsizetype d : uguali) ordine.push_back(qint32(d * n + p));
            tratti << TrattoFonte{chiavi.at(c), da, qsizetype(ordine.size()) - da};
        }
        e = fine;
    }
    auto fonte = std::make_shared<FonteSchede>(a.schede, colonne, std::move(ordine));
    return GruppiDaFonte(fonte, gruppo, figli, tratti);
}

QList<VoceReport> costruisci()
{
    // The lists keep their own kind of report: only the event's name and dates are written.
    const QList<EtichettaVoce> evento = {
        {QStringLiteral("Intestazione"), QStringLiteral("lblTitolo"), nomeManifestazione},
        {QStringLiteral("Intestazione"), QStringLiteral("lblData"), periodoManifestazione}};
    QList<EtichettaVoce> etichetteClassifica = intestazione(QStringLiteral("Intestazione"));
    etichetteClassifica << EtichettaVoce{QStringLiteral("Fondo"), QStringLiteral("lblEsc"), esclusi};
    const QStringList gruppoSchede = {
        QStringLiteral("Num"), QStringLiteral("ClassASIeNONASI"), QStringLiteral("EticClassRaggr"),
        QStringLiteral("StampaNomGru"), QStringLiteral("ClassRaggr"), QStringLiteral("EticFatGru"),
        QStringLiteral("StampaFatGru"), QStringLiteral("EticFatAnn"), QStringLiteral("StampaFatAnn"),
        QStringLiteral("Con"), QStringLiteral("Nav"), QStringLiteral("ASI"), QStringLiteral("Vei"),
        QStringLiteral("Cil"), QStringLiteral("Ann"), QStringLiteral("IDGru"), QStringLiteral("FatAnn"),
        QStringLiteral("FatGru"), QStringLiteral("NomGru"), QStringLiteral("PosAss"),
        QStringLiteral("PosGru"), QStringLiteral("PosASIoNoASI"), QStringLiteral("FatAnnAtt")};
    return {
        {QStringLiteral("Classifica"), rptClass, classifica, Connessione::Principale, {},
         Orientamento::Verticale, true, etichetteClassifica},
        {QStringLiteral("PenalitàAggiuntive"), rptPenalitaAggiuntive, penalitaAggiuntive,
         Connessione::Raggruppata,
         {QStringLiteral("Num"), QStringLiteral("Equ"), QStringLiteral("PenAgg"),
          QStringLiteral("DesPenAgg"), QStringLiteral("NomPro")},
         Orientamento::Verticale, true, intestazione(QStringLiteral("Intestazione"))},
        {QStringLiteral("ProspettoPenCoeff"), rptCoeff, prospettoCoefficienti,
         Connessione::Principale, {}, Orientamento::Verticale, false,
         intestazione(QStringLiteral("Intestazione"))},
        {QStringLiteral("Lista"), rptLista,
         [](const ArgomentiReport &) { return equipaggi(QString()); }, Connessione::Principale, {},
         Orientamento::Verticale, false, evento},
        {QStringLiteral("ListaConOrari"), rptListaConOrari, listaConOrari, Connessione::Raggruppata,
         {QStringLiteral("Num"), QStringLiteral("Conducente"), QStringLiteral("Navigatore"),
          QStringLiteral("Veicolo"), QStringLiteral("TPar")},
         Orientamento::Verticale, false, evento},
        {QStringLiteral("VerificheTutti"), rptVerifiche,
         [](const ArgomentiReport &) { return equipaggi(QString()); }, Connessione::Principale, {},
         Orientamento::Orizzontale, false, intestazioneVerifiche()},
        {QStringLiteral("VerificheASI"), rptVerifiche,
         [](const ArgomentiReport &) {
             return equipaggi(QStringLiteral(" AND trim(Omo)<>'' AND NOT Omo IS NULL"));
         },
         Connessione::Principale, {}, Orientamento::Orizzontale, false, intestazioneVerifiche()},
        {QStringLiteral("VerificheNONASI"), rptVerifiche,
         [](const ArgomentiReport &) {
             return equipaggi(QStringLiteral(" AND (trim(Omo)='' OR Omo IS NULL)"));
         },
         Connessione::Principale, {}, Orientamento::Orizzontale, false, intestazioneVerifiche()},
        {QStringLiteral("ClassificaProva"), rptClassProva, classificaProva, Connessione::Principale,
         {}, Orientamento::Orizzontale, true, etichetteProve(10)},
        {QStringLiteral("ProspettoTempi"), rptProspettoTempi, prospettoTempi,
         Connessione::Principale, {}, Orientamento::Orizzontale, true, etichetteProve(10)},
        {QStringLiteral("ProspettoTempiCompresso"), rptProspettoTempiCompresso, prospettoTempi,
         Connessione::Principale, {}, Orientamento::Orizzontale, true, etichetteProve(15)},
        {QStringLiteral("Schede"), rptSchede, schede, Connessione::Raggruppata,
         gruppoSchede,
         Orientamento::Verticale, true,
         {{QStringLiteral("IntestazionePagina"), QStringLiteral("lblTitolo"), nomeManifestazione},
          {QStringLiteral("IntestazionePagina"), QStringLiteral("lblData"), periodoManifestazione}},
         [gruppoSchede](const ArgomentiReport &a, const QStringList &figli) {
             return schedeInMemoria(a, gruppoSchede, figli);
         }},
    };
}

} // namespace

const QList<VoceReport> &TabellaReport()
{
    static const QList<VoceReport> tabella = costruisci();
    return tabella;
}

const VoceReport *VoceDi(const QString &chiave)
{
    for (const VoceReport &v : TabellaReport())
        if (v.chiave == chiave) return &v;
    return nullptr;
}

VoceReport VoceClassificaSquadre(const QString &giorno)
{
    const QString tipoClas = giorno.isEmpty()
                                 ? QStringLiteral("Classifica per Squadre")
                                 : QStringLiteral("Classifica per Squadre del ") + giorno;
    QList<EtichettaVoce> etichette =
        intestazione(QStringLiteral("IntestazioneReport"), [tipoClas](const ArgomentiReport &) {
            return tipoClas;
        });
    etichette << EtichettaVoce{QStringLiteral("PièDiPaginaPagina"), QStringLiteral("lblEsc"), esclusi};
    auto dati = [](const ArgomentiReport &) {
        return Interrogazione{
            QStringLiteral("SELECT *,iif(Pen=999999999,'ESC.',Pen) AS PenCla,"
                           "iif(PenSqu>=999999999,'ESCLUSA',PenSqu) AS PenClaSqu FROM Classifica"
                           " INNER JOIN Squadre ON Squadre.IDSqu=Classifica.Squ ORDER BY Pos,Num"),
            {}};
    };
    return {QString(), rptClassSqu, dati, Connessione::Raggruppata,
            {QStringLiteral("Pos"), QStringLiteral("PenClaSqu"), QStringLiteral("Nom")},
            Orientamento::Verticale, true, etichette};
}

namespace {

// The columns a row is read for: the fields of the detail band and the summed columns (a group
// band's fields come from its grouping columns). A report of thousands of rows keeps only those.
QStringList colonneDelleRighe(const Layout &layout)
{
    QStringList colonne;
    for (const Banda &b : layout.bande)
        for (const Controllo &c : b.controlli)
            if ((c.tipo == TipoControllo::Campo && b.tipo == TipoBanda::Dettaglio) || c.tipo == TipoControllo::Somma)
                colonne << c.testo;
    colonne.removeDuplicates();
    // A layout that prints nothing from its rows reads them whole, as it always did.
    return colonne;
}

} // namespace

bool DatiInMemoria(const VoceReport &voce, const ArgomentiReport &argomenti)
{
    return voce.inMemoria && voce.inMemoria(argomenti, colonneDelleRighe(voce.layout())).has_value();
}

DocumentoReport PreparaReport(const VoceReport &voce, const ArgomentiReport &argomenti)
{
    Layout layout = voce.layout();
    layout.orientamento = voce.orientamento;
    if (voce.titoloDaArgomento) layout.didascalia = layout.titolo = argomenti.titolo;
    for (const EtichettaVoce &e : voce.etichette)
        layout.impostaEtichetta(e.banda, e.nome, e.testo(argomenti));

    if (voce.inMemoria)
        if (auto gruppi = voce.inMemoria(argomenti, colonneDelleRighe(layout))) return Impagina(layout, *gruppi);
    const Interrogazione q = voce.dati(argomenti);
    const QSqlDatabase conn = voce.connessione == Connessione::Principale ? Conn() : ConnShape();
    if (layout.raggruppato() && !q.sqlInOrdineScritto.isEmpty()) {
        db::LetturaDiretta inOrdine(q.sqlInOrdineScritto, q.valori, conn);
        if (auto gruppi = GruppiSeInOrdine(inOrdine, voce.gruppo, colonneDelleRighe(layout), q.ordine))
            return Impagina(layout, *gruppi);
    }
    db::LetturaDiretta query(q.sql, q.valori, conn);
    if (layout.raggruppato()) return Impagina(layout, GruppiDaQuery(query, voce.gruppo, colonneDelleRighe(layout)));
    const QList<Riga> righe = RigheDaQuery(query, colonneDelleRighe(layout));
    ColonneAiValori(layout, righe);
    return Impagina(layout, righe);
}

} // namespace report
