#include "shell/comandi.h"
#include "shell/db.h"
#include "shell/finestre.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/costruttore.h"
#include "support/incolla.h"
#include "timing/frmPenalitaAggiuntive.h"
#include "timing/penalita_aggiuntive.h"
#include "timing/registra_finestre.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTreeWidget>

namespace {

struct Scena {
    std::vector<qint32> prove;
    QMap<int, qint32> equ;
};

Scena scena(int numeroProve = 3)
{
    Scena s;
    const qint32 idMan = fixture::manifestazione();
    ImpostaManifestazioneCorrente(idMan);
    for (int i = 0; i < numeroProve; ++i)
        s.prove.push_back(fixture::prova(idMan, {{"Nom", QStringLiteral("Prova %1").arg(i + 1)}}));
    s.equ[15] = fixture::equipaggio(idMan, {{"Num", 15}, {"Cog", "Neri"}, {"CogNav", "Gialli"}});
    s.equ[3] = fixture::equipaggio(idMan, {{"Num", 3}, {"Cog", "Rossi"}, {"CogNav", "Bianchi"}});
    s.equ[7] = fixture::equipaggio(idMan, {{"Num", 7}, {"Cog", "Verdi"}, {"Mar", "Fiat"}, {"Mod", "508"}});
    return s;
}

QVariantList penalita(qint32 idEqu, qint32 idPro)
{
    QSqlQuery q = db::esegui("SELECT PenAgg, DesPenAgg FROM Rilevamenti WHERE IDEqu_FK=? AND IDPro_FK=?",
                             {idEqu, idPro});
    q.next();
    return {q.value(0).toInt(), q.value(1).toString()};
}

struct Finestra {
    frmPenalitaAggiuntive w;
    QTableView *grT;
    Finestra()
    {
        w.show();
        QApplication::setActiveWindow(&w);
        if (!QTest::qWaitForWindowActive(&w)) qWarning("window not active");
        grT = w.griglia();
    }
    QWidget *fuoco() { return QApplication::focusWidget() ? QApplication::focusWidget() : grT; }
    void digita(int riga, int colonna, const QString &tasti, bool invio = true)
    {
        grT->setFocus();
        grT->setCurrentIndex(grT->model()->index(riga, colonna));
        for (QChar c : tasti) QTest::keyClick(fuoco(), c.toLatin1());
        if (invio) QTest::keyClick(fuoco(), Qt::Key_Return);
    }
    QString equipaggio() { return w.findChild<QLabel *>("lblEqu")->text(); }
};

} // namespace

// The additional-penalty editor driven offscreen: the grid writes each change, the keys step
// between crews (text only in a description), the list is printed through the menu's commands.
class TestPenalitaAggiuntive : public QObject {
    Q_OBJECT
private slots:
    void init() { QApplication::setKeyboardInputInterval(0); }

    void modificaPenalitaEDescrizione()
    {
        AmbienteTest env;
        const Scena s = scena();
        Finestra f;
        QCOMPARE(f.w.windowTitle(), "Gestione Penalità Aggiuntive");
        QCOMPARE(f.equipaggio(), "N. 3 - Rossi-Bianchi -  ");
        QCOMPARE(f.grT->model()->rowCount(), 3);
        QCOMPARE(f.grT->currentIndex().column(), 1);

        // A fifth digit is refused, and told.
        f.digita(0, 1, "12345");
        QCOMPARE(penalita(s.equ[3], s.prove[0]), (QVariantList{1234, ""}));
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(env.messaggi.ultimo().titolo, "Testo Troppo Lungo");
        // Enter moved on to the description.
        QCOMPARE(f.grT->currentIndex().column(), 2);
        f.digita(0, 2, "Taglio percorso");
        QCOMPARE(penalita(s.equ[3], s.prove[0]), (QVariantList{1234, "Taglio percorso"}));
        // The test's name takes no cursor: from the description the next cell is the next
        // test's penalty.
        QCOMPARE(f.grT->currentIndex(), f.grT->model()->index(1, 1));

        // An emptied penalty is stored as 0.
        f.grT->setFocus();
        f.grT->setCurrentIndex(f.grT->model()->index(0, 1));
        QTest::keyClick(f.fuoco(), Qt::Key_F2);
        QTest::keyClick(f.fuoco(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(f.fuoco(), Qt::Key_Backspace);
        QTest::keyClick(f.fuoco(), Qt::Key_Return);
        QCOMPARE(penalita(s.equ[3], s.prove[0]), (QVariantList{0, "Taglio percorso"}));
        QCOMPARE(f.grT->model()->index(0, 1).data().toString(), "0");
        QVERIFY(!(f.grT->model()->flags(f.grT->model()->index(0, 0)) & Qt::ItemIsEditable));
    }

    // A paste longer than the cell takes is refused whole with the words typing gets: the penalty
    // 12345 is not stored as 1234, a 294-character description not cut to 255.
    void incollatoOltreIlLimite_data()
    {
        QTest::addColumn<int>("colonna");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("modo");
        for (const QString &m : ModiIncolla()) {
            QTest::addRow("penalty, %s", qPrintable(m)) << 1 << "12345" << m;
            QTest::addRow("description, %s", qPrintable(m)) << 2 << QString(294, u'x') << m;
        }
    }
    void incollatoOltreIlLimite()
    {
        QFETCH(int, colonna);
        QFETCH(QString, testo);
        QFETCH(QString, modo);
        if (!IncollaPossibile(modo)) QSKIP("no X selection on this platform");
        AmbienteTest env;
        const Scena s = scena();
        Finestra f;
        f.digita(0, 1, "25");
        f.digita(0, 2, "Birilli");
        const QVariantList prima = penalita(s.equ[3], s.prove[0]);
        f.grT->setFocus();
        f.grT->setCurrentIndex(f.grT->model()->index(0, colonna));
        QTest::keyClick(f.fuoco(), Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(f.fuoco());
        QVERIFY(editor);
        Incolla(editor, testo, modo);
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(env.messaggi.ultimo().titolo, "Testo Troppo Lungo");
        QCOMPARE(env.messaggi.ultimo().testo, QStringLiteral("Il Campo Accetta al Massimo %1 Caratteri: Quanto "
                                                             "Digitato Oltre Non è Stato Aggiunto.")
                                                  .arg(colonna == 1 ? 4 : 255));
        const QString tenuto = editor->text();
        QVERIFY(!testo.startsWith(tenuto) || tenuto.isEmpty());
        QTest::keyClick(editor, Qt::Key_Return);
        // What the cell showed is what is stored (the middle button pastes into an emptied box).
        QVariantList atteso = prima;
        if (modo == QLatin1String("middle button")) atteso[colonna - 1] = colonna == 1 ? QVariant(0) : QVariant("");
        QCOMPARE(penalita(s.equ[3], s.prove[0]), atteso);
    }

    // A penalty and a description typed but not yet confirmed are written when the window is
    // closed with its close box.
    void chiusuraConEditorAperto()
    {
        AmbienteTest env;
        const Scena s = scena();
        Finestra f;
        f.digita(0, 1, "25");
        f.digita(0, 2, "Birilli", false);
        QVERIFY(f.grT->indexWidget(f.grT->currentIndex()));
        f.w.close();
        QVERIFY(!f.w.isVisible());
        QCOMPARE(penalita(s.equ[3], s.prove[0]), (QVariantList{25, "Birilli"}));
    }

    // At opening the keys go into the first crew's penalty cell, not into the crew list (where
    // "100" would search for crew 10); and whatever moves to another crew, the list's highlight
    // stays on the crew shown, so a penalty never goes to a crew other than the highlighted one.
    void fuocoEListaSulloStessoEquipaggio()
    {
        AmbienteTest env;
        const Scena s = scena();
        Finestra f;
        auto *lstEq = f.w.findChild<QTreeWidget *>("lstEq");
        const auto evidenziato = [&] {
            const QList<QTreeWidgetItem *> scelti = lstEq->selectedItems();
            QCOMPARE(scelti.size(), 1);
            QCOMPARE(scelti.front(), lstEq->currentItem());
            QVERIFY(f.equipaggio().startsWith("N. " + scelti.front()->text(1) + " - "));
        };
        QCOMPARE(QApplication::focusWidget(), f.grT);
        evidenziato();
        for (char c : {'1', '0', '0'}) QTest::keyClick(f.fuoco(), c);
        QTest::keyClick(f.fuoco(), Qt::Key_Return);
        QCOMPARE(penalita(s.equ[3], s.prove[0]), (QVariantList{100, ""}));
        evidenziato();

        QTest::keyClick(f.fuoco(), '+');
        evidenziato();
        lstEq->setFocus();
        QTest::keyClick(lstEq, Qt::Key_Down);
        QCOMPARE(f.equipaggio(), "N. 15 - Neri-Gialli -  ");
        evidenziato();
        QTest::keyClick(lstEq, Qt::Key_Up);
        evidenziato();
        QTest::mouseClick(lstEq->viewport(), Qt::LeftButton, {},
                          lstEq->visualItemRect(lstEq->topLevelItem(0)).center());
        evidenziato();
        QCOMPARE(f.equipaggio(), "N. 3 - Rossi-Bianchi -  ");
    }

    // "+" and "-" step between crews from the grid, from a penalty being typed (written for the
    // crew it was typed for) and from the description Enter opens after it; what is typed next goes
    // to the crew now shown, never to a button. In a phrase being typed they are text: stored
    // whole, for its crew.
    void tastiPiuMeno_data()
    {
        QTest::addColumn<int>("colonna");
        QTest::addColumn<QString>("tasti");
        QTest::addColumn<int>("mostrato");
        QTest::addColumn<QVariantList>("del7");
        QTest::addColumn<QVariantList>("altro");
        QTest::newRow("description") << 2 << "Ritardo + 30 sec - bis" << 7
                                     << QVariantList{0, "Ritardo + 30 sec - bis"} << QVariantList{0, ""};
        QTest::newRow("penalty then +") << 1 << "30+5" << 15 << QVariantList{30, ""} << QVariantList{5, ""};
        QTest::newRow("penalty then -") << 1 << "30-5" << 3 << QVariantList{30, ""} << QVariantList{5, ""};
        QTest::newRow("+ on the grid") << -1 << "+5" << 15 << QVariantList{0, ""} << QVariantList{5, ""};
        QTest::newRow("penalty, Enter, +") << 1 << "30\r+5" << 15 << QVariantList{30, ""} << QVariantList{5, ""};
        QTest::newRow("+ on a button") << -2 << "+ 5" << 15 << QVariantList{0, ""} << QVariantList{5, ""};
        QTest::newRow("blank after +") << 1 << "30+ 5" << 15 << QVariantList{30, ""} << QVariantList{5, ""};
    }
    void tastiPiuMeno()
    {
        QFETCH(int, colonna);
        QFETCH(QString, tasti);
        QFETCH(int, mostrato);
        QFETCH(QVariantList, del7);
        QFETCH(QVariantList, altro);
        AmbienteTest env;
        const Scena s = scena();
        Finestra f;
        auto *lstEq = f.w.findChild<QTreeWidget *>("lstEq");
        lstEq->setCurrentItem(lstEq->topLevelItem(1));
        QCOMPARE(f.equipaggio(), "N. 7 - Verdi- - Fiat 508");
        f.grT->setFocus();
        if (colonna == -2) {
            // Where a click on one of the window's buttons leaves the focus.
            QPushButton *esci = f.w.findChild<QPushButton *>("cmdEsci");
            esci->setFocus(Qt::MouseFocusReason);
            QVERIFY(QTest::qWaitFor([esci] { return esci->hasFocus(); }));
        }
        if (colonna >= 0) {
            f.grT->setCurrentIndex(f.grT->model()->index(0, colonna));
            QTest::keyClick(f.grT, Qt::Key_F2);
        }
        for (QChar c : tasti) {
            QTest::keyClick(f.fuoco(), c.toLatin1());
            QVERIFY2(!qobject_cast<QAbstractButton *>(QApplication::focusWidget()), qPrintable(QString(c)));
        }
        QTest::keyClick(f.fuoco(), Qt::Key_Return);
        QVERIFY(f.w.isVisible());
        QVERIFY(f.equipaggio().startsWith(QStringLiteral("N. %1 - ").arg(mostrato)));
        QCOMPARE(penalita(s.equ[7], s.prove[0]), del7);
        QCOMPARE(penalita(s.equ[mostrato == 7 ? 15 : mostrato], s.prove[0]), altro);
        for (int n : {3, 7, 15})
            if (n != 7 && n != mostrato) QCOMPARE(penalita(s.equ[n], s.prove[0]), (QVariantList{0, ""}));
        QVERIFY(env.messaggi.boxes.isEmpty());
    }

    // Neither key steps past either end of the list.
    void tastiAiCapi()
    {
        AmbienteTest env;
        const Scena s = scena();
        Finestra f;
        QTest::keyClick(f.fuoco(), '-');
        QCOMPARE(f.equipaggio(), "N. 3 - Rossi-Bianchi -  ");
        for (int i = 0; i < 3; ++i) QTest::keyClick(f.fuoco(), '+');
        QCOMPARE(f.equipaggio(), "N. 15 - Neri-Gialli -  ");
    }

    void barra_data()
    {
        QTest::addColumn<int>("prove");
        QTest::addColumn<int>("pagina");
        QTest::newRow("12 tests") << 12 << 2;
        QTest::newRow("4 tests") << 4 << 1;
    }
    void barra()
    {
        QFETCH(int, prove);
        QFETCH(int, pagina);
        AmbienteTest env;
        scena(prove);
        Finestra f;
        auto *vBar = f.w.findChild<QScrollBar *>("vBar");
        QCOMPARE(vBar->minimum(), 1);
        QCOMPARE(vBar->maximum(), prove);
        QCOMPARE(vBar->singleStep(), 1);
        QCOMPARE(vBar->pageStep(), pagina);
        vBar->setValue(3);
        QCOMPARE(f.grT->currentIndex().row(), 2);
        f.grT->setCurrentIndex(f.grT->model()->index(1, 2));
        QCOMPARE(vBar->value(), 2);
    }

    void stampaDallaFinestra()
    {
        AmbienteTest env;
        scena();
        {
            Finestra f;
            QVERIFY(!f.w.findChild<QPushButton *>("cmdStampa")->isEnabled());
        }
        QStringList eseguiti;
        RegistraComando("mnuStampaPenalitàAggiuntive", [&](QWidget *) { eseguiti << "stampa"; });
        RegistraComando("mnuStampaPenalitàAggiuntiveExcel", [&](QWidget *) { eseguiti << "excel"; });
        {
            Finestra f;
            f.w.findChild<QPushButton *>("cmdStampa")->click();
            f.w.findChild<QPushButton *>("cmdStampaExcel")->click();
        }
        DimenticaComandi();
        QCOMPARE(eseguiti, (QStringList{"stampa", "excel"}));
    }

    void registrate()
    {
        DimenticaFinestre();
        RegistraFinestreTempi();
        for (const char *nome : {"frmTempiManuale", "frmPenalitaAggiuntive", "frmGestioneOrariDiPartenza",
                                 "frmRipartenza", "frmRicezioneLista"})
            QVERIFY2(FinestraRegistrata(nome), nome);
        DimenticaFinestre();
    }
};

TARVO_TEST_MAIN(TestPenalitaAggiuntive)
#include "tst_penalita_aggiuntive.moc"
