/*
 * Unpacks four XML parts of an .xlsx file with libzip and walks each one with a stream reader,
 * filling tables that the query methods join later. A cell keeps only its value and a style index;
 * the index leads to a Formato, which holds positions in the border and font lists and a number
 * format id. Those lists are filled in document order, because the file refers to their entries by
 * position. All reading happens in the constructor, and the archive is closed before parsing
 * begins.
 */
#include "lettore_xlsx.h"

#include <QFile>
#include <QXmlStreamReader>
#include <zip.h>

namespace {

// Returns the whole entry, or an empty array when it is absent, cannot be opened or yields fewer
// bytes than its stated size.
QByteArray leggiVoce(zip_t *archivio, const char *nome)
{
    zip_stat_t info;
    if (zip_stat(archivio, nome, 0, &info) != 0) return {};
    zip_file_t *voce = zip_fopen(archivio, nome, 0);
    if (!voce) return {};
    QByteArray dati(qsizetype(info.size), '\0');
    const zip_int64_t letti = zip_fread(voce, dati.data(), info.size);
    zip_fclose(voce);
    return letti == zip_int64_t(info.size) ? dati : QByteArray();
}

QString attr(const QXmlStreamReader &x, const char *nome)
{
    return x.attributes().value(QLatin1String(nome)).toString();
}

// The text of the current element and its descendants (a shared string may be rich text).
QString testoDi(QXmlStreamReader &x)
{
    QString testo;
    // The end tag is matched by the name of the element the reader stands on, so one loop serves
    // both "si" and "is". Runs of a rich text are joined: "Ros" and "si" give "Rossi".
    const QString fine = x.name().toString();
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("t"))
            testo += x.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (x.isEndElement() && x.name() == fine)
            break;
    }
    return testo;
}

} // namespace

LettoreXlsx::LettoreXlsx(const QString &file)
{
    int errore = 0;
    zip_t *archivio = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &errore);
    if (!archivio) return;
    const QByteArray cartella = leggiVoce(archivio, "xl/workbook.xml");
    const QByteArray stringhe = leggiVoce(archivio, "xl/sharedStrings.xml");
    const QByteArray stili = leggiVoce(archivio, "xl/styles.xml");
    const QByteArray foglio = leggiVoce(archivio, "xl/worksheets/sheet1.xml");
    zip_close(archivio);
    // The shared strings are not required here, since a workbook can do without them; if one of
    // the other three parts is missing, valido() stays false.
    if (cartella.isEmpty() || stili.isEmpty() || foglio.isEmpty()) return;

    for (QXmlStreamReader x(cartella); !x.atEnd();) {
        x.readNext();
        if (!x.isStartElement()) continue;
        if (x.name() == QLatin1String("sheet") && nomeFoglio_.isEmpty()) nomeFoglio_ = attr(x, "name");
        // The defined name holds a reference such as 'Lista'!$5:$5, of which the part after the
        // exclamation mark is kept.
        if (x.name() == QLatin1String("definedName")
            && attr(x, "name") == QLatin1String("_xlnm.Print_Titles"))
            righeRipetute = x.readElementText().section(QLatin1Char('!'), 1);
    }

    QStringList condivise;
    for (QXmlStreamReader x(stringhe); !x.atEnd();) {
        x.readNext();
        // Each "si" gives an entry, even an empty one, because cells refer to shared strings by
        // position.
        if (x.isStartElement() && x.name() == QLatin1String("si")) condivise << testoDi(x);
    }

    // Built-in number formats are used by id without being declared in the styles part, so these
    // are entered beforehand and the declared ones are added below.
    codiciNumero_ = {{0, "General"}, {1, "0"}, {2, "0.00"}, {49, "@"}};
    bool inCellXfs = false;
    for (QXmlStreamReader x(stili); !x.atEnd();) {
        x.readNext();
        // The styles part can also have "xf" records outside cellXfs. A cell's style index counts
        // only those inside it, so taking in the others would shift every format.
        if (x.isEndElement() && x.name() == QLatin1String("cellXfs")) inCellXfs = false;
        if (!x.isStartElement()) continue;
        const auto n = x.name();
        if (n == QLatin1String("numFmt")) {
            codiciNumero_.insert(attr(x, "numFmtId").toInt(), attr(x, "formatCode"));
        } else if (n == QLatin1String("font")) {
            font_.append({false, false});
        } else if (n == QLatin1String("b") && !font_.isEmpty()) {
            font_.last().first = true;
        } else if (n == QLatin1String("i") && !font_.isEmpty()) {
            font_.last().second = true;
        } else if (n == QLatin1String("border")) {
            bordi_.append(QString());
        } else if ((n == QLatin1String("left") || n == QLatin1String("top")
                    || n == QLatin1String("right") || n == QLatin1String("bottom"))
                   && !bordi_.isEmpty() && !attr(x, "style").isEmpty()) {
            // An edge counts only when it names a style; an edge element without one is a side
            // that is not drawn.
            bordi_.last() += n.at(0).toUpper();
        } else if (n == QLatin1String("cellXfs")) {
            inCellXfs = true;
        } else if (n == QLatin1String("xf") && inCellXfs) {
            formati_.append({attr(x, "borderId").toInt(), attr(x, "fontId").toInt(),
                             attr(x, "numFmtId").toInt(), QString()});
        } else if (n == QLatin1String("alignment") && inCellXfs && !formati_.isEmpty()) {
            formati_.last().allineamento = attr(x, "horizontal");
        }
    }

    selezione = QStringLiteral("A1");
    for (QXmlStreamReader x(foglio); !x.atEnd();) {
        x.readNext();
        if (!x.isStartElement()) continue;
        const auto n = x.name();
        if (n == QLatin1String("selection")) {
            selezione = attr(x, "activeCell");
        } else if (n == QLatin1String("pageSetUpPr")) {
            adattaAllaLarghezza = attr(x, "fitToPage") == QLatin1String("1");
        } else if (n == QLatin1String("pageSetup")) {
            orizzontale = attr(x, "orientation") == QLatin1String("landscape");
            // pageSetUpPr comes before pageSetup in a sheet, so its flag is already known here. A
            // height of "0" leaves the number of pages downwards free, which makes this a fit to
            // the width alone.
            adattaAllaLarghezza = adattaAllaLarghezza && attr(x, "fitToWidth") != QLatin1String("0")
                                  && attr(x, "fitToHeight") == QLatin1String("0");
        } else if (n == QLatin1String("col")) {
            // One element can cover a run of columns: min 3 and max 5 set columns 3, 4 and 5.
            for (int c = attr(x, "min").toInt(); c <= attr(x, "max").toInt(); ++c)
                larghezze.insert(c, attr(x, "width").toDouble());
        } else if (n == QLatin1String("mergeCell")) {
            unioni << attr(x, "ref");
        } else if (n == QLatin1String("c")) {
            const QString ref = attr(x, "r");
            const QString tipo = attr(x, "t");
            Cella c;
            c.stile = attr(x, "s").toInt();
            QString v;
            bool inline_ = false;
            while (!x.atEnd()) {
                x.readNext();
                if (x.isStartElement() && x.name() == QLatin1String("v")) v = x.readElementText();
                else if (x.isStartElement() && x.name() == QLatin1String("is")) {
                    v = testoDi(x);
                    inline_ = true;
                } else if (x.isEndElement() && x.name() == QLatin1String("c"))
                    break;
            }
            // Type "s" holds a position in the shared strings, so "2" means the third of them.
            // Without a text type the content is read as a number, and a cell with no content
            // keeps its invalid QVariant.
            if (tipo == QLatin1String("s")) c.valore = condivise.value(v.toInt());
            else if (tipo == QLatin1String("str") || inline_) c.valore = v;
            else if (!v.isEmpty()) c.valore = v.toDouble();
            celle_.insert(ref, c);
        }
    }
    valido_ = true;
}

QVariant LettoreXlsx::valore(const QString &cella) const { return celle_.value(cella).valore; }

// The reference outlives the call because it points into formati_ or to a static default. A cell
// that does not exist has style 0 and so gets the first format, where there is one.
const LettoreXlsx::Formato &LettoreXlsx::formato(const QString &cella) const
{
    static const Formato nessuno;
    const int s = celle_.value(cella).stile;
    return s < formati_.size() ? formati_.at(s) : nessuno;
}

QString LettoreXlsx::bordi(const QString &cella) const
{
    // Stored in the order left, right, top, bottom; given back as L T R B.
    const QString b = bordi_.value(formato(cella).bordo);
    QString ordinati;
    for (QChar lato : QStringLiteral("LTRB"))
        if (b.contains(lato)) ordinati += lato;
    return ordinati;
}

bool LettoreXlsx::grassetto(const QString &cella) const
{
    return font_.value(formato(cella).font).first;
}

bool LettoreXlsx::corsivo(const QString &cella) const
{
    return font_.value(formato(cella).font).second;
}

QString LettoreXlsx::allineamento(const QString &cella) const { return formato(cella).allineamento; }

QString LettoreXlsx::formatoNumero(const QString &cella) const
{
    return codiciNumero_.value(formato(cella).numero, QStringLiteral("?"));
}

QList<int> LettoreXlsx::righe() const
{
    QList<int> r;
    for (auto it = celle_.cbegin(); it != celle_.cend(); ++it) {
        // The column letters are stripped from the front, so "AB12" becomes 12. Several cells
        // share a row and the hash has no order, hence the test for duplicates and the sort at the
        // end.
        QString numero = it.key();
        while (!numero.isEmpty() && numero.front().isLetter()) numero.remove(0, 1);
        if (!r.contains(numero.toInt())) r << numero.toInt();
    }
    std::sort(r.begin(), r.end());
    return r;
}
