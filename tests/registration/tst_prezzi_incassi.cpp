#include "registration/frmIncassi.h"
#include "registration/frmPrezzi.h"
#include "registration/griglia_modifica.h"
#include "registration/prezzi.h"
#include "shell/database.h"
#include "shell/db.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/costruttore.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {
QLineEdit *casella(QWidget *f, const char *nome) { return f->findChild<QLineEdit *>(nome); }
void clic(QWidget *f, const char *nome) { f->findChild<QPushButton *>(nome)->click(); }
QStringList righe(QTreeWidget *l)
{
    QStringList r;
    for (int i = 0; i < l->topLevelItemCount(); ++i) {
        QStringList c;
        for (int k = 0; k < l->columnCount(); ++k)
            if (!l->isColumnHidden(k)) c << l->topLevelItem(i)->text(k);
        r << c.join(QLatin1Char('|'));
    }
    return r;
}
qint32 incasso(qint32 idEqu, qint32 idPre, const QVariant &qta)
{
    return fixture::inserisci("Incassi", {{"IDEqu_FK", idEqu}, {"IDPre_FK", idPre}, {"Qta", qta}});
}
} // namespace

class TestPrezziIncassi : public QObject {
    Q_OBJECT
private slots:
    void leggiPrezzo_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QVariant>("atteso"); // invalid: refused
        QTest::newRow("comma") << "12,50" << QVariant(12.5);
        QTest::newRow("whole") << "7" << QVariant(7.0);
        QTest::newRow("as the list shows it") << "1.234,50" << QVariant(1234.5);
        QTest::newRow("two commas") << "1,2,3" << QVariant();
        QTest::newRow("comma alone") << "," << QVariant();
        QTest::newRow("empty") << "" << QVariant();
    }
    void leggiPrezzo()
    {
        QFETCH(QString, testo);
        QFETCH(QVariant, atteso);
        const std::optional<double> p = LeggiPrezzo(testo);
        QCOMPARE(p.has_value(), atteso.isValid());
        if (p) QCOMPARE(*p, atteso.toDouble());
    }

    void finestraPrezzi()
    {
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        frmPrezzi f;
        auto *lst = f.findChild<QTreeWidget *>("lstPre");
        clic(&f, "cmdMod");
        clic(&f, "cmdEli");
        clic(&f, "cmdAgg");
        casella(&f, "txtDes")->setText("  ");
        clic(&f, "cmdAgg");
        QStringList attesi{"Impossibile Modificare|Selezionare un Prezzo",
                           "Impossibile Eliminare|Selezionare un Prezzo da Eliminare",
                           "Impossbile Aggiungere|Inserire la Descrizione",
                           "Impossbile Aggiungere|Inserire il Prezzo"};
        QStringList visti;
        for (const Box &b : env.messaggi.boxes) visti << b.titolo + '|' + b.testo;
        QCOMPARE(visti, attesi);

        // Letters and minus signs typed into the price do nothing.
        QLineEdit *txtPre = casella(&f, "txtPre");
        QTest::keyClicks(txtPre, "-1a234,5");
        QCOMPARE(txtPre->text(), QStringLiteral("1234,5"));
        clic(&f, "cmdAgg");
        QCOMPARE(righe(lst), QStringList{"  |1.234,50"});
        QVERIFY(txtPre->text().isEmpty());

        // Copied from the list and written back unchanged, the amount stays the same.
        casella(&f, "txtDes")->setText("Cena");
        txtPre->setText("30");
        clic(&f, "cmdAgg");
        lst->setCurrentItem(lst->topLevelItem(0));
        emit lst->itemDoubleClicked(lst->topLevelItem(0), 1);
        QCOMPARE(txtPre->text(), QStringLiteral("1.234,50"));
        clic(&f, "cmdMod");
        QCOMPARE(db::valore("SELECT Pre FROM Prezzi WHERE Des='  '").toDouble(), 1234.5);

        env.messaggi.svuota();
        casella(&f, "txtDes")->setText("X");
        txtPre->setText(",");
        clic(&f, "cmdAgg");
        QCOMPARE(env.messaggi.ultimo().testo, QStringLiteral("Prezzo NON Valido"));
        QCOMPARE(fixture::conta("SELECT count(*) FROM Prezzi"), 2);

        lst->setCurrentItem(lst->topLevelItem(1));
        clic(&f, "cmdEli");
        QCOMPARE(righe(lst), QStringList{"  |1.234,50"});
    }

    // The keypad's decimal key, however the layout delivers it, and a typed point are the decimal
    // comma: 12.50 is twelve euro fifty, never 1250.
    void prezzoDalTastierino_data()
    {
        QTest::addColumn<int>("tasto");
        QTest::addColumn<int>("modificatori");
        QTest::newRow("keypad point") << int(Qt::Key_Period) << int(Qt::KeypadModifier);
        QTest::newRow("keypad comma") << int(Qt::Key_Comma) << int(Qt::KeypadModifier);
        QTest::newRow("typed point") << int(Qt::Key_Period) << int(Qt::NoModifier);
    }
    void prezzoDalTastierino()
    {
        QFETCH(int, tasto);
        QFETCH(int, modificatori);
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        frmPrezzi f;
        casella(&f, "txtDes")->setText("Pranzo");
        QLineEdit *txtPre = casella(&f, "txtPre");
        const auto tastierino = Qt::KeyboardModifiers(Qt::KeypadModifier);
        QTest::keyClick(txtPre, Qt::Key_1, tastierino);
        QTest::keyClick(txtPre, Qt::Key_2, tastierino);
        QTest::keyClick(txtPre, Qt::Key(tasto), Qt::KeyboardModifiers(modificatori));
        QTest::keyClick(txtPre, Qt::Key_5, tastierino);
        QTest::keyClick(txtPre, Qt::Key_0, tastierino);
        QCOMPARE(txtPre->text(), QStringLiteral("12,50"));
        clic(&f, "cmdAgg");
        QCOMPARE(db::valore("SELECT Pre FROM Prezzi WHERE Des='Pranzo'").toDouble(), 12.5);
    }

    // A cell copied from a spreadsheet and pasted with Ctrl+V: its line end is no part of the
    // description or of the price; a text on two lines is refused whole, with a word.
    void prezzoIncollato_data()
    {
        QTest::addColumn<QString>("descrizione");
        QTest::addColumn<QString>("prezzo");
        QTest::addColumn<QString>("attesa"); // "Des|Pre" stored, or "" for nothing stored
        QTest::newRow("line ends") << "Pranzo\n" << "45\n" << "Pranzo|45.0";
        QTest::newRow("CR LF") << "Pranzo\r\n" << "45\r\n" << "Pranzo|45.0";
        QTest::newRow("two lines") << "Pranzo\nCena" << "45" << "";
        QTest::newRow("a price too long") << "Pranzo" << QString(300, QLatin1Char('4')) << "";
    }
    void prezzoIncollato()
    {
        QFETCH(QString, descrizione);
        QFETCH(QString, prezzo);
        QFETCH(QString, attesa);
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        frmPrezzi f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        for (const auto &[nome, testo] : {std::pair{"txtDes", descrizione}, std::pair{"txtPre", prezzo}}) {
            QApplication::clipboard()->setText(testo);
            QLineEdit *c = casella(&f, nome);
            c->setFocus();
            QTest::keyClick(c, Qt::Key_V, Qt::ControlModifier);
        }
        clic(&f, "cmdAgg");
        const QString stored = db::valore("SELECT Des || '|' || Pre FROM Prezzi").toString();
        QCOMPARE(stored, attesa);
        if (attesa.isEmpty()) QVERIFY(!env.messaggi.boxes.isEmpty());
    }

    // A quantity copied from a spreadsheet and pasted over the cell's own: stored on the fee's row.
    // Picked among other crews, the crew's fees come into a grid fitted to another crew's (none:
    // "Quantità" wide). A click on the cell right behind the click on the crew, before the window
    // has had a turn (a quick user on a busy computer), opens the editor on the old layout; the
    // grid fits its columns while the editor is open and lays the editor out again only later, so
    // for a while it stands over the fee's type: where it stands does not tell which cell it edits.
    void quantitaIncollata_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<int>("attesa");
        QTest::addColumn<bool>("tralAltri"); // false: the window opens on the crew
        QTest::newRow("digit") << "5" << 5 << false;
        QTest::newRow("line end") << "5\n" << 5 << false;
        QTest::newRow("CR LF, two digits") << "11\r\n" << 11 << false;
        QTest::newRow("digit, crew picked among others") << "5" << 5 << true;
        QTest::newRow("line end, crew picked among others") << "5\n" << 5 << true;
        QTest::newRow("CR LF, two digits, crew picked among others") << "11\r\n" << 11 << true;
    }
    void quantitaIncollata()
    {
        QFETCH(QString, testo);
        QFETCH(int, attesa);
        QFETCH(bool, tralAltri);
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione();
        ImpostaManifestazioneCorrente(idMan);
        // Crew 1, shown as the window opens, has paid nothing.
        if (tralAltri) fixture::equipaggio(idMan);
        const qint32 eq = fixture::equipaggio(idMan);
        const qint32 pranzo = fixture::inserisci("Prezzi", {{"IDMan_FK", idMan}, {"Des", "Pranzo"}, {"Pre", 30}});
        const qint32 cena = fixture::inserisci("Prezzi", {{"IDMan_FK", idMan}, {"Des", "Cena"}, {"Pre", 40}});
        const qint32 primo = incasso(eq, pranzo, 1);
        const qint32 secondo = incasso(eq, cena, 2);
        fixture::equipaggio(idMan);
        frmIncassi f;
        f.resize(1300, 650);
        f.show();
        QApplication::setActiveWindow(&f);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // The crew picked in the list by a click.
        auto *lst = f.findChild<QTreeWidget *>("lstEq");
        for (int i = 0; i < lst->topLevelItemCount(); ++i)
            if (lst->topLevelItem(i)->text(0).toInt() == eq)
                QTest::mouseClick(lst->viewport(), Qt::LeftButton, {}, lst->visualItemRect(lst->topLevelItem(i)).center());
        auto *grQ = f.findChild<GrigliaModifica *>("grQ");
        const auto cella = [&](qint32 id, const char *titolo) {
            for (int r = 0; r < grQ->model()->rowCount(); ++r)
                if (grQ->modello()->valore(r, "IDInc").toInt() == id)
                    for (int c = 0; c < grQ->model()->columnCount(); ++c)
                        if (grQ->model()->headerData(c, Qt::Horizontal).toString() == QString::fromUtf8(titolo))
                            return grQ->model()->index(r, c);
            return QModelIndex();
        };
        const QModelIndex q = cella(primo, "Quantità");
        QVERIFY(q.isValid());
        QTest::mouseClick(grQ->viewport(), Qt::LeftButton, {}, grQ->visualRect(q).center());
        if (QApplication::focusWidget() == grQ) QTest::keyClick(grQ, Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QApplication::clipboard()->setText(testo);
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        // The event loop runs between two keys of a user: the grid fits its columns to the
        // crew's fees only now, while the editor is open, and lays the editor out again later.
        QCoreApplication::processEvents();
        QTest::keyClick(editor, Qt::Key_Return);
        const QModelIndex altra = cella(secondo, "Quantità");
        QTest::mouseClick(grQ->viewport(), Qt::LeftButton, {}, grQ->visualRect(altra).center());
        QCOMPARE(db::valore("SELECT Qta FROM Incassi WHERE IDInc=?", {primo}).toInt(), attesa);
        QCOMPARE(db::valore("SELECT Qta FROM Incassi WHERE IDInc=?", {secondo}).toInt(), 2);
        QCOMPARE(db::valore("SELECT IDPre_FK FROM Incassi WHERE IDInc=?", {primo}).toInt(), pranzo);
    }

    // Equal descriptions make one line; an item without fees shows 0; a fee whose item is gone
    // counts nothing; every crew's fees count.
    void totali()
    {
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione();
        const qint32 a = fixture::equipaggio(idMan);
        const qint32 b = fixture::equipaggio(idMan);
        const qint32 cena1 = fixture::inserisci("Prezzi", {{"IDMan_FK", idMan}, {"Des", "Cena"}, {"Pre", 25.5}});
        const qint32 cena2 = fixture::inserisci("Prezzi", {{"IDMan_FK", idMan}, {"Des", "Cena"}, {"Pre", 1000}});
        fixture::inserisci("Prezzi", {{"IDMan_FK", idMan}, {"Des", "Albergo"}, {"Pre", 80}});
        incasso(a, cena1, 2);
        incasso(a, 9999, 5);
        incasso(b, cena2, 1);
        QCOMPARE(TotaleEquipaggio(a, idMan), 51.0);
        QCOMPARE(TotaleEquipaggio(b, idMan), 1000.0);
        const TotaliManifestazione t = CalcolaTotaliManifestazione(idMan);
        QCOMPARE(t.totale, 1051.0);
        QCOMPARE(t.righe.size(), 2);
        QCOMPARE(t.righe.at(0).tipologia + t.righe.at(0).quantita + t.righe.at(0).totale,
                 QStringLiteral("Albergo0€ 0,00"));
        QCOMPARE(t.righe.at(1).tipologia + t.righe.at(1).quantita + t.righe.at(1).totale,
                 QStringLiteral("Cena3€ 1.051,00"));
        QCOMPARE(ElencoTipologie(idMan).at(1).testo, QStringLiteral("Cena - € 1.000,00"));
    }

    void finestraIncassi()
    {
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione();
        const qint32 a = fixture::equipaggio(idMan, {{"Num", 1}, {"Cog", "ROSSI"}, {"CogNav", " "}, {"Mar", "FIAT"}, {"Mod", "500"}});
        const qint32 b = fixture::equipaggio(idMan, {{"Num", 2}, {"Cog", "VERDI"}, {"CogNav", "NERI"}});
        const qint32 cena = fixture::inserisci("Prezzi", {{"IDMan_FK", idMan}, {"Des", "Cena"}, {"Pre", 20}});
        incasso(b, cena, 3);
        const qint32 vuotoAltrove = incasso(fixture::equipaggio(fixture::manifestazione()), cena, 0);
        ImpostaManifestazioneCorrente(idMan);
        {
            frmIncassi f;
            f.show();
            auto *lstEq = f.findChild<QTreeWidget *>("lstEq");
            QCOMPARE(righe(lstEq), (QStringList{"1|ROSSI|FIAT 500", "2|VERDI-NERI| "}));
            auto *grQ = f.findChild<GrigliaModifica *>("grQ");
            ModelloGriglia *m = grQ->modello();
            QCOMPARE(m->righeDati(), 0);
            QCOMPARE(f.findChild<QLabel *>("lblTotEqu")->text(), QStringLiteral("€ 0,00"));
            QCOMPARE(f.findChild<QLabel *>("lblTotInc")->text(), QStringLiteral("€ 60,00"));

            // A price item chosen and the quantity left empty: stored as 0, gone at closing.
            grQ->setCurrentIndex(m->index(0, 0));
            QVERIFY(m->setData(m->index(0, 0), cena));
            QVERIFY(!m->setData(m->index(0, 1), "100"));
            QVERIFY(grQ->scriviRigaCorrente());
            QCOMPARE(fixture::conta("SELECT count(*) FROM Incassi WHERE IDEqu_FK=? AND Qta=0", {a}), 1);
            QVERIFY(m->setData(m->index(1, 0), cena));
            QVERIFY(m->setData(m->index(1, 1), "2"));
            // Choosing another crew writes the row being changed to the crew it was typed for.
            lstEq->setCurrentItem(lstEq->topLevelItem(1));
            QCOMPARE(fixture::conta("SELECT count(*) FROM Incassi WHERE IDEqu_FK=? AND Qta=2", {a}), 1);
            QCOMPARE(m->righeDati(), 1);
            QCOMPARE(f.findChild<QLabel *>("lblTotEqu")->text(), QStringLiteral("€ 60,00"));
            QCOMPARE(f.findChild<QLabel *>("lblTotInc")->text(), QStringLiteral("€ 100,00"));
            f.reject();
        }
        QCOMPARE(fixture::conta("SELECT count(*) FROM Incassi WHERE Qta=0"), 0);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Incassi WHERE IDInc=?", {vuotoAltrove}), 0);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Incassi"), 2);
    }
};

TARVO_TEST_MAIN(TestPrezziIncassi)
#include "tst_prezzi_incassi.moc"
