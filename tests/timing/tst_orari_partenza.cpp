#include "../shell/modali.h"
#include "platform/impostazioni.h"
#include "platform/messaggi_widgets.h"
#include "shell/aiuti.h"
#include "shell/db.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/costruttore.h"
#include "support/rotella.h"
#include "support/righe_cronometro.h"
#include "support/simulatori_dispositivi.h"
#include "timing/frmGestioneOrariDiPartenza.h"
#include "timing/frmRicezioneLista.h"
#include "timing/frmRipartenza.h"
#include "timing/orari_partenza.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QPushButton>
#include <QTreeWidget>

using namespace std::chrono_literals;

Q_DECLARE_METATYPE(std::vector<RigaOrario>)

namespace {

// Crews 3, 7, 15, 22; time controls CO1, CO2 unchained, CO3 chained to CO2, and a skill test.
struct Scena {
    qint32 idMan = 0;
    QMap<int, qint32> equ;
    qint32 co1 = 0, co2 = 0, co3 = 0, pa = 0;
};

Scena scena(bool co2Concatenato = false, bool co3Concatenato = true)
{
    Scena s;
    s.idMan = fixture::manifestazione({{"PreCO", "SEC"}, {"PreCONoASI", "MIN"}, {"ASIeNONASI", 1}});
    ImpostaManifestazioneCorrente(s.idMan);
    s.co1 = fixture::prova(s.idMan, {{"Nom", "CO1"}, {"Tip", "CO"}, {"Tem", "00:30:00"}});
    s.co2 = fixture::prova(s.idMan, {{"Nom", "CO2"}, {"Tip", "CO"}, {"ConA", co2Concatenato ? s.co1 : 0}});
    s.co3 = fixture::prova(s.idMan, {{"Nom", "CO3"}, {"Tip", "CO"}, {"ConA", co3Concatenato ? s.co2 : 0}});
    s.pa = fixture::prova(s.idMan, {{"Nom", "PA1"}, {"Tip", "PA"}});
    for (int n : {22, 3, 15, 7}) s.equ[n] = fixture::equipaggio(s.idMan, {{"Num", n}, {"Omo", n == 15 ? "" : "A1"}});
    db::esegui("UPDATE Rilevamenti SET TPar='08:00:00:00'");
    return s;
}

QString tPar(qint32 idEqu, qint32 idPro)
{
    return db::valore("SELECT TPar FROM Rilevamenti WHERE IDEqu_FK=? AND IDPro_FK=?", {idEqu, idPro}).toString();
}

QStringList testi(const std::vector<RigaOrario> &righe)
{
    QStringList t;
    for (const RigaOrario &r : righe) t << r.num + ' ' + r.orario;
    return t;
}

QStringList lista(QWidget *w)
{
    QStringList t;
    auto *l = w->findChild<QTreeWidget *>("lstOrari");
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        t << l->topLevelItem(i)->text(0) + ' ' + l->topLevelItem(i)->text(1);
    return t;
}

void scrivi(QWidget *w, const char *campo, const QString &testo)
{
    auto *c = w->findChild<QLineEdit *>(campo);
    c->setFocus();
    c->selectAll();
    QTest::keyClicks(c, testo);
}

// The window active with the cursor at the start of its first time field, as a user finds it.
QLineEdit *apriSulPrimoOrario(QWidget &w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    if (!QTest::qWaitForWindowActive(&w)) return nullptr;
    auto *tem = w.findChild<QLineEdit *>("txtTem");
    tem->setFocus();
    tem->home(false);
    return tem;
}

} // namespace

// Start lists of the time controls: generated, received from a printer, saved into the unchained
// time controls (all, or from a restart on), and the windows that hold them.
class TestOrariPartenza : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QApplication::setKeyboardInputInterval(0);
        ImpostaDurataMessaggio(10);
        frmRicezioneLista::ImpostaTempi({400ms, 400ms});
    }

    void generazione_data()
    {
        QTest::addColumn<QString>("primo");
        QTest::addColumn<double>("intervallo");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QStringList>("atteso");
        QTest::newRow("from crew 15") << "09:00:00" << 60.0 << "15"
                                      << QStringList{"15 09:00:00.00", "22 09:01:00.00"};
        QTest::newRow("from the lowest")
            << "09:00:00" << 60.0 << ""
            << QStringList{"3 09:00:00.00", "7 09:01:00.00", "15 09:02:00.00", "22 09:03:00.00"};
        QTest::newRow("past midnight") << "23:59:30" << 20.0 << "7"
                                       << QStringList{"7 23:59:30.00", "15 23:59:50.00", "22 00:00:10.00"};
        QTest::newRow("interval 0") << "10:00:00" << 0.0 << "15"
                                    << QStringList{"15 10:00:00.00", "22 10:00:00.00"};
        QTest::newRow("fractional interval")
            << "10:00:00" << 1.5 << "7" << QStringList{"7 10:00:00.00", "15 10:00:02.00", "22 10:00:03.00"};
    }
    void generazione()
    {
        QFETCH(QString, primo);
        QFETCH(double, intervallo);
        QFETCH(QString, numero);
        QFETCH(QStringList, atteso);
        AmbienteTest env;
        scena();
        const auto righe = GeneraOrariPartenza(primo, intervallo, numero);
        QVERIFY(righe);
        QCOMPARE(testi(*righe), atteso);
        QVERIFY(!GeneraOrariPartenza(primo, intervallo, "8"));
    }

    // Only the unchained time controls take the time, the later row of a crew wins, and a restart
    // writes from the chosen time control on.
    void salvataggio()
    {
        AmbienteTest env;
        const Scena s = scena();
        SalvaOrariPartenza({{"7", "09:01:00.00", s.equ[7]}, {"15", "09:02:00.00", s.equ[15]},
                            {"7", "09:01:00:45", s.equ[7]}});
        QCOMPARE(tPar(s.equ[7], s.co1), "09:01:00:45");
        QCOMPARE(tPar(s.equ[7], s.co2), "09:01:00:45");
        QCOMPARE(tPar(s.equ[15], s.co2), "09:02:00:00");
        QCOMPARE(tPar(s.equ[7], s.co3), "08:00:00:00");
        QCOMPARE(tPar(s.equ[7], s.pa), "08:00:00:00");
        QCOMPARE(tPar(s.equ[3], s.co1), "08:00:00:00");

        SalvaOrariPartenza({{"3", "14:00:00.00", s.equ[3]}}, s.co2);
        QCOMPARE(tPar(s.equ[3], s.co1), "08:00:00:00");
        QCOMPARE(tPar(s.equ[3], s.co2), "14:00:00:00");
        QCOMPARE(tPar(s.equ[3], s.co3), "08:00:00:00"); // chained: never written
    }

    void salvataggioRifiutato()
    {
        AmbienteTest env;
        const Scena s = scena();
        // A time cut to nothing would blank the stored start: the whole list is refused.
        QVERIFY_THROWS_EXCEPTION(db::Errore, SalvaOrariPartenza({{"3", "09:00:00.00", s.equ[3]},
                                                                 {"7", "", s.equ[7]}}));
        QCOMPARE(tPar(s.equ[3], s.co1), "08:00:00:00");
        QCOMPARE(tPar(s.equ[7], s.co1), "08:00:00:00");
    }

    void righeRicevute()
    {
        AmbienteTest env;
        const Scena s = scena();
        const QByteArray testo = RigaCP540("  15", "10:16:02.50000") + RigaCP540("0099", "10:17:00.00000")
                                 + RigaCP540("   7", "10:15:27.64000") + RigaCP540("    ", "10:18:00.00000")
                                 + RigaCP540("  15", "10:19:00.00000");
        const auto righe = RigheRicevute(testo, ModelloCronometro::CP540);
        // Crew 15 has no homologation: the non-ASI precision, minutes.
        QCOMPARE(testi(righe), (QStringList{"15 10:16:00:00", "7 10:15:27:00", "15 10:19:00:00"}));
        QCOMPARE(righe[1].idEqu, s.equ[7]);
    }

    void finestraGeneraESalva()
    {
        AmbienteTest env;
        const Scena s = scena();
        frmGestioneOrariDiPartenza w;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.windowTitle(), "Gestione Orari Di Partenza");
        auto *genera = w.findChild<QPushButton *>("cmdGenera");

        genera->click();
        QCOMPARE(env.messaggi.ultimo().testo, "Inserire l'Orario del Primo Veicolo");
        QCOMPARE(env.messaggi.ultimo().titolo, "Impossibile Generare gli Orari");
        scrivi(&w, "txtTem", "090000");
        genera->click();
        QCOMPARE(env.messaggi.ultimo().testo, "Inserire l'Intervallo tra le Partenze");
        scrivi(&w, "txtIntervalloPartenze", "60");
        scrivi(&w, "txtPrimoNumero", "8");
        genera->click();
        QCOMPARE(env.messaggi.ultimo().testo, "Il Numero dell'Equipaggio da Cui Iniziare NON Esiste");
        QVERIFY(lista(&w).isEmpty());
        scrivi(&w, "txtPrimoNumero", "15");
        genera->click();
        QCOMPARE(lista(&w), (QStringList{"15 09:00:00.00", "22 09:01:00.00"}));

        // Closing with a list asks; No keeps the window and its list.
        const int domande = env.messaggi.boxes.size();
        w.reject();
        QCOMPARE(env.messaggi.boxes.size(), domande + 1);
        QCOMPARE(env.messaggi.ultimo().titolo, "Conferma Uscita");
        QCOMPARE(env.messaggi.ultimo().testo, "Uscire Senza Salvare ?");
        QVERIFY(w.isVisible());

        w.findChild<QPushButton *>("cmdSalva")->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(!w.isVisible());
        QCOMPARE(env.messaggi.boxes.size(), domande + 1);
        QCOMPARE(tPar(s.equ[22], s.co1), "09:01:00:00");
        QCOMPARE(tPar(s.equ[15], s.co2), "09:00:00:00");
        QCOMPARE(tPar(s.equ[3], s.co1), "08:00:00:00");
    }

    // The three values typed one after the other, each closed by Enter, land in their three
    // fields: Enter moves on as in every data-entry window.
    void invioPassaAlCampoSeguente()
    {
        AmbienteTest env;
        scena();
        frmGestioneOrariDiPartenza w;
        QLineEdit *tem = apriSulPrimoOrario(w);
        QVERIFY(tem);
        for (const QString &valore : {QStringLiteral("090000"), QStringLiteral("60"), QStringLiteral("15")}) {
            QTest::keyClicks(QApplication::focusWidget(), valore);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        QCOMPARE(tem->displayText(), "09:00:00");
        QCOMPARE(w.findChild<QLineEdit *>("txtIntervalloPartenze")->text(), "60");
        QCOMPARE(w.findChild<QLineEdit *>("txtPrimoNumero")->text(), "15");
        w.findChild<QPushButton *>("cmdGenera")->click();
        QCOMPARE(lista(&w), (QStringList{"15 09:00:00.00", "22 09:01:00.00"}));
        QVERIFY(env.messaggi.boxes.isEmpty());
        w.findChild<QTreeWidget *>("lstOrari")->clear();
    }

    void finestraSalvaSenzaLista()
    {
        AmbienteTest env;
        scena();
        frmGestioneOrariDiPartenza w;
        w.show();
        w.findChild<QPushButton *>("cmdSalva")->click();
        QCOMPARE(env.messaggi.ultimo().titolo, "Impossibile Salvare");
        QCOMPARE(env.messaggi.ultimo().testo, "Orari di Partenza NON Ancora Generati");
        QVERIFY(w.isVisible());
        // An empty list closes without a question.
        w.reject();
        QVERIFY(!w.isVisible());
        QCOMPARE(env.messaggi.boxes.size(), 1);
    }

    void orarioNonValidoTrattieneIlFuoco_data()
    {
        QTest::addColumn<QString>("tasti");
        QTest::addColumn<bool>("trattiene");
        QTest::newRow("25:00:00") << "250000" << true;
        // Partly typed: a blank hour, minute or second is no digit to make up.
        QTest::newRow("3 partly typed") << "3" << true;
        QTest::newRow("08:1 partly typed") << "081" << true;
        QTest::newRow("23:59:59") << "235959" << false;
        QTest::newRow("empty") << "" << false;
    }
    void orarioNonValidoTrattieneIlFuoco()
    {
        QFETCH(QString, tasti);
        QFETCH(bool, trattiene);
        AmbienteTest env;
        scena();
        frmGestioneOrariDiPartenza w;
        QLineEdit *tem = apriSulPrimoOrario(w);
        QVERIFY(tem);
        QTest::keyClicks(tem, tasti);
        w.findChild<QLineEdit *>("txtIntervalloPartenze")->setFocus();
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget() == tem, trattiene);
        // Held, and told why.
        QCOMPARE(env.messaggi.boxes.size(), trattiene ? 1 : 0);
    }

    // A normal click on "Genera" with a partly typed start time is refused before the command
    // runs: the reason comes in a message box that stays until the user closes it, no list is
    // generated, and the keys go back to the time.
    void generaConOrarioParziale()
    {
        AmbienteTest env;
        scena();
        frmGestioneOrariDiPartenza w;
        QLineEdit *tem = apriSulPrimoOrario(w);
        QVERIFY(tem);
        QTest::keyClicks(tem, "091");
        QCOMPARE(tem->displayText(), "09:1_:__");
        scrivi(&w, "txtIntervalloPartenze", "60");
        tem->setFocus();
        QVERIFY(QTest::qWaitFor([tem] { return tem->hasFocus(); }));

        BackendMessaggiWidgets schermo;
        ImpostaBackendMessaggi(&schermo);
        QStringList detti;
        QElapsedTimer aperto;
        qint64 durata = 0;
        bool premendo = false, allaPressione = false;
        QTimer guarda;
        connect(&guarda, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) return;
            if (!aperto.isValid()) {
                aperto.start();
                detti << box->text();
                allaPressione = premendo;
            } else if (aperto.elapsed() >= 1500) {
                // Still there after a second and a half: read, the user closes it.
                durata = aperto.elapsed();
                box->accept();
                aperto.invalidate();
            }
        });
        guarda.start(20);
        // The box comes while the button is being pressed; the release, once it is read, clicks
        // nothing.
        auto *genera = w.findChild<QPushButton *>("cmdGenera");
        premendo = true;
        QTest::mousePress(genera, Qt::LeftButton);
        premendo = false;
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QTRY_VERIFY(tem->hasFocus());
        QTest::mouseRelease(genera, Qt::LeftButton);
        guarda.stop();
        ImpostaBackendMessaggi(&env.messaggi);
        QCOMPARE(detti.size(), 1);
        QVERIFY(allaPressione);
        QVERIFY2(detti.first().startsWith(QLatin1String("Orario")), qPrintable(detti.first()));
        QVERIFY(durata >= 1500);
        QVERIFY(lista(&w).isEmpty());
        QVERIFY(tem->hasFocus());
        QVERIFY(!genera->isDown());
    }

    // A click right of the mask's places, in either window, puts the caret at the first free
    // place: the digits typed next are the start time, and the time is generated.
    void clicDopoLaMaschera_data()
    {
        QTest::addColumn<bool>("ripartenza");
        QTest::addColumn<QString>("prima"); // typed before the click
        QTest::newRow("start times, empty") << false << "";
        QTest::newRow("start times, hours typed") << false << "09";
        QTest::newRow("restart, empty") << true << "";
    }
    void clicDopoLaMaschera()
    {
        QFETCH(bool, ripartenza);
        QFETCH(QString, prima);
        AmbienteTest env;
        scena(false, false);
        std::unique_ptr<QDialog> w;
        if (ripartenza) w = std::make_unique<frmRipartenza>();
        else w = std::make_unique<frmGestioneOrariDiPartenza>();
        QLineEdit *tem = apriSulPrimoOrario(*w);
        QVERIFY(tem);
        QTest::keyClicks(tem, prima);
        QTest::mouseClick(tem, Qt::LeftButton, {}, QPoint(tem->width() - 4, tem->height() / 2));
        QTest::keyClicks(tem, QStringLiteral("090000").mid(prima.size()));
        QCOMPARE(tem->displayText(), "09:00:00");
        scrivi(w.get(), "txtIntervalloPartenze", "60");
        w->findChild<QPushButton *>("cmdGenera")->click();
        QCOMPARE(env.messaggi.boxes.size(), 0);
        QCOMPARE(lista(w.get()).value(0), "3 09:00:00.00");
    }

    void finestraRipartenza()
    {
        AmbienteTest env;
        const Scena s = scena(false, false);
        frmRipartenza w;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.windowTitle(), "Crea Ripartenza");
        QCOMPARE(w.findChild<QPushButton *>("cmdGenera")->text(), "Genera Orari Di Ripartenza");
        auto *lstPro = w.findChild<QTreeWidget *>("lstPro");
        QCOMPARE(lstPro->topLevelItemCount(), 3);
        QCOMPARE(lstPro->currentItem()->text(0), "CO1");
        QCOMPARE(lstPro->topLevelItem(0)->text(1), "00:30:00");
        lstPro->setCurrentItem(lstPro->topLevelItem(1));

        scrivi(&w, "txtTem", "140000");
        scrivi(&w, "txtIntervalloPartenze", "30");
        scrivi(&w, "txtPrimoNumero", "22");
        w.findChild<QPushButton *>("cmdGenera")->click();
        QCOMPARE(lista(&w), QStringList{"22 14:00:00.00"});
        // The choice counts when saving.
        lstPro->setCurrentItem(lstPro->topLevelItem(2));
        w.findChild<QPushButton *>("cmdSalva")->click();
        QVERIFY(!w.isVisible());
        QCOMPARE(tPar(s.equ[22], s.co1), "08:00:00:00");
        QCOMPARE(tPar(s.equ[22], s.co2), "08:00:00:00");
        QCOMPARE(tPar(s.equ[22], s.co3), "14:00:00:00");
    }

    // A restart at a time control chained to the one before (CO3 to CO2), chosen with a click in
    // the list as the user does: the new start times reach it, in every crew's record, and the
    // chain breaks there for every crew listed (here all of them), which the window says; CO1 and
    // CO2 keep theirs. And where no crew of the list has a record to take the time, the window
    // says so, writes nothing (no crew's chain breaks) and never says "Ripartenza Creata".
    void ripartenzaAControlloConcatenato_data()
    {
        QTest::addColumn<bool>("conRilevamenti");
        QTest::newRow("scritta") << true;
        QTest::newRow("nulla da scrivere") << false;
    }
    void ripartenzaAControlloConcatenato()
    {
        QFETCH(bool, conRilevamenti);
        AmbienteTest env;
        const Scena s = scena();
        if (!conRilevamenti) db::esegui("DELETE FROM Rilevamenti WHERE IDPro_FK IN (?, ?)", {s.co2, s.co3});
        frmRipartenza w;
        QVERIFY(apriSulPrimoOrario(w));
        auto *lstPro = w.findChild<QTreeWidget *>("lstPro");
        QTreeWidgetItem *co3 = lstPro->topLevelItem(2);
        QCOMPARE(co3->text(0), "CO3");
        QTest::mouseClick(lstPro->viewport(), Qt::LeftButton, {}, lstPro->visualItemRect(co3).center());
        QCOMPARE(lstPro->currentItem(), co3);
        scrivi(&w, "txtTem", "140000");
        scrivi(&w, "txtIntervalloPartenze", "30");
        QTest::mouseClick(w.findChild<QPushButton *>("cmdGenera"), Qt::LeftButton);
        QCOMPARE(lista(&w), (QStringList{"3 14:00:00.00", "7 14:00:30.00", "15 14:01:00.00", "22 14:01:30.00"}));

        // What the message window says while it shows, if it shows.
        QString detto;
        QTimer guarda;
        guarda.setInterval(1);
        connect(&guarda, &QTimer::timeout, this, [&detto] {
            if (QWidget *m = FinestraVisibile("frmMSG")) detto = m->findChild<QLabel *>("lblMsg")->text();
        });
        guarda.start();
        QTest::mouseClick(w.findChild<QPushButton *>("cmdSalva"), Qt::LeftButton);
        guarda.stop();
        const QMap<int, QString> attesi{{3, "14:00:00:00"}, {7, "14:00:30:00"}, {15, "14:01:00:00"}, {22, "14:01:30:00"}};
        if (conRilevamenti) {
            QCOMPARE(detto, "Ripartenza Creata");
            QCOMPARE(env.messaggi.boxes.size(), 1);
            QCOMPARE(env.messaggi.ultimo().titolo, "Controllo Orario Concatenato");
            QCOMPARE(env.messaggi.ultimo().testo,
                     "Il Controllo Orario CO3 \u00E8 Concatenato al Precedente.\r\n"
                     "La Catena \u00E8 Interrotta Solo per gli Equipaggi Ripartiti.\r\n"
                     "Tutti gli Equipaggi Sono Ripartiti.");
            QVERIFY(!w.isVisible());
            for (auto e = attesi.cbegin(); e != attesi.cend(); ++e) {
                QCOMPARE(tPar(s.equ[e.key()], s.co3), e.value());
                QCOMPARE(tPar(s.equ[e.key()], s.co1), "08:00:00:00");
                QCOMPARE(tPar(s.equ[e.key()], s.co2), "08:00:00:00");
            }
            QCOMPARE(db::valore("SELECT ConA FROM Prove WHERE IDPro=?", {s.co3}).toInt(), s.co2);
            QCOMPARE(fixture::conta("SELECT count(*) FROM Rilevamenti WHERE Rip<>0 AND IDPro_FK=?", {s.co3}), 4);
        } else {
            QVERIFY(detto.isEmpty());
            QCOMPARE(env.messaggi.ultimo().titolo, "Impossibile Salvare");
            QCOMPARE(env.messaggi.ultimo().testo,
                     "Nessun Equipaggio della Lista Ha Rilevamenti nei Controlli Orari da Aggiornare");
            QVERIFY(w.isVisible());
            QCOMPARE(lista(&w).size(), 4);
            QCOMPARE(fixture::conta("SELECT count(*) FROM Rilevamenti WHERE TPar LIKE '14:%'"), 0);
            QCOMPARE(fixture::conta("SELECT count(*) FROM Rilevamenti WHERE Rip<>0"), 0);
            env.messaggi.rispondi(Risposta::Si);
            w.reject();
        }
    }

    void ripartenzaSenzaControlliOrari()
    {
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione();
        ImpostaManifestazioneCorrente(idMan);
        fixture::prova(idMan);
        const qint32 e = fixture::equipaggio(idMan, {{"Num", 4}});
        frmRipartenza w;
        w.show();
        scrivi(&w, "txtTem", "140000");
        scrivi(&w, "txtIntervalloPartenze", "30");
        w.findChild<QPushButton *>("cmdGenera")->click();
        QCOMPARE(env.messaggi.ultimo().testo, "Selezionare il Primo CO Influenzato dalla Ripartenza");
        QVERIFY(lista(&w).isEmpty());
        // A received list cannot be saved without a time control to start from.
        w.impostaRighe({{"4", "10:00:00:00", e}});
        w.findChild<QPushButton *>("cmdSalva")->click();
        QCOMPARE(env.messaggi.ultimo().titolo, "Impossibile Salvare");
        QVERIFY(w.isVisible());
        env.messaggi.rispondi(Risposta::Si);
        w.reject();
    }

    // The list reception over a pseudo-terminal: a CP540 run replaces the opener's list; the
    // window refuses to close while it receives, and keeps the choices when it closes.
    void ricezioneCP540()
    {
        AmbienteTest env;
        const Scena s = scena();
        PseudoTerminale pty;
        ImpostaPerProva("porte", "COM3", pty.percorso());
        ImpostaPerProva("com", "lista", "3");
        ImpostaPerProva("chrono", "lista", "1");
        SimulatoreCP540 cp540(pty, "04711");
        cp540.aggiungiManche(7, {RigaCP540("  15", "10:16:02.50000"), RigaCP540("0099", "10:17:00.00000"),
                                 RigaCP540("   7", "10:15:27.64000")});

        frmGestioneOrariDiPartenza opener;
        opener.show();
        opener.impostaRighe({{"3", "09:00:00.00", s.equ[3]}});
        frmRicezioneLista r(&opener);
        r.FormChiamante = "frmGestioneOrariDiPartenza";
        r.show();
        QCOMPARE(r.windowTitle(), "Ricezione da  CP520/540 per Lista di Partenza");
        QCOMPARE(r.findChild<QComboBox *>("cboPortaCOM")->currentText(), "COM 3");
        QCOMPARE(r.findChild<QComboBox *>("cboChrono")->currentText(), "TAG CP540");
        env.messaggi.digita("7");
        r.findChild<QPushButton *>("cmdIniziaRicezione")->click();
        QVERIFY(!r.findChild<QPushButton *>("cmdEsci")->isEnabled());
        QVERIFY(r.findChild<QPushButton *>("cmdArrestaRicezione")->isEnabled());
        QTRY_VERIFY(!env.messaggi.boxes.isEmpty());
        QCOMPARE(env.messaggi.ultimo().titolo, "Ricezione OK");
        QCOMPARE(env.messaggi.ultimo().testo, "Ricezione Terminata");
        QCOMPARE(lista(&opener), (QStringList{"15 10:16:00:00", "7 10:15:27:00"}));
        QCOMPARE(r.findChild<QLabel *>("lblStatus")->text(), "\r\nELABORAZIONE\r\nTERMINATA");
        QVERIFY(r.findChild<QComboBox *>("cboChrono")->isEnabled());
        QVERIFY(!r.findChild<QPushButton *>("cmdArrestaRicezione")->isEnabled());
        QVERIFY(r.findChild<QLabel *>("lblInfo")->isHidden());
        QCOMPARE(QApplication::overrideCursor(), nullptr);

        // Waiting for a CP520 print-out: the window stays; a stop leaves the list as it was.
        r.findChild<QComboBox *>("cboChrono")->setCurrentIndex(0);
        r.findChild<QPushButton *>("cmdIniziaRicezione")->click();
        QCOMPARE(r.findChild<QLabel *>("lblStatus")->text(), "\r\nATTESA DATI\r\nDA TAG CP 520");
        r.reject();
        QVERIFY(r.isVisible());
        r.findChild<QPushButton *>("cmdArrestaRicezione")->click();
        QCOMPARE(r.findChild<QLabel *>("lblStatus")->text(), "");
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        r.findChild<QPushButton *>("cmdEsci")->click();
        QVERIFY(!r.isVisible());
        QCOMPARE(LeggiImpostazione("chrono", "lista"), "0");
        QCOMPARE(LeggiImpostazione("com", "lista"), "3");
        QCOMPARE(lista(&opener), (QStringList{"15 10:16:00:00", "7 10:15:27:00"}));
        env.messaggi.rispondi(Risposta::Si);
        opener.reject();
    }

    // A CP520 print-out ends after its silence; a number no crew has leaves the list empty, and
    // the earlier rows go all the same.
    void ricezioneCP520()
    {
        AmbienteTest env;
        const Scena s = scena();
        PseudoTerminale pty;
        ImpostaPerProva("porte", "COM1", pty.percorso());
        frmRipartenza opener;
        opener.show();
        opener.impostaRighe({{"3", "09:00:00.00", s.equ[3]}});
        frmRicezioneLista r(&opener);
        r.FormChiamante = "frmRipartenza";
        r.show();
        QCOMPARE(r.findChild<QComboBox *>("cboPortaCOM")->currentText(), "COM 1");
        QCOMPARE(r.findChild<QComboBox *>("cboChrono")->currentText(), "TAG CP520");
        r.findChild<QPushButton *>("cmdIniziaRicezione")->click();
        SimulatoreCP520 cp520(pty);
        cp520.stampa({RigaCP520("  12", "10:15:27.64"), RigaCP520(" 999", "10:15:28.00")}, 50ms);
        QTRY_VERIFY(!env.messaggi.boxes.isEmpty());
        QCOMPARE(env.messaggi.ultimo().testo, "Ricezione Terminata");
        QVERIFY(lista(&opener).isEmpty());
        r.accept();
        opener.reject();
    }

    // The reception window opens with the focus on its printer list, put there by the window,
    // not by the user: a wheel notch over it, meant for nothing or to scroll, leaves the printer
    // as it was, and the window stores it so at "Esci". Once the user goes into it (Tab), the
    // wheel is its own.
    void modelloNonGiraAllApertura()
    {
        AmbienteTest env;
        scena();
        ImpostaPerProva("chrono", "lista", "0");
        frmGestioneOrariDiPartenza opener;
        opener.show();
        QApplication::setActiveWindow(&opener);
        QVERIFY(QTest::qWaitForWindowActive(&opener));
        QString mostrato, dopoRotella;
        bool fuocoSullaLista = false;
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(qobject_cast<frmRicezioneLista *>(QApplication::activeModalWidget()));
            QWidget *r = QApplication::activeModalWidget();
            QTRY_VERIFY(QApplication::activeWindow() == r);
            auto *cbo = r->findChild<QComboBox *>("cboChrono");
            QTRY_VERIFY(cbo->hasFocus());
            fuocoSullaLista = true;
            mostrato = cbo->currentText();
            Rotella(cbo, -1);
            dopoRotella = cbo->currentText();
            QTest::mouseClick(r->findChild<QPushButton *>("cmdEsci"), Qt::LeftButton);
        });
        QTest::mouseClick(opener.findChild<QPushButton *>("cmdRicezione"), Qt::LeftButton);
        QVERIFY(fuocoSullaLista);
        QCOMPARE(mostrato, "TAG CP520");
        QCOMPARE(dopoRotella, mostrato);
        QCOMPARE(LeggiImpostazione("chrono", "lista"), "0");

        // The same notch after Tab and Shift+Tab, the user's way into the list.
        QTimer::singleShot(0, this, [&] {
            QWidget *r = QApplication::activeModalWidget();
            QTRY_VERIFY(r && QApplication::activeWindow() == r);
            auto *cbo = r->findChild<QComboBox *>("cboChrono");
            QTRY_VERIFY(cbo->hasFocus());
            QTest::keyClick(cbo, Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QTRY_VERIFY(cbo->hasFocus());
            Rotella(cbo, -1);
            dopoRotella = cbo->currentText();
            QTest::mouseClick(r->findChild<QPushButton *>("cmdEsci"), Qt::LeftButton);
        });
        QTest::mouseClick(opener.findChild<QPushButton *>("cmdRicezione"), Qt::LeftButton);
        QCOMPARE(dopoRotella, "TAG CP540");
        QCOMPARE(LeggiImpostazione("chrono", "lista"), "1");
        env.messaggi.rispondi(Risposta::Si);
        opener.reject();
    }

    void portaInesistente()
    {
        AmbienteTest env;
        scena();
        ImpostaPerProva("porte", "COM1", env.percorso("nessuna-porta"));
        frmGestioneOrariDiPartenza opener;
        opener.show();
        opener.impostaRighe({{"3", "09:00:00.00", 1}});
        frmRicezioneLista r(&opener);
        r.FormChiamante = "frmGestioneOrariDiPartenza";
        r.show();
        r.findChild<QPushButton *>("cmdIniziaRicezione")->click();
        QCOMPARE(env.messaggi.ultimo().titolo, "Errore");
        QVERIFY(env.messaggi.ultimo().testo.startsWith("Errore n. : "));
        QVERIFY(r.findChild<QPushButton *>("cmdEsci")->isEnabled());
        QVERIFY(!r.inRicezione());
        QCOMPARE(lista(&opener), QStringList{"3 09:00:00.00"});
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        env.messaggi.rispondi(Risposta::Si);
        opener.reject();
    }
};

TARVO_TEST_MAIN(TestOrariPartenza)
#include "tst_orari_partenza.moc"
