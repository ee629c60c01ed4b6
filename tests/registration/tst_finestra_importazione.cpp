#include "cartella_prova.h"
#include "platform/cartelle_utente.h"
#include "registration/frmImportazioneIscrizioniExcel.h"
#include "registration/registra_finestre.h"
#include "shell/comandi.h"
#include "shell/database.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/costruttore.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

QLineEdit *casella(QWidget *f, const char *nome) { return f->findChild<QLineEdit *>(nome); }
QPushButton *pulsante(QWidget *f, const char *nome) { return f->findChild<QPushButton *>(nome); }
bool pronta(QWidget *f) { return pulsante(f, "cmdImporta")->isEnabled() && casella(f, "txtNum")->isEnabled(); }

// The file dialog answers with these names, one per call; then with a cancel. The folders it
// started in are kept.
QStringList cartelle;
void scelte(QStringList nomi)
{
    cartelle.clear();
    frmImportazioneIscrizioniExcel::ImpostaSceltaFile(
        [nomi](QWidget *, const QString &titolo, const QString &cartella) mutable {
            cartelle << cartella;
            QString nome = nomi.isEmpty() ? QString() : nomi.takeFirst();
            return titolo == "Importazione Iscrizioni da Excel" ? nome : QString();
        });
}

void compila(QWidget *f, const QString &prima, const QString &ultima,
             const QList<std::pair<const char *, QString>> &colonne)
{
    casella(f, "txtPrimaRiga")->setText(prima);
    casella(f, "txtUltimaRiga")->setText(ultima);
    for (const auto &[nome, colonna] : colonne) casella(f, nome)->setText(colonna);
}

void mostra(QWidget *f)
{
    f->show();
    QApplication::setActiveWindow(f);
    QVERIFY(QTest::qWaitForWindowActive(f));
}

} // namespace

class TestFinestraImportazione : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        frmImportazioneIscrizioniExcel::ImpostaSceltaFile({});
        qunsetenv("TARVO_LETTORE_GUASTO");
    }

    void comando()
    {
        AmbienteTest env;
        DimenticaComandi();
        RegistraFinestreIscrizioni();
        QVERIFY(ComandoRegistrato("mnuImportazioneIscrizionidaExcel"));
        EseguiComando("mnuImportazioneIscrizionidaExcel", nullptr);
        QCOMPARE(env.messaggi.ultimo().titolo, "Impossibile Accedere All'Iportazione");
        QCOMPARE(env.messaggi.ultimo().testo, "Nessuna Manifestazione Attiva");
    }

    // Digits only, two in a column box; Enter moves on in the order of the boxes.
    void caselle()
    {
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        frmImportazioneIscrizioniExcel f;
        mostra(&f);
        QTest::keyClicks(casella(&f, "txtPrimaRiga"), "1a-. 2345");
        QCOMPARE(casella(&f, "txtPrimaRiga")->text(), "12345");
        QTest::keyClicks(casella(&f, "txtNum"), "1x23");
        QCOMPARE(casella(&f, "txtNum")->text(), "12");

        casella(&f, "txtPrimaRiga")->setFocus();
        for (const char *dopo : {"txtUltimaRiga", "txtNum"}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget()->objectName(), dopo);
        }
        casella(&f, "txtFAX")->setFocus();
        QTest::keyClick(casella(&f, "txtFAX"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), "txtPat");
    }

    // A name that is not a workbook's brings the dialog back; a cancel leaves the window ready
    // and closable, nothing written.
    void sceltaDelFile()
    {
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        frmImportazioneIscrizioniExcel f;
        compila(&f, "1", "1", {{"txtNum", "1"}});
        scelte({env.percorso("elenco.csv")});
        pulsante(&f, "cmdImporta")->click();
        // The first time in the user's documents folder.
        QCOMPARE(cartelle.value(0), CartellaDocumentiTarvo());
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(env.messaggi.ultimo().titolo, "Impossibile Importare");
        QCOMPARE(env.messaggi.ultimo().testo, "Il file Selezionato NON è un File di Excel");
        QVERIFY(pronta(&f));
        QCOMPARE(fixture::conta("SELECT count(*) FROM Equipaggi"), 0);

        // Upper-case extensions pass; a file that is no workbook is told and nothing starts.
        env.messaggi.svuota();
        QFile finto(env.percorso("FINTO.XLSX"));
        QVERIFY(finto.open(QIODevice::WriteOnly));
        finto.write("niente");
        finto.close();
        scelte({finto.fileName()});
        pulsante(&f, "cmdImporta")->click();
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(env.messaggi.ultimo().icona, Icona::Critico);
        QVERIFY(pronta(&f));
        // The dialog started where the last workbook was taken from.
        QCOMPARE(cartelle, QStringList{env.cartella()});
    }

    // Faults wait for an answer with the inputs off and the window not closable; ANNULLA writes
    // nothing, CONTINUA writes the crews without the faulty values and closes the window.
    void erroriDaConfermare()
    {
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        fixture::prova(IDManCorrente);
        const QString file = ScriviCartella(env.percorso("iscritti.xlsx"),
                                            {{"Num", "Cognome", "Sesso"}, {1, "Rossi", "X"}, {2, "Verdi", "m"}});
        frmImportazioneIscrizioniExcel f;
        mostra(&f);
        compila(&f, "2", "3", {{"txtNum", "1"}, {"txtCog", "2"}, {"txtSes", "3"}});
        auto *frmErrori = f.findChild<QGroupBox *>("frmErrori");

        scelte({file});
        pulsante(&f, "cmdImporta")->click();
        QVERIFY(frmErrori->isVisible());
        QCOMPARE(f.findChild<QPlainTextEdit *>("txtErrori")->toPlainText(),
                 "Equipaggio n. 1 --> Sesso Conducente NON Corretto");
        QVERIFY(!pronta(&f));
        QVERIFY(pulsante(&f, "cmdContinuaImportazione")->isEnabled());
        f.close();
        f.reject();
        QVERIFY(f.isVisible());

        pulsante(&f, "cmdAnnullaImportazione")->click();
        QVERIFY(!frmErrori->isVisible());
        QVERIFY(pronta(&f));
        QCOMPARE(casella(&f, "txtSes")->text(), "3");
        QCOMPARE(fixture::conta("SELECT count(*) FROM Equipaggi"), 0);

        scelte({file});
        pulsante(&f, "cmdImporta")->click();
        QVERIFY(env.messaggi.boxes.isEmpty());
        pulsante(&f, "cmdContinuaImportazione")->click();
        QCOMPARE(env.messaggi.ultimo().titolo, "Importazione Terminata");
        QCOMPARE(env.messaggi.ultimo().testo, "Importazione Completata");
        QCOMPARE(env.messaggi.ultimo().icona, Icona::Informazione);
        QVERIFY(!f.isVisible());
        QCOMPARE(fixture::conta("SELECT count(*) FROM Equipaggi WHERE Ses IS NULL AND Cog='Rossi'"), 1);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Equipaggi WHERE Ses='M' AND Cog='Verdi'"), 1);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Rilevamenti"), 2);
    }

    // While the import holds the thread, each step paints the window whole, not its label
    // alone: where the file dialog stood, a window painted only in part goes on showing the
    // dialog's image. The window's other controls are drawn while the steps are named.
    void finestraDipintaDuranteImportazione()
    {
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        fixture::prova(IDManCorrente);
        const QString file = ScriviCartella(env.percorso("iscritti.xlsx"),
                                            {{"Num", "Cognome"}, {1, "Rossi"}, {2, "Verdi"}});
        frmImportazioneIscrizioniExcel f;
        mostra(&f);
        compila(&f, "2", "3", {{"txtNum", "1"}, {"txtCog", "2"}});
        // The steps named in the status while the import button was being drawn.
        struct Dipinti : QObject {
            QLabel *stato = nullptr;
            QStringList fasi;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Paint && stato->isVisible() && !fasi.contains(stato->text()))
                    fasi << stato->text();
                return false;
            }
        } dipinti;
        dipinti.stato = f.findChild<QLabel *>("lblStatus");
        pulsante(&f, "cmdImporta")->installEventFilter(&dipinti);
        scelte({file});
        pulsante(&f, "cmdImporta")->click();
        QCOMPARE(env.messaggi.ultimo().titolo, "Importazione Terminata");
        QVERIFY2(dipinti.fasi.contains("Apertura File Excel..."), qPrintable(dipinti.fasi.join('|')));
        QVERIFY2(dipinti.fasi.size() >= 2, qPrintable(dipinti.fasi.join('|')));
    }

    // A workbook that cannot be read, whether the file is damaged or the reader dies on it, is
    // told with the one message and writes nothing; the window is ready and the next workbook
    // imports.
    void cartellaIlleggibile_data()
    {
        QTest::addColumn<bool>("troncata");
        QTest::addColumn<QByteArray>("guasto");
        QTest::newRow("truncated workbook") << true << QByteArray();
        QTest::newRow("reader crashes") << false << QByteArray("abort");
    }
    void cartellaIlleggibile()
    {
        QFETCH(bool, troncata);
        QFETCH(QByteArray, guasto);
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        const QString buona = ScriviCartella(env.percorso("iscritti.xlsx"), {{1, "Rossi"}, {2, "Verdi"}});
        QFile file(buona);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray dati = file.readAll();
        file.close();
        QFile cattiva(env.percorso("cattiva.xlsx"));
        QVERIFY(cattiva.open(QIODevice::WriteOnly));
        cattiva.write(troncata ? dati.left(dati.size() * 2 / 3) : dati);
        cattiva.close();
        if (!guasto.isEmpty()) qputenv("TARVO_LETTORE_GUASTO", guasto);

        frmImportazioneIscrizioniExcel f;
        compila(&f, "1", "2", {{"txtNum", "1"}, {"txtCog", "2"}});
        scelte({cattiva.fileName()});
        pulsante(&f, "cmdImporta")->click();
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(env.messaggi.ultimo().icona, Icona::Critico);
        QCOMPARE(env.messaggi.ultimo().titolo, "Impossibile Importare");
        QCOMPARE(env.messaggi.ultimo().testo,
                 "Il File NON è una Cartella di Lavoro Excel Leggibile: Nessuna Iscrizione è Stata "
                 "Importata.\nAprire il File con il Programma del Foglio di Calcolo, Salvarlo in "
                 "Formato .xlsx e Quindi Riprovare.");
        QVERIFY(pronta(&f));
        QCOMPARE(fixture::conta("SELECT count(*) FROM Equipaggi"), 0);

        qunsetenv("TARVO_LETTORE_GUASTO");
        scelte({buona});
        pulsante(&f, "cmdImporta")->click();
        QCOMPARE(env.messaggi.ultimo().testo, "Importazione Completata");
        QCOMPARE(fixture::conta("SELECT count(*) FROM Equipaggi WHERE Cog IN ('Rossi', 'Verdi')"), 2);
    }

    // An OpenDocument workbook is a registration workbook like the others: its name is taken,
    // whatever its letter case, and its crews are imported.
    void cartellaOds_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::newRow("lower case") << "iscritti.ods";
        QTest::newRow("upper case") << "ISCRITTI.ODS";
    }
    void cartellaOds()
    {
        QFETCH(QString, nome);
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        fixture::prova(IDManCorrente);
        const QString riga = QStringLiteral(
            R"(<table:table-row><table:table-cell office:value-type="float" office:value="%1"/>)"
            R"(<table:table-cell office:value-type="string"><text:p>%2</text:p></table:table-cell></table:table-row>)");
        const QString file = ScriviOds(env.percorso(nome), riga.arg(3).arg("Rossi") + riga.arg(4).arg("Verdi"));
        frmImportazioneIscrizioniExcel f;
        compila(&f, "1", "2", {{"txtNum", "1"}, {"txtCog", "2"}});
        scelte({file});
        pulsante(&f, "cmdImporta")->click();
        QCOMPARE(env.messaggi.ultimo().testo, "Importazione Completata");
        QCOMPARE(env.messaggi.boxes.size(), 1);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Equipaggi WHERE (Num=3 AND Cog='Rossi') OR (Num=4 AND Cog='Verdi')"), 2);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Rilevamenti"), 2);
    }

    // A number already registered stops the checks with its message; the window is ready again.
    void fermoSuiNumeri()
    {
        AmbienteTest env;
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        fixture::equipaggio(IDManCorrente, {{"Num", 2}});
        frmImportazioneIscrizioniExcel f;
        compila(&f, "1", "2", {{"txtNum", "1"}});
        scelte({ScriviCartella(env.percorso("iscritti.xls"), {{1}, {2}})});
        pulsante(&f, "cmdImporta")->click();
        QCOMPARE(env.messaggi.ultimo().testo, "L'Equipaggio n.2 è Già Iscritto");
        QCOMPARE(env.messaggi.ultimo().titolo, "Impossibile Importare");
        QCOMPARE(env.messaggi.ultimo().icona, Icona::Esclamazione);
        QVERIFY(pronta(&f));
        QCOMPARE(fixture::conta("SELECT count(*) FROM Equipaggi"), 1);
    }
};

TARVO_TEST_MAIN(TestFinestraImportazione)
#include "tst_finestra_importazione.moc"
