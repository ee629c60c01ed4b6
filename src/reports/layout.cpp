/*
 * Finds a layout's bands by name or type and rewrites label captions through the name lookup; a
 * name that matches nothing ends in an ErroreReport.
 */
#include "reports/layout.h"

namespace report {

// The base class gets the description as UTF-8 for what(), while descrizione_ keeps the QString.
ErroreReport::ErroreReport(int numero, const QString &descrizione)
    : std::runtime_error(descrizione.toStdString()), numero_(numero), descrizione_(descrizione)
{
}

QString FamigliaStampa(const QString &famiglia)
{
    if (famiglia.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    return famiglia;
}

// The reference points into bande, so adding or removing bands can invalidate it.
Banda &Layout::banda(const QString &nomeBanda)
{
    for (Banda &b : bande)
        if (b.nome.compare(nomeBanda, Qt::CaseInsensitive) == 0) return b;
    throw ErroreReport(ErroreReport::BandaMancante,
                       QStringLiteral("Sezione '%1' non trovata nel report %2").arg(nomeBanda, nome));
}

const Banda *Layout::bandaDiTipo(TipoBanda tipo) const
{
    for (const Banda &b : bande)
        if (b.tipo == tipo) return &b;
    // A layout may lack a band type, so callers must test for null.
    return nullptr;
}

void Layout::impostaEtichetta(const QString &nomeBanda, const QString &nomeControllo,
                              const QString &testo)
{
    Banda &b = banda(nomeBanda);
    for (Controllo &c : b.controlli) {
        // A field, sum or rule of the same name is passed over; the first matching label wins.
        if (c.tipo == TipoControllo::Etichetta
            && c.nome.compare(nomeControllo, Qt::CaseInsensitive) == 0) {
            c.testo = testo;
            return;
        }
    }
    throw ErroreReport(ErroreReport::ControlloMancante,
                       QStringLiteral("Controllo '%1' non trovato nella sezione '%2' del report %3")
                           .arg(nomeControllo, nomeBanda, nome));
}

} // namespace report
