#include "gruppi_asi.h"
#include "registration/frmIscrizioniRapido.h"
#include "registration/registra_finestre.h"
#include "shell/database.h"
#include "shell/db.h"
#include "shell/finestre.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"

#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

namespace {

enum { ColNum = 1, ColCog = 2, ColGruppo = 4, ColAnno = 9, ColCil = 10, ColNomNav = 13 };

QTableView *griglia(QWidget *f) { return f->findChild<QTableView *>("grIS"); }

void mostra(QWidget *f)
{
    f->show();
    QApplication::setActiveWindow(f);
    QVERIFY(QTest::qWaitForWindowActive(f));
}

// Types testo into a cell as the user does: open its editor, type, commit.
void scrivi(QWidget *f, int riga, int colonna, const QString &testo)
{
    QTableView *g = griglia(f);
    const QModelIndex i = g->model()->index(riga, colonna);
    g->setCurrentIndex(i);
    g->edit(i);
    QWidget *editor = QApplication::focusWidget();
    QVERIFY(editor);
    if (auto *combo = qobject_cast<QComboBox *>(editor->parentWidget())) editor = combo;
    if (auto *combo = qobject_cast<QComboBox *>(editor)) combo->setEditText(testo);
    else qobject_cast<QLineEdit *>(editor)->setText(testo);
    emit g->itemDelegate()->commitData(editor);
    emit g->itemDelegate()->closeEditor(editor);
    QTest::qWait(0);
}

QString cella(QWidget *f, int riga, int colonna)
{
    return griglia(f)->model()->index(riga, colonna).data().toString();
}

// Leaving the row writes it.
void vaiA(QWidget *f, int riga) { griglia(f)->setCurrentIndex(griglia(f)->model()->index(riga, ColCog)); }

QWidget *fuoco(QWidget *f) { return QApplication::focusWidget() ? QApplication::focusWidget() : griglia(f); }

// A key to wherever the focus is; press and release apart, as the press may close the editor.
void tasto(QWidget *f, Qt::Key k)
{
    QTest::keyPress(fuoco(f), k);
    QTest::keyRelease(fuoco(f), k);
}

// Keys to wherever the focus is, one at a time, as a user types them.
void digita(QWidget *f, const QString &testo)
{
    for (const QChar c : testo) {
        QTest::keyPress(fuoco(f), c.toLatin1());
        QTest::keyRelease(fuoco(f), c.toLatin1());
    }
}

QStringList testi(const RegistroMessaggi &m)
{
    QStringList t;
    for (const Box &b : m.boxes) t << b.titolo + QLatin1Char('|') + b.testo;
    return t;
}

QVariant campo(qint32 idMan, int num, const QString &colonna)
{
    return db::valore(QStringLiteral("SELECT [%1] FROM Equipaggi WHERE IDMan_FK=? AND Num=?").arg(colonna),
                      {idMan, num});
}

} // namespace

class TestIscrizioniRapido : public QObject {
    Q_OBJECT
private slots:
    // A new row needs a valid, free number before anything else; a year out of range is
    // refused; leaving the row stores the crew with its timing records and automatic group.
    void nuovaRiga()
    {
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione({{"RagAuto", 1}}));
        const auto gruppi = GruppiASI(IDManCorrente);
        for (int i = 0; i < 3; ++i) fixture::prova(IDManCorrente);
        fixture::equipaggio(IDManCorrente, {{"Num", 5}});
        fixture::equipaggio(fixture::manifestazione(), {{"Num", 7}});
        DimenticaFinestre();
        RegistraFinestreIscrizioni();
        QVERIFY(FinestraRegistrata("frmIscrizioniRapido"));
        frmIscrizioniRapido f;
        mostra(&f);
        QCOMPARE(f.windowTitle(), "Tabella Iscrizioni Rapida");
        QCOMPARE(griglia(&f)->model()->rowCount(), 2);

        const struct {
            int colonna;
            const char *testo;
            const char *titolo;
            const char *messaggio;
        } rifiuti[] = {{ColCog, "Rossi", "Attenzione", "Numero Non Valido o Non Inserito"},
                       {ColNum, "0", "Attenzione", "Numero Non Valido o Non Inserito"},
                       {ColNum, "5", "Attenzione", "Numero già Assegnato"}};
        for (const auto &r : rifiuti) {
            env.messaggi.svuota();
            scrivi(&f, 1, r.colonna, r.testo);
            QCOMPARE(env.messaggi.ultimo().titolo, r.titolo);
            QCOMPARE(env.messaggi.ultimo().testo, r.messaggio);
            QCOMPARE(cella(&f, 1, r.colonna), "");
        }
        env.messaggi.svuota();
        scrivi(&f, 1, ColNum, "7");
        scrivi(&f, 1, ColCog, "Rossi");
        scrivi(&f, 1, ColAnno, QString::number(Oggi().year() - 9));
        QCOMPARE(env.messaggi.ultimo().titolo, "Attenzione !");
        QCOMPARE(env.messaggi.ultimo().testo, "Anno NON Valido");
        env.messaggi.svuota();
        scrivi(&f, 1, ColAnno, "1965");
        QVERIFY(env.messaggi.boxes.isEmpty());
        QCOMPARE(fixture::conta("SELECT count(*) FROM Equipaggi WHERE IDMan_FK=?", {IDManCorrente}), 1);

        vaiA(&f, 0);
        QVERIFY(env.messaggi.boxes.isEmpty());
        const qint32 id = campo(IDManCorrente, 7, "IDEqu").toInt();
        QCOMPARE(campo(IDManCorrente, 7, "Cog").toString(), "Rossi");
        QCOMPARE(campo(IDManCorrente, 7, "Ann").toInt(), 1965);
        QCOMPARE(campo(IDManCorrente, 7, "IDGru_FK").toInt(), gruppi.value("Post Classic"));
        QCOMPARE(campo(IDManCorrente, 7, "IDSqu_FK").toInt(), 0);
        QVERIFY(campo(IDManCorrente, 7, "Cil").isNull());
        QCOMPARE(cella(&f, 1, ColGruppo), "Post Classic");
        QCOMPARE(fixture::conta("SELECT count(*) FROM Rilevamenti WHERE IDEqu_FK=? AND TPar='' AND TArr=''", {id}), 3);
        QCOMPARE(griglia(&f)->model()->rowCount(), 3);
        // The group follows the year on every row, the fresh bottom row included.
        for (int riga = 0; riga < griglia(&f)->model()->rowCount(); ++riga)
            QVERIFY(!(griglia(&f)->model()->flags(griglia(&f)->model()->index(riga, ColGruppo)) & Qt::ItemIsEditable));
    }

    // Three crews typed with keys only, each closed by another key: every one is stored as a
    // crew of its own, and the next one starts in the first cell of the new row. A drop-down
    // cell ("v") is chosen in its opened list: F2 opens the cell, F4 its list, Down and Enter
    // pick the next item (a letter typed would choose nothing).
    void tastiera()
    {
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        fixture::prova(IDManCorrente);
        const qint32 scuderia = fixture::squadra(IDManCorrente, "Scuderia Nord");
        frmIscrizioniRapido f;
        mostra(&f);
        QTableView *g = griglia(&f);
        g->setFocus();
        g->setCurrentIndex(g->model()->index(0, ColNum));
        const struct {
            QStringList celle; // from the number on, one per column
            Qt::Key fine;
        } equipaggi[] = {
            {{"1", "Rossi", "Mario", "", "", "Club A", "Fiat", "500", "1965", "", "", "Bruni", "Ada"}, Qt::Key_Tab},
            {{"2", "Verdi", "Anna", "", "v", "", "Alfa Romeo", "Giulia"}, Qt::Key_Return},
            {{"3", "Neri", "Luca", "", "v"}, Qt::Key_Down},
        };
        for (int riga = 0; riga < int(std::size(equipaggi)); ++riga) {
            const auto &e = equipaggi[riga];
            for (int k = 0; k < e.celle.size(); ++k) {
                if (k > 0) tasto(&f, Qt::Key_Tab);
                if (e.celle.at(k) != QLatin1String("v")) {
                    digita(&f, e.celle.at(k));
                    continue;
                }
                tasto(&f, Qt::Key_F2);
                auto *lista = qobject_cast<QComboBox *>(fuoco(&f));
                QVERIFY(lista);
                tasto(&f, Qt::Key_F4);
                QTRY_VERIFY(lista->view()->isVisible());
                QTest::keyClick(lista->view(), Qt::Key_Down);
                QTest::keyClick(lista->view(), Qt::Key_Return);
                QTRY_VERIFY(!lista->view()->isVisible());
            }
            tasto(&f, e.fine);
            QCOMPARE(g->currentIndex(), g->model()->index(riga + 1, ColNum));
        }
        QCOMPARE(testi(env.messaggi), QStringList());
        QCOMPARE(fixture::conta("SELECT count(*) FROM Equipaggi WHERE IDMan_FK=?", {IDManCorrente}), 3);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Rilevamenti"), 3);
        QCOMPARE(g->model()->rowCount(), 4);
        const QStringList campi{"Num", "Cog", "Nom", "IDGru_FK", "IDSqu_FK", "Clu", "Mar", "Mod", "Ann", "Cil", "Omo", "CogNav", "NomNav"};
        for (const auto &e : equipaggi) {
            const int num = e.celle.first().toInt();
            for (int k = 1; k < campi.size(); ++k) {
                const QVariant v = campo(IDManCorrente, num, campi.at(k));
                const QString atteso = e.celle.value(k);
                if (k == 3) QCOMPARE(v.toInt(), 0);
                else if (k == 4) QCOMPARE(v.toInt(), atteso.isEmpty() ? 0 : scuderia); // "v": its next item
                else QCOMPARE(v.isNull() ? QString() : v.toString(), atteso);
            }
        }
    }

    // A cell reached by keyboard takes what is typed in place of its text; F2 or a double click
    // open it keeping the text. Enter stores the change.
    void cellaRaggiunta_data()
    {
        QTest::addColumn<int>("colonna");
        QTest::addColumn<QString>("apertura");
        QTest::addColumn<QString>("atteso");
        for (auto [colonna, nome, prima] : {std::tuple{int(ColCog), "surname", "Rossi"}, {int(ColCil), "engine", "1300"}}) {
            QTest::addRow("%s typed", nome) << colonna << "" << "4";
            QTest::addRow("%s F2", nome) << colonna << "F2" << QString(prima) + "4";
            QTest::addRow("%s double click", nome) << colonna << "double click" << QString(prima) + "4";
        }
    }
    void cellaRaggiunta()
    {
        QFETCH(int, colonna);
        QFETCH(QString, apertura);
        QFETCH(QString, atteso);
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        fixture::equipaggio(IDManCorrente, {{"Num", 1}, {"Cog", "Rossi"}, {"Cil", 1300}});
        frmIscrizioniRapido f;
        mostra(&f);
        QTableView *g = griglia(&f);
        g->setFocus();
        g->setCurrentIndex(g->model()->index(0, ColNum));
        for (int k = ColNum; k < colonna; ++k) QTest::keyClick(g, Qt::Key_Right);
        if (apertura == "F2") QTest::keyClick(g, Qt::Key_F2);
        if (apertura == "double click") {
            const QPoint p = g->visualRect(g->currentIndex()).center();
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p);
        }
        digita(&f, "4");
        tasto(&f, Qt::Key_Return);
        QCOMPARE(testi(env.messaggi), QStringList());
        QCOMPARE(campo(IDManCorrente, 1, colonna == ColCog ? "Cog" : "Cil").toString(), atteso);
    }

    // Closing with the close box while a cell is still being typed in writes what was typed.
    void chiusuraConCellaAperta()
    {
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        fixture::equipaggio(IDManCorrente, {{"Num", 1}, {"Cog", "Verdi"}});
        frmIscrizioniRapido f;
        mostra(&f);
        QTableView *g = griglia(&f);
        const QModelIndex i = g->model()->index(0, ColCog);
        g->setCurrentIndex(i);
        g->edit(i);
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(editor);
        if (auto *combo = qobject_cast<QComboBox *>(editor->parentWidget())) editor = combo;
        qobject_cast<QComboBox *>(editor)->setEditText("Neri");
        f.close();
        QCOMPARE(campo(IDManCorrente, 1, "Cog").toString(), "Neri");
    }

    // A stored crew keeps its own number and the columns the grid does not show; a header click
    // orders by that column; the column layout is saved at close and comes back.
    void modificaOrdineELayout()
    {
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        fixture::equipaggio(IDManCorrente, {{"Num", 1}, {"Cog", "Verdi"}, {"Tar", "TO1"}, {"Esc", 1}});
        fixture::equipaggio(IDManCorrente, {{"Num", 2}, {"Cog", "Bianchi"}});
        {
            frmIscrizioniRapido f;
            mostra(&f);
            scrivi(&f, 0, ColNum, "1");
            scrivi(&f, 0, ColCog, "Neri");
            QVERIFY(env.messaggi.boxes.isEmpty());
            vaiA(&f, 1);
            QCOMPARE(campo(IDManCorrente, 1, "Cog").toString(), "Neri");
            QCOMPARE(campo(IDManCorrente, 1, "Tar").toString(), "TO1");
            QCOMPARE(campo(IDManCorrente, 1, "Esc").toInt(), 1);

            griglia(&f)->horizontalHeader()->sectionClicked(ColCog);
            QCOMPARE(cella(&f, 0, ColCog), "Bianchi");
            QCOMPARE(cella(&f, 1, ColCog), "Neri");
            griglia(&f)->horizontalHeader()->resizeSection(ColCog, 321);
            f.reject();
        }
        QVERIFY(QFile::exists(QDir(PercorsoDati).filePath("GrIsSetRap.grx")));
        frmIscrizioniRapido f;
        QCOMPARE(griglia(&f)->horizontalHeader()->sectionSize(ColCog), 321);
        QVERIFY(griglia(&f)->isColumnHidden(0));
    }

    // A name typed into a cell and left with the grid's keys is stored as typed, though a longer
    // name of another event begins with it: the list is picked from, typing is not completed.
    void nomeDigitatoResta_data()
    {
        QTest::addColumn<int>("colonna");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("altro"); // stored for a crew of another event
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<int>("uscita");
        QTest::newRow("surname, Enter") << int(ColCog) << "Cog" << "De Bernardi Škoda" << "De Bernardi" << int(Qt::Key_Return);
        QTest::newRow("surname, Tab") << int(ColCog) << "Cog" << "De Bernardi Škoda" << "De Bernardi" << int(Qt::Key_Tab);
        QTest::newRow("co-driver's name, Down") << int(ColNomNav) << "NomNav" << "Maria Vittoria" << "Maria" << int(Qt::Key_Down);
        QTest::newRow("model, Enter") << 8 << "Mod" << "500 F" << "500" << int(Qt::Key_Return);
    }
    void nomeDigitatoResta()
    {
        QFETCH(int, colonna);
        QFETCH(QString, campo);
        QFETCH(QString, altro);
        QFETCH(QString, digitato);
        QFETCH(int, uscita);
        AmbienteTest env;
        fixture::equipaggio(fixture::manifestazione({{"Nom", "Coppa Passata"}}), {{campo, altro}});
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        fixture::equipaggio(IDManCorrente, {{"Num", 1}});
        fixture::equipaggio(IDManCorrente, {{"Num", 2}});
        frmIscrizioniRapido f;
        mostra(&f);
        QTableView *g = griglia(&f);
        g->setFocus();
        g->setCurrentIndex(g->model()->index(0, colonna));
        digita(&f, digitato);
        tasto(&f, Qt::Key(uscita));
        vaiA(&f, 1);
        QCOMPARE(testi(env.messaggi), QStringList());
        QCOMPARE(::campo(IDManCorrente, 1, campo).toString(), digitato);
    }

    // The crew of the row the cursor stands on goes with Delete, the row reached with the keys
    // alone, after the question; No keeps it, and the fresh bottom row is no crew to delete.
    void eliminaConLaTastiera()
    {
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        fixture::prova(IDManCorrente);
        fixture::equipaggio(IDManCorrente, {{"Num", 1}});
        fixture::equipaggio(IDManCorrente, {{"Num", 2}});
        frmIscrizioniRapido f;
        mostra(&f);
        QTableView *g = griglia(&f);
        g->setFocus();
        g->setCurrentIndex(g->model()->index(0, ColNum));
        QTest::keyClick(g, Qt::Key_Down);
        QTest::keyClick(g, Qt::Key_Right);
        env.messaggi.rispondi(Risposta::No);
        QTest::keyClick(g, Qt::Key_Delete);
        QCOMPARE(env.messaggi.ultimo().titolo, "Eliminare l'Equipaggio ?");
        QCOMPARE(fixture::conta("SELECT count(*) FROM Equipaggi"), 2);
        env.messaggi.rispondi(Risposta::Si);
        QTest::keyClick(g, Qt::Key_Delete);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Equipaggi WHERE Num=2"), 0);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Equipaggi WHERE Num=1"), 1);
        QCOMPARE(g->model()->rowCount(), 2);
        env.messaggi.svuota();
        g->setCurrentIndex(g->model()->index(1, ColNum));
        QTest::keyClick(g, Qt::Key_Delete);
        QCOMPARE(env.messaggi.boxes.size(), 0);
        QCOMPARE(g->model()->rowCount(), 2);
    }

    // Deleting a whole row asks first; its crew goes with its timing records.
    void eliminaRiga()
    {
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        fixture::prova(IDManCorrente);
        fixture::equipaggio(IDManCorrente, {{"Num", 1}});
        frmIscrizioniRapido f;
        mostra(&f);
        griglia(&f)->selectRow(0);
        QTest::keyClick(griglia(&f), Qt::Key_Delete);
        QCOMPARE(env.messaggi.ultimo().titolo, "Eliminare l'Equipaggio ?");
        QCOMPARE(fixture::conta("SELECT count(*) FROM Equipaggi"), 1);
        env.messaggi.rispondi(Risposta::Si);
        griglia(&f)->selectRow(0);
        QTest::keyClick(griglia(&f), Qt::Key_Delete);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Equipaggi"), 0);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Rilevamenti"), 0);
        QCOMPARE(griglia(&f)->model()->rowCount(), 1);
    }
};

TARVO_TEST_MAIN(TestIscrizioniRapido)
#include "tst_iscrizioni_rapido.moc"
