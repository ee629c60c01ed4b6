#include "reports/voci_report.h"

#include "reports/layout_report.h"
#include "reports/voci_verifiche.h"
#include "shell/db.h"
#include "shell/manifestazione.h"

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

QList<VoceReport> costruisci()
{
    QList<EtichettaVoce> etichetteClassifica = intestazione(QStringLiteral("Intestazione"));
    etichetteClassifica << EtichettaVoce{QStringLiteral("Fondo"), QStringLiteral("lblEsc"), esclusi};
    return {
        VoceVerifiche(QStringLiteral("VerificheTutti")), VoceVerifiche(QStringLiteral("VerificheASI")),
        VoceVerifiche(QStringLiteral("VerificheNONASI")),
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

DocumentoReport PreparaReport(const VoceReport &voce, const ArgomentiReport &argomenti)
{
    const Interrogazione q = voce.dati(argomenti);
    QSqlQuery query = db::esegui(q.sql, q.valori,
                                 voce.connessione == Connessione::Principale ? Conn() : ConnShape());
    const QList<Riga> righe = RigheDaQuery(query);

    Layout layout = voce.layout();
    layout.orientamento = voce.orientamento;
    if (voce.titoloDaArgomento) layout.didascalia = layout.titolo = argomenti.titolo;
    for (const EtichettaVoce &e : voce.etichette)
        layout.impostaEtichetta(e.banda, e.nome, e.testo(argomenti));

    if (layout.raggruppato()) return Impagina(layout, Raggruppa(righe, voce.gruppo));
    return Impagina(layout, righe);
}

} // namespace report
