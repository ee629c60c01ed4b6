#pragma once
// Registering a list of crews of one event from a workbook: which sheet rows hold the crews and
// which sheet column holds each field; the checks of the crew numbers, which stop at the first
// fault; the checks of the other values, which list every fault; and the writing of the crews
// with their timing records, all in one transaction.

#include "registration/foglio_excel.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <optional>

struct ParametriImportazione {
    qint64 primaRiga = 0;
    qint64 ultimaRiga = 0;
    // Equipaggi column -> sheet column (1 = A); a field that is absent is not imported.
    QHash<QString, int> colonne;
};

// The phase under way, and how far it has gone out of massimo.
using Avanzamento = std::function<void(const QString &fase, int valore, int massimo)>;

// The checks of the window's boxes before anything starts, as the message to show; empty when
// they pass.
QString ControllaIntervallo(const QString &primaRiga, const QString &ultimaRiga,
                            const QString &colonnaNumero);

// Every row holds a crew number, no number repeats in the sheet and none is registered in event
// idMan yet. The first fault, as the message to show; empty when there is none.
QString ControllaNumeri(const FoglioExcel &foglio, const ParametriImportazione &p, qint32 idMan,
                        const Avanzamento &avanzamento = {});

// The values that would not be written (dates, year, engine capacity, sexes, and in any field a
// cell that could not be read), one line per fault: "Equipaggio n. " + the row's number + the
// fault.
QStringList ControllaDati(const FoglioExcel &foglio, const ParametriImportazione &p,
                          const Avanzamento &avanzamento = {});

// Writes every row as a new crew of event idMan with its empty timing records and, when the
// event groups by vehicle year, its group. A value that fails its test is left out. All or
// nothing: a failure (db::Errore) writes no crew. Returns the number of crews written.
int ImportaDati(const FoglioExcel &foglio, const ParametriImportazione &p, qint32 idMan,
                const Avanzamento &avanzamento = {});

// The value tests, the same for the checks and the writing.
bool CellaVuota(const QVariant &cella);
std::optional<double> NumeroCella(const QVariant &cella);
// A date cell, or a text naming a day (day, month, year), as "dd/mm/yyyy".
std::optional<QString> DataCella(const QVariant &cella);
// A cell as the text it shows: numbers with the decimal comma and no exponent, dates
// "dd/mm/yyyy".
QString TestoCella(const QVariant &cella);
