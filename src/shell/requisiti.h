#pragma once
// What a command needs of the current event before its window opens, and the refusal when it is
// missing: an exclamation box titled after the command whose text names the first missing thing.

#include <QList>
#include <QString>

enum class Requisito {
    Manifestazione, // a current event whose row exists
    Prove,          // at least one test
    ProveSvolte,    // at least one test marked done
    Prezzi,         // at least one price item
    Equipaggi,      // at least one crew
};

struct TitoliRifiuto {
    QString titolo;
    // Where a command words the missing event differently; empty = titolo.
    QString senzaManifestazione; // no current event
    QString rigaMancante;        // a current event whose row is gone; empty = senzaManifestazione
};

// Checks in order; the first that fails shows its refusal and gives false. Writes nothing (a
// missing event row leaves IDManCorrente as it is).
bool VerificaRequisiti(const QList<Requisito> &requisiti, const TitoliRifiuto &titoli);
// The event check of the menu commands that make it themselves.
bool ControlloManifestazione(const QString &titolo);
