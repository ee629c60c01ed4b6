#include "platform/impostazioni.h"
#include "support/ambiente.h"
#include "support/righe_cronometro.h"
#include "support/simulatori_dispositivi.h"
#include "timing/frmOrologio.h"
#include "timing/tabellone.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

void porta(int n, const QString &dispositivo)
{
    ImpostaPerProva(QStringLiteral("porte"), QStringLiteral("COM%1").arg(n), dispositivo);
}

QRadioButton *opzione(QWidget &w, const QString &nome)
{
    return w.findChild<QRadioButton *>(nome);
}

} // namespace

class TestOrologio : public QObject {
    Q_OBJECT
private slots:
    // 10:05:03.27 in each format: what the window shows and what reaches the six cells.
    void formati_data()
    {
        QTest::addColumn<Centesimi>("orario");
        QTest::addColumn<int>("formato");
        QTest::addColumn<QString>("mostrato");
        QTest::addColumn<QString>("tabellone");
        const Centesimi t = OrarioInCentesimi("10:05:03:27");
        QTest::newRow("1") << t << 1 << "10:05:03" << "10.05.03";
        QTest::newRow("2") << t << 2 << "0:05:03:2" << "0.05.03.2";
        QTest::newRow("3") << t << 3 << "05:03:27" << "05.03.27";
        // Hours keep two digits, so the shown part does not move before ten in the morning.
        QTest::newRow("before ten") << OrarioInCentesimi("09:05:03:27") << 1 << "09:05:03"
                                    << "09.05.03";
    }
    void formati()
    {
        QFETCH(Centesimi, orario);
        QFETCH(int, formato);
        QFETCH(QString, mostrato);
        QFETCH(QString, tabellone);
        QCOMPARE(TestoOrologio(orario, formato), mostrato);
        QCOMPARE(TabelloneOrologio(mostrato), tabellone);
        // Six cells exactly: each point merges into the digit before it.
        QCOMPARE(FrameTabellone(tabellone).mid(2, 6).count(' '), 0);
    }

    // A line in chunks synchronises when a chunk ends with its CR; the clock then counts by the
    // format's step and every count goes to the scoreboard.
    void sincronizzazione()
    {
        AmbienteTest env(false);
        PseudoTerminale tag, pannello;
        SimulatoreTabellone tabellone(pannello);
        porta(1, pannello.percorso());
        porta(2, tag.percorso());
        frmOrologio w;
        QVERIFY(opzione(w, "optFormato1")->isChecked());
        QCOMPARE(w.portaTabellone(), 0);
        opzione(w, "optCOMTAB1")->click();
        opzione(w, "optCOMTAG2")->click();
        opzione(w, "optFormato3")->click();
        QCOMPARE(w.orologio().intervalloMs(), 10);
        w.show();
        w.findChild<QPushButton *>("cmdSynchro")->click();
        QVERIFY(w.findChild<QGroupBox *>("frmAttesaSynchro")->isVisible());
        QCOMPARE(tag.modo(), QStringLiteral("9600 8N1"));
        QCOMPARE(pannello.modo(), QStringLiteral("19200 8N1"));

        const QByteArray riga = RigaCP520("  12", "10:05:03.27") + RigaCP520("  13", "11:00:00.00");
        tag.scrivi(riga.left(40)); // a CR followed by more characters: no synchronisation
        QTest::qWait(50);
        QCOMPARE(w.orologio().stato(), OrologioTabellone::Stato::Attesa);
        tag.scrivi(riga.mid(40));
        QTRY_COMPARE(w.orologio().stato(), OrologioTabellone::Stato::InCorso);
        QVERIFY(!w.findChild<QGroupBox *>("frmAttesaSynchro")->isVisible());
        QVERIFY(w.orologio().orario() >= OrarioInCentesimi("10:05:03:27"));
        QVERIFY(w.orologio().orario() < OrarioInCentesimi("10:06:00:00"));
        QTRY_VERIFY(tabellone.frame().size() >= 3);
        QCOMPARE(w.findChild<QLabel *>("lblOrario")->text().size(), 8);

        // The format changes the step and the interval; the clock keeps its value.
        w.orologio().impostaFormato(1);
        const Centesimi prima = w.orologio().orario();
        w.orologio().scatta();
        QCOMPARE(w.orologio().orario(), prima + 100);
        QCOMPARE(w.orologio().intervalloMs(), 1000);

        w.close();
        QTRY_COMPARE(tabellone.frame().constLast(), FrameTabellone(QString()));
        QCOMPARE(LeggiImpostazione("com", "TABOrologio"), QStringLiteral("1"));
        QCOMPARE(LeggiImpostazione("com", "TAGOrologio"), QStringLiteral("2"));
        QCOMPARE(LeggiImpostazione("Formato", "FormatoOrologio"), QStringLiteral("1"));
    }

    // A port that cannot be opened: the message; the previous port stays when it still works,
    // otherwise no option stays chosen. Without both ports nothing starts.
    void porte()
    {
        AmbienteTest env(false);
        PseudoTerminale com1;
        porta(1, com1.percorso());
        porta(3, env.percorso("nessuna"));
        frmOrologio w;
        opzione(w, "optCOMTAB3")->click();
        QCOMPARE(env.messaggi.ultimo().titolo, QStringLiteral("Impossibile Impostare la Porta COM"));
        QCOMPARE(env.messaggi.ultimo().testo, QStringLiteral("Porta COM 3 NON Disponibile"));
        QCOMPARE(w.portaTabellone(), 0);
        for (int i = 1; i <= 6; ++i) QVERIFY(!opzione(w, QStringLiteral("optCOMTAB%1").arg(i))->isChecked());
        opzione(w, "optCOMTAB1")->click();
        opzione(w, "optCOMTAB3")->click();
        QCOMPARE(w.portaTabellone(), 1);
        QVERIFY(opzione(w, "optCOMTAB1")->isChecked());

        w.findChild<QPushButton *>("cmdSynchro")->click();
        QCOMPARE(env.messaggi.ultimo().titolo,
                 QStringLiteral("Impossibile Avviare la Sincronizzazione"));
        QCOMPARE(env.messaggi.ultimo().testo,
                 QStringLiteral("Specificare le Porte di Comunicazione\r\ndel Tabellone e del "
                                "Cronometro TAG"));
        QCOMPARE(w.orologio().stato(), OrologioTabellone::Stato::Impostazione);
    }
};

TARVO_TEST_MAIN(TestOrologio)
#include "tst_orologio.moc"
