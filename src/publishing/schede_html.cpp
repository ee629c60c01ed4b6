#include "publishing/schede_html.h"

#include "publishing/pagina_html.h"
#include "scoring/schede_costruite.h"
#include "shell/db.h"
#include "shell/valori_letti.h"

#include <QCryptographicHash>
#include <QLocale>
#include <QRegularExpression>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The lines are built in the page's bytes (ISO-8859-1): "\xB0" is the degree sign, "\xE0" a
// with a grave accent.
constexpr QByteArrayView V = "<td><div align='center'>";
constexpr QByteArrayView W = "</div></td>";
constexpr QByteArrayView G = "<tr><td colspan='7'><div align='center'><em><strong>";
constexpr QByteArrayView valoreRiga = "</strong></em></div></td><td><div align='center'><strong>";
constexpr QByteArrayView fineRiga = "</strong></div></td></tr>";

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

// The same column among those of the cards of a build.
SchedeCostruite::Colonna colonnaCostruita(Colonna c)
{
    static const std::array<SchedeCostruite::Colonna, NumeroColonne> colonne = [] {
        std::array<SchedeCostruite::Colonna, NumeroColonne> out{};
        const QList<QByteArray> nomi = QByteArray(ColonneSchede).split(',');
        for (int k = 0; k < NumeroColonne; ++k)
            for (int c = 0; c < SchedeCostruite::NumeroColonne; ++c)
                if (nomi.at(k).trimmed() == SchedeCostruite::nome(SchedeCostruite::Colonna(c)))
                    out[size_t(k)] = SchedeCostruite::Colonna(c);
        return out;
    }();
    return colonne[size_t(c)];
}

// A row of Schede: the values of the columns above, each read once from the step, or from the
// cards of the build.
class RigaScheda {
public:
    void leggi(const db::LetturaDiretta &q, Colonna da, Colonna a)
    {
        for (int c = da; c < a; ++c) valori_[size_t(c)] = q.value(c);
    }
    void leggi(const SchedeCostruite &s, qsizetype riga, Colonna da, Colonna a)
    {
        for (int c = da; c < a; ++c) valori_[size_t(c)] = s.valore(riga, colonnaCostruita(Colonna(c)));
    }
    const QVariant &value(Colonna c) const { return valori_[size_t(c)]; }

private:
    std::array<QVariant, NumeroColonne> valori_;
};

// A line of bytes put together from literal parts and values of the row.
class Riga {
public:
    Riga &operator<<(QByteArrayView testo)
    {
        AggiungiByte(byte_, testo);
        return *this;
    }
    Riga &operator<<(const char *testo)
    {
        AggiungiByte(byte_, testo);
        return *this;
    }
    Riga &operator<<(const QVariant &valore)
    {
        AggiungiValore(byte_, valore);
        return *this;
    }
    Riga &numero(double valore)
    {
        AggiungiNumero(byte_, valore);
        return *this;
    }
    // A value of the cards as operator<< writes it, without the QVariant where it is a time, a
    // duration or a number; returns the value as a penalty adds it up.
    double valore(const SchedeCostruite &s, qsizetype riga, SchedeCostruite::Colonna c)
    {
        QLatin1StringView testo;
        if (s.testoAscii(riga, c, testo, spazio_)) {
            AggiungiTestoHTML(byte_, testo);
            return 0;
        }
        if (const std::optional<double> d = s.numero(riga, c)) {
            AggiungiNumero(byte_, *d);
            return *d;
        }
        const QVariant v = s.valore(riga, c);
        AggiungiValore(byte_, v);
        return v.toDouble();
    }
    const QByteArray &byte() const { return byte_; }
    // Hands the line to the page and starts the next one, in the same space.
    void a(PaginaHTML &p)
    {
        p.riga(QByteArrayView(byte_));
        byte_.truncate(0);
    }

private:
    QByteArray byte_;
    std::array<char, 64> spazio_;
};

void scriviTestata(PaginaHTML &p, Riga &l, const RigaScheda &r)
{
    const QVariant &num = r.value(Num);
    (l << "<p align='center'><font face='Arial, Helvetica, sans-serif' size='+2'>"
          "<strong><em>Scheda Individuale - Equipaggio n\xB0 "
       << num << "</em></strong></font></p>").a(p);
    p.riga(QByteArrayView("<p align='center'>&nbsp;</p>"));
    p.riga(QByteArrayView("<table width='80%' border='1' align='center' cellpadding='0' "
                          "cellspacing='0' bordercolor='#000000'>"));
    (l << "<tr><td colspan='8'><em>Numero : </em><strong>" << num << "</strong></td></tr>").a(p);
    (l << "<tr><td colspan= 8 ><em>Equipaggio : </em><strong>" << r.value(Con) << " " << r.value(Nav)
       << "</strong></td></tr>").a(p);
    (l << "<tr><td colspan='4'><em>Veicolo : </em><strong>" << r.value(Vei) << "</strong></td>").a(p);
    (l << "<td colspan='2'><em>Anno : </em><strong>" << r.value(Ann) << "</strong></td>").a(p);
    (l << "<td colspan='2'><em>Cil : </em><strong>" << r.value(Cil) << "</strong></td></tr>").a(p);
    p.riga(QByteArrayView("<tr><td><em>Posizioni</em></td>"));
    (l << "<td colspan='2'><em>Assoluta : </em><strong>" << r.value(PosAss) << "</strong></td>").a(p);
    (l << "<td colspan='3'><em>Class. " << (r.value(ASI).toBool() ? "" : "NON ") << "ASI : </em>").a(p);
    (l << "<strong>" << r.value(PosASIoNoASI) << "</strong></td>").a(p);
    p.riga(QByteArrayView("<td colspan='2'><em>di Raggr. </em>"));
    if (r.value(IDGru).toLongLong() != 0)
        (l << "<strong>(" << r.value(NomGru) << ") : " << r.value(PosGru) << "</strong></td></tr>").a(p);
    static const struct {
        const char *larghezza, *testo;
    } colonne[] = {{"20", "Prova"},    {"10", "T. Imposto"}, {"10", "T. Start"},
                   {"10", "T. Pass."}, {"10", "T. Netto"},   {"10", "T. Scarto"},
                   {"10", "Pen. Agg."}};
    bool prima = true;
    for (const auto &c : colonne) {
        (l << (prima ? "<tr>" : "") << "<td width='" << c.larghezza
           << "%'><div align='center'><em><strong>" << c.testo << "</strong></em></div></td>")
            .a(p);
        prima = false;
    }
    p.riga(QByteArrayView("<td width='20%'><div align='center'><em><strong>Penalit&agrave;"
                          "</strong></em></div></td></tr>"));
}

void scriviProva(PaginaHTML &p, Riga &l, const RigaScheda &r)
{
    // The row's eight lines go out as one.
    l << "<tr><td>" << r.value(NomPro) << "</td>";
    for (Colonna campo : {TImp, TPar, TArr, Net, TSca, PenAgg, Pen})
        l << "\r\n" << V << r.value(campo) << W;
    l.a(p);
}

// The same line straight from the cards, the test's name and imposed time as the page's bytes
// (prova); the penalties are added up.
void scriviProva(PaginaHTML &p, Riga &l, const SchedeCostruite &s, qsizetype riga, const QByteArray &prova,
                 double &penalita, double &aggiuntive)
{
    using C = SchedeCostruite;
    l << "<tr><td>" << QByteArrayView(prova);
    for (C::Colonna c : {C::TPar, C::TArr, C::Net, C::TSca}) {
        l << "\r\n" << V;
        l.valore(s, riga, c);
        l << W;
    }
    l << "\r\n" << V;
    aggiuntive += l.valore(s, riga, C::PenAgg);
    l << W << "\r\n" << V;
    penalita += l.valore(s, riga, C::Pen);
    l << W;
    l.a(p);
}

// The closing rows take the crew values of the card's last row.
void scriviChiusura(PaginaHTML &p, Riga &l, const RigaScheda &r, double penalita, double aggiuntive)
{
    (l << "<tr><td colspan='6'><div align='center'><em><strong>Penalit\xE0 Totali"
          "</strong></em></div></td><td><div align='center'><strong>")
        .numero(aggiuntive);
    (l << "</strong></div></td><td><div align='center'><strong>").numero(penalita);
    (l << fineRiga).a(p);
    if (r.value(IDGru).toLongLong() != 0) {
        const double fatGru = r.value(FatGru).toDouble();
        l << G << "Fattore di Correzione di Raggruppamento" << valoreRiga;
        if (fatGru == 0)
            l << "1";
        else
            l.numero(fatGru);
        (l << fineRiga).a(p);
        if (fatGru != 0) penalita *= fatGru;
    }
    if (r.value(FatAnnAtt).toBool()) {
        const QVariant &fatAnn = r.value(FatAnn);
        (l << G << "Coefficiente delle Penalit\xE0 per Veicolo" << valoreRiga << fatAnn << fineRiga).a(p);
        if (!fatAnn.isNull() && fatAnn.toDouble() != 0) penalita *= fatAnn.toDouble();
    }
    (l << G << "PENALITA' TOTALI DELLA MANIFESTAZIONE" << valoreRiga)
        .numero(TotaleScheda(penalita, aggiuntive));
    (l << fineRiga).a(p);
    p.riga(QByteArrayView("</table>"));
    p.riga(QByteArrayView("</body></html>"));
}

// Bytes in a name: letters, digits and '-' as they are, every other byte as '_' and two hex
// digits. Such a name never holds '.', as every real's name does, nor '~'.
QString nomeByte(const QByteArray &byte)
{
    QString nome;
    nome.reserve(byte.size());
    for (const char c : byte) {
        const auto b = uchar(c);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-')
            nome += QLatin1Char(char(b));
        else
            nome += QLatin1Char('_') + QString::number(b, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    }
    return nome;
}

// A text's name, from its UTF-8 bytes; a leading '~' marks one that would read as a whole
// number's (or be empty), which no other name starts with.
QString nomeTesto(const QString &testo)
{
    QString nome = nomeByte(testo.toUtf8());
    static const QRegularExpression comeIntero(QStringLiteral("^-?[0-9]*$"));
    if (comeIntero.match(nome).hasMatch()) nome.prepend(QLatin1Char('~'));
    return nome;
}

} // namespace

QString NomePaginaScheda(const QVariant &numero)
{
    QString nome;
    switch (numero.isNull() ? QMetaType::UnknownType : numero.typeId()) {
    case QMetaType::UnknownType:
        // No text's name is '_' alone: there it always begins two hex digits.
        nome = QStringLiteral("_");
        break;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
        nome = QString::number(numero.toLongLong());
        break;
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        nome = QString::number(numero.toULongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = numero.toDouble();
        // A whole real is the whole number it equals, as SQLite orders them.
        if (d == std::trunc(d) && d >= -0x1p63 && d < 0x1p63) {
            nome = QString::number(qint64(d));
            break;
        }
        // The shortest text that reads back as the same double, always with a '.'.
        nome = QString::number(d, 'g', QLocale::FloatingPointShortest);
        if (!nome.contains(QLatin1Char('.'))) nome += QLatin1String(".0");
        break;
    }
    case QMetaType::QByteArray:
        // Bytes: a mark no text's name begins with.
        nome = QLatin1String("~~") + nomeByte(numero.toByteArray());
        break;
    default:
        nome = nomeTesto(numero.toString());
    }
    // A long one keeps its start, then a digest of the whole: '~' there is nowhere else.
    if (nome.size() > 100)
        nome = nome.left(64) + QLatin1Char('~') +
               QString::fromLatin1(QCryptographicHash::hash(nome.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
    return nome + QLatin1String(".htm");
}

double TotaleScheda(double penalita, double aggiuntive)
{
    // nearbyint rounds a half to the even neighbour under the default rounding mode.
    return std::nearbyint((penalita + aggiuntive) * 1000) / 1000;
}

void ScriviSchede(const QString &cartella, const QString &nomeCodificato, const SchedeCostruite *schede,
                  const std::function<void(const QVariant &)> &stato)
{
    std::optional<db::LetturaDiretta> q;
    if (!schede)
        q.emplace(QStringLiteral("SELECT %1 FROM Schede ORDER BY Num, IDPro, IDSch").arg(QLatin1String(ColonneSchede)));
    // From the cards, the rows in the order of that read.
    qsizetype prossima = 0, letta = 0, equipaggio = -1;
    QVariant numero, scheda;
    RigaScheda riga;
    const auto avanti = [&] {
        if (!schede) return q->next();
        if (prossima >= schede->righe()) return false;
        letta = schede->rigaLetta(prossima);
        return true;
    };
    const auto leggi = [&](Colonna da, Colonna a) {
        if (schede) riga.leggi(*schede, letta, da, a);
        else riga.leggi(*q, da, a);
    };
    std::unique_ptr<PaginaHTML> pagina;
    Riga linea;
    double penalita = 0, aggiuntive = 0;
    const auto chiudiScheda = [&] {
        scriviChiusura(*pagina, linea, riga, penalita, aggiuntive);
        pagina->chiudi();
        pagina.reset();
    };
    // From the cards, each test's name and imposed time are the same bytes on every card.
    std::vector<QByteArray> prove;
    if (schede)
        for (qsizetype p = 0; p < schede->prove(); ++p) {
            Riga l;
            l << schede->valore(p, SchedeCostruite::NomPro) << "</td>" << "\r\n" << V
              << schede->valore(p, SchedeCostruite::TImp) << W;
            prove.push_back(l.byte());
        }
    for (; avanti(); ++prossima) {
        // From the cards a crew's values are read again only where the crew changes.
        const qsizetype e = schede ? letta / schede->prove() : -1;
        if (!schede || e != equipaggio) {
            numero = schede ? schede->diEquipaggio(e, SchedeCostruite::Num) : q->value(Num);
            // A card per number as the table orders it, whatever its kind: crews of equal numbers
            // share one, as their rows do. The closing takes the previous row: the number is read
            // before the row is.
            if (pagina && db::ConfrontaValori(numero, scheda) != 0) chiudiScheda();
            leggi(PrimaDiOgniRiga, NumeroColonne);
            equipaggio = e;
        }
        if (!pagina) {
            scheda = numero;
            penalita = aggiuntive = 0;
            if (stato) stato(numero);
            pagina = std::make_unique<PaginaHTML>(cartella + QLatin1Char('/') + NomePaginaScheda(numero));
            ScriviCornice(*pagina, nomeCodificato,
                          QStringLiteral(" - Scheda Individuale - Equipaggio n\u00B0 ") + TestoValore(numero) +
                              QLatin1String("</title>"));
            leggi(Colonna(0), PrimaDiOgniRiga);
            scriviTestata(*pagina, linea, riga);
        }
        if (schede) {
            scriviProva(*pagina, linea, *schede, letta, prove[size_t(letta % schede->prove())], penalita,
                        aggiuntive);
            continue;
        }
        scriviProva(*pagina, linea, riga);
        // An empty additional penalty adds nothing, as in the engine's sums.
        penalita += riga.value(Pen).toDouble();
        aggiuntive += riga.value(PenAgg).toDouble();
    }
    if (pagina) chiudiScheda();
}
