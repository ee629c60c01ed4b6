/*
 * Follows registrations from a workbook to the database: FoglioExcel::apri reads the file,
 * NumeroCella, DataCella and TestoCella interpret its cells, ControllaIntervallo, ControllaNumeri
 * and ControllaDati look for faults, and ImportaDati writes crews with their timing records. The
 * workbooks are written on the spot, and many are then spoiled by replacing bytes in one part of
 * the package. The reading is done by a separate program, which the tests steer through an
 * environment variable and through limits on time, memory and size. A workbook that cannot be read
 * as a whole ends in ErroreFoglio, while a single bad cell becomes a value of its own kind and the
 * rest is still read.
 */
#include "cartella_prova.h"
#include "platform/orologio.h"
#include "registration/foglio_excel.h"
#include "registration/importazione_iscrizioni.h"
#include "shell/database.h"
#include "shell/db.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/costruttore.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

using Righe = QList<QVariantList>;
// An invalid QVariant, used for a cell without content. In the expected lists it also stands for
// what the reader returns for such a cell.
const QVariant Vuota;

// The columns of the fixture sheets: A number, B surname, C name, D birth date, E sex, F year,
// G engine capacity, H telephone, I mobile, J postcode, K co-driver's sex, L licence expiry,
// M policy expiry.
ParametriImportazione parametri(qint64 prima, qint64 ultima)
{
    // Both rows are sheet rows counted from 1, and both are included.
    ParametriImportazione p{prima, ultima, {}};
    // The position in this list is the column: "Num" at index 0 goes to column 1 (A), "ScaPol" at
    // index 12 to column 13 (M). A new name has to go where its column is in the fixture sheets,
    // and the loop bound below has to follow the length of the list.
    const char *colonne[] = {"Num", "Cog", "Nom", "DatNas", "Ses", "Ann", "Cil",
                             "Tel", "Cel", "CAP", "SesNav", "ScaPat", "ScaPol"};
    for (int i = 0; i < 13; ++i) p.colonne.insert(QLatin1String(colonne[i]), i + 1);
    return p;
}

// Writes the rows to a file in the test's own folder and reads them back through the real reader,
// so the checks work on cells as the program gets them. The path is the same at each call.
FoglioExcel foglio(const AmbienteTest &env, const Righe &righe)
{
    return FoglioExcel::apri(ScriviCartella(env.percorso("iscritti.xlsx"), righe));
}

// Reads one field of a crew of the current event, found by its number. The column name is put into
// the SQL text because an identifier cannot be bound as a parameter.
QVariant campo(const QString &colonna, int num)
{
    return db::valore(QStringLiteral("SELECT [%1] FROM Equipaggi WHERE IDMan_FK=? AND Num=?").arg(colonna),
                      {IDManCorrente, num});
}

// Fixes the year that limits the vehicle year: with 2024, the tests below accept 2004 and refuse
// 2005.
void fissaOggi() { ImpostaOrologio(QDateTime(QDate(2024, 6, 1), QTime(10, 0))); }

// The one text for damaged files, exceeded limits and failures of the reader alike. Only a reader
// that cannot be confined has a different message.
const QString NonLeggibile = QStringLiteral("Il File NON è una Cartella di Lavoro Excel Leggibile");
// Marks a cell that holds something unreadable. It must stay distinct from Vuota, since an empty
// cell is no fault while this one is reported.
const QVariant Illeggibile = QVariant::fromValue(CellaNonLeggibile{});

// The message a reading ends with; empty when it read.
QString esitoLettura(const QString &percorso)
{
    // Only ErroreFoglio is turned into a result; an exception of another type escapes and fails
    // the test.
    try {
        FoglioExcel::apri(percorso);
        return {};
    } catch (const ErroreFoglio &e) {
        // The message holds accented letters, so its bytes have to be decoded as UTF-8.
        return QString::fromUtf8(e.what());
    }
}

// The workbook of the current row of a table of colonneGuasti(): of the given kind around
// contenuto (the rows of its first sheet), then spoiled by replacing da with a in its part voce
// (nothing when voce is empty).
QString cartellaGuasta(const AmbienteTest &env)
{
    // QFETCH takes these from the running test's current row, so this function works only in tests
    // whose data slot called colonneGuasti().
    QFETCH(QString, tipo);
    QFETCH(QString, contenuto);
    QFETCH(QString, voce);
    QFETCH(QByteArray, da);
    QFETCH(QByteArray, a);
    // The xlsx gets one shared text, "aNULb", which a row can use as the target of its
    // replacement. The package is written well formed first, and the damage is then done inside
    // the named part.
    const QString file = tipo == u"ods" ? ScriviOds(env.percorso("guasta.ods"), contenuto)
                                        : ScriviXlsx(env.percorso("guasta.xlsx"), contenuto, {"aNULb"});
    if (!voce.isEmpty()) SostituisciInVoce(file, voce, da, a);
    return file;
}

// The columns of the spoiled workbooks' tables.
void colonneGuasti()
{
    QTest::addColumn<QString>("tipo"); // xlsx or ods
    QTest::addColumn<QString>("contenuto");
    QTest::addColumn<QString>("voce");
    QTest::addColumn<QByteArray>("da");
    QTest::addColumn<QByteArray>("a");
}

const QString Foglio = QStringLiteral("xl/worksheets/sheet1.xml");
const QString Testi = QStringLiteral("xl/sharedStrings.xml");
const QString Contenuto = QStringLiteral("content.xml");
// The start of the root element serves as an anchor: replacing it with a DOCTYPE followed by
// itself puts the declaration just before the root, the place XML requires. RadiceOds does the
// same for an .ods.
const QByteArray RadiceFoglio = "<worksheet ";
const QByteArray RadiceOds = "<office:document-content ";

} // namespace

// The slots follow the path of the data: reading whole and damaged workbooks, interpreting cells,
// checking rows and numbers, then writing crews.
class TestImportazioneIscrizioni : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after every test and every table row, also after a failed one. Clock,
    // limits and variable belong to the whole process, so one left set would change the outcome of
    // the tests that follow.
    void cleanup()
    {
        ImpostaOrologio({});
        FoglioExcel::ImpostaLimiti({});
        qunsetenv("TARVO_LETTORE_GUASTO");
    }

    // Numbers, texts, dates by their format (built-in or the workbook's own), formulas by their
    // saved result; the kind of file comes from its content, not its name.
    void letturaCartella()
    {
        AmbienteTest env;
        const QString xls = env.percorso("rinominata.xls");
        ScriviCartella(xls, {{7, "Rossi", QDate(1960, 3, 12), 12.5}, {Vuota, ""}});
        const FoglioExcel f = FoglioExcel::apri(xls);
        // Numbers come back as double even when they were written as integers.
        QCOMPARE(f.cella(1, 1), QVariant(7.0));
        QCOMPARE(f.cella(1, 2), QVariant("Rossi"));
        QCOMPARE(f.cella(1, 3), QVariant(QDate(1960, 3, 12)));
        QCOMPARE(f.cella(1, 4), QVariant(12.5));
        QVERIFY(CellaVuota(f.cella(2, 1)));
        QVERIFY(CellaVuota(f.cella(2, 2)));
        // A cell beyond the used area is empty, not an error. Rows and columns count from 1, so
        // index 0 throws, as the next two checks show.
        QVERIFY(CellaVuota(f.cella(500, 40)));
        QVERIFY_THROWS_EXCEPTION(ErroreFoglio, f.cella(0, 1));
        QVERIFY_THROWS_EXCEPTION(ErroreFoglio, f.cella(1, 0));

        QFile testo(env.percorso("finto.xls"));
        QVERIFY(testo.open(QIODevice::WriteOnly));
        testo.write("Num;Cognome\n1;Rossi\n");
        testo.close();
        // Plain text under an .xls name is refused, and a missing file ends in the same type of
        // exception.
        QVERIFY_THROWS_EXCEPTION(ErroreFoglio, FoglioExcel::apri(testo.fileName()));
        QVERIFY_THROWS_EXCEPTION(ErroreFoglio, FoglioExcel::apri(env.percorso("assente.xlsx")));
    }

    // Workbooks as other programs write them read whole: text held in the cell itself (plain,
    // in runs, or as a formula-less text), part names from the package root, ISO dates.
    void scrittoriDiversi_data()
    {
        QTest::addColumn<QString>("righe");
        QTest::addColumn<QStringList>("testi");
        QTest::addColumn<bool>("assoluti");
        QTest::addColumn<QVariantList>("attese"); // cells A1, B1, C1, D1
        // C1 is made of two runs, "Ma" and "rio ", which must join with the trailing blank kept.
        // The rPh element holds a phonetic guide, which is no part of the text, so its "x" must
        // not appear.
        const QString inLinea = R"(<row r="1"><c r="A1"><v>7</v></c><c r="B1" t="inlineStr"><is><t>Rossi</t></is></c>)"
                                R"(<c r="C1" t="inlineStr"><is><r><t>Ma</t></r><r><rPr><b/></rPr><t xml:space="preserve">rio </t></r>)"
                                R"(<rPh sb="0" eb="1"><t>x</t></rPh></is></c><c r="D1" t="str"><v>F</v></c></row>)";
        const QVariantList persona{7.0, "Rossi", "Mario ", "F"};
        QTest::newRow("inline texts") << inLinea << QStringList() << false << persona;
        QTest::newRow("inline texts, absolute part names") << inLinea << QStringList() << true << persona;
        QTest::newRow("shared texts, absolute part names")
            << R"(<row r="1"><c r="A1"><v>7</v></c><c r="B1" t="s"><v>0</v></c><c r="C1" t="s"><v>1</v></c>)"
               R"(<c r="D1" t="s"><v>2</v></c></row>)"
            << QStringList{"Rossi", "Mario ", "F"} << true << persona;
        // Without references a row or cell takes the next place in order, so these four cells must
        // land in A1 to D1.
        QTest::newRow("rows and cells without references")
            << R"(<row><c><v>7</v></c><c t="s"><v>0</v></c><c t="s"><v>1</v></c><c t="s"><v>2</v></c></row>)"
            << QStringList{"Rossi", "Mario ", "F"} << false << persona;
        // The time marked Z is expected as 8:30 local, so it is not shifted to the local zone. C1
        // must give its saved text "ab" and not the formula, and the boolean reads as the number
        // 1.
        QTest::newRow("ISO dates and a formula's saved text")
            << R"(<row r="1"><c r="A1" t="d"><v>1960-03-12</v></c><c r="B1" t="d"><v>2024-05-01T08:30:00Z</v></c>)"
               R"(<c r="C1" t="str"><f>"a"&amp;"b"</f><v>ab</v></c><c r="D1" t="b"><v>1</v></c></row>)"
            << QStringList() << false
            << QVariantList{QDate(1960, 3, 12), QDateTime(QDate(2024, 5, 1), QTime(8, 30)), "ab", 1.0};
    }
    void scrittoriDiversi()
    {
        QFETCH(QString, righe);
        QFETCH(QStringList, testi);
        QFETCH(bool, assoluti);
        QFETCH(QVariantList, attese);
        AmbienteTest env;
        const FoglioExcel f = FoglioExcel::apri(ScriviXlsx(env.percorso("altro.xlsx"), righe, testi, assoluti));
        for (int c = 0; c < attese.size(); ++c) QCOMPARE(f.cella(1, c + 1), attese[c]);
        // The row after the last one written must be empty, so nothing may spill over or be
        // repeated.
        QVERIFY(CellaVuota(f.cella(2, 1)));
    }

    // References that point past the sheet or twice at one cell, a value past the sheet's last
    // row or column, a first sheet that is not a worksheet, an entity no reader can resolve in a
    // part read whole: the workbook is refused, never read with a cell moved, lost or replaced.
    void cartelleRifiutate_data()
    {
        colonneGuasti();
        // A good first cell, so that a reader which skipped the bad one would return a plausible
        // sheet. These rows demand a refusal instead.
        const QString a1 = R"(<row r="1"><c r="A1"><v>1</v></c></row>)";
        // For sheets that are wrong as written: the part name stays empty, so cartellaGuasta
        // replaces nothing.
        const auto xlsx = [](const char *nome, const QString &righe) {
            QTest::newRow(nome) << "xlsx" << righe << QString() << QByteArray() << QByteArray();
        };
        // 4294967297 is 2^32 + 1. Cut to 32 bits it becomes 1, and the 9 would land on A1 without
        // notice. The next row does the same through the cell reference.
        xlsx("row number past 32 bits", a1 + R"(<row r="4294967297"><c><v>9</v></c></row>)");
        xlsx("cell row past 32 bits", R"(<row r="1"><c r="A1"><v>1</v></c><c r="A4294967297"><v>9</v></c></row>)");
        xlsx("huge column", R"(<row r="1"><c r="A1"><v>1</v></c><c r="AAAAAA1"><v>9</v></c></row>)");
        // XFD is column 24*676 + 6*26 + 4 = 16384, the last one of a sheet, so XFE is the first
        // past the end. The next row does the same with row 1048577, one past 2^20.
        xlsx("column past XFD", R"(<row r="1"><c r="A1"><v>1</v></c><c r="XFE1"><v>9</v></c></row>)");
        xlsx("row past 1,048,576", a1 + R"(<row r="1048577"><c r="A1048577"><v>9</v></c></row>)");
        xlsx("same cell twice", R"(<row r="1"><c r="A1"><v>1</v></c><c r="A1"><v>2</v></c></row>)");
        // The second row element repeats number 1, and its cell has no reference, so it takes
        // column A and meets the A1 already read.
        xlsx("same cell in two rows", a1 + R"(<row r="1"><c><v>2</v></c></row>)");
        xlsx("reference outside its row", a1 + R"(<row r="2"><c r="B1"><v>2</v></c></row>)");
        // One letter of the relationship type changes, so the first sheet is no longer declared as
        // a worksheet. It must not be skipped in favour of something else.
        QTest::newRow("damaged first sheet relationship")
            << "xlsx" << a1 << "xl/_rels/workbook.xml.rels" << QByteArray("relationships/worksheet")
            << QByteArray("relationships/worksheeT");
        // The shared text becomes a reference to an entity that no DOCTYPE declares, which is an
        // error in XML.
        QTest::newRow("shared text with an undeclared entity")
            << "xlsx" << R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)" << Testi << QByteArray("aNULb")
            << QByteArray("&e;");
        // The entity could be resolved only by opening another file. The text must be neither
        // filled in from there nor shortened to "x".
        QTest::newRow("sheet declaring an external entity")
            << "xlsx" << R"(<row r="1"><c r="A1" t="inlineStr"><is><t>x&e;</t></is></c></row>)" << Foglio
            << RadiceFoglio << QByteArray("<!DOCTYPE worksheet [<!ENTITY e SYSTEM \"file:///etc/hostname\">]>") + RadiceFoglio;
        // Here the entity is declared but never used: the declaration alone is enough for a
        // refusal.
        QTest::newRow("relationships declaring an external entity")
            << "xlsx" << a1 << "xl/_rels/workbook.xml.rels" << QByteArray("<Relationships ")
            << QByteArray("<!DOCTYPE Relationships [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><Relationships ");
        const QString cella9 = R"(<table:table-cell office:value-type="float" office:value="9"/>)";
        // The repeated empty cell fills all 16384 columns, so the 9 falls on column 16385. The
        // next case does the same with 1048576 empty rows.
        QTest::newRow("ods value past XFD")
            << "ods" << R"(<table:table-row><table:table-cell table:number-columns-repeated="16384"/>)" + cella9 + "</table:table-row>"
            << QString() << QByteArray() << QByteArray();
        QTest::newRow("ods value past row 1,048,576")
            << "ods" << R"(<table:table-row table:number-rows-repeated="1048576"><table:table-cell/></table:table-row><table:table-row>)" + cella9 + "</table:table-row>"
            << QString() << QByteArray() << QByteArray();
        QTest::newRow("ods text of an external entity")
            << "ods" << R"(<table:table-row><table:table-cell><text:p>x&e;</text:p></table:table-cell></table:table-row>)"
            << Contenuto << RadiceOds
            << QByteArray("<!DOCTYPE office:document-content [<!ENTITY e SYSTEM \"file:///etc/hostname\">]>") + RadiceOds;
    }
    void cartelleRifiutate()
    {
        AmbienteTest env;
        QCOMPARE(esitoLettura(cartellaGuasta(env)), NonLeggibile);
    }

    // The number a workbook gives its first sheet, whatever it is, loses none of its cells (a
    // formula's saved result among them).
    void numeroPrimoFoglio_data()
    {
        colonneGuasti();
        // The sheet number is replaced by zero, by one that does not match the sheet's position,
        // and by a text that is no number. Both cells must still be read, A1 from the saved result
        // of its formula.
        for (const char *numero : {"0", "5", "x"})
            QTest::newRow(numero) << "xlsx" << R"(<row r="1"><c r="A1"><f>1+6</f><v>7</v></c><c r="B1"><v>8</v></c></row>)"
                                  << "xl/workbook.xml" << QByteArray("sheetId=\"1\"")
                                  << "sheetId=\"" + QByteArray(numero) + "\"";
    }
    void numeroPrimoFoglio()
    {
        AmbienteTest env;
        const FoglioExcel f = FoglioExcel::apri(cartellaGuasta(env));
        QCOMPARE(f.cella(1, 1), QVariant(7.0));
        QCOMPARE(f.cella(1, 2), QVariant(8.0));
    }

    // A text holding a NUL, or an entity that could not be resolved, is a cell that cannot be
    // read (listed as such), never a value; the rest of the row reads.
    void testiNonLeggibili_data()
    {
        colonneGuasti();
        // A good cell after the bad one, to show that the damage stays within its own cell.
        const QString cella7 = R"(<table:table-cell office:value-type="float" office:value="7"/>)";
        // This DOCTYPE points to an external DTD and declares nothing itself. XML then does not
        // make an undeclared entity fatal, since the declaration may be in the DTD, so the parser
        // goes on and leaves the reference unresolved. That is why these workbooks are read with
        // one bad cell and not refused.
        const QByteArray dtdEsterno = R"(<!DOCTYPE office:document-content SYSTEM "office.dtd">)";
        QTest::newRow("ods cell of an unresolved entity")
            << "ods" << R"(<table:table-row><table:table-cell><text:p>&e;</text:p></table:table-cell>)" + cella7 + "</table:table-row>"
            << Contenuto << RadiceOds << dtdEsterno + RadiceOds;
        // The same cell with its type given as string: the outcome must not depend on whether the
        // type is stated.
        QTest::newRow("ods text cell of an unresolved entity")
            << "ods" << R"(<table:table-row><table:table-cell office:value-type="string"><text:p>&e;</text:p></table:table-cell>)" + cella7 + "</table:table-row>"
            << Contenuto << RadiceOds << dtdEsterno + RadiceOds;
        // The XML declaration also has to change from standalone "yes" to "no"; with "yes" the
        // undeclared entity would be an error of the whole document.
        QTest::newRow("inline text of an unresolved entity")
            << "xlsx" << R"(<row r="1"><c r="A1" t="inlineStr"><is><t>&e;</t></is></c><c r="B1"><v>7</v></c></row>)"
            << Foglio << "\"yes\"?>\n" + RadiceFoglio
            << "\"no\"?>\n<!DOCTYPE worksheet SYSTEM \"foglio.dtd\">" + RadiceFoglio;
        // The middle of "aNULb" becomes a reference to character 0. The text must not come back
        // cut to "a" or with the character dropped.
        QTest::newRow("NUL in a shared text")
            << "xlsx" << R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1"><v>7</v></c></row>)" << Testi
            << QByteArray("NUL") << QByteArray("&#0;");
    }
    void testiNonLeggibili()
    {
        AmbienteTest env;
        const FoglioExcel f = FoglioExcel::apri(cartellaGuasta(env));
        QCOMPARE(f.cella(1, 1), Illeggibile);
        QCOMPARE(f.cella(1, 2), QVariant(7.0));
    }

    // The reader, confined once it holds its workbook, can open no file and no socket, and still
    // reads every kind of workbook.
    void lettoreConfinato_data()
    {
        QTest::addColumn<QString>("tipo");
        for (const char *t : {"xlsx", "ods", "xls"}) QTest::newRow(t) << QString::fromLatin1(t);
    }
    void lettoreConfinato()
    {
        QFETCH(QString, tipo);
        AmbienteTest env;
        QString file = env.percorso("iscritti.xls");
        // The .xls is a ready-made file from the test data; for the other two kinds the path is
        // replaced by a workbook written here.
        QVERIFY(QFile::copy(QStringLiteral(TARVO_DATI_TEST "/registration/iscritti.xls"), file));
        if (tipo == u"xlsx") file = ScriviCartella(env.percorso("iscritti.xlsx"), {{7, "Rossi"}});
        if (tipo == u"ods")
            file = ScriviOds(env.percorso("iscritti.ods"),
                             R"(<table:table-row><table:table-cell office:value-type="float" office:value="7"/>)"
                             R"(<table:table-cell office:value-type="string"><text:p>Rossi</text:p></table:table-cell></table:table-row>)");
        // The reader is started directly, because its error stream shows what it was refused,
        // which FoglioExcel::apri does not return. The variable is set in the child's environment
        // only, so the reading further down runs without it.
        QProcess lettore;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("TARVO_LETTORE_GUASTO"), QStringLiteral("evasione"));
        lettore.setProcessEnvironment(ambiente);
        lettore.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tarvo-lettore-fogli"),
                      {file, QStringLiteral("1000"), QStringLiteral("10000000")});
        QVERIFY(lettore.waitForFinished());
        // The whole transcript is compared, order included. Opening, creating a file, both kinds
        // of socket and fstatat by name are refused with EPERM, while fstatat with an empty name
        // succeeds.
        QCOMPARE(lettore.readAllStandardError(), QByteArray("open: EPERM\nopen creat: EPERM\nsocket: EPERM\nsocket unix: EPERM\n"
                                                            "fstatat nome: EPERM\nfstatat vuoto: riuscito\n"));
        // The refused attempts must not stop the work: the reader still ends normally and its
        // output starts with the format's marker line.
        QCOMPARE(lettore.exitCode(), 0);
        QVERIFY(lettore.readAllStandardOutput().startsWith("TARVO-CELLE-1\n"));

        const FoglioExcel f = FoglioExcel::apri(file);
        QCOMPARE(f.cella(1, 1), QVariant(7.0));
        QCOMPARE(f.cella(1, 2), QVariant("Rossi"));
        // The ready-made .xls holds more than the written files, so its date cell and a text with
        // an accented letter are compared as well.
        if (tipo == u"xls") {
            QCOMPARE(f.cella(1, 3), QVariant(QDate(1960, 3, 12)));
            QCOMPARE(f.cella(2, 2), QVariant("Verdi Née"));
        }
    }

    // Where the reader cannot be confined it reads nothing, and the user is told so rather than
    // sent to look for a fault in a good workbook.
    void lettoreNonConfinabile_data()
    {
        // The first row is the control: without the fault the same workbook reads, so the message
        // in the second row comes from the refused filter alone.
        QTest::addColumn<QByteArray>("guasto");
        QTest::addColumn<QString>("esito");
        QTest::newRow("filter installed") << QByteArray() << QString();
        QTest::newRow("filter refused") << QByteArray("senza filtro")
                                        << "Impossibile Proteggere il Lettore delle Cartelle di Lavoro su Questo Sistema";
    }
    void lettoreNonConfinabile()
    {
        QFETCH(QByteArray, guasto);
        QFETCH(QString, esito);
        AmbienteTest env;
        // A child process inherits this variable, which is how it reaches the reader; cleanup()
        // removes it afterwards.
        if (!guasto.isEmpty()) qputenv("TARVO_LETTORE_GUASTO", guasto);
        QCOMPARE(esitoLettura(ScriviCartella(env.percorso("iscritti.xlsx"), {{7, "Rossi"}})), esito);
    }

    // A writer's low-memory mode keeps its texts in the cells: the crew reads whole.
    void testiInCella()
    {
        AmbienteTest env;
        const QVariantList riga{7.0, "Rossi", "m", QDate(1960, 3, 12)};
        // The last argument turns on the low-memory way of writing.
        const FoglioExcel f = FoglioExcel::apri(ScriviCartella(env.percorso("bassa.xlsx"), {riga}, true));
        for (int c = 0; c < riga.size(); ++c) QCOMPARE(f.cella(1, c + 1), riga[c]);
    }

    // An .ods reads as the spreadsheet shows it: every kind of value, the copies of a repeated
    // row, the columns after a merged cell, texts of several paragraphs and runs of spaces.
    void odsCompleto()
    {
        AmbienteTest env;
        // Sheet rows 1 and 2 are one empty row repeated, row 3 holds one cell of each kind, rows 4
        // and 5 are a repeated row with a repeated cell, and what follows is empty.
        const QString righe =
            R"(<table:table-row table:number-rows-repeated="2"><table:table-cell/></table:table-row>)"
            R"(<table:table-row><table:table-cell office:value-type="float" office:value="7"><text:p>7</text:p></table:table-cell>)"
            R"(<table:table-cell office:value-type="string"><text:p>De<text:s/> <text:span>Rossi</text:span><text:s text:c="2"/>x</text:p>)"
            R"(<text:p>Via Roma</text:p></table:table-cell>)"
            R"(<table:table-cell table:number-columns-spanned="2" office:value-type="date" office:date-value="1960-03-12"><text:p>12/03/60</text:p></table:table-cell>)"
            R"(<table:covered-table-cell/>)"
            R"(<table:table-cell office:value-type="boolean" office:boolean-value="true"><text:p>VERO</text:p></table:table-cell>)"
            R"(<table:table-cell office:value-type="currency" office:currency="EUR" office:value="12.5"><text:p>12,50 €</text:p></table:table-cell>)"
            R"(<table:table-cell office:value-type="time" office:time-value="PT12H00M00S"><text:p>12:00</text:p></table:table-cell>)"
            R"(<table:table-cell table:formula="of:=1/0" office:value-type="float" office:value="0" calcext:value-type="error"><text:p>#DIV/0!</text:p></table:table-cell>)"
            R"(<table:table-cell table:formula="of:=&quot;F&quot;" office:value-type="string" office:string-value="F"><text:p>F</text:p></table:table-cell>)"
            R"(</table:table-row>)"
            R"(<table:table-row table:number-rows-repeated="2"><table:table-cell office:value-type="percentage" office:value="0.5" table:number-columns-repeated="2"/></table:table-row>)"
            // Empty rows and columns written past the end of the sheet hold nothing to lose.
            R"(<table:table-row table:number-rows-repeated="2000000"><table:table-cell table:number-columns-repeated="20000"/></table:table-row>)";
        const FoglioExcel f = FoglioExcel::apri(ScriviOds(env.percorso("iscritti.ods"), righe));
        // In B3 one coded blank and one typed blank give two, text:c="2" gives two more, and the
        // second paragraph starts a new line. D3 is covered by the merged date, so the following
        // values stay in their own columns. Twelve hours are 0.5 of a day. The failed formula is
        // unreadable although the file saves a 0 for it.
        const QVariantList attese{7.0, "De  Rossi  x\nVia Roma", QDate(1960, 3, 12), Vuota, 1.0, 12.5, 0.5, Illeggibile, "F"};
        for (int c = 0; c < attese.size(); ++c) QCOMPARE(f.cella(3, c + 1), attese[c]);
        // Rows and columns are both repeated twice, so the one percentage cell written must appear
        // in four places.
        for (int r : {4, 5})
            for (int c : {1, 2}) QCOMPARE(f.cella(r, c), QVariant(0.5));
        QVERIFY(CellaVuota(f.cella(1, 1)));
        // Row 6 belongs to the huge empty repetition, which goes past the sheet's bounds. It is
        // accepted because it holds no value, unlike the .ods cases of cartelleRifiutate.
        QVERIFY(CellaVuota(f.cella(6, 1)));
        QVERIFY(CellaVuota(f.cella(4, 3)));
    }

    // A value the workbook holds but that cannot be read (an error, a formula saved without its
    // result, a text index past the texts, a damaged number) is never an empty cell: the crew
    // number stops the checks, any other field is listed and left out of the crew.
    void celleNonLeggibili()
    {
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        // Row 1 has a good number, then five bad cells: a text index of 5 with one text in the
        // table, an error, a formula without a result, an index that is no number, and 12abc. G1
        // is good again. In row 2 the crew number itself is an error.
        const QString righe =
            R"(<row r="1"><c r="A1"><v>7</v></c><c r="B1" t="s"><v>5</v></c><c r="C1" t="e"><v>#N/A</v></c>)"
            R"(<c r="D1"><f>1+1</f></c><c r="E1" t="s"><v>x</v></c><c r="F1"><v>12abc</v></c><c r="G1" t="s"><v>0</v></c></row>)"
            R"(<row r="2"><c r="A2" t="e"><v>#DIV/0!</v></c></row>)";
        const FoglioExcel f = FoglioExcel::apri(ScriviXlsx(env.percorso("guasta.xlsx"), righe, {"Rossi"}));
        for (int c = 2; c <= 6; ++c) QCOMPARE(f.cella(1, c), Illeggibile);
        QCOMPARE(f.cella(1, 7), QVariant("Rossi"));
        // The three questions asked of a cell must agree: an unreadable one is not empty, not a
        // number and not a date.
        QVERIFY(!CellaVuota(Illeggibile));
        QVERIFY(!NumeroCella(Illeggibile) && !DataCella(Illeggibile));

        ParametriImportazione p{1, 2, {{"Num", 1}}};
        // Row 2 is reported as not correct and not as missing, because its cell holds something.
        QCOMPARE(ControllaNumeri(f, p, IDManCorrente), "Il Numero Equipaggio alla Riga n. 2 NON è Corretto");

        // The fields are pointed at the bad cells of row 1 on purpose, whatever those cells were
        // meant to hold; Nom gets the good text.
        p = {1, 1, {{"Num", 1}, {"Cog", 2}, {"Nom", 7}, {"Tel", 3}, {"Cil", 4}, {"DatNas", 5}}};
        // The list follows the order of the checks, not that of the columns: the birth date in
        // column 5 comes before the surname in column 2.
        QCOMPARE(ControllaDati(f, p), QStringList({"Equipaggio n. 7 --> Data Nascita Conducente NON Leggibile",
                                                   "Equipaggio n. 7 --> Clindrata NON Leggibile",
                                                   "Equipaggio n. 7 --> Cognome Conducente NON Leggibile",
                                                   "Equipaggio n. 7 --> Telefono NON Leggibile"}));
        // Bad fields do not hold back the crew: one is written, with NULL where the cell was
        // unreadable.
        QCOMPARE(ImportaDati(f, p, IDManCorrente), 1);
        for (const char *c : {"Cog", "Tel", "Cil", "DatNas"}) QVERIFY2(campo(c, 7).isNull(), c);
        QCOMPARE(campo("Nom", 7).toString(), "Rossi");
    }

    // A damaged or hostile workbook, or a reader that fails in any way, ends the reading with
    // the one message; the program goes on.
    void cartelleIlleggibili_data()
    {
        QTest::addColumn<QString>("guasto"); // how the file or the reader is spoiled
        for (const char *g : {"truncated", "no first sheet", "zip bomb", "too many cells", "too large a file",
                              "reader aborts", "reader loops", "reader hangs", "reader runs out of memory",
                              "reader writes garbage", "not a workbook"})
            QTest::newRow(g) << QString::fromLatin1(g);
    }
    void cartelleIlleggibili()
    {
        QFETCH(QString, guasto);
        AmbienteTest env;
        const QString file = ScriviCartella(env.percorso("iscritti.xlsx"), {{1, "Rossi"}, {2, "Verdi"}});
        // The untouched workbook must read first, so that the failure at the end is due to the
        // damage chosen by this row.
        QCOMPARE(esitoLettura(file), QString());
        LimitiLettura limiti;
        const QByteArray dati = LeggiFile(file);
        if (guasto == "truncated") ScriviFile(file, dati.left(dati.size() / 2));
        // A proper package with content types and relationships, but nothing that leads to a
        // workbook or a sheet.
        if (guasto == "no first sheet")
            ScriviPacchetto(file, {{"[Content_Types].xml", "<Types/>"},
                                   {"_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                                                   "relationships\"/>"}});
        if (guasto == "zip bomb") {
            // A sheet of blanks that inflates past the bound long before the library sees it.
            limiti.byteEspansi = 4 << 20;
            // 16 MiB of blanks against a bound of 4 MiB. They compress to under 100000 bytes, as
            // the next check confirms, so the size of the file gives no hint and the inflated
            // bytes have to be counted.
            ScriviXlsx(file, QString(16 << 20, QLatin1Char(' ')) + R"(<row r="1"><c r="A1"><v>1</v></c></row>)");
            QVERIFY(QFileInfo(file).size() < 100000);
        }
        // The workbook has two rows of two cells, so a limit of 3 is passed by the last one.
        if (guasto == "too many cells") limiti.celle = 3;
        // One byte less than the file's size, which places the file just past the limit.
        if (guasto == "too large a file") limiti.byteFile = dati.size() - 1;
        // Starts with the signature of a ZIP entry and goes on with filler, so a look at the first
        // bytes alone would take it for a workbook.
        if (guasto == "not a workbook") ScriviFile(file, "PK\x03\x04" + QByteArray(2000, 'x'));
        const QHash<QString, QByteArray> guastiLettore{{"reader aborts", "abort"},   {"reader loops", "ciclo"},
                                                       {"reader hangs", "attesa"},   {"reader runs out of memory", "memoria"},
                                                       {"reader writes garbage", "rumore"}};
        if (guastiLettore.contains(guasto)) qputenv("TARVO_LETTORE_GUASTO", guastiLettore.value(guasto));
        // These limits hold for every row of the table, and some rows depend on them: the loop
        // ends at one second of processor time, the hang after three seconds of waiting, and the
        // memory case at 256 MiB. They are set after the row's own changes to limiti, just before
        // the reading.
        limiti.secondiCpu = 1;
        limiti.millisecondiAttesa = 3000;
        limiti.memoria = 256 << 20;
        FoglioExcel::ImpostaLimiti(limiti);
        QCOMPARE(esitoLettura(file), NonLeggibile);
    }

    // Mutated workbooks of every kind either read or end with the message, never take the
    // program down.
    void cartelleMutate()
    {
        // Two workbooks laid out differently, each damaged 12 times by overwriting four bytes.
        AmbienteTest env;
        const QString xlsx = ScriviCartella(env.percorso("base.xlsx"), {{1, "Rossi", QDate(1960, 3, 12)}, {2, "Verdi", 12.5}});
        const QString inLinea = ScriviXlsx(env.percorso("base2.xlsx"),
                                           R"(<row r="1"><c r="A1"><v>7</v></c><c r="B1" t="inlineStr"><is><t>Rossi</t></is></c></row>)",
                                           {"x"}, true);
        // A fixed seed gives the same damage at each run, so a failure can be repeated.
        quint32 seme = 12345;
        // A linear congruential generator. Unsigned arithmetic wraps without error, and the
        // remainder keeps the result between 0 and n - 1, a valid position when n is the size.
        const auto caso = [&seme](quint32 n) { return (seme = seme * 1103515245u + 12345u) % n; };
        int illeggibili = 0;
        for (const QString &base : {xlsx, inLinea}) {
            const QByteArray originale = LeggiFile(base);
            for (int i = 0; i < 12; ++i) {
                QByteArray d = originale;
                for (int k = 0; k < 4; ++k) d[qsizetype(caso(quint32(d.size())))] = char(caso(256));
                const QString file = env.percorso(QStringLiteral("mutata%1.xlsx").arg(i));
                ScriviFile(file, d);
                const QString esito = esitoLettura(file);
                // Some changes do no harm, for instance a byte replaced by itself, so a successful
                // reading is allowed; an error may carry only the common message.
                QVERIFY2(esito.isEmpty() || esito == NonLeggibile, qPrintable(esito));
                illeggibili += !esito.isEmpty();
            }
        }
        // At least one of the 24 files must be refused, or the changes would have tested nothing.
        QVERIFY(illeggibili > 0);
    }

    void valoriCelle_data()
    {
        QTest::addColumn<QVariant>("cella");
        QTest::addColumn<bool>("numerica");
        QTest::addColumn<QString>("data"); // empty: not a date
        QTest::addColumn<QString>("testo");
        QTest::newRow("whole number") << QVariant(20100.0) << true << "" << "20100";
        // A numeric cell turns into text with a decimal comma, and a whole one without decimals.
        // Text cells keep their own spelling, as the decimal point row shows.
        QTest::newRow("fraction") << QVariant(12.5) << true << "" << "12,5";
        // 3351234567 is larger than a signed 32-bit integer can hold, 2147483647, and must come
        // out with all its digits and no exponent.
        QTest::newRow("long phone number") << QVariant(3351234567.0) << true << "" << "3351234567";
        // Blanks around a number do not stop it from counting as one, but the text form keeps
        // them.
        QTest::newRow("number as text") << QVariant(" 1960 ") << true << "" << " 1960 ";
        QTest::newRow("decimal comma") << QVariant("12,4") << true << "" << "12,4";
        QTest::newRow("decimal point") << QVariant("12.4") << true << "" << "12.4";
        QTest::newRow("not a number") << QVariant("12a") << false << "" << "12a";
        QTest::newRow("date cell") << QVariant(QDate(1960, 3, 2)) << false << "02/03/1960" << "02/03/1960";
        // DataCella brings a date to two-digit day and month with slashes, while TestoCella
        // returns what was typed.
        QTest::newRow("date text") << QVariant("2/3/1960") << false << "02/03/1960" << "2/3/1960";
        QTest::newRow("date with dashes") << QVariant("02-03-1960") << false << "02/03/1960" << "02-03-1960";
        // A two-digit year gets its century here, 60 giving 1960, unlike NormalizzaData, which
        // pads with zeros.
        QTest::newRow("two-digit year") << QVariant("02/03/60") << false << "02/03/1960" << "02/03/60";
        QTest::newRow("no such day") << QVariant("31/02/1960") << false << "" << "31/02/1960";
    }
    void valoriCelle()
    {
        QFETCH(QVariant, cella);
        QFETCH(bool, numerica);
        QFETCH(QString, data);
        QFETCH(QString, testo);
        QCOMPARE(NumeroCella(cella).has_value(), numerica);
        QCOMPARE(DataCella(cella).value_or(QString()), data);
        QCOMPARE(TestoCella(cella), testo);
    }

    void intervallo_data()
    {
        QTest::addColumn<QString>("prima");
        QTest::addColumn<QString>("ultima");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("messaggio");
        // The three inputs are texts, as typed in the boxes; an empty result means that the import
        // may go on.
        QTest::newRow("no first row") << "" << "5" << "1" << "La Prima e l'Ultima Riga Devono Essere Specificate";
        QTest::newRow("no last row") << "2" << "" << "1" << "La Prima e l'Ultima Riga Devono Essere Specificate";
        QTest::newRow("last before first") << "10" << "9" << "1" << "La Prima Riga Deve Essere Minore dell'Ultima Riga";
        // Twenty digits do not fit in 64 bits. Such a row must count as very large, and so as past
        // the last one, not as missing or zero.
        QTest::newRow("longer than any number") << "99999999999999999999" << "3" << "1"
                                                << "La Prima Riga Deve Essere Minore dell'Ultima Riga";
        QTest::newRow("no number column") << "2" << "2" << "" << "La Colonna del Numero dell'Equipaggio è Obbligatoria";
        // First and last row may be equal, for a sheet with a single crew.
        QTest::newRow("one row") << "2" << "2" << "1" << "";
        QTest::newRow("leading zeros") << "009" << "10" << "1" << "";
    }
    void intervallo()
    {
        QFETCH(QString, prima);
        QFETCH(QString, ultima);
        QFETCH(QString, numero);
        QFETCH(QString, messaggio);
        QCOMPARE(ControllaIntervallo(prima, ultima, numero), messaggio);
    }

    void numeri_data()
    {
        QTest::addColumn<QVariantList>("numeri"); // the number cells of rows 2..n+1
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("all good") << QVariantList{1, "2", 3.0} << "";
        // The first value stands in row 2, so the second one is reported as row 3.
        QTest::newRow("blank row") << QVariantList{1, Vuota, 3} << "Il Numero Equipaggio alla Riga n. 3 è MANCANTE";
        QTest::newRow("blank last row") << QVariantList{1, 2, Vuota} << "Il Numero Equipaggio alla Riga n. 4 è MANCANTE";
        QTest::newRow("not a number") << QVariantList{1, "12a"} << "Il Numero Equipaggio alla Riga n. 3 NON è Corretto";
        // 1e12 is a number but does not fit in a 32-bit integer, so it is refused and not cut
        // down.
        QTest::newRow("too large") << QVariantList{1, 1e12} << "Il Numero Equipaggio alla Riga n. 3 NON è Corretto";
        // Numbers are rounded before they are compared: 12.4 becomes 12 and meets the 12 two rows
        // below.
        QTest::newRow("12.4 is 12") << QVariantList{12.4, 5, 12} << "L'Equipaggio n.12 Compare due Volte nel Foglio di Excel";
        // A half goes to the even neighbour, so 2.5 becomes 2 and repeats the next row. Rounding
        // up would give 3 and no message.
        QTest::newRow("half to even") << QVariantList{2.5, 2} << "L'Equipaggio n.2 Compare due Volte nel Foglio di Excel";
        // The pair of 8s is complete first, in rows 3 and 4, but 4 is named because its first
        // occurrence comes earlier in the sheet.
        QTest::newRow("first repeated in sheet order")
            << QVariantList{4, 8, 8, 4} << "L'Equipaggio n.4 Compare due Volte nel Foglio di Excel";
        QTest::newRow("already registered") << QVariantList{1, 50, 2} << "L'Equipaggio n.50 è Già Iscritto";
    }
    // Row 1 is the heading; the event has crew 50, another event crew 1.
    void numeri()
    {
        QFETCH(QVariantList, numeri);
        QFETCH(QString, messaggio);
        AmbienteTest env;
        // Crew 1 of another event must not matter, although several rows of the table use number
        // 1.
        fixture::equipaggio(fixture::manifestazione(), {{"Num", 1}});
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        fixture::equipaggio(IDManCorrente, {{"Num", 50}});
        Righe righe{{"Numero"}};
        for (const QVariant &n : numeri) righe << QVariantList{n};
        const FoglioExcel f = foglio(env, righe);
        // The heading takes row 1, so n values end in row n + 1.
        ParametriImportazione p{2, numeri.size() + 1, {{"Num", 1}}};
        QCOMPARE(ControllaNumeri(f, p, IDManCorrente), messaggio);
    }

    // Every fault of a row is listed, in a fixed order, under the row's number; empty cells and
    // fields whose column is not given are never faults.
    void datiErrati()
    {
        AmbienteTest env;
        fissaOggi();
        // Row 1 is free of faults, with 2004 as the latest year allowed in 2024. Row 2 has six
        // faults and a good licence date. Row 3 has a year one below the limit and empty cells,
        // which are no fault. Row 4 has the lowest year, given as text, and a good policy date.
        const Righe righe{
            {1, "Rossi", QDate(1960, 1, 1), "maschio", 2004, 1600, Vuota, Vuota, Vuota, "femmina"},
            {2, "Bianchi", "31/02/1960", "X", 2005, "mille", Vuota, Vuota, Vuota, "Y", "1/1/2030", "abc"},
            {3, Vuota, Vuota, Vuota, 1849},
            {4, Vuota, Vuota, Vuota, "1850", Vuota, Vuota, Vuota, Vuota, Vuota, Vuota, "30/12/2025"},
        };
        ParametriImportazione p{1, 4, {{"Num", 1}, {"Cog", 2}, {"DatNas", 3}, {"Ses", 4}, {"Ann", 5},
                                       {"Cil", 6}, {"SesNav", 10}, {"ScaPat", 11}, {"ScaPol", 12}}};
        QCOMPARE(ControllaDati(foglio(env, righe), p),
                 QStringList({"Equipaggio n. 2 --> Data di Nascita NON Corretta",
                              "Equipaggio n. 2 --> Scadenza Polizza Assicurativa NON Corretta",
                              "Equipaggio n. 2 --> Anno del Veicolo NON Corretto",
                              "Equipaggio n. 2 --> Cilindrata del Veicolo NON Corretta",
                              "Equipaggio n. 2 --> Sesso Conducente NON Corretto",
                              "Equipaggio n. 2 --> Sesso Navigatore NON Corretto",
                              "Equipaggio n. 3 --> Anno del Veicolo NON Corretto"}));
        p.colonne.remove("Ann");
        p.colonne.remove("DatNas");
        // Of the seven faults, one birth date and two years go away with their columns, which
        // leaves four.
        QCOMPARE(ControllaDati(foglio(env, righe), p).size(), 4);
    }

    // Each row becomes a crew with one empty timing record per test; values that fail their
    // test are left out, the rest of the crew is written.
    void importa()
    {
        AmbienteTest env;
        fissaOggi();
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        for (int i = 0; i < 3; ++i) fixture::prova(IDManCorrente);
        // Crew 7 has usable values in various forms; crew 8 has mostly values that fail, to show
        // that they are dropped one by one.
        const Righe righe{
            {"Num", "Cognome"},
            {7, "Rossi", "Mario", QDate(1960, 3, 12), "maschio", 1970, 1598, "02 123", 3351234567.0, 20100,
             "femmina", "5/6/2026", Vuota},
            {8, "", Vuota, "31/02/1960", "X", 2010, "mille", Vuota, Vuota, Vuota, Vuota, Vuota, "30-12-25"},
        };
        // The range starts at 2 because row 1 holds the headings.
        const int scritti = ImportaDati(foglio(env, righe), parametri(2, 3), IDManCorrente);
        QCOMPARE(scritti, 2);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Equipaggi WHERE IDMan_FK=?", {IDManCorrente}), 2);
        // Three tests for each of two crews give six blank timing records.
        QCOMPARE(fixture::conta("SELECT count(*) FROM Rilevamenti r JOIN Equipaggi e ON e.IDEqu=r.IDEqu_FK "
                                "WHERE e.IDMan_FK=? AND r.TPar='' AND r.TArr=''", {IDManCorrente}), 6);

        QCOMPARE(campo("Cog", 7).toString(), "Rossi");
        QCOMPARE(campo("DatNas", 7).toString(), "12/03/1960");
        // The sheet says "maschio" and "femmina"; what is stored is the capital initial.
        QCOMPARE(campo("Ses", 7).toString(), "M");
        QCOMPARE(campo("SesNav", 7).toString(), "F");
        QCOMPARE(campo("Ann", 7).toInt(), 1970);
        QCOMPARE(campo("Cil", 7).toInt(), 1598);
        QCOMPARE(campo("Tel", 7).toString(), "02 123");
        // The mobile number and the postcode were numeric cells and must be stored as plain
        // digits.
        QCOMPARE(campo("Cel", 7).toString(), "3351234567");
        QCOMPARE(campo("CAP", 7).toString(), "20100");
        QCOMPARE(campo("ScaPat", 7).toString(), "05/06/2026");
        QCOMPARE(campo("IDSqu_FK", 7).toInt(), 0);

        // An empty text is stored as NULL like a missing cell, and so are the date that does not
        // exist, the year 2010, which is too recent, and the capacity that is no number.
        for (const char *c : {"Cog", "Nom", "DatNas", "Ses", "Ann", "Cil", "SesNav"})
            QVERIFY2(campo(c, 8).isNull(), c);
        // Written 30-12-25 in the sheet: it is read with the century 2000 and stored in the common
        // form.
        QCOMPARE(campo("ScaPol", 8).toString(), "30/12/2025");
        QCOMPARE(campo("IDGru_FK", 8).toInt(), 0);
    }

    void gruppi_data()
    {
        QTest::addColumn<bool>("ragAuto");
        QTest::addColumn<QVariant>("anno");
        QTest::addColumn<QString>("gruppo"); // empty: none
        QTest::newRow("inside a range") << true << QVariant(1965) << "B";
        // 1955 lies both in 1900-1960 and in 1950-1970; the group entered first wins.
        QTest::newRow("two ranges: first entered") << true << QVariant(1955) << "A";
        QTest::newRow("outside every range") << true << QVariant(1990) << "";
        QTest::newRow("year refused") << true << QVariant(1849) << "";
        QTest::newRow("no year") << true << Vuota << "";
        // 1965 gives B in the first row, so the empty result here comes from the event's setting
        // alone.
        QTest::newRow("grouping off") << false << QVariant(1965) << "";
    }
    void gruppi()
    {
        QFETCH(bool, ragAuto);
        QFETCH(QVariant, anno);
        QFETCH(QString, gruppo);
        AmbienteTest env;
        fissaOggi();
        // RagAuto is set on the event itself, so the event has to be made current with it before
        // the import reads it.
        ImpostaManifestazioneCorrente(fixture::manifestazione({{"RagAuto", ragAuto ? 1 : 0}}));
        const qint32 a = fixture::raggruppamento(IDManCorrente, "A", 1, 1900, 1960);
        const qint32 b = fixture::raggruppamento(IDManCorrente, "B", 1, 1950, 1970);
        ParametriImportazione p{1, 1, {{"Num", 1}, {"Ann", 2}}};
        ImportaDati(foglio(env, {{3, anno}}), p, IDManCorrente);
        // The groups get their ids when they are inserted, so the table can name them only by
        // letter; no group is stored as 0.
        const qint32 atteso = gruppo == "A" ? a : gruppo == "B" ? b : 0;
        QCOMPARE(campo("IDGru_FK", 3).toInt(), atteso);
    }

    // A sheet that fails half way writes nothing: no crew, no timing record.
    void tuttoONiente()
    {
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        fixture::prova(IDManCorrente);
        // The third number is no number. ImportaDati is called without ControllaNumeri before it,
        // so the fault shows up only after two good rows.
        const FoglioExcel f = foglio(env, {{1, "Rossi"}, {2, "Verdi"}, {"x", "Neri"}});
        QVERIFY_THROWS_EXCEPTION(db::Errore, ImportaDati(f, parametri(1, 3), IDManCorrente));
        // Columns count from 1, so column 0 throws on reading. This brings a different type of
        // exception through the import, and it too must leave nothing written.
        ParametriImportazione colonnaZero{1, 2, {{"Num", 1}, {"Cog", 0}}};
        QVERIFY_THROWS_EXCEPTION(ErroreFoglio, ImportaDati(f, colonnaZero, IDManCorrente));
        QCOMPARE(fixture::conta("SELECT count(*) FROM Equipaggi"), 0);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Rilevamenti"), 0);
    }
};

TARVO_TEST_MAIN(TestImportazioneIscrizioni)
#include "tst_importazione_iscrizioni.moc"
