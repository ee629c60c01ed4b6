// The whole keyboard on every kind of cell editor of every grid: each key, alone and with Shift,
// Ctrl and Alt, pressed through the real editor of the real grid between a few characters typed
// before and after it, the cell then left as a user leaves it (Enter, Tab, a click on another
// row). The database is read back after each key: no other cell changes, the edited cell holds
// only what was typed (and what was typed after the key, unless the key is one that leaves the
// cell), and a drop-down changes only through its opened list.

#include "offline/frmCorrezioneOffLine.h"
#include "offline/frmRicezioneOFFLINE.h"
#include "offline/griglia_staging.h"
#include "registration/frmIncassi.h"
#include "registration/frmIscrizioni.h"
#include "registration/frmIscrizioniRapido.h"
#include "registration/frmVerifiche.h"
#include "registration/griglia_modifica.h"
#include "shell/aiuti.h"
#include "shell/db.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/costruttore.h"
#include "support/incolla.h"
#include "support/tastiera.h"
#include "timing/vista_foglio_tempi.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <functional>
#include <memory>

namespace {

enum class Genere { Testo, Lista, Scelta, Orario, Data, Numero };

// The keys that leave a cell: after them, what is typed goes to the grid, not to the cell.
bool Lascia(const Tasto &t, Qt::KeyboardModifiers m, Genere g)
{
    switch (t.codice) {
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter: return true;
    // Alt+Down opens a list, and is nothing to a line edit.
    case Qt::Key_Down: return !(m & Qt::AltModifier);
    case Qt::Key_Up:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: return true;
    // A list that takes no typing has no caret: these move the grid's cursor. Home and End
    // are no keys that leave: they would choose its first or last item, and choose nothing.
    case Qt::Key_Left:
    case Qt::Key_Right: return g == Genere::Scelta;
    default: return false;
    }
}

// One grid of one window, as the test reaches it and reads its table.
struct Griglia {
    std::unique_ptr<QDialog> finestra;
    QTableView *vista = nullptr;
    // Every cell of the table behind the grid, "key|field" -> value.
    std::function<QMap<QString, QString>()> leggi;
};

QMap<QString, QString> Tabella(const QString &sql, const QVariantList &valori = {})
{
    QMap<QString, QString> celle;
    QSqlQuery q = db::esegui(sql, valori);
    while (q.next()) {
        const QSqlRecord r = q.record();
        for (int c = 1; c < r.count(); ++c)
            celle.insert(q.value(0).toString() + QLatin1Char('|') + r.fieldName(c),
                         q.value(c).isNull() ? QStringLiteral("<null>") : q.value(c).toString());
    }
    return celle;
}

// An editor open in the grid: the viewport's only children are its editors.
bool editorAperto(const QTableView *v)
{
    const auto figli = v->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    return std::any_of(figli.cbegin(), figli.cend(), [](const QWidget *w) { return w->isVisible(); });
}

// The cells whose value differs between two readings, with their new value ("<gone>" for a row
// no longer there).
QMap<QString, QString> Cambiate(const QMap<QString, QString> &prima, const QMap<QString, QString> &dopo)
{
    QMap<QString, QString> cambiate;
    for (auto i = dopo.cbegin(); i != dopo.cend(); ++i)
        if (prima.value(i.key()) != i.value()) cambiate.insert(i.key(), i.value());
    for (auto i = prima.cbegin(); i != prima.cend(); ++i)
        if (!dopo.contains(i.key())) cambiate.insert(i.key(), QStringLiteral("<gone>"));
    return cambiate;
}

struct Scena {
    qint32 idMan = 0, pa = 0, co = 0, eq1 = 0, eq2 = 0, eq3 = 0, squ1 = 0;
    qint32 cena = 0; // crew 2's dinner fee, the edited one
};

Scena Prepara()
{
    Scena s;
    s.idMan = fixture::manifestazione({{"PrePA", "DEC"}, {"PreCO", "SEC"}});
    s.pa = fixture::prova(s.idMan, {{"Nom", "Prova 1"}, {"Tip", "PA"}, {"Svo", 0}});
    s.co = fixture::prova(s.idMan, {{"Nom", "CO 1"}, {"Tip", "CO"}, {"Svo", 0}});
    s.squ1 = fixture::squadra(s.idMan, "Scuderia Uno");
    fixture::squadra(s.idMan, "Scuderia Due");
    // Earlier values to offer in the lists that take typing.
    fixture::equipaggio(fixture::manifestazione(), {{"Num", 9}, {"Cit", "ROMA"}, {"CogNav", "BIANCHI"}});
    s.eq1 = fixture::equipaggio(s.idMan, {{"Num", 1}, {"Cog", "ROSSI"}, {"Cit", "MILANO"}, {"Tel", "0212"},
                                          {"Cil", 1600}, {"IDSqu_FK", s.squ1}, {"CogNav", "VERDI"}, {"Omo", "A1"},
                                          {"Ann", 1930}});
    s.eq2 = fixture::equipaggio(s.idMan, {{"Num", 2}, {"Cog", "NERI"}, {"Cit", "TORINO"}, {"Tel", "0113"},
                                          {"Cil", 1300}, {"IDSqu_FK", s.squ1}, {"CogNav", "GIALLI"}, {"Omo", "B2"}});
    s.eq3 = fixture::equipaggio(s.idMan, {{"Num", 3}, {"Cog", "BRUNI"}});
    // Crew 2's fees: a dinner, the middle one of the price items (a closed list's first and last
    // items both differ from it), and a lunch.
    const qint32 pranzo = fixture::inserisci("Prezzi", {{"IDMan_FK", s.idMan}, {"Des", "Pranzo"}, {"Pre", 30}});
    const qint32 cena = fixture::inserisci("Prezzi", {{"IDMan_FK", s.idMan}, {"Des", "Cena"}, {"Pre", 40}});
    fixture::inserisci("Prezzi", {{"IDMan_FK", s.idMan}, {"Des", "Albergo"}, {"Pre", 80}});
    s.cena = fixture::inserisci("Incassi", {{"IDEqu_FK", s.eq2}, {"IDPre_FK", cena}, {"Qta", 3}});
    fixture::inserisci("Incassi", {{"IDEqu_FK", s.eq2}, {"IDPre_FK", pranzo}, {"Qta", 2}});
    ImpostaManifestazioneCorrente(s.idMan);
    return s;
}

} // namespace

class TestTastieraCelle : public QObject {
    Q_OBJECT

    // The grid named, opened as a user finds it, and where in it the cell edited is.
    Griglia apri(const QString &nome, const Scena &s, int &riga, int &colonna, const QString &campo)
    {
        Griglia g;
        if (nome == QLatin1String("iscrizioni") || nome == QLatin1String("rapida") || nome == QLatin1String("verifiche")) {
            if (nome == QLatin1String("iscrizioni")) g.finestra = std::make_unique<frmIscrizioni>();
            else if (nome == QLatin1String("rapida")) g.finestra = std::make_unique<frmIscrizioniRapido>();
            else g.finestra = std::make_unique<frmVerifiche>();
            // The checks read their crews as they are shown.
            if (nome == QLatin1String("verifiche")) g.finestra->show();
            g.vista = g.finestra->findChild<GrigliaModifica *>(QStringLiteral("grIS"));
            g.leggi = [id = s.idMan] {
                return Tabella(QStringLiteral("SELECT * FROM Equipaggi WHERE IDMan_FK=? ORDER BY IDEqu"), {id});
            };
            QAbstractItemModel *m = g.vista->model();
            for (int c = 0; c < m->columnCount(); ++c) {
                const QString titolo = m->headerData(c, Qt::Horizontal).toString();
                if (titolo == campo) colonna = c;
            }
            for (int r = 0; r < m->rowCount(); ++r)
                for (int c = 0; c < m->columnCount(); ++c)
                    if (m->headerData(c, Qt::Horizontal).toString() == QLatin1String("Num.")
                        && m->index(r, c).data().toString() == QLatin1String("1"))
                        riga = r;
        } else if (nome == QLatin1String("incassi")) {
            // Crew 2 picked by a click among the crews, the window having opened on crew 1's
            // fees (none).
            auto *f = new frmIncassi;
            g.finestra.reset(f);
            f->show();
            QApplication::setActiveWindow(f);
            if (!QTest::qWaitForWindowActive(f)) return g;
            auto *lst = f->findChild<QTreeWidget *>(QStringLiteral("lstEq"));
            for (int i = 0; i < lst->topLevelItemCount(); ++i)
                if (lst->topLevelItem(i)->text(0).toInt() == s.eq2)
                    QTest::mouseClick(lst->viewport(), Qt::LeftButton, {}, lst->visualItemRect(lst->topLevelItem(i)).center());
            auto *grQ = f->findChild<GrigliaModifica *>(QStringLiteral("grQ"));
            g.vista = grQ;
            g.leggi = [] { return Tabella(QStringLiteral("SELECT * FROM Incassi ORDER BY IDInc")); };
            for (int r = 0; r < grQ->model()->rowCount(); ++r)
                if (grQ->modello()->valore(r, QStringLiteral("IDInc")).toInt() == s.cena) riga = r;
            for (int c = 0; c < grQ->model()->columnCount(); ++c)
                if (grQ->model()->headerData(c, Qt::Horizontal).toString() == campo) colonna = c;
        } else if (nome == QLatin1String("scarico")) {
            // The window empties the staging table as it opens: rows as a download stages them,
            // shown by ordering the grid on the start time.
            g.finestra = std::make_unique<frmRicezioneOFFLINE>();
            fixture::inserisci("TempRil", {{"IDPro_FK", s.pa}, {"IDEqu_FK", s.eq1}, {"TPar", "10:00:00:00"}});
            fixture::inserisci("TempRil", {{"IDPro_FK", s.pa}, {"IDEqu_FK", s.eq2}, {"TArr", "10:31:00:00"}});
            fixture::inserisci("TempRil", {{"IDPro_FK", s.co}, {"IDEqu_FK", s.eq3}, {"TPar", "11:00:00:00"}});
            g.vista = g.finestra->findChild<QTableView *>(QStringLiteral("grTempi"));
            g.vista->horizontalHeader()->sectionClicked(StgTPar);
            g.leggi = [] { return Tabella(QStringLiteral("SELECT * FROM TempRil ORDER BY IDTmp")); };
            riga = 1;
            colonna = campo == QLatin1String("Equipaggio") ? int(StgEquipaggio) : int(StgTArr);
        } else {
            fixture::tempi(s.eq1, s.pa, "10:00:00:00", "10:02:00:00");
            fixture::tempi(s.eq1, s.co, "10:30:00:00", "10:40:00:00");
            auto *c = new frmCorrezioneOffLine;
            c->impostaEquipaggio(s.eq1);
            g.finestra.reset(c);
            g.vista = c->foglio()->grigliaTempi();
            g.leggi = [] { return Tabella(QStringLiteral("SELECT * FROM Rilevamenti ORDER BY IDRil")); };
            riga = 0;
            colonna = campo == QLatin1String("P.A.") ? int(ColPenAgg) : int(ColTPassaggio);
        }
        return g;
    }

    // One table of the grids' cells, a test function per grid so that each runs on its own.
    static void righe(const char *griglia)
    {
        QTest::addColumn<QString>("griglia");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<int>("genere");
        QTest::addColumn<QString>("prima");
        QTest::addColumn<QString>("dopo");
        struct Riga {
            const char *griglia, *campo;
            Genere genere;
            const char *prima, *dopo; // typed before and after the key
        };
        static const Riga tabella[] = {
            {"iscrizioni", "Tel.", Genere::Testo, "AB", "C"},
            {"iscrizioni", "Città", Genere::Lista, "AB", "C"},
            {"iscrizioni", "Squadra", Genere::Scelta, "", "s"},
            {"iscrizioni", "Scadenza Pat.", Genere::Data, "01022030", "1"},
            {"iscrizioni", "Cilindr.", Genere::Numero, "12", "3"},
            {"rapida", "Omolog. ASI", Genere::Testo, "AB", "C"},
            {"rapida", "Cognome Nav.", Genere::Lista, "AB", "C"},
            {"rapida", "Squadra", Genere::Scelta, "", "s"},
            {"rapida", "Cilindr.", Genere::Numero, "12", "3"},
            {"scarico", "Equipaggio", Genere::Scelta, "", "1031"},
            {"scarico", "Arrivo", Genere::Orario, "12345678", "1"},
            {"foglio", "T. Passaggio", Genere::Orario, "12345678", "1"},
            {"foglio", "P.A.", Genere::Numero, "12", "3"},
            // The fees grid: the fee's type, and its quantity, two digits at most.
            {"incassi", "Tipologia", Genere::Scelta, "", "7"},
            {"incassi", "Quantità", Genere::Numero, "1", "2"},
        };
        static const char *const generi[] = {"testo", "lista", "scelta", "orario", "data", "numero"};
        // Named by the editor's kind, one of each kind at most per grid.
        for (const Riga &r : tabella)
            if (qstrcmp(r.griglia, griglia) == 0)
                QTest::newRow(generi[int(r.genere)]) << QString::fromLatin1(r.griglia) << QString::fromUtf8(r.campo)
                                       << int(r.genere) << QString::fromLatin1(r.prima) << QString::fromLatin1(r.dopo);
    }

    void spazza();

    // The window of griglia shown and active, with its grid and the cell of campo in crew 1's row
    // (the staged passages: the arrival row; the time sheet: the first test's row).
    bool mostra(Griglia &gr, const QString &griglia, const Scena &s, const QString &campo, int &riga, int &colonna)
    {
        gr = apri(griglia, s, riga, colonna, campo);
        if (!gr.vista || riga < 0 || colonna < 0) return false;
        gr.finestra->show();
        QApplication::setActiveWindow(gr.finestra.get());
        return QTest::qWaitForWindowActive(gr.finestra.get());
    }

    // Opened as a user opens it: a click on the cell, then F2 when the click did not open it (a
    // click on the current cell opens it only after the double-click time).
    static QWidget *apriCella(QTableView *v, const QModelIndex &cella)
    {
        v->scrollTo(cella);
        if (v->currentIndex() != cella)
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(cella).center());
        if (!v->indexWidget(cella)) QTest::keyClick(v, Qt::Key_F2);
        QCoreApplication::processEvents();
        return v->indexWidget(cella);
    }

    // The window of griglia shown, its cell of campo opened as a user opens it: a text editor, or
    // none where the window or the cell did not open.
    QLineEdit *apriCampo(Griglia &gr, const QString &griglia, const Scena &s, const QString &campo, int &riga,
                         int &colonna)
    {
        if (!mostra(gr, griglia, s, campo, riga, colonna)) return nullptr;
        return qobject_cast<QLineEdit *>(apriCella(gr.vista, gr.vista->model()->index(riga, colonna)));
    }

    // A click on the same column of another row: the registration grids write a row so.
    static void altraRiga(QTableView *v, int riga, int colonna)
    {
        const QModelIndex altra = v->model()->index(riga == 0 ? 1 : 0, colonna);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(altra).center());
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase() { ImpostaDurataMessaggio(1); }

    // "Tabella Iscrizioni", the quick table, the staged passages of "Ricezione OFF LINE", the
    // time sheet, the fees of "Quote di Partecipazione".
    void iscrizioni_data() { righe("iscrizioni"); }
    void iscrizioni() { spazza(); }
    void rapida_data() { righe("rapida"); }
    void rapida() { spazza(); }
    void scarico_data() { righe("scarico"); }
    void scarico() { spazza(); }
    void foglio_data() { righe("foglio"); }
    void foglio() { spazza(); }
    void incassi_data() { righe("incassi"); }
    void incassi() { spazza(); }

    // A typist who lands on a cell with a click or the arrows and types replaces what it held, as
    // in a spreadsheet, in every registration grid and every kind of cell that takes typing
    // (a list of earlier values too: "ROMA" then "NAPOLI" is "NAPOLI", not "ROMANAPOLI"); Enter
    // ends it, and the database holds what was typed in that cell and nothing else changed.
    void digitaSullaCella_data()
    {
        QTest::addColumn<QString>("griglia");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("via"); // "click", or "arrows" from the row beside
        QTest::addColumn<QString>("digitato");
        struct Riga {
            const char *griglia, *campo, *digitato;
        };
        static const Riga tabella[] = {
            {"iscrizioni", "Città", "NAPOLI"},
            {"iscrizioni", "Tel.", "0399"},
            {"iscrizioni", "Cilindr.", "2000"},
            {"rapida", "Cognome Nav.", "ESPOSITO"},
            {"rapida", "Cilindr.", "2000"},
            {"verifiche", "Cognome", "ESPOSITO"},
            {"verifiche", "Anno", "1965"},
        };
        for (const Riga &r : tabella)
            for (const char *via : {"click", "arrows"})
                QTest::addRow("%s, %s, %s", r.griglia, r.campo, via)
                    << QString::fromLatin1(r.griglia) << QString::fromUtf8(r.campo) << QString::fromLatin1(via)
                    << QString::fromLatin1(r.digitato);
    }
    void digitaSullaCella()
    {
        QFETCH(QString, griglia);
        QFETCH(QString, campo);
        QFETCH(QString, via);
        QFETCH(QString, digitato);
        AmbienteTest env;
        const Scena s = Prepara();
        Griglia gr;
        int riga = -1, colonna = -1;
        QVERIFY(mostra(gr, griglia, s, campo, riga, colonna));
        QTableView *v = gr.vista;
        const QModelIndex cella = v->model()->index(riga, colonna);
        QVERIFY(!cella.data().toString().isEmpty());
        const QMap<QString, QString> prima = gr.leggi();
        if (via == QLatin1String("click")) {
            v->scrollTo(cella);
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(cella).center());
        } else {
            // From the same column of the row above, or below, by the arrow towards it.
            const int accanto = riga > 0 ? riga - 1 : riga + 1;
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(accanto, colonna)).center());
            QTest::keyClick(QApplication::focusWidget(), riga > 0 ? Qt::Key_Down : Qt::Key_Up);
        }
        QCoreApplication::processEvents();
        QCOMPARE(v->currentIndex(), cella);
        // Each key to what has the focus when it is pressed, as a keyboard sends it.
        for (const QChar c : digitato) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        altraRiga(v, riga, colonna);
        const QMap<QString, QString> cambiate = Cambiate(prima, gr.leggi());
        QCOMPARE(cambiate.size(), 1);
        QCOMPARE(cambiate.first(), digitato);
        QVERIFY(env.messaggi.boxes.isEmpty());
        gr.finestra->reject();
    }

    // A time's separator typed in a time cell moves the caret past the next one, as in a time box
    // of its own: the same keys give the same time in every time grid.
    void separatoreNellOrario_data()
    {
        QTest::addColumn<QString>("griglia");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("tasti"); // "<" for Left
        QTest::newRow("staged passages, a separator after going back") << "scarico" << "Arrivo" << "100000<:5";
        QTest::newRow("time sheet, a separator after going back") << "foglio" << "T. Passaggio" << "100000<:5";
        QTest::newRow("time sheet, every separator typed") << "foglio" << "T. Passaggio" << "10:05:07:09";
    }
    void separatoreNellOrario()
    {
        QFETCH(QString, griglia);
        QFETCH(QString, campo);
        QFETCH(QString, tasti);
        const auto digita = [&tasti](QWidget *w) {
            for (const QChar c : tasti) {
                if (c == u'<') QTest::keyClick(w, Qt::Key_Left);
                else QTest::keyClick(w, c.toLatin1());
            }
        };
        // The truth: what a box with the time mask and nothing else makes of the keys.
        QLineEdit solo;
        solo.setInputMask(QStringLiteral("99:99:99:99;_"));
        solo.show();
        solo.setFocus();
        QTest::keyClick(&solo, Qt::Key_A, Qt::ControlModifier);
        digita(&solo);
        const QString atteso = solo.displayText();
        solo.hide();
        AmbienteTest env;
        const Scena s = Prepara();
        Griglia gr;
        int riga = -1, colonna = -1;
        auto *cella = apriCampo(gr, griglia, s, campo, riga, colonna);
        QVERIFY(cella);
        QTableView *v = gr.vista;
        const QMap<QString, QString> prima = gr.leggi();
        QTest::keyClick(cella, Qt::Key_A, Qt::ControlModifier);
        digita(cella);
        QTest::keyClick(cella, Qt::Key_Return);
        altraRiga(v, riga, colonna);
        const QMap<QString, QString> cambiate = Cambiate(prima, gr.leggi());
        QCOMPARE(cambiate.size(), 1);
        // A place left blank reads as a zero, as the cell writes it.
        QCOMPARE(cambiate.first(), QString(atteso).replace(u'_', u'0'));
        QVERIFY(env.messaggi.boxes.isEmpty());
        gr.finestra->reject();
    }

    // A text put into a time, date or number cell from outside, by every way a user pastes or
    // drags one: a spreadsheet's cell without its line end, stored as the value copied; two
    // cells, two lines, more than the cell takes or what it cannot take refused whole, told in
    // their own words (a drag by the pointer, and never answered as taken), the stored value kept.
    void incollaNellaCella_data()
    {
        QTest::addColumn<QString>("griglia");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("salvato"); // as read back from the database
        QTest::addColumn<QString>("titolo"); // the refusal's: refused, the stored value kept
        struct Riga {
            const char *griglia, *campo, *nome, *testo, *salvato, *titolo;
        };
        static const Riga tabella[] = {
            {"scarico", "Arrivo", "a time with LF", "10450000\n", "10:45:00:00", ""},
            {"scarico", "Arrivo", "a time with its separators and CRLF", "10:45:00:00\r\n", "10:45:00:00", ""},
            {"scarico", "Arrivo", "two cells", "1031\t0000", "", "Testo su Più Celle"},
            {"scarico", "Arrivo", "three hundred digits", "", "", "Testo Troppo Lungo"},
            {"foglio", "T. Passaggio", "a time with LF", "10:05:00:00\n", "10:05:00:00", ""},
            {"foglio", "T. Passaggio", "two lines", "1005\n0000", "", "Testo su Più Righe"},
            {"foglio", "T. Passaggio", "a letter", "10a05", "", "Testo Non Valido"},
            {"foglio", "P.A.", "a number with LF", "12\n", "12", ""},
            {"foglio", "P.A.", "a number too long", "12345", "", "Testo Troppo Lungo"},
            {"iscrizioni", "Scadenza Pat.", "a date with LF", "01/02/2031\n", "01/02/2031", ""},
            {"iscrizioni", "Scadenza Pat.", "a date too long", "010220311", "", "Testo Troppo Lungo"},
        };
        QStringList modi = ModiIncolla();
        modi << "drop";
        for (const Riga &r : tabella)
            for (const QString &m : modi)
                QTest::addRow("%s, %s, %s, %s", r.griglia, r.campo, r.nome, qPrintable(m))
                    << QString::fromLatin1(r.griglia) << QString::fromUtf8(r.campo) << m
                    << (*r.testo ? QString::fromLatin1(r.testo) : QString(300, u'1'))
                    << QString::fromLatin1(r.salvato) << QString::fromUtf8(r.titolo);
    }
    void incollaNellaCella()
    {
        QFETCH(QString, griglia);
        QFETCH(QString, campo);
        QFETCH(QString, modo);
        QFETCH(QString, testo);
        QFETCH(QString, salvato);
        QFETCH(QString, titolo);
        if (!IncollaPossibile(modo) && modo != QLatin1String("drop")) QSKIP("no X selection on this platform");
        AmbienteTest env;
        const Scena s = Prepara();
        Griglia gr;
        int riga = -1, colonna = -1;
        auto *cella = apriCampo(gr, griglia, s, campo, riga, colonna);
        QVERIFY(cella);
        QTableView *v = gr.vista;
        const QMap<QString, QString> prima = gr.leggi();
        const QString mostrato = cella->displayText();
        const bool rifiutato = !titolo.isEmpty();
        if (modo == QLatin1String("drop")) {
            QToolTip::hideText();
            const RispostaTrascinamento r = Trascina(cella, testo);
            QCOMPARE(r.movimento, !rifiutato);
            QCOMPARE(r.rilascio, !rifiutato);
            // The words by the pointer, as the box would say them.
            static const QHash<QString, QString> parole{{"Testo Troppo Lungo", "al Massimo"},
                                                        {"Testo su Più Celle", "Una Sola Cella"},
                                                        {"Testo su Più Righe", "Una Sola Riga"},
                                                        {"Testo Non Valido", "Non Accetta il Testo Incollato"}};
            if (rifiutato) QVERIFY2(QToolTip::text().contains(parole.value(titolo, titolo)), qPrintable(QToolTip::text()));
            QVERIFY(env.messaggi.boxes.isEmpty());
        } else {
            Incolla(cella, testo, modo);
            QCOMPARE(env.messaggi.boxes.size(), rifiutato ? 1 : 0);
            if (rifiutato) QCOMPARE(env.messaggi.ultimo().titolo, titolo);
        }
        // Refused: nothing of it in the cell (the middle button and a drop go into an emptied one).
        if (rifiutato && modo != QLatin1String("drop") && modo != QLatin1String("middle button"))
            QCOMPARE(cella->displayText(), mostrato);
        // Left as a user leaves: a refused paste given up with Escape, a taken one with Enter.
        QTest::keyClick(cella, rifiutato ? Qt::Key_Escape : Qt::Key_Return);
        altraRiga(v, riga, colonna);
        const QMap<QString, QString> cambiate = Cambiate(prima, gr.leggi());
        if (rifiutato) {
            QVERIFY2(cambiate.isEmpty(), qPrintable(QStringList(cambiate.keys()).join(',')));
        } else {
            QCOMPARE(cambiate.size(), 1);
            QCOMPARE(cambiate.first(), salvato);
        }
        gr.finestra->reject();
    }
};

void TestTastieraCelle::spazza()
{
    QFETCH(QString, griglia);
    QFETCH(QString, campo);
    QFETCH(int, genere);
    QFETCH(QString, prima);
    QFETCH(QString, dopo);
    const Genere g = Genere(genere);
    AmbienteTest env;
    const Scena s = Prepara();
    int riga = -1, colonna = -1;
    Griglia gr = apri(griglia, s, riga, colonna, campo);
    QVERIFY(gr.vista);
    QDialog *f = gr.finestra.get();
    f->show();
    QApplication::setActiveWindow(f);
    QVERIFY(QTest::qWaitForWindowActive(f));
    QVERIFY(riga >= 0 && colonna >= 0);
    QTableView *v = gr.vista;
    // Any other window a key opens is a fault: closed, and named.
    QStringList aperte;
    QTimer guardia;
    connect(&guardia, &QTimer::timeout, this, [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (w && w != f) {
            aperte << w->windowTitle();
            if (auto *d = qobject_cast<QDialog *>(w)) d->reject();
            else w->close();
        }
    });
    guardia.start(20);

    const QList<Tasto> tastiera = Tastiera();
    const Qt::KeyboardModifiers modi[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier};
    QStringList guasti;
    int giro = 0;
    const auto fuoco = [v] { return QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget *>(v); };
    for (const Tasto &t : tastiera) {
        for (const Qt::KeyboardModifiers m : modi) {
            const QString nome = QStringLiteral("%1%2").arg(m == Qt::ShiftModifier ? "Shift+" : m == Qt::ControlModifier ? "Ctrl+" : m == Qt::AltModifier ? "Alt+" : "", t.nome);
            const QModelIndex cella = v->model()->index(riga, colonna);
            const QMap<QString, QString> primaDi = gr.leggi();
            const qsizetype detti = env.messaggi.boxes.size();
            // Opened as a user opens it: a click on the cell, then F2 (a click on the current
            // cell would open it only after the double-click time).
            v->scrollTo(cella);
            if (v->currentIndex() != cella)
                QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(cella).center());
            if (!v->indexWidget(cella)) QTest::keyClick(v, Qt::Key_F2);
            QCoreApplication::processEvents();
            QPointer<QWidget> editor = v->indexWidget(cella);
            if (!editor) {
                guasti << nome + QStringLiteral(": the cell did not open");
                continue;
            }
            QWidget *dentro = fuoco();
            if (!prima.isEmpty()) {
                QTest::keyClick(dentro, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(dentro, prima);
            }
            QTest::sendKeyEvent(QTest::Click, fuoco(), t.codice, TestoCon(t, m), m);
            QCoreApplication::processEvents();
            // A menu the key opened is closed as a user closes it.
            for (int i = 0; i < 3 && editor && QApplication::activePopupWidget()
                            && !editor->isAncestorOf(QApplication::activePopupWidget()); ++i)
                QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
            const bool lascia = Lascia(t, m, g);
            const auto *lista = qobject_cast<QComboBox *>(editor.data());
            const bool aperta = lista && lista->view()->isVisible();
            if (!lascia && v->indexWidget(cella) != editor)
                guasti << nome + QStringLiteral(": left the cell");
            // What is typed next goes wherever the key left the focus, as a user's typing does:
            // a key that wrongly left the cell shows in the database as another cell changed.
            if (!lascia && !aperta) QTest::keyClicks(fuoco(), dopo);
            // A list the key opened is closed as a user closes it without choosing.
            if (auto *c = qobject_cast<QComboBox *>(v->indexWidget(cella)); c && c->view()->isVisible())
                QTest::keyClick(c->view(), Qt::Key_Escape);
            // Left as a user leaves: Enter, Tab or a click on another row, in turn; then a
            // click on another row, which writes the registration grids' rows.
            if (v->indexWidget(cella)) {
                switch (giro++ % 3) {
                case 0: QTest::keyClick(fuoco(), Qt::Key_Return); break;
                case 1: QTest::keyClick(fuoco(), Qt::Key_Tab); break;
                default: break;
                }
            }
            const QModelIndex altra = v->model()->index(riga == 0 ? 1 : 0, colonna);
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(altra).center());
            // A refused value keeps its editor: given up with Escape, as a user would.
            QCoreApplication::processEvents();
            for (int i = 0; i < 3 && editorAperto(v); ++i) {
                QTest::keyClick(fuoco(), Qt::Key_Escape);
                QCoreApplication::processEvents();
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (f->isHidden()) {
                guasti << nome + QStringLiteral(": closed the window");
                f->show();
            }
            const QMap<QString, QString> dopoDi = gr.leggi();
            QStringList cambiati;
            for (auto i = dopoDi.cbegin(); i != dopoDi.cend(); ++i)
                if (primaDi.value(i.key()) != i.value()) cambiati << i.key();
            for (auto i = primaDi.cbegin(); i != primaDi.cend(); ++i)
                if (!dopoDi.contains(i.key())) cambiati << i.key() + QStringLiteral(" gone");
            QString scritto;
            if (cambiati.size() > 1) {
                guasti << nome + QStringLiteral(": changed ") + cambiati.join(QLatin1Char(','));
            } else if (cambiati.size() == 1) {
                scritto = dopoDi.value(cambiati.first());
                const QString digitato = prima + TestoCon(t, m) + dopo;
                bool soloDigitato = true;
                for (const QChar c : scritto)
                    if (!digitato.contains(c) && !(g == Genere::Orario && c == u':') && !(g == Genere::Data && c == u'/')
                        && !(g == Genere::Orario && c == u'0'))
                        soloDigitato = false;
                // A digit typed past the cell's length (the fees' two) is refused with its word.
                const bool troppoLungo = std::any_of(env.messaggi.boxes.cbegin() + detti, env.messaggi.boxes.cend(),
                                                     [](const Box &b) { return b.titolo == QLatin1String("Testo Troppo Lungo"); });
                if (g == Genere::Scelta)
                    guasti << nome + QStringLiteral(": a closed list changed %1 to \"%2\"").arg(cambiati.first(), scritto);
                else if (!soloDigitato) guasti << nome + QStringLiteral(": stored \"%1\"").arg(scritto);
                else if (!lascia && (g == Genere::Testo || g == Genere::Lista || g == Genere::Numero) && !scritto.contains(dopo)
                         && !troppoLungo)
                    guasti << nome + QStringLiteral(": lost what was typed after it (\"%1\")").arg(scritto);
            }
        }
    }
    guardia.stop();
    // A closed list still changes through its opened list: F4, the next item, Enter.
    if (g == Genere::Scelta) {
        const QModelIndex cella = v->model()->index(riga, colonna);
        const QMap<QString, QString> primaDi = gr.leggi();
        if (v->currentIndex() != cella)
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(cella).center());
        if (!v->indexWidget(cella)) QTest::keyClick(v, Qt::Key_F2);
        auto *c = qobject_cast<QComboBox *>(v->indexWidget(cella));
        QVERIFY(c);
        QTest::keyClick(c, Qt::Key_F4);
        QTRY_VERIFY(c->view()->isVisible());
        QTest::keyClick(c->view(), Qt::Key_Down);
        QTest::keyClick(c->view(), Qt::Key_Return);
        QTRY_VERIFY(!c->view()->isVisible());
        QTest::keyClick(c, Qt::Key_Return);
        const QModelIndex altra = v->model()->index(riga == 0 ? 1 : 0, colonna);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(altra).center());
        QCOMPARE(gr.leggi().size(), primaDi.size());
        QVERIFY2(gr.leggi() != primaDi, "the opened list did not change the cell");
    }
    f->reject();
    QVERIFY2(aperte.isEmpty(), qPrintable(aperte.join(QLatin1Char('\n'))));
    QVERIFY2(guasti.isEmpty(), qPrintable(QLatin1Char('\n') + guasti.join(QLatin1Char('\n'))));
}

TARVO_TEST_MAIN(TestTastieraCelle)
#include "tst_tastiera_celle.moc"
