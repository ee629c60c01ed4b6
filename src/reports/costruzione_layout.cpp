/*
 * Assembles report layouts from small pieces: labels and rules make bands, and bands make a whole
 * list. Etichetta is the base of the headings, the fields and the page texts, and the table
 * helpers place them from one list of columns, so headings, fields and rules stay aligned.
 * ElencoVerticale puts the bands together in printing order, and RigaPerGruppo can then turn its
 * detail row into a group header. Band heights must be set before controls are added, because the
 * rules and margins are computed from them.
 */
#include "reports/costruzione_layout.h"

namespace report::costruzione {

namespace {

Carattere arial(double punti, bool grassetto, bool corsivo = false)
{
    return Carattere{QStringLiteral("Arial"), punti, grassetto, corsivo};
}

// A line is stored as a corner and an extent: equal x values give a vertical rule of zero width.
// The second point should lie right of or below the first, or the extent turns negative.
Controllo linea(int x1, int y1, int x2, int y2)
{
    Controllo c;
    c.tipo = TipoControllo::Linea;
    c.sinistra = x1;
    c.alto = y1;
    c.larghezza = x2 - x1;
    c.altezza = y2 - y1;
    return c;
}

} // namespace

Carattere CarattereTitolo() { return arial(20.25, true, true); }
Carattere CarattereData() { return arial(12, true); }
Carattere CarattereIntestazioni() { return arial(9.75, true); }
Carattere CarattereCampi() { return arial(9.75, false); }
Carattere CarattereNote() { return arial(8.25, false); }

// The control keeps its default type here; AggiungiCampi changes it afterwards. For a label testo
// is the caption, for a field the name of the bound column.
Controllo Etichetta(const QString &nome, const QString &testo, int sinistra, int alto,
                    int larghezza, int altezza, const Carattere &carattere,
                    Allineamento allineamento)
{
    Controllo c;
    c.nome = nome;
    c.testo = testo;
    c.sinistra = sinistra;
    c.alto = alto;
    c.larghezza = larghezza;
    c.altezza = altezza;
    c.carattere = carattere;
    c.allineamento = allineamento;
    return c;
}

Banda IntestazioneReport(const QString &nome, int larghezza, const QString &tipoClas)
{
    // The three labels end at 540, 870 and 1410, each above the start of the next, and 105 is left
    // free under the last.
    Banda b{TipoBanda::IntestazioneReport, nome, 1515, {}, Interruzione::Nessuna};
    // The event's name is printed whole: a name longer than a line wraps, and the date and the
    // kind of report move down under it.
    Controllo titolo = Etichetta(QStringLiteral("lblTitolo"), {}, 0, 60, larghezza, 480, CarattereTitolo());
    titolo.cresce = true;
    b.controlli << titolo
                << Etichetta(QStringLiteral("lblData"), {}, 0, 570, larghezza, 300, CarattereData());
    // The type label grows too, as its caption can be as long as the title.
    Controllo tipo = Etichetta(QStringLiteral("lblTipoClas"), tipoClas, 0, 930, larghezza, 480,
                               CarattereTitolo());
    tipo.cresce = true;
    b.controlli << tipo;
    return b;
}

Banda PiedePagina(const QString &nome, int larghezza, bool conEsclusi)
{
    Banda b{TipoBanda::PiedePagina, nome, 360, {}, Interruzione::Nessuna};
    int alto = 60;
    // The excluded crews take 240 more, which is added both to the position of the page number and
    // to the height of the band. The page number ends at 310 of 360 without them and at 550 of 600
    // with them, so the margin below stays 50.
    if (conEsclusi) {
        Controllo esc = Etichetta(QStringLiteral("lblEsc"), {}, 0, alto, larghezza, 210,
                                  CarattereNote(), Allineamento::Sinistra);
        esc.cresce = true;
        b.controlli << esc;
        alto += 240;
        b.altezza += 240;
    }
    b.controlli << Etichetta(QStringLiteral("lblPagina"), QStringLiteral("Pagina %p di %P"), 0,
                             alto, larghezza, 250, CarattereCampi());
    return b;
}

Banda BandaVuota(TipoBanda tipo, const QString &nome)
{
    // A height of zero keeps the band in the structure without taking room on the page.
    return Banda{tipo, nome, 0, {}, Interruzione::Nessuna};
}

void AggiungiTitoli(Banda &banda, const QList<Colonna> &colonne, int alto, int altezza,
                    const Carattere &carattere)
{
    for (const Colonna &c : colonne)
        banda.controlli << Etichetta(QStringLiteral("lbl") + c.campo, c.titolo, c.sinistra, alto,
                                     c.larghezza, altezza, carattere);
}

void AggiungiCampi(Banda &banda, const QList<Colonna> &colonne, int alto, int altezza,
                   const Carattere &carattere)
{
    for (const Colonna &c : colonne) {
        Controllo campo = Etichetta(QStringLiteral("txt") + c.campo, c.campo, c.sinistra, alto,
                                    c.larghezza, altezza, carattere);
        // From here the text is read as a column name, not printed as it stands. ColonneAiValori
        // looks for this type when it measures the values.
        campo.tipo = TipoControllo::Campo;
        banda.controlli << campo;
    }
}

void AggiungiRegole(Banda &banda, const QList<Colonna> &colonne, bool chiusa)
{
    // A rule stands halfway across the gap: a column ending at 1000 and the next starting at 1060
    // put it at 1030. The loop starts at 1, so a single column or none gets no vertical rule, and
    // the outer sides stay open.
    for (qsizetype i = 1; i < colonne.size(); ++i) {
        const Colonna &prima = colonne.at(i - 1);
        const int x = (prima.sinistra + prima.larghezza + colonne.at(i).sinistra) / 2;
        banda.controlli << linea(x, 0, x, banda.altezza);
    }
    // The closing rule runs from the first column's left edge to the last one's right edge, so the
    // columns must be listed from left to right.
    if (chiusa && !colonne.isEmpty())
        banda.controlli << linea(colonne.constFirst().sinistra, banda.altezza,
                                 colonne.constLast().sinistra + colonne.constLast().larghezza,
                                 banda.altezza);
}

void Tabella(Banda &intestazione, Banda &dettaglio, const QList<Colonna> &colonne,
             bool righeChiuse)
{
    // Centres headings 270 high: a band of 420 leaves 75 above and below.
    const int margineTitoli = (intestazione.altezza - 270) / 2;
    AggiungiTitoli(intestazione, colonne, margineTitoli, 270);
    AggiungiRegole(intestazione, colonne, true);
    // Fields keep 60 free above and below, so a row of 360 has fields 240 high; the row must be
    // higher than 120 for them to have any height.
    AggiungiCampi(dettaglio, colonne, 60, dettaglio.altezza - 120);
    AggiungiRegole(dettaglio, colonne, righeChiuse);
}

Layout ElencoVerticale(const Elenco &e)
{
    Layout l;
    l.nome = e.nome;
    l.larghezza = e.larghezza;
    l.didascalia = l.titolo = e.didascalia;
    Banda intestazione{TipoBanda::IntestazionePagina, QStringLiteral("IntestazionePagina"), 420, {}, {}};
    Banda dettaglio{TipoBanda::Dettaglio, QStringLiteral("Dettaglio"), e.altezzaRiga, {}, {}};
    // The bands must be complete before they go into l.bande, which takes copies: later changes to
    // these two variables would not reach the layout.
    Tabella(intestazione, dettaglio, e.colonne, e.righeChiuse);
    l.bande = {IntestazioneReport(QStringLiteral("Intestazione"), l.larghezza, e.tipoClas),
               intestazione, dettaglio,
               PiedePagina(QStringLiteral("Fondo"), l.larghezza, e.conEsclusi),
               BandaVuota(TipoBanda::PiedeReport, QStringLiteral("PièDiPaginaReport"))};
    return l;
}

void RigaPerGruppo(Layout &layout, const QString &membro)
{
    for (qsizetype i = 0; i < layout.bande.size(); ++i) {
        Banda &riga = layout.bande[i];
        // The first detail band alone is converted. A layout without one is left unchanged.
        if (riga.tipo != TipoBanda::Dettaglio) continue;
        riga.tipo = TipoBanda::IntestazioneGruppo;
        riga.nome = membro + QStringLiteral("_Raggruppam_Intestazione");
        // The insertions can move the list's storage and leave riga dangling, so the band is
        // changed before them and not used after. The order must be header, detail, footer, hence
        // i + 1 and then i + 2.
        layout.bande.insert(i + 1, BandaVuota(TipoBanda::Dettaglio, membro + QStringLiteral("_Dettaglio")));
        layout.bande.insert(i + 2, BandaVuota(TipoBanda::PiedeGruppo,
                                              membro + QStringLiteral("_Raggruppam_PièDiPagina")));
        // Returning at once also keeps the loop from meeting the empty detail just inserted and
        // converting it as well.
        return;
    }
}

} // namespace report::costruzione
