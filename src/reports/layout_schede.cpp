/*
 * Builds the individual cards as one group per crew: the crew's data in the group header, a detail
 * line for each test, the sums in the group footer. Small helpers make the controls: didascalia
 * the fixed captions, valore the fields and somma the sums, the last two by way of campo. One
 * table, righeProve, gives the test columns to both headings and fields, so they move together.
 * The bands are joined at the end, in the order they stand on the page.
 */
#include "reports/costruzione_layout.h"
#include "reports/layout_report.h"

namespace report {

using namespace costruzione;

namespace {

// Short names for the many placements below. Captions and fields stand left unless told otherwise,
// sums are centred.
constexpr Allineamento Sx = Allineamento::Sinistra;
constexpr Allineamento Dx = Allineamento::Destra;
constexpr Allineamento Centro = Allineamento::Centro;

Carattere arial(double punti, bool grassetto)
{
    return Carattere{QStringLiteral("Arial"), punti, grassetto, false};
}

// nome is read as Latin-1 and has to be plain ASCII, while testo is a QString and may hold
// accents, as in "Penalità Totali".
Controllo didascalia(const char *nome, const QString &testo, int sinistra, int alto,
                     int larghezza, Allineamento allineamento = Sx)
{
    return Etichetta(QLatin1String(nome), testo, sinistra, alto, larghezza, 240, arial(9, true),
                     allineamento);
}

// Starts from a label to get position, font and alignment, then changes its type. The column's
// name is passed as the text, since that is where a field control keeps the field it is bound to.
Controllo campo(TipoControllo tipo, const QString &colonna, int sinistra, int alto, int larghezza,
                Allineamento allineamento)
{
    Controllo c = Etichetta(QStringLiteral("txt") + colonna, colonna, sinistra, alto, larghezza,
                            240, arial(9, false), allineamento);
    c.tipo = tipo;
    return c;
}

Controllo valore(const QString &colonna, int sinistra, int alto, int larghezza,
                 Allineamento allineamento = Sx)
{
    return campo(TipoControllo::Campo, colonna, sinistra, alto, larghezza, allineamento);
}

Controllo somma(const QString &colonna, int sinistra, int alto, int larghezza,
                Allineamento allineamento = Centro)
{
    Controllo c = campo(TipoControllo::Somma, colonna, sinistra, alto, larghezza, allineamento);
    // Replaces the "txt" name given by campo, so the sum of PenAgg is called sumPenAgg and differs
    // from a field on the same column.
    c.nome = QStringLiteral("sum") + colonna;
    return c;
}

// The test lines: each heading centred over its field.
const QList<Colonna> righeProve = {
    {"Prova", "NomPro", 105, 2385},     {"T. Imposto", "TImp", 2535, 1035},
    {"T. Start", "TPar", 3615, 1050},   {"T.Pass.", "TArr", 4725, 1050},
    {"T. Netto", "Net", 5850, 1080},    {"T. Scarto", "TSca", 7000, 1050},
    {"P.A.", "PenAgg", 8100, 630},      {"Penalità", "Pen", 8760, 915}};

} // namespace

// One card per crew: the crew's block over its test lines, its totals and coefficients under
// them, and a page break after each card.
Layout rptSchede()
{
    Layout l;
    l.nome = QStringLiteral("rptSchede");
    l.larghezza = 9705;
    l.didascalia = l.titolo = QStringLiteral("Schede Individuali");

    Banda pagina = IntestazioneReport(QStringLiteral("IntestazionePagina"), l.larghezza,
                                      QStringLiteral("Scheda Individuale"));
    // The title is built as a report header and only its type is changed, so that it prints on
    // each page and thus over each card. The real report header is left empty in the list of
    // bands.
    pagina.tipo = TipoBanda::IntestazionePagina;

    Banda equipaggio{TipoBanda::IntestazioneGruppo, QStringLiteral("com_Raggruppam_Intestazione"),
                     1950, {}, {}};
    // The rows at 60, 360 and 660 are 240 high, which leaves 60 between them. Below,
    // EticClassRaggr at 900 and StampaNomGru at 1140 are stacked, and ClassRaggr at 1020 stands
    // halfway beside them. Captions that come from the data are fields too, aligned right towards
    // their value.
    equipaggio.controlli
        << didascalia("lblNumero", QStringLiteral("NUMERO : "), 225, 60, 1350) << valore("Num", 1635, 60, 1005)
        << didascalia("lblEquipaggio", QStringLiteral("EQUIPAGGIO : "), 210, 360, 1800)
        << valore("Con", 2040, 360, 3660) << valore("Nav", 5835, 360, 3660)
        << didascalia("lblVeicolo", QStringLiteral("VEICOLO : "), 195, 660, 1800)
        << valore("Vei", 2025, 660, 3495)
        << didascalia("lblAnno", QStringLiteral("ANNO : "), 5610, 660, 870) << valore("Ann", 6495, 660, 540)
        << didascalia("lblCilindrata", QStringLiteral("CILINDRATA :"), 7215, 660, 1620)
        << valore("Cil", 8880, 660, 690)
        << didascalia("lblPosizioni", QStringLiteral("Posizioni : "), 225, 1020, 1560)
        << didascalia("lblAssoluta", QStringLiteral("Assoluta :"), 1845, 1020, 1125, Dx)
        << valore("PosAss", 3015, 1020, 585)
        << valore("ClassASIeNONASI", 3660, 1020, 2010, Dx)
        << valore("PosASIoNoASI", 5820, 1020, 585)
        << valore("EticClassRaggr", 6705, 900, 2145, Dx)
        << valore("StampaNomGru", 6720, 1140, 2130, Dx)
        << valore("ClassRaggr", 9015, 1020, 585);
    // The headings take 1560 to 1800, under the block that ends at 1140 + 240 = 1380 and inside
    // the band's 1950.
    AggiungiTitoli(equipaggio, righeProve, 1560, 240, arial(9, true));

    Banda prova{TipoBanda::Dettaglio, QStringLiteral("com_Dettaglio"), 300, {}, {}};
    AggiungiCampi(prova, righeProve, 30, 240, arial(9, false));
    // The first control is NomPro because it is the first column of righeProve; putting another
    // column before it would give that one the left alignment and the growth. A long test name
    // then wraps instead of being cut.
    prova.controlli.first().allineamento = Sx;
    prova.controlli.first().cresce = true;

    Banda totali{TipoBanda::PiedeGruppo, QStringLiteral("com_Raggruppam_PièDiPagina"), 1260, {}, {}};
    // The break is set on the footer, so the totals stay on the card they belong to and the next
    // crew starts a new page.
    totali.interruzione = Interruzione::Dopo;
    // The first two sums stand under their columns: PenAgg from 8130 to 8715 within 8100 to 8730,
    // Pen from 8790 to 9675 within 8760 to 9675. PenCorr has no column among the test lines, so
    // the data must supply it although no line shows it.
    totali.controlli << didascalia("lblPenalitaTotali", QStringLiteral("Penalità Totali :"), 6360, 90, 1635, Dx)
                     << somma("PenAgg", 8130, 90, 585) << somma("Pen", 8790, 90, 885)
                     << valore("EticFatAnn", 3975, 390, 4590, Dx)
                     << valore("StampaFatAnn", 8685, 390, 780, Dx)
                     << valore("EticFatGru", 3975, 660, 4590, Dx)
                     << valore("StampaFatGru", 8685, 660, 780, Dx)
                     << didascalia("lblTotaleManifestazione", QStringLiteral("PENALITA' TOTALI MANIFESTAZIONE :"), 1320, 960,
                                   5295, Dx)
                     << somma("PenCorr", 6705, 960, 1515, Sx);

    l.bande = {BandaVuota(TipoBanda::IntestazioneReport, QStringLiteral("IntestazioneReport")),
               pagina,
               equipaggio,
               prova,
               totali,
               BandaVuota(TipoBanda::PiedePagina, QStringLiteral("PièDiPaginaPagina")),
               BandaVuota(TipoBanda::PiedeReport, QStringLiteral("PièDiPaginaReport"))};
    return l;
}

} // namespace report
