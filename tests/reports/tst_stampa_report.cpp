/*
 * Fills a test database with events, crews and standings, prints reports from it, and reads the
 * laid-out pages back as text, positions and fonts. Most tests follow one path: an AmbienteTest,
 * then a RegistroReport, then the current event and its rows, and last the call to StampaReport or
 * StampaClassificaSquadre, whose document is taken from the RegistroReport. The current event has
 * to be set before printing, because headings and some lists depend on it. One test skips the
 * database and lays out the report table's entries directly with very long values, to check that
 * texts fit their boxes. The last tests cover failed prints and unknown keys, where no document
 * may be recorded.
 */
#include "registro_report.h"
#include "reports/layout_report.h"
#include "reports/misura_testo.h"
#include "reports/voci_report.h"
#include "shell/db.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/costruttore.h"

#include <QFontMetricsF>
#include <QGuiApplication>

namespace {

// Inserts one row into Classifica. A penalty of 999999999 marks an excluded crew: the printed
// penalty becomes "ESC." instead of a number.
void rigaClassifica(int pos, int num, double pen, const QVariantMap &altri = {})
{
    QVariantMap campi{{"Pos", pos}, {"Num", num}, {"Pen", pen}, {"Con", QStringLiteral("Cognome%1 Navigatore").arg(num)},
                      {"Vei", "Fiat 500"}, {"Ann", 1965}};
    // An excluded row leaves these three columns unset, and the report then prints them empty.
    // Other rows get neutral values: a pen of 40 gives PenNet 40, PenAgg 0 and Coeff 1.
    if (pen != 999999999) campi.insert({{"PenNet", pen}, {"PenAgg", 0.0}, {"Coeff", 1.0}});
    // Merged last so that the caller's values replace the defaults: PenNet 25.5 wins over the 30.5
    // copied from pen, and a null Ann wins over 1965.
    campi.insert(altri);
    fixture::inserisci("Classifica", campi);
}

// Used twice: as the excluded-crews text of the first test, and as the long text for lblEsc in the
// fitting test.
const QString Esclusi = QStringLiteral("Esclusi : N. 12 Rilevamenti Mancanti - N. 31 Rilevamenti Mancanti");

// Long but real values for every column a layout binds: long names, penalties of fifteen
// significant digits, times of eleven characters.
QVariant valoreLungo(const QString &colonna)
{
    const double penalita = 2926.66666666667;
    // Keys are lower case because the column name is lowered before the lookup. A column with no
    // entry yields an invalid QVariant, which ogniTestoStaNelSuoCampo reports as a failure naming
    // the column, so a newly bound column needs an entry here.
    static const QHash<QString, QVariant> valori = {
        {"pos", 128}, {"num", 1234}, {"ann", 1965}, {"cil", 12000}, {"idgru", 3}, {"asi", 0},
        {"fatannatt", 1}, {"posass", 128}, {"posgru", 128}, {"posasionoasi", 128},
        {"classraggr", 128}, {"penagg", 1500},
        {"pen", penalita}, {"pencla", penalita}, {"pennet", penalita}, {"coeff", 1.08166666666667},
        {"pennette", penalita}, {"pentot", penalita}, {"penclasqu", 87953.3333333333},
        {"pencorr", penalita}, {"fatann", 1.08166666666667}, {"fatgru", 1.33333333333333},
        {"stampafatann", 1.08166666666667}, {"stampafatgru", 1.33333333333333},
        {"con", "Della Valle Castiglioni Giovanni Battista"},
        {"conducente", "Della Valle Castiglioni Giovanni Battista"},
        {"nav", "Bevilacqua Santangelo Maria Antonietta"},
        {"navigatore", "Bevilacqua Santangelo Maria Antonietta"},
        {"equ", "Della Valle Castiglioni Bevilacqua Santangelo"},
        {"vei", "Alfa Romeo Giulietta Sprint Veloce Zagato"},
        {"veicolo", "Alfa Romeo Giulietta Sprint Veloce Zagato"},
        {"nom", "Scuderia Automobilistica Storica Lombarda"},
        {"nomgru", "Raggruppamento 3 - Vetture dal 1946 al 1960"},
        {"stampanomgru", "Raggruppamento 3 - Vetture dal 1946 al 1960"},
        {"classasienonasi", "Class. NON ASI :"}, {"eticclassraggr", "di Raggruppamento :"},
        {"eticfatgru", "Coefficiente Raggruppamento :"}, {"eticfatann", "Coefficiente per Veicolo :"},
        {"nompro", "Prova Speciale 12 - Salita del Passo della Cisa"},
        {"despenagg", "Mancato rispetto dell'orario al controllo di partenza"},
        {"timp", "00:05:30:00"}, {"tpar", "12:34:56:78"}, {"tarr", "12:40:27:15"},
        {"net", "00:05:30:37"}, {"tsca", "00:00:00:37"},
        {"tes", "12345678"}, {"rilda", "Prefettura di Reggio Calabria"}, {"pat", "U1A234567B"},
        {"scapat", "31/12/2030"}, {"tar", "AB 123 CD"}, {"omo", "AZ 123456"},
        {"com", "Reale Mutua Assicurazioni"}, {"pol", "1234567890123"}, {"scapol", "31/12/2030"},
    };
    const QString c = colonna.toLower();
    // Names that extend "net" with a suffix share one long time. The size test lets plain "net"
    // through to its own entry in the table, and "pennet" is unaffected because it only ends that
    // way.
    if (c.startsWith("net") && c.size() > 3) return QStringLiteral("23:59:59:99");
    return valori.value(c);
}

// The texts the printer writes into the labels, at their longest.
QString etichettaLunga(const QString &nome)
{
    // Label names are compared in lower case, and the first match wins. Names not matched here,
    // lblTitolo among them, get the long event name at the end.
    const QString n = nome.toLower();
    if (n == "lbldata") return "01/06/2024 02/06/2024";
    if (n == "lblesc") return Esclusi;
    if (n == "lblclub") return "Automobile Club Storico Bresciano";
    if (n == "lbltipoclas") return "CLASSIFICA RAGGR. : VETTURE DAL 1946 AL 1960 DEL 01/06/2024";
    // lblNomeManifestazione also begins with "lblnom", so it is excluded by name; without that it
    // would receive a test's name instead of the event's.
    if (n.startsWith("lblnom") && n != "lblnomemanifestazione") return "Prova Speciale 12 - Salita del Passo della Cisa";
    if (n.startsWith("lbltem")) return "00:05:30";
    return "Coppa d'Autunno - 12° Trofeo Città di Castelfranco Veneto";
}

// Whether the text, as the page paints it, stands whole inside its box.
bool staNelRiquadro(const report::TestoPosizionato &t)
{
    // The text is measured with the same twip font and alignment flags that belong to its box, so
    // both sizes are in one unit. The half unit of tolerance absorbs the difference between
    // fractional font metrics and a box with whole-number sides.
    const QFontMetricsF fm(report::FontInTwip(t.carattere));
    const QRectF r = fm.boundingRect(QRectF(t.rettangolo), report::FlagTesto(t.allineamento), t.testo);
    return r.width() <= t.rettangolo.width() + 0.5 && r.height() <= t.rettangolo.height() + 0.5;
}

bool cifre(const QString &testo)
{
    // True when the text holds no letter, so "2926,67" and "00:05:30:37" count as figures while
    // "AB 123 CD" does not. An empty text also gives true.
    return std::none_of(testo.cbegin(), testo.cend(), [](QChar c) { return c.isLetter(); });
}

} // namespace

// A slot whose name ends in _data supplies the rows for the slot of the same name, which Qt Test
// then runs once for each row.
class TestStampaReport : public QObject {
    Q_OBJECT
private slots:
    // Follows a whole standing on one sheet: event name and dates in the header, rows in the
    // middle, excluded crews and page number in the footer.
    void classificaConEsclusi()
    {
        AmbienteTest env;
        RegistroReport reg;
        ImpostaManifestazioneCorrente(fixture::manifestazione({{"Nom", "Coppa Primavera"}}));
        // Written out of place order: the printer orders by place.
        rigaClassifica(3, 12, 999999999);
        // Pen, PenNet and Coeff all differ here, so a printed column bound to the wrong field
        // would show up in the comparisons below. In the other rows these values are equal,
        // neutral or unset.
        rigaClassifica(1, 7, 30.5, {{"PenNet", 25.5}, {"PenAgg", 5.0}, {"Coeff", 1.15}});
        // The null year must print as an empty field, not as 0.
        rigaClassifica(4, 31, 999999999, {{"Ann", QVariant()}});
        rigaClassifica(2, 3, 40);

        // The arguments are the report key, a row filter (none here), the title and the
        // excluded-crews text.
        QVERIFY(StampaReport("Classifica", "", "CLASSIFICA ASSOLUTA", Esclusi));
        QCOMPARE(reg.documenti.size(), 1);
        const report::DocumentoReport &doc = reg.ultimo();
        QCOMPARE(doc.nomeLayout, "rptClass");
        QCOMPARE(doc.didascalia, "CLASSIFICA ASSOLUTA");
        QCOMPARE(doc.titolo, "CLASSIFICA ASSOLUTA");
        QCOMPARE(doc.orientamento, report::Orientamento::Verticale);
        QCOMPARE(doc.pagine.size(), 1);
        const report::Pagina &p = doc.pagine.at(0);
        QCOMPARE(p.trova("lblTitolo")->testo, "Coppa Primavera");
        QCOMPARE(p.trova("lblData")->testo, "01/06/2024 02/06/2024");
        QCOMPARE(p.trova("lblTipoClas")->testo, "CLASSIFICA ASSOLUTA");
        QCOMPARE(p.testiDi("txtPos"), (QStringList{"1", "2", "3", "4"}));
        QCOMPARE(p.testiDi("txtNum"), (QStringList{"7", "3", "12", "31"}));
        // Numbers print with a decimal comma and no trailing zeros: 30.5 becomes "30,5" and 40.0
        // becomes "40". The two rows holding 999999999 show the exclusion mark, and their net
        // penalty and coefficient below stay empty.
        QCOMPARE(p.testiDi("txtPenCla"), (QStringList{"30,5", "40", "ESC.", "ESC."}));
        QCOMPARE(p.testiDi("txtPenNet"), (QStringList{"25,5", "40", "", ""}));
        QCOMPARE(p.testiDi("txtCoeff"), (QStringList{"1,15", "1", "", ""}));
        QCOMPARE(p.testiDi("txtAnn"), (QStringList{"1965", "1965", "1965", ""}));
        QCOMPARE(p.testiDi("txtCon").at(0), "Cognome7 Navigatore");
        QCOMPARE(p.testiDi("lblEsc"), QStringList{Esclusi});
        QCOMPARE(p.testiDi("lblPagina"), QStringList{"Pagina 1 di 1"});

        // Each heading stands above its own column; the footer holds the excluded crews above
        // the page number at the foot of the sheet.
        const QRect titoloPen = p.trova("lblPenCla")->rettangolo;
        const QRect campoPen = p.trova("txtPenCla")->rettangolo;
        QCOMPARE(p.trova("lblPenCla")->testo, "PEN.");
        // Page positions are the control's place in the layout plus the sheet margin, so a control
        // set at 1230 is expected at Margine + 1230.
        QCOMPARE(titoloPen.left(), report::Margine + 1230);
        QCOMPARE(campoPen.left(), titoloPen.left());
        QCOMPARE(campoPen.width(), 810);
        QVERIFY(titoloPen.bottom() < campoPen.top());
        QCOMPARE(p.trova("lblEsc")->allineamento, report::Allineamento::Sinistra);
        QVERIFY(p.trova("lblEsc")->rettangolo.bottom() < p.trova("lblPagina")->rettangolo.top());
        QVERIFY(p.trova("lblPagina")->rettangolo.bottom() <= doc.foglio.height() - report::Margine);
        QCOMPARE(p.trova("lblTitolo")->carattere.punti, 20.25);
        QVERIFY(p.trova("lblTitolo")->carattere.corsivo);
        // A successful print shows no message box and leaves no override cursor behind.
        QVERIFY(env.messaggi.boxes.isEmpty());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    // Checks what happens at a page break: which parts repeat, that rows continue in order, and
    // that a tall footer reduces the room left for rows.
    void classificaSuDuePagine()
    {
        AmbienteTest env;
        RegistroReport reg;
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        {
            // The inner block ends the transaction object's life, after the commit, before the
            // report reads the table.
            db::Transazione t;
            // Places run from 1 to 50, crew numbers from 101 to 150 and penalties from 10 to 500,
            // so no row is taken for an excluded one.
            for (int i = 1; i <= 50; ++i) rigaClassifica(i, 100 + i, i * 10);
            t.commit();
        }
        // A long excluded-crews text grows the page footer on every page.
        QStringList esclusi;
        for (int n = 1; n <= 30; ++n) esclusi << QStringLiteral("N. %1 Rilevamenti Mancanti").arg(n);
        const QString testoEsclusi = QStringLiteral("Esclusi : ") + esclusi.join(" - ");

        QVERIFY(StampaReport("Classifica", "", "CLASSIFICA ASI", testoEsclusi));
        const report::DocumentoReport &doc = reg.ultimo();
        QCOMPARE(doc.pagine.size(), 2);
        QStringList posti;
        for (int i = 1; i <= 50; ++i) posti << QString::number(i);
        // reg.testiDi gathers the texts of the latest document across its pages, while p.testiDi
        // looks at one page. Comparing with the full run from 1 to 50 catches a row lost, repeated
        // or moved at the break.
        QCOMPARE(reg.testiDi("txtPos"), posti);
        for (const report::Pagina &p : doc.pagine) {
            QCOMPARE(p.testiDi("lblPagina"),
                     QStringList{QStringLiteral("Pagina %1 di 2").arg(p.numero)});
            // The column headings belong to each page, unlike the event title, which is checked
            // after the loop to stand on the first page only.
            QCOMPARE(p.testiDi("lblPOS"), QStringList{"POS."});
            QCOMPARE(p.trova("lblEsc")->testo, testoEsclusi);
            QVERIFY(p.trova("lblEsc")->rettangolo.height() > 210);
            QVERIFY(p.trova("lblEsc")->rettangolo.bottom() < p.trova("lblPagina")->rettangolo.top());
            // No row runs into the footer.
            for (const report::TestoPosizionato &t : p.testi)
                if (t.banda == "Dettaglio")
                    QVERIFY(t.rettangolo.bottom() < p.trova("lblEsc")->rettangolo.top());
        }
        QVERIFY(doc.pagine.at(0).trova("lblTitolo"));
        // trova returns a null pointer when the page holds no such control, so absence can be
        // tested directly.
        QVERIFY(!doc.pagine.at(1).trova("lblTitolo"));
    }

    void prospettoCoefficienti()
    {
        AmbienteTest env;
        RegistroReport reg;
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        // Crew 2 is written before crew 1 to show that the report orders by number. The stored
        // figures agree with one another: 100 × 3 + 10 = 310 here, and 12.5 × 1 + 0 = 12.5 in the
        // next row.
        fixture::inserisci("ProspCoeff", {{"Num", 2}, {"Equ", "Verdi Neri"}, {"Vei", "Lancia Fulvia"},
                                          {"PenNette", 100.0}, {"Coeff", 3.0}, {"PenAgg", 10.0},
                                          {"PenTot", 310.0}});
        fixture::inserisci("ProspCoeff", {{"Num", 1}, {"Equ", "Rossi Bianchi"}, {"Vei", "Fiat 500"},
                                          {"PenNette", 12.5}, {"Coeff", 1.0}, {"PenAgg", 0.0},
                                          {"PenTot", 12.5}});

        QVERIFY(StampaReport("ProspettoPenCoeff", "", "Altro Titolo", "ignorato"));
        const report::DocumentoReport &doc = reg.ultimo();
        QCOMPARE(doc.nomeLayout, "rptCoeff");
        // The preview keeps its own caption; the header shows the title passed.
        QCOMPARE(doc.didascalia, "Prospetto Penalità e Coefficienti");
        const report::Pagina &p = doc.pagine.at(0);
        QCOMPARE(p.trova("lblTipoClas")->testo, "Altro Titolo");
        QCOMPARE(p.trova("lblTitolo")->testo, "Coppa Test");
        QCOMPARE(p.testiDi("txtNum"), (QStringList{"1", "2"}));
        QCOMPARE(p.testiDi("txtEqu"), (QStringList{"Rossi Bianchi", "Verdi Neri"}));
        QCOMPARE(p.testiDi("txtPenNette"), (QStringList{"12,5", "100"}));
        QCOMPARE(p.testiDi("txtCoeff"), (QStringList{"1", "3"}));
        QCOMPARE(p.testiDi("txtPenAgg"), (QStringList{"0", "10"}));
        QCOMPARE(p.testiDi("txtPenTot"), (QStringList{"12,5", "310"}));
        QCOMPARE(p.trova("lblPenTot")->testo, "TOT.");
        QCOMPARE(p.trova("txtPenTot")->rettangolo.left(), report::Margine + 9645);
        // The layout has the label, but the excluded-crews text passed to the call is not shown in
        // it: the label is present and empty.
        QCOMPARE(p.testiDi("lblEsc"), QStringList{""});
        QCOMPARE(p.testiDi("lblPagina"), QStringList{"Pagina 1 di 1"});
    }

    // Covers which penalties are listed, how equal lines are merged and how the list is ordered.
    // Seven penalties are written, and three lines are expected.
    void penalitaAggiuntive()
    {
        AmbienteTest env;
        RegistroReport reg;
        const qint32 idMan = fixture::manifestazione();
        ImpostaManifestazioneCorrente(idMan);
        // The first name is given to show that it is not printed: the crew column joins the two
        // surnames, "Rossi Bianchi".
        const qint32 e5 = fixture::equipaggio(idMan, {{"Num", 5}, {"Cog", "Rossi"}, {"Nom", "Mario"}, {"CogNav", "Bianchi"}});
        const qint32 e2 = fixture::equipaggio(idMan, {{"Num", 2}, {"Cog", "Verdi"}, {"CogNav", "Neri"}});
        const qint32 e9 = fixture::equipaggio(idMan, {{"Num", 9}, {"Cog", "Gialli"}});
        const qint32 p1 = fixture::prova(idMan, {{"Nom", "Prova 1"}});
        const qint32 p2 = fixture::prova(idMan, {{"Nom", "Prova 2"}});
        // Has the same name as p1 but is a separate test, so equal penalties on both produce two
        // lines that cannot be told apart in print.
        const qint32 p3 = fixture::prova(idMan, {{"Nom", "Prova 1"}});
        const qint32 altra = fixture::manifestazione();
        const qint32 estraneo = fixture::equipaggio(altra, {{"Num", 1}});
        const qint32 provaAltra = fixture::prova(altra);
        // Being an UPDATE, it changes something only if a Rilevamenti row for that crew and test
        // already exists; with none it would do nothing and raise no error.
        auto penalita = [](qint32 equ, qint32 pro, const QVariant &pen, const QVariant &des) {
            db::esegui("UPDATE Rilevamenti SET PenAgg=?, DesPenAgg=? WHERE IDEqu_FK=? AND IDPro_FK=?",
                       {pen, des, equ, pro});
        };
        penalita(e5, p3, 10.0, "Ritardo");
        penalita(e5, p2, 0.0, "Ammonizione");  // a description with no penalty is listed
        penalita(e5, p1, 10.0, "Ritardo");     // the same line as the third test's: printed once
        penalita(e2, p2, 20.0, QVariant());    // a penalty with no description is listed
        penalita(e2, p1, 0.0, "   ");          // neither: not listed
        // Null in both columns counts as nothing to report, just like the zero penalty with a
        // blank description above.
        penalita(e9, p1, QVariant(), QVariant());
        // Belongs to the second event while the first is current, so it must not appear. Its crew
        // number 1 would sort first if it did.
        penalita(estraneo, provaAltra, 50.0, "Altro evento");

        QVERIFY(StampaReport("PenalitàAggiuntive", "", "Penalità Aggiuntive", ""));
        const report::DocumentoReport &doc = reg.ultimo();
        QCOMPARE(doc.nomeLayout, "rptPenalitaAggiuntive");
        QCOMPARE(doc.didascalia, "Penalità Aggiuntive");
        const report::Pagina &p = doc.pagine.at(0);
        QCOMPARE(p.trova("lblTipoClas")->testo, "Penalità Aggiuntive");
        QCOMPARE(p.trova("lblData")->testo, "01/06/2024 02/06/2024");
        // Lines are ordered by crew number and then by test name: crew 5 shows "Prova 1" before
        // "Prova 2" although they were written the other way round.
        QCOMPARE(p.testiDi("txtNum"), (QStringList{"2", "5", "5"}));
        QCOMPARE(p.testiDi("txtEqu"), (QStringList{"Verdi Neri", "Rossi Bianchi", "Rossi Bianchi"}));
        QCOMPARE(p.testiDi("txtNomPro"), (QStringList{"Prova 2", "Prova 1", "Prova 2"}));
        QCOMPARE(p.testiDi("txtPenAgg"), (QStringList{"20", "10", "0"}));
        QCOMPARE(p.testiDi("txtDesPenAgg"), (QStringList{"", "Ritardo", "Ammonizione"}));
        QCOMPARE(p.trova("lblDesPenAgg")->testo, "DESCRIZIONE");
        // Unlike the coefficients report, this layout has no excluded-crews label at all.
        QVERIFY(!p.trova("lblEsc"));

        // With no current event the list is empty, the frame still printed.
        ImpostaManifestazioneCorrente(0);
        QVERIFY(StampaReport("PenalitàAggiuntive", "", "Penalità Aggiuntive", ""));
        QCOMPARE(reg.testiDi("txtNum"), QStringList());
        QCOMPARE(reg.ultimo().pagine.at(0).trova("lblTitolo")->testo, "");
    }

    // Checks a grouped report: one line for each team, followed by that team's crews, with and
    // without a date in the title.
    void classificaSquadre()
    {
        AmbienteTest env;
        RegistroReport reg;
        const qint32 idMan = fixture::manifestazione();
        ImpostaManifestazioneCorrente(idMan);
        const qint32 rossa = fixture::squadra(idMan, "Rossa");
        const qint32 blu = fixture::squadra(idMan, "Blu");
        // Team place, team id and team penalty are repeated on the row of each crew; the report
        // collapses them into a single team line.
        auto riga = [](int pos, qint32 squ, double penSqu, int num, double pen) {
            fixture::inserisci("Classifica", {{"Pos", pos}, {"Squ", squ}, {"PenSqu", penSqu}, {"Num", num},
                                              {"Pen", pen}, {"Con", QStringLiteral("Conducente %1").arg(num)},
                                              {"Nav", QStringLiteral("Navigatore %1").arg(num)},
                                              {"Vei", "Alfa Giulia"}});
        };
        // The team penalty is the sum of its crews' penalties: 999999999 + 10 = 1000000009, above
        // the exclusion mark, so the team prints as "ESCLUSA". For the other team, 10.5 + 20 =
        // 30.5.
        riga(2, blu, 1000000009, 8, 999999999);
        riga(1, rossa, 30.5, 4, 10.5);
        riga(2, blu, 1000000009, 3, 10);
        riga(1, rossa, 30.5, 2, 20);
        riga(3, 999, 5, 6, 5); // its team row is gone: left out by the join

        const QString esclusi = QStringLiteral("Esclusi : N. 8 Rilevamenti Mancanti");
        QVERIFY(StampaClassificaSquadre("05/03/2010", esclusi));
        QCOMPARE(reg.ultimo().didascalia, "Classifica Assoluta Per Squadre del 05/03/2010");
        QCOMPARE(reg.ultimo().pagine.at(0).trova("lblTipoClas")->testo,
                 "Classifica per Squadre del 05/03/2010");

        // Printed again with no date, which drops the "del ..." part from both caption and
        // heading. The checks that follow read this second document, now the latest.
        QVERIFY(StampaClassificaSquadre("", esclusi));
        const report::DocumentoReport &doc = reg.ultimo();
        QCOMPARE(doc.nomeLayout, "rptClassSqu");
        QCOMPARE(doc.didascalia, "Classifica Assoluta Per Squadre");
        const report::Pagina &p = doc.pagine.at(0);
        QCOMPARE(p.trova("lblTitolo")->testo, "Coppa Test");
        QCOMPARE(p.trova("lblTipoClas")->testo, "Classifica per Squadre");
        QCOMPARE(p.testiDi("lblPenClaSqu"), QStringList{"PENALITA'"});
        QCOMPARE(p.testiDi("txtPos"), (QStringList{"1", "2"}));
        QCOMPARE(p.testiDi("txtNom"), (QStringList{"Rossa", "Blu"}));
        QCOMPARE(p.testiDi("txtPenClaSqu"), (QStringList{"30,5", "ESCLUSA"}));
        QCOMPARE(p.testiDi("lblCon"), (QStringList{"CONDUCENTE", "CONDUCENTE"}));
        // Inside a team the crews go by number, not by penalty: crew 2 with 20 comes before crew 4
        // with 10.5.
        QCOMPARE(p.testiDi("txtNum"), (QStringList{"2", "4", "3", "8"}));
        // Exclusion is shown per crew as well: in the excluded team only crew 8 is marked, while
        // crew 3 keeps its 10.
        QCOMPARE(p.testiDi("txtPenCla"), (QStringList{"20", "10,5", "10", "ESC."}));
        QCOMPARE(p.testiDi("txtNav").at(0), "Navigatore 2");
        QCOMPARE(p.testiDi("lblEsc"), QStringList{esclusi});
        QCOMPARE(p.testiDi("lblPagina"), QStringList{"Pagina 1 di 1"});

        // Each team's crews stand under its line and its crew headings, before the next team.
        auto alto = [&p](const QString &controllo, const QString &testo) {
            // Matching on the control as well as the text keeps crew number "2" apart from team
            // place "2". The -1 for a text not found should not arise, since the texts searched
            // for were already compared above.
            for (const report::TestoPosizionato &t : p.testi)
                if (t.controllo == controllo && t.testo == testo) return t.rettangolo.top();
            return -1;
        };
        QVERIFY(alto("txtNom", "Rossa") < alto("txtNum", "2"));
        QVERIFY(alto("txtNum", "4") < alto("txtNom", "Blu"));
        QVERIFY(alto("txtNom", "Blu") < alto("txtNum", "3"));
        QCOMPARE(p.trova("txtNum")->rettangolo.left(), report::Margine + 765);
    }

    // Every key laid out with its longest values: each text stands whole in its box (no line cut
    // by the row, nothing wider than its column), every control lies inside its band, and a
    // figure (a penalty, a time) keeps all its digits.
    void ogniTestoStaNelSuoCampo_data()
    {
        // The team standing is not in the key table and has its own function, so it gets an extra
        // row with an empty key, which the test body uses to choose that function.
        QTest::addColumn<QString>("chiave");
        for (const report::VoceReport &v : report::TabellaReport())
            QTest::newRow(qPrintable(v.chiave)) << v.chiave;
        QTest::newRow("squadre") << QString();
    }
    void ogniTestoStaNelSuoCampo()
    {
        QFETCH(QString, chiave);
        const report::VoceReport voce = chiave.isEmpty() ? report::VoceClassificaSquadre("01/06/2024")
                                                         : *report::VoceDi(chiave);
        report::Layout layout = voce.layout();
        layout.orientamento = voce.orientamento;
        // The labels must hold their long texts before pagination, since the boxes being measured
        // come out of it.
        for (const report::EtichettaVoce &e : voce.etichette)
            layout.impostaEtichetta(e.banda, e.nome, etichettaLunga(e.nome));

        // Grouping columns go in first, because Raggruppa needs them in the rows even if no
        // control shows them.
        QStringList colonne = voce.gruppo;
        for (const report::Banda &b : layout.bande)
            for (const report::Controllo &c : b.controlli) {
                // Checks the design positions before any data is laid out. A control may touch the
                // edge of its band or of the report width, but not pass it.
                QVERIFY2(c.alto >= 0 && c.alto + c.altezza <= b.altezza,
                         qPrintable(b.nome + " " + c.nome + " esce dalla banda"));
                QVERIFY2(c.sinistra >= 0 && c.sinistra + c.larghezza <= layout.larghezza,
                         qPrintable(c.nome + " esce dal report"));
                // For these two kinds of control, testo holds the name of a column rather than a
                // caption.
                if (c.tipo == report::TipoControllo::Campo || c.tipo == report::TipoControllo::Somma)
                    colonne << c.testo;
            }
        // Names and values are paired by index in Riga, so a column that is both grouped on and
        // shown must be listed once.
        colonne.removeDuplicates();
        QVariantList valori;
        for (const QString &c : colonne) {
            QVERIFY2(valoreLungo(c).isValid(), qPrintable("nessun valore per " + c));
            valori << valoreLungo(c);
        }
        // Three identical rows share the same group values, so a grouped layout puts them all in
        // one group.
        const QList<report::Riga> righe(3, report::Riga(colonne, valori));
        const report::DocumentoReport doc = layout.raggruppato()
                                                ? report::Impagina(layout, report::Raggruppa(righe, voce.gruppo))
                                                : report::Impagina(layout, righe);
        QStringList fuori;
        for (const report::Pagina &p : doc.pagine)
            for (const report::TestoPosizionato &t : p.testi) {
                if (t.testo.isEmpty()) continue;
                if (!staNelRiquadro(t))
                    fuori << QStringLiteral("%1 '%2' in %3x%4")
                                 .arg(t.controllo, t.testo)
                                 .arg(t.rettangolo.width())
                                 .arg(t.rettangolo.height());
                // A control named "txt" plus a column name shows that column, so the rest of its
                // name finds the expected value: txtPenCla leads to PenCla.
                if (!t.controllo.startsWith("txt", Qt::CaseInsensitive)) continue;
                const QString atteso = report::TestoValore(valoreLungo(t.controllo.mid(3)));
                // Only figures must match in full, because a number with digits missing reads as
                // another number. A shortened name is not reported here.
                if (cifre(atteso) && t.testo != atteso) fuori << t.controllo + " '" + t.testo + "' accorciato";
            }
        // The identical rows repeat each finding, so duplicates are dropped and the remaining
        // misfits appear together in one failure message.
        fuori.removeDuplicates();
        QVERIFY2(fuori.isEmpty(), qPrintable(fuori.join(QLatin1Char('\n'))));
    }

    // Three points of failure: the table is gone, the filter names a column that does not exist,
    // and the query succeeds but lacks a field the layout binds.
    void erroriMostratiSenzaUscire_data()
    {
        QTest::addColumn<QString>("chiave");
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<QString>("sqlGuasto");
        QTest::addColumn<QString>("descrizione");
        QTest::newRow("tabella mancante") << "Classifica" << "" << "DROP TABLE Classifica"
                                          << "no such table: Classifica";
        QTest::newRow("filtro errato") << "Classifica" << "Inesistente=1" << ""
                                       << "no such column: Inesistente";
        QTest::newRow("campo del layout mancante")
            << "ProspettoPenCoeff" << "" << "ALTER TABLE ProspCoeff DROP COLUMN PenTot"
            << "Errore : 3 --> Campo 'PenTot' non trovato nei dati";
    }
    void erroriMostratiSenzaUscire()
    {
        QFETCH(QString, chiave);
        QFETCH(QString, filtro);
        QFETCH(QString, sqlGuasto);
        QFETCH(QString, descrizione);
        AmbienteTest env;
        RegistroReport reg;
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        // Must run before the statement below, because in the third case that statement drops the
        // PenTot column written here.
        fixture::inserisci("ProspCoeff", {{"Num", 1}, {"PenTot", 1.0}});
        if (!sqlGuasto.isEmpty()) db::esegui(sqlGuasto);

        QVERIFY(!StampaReport(chiave, filtro, "CLASSIFICA ASSOLUTA", ""));
        QVERIFY(reg.documenti.isEmpty());
        QCOMPARE(env.messaggi.boxes.size(), 1);
        const Box &box = env.messaggi.ultimo();
        QCOMPARE(box.icona, Icona::Critico);
        QCOMPARE(box.titolo, "Attenzione");
        // The box text has a fixed shape, "Errore : " then " --> " then the description. Only the
        // row for the missing layout field also fixes the number in between.
        QVERIFY2(box.testo.startsWith("Errore : ") && box.testo.contains(" --> ")
                     && box.testo.contains(descrizione),
                 qPrintable(box.testo));
        // The override cursor must be gone after a failure too, otherwise the application would
        // keep showing it.
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        // The connections stay usable for what the user does next.
        QCOMPARE(fixture::conta("SELECT count(*) FROM Manifestazioni"), 1);
    }

    // An unknown key makes the print return false silently, with no document and no message box,
    // unlike a known key whose print fails.
    void chiaveSconosciuta()
    {
        AmbienteTest env;
        RegistroReport reg;
        // Keys compare exactly: case and accents count.
        QVERIFY(!StampaReport("classifica", "", "", ""));
        QVERIFY(!StampaReport("PenalitaAggiuntive", "", "", ""));
        QVERIFY(reg.documenti.isEmpty());
        QVERIFY(env.messaggi.boxes.isEmpty());
    }
};

TARVO_TEST_MAIN(TestStampaReport)
#include "tst_stampa_report.moc"
