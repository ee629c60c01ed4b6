/*
 * Runs EsportaExcel on a test database and reads the resulting workbooks back with LettoreXlsx, so
 * the checks look at the file itself. The usual path is to set the export folder, make an event
 * current, insert rows, call the esporta() helper and compare cells. A replaced file opener
 * records each path, and from that record a test learns which workbook was written. Opener and
 * folder are global settings, which cleanup() resets. Other tests provoke failures and check the
 * message box, the mouse pointer and what is left in the folder.
 */
#include "lettore_xlsx.h"

#include "platform/cartelle_utente.h"
#include "platform/errori_sistema.h"
#include "reports/excel/esporta_excel.h"
#include "shell/db.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/costruttore.h"
#include "support/disco_piccolo.h"
#include "support/guasti_disco.h"

#include <QDir>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <memory>

namespace {

using Celle = QVariantMap;

// Compares the listed cells of a sheet: a QString or number value, or an invalid QVariant for
// a cell that must be empty.
bool confronta(const LettoreXlsx &x, const Celle &attese)
{
    // A mismatch does not end the loop: each differing cell is logged, so one run shows them all.
    bool ok = true;
    for (auto it = attese.cbegin(); it != attese.cend(); ++it) {
        QVariant atteso = it.value();
        // The reader returns numbers as doubles, so an expected 1 becomes 1.0 before a comparison
        // that also looks at the type.
        if (atteso.typeId() == QMetaType::Int) atteso = atteso.toDouble();
        const QVariant letto = x.valore(it.key());
        // The type must match as well as the value. This separates a penalty written as the text
        // "10" from the number 10, and an empty cell from one that holds an empty text.
        if (letto != atteso || letto.typeId() != atteso.typeId()) {
            qWarning() << it.key() << "is" << letto << "expected" << atteso;
            ok = false;
        }
    }
    return ok;
}

// The edges of every cell of a row range, e.g. bordiRiga(x, 6, 'B', 'H') == "LRB" for all.
QString bordiRiga(const LettoreXlsx &x, int riga, char da, char a)
{
    QStringList diversi;
    // The first cell sets the pattern for the row. When others differ, the result is a list such
    // as "D6=LR F6=L", so the caller's comparison fails with the odd cells named in its message.
    const QString primo = x.bordi(QString(QChar(da)) + QString::number(riga));
    for (char c = da; c <= a; ++c) {
        const QString cella = QString(QChar(c)) + QString::number(riga);
        if (x.bordi(cella) != primo) diversi << cella + QLatin1Char('=') + x.bordi(cella);
    }
    return diversi.isEmpty() ? primo : diversi.join(QLatin1Char(' '));
}

// Column widths count the widths of a digit of the sheet's type: a heading in bold fits its
// column when it is no wider than that many digits (measured in a type of the same
// proportions, the metrics of Arial).
bool intestazioneEntra(const QString &testo, double larghezza)
{
    // A column of width 8 accepts a bold heading as wide as eight regular zeros. The size of 100
    // pixels cancels out of the comparison, apart from rounding, which weighs less at a large
    // size.
    QFont normale(QStringLiteral("Liberation Sans"));
    normale.setPixelSize(100);
    QFont grassetto = normale;
    grassetto.setBold(true);
    return QFontMetricsF(grassetto).horizontalAdvance(testo)
           <= larghezza * QFontMetricsF(normale).horizontalAdvance(QLatin1Char('0'));
}

// Where the text of a cell stands: as aligned, else a number to the right and a text to the left.
QString lato(const LettoreXlsx &x, const QString &cella)
{
    if (!x.allineamento(cella).isEmpty()) return x.allineamento(cella);
    return x.valore(cella).typeId() == QMetaType::Double ? QStringLiteral("right") : QStringLiteral("left");
}

QStringList cartelleDiLavoro(const QString &cartella)
{
    // filter() keeps names that contain ".xlsx" anywhere, so a leftover with something after the
    // extension is counted too.
    return QDir(cartella).entryList(QDir::Files | QDir::NoDotAndDotDot).filter(QStringLiteral(".xlsx"));
}

// Notes whether the hourglass was still on when each box was shown, and answers as the
// recorder does.
class SpiaCursore final : public BackendMessaggi {
public:
    // The recorder is borrowed, not owned: it must outlive the spy, and the tests go on reading
    // the boxes from it.
    explicit SpiaCursore(RegistroMessaggi &registro) : registro_(registro) {}
    QList<bool> clessidra;
    Risposta mostra(const Box &box) override
    {
        // overrideCursor() is null when no override is set, so true means that the box appeared
        // while the hourglass was on.
        clessidra << (QGuiApplication::overrideCursor() != nullptr);
        return registro_.mostra(box);
    }
    std::optional<QString> chiedi(const RichiestaInput &r) override { return registro_.chiedi(r); }

private:
    RegistroMessaggi &registro_;
};

} // namespace

// Collects in aperti, in order, the paths handed to the replaced opener, while apriRiesce decides
// the opener's reply. Both are reset by init(), so a test may count on an empty list and an opener
// that succeeds.
class TestEsportaExcel : public QObject {
    Q_OBJECT

    QStringList aperti;
    bool apriRiesce = true;

    // Exports a key and reads back the workbook it opened; nullptr (with the messages shown)
    // when none was opened or the pointer stayed an hourglass.
    std::unique_ptr<LettoreXlsx> esporta(AmbienteTest &env, const QString &chiave,
                                         const QString &titolo = {}, const QString &extra = {})
    {
        // The count is taken first because a test may export more than once: exactly one path must
        // be added, and the last one is then the workbook of this call.
        const qsizetype prima = aperti.size();
        EsportaExcel(chiave, titolo, extra);
        if (QGuiApplication::overrideCursor()) {
            qWarning() << "hourglass left on";
            return nullptr;
        }
        if (aperti.size() != prima + 1) {
            for (const Box &b : env.messaggi.boxes) qWarning() << b.titolo << b.testo;
            return nullptr;
        }
        auto x = std::make_unique<LettoreXlsx>(aperti.last());
        // An unreadable file counts as no workbook, so the callers need only test for null.
        return x->valido() ? std::move(x) : nullptr;
    }

    // Creates an event and makes it current for the export. Tests that need rows of a foreign
    // event call fixture::manifestazione() directly and rely on the current one staying as it is.
    qint32 manifestazioneCorrente(const QVariantMap &campi = {})
    {
        const qint32 id = fixture::manifestazione(campi);
        ImpostaManifestazioneCorrente(id);
        return id;
    }

    // Crew 1 has both names filled and a Cil of 0, which the starting list must show as an empty
    // cell. Entries in altro replace the defaults with the same key.
    qint32 rossi(qint32 idMan, const QVariantMap &altro = {})
    {
        QVariantMap campi{{"Num", 1},         {"Cog", "Rossi"}, {"Nom", "Mario"},
                          {"CogNav", "Bianchi"}, {"NomNav", "Luca"}, {"Mar", "Fiat"},
                          {"Mod", "500"},      {"Cil", 0},       {"Ann", 1965}};
        campi.insert(altro);
        return fixture::equipaggio(idMan, campi);
    }

    // Crew 2 is the one with gaps: Nom is null and no navigator is given, so the starting list
    // shows "Verdi " and " ", each with its joining space.
    qint32 verdi(qint32 idMan, const QVariantMap &altro = {})
    {
        QVariantMap campi{{"Num", 2},      {"Cog", "Verdi"}, {"Nom", QVariant()},
                          {"Mar", "Lancia"}, {"Mod", "Fulvia"}, {"Cil", 1298},
                          {"Ann", 1970}};
        campi.insert(altro);
        return fixture::equipaggio(idMan, campi);
    }

    // One crew of a test classification or time sheet with three chosen tests.
    void rigaProva(int pos, int num, const QString &equ, double pen)
    {
        QVariantMap campi{{"Pos", pos}, {"Num", num}, {"Equ", equ}, {"Vei", "Vei" + equ},
                          {"PenAgg", 2}, {"Pen", pen}};
        const char *prove[] = {"PA1", "PA2", "CO1"};
        // For k = 2 and equ "A" this sets Nom2 to "PA2", TImp2 to "00:02:00" and Net2 to "A-2", so
        // a value found in a cell tells both the crew and the slot. Slots from 4 onwards are not
        // set.
        for (int k = 1; k <= 3; ++k) {
            campi.insert(QStringLiteral("Nom%1").arg(k), prove[k - 1]);
            campi.insert(QStringLiteral("TImp%1").arg(k), QStringLiteral("00:0%1:00").arg(k));
            campi.insert(QStringLiteral("Net%1").arg(k), QStringLiteral("%1-%2").arg(equ).arg(k));
        }
        fixture::inserisci("ClassificaProva", campi);
    }

private slots:
    // Qt Test calls this before every test function and again for each data row, so no row sees
    // the paths or the reply left by another.
    void init()
    {
        aperti.clear();
        apriRiesce = true;
        // The lambda reads apriRiesce at the moment of opening, so a test can still change the
        // reply after init() has run.
        ImpostaApritoreFile([this](const QString &percorso) {
            aperti << percorso;
            return apriRiesce;
        });
    }

    // Qt Test runs this also after a failed check, which leaves the test function early. Resetting
    // here rather than in the tests keeps a failure from passing its folder or opener on to the
    // next one.
    void cleanup()
    {
        ImpostaApritoreFile({});
        ImpostaCartellaEsportazioni({});
    }

    void lista()
    {
        AmbienteTest env;
        ImpostaCartellaEsportazioni(env.cartella());
        const qint32 id = manifestazioneCorrente();
        // Crew 2 is inserted before crew 1, while the sheet must begin with 1: the order comes
        // from the number, not from the insertion.
        verdi(id);
        rossi(id);
        // This crew belongs to a second event. If it were exported, the last row checked below
        // would be 8 instead of 7.
        rossi(fixture::manifestazione(), {{"Cog", "Altro"}});

        auto x = esporta(env, "Lista", "Lista di Partenza");
        QVERIFY(x);
        QCOMPARE(QFileInfo(aperti.last()).fileName(), "Lista1.xlsx");
        QCOMPARE(x->nomeFoglio(), "Lista di Partenza");
        // Data rows start at 6. Crew 1's Cil of 0 leaves F6 empty while crew 2's 1298 is written
        // as a number; C7 and D7 keep the space that joins surname and first name even where one
        // or both are missing.
        QVERIFY(confronta(*x, {{"B2", "Coppa Test"},
                               {"B3", "01/06/2024 - 02/06/2024"},
                               {"B6", 1},
                               {"C6", "Rossi Mario"},
                               {"D6", "Bianchi Luca"},
                               {"E6", "Fiat 500"},
                               {"F6", QVariant()},
                               {"G6", 1965},
                               {"B7", 2},
                               {"C7", "Verdi "},
                               {"D7", " "},
                               {"E7", "Lancia Fulvia"},
                               {"F7", 1298},
                               {"G7", 1970},
                               {"H7", QVariant()}}));
        for (int r : {6, 7}) QCOMPARE(bordiRiga(*x, r, 'B', 'H'), "LRB");
        // F6 has no value but must still be stored, since a cell needs to exist to carry its
        // borders. I6 lies past the last column and must not exist.
        QVERIFY(x->esiste("F6"));
        QVERIFY(!x->esiste("I6"));
        QCOMPARE(x->righe().last(), 7);
        QCOMPARE(x->selezione, "B2");
        // What the template gives: headings above the rows, repeated on every printed page.
        QCOMPARE(x->valore("C5"), "Conducente");
        QVERIFY(x->grassetto("C5"));
        QCOMPARE(x->bordi("C5"), "LTRB");
        QCOMPARE(x->righeRipetute, "$5:$5");
        QVERIFY(x->adattaAllaLarghezza);
        QVERIFY(!x->orizzontale);
        QVERIFY(x->larghezze.value(3) > 20);
        QVERIFY(env.messaggi.boxes.isEmpty());

        // A second export is a second workbook; the first stays as it was.
        QVERIFY(esporta(env, "Lista", "Lista di Partenza"));
        QCOMPARE(QFileInfo(aperti.last()).fileName(), "Lista2.xlsx");
        QVERIFY(LettoreXlsx(aperti.first()).valido());
    }

    void intestazioni_data()
    {
        QTest::addColumn<QString>("chiave");
        QTest::addColumn<QVariantMap>("manifestazione");
        QTest::addColumn<QString>("foglio");
        QTest::addColumn<bool>("orizzontale");
        QTest::addColumn<Celle>("celle");

        // Without a first day the separator stays in front of the second. With both days missing,
        // as in the next row, " - " is all that remains.
        QTest::newRow("lista senza primo giorno")
            << "Lista" << QVariantMap{{"DaDat", QVariant()}} << "Lista di Partenza" << false
            << Celle{{"B2", "Coppa Test"}, {"B3", " - 02/06/2024"}, {"B4", QVariant()}};
        QTest::newRow("lista con orari senza giorni")
            << "ListaConOrari" << QVariantMap{{"DaDat", QVariant()}, {"ADat", QVariant()}}
            << "Lista di Partenza" << false << Celle{{"B3", " - "}};
        QTest::newRow("prospetto penalità")
            << "ProspettoPenCoeff" << QVariantMap() << "Coefficienti" << false
            << Celle{{"B2", "Coppa Test"},
                     {"B3", "Prospetto Penalità e Coefficienti"},
                     {"B4", "01/06/2024 - 02/06/2024"}};
        QTest::newRow("penalità aggiuntive")
            << "PenalitàAggiuntive" << QVariantMap() << "Penalità" << false
            << Celle{{"B3", "Penalità Aggiuntive"}, {"B4", "01/06/2024 - 02/06/2024"}};
        // No club is given here, so its label stands alone with the trailing space. This sheet has
        // the event's name in B3 after a label, and B2 must stay empty.
        QTest::newRow("verifiche")
            << "VerificheTutti" << QVariantMap{{"DatVer", "31/05/2024"}} << "Verifiche" << true
            << Celle{{"B2", QVariant()},
                     {"B3", "MANIFESTAZIONE : Coppa Test"},
                     {"G3", "CLUB ORGANIZZATORE: "},
                     {"L3", "DATA: 31/05/2024"}};
        // The two days are joined by a space here, while the starting list puts a dash between
        // them.
        QTest::newRow("classifica")
            << "Classifica" << QVariantMap{{"Clu", "Club"}} << "Classifica" << false
            << Celle{{"B2", "Coppa Test"}, {"B3", "Titolo"}, {"B4", "01/06/2024 02/06/2024"}};
        QTest::newRow("squadre") << "PerSquadre" << QVariantMap() << "Classifica Per Squadre"
                                 << false << Celle{{"B3", "Titolo"}};
        QTest::newRow("prospetto tempi") << "ProspettoTempi" << QVariantMap() << "Prospetto Tempi"
                                         << true << Celle{{"B3", "Titolo"}};
        QTest::newRow("prospetto compresso")
            << "ProspettoTempiCompresso" << QVariantMap() << "Prospetto Tempi" << true
            << Celle{{"B4", "01/06/2024 02/06/2024"}};
        QTest::newRow("classifica di prova") << "ClassificaProva" << QVariantMap()
                                             << "Classifica di Prova" << true
                                             << Celle{{"B3", "Titolo"}};
    }

    // Checks what the sheets have in common whatever their rows: name, orientation, fit to width,
    // repeated rows, selected cell and heading block. It uses one minimal row per work table,
    // because an empty table would stop the export, as vuoteNonEsportano() shows.
    void intestazioni()
    {
        QFETCH(QString, chiave);
        QFETCH(QVariantMap, manifestazione);
        QFETCH(QString, foglio);
        QFETCH(bool, orizzontale);
        QFETCH(Celle, celle);
        AmbienteTest env;
        ImpostaCartellaEsportazioni(env.cartella());
        manifestazioneCorrente(manifestazione);
        // Each work table holds a row, so that every key writes its sheet.
        fixture::inserisci("Classifica", {{"Pos", 1}, {"Num", 1}, {"Squ", 1}, {"Pen", 1}});
        rigaProva(1, 1, "A", 1);

        auto x = esporta(env, chiave, "Titolo");
        QVERIFY(x);
        QCOMPARE(x->nomeFoglio(), foglio);
        QCOMPARE(x->orizzontale, orizzontale);
        QVERIFY(x->adattaAllaLarghezza);
        QVERIFY(!x->righeRipetute.isEmpty());
        QCOMPARE(x->selezione, "B2");
        QVERIFY(confronta(*x, celle));
        // Every heading of the template stands whole in its column.
        const int rigaTitoli = x->righeRipetute.section(QLatin1Char('$'), -1).toInt();
        // The heading row is the last of the repeated ones, so "$6:$7" gives 7. Columns B to Z are
        // walked: an empty heading has no width and passes, while a column without a stored width
        // counts as 0 and fails under a real heading.
        for (int c = 2; c <= 26; ++c) {
            const QString cella = QChar(u'A' + c - 1) + QString::number(rigaTitoli);
            const QString testo = x->valore(cella).toString();
            QVERIFY2(intestazioneEntra(testo, x->larghezze.value(c)),
                     qPrintable(QStringLiteral("%1 '%2' in %3").arg(cella, testo).arg(x->larghezze.value(c))));
        }
    }

    void listaConOrari()
    {
        AmbienteTest env;
        ImpostaCartellaEsportazioni(env.cartella());
        const qint32 id = manifestazioneCorrente();
        // Two CO tests are created with a PA test between them. Crew 1's times are stored in
        // another order below, co2 before co1, so the order of its exported rows has to come from
        // the tests.
        const qint32 co1 = fixture::prova(id, {{"Tip", "CO"}});
        const qint32 pa = fixture::prova(id, {{"Tip", "PA"}});
        const qint32 co2 = fixture::prova(id, {{"Tip", "CO"}});
        const qint32 r = rossi(id);
        const qint32 v = verdi(id);
        // A crew without any time must still take one row, with the time left empty.
        fixture::equipaggio(id, {{"Num", 3}, {"Cog", "Neri"}});
        fixture::tempi(r, co2, "09:30:00:00", "");
        fixture::tempi(r, co1, "09:00:00:00", "");
        // This is crew 1's earliest time but belongs to the PA test, so it must not appear: row 6
        // starts with 09:00:00:00.
        fixture::tempi(r, pa, "08:00:00:00", "");
        fixture::tempi(v, co1, "10:00:00:00", "");
        // The same time at both CO tests must give one row, not two, which is why crew 3 stands in
        // row 9 and not in row 10.
        fixture::tempi(v, co2, "10:00:00:00", "");

        auto x = esporta(env, "ListaConOrari", "Lista di Partenza Con Orari");
        QVERIFY(x);
        // Two start times of crew 1 in test order, one for crew 2's equal times, crew 3 with none.
        QVERIFY(confronta(*x, {{"B6", 1},
                               {"C6", "Rossi Mario"},
                               {"D6", "Bianchi Luca"},
                               {"E6", "Fiat 500"},
                               {"F6", "09:00:00:00"},
                               {"B7", 1},
                               {"F7", "09:30:00:00"},
                               {"B8", 2},
                               {"C8", "Verdi "},
                               {"F8", "10:00:00:00"},
                               {"B9", 3},
                               {"F9", QVariant()}}));
        QCOMPARE(x->righe().last(), 9);
        for (int riga = 6; riga <= 9; ++riga) QCOMPARE(bordiRiga(*x, riga, 'B', 'F'), "LRB");
        QVERIFY(!x->esiste("G6"));
    }

    // A long export tells how far it has gone: the rows read (their number not yet known), then
    // the rows written of the sheet's last, and its display is gone before the workbook opens.
    void avanzamento()
    {
        AmbienteTest env;
        ImpostaCartellaEsportazioni(env.cartella());
        const qint32 id = manifestazioneCorrente();
        const qint32 co = fixture::prova(id, {{"Tip", "CO"}});
        // With data starting in row 6, 700 crews of one time each end in row 705, the figure
        // checked below. The number is well above the 256 rows after which reading is first
        // expected to report.
        for (int n = 1; n <= 700; ++n)
            fixture::tempi(fixture::equipaggio(id, {{"Num", n}, {"Cog", "C"}}), co, "09:00:00:00", "");

        struct Visto {
            QList<QPair<qint64, qint64>> passi;
            bool chiuso = false;
        };
        auto visto = std::make_shared<Visto>();
        // The setting takes a factory: calling it gives the function that receives the rows done
        // and the total. Each such call is stored in passi, in order.
        ImpostaAvanzamentoEsportazione([visto] {
            struct Chiusura {
                std::shared_ptr<Visto> v;
                ~Chiusura() { v->chiuso = true; }
            };
            auto c = std::make_shared<Chiusura>(Chiusura{visto});
            return [c](qint64 fatti, qint64 totale) { c->v->passi << qMakePair(fatti, totale); };
        });
        bool chiusoAllApertura = false;
        // This opener replaces the one from init() but still appends to aperti, because esporta()
        // looks there for the file. It refers to local variables, so it must not be called after
        // the test; cleanup() removes it.
        ImpostaApritoreFile([&](const QString &percorso) {
            aperti << percorso;
            chiusoAllApertura = visto->chiuso;
            return true;
        });
        auto x = esporta(env, "ListaConOrari", "Lista");
        // cleanup() does not reset the progress display, so it is reset here, ahead of the first
        // check that could leave the function.
        ImpostaAvanzamentoEsportazione({});
        QVERIFY(x);
        QVERIFY(chiusoAllApertura);
        const qint64 ultima = x->righe().last();
        QCOMPARE(ultima, 705);
        const auto &p = visto->passi;
        QVERIFY(p.size() > 4);
        // A total of 0 means that it is not yet known: reading starts at (0, 0) and next reports
        // (256, 0), while writing must end at (705, 705).
        QCOMPARE(p.first(), qMakePair(qint64(0), qint64(0)));
        QCOMPARE(p.at(1), qMakePair(qint64(256), qint64(0)));
        QCOMPARE(p.last(), qMakePair(ultima, ultima));
        for (qsizetype i = 1; i < p.size(); ++i) {
            // The count may fall back when the total goes from 0 to the sheet's last row, because
            // a new phase begins. It must therefore rise strictly only between steps with the same
            // total, and it may never pass a total that is known.
            QVERIFY(p[i].second >= p[i - 1].second);
            if (p[i].second == p[i - 1].second) QVERIFY(p[i].first > p[i - 1].first);
            QVERIFY(p[i].first <= p[i].second || p[i].second == 0);
        }
    }

    void penalitaAggiuntive()
    {
        AmbienteTest env;
        ImpostaCartellaEsportazioni(env.cartella());
        const qint32 id = manifestazioneCorrente();
        const qint32 p1 = fixture::prova(id);
        const qint32 p2 = fixture::prova(id);
        const qint32 r = rossi(id);
        const qint32 v = verdi(id);
        // The lambda only updates, so the Rilevamenti row for the crew and the test must already
        // exist. The tests and the crews are therefore created before the first call.
        auto penalita = [](qint32 equ, qint32 pro, const QVariant &pen, const QVariant &des) {
            db::esegui("UPDATE Rilevamenti SET PenAgg=?, DesPenAgg=? WHERE IDEqu_FK=? AND IDPro_FK=?",
                       {pen, des, equ, pro});
        };
        penalita(r, p1, 10, "Ritardo");
        // Zero points with a blank description give nothing to report, so this pair must be
        // missing from the sheet. Points without a description and a description with zero points
        // are each enough for a row, which leaves rows 7 to 9.
        penalita(r, p2, 0, "   ");
        penalita(v, p2, 5, QVariant());
        penalita(v, p1, 0, "Taglio");

        auto x = esporta(env, "PenalitàAggiuntive", "Penalità Aggiuntive");
        QVERIFY(x);
        // The crew column joins the two surnames, "Rossi Bianchi", where the starting list writes
        // full names in separate columns. Crew 2 takes one row per penalty, P1 before P2, although
        // P2 was set first.
        QVERIFY(confronta(*x, {{"B7", 1},
                               {"C7", "Rossi Bianchi"},
                               {"D7", "P1"},
                               {"E7", 10},
                               {"F7", "Ritardo"},
                               {"B8", 2},
                               {"C8", "Verdi "},
                               {"D8", "P1"},
                               {"E8", 0},
                               {"F8", "Taglio"},
                               {"D9", "P2"},
                               {"E9", 5},
                               {"F9", QVariant()}}));
        QCOMPARE(x->righe().last(), 9);
        QCOMPARE(x->valore("B6"), "Num."); // the template's headings; no data above row 7
        QCOMPARE(bordiRiga(*x, 7, 'B', 'F'), "LRB");
        QCOMPARE(x->formatoNumero("E7"), "0.00");
    }

    void prospettoPenCoeff()
    {
        AmbienteTest env;
        ImpostaCartellaEsportazioni(env.cartella());
        manifestazioneCorrente();
        // Number 9 is inserted before number 4, and the sheet must still begin with 4.
        fixture::inserisci("ProspCoeff", {{"Num", 9}, {"Equ", "Verdi "}, {"Vei", "Lancia"},
                                          {"PenNette", 20}, {"Coeff", 0.9}, {"PenAgg", 0},
                                          {"PenTot", 18}});
        fixture::inserisci("ProspCoeff", {{"Num", 4}, {"Equ", "Rossi"}, {"Vei", "Fiat"},
                                          {"PenNette", 10.5}, {"Coeff", 1.2}, {"PenAgg", 3},
                                          {"PenTot", 15.6}});

        auto x = esporta(env, "ProspettoPenCoeff", "Prospetto Penalità e Coefficienti");
        QVERIFY(x);
        QVERIFY(confronta(*x, {{"B7", 4},
                               {"C7", "Rossi"},
                               {"D7", "Fiat"},
                               {"E7", 10.5},
                               {"F7", 1.2},
                               {"G7", 3},
                               {"H7", 15.6},
                               {"B8", 9},
                               {"C8", "Verdi "}}));
        QCOMPARE(bordiRiga(*x, 8, 'B', 'H'), "LRB");
        // The coefficient is shown with three decimals and the total with two. Only the display
        // differs: the cells hold 1.2 and 15.6 as compared above.
        QCOMPARE(x->formatoNumero("F7"), "0.000");
        QCOMPARE(x->formatoNumero("H7"), "0.00");
    }

    void verificheFiltri_data()
    {
        QTest::addColumn<QString>("chiave");
        QTest::addColumn<QList<double>>("numeri");
        QTest::newRow("tutti") << "VerificheTutti" << QList<double>{1, 2, 3};
        QTest::newRow("ASI") << "VerificheASI" << QList<double>{1};
        QTest::newRow("non ASI, omologazione di soli spazi compresa")
            << "VerificheNONASI" << QList<double>{2, 3};
    }

    void verificheFiltri()
    {
        QFETCH(QString, chiave);
        QFETCH(QList<double>, numeri);
        AmbienteTest env;
        ImpostaCartellaEsportazioni(env.cartella());
        const qint32 id = manifestazioneCorrente();
        // The crews are inserted as 3, 1, 2, so the expected lists also need a sort. Only crew 1
        // has a real homologation; null for crew 3 and three spaces for crew 2 both count as
        // non-ASI.
        fixture::equipaggio(id, {{"Num", 3}, {"Omo", QVariant()}});
        fixture::equipaggio(id, {{"Num", 1}, {"Omo", "OM-1"}});
        fixture::equipaggio(id, {{"Num", 2}, {"Omo", "   "}});

        auto x = esporta(env, chiave, "Verifiche");
        QVERIFY(x);
        QList<double> letti;
        // Walks column B from the first data row until a cell is missing. An extra crew makes the
        // list longer and a gap cuts it short, so both fail the comparison.
        for (int r = 8; x->esiste(QStringLiteral("B%1").arg(r)); ++r)
            letti << x->valore(QStringLiteral("B%1").arg(r)).toDouble();
        QCOMPARE(letti, numeri);
    }

    void verificheRiga()
    {
        AmbienteTest env;
        ImpostaCartellaEsportazioni(env.cartella());
        const qint32 id = manifestazioneCorrente();
        // Loosely written dates are brought to one form, day first: "1/6/2025" becomes 01/06/2025,
        // and "5-3-26" becomes 05/03/2026 with the century added.
        rossi(id, {{"Nom", QVariant()}, {"Tes", "T12"}, {"RilDa", "MCTC"}, {"Pat", "PT9"},
                   {"ScaPat", "1/6/2025"}, {"Tar", "AB123"}, {"Omo", "OM-1"},
                   {"Com", "Assicura"}, {"Pol", "P55"}, {"ScaPol", "5-3-26"}});
        // A text that is not a date must pass through unchanged, so G9 shows what was stored
        // instead of losing it.
        verdi(id, {{"ScaPat", "non so"}});

        auto x = esporta(env, "VerificheTutti", "Verifiche di Tutti i Veicoli");
        QVERIFY(x);
        QVERIFY(confronta(*x, {{"B8", 1},
                               {"C8", "Rossi "},
                               {"D8", "T12"},
                               {"E8", "MCTC"},
                               {"F8", "PT9"},
                               {"G8", "01/06/2025"},
                               {"H8", "Fiat 500"},
                               {"I8", 1965},
                               {"J8", "AB123"},
                               {"K8", "OM-1"},
                               {"L8", "Assicura"},
                               {"M8", "P55"},
                               {"N8", "05/03/2026"},
                               {"G9", "non so"},
                               {"N9", QVariant()}}));
        QCOMPARE(bordiRiga(*x, 9, 'B', 'N'), "LRB");
        QVERIFY(!x->esiste("O8"));
    }

    void classifica()
    {
        AmbienteTest env;
        ImpostaCartellaEsportazioni(env.cartella());
        manifestazioneCorrente();
        // A Pen of 999999999 marks an excluded crew: the sheet must show ESCLUSO and leave the
        // other penalty columns empty. The crew in place 2 has 999999998 and is still written as a
        // number, so only the exact value is the mark.
        fixture::inserisci("Classifica", {{"Pos", 3}, {"Num", 3}, {"Pen", 999999999},
                                          {"Con", "Neri Ugo"}, {"Nav", "Blu Ada"}, {"Ann", 1980}});
        fixture::inserisci("Classifica", {{"Pos", 1}, {"Num", 5}, {"Pen", 12.5}, {"PenNet", 10},
                                          {"PenAgg", 2.5}, {"Coeff", 1.25}, {"Con", "Rossi Mario"},
                                          {"Vei", "Fiat 500"}, {"Ann", 1965}});
        fixture::inserisci("Classifica", {{"Pos", 2}, {"Num", 7}, {"Pen", 999999998},
                                          {"PenNet", 0}, {"PenAgg", 0}, {"Coeff", 1},
                                          {"Con", "Verdi"}, {"Nav", "Gialli"}});

        auto x = esporta(env, "Classifica", "CLASSIFICA ASSOLUTA", "Esclusi : N. 3 Ritiro");
        QVERIFY(x);
        QCOMPARE(QFileInfo(aperti.last()).fileName(), "Classifica1.xlsx");
        // Places, crew numbers and years are numeric cells, but penalties and coefficient are
        // texts with a decimal comma, 12.5 becoming "12,5". H7 keeps the space after the driver
        // because no navigator is given. The last crew is in row 9, row 10 stays free and the note
        // follows in B11.
        QVERIFY(confronta(*x, {{"B7", 1},
                               {"C7", 5},
                               {"D7", "12,5"},
                               {"E7", "10"},
                               {"F7", "2,5"},
                               {"G7", "1,25"},
                               {"H7", "Rossi Mario "},
                               {"I7", "Fiat 500"},
                               {"J7", 1965},
                               {"D8", "999999998"},
                               {"H8", "Verdi Gialli"},
                               {"I8", QVariant()},
                               {"J8", QVariant()},
                               {"B9", 3},
                               {"D9", "ESCLUSO"},
                               {"E9", QVariant()},
                               {"F9", QVariant()},
                               {"G9", QVariant()},
                               {"B11", "Esclusi : N. 3 Ritiro"}}));
        // Penalties stay text even when the user edits them.
        QCOMPARE(x->formatoNumero("D7"), "@");
        QCOMPARE(x->formatoNumero("E9"), "@");
        for (int r = 7; r <= 9; ++r) QCOMPARE(bordiRiga(*x, r, 'B', 'J'), "LRB");
        QVERIFY(!x->esiste("B10"));
        QCOMPARE(x->allineamento("B11"), "left");
        QCOMPARE(x->bordi("B11"), "");
        QCOMPARE(x->selezione, "B2");
    }

    void vuoteNonEsportano_data()
    {
        QTest::addColumn<QString>("chiave");
        // The rows of these sheets come from the Classifica and ClassificaProva work tables, which
        // this test leaves unfilled. The sheets built directly from the event's crews are not in
        // the list.
        for (const char *k : {"Classifica", "PerSquadre", "ProspettoTempi",
                              "ProspettoTempiCompresso", "ClassificaProva"})
            QTest::newRow(k) << QString::fromLatin1(k);
    }

    void vuoteNonEsportano()
    {
        QFETCH(QString, chiave);
        AmbienteTest env;
        ImpostaCartellaEsportazioni(env.cartella());
        manifestazioneCorrente();

        // The export is called directly because no workbook should be opened here, a result that
        // esporta() treats as a failure.
        EsportaExcel(chiave, "Titolo", "");
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(env.messaggi.ultimo().icona, Icona::Informazione);
        QCOMPARE(env.messaggi.ultimo().titolo, "Attenzione");
        QCOMPARE(env.messaggi.ultimo().testo, "Nessun Equipaggio in Questa Classifica");
        QVERIFY(aperti.isEmpty());
        // The refusal may not leave a workbook behind: nothing was opened, and nothing lies in the
        // folder either.
        QVERIFY(cartelleDiLavoro(env.cartella()).isEmpty());
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void perSquadre()
    {
        AmbienteTest env;
        ImpostaCartellaEsportazioni(env.cartella());
        const qint32 id = manifestazioneCorrente();
        const qint32 b = fixture::squadra(id, "Squadra B");
        fixture::squadra(fixture::manifestazione(), "Di un'altra manifestazione");
        // Team 999 has lost its Squadre row: its block comes without a name.
        const QVariantMap primaSquadra{{"Pos", 1}, {"Squ", 999}, {"PenSqu", 30}};
        // The team's total contains the excluded mark of one of its crews: 999999999 + 10 + 5.5 =
        // 1000000014.5. The sheet must then show ESCLUSA in place of the sum.
        const QVariantMap secondaSquadra{{"Pos", 2}, {"Squ", b}, {"PenSqu", 1000000014.5}};
        // The team's map is taken by value, so each call adds one crew's fields to a fresh copy
        // and the shared team values stay unchanged.
        auto equipaggio = [](QVariantMap squadra, const QVariantMap &campi) {
            squadra.insert(campi);
            fixture::inserisci("Classifica", squadra);
        };
        // The rows of the two teams are inserted mixed, the second team first. The sheet must
        // gather them into blocks and put the blocks in order of place.
        equipaggio(secondaSquadra, {{"Num", 2}, {"Pen", 10}, {"Con", "Verdi"}});
        equipaggio(secondaSquadra, {{"Num", 3}, {"Pen", 999999999}, {"Con", "Neri"}});
        equipaggio(primaSquadra, {{"Num", 1}, {"Pen", 30}, {"Con", "Rossi Mario"},
                                  {"Nav", "Bianchi Luca"}, {"Vei", "Fiat 500"}});
        equipaggio(secondaSquadra, {{"Num", 4}, {"Pen", 5.5}, {"Con", "Gialli"}});

        auto x = esporta(env, "PerSquadre", "Classifica per Squadre", "Esclusi : N. 3 Ritiro");
        QVERIFY(x);
        // A block is a team row, a heading row and the crews: rows 7 to 9 for the first team, 10
        // to 14 for the second. Row 15 stays free and the note follows in 16. The team's 30 in C7
        // is a number, while the crew's 30 in D9 is a text.
        QVERIFY(confronta(*x, {{"B7", 1},
                               {"C7", 30},
                               {"E7", QVariant()},
                               {"B8", QVariant()},
                               {"C8", "Num."},
                               {"D8", "Pen."},
                               {"E8", "Conducente"},
                               {"F8", "Navigatore"},
                               {"G8", "Veicolo"},
                               {"C9", 1},
                               {"D9", "30"},
                               {"E9", "Rossi Mario"},
                               {"F9", "Bianchi Luca"},
                               {"G9", "Fiat 500"},
                               {"B10", 2},
                               {"C10", "ESCLUSA"},
                               {"E10", "Squadra B"},
                               {"C11", "Num."},
                               {"C12", 2},
                               {"D12", "10"},
                               {"D13", "ESCLUSO"},
                               {"D14", "5,5"},
                               {"F14", QVariant()},
                               {"B16", "Esclusi : N. 3 Ritiro"}}));
        // Each team row is merged twice, the penalty over C and D and the name over E to G.
        // Heading and crew rows use those columns singly.
        QCOMPARE(x->unioni, (QStringList{"C7:D7", "E7:G7", "C10:D10", "E10:G10"}));
        for (int r : {7, 10}) {
            QCOMPARE(bordiRiga(*x, r, 'B', 'G'), "LTRB");
            // Every cell of the row is checked, including those covered by a merge, because the
            // frame around a merged area is drawn from the borders of all its cells.
            for (char c = 'B'; c <= 'G'; ++c) {
                const QString cella = QString(QChar(c)) + QString::number(r);
                QVERIFY2(x->grassetto(cella) && x->allineamento(cella) == "center", qPrintable(cella));
            }
        }
        for (int r : {8, 11}) {
            // Headings and crews start at C, one column in from the team row, so the range leaves
            // out B.
            QCOMPARE(bordiRiga(*x, r, 'C', 'G'), "LRB");
            QVERIFY(x->corsivo(QStringLiteral("E%1").arg(r)));
            QCOMPARE(x->allineamento(QStringLiteral("G%1").arg(r)), "center");
        }
        for (int r : {9, 12, 13, 14}) {
            QCOMPARE(bordiRiga(*x, r, 'C', 'G'), "LRB");
            QVERIFY(!x->esiste(QStringLiteral("B%1").arg(r)));
            QVERIFY(!x->grassetto(QStringLiteral("C%1").arg(r)));
        }
        QVERIFY(!x->esiste("B15"));
        QCOMPARE(x->allineamento("B16"), "left");
        // No text runs into its neighbour's: a cell pushed against its right edge is never
        // followed by one that starts at its left edge.
        for (int r : x->righe())
            for (char c = 'B'; c < 'G'; ++c) {
                const QString cella = QString(QChar(c)) + QString::number(r);
                const QString dopo = QString(QChar(c + 1)) + QString::number(r);
                // Two texts can only touch where both cells hold something, so a pair with an
                // empty side is passed over.
                if (!x->valore(cella).isValid() || !x->valore(dopo).isValid()) continue;
                // C9 is a number and D9 a text. With no alignment set they would count as right
                // and left and fail here, so the sheet has to align at least one of them
                // differently.
                QVERIFY2(lato(*x, cella) != "right" || lato(*x, dopo) != "left", qPrintable(cella));
            }
    }

    void prospetti_data()
    {
        // The columns are passed as letters because each sheet places its slots elsewhere: ten in
        // E to N, fifteen in C to Q, ten in F to O. The added penalty follows the last slot, and
        // the final penalty closes the row.
        QTest::addColumn<QString>("chiave");
        QTest::addColumn<char>("primoSlot");
        QTest::addColumn<char>("ultimoSlot");
        QTest::addColumn<char>("colonnaPenAgg");
        QTest::addColumn<char>("ultima");
        QTest::addColumn<Celle>("primaRiga");
        // Rows by crew number for the time sheets, by place for the test classification.
        QTest::newRow("prospetto tempi")
            << "ProspettoTempi" << 'E' << 'N' << 'O' << 'P'
            << Celle{{"B8", 3}, {"C8", "B"}, {"D8", "VeiB"}, {"E8", "B-1"}};
        // This sheet leaves out crew and vehicle, so the first slot follows the crew number
        // directly.
        QTest::newRow("prospetto compresso")
            << "ProspettoTempiCompresso" << 'C' << 'Q' << 'R' << 'S'
            << Celle{{"B8", 3}, {"C8", "B-1"}, {"E8", "B-3"}};
        QTest::newRow("classifica di prova")
            << "ClassificaProva" << 'F' << 'O' << 'P' << 'Q'
            << Celle{{"B8", 1}, {"C8", 8}, {"D8", "A"}, {"E8", "VeiA"}, {"F8", "A-1"}};
    }

    void prospetti()
    {
        QFETCH(QString, chiave);
        QFETCH(char, primoSlot);
        QFETCH(char, ultimoSlot);
        QFETCH(char, colonnaPenAgg);
        QFETCH(char, ultima);
        QFETCH(Celle, primaRiga);
        AmbienteTest env;
        ImpostaCartellaEsportazioni(env.cartella());
        manifestazioneCorrente();
        // Number 8 is in first place and number 3 in second, so the two possible orders differ:
        // the time sheets must begin with 3, the test classification with 8.
        rigaProva(1, 8, "A", 12.5);
        rigaProva(2, 3, "B", 20);

        auto x = esporta(env, chiave, "Prospetto Tempi");
        QVERIFY(x);
        QVERIFY(confronta(*x, primaRiga));
        auto cella = [](char col, int riga) { return QString(QChar(col)) + QString::number(riga); };
        const char *prove[] = {"PA1", "PA2", "CO1"};
        for (int k = 0; k < 3; ++k) {
            // Row 6 holds the names of the tests and row 7 their TImp values: k = 1 expects "PA2"
            // above "00:02:00".
            QCOMPARE(x->valore(cella(char(primoSlot + k), 6)), prove[k]);
            QCOMPARE(x->valore(cella(char(primoSlot + k), 7)), QStringLiteral("00:0%1:00").arg(k + 1));
        }
        // The slots past the chosen tests stay empty, in the headings and in the rows.
        for (char c = char(primoSlot + 3); c <= ultimoSlot; ++c)
            for (int r : {6, 7, 8, 9}) QVERIFY(!x->valore(cella(c, r)).isValid());
        QCOMPARE(x->valore(cella(colonnaPenAgg, 8)), 2.0);
        // Row 9 holds the second crew of each order: number 3 with 20 in the classification,
        // number 8 with 12.5, written "12,5", in the time sheets.
        QCOMPARE(x->valore(cella(ultima, 9)), chiave == "ClassificaProva" ? "20" : "12,5");
        QCOMPARE(x->formatoNumero(cella(ultima, 9)), "@");
        for (int r : {8, 9}) QCOMPARE(bordiRiga(*x, r, 'B', ultima), "LRB");
        QVERIFY(!x->esiste(cella(char(ultima + 1), 8)));
        QCOMPARE(x->righe().last(), 9);
        QCOMPARE(x->righeRipetute, "$6:$7");
    }

    // The library's scratch files (made and deleted at once) never stay in the folder: with the
    // disk as it should be, the folder holds the workbook alone; with a disk that refuses every
    // deletion, the workbook is whole and opened, and what stayed is told with the folder and the
    // disk's cause, never left behind unsaid.
    void fileTemporanei_data()
    {
        QTest::addColumn<bool>("rifiuta");
        QTest::newRow("deletions made") << false;
        QTest::newRow("deletions refused") << true;
    }
    void fileTemporanei()
    {
        QFETCH(bool, rifiuta);
        AmbienteTest env;
        // The export gets a folder of its own, because the complete listing is compared and should
        // hold nothing but what the export put there.
        const QString cartella = env.percorso("fogli");
        QVERIFY(QDir().mkpath(cartella));
        ImpostaCartellaEsportazioni(cartella);
        rossi(manifestazioneCorrente());
        {
            // The fault lives in an optional inside a block, so it exists only for the second data
            // row and is lifted on leaving the block, before the folder is examined.
            std::optional<GuastoDisco> guasto;
            if (rifiuta) guasto.emplace(RegolaGuasto{ChiamataDisco::Eliminazione, cartella, EIO});
            EsportaExcel("Lista", "Lista di Partenza", "");
            // Confirms that a deletion was really attempted and refused; otherwise the row could
            // pass without having met the fault.
            if (rifiuta) QVERIFY(guasto->colpite() > 0);
        }
        QCOMPARE(aperti.size(), 1);
        QVERIFY(LettoreXlsx(aperti.last()).valido());
        // Hidden entries are listed too, so a scratch file whose name begins with a dot does not
        // escape the check.
        const QStringList voci = QDir(cartella).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        if (!rifiuta) {
            QCOMPARE(voci, QStringList{"Lista1.xlsx"});
            QVERIFY(env.messaggi.boxes.isEmpty());
            return;
        }
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(env.messaggi.ultimo().titolo, "Attenzione");
        // The negative lookahead keeps every name except exactly Lista1.xlsx. One leftover must
        // remain, and its name is needed to build the expected message.
        const QStringList altre = QStringList(voci).filter(QRegularExpression("^(?!Lista1\\.xlsx$)"));
        QCOMPARE(altre.size(), 1);
        QCOMPARE(env.messaggi.ultimo().testo,
                 "Impossibile Eliminare i File Temporanei della Cartella di Lavoro:\n"
                     + DescrizioneSistema(EIO, cartella + '/' + altre.first(), OggettoSistema::Cartella));
    }

    void fallimenti_data()
    {
        // caso only selects the set-up in fallimenti(). The remaining columns give the exported
        // key, what the user must see and how many workbooks may stay behind.
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("chiave");
        QTest::addColumn<int>("icona");
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<QString>("testo"); // how the text begins
        QTest::addColumn<int>("cartelle");  // workbooks left in the folder

        const QString rifiuto = "Impossibile Generare la Classsifica";
        const QString errore = "Impossibile Esportare in Excel";
        const int esclamazione = int(Icona::Esclamazione), critico = int(Icona::Critico);
        QTest::newRow("nessuna manifestazione")
            << "nessuna" << "PenalitàAggiuntive" << esclamazione << rifiuto
            << "Nessuna Manifestazione Attiva" << 0;
        QTest::newRow("manifestazione sparita")
            << "sparita" << "Lista" << esclamazione << rifiuto << "Nessuna Manifestazione Attiva" << 0;
        QTest::newRow("query fallita") << "query" << "ProspettoPenCoeff" << critico << errore
                                       << "Errore : " << 0;
        QTest::newRow("cartella non scrivibile")
            << "cartella" << "Lista" << critico << errore
            << "Impossibile Salvare la Cartella di Lavoro" << 0;
        QTest::newRow("cella che non si può scrivere")
            << "cella" << "Classifica" << critico << errore
            << "Impossibile Salvare la Cartella di Lavoro" << 0;
        QTest::newRow("disco pieno")
            << "disco" << "Lista" << critico << errore
            << "Impossibile Salvare la Cartella di Lavoro" << 0;
        // Filled by the library's scratch file: once that is gone the disk is nearly all free.
        QTest::newRow("disco pieno, libero dopo")
            << "disco grande" << "Lista" << critico << errore
            << "Impossibile Salvare la Cartella di Lavoro" << 0;
        QTest::newRow("nessun programma")
            << "programma" << "Lista" << esclamazione << errore
            << "Nessun Programma Disponibile per Aprire il File " << 1;
    }

    void fallimenti()
    {
        QFETCH(QString, caso);
        QFETCH(QString, chiave);
        QFETCH(int, icona);
        QFETCH(QString, titolo);
        QFETCH(QString, testo);
        QFETCH(int, cartelle);
        AmbienteTest env;
        ImpostaCartellaEsportazioni(env.cartella());
        const qint32 id = manifestazioneCorrente();
        rossi(id);
        fixture::inserisci("Classifica", {{"Pos", 1}, {"Num", 1}, {"Pen", 1}});
        QString extra;

        if (caso == "nessuna") ImpostaManifestazioneCorrente(0);
        // The current id is still set but its row is gone, which must end in the same message as
        // having no current event.
        if (caso == "sparita") db::esegui("DELETE FROM Manifestazioni WHERE IDMan=?", {id});
        // Without its table the query of the export fails, which must produce the text that begins
        // with "Errore : ".
        if (caso == "query") db::esegui("DROP TABLE ProspCoeff");
        if (caso == "cartella") {
            // An ordinary file stands where a parent folder is needed, so no folder can be made
            // below it, whatever the rights of the user running the tests.
            QFile file(env.percorso("un_file"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            ImpostaCartellaEsportazioni(env.percorso("un_file/sotto"));
        }
        // An Excel cell holds at most 32767 characters, and this note would go whole into the
        // single cell below the classification.
        if (caso == "cella") extra.fill('x', 40000); // longer than a cell can hold
        // The large disk keeps more than a MiB free once what was cut is removed: texts of 2 KB
        // that do not compress fill it.
        const bool grande = caso == "disco grande";
        // The large disk has 1,572,864 bytes, the small one 8,192. The object is made in every
        // case, but only the cases whose name begins with "disco" export to it.
        DiscoPiccolo disco(grande ? 1536 * 1024 : 8 * 1024);
        if (caso.startsWith("disco")) {
            if (!disco.montato()) QSKIP("mounting a small file system needs root");
            ImpostaCartellaEsportazioni(disco.percorso(""));
            // The fixed seed gives the same surnames in every run, so the amount of data that
            // meets the disk does not vary.
            QRandomGenerator sorte(79);
            const auto cognome = [&sorte] {
                QString t;
                for (int i = 0; i < 2048; ++i) t += QChar(u'a' + sorte.bounded(26));
                return t;
            };
            // The whole batch is committed as one transaction, which spares a separate commit for
            // each of up to 1499 inserts.
            db::Transazione t;
            // Numbering starts at 2 because rossi() has taken 1. On the large disk 1499 surnames
            // of 2048 letters come to 3,069,952 characters, nearly twice its size.
            for (int n = 2; n <= (grande ? 1500 : 300); ++n)
                fixture::equipaggio(id, {{"Num", n}, {"Cog", grande ? cognome() : QStringLiteral("Verdi")}});
            t.commit();
        }
        // The recorder now answers that the opening failed. It still stores the path, which the
        // checks at the end compare with the message.
        if (caso == "programma") apriRiesce = false;

        // The spy is installed only around the export and passes each box on, so env.messaggi
        // still records it. As the spy is a local object, the recorder is put back before any
        // check can leave the function.
        SpiaCursore spia(env.messaggi);
        ImpostaBackendMessaggi(&spia);
        EsportaExcel(chiave, "Titolo", extra);
        ImpostaBackendMessaggi(&env.messaggi);
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(spia.clessidra, QList<bool>{false}); // the box comes with the normal pointer
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(int(env.messaggi.ultimo().icona), icona);
        QCOMPARE(env.messaggi.ultimo().titolo, titolo);
        QVERIFY2(env.messaggi.ultimo().testo.startsWith(testo),
                 qPrintable(env.messaggi.ultimo().testo));
        // This counts the workbooks in the environment's own folder. The disk cases export
        // elsewhere, so their folder is examined separately below.
        const QStringList file = cartelleDiLavoro(env.cartella());
        QCOMPARE(file.size(), cartelle);
        if (caso.startsWith("disco")) {
            QVERIFY2(env.messaggi.ultimo().testo.contains("Il Disco è Pieno"),
                     qPrintable(env.messaggi.ultimo().testo));
            // Not even a hidden remnant may stay after the failed save, since it would go on
            // taking up space on the full disk.
            QCOMPARE(QDir(disco.percorso("")).entryList(QDir::Files | QDir::Hidden), QStringList());
        }
        if (caso == "programma") {
            // The workbook is complete, and the message says where it is.
            QVERIFY(env.messaggi.ultimo().testo.endsWith(QDir::toNativeSeparators(aperti.last())));
            QVERIFY(LettoreXlsx(aperti.last()).valido());
        }
    }

    // The workbook goes to Tarvo in the user's documents. The desktop is asked for the program of
    // the workbook's type (xdg-mime) and, when it names one, the opener (xdg-open) is run on it;
    // when it names none, or the desktop's tools are missing, the user is told where the file is.
    // The opener's own end is not the export's: where xdg-open starts the program itself, it ends
    // when that program ends, with "no program" (3) when the program failed.
    void cartellaEApertura_data()
    {
        QTest::addColumn<QString>("programma"); // the fake xdg-mime's answer; null: there is none
        QTest::addColumn<int>("uscita");        // of the fake xdg-open; -1: there is none
        QTest::addColumn<bool>("avviso");
        QTest::newRow("opened") << "calc.desktop" << 0 << false;
        QTest::newRow("opened, the program ends with an error") << "calc.desktop" << 3 << false;
        QTest::newRow("opened, the program ends with a failure") << "calc.desktop" << 4 << false;
        QTest::newRow("no program for the type") << "" << 3 << true;
        QTest::newRow("no xdg-mime") << QString() << 0 << true;
        QTest::newRow("no xdg-open") << "calc.desktop" << -1 << true;
    }
    void cartellaEApertura()
    {
        QFETCH(QString, programma);
        QFETCH(int, uscita);
        QFETCH(bool, avviso);
        AmbienteTest env;
        // No export folder is set in this test, so the workbook goes to the default place in the
        // documents.
        rossi(manifestazioneCorrente());
        const QDir bin(env.percorso("bin"));
        QVERIFY(bin.mkpath("."));
        // Writes a fake desktop tool into bin and makes it executable. The file is closed first,
        // so that its whole text is written before anything runs it.
        auto script = [&](const QString &nome, const QString &testo) {
            QFile f(bin.filePath(nome));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(testo.toUtf8());
            f.close();
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        };
        // The fake xdg-mime notes its arguments in chiesto.txt and prints the program's name as
        // the answer. With a null answer no script is written, so the tool is missing altogether.
        if (!programma.isNull())
            script("xdg-mime", QStringLiteral("#!/bin/sh\necho \"$*\" > '%1'\necho '%2'\n")
                                   .arg(env.percorso("chiesto.txt"), programma));
        // The fake opener notes the path it was given and ends with the chosen code. Codes 3 and 4
        // must not lead to a message once a program has been named.
        if (uscita >= 0)
            script("xdg-open", QStringLiteral("#!/bin/sh\necho \"$1\" > '%1'\nexit %2\n")
                                   .arg(env.percorso("aperto.txt"))
                                   .arg(uscita));
        const bool apre = !avviso;
        // The tests' own documents folder, emptied so that the workbook is the first one.
        QVERIFY(QDir(CartellaDocumentiTarvo()).removeRecursively());
        const QByteArray path = qgetenv("PATH");
        // PATH is narrowed to this one folder, so the system's own tools are not found through it.
        // The fakes still run, because they name /bin/sh in full and use only commands built into
        // the shell.
        qputenv("PATH", bin.path().toLocal8Bit());
        // Removes the recorder installed by init(), so that the export goes through the desktop's
        // tools.
        ImpostaApritoreFile({});
        EsportaExcel("Lista", "", "");
        const QString file = QDir(CartellaDocumentiTarvo()).filePath("Lista1.xlsx");
        // The opener runs as a separate process and may write its file after EsportaExcel() has
        // returned, hence the repeated attempts instead of a single check.
        if (apre) QTRY_VERIFY(QFile::exists(env.percorso("aperto.txt")));
        QTest::qWait(200); // a late message would come now
        qputenv("PATH", path);

        QVERIFY(LettoreXlsx(file).valido());
        QCOMPARE(env.messaggi.boxes.size(), avviso ? 1 : 0);
        QCOMPARE(QFile::exists(env.percorso("chiesto.txt")), !programma.isNull());
        if (!programma.isNull())
            QCOMPARE(LeggiFile(env.percorso("chiesto.txt")),
                     "query default application/vnd.openxmlformats-officedocument.spreadsheetml.sheet\n");
        // When no program was named the opener must not run, even where its script is present, as
        // in the row that gives it code 3 and expects a message.
        QCOMPARE(QFile::exists(env.percorso("aperto.txt")), apre);
        if (apre) QCOMPARE(LeggiFile(env.percorso("aperto.txt")), file.toUtf8() + "\n");
        QCOMPARE(env.messaggi.boxes.size(), avviso ? 1 : 0);
        if (avviso) {
            QCOMPARE(env.messaggi.ultimo().titolo, "Impossibile Esportare in Excel");
            QCOMPARE(env.messaggi.ultimo().testo,
                     "Nessun Programma Disponibile per Aprire il File "
                         + QDir::toNativeSeparators(file));
        }
    }

    void chiaviSenzaFoglio_data()
    {
        // Keys are matched exactly: "lista" differs only in case and "PenalitaAggiuntive" only in
        // the accent, and neither may fall back on the sheet it resembles.
        QTest::addColumn<QString>("chiave");
        QTest::newRow("schede") << "Schede";
        QTest::newRow("maiuscole diverse") << "lista";
        QTest::newRow("senza accento") << "PenalitaAggiuntive";
        QTest::newRow("vuota") << "";
    }

    void chiaviSenzaFoglio()
    {
        QFETCH(QString, chiave);
        AmbienteTest env;
        ImpostaCartellaEsportazioni(env.cartella());
        rossi(manifestazioneCorrente());

        // A key without a sheet is passed over in silence: no box, no file, nothing opened and a
        // normal pointer. A crew is present, so a lack of data cannot be the reason.
        EsportaExcel(chiave, "Titolo", "");
        QVERIFY(env.messaggi.boxes.isEmpty());
        QVERIFY(aperti.isEmpty());
        QVERIFY(cartelleDiLavoro(env.cartella()).isEmpty());
        QVERIFY(!QGuiApplication::overrideCursor());
    }
};

TARVO_TEST_MAIN(TestEsportaExcel)
#include "tst_esporta_excel.moc"
