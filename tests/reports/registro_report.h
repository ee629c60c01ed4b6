#pragma once
// Stands in for the print preview: keeps every laid-out report the printer hands over, so tests
// read which text stands where on which page without a modal window.

#include "reports/stampa_report.h"

class RegistroReport {
public:
    RegistroReport()
    {
        ImpostaPresentatoreReport([this](const report::DocumentoReport &d) { documenti << d; });
    }
    ~RegistroReport() { ImpostaPresentatoreReport({}); }
    RegistroReport(const RegistroReport &) = delete;
    RegistroReport &operator=(const RegistroReport &) = delete;

    const report::DocumentoReport &ultimo() const { return documenti.constLast(); }
    // The texts of a control over every page, in page order.
    QStringList testiDi(const QString &controllo) const
    {
        QStringList out;
        for (const report::Pagina &p : ultimo().pagine) out << p.testiDi(controllo);
        return out;
    }

    QList<report::DocumentoReport> documenti;
};
