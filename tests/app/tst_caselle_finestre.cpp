// Every editable one-line box of every window the program opens by name, and of every page its
// "Avanti" reaches: every key of the key sweep pressed in it between two letters (each key with
// one of no modifier, Shift, Ctrl and Alt, the modifier turning from box to box), then a paste
// ending in a line end, one with a tab inside and one longer than the box, the box left by Tab
// and by a click on another box. After each way out of a box, and when the window is left, the
// database is read back against what the boxes showed.

#include "app/sottosistemi.h"
#include "evento_pronto.h"
#include "exchange/archivi_prova.h"
#include "shell/aiuti.h"
#include "shell/db.h"
#include "shell/finestre.h"
#include "shell/frmMain.h"
#include "support/ambiente.h"
#include "support/tastiera.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// The ways out that only the forms' one leave step makes safe (the close box, Alt+F4, a click on
// another record of the window's list): each box is also left by each of them, and the window
// opened again.
constexpr bool UsciteDelPassoDiUscita = true;

// The windows are swept in this many CTest entries, each taking every this-many-th window.
constexpr int Gruppi = 8;

// Every cell of every table, "table|rowid|column" -> value; the key of a table's own rows left
// out (a new row's key is no box's).
QMap<QString, QString> Archivio()
{
    QMap<QString, QString> celle;
    QSqlQuery tabelle = db::esegui(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name"));
    while (tabelle.next()) {
        const QString t = tabelle.value(0).toString();
        QSqlQuery q = db::esegui(QStringLiteral("SELECT rowid AS rigaProva, * FROM [%1]").arg(t));
        while (q.next()) {
            const QSqlRecord r = q.record();
            for (int c = 1; c < r.count(); ++c) {
                if (q.value(c) == q.value(0) && r.fieldName(c).startsWith(QLatin1String("ID"))) continue;
                celle.insert(t + QLatin1Char('|') + q.value(0).toString() + QLatin1Char('|') + r.fieldName(c),
                             q.value(c).isNull() ? QString() : q.value(c).toString());
            }
        }
    }
    return celle;
}

// The editable one-line boxes the user can reach in w now: a grid's cell editors are the cell
// sweep's.
QList<QLineEdit *> Caselle(QWidget *w)
{
    QList<QLineEdit *> caselle;
    for (QLineEdit *e : w->findChildren<QLineEdit *>()) {
        if (!e->isVisible() || !e->isEnabled() || e->isReadOnly() || e->focusPolicy() == Qt::NoFocus) continue;
        bool inGriglia = false;
        for (QWidget *p = e->parentWidget(); p && p != w; p = p->parentWidget())
            inGriglia = inGriglia || qobject_cast<QAbstractItemView *>(p);
        if (!inGriglia) caselle << e;
    }
    return caselle;
}

QString NomeDi(const QLineEdit *e)
{
    if (!e->objectName().isEmpty()) return e->objectName();
    return e->parentWidget() ? e->parentWidget()->objectName() : QStringLiteral("?");
}

// A number in either writing ("12,5" and "12.5"), nullopt for a text that is none.
std::optional<double> Numero(const QString &testo)
{
    bool ok = false;
    double n = QLocale(QLocale::Italian).toDouble(testo.trimmed(), &ok);
    if (!ok) n = testo.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(n) : std::nullopt;
}

// A way to a window: the page of each window on the way (reached by "Avanti") and the button
// that opens the next one there.
struct Tappa {
    int pagina = 0;
    QString pulsante;
};

// The button of that name on the page on show (each page of a wizard has its own).
QPushButton *Visibile(QWidget *w, const QString &nome)
{
    for (QPushButton *b : w->findChildren<QPushButton *>(nome))
        if (b->isVisible() && b->isEnabled()) return b;
    return nullptr;
}

// Reaches page pagina of w by "Avanti", each page's boxes left empty given a "1" and its list
// given a row by its add button, as a user gets through a wizard; false when a page refuses.
bool VaiAllaPagina(QWidget *w, int pagina)
{
    for (int p = 0; p < pagina; ++p) {
        const QList<QLineEdit *> prima = Caselle(w);
        for (QLineEdit *e : prima)
            if (e->text().isEmpty() || (!e->inputMask().isEmpty() && !e->hasAcceptableInput())) {
                e->setFocus();
                QTest::keyClicks(e, QStringLiteral("1"));
            }
        if (QPushButton *aggiungi = Visibile(w, QStringLiteral("cmdAgg"))) QTest::mouseClick(aggiungi, Qt::LeftButton);
        QPushButton *avanti = Visibile(w, QStringLiteral("cmdAvanti"));
        if (!avanti) return false;
        QTest::mouseClick(avanti, Qt::LeftButton);
        if (!w->isVisible() || Caselle(w) == prima) return false;
    }
    return true;
}

// Windows a sweep goes into: the program's own, not the platform's (a print preview).
bool DelProgramma(const QWidget *w) { return w->objectName().startsWith(QLatin1String("frm")); }

// One window swept over as many openings as it takes: a key may close it (Escape, Enter on a
// default button), and it is opened again to go on from the next step. Each page is swept from
// a fresh opening. Then its buttons are pressed one at a time on fresh openings: those that
// open a window of the program are the ways to the windows swept next.
class Spazzata {
public:
    explicit Spazzata(QString finestra) : finestra_(std::move(finestra)) {}

    QStringList errori;
    QList<Tappa> aperture_; // the buttons (on their pages) that open another window
    int caselle = 0, fatti = 0, saltati = 0, aperture = 0;
    bool finita = false;

    // The window is up: the steps go on from where they were until the window closes, a page is
    // done or every button has been pressed.
    void lavora(QWidget *w)
    {
        w_ = w;
        ++aperture;
        iniziale_ = Archivio();
        ricordaTutte();
        if (!VaiAllaPagina(w_, pagina_)) {
            pagina_ = -1; // no further page: the buttons of the first
        }
        if (pagina_ < 0) return premi();
        iniziale_ = Archivio();
        ricordaTutte();
        while (aperta()) {
            const QList<QLineEdit *> lista = Caselle(w_);
            if (casella_ >= lista.size()) {
                caselle += int(lista.size());
                ++pagina_;
                casella_ = passo_ = 0;
                return esci();
            }
            passo(lista.at(casella_), lista);
            if (++passo_ >= passi()) {
                ++casella_;
                passo_ = 0;
            }
        }
    }

    // A window opened over this one while a button was being pressed.
    void apertaSopra(QWidget *sopra)
    {
        if (premendo_ && DelProgramma(sopra)) aperture_.append({0, premuto_});
    }

    // The window closed: what it stored is judged.
    void chiusa() { giudica(QStringLiteral("window closed")); }

private:
    QString finestra_;
    QPointer<QWidget> w_;
    QMap<QString, QString> iniziale_;
    QSet<QString> mostrati_;
    int pagina_ = 0, casella_ = 0, passo_ = 0;
    const QList<Tasto> tastiera_ = Tastiera();
    QString dove_;

    bool aperta() const { return w_ && w_->isVisible(); }

    // Steps of one box: each key, four pastes, Tab, a click elsewhere, the leave step's ways.
    enum { Incolla = 4, Lasci = 2, UscitePasso = 3 };
    int passi() const { return int(tastiera_.size()) + Incolla + Lasci + (UsciteDelPassoDiUscita ? UscitePasso : 0); }

    QString premuto_;
    bool premendo_ = false;
    int pulsante_ = 0;

    // The buttons of the first page, one an opening, from where the last opening left off.
    void premi()
    {
        const QList<QPushButton *> pulsanti = w_->findChildren<QPushButton *>();
        while (aperta() && pulsante_ < pulsanti.size()) {
            QPushButton *b = pulsanti.at(pulsante_++);
            if (!b->isVisible() || !b->isEnabled() || b->objectName().isEmpty()) continue;
            premuto_ = b->objectName();
            if (qEnvironmentVariableIsSet("TARVO_TRACCIA")) qInfo("%s: %s", qPrintable(finestra_), qPrintable(premuto_));
            premendo_ = true;
            QTest::mouseClick(b, Qt::LeftButton);
            premendo_ = false;
            // A fresh window for the next one.
            return chiudi();
        }
        fine();
    }

    void chiudi()
    {
        if (!aperta()) return;
        if (auto *d = qobject_cast<QDialog *>(w_.data())) d->QDialog::done(QDialog::Rejected);
        else w_->close();
    }

    void fine()
    {
        finita = true;
        chiudi();
    }

    // The window's own way out (Esci, Annulla, Escape; a form's close check, which stores); a
    // window that keeps the user is ended past its checks.
    void esci()
    {
        if (!aperta()) return;
        if (auto *d = qobject_cast<QDialog *>(w_.data())) {
            d->reject();
            if (d->isVisible()) d->QDialog::done(QDialog::Rejected);
        } else {
            w_->close();
        }
    }

    // Some box of the window shows nothing: no text, or a mask with no character typed.
    bool vuotaOra() const
    {
        if (!w_) return true;
        const auto caselle = w_->findChildren<QLineEdit *>();
        return std::any_of(caselle.cbegin(), caselle.cend(), [](const QLineEdit *e) {
            const QString mostrato = e->inputMask().isEmpty() ? e->text() : e->displayText();
            return !std::any_of(mostrato.cbegin(), mostrato.cend(), [](QChar c) { return c.isLetterOrNumber(); });
        });
    }

    void ricordaTutte()
    {
        if (!w_) return;
        for (QLineEdit *e : w_->findChildren<QLineEdit *>()) ricorda(e);
        for (QComboBox *c : w_->findChildren<QComboBox *>()) mostrati_ << c->currentText();
    }
    void ricorda(const QLineEdit *e)
    {
        mostrati_ << e->text() << e->displayText();
    }

    // The focus in e by a click, as the user puts it there; false when the window keeps it
    // elsewhere (a box refusing its half-typed value gets it back, and its value is emptied).
    bool entra(QLineEdit *e)
    {
        if (e->hasFocus()) return true;
        for (int volta = 0; volta < 3 && aperta(); ++volta) {
            QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(2, e->height() / 2));
            QCoreApplication::processEvents();
            if (e->hasFocus()) return true;
            if (auto *altra = qobject_cast<QLineEdit *>(QApplication::focusWidget()); altra && altra != e) {
                altra->selectAll();
                QTest::keyClick(altra, Qt::Key_Backspace);
                ricorda(altra);
            }
        }
        return aperta() && e->hasFocus();
    }

    // Popups a key opened (the box's menu) and windows it opened over this one are closed.
    void chiudiSopra()
    {
        while (QWidget *p = QApplication::activePopupWidget()) p->close();
        while (QWidget *m = QApplication::activeModalWidget()) {
            if (m == w_ || !m->isVisible()) break;
            if (auto *d = qobject_cast<QDialog *>(m)) d->QDialog::done(QDialog::Rejected);
            else m->close();
        }
    }

    // One step on e (passed over when the window keeps the focus elsewhere).
    void passo(QLineEdit *e, const QList<QLineEdit *> &lista)
    {
        dove_ = QStringLiteral("%1 page %2 box %3 (%4)").arg(finestra_).arg(pagina_).arg(casella_).arg(NomeDi(e));
        if (!entra(e)) {
            ++saltati;
            return;
        }
        ++fatti;
        const int n = passo_;
        const int tasti = int(tastiera_.size());
        if (n < tasti) {
            tasto(e, tastiera_.at(n), n);
        } else if (n < tasti + Incolla) {
            incolla(e, n - tasti);
        } else if (n == tasti + Incolla) {
            QTest::keyClick(e, Qt::Key_Tab);
            lascia(e, QStringLiteral("Tab"));
        } else if (n == tasti + Incolla + 1) {
            QLineEdit *altra = lista.value(casella_ + 1 < lista.size() ? casella_ + 1 : casella_ - 1);
            if (altra && altra != e) QTest::mouseClick(altra, Qt::LeftButton, {}, QPoint(2, altra->height() / 2));
            lascia(e, QStringLiteral("a click on another box"));
        } else {
            uscitaDelPasso(e, n - tasti - Incolla - Lasci);
        }
    }

    void tasto(QLineEdit *e, const Tasto &t, int n)
    {
        static const Qt::KeyboardModifiers modificatori[] = {Qt::NoModifier, Qt::ShiftModifier,
                                                             Qt::ControlModifier, Qt::AltModifier};
        const Qt::KeyboardModifiers m = modificatori[(n + casella_ + pagina_) % 4];
        QGuiApplication::clipboard()->setText(QStringLiteral("Monza\n"));
        e->selectAll();
        QTest::keyClicks(e, QStringLiteral("x"));
        QTest::sendKeyEvent(QTest::Press, e, t.codice, TestoCon(t, m), m);
        if (aperta() && QApplication::focusWidget() == e) QTest::sendKeyEvent(QTest::Release, e, t.codice, TestoCon(t, m), m);
        chiudiSopra();
        if (aperta() && QApplication::focusWidget() == e) QTest::keyClicks(e, QStringLiteral("y"));
        if (aperta()) ricorda(e);
        if (!aperta() || QApplication::focusWidget() != e)
            lascia(e, t.nome + (m ? QStringLiteral(" with a modifier") : QString()));
    }

    // A paste replaces the selection with the text less its ending line ends, or is refused whole
    // and said; a text with a line end or a tab inside is always refused.
    void incolla(QLineEdit *e, int quale)
    {
        const QString lungo(e->maxLength() < 32767 ? e->maxLength() + 1 : 300, QLatin1Char('1'));
        const QString testi[Incolla] = {QStringLiteral("2\r\n"), QStringLiteral("Monza\n"), QStringLiteral("a\tb"), lungo};
        const QString testo = testi[quale];
        e->selectAll();
        const QString prima = e->text();
        const qsizetype detti = messaggi_();
        QGuiApplication::clipboard()->setText(testo);
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        chiudiSopra();
        if (!aperta()) return lascia(e, QStringLiteral("paste"));
        ricorda(e);
        const QString dopo = e->text();
        QString atteso = testo;
        while (atteso.endsWith(QLatin1Char('\n')) || atteso.endsWith(QLatin1Char('\r'))) atteso.chop(1);
        const bool detto = messaggi_() > detti;
        const bool dentro = testo.contains(QLatin1Char('\t'));
        const QString cosa = QStringLiteral("%1: paste of \"%2\"").arg(dove_, testo.left(12).toHtmlEscaped());
        if (dopo.contains(QLatin1Char('\n')) || dopo.contains(QLatin1Char('\r')) || dopo.contains(QLatin1Char('\t')))
            errori << cosa + QStringLiteral(" left a line end or tab in the box");
        else if (dopo == prima && !detto && atteso != prima)
            errori << cosa + QStringLiteral(" refused without a word");
        else if (dentro && dopo != prima)
            errori << cosa + QStringLiteral(" taken: \"%1\"").arg(dopo);
        else if (!dentro && dopo != prima && e->inputMask().isEmpty() && dopo != atteso)
            errori << cosa + QStringLiteral(" gave \"%1\"").arg(dopo.left(40));
    }

    void uscitaDelPasso(QLineEdit *e, int quale)
    {
        if (quale == 2) {
            // Another record of the window's list, where it has one.
            for (QAbstractItemView *v : w_->findChildren<QAbstractItemView *>()) {
                if (!v->isVisible() || !v->model() || v->model()->rowCount() < 2 || v->isAncestorOf(e)) continue;
                const int riga = v->currentIndex().row() == 0 ? 1 : 0;
                QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(riga, 0)).center());
                return lascia(e, QStringLiteral("a click on another record"));
            }
            return;
        }
        // The close box and Alt+F4 both reach the window as the window system's close request.
        // Offscreen there is no window manager: its request is sent as it would send it.
        QWindow *finestra = w_->window()->windowHandle();
        if (!finestra) return;
        QCloseEvent chiusura;
        QCoreApplication::sendEvent(finestra, &chiusura);
        lascia(e, quale == 0 ? QStringLiteral("the close box") : QStringLiteral("Alt+F4"));
    }

    // What the database holds now: every value changed since the window opened is one a box
    // showed, and none holds a line end or a tab.
    void lascia(QLineEdit *, const QString &come) { giudica(dove_ + QStringLiteral(" left by ") + come); }

    void giudica(const QString &quando)
    {
        ricordaTutte();
        const QMap<QString, QString> ora = Archivio();
        for (auto i = ora.cbegin(); i != ora.cend(); ++i) {
            const auto prima = iniziale_.constFind(i.key());
            if (prima != iniziale_.cend() && *prima == i.value()) continue;
            const QString &v = i.value();
            const QString cella = QStringLiteral("%1: %2 = \"%3\"").arg(quando, i.key(), v.left(40));
            if (v.contains(QLatin1Char('\n')) || v.contains(QLatin1Char('\r')) || v.contains(QLatin1Char('\t'))) {
                errori << cella + QStringLiteral(" holds a line end or a tab");
                continue;
            }
            // A new row's defaults and a key to another table are no box's text.
            if (prima == iniziale_.cend() || i.key().endsWith(QLatin1String("_FK"))) continue;
            // Emptied: only where a box shows nothing now (a half-typed date is not nothing).
            if (v.isEmpty()) {
                if (!vuotaOra()) errori << cella + QStringLiteral(" emptied while no box is empty");
                continue;
            }
            if (mostrati_.contains(v)) continue;
            const std::optional<double> numero = Numero(v);
            const bool comeNumero = numero && std::any_of(mostrati_.cbegin(), mostrati_.cend(), [&](const QString &m) {
                                        const auto n = Numero(m);
                                        return n && qFuzzyCompare(*n + 1, *numero + 1);
                                    });
            if (!comeNumero) errori << cella + QStringLiteral(" is what no box showed");
        }
        iniziale_ = ora;
    }

public:
    std::function<qsizetype()> messaggi_;
};

} // namespace

class TestCaselleFinestre : public QObject {
    Q_OBJECT
private:
    AmbienteTest *env_ = nullptr;
    ScelteSenzaFinestre *scelte_ = nullptr;

    // Opens the window by its name, as the menu does, over the main window, and goes on by the
    // way given to the window swept; sweeps it over as many openings as the sweep needs. The
    // windows its buttons open are swept after it, one button deep.
    void spazza(const QString &nome, QStringList &errori, int &caselle)
    {
        frmMain principale;
        principale.show();
        QList<QList<Tappa>> vie{{}};
        for (qsizetype v = 0; v < vie.size(); ++v) {
            const QList<Tappa> via = vie.at(v);
            QStringList nomi{nome};
            for (const Tappa &t : via) nomi << t.pulsante;
            Spazzata s(nomi.join(QLatin1String(" > ")));
            s.messaggi_ = [this] { return env_->messaggi.boxes.size(); };
            for (int apertura = 0; apertura < 400 && !s.finita; ++apertura) {
                if (!apri(nome, via, s, &principale)) break;
                s.chiusa();
            }
            if (via.isEmpty())
                for (const Tappa &t : s.aperture_) vie.append({t});
            caselle += s.caselle;
            errori << s.errori;
            qInfo("%s: %d boxes, %d openings, %d steps, %d passed over", qPrintable(nomi.join(" > ")), s.caselle,
                  s.aperture, s.fatti, s.saltati);
        }
    }

    // One opening: the windows on the way opened in turn, the last one handed to the sweep.
    // False when it did not come up.
    bool apri(const QString &nome, const QList<Tappa> &via, Spazzata &s, QWidget *principale)
    {
        QList<QPointer<QWidget>> aperte;
        bool spazzata = false;
        // Qt does not run a timer's handler again while it runs: what the handler does that
        // opens a window of its own (a button, a key) runs under a timer of its own.
        std::function<void()> guarda;
        const auto sorvegliato = [&guarda](const std::function<void()> &azione) {
            QTimer t;
            connect(&t, &QTimer::timeout, &t, [&guarda] { guarda(); });
            t.start(20);
            azione();
        };
        guarda = [&] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w || std::any_of(aperte.cbegin(), aperte.cend(), [w](const QPointer<QWidget> &a) { return a == w; }))
                return;
            // Opened over the window swept: by a button being tried, or by a key.
            if (aperte.size() > via.size() || spazzata) {
                s.apertaSopra(w);
                if (auto *d = qobject_cast<QDialog *>(w)) d->QDialog::done(QDialog::Rejected);
                else w->close();
                return;
            }
            aperte << w;
            QApplication::setActiveWindow(w);
            const qsizetype livello = aperte.size() - 1;
            if (livello == via.size()) {
                spazzata = true;
                sorvegliato([&s, w] { s.lavora(w); });
                return;
            }
            // On the way: its page, then the button that opens the next window.
            const Tappa &t = via.at(livello);
            if (VaiAllaPagina(w, t.pagina))
                if (QPushButton *b = Visibile(w, t.pulsante)) sorvegliato([b] { QTest::mouseClick(b, Qt::LeftButton); });
            if (w->isVisible()) {
                if (auto *d = qobject_cast<QDialog *>(w)) d->QDialog::done(QDialog::Rejected);
                else w->close();
            }
        };
        QVariantMap parametri;
        if (nome.startsWith(QLatin1String("frmImportazione")) && nome != QLatin1String("frmImportazioneIscrizioniExcel"))
            parametri.insert(QStringLiteral("FileImportazione"), EsportaIn(env_->cartella()));
        sorvegliato([&] { ApriFinestraRegistrata(nome, principale, parametri); });
        return spazzata;
    }

private slots:
    void initTestCase() { RegistraSottosistemi(); }

    void init()
    {
        env_ = new AmbienteTest;
        scelte_ = new ScelteSenzaFinestre(env_->cartella());
        ImpostaDurataMessaggio(10);
        EventoPronto();
    }
    void cleanup()
    {
        delete scelte_;
        scelte_ = nullptr;
        delete env_;
        env_ = nullptr;
    }

    void ogniCasella_data()
    {
        QTest::addColumn<int>("gruppo");
        for (int g = 0; g < Gruppi; ++g) QTest::newRow(qPrintable(QStringLiteral("gruppo%1").arg(g + 1))) << g;
    }
    void ogniCasella()
    {
        QFETCH(int, gruppo);
        QStringList finestre = FinestreRegistrate();
        finestre.sort();
        QStringList errori;
        int caselle = 0;
        for (int i = gruppo; i < finestre.size(); i += Gruppi) spazza(finestre.at(i), errori, caselle);
        qInfo("%d boxes swept", caselle);
        QVERIFY2(errori.isEmpty(), qPrintable(QLatin1Char('\n') + errori.mid(0, 40).join(QLatin1Char('\n'))));
    }
};

TARVO_TEST_MAIN(TestCaselleFinestre)
#include "tst_caselle_finestre.moc"
