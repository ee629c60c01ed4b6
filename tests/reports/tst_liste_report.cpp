/*
 * Qt Test cases for the printed crew lists: the start list, the start list with times, and the
 * checks sheet. The tests fill a database with an event and its crews through fixtures, request a
 * report by key with StampaReport or through its menu command, then compare the document held by
 * RegistroReport control by control. AmbienteTest and RegistroReport are set up before any data or
 * printing. The print calls carry no event id, so the current event has to be set first.
 */
#include "registro_report.h"
#include "reports/registra_comandi.h"
#include "shell/comandi.h"
#include "shell/db.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/costruttore.h"

namespace {

// An event with crews 2, 1 and 3 (registered in that order) and a crew of another event.
qint32 eventoConEquipaggi()
{
    // Only the name, club and check date are given here, and the tests compare them literally. The
    // start list's "01/06/2024 02/06/2024" rests on what fixture::manifestazione fills in by
    // itself.
    const qint32 idMan = fixture::manifestazione(
        {{"Nom", "Coppa Primavera"}, {"Clu", "Club Auto d'Epoca"}, {"DatVer", "31/05/2024"}});
    ImpostaManifestazioneCorrente(idMan);
    // Number 2 is registered before number 1 so that order by number can be told from order of
    // insertion. This is the one crew with a homologation, a model, a year and a capacity, so it
    // alone belongs to the ASI selection and the others show how missing values print.
    fixture::equipaggio(idMan, {{"Num", 2}, {"Cog", "Rossi"}, {"Nom", "Mario"}, {"CogNav", "Bianchi"},
                                {"NomNav", "Anna"}, {"Mar", "Fiat"}, {"Mod", "500"}, {"Ann", 1965},
                                {"Cil", 499}, {"Omo", "ASI 123"}, {"Com", "Assicurazioni Riunite"}});
    // No first name, co-driver or model: the joining blanks stay.
    fixture::equipaggio(idMan, {{"Num", 1}, {"Cog", "Verdi"}, {"Mar", "Lancia"}, {"Omo", "   "},
                                {"Pat", "RM1234567 rilasciata a Roma con rinnovo del 2020"}});
    // No homologation at all, as against the blanks of crew 1, so both forms of a missing one are
    // covered.
    fixture::equipaggio(idMan, {{"Num", 3}, {"Cog", "Neri"}, {"Nom", "Ugo"}, {"Omo", QVariant()}});
    // Number 4 belongs to a second event: a report that ignored the current event would show it
    // and break the exact number lists.
    fixture::equipaggio(fixture::manifestazione(), {{"Num", 4}, {"Cog", "Estraneo"}});
    return idMan;
}

} // namespace

class TestListeReport : public QObject {
    Q_OBJECT
private slots:
    void listaDiPartenza()
    {
        AmbienteTest env;
        RegistroReport reg;
        eventoConEquipaggi();

        QVERIFY(StampaReport("Lista", "", "", "", {QVariant()}));
        const report::DocumentoReport &doc = reg.ultimo();
        QCOMPARE(doc.nomeLayout, "rptLista");
        QCOMPARE(doc.didascalia, "Lista di Partenza");
        QCOMPARE(doc.orientamento, report::Orientamento::Verticale);
        const report::Pagina &p = doc.pagine.at(0);
        QCOMPARE(p.trova("lblTitolo")->testo, "Coppa Primavera");
        QCOMPARE(p.trova("lblData")->testo, "01/06/2024 02/06/2024");
        QCOMPARE(p.trova("lblTipoClas")->testo, "LISTA DI PARTENZA");
        QCOMPARE(p.testiDi("txtNum"), (QStringList{"1", "2", "3"}));
        QCOMPARE(p.testiDi("txtCon"), (QStringList{"Verdi ", "Rossi Mario", "Neri Ugo"}));
        // Surname and first name are joined by one blank, so a crew with no co-driver gives " "
        // and not an empty text.
        QCOMPARE(p.testiDi("txtNav"), (QStringList{" ", "Bianchi Anna", " "}));
        QCOMPARE(p.testiDi("txtVei"), (QStringList{"Lancia ", "Fiat 500", " "}));
        // A missing year or capacity prints as empty text, not as 0.
        QCOMPARE(p.testiDi("txtAnn"), (QStringList{"", "1965", ""}));
        QCOMPARE(p.testiDi("txtCil"), (QStringList{"", "499", ""}));
        QCOMPARE(p.trova("lblCil")->testo, "CIL.");
        // Measured from the margin, so a change of Margine alone leaves this check valid.
        QCOMPARE(p.trova("txtCil")->rettangolo.left(), report::Margine + 8835);
        QCOMPARE(p.trova("txtCil")->allineamento, report::Allineamento::Centro);
        // trova gives a null pointer when the page has no such control, which is what the start
        // list must show for lblEsc.
        QVERIFY(!p.trova("lblEsc"));
        QCOMPARE(p.testiDi("lblPagina"), QStringList{"Pagina 1 di 1"});
    }

    // One line per crew and distinct start time of its time controls, whatever test kind the
    // other tests are.
    void listaConOrari()
    {
        AmbienteTest env;
        RegistroReport reg;
        const qint32 idMan = fixture::manifestazione();
        ImpostaManifestazioneCorrente(idMan);
        const qint32 co1 = fixture::prova(idMan, {{"Tip", "CO"}});
        const qint32 pa = fixture::prova(idMan, {{"Tip", "PA"}});
        const qint32 co2 = fixture::prova(idMan, {{"Tip", "CO"}});
        const qint32 e2 = fixture::equipaggio(idMan, {{"Num", 2}, {"Cog", "Rossi"}, {"Nom", "Mario"}});
        const qint32 e1 = fixture::equipaggio(idMan, {{"Num", 1}, {"Cog", "Verdi"}});
        const qint32 e3 = fixture::equipaggio(idMan, {{"Num", 3}, {"Cog", "Neri"}});
        // Crew 1 starts both time controls at 08:00, so the two records merge into one line. Its
        // 07:00 start belongs to a PA test and must not appear. Crew 2 has two different starts,
        // 09:00 and 09:30, and so takes two lines, which gives the numbers 1, 2, 2, 3.
        fixture::tempi(e1, co1, "08:00:00:00", "");
        fixture::tempi(e1, co2, "08:00:00:00", "");
        fixture::tempi(e1, pa, "07:00:00:00", "");
        fixture::tempi(e2, co1, "09:00:00:00", "");
        fixture::tempi(e2, co2, "09:30:00:00", "");
        // Neither Null nor the empty text is a start: one empty line.
        db::esegui("UPDATE Rilevamenti SET TPar=NULL WHERE IDEqu_FK=? AND IDPro_FK=?", {e3, co1});

        QVERIFY(StampaReport("ListaConOrari", "", "", "", {QVariant()}));
        const report::DocumentoReport &doc = reg.ultimo();
        QCOMPARE(doc.nomeLayout, "rptListaConOrari");
        QCOMPARE(doc.didascalia, "Lista di Partenza Con Orari");
        const report::Pagina &p = doc.pagine.at(0);
        QCOMPARE(p.trova("lblTipoClas")->testo, "LISTA e ORARI DI PARTENZA");
        QCOMPARE(p.testiDi("txtNum"), (QStringList{"1", "2", "2", "3"}));
        QCOMPARE(p.testiDi("txtConducente"), (QStringList{"Verdi ", "Rossi Mario", "Rossi Mario", "Neri "}));
        QCOMPARE(p.testiDi("txtTPar"), (QStringList{"08:00:00:00", "09:00:00:00", "09:30:00:00", ""}));
        QCOMPARE(p.trova("lblTPar")->testo, "ORARIO");

        // Without time controls the list is empty.
        db::esegui("UPDATE Prove SET Tip='PA'");
        QVERIFY(StampaReport("ListaConOrari", "", "", "", {QVariant()}));
        QCOMPARE(reg.testiDi("txtNum"), QStringList());
        // The headings are still printed when no crew qualifies, so the result is a page without
        // lines rather than no document.
        QCOMPARE(reg.testiDi("lblNUM"), QStringList{"NUM."});
    }

    // The menu's printed lists check the current event first.
    void comandiDelMenu_data()
    {
        QTest::addColumn<QString>("comando");
        QTest::addColumn<QString>("layout");
        QTest::newRow("lista") << "mnuStampaListaDiPartenza" << "rptLista";
        QTest::newRow("con orari") << "mnuStampaListaDiPartenzaConOrari" << "rptListaConOrari";
    }
    void comandiDelMenu()
    {
        QFETCH(QString, comando);
        QFETCH(QString, layout);
        AmbienteTest env;
        RegistraComandiReport();
        RegistroReport reg;
        // With no current event the command still counts as executed: it returns true, records no
        // document and leaves a message instead.
        QVERIFY(EseguiComando(comando, nullptr));
        QVERIFY(reg.documenti.isEmpty());
        QCOMPARE(env.messaggi.ultimo().titolo, "Impossibile Generare la Classsifica");
        QCOMPARE(env.messaggi.ultimo().testo, "Nessuna Manifestazione Attiva");

        eventoConEquipaggi();
        QVERIFY(EseguiComando(comando, nullptr));
        // Exactly one document proves that the refused first run left nothing behind.
        QCOMPARE(reg.documenti.size(), 1);
        QCOMPARE(reg.ultimo().nomeLayout, layout);
        // Pairs with RegistraComandiReport above, since the next data row registers the commands
        // again.
        DimenticaComandi();
    }

    void verifiche_data()
    {
        QTest::addColumn<QString>("chiave");
        QTest::addColumn<QStringList>("numeri");
        QTest::newRow("tutti") << "VerificheTutti" << QStringList{"1", "2", "3"};
        QTest::newRow("ASI") << "VerificheASI" << QStringList{"2"};
        // A homologation of blanks, or none at all, makes a crew non-ASI.
        QTest::newRow("non ASI") << "VerificheNONASI" << QStringList{"1", "3"};
    }
    void verifiche()
    {
        QFETCH(QString, chiave);
        QFETCH(QStringList, numeri);
        AmbienteTest env;
        RegistroReport reg;
        eventoConEquipaggi();

        // The third argument is a text that must leave no trace: the caption checked below stays
        // "Report Verifiche".
        QVERIFY(StampaReport(chiave, "", "ignorato", "", {QVariant()}));
        const report::DocumentoReport &doc = reg.ultimo();
        QCOMPARE(doc.nomeLayout, "rptVerifiche");
        QCOMPARE(doc.didascalia, "Report Verifiche");
        QCOMPARE(doc.orientamento, report::Orientamento::Orizzontale);
        // The orientation is checked twice, as the declared value and as the real proportions of
        // the sheet.
        QVERIFY(doc.foglio.width() > doc.foglio.height());
        QCOMPARE(reg.testiDi("txtNum"), numeri);
        for (const report::Pagina &p : doc.pagine) {
            QCOMPARE(p.trova("lblTipoClas")->testo, "PROSPETTO VERIFICHE");
            QCOMPARE(p.trova("lblNomeManifestazione")->testo, "Coppa Primavera");
            QCOMPARE(p.trova("lblClub")->testo, "Club Auto d'Epoca");
            QCOMPARE(p.trova("lblData")->testo, "31/05/2024");
            QCOMPARE(p.trova("lblPatente")->testo, "PATENTE");
        }
    }

    // Headings stand over their columns and long documents grow their row, never into the next.
    void verificheImpaginate()
    {
        AmbienteTest env;
        RegistroReport reg;
        eventoConEquipaggi();

        QVERIFY(StampaReport("VerificheTutti", "", "", "", {QVariant()}));
        const report::Pagina &p = reg.ultimo().pagine.at(0);
        const QRect titolo = p.trova("lblPol")->rettangolo;
        const QRect gruppo = p.trova("lblAssicurazione")->rettangolo;
        QCOMPARE(p.trova("lblPol")->testo, "NUMERO");
        // QRect::bottom() is top + height - 1, so the strict comparison lets the two headings
        // touch but not share a row: a group from 0 with height 10 ends at 9, and a title at 10
        // passes.
        QVERIFY(gruppo.bottom() < titolo.top());
        QVERIFY(gruppo.left() <= titolo.left() && gruppo.right() >= titolo.right());
        QCOMPARE(p.trova("txtPol")->rettangolo.left(), titolo.left());
        QCOMPARE(p.trova("txtCon")->allineamento, report::Allineamento::Sinistra);
        QCOMPARE(p.trova("txtNum")->allineamento, report::Allineamento::Centro);

        // These point into the page's own list, so they hold only while the recorded document is
        // left alone; print no other report before the last use.
        QList<const report::TestoPosizionato *> patenti, numeri;
        for (const report::TestoPosizionato &t : p.testi) {
            if (t.controllo == "txtPat") patenti << &t;
            if (t.controllo == "txtNum") numeri << &t;
        }
        QCOMPARE(patenti.size(), 3);
        // Index 0 is crew 1, whose licence text is long, and index 1 is crew 2, which has none and
        // so keeps the plain row height.
        QVERIFY(patenti.at(0)->rettangolo.height() > patenti.at(1)->rettangolo.height());
        QCOMPARE(p.testiDi("txtCom").at(1), "Assicurazioni Riunite");
        // The number of crew 2 must start below the whole grown licence of crew 1, which shows
        // that the following row was pushed down.
        QVERIFY(numeri.at(1)->rettangolo.top() > patenti.at(0)->rettangolo.bottom());
    }
};

TARVO_TEST_MAIN(TestListeReport)
#include "tst_liste_report.moc"
