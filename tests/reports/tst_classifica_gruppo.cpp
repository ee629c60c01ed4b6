#include "registro_report.h"
#include "reports/frmClassificaDiGruppo.h"
#include "reports/uscita_classifiche_report.h"
#include "shell/db.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/costruttore.h"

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
    fixture::tempi(e1, a, "10:00:00:00", "10:01:10:00");
    fixture::tempi(e1, b, "10:00:00:00", "10:01:20:00");
}

} // namespace

class TestClassificaGruppo : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { InstallaUscitaClassifiche(); }

    void stampa_data()
    {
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
        QCOMPARE(f.lstRag->topLevelItemCount(), 2);
        QCOMPARE(f.lstRag->topLevelItem(0)->text(1), "Anteguerra");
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

    void excelEChiusura()
    {
        AmbienteTest env;
        QStringList esportati;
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
        QCOMPARE(esportati, QStringList{"Classifica:CLASSIFICA RAGGR. : MODERNE DEL 01/06/2024"});
        // Closing forgets the day.
        f.cmdEsci->click();
        QVERIFY(!f.isVisible());
        QCOMPARE(f.DataClassifica, "");
    }
};

TARVO_TEST_MAIN(TestClassificaGruppo)
#include "tst_classifica_gruppo.moc"
