/*
 * Scores one crew by reading the database afresh for each of three components: test penalties,
 * additional penalties and coefficient. PenalitaTotale calls the three and combines them. Each
 * catches db::Errore itself, shows the box and returns a number, so a failure in one does not stop
 * the others.
 */
#include "scoring/somme.h"

#include "platform/messaggi.h"
#include "scoring/letture.h"
#include "shell/db.h"

namespace {

// The group's factor as the coefficient reads it: nullopt when the row is missing or its Fat
// holds no value.
std::optional<double> fatGruppo(qint32 idGru)
{
    const QVariant fat =
        db::valore(QStringLiteral("SELECT Fat FROM Raggruppamenti WHERE IDGru=?"), {idGru});
    if (!fat.isValid() || fat.isNull()) return std::nullopt;
    return fat.toDouble();
}

} // namespace

double SommaPenalitaProve(qint16 num, const QString &giorno, bool soloSvolte)
{
    // Declared outside the try so that a partial sum survives: an error while reading returns 0,
    // one raised at the third test returns the first two penalties.
    double somma = 0;
    try {
        const ParametriPunteggio p = LeggiParametri(IDManCorrente);
        const DatiEquipaggio e = LeggiEquipaggio(num);
        // LeggiParametri reports a defect as data; throwing it here sends it down the same path as
        // a database error, before anything is summed.
        if (!p.difetto.isEmpty()) throw db::Errore(p.numeroDifetto, p.difetto);
        const std::vector<DatiProva> prove = LeggiProveDaSommare(giorno, soloSvolte);
        const RilevamentiPerProva r = LeggiRilevamentiEquipaggio(e.idEqu);
        for (const DatiProva &prova : prove)
            somma += PenalitaNetta(p, prova, Rilevamento(r, prova.idPro), e.asi);
    } catch (const db::Errore &) {
        SegnalaErrorePenalita(num);
    }
    return somma;
}

double SommaPenalitaAggiuntive(qint16 num, const QString &giorno, bool soloSvolte)
{
    double somma = 0;
    try {
        const DatiEquipaggio e = LeggiEquipaggio(num);
        const std::vector<DatiProva> prove = LeggiProveDaSommare(giorno, soloSvolte);
        const RilevamentiPerProva r = LeggiRilevamentiEquipaggio(e.idEqu);
        for (const DatiProva &prova : prove)
            if (const DatiRilevamento *ril = Rilevamento(r, prova.idPro)) somma += ril->penAgg;
    } catch (const db::Errore &) {
        SegnalaErrorePenalita(num);
    }
    return somma;
}

double CoefficienteEquipaggio(qint16 num)
{
    EsitoCoefficiente c;
    try {
        const ParametriPunteggio p = LeggiParametri(IDManCorrente);
        const DatiEquipaggio e = LeggiEquipaggio(num);
        c = Coefficiente(p, e, e.idGru != 0 ? fatGruppo(e.idGru) : std::nullopt);
    } catch (const db::Errore &) {
        // With coefficient 0 PenalitaTotale comes down to the additional penalties alone.
        c = {0, true};
    }
    if (c.errore) SegnalaErrorePenalita(num);
    return c.valore;
}

double PenalitaTotale(qint16 num, const QString &giorno, bool soloSvolte)
{
    const double c = CoefficienteEquipaggio(num);
    const double a = SommaPenalitaAggiuntive(num, giorno, soloSvolte);
    const double s = SommaPenalitaProve(num, giorno, soloSvolte);
    // Additional penalties are not scaled: s = 100, c = 1.2 and a = 10 give 130.
    return s * c + a;
}

void SegnalaErrorePenalita(qint16 num)
{
    SegnalaErrorePenalita(LeggiEquipaggio(num));
}

void SegnalaErrorePenalita(const DatiEquipaggio &e)
{
    Messaggio(Icona::Critico, QStringLiteral("Attenzione: Errore nelle Penalità"),
              QStringLiteral("Errore Nel Calcolo delle Penalità.\r\nControllare i Tempi Inseriti "
                             "dell'Equipaggio n. %1 - %2 %3")
                  .arg(TestoNumero(e.num), e.cog, e.cogNav));
}
