#include "gruppi_asi.h"
#include "registration/frmModuloIscrizioni.h"
#include "registration/frmModuloIscrizioniRapido.h"
#include "registration/frmIscrizioni.h"
#include "registration/frmIscrizioniRapido.h"
#include "registration/frmRicercaAnagrafica.h"
#include "registration/valori_precedenti.h"
#include "registration/registra_finestre.h"
#include "shell/database.h"
#include "shell/db.h"
#include "shell/finestre.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/incolla.h"
#include "support/rotella.h"

#include <QCheckBox>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QComboBox>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QToolTip>
#include <QTreeWidget>

namespace {

QLineEdit *casella(QWidget *f, const char *nome) { return f->findChild<QLineEdit *>(nome); }
QComboBox *combo(QWidget *f, const char *nome) { return f->findChild<QComboBox *>(nome); }
QTreeWidget *lista(QWidget *f) { return f->findChild<QTreeWidget *>("lstEq"); }
void clic(QWidget *f, const char *nome) { f->findChild<QPushButton *>(nome)->click(); }
bool inserimento(QWidget *f) { return f->findChild<QPushButton *>("cmdSalva")->isVisibleTo(f); }

QString numeroMostrato(QWidget *f) { return casella(f, "txtNum")->text(); }

// Types testo into the box and leaves it with Tab, as the user does.
void scriviEdEsci(QWidget *f, const char *nome, const QString &testo)
{
    QLineEdit *c = casella(f, nome);
    c->setFocus();
    QVERIFY(QTest::qWaitFor([c] { return c->hasFocus(); }));
    c->selectAll();
    QTest::keyClick(c, Qt::Key_Delete);
    QTest::keyClicks(c, testo);
    QTest::keyClick(c, Qt::Key_Tab);
    QTest::qWait(0);
}

void mostra(QWidget *f)
{
    f->show();
    QApplication::setActiveWindow(f);
    QVERIFY(QTest::qWaitForWindowActive(f));
}

// One of the four registration windows, by name.
std::unique_ptr<QWidget> finestraIscrizioni(const QString &nome)
{
    if (nome == QLatin1String("frmModuloIscrizioni")) return std::make_unique<frmModuloIscrizioni>();
    if (nome == QLatin1String("frmModuloIscrizioniRapido")) return std::make_unique<frmModuloIscrizioniRapido>();
    if (nome == QLatin1String("frmIscrizioni")) return std::make_unique<frmIscrizioni>();
    return std::make_unique<frmIscrizioniRapido>();
}

// The table's "Club" column, -1 when it has none.
int colonnaClub(const QTableView *g)
{
    for (int c = 0; c < g->model()->columnCount(); ++c)
        if (g->model()->headerData(c, Qt::Horizontal).toString() == QLatin1String("Club")) return c;
    return -1;
}

// The first crew's club box, gone into as the user does: in a table its cell opened by F2.
QLineEdit *apriClub(QWidget *f)
{
    auto *g = f->findChild<QTableView *>("grIS");
    if (!g) {
        QLineEdit *clu = casella(f, "txtClu");
        clu->setFocus();
        return QTest::qWaitFor([clu] { return clu->hasFocus(); }) ? clu : nullptr;
    }
    const int c = colonnaClub(g);
    if (c < 0) return nullptr;
    // Scrolled to, as the user does, when the table is wider than the window.
    g->scrollTo(g->model()->index(0, c));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, c)).center());
    QTest::keyClick(g, Qt::Key_F2);
    QWidget *editor = QApplication::focusWidget();
    if (!editor || !g->viewport()->isAncestorOf(editor)) return nullptr;
    auto *lista = qobject_cast<QComboBox *>(editor);
    return lista ? lista->lineEdit() : qobject_cast<QLineEdit *>(editor);
}

// A new current event with two crews, the first in "Club Prima"; the first's key.
qint32 dueEquipaggi()
{
    ImpostaManifestazioneCorrente(fixture::manifestazione());
    const qint32 a = fixture::equipaggio(IDManCorrente, {{"Num", 1}, {"Cog", "Rossi"}, {"Clu", "Club Prima"}});
    fixture::equipaggio(IDManCorrente, {{"Num", 2}, {"Cog", "Verdi"}});
    return a;
}

// Leaves the first crew for the second: a click on its row in a table, "Successivo" in a form.
void lasciaPrimo(QWidget *f)
{
    if (auto *g = f->findChild<QTableView *>("grIS"))
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(1, 1)).center());
    else
        clic(f, "cmdSuccessivo");
}

QVariant campo(qint32 idEqu, const QString &colonna)
{
    return db::valore(QStringLiteral("SELECT [%1] FROM Equipaggi WHERE IDEqu=?").arg(colonna), {idEqu});
}

} // namespace

class TestModuloIscrizioni : public QObject {
    Q_OBJECT
private slots:
    void registrazione()
    {
        DimenticaFinestre();
        RegistraFinestreIscrizioni();
        QVERIFY(FinestraRegistrata("frmModuloIscrizioni"));
        QVERIFY(FinestraRegistrata("frmRicercaAnagrafica"));
    }

    // An event without crews opens inserting; a new crew gets its timing records and the form
    // goes on browsing it; a taken number is refused without writing anything.
    void nuovoEquipaggio()
    {
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        for (int i = 0; i < 3; ++i) fixture::prova(IDManCorrente);
        frmModuloIscrizioni f;
        QVERIFY(inserimento(&f));

        f.reject();
        QCOMPARE(env.messaggi.ultimo().titolo, "Impossibile Uscire Adesso");
        QCOMPARE(env.messaggi.ultimo().testo, "Salvare o Annullare l'Inserimento dell'Equipaggio");
        QVERIFY(inserimento(&f));

        QTest::keyClicks(casella(&f, "txtNum"), "7;");
        QCOMPARE(casella(&f, "txtNum")->text(), "7");
        clic(&f, "cmdSalva");
        QVERIFY(!inserimento(&f));
        const qint32 id = casella(&f, "txtIDEqu")->text().toInt();
        QVERIFY(id > 0);
        QCOMPARE(campo(id, "Num").toInt(), 7);
        QCOMPARE(campo(id, "IDGru_FK").toInt(), 0);
        QCOMPARE(campo(id, "IDSqu_FK").toInt(), 0);
        QCOMPARE(campo(id, "Esc").toInt(), 0);
        QVERIFY(campo(id, "Cog").isNull());
        QCOMPARE(fixture::conta("SELECT count(*) FROM Rilevamenti WHERE IDEqu_FK=? AND TPar='' "
                                "AND TArr=''", {id}), 3);
        QCOMPARE(lista(&f)->topLevelItemCount(), 1);

        env.messaggi.svuota();
        clic(&f, "cmdNuovo");
        QVERIFY(inserimento(&f));
        casella(&f, "txtNum")->setText("7");
        clic(&f, "cmdSalva");
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(env.messaggi.ultimo().icona, Icona::Esclamazione);
        QCOMPARE(env.messaggi.ultimo().titolo, "Impossbile Salvare");
        QCOMPARE(env.messaggi.ultimo().testo, "Numero Già Assegnato");
        QVERIFY(inserimento(&f));
        QCOMPARE(fixture::conta("SELECT count(*) FROM Equipaggi"), 1);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Rilevamenti"), 3);

        casella(&f, "txtNum")->clear();
        clic(&f, "cmdSalva");
        QCOMPARE(env.messaggi.ultimo().testo, "Inserire il Numero dell'Equipaggio");

        // Annulla goes back to the crew on show.
        clic(&f, "cmdAnnulla");
        QVERIFY(!inserimento(&f));
        QCOMPARE(casella(&f, "txtIDEqu")->text().toInt(), id);
    }

    void numeriAccettati_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::newRow("used only in another event") << "9";
        QTest::newRow("zero") << "0";
    }
    void numeriAccettati()
    {
        QFETCH(QString, numero);
        AmbienteTest env;
        fixture::equipaggio(fixture::manifestazione({{"Nom", "Altra"}}), {{"Num", 9}});
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        fixture::equipaggio(IDManCorrente, {{"Num", 1}});
        frmModuloIscrizioni f;
        clic(&f, "cmdNuovo");
        casella(&f, "txtNum")->setText(numero);
        clic(&f, "cmdSalva");
        QVERIFY(env.messaggi.boxes.isEmpty());
        QVERIFY(!inserimento(&f));
        QCOMPARE(fixture::conta("SELECT count(*) FROM Equipaggi WHERE IDMan_FK=? AND Num=?",
                                {IDManCorrente, numero.toInt()}), 1);
    }

    void annullaSenzaEquipaggiChiude()
    {
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        frmModuloIscrizioni f;
        mostra(&f);
        clic(&f, "cmdAnnulla");
        QVERIFY(!f.isVisible());
        QVERIFY(env.messaggi.boxes.isEmpty());
    }

    void elimina_data()
    {
        QTest::addColumn<int>("equipaggi");
        QTest::addColumn<int>("eliminato"); // number of the crew deleted
        QTest::addColumn<QString>("mostrato");
        QTest::newRow("last shows the new last") << 4 << 4 << "3";
        QTest::newRow("middle shows the next") << 4 << 2 << "3";
        QTest::newRow("first shows the new first") << 4 << 1 << "2";
        QTest::newRow("only one leaves nothing") << 1 << 1 << "";
    }
    void elimina()
    {
        QFETCH(int, equipaggi);
        QFETCH(int, eliminato);
        QFETCH(QString, mostrato);
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        fixture::prova(IDManCorrente);
        for (int n = 1; n <= equipaggi; ++n) fixture::equipaggio(IDManCorrente, {{"Num", n}});
        frmModuloIscrizioni f;
        QTreeWidget *l = lista(&f);
        l->setCurrentItem(l->topLevelItem(eliminato - 1));
        QCOMPARE(numeroMostrato(&f), QString::number(eliminato));

        clic(&f, "cmdElimina"); // unscripted: No
        QCOMPARE(env.messaggi.ultimo().titolo, "Eliminare l'Equipaggio ?");
        QCOMPARE(env.messaggi.ultimo().icona, Icona::Domanda);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Equipaggi"), equipaggi);

        env.messaggi.rispondi(Risposta::Si);
        clic(&f, "cmdElimina");
        QCOMPARE(fixture::conta("SELECT count(*) FROM Equipaggi WHERE Num=?", {eliminato}), 0);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Rilevamenti"), equipaggi - 1);
        QCOMPARE(numeroMostrato(&f), mostrato);
        QCOMPARE(l->topLevelItemCount(), equipaggi - 1);
        if (!mostrato.isEmpty()) QCOMPARE(l->currentItem()->text(1), mostrato);
        QVERIFY(!inserimento(&f));
    }

    // A refused save keeps the crew on show and puts the list back on its row; closing too.
    void salvataggioRifiutatoFermaLoSpostamento()
    {
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        const qint32 uno = fixture::equipaggio(IDManCorrente, {{"Num", 1}});
        fixture::equipaggio(IDManCorrente, {{"Num", 2}});
        fixture::equipaggio(IDManCorrente, {{"Num", 3}});
        frmModuloIscrizioni f;
        casella(&f, "txtNum")->setText("2");
        lista(&f)->setCurrentItem(lista(&f)->topLevelItem(2));
        QCOMPARE(env.messaggi.ultimo().testo, "Numero Già Assegnato");
        QCOMPARE(casella(&f, "txtIDEqu")->text().toInt(), uno);
        QCOMPARE(lista(&f)->currentItem()->text(0).toInt(), uno);
        clic(&f, "cmdSuccessivo");
        QCOMPARE(casella(&f, "txtIDEqu")->text().toInt(), uno);

        casella(&f, "txtNum")->clear();
        mostra(&f);
        clic(&f, "cmdEsci");
        QCOMPARE(env.messaggi.ultimo().testo, "Inserire il Numero dell'Equipaggio");
        QVERIFY(f.isVisible());
        QCOMPARE(campo(uno, "Num").toInt(), 1);

        // Its own number again is no conflict.
        casella(&f, "txtNum")->setText("1");
        clic(&f, "cmdUltimo");
        QCOMPARE(numeroMostrato(&f), "3");
    }

    // Browsing writes the crew back by the edit rules: empty texts, Null year, the sex kept
    // when no choice is shown, dates the user did not touch kept as stored.
    // A crew left as it came from a workbook: values longer than the boxes take when typed stay
    // whole, whether the user leaves the crew untouched, edits another field, or edits inside the
    // long value itself; in the full form and in the quick one.
    void valoriLunghiRestanoInteri_data()
    {
        QTest::addColumn<bool>("rapido");
        QTest::addColumn<QString>("modifica"); // box edited before leaving; empty: none
        for (bool rapido : {false, true}) {
            const char *modulo = rapido ? "quick form" : "full form";
            QTest::addRow("%s, untouched", modulo) << rapido << QString();
            QTest::addRow("%s, another field typed", modulo) << rapido << "txtNom";
            QTest::addRow("%s, long club edited", modulo) << rapido << "txtClu";
        }
    }
    void valoriLunghiRestanoInteri()
    {
        QFETCH(bool, rapido);
        QFETCH(QString, modifica);
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        const QString club = QStringLiteral("Associazione Amatori Veicoli Storici della Marca Trevigiana e del Feltrino ASD");
        const QString modello = QStringLiteral("Giulia Sprint GT Veloce 1600 «Scalino» Seconda Serie");
        const QString indirizzo = QString(QStringLiteral("Via dei Colli Euganei ")).repeated(5);
        QCOMPARE(club.size(), 78);
        QCOMPARE(modello.size(), 52);
        const qint32 a = fixture::equipaggio(IDManCorrente, {{"Num", 1}, {"Clu", club}, {"Mod", modello},
                                                             {"Nom", "Anna"}, {"Ind", indirizzo}});
        fixture::equipaggio(IDManCorrente, {{"Num", 2}});
        std::unique_ptr<frmModuloIscrizioni> f;
        if (rapido) f = std::make_unique<frmModuloIscrizioniRapido>();
        else f = std::make_unique<frmModuloIscrizioni>();
        mostra(f.get());
        QCOMPARE(casella(f.get(), "txtClu")->text(), club);
        QString clubAtteso = club;
        if (modifica == QLatin1String("txtNom")) {
            QLineEdit *nom = casella(f.get(), "txtNom");
            nom->setFocus();
            nom->end(false);
            QTest::keyClicks(nom, "lisa");
        } else if (modifica == QLatin1String("txtClu")) {
            QLineEdit *clu = casella(f.get(), "txtClu");
            clu->setFocus();
            clu->end(false);
            QTest::keyClick(clu, Qt::Key_Backspace);
            QTest::keyClicks(clu, "X");
            clubAtteso = club.chopped(1) + QLatin1Char('X');
        }
        clic(f.get(), "cmdSuccessivo");
        QCOMPARE(numeroMostrato(f.get()), "2");
        QCOMPARE(campo(a, "Clu").toString(), clubAtteso);
        QCOMPARE(campo(a, "Mod").toString(), modello);
        QCOMPARE(campo(a, "Ind").toString(), indirizzo);
        if (modifica == QLatin1String("txtNom")) QCOMPARE(campo(a, "Nom").toString(), "Annalisa");
    }

    // A club longer than the box takes, typed from the keyboard in the four registration windows:
    // the user is told at the first character beyond it and nothing typed before is cut; the copy
    // an older box cut is never offered, in a box's completion nor in a cell's list.
    void clubOltreIlLimite_data()
    {
        QTest::addColumn<QString>("finestra");
        for (const char *f : {"frmModuloIscrizioni", "frmModuloIscrizioniRapido", "frmIscrizioni", "frmIscrizioniRapido"})
            QTest::newRow(f) << QString::fromLatin1(f);
    }
    void clubOltreIlLimite()
    {
        QFETCH(QString, finestra);
        AmbienteTest env;
        const QString intero = QStringLiteral("Associazione Amatori Veicoli Storici della Marca Trevigiana e del Feltrino");
        const QString digitato = QStringLiteral("Scuderia Auto d'Epoca del Verbano Cusio Ossola e delle Valli Ossolane Unite S");
        QCOMPARE(digitato.size(), 77);
        const qint32 passata = fixture::manifestazione({{"Nom", "Coppa Passata"}});
        fixture::equipaggio(passata, {{"Num", 1}, {"Clu", intero}});
        fixture::equipaggio(passata, {{"Num", 2}, {"Clu", intero.left(50)}});
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        const qint32 a = fixture::equipaggio(IDManCorrente, {{"Num", 1}, {"Cog", "Rossi"}});
        fixture::equipaggio(IDManCorrente, {{"Num", 2}, {"Cog", "Verdi"}});
        QCOMPARE(ValoriPrecedenti("Equipaggi", "Clu"), QStringList{intero});
        QCOMPARE(CompletamentoDa("Equipaggi", "Clu", "asso"), intero);

        const std::unique_ptr<QWidget> f = finestraIscrizioni(finestra);
        mostra(f.get());
        QTableView *g = f->findChild<QTableView *>("grIS");
        QWidget *tasti = nullptr;
        QLineEdit *clu = nullptr;
        if (g) {
            const int c = colonnaClub(g);
            QVERIFY(c >= 0);
            const QModelIndex i = g->model()->index(0, c);
            g->setCurrentIndex(i);
            g->edit(i);
            tasti = QApplication::focusWidget();
            QVERIFY(tasti);
            if (auto *combo = qobject_cast<QComboBox *>(tasti->parentWidget())) tasti = combo;
            auto *combo = qobject_cast<QComboBox *>(tasti);
            clu = combo ? combo->lineEdit() : qobject_cast<QLineEdit *>(tasti);
            if (combo) {
                QStringList offerti;
                for (int k = 0; k < combo->count(); ++k) offerti << combo->itemText(k);
                QVERIFY2(!offerti.contains(intero.left(50)), qPrintable(offerti.join('|')));
            }
        } else {
            clu = casella(f.get(), "txtClu");
            clu->setFocus();
            QVERIFY(QTest::qWaitFor([clu] { return clu->hasFocus(); }));
            tasti = clu;
        }
        QVERIFY(clu);
        QTest::keyClicks(tasti, digitato.left(50));
        QCOMPARE(clu->text(), digitato.left(50));
        QCOMPARE(env.messaggi.boxes.size(), 0);
        QTest::keyClicks(tasti, digitato.mid(50, 1));
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(env.messaggi.ultimo().titolo, "Testo Troppo Lungo");
        QCOMPARE(env.messaggi.ultimo().testo, "Il Campo Accetta al Massimo 50 Caratteri: Quanto Digitato Oltre Non è Stato Aggiunto.");
        QCOMPARE(clu->text(), digitato.left(50));
        if (g) {
            emit g->itemDelegate()->commitData(tasti);
            emit g->itemDelegate()->closeEditor(tasti);
            QTest::qWait(0);
            g->setCurrentIndex(g->model()->index(1, 1));
        } else {
            clic(f.get(), "cmdSuccessivo");
        }
        QCOMPARE(campo(a, "Clu").toString(), digitato.left(50));
        // Nothing of a completion is cut either: the whole club, offered in a box, is kept.
        if (!g) {
            clu->setFocus();
            clu->selectAll();
            QTest::keyClicks(clu, "asso");
            QCOMPARE(clu->text(), "asso" + intero.toUpper().mid(4));
        }
    }

    // The same club put in by the box's menu, by a drop, by the middle button (where the
    // platform has an X selection) and by an input method, in the four registration windows: 77 characters are refused
    // whole with the words typing gets and the box keeps what it held; 50 go in whole and are
    // stored so. The truth is the crew's row in the database.
    void clubIncollatoOltreIlLimite_data()
    {
        QTest::addColumn<QString>("finestra");
        QTest::addColumn<QString>("modo");
        for (const char *f : {"frmModuloIscrizioni", "frmModuloIscrizioniRapido", "frmIscrizioni", "frmIscrizioniRapido"})
            for (const char *m : {"menu", "drop", "middle button", "input method"})
                QTest::addRow("%s, %s", f, m) << QString::fromLatin1(f) << QString::fromLatin1(m);
    }
    void clubIncollatoOltreIlLimite()
    {
        QFETCH(QString, finestra);
        QFETCH(QString, modo);
        QClipboard *appunti = QGuiApplication::clipboard();
        if (modo == QLatin1String("middle button") && !appunti->supportsSelection())
            QSKIP("no X selection on this platform");
        AmbienteTest env;
        const QString lungo = QStringLiteral("Scuderia Auto d'Epoca del Verbano Cusio Ossola e delle Valli Ossolane Unite S");
        const QString giusto = lungo.left(50);
        // An earlier event's club: the tables' cells offer it in a list, the forms complete it.
        fixture::equipaggio(fixture::manifestazione({{"Nom", "Coppa Passata"}}), {{"Num", 1}, {"Clu", "Veteran Car Club"}});
        const qint32 a = dueEquipaggi();

        const std::unique_ptr<QWidget> f = finestraIscrizioni(finestra);
        mostra(f.get());
        QLineEdit *clu = apriClub(f.get());
        QVERIFY(clu);
        QCOMPARE(clu->text(), QStringLiteral("Club Prima"));

        // Puts testo in the way the row names, over the whole box.
        const auto metti = [&](const QString &testo) {
            clu->selectAll();
            if (modo == QLatin1String("drop")) {
                // Dragged from another program: what the box held goes, the text takes its place.
                QToolTip::hideText();
                QCOMPARE(Trascina(clu, testo).movimento, testo.size() <= 50);
            } else if (modo == QLatin1String("input method")) {
                // A word composed in an input method, handed to whatever has the focus.
                QInputMethodEvent composto;
                composto.setCommitString(testo);
                QApplication::sendEvent(QGuiApplication::focusObject(), &composto);
            } else {
                // The box's menu, or the middle button.
                Incolla(clu, testo, modo);
            }
        };
        metti(lungo);
        const QString parole = QStringLiteral("Il Campo Accetta al Massimo 50 Caratteri: Quanto Digitato Oltre Non è Stato Aggiunto.");
        // A drag is refused while over the box, the words by the pointer.
        const int detti = modo == QLatin1String("drop") ? 0 : 1;
        QCOMPARE(env.messaggi.boxes.size(), detti);
        if (detti) {
            QCOMPARE(env.messaggi.ultimo().titolo, "Testo Troppo Lungo");
            QCOMPARE(env.messaggi.ultimo().testo, parole);
        } else {
            QCOMPARE(QToolTip::text(), parole);
        }
        const bool sostituisce = modo == QLatin1String("menu") || modo == QLatin1String("input method");
        const QString rimasto = sostituisce ? QStringLiteral("Club Prima") : QString();
        QCOMPARE(clu->text(), rimasto);
        metti(giusto);
        QCOMPARE(env.messaggi.boxes.size(), detti);
        QCOMPARE(clu->text(), giusto);
        lasciaPrimo(f.get());
        QTRY_COMPARE(campo(a, "Clu").toString(), giusto);
        QCOMPARE(env.messaggi.boxes.size(), detti);
    }

    // A club copied from a spreadsheet's cell, put in by every way into the four registration
    // windows: stored without the line end the cell brings; two cells of a row are refused whole,
    // told (a drag, by the pointer, and never answered as taken), and the stored club stays.
    void clubDaFoglio_data()
    {
        QTest::addColumn<QString>("finestra");
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("salvato"); // empty: refused
        QStringList modi = ModiIncolla();
        modi << "drop";
        for (const char *f : {"frmModuloIscrizioni", "frmModuloIscrizioniRapido", "frmIscrizioni", "frmIscrizioniRapido"})
            for (const QString &m : modi) {
                QTest::addRow("%s, %s, LF", f, qPrintable(m)) << f << m << "Veteran Club\n" << "Veteran Club";
                QTest::addRow("%s, %s, CRLF", f, qPrintable(m)) << f << m << "Veteran Club\r\n" << "Veteran Club";
                QTest::addRow("%s, %s, two cells", f, qPrintable(m)) << f << m << "Veteran Club\tAsti\r\n" << "";
            }
    }
    void clubDaFoglio()
    {
        QFETCH(QString, finestra);
        QFETCH(QString, modo);
        QFETCH(QString, testo);
        QFETCH(QString, salvato);
        if (!IncollaPossibile(modo) && modo != QLatin1String("drop")) QSKIP("no X selection on this platform");
        AmbienteTest env;
        const qint32 a = dueEquipaggi();
        const std::unique_ptr<QWidget> f = finestraIscrizioni(finestra);
        mostra(f.get());
        QLineEdit *clu = apriClub(f.get());
        QVERIFY(clu);
        QStringList titoli;
        if (modo == QLatin1String("drop")) {
            QToolTip::hideText();
            const RispostaTrascinamento r = Trascina(clu, testo);
            QCOMPARE(r.movimento, !salvato.isEmpty());
            if (salvato.isEmpty()) {
                QCOMPARE(r.azione, Qt::IgnoreAction);
                QVERIFY2(QToolTip::text().contains("Una Sola Cella"), qPrintable(QToolTip::text()));
            }
        } else {
            Incolla(clu, testo, modo);
        }
        for (const Box &b : env.messaggi.boxes) titoli << b.titolo;
        const bool rifiutato = salvato.isEmpty();
        QCOMPARE(titoli, rifiutato && modo != QLatin1String("drop") ? QStringList{"Testo su Più Celle"} : QStringList());
        if (rifiutato) {
            // Nothing of it in the box (the drag and the middle button went into an emptied one).
            QVERIFY(!clu->text().contains("Veteran"));
            QCOMPARE(campo(a, "Clu").toString(), QStringLiteral("Club Prima"));
            return;
        }
        QCOMPARE(clu->text(), salvato);
        lasciaPrimo(f.get());
        QTRY_COMPARE(campo(a, "Clu").toString(), salvato);
        QVERIFY(env.messaggi.boxes.isEmpty());
    }

    // To look at it on a real display: with TARVO_FOTO_X11 naming a folder, run on an X server,
    // a club copied from a spreadsheet's cell ("Veteran Club" and its line end) pasted by Ctrl+V
    // into the registration table's cell, and the table after the row is left, are saved there.
    void clubDaFoglioASchermo()
    {
        const QString foto = qEnvironmentVariable("TARVO_FOTO_X11");
        if (foto.isEmpty()) QSKIP("TARVO_FOTO_X11 not set");
        AmbienteTest env;
        const qint32 a = dueEquipaggi();
        const auto scatta = [&](const QString &nome) {
            QTest::qWait(700);
            QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(foto).filePath(nome + ".png"));
        };
        frmIscrizioni f;
        f.showMaximized();
        QApplication::setActiveWindow(&f);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QLineEdit *clu = apriClub(&f);
        QVERIFY(clu);
        clu->selectAll();
        QGuiApplication::clipboard()->setText("Veteran Club\n");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        scatta("cella-incollata");
        // Left by a click on the second crew's club, beside it.
        auto *g = f.findChild<QTableView *>("grIS");
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(1, colonnaClub(g))).center());
        scatta("riga-lasciata");
        QTRY_COMPARE(campo(a, "Clu").toString(), QStringLiteral("Veteran Club"));
    }

    // The crew's number box takes three digits: a pasted 1234 is refused whole with the words
    // typing gets, never stored as 123; a number that fits goes in and is stored.
    void numeroIncollatoOltreIlLimite_data()
    {
        QTest::addColumn<QString>("modo");
        for (const QString &m : ModiIncolla()) QTest::newRow(qPrintable(m)) << m;
    }
    void numeroIncollatoOltreIlLimite()
    {
        QFETCH(QString, modo);
        if (!IncollaPossibile(modo)) QSKIP("no X selection on this platform");
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        const qint32 a = fixture::equipaggio(IDManCorrente, {{"Num", 1}});
        fixture::equipaggio(IDManCorrente, {{"Num", 2}});
        frmModuloIscrizioni f;
        mostra(&f);
        QLineEdit *num = casella(&f, "txtNum");
        num->setFocus();
        QVERIFY(QTest::qWaitFor([num] { return num->hasFocus(); }));
        Incolla(num, "1234", modo);
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(env.messaggi.ultimo().titolo, "Testo Troppo Lungo");
        QCOMPARE(env.messaggi.ultimo().testo, "Il Campo Accetta al Massimo 3 Caratteri: Quanto Digitato Oltre Non è Stato Aggiunto.");
        QVERIFY(num->text() != "123");
        clic(&f, "cmdSuccessivo");
        QCOMPARE(campo(a, "Num").toInt(), 1);

        clic(&f, "cmdPrimo");
        env.messaggi.svuota();
        Incolla(num, "123", modo);
        QCOMPARE(num->text(), "123");
        clic(&f, "cmdSuccessivo");
        QCOMPARE(campo(a, "Num").toInt(), 123);
        QVERIFY(env.messaggi.boxes.isEmpty());
    }

    // A notch of the wheel with the pointer resting on a closed list the user did not go into
    // changes nothing, and moving to the next crew stores nothing; once the list has the focus
    // (Tab), the same notch is a choice and is stored. The truth is the crews' rows.
    void rotellaSoloConFuoco_data()
    {
        QTest::addColumn<QString>("finestra");
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QString>("colonna");
        for (const char *f : {"frmModuloIscrizioni", "frmModuloIscrizioniRapido"}) {
            QTest::addRow("%s, Raggruppamento", f) << f << "cboGruppo" << "IDGru_FK";
            QTest::addRow("%s, Squadra", f) << f << "cboSquadra" << "IDSqu_FK";
        }
        QTest::newRow("frmModuloIscrizioni, Sesso") << "frmModuloIscrizioni" << "cboSes" << "Ses";
        QTest::newRow("frmModuloIscrizioni, Sesso navigatore") << "frmModuloIscrizioni" << "cboSesNav" << "SesNav";
    }
    void rotellaSoloConFuoco()
    {
        QFETCH(QString, finestra);
        QFETCH(QString, lista);
        QFETCH(QString, colonna);
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        for (const char *g : {"Anteguerra", "Dopoguerra"}) fixture::raggruppamento(IDManCorrente, g, 1, 1900, 1990);
        for (const char *q : {"Scuderia Uno", "Scuderia Due"}) fixture::squadra(IDManCorrente, q);
        const qint32 a = fixture::equipaggio(IDManCorrente, {{"Num", 1}, {"Cog", "Rossi"}});
        const qint32 b = fixture::equipaggio(IDManCorrente, {{"Num", 2}, {"Cog", "Verdi"}});
        const QVariant primaA = campo(a, colonna), primaB = campo(b, colonna);
        const std::unique_ptr<QWidget> f = finestraIscrizioni(finestra);
        mostra(f.get());
        QComboBox *c = combo(f.get(), qPrintable(lista));
        QVERIFY(!c->hasFocus());
        const QString mostrato = c->currentText();

        Rotella(c, -1);
        QVERIFY(!c->hasFocus());
        QCOMPARE(c->currentText(), mostrato);
        clic(f.get(), "cmdSuccessivo");
        QCOMPARE(numeroMostrato(f.get()), "2");
        QCOMPARE(campo(a, colonna), primaA);

        // The same notch on a list the user went into.
        c->setFocus(Qt::TabFocusReason);
        QVERIFY(QTest::qWaitFor([c] { return c->hasFocus(); }));
        Rotella(c, -1);
        QVERIFY(c->currentText() != mostrato);
        clic(f.get(), "cmdPrecedente");
        QVERIFY(campo(b, colonna) != primaB);
        QCOMPARE(campo(a, colonna), primaA);
        QVERIFY(env.messaggi.boxes.isEmpty());
    }

    // A stored value longer than its box is shown from its start, in both forms, and whole on
    // pointing; a short one keeps the box's own tip.
    void valoreLungoDallInizio_data()
    {
        QTest::addColumn<bool>("rapido");
        QTest::newRow("full form") << false;
        QTest::newRow("quick form") << true;
    }
    void valoreLungoDallInizio()
    {
        QFETCH(bool, rapido);
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        const QString club = QStringLiteral("Associazione Amatori Veicoli Storici della Marca Trevigiana e del Feltrino ASD");
        fixture::equipaggio(IDManCorrente, {{"Num", 1}, {"Clu", club}, {"Nom", "Anna"}});
        std::unique_ptr<frmModuloIscrizioni> f;
        if (rapido) f = std::make_unique<frmModuloIscrizioniRapido>();
        else f = std::make_unique<frmModuloIscrizioni>();
        mostra(f.get());
        QLineEdit *clu = casella(f.get(), "txtClu");
        QCOMPARE(clu->text(), club);
        QCOMPARE(clu->cursorPosition(), 0);
        // Typed into and left, it shows its start again.
        clu->setFocus();
        clu->end(false);
        QTest::keyClick(clu, Qt::Key_Tab);
        QCOMPARE(clu->cursorPosition(), 0);
        QHelpEvent punta(QEvent::ToolTip, QPoint(5, 5), clu->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(clu, &punta);
        QTRY_COMPARE(QToolTip::text(), club);
        QToolTip::hideText();
    }

    // Crossing the boxes with Tab completes nothing and stores nothing new; a completion typed
    // for is offered whole (beside a box too narrow for it) and leaving the box takes it.
    void completamentoSoloDelDigitato()
    {
        AmbienteTest env;
        const QString club = QStringLiteral("Associazione Amatori Veicoli Storici della Marca Trevigiana e del Feltrino ASD");
        fixture::equipaggio(fixture::manifestazione({{"Nom", "Coppa Passata"}}),
                            {{"Cog", "Rossi Bianchi"}, {"Nom", "Maria Vittoria"}, {"Clu", club}});
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        const qint32 a = fixture::equipaggio(IDManCorrente, {{"Num", 1}, {"Cog", "Rossi"}, {"Nom", "Maria"}});
        fixture::equipaggio(IDManCorrente, {{"Num", 2}});
        frmModuloIscrizioni f;
        mostra(&f);
        casella(&f, "txtNum")->setFocus();
        for (int i = 0; i < 8; ++i) {
            QTest::keyPress(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(casella(&f, "txtCog")->text(), "Rossi");
        QCOMPARE(casella(&f, "txtNom")->text(), "Maria");
        QLineEdit *clu = casella(&f, "txtClu");
        clu->setFocus();
        QTest::keyClicks(clu, "asso");
        // What was typed stays as typed; the rest is the stored club's, in capitals.
        const QString offerto = "asso" + club.toUpper().mid(4);
        QCOMPARE(clu->text(), offerto);
        QCOMPARE(clu->selectedText(), club.toUpper().mid(4));
        QCOMPARE(QToolTip::text(), offerto);
        QTest::keyPress(clu, Qt::Key_Tab);
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Tab);
        clic(&f, "cmdSuccessivo");
        QCOMPARE(numeroMostrato(&f), "2");
        QCOMPARE(campo(a, "Cog").toString(), "Rossi");
        QCOMPARE(campo(a, "Nom").toString(), "Maria");
        QCOMPARE(campo(a, "Clu").toString(), offerto);
    }

    void salvataggioDelleModifiche()
    {
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        const qint32 g = fixture::raggruppamento(IDManCorrente, "G", 1, 1900, 1950);
        const qint32 a = fixture::equipaggio(IDManCorrente, {{"Num", 1}, {"IDGru_FK", g},
                                                             {"Ses", "x"}, {"SesNav", "f"},
                                                             {"DatNas", "1/2/1960"},
                                                             {"ScaPat", "abc"}, {"Ann", 1930}});
        const qint32 b = fixture::equipaggio(IDManCorrente, {{"Num", 2}, {"IDGru_FK", 999},
                                                             {"IDSqu_FK", 888}});
        frmModuloIscrizioni f;
        QCOMPARE(combo(&f, "cboGruppo")->currentText(), "G");
        QCOMPARE(combo(&f, "cboSes")->currentIndex(), -1);
        QCOMPARE(combo(&f, "cboSesNav")->currentText(), "F");
        QCOMPARE(casella(&f, "txtDatNas")->text(), "01/02/1960");
        casella(&f, "txtAnn")->clear();
        clic(&f, "cmdSuccessivo");

        QCOMPARE(campo(a, "Cog").toString(), "Cognome1");
        // Not typed in: what was stored stays, Null included.
        QVERIFY(campo(a, "Nom").isNull());
        QVERIFY(campo(a, "Ann").isNull());
        QCOMPARE(campo(a, "Ses").toString(), "x");
        QCOMPARE(campo(a, "SesNav").toString(), "F");
        QCOMPARE(campo(a, "DatNas").toString(), "1/2/1960");
        QCOMPARE(campo(a, "ScaPat").toString(), "abc");
        QCOMPARE(campo(a, "IDGru_FK").toInt(), g);

        // A group or team not in the lists shows "Nessuno", never the previous crew's choice.
        QCOMPARE(casella(&f, "txtIDEqu")->text().toInt(), b);
        QCOMPARE(combo(&f, "cboGruppo")->currentText(), "Nessuno");
        QCOMPARE(combo(&f, "cboSquadra")->currentText(), "Nessuno");
        // A date typed is written as typed; one typed over and left impossible keeps the crew
        // (told), and once emptied is written as Null.
        mostra(&f);
        for (auto [nome, tasti] : {std::pair{"txtDatNas", "15081970"}, std::pair{"txtScaPol", "31022004"}}) {
            QLineEdit *c = casella(&f, nome);
            c->setFocus();
            QVERIFY(QTest::qWaitFor([c] { return c->hasFocus(); }));
            c->home(false);
            QTest::keyClicks(c, tasti);
        }
        clic(&f, "cmdPrimo");
        QCOMPARE(env.messaggi.ultimo().testo, "Data NON Valida. Controllare.");
        QCOMPARE(casella(&f, "txtIDEqu")->text().toInt(), b);
        QVERIFY(casella(&f, "txtScaPol")->hasFocus());
        QVERIFY(campo(b, "DatNas").isNull());
        QTest::keyClick(casella(&f, "txtScaPol"), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(casella(&f, "txtScaPol"), Qt::Key_Delete);
        clic(&f, "cmdPrimo");
        QCOMPARE(casella(&f, "txtIDEqu")->text().toInt(), a);
        QCOMPARE(campo(b, "IDGru_FK").toInt(), 0);
        QCOMPARE(campo(b, "IDSqu_FK").toInt(), 0);
        QCOMPARE(campo(b, "DatNas").toString(), "15/08/1970");
        QVERIFY(campo(b, "ScaPol").isNull());
    }

    void annoEGruppoAutomatico_data()
    {
        QTest::addColumn<QString>("anno");
        QTest::addColumn<bool>("rifiutato");
        QTest::addColumn<QString>("gruppo");
        QTest::newRow("1965") << "1965" << false << "Post Classic";
        QTest::newRow("1950") << "1950" << false << "Classic";
        QTest::newRow("1970 in two groups") << "1970" << false << "Post Classic";
        QTest::newRow("1850") << "1850" << false << "Ancêtre";
        QTest::newRow("1849") << "1849" << true << "";
        QTest::newRow("this year minus 10") << "2014" << false << "";
        QTest::newRow("this year minus 9") << "2015" << true << "";
        QTest::newRow("empty") << "" << false << "";
    }
    void annoEGruppoAutomatico()
    {
        QFETCH(QString, anno);
        QFETCH(bool, rifiutato);
        QFETCH(QString, gruppo);
        AmbienteTest env;
        ImpostaOrologio(QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
        ImpostaManifestazioneCorrente(fixture::manifestazione({{"RagAuto", 1}}));
        GruppiASI(IDManCorrente);
        const qint32 id = fixture::equipaggio(IDManCorrente, {{"Num", 1}, {"Ann", 1910}});
        frmModuloIscrizioni f;
        QVERIFY(!combo(&f, "cboGruppo")->isEnabled());
        mostra(&f);
        scriviEdEsci(&f, "txtAnn", anno);
        if (rifiutato) {
            QCOMPARE(env.messaggi.boxes.size(), 1);
            QCOMPARE(env.messaggi.ultimo().titolo, "Anno NON Valido");
            QCOMPARE(env.messaggi.ultimo().testo, "Anno NON Valido. Controllare.");
            QVERIFY(QTest::qWaitFor([&] { return casella(&f, "txtAnn")->hasFocus(); }));
        } else {
            QVERIFY(env.messaggi.boxes.isEmpty());
            QVERIFY(casella(&f, "txtCil")->hasFocus());
        }
        QCOMPARE(combo(&f, "cboGruppo")->currentText(), gruppo);
        clic(&f, "cmdEsci");
        QCOMPARE(campo(id, "IDGru_FK").toInt(),
                 gruppo.isEmpty() ? 0 : combo(&f, "cboGruppo")->currentData().toInt());
    }

    // Enter moves on in the order of the fields, past a group list that is disabled.
    void invioComeTab()
    {
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione({{"RagAuto", 1}}));
        fixture::equipaggio(IDManCorrente, {{"Num", 1}});
        frmModuloIscrizioni f;
        mostra(&f);
        const QList<QPair<const char *, const char *>> passi{
            {"txtNum", "cboSquadra"}, {"txtOmo", "txtCom"}, {"txtNomNav", "cboSesNav"}};
        for (const auto &[da, a] : passi) {
            QWidget *w = f.findChild<QWidget *>(da);
            w->setFocus();
            QVERIFY(QTest::qWaitFor([w] { return w->hasFocus(); }));
            QTest::keyClick(w, Qt::Key_Return);
            QVERIFY2(f.findChild<QWidget *>(a)->hasFocus(), da);
        }
        QCOMPARE(numeroMostrato(&f), "1");
    }

    void senzaGruppoAutomaticoLAnnoNonCambiaIlGruppo()
    {
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        const auto gruppi = GruppiASI(IDManCorrente);
        fixture::equipaggio(IDManCorrente, {{"Num", 1}, {"IDGru_FK", gruppi.value("Vintage")}});
        frmModuloIscrizioni f;
        QVERIFY(combo(&f, "cboGruppo")->isEnabled());
        mostra(&f);
        scriviEdEsci(&f, "txtAnn", "1965");
        QCOMPARE(combo(&f, "cboGruppo")->currentText(), "Vintage");
    }

    void dataControllata_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("rifiutata");
        QTest::newRow("valid") << "29022004" << false;
        QTest::newRow("31 February") << "31022004" << true;
        QTest::newRow("day and month only") << "1203" << true;
        QTest::newRow("empty") << "" << false;
    }
    void dataControllata()
    {
        QFETCH(QString, data);
        QFETCH(bool, rifiutata);
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        fixture::equipaggio(IDManCorrente, {{"Num", 1}});
        frmModuloIscrizioni f;
        mostra(&f);
        QLineEdit *c = casella(&f, "txtScaPat");
        c->setFocus();
        QVERIFY(QTest::qWaitFor([c] { return c->hasFocus(); }));
        c->home(false);
        QTest::keyClicks(c, data);
        QTest::keyClick(c, Qt::Key_Return); // Enter moves on like Tab
        QTest::qWait(0);
        QCOMPARE(env.messaggi.boxes.size(), rifiutata ? 1 : 0);
        if (rifiutata) {
            QCOMPARE(env.messaggi.ultimo().testo, "Data NON Valida. Controllare.");
            QCOMPARE(env.messaggi.ultimo().titolo, "Data NON Valida");
        }
        QCOMPARE(c->hasFocus(), rifiutata);
        QCOMPARE(casella(&f, "txtMar")->hasFocus(), !rifiutata);
    }

    // The numbers sort as numbers, and the crew on show keeps its row.
    void ordinamento()
    {
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        for (int n : {10, 2, 9}) fixture::equipaggio(IDManCorrente, {{"Num", n}, {"Cog", QString("C%1").arg(20 - n)}});
        frmModuloIscrizioni f;
        QTreeWidget *l = lista(&f);
        QCOMPARE(numeroMostrato(&f), "2");
        emit l->header()->sectionClicked(2);
        QCOMPARE(l->topLevelItem(0)->text(1), "10");
        QCOMPARE(l->currentItem()->text(1), "2");
        emit l->header()->sectionClicked(1);
        QStringList ordine;
        for (int i = 0; i < 3; ++i) ordine << l->topLevelItem(i)->text(1);
        QCOMPARE(ordine, (QStringList{"2", "9", "10"}));
        clic(&f, "cmdSuccessivo");
        QCOMPARE(numeroMostrato(&f), "9");
    }

    // The archive copy fills the personal and vehicle data and leaves number, group, team,
    // notes and exclusion alone; the crew on show is the one changed.
    void copiaDallArchivio()
    {
        AmbienteTest env;
        const qint32 altra = fixture::manifestazione({{"Nom", "Coppa Passata"}});
        fixture::equipaggio(altra, {{"Cog", "ROSSINI"}, {"Nom", "MARCO"}});
        const qint32 archivio =
            fixture::equipaggio(altra, {{"Cog", "Rossi"}, {"Nom", "Mario"}, {"Ses", "m"},
                                        {"Ema", "Mario@Rossi.it"}, {"Mar", "fiat"},
                                        {"Ann", 1965}, {"ScaPol", "1/2/2025"},
                                        {"[Not]", "nota vecchia"}, {"Clu", QVariant()}});
        fixture::equipaggio(altra, {{"Cog", "Rossi"}, {"Nom", "Luca"}});
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        const qint32 g = fixture::raggruppamento(IDManCorrente, "G", 1, 1900, 1950);
        const qint32 s = fixture::squadra(IDManCorrente, "S");
        const qint32 mostrato =
            fixture::equipaggio(IDManCorrente, {{"Num", 5}, {"IDGru_FK", g}, {"IDSqu_FK", s},
                                                {"[Not]", "nota"}, {"Esc", 1}, {"Clu", "Club"}});
        frmModuloIscrizioni f;
        QStringList elencati;
        QTimer::singleShot(0, [&] {
            auto *r = qobject_cast<frmRicercaAnagrafica *>(QApplication::activeModalWidget());
            QVERIFY(r);
            QTest::keyClicks(r->findChild<QLineEdit *>("txtRic"), "rossi m");
            auto *l = r->findChild<QTreeWidget *>("lstEqu");
            for (int i = 0; i < l->topLevelItemCount(); ++i) elencati << l->topLevelItem(i)->text(0);
            r->findChild<QPushButton *>("cmdSeleziona")->click();
        });
        clic(&f, "cmdRic");
        QCOMPARE(elencati, QStringList{"Rossi Mario"});
        QCOMPARE(IDEquRicerca, 0);
        QCOMPARE(casella(&f, "txtCog")->text(), "ROSSI");
        QCOMPARE(casella(&f, "txtNom")->text(), "MARIO");
        QCOMPARE(combo(&f, "cboSes")->currentText(), "M");
        QCOMPARE(casella(&f, "txtEma")->text(), "Mario@Rossi.it");
        QCOMPARE(casella(&f, "txtMar")->text(), "FIAT");
        QCOMPARE(casella(&f, "txtAnn")->text(), "1965");
        QCOMPARE(casella(&f, "txtScaPol")->text(), "01/02/2025");
        QCOMPARE(casella(&f, "txtClu")->text(), "Club");
        QCOMPARE(numeroMostrato(&f), "5");
        QCOMPARE(combo(&f, "cboGruppo")->currentText(), "G");
        QCOMPARE(combo(&f, "cboSquadra")->currentText(), "S");
        QCOMPARE(casella(&f, "txtNot")->text(), "nota");
        QVERIFY(f.findChild<QCheckBox *>("chkEsc")->isChecked());

        clic(&f, "cmdEsci");
        QCOMPARE(campo(mostrato, "Cog").toString(), "ROSSI");
        QCOMPARE(campo(mostrato, "ScaPol").toString(), "01/02/2025");
        QCOMPARE(campo(archivio, "Cog").toString(), "Rossi");
    }

    void ricercaAnnullata()
    {
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        fixture::equipaggio(IDManCorrente, {{"Num", 1}, {"Cog", "Bianchi"}});
        frmModuloIscrizioni f;
        QTimer::singleShot(0, [] {
            auto *r = QApplication::activeModalWidget();
            r->findChild<QTreeWidget *>("lstEqu")->setCurrentItem(
                r->findChild<QTreeWidget *>("lstEqu")->topLevelItem(0));
            r->findChild<QPushButton *>("cmdAnnulla")->click();
        });
        clic(&f, "cmdRic");
        QCOMPARE(IDEquRicerca, 0);
        QCOMPARE(casella(&f, "txtCog")->text(), "Bianchi");
    }
};

TARVO_TEST_MAIN(TestModuloIscrizioni)
#include "tst_modulo_iscrizioni.moc"
