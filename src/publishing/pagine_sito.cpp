/*
 * Writes the HTML of the start page, the classification tables and the teams' page, one line at a
 * time through PaginaHTML::riga. Database rows become links or table cells, and small helpers
 * supply opening and closing tags that the pieces must pair up. A classification or teams' page
 * takes two calls, title first and table second: the caller builds Classifica between them, and
 * the table writer prints the rows that build left. The start page needs no build, as it reads the
 * lists of groups and teams and the table Equipaggi. The writers end the HTML but leave chiudi to
 * the caller, without which the text does not reach the file.
 */
#include "publishing/pagine_sito.h"

#include "publishing/codifica_html.h"
#include "publishing/schede_html.h"

#include "scoring/classifiche.h"
#include "shell/db.h"

#include <QSqlQuery>

namespace {

// This font and the next leave a font and an em element open: whoever writes one must close both,
// em first, as collegamento and scriviEquipaggi do.
const QString fontLink = QStringLiteral("<font face='Arial, Helvetica,sans-serif' size='+1'><em>");
const QString fontVoce = QStringLiteral("<font face='Arial, Helvetica,sans-serif' size='-1'><em>");
const QString vuoto = QStringLiteral("<p align='center'>&nbsp;</p>");

std::vector<VoceElenco> vettore(const QList<VoceManifestazione> &voci)
{
    return {voci.begin(), voci.end()};
}

// The link's text goes in as it stands, so a stored name must come already escaped (TestoHTML),
// while the fixed titles need nothing. carattere must be one of the two fonts above, since the
// closing tags here match what they open.
QString collegamento(const QString &file, const QString &carattere, const QString &testo)
{
    return QLatin1String("<p align='center'><a href='") + QLatin1String(CartellaPagine) +
           QLatin1Char('/') + file + QLatin1String("'>") + carattere + testo +
           QLatin1String("</em></font></a></p>");
}

// Lists the event's crews in number order, each linked to its card. The section's heading waits
// for the first row, so an event without crews gets neither heading nor blank paragraph.
void scriviEquipaggi(PaginaHTML &p, qint32 idMan)
{
    // The fields are read by position below: a column moved or inserted here shifts every v(i)
    // after it.
    QSqlQuery q = db::esegui(
        QStringLiteral("SELECT Num, Cog, Nom, CogNav, NomNav, Mar, [Mod] AS Modello, Ann, Cil "
                       "FROM Equipaggi WHERE IDMan_FK=? ORDER BY Num"),
        {idMan});
    bool primo = true;
    while (q.next()) {
        if (primo) {
            p.riga(vuoto);
            p.riga(QLatin1String("<p align='center'>") + fontLink +
                   QLatin1String("Schede Individuali</em></font></p>"));
            primo = false;
        }
        // Reads the row the query stands on at the moment of the call, so the same lambda serves
        // all the fields.
        const auto v = [&](int i) { return q.value(i); };
        p.riga(QLatin1String("<p align='center'><a href='") + QLatin1String(CartellaPagine) +
               QLatin1Char('/') + NomePaginaScheda(v(0)) + QLatin1String("'>") + fontVoce);
        // Each part of the crew only when its data are there; a browser joins the lines.
        const auto coppia = [&](int primo, int secondo, const char *dopoPrimo) {
            if (v(primo).isNull()) return;
            p.riga(TestoValore(v(primo)) + QLatin1String(dopoPrimo));
            if (!v(secondo).isNull()) p.riga(TestoValore(v(secondo)) + QLatin1Char(' '));
        };
        // Surname and name of the driver, then of the navigator, then make and model. The second
        // of a pair depends on the first: with CogNav Null, a stored NomNav is not written either.
        // With both present, "A" and "B" give the lines "A - " and "B ".
        coppia(1, 2, " - ");
        coppia(3, 4, " - ");
        coppia(5, 6, " - ");
        // A year of 0 counts as no year, like Null, so no "(0)" appears after the vehicle.
        if (!v(7).isNull() && v(7).toLongLong() != 0)
            p.riga(QLatin1String(" (") + TestoValore(v(7)) + QLatin1Char(')'));
        p.riga(QStringLiteral("</em></font></a></p>"));
    }
}

// Opening of a narrow cell; E closes what it opens, whether the value is on the same line or on
// one of its own.
const QString P1 = QStringLiteral(
    "<td width='7%'><div align='center'><font face='Arial, Helvetica, sans-serif' size='-1'>");
const QString P2 = QStringLiteral(
    "<td width='8%'><font face='Arial, Helvetica, sans-serif' size='-1'><div align='center'>");
const QString E = QStringLiteral("</font></div></td>");

bool esclusa(const QVariant &pen) { return !pen.isNull() && pen.toDouble() == PenalitaEsclusione; }

// A text cell's content: the value alone, or a blank space when there is none.
QString oSpazio(const QVariant &v) { return ValoreVuoto(v) ? QStringLiteral("&nbsp;") : ValoreSolo(v); }

// Closes the table the caller has left open, then the page; nothing may be written after it.
void fine(PaginaHTML &p)
{
    p.riga(QStringLiteral("</table>"));
    p.riga(QStringLiteral("</body></html>"));
}

} // namespace

QString NomePaginaRaggruppamento(qint32 idGruppo)
{
    return QLatin1String("CR") + QString::number(idGruppo) + QLatin1String(".htm");
}

std::vector<VoceElenco> GruppiPubblicati(qint32 idMan)
{
    return vettore(GruppiManifestazione(idMan));
}

std::vector<VoceElenco> SquadrePubblicate(qint32 idMan)
{
    return vettore(SquadreManifestazione(idMan));
}

// Groups and teams get their links only when the event has some. The publication writes those
// pages from the same lists, so the links and the files agree.
void ScriviPaginaIniziale(PaginaHTML &p, qint32 idMan)
{
    p.riga(vuoto);
    p.riga(collegamento(QLatin1String(PaginaClassificaAssoluta), fontLink,
                        QStringLiteral("Classifica Assoluta")));
    p.riga(collegamento(QLatin1String(PaginaClassificaASI), fontLink, QStringLiteral("Classifica ASI")));
    p.riga(collegamento(QLatin1String(PaginaClassificaNonASI), fontLink,
                        QStringLiteral("Classifica NON ASI")));

    const std::vector<VoceElenco> gruppi = GruppiPubblicati(idMan);
    if (!gruppi.empty()) {
        p.riga(vuoto);
        p.riga(QLatin1String("<p align='center'>") + fontLink +
               QLatin1String("Classifiche di Raggruppamento</em></font></p>"));
        // The name is escaped here because collegamento does not do it; the file name comes from
        // the key, so it needs no escaping.
        for (const VoceElenco &g : gruppi)
            p.riga(collegamento(NomePaginaRaggruppamento(g.id), fontVoce, TestoHTML(g.nome)));
    }
    if (!SquadrePubblicate(idMan).empty()) {
        p.riga(vuoto);
        p.riga(collegamento(QLatin1String(PaginaClassificaSquadre), fontLink,
                            QStringLiteral("Classifica per Squadre")));
    }
    scriviEquipaggi(p, idMan);
    p.riga(QStringLiteral("</body></html>"));
}

// titolo is written unescaped: a title holding a group's name must have had that name escaped by
// the caller.
void ScriviTitoloClassifica(PaginaHTML &p, const QString &titolo)
{
    p.riga(QLatin1String("<p align='center'><font face='Arial, Helvetica, sans-serif' "
                         "size='+2'><strong><em>") +
           titolo + QLatin1String("</em></strong></font></p>"));
    p.riga(vuoto);
}

void ScriviTabellaClassifica(PaginaHTML &p)
{
    p.riga(QStringLiteral("<table width='90%' border='1' align='center' cellpadding='0' "
                          "cellspacing='0' bordercolor='#000000'>"));
    p.riga(QStringLiteral("<tr>"));
    // Widths in percent, adding up to 100 (7+7+8+8+8+8+24+23+7). The nine columns show ten fields,
    // since Con and Nav share "Equipaggio"; the rows below must keep this order and these widths.
    static const struct {
        const char *larghezza, *testo;
    } colonne[] = {{"7", "Pos."},    {"7", "Num."},   {"8", "Pen."},
                   {"8", "P.Net."},  {"8", "P.Agg."}, {"8", "Coeff."},
                   {"24", "Equipaggio"}, {"23", "Veicolo"}, {"7", "Anno"}};
    for (const auto &c : colonne)
        p.riga(QLatin1String("<td width='") + QLatin1String(c.larghezza) +
               QLatin1String("%'><div align='center'><em><strong>") + QLatin1String(c.testo) +
               QLatin1String("</strong></em></div></td>"));
    p.riga(QStringLiteral("</tr>"));

    // The places are the builder's, tie rule and all: the page prints them in their order and
    // never sorts the stored totals again (whose last bits are the noise of the sums).
    QSqlQuery q = db::esegui(QStringLiteral(
        "SELECT Pos, Num, Pen, PenNet, PenAgg, Coeff, Con, Nav, Vei, Ann FROM Classifica "
        "ORDER BY Pos"));
    while (q.next()) {
        const auto v = [&](int i) { return q.value(i); };
        p.riga(QStringLiteral("<tr>"));
        p.riga(P1 + TestoValore(v(0)) + E);
        p.riga(P1 + TestoValore(v(1)) + E);
        // Only this cell turns into "ESC." for an excluded crew; the net penalty and the other
        // figures are still printed as stored.
        p.riga(P2 + (esclusa(v(2)) ? QStringLiteral("ESC.") : TestoValore(v(2))) + E);
        p.riga(P2 + TestoValore(v(3)) + E);
        p.riga(P2 + TestoValore(v(4)) + E);
        p.riga(P2 + TestoValore(v(5)) + E);
        p.riga(QStringLiteral("<td width='24%'><div align='center'><font face='Arial, Helvetica, "
                              "sans-serif' size='-1'>"));
        // Con alone decides: when it is Null or blank the cell holds a blank space, even if Nav
        // has a value.
        p.riga(ValoreVuoto(v(6)) ? QStringLiteral("&nbsp;")
                                 : TestoValore(v(6)) + QLatin1Char(' ') + TestoValore(v(7)));
        p.riga(E);
        p.riga(QStringLiteral("<td width='23%'><div align='center'><font face='Arial, Helvetica, "
                              "sans-serif' size='-1'>"));
        p.riga(oSpazio(v(8)));
        p.riga(E);
        p.riga(P1);
        p.riga(oSpazio(v(9)));
        p.riga(E);
        p.riga(QStringLiteral("</tr>"));
    }
    fine(p);
}

// Unlike ScriviTitoloClassifica, this also opens the table, which ScriviTabellaSquadre continues
// and closes. The header spans 1+2+3 = 6 columns, the number of cells in a crew's row.
void ScriviTitoloSquadre(PaginaHTML &p)
{
    ScriviTitoloClassifica(p, QStringLiteral("Classifica per Squadre"));
    p.riga(QStringLiteral("<table width='80%' border='1' align='center' cellpadding='0' "
                          "cellspacing='0' bordercolor='#000000'>"));
    p.riga(QStringLiteral(
        "<tr><td width='7%'><div align='center'><em><strong>Pos.</strong></em></div></td>"));
    p.riga(QStringLiteral(
        "<td colspan='2'><div align='center'><em><strong>Pen.</strong></em></div></td>"));
    p.riga(QStringLiteral("<td colspan='3'><div align='center'><em><strong>Squadra</strong></em>"
                          "</div></td></tr>"));
}

// Each row of Classifica is a crew carrying its team's place and penalty too. The team's heading
// is written when the key changes: keys 4, 4, 7 give heading, crew, crew, heading, crew. This
// relies on the query keeping a team's rows together.
void ScriviTabellaSquadre(PaginaHTML &p, const std::vector<VoceElenco> &squadre)
{
    const QString C = QStringLiteral("<td width='26%'><div align='center'>");
    const QString D = QStringLiteral("</div></td>");
    // The team key orders teams of equal place, so one team's crews always follow each other.
    QSqlQuery q = db::esegui(QStringLiteral(
        "SELECT Squ, Pos, PenSqu, Num, Pen, Con, Nav, Vei FROM Classifica ORDER BY Pos, Squ"));
    // Needed beside the key, which starts at 0: without it a first team whose key reads as 0 would
    // get no heading.
    bool primo = true;
    qint64 squadraPrecedente = 0;
    while (q.next()) {
        const auto v = [&](int i) { return q.value(i); };
        const qint64 squadra = v(0).toLongLong();
        if (primo || squadra != squadraPrecedente) {
            p.riga(QLatin1String("<tr><td><div align='center'><strong>") + TestoValore(v(1)) +
                   QLatin1String("</strong></div></td>"));
            p.riga(QStringLiteral("<td colspan='2'><div align='center'><strong>"));
            // A team is excluded from PenalitaEsclusione upwards, whereas a crew's penalty must
            // equal it (esclusa).
            p.riga(!v(2).isNull() && v(2).toDouble() >= PenalitaEsclusione
                       ? QStringLiteral("ESCLUSA")
                       : ValoreSolo(v(2)));
            p.riga(QStringLiteral("</strong></div></td>"));
            p.riga(QStringLiteral("<td colspan='3'><div align='center'><strong>"));
            // Classifica holds only the team's key, so the name comes from the caller's list; a
            // key not in it leaves the cell without a name.
            for (const VoceElenco &s : squadre)
                if (s.id == squadra) p.riga(TestoHTML(s.nome));
            p.riga(QStringLiteral("</strong></div></td></tr>"));
            p.riga(QStringLiteral("<tr><td width='5%'></td>"));
            p.riga(QStringLiteral("<td width='7%'><div align='center'><em>Num.</em></div></td>"));
            p.riga(QStringLiteral("<td width='10%'><div align='center'><em>Pen.</em></div></td>"));
            p.riga(QStringLiteral(
                "<td width='26%'><div align='center'><em>Conducente</em></div></td>"));
            p.riga(QStringLiteral(
                "<td width='26%'><div align='center'><em>Navigatore</em></div></td>"));
            p.riga(QStringLiteral(
                "<td width='26%'><div align='center'><em>Veicolo</em></div></td></tr>"));
            primo = false;
            squadraPrecedente = squadra;
        }
        // The empty first cell indents the crew under its team and lines it up with the "Num.",
        // "Pen." headings above.
        p.riga(QStringLiteral("<tr><td width='5%'></td>"));
        p.riga(QLatin1String("<td width='7%'><div align='center'>") + TestoValore(v(3)) + D);
        p.riga(QStringLiteral("<td width='10%'><div align='center'>"));
        p.riga(esclusa(v(4)) ? QStringLiteral("ESC.") : ValoreSolo(v(4)));
        p.riga(D);
        // Fields 5 and 6 are Con and Nav; the vehicle follows apart because its last line also
        // closes the row.
        for (int i : {5, 6}) {
            p.riga(C);
            p.riga(oSpazio(v(i)));
            p.riga(D);
        }
        p.riga(C);
        p.riga(oSpazio(v(7)));
        p.riga(QStringLiteral("</div></td></tr>"));
    }
    fine(p);
}
