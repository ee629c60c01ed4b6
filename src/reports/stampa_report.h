#pragma once
// The report printer: a report key selects the data, the layout and the labels to write; the
// pages laid out from them go to the presenter, which in the program is the modal print preview
// (installed by the ui part) and in tests a recorder.

#include "reports/impaginazione.h"

#include <QVariantList>
#include <functional>
#include <memory>

class SchedeCostruite;

// Prints the report of a key. The filter is an SQL condition on Classifica written by the
// program (never a user's text), used by "Classifica" only; the title, the excluded-crews text
// and the test ids are used by the keys that need them. The connections are closed and reopened
// first, so work tables the caller has just written are read back. A failing query or layout is
// shown as "Errore : n --> description" and the call returns false; an unknown key shows nothing
// and returns false. Returns true once the presenter has shown the pages (and been closed); on
// a job's own thread, once they are laid out: the presenter shows them on the GUI thread after the
// job (DopoIlLavoro).
bool StampaReport(const QString &chiave, const QString &filtro, const QString &titolo,
                  const QString &esclusi, const QVariantList &prove = {});

// The score cards of a build, taken from memory as a read of Schede would give them; the caller
// writes the table once the pages have been shown. Returns false when the printing failed.
bool StampaSchede(const std::shared_ptr<const SchedeCostruite> &schede, const QString &titolo);

// The classification by teams that the team builder has just written into Classifica, on
// rptClassSqu; giorno is the day of a daily classification (empty for the whole event).
bool StampaClassificaSquadre(const QString &giorno, const QString &esclusi);

// Shows laid-out pages and returns when the user is done with them.
using PresentatoreReport = std::function<void(const report::DocumentoReport &)>;
// An empty presenter restores the default one, which shows nothing.
void ImpostaPresentatoreReport(PresentatoreReport presentatore);
