#pragma once
// The key table of the report printer: one row per report key, with everything that differs
// between keys as data. One routine (PreparaReport) walks a row.

#include "reports/impaginazione.h"

#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

class SchedeCostruite;

namespace report {

struct ArgomentiReport {
    QString filtro;
    QString titolo;
    QString esclusi;
    QVariantList prove;
    // The score cards a build has just made, for the key that prints them.
    std::shared_ptr<const SchedeCostruite> schede = {};
};

struct Interrogazione {
    QString sql;
    QVariantList valori;
    // For a grouped report whose rows are written in the order it prints them: the same rows in
    // stored order, which SQLite reads without sorting, and the integer columns that order them
    // before the stored order does. The rows are sorted only when they turn out not to be in order.
    QString sqlInOrdineScritto = {};
    QStringList ordine = {};
};

enum class Connessione { Principale, Raggruppata };

// A label the printer writes, by band and control name, and where its text comes from.
struct EtichettaVoce {
    QString banda;
    QString nome;
    std::function<QString(const ArgomentiReport &)> testo;
};

struct VoceReport {
    QString chiave;
    Layout (*layout)();
    std::function<Interrogazione(const ArgomentiReport &)> dati;
    Connessione connessione = Connessione::Principale;
    QStringList gruppo; // the parent columns of a grouped layout
    Orientamento orientamento = Orientamento::Verticale;
    bool titoloDaArgomento = false; // else the layout keeps its own caption and title
    QList<EtichettaVoce> etichette;
    // The rows of the query taken from memory, grouped, with the named child columns; nothing
    // when they are not there or not known as the query would read them.
    std::function<std::optional<QList<GruppoCompatto>>(const ArgomentiReport &, const QStringList &)> inMemoria = {};
};

// The keys in the order they are compared; the first equal one (case and accents count) wins.
const QList<VoceReport> &TabellaReport();
const VoceReport *VoceDi(const QString &chiave);
VoceReport VoceClassificaSquadre(const QString &giorno);

// Whether the key's rows are taken from memory for these arguments.
bool DatiInMemoria(const VoceReport &voce, const ArgomentiReport &argomenti);

// Runs the key's query, writes its labels and lays the pages out. Throws db::Errore or
// ErroreReport.
DocumentoReport PreparaReport(const VoceReport &voce, const ArgomentiReport &argomenti);

} // namespace report
