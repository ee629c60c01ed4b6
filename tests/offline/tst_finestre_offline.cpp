#include "offline/frmCorrezioneOffLine.h"
#include "offline/frmErroriTempiOffLine.h"
#include "offline/frmRicezioneOFFLINE.h"
#include "offline/frmRicezioneProvediMedia.h"
#include "offline/griglia_staging.h"
#include "offline/salvataggio.h"
#include "platform/impostazioni.h"
#include "shell/database.h"
#include "shell/db.h"
#include "shell/manifestazione.h"
#include "rilevamenti_salvati.h"
#include "support/ambiente.h"
#include "support/costruttore.h"
#include "support/battito.h"
#include "support/disco_piccolo.h"
#include "support/rotella.h"
#include "support/righe_cronometro.h"
#include "support/scrittura_a_parte.h"
#include "support/simulatori_dispositivi.h"
#include "timing/vista_foglio_tempi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>
#include <bitset>
#include <functional>
#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr TempiRicezione Rapidi{400ms, 400ms, 400ms};

// What each crew truly did at each test, "start|arrival", by crew number.
using Verita = QMap<int, QStringList>;

// A current event with a skill test and a time control, and crews 1 (ASI) and 2.
struct Scena {
    qint32 idMan = 0;
    qint32 pa = 0, co = 0;
    qint32 eq1 = 0, eq2 = 0;
};

Scena scena()
{
    Scena s;
    s.idMan = fixture::manifestazione({{"PrePA", "DEC"}, {"PreCO", "SEC"}});
    ImpostaManifestazioneCorrente(s.idMan);
    s.pa = fixture::prova(s.idMan, {{"Nom", "Prova 1"}, {"Tip", "PA"}, {"Svo", 0}});
    s.co = fixture::prova(s.idMan, {{"Nom", "CO 1"}, {"Tip", "CO"}, {"Svo", 0}});
    s.eq1 = fixture::equipaggio(s.idMan, {{"Num", 1}, {"Cog", "Rossi"}, {"Omo", "X"}});
    s.eq2 = fixture::equipaggio(s.idMan, {{"Num", 2}, {"Cog", "Verdi"}});
    return s;
}

template <typename T> T *figlio(QWidget *w, const char *nome)
{
    T *c = w->findChild<T *>(QString::fromLatin1(nome));
    if (!c) qFatal("missing %s", nome);
    return c;
}

void spunta(QWidget *w, std::initializer_list<int> righe)
{
    auto *lst = figlio<QTreeWidget>(w, "lstPre");
    for (int r : righe) lst->topLevelItem(r)->setCheckState(0, Qt::Checked);
}

void RiempiTabelleLavoro()
{
    fixture::inserisci("TempRil", {{"IDPro_FK", 1}});
    fixture::inserisci("TempScar", {{"Tem", "10:00:00:00"}});
    fixture::inserisci("ErroriSca", {{"Num", 5}});
}

// Run 3 of a CP540 downloaded through the window, the arrival of the time control ticked.
void ScaricaCP540(RegistroMessaggi &messaggi, std::unique_ptr<frmRicezioneOFFLINE> &f,
                  const QList<QByteArray> &righe)
{
    PseudoTerminale pty;
    ImpostaPerProva("porte", "COM1", pty.percorso());
    ImpostaPerProva("chrono", "offline", "1");
    SimulatoreCP540 cp540(pty, "04711");
    cp540.aggiungiManche(3, righe);
    messaggi.digita("3");
    f = std::make_unique<frmRicezioneOFFLINE>();
    f->impostaTempiRicezione(Rapidi);
    spunta(f.get(), {2});
    f->cmdIniziaRicezione_Click();
    QTRY_VERIFY(!f->ricezioneInCorso());
}

// A click on the row selector of riga, with the keys held (Shift adds the rows between).
void clicSelettore(QTableView *g, int riga, Qt::KeyboardModifiers tasti = {})
{
    QHeaderView *h = g->verticalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, tasti,
                      QPoint(h->width() / 2, h->sectionViewportPosition(riga) + h->sectionSize(riga) / 2));
}

// The staged rows as the table holds them, in the order they came: test|crew|start|arrival,
// a Null time as "-".
QStringList Staging()
{
    QStringList righe;
    QSqlQuery q = db::esegui(QStringLiteral("SELECT IDPro_FK, IDEqu_FK, ifnull(TPar,'-'), ifnull(TArr,'-') "
                                            "FROM TempRil ORDER BY IDTmp"));
    while (q.next())
        righe << QStringLiteral("%1|%2|%3|%4").arg(q.value(0).toString(), q.value(1).toString(),
                                                   q.value(2).toString(), q.value(3).toString());
    return righe;
}

int Righe(const char *tabella)
{
    return fixture::conta(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(tabella)));
}

// The current event: a skill test and a time control timed to the hundredth, imposed one minute
// each.
qint32 EventoAlCentesimo()
{
    const qint32 idMan = fixture::manifestazione({{"PrePA", "CEN"}, {"PreCO", "CEN"}});
    ImpostaManifestazioneCorrente(idMan);
    fixture::prova(idMan, {{"Nom", "Prova 1"}, {"Tip", "PA"}, {"Svo", 0}});
    fixture::prova(idMan, {{"Nom", "CO 1"}, {"Tip", "CO"}, {"Svo", 0}});
    return idMan;
}

// The lines downloaded through the window with the first three switches ticked (start and
// arrival of the skill test, arrival of the time control), the CP520's review not opened.
std::unique_ptr<frmRicezioneOFFLINE> Scarica(AmbienteTest &env, bool cp540, bool soloPrimo,
                                             const QList<QByteArray> &righe,
                                             const QByteArray &intestazione)
{
    PseudoTerminale pty;
    ImpostaPerProva("porte", "COM1", pty.percorso());
    ImpostaPerProva("chrono", "offline", cp540 ? "1" : "0");
    ImpostaPerProva("numero", "offline", soloPrimo ? "1" : "0");
    SimulatoreCP540 cp540Sim(pty, "04711");
    cp540Sim.aggiungiManche(3, righe);
    env.messaggi.digita("3");
    env.messaggi.rispondi(Risposta::No);
    auto f = std::make_unique<frmRicezioneOFFLINE>();
    f->impostaTempiRicezione(Rapidi);
    spunta(f.get(), {0, 1, 2});
    f->cmdIniziaRicezione_Click();
    SimulatoreCP520 cp520(pty);
    if (!cp540)
        cp520.stampa({"TAG HEUER CP520     \r" + intestazione + righe.join() + "END OF MEMORY"}, 0ms);
    [&] { QTRY_VERIFY(!f->ricezioneInCorso()); }();
    return f;
}

// The time of row 0 in column colonna opened as a user does (a click, then F2) with its text
// selected (Ctrl+A), ready to be typed over: the editor, or nullptr.
QLineEdit *ApriTempo(QTableView *g, int colonna)
{
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, colonna)).center());
    QTest::keyClick(g, Qt::Key_F2);
    auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    if (e) QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    return e;
}

} // namespace

class TestFinestreOffline : public QObject {
    Q_OBJECT
private slots:
    void impostazioni_data()
    {
        QTest::addColumn<QStringList>("salvate"); // port, check box, model
        QTest::addColumn<int>("porta");
        QTest::addColumn<bool>("spuntato");
        QTest::addColumn<QString>("modello");
        QTest::newRow("first use") << QStringList{"", "", ""} << 1 << false << "TAG CP520";
        QTest::newRow("stored") << QStringList{"9", "1", "1"} << 9 << true << "TAG CP540";
        QTest::newRow("out of the lists") << QStringList{"12", "7", "x"} << 1 << false << "TAG CP520";
    }
    void impostazioni()
    {
        QFETCH(QStringList, salvate);
        QFETCH(int, porta);
        QFETCH(bool, spuntato);
        QFETCH(QString, modello);
        AmbienteTest env;
        scena();
        ImpostaPerProva("com", "offline", salvate[0]);
        ImpostaPerProva("numero", "offline", salvate[1]);
        ImpostaPerProva("chrono", "offline", salvate[2]);
        RiempiTabelleLavoro();
        frmRicezioneOFFLINE f;
        QCOMPARE(f.windowTitle(), QStringLiteral("Ricezione OFFLINE da TAG CP520 e CP540"));
        QCOMPARE(f.portaOffline(), porta);
        QCOMPARE(figlio<QComboBox>(&f, "cboPortaCOM")->count(), 9);
        QCOMPARE(figlio<QCheckBox>(&f, "chkNumero")->isChecked(), spuntato);
        QCOMPARE(figlio<QComboBox>(&f, "cboChrono")->currentText(), modello);
        QCOMPARE(Righe("TempRil") + Righe("TempScar") + Righe("ErroriSca"), 0);
        auto *lst = figlio<QTreeWidget>(&f, "lstPre");
        QCOMPARE(lst->topLevelItemCount(), 3);
        QCOMPARE(lst->topLevelItem(1)->text(0), QStringLiteral("ARRIVO -> PA - Prova 1 - 00:01:00"));
        QCOMPARE(lst->topLevelItem(0)->checkState(0), Qt::Unchecked);
    }

    // Closing stores the choices for both windows and drops the staged rows; refused while a
    // reception runs.
    void chiusura()
    {
        AmbienteTest env;
        scena();
        PseudoTerminale pty;
        ImpostaPerProva("porte", "COM3", pty.percorso());
        frmRicezioneOFFLINE f;
        f.impostaTempiRicezione(Rapidi);
        figlio<QComboBox>(&f, "cboPortaCOM")->setCurrentIndex(2);
        figlio<QCheckBox>(&f, "chkNumero")->setChecked(true);
        spunta(&f, {0});
        f.cmdIniziaRicezione_Click();
        QVERIFY(f.ricezioneInCorso());
        QVERIFY(!figlio<QPushButton>(&f, "cmdSalva")->isEnabled());
        fixture::inserisci("TempRil", {{"IDPro_FK", 1}});
        QVERIFY(!f.close());
        QCOMPARE(Righe("TempRil"), 1);
        f.cmdArrestaRicezione_Click();
        QVERIFY(!f.ricezioneInCorso());
        QVERIFY(figlio<QPushButton>(&f, "cmdSalva")->isEnabled());
        QVERIFY(f.close());
        QCOMPARE(Righe("TempRil"), 0);
        QCOMPARE(LeggiImpostazione("com", "offline"), QStringLiteral("3"));
        QCOMPARE(LeggiImpostazione("numero", "offline"), QStringLiteral("1"));
        QCOMPARE(LeggiImpostazione("chrono", "offline"), QStringLiteral("0"));
        frmRicezioneProvediMedia m;
        QCOMPARE(m.portaOffline(), 3);
        QVERIFY(figlio<QCheckBox>(&m, "chkNumero")->isChecked());
    }

    // A shown window closes from its button and from Escape, once the reception is over; the
    // review window asks once.
    void chiusuraVisibile()
    {
        AmbienteTest env;
        scena();
        frmRicezioneOFFLINE f;
        f.show();
        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(!f.isVisible());
        f.show();
        figlio<QPushButton>(&f, "cmdEsci")->click();
        QVERIFY(!f.isVisible());

        frmErroriTempiOffLine errori;
        errori.AggiungiRiga(0, 5, "", "", "");
        errori.show();
        QTest::keyClick(&errori, Qt::Key_Escape);
        QVERIFY(errori.isVisible());
        env.messaggi.rispondi(Risposta::Si);
        figlio<QPushButton>(&errori, "cmdChiudi")->click();
        QVERIFY(!errori.isVisible());
        QCOMPARE(env.messaggi.boxes.size(), 2);
    }

    // The staging grid holds every row, takes only listed values, adds and deletes rows and
    // sorts by the clicked column.
    void grigliaStaging()
    {
        AmbienteTest env;
        const Scena s = scena();
        frmRicezioneOFFLINE f;
        db::Transazione t;
        for (int i = 0; i < 300; ++i)
            fixture::inserisci("TempRil", {{"IDPro_FK", s.pa}, {"IDEqu_FK", s.eq1},
                                           {"TPar", QStringLiteral("10:00:%1:00").arg(59 - i % 60, 2, 10, QChar('0'))}});
        t.commit();
        auto *grTempi = figlio<QTableView>(&f, "grTempi");
        grTempi->horizontalHeader()->sectionClicked(3);
        auto *m = grTempi->model();
        QCOMPARE(m->rowCount(), 300);
        QCOMPARE(m->index(0, 3).data().toString(), QStringLiteral("10:00:00:00"));
        QVERIFY(m->setData(m->index(0, 2), s.eq2));
        QCOMPARE(fixture::conta("SELECT count(*) FROM TempRil WHERE IDEqu_FK=?", {s.eq2}), 1);
        QCOMPARE(m->index(0, 2).data().toString(), QStringLiteral("2-Verdi-"));
        grTempi->setFocus();
        QTest::keyClick(grTempi, Qt::Key_Insert);
        QCOMPARE(Righe("TempRil"), 301);
        QVERIFY(m->index(0, 1).data().toString().isEmpty()); // the new row sorts first
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        clicSelettore(grTempi, 0);
        env.messaggi.rispondi(Risposta::Si);
        QTest::keyClick(grTempi, Qt::Key_Delete);
        QCOMPARE(Righe("TempRil"), 300);
        QCOMPARE(fixture::conta("SELECT count(*) FROM TempRil WHERE IDPro_FK IS NULL"), 0);
    }

    // Delete between edits, driven by clicks and keys. On a time it asks the time sheets'
    // question and empties that time only; a test or crew cell is left alone; rows picked by
    // their selectors are asked for, then those passages alone go. No keeps everything. The
    // truth is the staging table itself, row by row.
    void cancellaInGriglia_data()
    {
        QTest::addColumn<int>("colonna"); // the cell clicked; -1: row 1's selector, -2: rows 1 and 2
        QTest::addColumn<bool>("si");
        QTest::addColumn<QString>("domanda");
        QTest::addColumn<QStringList>("dopo"); // "=" the row unchanged, "" gone; %1 the test, %2 the crew
        const QString tempo = QStringLiteral("Cancellare il Tempo Selezionato ?");
        QTest::newRow("start time") << int(StgTPar) << true << tempo << QStringList{"=", "%1|%2|-|10060000", "="};
        QTest::newRow("arrival time") << int(StgTArr) << true << tempo << QStringList{"=", "%1|%2|10010000|-", "="};
        QTest::newRow("time, No") << int(StgTPar) << false << tempo << QStringList{"=", "=", "="};
        QTest::newRow("test cell") << int(StgProva) << true << QString() << QStringList{"=", "=", "="};
        QTest::newRow("crew cell") << int(StgEquipaggio) << true << QString() << QStringList{"=", "=", "="};
        QTest::newRow("row selector") << -1 << true << "Cancellare il Passaggio Selezionato ?"
                                      << QStringList{"=", "", "="};
        QTest::newRow("row selector, No") << -1 << false << "Cancellare il Passaggio Selezionato ?"
                                          << QStringList{"=", "=", "="};
        QTest::newRow("two rows") << -2 << true << "Cancellare i 2 Passaggi Selezionati ?"
                                  << QStringList{"=", "", ""};
    }
    void cancellaInGriglia()
    {
        QFETCH(int, colonna);
        QFETCH(bool, si);
        QFETCH(QString, domanda);
        QFETCH(QStringList, dopo);
        AmbienteTest env;
        const Scena s = scena();
        frmRicezioneOFFLINE f;
        fixture::inserisci("TempRil", {{"IDPro_FK", s.pa}, {"IDEqu_FK", s.eq1}, {"TPar", "10000000"}, {"TArr", "10050000"}});
        fixture::inserisci("TempRil", {{"IDPro_FK", s.pa}, {"IDEqu_FK", s.eq2}, {"TPar", "10010000"}, {"TArr", "10060000"}});
        fixture::inserisci("TempRil", {{"IDPro_FK", s.co}, {"IDEqu_FK", s.eq1}, {"TArr", "11000000"}});
        const QStringList prima = Staging();
        QStringList atteso;
        for (int r = 0; r < 3; ++r)
            if (!dopo[r].isEmpty())
                atteso << (dopo[r] == QLatin1String("=") ? prima[r] : dopo[r].arg(s.pa).arg(s.eq2));
        auto *g = figlio<QTableView>(&f, "grTempi");
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // Sorted by test, they stand in the order they came in.
        QHeaderView *titoli = g->horizontalHeader();
        QTest::mouseClick(titoli->viewport(), Qt::LeftButton, {},
                          QPoint(titoli->sectionViewportPosition(StgProva) + 5, titoli->height() / 2));
        QCOMPARE(g->model()->rowCount(), 3);
        if (colonna >= 0) {
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(1, colonna)).center());
        } else {
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, StgTPar)).center());
            clicSelettore(g, 1);
            if (colonna == -2) clicSelettore(g, 2, Qt::ShiftModifier);
        }
        if (si) env.messaggi.rispondi(Risposta::Si);
        QTest::keyClick(g, Qt::Key_Delete);
        QCOMPARE(env.messaggi.boxes.size(), domanda.isEmpty() ? 0 : 1);
        if (!domanda.isEmpty()) {
            QCOMPARE(env.messaggi.ultimo().testo, domanda);
            QCOMPARE(env.messaggi.ultimo().titolo, QStringLiteral("Conferma Cancellazione"));
        }
        QCOMPARE(Staging(), atteso);
        QCOMPARE(g->model()->rowCount(), atteso.size());
    }

    // The staged grid and the correction window, driven with keys and clicks: a time typed
    // without hundredths over a stored one ("081500", a stopwatch without them) is stored whole,
    // 08:15:00:00, whichever way the editor is left: Enter, Tab, a click on another row, or the
    // window's close (the staged grid is emptied on closing, so only the correction has it).
    void uscitaDallEditor_data()
    {
        QTest::addColumn<bool>("correzione");
        QTest::addColumn<QString>("uscita");
        for (bool correzione : {false, true})
            for (const char *uscita : {"Invio", "Tab", "clic", "chiusura"})
                if (correzione || QLatin1String(uscita) != QLatin1String("chiusura"))
                    QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(correzione ? "correction" : "staged", uscita)))
                        << correzione << QString::fromLatin1(uscita);
    }
    void uscitaDallEditor()
    {
        QFETCH(bool, correzione);
        QFETCH(QString, uscita);
        AmbienteTest env;
        const Scena s = scena();
        std::unique_ptr<QDialog> f;
        QTableView *griglia = nullptr;
        int colonna = 0;
        std::function<QString()> letto;
        if (correzione) {
            fixture::tempi(s.eq1, s.pa, "10:00:00:00", "10:02:00:00");
            fixture::tempi(s.eq1, s.co, "10:30:00:00", "10:40:00:00");
            auto *c = new frmCorrezioneOffLine;
            c->impostaEquipaggio(s.eq1);
            f.reset(c);
            griglia = c->foglio()->grigliaTempi();
            colonna = ColTempoStart;
            letto = [&] { return db::valore("SELECT TPar FROM Rilevamenti WHERE IDEqu_FK=? AND IDPro_FK=?", {s.eq1, s.pa}).toString(); };
        } else {
            f = std::make_unique<frmRicezioneOFFLINE>();
            // Rows as a download stages them, shown by ordering the grid on the start time.
            const qint32 primo = fixture::inserisci("TempRil", {{"IDPro_FK", s.pa}, {"IDEqu_FK", s.eq1}, {"TPar", "10:00:00:00"}});
            fixture::inserisci("TempRil", {{"IDPro_FK", s.co}, {"IDEqu_FK", s.eq1}, {"TPar", "10:30:00:00"}});
            griglia = figlio<QTableView>(f.get(), "grTempi");
            griglia->horizontalHeader()->sectionClicked(3);
            colonna = 3;
            letto = [primo] { return db::valore("SELECT TPar FROM TempRil WHERE IDTmp=?", {primo}).toString(); };
        }
        f->show();
        QApplication::setActiveWindow(f.get());
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        const QModelIndex cella = griglia->model()->index(0, colonna);
        QTest::mouseClick(griglia->viewport(), Qt::LeftButton, {}, griglia->visualRect(cella).center());
        QTest::keyClick(griglia, Qt::Key_F2);
        auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(e);
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(e, "081500");
        QCOMPARE(e->displayText(), "08:15:00:  ");
        if (uscita == QLatin1String("Invio")) QTest::keyClick(e, Qt::Key_Return);
        else if (uscita == QLatin1String("Tab")) QTest::keyClick(e, Qt::Key_Tab);
        else if (uscita == QLatin1String("clic"))
            QTest::mouseClick(griglia->viewport(), Qt::LeftButton, {},
                              griglia->visualRect(griglia->model()->index(1, colonna)).center());
        else f->close();
        QCoreApplication::processEvents();
        QCOMPARE(letto(), "08:15:00:00");
        QCOMPARE(env.messaggi.boxes.size(), 0);
    }

    // A crew or test cell opened to look at it: the wheel, the arrows and Page Up/Down over its
    // closed list go to the grid, and Home/End (its first or last item) neither choose nor leave
    // the cell; none moves a passage to another crew or test. Judged by the staging table once
    // the editor is left with Enter.
    void listaChiusaNonSceglie_data()
    {
        QTest::addColumn<int>("colonna");
        QTest::addColumn<QString>("gesto");
        for (int colonna : {int(StgEquipaggio), int(StgProva)})
            for (const char *gesto : {"rotella giu", "rotella su", "Giu", "Su", "PagGiu", "PagSu", "Home", "Fine"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(colonna == StgProva ? "test" : "crew", gesto)))
                    << colonna << QString::fromLatin1(gesto);
    }
    void listaChiusaNonSceglie()
    {
        QFETCH(int, colonna);
        QFETCH(QString, gesto);
        AmbienteTest env;
        const Scena s = scena();
        frmRicezioneOFFLINE f;
        {
            db::Transazione t;
            for (int i = 0; i < 120; ++i)
                fixture::inserisci("TempRil", {{"IDPro_FK", i % 2 ? s.co : s.pa}, {"IDEqu_FK", i % 3 ? s.eq1 : s.eq2},
                                               {"TPar", QStringLiteral("1%1:%2:00:00").arg(i / 60).arg(i % 60, 2, 10, QChar('0'))}});
            t.commit();
        }
        const QStringList prima = Staging();
        auto *g = figlio<QTableView>(&f, "grTempi");
        f.show();
        QApplication::setActiveWindow(&f);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        g->horizontalHeader()->sectionClicked(StgTPar);
        QScrollBar *barra = g->verticalScrollBar();
        QTRY_VERIFY(barra->maximum() > 0);
        barra->setValue(barra->maximum() / 2);
        const QModelIndex cella = g->model()->index(g->rowAt(g->viewport()->height() / 2), colonna);
        const int scorrimento = barra->value();
        const QPoint punto = g->visualRect(cella).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, punto);
        QTest::keyClick(g, Qt::Key_F2);
        auto *lista = qobject_cast<QComboBox *>(QApplication::focusWidget());
        QVERIFY(lista);
        if (gesto.startsWith(QLatin1String("rotella"))) {
            const bool giu = gesto.endsWith(QLatin1String("giu"));
            Rotella(g->viewport(), punto, giu ? -1 : 1);
            QVERIFY2(giu ? barra->value() > scorrimento : barra->value() < scorrimento, "the grid did not scroll");
            QTest::keyClick(lista, Qt::Key_Return);
        } else {
            const std::map<QString, Qt::Key> tasti{{"Giu", Qt::Key_Down},      {"Su", Qt::Key_Up},
                                                  {"PagGiu", Qt::Key_PageDown}, {"PagSu", Qt::Key_PageUp},
                                                  {"Home", Qt::Key_Home},       {"Fine", Qt::Key_End}};
            QTest::keyClick(lista, tasti.at(gesto));
            if (gesto == QLatin1String("Home") || gesto == QLatin1String("Fine")) {
                QCOMPARE(g->currentIndex(), cella);
                QCOMPARE(g->indexWidget(cella), lista);
                QTest::keyClick(lista, Qt::Key_Return);
            } else {
                QVERIFY2(g->currentIndex() != cella, "the cursor did not move");
            }
        }
        QCoreApplication::processEvents();
        QCOMPARE(Staging(), prima);
        QCOMPARE(env.messaggi.boxes.size(), 0);
    }

    // A quick click on "SALVA I DATI RICEVUTI" while a time is half typed ("10:1"): the click is
    // the editor's refusal, told, and the save does not run (it would store the old time, then
    // tell the refusal inside "Salvataggio OK"). The editor keeps the digits; once the time is
    // whole the same click saves it.
    void salvaConOrarioAMeta()
    {
        AmbienteTest env;
        const Scena s = scena();
        frmRicezioneOFFLINE f;
        fixture::inserisci("TempRil", {{"IDPro_FK", s.pa}, {"IDEqu_FK", s.eq1}, {"TPar", "10:00:00:00"}, {"TArr", "10:01:00:00"}});
        auto *g = figlio<QTableView>(&f, "grTempi");
        auto *salva = figlio<QPushButton>(&f, "cmdSalva");
        f.show();
        QApplication::setActiveWindow(&f);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        g->horizontalHeader()->sectionClicked(StgTPar);
        QLineEdit *e = ApriTempo(g, StgTPar);
        QVERIFY(e);
        QTest::keyClicks(e, "101");
        QTest::mouseClick(salva, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(Rilevamenti(s.eq1).first(), QStringLiteral("|"));
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(env.messaggi.ultimo().titolo, QStringLiteral("Orario NON Valido"));
        QVERIFY(env.messaggi.ultimo().testo.startsWith(QStringLiteral("Orario Incompleto")));
        QCOMPARE(QApplication::focusWidget(), e);
        QCOMPARE(e->displayText(), QStringLiteral("10:1 :  :  "));
        QTest::keyClicks(e, "53020");
        QTest::mouseClick(salva, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(Rilevamenti(s.eq1).first(), QStringLiteral("10:15:30:20|10:01:00:00"));
        QCOMPARE(env.messaggi.ultimo().testo, QStringLiteral("Salvataggio Completato"));
        QCOMPARE(env.messaggi.boxes.size(), 2);
    }

    // A corrected time that cannot be written (the data disk full, for real): the user is told
    // the cause and the grid never shows a time the file does not hold; a heading click, which
    // reads the rows again, does not lose what was typed without a word; once room is made "SALVA
    // I DATI RICEVUTI" stores the time the user typed and was shown. The database read back must
    // hold what the user was told it holds.
    void discoPieno()
    {
        DiscoPiccolo disco(2 * 1024 * 1024);
        if (!disco.montato()) QSKIP("mounting a small file system needs root");
        AmbienteTest env(false);
        qputenv("TARVO_DIR", QFile::encodeName(disco.percorso(QString())));
        ImpostaPercorsoDati();
        env.apriDatabase();
        const Scena s = scena();
        auto f = std::make_unique<frmRicezioneOFFLINE>();
        const qint32 riga = fixture::inserisci("TempRil", {{"IDPro_FK", s.pa}, {"IDEqu_FK", s.eq1},
                                                          {"TPar", "10:00:00:00"}, {"TArr", "10:01:00:00"}});
        auto *g = figlio<QTableView>(f.get(), "grTempi");
        f->show();
        QApplication::setActiveWindow(f.get());
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        QHeaderView *titoli = g->horizontalHeader();
        const auto clicTitolo = [&](int colonna) {
            QTest::mouseClick(titoli->viewport(), Qt::LeftButton, {},
                              QPoint(titoli->sectionViewportPosition(colonna) + 5, titoli->height() / 2));
        };
        clicTitolo(StgTPar);
        const auto nelFile = [riga] { return db::valore("SELECT TPar FROM TempRil WHERE IDTmp=?", {riga}).toString(); };
        const auto nellaGriglia = [&] { return g->model()->index(0, StgTPar).data(Qt::EditRole).toString(); };
        // The disk filled to its last byte.
        {
            QFile pieno(disco.percorso("riempitivo"));
            QVERIFY(pieno.open(QIODevice::WriteOnly));
            const QByteArray blocco(4096, 'x');
            while (pieno.write(blocco) == blocco.size() && pieno.flush()) {}
        }
        QLineEdit *e = ApriTempo(g, StgTPar);
        QVERIFY(e);
        QTest::keyClicks(e, "10153020");
        QTest::keyClick(e, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QVERIFY2(env.messaggi.ultimo().testo.contains(QStringLiteral("Disco è Pieno")), qPrintable(env.messaggi.ultimo().testo));
        QCOMPARE(nelFile(), QStringLiteral("10:00:00:00"));
        QCOMPARE(nellaGriglia(), nelFile());
        // The editor keeps the time typed, to be sent again.
        QCOMPARE(QApplication::focusWidget(), e);
        QCOMPARE(e->displayText(), QStringLiteral("10:15:30:20"));
        clicTitolo(StgTArr);
        QCoreApplication::processEvents();
        QCOMPARE(env.messaggi.boxes.size(), 2);
        QVERIFY(env.messaggi.ultimo().testo.contains(QStringLiteral("Disco è Pieno")));
        QCOMPARE(nellaGriglia(), nelFile());
        QCOMPARE(e->displayText(), QStringLiteral("10:15:30:20"));
        QVERIFY(QFile::remove(disco.percorso("riempitivo")));
        QTest::mouseClick(figlio<QPushButton>(f.get(), "cmdSalva"), Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY2(env.messaggi.ultimo().testo == QStringLiteral("Salvataggio Completato"),
                 qPrintable(env.messaggi.ultimo().testo + QStringLiteral(" / %1 boxes").arg(env.messaggi.boxes.size())));
        QCOMPARE(Rilevamenti(s.eq1).first(), QStringLiteral("10:15:30:20|10:01:00:00"));
        f.reset();
        env.chiudiDatabase();
    }

    void avvioRifiutato_data()
    {
        QTest::addColumn<QList<int>>("spuntate");
        QTest::addColumn<QString>("testo");
        QTest::newRow("none") << QList<int>{} << "Selezionare Almeno un Pressostato";
        QTest::newRow("not consecutive")
            << QList<int>{0, 2}
            << "I Pressostati Selezionati Devono Essere\r\nAppartenenti a Prove Consecutive";
    }
    void avvioRifiutato()
    {
        QFETCH(QList<int>, spuntate);
        QFETCH(QString, testo);
        AmbienteTest env;
        scena();
        frmRicezioneOFFLINE f;
        auto *lst = figlio<QTreeWidget>(&f, "lstPre");
        for (int r : spuntate) lst->topLevelItem(r)->setCheckState(0, Qt::Checked);
        RiempiTabelleLavoro();
        f.cmdIniziaRicezione_Click();
        QCOMPARE(env.messaggi.ultimo().titolo, QStringLiteral("Impossibile Ricevere"));
        QCOMPARE(env.messaggi.ultimo().testo, testo);
        QCOMPARE(Righe("TempRil") + Righe("TempScar") + Righe("ErroriSca"), 0);
        QVERIFY(!f.ricezioneInCorso());
    }

    // A CP520 print-out through the error search, reviewed, then saved: the times reach the
    // records and the tests are marked done.
    void cp520FinoAlSalvataggio()
    {
        AmbienteTest env;
        const Scena s = scena();
        PseudoTerminale pty;
        ImpostaPerProva("porte", "COM1", pty.percorso());
        frmRicezioneOFFLINE f;
        f.impostaTempiRicezione(Rapidi);
        spunta(&f, {0, 1});
        f.cmdIniziaRicezione_Click();
        QVERIFY(f.ricezioneInCorso());
        QCOMPARE(figlio<QLabel>(&f, "lblStatus")->text(), QStringLiteral("\n\n\nATTESA DATI\nDA TAG CP 520"));
        SimulatoreCP520 cp520(pty);
        cp520.stampa({RigaCP520("   1", "10:00:00.12") + RigaCP520("   1", "10:01:00.34")
                      + RigaCP520("   2", "11:00:00.56") + RigaCP520("  77", "12:00:00.00")},
                     0ms);
        env.messaggi.rispondi(Risposta::No);
        QTRY_VERIFY(!f.ricezioneInCorso());
        QCOMPARE(env.messaggi.boxes.size(), 3);
        QCOMPARE(env.messaggi.boxes[0].titolo, QStringLiteral("Ricezione OK"));
        QCOMPARE(env.messaggi.boxes[0].testo,
                 QStringLiteral("Ricezione Terminata\r\nRicevuti 4 Rilevamenti Validi\r\n"
                                "Su 4 Tempi Previsti da Ricevere"));
        // Crew 2 has one time of two: 77's, a number no crew bears, may be its other.
        QCOMPARE(env.messaggi.boxes[1].titolo, QStringLiteral("ATTENZIONE : TEMPI NON VALIDI"));
        QCOMPARE(env.messaggi.boxes[1].testo,
                 QStringLiteral("Equipaggi con Meno Passaggi dei Pressostati (Ritirati o Numero "
                                "Errato):\r\nEq. N. : 2 --> 1 Passaggi Su 2\r\n\r\n"
                                "Equipaggi Incerti, Tempi da Correggere: 2"));
        QCOMPARE(env.messaggi.boxes[2].titolo, QStringLiteral("ATTENZIONE : PROBABILI ERRORI NEI RILEVAMENTI"));
        QVERIFY(env.messaggi.boxes[2].testo.startsWith("Ci Sono 2 Equipaggi"));
        auto *grTempi = figlio<QTableView>(&f, "grTempi");
        QCOMPARE(grTempi->model()->rowCount(), 4);
        QCOMPARE(grTempi->model()->index(0, 1).data().toString(), QStringLiteral("Prova 1"));
        QCOMPARE(grTempi->model()->index(0, 2).data().toString(), QStringLiteral("1-Rossi-"));
        QCOMPARE(Righe("ErroriSca"), 2);

        f.cmdSalva_Click();
        QCOMPARE(env.messaggi.ultimo().testo, QStringLiteral("Salvataggio Completato"));
        QCOMPARE(Rilevamenti(s.eq1), (QStringList{"10:00:00:10|10:01:00:30", "|"}));
        QCOMPARE(Rilevamenti(s.eq2), (QStringList{"11:00:00:50|", "|"}));
        QCOMPARE(grTempi->model()->rowCount(), 0);
        QCOMPARE(fixture::conta("SELECT Svo FROM Prove WHERE IDPro=?", {s.pa}), 1);
        QCOMPARE(fixture::conta("SELECT Svo FROM Prove WHERE IDPro=?", {s.co}), 0);
        f.cmdSalva_Click();
        QCOMPARE(env.messaggi.ultimo().testo, QStringLiteral("Nessun Tempo Ricevuto"));
        QCOMPARE(env.messaggi.ultimo().titolo, QStringLiteral("Impossibile Salvare i Tempi"));
    }

    // "Salva" pressed while a write of ours holds the file in another thread (the score cards a
    // publication leaves to write): the save reads before it writes, and waits for that write as
    // every write does, then saves.
    void salvaDuranteUnaScritturaAParte()
    {
        AmbienteTest env;
        const Scena s = scena();
        frmRicezioneOFFLINE f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // Staged as a download leaves it (the window empties the table as it opens).
        fixture::inserisci("TempRil", {{"IDPro_FK", s.pa}, {"IDEqu_FK", s.eq1}, {"TPar", "10:00:00:12"}, {"TArr", "10:01:00:34"}});
        ScritturaInAltroThread scrittura([](QSqlDatabase c) { db::esegui("INSERT INTO TempScar (Num) VALUES (1)", {}, c); },
                                         1500ms);
        QTRY_VERIFY(scrittura.tenuta());
        QTest::mouseClick(figlio<QPushButton>(&f, "cmdSalva"), Qt::LeftButton);
        QVERIFY(!scrittura.attendi());
        QVERIFY(!env.messaggi.boxes.isEmpty());
        QCOMPARE(env.messaggi.ultimo().testo, QStringLiteral("Salvataggio Completato"));
        QCOMPARE(Rilevamenti(s.eq1).first(), QStringLiteral("10:00:00:12|10:01:00:34"));
        QCOMPARE(Righe("TempScar"), 1);
    }

    // A CP540 run goes through the plain assignment: the number no crew bears is not staged
    // but listed; a time that is no time of day is reported.
    void cp540()
    {
        AmbienteTest env;
        const Scena s = scena();
        std::unique_ptr<frmRicezioneOFFLINE> f;
        ScaricaCP540(env.messaggi, f,
                     {RigaCP540("   2", "09:30:00.12345"), RigaCP540("  77", "09:31:00.00000"),
                      RigaCP540("   1", "24:00:00.00000")});
        QCOMPARE(env.messaggi.boxes.size(), 2);
        QCOMPARE(env.messaggi.boxes[0].testo,
                 QStringLiteral("Ricezione Terminata\r\nRicevuti 1 Rilevamenti Validi\r\n"
                                "Su 2 Tempi Previsti da Ricevere"));
        // Crew 1's time is no time of day: nothing is staged for it, and the user is told.
        QCOMPARE(env.messaggi.boxes[1].icona, Icona::Esclamazione);
        QCOMPARE(env.messaggi.boxes[1].titolo, QStringLiteral("ATTENZIONE : TEMPI NON VALIDI"));
        QCOMPARE(env.messaggi.boxes[1].testo,
                 QStringLiteral("Sono Stati Ricevuti 2 Tempi Non Validi, Non Assegnati:\r\n"
                                "Eq. N. : 77 --> T.: 09:31:00:00\r\n"
                                "Eq. N. : 1 --> T.: 24:00:00:00"));
        QCOMPARE(Righe("TempRil"), 1);
        QCOMPARE(db::valore("SELECT TArr FROM TempRil WHERE IDEqu_FK=? AND IDPro_FK=?", {s.eq2, s.co})
                     .toString(),
                 QStringLiteral("09:30:00:00"));
        QCOMPARE(Righe("ErroriSca"), 0);
    }

    // However many times were set aside and lines could not be read, the box lists every one:
    // the operator places them by hand from it.
    void tuttiINonValidiElencati()
    {
        AmbienteTest env;
        const Scena s = scena();
        QList<QByteArray> righe;
        for (int n = 10; n < 35; ++n) {
            fixture::equipaggio(s.idMan, {{"Num", n}});
            righe << RigaCP540(QByteArray::number(n).rightJustified(4, ' '), "24:00:00.00000");
        }
        // The letter damaged, after every crew's passage.
        for (int n = 10; n < 32; ++n)
            righe << RigaCP540(QByteArray::number(n).rightJustified(4, ' '),
                               QStringLiteral("10:%1:00.00000").arg(n).toLatin1(), 'a');
        std::unique_ptr<frmRicezioneOFFLINE> f;
        ScaricaCP540(env.messaggi, f, righe);
        QString detto;
        for (const Box &b : env.messaggi.boxes)
            if (b.titolo == QStringLiteral("ATTENZIONE : TEMPI NON VALIDI")) detto += b.testo;
        for (int n = 10; n < 35; ++n)
            QVERIFY2(detto.contains(QStringLiteral("\r\nEq. N. : %1 --> T.: 24:00:00:00").arg(n)),
                     qPrintable(detto));
        for (int n = 10; n < 32; ++n)
            QVERIFY2(detto.contains(QStringLiteral("\r\nRiga : a01  %1 0001 C1 10:%1:00.00000").arg(n)),
                     qPrintable(detto));
        QVERIFY(!detto.contains(QStringLiteral("Altri")));
    }

    // A noisy line, end to end: crews 12 and 35 through the three switches (start and arrival
    // of the skill test, arrival of the time control), noise in crew 12's second line or before
    // it (or in the very last line, crew 35's third), downloaded, then saved with "Salva". No
    // time ever lands on a switch other than its own; whatever could not be read was told before
    // the save, with the crews it may belong to, and their later times are left to the operator.
    void lineaRumorosa_data()
    {
        QTest::addColumn<bool>("cp540");
        QTest::addColumn<int>("riga");          // the line the noise falls in
        QTest::addColumn<int>("dove");          // at this position
        QTest::addColumn<int>("tolti");         // bytes taken away there
        QTest::addColumn<QByteArray>("rumore"); // then inserted there
        QTest::addColumn<QStringList>("equipaggio12");
        QTest::addColumn<QStringList>("equipaggio35");
        QTest::addColumn<QString>("detto"); // what the box of the faults says, "" none
        const QStringList intero{"10:00:00:10|10:01:00:30", "|10:05:00:00"};
        const QStringList senzaTempo{"10:00:00:10|", "|10:05:00:00"};
        const QStringList incerto{"10:00:00:10|", "|"};
        const QStringList intero35{"10:00:30:50|10:01:30:00", "|10:05:30:00"};
        const QStringList incerto35{"10:00:30:50|10:01:30:00", "|"};
        // Crews 1 and 2 are never named: a reading one edit from theirs names them too.
        const char *dodici = "Equipaggi Incerti, Tempi da Correggere: 1, 2, 12";
        for (bool cp540 : {false, true}) {
            const char *m = cp540 ? "cp540" : "cp520";
            const int numero = cp540 ? 3 : 7; // start of the number field
            const int orario = cp540 ? 16 : 15;
            const int fine = cp540 ? 43 : 31;
            const auto riga = [&](const char *nome, int dove, int tolti, const QByteArray &rumore,
                                  const QStringList &atteso, const QStringList &atteso35,
                                  const char *detto, int quale = 2) {
                QTest::addRow("%s %s", m, nome) << cp540 << quale << dove << tolti << rumore
                                                << atteso << atteso35 << QString::fromLatin1(detto);
            };
            riga("NUL before the line", 0, 0, QByteArray(1, '\0'), intero, intero35, "");
            riga("0xFF before the line", 0, 0, "\xFF", intero, intero35, "");
            riga("blank before the line", 0, 0, " ", intero, intero35, "");
            riga("LF before the line", 0, 0, "\n", intero, intero35, "");
            riga("NUL in the time", orario + 4, 0, QByteArray(1, '\0'), intero, intero35, "");
            // The number field read whole where the line's layout stands, 12 the one crew short
            // of a passage: the line is 12's, its time the operator's, 12's later time placed.
            const char *suo = "--> Eq. N. : 12";
            riga("blank in the time", orario + 4, 0, " ", senzaTempo, intero35, suo);
            riga("blank before the number", numero, 0, " ", incerto, intero35, dodici);
            riga("damaged letter", 0, 1, cp540 ? "a" : "P", senzaTempo, intero35, suo);
            // A CP520's letter alone on its line, 12's line after it whole: the letter is one of
            // the crews never named, or 12's line cut in two. A CR is no CP540 line end.
            riga("CR after the letter", 1, 0, "\r", senzaTempo, intero35,
                 cp540 ? suo : "Equipaggi Incerti, Tempi da Correggere: 1, 2");
            riga("digit of the number lost", numero + 3, 1, {}, incerto, intero35, dodici);
            // Only crew 12 is short of a passage: "1x" is nobody else's but crew 1's, never named.
            riga("unreadable character in the number", numero + 3, 1, "x", incerto, intero35,
                 "Equipaggi Incerti, Tempi da Correggere: 1, 12");
            riga("last line end lost", fine - 1, 1, {}, intero, incerto35,
                 "Riga Troncata : ", 5);
            if (cp540) {
                riga("changed digit in the time", orario + 4, 1, "8", senzaTempo, intero35,
                     "Riga : A01  12 0001 C1 10:08:00.34000 00000");
                // "02" is no field the printer writes (it sends blanks): not whole, one
                // character off 2 and 12.
                riga("changed digit of the number, sum failing", numero + 2, 1, "0", incerto,
                     intero35,
                     "Riga : A01  02 0001 C1 10:01:00.34000 00000?06A5 --> Eq. N. : 2, 12 --> "
                     "T.: 10:01:00:34");
            }
        }
    }
    void lineaRumorosa()
    {
        QFETCH(bool, cp540);
        QFETCH(int, riga);
        QFETCH(int, dove);
        QFETCH(int, tolti);
        QFETCH(QByteArray, rumore);
        QFETCH(QStringList, equipaggio12);
        QFETCH(QStringList, equipaggio35);
        QFETCH(QString, detto);
        AmbienteTest env;
        const Scena s = scena();
        const qint32 eq12 = fixture::equipaggio(s.idMan, {{"Num", 12}, {"Cog", "Bianchi"}});
        const qint32 eq35 = fixture::equipaggio(s.idMan, {{"Num", 35}, {"Cog", "Neri"}});
        PseudoTerminale pty;
        ImpostaPerProva("porte", "COM1", pty.percorso());
        ImpostaPerProva("chrono", "offline", cp540 ? "1" : "0");
        const auto linea = [&](const char *num, const char *ora) {
            return cp540 ? RigaCP540(num, QByteArray(ora) + "000") : RigaCP520(num, ora);
        };
        QList<QByteArray> righe{linea("  12", "10:00:00.12"), linea("  35", "10:00:30.56"),
                                linea("  12", "10:01:00.34"), linea("  35", "10:01:30.00"),
                                linea("  12", "10:05:00.00"), linea("  35", "10:05:30.00")};
        righe[riga].remove(dove, tolti).insert(dove, rumore);
        SimulatoreCP540 cp540Sim(pty, "04711");
        cp540Sim.aggiungiManche(3, righe);
        env.messaggi.digita("3");
        frmRicezioneOFFLINE f;
        f.impostaTempiRicezione(Rapidi);
        spunta(&f, {0, 1, 2});
        f.cmdIniziaRicezione_Click();
        SimulatoreCP520 cp520(pty);
        if (!cp540) cp520.stampa({righe.join() + "END OF MEMORY"}, 0ms);
        QTRY_VERIFY(!f.ricezioneInCorso());

        QString fatti;
        for (const Box &b : env.messaggi.boxes)
            if (b.titolo == QStringLiteral("ATTENZIONE : TEMPI NON VALIDI")) fatti += b.testo;
        // Crews 1 and 2 of the event never ran here: named, and nothing else.
        if (detto.isEmpty())
            QCOMPARE(fatti, QStringLiteral("Equipaggi Senza Passaggi (Non Partiti o Numero Errato): 1, 2"));
        else QVERIFY2(fatti.contains(detto), qPrintable(fatti));

        f.cmdSalva_Click();
        const bool nessuno = equipaggio35 == QStringList{"|", "|"};
        QCOMPARE(env.messaggi.ultimo().testo, nessuno ? QStringLiteral("Nessun Tempo Ricevuto")
                                                      : QStringLiteral("Salvataggio Completato"));
        QCOMPARE(Rilevamenti(eq12), equipaggio12);
        QCOMPARE(Rilevamenti(eq35), equipaggio35);
    }

    // A CP520 set to 7 bits, 300 crews through the three switches, the number at the first switch
    // only or on every line: the parity bit read as the eighth leaves every line damaged. The
    // window goes on answering while it reads and searches them (the main thread's longest pause
    // under a tenth of a second). The box shown after the download stays small, names each crew
    // once where it lists the crews in doubt and the crews a damaged line may also be, at most
    // twelve on a line, and names every crew whose times were not all staged (read back from the
    // staging table): the operator's list of what to place by hand, which takes each damaged
    // line's time and grows with the lines, not with lines times crews.
    void boxSetteBit_data()
    {
        QTest::addColumn<bool>("soloPrimo");
        QTest::newRow("first switch") << true;
        QTest::newRow("every line") << false;
    }
    void boxSetteBit()
    {
        QFETCH(bool, soloPrimo);
        AmbienteTest env;
        const qint32 idMan = EventoAlCentesimo();
        QHash<qint32, int> numeroDi;
        for (int n = 1; n <= 300; ++n) numeroDi.insert(fixture::equipaggio(idMan, {{"Num", n}}), n);
        QList<QByteArray> righe;
        int t = 9 * 360000;
        for (int n = 1; n <= 300; ++n)
            for (int k = 0; k < 3; ++k) {
                t += 700;
                const QByteArray orario = OrarioCP520(t);
                QByteArray riga = RigaCP520(k == 0 || !soloPrimo ? QByteArray::number(n).rightJustified(4, ' ') : "    ", orario);
                // Odd parity in the eighth bit: the line ends (CR) come through, half the rest not.
                for (char &c : riga)
                    if (std::bitset<8>(static_cast<unsigned char>(c)).count() % 2 == 0) c = char(c | 0x80);
                righe << riga;
            }
        PseudoTerminale pty;
        ImpostaPerProva("porte", "COM1", pty.percorso());
        ImpostaPerProva("chrono", "offline", "0");
        ImpostaPerProva("numero", "offline", soloPrimo ? "1" : "0");
        env.messaggi.rispondi(Risposta::No);
        frmRicezioneOFFLINE f;
        f.impostaTempiRicezione(Rapidi);
        spunta(&f, {0, 1, 2});
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        Battito battito;
        f.cmdIniziaRicezione_Click();
        battito.arma();
        // Printed a few lines at a time, as the printer's own pace lets the line's buffer drain.
        QList<QByteArray> tratti{"TAG HEUER CP520     \rMEMORY PRINT       \r"};
        for (qsizetype i = 0; i < righe.size(); i += 30) tratti << righe.mid(i, 30).join();
        tratti << "END OF MEMORY";
        SimulatoreCP520 cp520(pty);
        cp520.stampa(tratti, 20ms);
        QTRY_VERIFY_WITH_TIMEOUT(!f.ricezioneInCorso(), 30000);
        const qint64 pausa = battito.disarma();
        QVERIFY2(pausa < 100, qPrintable(QStringLiteral("the main thread paused %1 ms").arg(pausa)));
        // A damaged line's time is there to place at most with as many crews as the box names
        // with a line, and once without a number.
        const int righeScartate = Righe("TempScar");
        QVERIFY2(righeScartate <= righe.size() * 13, qPrintable(QString::number(righeScartate)));
        QString box;
        for (const Box &b : env.messaggi.boxes)
            if (b.titolo == QStringLiteral("ATTENZIONE : TEMPI NON VALIDI")) box += b.testo;
        QVERIFY(box.contains(QStringLiteral("Righe Non Leggibili")));
        QVERIFY2(box.size() < 200 * 1024, qPrintable(QString::number(box.size())));
        // The numbers a line of the box names, and every crew it names anywhere.
        const auto numeri = [](const QString &testo) {
            QList<int> v;
            static const QRegularExpression cifre(QStringLiteral("\\b\\d+\\b"));
            for (auto it = cifre.globalMatch(testo); it.hasNext();) v << it.next().captured().toInt();
            return v;
        };
        QSet<int> nominati;
        for (const QString &riga : box.split(QStringLiteral("\r\n"))) {
            for (const char *elenco : {"Equipaggi Incerti, Tempi da Correggere: ",
                                       "Le Righe con (*) Possono Essere Anche di Eq. N. : ",
                                       "Equipaggi Senza Passaggi (Non Partiti o Numero Errato): "})
                if (riga.startsWith(QLatin1String(elenco))) {
                    const QList<int> v = numeri(riga.mid(qsizetype(qstrlen(elenco))));
                    QCOMPARE(QSet<int>(v.cbegin(), v.cend()).size(), v.size());
                    nominati.unite(QSet<int>(v.cbegin(), v.cend()));
                }
            if (riga.startsWith(QLatin1String("Eq. N. : "))) nominati.insert(numeri(riga).value(0));
            if (riga.startsWith(QLatin1String("Riga")) && riga.contains(QLatin1String(" --> Eq. N. : "))) {
                const QString crews = riga.section(QStringLiteral(" --> Eq. N. : "), 1).section(QStringLiteral(" -->"), 0, 0)
                                          .section(QStringLiteral(" e Altri"), 0, 0).section(QStringLiteral(" ("), 0, 0);
                const QList<int> v = numeri(crews);
                QVERIFY2(v.size() <= 12, qPrintable(riga));
                nominati.unite(QSet<int>(v.cbegin(), v.cend()));
            }
        }
        QHash<int, int> staged;
        QSqlQuery q = db::esegui(QStringLiteral("SELECT IDEqu_FK, count(*) FROM TempRil GROUP BY IDEqu_FK"));
        while (q.next()) staged.insert(numeroDi.value(q.value(0).toInt()), q.value(1).toInt());
        int daCollocare = 0;
        for (int n = 1; n <= 300; ++n)
            if (staged.value(n) < 3) {
                ++daCollocare;
                QVERIFY2(nominati.contains(n), qPrintable(QStringLiteral("crew %1 not all staged, not named").arg(n)));
            }
        QVERIFY(daCollocare > 0);
        qInfo("box of %lld characters, %d crews with a time to place by hand, %d rows of times to place, "
              "longest pause %lld ms",
              qlonglong(box.size()), daCollocare, righeScartate, qlonglong(pausa));
    }

    // Each passage placed by its own evidence, through the window and saved: crews 12 and 35
    // through three switches (start and arrival of the skill test, arrival of the time
    // control), each crew's lines in a row, with an operator's or the memory's fault. Crews 1
    // and 2 take no part. A line already taken is a repeat; a crew with more passages than
    // switches has all its times listed and none saved; a time earlier than the passage before
    // it is set aside with its crew; a heading starts the order again; a crew whose every line
    // is damaged is named by what its lines read.
    void evidenza_data()
    {
        QTest::addColumn<bool>("cp540");
        QTest::addColumn<bool>("soloPrimo");
        QTest::addColumn<QString>("guasto");
        QTest::addColumn<QStringList>("equipaggio12");
        QTest::addColumn<QStringList>("equipaggio35");
        QTest::addColumn<QStringList>("detto"); // what the box of the faults says, {} nothing
        const QStringList intero12{"10:00:00:00|10:01:00:00", "|10:02:00:00"};
        const QStringList intero35{"10:03:00:00|10:04:00:00", "|10:05:00:00"};
        const QStringList vuoto{"|", "|"};
        for (bool cp540 : {false, true})
            for (bool soloPrimo : {false, true}) {
                const auto riga = [&](const char *nome, const QStringList &e12, const QStringList &e35,
                                      const QStringList &detto) {
                    QTest::addRow("%s%s %s", cp540 ? "cp540" : "cp520",
                                  soloPrimo ? " first switch only" : "", nome)
                        << cp540 << soloPrimo << QString::fromLatin1(nome) << e12 << e35 << detto;
                };
                riga("a line twice", intero12, intero35,
                     {"1 Righe Ripetute, Non Contate:\r\nEq. N. : 12 --> T.: 10:01:00:00"});
                riga("a block sent again", intero12, intero35,
                     {"3 Righe Ripetute, Non Contate:\r\nEq. N. : 12 --> T.: 10:01:00:00\r\n"
                      "Eq. N. : 12 --> T.: 10:02:00:00\r\nEq. N. : 35 --> T.: 10:03:00:00"});
                riga("a restart", vuoto, intero35,
                     {"Eq. N. : 12 --> T.: 10:00:00:00\r\nEq. N. : 12 --> T.: 10:01:00:00\r\n"
                      "Eq. N. : 12 --> T.: 10:01:30:00\r\nEq. N. : 12 --> T.: 10:01:40:00\r\n"
                      "Eq. N. : 12 --> T.: 10:02:00:00",
                      "Equipaggi con Più Passaggi dei Pressostati:\r\nEq. N. : 12 --> 5 Passaggi: "
                      "10:00:00:00 10:01:00:00 10:01:30:00 10:01:40:00 10:02:00:00 --> Nessuno Assegnato"});
                // Crew 35's second passage typed as 12's: 12 has too many, 35 may have lost it
                // (with the number only at the first switch, 35's number then begins two runs).
                riga("a wrong number", vuoto, vuoto,
                     {"Eq. N. : 12 --> T.: 10:04:00:00", "Eq. N. : 35 --> T.: 10:03:00:00",
                      "Equipaggi con Più Passaggi dei Pressostati:\r\nEq. N. : 12 --> 4 Passaggi: "
                      "10:00:00:00 10:01:00:00 10:02:00:00 10:04:00:00 --> Nessuno Assegnato",
                      soloPrimo ? QStringLiteral("Equipaggi Partiti Due Volte (Ripartenza o Numero "
                                                 "Errato):\r\nEq. N. : 35 --> 2 Passaggi: "
                                                 "10:03:00:00 10:05:00:00 --> Nessuno Assegnato")
                                : QStringLiteral("Equipaggi Incerti, Tempi da Correggere: 1, 2, 35")});
                // Crew 12's third time read 09:02: earlier than the passage before it.
                riga("a digit changed", QStringList{"10:00:00:00|10:01:00:00", "|"}, intero35,
                     {"Sono Stati Ricevuti 1 Tempi Non Validi, Non Assegnati:\r\n"
                      "Eq. N. : 12 --> T.: 09:02:00:00 (Fuori Ordine)"});
                riga("past midnight", QStringList{"23:58:00:00|23:59:00:00", "|00:00:00:00"},
                     QStringList{"00:01:00:00|00:02:00:00", "|00:03:00:00"}, {});
                riga("a new run after a heading", QStringList{"11:00:00:00|11:01:00:00", "|11:02:00:00"},
                     intero35, {});
                // Each line read whole as 35, never named otherwise: 35's passages, none placed.
                // With the number at the first switch only the lines after 35's first read no
                // number: 35 is in doubt.
                riga("every line of a crew damaged", intero12, vuoto,
                     soloPrimo ? QStringList{"--> Eq. N. : 35 --> T.: 10:03:00:00", "(*) --> T.: 10:05:00:00",
                                             "Equipaggi Incerti, Tempi da Correggere: 35"}
                               : QStringList{"--> Eq. N. : 35 --> T.: 10:03:00:00",
                                             "--> Eq. N. : 35 --> T.: 10:05:00:00"});
                // The printer's memory sent or printed more than once: each copy stands for its
                // line, nothing counted twice.
                riga("a block sent twice", intero12, intero35, {"6 Righe Ripetute, Non Contate:"});
                riga("a block over a block", intero12, intero35, {"5 Righe Ripetute, Non Contate:"});
                riga("the memory printed twice", intero12, intero35, {"6 Righe Ripetute, Non Contate:"});
                // Crew 12 started once too early, then its true first line came damaged, its
                // number read one character off (a letter before it, a digit lost): none of 12's
                // times is saved, 12 is named. With the number at the first switch only, 12's
                // later lines carry none: the first attempt may be all 12 ran, or the damaged
                // line 12's start again.
                // With the number on every line 12's own whole lines give it all its passages and
                // crews 1 and 2 have room for the line: 12 is named with it, its times as its
                // lines give them (the attempt on its first switch, told).
                const QStringList tentativo{"09:59:00:00|10:01:00:00", "|10:02:00:00"};
                riga("a restart, its true start read one character off", soloPrimo ? vuoto : tentativo,
                     intero35,
                     {"--> Eq. N. : 12", soloPrimo ? "Equipaggi Incerti, Tempi da Correggere: 1, 2, 12"
                                                   : "Equipaggi Incerti, Tempi da Correggere: 1, 2"});
                riga("a restart, its true start read with a digit lost", soloPrimo ? vuoto : tentativo,
                     intero35,
                     {"--> Eq. N. : 1, 2, 12", soloPrimo ? "Equipaggi Incerti, Tempi da Correggere: 1, 2, 12"
                                                         : "Equipaggi Incerti, Tempi da Correggere: 1, 2"});
                // Numbers at the first switch only: typed again on a crew's own line, a second
                // day after the printer's heading, the box ticked for a printer that numbers
                // every line.
                if (soloPrimo) {
                    riga("the number typed again", intero12, intero35, {});
                    riga("two days with a heading", QStringList{"10:00:00:00|10:01:00:00", "|08:00:00:00"},
                         QStringList{"10:03:00:00|10:04:00:00", "|08:01:00:00"}, {});
                }
                if (!soloPrimo)
                    riga("the box ticked for a printer numbering every line", intero12,
                         QStringList{"10:00:30:00|10:01:30:00", "|10:02:30:00"},
                         {"Il Cronometro Ha Passato il Numero dell'Equipaggio ad Ogni Pressostato"});
            }
    }
    void evidenza()
    {
        QFETCH(bool, cp540);
        QFETCH(bool, soloPrimo);
        QFETCH(QString, guasto);
        QFETCH(QStringList, equipaggio12);
        QFETCH(QStringList, equipaggio35);
        QFETCH(QStringList, detto);
        AmbienteTest env;
        const qint32 idMan = EventoAlCentesimo();
        fixture::equipaggio(idMan, {{"Num", 1}});
        fixture::equipaggio(idMan, {{"Num", 2}});
        const qint32 eq12 = fixture::equipaggio(idMan, {{"Num", 12}, {"Cog", "Bianchi"}});
        const qint32 eq35 = fixture::equipaggio(idMan, {{"Num", 35}, {"Cog", "Neri"}});
        // A line of crew num at the time; its number only where the mode sends it.
        int ultimo = 0;
        const auto linea = [&](int num, const char *ora, char lettera = 0) {
            const bool numerata = !soloPrimo || num != ultimo;
            ultimo = num;
            const QByteArray n = numerata ? QByteArray::number(num).rightJustified(4, ' ') : "    ";
            return cp540 ? RigaCP540(n, QByteArray(ora) + "000", lettera ? lettera : 'A')
                         : RigaCP520(n, ora, lettera ? lettera : 'T');
        };
        const QByteArray intestazione = cp540 ? QByteArray("RUN 3\r\n") : QByteArray("MEMORY PRINT       \r");
        QList<QByteArray> righe;
        const auto equipaggio = [&](int num, QList<const char *> ore, char lettera = 0) {
            for (const char *o : ore) righe << linea(num, o, lettera);
        };
        const QList<const char *> ore12{"10:00:00.00", "10:01:00.00", "10:02:00.00"};
        const QList<const char *> ore35{"10:03:00.00", "10:04:00.00", "10:05:00.00"};
        if (guasto == "a restart") {
            equipaggio(12, {"10:00:00.00", "10:01:00.00"});
            ultimo = 0; // it starts again: its number comes again
            equipaggio(12, {"10:01:30.00", "10:01:40.00", "10:02:00.00"});
            equipaggio(35, ore35);
        } else if (guasto == "a wrong number") {
            equipaggio(12, ore12);
            equipaggio(35, {"10:03:00.00"});
            equipaggio(12, {"10:04:00.00"});
            equipaggio(35, {"10:05:00.00"});
        } else if (guasto == "a digit changed") {
            equipaggio(12, {"10:00:00.00", "10:01:00.00", "09:02:00.00"});
            equipaggio(35, ore35);
        } else if (guasto == "past midnight") {
            equipaggio(12, {"23:58:00.00", "23:59:00.00", "00:00:00.00"});
            equipaggio(35, {"00:01:00.00", "00:02:00.00", "00:03:00.00"});
        } else if (guasto == "a new run after a heading") {
            equipaggio(12, {"11:00:00.00", "11:01:00.00", "11:02:00.00"});
            righe << intestazione;
            equipaggio(35, ore35);
        } else if (guasto == "every line of a crew damaged") {
            equipaggio(12, ore12);
            equipaggio(35, ore35, cp540 ? 'a' : 'P');
        } else if (guasto.startsWith("a restart, its true start read")) {
            equipaggio(12, {"09:59:00.00"});
            // It starts again: its number comes again, hit on the line (a CP540's sum no longer
            // matches).
            ultimo = 0;
            QByteArray avvio = linea(12, "10:00:00.00");
            avvio.replace(cp540 ? 3 : 7, 4, guasto.endsWith("a digit lost") ? "  2 " : " x12");
            righe << avvio;
            equipaggio(12, {"10:01:00.00", "10:02:00.00"});
            equipaggio(35, ore35);
        } else if (guasto == "two days with a heading") {
            equipaggio(12, {"10:00:00.00", "10:01:00.00"});
            equipaggio(35, {"10:03:00.00", "10:04:00.00"});
            righe << intestazione;
            equipaggio(12, {"08:00:00.00"});
            equipaggio(35, {"08:01:00.00"});
        } else if (guasto == "the box ticked for a printer numbering every line") {
            // Both crews on course together, every line numbered.
            for (const char *o : {"10:00:00.00", "10:00:30.00", "10:01:00.00", "10:01:30.00",
                                  "10:02:00.00", "10:02:30.00"}) {
                const QByteArray n = o[6] == '0' ? "  12" : "  35";
                righe << (cp540 ? RigaCP540(n, QByteArray(o) + "000") : RigaCP520(n, o));
            }
        } else {
            equipaggio(12, ore12);
            equipaggio(35, ore35);
            if (guasto == "a line twice") righe.insert(2, righe[1]);
            // After crew 35's first line the link drops; the printer sends its last three again.
            if (guasto == "a block sent again") righe = righe.mid(0, 4) + righe.mid(1, 3) + righe.mid(4);
            if (guasto == "a block sent twice")
                righe = righe.mid(0, 4) + righe.mid(1, 3) + righe.mid(1, 3) + righe.mid(4);
            if (guasto == "a block over a block")
                righe = righe.mid(0, 4) + righe.mid(2, 2) + righe.mid(1, 3) + righe.mid(4);
            if (guasto == "the memory printed twice") righe += QList<QByteArray>{intestazione} + righe;
            if (guasto == "the number typed again") righe[2] = linea(12, "10:02:00.00"); // numbered again
        }
        const bool casella = soloPrimo || guasto == "the box ticked for a printer numbering every line";
        const std::unique_ptr<frmRicezioneOFFLINE> f = Scarica(env, cp540, casella, righe, intestazione);
        QVERIFY(!f->ricezioneInCorso());

        QString fatti;
        for (const Box &b : env.messaggi.boxes)
            if (b.titolo == QStringLiteral("ATTENZIONE : TEMPI NON VALIDI")) fatti += b.testo;
        // Crews 1 and 2 of the event never ran here: named, and nothing else.
        if (detto.isEmpty())
            QCOMPARE(fatti, QStringLiteral("Equipaggi Senza Passaggi (Non Partiti o Numero Errato): 1, 2"));
        for (const QString &d : detto) QVERIFY2(fatti.contains(d), qPrintable(fatti));
        f->cmdSalva_Click();
        QCOMPARE(Rilevamenti(eq12), equipaggio12);
        QCOMPARE(Rilevamenti(eq35), equipaggio35);
    }

    // Where two faults meet, through the window over a line and the click on "SALVA I DATI
    // RICEVUTI", both printers. Crew 1 never starts; crew 2 retires after the skill test's start
    // (09:58); crews 12 and 35 run all three switches; imposed times are one minute. Each row
    // gives the lines and what each crew truly did, "start|arrival" per test (as the generator
    // of the seeded runs would). Invariant, judged against that truth and not against the
    // program's lists: every saved time is its own crew's on its own switch, or the crew it
    // lands on is named before the save; every passage not saved has its crew named or its time
    // listed before the save.
    void dueGuasti_data()
    {
        QTest::addColumn<bool>("cp540");
        QTest::addColumn<bool>("soloPrimo");
        QTest::addColumn<QString>("guasto");
        QTest::addColumn<Verita>("vero");
        const QStringList e12{"10:00:00:00|10:01:00:00", "|10:02:00:00"};
        const QStringList e35{"10:03:00:00|10:04:00:00", "|10:05:00:00"};
        const QStringList e2{"09:58:00:00|", "|"};
        const Verita campo{{1, {}}, {2, e2}, {12, e12}, {35, e35}};
        for (bool cp540 : {false, true}) {
            const auto riga = [&](bool soloPrimo, const char *nome, const Verita &vero) {
                QTest::addRow("%s%s %s", cp540 ? "cp540" : "cp520", soloPrimo ? " first switch only" : "",
                              nome)
                    << cp540 << soloPrimo << QString::fromLatin1(nome) << vero;
            };
            for (bool soloPrimo : {false, true}) {
                riga(soloPrimo, "a damaged line sent again whole after the crew's next one", campo);
                riga(soloPrimo, "a damaged line sent again whole at once", campo);
                Verita senzaOrario = campo;
                senzaOrario[12] = QStringList{"--|--", "|10:02:00:00"};
                riga(soloPrimo, "two timeless lines of one crew", senzaOrario);
                Verita dueGiorni = campo;
                dueGiorni[35] = QStringList{"10:00:00:00|10:01:00:00", "|10:05:00:00"};
                riga(soloPrimo, "the same time on two crews' lines across a heading", dueGiorni);
                Verita senzaTesta = campo;
                senzaTesta[12] = QStringList{"16:00:00:00|16:01:00:00", "|16:02:00:00"};
                riga(soloPrimo, "two days without a heading", senzaTesta);
            }
            riga(false, "a number typed for a crew that never started", campo);
            riga(false, "a number typed for a crew that retired", campo);
            Verita fuoriOrdine = campo;
            fuoriOrdine[12] = QStringList{"10:00:00:00|10:01:00:00", "|09:02:00:00"};
            riga(false, "a passage too many and a time out of order", fuoriOrdine);
            riga(true, "a crew's first line damaged, sent again whole in a block", campo);
        }
    }
    void dueGuasti()
    {
        QFETCH(bool, cp540);
        QFETCH(bool, soloPrimo);
        QFETCH(QString, guasto);
        QFETCH(Verita, vero);
        AmbienteTest env;
        const qint32 idMan = EventoAlCentesimo();
        QMap<int, qint32> equipaggi;
        for (int num : vero.keys()) equipaggi[num] = fixture::equipaggio(idMan, {{"Num", num}});
        // A line of crew num at the time; its number only where the mode sends it, or the number
        // typed in its place.
        int ultimo = 0;
        const auto linea = [&](int num, const char *ora, int scritto = 0) {
            const bool numerata = !soloPrimo || num != ultimo;
            ultimo = num;
            const int n = scritto ? scritto : num;
            const QByteArray campo = numerata ? QByteArray::number(n).rightJustified(4, ' ') : "    ";
            return cp540 ? RigaCP540(campo, QByteArray(ora) + "000") : RigaCP520(campo, ora);
        };
        // Noise over a byte of the line's time: a receiver's 0xFF.
        const auto danneggiata = [](QByteArray r) {
            r[r.size() - (r.endsWith('\n') ? 14 : 10)] = '\xFF';
            return r;
        };
        const QByteArray intestazione = cp540 ? QByteArray("RUN 3\r\n") : QByteArray("MEMORY PRINT       \r");
        QList<QByteArray> c{linea(2, "09:58:00.00"),  linea(12, "10:00:00.00"), linea(12, "10:01:00.00"),
                            linea(12, "10:02:00.00"), linea(35, "10:03:00.00"), linea(35, "10:04:00.00"),
                            linea(35, "10:05:00.00")};
        QList<QByteArray> righe = c;
        if (guasto == "a damaged line sent again whole after the crew's next one")
            righe = {c[0], c[1], danneggiata(c[2]), c[3], c[2], c[3], c[4], c[5], c[6]};
        else if (guasto == "a damaged line sent again whole at once")
            righe = {c[0], c[1], danneggiata(c[2]), c[2], c[3], c[4], c[5], c[6]};
        else if (guasto == "two timeless lines of one crew")
        {
            ultimo = 0;
            righe = {c[0], linea(12, "--:--:--.--"), linea(12, "--:--:--.--"), linea(12, "10:02:00.00"),
                     c[4], c[5], c[6]};
        }
        else if (guasto == "the same time on two crews' lines across a heading") {
            ultimo = 0;
            righe = c.mid(0, 4) + QList<QByteArray>{intestazione, linea(35, "10:00:00.00"),
                                                    linea(35, "10:01:00.00"), linea(35, "10:05:00.00")};
        } else if (guasto == "two days without a heading") {
            ultimo = 0;
            righe = {c[0], linea(12, "16:00:00.00"), linea(12, "16:01:00.00"), linea(12, "16:02:00.00"),
                     c[4], c[5], c[6]};
        } else if (guasto == "a number typed for a crew that never started")
            righe[5] = linea(35, "10:04:00.00", 1);
        else if (guasto == "a number typed for a crew that retired")
            righe[5] = linea(35, "10:04:00.00", 2);
        else if (guasto == "a passage too many and a time out of order")
            righe = {c[0], c[1], c[2], linea(12, "09:02:00.00"), c[4], linea(35, "10:04:00.00", 12), c[6]};
        else if (guasto == "a crew's first line damaged, sent again whole in a block")
            righe = {c[0], c[1], c[2], c[3], danneggiata(c[4]), c[5], c[6], c[4], c[5], c[6]};
        const std::unique_ptr<frmRicezioneOFFLINE> f = Scarica(env, cp540, soloPrimo, righe, intestazione);
        // What the operator is told before the save.
        QString detto;
        for (const Box &b : env.messaggi.boxes)
            if (b.titolo.startsWith(QStringLiteral("ATTENZIONE"))) detto += b.testo + u'\n';
        const auto nominato = [&](int num) {
            // As a crew is written there: "Eq. N. : 12 -->", or in a list "1, 12, 35".
            return detto.contains(QRegularExpression(QStringLiteral("(: |, )%1(?![\\d:])").arg(num)));
        };
        QTest::mouseClick(figlio<QPushButton>(f.get(), "cmdSalva"), Qt::LeftButton);
        QStringList taciuti;
        for (auto e = vero.cbegin(); e != vero.cend(); ++e) {
            const QStringList salvati = Rilevamenti(equipaggi[e.key()]);
            for (int prova = 0; prova < 2; ++prova) {
                const QStringList s = salvati.value(prova, QStringLiteral("|")).split(u'|');
                const QStringList v = e->value(prova, QStringLiteral("|")).split(u'|');
                for (int lato = 0; lato < 2; ++lato) {
                    const QString &salvato = s[lato], &giusto = v[lato];
                    if (salvato == giusto || nominato(e.key())
                        || (salvato.isEmpty() && giusto != "--" && detto.contains(giusto)))
                        continue;
                    taciuti << QStringLiteral("%1 untold: crew %2, test %3, side %4: saved '%5', truly '%6'")
                                   .arg(salvato.isEmpty() ? "lost" : "moved")
                                   .arg(e.key()).arg(prova + 1).arg(lato).arg(salvato, giusto);
                }
            }
        }
        QVERIFY2(taciuti.isEmpty(), qPrintable(taciuti.join(u'\n') + QStringLiteral("\ntold:\n") + detto));
    }

    // Two numbers typed each for the other crew's: every crew has its switches' count and every
    // run of times goes forward, so no rule of the assignment sees it; the imposed times do. The
    // box before the save names both crews at the skill test (imposed 1 min, net 5 min each).
    void tempoImposto_data()
    {
        QTest::addColumn<bool>("cp540");
        QTest::newRow("cp520") << false;
        QTest::newRow("cp540") << true;
    }
    void tempoImposto()
    {
        QFETCH(bool, cp540);
        AmbienteTest env;
        const qint32 idMan = EventoAlCentesimo();
        for (int num : {12, 35}) fixture::equipaggio(idMan, {{"Num", num}});
        const auto linea = [&](const char *num, const char *ora) {
            return cp540 ? RigaCP540(num, QByteArray(ora) + "000") : RigaCP520(num, ora);
        };
        // Crew 12 at 10:00, 10:01 and 10:20, crew 35 at 10:05, 10:06 and 10:25; the second line
        // of 12 and the first of 35 carry each other's number.
        const QList<QByteArray> righe{linea("  12", "10:00:00.00"), linea("  35", "10:01:00.00"),
                                      linea("  12", "10:05:00.00"), linea("  35", "10:06:00.00"),
                                      linea("  12", "10:20:00.00"), linea("  35", "10:25:00.00")};
        const auto f = Scarica(env, cp540, false, righe, QByteArray("MEMORY PRINT       \r"));
        QString detto;
        for (const Box &b : env.messaggi.boxes)
            if (b.titolo == QStringLiteral("ATTENZIONE : TEMPI DA CONTROLLARE")) detto += b.testo;
        QCOMPARE(detto, QStringLiteral(
                            "Tempi Netti Lontani Oltre 1 Minuto (Più la Precisione della Prova) dal "
                            "Tempo Imposto, da Controllare Prima di Salvare:\r\n"
                            "Eq. N. : 12 --> Prova : Prova 1 --> Netto : 00:05:00:00 --> Imposto : 00:01:00\r\n"
                            "Eq. N. : 35 --> Prova : Prova 1 --> Netto : 00:05:00:00 --> Imposto : 00:01:00"));
    }

    // A download saved, the crew's times then typed again by hand in its sheet, the same memory
    // downloaded again: before the save the operator is asked, No by default, whether the
    // download may replace the typed times and fill a test already saved. No writes nothing.
    void salvataggioSuTempiSalvati_data()
    {
        QTest::addColumn<bool>("si");
        QTest::addColumn<QStringList>("salvato"); // crew 1's records after the second save
        QTest::newRow("No: the typed times stay")
            << false << QStringList{"10:00:05:00|10:01:00:00", "|"};
        QTest::newRow("Yes: the download's times")
            << true << QStringList{"10:00:00:10|10:01:00:30", "|"};
    }
    void salvataggioSuTempiSalvati()
    {
        QFETCH(bool, si);
        QFETCH(QStringList, salvato);
        AmbienteTest env;
        const Scena s = scena();
        const QByteArray memoria = RigaCP520("   1", "10:00:00.12") + RigaCP520("   1", "10:01:00.34")
                                   + RigaCP520("   2", "11:00:00.56") + RigaCP520("   2", "11:01:00.00");
        const auto scarica = [&] {
            PseudoTerminale pty;
            ImpostaPerProva("porte", "COM1", pty.percorso());
            auto f = std::make_unique<frmRicezioneOFFLINE>();
            f->impostaTempiRicezione(Rapidi);
            f->show();
            // The start and the arrival of the skill test ticked: a click on each, then Space.
            auto *lst = figlio<QTreeWidget>(f.get(), "lstPre");
            for (int r : {0, 1}) {
                QTest::mouseClick(lst->viewport(), Qt::LeftButton, {},
                                  lst->visualRect(lst->model()->index(r, 0)).center());
                QTest::keyClick(lst, Qt::Key_Space);
                [&] { QCOMPARE(lst->topLevelItem(r)->checkState(0), Qt::Checked); }();
            }
            QTest::mouseClick(figlio<QPushButton>(f.get(), "cmdIniziaRicezione"), Qt::LeftButton);
            SimulatoreCP520 cp520(pty);
            cp520.stampa({memoria}, 0ms);
            [&] { QTRY_VERIFY(!f->ricezioneInCorso()); }();
            env.messaggi.svuota();
            return f;
        };
        const auto salva = [&](QWidget *f) {
            QTest::mouseClick(figlio<QPushButton>(f, "cmdSalva"), Qt::LeftButton);
        };
        salva(scarica().get());
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(env.messaggi.ultimo().testo, QStringLiteral("Salvataggio Completato"));
        QCOMPARE(Rilevamenti(s.eq1), (QStringList{"10:00:00:10|10:01:00:30", "|"}));

        // The start and the arrival retyped, Enter after each, as the operator corrects them.
        {
            frmCorrezioneOffLine c;
            c.impostaEquipaggio(s.eq1);
            c.show();
            QApplication::setActiveWindow(&c);
            QVERIFY(QTest::qWaitForWindowActive(&c));
            for (const char *t : {"10000500", "10010000"}) {
                for (const char *k = t; *k; ++k) QTest::keyClick(c.windowHandle(), *k);
                QTest::keyClick(c.windowHandle(), Qt::Key_Return);
            }
        }
        QCOMPARE(Rilevamenti(s.eq1), (QStringList{"10:00:05:00|10:01:00:00", "|"}));

        const auto f = scarica();
        env.messaggi.rispondi(si ? Risposta::Si : Risposta::No);
        salva(f.get());
        const Box domanda = env.messaggi.boxes.value(0);
        QCOMPARE(domanda.titolo, QStringLiteral("ATTENZIONE : TEMPI GIA' SALVATI"));
        QCOMPARE(domanda.pulsanti, Pulsanti::SiNo);
        QCOMPARE(domanda.predefinita, std::optional<Risposta>(Risposta::No));
        QCOMPARE(domanda.testo,
                 QStringLiteral("Il Salvataggio Sostituisce Tempi Già Salvati con Tempi Diversi:\r\n"
                                "Eq. N. : 1 --> Prova : Prova 1 --> Tempo Start : 10:00:05:00 --> 10:00:00:10\r\n"
                                "Eq. N. : 1 --> Prova : Prova 1 --> Tempo Passaggio : 10:01:00:00 --> 10:01:00:30\r\n"
                                "\r\nProve con Tempi Già Scaricati e Salvati: Prova 1\r\n\r\nSalvare Comunque ?"));
        QCOMPARE(Rilevamenti(s.eq1), salvato);
        QCOMPARE(Rilevamenti(s.eq2), (QStringList{"11:00:00:50|11:01:00:00", "|"}));
        // Stopped, the download waits in the grid for another try.
        QCOMPARE(Righe("TempRil"), si ? 0 : 4);
        QCOMPARE(env.messaggi.ultimo().testo,
                 si ? QStringLiteral("Salvataggio Completato") : domanda.testo);
    }

    // What the question names, from the staged rows as a download leaves them and the stored
    // records: each replaced time once, however many rows carry it or records hold it; every one
    // of many; a test done only when it holds times. Crews 1 and 2 of the scene; "crew test start
    // arrival" rows, the test 0 for Prova 1, 1 for CO 1.
    void sovrascritture_data()
    {
        QTest::addColumn<QStringList>("salvati");
        QTest::addColumn<QStringList>("staged");
        QTest::addColumn<QList<int>>("svolte");  // tests marked done before (0, 1)
        QTest::addColumn<QStringList>("detti");   // "num prova side stored new"
        QTest::addColumn<QStringList>("prove");
        QTest::newRow("the same time, a blank stored side, a blank staged side")
            << QStringList{"1 0 10:00:00:10 ", "2 0  11:00:00:00"}
            << QStringList{"1 0 10000010 10:01:00:00", "2 0 11:00:00:00 "} << QList<int>{} << QStringList{}
            << QStringList{};
        QTest::newRow("two rows for one side: the later one, told once")
            << QStringList{"1 0 10:00:00:00 10:01:00:00", "1 0 10:00:00:00 10:01:00:00"}
            << QStringList{"1 0 10:00:00:05 ", "1 0 10:00:00:07 "} << QList<int>{} << QStringList{"1 Prova 1 S 10:00:00:00 10:00:00:07"}
            << QStringList{};
        QTest::newRow("by crew, then test, start before arrival")
            << QStringList{"2 1 09:00:00:00 09:30:00:00", "1 1 08:00:00:00 ", "2 0 07:00:00:00 "}
            << QStringList{"2 1 09:00:00:01 09:30:00:01", "2 0 07:00:00:01 ", "1 1 08:00:00:01 "}
            << QList<int>{} << QStringList{"1 CO 1 S 08:00:00:00 08:00:00:01", "2 Prova 1 S 07:00:00:00 07:00:00:01",
                                           "2 CO 1 S 09:00:00:00 09:00:00:01", "2 CO 1 A 09:30:00:00 09:30:00:01"}
            << QStringList{};
        QTest::newRow("done tests: only one holding times")
            << QStringList{"1 1 08:00:00:00 "} << QStringList{"2 0 10:00:00:00 "} << QList<int>{0, 1}
            << QStringList{} << QStringList{"CO 1"};
    }
    void sovrascritture()
    {
        QFETCH(QStringList, salvati);
        QFETCH(QStringList, staged);
        QFETCH(QList<int>, svolte);
        QFETCH(QStringList, detti);
        QFETCH(QStringList, prove);
        AmbienteTest env;
        const Scena s = scena();
        const qint32 pro[] = {s.pa, s.co};
        const auto equ = [&](const QString &n) { return n == QLatin1String("1") ? s.eq1 : s.eq2; };
        // Only the records the row names: a crew may hold two of one test.
        db::esegui("DELETE FROM Rilevamenti");
        for (const QString &r : salvati) {
            const QStringList c = r.split(u' ');
            fixture::inserisci("Rilevamenti", {{"IDPro_FK", pro[c[1].toInt()]}, {"IDEqu_FK", equ(c[0])},
                                               {"TPar", c[2]}, {"TArr", c[3]}});
        }
        for (const QString &r : staged) {
            const QStringList c = r.split(u' ');
            fixture::inserisci("TempRil", {{"IDPro_FK", pro[c[1].toInt()]}, {"IDEqu_FK", equ(c[0])},
                                           {"TPar", c[2]}, {"TArr", c[3]}});
        }
        for (int p : svolte) db::esegui("UPDATE Prove SET Svo=1 WHERE IDPro=?", {pro[p]});
        const SovrascritturaSalvataggio trovate = CercaSovrascritture({{}, true, {s.pa, s.co, s.pa}});
        QStringList elenco;
        for (const TempoSostituito &t : trovate.sostituiti)
            elenco << QStringLiteral("%1 %2 %3 %4 %5").arg(t.num).arg(t.prova, t.arrivo ? "A" : "S", t.salvato, t.nuovo);
        QCOMPARE(elenco, detti);
        QCOMPARE(trovate.proveGiaSalvate, prove);
        QCOMPARE(TestoSovrascritture(trovate).isEmpty(), detti.isEmpty() && prove.isEmpty());
    }

    // Many replaced times are all named, one line each: the messages module shows a text too
    // long for the screen in a box that scrolls.
    void moltiTempiSostituiti()
    {
        AmbienteTest env;
        const Scena s = scena();
        for (int n = 3; n < 203; ++n) {
            const qint32 eq = fixture::equipaggio(s.idMan, {{"Num", n}});
            db::esegui("UPDATE Rilevamenti SET TPar='10:00:00:00' WHERE IDEqu_FK=? AND IDPro_FK=?", {eq, s.pa});
            fixture::inserisci("TempRil", {{"IDPro_FK", s.pa}, {"IDEqu_FK", eq}, {"TPar", "10:00:01:00"}});
        }
        const QString testo = TestoSovrascritture(CercaSovrascritture({}));
        for (int n = 3; n < 203; ++n)
            QVERIFY2(testo.contains(QStringLiteral("\r\nEq. N. : %1 --> Prova : Prova 1 --> Tempo Start : "
                                                   "10:00:00:00 --> 10:00:01:00\r\n").arg(n)),
                     qPrintable(QString::number(n)));
        QCOMPARE(testo.count(QStringLiteral("Eq. N. :")), 200);
    }

    // The reduced window: six ports, no model, the save keeps the rows and marks nothing done.
    void provediMedia()
    {
        AmbienteTest env;
        const Scena s = scena();
        PseudoTerminale pty;
        ImpostaPerProva("porte", "COM1", pty.percorso());
        fixture::inserisci("ErroriSca", {{"Num", 5}});
        frmRicezioneProvediMedia f;
        f.impostaTempiRicezione(Rapidi);
        QCOMPARE(figlio<QComboBox>(&f, "cboPortaCOM")->count(), 6);
        QVERIFY(!f.findChild<QComboBox *>("cboChrono"));
        spunta(&f, {1});
        f.cmdIniziaRicezione_Click();
        SimulatoreCP520 cp520(pty);
        cp520.stampa({RigaCP520("   1", "10:00:00.12") + RigaCP520("  77", "10:00:00.12")}, 0ms);
        QTRY_VERIFY(!f.ricezioneInCorso());
        QCOMPARE(env.messaggi.boxes[0].testo, QStringLiteral("Ricezione Terminata\r\nRicevuti 1 Rilevamenti Validi"));
        QVERIFY(env.messaggi.ultimo().testo.contains("\r\nEq. N. : 77 --> T.: 10:00:00:12"));
        QCOMPARE(figlio<QLabel>(&f, "lblStatus")->text(),
                 QStringLiteral("\n\n\nELABORAZIONE \nTERMINATA\n\nRicevuti \n1\n Rilevamenti Validi"));
        for (int volta = 0; volta < 2; ++volta) {
            f.cmdSalva_Click();
            QCOMPARE(env.messaggi.ultimo().testo, QStringLiteral("Salvataggio Completato"));
        }
        QCOMPARE(Rilevamenti(s.eq1), (QStringList{"|10:00:00:10", "|"}));
        QCOMPARE(Righe("TempRil"), 1);
        QCOMPARE(Righe("ErroriSca"), 1);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Prove WHERE Svo=1"), 0);
    }

    // The review window: a registered crew opens at once; a number no crew bears is registered
    // first, on Yes only, and every row of that number then knows the crew.
    void revisioneErrori()
    {
        AmbienteTest env;
        const Scena s = scena();
        fixture::inserisci("ErroriSca", {{"IDEqu_FK", s.eq1}, {"Num", 1}, {"Equ", "Rossi "}, {"ErrPocTem", 1}});
        fixture::inserisci("ErroriSca", {{"Num", 57}, {"ErrIsc", 1}, {"ErrTroTem", 1}});
        fixture::inserisci("TempScar", {{"Num", 57}, {"Tem", "10:00:00:00"}});
        fixture::inserisci("TempScar", {{"Tem", "11:00:00:00"}});
        frmErroriTempiOffLine f;
        f.AggiungiRiga(0, 57, "", "", "");
        QList<qint32> aperti;
        f.apriCorrezione = [&](QWidget *, qint32 id) { aperti << id; };
        auto *griglia = f.griglia();
        QCOMPARE(griglia->rowCount(), 3);
        QCOMPARE(griglia->item(1, 4)->text(), QStringLiteral("Numero Non Iscritto - Troppi Tempi"));
        QCOMPARE(griglia->item(1, 3)->text(), QStringLiteral("10:00:00:00"));
        QCOMPARE(griglia->item(0, 5)->text(), QStringLiteral("[Correggi--->]"));
        QCOMPARE(figlio<QListWidget>(&f, "lstTempiSenzaNumero")->count(), 1);

        f.CorreggiEquipaggio(1);
        QCOMPARE(aperti, QList<qint32>{s.eq1});
        QVERIFY(env.messaggi.boxes.isEmpty());

        f.CorreggiEquipaggio(2); // answered No
        QCOMPARE(env.messaggi.ultimo().titolo, QStringLiteral("Equipaggio NON Iscritto"));
        QCOMPARE(env.messaggi.ultimo().testo,
                 QStringLiteral("Prima di Poter Correggere i Tempi dell'Equipaggio n. 57\r\n"
                                "E' Necessario Iscriverlo alla Manifestazione.\r\n"
                                "Iscrivere l'Equipaggio n. 57 ?"));
        QCOMPARE(aperti.size(), 1);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Equipaggi WHERE Num=57"), 0);

        env.messaggi.rispondi(Risposta::Si);
        f.CorreggiEquipaggio(2);
        const qint32 nuovo = db::valore("SELECT IDEqu FROM Equipaggi WHERE Num=57").toInt();
        QCOMPARE(aperti.last(), nuovo);
        QCOMPARE(Rilevamenti(nuovo), (QStringList{"|", "|"}));
        QCOMPARE(griglia->item(2, 0)->text(), QString::number(nuovo));
        const int domande = env.messaggi.boxes.size();
        f.CorreggiEquipaggio(3);
        QCOMPARE(env.messaggi.boxes.size(), domande);

        QVERIFY(!f.close()); // answered No
        QCOMPARE(env.messaggi.ultimo().titolo, QStringLiteral("Conferma Chiusura"));
        env.messaggi.rispondi(Risposta::Si);
        QVERIFY(f.close());
    }

    // The correction stores a typed time as typed: no cut to the event's precision, nothing
    // carried into the chained test.
    void correzione()
    {
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione({{"PrePA", "MIN"}});
        ImpostaManifestazioneCorrente(idMan);
        const qint32 p1 = fixture::prova(idMan, {{"Tip", "PA"}, {"Tem", "00:02:30"}});
        fixture::prova(idMan, {{"Tip", "PA"}, {"ConA", p1}});
        const qint32 eq = fixture::equipaggio(idMan, {{"Num", 8}, {"Cog", "Neri"}});
        fixture::tempi(eq, p1, "10:00:00:00", "");
        // A time the download left to place is shown beside the sheet.
        fixture::inserisci("TempScar", {{"Num", 8}, {"Tem", "10:02:30:50"}});
        frmCorrezioneOffLine f;
        QCOMPARE(f.windowTitle(), QStringLiteral("Correzione Errori Tempi Scaricati OffLine"));
        f.impostaEquipaggio(eq);
        f.show();
        QCOMPARE(figlio<QLabel>(&f, "lblTempiDaAssegnare")->text(),
                 QStringLiteral("Tempi da Assegnare : 10:02:30:50"));
        QCOMPARE(f.foglio()->foglio().righe(), 2);
        QVERIFY(figlio<QLabel>(&f, "lblEqu")->text().contains("Neri"));
        QVERIFY(f.foglio()->modificaCella(0, ColTPassaggio, "10023050"));
        QCOMPARE(Rilevamenti(eq), (QStringList{"10:00:00:00|10:02:30:50", "|"}));
        QCOMPARE(f.foglio()->risultati().righe[0].netto, QStringLiteral("00:02:30:50"));
    }

    // Opened while a download waits in the staging table, the correction shows the crew's times
    // as the save will write them: what the download placed, over what is stored. A staged time
    // corrected there is corrected in the staging too, so the save does not put it back.
    void correzioneDelloScarico_data()
    {
        QTest::addColumn<int>("colonna"); // typed into the first test's row; 0 nothing typed
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QStringList>("salvato");
        QTest::newRow("nothing typed") << 0 << "" << QStringList{"10:00:00:10|10:02:30:00", "09:00:00:00|"};
        QTest::newRow("staged start corrected")
            << int(ColTempoStart) << "10000020" << QStringList{"10:00:00:20|10:02:30:00", "09:00:00:00|"};
        QTest::newRow("staged arrival emptied")
            << int(ColTPassaggio) << "" << QStringList{"10:00:00:10|", "09:00:00:00|"};
    }
    void correzioneDelloScarico()
    {
        QFETCH(int, colonna);
        QFETCH(QString, digitato);
        QFETCH(QStringList, salvato);
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione();
        ImpostaManifestazioneCorrente(idMan);
        const qint32 p1 = fixture::prova(idMan, {{"Tip", "PA"}, {"Tem", "00:02:30"}});
        const qint32 p2 = fixture::prova(idMan, {{"Tip", "PA"}});
        const qint32 eq = fixture::equipaggio(idMan, {{"Num", 8}});
        fixture::tempi(eq, p2, "09:00:00:00", "");
        // The start and the arrival from two switches, as a download stages them.
        fixture::inserisci("TempRil", {{"IDPro_FK", p1}, {"IDEqu_FK", eq}, {"TPar", "10:00:00:10"}});
        fixture::inserisci("TempRil", {{"IDPro_FK", p1}, {"IDEqu_FK", eq}, {"TArr", "10:02:30:00"}});
        frmCorrezioneOffLine f;
        f.impostaEquipaggio(eq);
        f.show();
        const FoglioTempi &foglio = f.foglio()->foglio();
        QCOMPARE(foglio.riga(0).tPar.toString() + u'|' + foglio.riga(0).tArr.toString(),
                 QStringLiteral("10:00:00:10|10:02:30:00"));
        QCOMPARE(f.foglio()->risultati().righe[0].netto, QStringLiteral("00:02:29:90"));
        if (colonna) QVERIFY(f.foglio()->modificaCella(0, colonna, digitato));
        f.close();
        QCOMPARE(SalvaTempiRicevuti({}), EsitoSalvataggio::Salvato);
        QCOMPARE(Rilevamenti(eq), salvato);
    }

    // The window opens with the typing in the first start time: digits typed with nothing
    // clicked are stored.
    void correzioneDigitataSubito()
    {
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione();
        ImpostaManifestazioneCorrente(idMan);
        fixture::prova(idMan, {{"Tip", "PA"}, {"Tem", "00:02:30"}});
        const qint32 eq = fixture::equipaggio(idMan, {{"Num", 8}});
        frmCorrezioneOffLine f;
        f.impostaEquipaggio(eq);
        f.show();
        QApplication::setActiveWindow(&f);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        for (char c : QByteArrayLiteral("10000000")) QTest::keyClick(f.windowHandle(), c);
        QTest::keyClick(f.windowHandle(), Qt::Key_Return);
        QCOMPARE(Rilevamenti(eq), QStringList{"10:00:00:00|"});
    }
};

TARVO_TEST_MAIN(TestFinestreOffline)
#include "tst_finestre_offline.moc"
