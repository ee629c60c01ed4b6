#pragma once
// Where a classification goes once its work table is built. Scoring links no report or
// spreadsheet code: the reports subsystem installs an implementation at start (printing through
// the report printer, writing workbooks through the exporter), tests install a recorder.

#include <QString>

class UscitaClassifiche {
public:
    virtual ~UscitaClassifiche() = default;
    // The report printer's key, with its filter, title and excluded-crews text.
    virtual void stampa(const QString &chiave, const QString &filtro, const QString &titolo,
                        const QString &esclusi) = 0;
    // The classification by teams just written into Classifica; giorno empty for the whole event.
    virtual void stampaSquadre(const QString &giorno, const QString &esclusi) = 0;
    // The spreadsheet exporter's key, with its title and extra text.
    virtual void esporta(const QString &chiave, const QString &titolo, const QString &extra) = 0;
};

// Not owned; nullptr leaves the builders without output (they still build their tables).
void ImpostaUscitaClassifiche(UscitaClassifiche *uscita);
UscitaClassifiche *UscitaClassificheCorrente();
