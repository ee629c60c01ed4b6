#include "registro_report.h"
#include "reports/frmSchede.h"
#include "publishing/pubblicazione.h"
#include "publishing/schede_html.h"
#include "reports/schede.h"
#include "reports/stampa_report.h"
#include "reports/voci_report.h"
#include "scoring/schede_costruite.h"
#include "shell/database.h"
#include "shell/db.h"
#include "shell/valori_letti.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/costruttore.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QRandomGenerator>
#include <QPushButton>
#include <QRadioButton>

#include <bit>
#include <cmath>

namespace {

// Year coefficient on; two tests, both done (the second of 5'30"); crews: 1 ASI in a group of
// factor 1.2, 2 non-ASI in the same group, 3 ASI without group, 4 ASI excluded in a group of
// factor 0; registered out of number order.
qint32 evento()
{
    const qint32 idMan = fixture::manifestazione({{"Nom", "Coppa Primavera"}, {"FatAnn", 1}});
    ImpostaManifestazioneCorrente(idMan);
    const qint32 a = fixture::prova(idMan, {{"Nom", "Prova A"}});
    const qint32 b = fixture::prova(idMan, {{"Nom", "Prova B"}, {"Tem", "00:05:30"}});
    const qint32 g1 = fixture::raggruppamento(idMan, "Anteguerra", 1.2, 1900, 1959);
    const qint32 g0 = fixture::raggruppamento(idMan, "Zero", 0, 1970, 1990);
    const qint32 e3 = fixture::equipaggio(idMan, {{"Num", 3}, {"Cog", "Neri"}, {"Ann", 1970}, {"Omo", "A3"}});
    const qint32 e1 = fixture::equipaggio(idMan, {{"Num", 1}, {"Cog", "Rossi"}, {"Nom", "Mario"},
                                                  {"CogNav", "Bianchi"}, {"NomNav", "Anna"}, {"Mar", "Fiat"},
                                                  {"Mod", "500"}, {"Ann", 1950}, {"Cil", 499},
                                                  {"Omo", "A1"}, {"IDGru_FK", g1}});
    const qint32 e2 = fixture::equipaggio(idMan, {{"Num", 2}, {"Cog", "Verdi"}, {"Ann", 1960}, {"IDGru_FK", g1}});
    fixture::equipaggio(idMan, {{"Num", 4}, {"Cog", "Gialli"}, {"Ann", 1980}, {"Omo", "A4"},
                                {"IDGru_FK", g0}, {"Esc", 1}, {"MotEsc", "Ritirato"}});
    fixture::tempi(e1, a, "10:00:00:00", "10:01:05:00");
    fixture::tempi(e1, b, "10:00:00:00", "10:05:30:00", 3.0);
    fixture::tempi(e2, a, "10:00:00:00", "10:01:02:00");
    fixture::tempi(e3, a, "10:00:00:00", "10:01:00:00");
    fixture::tempi(e3, b, "10:00:00:00", "10:05:30:00");
    return idMan;
}

QVariantList valori(const QString &sql, const QVariantList &argomenti = {})
{
    QSqlQuery q = db::esegui(sql, argomenti);
    QVariantList out;
    while (q.next()) out << q.value(0);
    return out;
}

QVariantList colonna(const QString &campo)
{
    return valori(QStringLiteral("SELECT %1 FROM Schede ORDER BY Num, IDPro").arg(campo));
}

// Everything a page prints, text by text and rule by rule.
QStringList impronta(const report::Pagina &p)
{
    QStringList out;
    for (const report::TestoPosizionato &t : p.testi)
        out << QStringLiteral("%1=%2@%3,%4,%5,%6 %7").arg(t.controllo, t.testo).arg(t.rettangolo.left())
                   .arg(t.rettangolo.top()).arg(t.rettangolo.width()).arg(t.rettangolo.height())
                   .arg(t.carattere.punti);
    for (const report::LineaPosizionata &l : p.linee)
        out << QStringLiteral("%1,%2-%3,%4").arg(l.linea.x1()).arg(l.linea.y1()).arg(l.linea.x2()).arg(l.linea.y2());
    return out;
}

// A small event drawn from the generator, with the values a card may meet: crew numbers repeated,
// stored as texts (one that reads as a number), as reals, beyond 32 bits or negative, names beyond
// ASCII and with markup, crews alike, groups of factor 0, 1.2, none or a text, a non-ASI factor that
// is a text, years missing,
// times missing, blank, short, long, beyond ASCII or stored as bytes, additional penalties
// missing, negative, fractional, -0 or a text.
void eventoCasuale(QRandomGenerator &g)
{
    const auto scegli = [&g](const QVariantList &l) { return l.at(int(g.bounded(quint32(l.size())))); };
    const qint32 idMan = fixture::manifestazione({{"FatAnn", int(g.bounded(2))},
                                                  {"FatNoASI", int(g.bounded(3) == 0)},
                                                  {"NumFatNoASI", g.bounded(4) ? QVariant(1.15) : QVariant("x")}});
    ImpostaManifestazioneCorrente(idMan);
    QList<qint32> prove;
    for (int p = 0, n = 1 + int(g.bounded(4)); p < n; ++p)
        prove << fixture::prova(idMan, {{"Nom", scegli({"Prova", "Prova \u00e8", "<P&>", QString(20, u'x')})},
                                        {"Tem", scegli({"00:01:00", "00:00:30:50"})}});
    QVariantList gruppi = {0};
    for (int k = 0, n = int(g.bounded(3)); k < n; ++k)
        gruppi << fixture::inserisci("Raggruppamenti", {{"IDMan_FK", idMan}, {"Nom", scegli({"G", "G\u00fc", "<G>"})},
                                                        {"Fat", scegli({0.0, 1.2, QVariant(), "x", 1.0})},
                                                        {"DAAnn", 1900}, {"AAnn", 2000}});
    QList<qint32> equipaggi;
    QVariantMap campi;
    for (int e = 0, n = 1 + int(g.bounded(5)); e < n; ++e) {
        // Now and then a crew registered twice.
        if (campi.isEmpty() || g.bounded(4) != 0)
            campi = {{"Num", g.bounded(3) ? QVariant(1 + int(g.bounded(6)))
                                          : scegli({"7bis", "abc", "3", 2.5, 0.5, qint64(4294967297),
                                                    qint64(-4294967295), 7.0})},
                     {"Cog", scegli({"Rossi", "M\u00fcller", "<b>&amp;", ""})},
                     {"Ann", scegli({1950, 1987, QVariant()})},
                     {"Cil", scegli({1600, QVariant()})},
                     {"Omo", scegli({"A1", ""})},
                     {"IDGru_FK", scegli(gruppi)},
                     {"Esc", int(g.bounded(8) == 0)}};
        equipaggi << fixture::equipaggio(idMan, campi);
    }
    const QVariantList orari = {"10:00:00:00", "10:01:05:37", "23:59:59:99", QVariant(), "", "   ", "10:00",
                                "pi\u00f9 tardi", "<12:00:00:00>", "10:00:00:00 e qualcosa di pi\u00f9",
                                QByteArray("\x01\x02")};
    const QVariantList aggiuntive = {QVariant(), 0.0, 3.0, 2.5, -1.0, -0.0, "abc", 1e300};
    for (qint32 e : equipaggi)
        for (qint32 p : prove)
            if (g.bounded(5) != 0)
                db::esegui("UPDATE Rilevamenti SET TPar=?, TArr=?, PenAgg=? WHERE IDEqu_FK=? AND IDPro_FK=?",
                           {g.bounded(3) ? orari.at(0) : scegli(orari), g.bounded(3) ? orari.at(1) : scegli(orari),
                            g.bounded(2) ? QVariant(0.0) : scegli(aggiuntive), e, p});
}

// Every file of a folder, by name.
QMap<QString, QByteArray> fileDi(const QString &cartella)
{
    QMap<QString, QByteArray> out;
    for (const QString &f : QDir(cartella).entryList(QDir::Files)) out.insert(f, LeggiFile(cartella + '/' + f));
    return out;
}

} // namespace

class TestSchede : public QObject {
    Q_OBJECT
private slots:
    void tabella()
    {
        AmbienteTest env;
        evento();
        QStringList stati;
        int ultimaRiga = 0, totale = 0;
        QVERIFY(PopolaSchede({}, {[&](const QString &s) { stati << s; },
                                  [&](int v, int m) { ultimaRiga = v; totale = m; }}));
        QCOMPARE(stati, (QStringList{"Generazione Classifica Assoluta", "Generazione Classifiche Raggruppamenti",
                                     "Generazione Classifica ASI", "Generazione Classifica NON ASI",
                                     "Recupero Dati Manifestazione", "Recupero Dati Prove"}));
        QCOMPARE(ultimaRiga, 8);
        QCOMPARE(totale, 8);

        QCOMPARE(colonna("Num"), (QVariantList{1, 1, 2, 2, 3, 3, 4, 4}));
        QCOMPARE(colonna("NomPro"), (QVariantList{"Prova A", "Prova B", "Prova A", "Prova B", "Prova A",
                                                  "Prova B", "Prova A", "Prova B"}));
        QCOMPARE(colonna("Con").at(0), "Rossi Mario");
        QCOMPARE(colonna("Nav").at(2), " ");
        QCOMPARE(colonna("Vei").at(0), "Fiat 500");
        QCOMPARE(colonna("Cil").at(0), 499);
        // Places: overall, in the group among the whole event's crews of that group (no group
        // ranks among the crews without one), among the ASI or non-ASI crews; "ESC" for the
        // excluded crew.
        QCOMPARE(colonna("PosAss"), (QVariantList{"2", "2", "3", "3", "1", "1", "ESC", "ESC"}));
        QCOMPARE(colonna("PosGru"), (QVariantList{"1", "1", "2", "2", "1", "1", "ESC", "ESC"}));
        QCOMPARE(colonna("PosASIoNoASI"), (QVariantList{"2", "2", "1", "1", "1", "1", "ESC", "ESC"}));
        QCOMPARE(colonna("ASI"), (QVariantList{1, 1, 0, 0, 1, 1, 1, 1}));
        // Times as stored, the net time and the deviation from the imposed time; neither time
        // gives a net of zero and the whole imposed time as deviation.
        QCOMPARE(colonna("TImp").at(1), "00:05:30");
        QCOMPARE(colonna("TPar").at(3), "");
        QCOMPARE(colonna("Net"), (QVariantList{"00:01:05:00", "00:05:30:00", "00:01:02:00", "00:00:00:00",
                                               "00:01:00:00", "00:05:30:00", "00:00:00:00", "00:00:00:00"}));
        QCOMPARE(colonna("TSca").mid(0, 4),
                 (QVariantList{"00:00:05:00", "00:00:00:00", "00:00:02:00", "00:05:30:00"}));
        QCOMPARE(colonna("Pen").mid(0, 4), (QVariantList{5.0, 0.0, 2.0, 330.0}));
        const QVariantList penAgg = colonna("PenAgg");
        QVERIFY(penAgg.at(0).isNull() && penAgg.at(2).isNull());
        QCOMPARE(penAgg.at(1), 3.0);
        QCOMPARE(colonna("FatAnnAtt"), (QVariantList{1, 1, 1, 1, 1, 1, 1, 1}));
        QCOMPARE(colonna("FatAnn").at(0).toDouble(), 1.5);
        QCOMPARE(colonna("FatGru"), (QVariantList{1.2, 1.2, 1.2, 1.2, 0.0, 0.0, 0.0, 0.0}));
        const QVariantList nomGru = colonna("NomGru");
        QCOMPARE(nomGru.mid(0, 4), (QVariantList{"Anteguerra", "Anteguerra", "Anteguerra", "Anteguerra"}));
        QVERIFY(nomGru.at(4).isNull() && nomGru.at(5).isNull());
        QCOMPARE(nomGru.mid(6), (QVariantList{"Zero", "Zero"}));
        // The last run leaves the non-ASI classification.
        QCOMPARE(valori("SELECT Num FROM Classifica"), QVariantList{2});
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    void opzioni_data()
    {
        QTest::addColumn<int>("filtro");
        QTest::addColumn<int>("da");
        QTest::addColumn<int>("a");
        QTest::addColumn<QVariantList>("numeri");
        QTest::newRow("solo ASI") << int(FiltroSchede::SoloASI) << 0 << 0 << QVariantList{1, 3, 4};
        QTest::newRow("solo non ASI") << int(FiltroSchede::SoloNonASI) << 0 << 0 << QVariantList{2};
        QTest::newRow("dal 2 al 3") << int(FiltroSchede::Tutti) << 2 << 3 << QVariantList{2, 3};
        QTest::newRow("ASI dal 2 al 4") << int(FiltroSchede::SoloASI) << 2 << 4 << QVariantList{3, 4};
        QTest::newRow("dal 3 al 2") << int(FiltroSchede::Tutti) << 3 << 2 << QVariantList{};
    }
    void opzioni()
    {
        QFETCH(int, filtro);
        QFETCH(int, da);
        QFETCH(int, a);
        QFETCH(QVariantList, numeri);
        AmbienteTest env;
        evento();
        OpzioniSchede o;
        o.filtro = FiltroSchede(filtro);
        if (da != 0) o.numeri = std::make_pair(da, a);
        QVERIFY(PopolaSchede(o));
        QCOMPARE(valori("SELECT DISTINCT Num FROM Schede ORDER BY Num"), numeri);
        // Places do not depend on who gets a card.
        if (numeri.contains(2))
            QCOMPARE(valori("SELECT PosGru FROM Schede WHERE Num=2").at(0), "2");
    }

    // Without places the three stay empty; the kind of crew is still set. The fixed coefficient
    // of non-ASI crews applies to them alone.
    void senzaPosizioniECoefficienteNonASI()
    {
        AmbienteTest env;
        const qint32 idMan = evento();
        db::esegui("UPDATE Manifestazioni SET FatAnn=0, FatNoASI=1, NumFatNoASI=1.3 WHERE IDMan=?", {idMan});
        OpzioniSchede o;
        o.posizioni = false;
        QVERIFY(PopolaSchede(o));
        for (const char *campo : {"PosAss", "PosGru", "PosASIoNoASI"})
            for (const QVariant &v : colonna(QLatin1String(campo))) QVERIFY(v.isNull());
        QCOMPARE(colonna("ASI").mid(0, 4), (QVariantList{1, 1, 0, 0}));
        QCOMPARE(colonna("FatAnnAtt").mid(0, 4), (QVariantList{0, 0, 1, 1}));
        QCOMPARE(colonna("FatAnn").mid(0, 4), (QVariantList{0.0, 0.0, 1.3, 1.3}));
    }

    // A refused run leaves the table as it was and says so.
    void senzaManifestazione()
    {
        AmbienteTest env;
        fixture::inserisci("Schede", {{"Num", 99}});
        ImpostaManifestazioneCorrente(0);
        QVERIFY(!PopolaSchede({}));
        QCOMPARE(env.messaggi.ultimo().testo, "Nessuna Manifestazione Attiva");
        QCOMPARE(valori("SELECT Num FROM Schede"), QVariantList{99});
    }

    void schedeStampate()
    {
        AmbienteTest env;
        RegistroReport reg;
        evento();
        QVERIFY(PopolaSchede({}));
        QVERIFY(StampaReport("Schede", "", "Schede Individuali", ""));
        const report::DocumentoReport &doc = reg.ultimo();
        QCOMPARE(doc.nomeLayout, "rptSchede");
        QCOMPARE(doc.didascalia, "Schede Individuali");
        QCOMPARE(doc.orientamento, report::Orientamento::Verticale);
        // One card a page, in number order, each under the page header.
        QCOMPARE(doc.pagine.size(), 4);
        QStringList numeri;
        for (const report::Pagina &p : doc.pagine) {
            numeri << p.testiDi("txtNum");
            QCOMPARE(p.trova("lblTitolo")->testo, "Coppa Primavera");
            QCOMPARE(p.trova("lblData")->testo, "01/06/2024 02/06/2024");
            QCOMPARE(p.trova("lblTipoClas")->testo, "Scheda Individuale");
            QCOMPARE(p.testiDi("txtNomPro"), (QStringList{"Prova A", "Prova B"}));
        }
        QCOMPARE(numeri, (QStringList{"1", "2", "3", "4"}));

        const report::Pagina &uno = doc.pagine.at(0);
        QCOMPARE(uno.trova("txtCon")->testo, "Rossi Mario");
        QCOMPARE(uno.trova("txtClassASIeNONASI")->testo, "Class. ASI :");
        QCOMPARE(uno.trova("txtPosAss")->testo, "2");
        QCOMPARE(uno.trova("txtEticClassRaggr")->testo, "di Raggruppamento :");
        QCOMPARE(uno.trova("txtStampaNomGru")->testo, "Anteguerra");
        QCOMPARE(uno.trova("txtClassRaggr")->testo, "1");
        QCOMPARE(uno.trova("sumPenAgg")->testo, "3");
        QCOMPARE(uno.trova("sumPen")->testo, "5");
        QCOMPARE(uno.trova("txtEticFatAnn")->testo, "Coefficiente per Veicolo :");
        QCOMPARE(uno.trova("txtStampaFatAnn")->testo, "1,5");
        QCOMPARE(uno.trova("txtStampaFatGru")->testo, "1,2");
        // Penalties times both coefficients, the additional penalty added once.
        QCOMPARE(uno.trova("sumPenCorr")->testo, "12");

        // A test without an additional penalty still counts in the event's total.
        const report::Pagina &due = doc.pagine.at(1);
        QCOMPARE(due.trova("txtClassASIeNONASI")->testo, "Class. NON ASI :");
        QVERIFY(qFuzzyCompare(QLocale().toDouble(due.trova("sumPenCorr")->testo), 332 * 1.6 * 1.2));

        const report::Pagina &tre = doc.pagine.at(2);
        QCOMPARE(tre.trova("txtEticClassRaggr")->testo, "");
        QCOMPARE(tre.trova("txtClassRaggr")->testo, "");
        QCOMPARE(tre.trova("txtEticFatGru")->testo, "");
        QCOMPARE(tre.trova("txtStampaFatGru")->testo, "");

        const report::Pagina &quattro = doc.pagine.at(3);
        QCOMPARE(quattro.trova("txtPosAss")->testo, "ESC");
        QCOMPARE(quattro.trova("txtStampaFatGru")->testo, "1");
        QCOMPARE(quattro.trova("txtStampaNomGru")->testo, "Zero");
    }

    // The cards are read as they were written while that is their order: rows stored in any
    // other order print the very same pages.
    void schedeScritteFuoriOrdine_data()
    {
        QTest::addColumn<QString>("sposta");
        QTest::newRow("al contrario") << "UPDATE Schede SET IDSch=-IDSch";
        QTest::newRow("la prima riga in fondo")
            << "UPDATE Schede SET IDSch=(SELECT max(IDSch)+1 FROM Schede) WHERE IDSch=(SELECT min(IDSch) FROM Schede)";
        QTest::newRow("l'ultima scheda in testa")
            << "UPDATE Schede SET IDSch=-IDSch WHERE Num=(SELECT max(Num) FROM Schede)";
    }
    void schedeScritteFuoriOrdine()
    {
        QFETCH(QString, sposta);
        AmbienteTest env;
        RegistroReport reg;
        evento();
        QVERIFY(PopolaSchede({}));
        QVERIFY(StampaReport("Schede", "", "Schede Individuali", ""));
        QList<QStringList> attese;
        for (const report::Pagina &p : reg.ultimo().pagine) attese << impronta(p);
        db::esegui(sposta);
        QVERIFY(StampaReport("Schede", "", "Schede Individuali", ""));
        QList<QStringList> pagine;
        for (const report::Pagina &p : reg.ultimo().pagine) pagine << impronta(p);
        QCOMPARE(pagine, attese);
    }

    // Under the year coefficient a crew without vehicle year has no coefficient: its card shows
    // none and its total keeps the penalties, as the published card does, instead of dropping to 0.
    void schedaSenzaAnnoVeicolo()
    {
        AmbienteTest env;
        RegistroReport reg;
        const qint32 idMan = fixture::manifestazione({{"FatAnn", 1}});
        ImpostaManifestazioneCorrente(idMan);
        const qint32 a = fixture::prova(idMan, {{"Nom", "Prova A"}});
        const qint32 e = fixture::equipaggio(idMan, {{"Num", 7}, {"Cog", "Neri"}});
        fixture::tempi(e, a, "10:00:00:00", "10:01:05:00", 2.0);
        QVERIFY(PopolaSchede({}));
        QVERIFY(colonna("FatAnn").at(0).isNull());
        QVERIFY(StampaReport("Schede", "", "Schede Individuali", ""));
        const report::Pagina &p = reg.ultimo().pagine.at(0);
        QCOMPARE(p.trova("txtStampaFatAnn")->testo, "");
        QCOMPARE(p.trova("sumPen")->testo, "5");
        QCOMPARE(p.trova("sumPenCorr")->testo, "7");
    }

    // A card longer than a page goes on, the page header repeated; the next card starts anew.
    void schedaSuPiuPagine()
    {
        AmbienteTest env;
        RegistroReport reg;
        const qint32 idMan = fixture::manifestazione();
        ImpostaManifestazioneCorrente(idMan);
        fixture::equipaggio(idMan, {{"Num", 1}});
        fixture::equipaggio(idMan, {{"Num", 2}});
        {
            db::Transazione t;
            for (int i = 0; i < 60; ++i) fixture::prova(idMan);
            t.commit();
        }
        QVERIFY(PopolaSchede({}));
        QVERIFY(StampaReport("Schede", "", "Schede Individuali", ""));
        const report::DocumentoReport &doc = reg.ultimo();
        QVERIFY(doc.pagine.size() >= 4);
        int cambio = -1;
        for (int i = 0; i < doc.pagine.size(); ++i) {
            QVERIFY(doc.pagine.at(i).trova("lblTitolo"));
            if (doc.pagine.at(i).testiDi("txtNum") == QStringList{"2"}) cambio = cambio < 0 ? i : cambio;
        }
        QVERIFY(cambio >= 2);
        QCOMPARE(doc.pagine.at(cambio - 1).testiDi("sumPen").size(), 1);
        QVERIFY(doc.pagine.at(1).testiDi("txtNum").isEmpty());
        QVERIFY(!doc.pagine.constLast().testi.isEmpty());
    }

    // What the cards hold of a value is what Schede gives back of it, whatever its kind and the
    // column's: SQLite converts by the column's type, and a text or a real may become a number
    // or the other way round.
    void valoreRiletto_data()
    {
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<QString>("colonna");
        const QString intera = "Num", reale = "FatAnn", testo = "Con";
        QTest::newRow("nullo") << QVariant() << intera;
        QTest::newRow("intero") << QVariant(7) << intera;
        QTest::newRow("intero oltre 32 bit") << QVariant(qint64(4294967297)) << intera;
        QTest::newRow("intero in reale") << QVariant(qint64(9007199254740993)) << reale;
        QTest::newRow("intero in testo") << QVariant(12) << testo;
        QTest::newRow("vero") << QVariant(true) << intera;
        QTest::newRow("reale intero in intera") << QVariant(7.0) << intera;
        QTest::newRow("reale oltre 64 bit in intera") << QVariant(1e19) << intera;
        QTest::newRow("reale in intera") << QVariant(2.5) << intera;
        QTest::newRow("-0") << QVariant(-0.0) << reale;
        QTest::newRow("NaN") << QVariant(std::nan("")) << reale;
        QTest::newRow("reale in testo") << QVariant(2.5) << testo;
        QTest::newRow("reale grande in testo") << QVariant(1e300) << testo;
        QTest::newRow("reale intero in testo") << QVariant(7.0) << testo;
        QTest::newRow("testo numero in intera") << QVariant("3") << intera;
        QTest::newRow("testo con spazi in intera") << QVariant(" 3 ") << intera;
        QTest::newRow("testo reale intero in intera") << QVariant("3.0e2") << intera;
        QTest::newRow("testo reale in intera") << QVariant("2.50") << intera;
        QTest::newRow("testo oltre 64 bit in intera") << QVariant("99999999999999999999") << intera;
        QTest::newRow("testo esadecimale in intera") << QVariant("0x10") << intera;
        QTest::newRow("testo non numero in intera") << QVariant("7bis") << intera;
        QTest::newRow("testo numero in reale") << QVariant("1.5") << reale;
        QTest::newRow("testo intero in reale") << QVariant("2") << reale;
        QTest::newRow("testo non numero in reale") << QVariant("x") << reale;
        QTest::newRow("testo") << QVariant("M\u00fcller") << testo;
        QTest::newRow("testo non UTF-16") << QVariant(QString(QChar(0xD800))) << testo;
        QTest::newRow("byte") << QVariant(QByteArray("\x01\x02")) << intera;
        QTest::newRow("data") << QVariant(QDate(2024, 5, 1)) << testo;
    }
    void valoreRiletto()
    {
        QFETCH(QVariant, valore);
        QFETCH(QString, colonna);
        AmbienteTest env;
        db::ScritturaDiretta ins(QStringLiteral("INSERT INTO Schede (%1) VALUES (?)").arg(colonna));
        ins.esegui({valore});
        db::LetturaDiretta q(QStringLiteral("SELECT %1 FROM Schede").arg(colonna));
        QVERIFY(q.next());
        const QVariant letto = q.value(0);
        const QVariant previsto = db::ValoreRestituito(
            valore, colonna == "Num" ? db::Affinita::Intero : colonna == "FatAnn" ? db::Affinita::Reale : db::Affinita::Testo);
        QCOMPARE(previsto.typeId(), letto.typeId());
        QCOMPARE(previsto.isNull(), letto.isNull());
        if (letto.typeId() == QMetaType::Double)
            QCOMPARE(std::bit_cast<quint64>(previsto.toDouble()), std::bit_cast<quint64>(letto.toDouble()));
        else
            QCOMPARE(previsto, letto);
    }

    // Invariant: whatever the event, the printed cards and the site's card pages taken from the
    // cards in memory are those a read of Schede gives, and the cards are always printed from
    // memory. 120 random events, thirty a row so that the rows run side by side.
    void dallaMemoriaComeDallaTabella_data()
    {
        QTest::addColumn<quint32>("primo");
        for (quint32 primo = 1; primo <= 120; primo += 30)
            QTest::addRow("%u-%u", primo, primo + 29) << primo;
    }
    void dallaMemoriaComeDallaTabella()
    {
        QFETCH(quint32, primo);
        int costruite = 0;
        for (quint32 seme = primo; seme < primo + 30; ++seme) {
            AmbienteTest env;
            RegistroReport reg;
            QRandomGenerator g(seme);
            eventoCasuale(g);
            OpzioniSchede opzioni;
            // Without places, crews alike in all but their times make one group of a read.
            opzioni.posizioni = g.bounded(3) != 0;
            const std::shared_ptr<const SchedeCostruite> schede = CostruisciSchede(opzioni);
            if (!schede) continue;
            ++costruite;
            const report::ArgomentiReport argomenti{QString(), "Schede Individuali", QString(), {}, schede};
            QVERIFY2(report::DatiInMemoria(*report::VoceDi("Schede"), argomenti),
                     qPrintable(QStringLiteral("seme %1").arg(seme)));
            QVERIFY(StampaSchede(schede, "Schede Individuali"));
            QVERIFY(ScriviTabellaSchede(*schede));
            QVERIFY(StampaReport("Schede", "", "Schede Individuali", ""));
            QCOMPARE(reg.documenti.size(), 2);
            const report::DocumentoReport &a = reg.documenti.at(0), &b = reg.documenti.at(1);
            QCOMPARE(a.pagine.size(), b.pagine.size());
            for (int i = 0; i < a.pagine.size(); ++i)
                QVERIFY2(impronta(a.pagine.at(i)) == impronta(b.pagine.at(i)),
                         qPrintable(QStringLiteral("seme %1, pagina %2").arg(seme).arg(i)));

            QDir().mkpath(env.percorso("memoria"));
            QDir().mkpath(env.percorso("tabella"));
            ScriviSchede(env.percorso("memoria"), "Coppa", schede.get(), {});
            ScriviSchede(env.percorso("tabella"), "Coppa", nullptr, {});
            QVERIFY2(fileDi(env.percorso("memoria")) == fileDi(env.percorso("tabella")),
                     qPrintable(QStringLiteral("seme %1").arg(seme)));
        }
        // Most events make cards: more than five in six.
        QVERIFY2(costruite > 25, qPrintable(QString::number(costruite)));
    }

    // The site does not wait on Schede, written beside its pages: a write that fails leaves the
    // table as it was and is told once the run has ended and the write with it.
    void sitoConTabellaRifiutata()
    {
        AmbienteTest env;
        evento();
        ImpostaCostruzioneSchede([](LetturaCondivisa &lettura) { return CostruisciSchede(lettura, {}); });
        QVERIFY(PopolaSchede({}));
        const QVariantList prima = colonna("IDSch");
        db::esegui("CREATE TRIGGER rifiuta BEFORE INSERT ON Schede BEGIN SELECT RAISE(ABORT, 'scrittura rifiutata'); END");
        const QString sito = env.percorso("sito");
        QDir().mkpath(sito);
        const bool pubblicata = Pubblicazione(sito, {}).esegui();
        AttendiPubblicazioniInCorso();
        ImpostaCostruzioneSchede({});
        QVERIFY(pubblicata);
        QVERIFY(LeggiFile(sito + "/files/1.htm").contains("Prova B"));
        QCOMPARE(colonna("IDSch"), prima);
        QTRY_COMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(env.messaggi.ultimo().titolo, "Attenzione");
        QVERIFY(env.messaggi.ultimo().testo.contains("scrittura rifiutata"));
    }

    // The run returns as soon as the site is in place: a reader that keeps the database holds up
    // the table of the cards, not the user; the pages the new site replaced are gone once the run's
    // own work is done, and so is the reader's hold on the table.
    void sitoPrimaDellaTabella()
    {
        AmbienteTest env;
        evento();
        QVERIFY(PopolaSchede({}));
        const QVariantList prima = colonna("IDSch");
        const QString sito = env.percorso("sito");
        QDir().mkpath(sito + "/files");
        QFile vecchia(sito + "/files/99.htm");
        QVERIFY(vecchia.open(QIODevice::WriteOnly));
        vecchia.close();
        {
            QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", "lettore");
            c.setDatabaseName(FileDatabase());
            QVERIFY(c.open());
            QSqlQuery q(c);
            // The reader comes in once the cards are built, as the table's write begins. The
            // cards are built on the run's own thread; the reader is the main thread's, and comes
            // in there while the run waits.
            ImpostaCostruzioneSchede([&](LetturaCondivisa &lettura) {
                auto schede = CostruisciSchede(lettura, {});
                bool dentro = false;
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [&] { dentro = q.exec("BEGIN") && q.exec("SELECT count(*) FROM Schede") && q.next(); },
                    Qt::BlockingQueuedConnection);
                return dentro ? schede : decltype(schede)();
            });
            {
                Pubblicazione run(sito, {});
                QVERIFY(run.esegui());
                QVERIFY(q.isActive());
                QCOMPARE(env.messaggi.boxes.size(), 0);
                QVERIFY(LeggiFile(sito + "/files/1.htm").contains("Prova B"));
                QVERIFY(!QFile::exists(sito + "/files/99.htm"));
                // Every row written, the write waits for the reader at its commit: a wait for it
                // names it and counts them all.
                QCOMPARE(LeggiStatoScrittureAParte().testo, QString::fromLatin1(TestoScritturaSchede));
                QTRY_COMPARE(LeggiStatoScrittureAParte().frazione, 1.0);
                q.finish();
                QVERIFY(q.exec("COMMIT"));
            }
            AttendiPubblicazioniInCorso();
            ImpostaCostruzioneSchede({});
            QCOMPARE(env.messaggi.boxes.size(), 0);
            QCOMPARE(QDir(sito).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList({"files", "start.htm"}));
            QCOMPARE(colonna("IDSch").size(), prima.size());
            QVERIFY(colonna("IDSch") != prima);
            c.close();
        }
        QSqlDatabase::removeDatabase("lettore");
    }

    // No test done: no card would hold a line. The user is told, and nothing is built or shown;
    // once a test is done the same press prints the cards.
    void senzaProveSvolte()
    {
        AmbienteTest env;
        RegistroReport reg;
        const qint32 idMan = evento();
        db::esegui("UPDATE Prove SET Svo=0 WHERE IDMan_FK=?", {idMan});
        frmSchede f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.cmdStampa->setFocus();
        QTest::keyClick(f.cmdStampa, Qt::Key_Space);
        QCOMPARE(env.messaggi.ultimo().titolo, "Impossibile Stampare");
        QCOMPARE(env.messaggi.ultimo().testo, "Nessuna Prova Svolta per la Manifestazione Corrente");
        QVERIFY(reg.documenti.isEmpty());
        QCOMPARE(fixture::conta("SELECT count(*) FROM Schede"), 0);
        QVERIFY(!f.StampaInCorso && f.cmdStampa->isVisible());

        db::esegui("UPDATE Prove SET Svo=1 WHERE IDPro=(SELECT min(IDPro) FROM Prove WHERE IDMan_FK=?)", {idMan});
        QTest::keyClick(f.cmdStampa, Qt::Key_Space);
        QCOMPARE(reg.documenti.size(), 1);
        QCOMPARE(reg.testiDi("txtNum"), (QStringList{"1", "2", "3", "4"}));
    }

    void finestra()
    {
        AmbienteTest env;
        RegistroReport reg;
        evento();
        frmSchede f;
        QCOMPARE(f.windowTitle(), "Stampa Schede Individuali");
        f.show();
        QVERIFY(f.optASITutti->isChecked() && f.optNumTutti->isChecked() && f.optStampa->isChecked());
        QVERIFY(!f.txtDaNum->isVisible() && !f.Label1->isVisible() && !f.lblStato->isVisible());

        f.optNum->click();
        QVERIFY(f.txtDaNum->isVisible() && f.Label2->isVisible());
        QTest::keyClicks(f.txtDaNum, "2a");
        QCOMPARE(f.txtDaNum->text(), "2");
        // A missing bound: told, nothing built or shown.
        f.cmdStampa->click();
        QCOMPARE(env.messaggi.ultimo().titolo, "Impossibile Stampare");
        QCOMPARE(env.messaggi.ultimo().testo,
                 "Specificare l'Intervallo dei Numeri degli Equipaggi di cui Stampare le Schede Individuali");
        QVERIFY(reg.documenti.isEmpty());
        QVERIFY(!f.StampaInCorso);

        // Back to every crew empties the bounds.
        f.optNumTutti->click();
        QVERIFY(!f.txtDaNum->isVisible());
        f.optNum->click();
        QCOMPARE(f.txtDaNum->text(), "");
        QTest::keyClicks(f.txtDaNum, "2");
        QTest::keyClicks(f.txtANum, "3");
        f.optNonStampare->click();

        bool chiusaDurante = true;
        bool sceltaVisibile = true;
        ImpostaPresentatoreReport([&](const report::DocumentoReport &d) {
            reg.documenti << d;
            chiusaDurante = f.close();
            sceltaVisibile = f.frmASI->isVisible() || f.cmdEsci->isVisible();
        });
        f.cmdStampa->click();
        QCOMPARE(reg.documenti.size(), 1);
        QCOMPARE(reg.testiDi("txtNum"), (QStringList{"2", "3"}));
        QCOMPARE(reg.testiDi("txtPosAss"), (QStringList{"", ""}));
        QVERIFY(!chiusaDurante);
        QVERIFY(!sceltaVisibile);
        QVERIFY(f.isVisible() && f.frmASI->isVisible() && f.cmdStampa->isVisible());
        QVERIFY(!f.StampaInCorso);
        QVERIFY(f.optNum->isChecked());
        QVERIFY(f.close());
    }
};

TARVO_TEST_MAIN(TestSchede)
#include "tst_schede.moc"
