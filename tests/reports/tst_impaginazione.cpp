/*
 * Checks how layouts and rows become printed pages, with positions in twips. The small layout of
 * elenco, or one of the real report layouts, goes with rows or groups into Impagina, and the tests
 * read texts, boxes and lines back from the pages of the DocumentoReport. Groups come from
 * Raggruppa over whole rows or, packed as GruppoCompatto, straight from a query, and both ways are
 * held to the same groups and the same pages. Pages are laid out when asked for, so a page must be
 * kept in a variable while pointers into it are in use.
 */
#include "reports/costruzione_layout.h"
#include "reports/impaginazione.h"
#include "reports/layout_report.h"
#include "reports/misura_testo.h"
#include "shell/db.h"
#include "support/ambiente.h"

#include <QFontMetricsF>
#include <cmath>

using namespace report;

namespace {

// The default height of 250 twips is half the detail band of elenco, which leaves room for a
// second control under the first, as campoCheCresce needs.
Controllo etichetta(const QString &nome, const QString &testo, int sinistra, int alto, int larghezza,
                    int altezza = 250)
{
    return costruzione::Etichetta(nome, testo, sinistra, alto, larghezza, altezza,
                                  costruzione::CarattereCampi(), Allineamento::Sinistra);
}

// A field is a label whose text is the column to read instead of a caption. The control is named
// after the column with "txt" in front, so campo("Num", ...) prints under txtNum; two fields on
// one column therefore need one of them renamed.
Controllo campo(const QString &colonna, int sinistra, int alto, int larghezza, int altezza = 250)
{
    Controllo c = etichetta(QStringLiteral("txt") + colonna, colonna, sinistra, alto, larghezza, altezza);
    c.tipo = TipoControllo::Campo;
    return c;
}

// Bands start without a page break; tests that need one set interruzione on the band afterwards.
Banda banda(TipoBanda tipo, const QString &nome, int altezza, QList<Controllo> controlli = {})
{
    return Banda{tipo, nome, altezza, std::move(controlli), Interruzione::Nessuna};
}

// Each inner list becomes one row, and its values must follow the order of nomi, since names and
// values are paired by position.
QList<Riga> righe(const QStringList &nomi, const QList<QVariantList> &valori)
{
    QList<Riga> out;
    for (const QVariantList &v : valori) out << Riga(nomi, v);
    return out;
}

// Report header 1000, page header 300, detail 500 and page footer 300 twips.
Layout elenco()
{
    // The bands stand at 0 report header, 1 page header, 2 detail and 3 page footer. Tests that
    // add a group insert its header at 2, which moves the detail to 3, and then its footer at 4,
    // just before the page footer. Changing the order here would misplace those insertions.
    Layout l;
    l.nome = QStringLiteral("rptProva");
    l.larghezza = 10000;
    // In a caption %p becomes the page number and %P the page total, so the second page of two
    // prints "Pagina 2 di 2".
    l.bande = {
        banda(TipoBanda::IntestazioneReport, "Intestazione", 1000,
              {etichetta("lblTitolo", "Titolo", 0, 0, 10000)}),
        banda(TipoBanda::IntestazionePagina, "IntestazionePagina", 300,
              {etichetta("lblNum", "NUM.", 0, 0, 600)}),
        banda(TipoBanda::Dettaglio, "Dettaglio", 500, {campo("Num", 0, 0, 600), campo("Des", 700, 0, 3000)}),
        banda(TipoBanda::PiedePagina, "Fondo", 300,
              {etichetta("lblPagina", "Pagina %p di %P", 0, 0, 10000)}),
    };
    return l;
}

// Everything a page prints: each text with its box and type, each rule.
QStringList impronta(const Pagina &p)
{
    // The page number comes first, so equal contents on different pages still differ. Texts and
    // lines keep the order they have on the page, so a change in that order counts as a difference
    // too.
    QStringList out{QString::number(p.numero)};
    for (const TestoPosizionato &t : p.testi) {
        const QRect &r = t.rettangolo;
        out << QStringLiteral("%1/%2=%3@%4,%5,%6,%7 %8 %9%10%11 %12")
                   .arg(t.banda, t.controllo, t.testo)
                   .arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height())
                   .arg(t.carattere.famiglia).arg(t.carattere.punti)
                   .arg(t.carattere.grassetto ? "b" : "").arg(t.carattere.corsivo ? "i" : "")
                   .arg(int(t.allineamento));
    }
    for (const LineaPosizionata &l : p.linee)
        out << QStringLiteral("%1:%2,%3-%4,%5").arg(l.banda).arg(l.linea.x1()).arg(l.linea.y1())
                   .arg(l.linea.x2()).arg(l.linea.y2());
    return out;
}

} // namespace

class TestImpaginazione : public QObject {
    Q_OBJECT
private slots:
    void etichettePerBandaENome_data()
    {
        QTest::addColumn<QString>("banda");
        QTest::addColumn<QString>("controllo");
        QTest::addColumn<int>("errore"); // 0 = written
        QTest::newRow("stesso caso") << "Intestazione" << "lblTitolo" << 0;
        QTest::newRow("caso diverso") << "INTESTAZIONE" << "lbltitolo" << 0;
        QTest::newRow("banda mancante") << "Fondo2" << "lblTitolo" << ErroreReport::BandaMancante;
        QTest::newRow("controllo mancante") << "Intestazione" << "lblData" << ErroreReport::ControlloMancante;
        // txtNum is in the band, but as a field. Setting a caption must refuse it just like a
        // missing control, or the column name it reads would be overwritten.
        QTest::newRow("un campo non e' un'etichetta") << "Dettaglio" << "txtNum" << ErroreReport::ControlloMancante;
    }
    void etichettePerBandaENome()
    {
        QFETCH(QString, banda);
        QFETCH(QString, controllo);
        QFETCH(int, errore);
        Layout l = elenco();
        try {
            // Both ways out are checked against errore: a call that returns reaches the comparison
            // with 0 and so fails on the rows that expect an error, while a thrown error must
            // carry the expected number and name the band or control asked for.
            l.impostaEtichetta(banda, controllo, "Coppa");
            QCOMPARE(errore, 0);
            const DocumentoReport doc = Impagina(l, QList<Riga>{});
            QCOMPARE(doc.pagine.at(0).trova("lblTitolo")->testo, "Coppa");
        } catch (const ErroreReport &e) {
            QCOMPARE(e.numero(), errore);
            QVERIFY(e.descrizione().contains(controllo) || e.descrizione().contains(banda));
        }
    }

    void pagineConIntestazioniEPiede()
    {
        AmbienteTest env(false);
        QList<QVariantList> valori;
        for (int i = 1; i <= 40; ++i) valori << QVariantList{i, i == 3 ? "50%P" : "x"};
        const DocumentoReport doc = Impagina(elenco(), righe({"Num", "Des"}, valori));

        // Body of a page: 16838 - 2 * 567 - 300 (footer) = 15404 twips; the first page also
        // holds the report header, so 28 rows fit there and the other 12 go to the second.
        QCOMPARE(doc.foglio, QSize(11906, 16838));
        QCOMPARE(doc.pagine.size(), 2);
        const Pagina &p1 = doc.pagine.at(0);
        const Pagina &p2 = doc.pagine.at(1);
        QVERIFY(p1.trova("lblTitolo"));
        QVERIFY(!p2.trova("lblTitolo"));
        QCOMPARE(p1.testiDi("lblNum"), QStringList{"NUM."});
        QCOMPARE(p2.testiDi("lblNum"), QStringList{"NUM."});
        // On the first page 15404 - 1000 - 300 leaves 14104 twips, and 14104 / 500 gives 28 whole
        // rows. The second page has no report header and would hold 30, so the remaining 12 need
        // no third page.
        QCOMPARE(p1.testiDi("txtNum").size(), 28);
        QCOMPARE(p1.testiDi("txtNum").constFirst(), "1");
        QCOMPARE(p2.testiDi("txtNum").constFirst(), "29");
        QCOMPARE(p2.testiDi("txtNum").constLast(), "40");
        // On the first page the page header stands under the report header, at 1567. On the next
        // page it moves up to the margin at 567, and the rows start right below it.
        QCOMPARE(p1.trova("lblNum")->rettangolo.top(), 567 + 1000);
        QCOMPARE(p2.trova("lblNum")->rettangolo.top(), 567);
        QCOMPARE(p2.trova("txtNum")->rettangolo.top(), 567 + 300);
        QCOMPARE(p1.testiDi("lblPagina"), QStringList{"Pagina 1 di 2"});
        QCOMPARE(p2.testiDi("lblPagina"), QStringList{"Pagina 2 di 2"});
        // The footer keeps its place at the bottom of the sheet, 16838 - 567 - 300 = 15971,
        // although the 12 rows end far above it.
        QCOMPARE(p2.trova("lblPagina")->rettangolo.top(), 16838 - 567 - 300);
        // Only the captions of labels take the page numbers, never a printed value.
        QCOMPARE(p1.testiDi("txtDes").at(2), "50%P");
    }

    void vuotoStampaLeIntestazioni()
    {
        AmbienteTest env(false);
        const DocumentoReport doc = Impagina(elenco(), QList<Riga>{});
        // No rows still means one page, so the total is 1 and only the detail band is absent.
        QCOMPARE(doc.pagine.size(), 1);
        QCOMPARE(doc.pagine.at(0).testiDi("lblPagina"), QStringList{"Pagina 1 di 1"});
        QVERIFY(doc.pagine.at(0).testiDi("txtNum").isEmpty());
    }

    void campoCheCresce()
    {
        AmbienteTest env(false);
        Layout l = elenco();
        Banda &det = l.banda("Dettaglio");
        // Des is the second control of the detail band. Narrowed to 1100 twips and allowed to
        // grow, it has to wrap the long text below and not shrink or cut it.
        det.controlli[1].cresce = true;
        det.controlli[1].larghezza = 1100;
        // Sotto starts at 300, below the drawn bottom of Des at 250, so growth of Des has to push
        // it down.
        det.controlli << campo("Sotto", 700, 300, 1000, 150);
        Controllo regola;
        regola.tipo = TipoControllo::Linea;
        regola.sinistra = 650;
        // The rule is as tall as the band, so it must stretch with it; otherwise the column rule
        // would show a gap between a grown row and the next one.
        regola.altezza = 500;
        det.controlli << regola;
        const QString lungo = QStringLiteral("una descrizione lunga che su mille twip va a capo piu' volte");
        const DocumentoReport doc =
            Impagina(l, righe({"Num", "Des", "Sotto"}, {{1, lungo, "a"}, {2, "breve", "b"}}));
        const Pagina &p = doc.pagine.at(0);
        // The first detail row starts at 1867: margin 567, report header 1000 and page header 300.
        const int inizio = 567 + 1000 + 300;
        const QRect des = p.trova("txtDes")->rettangolo;
        QCOMPARE(des.top(), inizio);
        QVERIFY2(des.height() > 500, qPrintable(QString::number(des.height())));
        // The growth is measured from the printed box and not fixed in advance, because the number
        // of wrapped lines depends on the font metrics. The positions below are all derived from
        // it.
        const int crescita = des.height() - 250;
        QCOMPARE(p.trova("txtSotto")->rettangolo.top(), inizio + 300 + crescita);
        // The band grew by as much, its column rule with it, and the next row follows it.
        QCOMPARE(p.linee.at(0).linea, QLine(567 + 650, inizio, 567 + 650, inizio + 500 + crescita));
        QCOMPARE(p.testiDi("txtNum"), (QStringList{"1", "2"}));
        const int secondo = inizio + 500 + crescita;
        // Both rows print a control called txtNum, so the second one is found by its text as well
        // as its name.
        const auto secondaRiga = std::find_if(p.testi.begin(), p.testi.end(), [](const auto &t) {
            return t.controllo == "txtNum" && t.testo == "2";
        });
        QCOMPARE(secondaRiga->rettangolo, QRect(567, secondo, 600, 250));
        // The second row is short, so its band is back to 500 twips: growth belongs to one printed
        // band and must not carry over into the layout or the next row.
        QCOMPARE(p.linee.at(1).linea, QLine(567 + 650, secondo, 567 + 650, secondo + 500));
    }

    // A text wider than a field that does not grow: figures keep every digit in a smaller type
    // on their neighbours' line; words shrink a little, else keep the whole lines the field
    // holds and end with an ellipsis.
    void testoAdattatoAlCampo_data()
    {
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<int>("altezza");
        QTest::addColumn<QString>("testo"); // what prints; "~" + start: an ellipsis ends it
        QTest::addColumn<int>("righe");
        QTest::addColumn<bool>("ridotto"); // in a smaller type
        const QString nome =
            QStringLiteral("Della Valle Castiglioni Giovanni Battista - Bevilacqua Santangelo Maria");
        // The field is tall enough for two lines, yet the number has to stay on one, because a
        // figure broken over two lines could be read as two values.
        QTest::newRow("penalita'") << QVariant(2926.66666666667) << 500 << "2926,66666666667" << 1 << true;
        // A time arrives as text but is treated like a number: all its digits print in a smaller
        // type, with no ellipsis.
        QTest::newRow("tempo") << QVariant("123:59:59:99") << 250 << "123:59:59:99" << 1 << true;
        QTest::newRow("nome un po' lungo") << QVariant("Castiglioni Ugo") << 250
                                           << "Castiglioni Ugo" << 1 << true;
        // This name is too long for a slight reduction, so it keeps the normal type and loses its
        // end. With height 250 one line remains, with 500 two.
        QTest::newRow("nome lungo, una riga") << QVariant(nome) << 250 << "~Della" << 1 << false;
        QTest::newRow("nome lungo, due righe") << QVariant(nome) << 500 << "~Della Valle" << 2 << false;
        QTest::newRow("sta nel campo") << QVariant("Rossi") << 250 << "Rossi" << 1 << false;
    }
    void testoAdattatoAlCampo()
    {
        QFETCH(QVariant, valore);
        QFETCH(int, altezza);
        QFETCH(QString, testo);
        QFETCH(int, righe);
        QFETCH(bool, ridotto);
        AmbienteTest env(false);
        Layout l = elenco();
        Banda &det = l.banda("Dettaglio");
        det.controlli[1].larghezza = 1100;
        det.controlli[1].altezza = altezza;
        // The leading :: is needed because the fetched variable righe hides the helper function of
        // the same name.
        const DocumentoReport doc = Impagina(l, ::righe({"Num", "Des"}, {{1, valore}}));
        const Pagina pagina = doc.pagine.at(0); // laid out on demand: keep it while its texts are read
        const TestoPosizionato *t = pagina.trova("txtDes");
        const TestoPosizionato *vicino = pagina.trova("txtNum");
        if (testo.startsWith('~')) {
            // The mark "~" is dropped before comparing. Only the start and the final ellipsis are
            // fixed, since the exact cut depends on the font metrics.
            QVERIFY2(t->testo.startsWith(testo.mid(1)) && t->testo.endsWith(QChar(0x2026)),
                     qPrintable(t->testo));
            // Whole words before the ellipsis: every line but the last ends where a word ends.
            for (const QString &riga : t->testo.split('\n').mid(0, t->testo.count('\n')))
                QVERIFY2(valore.toString().contains(riga + ' '), qPrintable(riga));
        } else {
            QCOMPARE(t->testo, testo);
        }
        QCOMPARE(t->testo.count('\n') + 1, righe);
        // The neighbour prints a plain "1", which fits, so its type size serves as the normal one
        // to compare with.
        QCOMPARE(t->carattere.punti < vicino->carattere.punti, ridotto);
        QVERIFY(StaNelRiquadro(t->carattere, t->rettangolo.width(), t->rettangolo.height(), t->testo));
        // The smaller type stands on the same line as the type of its neighbour.
        const double base = QFontMetricsF(FontInTwip(t->carattere)).ascent() + t->rettangolo.top();
        const double baseVicino = QFontMetricsF(FontInTwip(vicino->carattere)).ascent() + vicino->rettangolo.top();
        QVERIFY2(qAbs(base - baseVicino) <= 1, qPrintable(QStringLiteral("%1 %2").arg(base).arg(baseVicino)));
    }

    // The event's name heads every report whole, however long: wrapped under the title's type,
    // with the date and the report's kind below it, not over it.
    void nomeManifestazioneIntero_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("nome");
        const QString lungo = QStringLiteral("Coppa delle Alpi Storiche \u2013 Memorial Giovanni Battista Rinaldi Pellegrini");
        const QString lunghissimo = QStringLiteral("Coppa delle Alpi Storiche e delle Dolomiti \u2013 Memorial Giovanni "
                                                   "Battista Rinaldi Pellegrini \u2013 Trofeo Citt\u00E0 di Bassano del Grappa "
                                                   "e della Provincia di Vicenza 2026");
        // Sixty W in a row offer no space to wrap at, so this name cannot be fitted by breaking
        // lines between words.
        const QString parolaLunga = QStringLiteral("Coppa ") + QString(60, 'W');
        const QList<QPair<const char *, Layout (*)()>> layout{
            {"rptClass", rptClass},     {"rptClassSqu", rptClassSqu}, {"rptLista", rptLista},
            {"rptClassProva", rptClassProva}, {"rptSchede", rptSchede}};
        // Five layouts with four names each give twenty rows. The layouts are kept as functions,
        // so each test row builds a fresh one and can change its captions freely.
        for (const auto &[nomeLayout, crea] : layout) {
            QTest::newRow(QByteArray(nomeLayout) + ", 73 characters") << nomeLayout << lungo;
            QTest::newRow(QByteArray(nomeLayout) + ", three lines") << nomeLayout << lunghissimo;
            QTest::newRow(QByteArray(nomeLayout) + ", a word wider than the page") << nomeLayout << parolaLunga;
            QTest::newRow(QByteArray(nomeLayout) + ", short") << nomeLayout << QStringLiteral("Coppa Primavera");
        }
    }
    void nomeManifestazioneIntero()
    {
        QFETCH(QString, layout);
        QFETCH(QString, nome);
        AmbienteTest env(false);
        const QMap<QString, Layout (*)()> crea{{"rptClass", rptClass}, {"rptClassSqu", rptClassSqu},
                                               {"rptLista", rptLista}, {"rptClassProva", rptClassProva},
                                               {"rptSchede", rptSchede}};
        Layout l = crea.value(layout)();
        // The band holding the title is searched for, not named, so the test does not depend on
        // what each layout calls it. If several bands held a lblTitolo, the last would be taken.
        QString bandaTitolo;
        for (const Banda &b : l.bande)
            for (const Controllo &c : b.controlli)
                if (c.nome == "lblTitolo") bandaTitolo = b.nome;
        QVERIFY(!bandaTitolo.isEmpty());
        l.impostaEtichetta(bandaTitolo, "lblTitolo", nome);
        l.impostaEtichetta(bandaTitolo, "lblData", "01/06/2026 - 02/06/2026");
        const DocumentoReport doc = Impagina(l, QList<Riga>{});
        QVERIFY(!doc.pagine.isEmpty());
        const Pagina p = doc.pagine.at(0);
        const TestoPosizionato *titolo = p.trova("lblTitolo");
        const TestoPosizionato *data = p.trova("lblData");
        // The report kind may be absent, so this pointer can be null and is checked before use,
        // while title and date are required.
        const TestoPosizionato *tipo = p.trova("lblTipoClas");
        QVERIFY(titolo && data);
        // Every word of the name, in its order, broken only where the page wraps it.
        QCOMPARE(titolo->testo.simplified(), nome.simplified());
        QVERIFY(!titolo->testo.contains(QChar(0x2026)));
        QVERIFY2(StaNelRiquadro(titolo->carattere, titolo->rettangolo.width(), titolo->rettangolo.height(),
                                titolo->testo),
                 qPrintable(titolo->testo));
        // QRect::bottom is top + height - 1, so boxes that just touch still pass: one at 100 with
        // height 50 ends at 149, and the next may start at 150.
        QVERIFY(titolo->rettangolo.bottom() < data->rettangolo.top());
        if (tipo) QVERIFY(data->rettangolo.bottom() < tipo->rettangolo.top());
        // A short name keeps the header as it was drawn.
        if (nome == QStringLiteral("Coppa Primavera")) {
            // The fitting of long names must not touch names that already fit: the title keeps its
            // full type size, and the date stays 510 twips below the top of the title.
            QCOMPARE(titolo->carattere.punti, costruzione::CarattereTitolo().punti);
            QCOMPARE(data->rettangolo.top(), titolo->rettangolo.top() + 510);
        }
    }

    void gruppiConSommaEInterruzione()
    {
        AmbienteTest env(false);
        Layout l = elenco();
        l.bande.insert(2, banda(TipoBanda::IntestazioneGruppo, "Gruppo", 300, {campo("Squ", 0, 0, 2000)}));
        Banda piede = banda(TipoBanda::PiedeGruppo, "PiedeGruppo", 300, {campo("Pen", 0, 0, 1000)});
        // The control still reads column Pen, but as a sum over the rows of its group. The new
        // name sets the total apart from a field that prints the value of a row.
        piede.controlli[0].tipo = TipoControllo::Somma;
        piede.controlli[0].nome = "sumPen";
        piede.interruzione = Interruzione::Dopo;
        l.bande.insert(4, piede);

        // Rows of one combination that do not stand together still make one group.
        const QList<Riga> dati = righe({"Squ", "Num", "Des", "Pen"}, {{"Rossa", 1, "a", 10.5},
                                                                      {"Blu", 2, "b", 3.0},
                                                                      {"Rossa", 3, "c", 20.0}});
        // The key is given as "squ" while the column is Squ, so names are matched without regard
        // to case.
        const QList<Gruppo> gruppi = Raggruppa(dati, {"squ"});
        QCOMPARE(gruppi.size(), 2);
        const DocumentoReport doc = Impagina(l, gruppi);
        QCOMPARE(doc.pagine.size(), 2); // a break after the last group opens no empty page
        QCOMPARE(doc.pagine.at(0).testiDi("txtSqu"), QStringList{"Rossa"});
        // Rows 1 and 3 meet on the first page although row 2 stands between them in the data.
        // Groups follow the first appearance of their key, and rows keep their order inside the
        // group.
        QCOMPARE(doc.pagine.at(0).testiDi("txtNum"), (QStringList{"1", "3"}));
        // 10.5 + 20.0 gives 30.5, printed with a decimal comma. The total of the other group
        // starts from zero again and prints "3", without decimals.
        QCOMPARE(doc.pagine.at(0).testiDi("sumPen"), QStringList{"30,5"});
        QCOMPARE(doc.pagine.at(1).testiDi("txtSqu"), QStringList{"Blu"});
        QCOMPARE(doc.pagine.at(1).testiDi("sumPen"), QStringList{"3"});
        QCOMPARE(doc.pagine.at(1).testiDi("lblPagina"), QStringList{"Pagina 2 di 2"});
    }

    // Pages are laid out when asked for, each from where the count found it begins: in any
    // order, alone or in sequence, a page is the same, page numbers and page total included,
    // across grown bands, breaks before and after, and a band taller than a page.
    void pagineARichiesta()
    {
        AmbienteTest env(false);
        Layout l = elenco();
        l.bande.insert(2, banda(TipoBanda::IntestazioneGruppo, "Gruppo", 300, {campo("Squ", 0, 0, 2000)}));
        // The break before each group header sends every group to a new page, the opposite side
        // from the break after the footer in gruppiConSommaEInterruzione.
        l.bande[2].interruzione = Interruzione::Prima;
        // Inserting into the band list can move its elements, so this reference is taken after the
        // first insertion and must not be used after the second one below.
        Banda &det = l.banda("Dettaglio");
        det.controlli[1].cresce = true;
        det.controlli[1].larghezza = 800;
        Banda piede = banda(TipoBanda::PiedeGruppo, "PiedeGruppo", 300, {campo("Pen", 0, 0, 1000)});
        piede.controlli[0].tipo = TipoControllo::Somma;
        piede.controlli[0].nome = "sumPen";
        l.bande.insert(4, piede);
        QList<QVariantList> valori;
        // Integer division by 40 makes three groups, S0 for rows 0 to 39, S1 up to 79 and S2 up to
        // 119. Every seventh row gets a word of 40 letters, so grown and plain bands alternate.
        for (int i = 0; i < 120; ++i)
            valori << QVariantList{QStringLiteral("S%1").arg(i / 40), i,
                                   QString(i % 7 == 0 ? 40 : 4, u'x') + QStringLiteral(" y z"), i * 1.5};
        // The 4000 letters become 2000 one-letter words, which can wrap anywhere in the 800 twip
        // field. Row 50 lies in the middle of S1, so the oversized band has ordinary rows before
        // and after it.
        valori[50][2] = QString(4000, u'w').replace(QStringLiteral("ww"), QStringLiteral("w "));
        const DocumentoReport doc = Impagina(l, Raggruppa(righe({"Squ", "Num", "Des", "Pen"}, valori), {"Squ"}));

        // This local lambda hides the function of the same name and records a shorter print of the
        // page, without fonts or widths.
        auto impronta = [](const Pagina &p) {
            QStringList out{QString::number(p.numero)};
            for (const TestoPosizionato &t : p.testi)
                out << QStringLiteral("%1=%2@%3,%4,%5").arg(t.controllo, t.testo).arg(t.rettangolo.top())
                           .arg(t.rettangolo.left()).arg(t.rettangolo.height());
            for (const LineaPosizionata &r : p.linee) out << QStringLiteral("%1").arg(r.linea.y2());
            return out.join(u'|');
        };
        QStringList inOrdine;
        for (const Pagina &p : doc.pagine) inOrdine << impronta(p);
        QVERIFY(doc.pagine.size() > 4);
        QCOMPARE(inOrdine.size(), doc.pagine.size());
        // The first pass read the pages forwards; reading them backwards shows that a page does
        // not depend on the one laid out before it.
        for (qsizetype i = doc.pagine.size() - 1; i >= 0; --i) QCOMPARE(impronta(doc.pagine.at(i)), inOrdine.at(i));
        const QString totale = QString::number(doc.pagine.size());
        QStringList numeri, tutti;
        for (const Pagina &p : doc.pagine) {
            numeri << p.testiDi("lblPagina");
            tutti << p.testiDi("txtNum");
        }
        QCOMPARE(numeri.constFirst(), "Pagina 1 di " + totale);
        QCOMPARE(numeri.constLast(), "Pagina " + totale + " di " + totale);
        QCOMPARE(numeri.size(), doc.pagine.size());
        // Every row printed once, in order; each group opens its own page.
        QCOMPARE(tutti.size(), 120);
        QCOMPARE(tutti.constLast(), "119");
        // The group header prints only where the group begins. If the last page merely continues
        // S2 it holds no txtSqu, and the default value lets that case pass.
        QCOMPARE(doc.pagine.constLast().testiDi("txtSqu").value(0, "S2"), "S2");
        QStringList gruppi;
        for (const Pagina &p : doc.pagine)
            if (!p.testiDi("txtSqu").isEmpty()) gruppi << p.testiDi("txtSqu");
        QCOMPARE(gruppi, (QStringList{"S0", "S1", "S2"}));
    }

    // Every path that groups rows holds one notion of the same key: read in place (texts compared
    // where they stand) and read whole, rows of a key scattered or together make the same groups.
    // Null and the empty text stay apart, so do 1, 1.0, '1' and bytes; 0 and -0 print alike and
    // group together.
    void stessaChiaveInOgniLettura_data()
    {
        QTest::addColumn<QString>("valori"); // key, row
        QTest::addColumn<QStringList>("gruppi");
        QTest::newRow("null e vuoto") << "(NULL, 1), ('', 2), (NULL, 3), ('', 4)" << QStringList{"1 3", "2 4"};
        // The X'31' value is the byte of the character 1, so four keys that look alike differ only
        // in type. Rows 1 and 5 share the integer, 3 and 6 the text, while 1.0 and the bytes stand
        // alone.
        QTest::newRow("numeri e testi") << "(1, 1), (1.0, 2), ('1', 3), (X'31', 4), (1, 5), ('1', 6)"
                                        << QStringList{"1 5", "2", "3 6", "4"};
        // The two signs of a real zero share a group, rows 1, 2 and 4, but the integer 0 in row 3
        // remains apart because its type differs.
        QTest::newRow("zero e meno zero") << "(0.0, 1), (-0.0, 2), (0, 3), (-0.0, 4)" << QStringList{"1 2 4", "3"};
        QTest::newRow("maiuscole e accenti") << "('a', 1), ('A', 2), ('\u00e8', 3), ('a', 4), ('\u00e8', 5)"
                                             << QStringList{"1 4", "2", "3 5"};
    }
    void stessaChiaveInOgniLettura()
    {
        QFETCH(QString, valori);
        QFETCH(QStringList, gruppi);
        AmbienteTest env;
        const QString sql = "SELECT column1 AS K, column2 AS R FROM (VALUES " + valori + ")";
        // Writes a group as the row numbers it holds, so "1 3" tells both which rows met under one
        // key and in what order.
        const auto righeDi = [](const QList<Riga> &figli) {
            QStringList r;
            for (const Riga &f : figli) r << f.valore("R")->toString();
            return r.join(' ');
        };
        db::LetturaDiretta inPosto(sql);
        QStringList letti;
        for (const GruppoCompatto &g : GruppiDaQuery(inPosto, {"K"}, {"R"})) letti << righeDi(g.spacchetta());
        QCOMPARE(letti, gruppi);
        // The same SQL is opened again, so that the second path also begins at the first row.
        db::LetturaDiretta intere(sql);
        letti.clear();
        for (const Gruppo &g : Raggruppa(RigheDaQuery(intere, {}), {"K"})) letti << righeDi(g.figli);
        QCOMPARE(letti, gruppi);
    }

    // A grouped report read from its query keeps in each child only the columns it prints from
    // rows; the groups are those Raggruppa makes.
    void gruppiDallaQuery()
    {
        AmbienteTest env;
        db::LetturaDiretta q("SELECT 'Rossa' AS Squ, 1 AS Num, 'a' AS Des, 10.5 AS Pen, 'x' AS Altro "
                                 "UNION ALL SELECT 'Blu', 2, 'b', 3.0, 'y' UNION ALL SELECT 'Rossa', 3, 'c', 20.0, 'z'");
        // "Manca" is not a column of the query: here it is left out without an error, and the
        // names that remain take the spelling of the query, Pen and not pen.
        const QList<GruppoCompatto> gruppi = GruppiDaQuery(q, {"squ"}, {"Num", "pen", "Manca"});
        QCOMPARE(gruppi.size(), 2);
        // The parent holds the key column alone. Altro was requested neither as key nor as child
        // column, so it is found nowhere.
        QCOMPARE(gruppi.at(0).genitore.valori(), QVariantList{"Rossa"});
        const QList<Riga> rossa = gruppi.at(0).spacchetta(), blu = gruppi.at(1).spacchetta();
        QCOMPARE(rossa.size(), 2);
        QCOMPARE(rossa.at(1).nomi(), (QStringList{"Num", "Pen"}));
        QCOMPARE(rossa.at(1).valori(), (QVariantList{qint64(3), 20.0}));
        QCOMPARE(blu.at(0).valori(), (QVariantList{qint64(2), 3.0}));
        QVERIFY(!blu.at(0).valore("Altro"));
        // Packed values come back with their types, Null included.
        GruppoCompatto g;
        // The names have to be set before the rows are read back, and each aggiungi gives its
        // values in that same order.
        g.nomiFigli = {"A", "B", "C"};
        g.aggiungi({QVariant(), QStringLiteral("x"), 1.5});
        QCOMPARE(g.spacchetta().at(0).valori(), (QVariantList{QVariant(), "x", 1.5}));
        QVERIFY(g.spacchetta().at(0).valori().at(0).isNull());
    }

    // Packed children hold their values once, shared among rows; each row gets back exactly the
    // value it gave, type and Null included, however alike two values look or compare.
    void valoriCompattiTornanoUguali_data()
    {
        QTest::addColumn<QVariantList>("valori");
        QTest::addColumn<int>("distinti");
        QTest::newRow("zero e meno zero") << QVariantList{0.0, -0.0, 0.0} << 2;
        // The first and last values are both a 64-bit 1 and share one entry. The double, the text,
        // the int and the bool each need their own, which makes 5 for six values.
        QTest::newRow("stesso numero, tipi diversi")
            << QVariantList{qint64(1), 1.0, QStringLiteral("1"), 1, true, qint64(1)} << 5;
        // An empty text and a null text count as two values, and a null double differs from an
        // untyped null. Only the untyped null and the empty text occur twice, so seven values
        // leave 5.
        QTest::newRow("null e vuoti")
            << QVariantList{QVariant(), QStringLiteral(""), QString(), QVariant(QMetaType(QMetaType::Double)),
                            QByteArray(""), QVariant(), QStringLiteral("")}
            << 5;
        QTest::newRow("testo e byte") << QVariantList{QByteArray("a"), QStringLiteral("a"), QByteArray("a")} << 2;
        QTest::newRow("ripetuti") << QVariantList{QStringLiteral("Prova 1"), 2.5, QStringLiteral("Prova 1"), 2.5} << 2;
    }
    void valoriCompattiTornanoUguali()
    {
        QFETCH(QVariantList, valori);
        QFETCH(int, distinti);
        GruppoCompatto g;
        g.nomiFigli = {"V"};
        for (const QVariant &v : valori) g.aggiungi({v});
        // The group's store must hold each distinct value once. A larger number means equal values
        // were not shared, a smaller one that different values were merged.
        QCOMPARE(g.valori->size(), distinti);
        const QList<Riga> figli = g.spacchetta();
        QCOMPARE(figli.size(), valori.size());
        for (qsizetype i = 0; i < valori.size(); ++i) {
            const QVariant &atteso = valori.at(i), &letto = figli.at(i).valori().at(0);
            QCOMPARE(letto.typeId(), atteso.typeId());
            QCOMPARE(letto.isNull(), atteso.isNull());
            QCOMPARE(TestoValore(letto), TestoValore(atteso));
            // 0.0 == -0.0 is true, so the plain comparison below would miss a lost sign; signbit
            // tells them apart.
            if (atteso.typeId() == QMetaType::Double && !atteso.isNull())
                QCOMPARE(std::signbit(letto.toDouble()), std::signbit(atteso.toDouble()));
            // A null QString equals an empty one, so this difference too has to be checked on its
            // own.
            if (atteso.typeId() == QMetaType::QString)
                QCOMPARE(letto.toString().isNull(), atteso.toString().isNull());
            QCOMPARE(letto, atteso);
        }
    }

    // Rows read in stored order are taken only while the order columns confirm the report's
    // order (equal keys keep the stored order); then they are the groups the sorted read makes.
    void gruppiInOrdineScritto_data()
    {
        QTest::addColumn<QString>("righe"); // Num, IDPro, Des
        QTest::addColumn<bool>("inOrdine");
        QTest::newRow("in ordine") << "(1, 1, 'a'), (1, 2, 'b'), (2, 1, 'c')" << true;
        // The first two rows tie on Num and IDPro. They are accepted with 'b' before 'a', since
        // Des is not an order column.
        QTest::newRow("pari nell'ordine scritto") << "(1, 1, 'b'), (1, 1, 'a'), (2, 0, 'c')" << true;
        QTest::newRow("numero che scende") << "(2, 1, 'a'), (1, 2, 'b')" << false;
        QTest::newRow("prova che scende") << "(1, 2, 'a'), (1, 1, 'b')" << false;
        // Only the last row breaks the order, after two good ones. The result is still refused as
        // a whole, with no groups returned for the part already read.
        QTest::newRow("fuori ordine in fondo") << "(1, 1, 'a'), (3, 1, 'b'), (2, 9, 'c')" << false;
        QTest::newRow("numero nullo") << "(NULL, 1, 'a'), (1, 1, 'b')" << false;
        // 1.0 before 1 is not out of order as a number, but a real value cannot confirm the order,
        // so the read is refused; nulls and texts are treated alike.
        QTest::newRow("numero reale") << "(1.0, 1, 'a'), (1, 2, 'b')" << false;
        QTest::newRow("numero testo") << "(1, 1, 'a'), ('2', 1, 'b')" << false;
    }
    void gruppiInOrdineScritto()
    {
        QFETCH(QString, righe);
        QFETCH(bool, inOrdine);
        AmbienteTest env;
        const QString sql = "SELECT column1 AS Num, column2 AS IDPro, column3 AS Des FROM (VALUES " + righe + ")";
        db::LetturaDiretta scritte(sql);
        // The columns are passed as group key, child columns and, last, the order to confirm. An
        // empty result tells the caller that the rows must be read another way.
        const auto gruppi = GruppiSeInOrdine(scritte, {"Num"}, {"IDPro", "Des"}, {"Num", "IDPro"});
        QCOMPARE(gruppi.has_value(), inOrdine);
        // A refused read holds no value, so the checks below, which look into it, must not run.
        if (!inOrdine) return;
        db::LetturaDiretta dinuovo(sql);
        const QList<GruppoCompatto> attesi = GruppiDaQuery(dinuovo, {"Num"}, {"IDPro", "Des"});
        // The sizes are compared first because a failed QCOMPARE leaves the test, which keeps the
        // indexes in the loop within both lists.
        QCOMPARE(gruppi->size(), attesi.size());
        for (qsizetype g = 0; g < attesi.size(); ++g) {
            QCOMPARE(gruppi->at(g).genitore.valori(), attesi.at(g).genitore.valori());
            QStringList letti, voluti;
            for (const Riga &r : gruppi->at(g).spacchetta()) letti << r.valore("Des")->toString();
            for (const Riga &r : attesi.at(g).spacchetta()) voluti << r.valore("Des")->toString();
            QCOMPARE(letti, voluti);
        }
    }

    // Packed groups print the very pages their rows print: texts, boxes, types and rules. Texts
    // repeat across rows and controls (each is fitted once per control that shows it), a
    // growing text gets exactly the height it needs in each control, and no band runs into the
    // page footer.
    void gruppiCompattiComeRighe_data()
    {
        QTest::addColumn<bool>("dueCrescono");
        QTest::newRow("un campo cresce") << false;
        QTest::newRow("due campi crescono") << true;
    }
    void gruppiCompattiComeRighe()
    {
        QFETCH(bool, dueCrescono);
        AmbienteTest env(false);
        Layout l = elenco();
        l.bande.insert(2, banda(TipoBanda::IntestazioneGruppo, "Gruppo", 300, {campo("Squ", 0, 0, 2000)}));
        // As in pagineARichiesta, the reference is used up before the group footer is inserted,
        // since that insertion may move the band it refers to.
        Banda &det = l.banda("Dettaglio");
        det.controlli[1].cresce = true;
        det.controlli[1].larghezza = 800;
        // A second control shows the same Des at 2600 twips instead of 800. The same text needs a
        // different height in each, so a height measured for one control must not be reused for
        // the other.
        Controllo largo = campo("Des", 4000, 0, 2600);
        largo.nome = "txtDesLargo";
        largo.cresce = dueCrescono;
        det.controlli << largo << campo("Pen", 7000, 0, 900) << campo("Ora", 8000, 0, 500);
        Banda piede = banda(TipoBanda::PiedeGruppo, "PiedeGruppo", 300, {campo("Pen", 0, 0, 1000)});
        piede.controlli[0].tipo = TipoControllo::Somma;
        piede.controlli[0].nome = "sumPen";
        piede.interruzione = Interruzione::Dopo;
        l.bande.insert(4, piede);

        const QStringList descrizioni = {"breve", "una prova di regolarita' con un nome lungo",
                                         "Prova", "tre parole qui"};
        const QStringList nomi = {"Squ", "Num", "Des", "Pen", "Ora"};
        QList<QVariantList> valori;
        // Ninety rows in blocks of 25 make four groups, the last with 15 rows. Only four
        // descriptions occur, so texts repeat often, and every third Pen is a zero whose sign
        // changes with the row.
        for (int i = 0; i < 90; ++i)
            valori << QVariantList{QStringLiteral("S%1").arg(i / 25), i, descrizioni.at(i % 4),
                                   i % 3 == 0 ? QVariant(i % 2 ? -0.0 : 0.0) : QVariant(i * 1.25),
                                   QStringLiteral("10:%1:00:00").arg(i % 60, 2, 10, QLatin1Char('0'))};
        // Row 7 loses its 8.75 to a Null, so the sum of the first group has to give the same
        // result on both paths with a missing value among its rows.
        valori[7][3] = QVariant();
        const DocumentoReport atteso = Impagina(l, Raggruppa(righe(nomi, valori), {"Squ"}));

        QList<GruppoCompatto> compatti;
        for (const Gruppo &g : Raggruppa(righe(nomi, valori), {"Squ"})) {
            GruppoCompatto c;
            c.genitore = g.genitore;
            // The packed rows keep all five columns, Squ included, so both layouts start from the
            // same data and differ only in how it is stored.
            c.nomiFigli = nomi;
            for (const Riga &r : g.figli) c.aggiungi(r.valori());
            compatti << c;
        }
        const DocumentoReport doc = Impagina(l, compatti);
        QCOMPARE(doc.pagine.size(), atteso.pagine.size());
        QVERIFY(doc.pagine.size() > 3);
        QStringList numeri;
        for (qsizetype i = doc.pagine.size() - 1; i >= 0; --i) {
            const Pagina pagina = doc.pagine.at(i);
            // The full print of the page is compared here, so a difference in type size, box width
            // or alignment fails even when the texts agree.
            QCOMPARE(impronta(pagina), impronta(atteso.pagine.at(i)));
            // The pages are walked backwards, so each page's numbers go in front of those gathered
            // so far to give the order of the rows again.
            numeri = pagina.testiDi("txtNum") + numeri;
            for (const TestoPosizionato &t : pagina.testi) {
                // The limit 16838 - 567 - 300 = 15971 is the top of the page footer. The footer's
                // own texts lie below it and are left out.
                if (t.banda != "Fondo") QVERIFY2(t.rettangolo.bottom() < doc.foglio.height() - 567 - 300, qPrintable(t.testo));
                // The height must be exact and not merely sufficient: what the text needs in this
                // width, but never less than the 250 twips drawn. The wider field is held to this
                // only when it may grow.
                if (t.controllo == "txtDes" || (dueCrescono && t.controllo == "txtDesLargo"))
                    QCOMPARE(t.rettangolo.height(),
                             qMax(250, AltezzaTesto(t.carattere, t.rettangolo.width(), t.testo)));
            }
        }
        QStringList tutti;
        for (int i = 0; i < 90; ++i) tutti << QString::number(i);
        QCOMPARE(numeri, tutti);
    }

    void campoMancante()
    {
        AmbienteTest env(false);
        try {
            // The layout prints Num and Des, but the rows have only Num. The error must name the
            // missing column, so that a wrong query can be traced.
            Impagina(elenco(), righe({"Num"}, {{1}}));
            QFAIL("a field missing from the data must fail");
        } catch (const ErroreReport &e) {
            QCOMPARE(e.numero(), ErroreReport::CampoMancante);
            QVERIFY(e.descrizione().contains("Des"));
        }
        // A missing key column fails already while grouping, before any page is laid out.
        QVERIFY_THROWS_EXCEPTION(ErroreReport, Raggruppa(righe({"Num"}, {{1}}), {"Squ"}));
    }

    // Packed children fail on a missing field as rows do, whether the field grows or not.
    void campoMancanteNeiGruppiCompatti_data()
    {
        QTest::addColumn<bool>("cresce");
        QTest::newRow("campo fisso") << false;
        QTest::newRow("campo che cresce") << true;
    }
    void campoMancanteNeiGruppiCompatti()
    {
        QFETCH(bool, cresce);
        AmbienteTest env(false);
        Layout l = elenco();
        l.bande.insert(2, banda(TipoBanda::IntestazioneGruppo, "Gruppo", 300, {campo("Squ", 0, 0, 2000)}));
        l.banda("Dettaglio").controlli[1].cresce = cresce;
        // Both groups lack the Des column that the detail prints, but only g has a row that would
        // need it.
        GruppoCompatto vuoto, g;
        vuoto.genitore = g.genitore = Riga({"Squ"}, {"S"});
        vuoto.nomiFigli = g.nomiFigli = {"Num", "Altro"};
        g.aggiungi({1, "x"});
        // A group without rows prints no detail, so it looks no field up.
        QCOMPARE(Impagina(l, QList<GruppoCompatto>{vuoto}).pagine.size(), 1);
        try {
            // The empty group goes first on purpose here: having passed it without looking up a
            // field must not make the next group skip the lookup.
            Impagina(l, QList<GruppoCompatto>{vuoto, g});
            QFAIL("a field missing from the packed rows must fail");
        } catch (const ErroreReport &e) {
            QCOMPARE(e.numero(), ErroreReport::CampoMancante);
            QVERIFY(e.descrizione().contains("Des"));
        }
    }

    void testoValore_data()
    {
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<QString>("testo");
        QTest::newRow("decimale") << QVariant(30.5) << "30,5";
        QTest::newRow("intero in virgola mobile") << QVariant(310.0) << "310";
        // A large value prints all its digits, with no exponent and no thousands separator.
        QTest::newRow("esclusione") << QVariant(999999999.0) << "999999999";
        QTest::newRow("migliaia") << QVariant(1234.25) << "1234,25";
        // The sum is stored as 0.30000000000000004. It prints as 0,3, in line with 15 significant
        // digits, the same number of digits that 2926,66666666667 shows in testoAdattatoAlCampo.
        QTest::newRow("somma inesatta") << QVariant(0.1 + 0.2) << "0,3";
        QTest::newRow("intero") << QVariant(12) << "12";
        // A null double prints as nothing, so a missing value cannot be taken for a zero.
        QTest::newRow("null") << QVariant(QMetaType(QMetaType::Double)) << "";
        QTest::newRow("testo") << QVariant("ESC.") << "ESC.";
    }
    void testoValore()
    {
        QFETCH(QVariant, valore);
        QFETCH(QString, testo);
        QCOMPARE(TestoValore(valore), testo);
    }
};

TARVO_TEST_MAIN(TestImpaginazione)
#include "tst_impaginazione.moc"
