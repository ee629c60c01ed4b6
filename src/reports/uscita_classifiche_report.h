#pragma once
// The output of the classification builders in the program: printed classifications go to the
// report printer (modal preview), exported ones to the spreadsheet exporter given here.

#include <QString>
#include <functional>

// The spreadsheet exporter of a report key, with its title and extra text.
using EsportatoreClassifiche =
    std::function<void(const QString &chiave, const QString &titolo, const QString &extra)>;

// Installs the output for the builders; called once at start. Without an exporter, the
// classifications meant for a spreadsheet are built and not shown.
void InstallaUscitaClassifiche(EsportatoreClassifiche esporta = {});
