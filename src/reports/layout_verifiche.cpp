/*
 * Defines a landscape sheet for the checks together with the entry that feeds it. colonne computes
 * the table, rptVerifiche sets it into bands, and VoceVerifiche joins that layout to a query and
 * to the functions that give the header its texts. The key passed to VoceVerifiche decides which
 * crews are listed. Field names must agree between table and query, band and label names between
 * layout and entry.
 */
#include "reports/costruzione_layout.h"
#include "reports/voci_verifiche.h"
#include "shell/manifestazione.h"

namespace report {

using namespace costruzione;

namespace {

// Equals the sum of the widths listed in colonne. When one of them changes this has to follow, or
// the header and the footer no longer end where the table does.
constexpr int Larghezza = 15400;

// Headings and widths; the columns follow one another from the left edge.
QList<Colonna> colonne()
{
    const struct {
        const char *titolo, *campo;
        int larghezza;
    } tabella[] = {{"NUM.", "Num", 500},        {"CONDUTTORE", "Con", 2100},
                   {"TESSERA", "Tes", 1000},    {"RILASCIATA DA", "RilDa", 1500},
                   {"PATENTE", "Pat", 1300},    {"SCADENZA", "ScaPat", 1050},
                   {"VEICOLO", "Vei", 1900},    {"ANNO", "Ann", 550},
                   {"TARGA", "Tar", 950},       {"OMOLOG.", "Omo", 900},
                   {"COMPAGNIA", "Com", 1400},  {"POLIZZA", "Pol", 1200},
                   {"SCADENZA", "ScaPol", 1050}};
    QList<Colonna> c;
    int sinistra = 0;
    for (const auto &t : tabella) {
        c << Colonna{QString::fromUtf8(t.titolo), QLatin1String(t.campo), sinistra, t.larghezza};
        // Each column starts where the one before it ends: NUM. at 0, CONDUTTORE at 500, TESSERA
        // at 2600.
        sinistra += t.larghezza;
    }
    return c;
}

// Which crews each key lists: Omo neither Null nor blank makes a crew ASI.
QString condizione(const QString &chiave)
{
    // The text starts with AND because it is appended to a WHERE that already has a condition.
    if (chiave == QLatin1String("VerificheASI")) return QStringLiteral(" AND trim(Omo)<>'' AND NOT Omo IS NULL");
    // The trim of a Null is Null, not '', so the second test is needed to find crews without a
    // value. The brackets matter as well: AND binds tighter than OR, and without them crews of
    // other events would be listed.
    if (chiave == QLatin1String("VerificheNONASI")) return QStringLiteral(" AND (trim(Omo)='' OR Omo IS NULL)");
    // With another key nothing is added and all the crews of the event are listed.
    return {};
}

} // namespace

Layout rptVerifiche()
{
    Layout l;
    l.nome = QStringLiteral("rptVerifiche");
    l.larghezza = Larghezza;
    l.orientamento = Orientamento::Orizzontale;
    l.didascalia = l.titolo = QStringLiteral("Prospetto Verifiche");

    Banda intestazione{TipoBanda::IntestazioneReport, QStringLiteral("Intestazione"), 1500, {}, {}};
    // Title and event take the full width; on the third row the date has the left half, 0 to 7700,
    // and the club the right half.
    intestazione.controlli
        << Etichetta(QStringLiteral("lblTitoloReport"), QStringLiteral("PROSPETTO VERIFICHE"), 0, 60,
                     Larghezza, 480, CarattereTitolo())
        << Etichetta(QStringLiteral("lblNomeManifestazione"), {}, 0, 600, Larghezza, 300, CarattereData())
        << Etichetta(QStringLiteral("lblData"), {}, 0, 930, Larghezza / 2, 300, CarattereData(),
                     Allineamento::Sinistra)
        << Etichetta(QStringLiteral("lblClub"), {}, Larghezza / 2, 930, Larghezza / 2, 300, CarattereData(),
                     Allineamento::Destra);

    const QList<Colonna> c = colonne();
    Banda titoli{TipoBanda::IntestazionePagina, QStringLiteral("IntestazionePagina"), 420, {}, {}};
    Banda dettaglio{TipoBanda::Dettaglio, QStringLiteral("Dettaglio"), 330, {}, {}};
    // Headings, fields and rules all receive the same list, which keeps them aligned from one band
    // to the next.
    AggiungiTitoli(titoli, c, 75, 270, CarattereNote());
    AggiungiRegole(titoli, c, true);
    AggiungiCampi(dettaglio, c, 60, 210, CarattereNote());
    AggiungiRegole(dettaglio, c, true);
    l.bande = {intestazione, titoli, dettaglio, PiedePagina(QStringLiteral("Fondo"), Larghezza, false),
               BandaVuota(TipoBanda::PiedeReport, QStringLiteral("PièDiPaginaReport"))};
    return l;
}

VoceReport VoceVerifiche(const QString &chiave)
{
    // The key is captured by value because the lambda runs after this function has returned.
    auto dati = [chiave](const ArgomentiReport &) {
        // Con and Vei are not plain columns but are joined here under the names the layout uses.
        // ifnull is needed since joining with Null gives Null: a crew with a surname and no first
        // name would lose both. The event is read when the data are asked for, not when the entry
        // is built.
        return Interrogazione{
            QStringLiteral("SELECT *,(ifnull(Cog,'') || ' ' || ifnull(Nom,'')) AS Con,"
                           "(ifnull(CogNav,'') || ' ' || ifnull(NomNav,'')) AS Nav,"
                           "(ifnull(Mar,'') || ' ' || ifnull(Mod,'')) AS Vei FROM Equipaggi WHERE IDMan_FK=?") +
                condizione(chiave) + QStringLiteral(" ORDER BY Num"),
            {IDManCorrente}};
    };
    // Has to be the name of the header band in rptVerifiche, as each label is addressed by band
    // and name.
    const QString banda = QStringLiteral("Intestazione");
    QList<EtichettaVoce> etichette{
        {banda, QStringLiteral("lblNomeManifestazione"), [](const ArgomentiReport &) { return NomeManifestazione(); }},
        {banda, QStringLiteral("lblData"), [](const ArgomentiReport &) { return DataVerifiche(); }},
        {banda, QStringLiteral("lblClub"), [](const ArgomentiReport &) { return ClubOrganizzatore(); }}};
    // Hands over the function rptVerifiche itself, not a layout, so the layout is built only when
    // it is called.
    return {chiave, rptVerifiche, dati, Connessione::Principale, {}, Orientamento::Orizzontale, false, etichette};
}

} // namespace report
