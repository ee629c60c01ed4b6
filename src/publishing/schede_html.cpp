#include "publishing/schede_html.h"

#include "publishing/pagina_html.h"
#include "shell/db.h"

#include <array>
#include <cmath>
#include <memory>

namespace {

const QString V = QStringLiteral("<td><div align='center'>");
const QString W = QStringLiteral("</div></td>");
const QString G = QStringLiteral("<tr><td colspan='7'><div align='center'><em><strong>");
const QString valoreRiga = QStringLiteral("</strong></em></div></td><td><div align='center'><strong>");
const QString fineRiga = QStringLiteral("</strong></div></td></tr>");

// The columns of Schede a card reads, in the order the query selects them. The crew's own come
// first: only the heading reads them, from the first row of a card.
enum Colonna {
    Con, Nav, Vei, Ann, Cil, PosAss, ASI, PosASIoNoASI, NomGru, PosGru,
    Num, IDGru, FatGru, FatAnnAtt, FatAnn, NomPro, TImp, TPar, TArr, Net, TSca, PenAgg, Pen,
    NumeroColonne
};
constexpr Colonna PrimaDiOgniRiga = Num;
const char *const ColonneSchede = "Con, Nav, Vei, Ann, Cil, PosAss, ASI, PosASIoNoASI, NomGru, PosGru, "
                                  "Num, IDGru, FatGru, FatAnnAtt, FatAnn, NomPro, TImp, TPar, TArr, Net, "
                                  "TSca, PenAgg, Pen";

// A row of Schede: the values of the columns above, each read once from the step.
class RigaScheda {
public:
    void leggi(const db::LetturaDiretta &q, Colonna da, Colonna a)
    {
        for (int c = da; c < a; ++c) valori_[size_t(c)] = q.value(c);
    }
    const QVariant &value(Colonna c) const { return valori_[size_t(c)]; }

private:
    std::array<QVariant, NumeroColonne> valori_;
};

QString numero(const RigaScheda &r, Colonna c) { return TestoValore(r.value(c)); }

void scriviTestata(PaginaHTML &p, const RigaScheda &r)
{
    const QString num = numero(r, Num);
    p.riga(QStringLiteral("<p align='center'><font face='Arial, Helvetica, sans-serif' size='+2'>"
                          "<strong><em>Scheda Individuale - Equipaggio n\u00B0 ") +
           num + QLatin1String("</em></strong></font></p>"));
    p.riga(QStringLiteral("<p align='center'>&nbsp;</p>"));
    p.riga(QStringLiteral("<table width='80%' border='1' align='center' cellpadding='0' "
                          "cellspacing='0' bordercolor='#000000'>"));
    p.riga(QLatin1String("<tr><td colspan='8'><em>Numero : </em><strong>") + num +
           QLatin1String("</strong></td></tr>"));
    p.riga(QLatin1String("<tr><td colspan= 8 ><em>Equipaggio : </em><strong>") + numero(r, Con) +
           QLatin1Char(' ') + numero(r, Nav) + QLatin1String("</strong></td></tr>"));
    p.riga(QLatin1String("<tr><td colspan='4'><em>Veicolo : </em><strong>") + numero(r, Vei) +
           QLatin1String("</strong></td>"));
    p.riga(QLatin1String("<td colspan='2'><em>Anno : </em><strong>") + numero(r, Ann) +
           QLatin1String("</strong></td>"));
    p.riga(QLatin1String("<td colspan='2'><em>Cil : </em><strong>") + numero(r, Cil) +
           QLatin1String("</strong></td></tr>"));
    p.riga(QStringLiteral("<tr><td><em>Posizioni</em></td>"));
    p.riga(QLatin1String("<td colspan='2'><em>Assoluta : </em><strong>") + numero(r, PosAss) +
           QLatin1String("</strong></td>"));
    p.riga(QLatin1String("<td colspan='3'><em>Class. ") +
           (r.value(ASI).toBool() ? QString() : QStringLiteral("NON ")) +
           QLatin1String("ASI : </em>"));
    p.riga(QLatin1String("<strong>") + numero(r, PosASIoNoASI) + QLatin1String("</strong></td>"));
    p.riga(QStringLiteral("<td colspan='2'><em>di Raggr. </em>"));
    if (r.value(IDGru).toLongLong() != 0)
        p.riga(QLatin1String("<strong>(") + numero(r, NomGru) + QLatin1String(") : ") +
               numero(r, PosGru) + QLatin1String("</strong></td></tr>"));
    static const struct {
        const char *larghezza, *testo;
    } colonne[] = {{"20", "Prova"},    {"10", "T. Imposto"}, {"10", "T. Start"},
                   {"10", "T. Pass."}, {"10", "T. Netto"},   {"10", "T. Scarto"},
                   {"10", "Pen. Agg."}};
    bool prima = true;
    for (const auto &c : colonne) {
        p.riga(QLatin1String(prima ? "<tr>" : "") + QLatin1String("<td width='") +
               QLatin1String(c.larghezza) + QLatin1String("%'><div align='center'><em><strong>") +
               QLatin1String(c.testo) + QLatin1String("</strong></em></div></td>"));
        prima = false;
    }
    p.riga(QStringLiteral("<td width='20%'><div align='center'><em><strong>Penalit&agrave;"
                          "</strong></em></div></td></tr>"));
}

void scriviProva(PaginaHTML &p, const RigaScheda &r)
{
    // The row's eight lines go out in one write.
    QString righe = QLatin1String("<tr><td>") + numero(r, NomPro) + QLatin1String("</td>");
    for (Colonna campo : {TImp, TPar, TArr, Net, TSca, PenAgg, Pen})
        righe += QLatin1String("\r\n") + V + numero(r, campo) + W;
    p.riga(righe);
}

// The closing rows take the crew values of the card's last row.
void scriviChiusura(PaginaHTML &p, const RigaScheda &r, double penalita, double aggiuntive)
{
    p.riga(QStringLiteral("<tr><td colspan='6'><div align='center'><em><strong>Penalit\u00E0 Totali"
                          "</strong></em></div></td><td><div align='center'><strong>") +
           NumeroGenerale(aggiuntive) +
           QLatin1String("</strong></div></td><td><div align='center'><strong>") +
           NumeroGenerale(penalita) + fineRiga);
    if (r.value(IDGru).toLongLong() != 0) {
        const double fatGru = r.value(FatGru).toDouble();
        p.riga(G + QLatin1String("Fattore di Correzione di Raggruppamento") + valoreRiga +
               (fatGru == 0 ? QStringLiteral("1") : NumeroGenerale(fatGru)) + fineRiga);
        if (fatGru != 0) penalita *= fatGru;
    }
    if (r.value(FatAnnAtt).toBool()) {
        const QVariant fatAnn = r.value(FatAnn);
        p.riga(G + QStringLiteral("Coefficiente delle Penalit\u00E0 per Veicolo") + valoreRiga +
               TestoValore(fatAnn) + fineRiga);
        if (!fatAnn.isNull() && fatAnn.toDouble() != 0) penalita *= fatAnn.toDouble();
    }
    p.riga(G + QLatin1String("PENALITA' TOTALI DELLA MANIFESTAZIONE") + valoreRiga +
           NumeroGenerale(TotaleScheda(penalita, aggiuntive)) + fineRiga);
    p.riga(QStringLiteral("</table>"));
    p.riga(QStringLiteral("</body></html>"));
}

} // namespace

double TotaleScheda(double penalita, double aggiuntive)
{
    // nearbyint rounds a half to the even neighbour under the default rounding mode.
    return std::nearbyint((penalita + aggiuntive) * 1000) / 1000;
}

void ScriviSchede(const QString &cartella, const QString &nomeCodificato,
                  const std::function<void(qint32)> &stato)
{
    db::LetturaDiretta q(QStringLiteral("SELECT %1 FROM Schede ORDER BY Num, IDPro").arg(QLatin1String(ColonneSchede)));
    std::unique_ptr<PaginaHTML> pagina;
    RigaScheda riga;
    qint64 scheda = 0;
    double penalita = 0, aggiuntive = 0;
    const auto chiudiScheda = [&] {
        scriviChiusura(*pagina, riga, penalita, aggiuntive);
        pagina->chiudi();
        pagina.reset();
    };
    while (q.next()) {
        // The card's closing takes the previous row: the number is read before the row is.
        const qint64 num = q.value(Num).toLongLong();
        if (pagina && num != scheda) chiudiScheda();
        riga.leggi(q, PrimaDiOgniRiga, NumeroColonne);
        if (!pagina) {
            scheda = num;
            penalita = aggiuntive = 0;
            if (stato) stato(qint32(num));
            pagina = std::make_unique<PaginaHTML>(cartella + QLatin1Char('/') +
                                                  QString::number(num) + QLatin1String(".htm"));
            ScriviCornice(*pagina, nomeCodificato,
                          QStringLiteral(" - Scheda Individuale - Equipaggio n\u00B0 ") +
                              QString::number(num) + QLatin1String("</title>"));
            riga.leggi(q, Colonna(0), PrimaDiOgniRiga);
            scriviTestata(*pagina, riga);
        }
        scriviProva(*pagina, riga);
        // An empty additional penalty adds nothing, as in the engine's sums.
        penalita += riga.value(Pen).toDouble();
        aggiuntive += riga.value(PenAgg).toDouble();
    }
    if (pagina) chiudiScheda();
}
