/*
 * Builds two start lists and a landscape sheet for the checks. The lists are column tables given
 * to ElencoVerticale, and the one with times then has its line moved by RigaPerGruppo. The checks
 * sheet is assembled band by band from a single column table that drives headings, fields and
 * rules, so a column moved in the table moves in all three. Some of its header labels have no text
 * in the layout and only reserve the place for a value.
 */
#include "reports/costruzione_layout.h"
#include "reports/layout_report.h"

namespace report {

using namespace costruzione;

Layout rptLista()
{
    // The last column ends at 8835 + 750 = 9585, within the width of 9900.
    return ElencoVerticale({QStringLiteral("rptLista"),
                            9900,
                            QStringLiteral("Lista di Partenza"),
                            {{"NUM.", "Num", 0, 660},
                             {"CONDUCENTE", "Con", 720, 2205},
                             {"NAVIGATORE", "Nav", 3000, 2205},
                             {"VEICOLO", "Vei", 5310, 2610},
                             {"ANNO", "Ann", 8025, 750},
                             {"CIL.", "Cil", 8835, 750}},
                            393,
                            true,
                            QStringLiteral("LISTA DI PARTENZA"),
                            false});
}

// Grouped: one line per distinct start time of a crew, so the line stands in the group header.
Layout rptListaConOrari()
{
    Layout l = ElencoVerticale({QStringLiteral("rptListaConOrari"),
                                9675,
                                QStringLiteral("Lista di Partenza Con Orari"),
                                {{"NUM.", "Num", 0, 660},
                                 {"CONDUCENTE", "Conducente", 720, 2205},
                                 {"NAVIGATORE", "Navigatore", 3000, 2205},
                                 {"VEICOLO", "Veicolo", 5310, 2610},
                                 {"ORARIO", "TPar", 8040, 1590}},
                                393,
                                true,
                                QStringLiteral("LISTA e ORARI DI PARTENZA"),
                                false});
    // Works on a finished layout, so it has to come after ElencoVerticale has built the line it
    // moves.
    RigaPerGruppo(l, QStringLiteral("Lis"));
    return l;
}

namespace {

// The size is in points and is turned into twips when the font is made: 8.25 becomes 165.
Carattere arial(double punti, bool grassetto)
{
    return Carattere{QStringLiteral("Arial"), punti, grassetto, false};
}

// A heading over several columns, from the left of the first to the right of the last.
Controllo titoloSopra(const QString &nome, const QString &testo, const Colonna &prima,
                      const Colonna &ultima, int alto)
{
    // The width takes in the gaps between the columns. PATENTE goes from RilDa at 3165 to the end
    // of ScaPat at 5700 + 915 = 6615, so it is 3450 wide. prima must not stand to the right of
    // ultima, or the width could turn negative.
    return Etichetta(nome, testo, prima.sinistra, alto,
                     ultima.sinistra + ultima.larghezza - prima.sinistra, 240, arial(8.25, true));
}

} // namespace

// The checks sheet: a page header with the event, its club and the day of the checks over a
// two-row heading, then one row per crew with its documents.
Layout rptVerifiche()
{
    Layout l;
    l.nome = QStringLiteral("rptVerifiche");
    // The last column ends at 13995 + 885 = 14880, which leaves 30 at the right, as much as the
    // first column leaves at the left.
    l.larghezza = 14910;
    l.orientamento = Orientamento::Orizzontale;
    l.didascalia = l.titolo = QStringLiteral("Report Verifiche");

    const QList<Colonna> colonne = {
        {"N°", "Num", 30, 360},          {"NOMINATIVO", "Con", 495, 1875},
        {"TESS. ASI", "Tes", 2460, 615}, {"Prefettura", "RilDa", 3165, 1170},
        {"Numero", "Pat", 4410, 1200},   {"Scadenza", "ScaPat", 5700, 915},
        {"MARCA e TIPO", "Vei", 6690, 2565}, {"ANNO", "Ann", 9360, 480},
        {"TARGA", "Tar", 9900, 915},     {"OMOLOG. ASI N°", "Omo", 10905, 750},
        {"COMPAGNIA", "Com", 11745, 1170}, {"NUMERO", "Pol", 12975, 945},
        {"SCADENZA", "ScaPol", 13995, 885}};
    // Columns under a heading of their own stand in the lowest row; the others fill both rows.
    const QStringList sottoTitolo = {"RilDa", "Pat", "ScaPat", "Com", "Pol", "ScaPol"};
    // Both this list and the next hold field names, not headings, since headings differ only by
    // case in places: "Numero" is Pat and "NUMERO" is Pol.
    const QStringList aSinistra = {"Con", "Vei", "Com"};
    const QStringList crescono = {"RilDa", "Pat", "Tar", "Omo", "Com", "Pol"};

    Banda pagina{TipoBanda::IntestazionePagina, QStringLiteral("Intestazione"), 1700, {}, {}};
    pagina.controlli << Etichetta(QStringLiteral("lblTipoClas"), QStringLiteral("PROSPETTO VERIFICHE"),
                                  0, 60, l.larghezza, 400, arial(15.75, true));
    const Carattere info = arial(9.75, true);
    const Carattere valore = arial(9.75, false);
    const Allineamento sx = Allineamento::Sinistra;
    // Each caption wide enough for its text in its type, its value right after it.
    pagina.controlli << Etichetta(QStringLiteral("lblManifestazione"), QStringLiteral("Manifestazione :"),
                                  30, 540, 1590, 270, info, sx)
                     << Etichetta(QStringLiteral("lblNomeManifestazione"), {}, 1650, 540, 4980, 270, valore, sx)
                     << Etichetta(QStringLiteral("lblClubOrganizzatore"),
                                  QStringLiteral("Club Organizzatore :"), 6690, 540, 1980, 270, info, sx)
                     << Etichetta(QStringLiteral("lblClub"), {}, 8700, 540, 3120, 270, valore, sx)
                     << Etichetta(QStringLiteral("lblDataVerifiche"), QStringLiteral("Data :"), 11880,
                                  540, 700, 270, info, sx)
                     << Etichetta(QStringLiteral("lblData"), {}, 12600, 540, 2280, 270, valore, sx);
    // Tops of the heading rows, 240 apart. Headings that fill two rows end at 1140 + 510 = 1650
    // and those in the lowest row at 1380 + 270 = 1650, so both kinds finish level, 50 above the
    // bottom of the band.
    const int riga1 = 900, riga2 = 1140, riga3 = 1380;
    // Columns are picked by position: 1 to 5 run from Con to ScaPat, 6 to 12 from Vei to ScaPol.
    // Inserting or moving a column in the table shifts these numbers, and the headings would then
    // span the wrong columns.
    pagina.controlli << titoloSopra(QStringLiteral("lblConduttore"), QStringLiteral("CONDUTTORE"),
                                    colonne.at(1), colonne.at(5), riga1)
                     << titoloSopra(QStringLiteral("lblVeicolo"), QStringLiteral("VEICOLO"),
                                    colonne.at(6), colonne.at(12), riga1)
                     << titoloSopra(QStringLiteral("lblPatente"), QStringLiteral("PATENTE"),
                                    colonne.at(3), colonne.at(5), riga2)
                     << titoloSopra(QStringLiteral("lblAssicurazione"), QStringLiteral("ASSICURAZIONE"),
                                    colonne.at(10), colonne.at(12), riga2);
    for (const Colonna &c : colonne) {
        // The fields in sottoTitolo are just the columns 3 to 5 and 10 to 12 that PATENTE and
        // ASSICURAZIONE span. List and spans must change together, or a column's heading would
        // overlap the one above it on riga2.
        const bool basso = sottoTitolo.contains(c.campo);
        pagina.controlli << Etichetta(QStringLiteral("lbl") + c.campo, c.titolo, c.sinistra,
                                      basso ? riga3 : riga2, c.larghezza, basso ? 270 : 510,
                                      arial(8.25, true));
    }
    // A line along the bottom edge of the band, from the first column at 30 to the full width of
    // the sheet. Its top is taken from the band's height, so it follows a change of that height.
    Controllo sotto;
    sotto.tipo = TipoControllo::Linea;
    sotto.sinistra = colonne.constFirst().sinistra;
    sotto.alto = pagina.altezza;
    sotto.larghezza = l.larghezza - sotto.sinistra;
    pagina.controlli << sotto;

    Banda dettaglio{TipoBanda::Dettaglio, QStringLiteral("Dettaglio"), 300, {}, {}};
    AggiungiCampi(dettaglio, colonne, 30, 240, arial(8.25, false));
    // Has to run after AggiungiCampi, which creates the controls adjusted here. In a field control
    // testo holds the field's name, not a printed text, and so serves as the key into the lists
    // above.
    for (Controllo &c : dettaglio.controlli) {
        const QString campo = c.testo;
        if (aSinistra.contains(campo)) c.allineamento = sx;
        // A growing field is fitted without a limit on its height, so a long value wraps onto more
        // lines. It is printed smaller only when it is still too wide after wrapping.
        c.cresce = crescono.contains(campo);
    }
    AggiungiRegole(dettaglio, colonne, true);

    l.bande = {BandaVuota(TipoBanda::IntestazioneReport, QStringLiteral("IntestazioneReport")),
               pagina,
               dettaglio,
               PiedePagina(QStringLiteral("Fondo"), l.larghezza, false),
               BandaVuota(TipoBanda::PiedeReport, QStringLiteral("PièDiPaginaReport"))};
    return l;
}

} // namespace report
