/*
 * Checks the group ranking windows from their list of groups to what they hand on: a report
 * document collected by RegistroReport or, for the Excel window, the arguments given to an export
 * callback. The tests store an event, open a window on it, choose a group, press the button and
 * read captions, texts and positions. The current event and the installed output are state outside
 * the window, so a test sets both before it prints. The event must also exist before the window,
 * whose list is already filled on construction.
 */
#include "registro_report.h"
#include "reports/misura_testo.h"
#include "reports/frmClassificaDiGruppo.h"
#include "reports/uscita_classifiche_report.h"
#include "shell/db.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/costruttore.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Two groups; crew 1 in the first, crew 2 in the second; the second test (of the second day) is
// not done, so the whole event counts the first only.
void evento()
{
    const qint32 idMan = fixture::manifestazione();
    ImpostaManifestazioneCorrente(idMan);
    const qint32 a = fixture::prova(idMan);
    const qint32 b = fixture::prova(idMan, {{"Dat", "02/06/2024"}, {"Svo", 0}});
    const qint32 g1 = fixture::raggruppamento(idMan, "Anteguerra", 1.5, 1900, 1959);
    const qint32 g2 = fixture::raggruppamento(idMan, "Moderne", 1, 1960, 1999);
    const qint32 e1 = fixture::equipaggio(idMan, {{"Num", 1}, {"Ann", 1950}, {"IDGru_FK", g1}});
    fixture::equipaggio(idMan, {{"Num", 2}, {"Ann", 1970}, {"IDGru_FK", g2}});
    // Against an imposed minute, 1:10 gives ten points on the first test and 1:20 gives twenty on
    // the second, so the printed figure tells which test was counted. Crew 2 gets no times.
    fixture::tempi(e1, a, "10:00:00:00", "10:01:10:00");
    fixture::tempi(e1, b, "10:00:00:00", "10:01:20:00");
}

} // namespace

class TestClassificaGruppo : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test function and each data row. excelEChiusura() installs a callback that
    // holds a reference to its local list; putting the default output back keeps a later export
    // from reaching a list that is gone.
    void cleanup() { InstallaUscitaClassifiche(); }

    void stampa_data()
    {
        // An empty day asks for the whole event. The other row writes 2/6/2024 while the test is
        // stored as 02/06/2024: the two must match as dates, the title must repeat the day as
        // given, and the test counts although its Svo is 0.
        QTest::addColumn<QString>("giorno");
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<QString>("penalita");
        QTest::newRow("manifestazione") << "" << "CLASSIFICA RAGGRUPPAMENTO : ANTEGUERRA" << "10";
        QTest::newRow("giorno") << "2/6/2024" << "CLASSIFICA RAGGR. : ANTEGUERRA DEL 2/6/2024" << "20";
    }
    void stampa()
    {
        QFETCH(QString, giorno);
        QFETCH(QString, titolo);
        QFETCH(QString, penalita);
        AmbienteTest env;
        RegistroReport reg;
        InstallaUscitaClassifiche();
        evento();
        frmClassificaDiGruppo f;
        f.DataClassifica = giorno;
        QCOMPARE(f.windowTitle(), "Classifica di Raggruppamento");
        // The window has not been shown yet, so the rows must come from its construction.
        QCOMPARE(f.lstRag->topLevelItemCount(), 2);
        QCOMPARE(f.lstRag->topLevelItem(0)->text(1), "Anteguerra");
        // The 1.5 stored with the group appears with a decimal comma. It does not touch txtPenNet,
        // which stays at the bare 10 or 20.
        QCOMPARE(f.lstRag->topLevelItem(0)->text(2), "1,5");
        QCOMPARE(f.lstRag->toolTip(), "Doppio Click per Stampare la Classifica di Raggruppamento");

        // Nothing chosen: nothing happens, nothing is said.
        f.cmdStampa->click();
        QVERIFY(reg.documenti.isEmpty());
        QVERIFY(env.messaggi.boxes.isEmpty());

        f.lstRag->topLevelItem(0)->setSelected(true);
        f.cmdStampa->click();
        QCOMPARE(reg.documenti.size(), 1);
        QCOMPARE(reg.ultimo().didascalia, titolo);
        QCOMPARE(reg.testiDi("txtNum"), QStringList{"1"});
        QCOMPARE(reg.testiDi("txtPenNet"), QStringList{penalita});
        // A double click does the same, the window stays open for the next group.
        emit f.lstRag->itemDoubleClicked(f.lstRag->topLevelItem(0), 0);
        QCOMPARE(reg.documenti.size(), 2);
        QCOMPARE(reg.ultimo().didascalia, titolo);
    }

    // A total with three decimals, "3623,466", four figures wide before its comma: on the group's
    // preview it stands in the type of its column, clear of the rules on both sides, however many
    // crews the group has; the headings stand over the fields.
    void penalitaATreDecimali_data()
    {
        QTest::addColumn<int>("equipaggi");
        QTest::newRow("un equipaggio") << 1;
        QTest::newRow("trenta equipaggi") << 30;
    }
    void penalitaATreDecimali()
    {
        QFETCH(int, equipaggi);
        AmbienteTest env;
        RegistroReport reg;
        InstallaUscitaClassifiche();
        const qint32 idMan = fixture::manifestazione();
        ImpostaManifestazioneCorrente(idMan);
        const qint32 prova = fixture::prova(idMan);
        const qint32 gruppo = fixture::raggruppamento(idMan, "Anteguerra", 1, 1900, 1959);
        for (int n = 1; n <= equipaggi; ++n) {
            const qint32 e = fixture::equipaggio(idMan, {{"Num", n}, {"Ann", 1950}, {"IDGru_FK", gruppo},
                                                         {"Cog", "Della Valle Brambilla"}, {"Mar", "Alfa Romeo"},
                                                         {"Mod", "6C 2500 Super Sport Villa d'Este"}});
            // 3623" late, and 0,466 added: 3623,466 for the first; the others a second less each.
            fixture::tempi(e, prova, "10:00:00:00", QStringLiteral("11:01:%1:00").arg(24 - n, 2, 10, QChar('0')), 0.466);
        }
        frmClassificaDiGruppo f;
        f.show();
        // The click below is aimed by coordinates, so the window has to be on screen and laid out
        // first.
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTest::mouseClick(f.lstRag->viewport(), Qt::LeftButton, {},
                          f.lstRag->visualItemRect(f.lstRag->topLevelItem(0)).center());
        QTest::mouseClick(f.cmdStampa, Qt::LeftButton);
        QCOMPARE(reg.documenti.size(), 1);

        // Just the first page is examined, so the count after the loop also demands that the
        // thirty rows fit on it.
        const report::Pagina pagina = reg.ultimo().pagine.at(0);
        QStringList totali;
        for (const report::TestoPosizionato &t : pagina.testi) {
            if (t.controllo.compare("txtPenCla", Qt::CaseInsensitive) != 0) continue;
            totali << t.testo;
            // A number shrunk to squeeze it between the rules would fail here, before its
            // clearance is measured.
            QCOMPARE(t.carattere.punti, 9.75);
            // The rules beside the field, in its band.
            int sinistra = INT_MIN, destra = INT_MAX;
            // Keeps the nearest vertical rule on either side of the field's centre: the largest x
            // to the left, the smallest to the right. Horizontal lines and those of other bands
            // are passed over.
            for (const report::LineaPosizionata &l : pagina.linee) {
                if (l.banda != t.banda || l.linea.x1() != l.linea.x2()) continue;
                if (l.linea.x1() <= t.rettangolo.center().x()) sinistra = std::max(sinistra, l.linea.x1());
                else destra = std::min(destra, l.linea.x1());
            }
            const int larghezza = QFontMetrics(report::FontInTwip(t.carattere)).horizontalAdvance(t.testo);
            // Takes the text as centred in its field: with the centre at 1000 and a width of 601
            // it runs from 700 to 1301.
            const int da = t.rettangolo.center().x() - larghezza / 2, a = da + larghezza;
            // The clearance is in twips, twenty to the point, so 45 is 2.25 points.
            QVERIFY2(da - sinistra >= 45 && destra - a >= 45,
                     qPrintable(QStringLiteral("%1: %2..%3 between rules at %4 and %5").arg(t.testo).arg(da).arg(a)
                                    .arg(sinistra).arg(destra)));
            const report::TestoPosizionato *titolo = pagina.trova("lblPenCla");
            QVERIFY(titolo);
            QCOMPARE(titolo->rettangolo.left(), t.rettangolo.left());
            QCOMPARE(titolo->rettangolo.width(), t.rettangolo.width());
        }
        // Crew 1 runs from 10:00:00 to 11:01:23, which is 3683 seconds; less the imposed 60 that
        // is 3623, plus 0.466.
        QVERIFY(totali.contains("3623,466"));
        QCOMPARE(totali.size(), equipaggi);
    }

    void excelEChiusura()
    {
        AmbienteTest env;
        QStringList esportati;
        // Stands in for the real export, so no workbook is written and the key and title can be
        // compared.
        InstallaUscitaClassifiche([&](const QString &chiave, const QString &titolo, const QString &) {
            esportati << chiave + ":" + titolo;
        });
        evento();
        frmClassificaDiGruppoExcel f;
        QCOMPARE(f.windowTitle(), "Classifica di Raggruppamento in Excel");
        QCOMPARE(f.cmdStampa->text(), "Stampa in Excel");
        f.DataClassifica = "01/06/2024";
        f.show();
        f.lstRag->topLevelItem(1)->setSelected(true);
        f.cmdStampa->click();
        // The crew of this group has no times, and the export is still asked for.
        QCOMPARE(esportati, QStringList{"Classifica:CLASSIFICA RAGGR. : MODERNE DEL 01/06/2024"});
        // Closing forgets the day.
        f.cmdEsci->click();
        QVERIFY(!f.isVisible());
        // An empty day means the whole event, so a day left behind would narrow the next ranking.
        QCOMPARE(f.DataClassifica, "");
    }
};

TARVO_TEST_MAIN(TestClassificaGruppo)
#include "tst_classifica_gruppo.moc"
