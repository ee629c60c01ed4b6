#include "event_setup/DialogoNuovaManifestazione.h"
#include "event_setup/frmModificaGruppo.h"
#include "event_setup/frmModificaManifestazione.h"
#include "event_setup/frmModificaProva.h"
#include "event_setup/frmModificaSquadra.h"
#include "event_setup/frmNuovaManifestazione.h"
#include "event_setup/frmProveSvolte.h"
#include "event_setup/registra_finestre.h"
#include "shell/aiuti.h"
#include "shell/db.h"
#include "shell/finestre.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/costruttore.h"
#include "support/incolla.h"
#include "support/rotella.h"

#include <QCheckBox>
#include <memory>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>

namespace {

QVariant campo(const char *sql, qint32 id) { return db::valore(QLatin1String(sql), {id}); }

// The current event of the fixtures.
qint32 evento(const QVariantMap &campi = {})
{
    const qint32 id = fixture::manifestazione(campi);
    ImpostaManifestazioneCorrente(id);
    return id;
}

} // namespace

class TestFinestreEditori : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ImpostaDurataMessaggio(10); }

    void registrazione()
    {
        AmbienteTest env;
        DimenticaFinestre();
        RegistraFinestreImpostazione();
        QVERIFY(FinestraRegistrata("frmModificaManifestazione"));
        QVERIFY(FinestraRegistrata("frmProveSvolte"));
    }

    // Loading shows the stored settings with the boxes and the non-ASI column that go with them;
    // the choices then keep captions, boxes and defaults in step.
    void caricamentoEScelte()
    {
        AmbienteTest env;
        const qint32 id = evento({{"PrePA", "XYZ"}, {"PrePM", "DEC"}, {"PenMaxAtt", 1}, {"PenMax", 300},
                                  {"ASIeNONASI", 1}, {"PenMaxNoASI", 150}, {"PenUniPANoASI", 7},
                                  {"TipoCO", "PAR"}});
        fixture::prova(id, {{"Tip", "CO"}, {"Nom", "Controllo"}});
        frmModificaManifestazione f;
        f.show();
        QCOMPARE(f.lblPenUniPA->text(), QString("Penalità per Ogni xxxxxx nelle P.A. : "));
        QCOMPARE(f.lblPenUniPM->text(), QString("Penalità per Ogni DECIMO nelle P.M.I. : "));
        QVERIFY(f.optCOPar->isChecked());
        QVERIFY(f.chkOpzASI_NONASI->isChecked());
        QVERIFY(f.txtMaxPenNoASI->isVisible());
        QCOMPARE(f.txtMaxPenNoASI->text(), QString("150"));
        QCOMPARE(f.txtMaxPen->text(), QString("300"));
        QVERIFY(!f.txtPenProNonSvo->isVisible());
        QCOMPARE(f.lstProve->topLevelItemCount(), 1);
        QCOMPARE(f.lstProve->topLevelItem(0)->text(2), QString("Controllo"));

        // The column stands in its frame of lines, heading to last box.
        const QWidget *cornice = f.findChild<QWidget *>("CorniceNonASI");
        QVERIFY(cornice && cornice->isVisible());
        for (const QWidget *w : std::initializer_list<const QWidget *>{f.Label1, f.cboPrePANoASI, f.txtMaxPenNoASI})
            QVERIFY2(cornice->geometry().contains(w->geometry()), qPrintable(w->objectName()));

        // Unticking hides the column and keeps what it holds.
        f.chkOpzASI_NONASI->setChecked(false);
        QVERIFY(!f.txtPenUniPANoASI->isVisible());
        QVERIFY(!cornice->isVisible());
        f.chkOpzASI_NONASI->setChecked(true);
        QCOMPARE(f.txtPenUniPANoASI->text(), QString("7"));

        f.cboPenProNonSvo->setCurrentText("SI");
        QCOMPARE(f.txtPenProNonSvo->text(), QString("500"));
        f.cboMaxPen->setCurrentText("NO");
        QVERIFY(!f.txtMaxPen->isVisible());
        f.cboMaxPen->setCurrentText("SI");
        QVERIFY(f.txtMaxPen->isVisible());
        QCOMPARE(f.txtMaxPen->text(), QString());
    }

    // A long name and place are shown from their start, and whole on pointing.
    void valoriLunghiDallInizio()
    {
        AmbienteTest env;
        const QString nome = QStringLiteral("Rievocazione Storica Internazionale delle Valli del Verbano Cusio Ossola");
        const QString luogo = QStringLiteral("Verbania Pallanza, Lungolago e Piazza Garibaldi del Verbano Cusio Ossola");
        evento({{"Nom", nome}, {"Loc", luogo}});
        frmModificaManifestazione f;
        f.show();
        for (QLineEdit *e : {f.txtNom, f.txtLoc}) {
            QCOMPARE(e->cursorPosition(), 0);
            QHelpEvent punta(QEvent::ToolTip, QPoint(5, 5), e->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(e, &punta);
            QTRY_COMPARE(QToolTip::text(), e->text());
            QToolTip::hideText();
        }
    }

    // A coefficient that is no number is refused before anything is written; a good one is
    // saved and the window closes.
    void salvataggio()
    {
        AmbienteTest env;
        const qint32 id = evento();
        frmModificaManifestazione f;
        f.show();
        f.txtNom->setText("Rinominata");
        f.cboFatNoASI->setCurrentText("SI");
        f.txtNumFatNoASI->setText("1,,5");
        f.cmdSalva->click();
        QCOMPARE(env.messaggi.ultimo().testo, QString("Controllare il Numero Inserito"));
        QCOMPARE(campo("SELECT Nom FROM Manifestazioni WHERE IDMan=?", id).toString(), QString("Coppa Test"));
        QVERIFY(f.isVisible());

        f.txtNumFatNoASI->setText("2,5");
        f.cmdSalva->click();
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(NomeManifestazione(id), QString("Rinominata"));
        QCOMPARE(campo("SELECT NumFatNoASI FROM Manifestazioni WHERE IDMan=?", id).toDouble(), 2.5);
    }

    // The wheel turned over a closed list of the settings, to scroll the form, changes no setting
    // that "Salva Modifiche" then stores; the list the user went into (Tab) takes it.
    void rotellaSulleScelte_data()
    {
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QString>("colonna");
        QTest::newRow("PrePA") << "cboPrePA" << "PrePA";
        QTest::newRow("penalty for a test not run") << "cboPenProNonSvo" << "PenProNonSvo";
    }
    void rotellaSulleScelte()
    {
        QFETCH(QString, lista);
        QFETCH(QString, colonna);
        AmbienteTest env;
        const qint32 id = evento({{"PrePA", "SEC"}, {"PenProNonSvo", 0}});
        const QString sql = QStringLiteral("SELECT %1 FROM Manifestazioni WHERE IDMan=?").arg(colonna);
        const QVariant prima = db::valore(sql, {id});
        const auto apri = [](frmModificaManifestazione &f, const QString &nome) {
            f.show();
            QApplication::setActiveWindow(&f);
            [&] { QVERIFY(QTest::qWaitForWindowActive(&f)); }();
            auto *c = f.findChild<QComboBox *>(nome);
            f.findChild<QScrollArea *>()->ensureWidgetVisible(c);
            return c;
        };
        {
            frmModificaManifestazione f;
            QComboBox *c = apri(f, lista);
            const QString mostrato = c->currentText();
            for (int tacche : {-1, -1, 1, -1}) Rotella(c, tacche);
            QVERIFY(!c->hasFocus());
            QCOMPARE(c->currentText(), mostrato);
            f.cmdSalva->click();
            QCOMPARE(f.result(), int(QDialog::Accepted));
            QCOMPARE(db::valore(sql, {id}), prima);
        }
        frmModificaManifestazione f;
        QComboBox *c = apri(f, lista);
        c->setFocus(Qt::TabFocusReason);
        QVERIFY(QTest::qWaitFor([c] { return c->hasFocus(); }));
        Rotella(c, -1);
        f.cmdSalva->click();
        QVERIFY(db::valore(sql, {id}) != prima);
    }

    // A group's year box takes four digits: 19650 or "1960-1970" pasted is refused whole with the
    // words typing gets, not stored as 1965 or 1960; "Modifica" stores the year the box shows.
    void annoIncollatoOltreIlLimite_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("modo");
        for (const QString &m : ModiIncolla()) {
            if (m == QLatin1String("middle button")) continue; // it pastes into an emptied box
            for (const char *t : {"19650", "1960-1970"}) QTest::addRow("%s, %s", t, qPrintable(m)) << t << m;
        }
    }
    void annoIncollatoOltreIlLimite()
    {
        QFETCH(QString, testo);
        QFETCH(QString, modo);
        AmbienteTest env;
        const qint32 man = evento();
        const qint32 g = fixture::raggruppamento(man, "Classiche", 1, 1930, 1980);
        frmModificaGruppo f([] { return false; });
        f.impostaId(QString::number(g));
        f.show();
        QApplication::setActiveWindow(&f);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        auto *da = f.findChild<QLineEdit *>("txtDaAnn");
        da->setFocus();
        QVERIFY(QTest::qWaitFor([da] { return da->hasFocus(); }));
        Incolla(da, testo, modo);
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(env.messaggi.ultimo().titolo, "Testo Troppo Lungo");
        QCOMPARE(env.messaggi.ultimo().testo, "Il Campo Accetta al Massimo 4 Caratteri: Quanto Digitato Oltre Non è Stato Aggiunto.");
        QCOMPARE(da->text(), "1930");
        QTest::mouseClick(f.cmdMod, Qt::LeftButton);
        QCOMPARE(campo("SELECT DAAnn FROM Raggruppamenti WHERE IDGru=?", g).toInt(), 1930);
    }

    // Automatic grouping cannot be ticked while a listed group lacks a year.
    void ragAutoConGruppoSenzaAnni()
    {
        AmbienteTest env;
        const qint32 id = evento();
        fixture::inserisci("Raggruppamenti", {{"IDMan_FK", id}, {"Nom", "Senza"}, {"Fat", 1}});
        frmModificaManifestazione f;
        f.show();
        f.chkRagAuto->click();
        QVERIFY(!f.chkRagAuto->isChecked());
        QCOMPARE(env.messaggi.ultimo().titolo, QString("Impossibile Attivare l'Opzione"));
    }

    // A double-click opens the editor of the selected row, or of a new one on an empty list;
    // the lists show the editor's change when it closes.
    void apreEditori()
    {
        AmbienteTest env;
        const qint32 id = evento();
        const qint32 squadra = fixture::squadra(id, "Scuderia");
        frmModificaManifestazione f;
        f.show();
        QStringList aperti;
        auto chiudi = [&aperti] {
            auto *d = qobject_cast<DialogoModifica *>(QApplication::activeModalWidget());
            QVERIFY(d);
            aperti << d->objectName() + "=" + d->lblID->text();
            if (auto *s = qobject_cast<frmModificaSquadra *>(d)) {
                s->txtNom->setText("Nuovo Nome");
                s->cmdMod->click();
            } else {
                d->reject();
            }
        };
        QTimer::singleShot(0, chiudi);
        f.lstRag_DblClick();
        f.lstSqu->setCurrentItem(f.lstSqu->topLevelItem(0));
        QTimer::singleShot(0, chiudi);
        f.lstSqu_DblClick();
        QCOMPARE(aperti, (QStringList{"frmModificaGruppo=0",
                                      "frmModificaSquadra=" + QString::number(squadra)}));
        QCOMPARE(f.lstSqu->topLevelItem(0)->text(1), QString("Nuovo Nome"));
    }

    // The group editor's checks follow the event editor's box; a modification skips its own
    // row, an addition does not.
    void editoreGruppo()
    {
        AmbienteTest env;
        const qint32 id = evento();
        const qint32 g = fixture::raggruppamento(id, "Post Classic", 1, 1961, 1970);
        bool ragAuto = true;
        {
            frmModificaGruppo nuovo([&] { return ragAuto; });
            nuovo.impostaId("0");
            QVERIFY(!nuovo.cmdMod->isEnabled() && !nuovo.cmdEli->isEnabled());
            nuovo.cmdAgg->click();
            QCOMPARE(env.messaggi.ultimo().titolo, QString("Impossbile Aggiungere"));
            nuovo.txtNom->setText("Senza Anni");
            nuovo.txtFat->setText("1");
            nuovo.cmdAgg->click();
            QCOMPARE(env.messaggi.ultimo().titolo, QString("Anni Mancanti"));
            ragAuto = false;
            nuovo.cmdAgg->click();
            QCOMPARE(nuovo.result(), int(QDialog::Accepted));
        }
        frmModificaGruppo esistente([&] { return ragAuto; });
        esistente.impostaId(QString::number(g));
        QCOMPARE(esistente.txtDaAnn->text(), QString("1961"));
        const int prima = env.messaggi.boxes.size();
        esistente.cmdAgg->click();
        QCOMPARE(env.messaggi.ultimo().testo,
                 QString("L'Anno di Inizio del Raggruppamento Fa Parte di un Raggruppamento già Inserito"));
        QCOMPARE(env.messaggi.boxes.size(), prima + 1);
        esistente.txtFat->setText("1,5");
        esistente.cmdMod->click();
        QCOMPARE(env.messaggi.boxes.size(), prima + 1);
        QCOMPARE(campo("SELECT Fat FROM Raggruppamenti WHERE IDGru=?", g).toDouble(), 1.5);

        // Modifica checks the year range itself, but a year kept from the stored group passes:
        // the standard set ends "Modern" after 2000.
        const qint32 moderno = fixture::raggruppamento(id, "Modern", 1, 1971, 2006);
        frmModificaGruppo m([&] { return ragAuto; });
        m.impostaId(QString::number(moderno));
        m.txtDaAnn->setText("1849");
        m.cmdMod->click();
        QCOMPARE(env.messaggi.ultimo().testo, QString("Controllare l'Anno Inserito"));
        QCOMPARE(campo("SELECT DaAnn FROM Raggruppamenti WHERE IDGru=?", moderno).toInt(), 1971);
        m.txtDaAnn->setText("1971");
        m.txtFat->setText("2");
        m.cmdMod->click();
        QCOMPARE(campo("SELECT Fat FROM Raggruppamenti WHERE IDGru=?", moderno).toDouble(), 2.0);
    }

    void editoreSquadra()
    {
        AmbienteTest env;
        const qint32 id = evento();
        const qint32 s = fixture::squadra(id, "Scuderia");
        const qint32 e = fixture::equipaggio(id, {{"IDSqu_FK", s}});
        frmModificaSquadra f;
        f.impostaId(QString::number(s));
        f.txtNom->clear();
        f.cmdAgg->click();
        QCOMPARE(env.messaggi.ultimo().titolo, QString("Impossbile Aggiungere"));
        f.cmdMod->click();
        QCOMPARE(env.messaggi.ultimo().titolo, QString("Impossibile Aggiungere"));
        f.cmdEli->click();  // answered No
        QCOMPARE(env.messaggi.ultimo().testo, QString("Eliminare la Squadra ?"));
        QCOMPARE(fixture::conta("SELECT count(*) FROM Squadre"), 1);
        env.messaggi.rispondi(Risposta::Si);
        f.cmdEli->click();
        QCOMPARE(fixture::conta("SELECT count(*) FROM Squadre"), 0);
        QCOMPARE(campo("SELECT IDSqu_FK FROM Equipaggi WHERE IDEqu=?", e).toInt(), 0);
    }

    // The test editor: a new test starts as a not chained "PA"; with time controls referred to
    // the start a "CO" cannot be chained, yet a stored chained one shows as it is.
    void editoreProva()
    {
        AmbienteTest env;
        const qint32 id = evento();
        const qint32 co1 = fixture::prova(id, {{"Tip", "CO"}});
        const qint32 co2 = fixture::prova(id, {{"Tip", "CO"}, {"ConA", co1}, {"Nom", "Secondo"}});
        bool riferiti = true;
        frmModificaProva nuova([&] { return riferiti; });
        nuova.impostaId("0");
        QCOMPARE(nuova.cboPro->currentText(), QString("PA"));
        QCOMPARE(nuova.cboCon->currentText(), QString("NO"));
        QVERIFY(!nuova.cmdMod->isEnabled());
        nuova.cboCon->setCurrentText("SI");
        nuova.cboPro->setCurrentText("CO");
        QCOMPARE(nuova.cboCon->currentText(), QString("NO"));
        QVERIFY(!nuova.cboCon->isEnabled());
        nuova.cboPro->setCurrentText("PM");
        QVERIFY(nuova.cboCon->isEnabled());

        nuova.cmdAgg->click();
        QCOMPARE(env.messaggi.ultimo().testo, QString("Inserire il Tempo Imposto della Prova"));
        nuova.txtTem->setText("00:12:00");
        nuova.cboCon->setCurrentText("SI");
        nuova.cmdAgg->click();
        QCOMPARE(nuova.result(), int(QDialog::Accepted));
        QCOMPARE(fixture::conta("SELECT count(*) FROM Prove WHERE Tip='PM' AND ConA=?", {co2}), 1);

        frmModificaProva esistente([&] { return riferiti; });
        esistente.impostaId(QString::number(co2));
        QCOMPARE(esistente.cboCon->currentText(), QString("SI"));
        QVERIFY(!esistente.cboCon->isEnabled());
        QCOMPARE(esistente.txtNom->text(), QString("Secondo"));
        esistente.cmdEli->click();
        QCOMPARE(env.messaggi.ultimo().testo, QString("Eliminare la Prova Secondo ?"));
    }

    // Every date and time box of the event set-up hands on a whole value or nothing: a blank
    // place is never read as a 0 and no year is guessed. Each box is clicked, emptied and typed
    // with keys, then the window's button is clicked. Judged by the database: the value the keys
    // spell whole, or the stored value unchanged with the focus kept in the box.
    void caselleValoreIntero_data()
    {
        QTest::addColumn<QString>("casella"); // a box of frmModificaManifestazione or frmModificaProva
        QTest::addColumn<QString>("tasti");
        QTest::addColumn<QString>("atteso"); // empty: the stored value stays
        for (const char *data : {"DaDat", "ADat", "DatVer", "Dat"}) {
            const QList<QPair<const char *, const char *>> righe{
                {"18/12/26", ""},       // a two-digit year, not the year 2600
                {"18/12/202", ""},      // a key missed, not 2020
                {"1/12/2026", ""},      // a one-digit day then "/", not the 10th
                {"31022026", ""},       // no such day
                {"18122026", "18/12/2026"}};
            for (const auto &[tasti, atteso] : righe)
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(data), QLatin1String(tasti))))
                    << data << tasti << atteso;
        }
        const QList<QPair<const char *, const char *>> tempi{
            {"0:1:30", ""},     // not 00:10:30
            {"1:30", ""},       // not 10:30:00
            {"257000", ""},     // no time of day
            {"0130", ""},       // seconds missing
            {"000130", "00:01:30"}};
        for (const auto &[tasti, atteso] : tempi)
            QTest::newRow(qPrintable(QStringLiteral("txtTem %1").arg(QLatin1String(tasti))))
                << "txtTem" << tasti << atteso;
    }
    void caselleValoreIntero()
    {
        QFETCH(QString, casella);
        QFETCH(QString, tasti);
        QFETCH(QString, atteso);
        AmbienteTest env;
        const qint32 man = evento({{"DaDat", "09/05/2026"}, {"ADat", "10/05/2026"}, {"DatVer", "08/05/2026"}});
        const qint32 pro = fixture::prova(man, {{"Tip", "PA"}, {"Nom", "PA1"}, {"Tem", "00:02:00"}, {"Dat", "09/05/2026"}});
        const bool prova = casella == QLatin1String("Dat") || casella == QLatin1String("txtTem");
        std::unique_ptr<QDialog> f;
        QPushButton *salva = nullptr;
        if (prova) {
            auto *m = new frmModificaProva([] { return false; });
            m->impostaId(QString::number(pro));
            salva = m->cmdMod;
            f.reset(m);
        } else {
            auto *m = new frmModificaManifestazione;
            salva = m->cmdSalva;
            f.reset(m);
        }
        f->show();
        QApplication::setActiveWindow(f.get());
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        auto *e = f->findChild<QLineEdit *>(casella);
        QVERIFY(e);
        const QString sql = prova ? QStringLiteral("SELECT %1 FROM Prove WHERE IDPro=?").arg(casella == "Dat" ? "Dat" : "Tem")
                                  : QStringLiteral("SELECT %1 FROM Manifestazioni WHERE IDMan=?").arg(casella);
        const QString prima = db::valore(sql, {prova ? pro : man}).toString();
        QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(4, e->height() / 2));
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClick(e, Qt::Key_Home);
        QTest::keyClicks(e, tasti);
        // Leaving the box by Tab: a value it cannot take holds the focus, and says why.
        QTest::keyClick(e, Qt::Key_Tab);
        QCoreApplication::processEvents();
        if (atteso.isEmpty()) {
            QCOMPARE(env.messaggi.boxes.size(), 1);
            QVERIFY2(env.messaggi.ultimo().titolo.endsWith(QLatin1String("NON Valida"))
                         || env.messaggi.ultimo().titolo.endsWith(QLatin1String("NON Valido")),
                     qPrintable(env.messaggi.ultimo().titolo));
            QTRY_VERIFY(e->hasFocus());
        } else {
            QVERIFY(env.messaggi.boxes.isEmpty());
        }
        QTest::mouseClick(salva, Qt::LeftButton);
        QCoreApplication::processEvents();
        const QString dopo = db::valore(sql, {prova ? pro : man}).toString();
        if (atteso.isEmpty()) {
            QCOMPARE(dopo, prima);
            QTRY_VERIFY(e->hasFocus());
        } else {
            QCOMPARE(dopo, atteso);
        }
    }

    // "Annulla", Escape and the close box leave the dialog without storing, also while a date box
    // holds a partly typed date (which keeps the focus from every other button). The name typed
    // before goes with it: the database keeps what it had.
    void uscitaConDataParziale_data()
    {
        QTest::addColumn<QString>("finestra");
        QTest::addColumn<QString>("uscita");
        for (const char *f : {"Modifica Manifestazione", "Modifica Prova", "new event, first step"})
            for (const char *u : {"Annulla", "Escape", "close box"}) QTest::addRow("%s, %s", f, u) << f << u;
    }
    void uscitaConDataParziale()
    {
        QFETCH(QString, finestra);
        QFETCH(QString, uscita);
        AmbienteTest env;
        const qint32 man = evento({{"DaDat", "09/05/2026"}});
        const qint32 pro = fixture::prova(man, {{"Nom", "PA1"}, {"Dat", "09/05/2026"}});
        std::unique_ptr<QDialog> f;
        QPushButton *annulla = nullptr;
        QWidget *passo = nullptr;
        if (finestra == QLatin1String("Modifica Prova")) {
            auto *m = new frmModificaProva([] { return false; });
            m->impostaId(QString::number(pro));
            annulla = m->cmdAnnulla;
            f.reset(m);
        } else if (finestra == QLatin1String("Modifica Manifestazione")) {
            auto *m = new frmModificaManifestazione;
            annulla = m->cmdAnnulla;
            f.reset(m);
        } else {
            auto *m = new DialogoNuovaManifestazione;
            annulla = m->passo1()->cmdAnnulla;
            passo = m->passo1();
            f.reset(m);
            // "Uscire dall'Inserimento ?": Yes.
            env.messaggi.rispondi(Risposta::Si);
        }
        const auto letto = [&] {
            return QStringList{NomeManifestazione(man), campo("SELECT Nom FROM Prove WHERE IDPro=?", pro).toString(),
                               QString::number(fixture::conta("SELECT count(*) FROM Manifestazioni"))};
        };
        const QStringList prima = letto();
        f->show();
        QApplication::setActiveWindow(f.get());
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        if (!passo) passo = f.get();
        auto *nome = passo->findChild<QLineEdit *>("txtNom");
        nome->setFocus();
        QVERIFY(QTest::qWaitFor([nome] { return nome->hasFocus(); }));
        nome->selectAll();
        QTest::keyClicks(nome, "Cambiato");
        auto *data = passo->findChild<QLineEdit *>(finestra == QLatin1String("Modifica Prova") ? "Dat" : "DaDat");
        QTest::mouseClick(data, Qt::LeftButton, {}, QPoint(4, data->height() / 2));
        data->selectAll();
        QTest::keyClick(data, Qt::Key_Backspace);
        QTest::keyClick(data, Qt::Key_Home);
        QTest::keyClicks(data, "1");
        QVERIFY(data->hasFocus());
        if (uscita == QLatin1String("Annulla")) QTest::mouseClick(annulla, Qt::LeftButton);
        else if (uscita == QLatin1String("Escape")) QTest::keyClick(data, Qt::Key_Escape);
        else f->close();
        QTRY_VERIFY(!f->isVisible());
        QCOMPARE(f->result(), int(QDialog::Rejected));
        QCOMPARE(letto(), prima);
    }

    // A partly typed time is refused like a partly typed day: a blank minute is no 0.
    void tempoParziale()
    {
        AmbienteTest env;
        evento();
        frmModificaProva f([] { return false; });
        f.impostaId("0");
        f.txtNom->setText("Parziale");
        f.txtTem->setText("12");
        QCOMPARE(f.txtTem->displayText(), "12:__:__");
        f.cmdAgg->click();
        QCOMPARE(fixture::conta("SELECT count(*) FROM Prove"), 0);
    }

    void proveSvolte()
    {
        AmbienteTest env;
        const qint32 id = evento();
        const qint32 a = fixture::prova(id, {{"Svo", 1}, {"Dat", QVariant()}});
        const qint32 b = fixture::prova(id, {{"Svo", 0}});
        {
            frmProveSvolte f;
            QCOMPARE(f.lstProve->topLevelItemCount(), 2);
            QCOMPARE(f.lstProve->topLevelItem(0)->checkState(0), Qt::Checked);
            QCOMPARE(f.lstProve->topLevelItem(0)->text(1), QString());
            QCOMPARE(f.lstProve->topLevelItem(1)->text(2), QString::number(b));
            f.lstProve->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
            f.cmdAnnulla->click();
            QCOMPARE(campo("SELECT Svo FROM Prove WHERE IDPro=?", a).toInt(), 1);
        }
        frmProveSvolte f;
        f.lstProve->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        f.lstProve->topLevelItem(1)->setCheckState(0, Qt::Checked);
        f.cmdOK->click();
        QCOMPARE(campo("SELECT Svo FROM Prove WHERE IDPro=?", a).toInt(), 0);
        QCOMPARE(campo("SELECT Svo FROM Prove WHERE IDPro=?", b).toInt(), 1);
    }
};

TARVO_TEST_MAIN(TestFinestreEditori)
#include "tst_finestre_editori.moc"
