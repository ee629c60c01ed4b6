/*
 * Tests the check of the crews' documents on three levels: the bare test for missing documents,
 * the validation of a single edited cell, and the form with its grid and printed sheet. The form
 * tests insert the crews first, then make the event current, and only then show the form and read
 * its grid. The printing test holds the grid and the printed sheet against one expected list of
 * numbers, so neither can change its selection or order alone.
 */
#include "../reports/registro_report.h"
#include "registration/frmVerifiche.h"
#include "registration/griglia_modifica.h"
#include "registration/verifiche.h"
#include "shell/database.h"
#include "shell/db.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/costruttore.h"

#include <QPushButton>

namespace {

// Every document field filled.
QVariantMap completo(int num, const QVariant &omo)
{
    return {{"Num", num},       {"Cog", "ROSSI"},  {"Tes", "T1"},  {"RilDa", "MCTC"}, {"Pat", "P1"},
            {"ScaPat", "01/01/2030"}, {"Mar", "FIAT"}, {"Mod", "500"}, {"Tar", "AB"}, {"Omo", omo},
            {"Com", "ACME"},    {"Pol", "X9"},     {"ScaPol", "01/01/2030"}};
}

// Follows the grid's own row order, so comparing the result with a list checks the sorting as well
// as the selection.
QList<int> numeri(const ModelloGriglia &m)
{
    QList<int> n;
    for (int r = 0; r < m.righeDati(); ++r) n << m.valore(r, "Num").toInt();
    return n;
}

} // namespace

class TestVerifiche : public QObject {
    Q_OBJECT
private slots:
    void incompleto_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<bool>("rosso");
        QTest::newRow("complete") << "Nom" << QVariant("X") << false;
        QTest::newRow("policy expiry missing") << "ScaPol" << QVariant() << true;
        QTest::newRow("company empty") << "Com" << QVariant("") << true;
        // An empty company counts as missing but a single space counts as filled: the value is not
        // trimmed before it is judged.
        QTest::newRow("company a blank") << "Com" << QVariant(" ") << false;
        QTest::newRow("homologation is no document") << "Omo" << QVariant() << false;
    }
    void incompleto()
    {
        QFETCH(QString, campo);
        QFETCH(QVariant, valore);
        QFETCH(bool, rosso);
        QVariantMap v = completo(1, "A");
        // insert() replaces a value that completo() has already set, so each row alters one field
        // of an otherwise full crew.
        v.insert(campo, valore);
        QCOMPARE(EquipaggioIncompleto(v), rosso);
    }

    void modi_data()
    {
        QTest::addColumn<bool>("tutti");
        QTest::addColumn<bool>("asi");
        QTest::addColumn<bool>("nonAsi");
        QTest::addColumn<QList<int>>("attesi");
        QTest::addColumn<QString>("didascalia");
        QTest::newRow("all") << true << false << false << QList<int>{1, 2, 3} << "Verifiche di Tutti gli Equipaggi";
        QTest::newRow("ASI") << false << true << false << QList<int>{1} << "Verifiche degli Equipaggi ASI";
        QTest::newRow("non-ASI") << false << false << true << QList<int>{2, 3} << "Verifiche degli Equipaggi NON ASI";
        // With all three flags set the ASI list still comes out, so VerificheModoASI takes
        // precedence over the other two.
        QTest::newRow("ASI wins") << true << true << true << QList<int>{1} << "Verifiche degli Equipaggi ASI";
    }
    // The grid and the printed sheet list the same crews; incomplete ones are drawn in red.
    void modi()
    {
        AmbienteTest env;
        QFETCH(bool, tutti);
        QFETCH(bool, asi);
        QFETCH(bool, nonAsi);
        QFETCH(QList<int>, attesi);
        QFETCH(QString, didascalia);
        const qint32 idMan = fixture::manifestazione({{"DatVer", "31/05/2024"}, {"Clu", "Club Test"}});
        fixture::equipaggio(idMan, completo(1, "ABC"));
        fixture::equipaggio(idMan, completo(3, QVariant()));
        // Crew 2 covers two cases: three spaces as homologation put it among the non-ASI, and the
        // removed Pol makes it the one crew drawn in red. It is inserted after crew 3, so the
        // expected order 2, 3 needs a sort.
        QVariantMap blanks = completo(2, "   ");
        blanks.remove("Pol");
        fixture::equipaggio(idMan, blanks);
        // Crew 4 would pass the ASI filter but belongs to another event, so no list may contain
        // it.
        fixture::equipaggio(fixture::manifestazione(), completo(4, "ABC"));
        ImpostaManifestazioneCorrente(idMan);

        RegistroReport report;
        frmVerifiche f;
        // The mode flags are set before show(), because the caption and the rows are read right
        // after it.
        f.VerificheModoTutti = tutti;
        f.VerificheModoASI = asi;
        f.VerificheModoNONASI = nonAsi;
        f.show();
        QCOMPARE(f.windowTitle(), didascalia);
        ModelloGriglia *m = f.findChild<GrigliaModifica *>("grIS")->modello();
        QCOMPARE(numeri(*m), attesi);
        for (int r = 0; r < m->righeDati(); ++r)
            QCOMPARE(m->index(r, 3).data(ModelloGriglia::RuoloEvidenziata).toBool(), m->valore(r, "Num") == 2);

        f.findChild<QPushButton *>("cmdStampa")->click();
        QCOMPARE(report.documenti.size(), 1);
        QStringList stampati;
        for (int n : attesi) stampati << QString::number(n);
        QCOMPARE(report.testiDi("txtNum"), stampati);
        QCOMPARE(report.testiDi("lblClub"), QStringList{"Club Test"});
        QCOMPARE(report.testiDi("lblData"), QStringList{"31/05/2024"});
        // The crew has no Nom, so the surname is followed by the joining space alone and that
        // space is kept.
        QCOMPARE(report.testiDi("txtCon").value(0), QStringLiteral("ROSSI "));
    }

    void controlloCella_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<bool>("accettata");
        QTest::newRow("licence expiry cleared") << "ScaPat" << QVariant() << false;
        QTest::newRow("31/02/2024") << "ScaPol" << QVariant("31/02/2024") << false;
        // 2024 is a leap year, so 29 February exists while the 31 February above does not: the
        // check goes by the calendar, not by the shape of the text.
        QTest::newRow("a real day") << "ScaPol" << QVariant("29/02/2024") << true;
        QTest::newRow("year out of range") << "Ann" << QVariant(1700) << false;
        QTest::newRow("text") << "Com" << QVariant("") << true;
    }
    void controlloCella()
    {
        AmbienteTest env;
        QFETCH(QString, campo);
        QFETCH(QVariant, valore);
        QFETCH(bool, accettata);
        QCOMPARE(ControllaCellaVerifiche(campo, valore), accettata);
        // A refusal comes with a message box and an acceptance with none, so one flag describes
        // both results.
        QCOMPARE(env.messaggi.boxes.isEmpty(), accettata);
    }

    // A completed row loses its colour once written; the number is not changed here.
    void completaRiga()
    {
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione();
        QVariantMap v = completo(1, "A");
        v.remove("ScaPol");
        const qint32 id = fixture::equipaggio(idMan, v);
        ImpostaManifestazioneCorrente(idMan);
        frmVerifiche f;
        f.show();
        ModelloGriglia *m = f.findChild<GrigliaModifica *>("grIS")->modello();
        QVERIFY(m->index(0, 0).data(ModelloGriglia::RuoloEvidenziata).toBool());
        QVERIFY(!(m->flags(m->index(0, m->colonnaDi("Num"))) & Qt::ItemIsEditable));
        QVERIFY(m->setData(m->index(0, m->colonnaDi("ScaPol")), "02/03/2031"));
        // The database is read after reject(), so leaving the form this way must keep the edited
        // date.
        f.reject();
        QCOMPARE(db::valore("SELECT ScaPol FROM Equipaggi WHERE IDEqu=?", {id}).toString(),
                 QStringLiteral("02/03/2031"));
        QVERIFY(Conn().isOpen());
    }
};

TARVO_TEST_MAIN(TestVerifiche)
#include "tst_verifiche.moc"
