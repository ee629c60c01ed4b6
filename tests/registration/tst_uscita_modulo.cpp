/*
 * Drives two registration forms with synthetic mouse, key and close events and compares stored
 * rows before and after. ogniUscita seeds two crews, opens a form on the first, edits one box
 * through entra and key clicks, then calls esci and checks for one of three outcomes: refused,
 * left in place, or saved. The box must hold the focus before esci runs, because the key exits go
 * to the focused widget. A second test works on a lone masked box and checks what ValoreModificato
 * returns for it.
 */
#include "platform/orologio.h"
#include "registration/campi_equipaggio.h"
#include "registration/frmModuloIscrizioni.h"
#include "registration/frmModuloIscrizioniRapido.h"
#include "shell/db.h"
#include "shell/manifestazione.h"
#include "shell/maschere.h"
#include "support/ambiente.h"
#include "support/costruttore.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTreeWidget>
#include <QWindow>

// Every way out of a crew of the two registration forms, from each kind of edit left in a box: what
// the database holds afterwards is what the box showed, or what was stored before; the crew is
// never left while a box refuses, and nothing of it is written to another crew.

namespace {

// chiude sorts these into exits that hide the window and exits that keep it open. A new value
// needs a branch in esci and an entry in ogniUscita_data, and one in chiude if it closes the form.
enum class Uscita { Esci, CasellaChiusura, AltF4, Chiudi, Escape, ClicLista, Successivo, Intestazione, Nuovo };
enum class Modifica { DataAMeta, AnnoCambiaGruppo, Svuotata, Invariato };

// The lookup goes by object name through the whole widget tree. Callers use the result unchecked,
// so the names must match those set in the forms.
QLineEdit *casella(QWidget *f, const char *nome) { return f->findChild<QLineEdit *>(nome); }
QTreeWidget *lista(QWidget *f) { return f->findChild<QTreeWidget *>("lstEq"); }

// Takes the whole row, keyed by column name, so that comparing two maps also catches a change in a
// column the test never mentions. A missing row gives an empty map.
QVariantMap riga(qint32 idEqu)
{
    QSqlQuery q = db::esegui(QStringLiteral("SELECT * FROM Equipaggi WHERE IDEqu=?"), {idEqu});
    QVariantMap v;
    if (!q.next()) return v;
    for (int i = 0; i < q.record().count(); ++i) v.insert(q.record().fieldName(i), q.value(i));
    return v;
}

bool chiude(Uscita u)
{
    return u == Uscita::Esci || u == Uscita::CasellaChiusura || u == Uscita::AltF4 || u == Uscita::Chiudi;
}

// The box as the user goes into it: a click on it.
void entra(QLineEdit *c)
{
    QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(c->width() - 4, c->height() / 2));
    // Focus may arrive after the click has returned, and the later keys and esci rely on it.
    QVERIFY(QTest::qWaitFor([c] { return c->hasFocus(); }));
}

// What the window manager sends for its close box and for Alt+F4 alike.
void chiusuraDalGestore(QWidget *f)
{
    // The event goes to the native window's handle, not to the widget, so it takes the route of a
    // close request from outside. The handle exists only once the form has been shown.
    QCloseEvent chiusura;
    QCoreApplication::sendEvent(f->windowHandle(), &chiusura);
}

// altra matters only to ClicLista. The focused widget is read before anything is sent, since an
// exit may move the focus.
void esci(QWidget *f, Uscita u, const QTreeWidgetItem *altra)
{
    QWidget *fuoco = QApplication::focusWidget();
    QTreeWidget *l = lista(f);
    switch (u) {
    case Uscita::Esci: QTest::mouseClick(f->findChild<QPushButton *>("cmdEsci"), Qt::LeftButton); break;
    case Uscita::CasellaChiusura: chiusuraDalGestore(f); break;
    case Uscita::AltF4:
        // A synthetic key stays inside Qt and never reaches a window manager, so the box gets the
        // keystroke first and the close request is then sent by hand.
        QTest::keyClick(fuoco, Qt::Key_F4, Qt::AltModifier);
        chiusuraDalGestore(f);
        break;
    case Uscita::Chiudi: f->close(); break;
    case Uscita::Escape: QTest::keyClick(fuoco, Qt::Key_Escape); break;
    case Uscita::ClicLista:
        // Item views take mouse events on their viewport, and visualItemRect is in viewport
        // coordinates.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(altra).center());
        break;
    case Uscita::Successivo: QTest::mouseClick(f->findChild<QPushButton *>("cmdSuccessivo"), Qt::LeftButton); break;
    case Uscita::Intestazione: {
        // Aims at the middle of the second column's heading: a section starting at 80 and 60 wide
        // is clicked at 110.
        QHeaderView *h = l->header();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(1) + h->sectionSize(1) / 2, h->height() / 2));
        break;
    }
    case Uscita::Nuovo: QTest::mouseClick(f->findChild<QPushButton *>("cmdNuovo"), Qt::LeftButton); break;
    }
    // A check put off to the end of a click.
    QTest::qWait(0);
    // The second round runs whatever the first one queued, so the checks see the settled state.
    QTest::qWait(0);
}

} // namespace

// Qt Test pairs each slot with the _data slot of the same name and calls init before each row.
class TestUscitaModulo : public QObject {
    Q_OBJECT
private slots:
    void init() { QApplication::setKeyboardInputInterval(0); }

    // Crosses form, exit and edit: 9 exits by 4 edits on the full form and 9 by 3 on the quick
    // one, 63 rows in all.
    void ogniUscita_data()
    {
        QTest::addColumn<bool>("rapido");
        QTest::addColumn<Uscita>("uscita");
        QTest::addColumn<Modifica>("modifica");
        const std::pair<Uscita, const char *> uscite[] = {
            {Uscita::Esci, "Esci"}, {Uscita::CasellaChiusura, "close box"}, {Uscita::AltF4, "Alt+F4"},
            {Uscita::Chiudi, "close()"}, {Uscita::Escape, "Escape"}, {Uscita::ClicLista, "click on another crew"},
            {Uscita::Successivo, "Successivo"}, {Uscita::Intestazione, "click on a heading"},
            {Uscita::Nuovo, "Nuovo"}};
        const std::pair<Modifica, const char *> modifiche[] = {
            {Modifica::DataAMeta, "date half retyped"}, {Modifica::AnnoCambiaGruppo, "year changing the group"},
            {Modifica::Svuotata, "box emptied"}, {Modifica::Invariato, "unchanged"}};
        for (bool rapido : {false, true})
            for (const auto &[u, nomeUscita] : uscite)
                for (const auto &[m, nomeModifica] : modifiche) {
                    // The quick form has no date box.
                    if (rapido && m == Modifica::DataAMeta) continue;
                    QTest::addRow("%s/%s/%s", rapido ? "quick" : "full", nomeUscita, nomeModifica)
                        << rapido << u << m;
                }
    }
    void ogniUscita()
    {
        QFETCH(bool, rapido);
        QFETCH(Uscita, uscita);
        QFETCH(Modifica, modifica);
        // Declared before the form, so it outlives it; its recorded message boxes are read after
        // the exit.
        AmbienteTest env;
        ImpostaOrologio(QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
        ImpostaManifestazioneCorrente(fixture::manifestazione({{"RagAuto", 1}}));
        // The two year ranges meet without overlapping: 1950 falls in the first, 1980 in the
        // second. Retyping 1950 as 1975 must therefore change the group as well as the year.
        const qint32 fino1960 = fixture::raggruppamento(IDManCorrente, "Fino al 1960", 1, 1900, 1960);
        const qint32 dal1961 = fixture::raggruppamento(IDManCorrente, "Dal 1961", 1, 1961, 2000);
        const qint32 a = fixture::equipaggio(IDManCorrente, {{"Num", 1}, {"Cog", "Rossi"}, {"DatNas", "12/03/1965"},
                                                             {"Ann", 1950}, {"Cil", 1100}, {"IDGru_FK", fino1960}});
        const qint32 b = fixture::equipaggio(IDManCorrente, {{"Num", 2}, {"Cog", "Verdi"}, {"DatNas", "01/01/1970"},
                                                             {"Ann", 1980}, {"Cil", 1300}, {"IDGru_FK", dal1961}});
        // Taken before the form exists, so anything it writes merely by opening shows up as a
        // difference too.
        const QVariantMap primaA = riga(a), primaB = riga(b);

        std::unique_ptr<QWidget> f = rapido ? std::unique_ptr<QWidget>(std::make_unique<frmModuloIscrizioniRapido>())
                                            : std::make_unique<frmModuloIscrizioni>();
        f->show();
        QApplication::setActiveWindow(f.get());
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        QCOMPARE(casella(f.get(), "txtIDEqu")->text().toInt(), a);

        QLineEdit *c = nullptr;
        switch (modifica) {
        case Modifica::DataAMeta:
            c = casella(f.get(), "txtDatNas");
            entra(c);
            // End and Backspace blank only the last digit, turning 12/03/1965 into 12/03/196_.
            // displayText keeps the mask's blanks, which text() would drop.
            QTest::keyClick(c, Qt::Key_End);
            QTest::keyClick(c, Qt::Key_Backspace);
            QCOMPARE(c->displayText(), "12/03/196_");
            break;
        case Modifica::AnnoCambiaGruppo:
            c = casella(f.get(), "txtAnn");
            entra(c);
            // Selecting everything first makes the typed year replace 1950 instead of being added
            // to it.
            QTest::keyClick(c, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(c, "1975");
            break;
        case Modifica::Svuotata:
            c = casella(f.get(), rapido ? "txtCil" : "txtDatNas");
            entra(c);
            QTest::keyClick(c, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(c, Qt::Key_Delete);
            break;
        case Modifica::Invariato:
            c = casella(f.get(), "txtCog");
            entra(c);
            break;
        }
        const QString mostrato = c->displayText();
        esci(f.get(), uscita, lista(f.get())->topLevelItem(1));

        // Whatever happened, the other crew is as it was.
        QCOMPARE(riga(b), primaB);
        QVariantMap attesa = primaA;
        // A half-typed date blocks each exit except Escape, which is expected to raise no message.
        // An emptied date is not refused: it is saved as null further down.
        const bool rifiutata = modifica == Modifica::DataAMeta && uscita != Uscita::Escape;
        if (rifiutata) {
            // Exactly one box: an exit that triggered the check twice, say on focus loss and again
            // on closing, would fail here.
            QCOMPARE(env.messaggi.boxes.size(), 1);
            QCOMPARE(env.messaggi.ultimo().titolo, "Data NON Valida");
            QCOMPARE(env.messaggi.ultimo().testo, "Data NON Valida. Controllare.");
            // The window, the crew, its row in the list and the box as typed stay.
            QVERIFY(f->isVisible());
            QCOMPARE(casella(f.get(), "txtIDEqu")->text().toInt(), a);
            QCOMPARE(lista(f.get())->currentItem()->text(0).toInt(), a);
            // Nor does the list mark another crew than the one shown (the row a click pressed).
            QCOMPARE(lista(f.get())->selectedItems(), QList<QTreeWidgetItem *>{lista(f.get())->currentItem()});
            QCOMPARE(c->displayText(), mostrato);
            QVERIFY(QTest::qWaitFor([c] { return c->hasFocus(); }));
            QCOMPARE(riga(a), primaA);
            return;
        }
        QVERIFY(env.messaggi.boxes.isEmpty());
        QCOMPARE(f->isVisible(), !chiude(uscita));
        if (uscita == Uscita::Escape) {
            // Escape leaves neither the window nor the crew, and writes nothing.
            QCOMPARE(casella(f.get(), "txtIDEqu")->text().toInt(), a);
            QCOMPARE(c->displayText(), mostrato);
            QCOMPARE(riga(a), primaA);
            return;
        }
        // Only these two exits are expected to land on the second crew. After a heading click or
        // Nuovo, the test checks the stored rows and that the window is still open, not which crew
        // is shown.
        if (uscita == Uscita::ClicLista || uscita == Uscita::Successivo)
            QCOMPARE(casella(f.get(), "txtIDEqu")->text().toInt(), b);
        // Builds the expected row from the snapshot. DataAMeta never gets this far, having
        // returned as refused or as Escape, so the default covers only Invariato.
        switch (modifica) {
        case Modifica::AnnoCambiaGruppo:
            attesa["Ann"] = 1975;
            attesa["IDGru_FK"] = dal1961;
            break;
        case Modifica::Svuotata: attesa[rapido ? "Cil" : "DatNas"] = QVariant(); break;
        default: break;
        }
        // The form writes every text box back: one not typed in keeps its stored value.
        const QVariantMap dopo = riga(a);
        // Compares null state and text rather than the variants themselves, so 1975 as int matches
        // 1975 as a 64-bit integer, while a null still differs from an empty text.
        for (auto i = attesa.cbegin(); i != attesa.cend(); ++i) {
            const QVariant v = dopo.value(i.key());
            QVERIFY2(v.isNull() == i.value().isNull() && v.toString() == i.value().toString(),
                     qPrintable(i.key() + ": " + v.toString() + " != " + i.value().toString()));
        }
    }

    // What a date box gives to the write of the crew on show, when the write is reached all the
    // same: a date typed but not whole keeps the stored one, an emptied box erases it.
    void dataNonInteraNonCancella_data()
    {
        // valore has three states: an invalid variant means keep what is stored, a valid but null
        // one means erase it, and a text is the new value.
        QTest::addColumn<QString>("tasti");
        QTest::addColumn<QVariant>("valore");
        QTest::newRow("last digit deleted") << "\b" << QVariant();
        QTest::newRow("impossible") << "31/02/2004" << QVariant();
        QTest::newRow("emptied") << "" << QVariant(QMetaType::fromType<QString>());
        QTest::newRow("whole") << "15/08/1970" << QVariant(QStringLiteral("15/08/1970"));
    }
    void dataNonInteraNonCancella()
    {
        QFETCH(QString, tasti);
        QFETCH(QVariant, valore);
        QLineEdit c;
        ApplicaMaschera(&c, QStringLiteral("99/99/9999;_"));
        MostraCampo(&c, TipoCampo::Data, QStringLiteral("12/03/1965"));
        c.show();
        QApplication::setActiveWindow(&c);
        QVERIFY(QTest::qWaitForWindowActive(&c));
        // The backspace is a marker for deleting the last digit of the date already shown; the
        // other rows clear the box first.
        if (tasti == QLatin1String("\b")) {
            QTest::keyClick(&c, Qt::Key_End);
            QTest::keyClick(&c, Qt::Key_Backspace);
        } else {
            QTest::keyClick(&c, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(&c, Qt::Key_Delete);
            // Puts the cursor at the first mask position, so the digits fill from the left. The
            // mask supplies the slashes, so 31/02/2004 is typed as 31022004.
            c.home(false);
            QTest::keyClicks(&c, QString(tasti).remove(QLatin1Char('/')));
        }
        const QVariant v = ValoreModificato(&c, TipoCampo::Data);
        // Keep and erase are both null and both read as empty text; only isValid tells them apart.
        QCOMPARE(v.isValid(), valore.isValid());
        QCOMPARE(v.isNull(), valore.isNull());
        QCOMPARE(v.toString(), valore.toString());
    }
};

// The moc output is included after the class because a Q_OBJECT class defined in a .cpp needs its
// meta-object code in the same unit.
TARVO_TEST_MAIN(TestUscitaModulo)
#include "tst_uscita_modulo.moc"
