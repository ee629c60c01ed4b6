/*
 * Builds the list of handlers that the classification menu entries run. Two tables pair each
 * printed entry with its spreadsheet twin and a small function that fixes the arguments of the
 * generator, and ComandiClassifiche turns every row into two handlers. A whole-event handler goes
 * straight to GeneraAParte. A daily one first asks for the day with ChiediGiornoClassifica, then
 * either generates or opens the group window with that day.
 */
#include "reports/comandi_classifiche.h"

#include "platform/messaggi.h"
#include "scoring/classifiche.h"
#include "scoring/costruzione_classifiche.h"
#include "scoring/regole.h"
#include "shell/db.h"
#include "shell/finestre.h"
#include "shell/frmAttesa.h"

namespace {

// A classification of the whole event (inExcel) or of one day (giorno, inExcel).
using Intera = void (*)(bool inExcel);
using Giornaliera = void (*)(const QString &giorno, bool inExcel);

// These wrappers give the generators one common signature so that they fit in a table. They differ
// in the first argument (0, 1 or 2) and in the fourth, true for femminile alone; the empty day
// stands for the whole event.
void assoluta(bool x) { GeneraClassifica(0, 0, QString(), false, false, x, false); }
void asi(bool x) { GeneraClassifica(1, 0, QString(), false, false, x, false); }
void nonAsi(bool x) { GeneraClassifica(2, 0, QString(), false, false, x, false); }
void femminile(bool x) { GeneraClassifica(0, 0, QString(), true, false, x, false); }
void squadre(bool x) { GeneraClassificaSquadre(QString(), x, false, false); }
void coefficienti(bool x) { GeneraProspettoCoefficienti(x); }

// The same choices as above with the day passed through; the text arrives as
// ChiediGiornoClassifica returned it.
void giornoTutti(const QString &g, bool x) { GeneraClassifica(0, 0, g, false, false, x, false); }
void giornoAsi(const QString &g, bool x) { GeneraClassifica(1, 0, g, false, false, x, false); }
void giornoNonAsi(const QString &g, bool x) { GeneraClassifica(2, 0, g, false, false, x, false); }
void giornoSquadre(const QString &g, bool x) { GeneraClassificaSquadre(g, x, false, false); }

const QString TitoloGiorno = QStringLiteral("Data Classifica Giornaliera");
const QString TitoloGiornoSquadre = QStringLiteral("Data Classifica Giornaliera Per Squadre");

// Entries in pairs: the printed one, then the one in a spreadsheet.
struct VoceIntera {
    const char *stampa;
    const char *excel;
    Intera genera;
};

const VoceIntera vociIntere[] = {
    {"mnuClasAssoluta", "mnuClasAssolutaExcel", assoluta},
    {"mnuClasASI", "mnuClasASIExcel", asi},
    {"mnuClasNONASI", "mnuClasNONASIExcel", nonAsi},
    {"mnuClasFemminile", "mnuClasFemminileExcel", femminile},
    {"mnuClasSquadre", "mnuClasSquadreExcel", squadre},
    {"mnuStampaCoefficienti", "mnuStampaCoefficientiExcel", coefficienti},
};

struct VoceGiornaliera {
    const char *stampa;
    const char *excel;
    // The table holds the address of the title; comandoGiornaliero reads the text through it when
    // the handlers are made.
    const QString *titolo;
    Giornaliera genera; // nullptr: the group window, opened with the day
};

const VoceGiornaliera vociGiornaliere[] = {
    {"mnuClasGioTutti", "mnuClasGioTuttiExcel", &TitoloGiorno, giornoTutti},
    {"mnuClasGioGru", "mnuClasGioGruExcel", &TitoloGiorno, nullptr},
    {"mnuClasGioSqu", "mnuClasGioSquExcel", &TitoloGiornoSquadre, giornoSquadre},
    {"mnuClasGioASI", "mnuClasGioASIExcel", &TitoloGiorno, giornoAsi},
    {"mnuClasGioNoASI", "mnuClasGioNoASIExcel", &TitoloGiorno, giornoNonAsi},
};

ComandoMenu comandoIntero(Intera genera, bool inExcel)
{
    // The handler owns copies of genera and inExcel, as it outlives this call. The inner lambda
    // only refers to them, so GeneraAParte must be done with it before the handler returns.
    return [genera, inExcel](QWidget *) { GeneraAParte([&] { genera(inExcel); }); };
}

ComandoMenu comandoGiornaliero(const VoceGiornaliera &v, bool inExcel)
{
    const QString titolo = *v.titolo;
    const Giornaliera genera = v.genera;
    return [titolo, genera, inExcel](QWidget *genitore) {
        const std::optional<QString> giorno = ChiediGiornoClassifica(titolo);
        // No day means that the user was refused or gave up, and a message, if due, has already
        // been shown; the handler just stops.
        if (!giorno) return;
        // The group window receives the day and the rest is left to it, so nothing is generated
        // here.
        if (!genera) {
            ApriFinestraRegistrata(inExcel ? QStringLiteral("frmClassificaDiGruppoExcel")
                                           : QStringLiteral("frmClassificaDiGruppo"),
                                   genitore, {{QStringLiteral("DataClassifica"), *giorno}});
            return;
        }
        GeneraAParte([&] { genera(*giorno, inExcel); });
    };
}

} // namespace

void GeneraAParte(const std::function<void()> &genera)
{
    // The trap encloses the whole run, so an error in reaching the archive is reported in the same
    // way as one raised by genera. Its result is ignored because no step follows.
    classifiche::Intrappola([&genera] {
        EseguiSullArchivio(QStringLiteral("Generazione della Classifica in Corso..."),
                           [&genera](const AvanzamentoLavoro &) { genera(); });
        return true;
    });
}

std::optional<QString> ChiediGiornoClassifica(const QString &titolo)
{
    QString primoGiorno;
    // A failed check and a database error both end with ok false, so the prompt is not shown in
    // either case. The check comes first because the query needs a current event.
    const bool ok = classifiche::Intrappola([&primoGiorno] {
        if (!ControllaManifestazioneCorrente(classifiche::TitoloRifiuto)) return false;
        primoGiorno = db::valore(QStringLiteral("SELECT DaDat FROM Manifestazioni WHERE IDMan=?"),
                                 {IDManCorrente})
                          .toString();
        return true;
    });
    if (!ok) return std::nullopt;
    // Each round offers the event's first day again, not the rejected answer. The loop ends with a
    // valid date, a cancel or an empty answer.
    for (;;) {
        const std::optional<QString> risposta =
            InputBox(QStringLiteral("Inserire la Data nel Formato gg/mm/aaaa"), titolo, primoGiorno);
        if (!risposta || risposta->isEmpty()) return std::nullopt;
        // The text is returned rather than the parsed date: " 05/06/2024 " comes back as
        // "05/06/2024".
        if (DataDelGiorno(*risposta)) return risposta->trimmed();
        Messaggio(Icona::Esclamazione, QStringLiteral("Attenzione"), QStringLiteral("Data NON Valida"));
    }
}

QList<QPair<QString, ComandoMenu>> ComandiClassifiche()
{
    QList<QPair<QString, ComandoMenu>> comandi;
    // The false handler goes with the printed name and the true one with the spreadsheet name;
    // swapping them would send output to the wrong place without any error. The two tables give 22
    // entries.
    for (const VoceIntera &v : vociIntere) {
        comandi.append({QLatin1String(v.stampa), comandoIntero(v.genera, false)});
        comandi.append({QLatin1String(v.excel), comandoIntero(v.genera, true)});
    }
    for (const VoceGiornaliera &v : vociGiornaliere) {
        comandi.append({QLatin1String(v.stampa), comandoGiornaliero(v, false)});
        comandi.append({QLatin1String(v.excel), comandoGiornaliero(v, true)});
    }
    return comandi;
}
