/*
 * Converts time sheet rows into the structures the scoring functions take, then formats what they
 * return. CalcolaPenalita, CalcolaTempiRiga and StileScartoRiga all go through provaDi and
 * rilevamentoDi, so a change in how a row is read reaches the figures and the colours alike.
 */
#include "timing/penalita_foglio.h"

#include <QLocale>
#include <cmath>
#include <cstdlib>

namespace {

DatiProva provaDi(const RigaFoglio &r)
{
    DatiProva p;
    p.idPro = r.idPro;
    // Imposed times carry no hundredths.
    p.imposto = OrarioInCentesimi(r.tem + QStringLiteral(":00"));
    p.tipo = TipoDaTesto(r.tip);
    return p;
}

// The record as the sheet scores it: a Null or blank time is missing and counts as 00:00:00:00.
DatiRilevamento rilevamentoDi(const RigaFoglio &r)
{
    DatiRilevamento d;
    d.idRil = r.idRil;
    d.idPro = r.idPro;
    const QString par = r.tPar.toString(), arr = r.tArr.toString();
    // The flags tell a missing time from a real midnight, since both are stored as 0.
    d.haPar = !par.trimmed().isEmpty();
    d.haArr = !arr.trimmed().isEmpty();
    d.par = d.haPar ? OrarioInCentesimi(par) : 0;
    d.arr = d.haArr ? OrarioInCentesimi(arr) : 0;
    // A Null additional penalty is none, as in the scoring rules.
    d.penAgg = std::nearbyint(r.penAgg.toDouble());
    return d;
}

double penalitaDi(const ParametriPunteggio &parametri, const DatiProva &prova,
                  const DatiRilevamento &d, bool asi)
{
    // The additional penalty is added outside PenalitaNetta, so no cap applied there limits it.
    return PenalitaNetta(parametri, prova, &d, asi) + d.penAgg;
}

bool leggibili(const DatiRilevamento &d, const RigaFoglio &r)
{
    // A blank time passes here, as it is merely missing; only text that is present and not a time
    // fails.
    return (!d.haPar || OrarioLeggibile(r.tPar.toString()))
           && (!d.haArr || OrarioLeggibile(r.tArr.toString()));
}

} // namespace

QString NomeStile(StileScarto stile)
{
    switch (stile) {
    case StileScarto::Errato: return QStringLiteral("Errato");
    case StileScarto::Negativo: return QStringLiteral("Negativo");
    case StileScarto::Positivo: return QStringLiteral("Positivo");
    case StileScarto::Netto: break;
    }
    return QStringLiteral("Netto");
}

QString TestoNumero(double valore)
{
    QLocale loc;
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    // Fifteen significant digits hide the binary noise of a sum: 0.1 plus 0.2 shows as 0.3, with
    // the locale's separator.
    return loc.toString(valore, 'g', 15);
}

double CalcolaPenalita(const ParametriPunteggio &parametri, const RigaFoglio &riga, bool asi)
{
    return penalitaDi(parametri, provaDi(riga), rilevamentoDi(riga), asi);
}

RisultatiFoglio CalcolaTempiRiga(const ParametriPunteggio &parametri,
                                 const std::vector<RigaFoglio> &righe, bool asi)
{
    RisultatiFoglio ris;
    ris.righe.reserve(righe.size());
    const QString nonValido = QLatin1String(TestoNonValido);
    for (const RigaFoglio &r : righe) {
        const DatiRilevamento d = rilevamentoDi(r);
        // The check comes before any computing, and the placeholder row keeps the results aligned
        // with the sheet's rows.
        if (!leggibili(d, r)) {
            ris.righe.push_back({nonValido, nonValido, nonValido});
            continue;
        }
        const DatiProva prova = provaDi(r);
        const double pen = penalitaDi(parametri, prova, d, asi);
        // The deviation is shown without its sign; StileScartoRiga gives the sign as a style.
        ris.righe.push_back({CentesimiInOrario(DifferenzaOrari(d.arr, d.par)),
                             CentesimiInOrario(std::abs(Scarto(prova, &d))), TestoNumero(pen)});
        ris.totale += pen;
    }
    return ris;
}

StileScarto StileScartoRiga(const RigaFoglio &riga)
{
    const QString par = riga.tPar.toString(), arr = riga.tArr.toString();
    // Stricter than CalcolaTempiRiga: a blank time is Errato here, though its row still gets a
    // penalty there.
    if (!OrarioLeggibile(par) || !OrarioLeggibile(arr)) return StileScarto::Errato;
    const DatiRilevamento d = rilevamentoDi(riga);
    // With 00:10:00 imposed, a start at 10:00:00 and an arrival at 10:09:50, the result is 60000
    // less 59000, so 1000 and Positivo.
    const Centesimi s = Scarto(provaDi(riga), &d);
    if (s > 0) return StileScarto::Positivo;
    if (s < 0) return StileScarto::Negativo;
    return StileScarto::Netto;
}
