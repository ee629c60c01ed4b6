/*
 * Builds three landscape sheets of test results with one shared builder. Each sheet's function
 * fills a FoglioProve with its widths, captions, first columns and slot positions, and foglio
 * turns that into bands. Slots are numbered from 1, and the number ties the field Net1 in the
 * detail to the labels lblNom1 and lblTem1 above it. Those names have to stay in step with the
 * data and with the code that writes the labels.
 */
#include "reports/costruzione_layout.h"
#include "reports/layout_report.h"

namespace report {

using namespace costruzione;

namespace {

Carattere arial(double punti, bool grassetto)
{
    return Carattere{QStringLiteral("Arial"), punti, grassetto, false};
}

// A sheet of chosen tests: the crew columns, one column per slot (the test's name and imposed
// time over it, written by the printer from the test list), additional and total penalties.
struct FoglioProve {
    // This and tipoClas are read as Latin-1, so they have to be plain ASCII; didascalia is read as
    // UTF-8 and may hold accents.
    const char *nome;
    int larghezza;
    const char *didascalia;
    const char *tipoClas;
    QList<Colonna> prima; // the columns before the slots
    // Its length alone decides how many slots the sheet has.
    QList<int> slot;      // left of each slot's column
    int larghezzaSlot;
    Colonna penAgg;
    Colonna pen;
};

Layout foglio(const FoglioProve &f)
{
    Layout l;
    l.nome = QLatin1String(f.nome);
    l.larghezza = f.larghezza;
    l.orientamento = Orientamento::Orizzontale;
    l.didascalia = l.titolo = QString::fromUtf8(f.didascalia);

    QList<Colonna> slot;
    // The index starts from 0 and the names from 1, so ten slots give Net1 to Net10. The heading
    // stays empty because the labels over the column take its place.
    for (qsizetype k = 0; k < f.slot.size(); ++k)
        slot << Colonna{QString(), QStringLiteral("Net%1").arg(k + 1), f.slot.at(k), f.larghezzaSlot};
    const QList<Colonna> fine = {f.penAgg, f.pen};
    const QList<Colonna> tutte = f.prima + slot + fine;

    // The test name grows downwards and pushes its time and the headings with it.
    Banda pagina{TipoBanda::IntestazionePagina, QStringLiteral("Intestazione"), 900, {}, {}};
    const int altoTitoli = 600;
    // Only the fixed columns get a heading here; fields and rules further down use the whole list,
    // slots included.
    AggiungiTitoli(pagina, f.prima, altoTitoli, 240, arial(8.25, true));
    AggiungiTitoli(pagina, fine, altoTitoli, 240, arial(8.25, true));
    for (qsizetype k = 0; k < slot.size(); ++k) {
        const QString n = QString::number(k + 1);
        const int sinistra = slot.at(k).sinistra - 15;
        // The labels stick out 15 on each side of their column. With the ten-slot positions the
        // first goes from 4560 to 5445 and the next starts at 5475, so neighbours do not touch.
        const int larghezza = f.larghezzaSlot + 30;
        Controllo nome = Etichetta(QStringLiteral("lblNom") + n, {}, sinistra, 60, larghezza, 240,
                                   arial(8.25, true));
        nome.cresce = true;
        // At its starting height the name ends at 300, the time runs from 330 to 570 and the
        // headings from 600 to 840, inside the band's 900.
        pagina.controlli << nome
                         << Etichetta(QStringLiteral("lblTem") + n, {}, sinistra, 330, larghezza,
                                      240, arial(8.25, false));
    }
    AggiungiRegole(pagina, tutte, true);

    Banda dettaglio{TipoBanda::Dettaglio, QStringLiteral("Dettaglio"), 300, {}, {}};
    AggiungiCampi(dettaglio, tutte, 30, 240, arial(8.25, false));
    for (Controllo &c : dettaglio.controlli) {
        // Matching by prefix covers the slots whatever their number. Fields that meet neither test
        // keep the alignment AggiungiCampi gave them.
        if (c.testo.startsWith(QLatin1String("Net"))) c.allineamento = Allineamento::Destra;
        else if (c.testo == QLatin1String("Equ") || c.testo == QLatin1String("Vei"))
            c.allineamento = Allineamento::Sinistra;
    }
    AggiungiRegole(dettaglio, tutte, true);

    l.bande = {IntestazioneReport(QStringLiteral("IntestazioneReport"), l.larghezza,
                                  QLatin1String(f.tipoClas)),
               pagina,
               dettaglio,
               PiedePagina(QStringLiteral("Fondo"), l.larghezza, false),
               BandaVuota(TipoBanda::PiedeReport, QStringLiteral("PièDiPaginaReport"))};
    return l;
}

// The step is 915 except between the sixth and the seventh, where it is 930, so the positions are
// listed and not computed. The last slot ends at 12825 + 855 = 13680, just before P.A. at 13695.
const QList<int> dieciSlot = {4575, 5490, 6405, 7320, 8235, 9150, 10080, 10995, 11910, 12825};

} // namespace

Layout rptClassProva()
{
    // VEICOLO ends at 2805 + 1710 = 4515, short of the first slot's labels at 4560.
    return foglio({"rptClassProva",
                   15447,
                   "Classifica di Prova",
                   "CLASSIFICA PARZIALE",
                   {{"Pos", "Pos", 45, 360},
                    {"Num", "Num", 525, 420},
                    {"EQUIPAGGIO", "Equ", 1050, 1665},
                    {"VEICOLO", "Vei", 2805, 1710}},
                   dieciSlot,
                   855,
                   {"P.A.", "PenAgg", 13695, 495},
                   {"Pen.", "Pen", 14205, 675}});
}

Layout rptProspettoTempi()
{
    return foglio({"rptProspettoTempi",
                   15447,
                   "Prospetto Tempi",
                   "PROSPETTO TEMPI",
                   {{"Num", "Num", 60, 540},
                    {"EQUIPAGGIO", "Equ", 645, 1900},
                    {"VEICOLO", "Vei", 2600, 1900}},
                   dieciSlot,
                   855,
                   {"P.A.", "PenAgg", 13695, 495},
                   {"Pen.", "Pen", 14205, 675}});
}

Layout rptProspettoTempiCompresso()
{
    QList<int> slot;
    // Fifteen slots, from 610 to 610 + 875 * 14 = 12860, with 20 between one column and the next.
    // The room comes from leaving out crew and vehicle: the number, the only column before them,
    // ends at 600.
    for (int k = 0; k < 15; ++k) slot << 610 + 875 * k;
    return foglio({"rptProspettoTempiCompresso",
                   14970,
                   "Prospetto Tempi Compresso",
                   "PROSPETTO TEMPI",
                   {{"Num", "Num", 60, 540}},
                   slot,
                   855,
                   {"P.A.", "PenAgg", 13710, 495},
                   {"Pen.", "Pen", 14220, 675}});
}

} // namespace report
