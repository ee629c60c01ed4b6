#pragma once
// The zip package of an .xlsx or .ods workbook, read whole with a bound on what it may expand to,
// and what the spreadsheet library cannot be trusted to read. Used by the workbook reader
// process only.
//
// .xlsx: the library takes relationship targets only as plain relative paths, and leaves out of
// the sheet every cell whose value is held in the cell itself (inline text, a text without
// formula, an ISO date) or is an error; it also reads a damaged value as some other value. So
// the first worksheet is written again before the library sees it: a cell the library would
// lose becomes a shared-text cell whose index points past every real text, into the table of
// values read here, and a value that cannot be read becomes such a cell marked unreadable.
//
// .ods: the library leaves out boolean, percentage, currency and time cells and the copies of a
// repeated row, moves every cell after a merged one a column to the left, and keeps only the
// last paragraph of a text and none of its runs of spaces. The first table is read here instead;
// its values are typed in the file, so nothing of the library's is needed for it.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <stdexcept>
#include <vector>

class ErroreLettura : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct VocePacchetto {
    QString nome;
    QByteArray dati;
};

struct ValoreLetto {
    enum Tipo { Testo, Data, Numero, Illeggibile } tipo = Illeggibile;
    QString testo;
    QDateTime data;
    double numero = 0;
};

struct CellaLetta {
    quint32 riga = 0, colonna = 0; // from 1
    ValoreLetto valore;
};

// Shared-text indices from here on name a value of speciali() (index minus the base).
inline constexpr std::uint64_t BaseSpeciali = 0xF0000000u;

class PacchettoFoglio {
public:
    enum class Tipo { Xlsx, Ods };

    // Throws ErroreLettura when the bytes are no readable zip, or when its entries expand to more
    // than limiteEspanso bytes in all (counted as they are inflated, whatever the headers say).
    static PacchettoFoglio leggi(const QByteArray &zip, qint64 limiteEspanso);

    // An .xlsx (it has a [Content_Types].xml) or an .ods (its mimetype says so, or it has a
    // content.xml); anything else throws.
    Tipo tipo() const;

    // For an .xlsx: relationship targets made relative to their part's folder and the first
    // worksheet written again as described above; throws when the parts that lead to the first
    // worksheet are missing.
    void normalizzaXlsx();
    const std::vector<ValoreLetto> &speciali() const { return speciali_; }

    // For an .ods: the non-empty cells of the first table; throws when there is no table, its
    // XML is broken, or it holds more than celleMassime cells.
    std::vector<CellaLetta> celleOds(qint64 celleMassime) const;

    // The entries again, as a zip without compression.
    QByteArray comprimi() const;

private:
    const VocePacchetto *voce(const QString &nome) const;
    VocePacchetto *voce(const QString &nome);

    std::vector<VocePacchetto> voci_;
    std::vector<ValoreLetto> speciali_;
};
