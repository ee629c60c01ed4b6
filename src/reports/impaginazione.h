#pragma once
// Lays a report out into pages of positioned text: the model that the preview, the printer and
// the PDF paint, and that tests read (which text stands where, on which page).

#include "reports/dati_report.h"
#include "reports/layout.h"

#include <QLine>
#include <QRect>
#include <QSize>
#include <iterator>
#include <memory>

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

class MotorePagine;

// The pages of a laid-out report. Laying a report out works out where each page begins; a page's
// texts are placed when the page is asked for, so a report of thousands of pages holds one page
// at a time, however many it has. Copies share the layout and the data.
class Pagine {
public:
    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    // Lays page i out (0-based).
    Pagina at(qsizetype i) const;
    Pagina constLast() const { return at(size() - 1); }

    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Pagina;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = Pagina;
        const_iterator(const Pagine *pagine, qsizetype i) : pagine_(pagine), i_(i) {}
        Pagina operator*() const { return pagine_->at(i_); }
        const_iterator &operator++()
        {
            ++i_;
            return *this;
        }
        bool operator==(const const_iterator &altro) const { return i_ == altro.i_; }
        bool operator!=(const const_iterator &altro) const { return i_ != altro.i_; }

    private:
        const Pagine *pagine_;
        qsizetype i_;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    friend class MotorePagine;
    std::shared_ptr<const MotorePagine> motore_;
};

struct DocumentoReport {
    QString nomeLayout;
    QString didascalia;
    QString titolo;
    Orientamento orientamento = Orientamento::Verticale;
    QSize foglio; // twips
    Pagine pagine;
};

// Flat layouts print their detail band once per row; grouped layouts (with a group header) print
// the group header for each parent, the detail for each child and then the group footer.
// Throws ErroreReport when a bound field or summed column is missing from the data.
DocumentoReport Impagina(const Layout &layout, const QList<Riga> &righe);
DocumentoReport Impagina(const Layout &layout, const QList<Gruppo> &gruppi);
DocumentoReport Impagina(const Layout &layout, const QList<GruppoCompatto> &gruppi);

} // namespace report
