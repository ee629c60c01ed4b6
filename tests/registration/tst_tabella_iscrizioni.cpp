/*
 * Tests the editable registration table at two levels: its grid model with the cell and row rules,
 * and the whole window driven by keys, clicks and the mouse wheel. A value first lands in the
 * model's pending row and reaches the database only when that row is written, so the tests compare
 * the grid, the stored record and the recorded message boxes separately. The model tests go
 * through Tabella, the window tests mostly through Finestra. A test first creates its environment,
 * then the event and its crews, and only then the table; a window also needs the current event set
 * before it is built.
 */
#include "platform/orologio.h"
#include "registration/equipaggi.h"
#include "registration/frmIscrizioni.h"
#include "registration/griglia_modifica.h"
#include "registration/tabella_iscrizioni.h"
#include "shell/database.h"
#include "shell/db.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/costruttore.h"
#include "support/rotella.h"

#include <QAbstractButton>
#include <QFile>
#include <QHeaderView>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>

namespace {

// A grid model of the registration table over the main connection, as the window sets it up.
struct Tabella {
    // The rules and both checks are attached before the source is set, so they are in place when
    // the first rows arrive. The query binds the event's id, so crews of other events don't appear
    // as rows even when a test creates some.
    explicit Tabella(qint32 idMan) : modello(Conn(), ColonneIscrizioni(), true)
    {
        ApplicaRegoleIscrizione(modello, idMan, Conn());
        // The lambda keeps `this`, so a Tabella must stay where it was built: a copy or a move
        // would leave the check reading the old object's model. It takes the number and the crew's
        // id from the row itself, and passes only Accettata; Rifiutata and TornaAlNumero both make
        // the write fail.
        modello.controllaCella = [this, idMan](int r, const QString &campo, const QVariant &v) {
            return ControllaCellaIscrizione(campo, v, modello.valore(r, QStringLiteral("Num")),
                                            modello.valore(r, QStringLiteral("IDEqu")).toInt(),
                                            idMan) == EsitoCella::Accettata;
        };
        // The row's values come by reference because the check may change them before they are
        // written, for instance filling in the group worked out from the year.
        modello.controllaRiga = [idMan](int, QVariantMap &v) { return ControllaRigaIscrizione(v, idMan); };
        modello.impostaSorgente(QStringLiteral("Equipaggi"),
                                QStringLiteral("SELECT * FROM Equipaggi WHERE IDMan_FK=?"), {idMan},
                                QStringLiteral("Num"));
    }
    // Finds the column by field name, so the tests don't depend on column order. False means the
    // cell was refused; true means the value is held in the row, not yet stored, until
    // scriviRiga() succeeds.
    bool scrivi(int riga, const char *campo, const QVariant &v)
    {
        return modello.setData(modello.index(riga, modello.colonnaDi(QLatin1String(campo))), v);
    }
    ModelloGriglia modello;
};

// Flattens the boxes, in the order they were shown, to "title|text", so one comparison covers how
// many there were, their order and their wording. An empty list means the user was told nothing.
QStringList testi(const RegistroMessaggi &m)
{
    QStringList t;
    for (const Box &b : m.boxes) t << b.titolo + QLatin1Char('|') + b.testo;
    return t;
}

// Reads the stored value, not the one the grid holds. A column name cannot be bound as a
// parameter, so it is put into the SQL text, in brackets so that a keyword also works as a name;
// pass only literal field names.
QVariant campo(qint32 idEqu, const char *c)
{
    return db::valore(QStringLiteral("SELECT [%1] FROM Equipaggi WHERE IDEqu=?").arg(QLatin1String(c)), {idEqu});
}

// The table open at its opening size and active, so keys go where a user's would.
struct Finestra {
    // The order of these three members matters: they are initialised as declared, the grid being
    // looked up inside the window and the model taken from the grid.
    frmIscrizioni f;
    GrigliaModifica *grIS;
    ModelloGriglia *m;
    Finestra() : grIS(f.findChild<GrigliaModifica *>("grIS")), m(grIS->modello())
    {
        f.show();
        QApplication::setActiveWindow(&f);
        // Only a warning: QVERIFY here would return from the constructor alone, and the test would
        // carry on regardless.
        if (!QTest::qWaitForWindowActive(&f)) qWarning("window not active");
    }
    // The widget a user's key would reach: the open cell editor if there is one, otherwise
    // whatever has the focus. The grid stands in when nothing has it, since a simulated key needs
    // a target.
    QWidget *fuoco() const { return QApplication::focusWidget() ? QApplication::focusWidget() : grIS; }
    QModelIndex indice(int riga, const QString &campo) const { return m->index(riga, m->colonnaDi(campo)); }
    // A date cell opened as a user does (a click, then F2) with its text selected: the editor, or
    // nullptr.
    QLineEdit *apriData(int riga, const QString &campo) const
    {
        const QModelIndex cella = indice(riga, campo);
        // Scrolled into view first, because the click goes to the centre of the cell's rectangle
        // and would miss the viewport for a cell outside it.
        grIS->scrollTo(cella);
        QTest::mouseClick(grIS->viewport(), Qt::LeftButton, {}, grIS->visualRect(cella).center());
        // Sent to whatever has the focus after the click, the grid or an editor the click has
        // already opened, so both ways end in the same state.
        QTest::keyClick(fuoco(), Qt::Key_F2);
        auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        // With everything selected, the first character typed replaces the stored date instead of
        // being mixed into it.
        if (e) QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        return e;
    }
};

} // namespace

// Qt Test runs each private slot as a test; one with a matching _data slot runs once for every row
// added there. The test functions build their own environment, so no crew or message passes from
// one to the next.
class TestTabellaIscrizioni : public QObject {
    Q_OBJECT
private slots:
    // "valore" is what is being written into the field "campo"; "numero" is the number the row
    // already holds. The expected messages are compared in order, so a case with two boxes also
    // fixes which comes first.
    void controlloCella_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<QVariant>("numero");
        QTest::addColumn<int>("esito");
        QTest::addColumn<QStringList>("messaggi");
        const QStringList nessuno;
        const QString senzaNumero = QStringLiteral("Attenzione|Numero Non Valido o Non Inserito");
        const QString dataErrata = QStringLiteral("Attenzione !|Data NON Valida");
        const QString annoErrato = QStringLiteral("Attenzione !|Anno NON Valido");
        // The results travel as int, which QFETCH can read without the enum being registered as a
        // metatype.
        const int ok = int(EsitoCella::Accettata), no = int(EsitoCella::Rifiutata);
        // The upper limit for the year moves with the clock, so it is worked out from Oggi() and
        // not written as a constant. If that gave 2024, 2014 would pass and 2015 would be refused.
        const int anno = Oggi().year();
        QTest::newRow("surname before the number") << "Cog" << QVariant("ROSSI") << QVariant() << no << QStringList{senzaNumero};
        QTest::newRow("number 0") << "Num" << QVariant(0) << QVariant() << no << QStringList{senzaNumero};
        QTest::newRow("number emptied") << "Num" << QVariant() << QVariant(4) << no << QStringList{senzaNumero};
        QTest::newRow("surname with a number") << "Cog" << QVariant("ROSSI") << QVariant(4) << ok << nessuno;
        QTest::newRow("31/02 with a number") << "DatNas" << QVariant("31/02/2020") << QVariant(4) << no << QStringList{dataErrata};
        // A bad date doesn't stop the number check: both faults are reported, the date first.
        QTest::newRow("31/02 without a number: two boxes") << "ScaPat" << QVariant("31/02/2020") << QVariant()
                                                           << no << QStringList{dataErrata, senzaNumero};
        QTest::newRow("date emptied") << "ScaPol" << QVariant() << QVariant(4) << ok << nessuno;
        // 1850 and 1849 stand on either side of the lowest year accepted, so the limit itself is
        // allowed.
        QTest::newRow("year 1850") << "Ann" << QVariant(1850) << QVariant(4) << ok << nessuno;
        QTest::newRow("year 1849") << "Ann" << QVariant(1849) << QVariant(4) << no << QStringList{annoErrato};
        QTest::newRow("year minus 10") << "Ann" << QVariant(anno - 10) << QVariant(4) << ok << nessuno;
        QTest::newRow("year minus 9") << "Ann" << QVariant(anno - 9) << QVariant(4) << no << QStringList{annoErrato};
        QTest::newRow("year emptied") << "Ann" << QVariant() << QVariant(4) << ok << nessuno;
        // Numbers are unique within one event only: 7 is held by a crew of another event and is
        // still free here, while 5 is taken.
        QTest::newRow("number of another event") << "Num" << QVariant(7) << QVariant() << ok << nessuno;
        // A taken number has a result of its own, apart from a plain refusal, though Tabella
        // treats both as a failed write.
        QTest::newRow("number taken") << "Num" << QVariant(5) << QVariant() << int(EsitoCella::TornaAlNumero)
                                      << QStringList{QStringLiteral("Attenzione|Numero già Assegnato")};
    }
    void controlloCella()
    {
        AmbienteTest env;
        QFETCH(QString, campo);
        QFETCH(QVariant, valore);
        QFETCH(QVariant, numero);
        QFETCH(int, esito);
        QFETCH(QStringList, messaggi);
        const qint32 idMan = fixture::manifestazione();
        fixture::equipaggio(idMan, {{"Num", 5}});
        fixture::equipaggio(fixture::manifestazione(), {{"Num", 7}});
        // The crew id 0 stands for a row that is no stored crew, so the stored number 5 belongs to
        // somebody else. numeroProprio() covers a row that has an id.
        QCOMPARE(int(ControllaCellaIscrizione(campo, valore, numero, 0, idMan)), esito);
        QCOMPARE(testi(env.messaggi), messaggi);
    }

    // A crew typing its own stored number again passes, even after the cell held another one.
    void numeroProprio()
    {
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione();
        const qint32 id = fixture::equipaggio(idMan, {{"Num", 5}});
        fixture::equipaggio(idMan, {{"Num", 6}});
        Tabella t(idMan);
        // 8 is free, 5 is the crew's own and 6 belongs to the other crew. While the cell holds 8
        // the database still has 5 for this crew, so a check that ignored the row's id would find
        // 5 taken and refuse the way back.
        QVERIFY(t.scrivi(0, "Num", 8));
        QVERIFY(t.scrivi(0, "Num", 5));
        QVERIFY(!t.scrivi(0, "Num", 6));
        QVERIFY(t.modello.scriviRiga(0));
        QCOMPARE(campo(id, "Num").toInt(), 5);
    }

    // The ranges used are Veteran 1905-1918 and Vintage 1919-1930: with automatic groups 1925
    // falls in the second, while 1960 falls in neither and gives group 0. The last two cases show
    // that the row check judges years and dates itself, without a cell check having run before it.
    void controlloRiga_data()
    {
        QTest::addColumn<bool>("ragAuto");
        QTest::addColumn<QVariantMap>("valori");
        QTest::addColumn<bool>("accettata");
        QTest::addColumn<QString>("gruppo"); // the name of the group expected, "" for 0
        QTest::addColumn<int>("squadra");
        QTest::newRow("no number") << false << QVariantMap{{"Cog", "X"}} << false << "" << 0;
        QTest::newRow("empty group and team become 0") << false << QVariantMap{{"Num", 3}, {"IDGru_FK", ""}} << true << "" << 0;
        QTest::newRow("auto: year in a range") << true << QVariantMap{{"Num", 3}, {"Ann", 1925}} << true << "Vintage" << 0;
        QTest::newRow("auto: year in no range") << true << QVariantMap{{"Num", 3}, {"Ann", 1960}} << true << "" << 0;
        QTest::newRow("auto: no year") << true << QVariantMap{{"Num", 3}} << true << "" << 0;
        QTest::newRow("copied year out of range") << false << QVariantMap{{"Num", 3}, {"Ann", 1700}} << false << "" << 0;
        QTest::newRow("copied date not a day") << false << QVariantMap{{"Num", 3}, {"ScaPat", "31/02/2020"}} << false << "" << 0;
    }
    void controlloRiga()
    {
        AmbienteTest env;
        QFETCH(bool, ragAuto);
        QFETCH(QVariantMap, valori);
        QFETCH(bool, accettata);
        QFETCH(QString, gruppo);
        QFETCH(int, squadra);
        const qint32 idMan = fixture::manifestazione({{"RagAuto", ragAuto}});
        // The data rows name the group because they are built before the database has any; its id
        // is known only here, so the name is turned into the id through this map.
        QMap<QString, qint32> gruppi;
        for (auto [nome, da, a] : {std::tuple{"Veteran", 1905, 1918}, {"Vintage", 1919, 1930}})
            gruppi.insert(QLatin1String(nome), fixture::raggruppamento(idMan, QLatin1String(nome), 1, da, a));
        // The call may change `valori`, and the comparisons below read the changed map. A refusal
        // must come with a message and an acceptance with none, which is why the next line
        // compares the empty box list with the same flag.
        QCOMPARE(ControllaRigaIscrizione(valori, idMan), accettata);
        QCOMPARE(env.messaggi.boxes.isEmpty(), accettata);
        // After a refusal the row is not going to be written, so its group and team are not
        // compared.
        if (!accettata) return;
        QCOMPARE(valori.value("IDGru_FK").toInt(), gruppo.isEmpty() ? 0 : gruppi.value(gruppo));
        QCOMPARE(valori.value("IDSqu_FK").toInt(), squadra);
    }

    // The bottom row becomes a crew of the current event with one empty timing record per test,
    // written only when its row check passes.
    void nuovoEquipaggio_data()
    {
        QTest::addColumn<int>("prove");
        QTest::newRow("three tests") << 3;
        QTest::newRow("no tests") << 0;
    }
    void nuovoEquipaggio()
    {
        AmbienteTest env;
        QFETCH(int, prove);
        const qint32 idMan = fixture::manifestazione();
        for (int i = 0; i < prove; ++i) fixture::prova(idMan);
        Tabella t(idMan);
        // With no crews the model still has one row, the empty bottom one. The refused surname
        // must not start a crew, so the count stays 1; the accepted number turns that row into a
        // crew and adds a new bottom row, making 2.
        QCOMPARE(t.modello.rowCount(), 1);
        QVERIFY(!t.scrivi(0, "Cog", "ROSSI"));
        QCOMPARE(t.modello.rowCount(), 1);
        QVERIFY(t.scrivi(0, "Num", 12));
        QCOMPARE(t.modello.rowCount(), 2);
        QVERIFY(t.scrivi(0, "Cog", "ROSSI"));
        // An untouched date mask counts as an empty date: the cell accepts it and the field is
        // stored as null, as checked below.
        QVERIFY(t.scrivi(0, "DatNas", "__/__/____"));
        QVERIFY(t.modello.scriviRiga(0));
        // The id is read back from the row after the write, which gives the new crew its key; the
        // queries below depend on it.
        const qint32 id = t.modello.valore(0, "IDEqu").toInt();
        QVERIFY(id > 0);
        QCOMPARE(campo(id, "IDMan_FK").toInt(), idMan);
        QCOMPARE(campo(id, "Cog").toString(), QStringLiteral("ROSSI"));
        QVERIFY(campo(id, "DatNas").isNull());
        QCOMPARE(campo(id, "IDGru_FK").toInt(), 0);
        // One timing record per test of the event, with both times empty: 3 for three tests and 0
        // for an event without any.
        QCOMPARE(fixture::conta("SELECT count(*) FROM Rilevamenti WHERE IDEqu_FK=? AND TPar='' AND TArr=''", {id}),
                 prove);
    }

    void rigaSenzaNumeroNonScritta()
    {
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione();
        const qint32 id = fixture::equipaggio(idMan, {{"Num", 4}, {"Ann", 1960}});
        Tabella t(idMan);
        // impostaValore() puts the value in without the cell check, which would refuse an empty
        // number. That is how the row reaches scriviRiga() without one and the row check is the
        // one that answers.
        t.modello.impostaValore(0, "Num", QVariant());
        QVERIFY(!t.modello.scriviRiga(0));
        QCOMPARE(env.messaggi.ultimo().testo, QStringLiteral("Inserire il Numero dell'Equipaggio"));
        QCOMPARE(campo(id, "Num").toInt(), 4);
        // Emptied number and year cells are stored as no value, not as empty text.
        QVERIFY(t.scrivi(0, "Num", "9"));
        // An empty text and an empty value are different things to the database; the year must
        // come back as null, or it would be stored as text.
        QVERIFY(t.scrivi(0, "Ann", ""));
        QVERIFY(t.modello.scriviRiga(0));
        QCOMPARE(campo(id, "Num").toInt(), 9);
        QVERIFY(campo(id, "Ann").isNull());
    }

    // A text the field cannot hold is the grid's data error, not a stored value.
    void erroriDati()
    {
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione();
        fixture::equipaggio(idMan, {{"Num", 4}});
        Tabella t(idMan);
        // Each of the four refusals must emit the signal once: a number of four digits, a year
        // with a letter in it, a text of 21 characters and a group id that doesn't exist. None of
        // them may leave the row pending.
        QSignalSpy errori(&t.modello, &ModelloGriglia::erroreDati);
        QVERIFY(!t.scrivi(0, "Num", "1234"));
        QVERIFY(!t.scrivi(0, "Ann", "19a0"));
        QVERIFY(!t.scrivi(0, "Tar", QString(21, QLatin1Char('X'))));
        QVERIFY(!t.scrivi(0, "IDGru_FK", 99));
        QCOMPARE(errori.size(), 4);
        QVERIFY(!t.modello.inSospeso(0));
    }

    void eliminaEOrdina()
    {
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione();
        fixture::prova(idMan);
        const qint32 g1 = fixture::raggruppamento(idMan, "A", 1, 1900, 1950);
        const qint32 g2 = fixture::raggruppamento(idMan, "B", 1, 1951, 1990);
        const qint32 primo = fixture::equipaggio(idMan, {{"Num", 1}, {"IDGru_FK", g2}});
        fixture::equipaggio(idMan, {{"Num", 2}, {"IDGru_FK", g1}});
        fixture::inserisci("Incassi", {{"IDEqu_FK", primo}, {"IDPre_FK", 1}, {"Qta", 1}});
        Tabella t(idMan);
        // With the list attached the cell displays the group's name while the row goes on holding
        // its id. Column 4 is the group column in the calls below.
        t.modello.impostaElenco("IDGru_FK", VociGruppiIscrizione(idMan));
        QCOMPARE(t.modello.data(t.modello.index(0, 4)).toString(), QStringLiteral("B"));
        // Sorting goes by the displayed name: group A comes before B, so crew 2 moves to row 0.
        // The same order is expected after the descending call, and the deletion relies on it: row
        // 1 must be crew 1.
        t.modello.sort(4);
        QCOMPARE(t.modello.valore(0, "Num").toInt(), 2);
        t.modello.sort(4, Qt::DescendingOrder);
        QCOMPARE(t.modello.valore(0, "Num").toInt(), 2);
        // The model deletes at once, with no scriviRiga() needed, and the crew's timing records go
        // with it. eliminazioneChiede() covers the question that the window puts before a
        // deletion.
        t.modello.eliminaRiga(1);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Equipaggi WHERE IDEqu=?", {primo}), 0);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Rilevamenti WHERE IDEqu_FK=?", {primo}), 0);
        QCOMPARE(t.modello.righeDati(), 1);
    }

    void copiaDaArchivio()
    {
        AmbienteTest env;
        const qint32 vecchia = fixture::manifestazione();
        // Each value shows one rule of the copy: lower-case names and sex become capitals, the
        // telephone and "abc1" keep their form, "1/2/2030" is padded to "01/02/2030". The number,
        // the note and Esc must not come across, and the null CogNav must not wipe out the one
        // already typed.
        const qint32 archivio = fixture::equipaggio(
            vecchia, {{"Num", 77}, {"Cog", "rossi"}, {"Nom", "mario"}, {"Ses", "m"}, {"Tel", "012 abc"},
                      {"ScaPat", "1/2/2030"}, {"Ann", 1961}, {"Omo", "abc1"}, {"Esc", 1}, {"CogNav", QVariant()}});
        // The fixture builder leaves the keyword column alone; the crew store quotes it.
        AggiornaEquipaggio(archivio, {{"Not", "vecchia nota"}});
        const qint32 idMan = fixture::manifestazione();
        AggiornaEquipaggio(fixture::equipaggio(idMan, {{"Num", 3}, {"CogNav", "bianchi"}}), {{"Not", "nota"}});
        Tabella t(idMan);
        // The result is the row that received the copy: 0 for the existing crew here, 1 for the
        // bottom row further down.
        QCOMPARE(CopiaDaArchivio(t.modello, 0, archivio), 0);
        QCOMPARE(t.modello.valore(0, "Cog").toString(), QStringLiteral("ROSSI"));
        QCOMPARE(t.modello.valore(0, "Ses").toString(), QStringLiteral("M"));
        QCOMPARE(t.modello.valore(0, "Tel").toString(), QStringLiteral("012 abc"));
        QCOMPARE(t.modello.valore(0, "Omo").toString(), QStringLiteral("abc1"));
        QCOMPARE(t.modello.valore(0, "ScaPat").toString(), QStringLiteral("01/02/2030"));
        QCOMPARE(t.modello.valore(0, "Num").toInt(), 3);
        QCOMPARE(t.modello.valore(0, "Not").toString(), QStringLiteral("nota"));
        QCOMPARE(t.modello.valore(0, "CogNav").toString(), QStringLiteral("bianchi"));
        QCOMPARE(t.modello.valore(0, "Esc").toInt(), 0);

        // Into the bottom row: a new crew of this event whose number is still to be typed.
        QCOMPARE(CopiaDaArchivio(t.modello, 1, archivio), 1);
        QCOMPARE(t.modello.valore(1, "IDMan_FK").toInt(), idMan);
        // The copy brings no number, so the row check refuses the new crew until one is typed.
        QVERIFY(!t.modello.scriviRiga(1));
        QVERIFY(t.scrivi(1, "Num", 4));
        QVERIFY(t.modello.scriviRiga(1));
        // Row 0 also shows ROSSI, but that copy was never written, so the query finds the new crew
        // alone.
        QCOMPARE(fixture::conta("SELECT count(*) FROM Equipaggi WHERE IDMan_FK=? AND Cog='ROSSI'", {idMan}), 1);
    }

    // The offered values come from the crews of other events too. Null and empty ones are left
    // out: "Clu" offers just "Club Vecchio", and "Mar", whose only other value is empty, offers an
    // empty list.
    void valoriPrecedenti()
    {
        AmbienteTest env;
        fixture::equipaggio(fixture::manifestazione(), {{"Clu", "Club Vecchio"}, {"Mar", ""}});
        const qint32 idMan = fixture::manifestazione();
        fixture::equipaggio(idMan, {{"Clu", QVariant()}});
        Tabella t(idMan);
        AggiornaElenchiColonne(t.modello);
        const int club = t.modello.colonnaDi("Clu");
        QCOMPARE(t.modello.data(t.modello.index(0, club), ModelloGriglia::RuoloValoriLiberi).toStringList(),
                 QStringList{"Club Vecchio"});
        QVERIFY(t.modello.data(t.modello.index(0, t.modello.colonnaDi("Mar")), ModelloGriglia::RuoloValoriLiberi)
                    .toStringList()
                    .isEmpty());
        // An invalid value differs from an empty list: it marks a column that offers no earlier
        // values at all.
        QVERIFY(!t.modello.data(t.modello.index(0, t.modello.colonnaDi("Tel")), ModelloGriglia::RuoloValoriLiberi)
                     .isValid());
    }

    // At the size it opens, the table shows rows of text height: a long entry list is read
    // many crews at a time.
    void righeDiAltezzaNormale()
    {
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione();
        for (int n = 1; n <= 40; ++n) fixture::equipaggio(idMan, {{"Num", n}});
        ImpostaManifestazioneCorrente(idMan);
        Finestra w;
        // The 8 pixels are the room allowed around one line of text.
        QVERIFY2(w.grIS->rowHeight(0) <= w.grIS->fontMetrics().height() + 8,
                 qPrintable(QString::number(w.grIS->rowHeight(0))));
        // Rows count from 0, so at least 21 must start within the viewport. rowAt() gives -1 below
        // the last row, so there have to be more crews than fit; otherwise the check would fail on
        // tall and short rows alike.
        QVERIFY(w.grIS->rowAt(w.grIS->viewport()->height() - 1) >= 20);
    }

    // Crossing the empty bottom row, by the arrows or by the cursor, without typing starts no
    // crew and says nothing; from a drop-down cell the arrows move between rows and leave the
    // cell's value alone.
    void fondoAttraversato_data()
    {
        // One field for each kind of cell, since each opens a different editor that could handle
        // the arrows, or write on leaving, in its own way.
        QTest::addColumn<QString>("campo");
        QTest::newRow("earlier values") << "Cog";
        QTest::newRow("group list") << "IDGru_FK";
        QTest::newRow("fixed list") << "Ses";
        QTest::newRow("number") << "Num";
        QTest::newRow("date") << "DatNas";
        QTest::newRow("free text") << "Tel";
    }
    void fondoAttraversato()
    {
        QFETCH(QString, campo);
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione();
        fixture::prova(idMan);
        const qint32 g = fixture::raggruppamento(idMan, "Vintage", 1, 1919, 1930);
        // A surname longer than the column takes (an older import): crossing it must not cut it.
        QVariantMap valori{{"Cog", QString(60, QLatin1Char('R'))}, {"IDGru_FK", g}, {"Ses", "M"}, {"DatNas", "01/02/1960"}, {"Tel", "0123"}};
        for (int n : {1, 2}) {
            valori.insert("Num", n);
            fixture::equipaggio(idMan, valori);
        }
        ImpostaManifestazioneCorrente(idMan);
        Finestra w;
        const QVariant prima = w.m->valore(0, campo);
        w.grIS->setFocus();
        // Going to row 1 first makes the step to row 0 a real change of cell, which is what opens
        // the editor there. The wait below is for that editor to take the focus.
        w.grIS->setCurrentIndex(w.indice(1, campo));
        w.grIS->setCurrentIndex(w.indice(0, campo));
        QTRY_VERIFY(w.grIS->viewport()->isAncestorOf(QApplication::focusWidget()));
        // The path is row 0, 1, 2, 1, 0. Row 2 is the empty bottom row, so it is entered from
        // above and left again without typing. Each key goes to the focused editor, which must
        // hand it on to the grid.
        for (auto [tasto, riga] : {std::pair{Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Up, 1}, {Qt::Key_Up, 0}}) {
            QTest::keyClick(w.fuoco(), tasto);
            QCOMPARE(w.grIS->currentIndex(), w.indice(riga, campo));
        }
        // The cursor alone, as a click would move it.
        w.grIS->setCurrentIndex(w.indice(2, campo));
        w.grIS->setCurrentIndex(w.indice(1, campo));
        QCOMPARE(testi(env.messaggi), QStringList());
        // Two crews and the bottom row; a fourth row would mean that crossing had started a crew.
        // The two timing records below, one test for two crews, would likewise become three if it
        // had been written.
        QCOMPARE(w.m->rowCount(), 3);
        QVERIFY(!w.m->inSospeso(0) && !w.m->inSospeso(1));
        QCOMPARE(w.m->valore(0, campo), prima);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Equipaggi WHERE IDMan_FK=?", {idMan}), 2);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Rilevamenti"), 2);
    }

    // A row deleted in the grid takes the crew and its times: the registration form's question
    // comes first, and No keeps them.
    void eliminazioneChiede()
    {
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione();
        fixture::prova(idMan);
        const qint32 id = fixture::equipaggio(idMan, {{"Num", 1}});
        fixture::equipaggio(idMan, {{"Num", 2}});
        ImpostaManifestazioneCorrente(idMan);
        Finestra w;
        w.grIS->setFocus();
        w.grIS->selectRow(0);
        // Every current cell opens its editor; the user leaves it first.
        if (w.fuoco() != w.grIS) QTest::keyClick(w.fuoco(), Qt::Key_Escape);
        QCOMPARE(w.fuoco(), w.grIS);
        QTest::keyClick(w.grIS, Qt::Key_Delete);
        // No answer has been set yet, so the box is answered No, and the crew with its one timing
        // record must still be there.
        QCOMPARE(testi(env.messaggi),
                 QStringList{"Eliminare l'Equipaggio ?|Eliminando l'Equipaggio Verranno Cancellati Anche\n"
                             "Tutti i Relativi Rilevamenti Registrati.\nConfermare l'Eliminazione ?"});
        QCOMPARE(env.messaggi.ultimo().icona, Icona::Domanda);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Rilevamenti WHERE IDEqu_FK=?", {id}), 1);
        QCOMPARE(w.m->righeDati(), 2);
        // The answer has to be set before the key is sent, because the box is asked and answered
        // inside that call.
        env.messaggi.rispondi(Risposta::Si);
        QTest::keyClick(w.grIS, Qt::Key_Delete);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Equipaggi WHERE IDEqu=?", {id}), 0);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Rilevamenti WHERE IDEqu_FK=?", {id}), 0);
        QCOMPARE(w.m->righeDati(), 1);
    }

    // A whole selection (Ctrl+A, or a click on the grid's corner) then Delete asks about the six
    // crews by their number: No keeps them and their times, Yes takes them all.
    void selezioneInteraChiedeIlNumero_data()
    {
        QTest::addColumn<bool>("angolo");
        QTest::newRow("Ctrl+A") << false;
        QTest::newRow("corner") << true;
    }
    void selezioneInteraChiedeIlNumero()
    {
        QFETCH(bool, angolo);
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione();
        for (int i = 0; i < 3; ++i) fixture::prova(idMan);
        for (int i = 1; i <= 6; ++i) fixture::equipaggio(idMan, {{"Num", i}});
        ImpostaManifestazioneCorrente(idMan);
        Finestra w;
        // An open editor is left first, or Ctrl+A would select its text and not the rows. A
        // QVERIFY that fails in here returns from the lambda only, so no Delete is sent.
        const auto seleziona = [&] {
            if (w.fuoco() != w.grIS) QTest::keyClick(w.fuoco(), Qt::Key_Escape);
            if (angolo) {
                // The corner button has no name to look it up by; it is found as a button among
                // the table view's children.
                auto *c = w.grIS->findChild<QAbstractButton *>();
                QVERIFY(c && c->isVisible());
                QTest::mouseClick(c, Qt::LeftButton);
            } else {
                QTest::keyClick(w.grIS, Qt::Key_A, Qt::ControlModifier);
            }
            QTest::keyClick(w.grIS, Qt::Key_Delete);
        };
        seleziona();
        // The selection takes in the empty bottom row as well, but the question counts the crews
        // alone: 6, not 7. Their timing records are 6 x 3 = 18.
        QCOMPARE(testi(env.messaggi),
                 QStringList{"Eliminare 6 Equipaggi ?|Eliminando i 6 Equipaggi Selezionati Verranno Cancellati Anche\n"
                             "Tutti i Relativi Rilevamenti Registrati.\nConfermare l'Eliminazione ?"});
        QCOMPARE(env.messaggi.ultimo().predefinita, Risposta::No);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Equipaggi"), 6);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Rilevamenti"), 18);
        env.messaggi.rispondi(Risposta::Si);
        seleziona();
        QCOMPARE(fixture::conta("SELECT count(*) FROM Equipaggi"), 0);
        QCOMPARE(fixture::conta("SELECT count(*) FROM Rilevamenti"), 0);
    }

    // A date typed with a place left blank ("1/05/1960": one digit of the day, then the
    // separator) is no date: whichever way the cell is left, the stored date stays and the user
    // is told. Driven by keys and clicks as a user edits the table.
    void dataParziale_data()
    {
        // The four ways out of the cell: the Down arrow, Enter, Tab, and a click on a cell of the
        // other row.
        QTest::addColumn<QString>("uscita");
        for (const char *u : {"Giu", "Invio", "Tab", "clic"}) QTest::newRow(u) << QString::fromLatin1(u);
    }
    void dataParziale()
    {
        QFETCH(QString, uscita);
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione();
        fixture::prova(idMan);
        const qint32 id = fixture::equipaggio(idMan, {{"Num", 1}, {"DatNas", "01/01/1960"}});
        fixture::equipaggio(idMan, {{"Num", 2}});
        ImpostaManifestazioneCorrente(idMan);
        Finestra w;
        QLineEdit *e = w.apriData(0, QStringLiteral("DatNas"));
        QVERIFY(e);
        // The separator typed after one digit moves the input on to the month and leaves the day's
        // second place blank, which the mask shows as "1_".
        QTest::keyClicks(e, "1/05/1960");
        QCOMPARE(e->displayText(), QStringLiteral("1_/05/1960"));
        if (uscita == QLatin1String("Giu")) QTest::keyClick(e, Qt::Key_Down);
        else if (uscita == QLatin1String("Invio")) QTest::keyClick(e, Qt::Key_Return);
        else if (uscita == QLatin1String("Tab")) QTest::keyClick(e, Qt::Key_Tab);
        else {
            const QModelIndex altra = w.indice(1, QStringLiteral("Cog"));
            QTest::mouseClick(w.grIS->viewport(), Qt::LeftButton, {}, w.grIS->visualRect(altra).center());
        }
        QCoreApplication::processEvents();
        // Some ways out can leave the cursor in the same row, which is then not written yet.
        // Writing it here makes the stored date a real test: a half date accepted by the cell
        // would reach the database now.
        w.grIS->scriviRigaCorrente();
        QCOMPARE(campo(id, "DatNas").toString(), QStringLiteral("01/01/1960"));
        QVERIFY2(testi(env.messaggi).join(QLatin1Char(';')).contains(QStringLiteral("Data NON Valida")),
                 qPrintable(testi(env.messaggi).join(QLatin1Char(';'))));
    }

    // End to end: a row is written when the grid's cursor leaves it; the layout survives the
    // window; with automatic groups the group cannot be edited.
    void finestra()
    {
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione({{"RagAuto", 1}});
        fixture::prova(idMan);
        const qint32 id = fixture::equipaggio(idMan, {{"Num", 1}});
        ImpostaManifestazioneCorrente(idMan);
        // The layout file must be absent at the start, or finding it after closing would prove
        // nothing.
        QVERIFY(!QFile::exists(frmIscrizioni::FileLayout()));
        {
            frmIscrizioni f;
            auto *grIS = f.findChild<GrigliaModifica *>("grIS");
            ModelloGriglia *m = grIS->modello();
            QVERIFY(grIS->isColumnHidden(0));
            QVERIFY(!(m->flags(m->index(0, m->colonnaDi("IDGru_FK"))) & Qt::ItemIsEditable));
            f.show();
            grIS->setCurrentIndex(m->index(0, m->colonnaDi("Cog")));
            QVERIFY(m->setData(grIS->currentIndex(), "VERDI"));
            // The surname is still only in the grid; "Cognome1" is what the fixture stored. Moving
            // the cursor to row 1 is what writes row 0.
            QCOMPARE(campo(id, "Cog").toString(), QStringLiteral("Cognome1"));
            grIS->setCurrentIndex(m->index(1, 1));
            QCOMPARE(campo(id, "Cog").toString(), QStringLiteral("VERDI"));
            // A new row left without a number comes back to its number cell.
            QVERIFY(m->setData(m->index(1, 1), 2));
            // The number is removed past the cell check, so leaving the row makes the row check
            // fail. The cursor then returns to column 1, the number; the comparison waits because
            // the return doesn't happen within the move itself.
            m->impostaValore(1, "Num", QVariant());
            grIS->setCurrentIndex(m->index(0, 2));
            QTRY_COMPARE(grIS->currentIndex(), m->index(1, 1));
            QCOMPARE(env.messaggi.ultimo().testo, QStringLiteral("Inserire il Numero dell'Equipaggio"));
            // An unusual width, so that finding it again in the second window can only come from
            // the saved layout. That window is never shown, so the layout has to be restored while
            // it is being built.
            grIS->horizontalHeader()->resizeSection(2, 333);
            f.reject();
        }
        QVERIFY(QFile::exists(frmIscrizioni::FileLayout()));
        QVERIFY(Conn().isOpen());
        frmIscrizioni f;
        QCOMPARE(f.findChild<GrigliaModifica *>("grIS")->horizontalHeader()->sectionSize(2), 333);
    }

    // A click on a drop-down cell opens its list's editor at once; the wheel and Page Up/Down that
    // follow go to the grid (it scrolls, its cursor moves) and choose nothing. Home/End over a list
    // that takes no typing, which would pick its first or last item, neither choose nor leave the
    // cell, then left with Enter. Judged by the database once the window has written its rows:
    // every crew as it was, nothing told. A list that takes typing keeps Home/End for its caret
    // (the keyboard sweep).
    void listaChiusaNonSceglie_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("gesto");
        for (const char *campo : {"Cog", "Mar", "IDSqu_FK", "Ses"})
            for (const char *gesto : {"rotella giu", "rotella su", "PagGiu", "PagSu", "Home", "Fine"}) {
                // "Cog" and "Mar" take typing, so Home and End belong to their caret and are
                // skipped. That leaves 2 x 4 + 2 x 6 = 20 cases.
                const bool listaDiTesto = qstrcmp(campo, "Cog") == 0 || qstrcmp(campo, "Mar") == 0;
                const bool riga = qstrcmp(gesto, "Home") == 0 || qstrcmp(gesto, "Fine") == 0;
                if (listaDiTesto && riga) continue;
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(campo, gesto)))
                    << QString::fromLatin1(campo) << QString::fromLatin1(gesto);
            }
    }
    void listaChiusaNonSceglie()
    {
        QFETCH(QString, campo);
        QFETCH(QString, gesto);
        AmbienteTest env;
        // Earlier values of another event, and two teams: a list with something else to pick.
        fixture::equipaggio(fixture::manifestazione(), {{"Num", 1}, {"Cog", "BIANCHI"}, {"Mar", "ALFA ROMEO"}});
        const qint32 idMan = fixture::manifestazione();
        fixture::prova(idMan);
        const qint32 uno = fixture::squadra(idMan, "Scuderia Uno");
        fixture::squadra(idMan, "Scuderia Due");
        // A snapshot of the event's crews in number order, taken before and after. It covers the
        // four fields under test for all 60 crews, so a value written to the wrong row shows up
        // too.
        const auto leggi = [&] {
            QStringList righe;
            QSqlQuery q = db::esegui(QStringLiteral("SELECT Num, Cog, Mar, IDSqu_FK, Ses FROM Equipaggi "
                                                    "WHERE IDMan_FK=? ORDER BY Num"), {idMan});
            while (q.next())
                righe << QStringLiteral("%1|%2|%3|%4|%5").arg(q.value(0).toString(), q.value(1).toString(),
                                                              q.value(2).toString(), q.value(3).toString(),
                                                              q.value(4).toString());
            return righe;
        };
        for (int n = 1; n <= 60; ++n)
            fixture::equipaggio(idMan, {{"Num", n}, {"Cog", QStringLiteral("ROSSI%1").arg(n)}, {"Mar", "FIAT"},
                                        {"IDSqu_FK", uno}, {"Ses", "M"}});
        const QStringList prima = leggi();
        ImpostaManifestazioneCorrente(idMan);
        {
            Finestra w;
            QScrollBar *barra = w.grIS->verticalScrollBar();
            QVERIFY(barra->maximum() > 0);
            // Upward gestures start halfway down; at the top there would be nothing left to scroll
            // and the check would fail for the wrong reason.
            if (gesto == QLatin1String("rotella su") || gesto == QLatin1String("PagSu")) barra->setValue(barra->maximum() / 2);
            const int riga = w.grIS->rowAt(w.grIS->viewport()->height() / 2);
            const QModelIndex cella = w.indice(riga, campo);
            w.grIS->scrollTo(cella);
            // Read after scrollTo(), which may itself move the view; the wheel's effect is
            // measured from here.
            const int scorrimento = barra->value();
            const QPoint punto = w.grIS->visualRect(cella).center();
            QTest::mouseClick(w.grIS->viewport(), Qt::LeftButton, {}, punto);
            QVERIFY(qobject_cast<QComboBox *>(w.fuoco()));
            if (gesto.startsWith(QLatin1String("rotella"))) {
                // The wheel turns over the very point of the open list, where a combo box would
                // normally take it and change its choice. -1 is downwards.
                Rotella(w.grIS->viewport(), punto, gesto.endsWith(QLatin1String("giu")) ? -1 : 1);
                QVERIFY2(gesto.endsWith(QLatin1String("giu")) ? barra->value() > scorrimento : barra->value() < scorrimento,
                         "the grid did not scroll");
            } else {
                const Qt::Key tasto = gesto == QLatin1String("PagGiu") ? Qt::Key_PageDown
                                      : gesto == QLatin1String("PagSu")  ? Qt::Key_PageUp
                                      : gesto == QLatin1String("Home")   ? Qt::Key_Home
                                                                         : Qt::Key_End;
                // Kept because the key may move the focus. For Home and End the same widget must
                // still be the cell's editor afterwards, and Enter is sent to it.
                QWidget *lista = w.fuoco();
                QTest::keyClick(lista, tasto);
                if (tasto == Qt::Key_Home || tasto == Qt::Key_End) {
                    QCOMPARE(w.grIS->currentIndex(), cella);
                    QCOMPARE(w.grIS->indexWidget(cella), lista);
                    QTest::keyClick(lista, Qt::Key_Return);
                } else {
                    QVERIFY2(w.grIS->currentIndex() != cella, "the cursor did not move");
                }
            }
            // Closing writes what is pending, so a choice made by mistake would be in the database
            // when it is read again below.
            w.f.reject();
        }
        QCOMPARE(leggi(), prima);
        QCOMPARE(testi(env.messaggi), QStringList());
    }

    // Another window taken up while a date is half typed ("1_/05/2031"), a program or a licence
    // shown beside the table, is not a leave: back in the table, the editor holds what was typed.
    // Nothing is written or told meanwhile; the stored date stays until the date is whole.
    void attivazionePersa()
    {
        AmbienteTest env;
        const qint32 idMan = fixture::manifestazione();
        fixture::prova(idMan);
        const qint32 id = fixture::equipaggio(idMan, {{"Num", 1}, {"ScaPat", "01/01/2030"}});
        ImpostaManifestazioneCorrente(idMan);
        Finestra w;
        const QModelIndex cella = w.indice(0, QStringLiteral("ScaPat"));
        QLineEdit *e = w.apriData(0, QStringLiteral("ScaPat"));
        QVERIFY(e);
        QTest::keyClicks(e, "1/05/2031");
        QCOMPARE(e->displayText(), QStringLiteral("1_/05/2031"));
        // A line edit with no parent is a window of its own, enough to take the activation away
        // from the table.
        QLineEdit altra;
        altra.setWindowTitle(QStringLiteral("Patente.pdf"));
        altra.show();
        QApplication::setActiveWindow(&altra);
        QVERIFY(QTest::qWaitForWindowActive(&altra));
        QApplication::setActiveWindow(&w.f);
        QVERIFY(QTest::qWaitForWindowActive(&w.f));
        QCoreApplication::processEvents();
        // Compares the pointers: an editor closed and opened again would be another object and
        // would have lost the half-typed date.
        QCOMPARE(qobject_cast<QLineEdit *>(w.grIS->indexWidget(cella)), e);
        QCOMPARE(e->displayText(), QStringLiteral("1_/05/2031"));
        QCOMPARE(testi(env.messaggi), QStringList());
        QCOMPARE(campo(id, "ScaPat").toString(), QStringLiteral("01/01/2030"));
        // The date finished where it was left, then the row left: the whole date is stored.
        e->setFocus();
        // Position 1 is the blank place after the "1", so typing 5 there completes the day as 15
        // and leaves the month and year alone.
        e->setCursorPosition(1);
        QTest::keyClick(e, Qt::Key_5);
        QCOMPARE(e->displayText(), QStringLiteral("15/05/2031"));
        QTest::keyClick(e, Qt::Key_Return);
        QVERIFY(w.grIS->scriviRigaCorrente());
        QCOMPARE(campo(id, "ScaPat").toString(), QStringLiteral("15/05/2031"));
        QCOMPARE(testi(env.messaggi), QStringList());
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the meta-object code that moc generates for
// it has to be included here, after the class.
TARVO_TEST_MAIN(TestTabellaIscrizioni)
#include "tst_tabella_iscrizioni.moc"
