// tarvo-lettore-fogli: reads the first worksheet of a workbook the user chose and writes its cells
// on standard output in the form of trama_celle.h. It runs as a process of its own, under the
// memory and time limits the program sets, so that a fault of the spreadsheet libraries on a
// damaged or hostile file ends this process and never the program.
//
//   tarvo-lettore-fogli FILE MAX_CELLS MAX_EXPANDED_BYTES
//
// Exit status 0 with the closing record written: the sheet was read whole. UscitaNonConfinato:
// this system cannot confine the reader, and it read nothing. Anything else: the file is not a
// workbook that can be read.
//
// Once it holds the file, and before any library reads a byte of it, the process is confined
// (confinamento.h): a fault a hostile file aims at a library finds no file, socket or program
// within reach.

#include "registration/confinamento.h"
#include "registration/pacchetto_foglio.h"
#include "registration/trama_celle.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>

#include <dlfcn.h>
#include <fcntl.h>
#include <freexl.h>
#include <iconv.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/document.hpp>
#include <orcus/spreadsheet/factory.hpp>
#include <orcus/spreadsheet/import_interface.hpp>
#include <orcus/spreadsheet/styles.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

// FreeXL opens its workbook by name, and no name can be opened once the reader is confined: the
// stream is opened before, and FreeXL's fopen of the workbook's name is handed it. A FreeXL built
// for large files calls fopen64 instead.
namespace {
FILE *streamXls = nullptr;
std::string nomeXls;

using Fopen = FILE *(*)(const char *, const char *);

FILE *apri(const char *percorso, const char *modo, Fopen diSistema)
{
    if (streamXls && percorso && nomeXls == percorso) return std::exchange(streamXls, nullptr);
    if (!diSistema) {
        errno = ENOSYS;
        return nullptr;
    }
    return diSistema(percorso, modo);
}
} // namespace

extern "C" FILE *fopen(const char *percorso, const char *modo)
{
    static const auto diSistema = reinterpret_cast<Fopen>(dlsym(RTLD_NEXT, "fopen"));
    return apri(percorso, modo, diSistema);
}

extern "C" FILE *fopen64(const char *percorso, const char *modo)
{
    static const auto diSistema = reinterpret_cast<Fopen>(dlsym(RTLD_NEXT, "fopen64"));
    return apri(percorso, modo, diSistema);
}

namespace {

namespace ss = orcus::spreadsheet;

// One cell as handed back.
struct Valore {
    trama::Tipo tipo = trama::Illeggibile;
    double numero = 0;
    QString testo;
    qint64 giorno = 0;
    quint32 ms = 0;
};

Valore illeggibile() { return {}; }

// Day and time as the sheet holds them, with no time zone that could move them.
Valore daData(const QDate &giorno, const QTime &ora)
{
    if (!giorno.isValid() || !ora.isValid()) return illeggibile();
    return {trama::Data, 0, {}, giorno.toJulianDay(), quint32(ora.msecsSinceStartOfDay())};
}

Valore daTesto(const QString &t)
{
    // No spreadsheet puts a NUL in a text: it is a damaged one, and would cut it where it is used.
    if (qint64(t.toUtf8().size()) > trama::TestoMassimo || t.contains(QChar(0))) return illeggibile();
    return {trama::Testo, 0, t, 0, 0};
}

Valore daNumero(double v)
{
    if (!std::isfinite(v)) return illeggibile();
    return {trama::Numero, v, {}, 0, 0};
}

Valore daLetto(const ValoreLetto &v)
{
    switch (v.tipo) {
    case ValoreLetto::Testo: return daTesto(v.testo);
    case ValoreLetto::Data: return daData(v.data.date(), v.data.time());
    case ValoreLetto::Numero: return daNumero(v.numero);
    case ValoreLetto::Illeggibile: break;
    }
    return illeggibile();
}

using Celle = std::map<quint64, Valore>;

quint64 chiave(quint32 riga, quint32 colonna) { return (quint64(riga) << 32) | colonna; }

QString testoDa(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Past this many cells the sheet is refused; the library is not interrupted from inside (it may
// run a parser thread), the cells that follow are only not kept. So is a sheet where the library
// put a cell outside the sheet.
struct Conteggio {
    size_t massimo = 0;
    bool superato = false;
};

// ---- .xlsx through liborcus, .ods read from its content ----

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
    enum Tipo { Numero, Stringa, Pronta } tipo = Numero;
    double numero = 0;
    size_t stringa = 0;
    Valore pronta;
};

class Foglio;

// A formula cell is read by the result the workbook saved with it; one saved without a result
// has no value to read.
class Formula final : public ss::iface::import_formula {
public:
    explicit Formula(Foglio &foglio) : foglio_(foglio) {}
    void set_position(ss::row_t r, ss::col_t c) override
    {
        riga_ = r;
        colonna_ = c;
        risultato_.reset();
        testo_.reset();
    }
    void set_formula(ss::formula_grammar_t, std::string_view) override {}
    void set_shared_formula_index(size_t) override {}
    void set_result_string(std::string_view v) override { testo_ = std::string(v), risultato_.reset(); }
    void set_result_value(double v) override { risultato_ = v, testo_.reset(); }
    void set_result_bool(bool v) override { risultato_ = v ? 1 : 0, testo_.reset(); }
    void set_result_empty() override { risultato_.reset(), testo_.reset(); }
    void commit() override;

private:
    Foglio &foglio_;
    ss::row_t riga_ = 0;
    ss::col_t colonna_ = 0;
    std::optional<double> risultato_;
    std::optional<std::string> testo_;
};

class Foglio final : public ss::iface::import_sheet {
public:
    Foglio(Conteggio &conteggio, bool tieni) : conteggio_(conteggio), tieni_(tieni), formula_(*this) {}

    void set_auto(ss::row_t r, ss::col_t c, std::string_view s) override { metti(r, c, {CellaGrezza::Pronta, 0, 0, daTesto(testoDa(s))}); }
    void set_string(ss::row_t r, ss::col_t c, ss::string_id_t i) override { metti(r, c, {CellaGrezza::Stringa, 0, i, {}}); }
    void set_value(ss::row_t r, ss::col_t c, double v) override { metti(r, c, {CellaGrezza::Numero, v, 0, {}}); }
    void set_bool(ss::row_t r, ss::col_t c, bool v) override { set_value(r, c, v ? 1 : 0); }
    void set_date_time(ss::row_t r, ss::col_t c, int anno, int mese, int giorno, int ora,
                       int minuto, double secondo) override
    {
        const double intero = std::floor(secondo);
        const QTime t(ora, minuto, int(intero), int(std::min(999L, std::lround((secondo - intero) * 1000))));
        metti(r, c, {CellaGrezza::Pronta, 0, 0, daData(QDate(anno, mese, giorno), t)});
    }
    void set_format(ss::row_t r, ss::col_t c, size_t xf) override
    {
        if (tieni_) formati[chiave(quint32(r), quint32(c))] = xf;
    }
    void set_format(ss::row_t r1, ss::col_t c1, ss::row_t r2, ss::col_t c2, size_t xf) override
    {
        if (tieni_) intervalli.push_back({r1, c1, r2, c2, xf});
    }
    void fill_down_cells(ss::row_t r, ss::col_t c, ss::row_t n) override
    {
        const auto it = celle.find(chiave(quint32(r), quint32(c)));
        if (it == celle.end()) return;
        const CellaGrezza copia = it->second;
        for (ss::row_t i = 1; i <= n && !conteggio_.superato; ++i) metti(r + i, c, copia);
    }
    ss::range_size_t get_sheet_size() const override
    {
        return {ss::row_t(trama::RigheMassime), ss::col_t(trama::ColonneMassime)};
    }
    ss::iface::import_formula *get_formula() override { return &formula_; }

    void metti(ss::row_t r, ss::col_t c, const CellaGrezza &cella)
    {
        if (!tieni_ || conteggio_.superato) return;
        if (r < 0 || c < 0 || quint32(r) >= trama::RigheMassime || quint32(c) >= trama::ColonneMassime) {
            conteggio_.superato = true;
            return;
        }
        celle[chiave(quint32(r), quint32(c))] = cella;
        if (celle.size() > conteggio_.massimo) conteggio_.superato = true;
    }

    // The cell format of a cell: its own, else the last range that covers it.
    std::optional<size_t> formato(ss::row_t r, ss::col_t c) const
    {
        const auto it = formati.find(chiave(quint32(r), quint32(c)));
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
    Conteggio &conteggio_;
    const bool tieni_;
    Formula formula_;
    std::unordered_map<quint64, size_t> formati;
    std::vector<Intervallo> intervalli;
};

void Formula::commit()
{
    if (testo_) foglio_.set_auto(riga_, colonna_, *testo_);
    else if (risultato_ && std::isfinite(*risultato_)) foglio_.set_value(riga_, colonna_, *risultato_);
    else foglio_.metti(riga_, colonna_, {CellaGrezza::Pronta, 0, 0, illeggibile()});
}

// Only the first worksheet is kept; the others are read into nothing.
class Fabbrica final : public ss::iface::import_factory {
public:
    explicit Fabbrica(Conteggio &conteggio)
        : documento({ss::row_t(trama::RigheMassime), ss::col_t(trama::ColonneMassime)}), modello(documento),
          primo(conteggio, true), scarto(conteggio, false)
    {
    }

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
        if (indice == 0) nomePrimo = std::string(nome), primoTrovato = true;
        return indice == 0 ? &primo : &scarto;
    }
    ss::iface::import_sheet *get_sheet(std::string_view nome) override
    {
        return primoTrovato && nome == nomePrimo ? &primo : &scarto;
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
    bool primoTrovato = false;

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

Valore dataDaSeriale(const QDate &origine, double seriale)
{
    // Past what any calendar of the sheet can show (year 9999) the number is no date.
    if (!std::isfinite(seriale) || std::fabs(seriale) > 3e6) return illeggibile();
    const double giorni = std::floor(seriale);
    const QDate d = origine.addDays(qint64(giorni));
    const qint64 ms = std::llround((seriale - giorni) * 86400000.0);
    if (ms >= trama::MillisecondiGiorno) return daData(d.addDays(1), QTime(0, 0));
    return daData(d, QTime(0, 0).addMSecs(int(ms)));
}

Celle leggiPacchetto(const QByteArray &file, Conteggio &conteggio, qint64 limiteEspanso)
{
    PacchettoFoglio pacchetto = PacchettoFoglio::leggi(file, limiteEspanso);
    if (pacchetto.tipo() == PacchettoFoglio::Tipo::Ods) {
        Celle celle;
        for (const CellaLetta &c : pacchetto.celleOds(qint64(conteggio.massimo)))
            celle[chiave(c.riga, c.colonna)] = daLetto(c.valore);
        return celle;
    }
    pacchetto.normalizzaXlsx();
    const QByteArray dati = pacchetto.comprimi();

    auto fabbrica = std::make_unique<Fabbrica>(conteggio);
    orcus::orcus_xlsx(fabbrica.get()).read_stream(std::string_view(dati.constData(), size_t(dati.size())));
    if (!fabbrica->primoTrovato) throw ErroreLettura("nessun foglio letto");

    const auto &speciali = pacchetto.speciali();
    const auto &testi = fabbrica->stringhe.testi;
    Celle celle;
    for (const auto &[k, c] : fabbrica->primo.celle) {
        const auto riga = ss::row_t(k >> 32), colonna = ss::col_t(k & 0xffffffffu);
        Valore v;
        switch (c.tipo) {
        case CellaGrezza::Pronta: v = c.pronta; break;
        case CellaGrezza::Stringa:
            // An index past every text of the workbook is no text.
            if (c.stringa < testi.size()) v = daTesto(testoDa(testi[c.stringa]));
            else if (c.stringa >= BaseSpeciali && c.stringa - BaseSpeciali < speciali.size())
                v = daLetto(speciali[c.stringa - BaseSpeciali]);
            else v = illeggibile();
            break;
        case CellaGrezza::Numero: {
            const auto xf = fabbrica->primo.formato(riga, colonna);
            v = xf && fabbrica->formatoData(*xf) ? dataDaSeriale(fabbrica->impostazioni.origine, c.numero)
                                                 : daNumero(c.numero);
            break;
        }
        }
        celle[chiave(quint32(riga) + 1, quint32(colonna) + 1)] = v;
    }
    return celle;
}

// ---- .xls through FreeXL ----

Valore valoreFreeXL(const FreeXL_CellValue &v)
{
    const auto testo = [&] { return QString::fromLatin1(v.value.text_value); };
    switch (v.type) {
    case FREEXL_CELL_INT: return daNumero(double(v.value.int_value));
    case FREEXL_CELL_DOUBLE: return daNumero(v.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: return daTesto(QString::fromUtf8(v.value.text_value));
    case FREEXL_CELL_DATE: return daData(QDate::fromString(testo(), Qt::ISODate), QTime(0, 0));
    case FREEXL_CELL_DATETIME:
        return daData(QDate::fromString(testo().left(10), Qt::ISODate),
                      QTime::fromString(testo().mid(11), QStringLiteral("HH:mm:ss")));
    case FREEXL_CELL_TIME: {
        const QTime t = QTime::fromString(testo(), Qt::ISODate);
        if (!t.isValid()) return illeggibile();
        return {trama::Ora, 0, {}, 0, quint32(t.msecsSinceStartOfDay())};
    }
    default: return illeggibile();
    }
}

// FreeXL converts the texts of a workbook from its code page, and the converters are modules
// loaded on first use: each one it knows is loaded now, while the reader may still open files,
// and kept.
void caricaConversioni()
{
    for (const char *pagina : {"CP437", "CP720", "CP737", "CP775", "CP850", "CP852", "CP855", "CP857", "CP858",
                               "CP860", "CP861", "CP862", "CP863", "CP864", "CP865", "CP866", "CP869", "CP874",
                               "CP932", "CP936", "CP949", "CP950", "CP1250", "CP1251", "CP1252", "CP1253",
                               "CP1254", "CP1255", "CP1256", "CP1257", "CP1258", "CP1361", "UTF-16LE", "ASCII"})
        iconv_open("UTF-8", pagina);
}

Celle leggiFreeXL(const Conteggio &conteggio)
{
    const void *handle = nullptr;
    if (freexl_open(nomeXls.c_str(), &handle) != FREEXL_OK) throw ErroreLettura("xls non leggibile");
    const std::unique_ptr<const void, int (*)(const void *)> chiudi(handle, freexl_close);
    unsigned int righe = 0;
    unsigned short colonne = 0;
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK
        || freexl_worksheet_dimensions(handle, &righe, &colonne) != FREEXL_OK || righe > trama::RigheMassime
        || colonne > trama::ColonneMassime)
        throw ErroreLettura("xls non leggibile");
    Celle celle;
    for (unsigned int r = 0; r < righe; ++r)
        for (unsigned short c = 0; c < colonne; ++c) {
            FreeXL_CellValue v;
            std::memset(&v, 0, sizeof v);
            const bool letta = freexl_get_cell_value(handle, r, c, &v) == FREEXL_OK;
            if (letta && v.type == FREEXL_CELL_NULL) continue;
            celle[chiave(r + 1, quint32(c) + 1)] = letta ? valoreFreeXL(v) : illeggibile();
            if (celle.size() > conteggio.massimo) throw ErroreLettura("troppe celle");
        }
    return celle;
}

// ---- the stream handed back ----

class Uscita {
public:
    void u8(std::uint8_t v) { dati_.append(char(v)); }
    void u32(std::uint32_t v) { intero(v, 4); }
    void i64(qint64 v) { intero(quint64(v), 8); }
    void f64(double v)
    {
        quint64 bit;
        std::memcpy(&bit, &v, sizeof bit);
        intero(bit, 8);
    }
    void byte(const QByteArray &b) { dati_.append(b); }
    bool scrivi() const
    {
        return std::fwrite(dati_.constData(), 1, size_t(dati_.size()), stdout) == size_t(dati_.size())
               && std::fflush(stdout) == 0;
    }

private:
    void intero(quint64 v, int n)
    {
        for (int i = 0; i < n; ++i) dati_.append(char((v >> (8 * i)) & 0xff));
    }
    QByteArray dati_;
};

bool scrivi(const Celle &celle)
{
    Uscita u;
    u.byte(QByteArray(trama::Intestazione, trama::LunghezzaIntestazione));
    for (const auto &[k, v] : celle) {
        u.u8(v.tipo);
        u.u32(quint32(k >> 32));
        u.u32(quint32(k & 0xffffffffu));
        switch (v.tipo) {
        case trama::Numero: u.f64(v.numero); break;
        case trama::Testo: {
            const QByteArray t = v.testo.toUtf8();
            u.u32(quint32(t.size()));
            u.byte(t);
            break;
        }
        case trama::Data:
            u.i64(v.giorno);
            u.u32(v.ms);
            break;
        case trama::Ora: u.u32(v.ms); break;
        default: break;
        }
    }
    u.u8(trama::Fine);
    u.u32(quint32(celle.size()));
    return u.scrivi();
}

// Lets the tests make this process fail the ways a library fault would.
void guastoDiProva()
{
    const QByteArray guasto = qgetenv("TARVO_LETTORE_GUASTO");
    if (guasto == "abort") std::abort();
    if (guasto == "ciclo") {
        volatile unsigned long n = 0;
        for (;;) n = n + 1;
    }
    if (guasto == "attesa") std::this_thread::sleep_for(std::chrono::hours(1));
    if (guasto == "memoria") {
        std::vector<std::unique_ptr<char[]>> blocchi;
        for (;;) {
            blocchi.emplace_back(new char[1 << 20]);
            std::memset(blocchi.back().get(), 1, 1 << 20);
        }
    }
    if (guasto == "rumore") {
        std::fputs(trama::Intestazione, stdout);
        std::fputs("N\x01\x00\x00", stdout);
        std::exit(0);
    }
}

// Lets the tests see that the confined reader can open no file and no socket: the outcome of
// each try on standard error, then the reading goes on as usual.
void evasioneDiProva(const char *percorso)
{
    if (qgetenv("TARVO_LETTORE_GUASTO") != "evasione") return;
    const auto esito = [](const char *cosa, int fd) {
        std::fprintf(stderr, "%s: %s\n", cosa, fd >= 0 ? "riuscito" : errno == EPERM ? "EPERM" : "altro errore");
    };
    esito("open", ::open(percorso, O_RDONLY | O_CLOEXEC));
    esito("open creat", ::open((std::string(percorso) + ".nuovo").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    esito("socket", ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    esito("socket unix", ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    struct stat st {};
    esito("fstatat nome", int(::syscall(__NR_newfstatat, AT_FDCWD, percorso, &st, AT_EMPTY_PATH)));
    esito("fstatat vuoto", int(::syscall(__NR_newfstatat, STDERR_FILENO, "", &st, AT_EMPTY_PATH)));
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4) return 2;
    guastoDiProva();
    try {
        Conteggio conteggio{std::strtoull(argv[2], nullptr, 10), false};
        const qint64 limiteEspanso = qint64(std::strtoll(argv[3], nullptr, 10));
        QFile file(QString::fromLocal8Bit(argv[1]));
        if (!file.open(QIODevice::ReadOnly)) return 2;
        const QByteArray dati = file.readAll();
        // The kind comes from the content, so a workbook saved under another extension still reads.
        const bool zip = dati.startsWith("PK\x03\x04");
        const bool xls = dati.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
        if (!zip && !xls) return 2;
        if (xls) {
            const int fd = ::dup(file.handle());
            streamXls = fd >= 0 && ::lseek(fd, 0, SEEK_SET) == 0 ? ::fdopen(fd, "rb") : nullptr;
            if (!streamXls) return 2;
            nomeXls = "/proc/self/fd/" + std::to_string(fd);
            caricaConversioni();
        }
        file.close();
        // The tests' stand-in for a system that refuses the filter.
        const bool senzaFiltro = qgetenv("TARVO_LETTORE_GUASTO") == "senza filtro";
        if (senzaFiltro || !ConfinaLettore()) return UscitaNonConfinato;
        evasioneDiProva(argv[1]);
        const Celle celle = zip ? leggiPacchetto(dati, conteggio, limiteEspanso) : leggiFreeXL(conteggio);
        if (conteggio.superato || celle.size() > conteggio.massimo) return 2;
        return scrivi(celle) ? 0 : 3;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}
