/*
 * Collects a sheet in memory and writes it in one go through libxlsxwriter. The setters change
 * only maps and lists; a cell comes into being when first touched and copies its column's style at
 * that moment, so columns must be defined before cells. salva makes a scratch folder, replays
 * columns, merges and cells into the library in that order, and closes the workbook, which is when
 * the file is written. The first failure is remembered, the close still runs, and the result is
 * thrown as ErroreScrittura.
 */
#include "reports/excel/foglio_excel.h"

#include "platform/descrittore.h"
#include "platform/errori_sistema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <xlsxwriter.h>

namespace excel {

namespace {

constexpr lxw_color_t grigioIntestazione = 0xD9D9D9;
constexpr uint8_t cartaA4 = 9;

// The stored type decides, not the content: the string "12" is written as text, the integer 12 as
// a number.
bool numerico(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// libxlsxwriter wants one format object per distinct look; the sheets use a few dozen at most.
class Formati {
public:
    explicit Formati(lxw_workbook *cartella) : cartella_(cartella) {}

    // Returns null for the plain style, which the library takes as no format. A known style gives
    // back its earlier object, shared by all cells with that look, so a format must not be changed
    // after it is stored. The objects belong to the workbook and must not be used once it is
    // closed.
    lxw_format *per(const Stile &s)
    {
        if (s == Stile()) return nullptr;
        for (const auto &[stile, formato] : noti_)
            if (stile == s) return formato;
        lxw_format *f = workbook_add_format(cartella_);
        const std::pair<quint8, void (*)(lxw_format *, uint8_t)> lati[] = {
            {BordoSinistro, format_set_left},
            {BordoAlto, format_set_top},
            {BordoDestro, format_set_right},
            {BordoBasso, format_set_bottom}};
        for (const auto &[lato, imposta] : lati)
            if (s.bordi & lato) imposta(f, LXW_BORDER_THIN);
        if (s.grassetto) format_set_bold(f);
        if (s.corsivo) format_set_italic(f);
        if (s.sfondo) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, grigioIntestazione);
        }
        if (s.dimensione > 0) format_set_font_size(f, s.dimensione);
        switch (s.allineamento) {
        case Allineamento::Generale: break;
        case Allineamento::Sinistra: format_set_align(f, LXW_ALIGN_LEFT); break;
        case Allineamento::Centro: format_set_align(f, LXW_ALIGN_CENTER); break;
        case Allineamento::Destra: format_set_align(f, LXW_ALIGN_RIGHT); break;
        }
        // Forced text wins over a number format: in a column with "0.00", a TestoForzato cell gets
        // "@" instead.
        if (s.testo) format_set_num_format(f, "@");
        else if (!s.formatoNumero.isEmpty())
            format_set_num_format(f, s.formatoNumero.toUtf8().constData());
        noti_.emplace_back(s, f);
        return f;
    }

private:
    lxw_workbook *cartella_;
    std::vector<std::pair<Stile, lxw_format *>> noti_;
};

// The library names its failures in English and without the system's cause: a write that fails
// for want of room reads as a zip error. The error number its failing call left (sistema) says
// what the disk refused: a full disk, one turned read-only, a folder that cannot be written.
QString descrizione(lxw_error e, const QString &cartella, int sistema)
{
    QString frase, rimedio = QStringLiteral("Riprovare");
    switch (e) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        frase = QStringLiteral("Memoria Insufficiente");
        rimedio = QStringLiteral("Chiudere Altri Programmi e Quindi Riprovare");
        break;
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        // Zero means no system cause is known; the message then names the folder to check.
        if (sistema) {
            frase = CausaSistema(sistema);
            rimedio = RimedioSistema(sistema);
        } else {
            frase = QStringLiteral("Impossibile Scrivere il File nella Cartella");
            rimedio = QStringLiteral("Controllare che la Cartella %1 Esista e si Possa Scrivere, Quindi Riprovare")
                          .arg(QDir::toNativeSeparators(cartella));
        }
        break;
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        frase = QStringLiteral("Un Testo \u00E8 Pi\u00F9 Lungo di Quanto una Cella Possa Contenere");
        break;
    default: frase = QStringLiteral("Errore nella Scrittura della Cartella di Lavoro"); break;
    }
    // The code is put into its own literal before the pieces are joined, so a percent sign in a
    // cause or folder name is not taken for a placeholder. The text promises that no file remains,
    // so whoever throws it must have removed the file first.
    return frase + QStringLiteral(" (Codice %1): Nessun File \u00E8 Stato Lasciato. ").arg(int(e)) + rimedio
           + QLatin1Char('.');
}

// A folder of one save's own beside the workbook, for the library's scratch files. The library
// deletes each as it makes it; one whose deletion the disk refused stays there, surely ours, and
// goes with the folder.
class Appunti {
public:
    // mkdir fails on a name that exists, so success proves the folder is new and its content may
    // be deleted later. A taken name leads to another try, up to 100; any other error ends the
    // search at once.
    explicit Appunti(const QString &cartella)
    {
        for (int prova = 0; prova < 100 && percorso_.isEmpty(); ++prova) {
            const QByteArray nome = QFile::encodeName(cartella) + "/.tarvo-foglio-"
                                    + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
            if (::mkdir(nome.constData(), 0700) == 0) percorso_ = nome;
            else if (errno != EEXIST) {
                errore_ = errno;
                return;
            }
        }
        if (percorso_.isEmpty()) errore_ = EEXIST;
    }
    // Covers the exits by exception. After an explicit rimuovi the path is empty and this does
    // nothing.
    ~Appunti() { rimuovi(); }
    // Two copies would both try to delete the same folder.
    Appunti(const Appunti &) = delete;
    Appunti &operator=(const Appunti &) = delete;

    // 0 once made, else the error number.
    int errore() const { return errore_; }
    // Not const, because the library's options want a plain char pointer.
    QByteArray &percorso() { return percorso_; }

    // The folder goes with what is left in it: empty, or why not, with the folder named.
    QString rimuovi()
    {
        if (percorso_.isEmpty()) return {};
        const QString cartella = QFile::decodeName(percorso_);
        // Keeps the first error, while the loop still tries to delete the remaining files.
        int e = 0;
        for (const QString &nome : NomiNellaCartella(cartella, &e))
            if (::unlink(QFile::encodeName(cartella + QLatin1Char('/') + nome).constData()) != 0 && !e) e = errno;
        // Skipped after an error: the folder would still hold files, and "not empty" says less
        // than the first cause.
        if (!e && ::rmdir(percorso_.constData()) != 0) e = errno;
        // Cleared on failure too, so the destructor does not try again.
        percorso_.clear();
        if (!e) return {};
        return QStringLiteral("Impossibile Eliminare i File Temporanei della Cartella di Lavoro:\n")
               + DescrizioneSistema(e, cartella, OggettoSistema::Cartella);
    }

private:
    QByteArray percorso_;
    int errore_ = 0;
};

} // namespace

// Letters come from the right, in a count without a zero digit, hence the n - 1. For 28: 27 % 26 =
// 1 gives B, then 27 / 26 = 1 gives A, so "AB"; 26 gives "Z". Zero or less gives an empty text.
QString LetteraColonna(int col)
{
    QString s;
    for (int n = col; n > 0; n = (n - 1) / 26) s.prepend(QChar(u'A' + (n - 1) % 26));
    return s;
}

// Cells already created keep the style they copied earlier; only later ones take this one.
void Foglio::colonna(int col, double larghezza, const Stile &stile)
{
    colonne_[col] = {larghezza, stile};
}

// Finds the cell or creates it empty with its column's style, or the plain style where the column
// was not defined. Even a call that only sets formatting therefore adds a cell.
Foglio::Cella &Foglio::cella(int riga, int col)
{
    const auto chiave = qMakePair(riga, col);
    auto it = celle_.find(chiave);
    if (it == celle_.end()) it = celle_.insert(chiave, {QVariant(), colonne_.value(col).stile});
    return *it;
}

// Replaces the whole style, including the number format and alignment taken from the column.
void Foglio::stile(int riga, int col, const Stile &stile) { cella(riga, col).stile = stile; }

// Drops the text mark left by an earlier TestoForzato; the rest of the look stays.
void Foglio::scrivi(int riga, int col, const QVariant &valore)
{
    Cella &c = cella(riga, col);
    c.valore = valore;
    c.stile.testo = false;
}

void Foglio::scrivi(int riga, int col, const TestoForzato &valore)
{
    Cella &c = cella(riga, col);
    c.valore = valore.testo;
    c.stile.testo = true;
}

void Foglio::bordiRiga(int riga, int col1, int col2, bool alto)
{
    // The flags are added to those already there: left, right and bottom make 1 + 4 + 8 = 13, and
    // the top edge brings 15.
    const quint8 bordi = BordoSinistro | BordoDestro | BordoBasso | (alto ? BordoAlto : 0);
    perIntervallo(riga, col1, col2, [bordi](Stile &s) { s.bordi |= bordi; });
}

// Only noted here and carried out by salva. col1 and col2 must differ, since the library refuses
// to merge a single cell and the save would then fail.
void Foglio::unisci(int riga, int col1, int col2) { unioni_.append({riga, col1, col2}); }

void Foglio::allinea(int riga, int col1, int col2, Allineamento allineamento)
{
    perIntervallo(riga, col1, col2, [allineamento](Stile &s) { s.allineamento = allineamento; });
}

void Foglio::grassetto(int riga, int col1, int col2)
{
    perIntervallo(riga, col1, col2, [](Stile &s) { s.grassetto = true; });
}

void Foglio::corsivo(int riga, int col1, int col2)
{
    perIntervallo(riga, col1, col2, [](Stile &s) { s.corsivo = true; });
}

QString Foglio::salva(const QString &percorso,
                      const std::function<void(qint64 riga, qint64 ultima)> &avanzamento) const
{
    const QByteArray file = QFile::encodeName(percorso);
    // The map is ordered by row and then column, so its last key holds the last row. An empty
    // sheet counts as 1, because a total of 0 tells the display that rows are still being read.
    const qint64 ultima = celle_.isEmpty() ? 1 : celle_.lastKey().first;
    // The library's own scratch files go beside the workbook, not wherever the system keeps them.
    const QString cartellaFile = QFileInfo(percorso).absolutePath();
    Appunti appunti(cartellaFile);
    if (appunti.errore())
        throw ErroreScrittura(descrizione(LXW_ERROR_CREATING_TMPFILE, cartellaFile, appunti.errore()));
    // The remaining options stay zero, which keeps rows in memory until the close. That is needed
    // below, where cells are written into rows the merges have already passed.
    lxw_workbook_options opzioni{};
    opzioni.tmpdir = appunti.percorso().data();
    lxw_workbook *cartella = workbook_new_opt(file.constData(), &opzioni);
    // No workbook exists to close here; the scratch folder goes with appunti.
    if (!cartella) throw ErroreScrittura(descrizione(LXW_ERROR_MEMORY_MALLOC_FAILED, QString(), 0));

    // The first failure, with the error number its call left: read at once, before any other
    // call can change it.
    lxw_error errore = LXW_NO_ERROR;
    int sistema = 0;
    auto annota = [&errore, &sistema](lxw_error e) {
        if (errore != LXW_NO_ERROR || e == LXW_NO_ERROR) return;
        errore = e;
        sistema = errno;
    };
    lxw_worksheet *foglio = workbook_add_worksheet(cartella, nome_.toUtf8().constData());
    // A refused name is recorded before the close, so the close's own result cannot replace it.
    // The workbook is still closed below, which frees it.
    if (!foglio) {
        annota(LXW_ERROR_INVALID_SHEETNAME_CHARACTER);
    } else {
        Formati formati(cartella);
        worksheet_set_paper(foglio, cartaA4);
        // One page wide and, with 0, as many pages tall as the rows need.
        worksheet_fit_to_pages(foglio, 1, 0);
        if (orizzontale_) worksheet_set_landscape(foglio);
        // The library counts from zero, here and in the calls below: heading rows 6 to 7 become 5
        // to 6. A ripetiDa_ of 0 means that none were asked for.
        if (ripetiDa_ > 0) annota(worksheet_repeat_rows(foglio, ripetiDa_ - 1, ripetiA_ - 1));
        for (auto it = colonne_.cbegin(); it != colonne_.cend(); ++it)
            annota(worksheet_set_column(foglio, it.key() - 1, it.key() - 1, it->larghezza,
                                        formati.per(it->stile)));
        for (const Unione &u : unioni_) {
            // The merged area takes the look of its left cell; value() gives a plain one if that
            // cell was never touched.
            const Cella prima = celle_.value(qMakePair(u.riga, u.col1));
            annota(worksheet_merge_range(foglio, u.riga - 1, u.col1 - 1, u.riga - 1, u.col2 - 1,
                                         "", formati.per(prima.stile)));
        }
        // After the merges: a merge blanks its cells, and every cell keeps its own value and look.
        int mostrata = 0;
        for (auto it = celle_.cbegin(); it != celle_.cend(); ++it) {
            // Measured in rows, not cells, so the display is told at most once per 256 rows
            // however wide they are.
            if (avanzamento && it.key().first - mostrata >= 256) {
                mostrata = it.key().first;
                avanzamento(mostrata, ultima);
            }
            const lxw_row_t r = it.key().first - 1;
            const lxw_col_t c = it.key().second - 1;
            lxw_format *f = formati.per(it->stile);
            const QVariant &v = it->valore;
            // Three outcomes: a number, a non-empty text, or a blank that carries formatting. A
            // cell with neither value nor look is not written.
            if (numerico(v)) annota(worksheet_write_number(foglio, r, c, v.toDouble(), f));
            else if (!v.toString().isEmpty())
                annota(worksheet_write_string(foglio, r, c, v.toString().toUtf8().constData(), f));
            else if (f) annota(worksheet_write_blank(foglio, r, c, f));
        }
        worksheet_set_selection(foglio, selRiga_ - 1, selCol_ - 1, selRiga_ - 1, selCol_ - 1);
        worksheet_activate(foglio);
    }
    // The zip that follows is the last stretch: the bar stands full while it is written.
    if (avanzamento) avanzamento(ultima, ultima);
    // Clears what earlier calls left, so that a failed close with no system cause is not blamed on
    // an old error.
    errno = 0;
    // Runs after a failure as well, since it also frees the workbook with its sheet and formats.
    annota(workbook_close(cartella));
    // Must follow the close, which is when the library works with its scratch files.
    const QString rimasti = appunti.rimuovi();
    if (errore != LXW_NO_ERROR) {
        QFile::remove(percorso);
        throw ErroreScrittura(descrizione(errore, cartellaFile, sistema)
                              + (rimasti.isEmpty() ? QString() : QLatin1Char('\n') + rimasti));
    }
    // Scratch files left behind do not spoil the workbook, so they are returned as a text rather
    // than thrown.
    return rimasti;
}

} // namespace excel
