/*
 * Turns a report key, or score cards already built, into laid-out pages and hands them to the
 * installed presenter. The public printing calls choose the report entry and its arguments, then
 * go through stampa, which lays the pages out and ends in either an error message or the
 * presenter.
 */
#include "reports/stampa_report.h"

#include "platform/cursore.h"
#include "platform/errori_sistema.h"
#include "platform/lavori_in_corso.h"
#include "platform/messaggi.h"
#include "reports/voci_report.h"
#include "shell/db.h"

#include <QCursor>
#include <QGuiApplication>
#include <QtDebug>
#include <optional>

namespace {

PresentatoreReport &presentatore()
{
    static PresentatoreReport p;
    return p;
}

bool stampa(const report::VoceReport &voce, const report::ArgomentiReport &argomenti)
{
    report::DocumentoReport documento;
    // A failure is only kept here and shown after the inner block, once the hourglass has been
    // released.
    std::optional<std::pair<int, QString>> errore;
    {
        CursoreAttesa clessidra;
        try {
            RiapriDatabase();
            documento = report::PreparaReport(voce, argomenti);
        } catch (const db::Errore &e) {
            errore = {e.numero(), e.descrizione()};
        } catch (const report::ErroreReport &e) {
            errore = {e.numero(), e.descrizione()};
        } catch (const std::exception &e) {
            errore = {-1, DescrizioneEccezione(e)};
        }
    }
    if (errore) {
        Messaggio(Icona::Critico, QStringLiteral("Attenzione"), TestoErrore(errore->first, errore->second));
        return false;
    }
    // Laid out on a job's own thread, the pages are shown on the GUI thread once the job is over.
    DopoIlLavoro([documento = std::move(documento)] {
        // The presenter is looked up when this runs, not when it is queued. Without one only a
        // warning is logged, and stampa still returns true.
        if (presentatore()) presentatore()(documento);
        else qWarning("Nessuna anteprima installata per il report %s", qPrintable(documento.nomeLayout));
    });
    return true;
}

} // namespace

bool StampaReport(const QString &chiave, const QString &filtro, const QString &titolo,
                  const QString &esclusi, const QVariantList &prove)
{
    const report::VoceReport *voce = report::VoceDi(chiave);
    if (!voce) return false;
    return stampa(*voce, {filtro, titolo, esclusi, prove});
}

bool StampaSchede(const std::shared_ptr<const SchedeCostruite> &schede, const QString &titolo)
{
    // TabellaReport must keep an entry with this key, since the pointer is used without a check.
    const report::VoceReport &voce = *report::VoceDi(QStringLiteral("Schede"));
    // With the cards among the arguments, PreparaReport takes the rows from memory and queries the
    // table only if the cards cannot supply a column.
    return stampa(voce, {QString(), titolo, QString(), {}, schede});
}

bool StampaClassificaSquadre(const QString &giorno, const QString &esclusi)
{
    QString titolo = QStringLiteral("Classifica Assoluta Per Squadre");
    if (!giorno.isEmpty()) titolo += QStringLiteral(" del ") + giorno;
    // The temporary entry lives until this call ends, which is enough because the deferred
    // presenter holds only the document.
    return stampa(report::VoceClassificaSquadre(giorno), {QString(), titolo, esclusi, {}});
}

void ImpostaPresentatoreReport(PresentatoreReport p) { presentatore() = std::move(p); }
