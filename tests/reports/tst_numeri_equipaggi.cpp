#include "event_setup/frmProveSvolte.h"
#include "../app/uscite_lette.h"
#include "excel/lettore_xlsx.h"
#include "publishing/equipaggi_sms.h"
#include "publishing/pubblicazione.h"
#include "publishing/schede_html.h"
#include "registro_report.h"
#include "reports/classifica_prova.h"
#include "reports/comandi_classifiche.h"
#include "reports/excel/esporta_excel.h"
#include "reports/schede.h"
#include "reports/uscita_classifiche_report.h"
#include "scoring/classifiche.h"
#include "shell/db.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/costruttore.h"

#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>

// One crew, one number: whatever number a crew is registered under (small, beyond 16 bits, a
// text another tool stored), every classification and every card, printed, published and in a
// workbook, shows that number and the crew's own places.
//
// The event: one test, done, of 1'00". Alfa (first number, ASI, in the group and the team) is
// 7" late, Beta (second number, not ASI, in the group and the team) 5", Gamma (500, ASI, no
// group nor team) 6". What each output must show is worked out from that alone: overall Beta 1,
// Gamma 2, Alfa 3; ASI Gamma 1, Alfa 2; non-ASI Beta 1; group Beta 1, Alfa 2; the team first.
//
// And one crew, one total: mid-event every output of the whole event counts the tests marked
// done, as the board does.

namespace {

struct Atteso {
    QString nome;    // the driver's surname, the key every output is searched by
    QVariant numero; // as registered
    QString assoluta, asiNonAsi, gruppo;
};

QString testoNumero(const QVariant &n) { return n.toString(); }

using uscite::comando;

// The texts of a control on every page of a printed report, by the crew (the first word of the
// control chiave, its driver's surname) of the band they stand in.
QMap<QString, QString> perEquipaggio(const report::DocumentoReport &doc, const QString &chiave,
                                     const QString &controllo)
{
    QMap<QString, QString> out;
    for (const report::Pagina &p : doc.pagine) {
        const QStringList chiavi = p.testiDi(chiave), valori = p.testiDi(controllo);
        if (chiavi.size() != valori.size()) return {{QStringLiteral("<bande diverse>"), p.testiDi(chiave).join(',')}};
        for (qsizetype i = 0; i < chiavi.size(); ++i) out.insert(chiavi.at(i).section(u' ', 0, 0), valori.at(i));
    }
    return out;
}

using uscite::righeHtml;

// The first cells of the row of a crew (a cell beginning with its surname), up to that cell.
QStringList rigaDi(const QList<QStringList> &righe, const QString &nome)
{
    for (const QStringList &r : righe)
        for (qsizetype i = 0; i < r.size(); ++i)
            if (r.at(i).startsWith(nome)) return r.mid(0, i);
    return {};
}

// The cells of a workbook's row holding a cell that begins with the crew's surname.
QVariantList rigaFoglio(const LettoreXlsx &x, const QString &nome)
{
    for (int r : x.righe()) {
        QVariantList celle;
        bool sua = false;
        for (char c = 'A'; c <= 'Z'; ++c) {
            const QVariant v = x.valore(QString(QChar(c)) + QString::number(r));
            celle << v;
            sua = sua || (v.typeId() == QMetaType::QString && v.toString().startsWith(nome));
        }
        if (sua) return celle;
    }
    return {};
}

// A number as a workbook cell holds it: a number as a double, a text as it is.
QVariant cellaNumero(const QVariant &n)
{
    return n.typeId() == QMetaType::QString ? n : QVariant(n.toDouble());
}

} // namespace

class TestNumeriEquipaggi : public QObject {
    Q_OBJECT

    QStringList aperti;

private slots:
    void init()
    {
        aperti.clear();
        ImpostaApritoreFile([this](const QString &percorso) {
            aperti << percorso;
            return true;
        });
        InstallaUscitaClassifiche(EsportaExcel);
        ImpostaCostruzioneSchede([](LetturaCondivisa &lettura) { return CostruisciSchede(lettura, {}); });
    }
    void cleanup()
    {
        ImpostaApritoreFile({});
        ImpostaCartellaEsportazioni({});
        InstallaUscitaClassifiche();
        ImpostaCostruzioneSchede({});
    }

    void ogniUscita_data()
    {
        QTest::addColumn<QVariant>("primo");
        QTest::addColumn<QVariant>("secondo");
        QTest::newRow("7/8") << QVariant(7) << QVariant(8);
        QTest::newRow("1001/9999") << QVariant(1001) << QVariant(9999);
        QTest::newRow("40001/40002") << QVariant(40001) << QVariant(40002);
        QTest::newRow("1/65537") << QVariant(1) << QVariant(65537);
        QTest::newRow("12A/12B, testi") << QVariant("12A") << QVariant("12B");
    }
    void ogniUscita()
    {
        QFETCH(QVariant, primo);
        QFETCH(QVariant, secondo);
        AmbienteTest env;
        RegistroReport reg;
        ImpostaCartellaEsportazioni(env.cartella());

        const qint32 idMan = fixture::manifestazione({{"Nom", "Coppa Numeri"}});
        ImpostaManifestazioneCorrente(idMan);
        const qint32 prova = fixture::prova(idMan, {{"Nom", "Prova Unica"}});
        const qint32 gruppo = fixture::raggruppamento(idMan, "Anteguerra", 1, 1900, 1999);
        const qint32 squadra = fixture::squadra(idMan, "Rossa");
        const struct {
            const char *cog;
            QVariant num;
            const char *omo;
            qint32 gru, squ;
            const char *arrivo;
        } crews[] = {{"Alfa", primo, "A1", gruppo, squadra, "10:01:07:00"},
                     {"Beta", secondo, "", gruppo, squadra, "10:01:05:00"},
                     {"Gamma", 500, "A3", 0, 0, "10:01:06:00"}};
        for (const auto &c : crews) {
            const qint32 e = fixture::equipaggio(idMan, {{"Num", c.num}, {"Cog", c.cog}, {"Omo", c.omo},
                                                         {"IDGru_FK", c.gru}, {"IDSqu_FK", c.squ}, {"Ann", 1950}});
            fixture::tempi(e, prova, "10:00:00:00", c.arrivo);
        }
        const QList<Atteso> attesi = {{"Alfa", primo, "3", "2", "2"},
                                      {"Beta", secondo, "1", "1", "1"},
                                      {"Gamma", 500, "2", "1", ""}};
        const auto numeri = [&](const QStringList &quali) {
            QMap<QString, QString> m;
            for (const Atteso &a : attesi)
                if (quali.contains(a.nome)) m.insert(a.nome, testoNumero(a.numero));
            return m;
        };
        const QStringList tutti{"Alfa", "Beta", "Gamma"};

        // Printed: each classification, the coefficients, the test and the cards.
        struct Stampata {
            const char *comando;
            QStringList equipaggi;
            QMap<QString, QString> posti; // empty: the report has no places
        };
        const QList<Stampata> stampate = {
            {"mnuClasAssoluta", tutti, {{"Alfa", "3"}, {"Beta", "1"}, {"Gamma", "2"}}},
            {"mnuClasASI", {"Alfa", "Gamma"}, {{"Alfa", "2"}, {"Gamma", "1"}}},
            {"mnuClasNONASI", {"Beta"}, {{"Beta", "1"}}},
            {"mnuClasSquadre", {"Alfa", "Beta"}, {}},
            {"mnuStampaCoefficienti", tutti, {}},
        };
        for (const Stampata &s : stampate) {
            comando(QLatin1String(s.comando))(nullptr);
            const report::DocumentoReport &doc = reg.ultimo();
            const QString chiave = doc.nomeLayout == "rptCoeff" ? "txtEqu" : "txtCon";
            QCOMPARE(perEquipaggio(doc, chiave, "txtNum"), numeri(s.equipaggi));
            if (!s.posti.isEmpty()) QCOMPARE(perEquipaggio(doc, chiave, "txtPos"), s.posti);
        }
        QVERIFY(GeneraClassifica(0, gruppo, QString(), false, false, false, false));
        QCOMPARE(perEquipaggio(reg.ultimo(), "txtCon", "txtNum"), numeri({"Alfa", "Beta"}));
        QCOMPARE(perEquipaggio(reg.ultimo(), "txtCon", "txtPos"), (QMap<QString, QString>{{"Alfa", "2"}, {"Beta", "1"}}));
        QVERIFY(CreaClassificaProva(*MembroClassificaProvaDi("frmClassificaDiProva"), {prova}));
        QCOMPARE(perEquipaggio(reg.ultimo(), "txtEqu", "txtNum"), numeri(tutti));
        QCOMPARE(perEquipaggio(reg.ultimo(), "txtEqu", "txtPos"),
                 (QMap<QString, QString>{{"Alfa", "3"}, {"Beta", "1"}, {"Gamma", "2"}}));

        QVERIFY(PopolaSchede({}));
        QVERIFY(StampaReport("Schede", "", "Schede Individuali", ""));
        QCOMPARE(perEquipaggio(reg.ultimo(), "txtCon", "txtNum"), numeri(tutti));
        for (const Atteso &a : attesi) {
            QCOMPARE(perEquipaggio(reg.ultimo(), "txtCon", "txtPosAss").value(a.nome), a.assoluta);
            QCOMPARE(perEquipaggio(reg.ultimo(), "txtCon", "txtPosASIoNoASI").value(a.nome), a.asiNonAsi);
            QCOMPARE(perEquipaggio(reg.ultimo(), "txtCon", "txtClassRaggr").value(a.nome), a.gruppo);
        }

        // In a workbook: the classification, the teams, the coefficients, the test.
        struct Foglio {
            const char *comando; // or the test classification's window
            QStringList equipaggi;
        };
        const QList<Foglio> fogli = {{"mnuClasAssolutaExcel", tutti},
                                     {"mnuClasSquadreExcel", {"Alfa", "Beta"}},
                                     {"mnuStampaCoefficientiExcel", tutti},
                                     {"frmClassificaDiProvaExcel", tutti}};
        for (const Foglio &f : fogli) {
            const QString nome = QString::fromLatin1(f.comando);
            const qsizetype prima = aperti.size();
            if (nome.startsWith(QStringLiteral("mnu"))) comando(nome)(nullptr);
            else QVERIFY(CreaClassificaProva(*MembroClassificaProvaDi(nome), {prova}));
            QCOMPARE(aperti.size(), prima + 1);
            const LettoreXlsx x(aperti.last());
            QVERIFY(x.valido());
            for (const Atteso &a : attesi) {
                const QVariantList riga = rigaFoglio(x, a.nome);
                QCOMPARE(!riga.isEmpty(), f.equipaggi.contains(a.nome));
                if (riga.isEmpty()) continue;
                QVERIFY2(riga.contains(cellaNumero(a.numero)), qPrintable(nome + ": " + a.nome));
                if (nome == QStringLiteral("mnuClasAssolutaExcel"))
                    QCOMPARE(riga.at(1), QVariant(a.assoluta.toDouble()));
            }
        }

        // On the site: the classifications and each crew's card, under its own number.
        const QString sito = env.percorso("sito");
        QVERIFY(QDir().mkpath(sito));
        QVERIFY(Pubblicazione(sito, {}).esegui());
        AttendiPubblicazioniInCorso();
        const QString files = sito + "/files/";
        const struct {
            QString pagina;
            QMap<QString, QStringList> righe; // crew: the cells before its name
        } pagine[] = {
            {"assoluta.htm", {{"Alfa", {"3", testoNumero(primo)}}, {"Beta", {"1", testoNumero(secondo)}}, {"Gamma", {"2", "500"}}}},
            {"asi.htm", {{"Alfa", {"2", testoNumero(primo)}}, {"Gamma", {"1", "500"}}}},
            {"noasi.htm", {{"Beta", {"1", testoNumero(secondo)}}}},
            {"CR" + QString::number(gruppo) + ".htm", {{"Alfa", {"2", testoNumero(primo)}}, {"Beta", {"1", testoNumero(secondo)}}}},
            {"squadre.htm", {{"Alfa", {testoNumero(primo)}}, {"Beta", {testoNumero(secondo)}}}},
        };
        for (const auto &p : pagine) {
            const QList<QStringList> righe = righeHtml(files + p.pagina);
            for (const Atteso &a : attesi) {
                QStringList celle = rigaDi(righe, a.nome);
                // The penalties between the number and the name are not this test's.
                celle = celle.mid(0, p.righe.value(a.nome).size());
                QCOMPARE(celle, p.righe.value(a.nome));
            }
        }
        for (const Atteso &a : attesi) {
            const QString scheda = QString::fromLatin1(LeggiFile(files + NomePaginaScheda(a.numero)))
                                       .replace(QRegularExpression("<[^>]*>"), " ")
                                       .simplified();
            QVERIFY2(scheda.contains("Numero : " + testoNumero(a.numero) + " Equipaggio : " + a.nome),
                     qPrintable(scheda.left(600)));
            QVERIFY2(scheda.contains("Assoluta : " + a.assoluta + " Class. "), qPrintable(scheda.left(600)));
            QVERIFY2(scheda.contains("ASI : " + a.asiNonAsi + " di Raggr."), qPrintable(scheda.left(600)));
            if (!a.gruppo.isEmpty()) QVERIFY(scheda.contains("(Anteguerra) : " + a.gruppo));
        }
    }

    // Two crews, two tests of 1'00"; the second not yet done. Alfa is 2" late in the first and
    // 50" in the second, Beta 5" late in the first and on time in the second; one point a second.
    // Over the test done Alfa leads with 2 and Beta follows with 5; once the second is marked
    // done (in its window, as the user does) Beta leads with 5 and Alfa follows with 52. The
    // board, the workbook, the site's overall page, the cards printed and published and the SMS
    // say the same, each time, and their team totals 7, then 57.
    void provaNonSvolta()
    {
        AmbienteTest env;
        RegistroReport reg;
        ImpostaCartellaEsportazioni(env.cartella());
        const qint32 idMan = fixture::manifestazione({{"Nom", "Coppa a Meta"}});
        ImpostaManifestazioneCorrente(idMan);
        const qint32 pa1 = fixture::prova(idMan, {{"Nom", "PA1"}});
        const qint32 pa2 = fixture::prova(idMan, {{"Nom", "PA2"}, {"Svo", 0}});
        const qint32 squadra = fixture::squadra(idMan, "Rossa");
        const qint32 alfa = fixture::equipaggio(idMan, {{"Num", 1}, {"Cog", "Alfa"}, {"Omo", "A1"}, {"Ann", 1950},
                                                        {"IDSqu_FK", squadra}});
        const qint32 beta = fixture::equipaggio(idMan, {{"Num", 2}, {"Cog", "Beta"}, {"Omo", "A2"}, {"Ann", 1950},
                                                        {"IDSqu_FK", squadra}});
        fixture::tempi(alfa, pa1, "10:00:00:00", "10:01:02:00");
        fixture::tempi(alfa, pa2, "11:00:00:00", "11:01:50:00");
        fixture::tempi(beta, pa1, "10:00:00:00", "10:01:05:00");
        fixture::tempi(beta, pa2, "11:00:00:00", "11:01:00:00");

        const auto controlla = [&](const QMap<QString, QString> &posti, const QMap<QString, QString> &totali) {
            comando("mnuClasAssoluta")(nullptr);
            QCOMPARE(perEquipaggio(reg.ultimo(), "txtCon", "txtPos"), posti);
            QCOMPARE(perEquipaggio(reg.ultimo(), "txtCon", "txtPenCla"), totali);
            // The team of both: the sum of their totals.
            comando("mnuClasSquadre")(nullptr);
            QCOMPARE(reg.testiDi("txtPenClaSqu"),
                     QStringList{QString::number(totali.value("Alfa").toInt() + totali.value("Beta").toInt())});

            const qsizetype prima = aperti.size();
            comando("mnuClasAssolutaExcel")(nullptr);
            QCOMPARE(aperti.size(), prima + 1);
            const LettoreXlsx x(aperti.last());
            for (const QString &nome : posti.keys()) {
                const QVariantList riga = rigaFoglio(x, nome);
                QVERIFY2(riga.size() > 2, qPrintable(nome));
                QCOMPARE(riga.at(1), QVariant(posti.value(nome).toDouble()));
                QCOMPARE(riga.at(3), QVariant(totali.value(nome).toDouble()));
            }

            QVERIFY(PopolaSchede({}));
            QVERIFY(StampaReport("Schede", "", "Schede Individuali", ""));
            QCOMPARE(perEquipaggio(reg.ultimo(), "txtCon", "txtPosAss"), posti);
            QCOMPARE(perEquipaggio(reg.ultimo(), "txtCon", "sumPenCorr"), totali);

            const QString sito = env.percorso("sito");
            QDir(sito).removeRecursively();
            QVERIFY(QDir().mkpath(sito));
            QVERIFY(Pubblicazione(sito, {}).esegui());
            AttendiPubblicazioniInCorso();
            const QList<QStringList> assoluta = righeHtml(sito + "/files/assoluta.htm");
            const TestiSMS sms;
            for (const auto &[nome, num, idEqu] : {std::tuple{QStringLiteral("Alfa"), 1, alfa},
                                                   std::tuple{QStringLiteral("Beta"), 2, beta}}) {
                QCOMPARE(rigaDi(assoluta, nome).mid(0, 3),
                         (QStringList{posti.value(nome), QString::number(num), totali.value(nome)}));
                const QString scheda = QString::fromLatin1(LeggiFile(sito + "/files/" + NomePaginaScheda(num)))
                                           .replace(QRegularExpression("<[^>]*>"), " ")
                                           .simplified();
                QVERIFY2(scheda.contains("Assoluta : " + posti.value(nome) + " Class. "), qPrintable(scheda));
                QVERIFY2(scheda.endsWith("PENALITA' TOTALI DELLA MANIFESTAZIONE " + totali.value(nome)),
                         qPrintable(scheda.right(200)));
                QVERIFY2(sms.testo(idEqu).endsWith(" Pen.Tot. " + totali.value(nome)), qPrintable(sms.testo(idEqu)));
            }
        };
        controlla({{"Alfa", "1"}, {"Beta", "2"}}, {{"Alfa", "2"}, {"Beta", "5"}});
        if (QTest::currentTestFailed()) return;

        {
            frmProveSvolte svolte;
            svolte.show();
            QVERIFY(QTest::qWaitForWindowExposed(&svolte));
            auto *lista = svolte.findChild<QTreeWidget *>("lstProve");
            lista->setFocus();
            QTest::keyClick(lista, Qt::Key_End);
            QCOMPARE(lista->currentItem()->text(0), "PA2");
            QTest::keyClick(lista, Qt::Key_Space);
            QTest::mouseClick(svolte.findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
        }
        QCOMPARE(db::valore("SELECT Svo FROM Prove WHERE IDPro=?", {pa2}).toInt(), 1);
        controlla({{"Alfa", "2"}, {"Beta", "1"}}, {{"Alfa", "52"}, {"Beta", "5"}});
    }
};

TARVO_TEST_MAIN(TestNumeriEquipaggi)
#include "tst_numeri_equipaggi.moc"
