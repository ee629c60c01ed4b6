#pragma once
// Lays a report out into pages of positioned text: the model that the preview, the printer and
// the PDF paint, and that tests read (which text stands where, on which page).

#include "reports/dati_report.h"
#include "reports/layout.h"

#include <QLine>
#include <QRect>
#include <QSize>

namespace report {

// A4, with a margin of one centimetre on every side; positions are twips from the sheet's
// top-left corner.
inline constexpr int LatoCortoA4 = 11906;
inline constexpr int LatoLungoA4 = 16838;
inline constexpr int Margine = 567;

struct TestoPosizionato {
    QString banda;
    QString controllo;
    QString testo;
    QRect rettangolo;
    Carattere carattere;
    Allineamento allineamento = Allineamento::Sinistra;
};

struct LineaPosizionata {
    QString banda;
    QLine linea;
};

struct Pagina {
    int numero = 0;
    QList<TestoPosizionato> testi;
    QList<LineaPosizionata> linee;

    // The first text of that control on the page (names matched without regard to case).
    const TestoPosizionato *trova(const QString &controllo) const;
    // The texts of that control, top to bottom.
    QStringList testiDi(const QString &controllo) const;
};

struct DocumentoReport {
    QString nomeLayout;
    QString didascalia;
    QString titolo;
    Orientamento orientamento = Orientamento::Verticale;
    QSize foglio; // twips
    QList<Pagina> pagine;
};

// Flat layouts print their detail band once per row; grouped layouts (with a group header) print
// the group header for each parent, the detail for each child and then the group footer.
// Throws ErroreReport when a bound field or summed column is missing from the data.
DocumentoReport Impagina(const Layout &layout, const QList<Riga> &righe);
DocumentoReport Impagina(const Layout &layout, const QList<Gruppo> &gruppi);

} // namespace report
