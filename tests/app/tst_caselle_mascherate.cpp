#include "app/sottosistemi.h"
#include "event_setup/DialogoNuovaManifestazione.h"
#include "event_setup/frmModificaProva.h"
#include "event_setup/frmNuovaManifestazione.h"
#include "event_setup/frmNuovaManifestazione2.h"
#include "event_setup/frmNuovaManifestazione2Bis.h"
#include "event_setup/frmNuovaManifestazione3.h"
#include "event_setup/frmUtilityPMI.h"
#include "offline/frmCorrezioneOffLine.h"
#include "offline/frmRicezioneOFFLINE.h"
#include "offline/griglia_staging.h"
#include "platform/orologio.h"
#include "shell/finestre.h"
#include "shell/frmMain.h"
#include "shell/aiuti.h"
#include "shell/db.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/caselle_mascherate.h"
#include "support/costruttore.h"
#include "timing/frmRicezioneONLINE.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTableView>
#include <QTimer>

namespace {

using caselle_mascherate::cifre;

QLineEdit *apriCella(QAbstractItemView *v, const QModelIndex &i)
{
    v->setCurrentIndex(i);
    // Making the cell current may already have opened it.
    if (!v->indexWidget(i) && !qobject_cast<QLineEdit *>(QApplication::focusWidget())) v->edit(i);
    return qobject_cast<QLineEdit *>(QApplication::focusWidget());
}

void chiudi(QAbstractItemView *v, QLineEdit *e)
{
    QWidget *editor = e;
    while (editor->parentWidget() && editor->parentWidget() != v->viewport()) editor = editor->parentWidget();
    emit v->itemDelegate()->commitData(editor);
    emit v->itemDelegate()->closeEditor(editor);
    QCoreApplication::processEvents();
}

// The column of a grid with that heading, -1 when none.
int colonna(const QAbstractItemView *v, const QString &titolo)
{
    for (int c = 0; c < v->model()->columnCount(); ++c)
        if (v->model()->headerData(c, Qt::Horizontal).toString() == titolo) return c;
    return -1;
}

// What a user sees a masked time as: a blank among the hundredths (the places past the third
// ':') is a 0, as a stopwatch without them gives; a blank anywhere else is no time at all
// (nullopt), and the old value must stay. Written here on its own, so that the program's reading
// is checked against what the screen shows, not against itself.
std::optional<QString> comeMostrato(QString mostrato)
{
    if (!mostrato.contains(QRegularExpression(QStringLiteral("\\d")))) return QString();
    for (qsizetype i = 0; i < mostrato.size(); ++i) {
        if (mostrato.at(i) != QLatin1Char(' ') && mostrato.at(i) != QLatin1Char('_')) continue;
        if (mostrato.left(i).count(QLatin1Char(':')) < 3) return std::nullopt;
        mostrato[i] = QLatin1Char('0');
    }
    return mostrato;
}

// A point over the places prima and prima+1 of a box (the minutes are 3 and 4): where a click
// would put the caret between the two.
QPoint sulleCifre(QLineEdit *e, int prima)
{
    int da = -1, a = -1;
    for (int x = 0; x < e->width(); ++x) {
        if (e->cursorPositionAt(QPoint(x, e->height() / 2)) != prima + 1) continue;
        if (da < 0) da = x;
        a = x;
    }
    return {(da + a) / 2, e->height() / 2};
}

// A double-click as the mouse gives it: press, release, the second press, release.
void doppioClic(QWidget *w, QPoint punto)
{
    QTest::mousePress(w, Qt::LeftButton, {}, punto);
    QTest::mouseRelease(w, Qt::LeftButton, {}, punto);
    QTest::mouseDClick(w, Qt::LeftButton, {}, punto);
    QTest::mouseRelease(w, Qt::LeftButton, {}, punto);
}

// What is typed into a mask of that many places: the old value, then the new one. Every mix of
// the two (the old digits up to a place, the new ones after it) is a valid time or date.
struct Valori {
    QString vecchio, nuovo;
};
Valori valoriPer(int posti, bool data)
{
    if (data) return {QStringLiteral("01012000"), QStringLiteral("28021999")};
    if (posti == 6) return {QStringLiteral("102030"), QStringLiteral("091512")};
    return {QStringLiteral("10203040"), QStringLiteral("09151234")};
}

int postiDi(const QLineEdit *e) { return int(cifre(e->displayText()).size() + e->displayText().count(QLatin1Char('_')) + e->displayText().count(QLatin1Char(' '))); }
bool data(const QLineEdit *e) { return e->displayText().contains(QLatin1Char('/')); }

// Every masked box and every grid cell opening a masked editor of the window, each typed into at
// every place of a click, empty, begun and full; a box keeps what it shows, a cell what the
// grid stores. The names found, and a line per value not kept.
struct Esame {
    QStringList trovate;
    QStringList errori;

    void casella(QLineEdit *e)
    {
        trovate << e->objectName();
        const auto apri = [e](const QString &prima) {
            e->setFocus();
            e->selectAll();
            QTest::keyClick(e, Qt::Key_Backspace);
            e->setCursorPosition(0);
            QTest::keyClicks(e, prima);
            return e;
        };
        const auto conserva = [](QLineEdit *c) { return cifre(c->displayText()); };
        prova(e->objectName(), apri, conserva, postiDi(e), data(e));
    }

    void griglia(QAbstractItemView *v)
    {
        if (!v->model() || v->model()->rowCount() == 0) return;
        for (int c = 0; c < v->model()->columnCount(); ++c) {
            const QModelIndex i = v->model()->index(0, c);
            if (!(i.flags() & Qt::ItemIsEditable)) continue;
            QLineEdit *editor = apriCella(v, i);
            if (!editor) continue;
            const QString nome = v->objectName() + QLatin1Char('.')
                                 + v->model()->headerData(c, Qt::Horizontal).toString();
            const int posti = postiDi(editor);
            const bool d = data(editor);
            chiudi(v, editor);
            if (editor->inputMask().isEmpty()) continue;
            trovate << nome;
            const auto apri = [this, v, i](const QString &prima) {
                QLineEdit *e = apriCella(v, i);
                if (!e) return e;
                e->selectAll();
                QTest::keyClick(e, Qt::Key_Backspace);
                e->setCursorPosition(0);
                QTest::keyClicks(e, prima);
                return e;
            };
            const auto conserva = [this, v, i](QLineEdit *e) {
                chiudi(v, e);
                return cifre(i.data(Qt::DisplayRole).toString());
            };
            prova(nome, apri, conserva, posti, d);
        }
    }

private:
    void prova(const QString &nome, const std::function<QLineEdit *(const QString &)> &apri,
               const std::function<QString(QLineEdit *)> &conserva, int posti, bool d)
    {
        const Valori val = valoriPer(posti, d);
        for (int gia : {0, 2, int(val.vecchio.size())})
            for (const QString &e : caselle_mascherate::clicEDigita(apri, conserva, val.vecchio.left(gia), val.vecchio, val.nuovo))
                errori << nome + QLatin1String(": ") + e;
    }
};

using Apertura = std::function<void(QWidget *genitore)>;

} // namespace

// A click then a typed value keeps that value, in every masked box and time or date cell of the
// program: the time sheets, the offline grid, start times and restart, the event set-up, the
// registration dates.
class TestCaselleMascherate : public QObject {
    Q_OBJECT
private:
    AmbienteTest *env_ = nullptr;
    qint32 equ_ = 0;
    qint32 co_ = 0;

private slots:
    void initTestCase() { RegistraSottosistemi(); }

    void init()
    {
        env_ = new AmbienteTest;
        ImpostaOrologio(QDateTime(QDate(2026, 5, 9), QTime(9, 0)));
        // Hundredths kept, so that every digit typed is a digit stored.
        const qint32 man = fixture::manifestazione({{"DaDat", "09/05/2026"}, {"ADat", "10/05/2026"},
                                                    {"PrePA", "CEN"}, {"PrePM", "CEN"}, {"PreCO", "CEN"}});
        const qint32 pa = fixture::prova(man, {{"Tip", "PA"}, {"Tem", "00:02:00"}, {"Nom", "PA1"}});
        co_ = fixture::prova(man, {{"Tip", "CO"}, {"Tem", "00:10:00"}, {"Nom", "CO1"}});
        equ_ = fixture::equipaggio(man, {{"Num", 1}, {"DatNas", "01/01/1960"}, {"ScaPat", "01/01/2030"},
                                         {"ScaPol", "01/01/2030"}});
        fixture::tempi(equ_, pa, "10:00:00:00", "10:02:00:00");
        fixture::inserisci("TempRil", {{"IDPro_FK", pa}, {"IDEqu_FK", equ_}, {"TPar", "10:00:00:00"},
                                       {"TArr", "10:02:00:00"}, {"Num", 1}});
        ImpostaManifestazioneCorrente(man);
    }
    void cleanup()
    {
        delete env_;
        env_ = nullptr;
    }

    void ogniCasella_data()
    {
        QTest::addColumn<QString>("finestra");
        QTest::addColumn<QStringList>("attese"); // the masked boxes and cells it must have
        QTest::newRow("frmTempiManuale") << "frmTempiManuale" << QStringList{"grT.Tempo Start", "grT.T. Passaggio"};
        QTest::newRow("frmGestioneOrariDiPartenza") << "frmGestioneOrariDiPartenza" << QStringList{"txtTem"};
        QTest::newRow("frmRipartenza") << "frmRipartenza" << QStringList{"txtTem"};
        QTest::newRow("frmCorrezioneOffLine") << "frmCorrezioneOffLine" << QStringList{"grT.Tempo Start", "grT.T. Passaggio"};
        QTest::newRow("frmRicezioneONLINE") << "frmRicezioneONLINE" << QStringList{"grT.Tempo Start", "grT.T. Passaggio"};
        QTest::newRow("frmRicezioneOFFLINE") << "frmRicezioneOFFLINE" << QStringList{"grTempi.Tempo Start", "grTempi.Tempo Passaggio"};
        QTest::newRow("frmModificaManifestazione") << "frmModificaManifestazione" << QStringList{"DaDat", "ADat", "DatVer"};
        QTest::newRow("frmModificaProva") << "frmModificaProva" << QStringList{"txtTem", "Dat"};
        QTest::newRow("frmNuovaManifestazione3") << "procedura passo 3" << QStringList{"txtTem", "Dat"};
        QTest::newRow("frmUtilityPMI") << "frmUtilityPMI" << QStringList{"t"};
        QTest::newRow("frmModuloIscrizioni") << "frmModuloIscrizioni" << QStringList{"txtDatNas", "txtScaPat", "txtScaPol"};
        QTest::newRow("frmIscrizioni") << "frmIscrizioni" << QStringList{};
        QTest::newRow("frmVerifiche") << "frmVerifiche" << QStringList{};
    }
    void ogniCasella()
    {
        QFETCH(QString, finestra);
        QFETCH(QStringList, attese);
        Esame esame;
        QVERIFY(esaminaFinestra(finestra, [&](QWidget *w) {
            for (QLineEdit *e : w->findChildren<QLineEdit *>())
                if (!e->inputMask().isEmpty() && e->isVisible() && e->isEnabled()
                    && !qobject_cast<QAbstractItemView *>(e->parentWidget() ? e->parentWidget()->parentWidget() : nullptr))
                    esame.casella(e);
            for (QAbstractItemView *v : w->findChildren<QAbstractItemView *>())
                if (v->objectName().size()) esame.griglia(v);
        }));
        for (const QString &a : attese) QVERIFY2(esame.trovate.contains(a), qPrintable(a + " in " + esame.trovate.join(", ")));
        QVERIFY2(esame.errori.isEmpty(), qPrintable(QLatin1Char('\n') + esame.errori.join(QLatin1Char('\n'))));
    }

    // Every time cell and time box reads a time one way: what the editor shows when the user
    // commits is what the database holds, missing hundredths read as 0; a blank second is no
    // time, and the box keeps what it held, telling the user. Delete on a digit, Backspace at the
    // end, a time without hundredths (in a box of seconds, without seconds), and a double-click
    // on the minutes of a time, which selects them only, then two digits.
    void letturaComeMostrata_data()
    {
        QTest::addColumn<QString>("finestra");
        QTest::addColumn<QString>("casella"); // a box's name, or grid.heading
        QTest::addColumn<QString>("azione");
        QTest::addColumn<QString>("atteso"); // what the editor shows after it, 08:07:40:64 before
        const QList<QPair<QString, QString>> caselle{
            {"frmTempiManuale", "grT.Tempo Start"},        {"frmTempiManuale", "grT.T. Passaggio"},
            {"frmRicezioneONLINE", "grT.Tempo Start"},     {"frmRicezioneONLINE", "grT.T. Passaggio"},
            {"frmCorrezioneOffLine", "grT.Tempo Start"},   {"frmCorrezioneOffLine", "grT.T. Passaggio"},
            {"frmRicezioneOFFLINE", "grTempi.Tempo Start"}, {"frmRicezioneOFFLINE", "grTempi.Tempo Passaggio"},
            {"frmGestioneOrariDiPartenza", "txtTem"},      {"frmRipartenza", "txtTem"},
            {"frmModificaProva", "txtTem"}};
        for (const auto &[f, c] : caselle) {
            const bool secondi = !c.contains(QLatin1Char('.'));
            const QList<QPair<const char *, QString>> azioni{
                {"Canc", secondi ? "08:07:_0" : "08:07:40: 4"},
                {"Backspace", secondi ? "08:07:4_" : "08:07:40:6 "},
                {"senza centesimi", secondi ? "08:15:__" : "08:15:00:  "},
                {"doppio clic", secondi ? "08:45:40" : "08:45:40:64"}};
            for (const auto &[a, atteso] : azioni)
                QTest::newRow(qPrintable(f + ' ' + c + ' ' + QLatin1String(a)))
                    << f << c << QString::fromLatin1(a) << atteso;
        }
    }
    void letturaComeMostrata()
    {
        QFETCH(QString, finestra);
        QFETCH(QString, casella);
        QFETCH(QString, azione);
        QFETCH(QString, atteso);
        ImpostaDurataMessaggio(10);
        Prova prova;
        QVERIFY(esaminaFinestra(finestra, [&](QWidget *w) {
            if (casella.contains(QLatin1Char('.'))) inCella(w, casella, azione, prova);
            else inCasella(w, azione, prova);
        }));
        QVERIFY2(prova.errore.isEmpty(), qPrintable(prova.errore));
        QCOMPARE(prova.mostrato, atteso);
        if (azione == QLatin1String("doppio clic")) QCOMPARE(prova.selezionato, QStringLiteral("07"));
        // Start times are stored with their hundredths, which the box has not.
        const bool centesimiAggiunti = finestra == QLatin1String("frmGestioneOrariDiPartenza")
                                       || finestra == QLatin1String("frmRipartenza");
        const std::optional<QString> inteso = comeMostrato(prova.mostrato);
        if (!inteso) {
            // The test's imposed time as it was; no start time generated, and the reason said.
            QCOMPARE(prova.letto, centesimiAggiunti ? QString() : QStringLiteral("00:10:00"));
            if (centesimiAggiunti)
                QVERIFY(env_->messaggi.boxes.size() && env_->messaggi.boxes.first().testo.startsWith("Orario Incompleto"));
            return;
        }
        QCOMPARE(prova.letto, *inteso + (centesimiAggiunti ? ":00" : ""));
    }

    // Every time cell hands on a whole time of day or nothing. The cell is clicked, opened with
    // F2, typed over after Ctrl+A and left with Enter. Judged by the database: the time the keys
    // spell, missing hundredths as 0, or the old time kept and the user told; never a digit made
    // up nor an hour of 24 or more.
    void celleOrarioIntero_data()
    {
        QTest::addColumn<QString>("finestra");
        QTest::addColumn<QString>("casella");
        QTest::addColumn<QString>("tasti");
        QTest::addColumn<QString>("atteso"); // empty: the old time, 08:07:40:64, stays
        const QList<QPair<QString, QString>> celle{
            {"frmTempiManuale", "grT.Tempo Start"},        {"frmTempiManuale", "grT.T. Passaggio"},
            {"frmRicezioneONLINE", "grT.Tempo Start"},     {"frmRicezioneONLINE", "grT.T. Passaggio"},
            {"frmCorrezioneOffLine", "grT.Tempo Start"},   {"frmCorrezioneOffLine", "grT.T. Passaggio"},
            {"frmRicezioneOFFLINE", "grTempi.Tempo Start"}, {"frmRicezioneOFFLINE", "grTempi.Tempo Passaggio"}};
        const QList<QPair<const char *, const char *>> righe{
            {"9050327", ""},   // a time before ten without the hour's zero: not 90:50:32:70
            {"930", ""},       // not 93:00:00:00
            {"25700000", ""},  // no time of day
            {"0:1:30", ""},    // not 00:10:30
            {"12006000", ""},  // seconds 60: no time of day
            {"12006900", ""},  // seconds 69
            {"12600000", ""},  // minutes 60
            {"081500", "08:15:00:00"},   // a stopwatch without hundredths
            {"23595999", "23:59:59:99"}};
        for (const auto &[f, c] : celle)
            for (const auto &[tasti, atteso] : righe)
                QTest::newRow(qPrintable(f + ' ' + c + ' ' + QLatin1String(tasti)))
                    << f << c << QString::fromLatin1(tasti) << QString::fromLatin1(atteso);
    }
    void celleOrarioIntero()
    {
        QFETCH(QString, finestra);
        QFETCH(QString, casella);
        QFETCH(QString, tasti);
        QFETCH(QString, atteso);
        ImpostaDurataMessaggio(10);
        Prova prova;
        int avvisi = 0;
        QVERIFY(esaminaFinestra(finestra, [&](QWidget *w) {
            const qsizetype punto = casella.indexOf(QLatin1Char('.'));
            auto *v = w->findChild<QAbstractItemView *>(casella.left(punto));
            if (!v || !v->model() || v->model()->rowCount() == 0) return void(prova.errore = "nessuna griglia");
            const int c = colonna(v, casella.mid(punto + 1));
            const QModelIndex i = v->model()->index(0, c);
            const auto digita = [&](const QString &testo) {
                QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(i).center());
                QTest::keyClick(v, Qt::Key_F2);
                auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
                if (!e) return void(prova.errore = "nessun editor");
                QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(e, testo);
                prova.mostrato = e->displayText();
                QTest::keyClick(e, Qt::Key_Return);
                QCoreApplication::processEvents();
            };
            digita(QStringLiteral("08074064"));
            const qsizetype prima = env_->messaggi.boxes.size();
            digita(tasti);
            for (qsizetype n = prima; n < env_->messaggi.boxes.size(); ++n)
                if (env_->messaggi.boxes.at(n).titolo == QLatin1String("Orario NON Valido")) ++avvisi;
            // A refused time stays in its editor: Escape gives the cell back.
            if (auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget()); e && v->isAncestorOf(e))
                QTest::keyClick(e, Qt::Key_Escape);
            prova.letto = tempoCella(v, c);
        }));
        QVERIFY2(prova.errore.isEmpty(), qPrintable(prova.errore));
        QCOMPARE(prova.letto, atteso.isEmpty() ? QStringLiteral("08:07:40:64") : atteso);
        QCOMPARE(avvisi, atteso.isEmpty() ? 1 : 0);
    }

private:
    // Opens the window as the program does, hands its modal window to esamina, then closes it
    // unless esamina did. False when no window came.
    bool esaminaFinestra(const QString &finestra, const std::function<void(QWidget *)> &esamina)
    {
        frmMain principale;
        principale.show();
        bool visto = false;
        QTimer guarda;
        connect(&guarda, &QTimer::timeout, this, [&] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w || visto) return;
            visto = true;
            guarda.stop();
            QApplication::setActiveWindow(w);
            esamina(w);
            if (!w->isVisible()) return;
            if (auto *d = qobject_cast<QDialog *>(w)) d->QDialog::done(QDialog::Rejected);
            else w->close();
        });
        guarda.start(50);
        apri(finestra, &principale);
        guarda.stop();
        return visto;
    }

    struct Prova {
        QString mostrato;    // the editor's text when committed
        QString selezionato; // what a double-click selected
        QString letto;       // read back from the database
        QString errore;
    };

    static void agisci(QLineEdit *e, const QString &azione)
    {
        if (azione == QLatin1String("Canc")) {
            e->setCursorPosition(int(e->displayText().size()) - 2);
            QTest::keyClick(e, Qt::Key_Delete);
        } else if (azione == QLatin1String("Backspace")) {
            e->end(false);
            QTest::keyClick(e, Qt::Key_Backspace);
        } else {
            e->selectAll();
            QTest::keyClicks(e, e->displayText().size() > 8 ? "081500" : "0815");
        }
    }

    static void scriviVecchio(QLineEdit *e, const QString &cifre)
    {
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        e->setCursorPosition(0);
        QTest::keyClicks(e, cifre);
    }

    void inCella(QWidget *w, const QString &casella, const QString &azione, Prova &p)
    {
        const qsizetype punto = casella.indexOf(QLatin1Char('.'));
        const QStringList parti{casella.left(punto), casella.mid(punto + 1)};
        auto *v = w->findChild<QAbstractItemView *>(parti[0]);
        if (!v || !v->model() || v->model()->rowCount() == 0) return void(p.errore = "nessuna griglia " + parti[0]);
        const int c = colonna(v, parti[1]);
        if (c < 0) return void(p.errore = "nessuna colonna " + parti[1]);
        const QModelIndex i = v->model()->index(0, c);
        QLineEdit *e = apriCella(v, i);
        if (!e) return void(p.errore = "nessun editor");
        scriviVecchio(e, QStringLiteral("08074064"));
        chiudi(v, e);
        e = apriCella(v, i);
        if (azione == QLatin1String("doppio clic")) {
            const QPoint punto = e->mapToParent(sulleCifre(e, 3));
            chiudi(v, e);
            doppioClic(v->viewport(), punto);
            QCoreApplication::processEvents();
            e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            if (!e) return void(p.errore = "nessun editor dal doppio clic");
            p.selezionato = e->selectedText();
            QTest::keyClicks(e, "45");
        } else {
            agisci(e, azione);
        }
        p.mostrato = e->displayText();
        chiudi(v, e);
        p.letto = tempoCella(v, c);
    }

    // What the database holds for the time in column c of the grid's first row.
    QString tempoCella(QAbstractItemView *v, int c) const
    {
        const char *campo = c == colonna(v, QStringLiteral("Tempo Start")) ? "TPar" : "TArr";
        if (v->objectName() == QLatin1String("grTempi"))
            return db::valore(QStringLiteral("SELECT %1 FROM TempRil WHERE IDTmp=?").arg(QLatin1String(campo)),
                              {v->model()->index(0, StgID).data(Qt::EditRole)})
                .toString();
        return db::valore(QStringLiteral("SELECT r.%1 FROM Rilevamenti r JOIN Prove p ON p.IDPro=r.IDPro_FK "
                                         "WHERE r.IDEqu_FK=? AND p.Nom=?")
                              .arg(QLatin1String(campo)),
                          {equ_, v->model()->index(0, 0).data().toString()})
            .toString();
    }

    void inCasella(QWidget *w, const QString &azione, Prova &p)
    {
        auto *e = w->findChild<QLineEdit *>(QStringLiteral("txtTem"));
        if (!e) return void(p.errore = "nessun txtTem");
        e->setFocus();
        scriviVecchio(e, QStringLiteral("080740"));
        if (azione == QLatin1String("doppio clic")) {
            doppioClic(e, sulleCifre(e, 3));
            p.selezionato = e->selectedText();
            QTest::keyClicks(e, "45");
        } else {
            agisci(e, azione);
        }
        p.mostrato = e->displayText();
        if (auto *nome = w->findChild<QLineEdit *>(QStringLiteral("txtNom"))) {
            // The event set-up: the test on show is changed.
            w->findChild<QPushButton *>(QStringLiteral("cmdMod"))->click();
            p.letto = db::valore(QStringLiteral("SELECT Tem FROM Prove WHERE Nom=?"), {nome->text()}).toString();
            return;
        }
        w->findChild<QLineEdit *>(QStringLiteral("txtIntervalloPartenze"))->setText(QStringLiteral("60"));
        w->findChild<QPushButton *>(QStringLiteral("cmdGenera"))->click();
        w->findChild<QPushButton *>(QStringLiteral("cmdSalva"))->click();
        p.letto = db::valore(QStringLiteral("SELECT TPar FROM Rilevamenti WHERE IDEqu_FK=? AND IDPro_FK=?"), {equ_, co_})
                      .toString();
    }

    void apri(const QString &nome, QWidget *g)
    {
        if (nome == QLatin1String("frmModificaProva")) {
            frmModificaProva f([] { return false; }, g);
            f.impostaId(QString::number(co_));
            f.exec();
        } else if (nome == QLatin1String("frmUtilityPMI")) {
            frmUtilityPMI f(g);
            f.exec();
        } else if (nome == QLatin1String("frmCorrezioneOffLine")) {
            frmCorrezioneOffLine f(g);
            f.impostaEquipaggio(equ_);
            f.exec();
        } else if (nome == QLatin1String("frmRicezioneONLINE")) {
            frmRicezioneONLINE f(g);
            f.exec();
        } else if (nome == QLatin1String("frmRicezioneOFFLINE")) {
            frmRicezioneOFFLINE f(g);
            // A row the user adds to the received data.
            QTest::keyClick(f.findChild<QTableView *>(QStringLiteral("grTempi")), Qt::Key_Insert);
            f.exec();
        } else if (nome == QLatin1String("procedura passo 3")) {
            DialogoNuovaManifestazione d(g);
            d.show();
            d.passo1()->txtNom->setText(QStringLiteral("Coppa"));
            d.passo1()->cmdAvanti->click();
            auto *p2 = d.passo2();
            p2->txtNom->setText(QStringLiteral("Anteguerra"));
            p2->txtFat->setText(QStringLiteral("1"));
            p2->txtDaAnn->setText(QStringLiteral("1900"));
            p2->txtAAnn->setText(QStringLiteral("1945"));
            p2->cmdAgg->click();
            p2->cmdAvanti->click();
            d.passo2Bis()->cmdAvanti->click();
            d.hide();
            d.exec();
        } else {
            QVERIFY2(ApriFinestraRegistrata(nome, g, {}), qPrintable(nome));
        }
    }
};

TARVO_TEST_MAIN(TestCaselleMascherate)
#include "tst_caselle_mascherate.moc"
