/*
 * Qt Test checks for the quick entry form: which boxes it has, what it writes to Equipaggi, and
 * what it leaves untouched. Each test builds its own environment and current event, fills in the
 * form through its widgets, then reads the database directly, so the form's display and its stored
 * result are checked separately. The helpers find widgets by object name, which makes those names
 * part of what is tested.
 */
#include "gruppi_asi.h"
#include "registration/frmModuloIscrizioniRapido.h"
#include "registration/frmRicercaAnagrafica.h"
#include "registration/registra_finestre.h"
#include "shell/database.h"
#include "shell/db.h"
#include "shell/finestre.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {

QLineEdit *casella(QWidget *f, const char *nome) { return f->findChild<QLineEdit *>(nome); }
void clic(QWidget *f, const char *nome) { f->findChild<QPushButton *>(nome)->click(); }

// The column name is spliced into the SQL because identifiers can't be bound as parameters; only
// the id is bound. The brackets let a keyword such as Not work as a column, so callers pass the
// bare name.
QVariant campo(qint32 idEqu, const QString &colonna)
{
    return db::valore(QStringLiteral("SELECT [%1] FROM Equipaggi WHERE IDEqu=?").arg(colonna), {idEqu});
}

// Chooses the first crew the archive search lists for testo.
void scegliInArchivio(const QString &testo)
{
    // Must be called before the click that opens the search. That click blocks in the modal
    // dialog, whose event loop then fires this zero-delay timer. A failed QVERIFY leaves only the
    // lambda, not the test that queued it.
    QTimer::singleShot(0, [testo] {
        auto *r = qobject_cast<frmRicercaAnagrafica *>(QApplication::activeModalWidget());
        QVERIFY(r);
        QTest::keyClicks(r->findChild<QLineEdit *>("txtRic"), testo);
        auto *l = r->findChild<QTreeWidget *>("lstEqu");
        l->setCurrentItem(l->topLevelItem(0));
        r->findChild<QPushButton *>("cmdSeleziona")->click();
    });
}

} // namespace

class TestModuloIscrizioniRapido : public QObject {
    Q_OBJECT
private slots:
    void registrazione()
    {
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        DimenticaFinestre();
        RegistraFinestreIscrizioni();
        QVERIFY(FinestraRegistrata("frmModuloIscrizioniRapido"));
        frmModuloIscrizioniRapido f;
        QCOMPARE(f.windowTitle(), "Modulo Iscrizioni Rapido");
        QCOMPARE(f.objectName(), "frmModuloIscrizioniRapido");
        for (const char *c : {"txtNum", "txtCog", "txtNom", "txtClu", "txtMar", "txtMod", "txtAnn",
                              "txtCil", "txtOmo", "txtCogNav", "txtNomNav"})
            QVERIFY2(casella(&f, c), c);
        for (const char *c : {"txtTar", "txtEma", "txtDatNas", "txtMotEsc", "txtNot"})
            QVERIFY2(!casella(&f, c), c);
        // The form is never shown here, so isVisible() would be false for every box; isHidden() is
        // true only for those explicitly hidden.
        for (const char *c : {"frmCon", "frmvei", "frmNav"})
            QVERIFY(!f.findChild<QGroupBox *>(c)->isHidden());
    }

    // The quick form writes back only what it shows: documents, dates, notes and the exclusion
    // a crew got elsewhere stay as they were, also after an archive copy.
    void campiNonMostratiRestano()
    {
        AmbienteTest env;
        const qint32 altra = fixture::manifestazione({{"Nom", "Coppa Passata"}});
        // Ema and Tar differ from those of the crew edited below, so a copy that carried them over
        // would be caught.
        fixture::equipaggio(altra, {{"Cog", "Rossi"}, {"Nom", "Mario"}, {"Clu", "club"},
                                    {"Ema", "Mario@Rossi.it"}, {"Tar", "MI123"}, {"Omo", "abc1"}});
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        const qint32 uno = fixture::equipaggio(IDManCorrente, {{"Num", 1}, {"Cog", "Bianchi"},
                                                               {"Tar", "TO999"}, {"DatNas", "01/02/1950"},
                                                               {"Esc", 1}, {"[Not]", "nota"}, {"Ema", "b@b.it"}});
        // A second crew gives cmdUltimo somewhere to go: leaving number 1 is what saves it, as no
        // save button is clicked.
        fixture::equipaggio(IDManCorrente, {{"Num", 2}});
        frmModuloIscrizioniRapido f;
        QCOMPARE(casella(&f, "txtNum")->text(), "1");

        scegliInArchivio("rossi m");
        clic(&f, "cmdRic");
        QCOMPARE(casella(&f, "txtCog")->text(), "ROSSI");
        QCOMPARE(casella(&f, "txtClu")->text(), "CLUB");
        // Omo keeps its lower case, while surname and club come back in capitals.
        QCOMPARE(casella(&f, "txtOmo")->text(), "abc1");
        clic(&f, "cmdUltimo");
        QCOMPARE(casella(&f, "txtNum")->text(), "2");

        QCOMPARE(campo(uno, "Cog").toString(), "ROSSI");
        QCOMPARE(campo(uno, "Omo").toString(), "abc1");
        QCOMPARE(campo(uno, "Tar").toString(), "TO999");
        QCOMPARE(campo(uno, "Ema").toString(), "b@b.it");
        QCOMPARE(campo(uno, "DatNas").toString(), "01/02/1950");
        QCOMPARE(campo(uno, "Esc").toInt(), 1);
        QCOMPARE(campo(uno, "Not").toString(), "nota");
    }

    // A new crew: the quick fields as typed, its timing records, the group of its year.
    void nuovoEquipaggio()
    {
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione({{"RagAuto", 1}}));
        const auto gruppi = GruppiASI(IDManCorrente);
        // The trials must exist before the save, which is expected to create one timing record for
        // each.
        for (int i = 0; i < 3; ++i) fixture::prova(IDManCorrente);
        frmModuloIscrizioniRapido f;
        f.show();
        // Keyboard focus needs an active window; without it the Tab check below would have no
        // reliable focus widget.
        QApplication::setActiveWindow(&f);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QVERIFY(!f.findChild<QComboBox *>("cboGruppo")->isEnabled());
        casella(&f, "txtNum")->setText("12");
        casella(&f, "txtMar")->setText("Fiat");
        casella(&f, "txtAnn")->setFocus();
        // Real key presses, unlike setText(), also emit textEdited, and the Tab that follows ends
        // the editing.
        QTest::keyClicks(casella(&f, "txtAnn"), "1965");
        QTest::keyClick(casella(&f, "txtAnn"), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), "txtCil");
        QTest::keyClicks(casella(&f, "txtCil"), "1100");
        clic(&f, "cmdSalva");
        QVERIFY(env.messaggi.boxes.isEmpty());
        const qint32 id = casella(&f, "txtIDEqu")->text().toInt();
        QCOMPARE(campo(id, "Num").toInt(), 12);
        QCOMPARE(campo(id, "Mar").toString(), "Fiat");
        QCOMPARE(campo(id, "Ann").toInt(), 1965);
        QCOMPARE(campo(id, "Cil").toInt(), 1100);
        // The group combo is disabled, so the group comes from the year: 1965 gives Post Classic.
        QCOMPARE(campo(id, "IDGru_FK").toInt(), gruppi.value("Post Classic"));
        // A surname left blank is stored as NULL, not as an empty string.
        QVERIFY(campo(id, "Cog").isNull());
        // The times must be empty strings: a NULL would fail the ='' test and lower the count
        // below 3.
        QCOMPARE(fixture::conta("SELECT count(*) FROM Rilevamenti WHERE IDEqu_FK=? AND TPar='' AND TArr=''", {id}), 3);
    }
};

TARVO_TEST_MAIN(TestModuloIscrizioniRapido)
#include "tst_modulo_iscrizioni_rapido.moc"
