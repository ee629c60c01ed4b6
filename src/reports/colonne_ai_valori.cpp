/*
 * Widens the columns of a report table whose figures do not fit, taking the room from one column
 * of words. It measures the texts of the detail fields over all the rows, picks the donor, shares
 * out the room from left to right and then moves the controls of the matching bands. Until that
 * last step only the local list of columns changes, so every early return leaves the layout as it
 * was. The columns together keep their total width.
 */
#include "reports/colonne_ai_valori.h"

#include "reports/misura_testo.h"

#include <QFontMetrics>
#include <QSet>
#include <algorithm>
#include <vector>

namespace report {

namespace {

struct Colonna {
    QString campo;
    int sinistra, larghezza;
    int bisogno = 0;     // the widest figure with its margins
    bool parole = false; // it prints words too
    int nuovaSinistra = 0, nuovaLarghezza = 0;
};

// Having no letter is the whole test: "1:02,35" and "-" are figures, "12 A" is not, and an empty
// text is neither figure nor words.
bool figura(const QString &testo)
{
    return !testo.isEmpty() && std::none_of(testo.cbegin(), testo.cend(), [](QChar c) { return c.isLetter(); });
}

bool inTabella(const Controllo &c, const std::vector<Colonna> &colonne)
{
    // Both edges must match exactly; a heading that spans two columns does not count.
    return std::any_of(colonne.cbegin(), colonne.cend(),
                       [&c](const Colonna &k) { return c.sinistra == k.sinistra && c.larghezza == k.larghezza; });
}

} // namespace

void ColonneAiValori(Layout &layout, const QList<Riga> &righe)
{
    const Banda *dettaglio = layout.bandaDiTipo(TipoBanda::Dettaglio);
    if (!dettaglio || righe.isEmpty()) return;
    std::vector<Colonna> colonne;
    for (const Controllo &c : dettaglio->controlli) {
        if (c.tipo != TipoControllo::Campo || c.larghezza <= 0) continue;
        Colonna k{c.testo, c.sinistra, c.larghezza};
        const QFontMetrics fm(FontInTwip(c.carattere));
        QSet<QString> visti;
        for (const Riga &r : righe) {
            const QVariant *v = r.valore(c.testo);
            if (!v) continue;
            const QString testo = TestoValore(*v);
            // Repeated texts are measured once per column, which spares work on long reports where
            // values recur.
            if (visti.contains(testo)) continue;
            visti.insert(testo);
            if (figura(testo)) k.bisogno = std::max(k.bisogno, fm.horizontalAdvance(testo) + 2 * MargineCifre);
            else if (!testo.isEmpty()) k.parole = true;
        }
        colonne.push_back(k);
    }
    std::sort(colonne.begin(), colonne.end(), [](const Colonna &a, const Colonna &b) { return a.sinistra < b.sinistra; });
    // Comparing neighbours is enough once the columns are sorted by left edge. Columns that merely
    // touch are accepted.
    for (size_t i = 1; i < colonne.size(); ++i)
        if (colonne[i].sinistra < colonne[i - 1].sinistra + colonne[i - 1].larghezza) return;

    int mancante = 0;
    for (const Colonna &k : colonne) mancante += std::max(0, k.bisogno - k.larghezza);
    if (mancante == 0) return;
    // The room comes from the widest column of words, down to what its own figures need and to
    // no less than half its width.
    auto donatrice = colonne.end();
    for (auto k = colonne.begin(); k != colonne.end(); ++k)
        if (k->parole && k->bisogno <= k->larghezza && (donatrice == colonne.end() || k->larghezza > donatrice->larghezza))
            donatrice = k;
    if (donatrice == colonne.end()) return;
    // With 300 missing and a donor 2000 wide whose figures need 1200, the donor could give 800, so
    // it gives 300. If it were 1000 wide with figures needing 900, it could give only 100.
    int disponibile = std::min(mancante, donatrice->larghezza - std::max(donatrice->bisogno, donatrice->larghezza / 2));
    if (disponibile <= 0) return;
    donatrice->nuovaLarghezza = donatrice->larghezza - disponibile;
    for (Colonna &k : colonne) {
        if (&k == &*donatrice) continue;
        // When the donor cannot cover everything, the leftmost columns are served first and later
        // ones may get part of their need or nothing.
        const int dato = std::min(disponibile, std::max(0, k.bisogno - k.larghezza));
        k.nuovaLarghezza = k.larghezza + dato;
        disponibile -= dato;
    }
    int spostamento = 0;
    for (Colonna &k : colonne) {
        // The shift carries the changes of all the columns to the left: it grows past a widened
        // column and shrinks past the donor.
        k.nuovaSinistra = k.sinistra + spostamento;
        spostamento += k.nuovaLarghezza - k.larghezza;
    }

    // A point of the table moves with the column it stands in, or with the column before it.
    const auto sposta = [&colonne](int x) {
        int prima = 0;
        for (const Colonna &k : colonne) {
            if (x < k.sinistra) return x + prima;
            // Inside a column a point keeps its proportion: in one widened from 1000 to 1200, a
            // point at 500 goes to 600. The right edge counts as inside, so it lands on the new
            // right edge.
            if (x <= k.sinistra + k.larghezza)
                return k.nuovaSinistra + int(qint64(x - k.sinistra) * k.nuovaLarghezza / k.larghezza);
            prima = k.nuovaSinistra + k.nuovaLarghezza - (k.sinistra + k.larghezza);
        }
        return x + prima;
    };
    for (Banda &b : layout.bande) {
        if (b.tipo != TipoBanda::Dettaglio && b.tipo != TipoBanda::IntestazionePagina
            && b.tipo != TipoBanda::IntestazioneGruppo)
            continue;
        // A band with fewer than two controls on the columns is not part of the table, such as a
        // group heading with a single wide label, and stays put.
        if (std::count_if(b.controlli.cbegin(), b.controlli.cend(),
                          [&colonne](const Controllo &c) { return inTabella(c, colonne); }) < 2)
            continue;
        for (Controllo &c : b.controlli) {
            // Both ends are moved and the width is taken from them, so a horizontal rule stretches
            // with its columns and a vertical one keeps its zero width. The right end must be
            // computed before c.sinistra is overwritten.
            const int sinistra = sposta(c.sinistra);
            c.larghezza = sposta(c.sinistra + c.larghezza) - sinistra;
            c.sinistra = sinistra;
        }
    }
}

} // namespace report
