#include "registration/autocompleta.h"
#include "registration/frmRicercaAnagrafica.h"
#include "shell/database.h"
#include "support/ambiente.h"
#include "support/costruttore.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

// How a first letter is typed: without Shift, or with it and which of the two keys goes up first.
enum Shift { SenzaShift, LetteraPrima, ShiftPrima };

class TestRicercaAnagrafica : public QObject {
    Q_OBJECT
private slots:
    // Each key released completes from the earlier values of every event; deleting never does.
    void autoCompletamento()
    {
        AmbienteTest env;
        fixture::equipaggio(fixture::manifestazione(), {{"Cit", "MONZA"}});
        fixture::equipaggio(fixture::manifestazione({{"Nom", "Altra"}}), {{"Cit", "Modena"}});
        QLineEdit txtCit;
        InstallaAutoCompleta(&txtCit, "Equipaggi", "Cit");
        // What is typed stays as typed; the rest of the value found is added in capitals.
        QTest::keyClick(&txtCit, 'm');
        QCOMPARE(txtCit.text(), "mODENA");
        QCOMPARE(txtCit.selectedText(), "ODENA");
        QTest::keyClick(&txtCit, 'o');
        QCOMPARE(txtCit.text(), "moDENA");
        QCOMPARE(txtCit.selectedText(), "DENA");
        QTest::keyClick(&txtCit, 'n');
        QCOMPARE(txtCit.text(), "monZA");
        QCOMPARE(txtCit.selectedText(), "ZA");
        QTest::keyClick(&txtCit, Qt::Key_Backspace);
        QCOMPARE(txtCit.text(), "mon");
        QVERIFY(!txtCit.hasSelectedText());

        // Keys that change nothing search the whole text again.
        txtCit.setText("MODENA");
        QTest::keyClick(&txtCit, Qt::Key_End);
        QCOMPARE(txtCit.text(), "MODENA");
        QVERIFY(!txtCit.hasSelectedText());

        // No match: the text keeps its case; a bracket or an apostrophe is only a character.
        for (const char *digitato : {"x'", "[a"}) {
            txtCit.clear();
            QTest::keyClicks(&txtCit, digitato);
            QCOMPARE(txtCit.text(), QString(digitato));
        }
    }

    // A capital typed with Shift, or a modifier key pressed alone, leaves the offered completion
    // as it stands, so typing on replaces it: a name never ends up glued to another.
    void maiuscoleEModificatori_data()
    {
        QTest::addColumn<QString>("memorizzato");
        QTest::addColumn<QString>("parola");
        QTest::addColumn<int>("shift");
        QTest::addColumn<int>("modificatore"); // pressed alone after the first letter; 0: none
        QTest::addColumn<QString>("atteso");
        QTest::newRow("name, letter released first") << "PAOLO" << "Pietro" << int(LetteraPrima) << 0 << "Pietro";
        QTest::newRow("name, Shift released first") << "PAOLO" << "Pietro" << int(ShiftPrima) << 0 << "Pietro";
        QTest::newRow("make, letter released first") << "FIAT" << "Fiat" << int(LetteraPrima) << 0 << "Fiat";
        QTest::newRow("make, Shift released first") << "FIAT" << "Fiat" << int(ShiftPrima) << 0 << "Fiat";
        for (auto [nome, tasto] : {std::pair{"Caps Lock", Qt::Key_CapsLock}, {"Ctrl", Qt::Key_Control},
                                   {"Alt", Qt::Key_Alt}, {"AltGr", Qt::Key_AltGr}, {"Meta", Qt::Key_Meta},
                                   {"Shift", Qt::Key_Shift}})
            QTest::newRow(nome) << "PAOLO" << "pietro" << int(SenzaShift) << int(tasto) << "pietro";
    }
    void maiuscoleEModificatori()
    {
        QFETCH(QString, memorizzato);
        QFETCH(QString, parola);
        QFETCH(int, shift);
        QFETCH(int, modificatore);
        QFETCH(QString, atteso);
        AmbienteTest env;
        fixture::equipaggio(fixture::manifestazione(), {{"Nom", memorizzato}});
        QLineEdit casella;
        InstallaAutoCompleta(&casella, "Equipaggi", "Nom");
        const char prima = parola.at(0).toLatin1();
        if (shift == ShiftPrima) {
            QTest::keyPress(&casella, Qt::Key_Shift);
            QTest::keyPress(&casella, prima, Qt::ShiftModifier);
            QTest::keyRelease(&casella, Qt::Key_Shift);
            QTest::keyRelease(&casella, prima);
        } else {
            QTest::keyClick(&casella, prima, shift == LetteraPrima ? Qt::ShiftModifier : Qt::NoModifier);
        }
        if (modificatore) QTest::sendKeyEvent(QTest::Click, &casella, Qt::Key(modificatore), QString(), {});
        QCOMPARE(casella.text(), parola.left(1) + memorizzato.mid(1));
        QCOMPARE(casella.selectedText(), memorizzato.mid(1));
        QTest::keyClicks(&casella, parola.mid(1));
        QCOMPARE(casella.text(), atteso);
    }

    void elencoEScelta()
    {
        AmbienteTest env;
        const qint32 a = fixture::manifestazione({{"Nom", "Coppa A"}});
        const qint32 b = fixture::manifestazione({{"Nom", "Coppa B"}});
        const qint32 primo = fixture::equipaggio(a, {{"Cog", "Verdi"}, {"Nom", "Gino"}, {"Ann", 1960}});
        const qint32 secondo = fixture::equipaggio(b, {{"Cog", "Verdi"}, {"Nom", "Gino"}});
        fixture::equipaggio(b, {{"Cog", "Bianchi"}});
        IDEquRicerca = 77;
        frmRicercaAnagrafica f;
        QCOMPARE(IDEquRicerca, 0);
        auto *l = f.findChild<QTreeWidget *>("lstEqu");
        QCOMPARE(l->topLevelItemCount(), 3);
        QTest::keyClicks(f.findChild<QLineEdit *>("txtRic"), "verdi");
        QCOMPARE(l->topLevelItemCount(), 2);
        QCOMPARE(l->topLevelItem(0)->text(3), "1960");
        QCOMPARE(l->topLevelItem(0)->text(4), "Coppa A");
        QCOMPARE(l->topLevelItem(1)->text(3), " ");
        QCOMPARE(l->topLevelItem(1)->text(4), "Coppa B");
        QCOMPARE(l->topLevelItem(1)->text(5).toInt(), secondo);
        // Choosing at once takes the first crew found.
        f.findChild<QPushButton *>("cmdSeleziona")->click();
        QCOMPARE(IDEquRicerca, primo);
        QCOMPARE(f.result(), int(QDialog::Accepted));
        IDEquRicerca = 0;
    }

    void nessunaScelta()
    {
        AmbienteTest env;
        fixture::equipaggio(fixture::manifestazione(), {{"Cog", "Verdi"}});
        frmRicercaAnagrafica f;
        f.show();
        auto *l = f.findChild<QTreeWidget *>("lstEqu");
        QTest::keyClicks(f.findChild<QLineEdit *>("txtRic"), "zz");
        QCOMPARE(l->topLevelItemCount(), 0);
        f.findChild<QPushButton *>("cmdSeleziona")->click();
        QVERIFY(f.isVisible());
        QCOMPARE(IDEquRicerca, 0);
        // A highlighted row that was not chosen is no choice.
        f.findChild<QLineEdit *>("txtRic")->clear();
        QVERIFY(l->currentItem());
        f.close();
        QCOMPARE(IDEquRicerca, 0);
    }
};

TARVO_TEST_MAIN(TestRicercaAnagrafica)
#include "tst_ricerca_anagrafica.moc"
