#include "registration/foglio_excel.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>

#include <freexl.h>
#include <orcus/format_detection.hpp>
#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/document.hpp>
#include <orcus/spreadsheet/factory.hpp>
#include <orcus/spreadsheet/import_interface.hpp>
#include <orcus/spreadsheet/styles.hpp>

#include <cmath>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

namespace ss = orcus::spreadsheet;

// The messages reach the user as they stand.
const char *const NonLeggibile = "Il File NON è una Cartella di Lavoro Excel Leggibile";

quint64 chiave(int riga, int colonna) { return (quint64(quint32(riga)) << 32) | quint32(colonna); }

QString testoDa(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// The texts of the workbook, by the index the sheet cells refer to.
class Stringhe final : public ss::iface::import_shared_strings {
public:
    size_t append(std::string_view s) override
    {
        testi.emplace_back(s);
        indici.emplace(testi.back(), testi.size() - 1);
        return testi.size() - 1;
    }
    size_t add(std::string_view s) override
    {
        const auto it = indici.find(std::string(s));
        return it != indici.end() ? it->second : append(s);
    }
    void set_segment_font(size_t) override {}
    void set_segment_bold(bool) override {}
    void set_segment_italic(bool) override {}
    void set_segment_font_name(std::string_view) override {}
    void set_segment_font_size(double) override {}
    void set_segment_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t,
                                ss::color_elem_t) override
    {
    }
    void append_segment(std::string_view s) override { segmenti += s; }
    size_t commit_segments() override
    {
        const size_t i = append(segmenti);
        segmenti.clear();
        return i;
    }

    std::vector<std::string> testi;

private:
    std::unordered_map<std::string, size_t> indici;
    std::string segmenti;
};

class Impostazioni final : public ss::iface::import_global_settings {
public:
    void set_origin_date(int anno, int mese, int giorno) override { origine = QDate(anno, mese, giorno); }
    void set_default_formula_grammar(ss::formula_grammar_t g) override { grammatica = g; }
    ss::formula_grammar_t get_default_formula_grammar() const override { return grammatica; }
    void set_character_set(orcus::character_set_t) override {}

    QDate origine{1899, 12, 30};

private:
    ss::formula_grammar_t grammatica = ss::formula_grammar_t::xlsx;
};

struct CellaGrezza {
    enum Tipo { Numero, Testo, Data } tipo = Numero;
    double numero = 0;
    size_t stringa = 0;
    QDateTime data;
};

class Foglio;

// A formula cell is read by the result the workbook saved with it.
class Formula final : public ss::iface::import_formula {
public:
    explicit Formula(Foglio &foglio) : foglio_(foglio) {}
    void set_position(ss::row_t r, ss::col_t c) override
    {
        riga_ = r;
        colonna_ = c;
        risultato_.reset();
        testo_.clear();
    }
    void set_formula(ss::formula_grammar_t, std::string_view) override {}
    void set_shared_formula_index(size_t) override {}
    void set_result_string(std::string_view v) override { testo_ = std::string(v), risultato_.reset(), haTesto_ = true; }
    void set_result_value(double v) override { risultato_ = v, haTesto_ = false; }
    void set_result_bool(bool v) override { risultato_ = v ? 1 : 0, haTesto_ = false; }
    void set_result_empty() override { risultato_.reset(), haTesto_ = false; }
    void commit() override;

private:
    Foglio &foglio_;
    ss::row_t riga_ = 0;
    ss::col_t colonna_ = 0;
    std::optional<double> risultato_;
    std::string testo_;
    bool haTesto_ = false;
};

class Foglio final : public ss::iface::import_sheet {
public:
    explicit Foglio(Stringhe &stringhe) : stringhe_(stringhe), formula_(*this) {}

    void set_auto(ss::row_t r, ss::col_t c, std::string_view s) override { testo(r, c, s); }
    void set_string(ss::row_t r, ss::col_t c, ss::string_id_t i) override
    {
        celle[chiave(r, c)] = {CellaGrezza::Testo, 0, i, {}};
    }
    void set_value(ss::row_t r, ss::col_t c, double v) override
    {
        celle[chiave(r, c)] = {CellaGrezza::Numero, v, 0, {}};
    }
    void set_bool(ss::row_t r, ss::col_t c, bool v) override { set_value(r, c, v ? 1 : 0); }
    void set_date_time(ss::row_t r, ss::col_t c, int anno, int mese, int giorno, int ora,
                       int minuto, double secondo) override
    {
        const QDateTime d(QDate(anno, mese, giorno),
                          QTime(ora, minuto, int(secondo), int(std::fmod(secondo, 1) * 1000)));
        celle[chiave(r, c)] = {CellaGrezza::Data, 0, 0, d};
    }
    void set_format(ss::row_t r, ss::col_t c, size_t xf) override { formati[chiave(r, c)] = xf; }
    void set_format(ss::row_t r1, ss::col_t c1, ss::row_t r2, ss::col_t c2, size_t xf) override
    {
        intervalli.push_back({r1, c1, r2, c2, xf});
    }
    void fill_down_cells(ss::row_t r, ss::col_t c, ss::row_t n) override
    {
        const auto it = celle.find(chiave(r, c));
        if (it == celle.end()) return;
        const CellaGrezza copia = it->second;
        for (ss::row_t i = 1; i <= n; ++i) celle[chiave(r + i, c)] = copia;
    }
    ss::range_size_t get_sheet_size() const override { return {1048576, 16384}; }
    ss::iface::import_formula *get_formula() override { return &formula_; }

    void testo(ss::row_t r, ss::col_t c, std::string_view s)
    {
        celle[chiave(r, c)] = {CellaGrezza::Testo, 0, stringhe_.append(s), {}};
    }

    // The cell format of a cell: its own, else the last range that covers it.
    std::optional<size_t> formato(ss::row_t r, ss::col_t c) const
    {
        const auto it = formati.find(chiave(r, c));
        if (it != formati.end()) return it->second;
        for (auto i = intervalli.rbegin(); i != intervalli.rend(); ++i)
            if (r >= i->r1 && r <= i->r2 && c >= i->c1 && c <= i->c2) return i->xf;
        return std::nullopt;
    }

    std::map<quint64, CellaGrezza> celle;

private:
    struct Intervallo {
        ss::row_t r1;
        ss::col_t c1;
        ss::row_t r2;
        ss::col_t c2;
        size_t xf;
    };
    Stringhe &stringhe_;
    Formula formula_;
    std::unordered_map<quint64, size_t> formati;
    std::vector<Intervallo> intervalli;
};

void Formula::commit()
{
    if (haTesto_) foglio_.testo(riga_, colonna_, testo_);
    else if (risultato_) foglio_.set_value(riga_, colonna_, *risultato_);
}

// Only the first worksheet is kept; the others are read into nothing.
class Fabbrica final : public ss::iface::import_factory {
public:
    Fabbrica() : documento({1048576, 16384}), modello(documento), primo(stringhe), scarto(stringhe) {}

    ss::iface::import_global_settings *get_global_settings() override { return &impostazioni; }
    ss::iface::import_shared_strings *get_shared_strings() override { return &stringhe; }
    // The cell formats are kept by the spreadsheet model, where the number format of a cell
    // tells whether its number is a date.
    ss::iface::import_styles *get_styles() override { return modello.get_styles(); }
    ss::iface::import_reference_resolver *get_reference_resolver(ss::formula_ref_context_t c) override
    {
        return modello.get_reference_resolver(c);
    }
    ss::iface::import_sheet *append_sheet(ss::sheet_t indice, std::string_view nome) override
    {
        if (indice == 0) nomePrimo = std::string(nome);
        return indice == 0 ? &primo : &scarto;
    }
    ss::iface::import_sheet *get_sheet(std::string_view nome) override
    {
        return nome == nomePrimo ? &primo : &scarto;
    }
    ss::iface::import_sheet *get_sheet(ss::sheet_t indice) override
    {
        return indice == 0 ? &primo : &scarto;
    }
    void finalize() override {}

    bool formatoData(size_t xf) const;

    ss::document documento;
    ss::import_factory modello;
    Stringhe stringhe;
    Impostazioni impostazioni;
    Foglio primo;

private:
    Foglio scarto;
    std::string nomePrimo;
};

// Excel's built-in number formats that show a date (the time-only ones are not dates).
bool formatoDataPredefinito(size_t id)
{
    return (id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58);
}

// A format code shows a date when, outside quoted text, escapes and [brackets], it has a day
// or a year part.
bool codiceData(QString codice)
{
    static const QRegularExpression letterale(QStringLiteral(R"("[^"]*"|\\.|\[[^\]]*\])"));
    codice.remove(letterale);
    // A code of several sections: the first is the one of positive numbers.
    codice = codice.section(QLatin1Char(';'), 0, 0).toLower();
    return codice.contains(QLatin1Char('d')) || codice.contains(QLatin1Char('y'));
}

bool Fabbrica::formatoData(size_t xf) const
{
    const ss::styles &stili = documento.get_styles();
    const ss::cell_format_t *cf = stili.get_cell_format(xf);
    if (!cf) return false;
    // A cell format names its number format by the workbook's own id (164 and up for the
    // workbook's codes); a built-in id has no code of its own.
    for (size_t i = 0; i < stili.get_number_format_count(); ++i) {
        const ss::number_format_t *nf = stili.get_number_format(i);
        if (nf && nf->identifier == cf->number_format && !nf->format_string.empty())
            return codiceData(testoDa(nf->format_string));
    }
    return formatoDataPredefinito(cf->number_format);
}

QVariant dataDaSeriale(const QDate &origine, double seriale)
{
    const double giorni = std::floor(seriale);
    const QDate d = origine.addDays(qint64(giorni));
    const qint64 ms = std::llround((seriale - giorni) * 86400000.0);
    if (ms == 0) return d;
    return QDateTime(d, QTime(0, 0).addMSecs(int(ms)));
}

FoglioExcel leggiOrcus(const QString &percorso, orcus::format_t formato)
{
    auto fabbrica = std::make_unique<Fabbrica>();
    const std::string nome = QFile::encodeName(percorso).toStdString();
    try {
        if (formato == orcus::format_t::xlsx) orcus::orcus_xlsx(fabbrica.get()).read_file(nome);
        else orcus::orcus_ods(fabbrica.get()).read_file(nome);
    } catch (const std::exception &) {
        throw ErroreFoglio(NonLeggibile);
    }
    FoglioExcel foglio;
    for (const auto &[k, c] : fabbrica->primo.celle) {
        const int riga = int(k >> 32) + 1, colonna = int(k & 0xffffffffu) + 1;
        QVariant v;
        switch (c.tipo) {
        case CellaGrezza::Testo: v = testoDa(fabbrica->stringhe.testi.at(c.stringa)); break;
        case CellaGrezza::Data: v = c.data.time() == QTime(0, 0) ? QVariant(c.data.date()) : QVariant(c.data); break;
        case CellaGrezza::Numero: {
            const auto xf = fabbrica->primo.formato(ss::row_t(riga - 1), ss::col_t(colonna - 1));
            v = xf && fabbrica->formatoData(*xf) ? dataDaSeriale(fabbrica->impostazioni.origine, c.numero)
                                                 : QVariant(c.numero);
            break;
        }
        }
        foglio.imposta(riga, colonna, v);
    }
    return foglio;
}

QVariant valoreFreeXL(const FreeXL_CellValue &v)
{
    switch (v.type) {
    case FREEXL_CELL_INT: return double(v.value.int_value);
    case FREEXL_CELL_DOUBLE: return v.value.double_value;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: return QString::fromUtf8(v.value.text_value);
    case FREEXL_CELL_DATE: return QDate::fromString(QString::fromLatin1(v.value.text_value), Qt::ISODate);
    case FREEXL_CELL_DATETIME: {
        const QDateTime d = QDateTime::fromString(QString::fromLatin1(v.value.text_value),
                                                  QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return d.time() == QTime(0, 0) ? QVariant(d.date()) : QVariant(d);
    }
    case FREEXL_CELL_TIME: return QTime::fromString(QString::fromLatin1(v.value.text_value), Qt::ISODate);
    default: return {};
    }
}

FoglioExcel leggiFreeXL(const QString &percorso)
{
    const void *handle = nullptr;
    if (freexl_open(QFile::encodeName(percorso).constData(), &handle) != FREEXL_OK) {
        if (handle) freexl_close(handle);
        throw ErroreFoglio(NonLeggibile);
    }
    // Closes on every way out.
    const std::unique_ptr<const void, int (*)(const void *)> chiudi(handle, freexl_close);
    unsigned int righe = 0;
    unsigned short colonne = 0;
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK
        || freexl_worksheet_dimensions(handle, &righe, &colonne) != FREEXL_OK)
        throw ErroreFoglio(NonLeggibile);
    FoglioExcel foglio;
    for (unsigned int r = 0; r < righe; ++r)
        for (unsigned short c = 0; c < colonne; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) continue;
            const QVariant valore = valoreFreeXL(v);
            if (valore.isValid()) foglio.imposta(int(r) + 1, int(c) + 1, valore);
        }
    return foglio;
}

} // namespace

FoglioExcel FoglioExcel::apri(const QString &percorso)
{
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly)) throw ErroreFoglio("Impossibile Aprire il File");
    const QByteArray dati = file.readAll();
    file.close();
    const auto formato = orcus::detect(reinterpret_cast<const unsigned char *>(dati.constData()),
                                       size_t(dati.size()));
    if (formato == orcus::format_t::xlsx || formato == orcus::format_t::ods)
        return leggiOrcus(percorso, formato);
    return leggiFreeXL(percorso);
}

QVariant FoglioExcel::cella(int riga, int colonna) const
{
    if (riga < 1 || colonna < 1) throw ErroreFoglio("Riga o Colonna Fuori dal Foglio");
    return celle_.value(chiave(riga, colonna));
}

void FoglioExcel::imposta(int riga, int colonna, const QVariant &valore)
{
    if (valore.isValid()) celle_.insert(chiave(riga, colonna), valore);
    else celle_.remove(chiave(riga, colonna));
}
