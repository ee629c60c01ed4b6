/*
 * Builds small spreadsheet files on disk for tests, by two routes. One hands typed cell values to
 * libxlsxwriter, which produces the whole workbook. The other assembles the XML parts as strings
 * and passes them as named byte arrays to a shared zip writer, so a test controls the exact markup
 * of the rows. A last function opens a finished package and rewrites one entry in place. On the
 * zip route a failed check ends the process through qFatal, so callers get no error value to test.
 */
#include "cartella_prova.h"

#include <QDate>
#include <QFile>

#include <xlsxwriter.h>
#include <zip.h>

QString ScriviCartella(const QString &percorso, const QList<QVariantList> &righe, bool testiInCella)
{
    lxw_workbook_options opzioni{};
    // Must be set before the workbook is created, as the mode is fixed at that point.
    opzioni.constant_memory = testiInCella ? LXW_TRUE : LXW_FALSE;
    lxw_workbook *cartella = workbook_new_opt(QFile::encodeName(percorso).constData(), &opzioni);
    lxw_worksheet *foglio = workbook_add_worksheet(cartella, nullptr);
    lxw_format *data = workbook_add_format(cartella);
    format_set_num_format(data, "dd/mm/yyyy");
    // Rows must go in ascending order: in constant-memory mode libxlsxwriter flushes a row once a
    // later one is started and can't return to it. Indices are zero-based, so r = 1, c = 2 is cell
    // C2.
    for (qsizetype r = 0; r < righe.size(); ++r)
        for (qsizetype c = 0; c < righe[r].size(); ++c) {
            const QVariant &v = righe[r][c];
            const lxw_row_t riga = lxw_row_t(r);
            const lxw_col_t colonna = lxw_col_t(c);
            // The stored type decides, not what the value could convert to: a QString "12" stays
            // text. Types without a case, such as bool or qlonglong, leave the cell empty just as
            // an invalid QVariant does.
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::Double: worksheet_write_number(foglio, riga, colonna, v.toDouble(), nullptr); break;
            case QMetaType::QString:
                worksheet_write_string(foglio, riga, colonna, v.toString().toUtf8().constData(), nullptr);
                break;
            case QMetaType::QDate: {
                const QDate d = v.toDate();
                lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                // The cell holds a serial day number, 45292 for 1 January 2024. Only the format
                // marks it as a date; without it a reader sees a plain number.
                worksheet_write_datetime(foglio, riga, colonna, &dt, data);
                break;
            }
            default: break;
            }
        }
    // The file is put together here, and the workbook is freed along with its sheet and format, so
    // none of the three pointers may be used afterwards.
    workbook_close(cartella);
    return percorso;
}

QString ScriviPacchetto(const QString &percorso, const QList<std::pair<QString, QByteArray>> &voci)
{
    int errore = 0;
    // ZIP_TRUNCATE drops the contents of a file already at this path, so entries from an earlier
    // call don't mix with the new ones.
    zip_t *zip = zip_open(QFile::encodeName(percorso).constData(), ZIP_CREATE | ZIP_TRUNCATE, &errore);
    if (!zip) qFatal("zip_open %d", errore);
    for (const auto &[nome, dati] : voci) {
        // The final 0 leaves ownership of the bytes with the caller. libzip doesn't copy them and
        // reads them in zip_close, so voci must stay alive and unchanged until then.
        zip_source_t *s = zip_source_buffer(zip, dati.constData(), zip_uint64_t(dati.size()), 0);
        // Without ZIP_FL_OVERWRITE a name that occurs twice in voci makes the add fail.
        if (!s || zip_file_add(zip, nome.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8) < 0) qFatal("zip_file_add");
    }
    if (zip_close(zip) != 0) qFatal("zip_close");
    return percorso;
}

QString ScriviXlsx(const QString &percorso, const QString &righe, const QStringList &testi, bool assoluti)
{
    // Targets in the workbook's relationships resolve against the xl folder, so the relative form
    // needs no prefix: "worksheets/sheet1.xml" means xl/worksheets/sheet1.xml. The package's own
    // relationships resolve against the root, hence the separate prefix below.
    const QString radice = assoluti ? QStringLiteral("/xl/") : QString();
    const QString xl = assoluti ? QStringLiteral("/xl/") : QStringLiteral("xl/");
    const QByteArray testa = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    const QString rel = QStringLiteral("<Relationship Id=\"%1\" Type=\"http://schemas.openxmlformats.org/"
                                       "officeDocument/2006/relationships/%2\" Target=\"%3\"/>");
    const QString relazioni = QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
                                             "2006/relationships\">%1</Relationships>");
    QString condivisi;
    // Texts are escaped here, whereas righe goes in as it is and must already be well-formed XML.
    // A cell refers to a text by its zero-based position in testi, so the order matters.
    for (const QString &t : testi) condivisi += QStringLiteral("<si><t>%1</t></si>").arg(t.toHtmlEscaped());
    const QString ns = QStringLiteral("xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"");
    // The parts form a chain: the root relationships lead to the workbook, whose sheet carries
    // rId1, and the workbook's relationships map rId1 to the sheet part. Changing an id or a path
    // means changing it at both ends.
    return ScriviPacchetto(
        percorso,
        {{"[Content_Types].xml",
          testa + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                  "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                  "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                  "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-"
                  "officedocument.spreadsheetml.sheet.main+xml\"/>"
                  "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd."
                  "openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
                  "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-"
                  "officedocument.spreadsheetml.sharedStrings+xml\"/></Types>"},
         {"_rels/.rels", testa + relazioni.arg(rel.arg("rId1", "officeDocument", xl + "workbook.xml")).toUtf8()},
         {"xl/workbook.xml",
          testa + QStringLiteral("<workbook %1 xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                 "relationships\"><sheets><sheet name=\"Foglio1\" sheetId=\"1\" r:id=\"rId1\"/>"
                                 "</sheets></workbook>").arg(ns).toUtf8()},
         {"xl/_rels/workbook.xml.rels",
          testa + relazioni.arg(rel.arg("rId1", "worksheet", radice + "worksheets/sheet1.xml")
                                + rel.arg("rId2", "sharedStrings", radice + "sharedStrings.xml")).toUtf8()},
         {"xl/sharedStrings.xml",
          testa + QStringLiteral("<sst %1 count=\"%2\" uniqueCount=\"%2\">%3</sst>").arg(ns).arg(testi.size()).arg(condivisi).toUtf8()},
         {"xl/worksheets/sheet1.xml",
          testa + QStringLiteral("<worksheet %1><sheetData>%2</sheetData></worksheet>").arg(ns, righe).toUtf8()}});
}

QString ScriviOds(const QString &percorso, const QString &righe)
{
    // The second table holds a single 99, a value that shows up if a reader runs on past the first
    // table. Rows may use just the four prefixes declared here.
    const QString contenuto =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content "
                       "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                       "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                       "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                       "xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\" "
                       "office:version=\"1.2\"><office:body><office:spreadsheet><table:table table:name=\"Foglio1\">"
                       "%1</table:table><table:table table:name=\"Foglio2\"><table:table-row><table:table-cell "
                       "office:value-type=\"float\" office:value=\"99\"/></table:table-row></table:table>"
                       "</office:spreadsheet></office:body></office:document-content>")
            .arg(righe);
    return ScriviPacchetto(percorso, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                      {"content.xml", contenuto.toUtf8()}});
}

void SostituisciInVoce(const QString &percorso, const QString &nome, const QByteArray &da, const QByteArray &a)
{
    int errore = 0;
    zip_t *zip = zip_open(QFile::encodeName(percorso).constData(), 0, &errore);
    if (!zip) qFatal("zip_open %d", errore);
    const zip_int64_t i = zip_name_locate(zip, nome.toUtf8().constData(), 0);
    zip_stat_t st;
    // The index is tested first because zip_stat_index needs a valid one; a missing name gives -1
    // and ends at the check below.
    zip_file_t *voce = i >= 0 && zip_stat_index(zip, zip_uint64_t(i), 0, &st) == 0 ? zip_fopen_index(zip, zip_uint64_t(i), 0) : nullptr;
    if (!voce) qFatal("no entry %s", qPrintable(nome));
    QByteArray dati(qsizetype(st.size), Qt::Uninitialized);
    if (zip_fread(voce, dati.data(), st.size) != zip_int64_t(st.size)) qFatal("zip_fread");
    zip_fclose(voce);
    // Stops a test from going on with an unchanged package when the text to replace isn't there.
    if (!dati.contains(da)) qFatal("%s not in %s", da.constData(), qPrintable(nome));
    dati.replace(da, a);
    // Taken after the replacement, which may change the length and move the buffer. From here dati
    // must stay untouched until zip_close has read it.
    zip_source_t *s = zip_source_buffer(zip, dati.constData(), zip_uint64_t(dati.size()), 0);
    if (!s || zip_file_replace(zip, zip_uint64_t(i), s, 0) != 0) qFatal("zip_file_replace");
    if (zip_close(zip) != 0) qFatal("zip_close");
}
