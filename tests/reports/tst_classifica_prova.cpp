/*
 * Checks how the ranking by test is built in the ClassificaProva table and how it leaves as a
 * printed report or an Excel file. Some tests call CostruisciClassificaProva and read the table
 * back; others go through CreaClassificaProva, which also applies the limits on the chosen tests,
 * reports errors and produces the output; the last ones drive the windows. The event fixture
 * supplies times whose penalties can be worked out by hand. The current event, the file opener,
 * the export folder and the report presenter are set through free functions, so they must be in
 * place before the call that uses them.
 */
#include "registro_report.h"
#include "reports/classifica_prova.h"
#include "reports/excel/esporta_excel.h"
#include "reports/frmSceltaProve.h"
#include "shell/db.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/costruttore.h"

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlRecord>

namespace {

// Holds the ids of the stored rows, so that a test can choose tests by id and change them after
// the event is built.
struct Evento {
    qint32 idMan;
    qint32 a, b, c; // tests in running order
};

// Three tests of one minute (the last without imposed time) and three crews registered out of
// number order; one second of deviation costs one point.
Evento evento()
{
    Evento ev;
    ev.idMan = fixture::manifestazione({{"Nom", "Coppa Primavera"}});
    ImpostaManifestazioneCorrente(ev.idMan);
    ev.a = fixture::prova(ev.idMan, {{"Nom", "Prova A"}});
    ev.b = fixture::prova(ev.idMan, {{"Nom", "Prova B"}, {"Tem", "00:02:00"}, {"Svo", 0}});
    // Test c has the default minute here, as TImp2 in costruzione() shows; finestra() sets its
    // time to NULL for itself.
    ev.c = fixture::prova(ev.idMan, {{"Nom", "Prova C"}});
    // Crew 2 is registered before crew 1, so an order by number and an order by registration give
    // different lists.
    const qint32 e2 = fixture::equipaggio(ev.idMan, {{"Num", 2}, {"Cog", "Rossi"}, {"CogNav", "Bianchi"},
                                                     {"Mar", "Fiat"}, {"Mod", "500"}});
    const qint32 e1 = fixture::equipaggio(ev.idMan, {{"Num", 1}, {"Cog", "Verdi"}, {"Esc", 1}});
    const qint32 e3 = fixture::equipaggio(ev.idMan, {{"Num", 3}, {"Cog", "Neri"}});
    // 1:05 against one minute is five seconds off, five points. On test c the time is exact and
    // the 5.0 is an additional penalty, which brings the crew to ten.
    fixture::tempi(e2, ev.a, "10:00:00:00", "10:01:05:00");
    fixture::tempi(e2, ev.c, "10:00:00:00", "10:01:00:00", 5.0);
    fixture::tempi(e1, ev.c, "11:00:00:00", "11:01:00:00");
    // One time only: its distance from midnight, the shorter way round.
    fixture::tempi(e3, ev.a, "", "10:00:00:00");
    // From 20:00 midnight is four hours away going forward and twenty going back, so the net time
    // is 04:00:00:00. At 10:00 the shorter way is back, ten hours.
    fixture::tempi(e3, ev.c, "", "20:00:00:00");
    return ev;
}

// Returns one column of the ranking, one value per crew; sorted by Pos, index 0 is the first
// place. Both arguments are pasted into the SQL text, since column names cannot be bound as
// parameters, so they must be plain column names.
QVariantList colonna(const QString &campo, const QString &ordine = QStringLiteral("Pos"))
{
    QSqlQuery q = db::esegui(QStringLiteral("SELECT %1 FROM ClassificaProva ORDER BY %2").arg(campo, ordine));
    QVariantList out;
    while (q.next()) out << q.value(0);
    return out;
}

// The name must be one that the lookup knows, because its result is dereferenced straight away.
const MembroClassificaProva &membro(const char *finestra)
{
    return *MembroClassificaProvaDi(QLatin1String(finestra));
}

// Adds n tests with default values and returns their ids in order of creation; zero gives an empty
// list, which rifiuti() uses for the case with nothing chosen.
QList<qint32> prove(int n, qint32 idMan)
{
    QList<qint32> out;
    for (int i = 0; i < n; ++i) out << fixture::prova(idMan);
    return out;
}

} // namespace

class TestClassificaProva : public QObject {
    Q_OBJECT
private slots:
    void costruzione()
    {
        AmbienteTest env;
        const Evento ev = evento();
        CostruisciClassificaProva({ev.a, ev.c}, true);

        // Places follow the totals 10, 60 and 50280, not the crew numbers.
        QCOMPARE(colonna("Num"), (QVariantList{2, 1, 3}));
        QCOMPARE(colonna("Pos"), (QVariantList{1, 2, 3}));
        // The two surnames are joined with a space that stays when the second is missing, hence
        // "Verdi ". Make and model behave alike, and a crew with neither shows a single space.
        QCOMPARE(colonna("Equ"), (QVariantList{"Rossi Bianchi", "Verdi ", "Neri "}));
        QCOMPARE(colonna("Vei"), (QVariantList{"Fiat 500", " ", " "}));
        // Crew 1 has no times on test a: its net time is zero and it stays in the ranking.
        QCOMPARE(colonna("Net1"), (QVariantList{"00:01:05:00", "00:00:00:00", "10:00:00:00"}));
        QCOMPARE(colonna("Net2"), (QVariantList{"00:01:00:00", "00:01:00:00", "04:00:00:00"}));
        // The additional penalty is in the total once, and shown apart; an excluded crew is
        // placed like any other.
        QCOMPARE(colonna("PenAgg"), (QVariantList{5.0, 0.0, 0.0}));
        // Crew 2: 5 seconds on a, none on c, 5 additional. Crew 1: a zero net time is 60 seconds
        // from the imposed minute, then none on c. Crew 3: ten hours less a minute is 35940, four
        // hours less a minute is 14340.
        QCOMPARE(colonna("Pen"), (QVariantList{10.0, 60.0, 35940.0 + 14340.0}));
        QCOMPARE(colonna("Nom1"), (QVariantList{"Prova A", "Prova A", "Prova A"}));
        QCOMPARE(colonna("TImp2"), (QVariantList{"00:01:00:00", "00:01:00:00", "00:01:00:00"}));
        QCOMPARE(colonna("Nom2").at(0), "Prova C");
        // Two tests fill two slots; the remaining ones must be NULL, up to the fifteenth.
        for (const char *vuoto : {"Nom3", "TImp3", "Net3", "Net15"})
            QVERIFY(colonna(QLatin1String(vuoto)).at(0).isNull());

        // A rebuild replaces the whole table.
        CostruisciClassificaProva({ev.b}, true);
        // Nobody has a time on test b, and the three crews are still listed.
        QCOMPARE(colonna("Nom1"), (QVariantList{"Prova B", "Prova B", "Prova B"}));
        QCOMPARE(colonna("TImp1").at(0), "00:02:00:00");
        QVERIFY(colonna("Nom2").at(0).isNull());
    }

    // Equal totals take consecutive places in the order the member reads the crews.
    void pariMerito_data()
    {
        QTest::addColumn<bool>("perNumero");
        QTest::addColumn<QVariantList>("numeri");
        // Crew 5 is registered first, so the two reading orders settle the same tie in opposite
        // ways.
        QTest::newRow("per numero") << true << QVariantList{4, 5};
        QTest::newRow("per iscrizione") << false << QVariantList{5, 4};
    }
    void pariMerito()
    {
        QFETCH(bool, perNumero);
        QFETCH(QVariantList, numeri);
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione();
        ImpostaManifestazioneCorrente(idMan);
        const qint32 p = fixture::prova(idMan);
        fixture::equipaggio(idMan, {{"Num", 5}});
        fixture::equipaggio(idMan, {{"Num", 4}});
        // Neither crew has a time, so both stand at the same 60 points and the reading order alone
        // decides.
        CostruisciClassificaProva({p}, perNumero);
        QCOMPARE(colonna("Num"), numeri);
        // A tie does not share a place: the second crew gets 2, not 1.
        QCOMPARE(colonna("Pos"), (QVariantList{1, 2}));
    }

    // 0.1 + 0.2 and 0.3 print alike, so they are a tie, settled by the reading order.
    void pariMeritoConDecimali()
    {
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione();
        ImpostaManifestazioneCorrente(idMan);
        const qint32 p1 = fixture::prova(idMan);
        const qint32 p2 = fixture::prova(idMan);
        const qint32 quattro = fixture::equipaggio(idMan, {{"Num", 4}});
        const qint32 cinque = fixture::equipaggio(idMan, {{"Num", 5}});
        // In binary floating point 0.1 + 0.2 comes out slightly above 0.3, so comparing the raw
        // sums would put crew 5 first. The expected order 4, 5 shows that the difference is
        // ignored.
        fixture::tempi(quattro, p1, "10:00:00:00", "10:01:00:00", 0.1);
        fixture::tempi(quattro, p2, "10:00:00:00", "10:01:00:00", 0.2);
        fixture::tempi(cinque, p1, "10:00:00:00", "10:01:00:00", 0.3);
        fixture::tempi(cinque, p2, "10:00:00:00", "10:01:00:00", 0);
        CostruisciClassificaProva({p1, p2}, true);
        QCOMPARE(colonna("Num"), (QVariantList{4, 5}));
    }

    // The additional penalties are summed as whole numbers, each sum rounded half to even; the
    // total keeps them as they are.
    void penalitaAggiuntiveIntere()
    {
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione();
        ImpostaManifestazioneCorrente(idMan);
        const qint32 p1 = fixture::prova(idMan);
        const qint32 p2 = fixture::prova(idMan);
        const qint32 e = fixture::equipaggio(idMan);
        fixture::tempi(e, p1, "10:00:00:00", "10:01:00:00", 2.5);
        fixture::tempi(e, p2, "10:00:00:00", "10:01:00:00", 0.5);
        CostruisciClassificaProva({p1, p2}, true);
        // 2.5 rounds to 2, then 2 + 0.5 is again 2.5 and rounds to 2. Rounding once at the end
        // would give 3, which is the figure that the unrounded total keeps.
        QCOMPARE(colonna("PenAgg"), QVariantList{2.0});
        QCOMPARE(colonna("Pen"), QVariantList{3.0});
    }

    void rifiuti_data()
    {
        // The rows sit on both sides of each limit: 10 passes and 11 does not, 15 passes and 16
        // does not. An empty text means that the choice is accepted.
        QTest::addColumn<QString>("finestra");
        QTest::addColumn<int>("scelte");
        QTest::addColumn<QString>("testo");
        QTest::newRow("nessuna") << "frmClassificaDiProva" << 0 << "Selezionare Almeno una Prova";
        QTest::newRow("11 di 10") << "frmProspettoTempiExcel" << 11 << "Selezionare Non Più di 10 Prove";
        QTest::newRow("16 di 15") << "frmProspettoTempiCompresso" << 16 << "Selezionare Non Più di 15 Prove";
        QTest::newRow("15 di 15") << "frmProspettoTempiCompresso" << 15 << "";
        QTest::newRow("10 di 10") << "frmClassificaDiProva" << 10 << "";
    }
    void rifiuti()
    {
        QFETCH(QString, finestra);
        QFETCH(int, scelte);
        QFETCH(QString, testo);
        AmbienteTest env;
        RegistroReport reg;
        ImpostaApritoreFile([](const QString &) { return true; });
        ImpostaCartellaEsportazioni(env.cartella());
        const qint32 idMan = fixture::manifestazione();
        ImpostaManifestazioneCorrente(idMan);
        fixture::equipaggio(idMan);
        const QList<qint32> ids = prove(scelte, idMan);
        // A marker row that a build would replace: finding 99 afterwards proves that the refusal
        // came before the table was touched.
        fixture::inserisci("ClassificaProva", {{"Num", 99}});

        const bool costruita = CreaClassificaProva(*MembroClassificaProvaDi(finestra), ids);
        // Reset before the first check, because a failing QCOMPARE returns from the function and
        // would leave the settings to the next test.
        ImpostaApritoreFile({});
        ImpostaCartellaEsportazioni({});
        QCOMPARE(costruita, testo.isEmpty());
        if (testo.isEmpty()) {
            QVERIFY(env.messaggi.boxes.isEmpty());
            QCOMPARE(colonna("Num"), QVariantList{1});
            // The last chosen test must have reached its own slot, Nom10 or Nom15, so none was cut
            // off at the limit.
            QCOMPARE(colonna(QStringLiteral("Nom%1").arg(scelte)).at(0).isNull(), false);
            return;
        }
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(env.messaggi.ultimo().icona, Icona::Esclamazione);
        QCOMPARE(env.messaggi.ultimo().titolo, "Impossbile Stampare");
        QCOMPARE(env.messaggi.ultimo().testo, testo);
        QCOMPARE(colonna("Num"), QVariantList{99});
        QVERIFY(reg.documenti.isEmpty());
    }

    // A build that fails half way is told and leaves the previous table whole; nothing is shown.
    void costruzioneFallita()
    {
        AmbienteTest env;
        RegistroReport reg;
        const Evento ev = evento();
        // A good build first, so that there is a previous table to lose and one document already
        // counted.
        QVERIFY(CreaClassificaProva(membro("frmClassificaDiProva"), {ev.a}));
        // Without this value the next build cannot finish; it fails after the choice of tests has
        // been accepted.
        db::esegui("UPDATE Manifestazioni SET PenUniPA=NULL WHERE IDMan=?", {ev.idMan});

        QVERIFY(!CreaClassificaProva(membro("frmClassificaDiProva"), {ev.c}));
        // Still the one document of the first build.
        QCOMPARE(reg.documenti.size(), 1);
        QCOMPARE(env.messaggi.ultimo().icona, Icona::Critico);
        QVERIFY(env.messaggi.ultimo().testo.startsWith("Errore : "));
        // The failed build asked for test c, so rows naming Prova A are those of the build before
        // it.
        QCOMPARE(colonna("Nom1"), (QVariantList{"Prova A", "Prova A", "Prova A"}));
        // The busy cursor has to be taken off on the failing path too, or it would stay over the
        // application.
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    void stampe_data()
    {
        // The slot column is the number of test headings in the layout, 10 or 15. The ranking
        // lists crews by place (2, 1, 3), the two time sheets by number.
        QTest::addColumn<QString>("finestra");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("didascalia");
        QTest::addColumn<QString>("tipoClas");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QStringList>("numeri");
        QTest::newRow("classifica") << "frmClassificaDiProva" << "rptClassProva" << "Classifica di Prova"
                                    << "CLASSIFICA PARZIALE" << 10 << QStringList{"2", "1", "3"};
        QTest::newRow("prospetto") << "frmProspettoTempi" << "rptProspettoTempi" << "Prospetto Tempi"
                                   << "PROSPETTO TEMPI" << 10 << QStringList{"1", "2", "3"};
        QTest::newRow("compresso") << "frmProspettoTempiCompresso" << "rptProspettoTempiCompresso"
                                   << "Prospetto Tempi" << "PROSPETTO TEMPI" << 15
                                   << QStringList{"1", "2", "3"};
    }
    void stampe()
    {
        QFETCH(QString, finestra);
        QFETCH(QString, layout);
        QFETCH(QString, didascalia);
        QFETCH(QString, tipoClas);
        QFETCH(int, slot);
        QFETCH(QStringList, numeri);
        AmbienteTest env;
        RegistroReport reg;
        const Evento ev = evento();

        // Slots follow the list handed over, not the running order.
        QVERIFY(CreaClassificaProva(*MembroClassificaProvaDi(finestra), {ev.c, ev.a}));
        // A reference into the registry's list, good as long as no further document is added.
        const report::DocumentoReport &doc = reg.ultimo();
        QCOMPARE(doc.nomeLayout, layout);
        QCOMPARE(doc.didascalia, didascalia);
        QCOMPARE(doc.orientamento, report::Orientamento::Orizzontale);
        const report::Pagina &p = doc.pagine.at(0);
        QCOMPARE(p.trova("lblTitolo")->testo, "Coppa Primavera");
        QCOMPARE(p.trova("lblData")->testo, "01/06/2024 02/06/2024");
        QCOMPARE(p.trova("lblTipoClas")->testo, tipoClas);
        QCOMPARE(p.trova("lblNom1")->testo, "Prova C");
        // The heading shows the imposed time without the hundredths that the table keeps in
        // 00:01:00:00.
        QCOMPARE(p.trova("lblTem1")->testo, "00:01:00");
        QCOMPARE(p.trova("lblNom2")->testo, "Prova A");
        // An unused slot is still on the page with an empty text, while one past the last does not
        // exist at all. Together the two checks fix the number of slots.
        QCOMPARE(p.trova(QStringLiteral("lblNom%1").arg(slot))->testo, "");
        QVERIFY(!p.trova(QStringLiteral("lblNom%1").arg(slot + 1)));
        QCOMPARE(p.testiDi("txtNum"), numeri);
        QCOMPARE(p.testiDi("txtNet1").size(), 3);
        QCOMPARE(p.trova("txtNet1")->allineamento, report::Allineamento::Destra);
        QCOMPARE(p.trova("txtNum")->allineamento, report::Allineamento::Centro);
        // The test's name stands over its column, its time under the name.
        const QRect nome = p.trova("lblNom2")->rettangolo, tempo = p.trova("lblTem2")->rettangolo;
        const QRect campo = p.trova("txtNet2")->rettangolo;
        QVERIFY(nome.bottom() < tempo.top() && tempo.bottom() < campo.top());
        // The name must cover the full width of its column, though it may be wider.
        QVERIFY(nome.left() <= campo.left() && nome.right() >= campo.right());
        // Measured from the last slot, which is empty here, so the total keeps its place however
        // few tests are chosen.
        QVERIFY(p.trova("txtPen")->rettangolo.left() > p.trova(QStringLiteral("txtNet%1").arg(slot))->rettangolo.right());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    // A long test name grows its heading and pushes the rows down, on every page.
    void nomeLungo()
    {
        AmbienteTest env;
        RegistroReport reg;
        const Evento ev = evento();
        // Renamed before the build, because the ranking copies the test names into its table. Test
        // a keeps its short name in the first slot and serves as the measure.
        db::esegui("UPDATE Prove SET Nom=? WHERE IDPro=?",
                   {"Prova di abilità in salita con partenza da fermo", ev.b});
        QVERIFY(CreaClassificaProva(membro("frmClassificaDiProva"), {ev.a, ev.b}));
        const report::Pagina &p = reg.ultimo().pagine.at(0);
        const QRect lungo = p.trova("lblNom2")->rettangolo;
        QVERIFY(lungo.height() > p.trova("lblNom1")->rettangolo.height());
        // The time and the crew rows both have to start below the grown name; at their usual
        // height they would be printed over it.
        QVERIFY(p.trova("lblTem2")->rettangolo.top() > lungo.bottom());
        QVERIFY(p.trova("txtNum")->rettangolo.top() > lungo.bottom());
    }

    void esportazione()
    {
        AmbienteTest env;
        QStringList aperti;
        // Notes the path in place of opening the file, and returns true to report success. It
        // holds a reference to a local list, so it is removed before the function ends.
        ImpostaApritoreFile([&aperti](const QString &f) {
            aperti << f;
            return true;
        });
        ImpostaCartellaEsportazioni(env.cartella());
        const Evento ev = evento();
        QVERIFY(CreaClassificaProva(membro("frmProspettoTempiCompressoExcel"), {ev.a}));
        ImpostaApritoreFile({});
        ImpostaCartellaEsportazioni({});
        QCOMPARE(aperti.size(), 1);
        QVERIFY(aperti.at(0).endsWith(".xlsx"));
    }

    // The window lists every test in running order; the chosen ones go to the slots from the
    // top of the list whatever order they were clicked in; the choice survives the print.
    void finestra()
    {
        AmbienteTest env;
        RegistroReport reg;
        const Evento ev = evento();
        // With no imposed time the entry ends in the space after the name, as checked below. The
        // change comes before the window is built because the list is read then.
        db::esegui("UPDATE Prove SET Tem=NULL WHERE IDPro=?", {ev.c});
        frmClassificaDiProva f;
        QCOMPARE(f.windowTitle(), "Classifica di Prova");
        QCOMPARE(f.Label1->text(), "SELEZIONARE UNA O PIU' PROVE DI CUI SI DESIDERA LA CLASSIFICA (MASSIMO 10)");
        QCOMPARE(f.cmdStampa->text(), "Stampa");
        QCOMPARE(f.lstPro->count(), 3);
        QCOMPARE(f.lstPro->item(0)->text(), "PA-Prova A 00:01:00");
        QCOMPARE(f.lstPro->item(2)->text(), "PA-Prova C ");
        QCOMPARE(f.lstPro->selectedItems().size(), 0);
        f.show();
        // Item rectangles are in viewport coordinates, so the click goes to the viewport and not
        // to the list itself.
        auto clic = [&f](int riga) {
            QTest::mouseClick(f.lstPro->viewport(), Qt::LeftButton, {},
                              f.lstPro->visualItemRect(f.lstPro->item(riga)).center());
        };
        // Plain clicks toggle a row without clearing the others. Rows 2, 1, 0 and again 1 leave 2
        // and 0, which come back in list order as a, c.
        clic(2);
        clic(1);
        clic(0);
        clic(1); // a second click takes it back
        QCOMPARE(f.ProveScelte(), (QList<qint32>{ev.a, ev.c}));

        // -1 is a value the bar does not show, so a presenter that was not called cannot pass for
        // a reading of 0.
        int barraDurante = -1;
        // The bar is back at 0 once the click returns, so its value has to be caught while the
        // report is being presented. The document is added to the registry by hand, as the checks
        // below read it there.
        ImpostaPresentatoreReport([&](const report::DocumentoReport &d) {
            reg.documenti << d;
            barraDurante = f.pBar->value();
        });
        f.cmdStampa->click();
        QCOMPARE(reg.ultimo().pagine.at(0).trova("lblNom1")->testo, "Prova A");
        QCOMPARE(reg.ultimo().pagine.at(0).trova("lblNom2")->testo, "Prova C");
        // Three, like the crews of the event, although two tests were chosen.
        QCOMPARE(barraDurante, 3);
        QCOMPARE(f.pBar->value(), 0);
        QVERIFY(f.isVisible());
        QCOMPARE(f.ProveScelte(), (QList<qint32>{ev.a, ev.c}));
        f.cmdEsci->click();
        QVERIFY(!f.isVisible());
    }

    void barre()
    {
        AmbienteTest env;
        RegistroReport reg;
        // Called for the rows it stores; the ids are not needed, hence the Q_UNUSED at the end.
        const Evento ev = evento();
        frmProspettoTempi stampato;
        int barraDurante = -1;
        ImpostaPresentatoreReport([&](const report::DocumentoReport &) { barraDurante = stampato.pBar->value(); });
        stampato.lstPro->item(0)->setSelected(true);
        stampato.cmdStampa->click();
        QCOMPARE(barraDurante, 0); // the printed time sheet never moves its bar
        frmProspettoTempiExcel excel;
        QCOMPARE(excel.pBar, nullptr);
        // The null member alone would not exclude a bar added to the window without being kept in
        // pBar.
        QCOMPARE(excel.findChild<QProgressBar *>(), nullptr);
        QCOMPARE(excel.cmdStampa->text(), "Stampa in Excel");
        frmProspettoTempiCompressoExcel compresso;
        QCOMPARE(compresso.windowTitle(), "Prospetto Tempi Compresso in Excel");
        QVERIFY(compresso.Label1->text().endsWith("(MASSIMO 15)"));
        Q_UNUSED(ev);
    }
};

TARVO_TEST_MAIN(TestClassificaProva)
#include "tst_classifica_prova.moc"
