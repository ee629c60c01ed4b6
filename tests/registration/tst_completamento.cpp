// Type-ahead with letters whose capitals or folded forms have another length ("ß" is "SS" in
// capitals, "ﬁ" is "FI", "İ" is "i̇" in small letters): what is typed stays as typed, and what
// is added is the rest of a stored value. Through the registration forms' boxes, as typed.

#include "registration/frmModuloIscrizioni.h"
#include "registration/frmModuloIscrizioniRapido.h"
#include "shell/db.h"
#include "shell/manifestazione.h"
#include "support/ambiente.h"
#include "support/costruttore.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>

#include <memory>

namespace {

// Delete and Backspace in a row of keys, and the caret's keys: Left, Home, End, Ctrl+A.
constexpr char16_t Canc = u'⌦';
constexpr char16_t Indietro = u'⌫';
constexpr char16_t Sinistra = u'←';
constexpr char16_t Inizio = u'⇱';
constexpr char16_t Fine = u'⇲';
constexpr char16_t Tutto = u'▣';

// The characters of a text, a surrogate pair as one.
QStringList caratteri(const QString &testo)
{
    QStringList c;
    for (qsizetype i = 0; i < testo.size(); ++i) {
        const qsizetype n = testo.at(i).isHighSurrogate() && i + 1 < testo.size() ? 2 : 1;
        c << testo.mid(i, n);
        i += n - 1;
    }
    return c;
}

char32_t codice(const QString &carattere)
{
    return carattere.size() == 2 ? QChar::surrogateToUcs4(carattere.at(0), carattere.at(1)) : carattere.at(0).unicode();
}

// One character typed as a keyboard or an input method sends it: one key with the whole
// character as its text, pressed and released.
void digita(QWidget *w, const QString &carattere)
{
    const struct {
        char16_t segno;
        Qt::Key tasto;
        Qt::KeyboardModifiers modificatori;
    } speciali[] = {{Canc, Qt::Key_Delete, {}},  {Indietro, Qt::Key_Backspace, {}}, {Sinistra, Qt::Key_Left, {}},
                    {Inizio, Qt::Key_Home, {}},  {Fine, Qt::Key_End, {}},          {Tutto, Qt::Key_A, Qt::ControlModifier}};
    for (const auto &k : speciali)
        if (carattere == QString(QChar(k.segno))) {
            QTest::keyClick(w, k.tasto, k.modificatori);
            return;
        }
    const char32_t c = codice(carattere);
    const auto tasto = Qt::Key(c < 0x80 ? QChar::toUpper(c) : c);
    QTest::sendKeyEvent(QTest::Press, w, tasto, carattere, Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, w, tasto, carattere, Qt::NoModifier);
}

QLineEdit *casella(QWidget *f, const QString &nome) { return f->findChild<QLineEdit *>(nome); }

std::unique_ptr<frmModuloIscrizioni> modulo(const QString &nome)
{
    if (nome == QLatin1String("frmModuloIscrizioniRapido")) return std::make_unique<frmModuloIscrizioniRapido>();
    return std::make_unique<frmModuloIscrizioni>();
}

void mostra(QWidget *f)
{
    f->show();
    QApplication::setActiveWindow(f);
    QVERIFY(QTest::qWaitForWindowActive(f));
}

// The box emptied and gone into as the user does.
void svuota(QLineEdit *c)
{
    c->setFocus();
    QVERIFY(QTest::qWaitFor([c] { return c->hasFocus(); }));
    c->selectAll();
    QTest::keyClick(c, Qt::Key_Delete);
}

// Case-blind equality of two characters, each folded on its own (a one-to-one fold): written
// here, apart from the program's reading, so the offer is judged against the stored text.
bool stessaLettera(const QString &a, const QString &b)
{
    return QChar::toCaseFolded(codice(a)) == QChar::toCaseFolded(codice(b));
}

// The added part shows a stored character, or its capital where that is one character.
bool mostraCome(const QString &mostrato, const QString &memorizzato)
{
    const char32_t s = codice(memorizzato);
    return codice(mostrato) == s || codice(mostrato) == QChar::toUpper(s);
}

// Whether testo is digitato followed by the rest of one of the stored values: a value whose
// start is digitato, letter by letter and case aside, and whose rest the box shows, letter by
// letter, as stored or in capitals. "" when it is, else why not.
QString giudica(const QString &testo, const QString &digitato, const QStringList &memorizzati)
{
    if (!testo.startsWith(digitato)) return QStringLiteral("\"%1\" does not start with the typed \"%2\"").arg(testo, digitato);
    const QStringList d = caratteri(digitato), resto = caratteri(testo.mid(digitato.size()));
    for (const QString &v : memorizzati) {
        const QStringList m = caratteri(v);
        if (m.size() != d.size() + resto.size()) continue;
        bool vale = true;
        for (qsizetype i = 0; vale && i < d.size(); ++i) vale = stessaLettera(d.at(i), m.at(i));
        for (qsizetype i = 0; vale && i < resto.size(); ++i) vale = mostraCome(resto.at(i), m.at(d.size() + i));
        if (vale) return {};
    }
    if (resto.isEmpty()) {
        // Nothing added: right, unless a stored value begins with exactly what was typed.
        for (const QString &v : memorizzati)
            if (v.startsWith(digitato)) return QStringLiteral("nothing offered for \"%1\" (\"%2\" stored)").arg(digitato, v);
        return {};
    }
    return QStringLiteral("\"%1\" after the typed \"%2\" is the rest of no stored value (%3)")
        .arg(testo.mid(digitato.size()), digitato, memorizzati.join(QLatin1String(", ")));
}

} // namespace

class TestCompletamento : public QObject {
    Q_OBJECT
private slots:
    // Typed in a box of a registration form (the driver's, the co-driver's, the quick form's),
    // left with Tab, the crew saved by "Successivo": the value stored is the typed characters,
    // each as typed, and a stored value's rest when it was offered and kept.
    void lettereDiAltraLunghezza_data()
    {
        QTest::addColumn<QString>("finestra");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("memorizzato");
        QTest::addColumn<QString>("tasti");
        QTest::addColumn<QString>("atteso");
        const struct {
            const char *caso, *memorizzato, *tasti, *atteso;
        } righe[] = {
            {"ß typed on", "Weißbacher", "Weißer", "Weißer"},
            {"ß then Delete", "Großgasteiger", "Groß⌦", "Groß"},
            {"ß in the offer", "Großgasteiger", "Gro", "GroßGASTEIGER"},
            {"ß typed as ss", "Weißbacher", "Weiss", "Weiss"},
            {"ß after a capital ẞ", "GROẞMANN", "groß", "großMANN"},
            {"ŉ typed", "ŉoa", "ŉ⌦", "ŉ"},
            {"ŉ in the offer", "Aŉoa", "a", "aŉOA"},
            {"ﬁ ligature typed", "ﬁorini", "ﬁo⌦", "ﬁo"},
            {"ﬁ ligature in the offer", "Rafﬁ", "Ra", "RaFﬁ"},
            {"fi typed for ﬁ", "ﬁorini", "fi", "fi"},
            {"Turkish İ typed", "İnci", "İn", "İnCI"},
            {"Turkish i for İ", "İnci", "in", "in"},
            {"Turkish ı in the offer", "Işık", "Iş", "IşIK"},
            {"Greek ΐ then Backspace", "ΐκαρος", "ΐκ⌫", "ΐκ"},
            {"final sigma", "Σοφος", "σο", "σοΦΟΣ"},
            {"letter outside the plane", "𐐀𐐨x", "𐐨", "𐐨𐐀X"},
            {"plain case", "Rossi", "ro", "roSSI"},
        };
        for (const char *f : {"frmModuloIscrizioni", "frmModuloIscrizioniRapido"})
            for (const char *n : {"txtCog", "txtCogNav"})
                for (const auto &r : righe)
                    QTest::newRow(qPrintable(QStringLiteral("%1 %2 %3").arg(QLatin1String(f), QLatin1String(n),
                                                                         QString::fromUtf8(r.caso))))
                        << QString::fromLatin1(f) << QString::fromLatin1(n) << QString::fromUtf8(r.memorizzato)
                        << QString::fromUtf8(r.tasti) << QString::fromUtf8(r.atteso);
    }
    void lettereDiAltraLunghezza()
    {
        QFETCH(QString, finestra);
        QFETCH(QString, nome);
        QFETCH(QString, memorizzato);
        QFETCH(QString, tasti);
        QFETCH(QString, atteso);
        AmbienteTest env;
        const QString colonna = nome.mid(3);
        fixture::equipaggio(fixture::manifestazione({{"Nom", "Coppa Passata"}}), {{colonna, memorizzato}});
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        const qint32 a = fixture::equipaggio(IDManCorrente, {{"Num", 1}, {colonna, "Bianchi"}});
        fixture::equipaggio(IDManCorrente, {{"Num", 2}});
        const auto f = modulo(finestra);
        mostra(f.get());
        QLineEdit *c = casella(f.get(), nome);
        svuota(c);
        for (const QString &t : caratteri(tasti)) digita(c, t);
        QCOMPARE(c->text(), atteso);
        // Left with Tab as a keyboard does it: the key goes up in the box the focus went to.
        QTest::keyPress(c, Qt::Key_Tab);
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Tab);
        f->findChild<QPushButton *>(QStringLiteral("cmdSuccessivo"))->click();
        QCOMPARE(db::valore(QStringLiteral("SELECT [%1] FROM Equipaggi WHERE IDEqu=?").arg(colonna), {a}).toString(),
                 atteso);
    }

    // A key that moves the caret searches nothing: the offer stays cut when it was, the caret
    // stays where it was put and the next letter goes there.
    void tastiDelCursore_data()
    {
        QTest::addColumn<QString>("tasti");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("whole name, Left x3, a letter") << "Weißbacher←←←X" << "WeißbacXher";
        QTest::newRow("offer cut, Left, a letter") << "Weiß⌦←q" << "Weiqß";
        QTest::newRow("offer cut, Home, a letter") << "Wei⌦⇱q" << "qWei";
        QTest::newRow("offer cut, Left, nothing more") << "Groß⌦←" << "Groß";
        QTest::newRow("offer cut, Ctrl+A") << "Gro⌦▣" << "Gro";
        QTest::newRow("offer cut, Left, End, a letter") << "Wei⌦←⇲ß" << "WeißBACHER";
    }
    void tastiDelCursore()
    {
        QFETCH(QString, tasti);
        QFETCH(QString, atteso);
        AmbienteTest env;
        const qint32 passata = fixture::manifestazione({{"Nom", "Coppa Passata"}});
        fixture::equipaggio(passata, {{"Num", 1}, {"Cog", "Weißbacher"}});
        fixture::equipaggio(passata, {{"Num", 2}, {"Cog", "Großgasteiger"}});
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        const qint32 a = fixture::equipaggio(IDManCorrente, {{"Num", 1}, {"Cog", "Bianchi"}});
        fixture::equipaggio(IDManCorrente, {{"Num", 2}});
        frmModuloIscrizioni f;
        mostra(&f);
        QLineEdit *c = casella(&f, QStringLiteral("txtCog"));
        svuota(c);
        for (const QString &t : caratteri(tasti)) digita(c, t);
        QCOMPARE(c->text(), atteso);
        QTest::keyPress(c, Qt::Key_Tab);
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Tab);
        f.findChild<QPushButton *>(QStringLiteral("cmdSuccessivo"))->click();
        QCOMPARE(db::valore(QStringLiteral("SELECT Cog FROM Equipaggi WHERE IDEqu=?"), {a}).toString(), atteso);
    }

    // Seeded: rounds of stored values drawn from letters whose case changes change lengths, and
    // of beginnings of them typed with their letters' case changed and other letters after them,
    // some offers cut by Delete. After every key the box holds exactly what was typed, then
    // nothing or the rest of a stored value (whose beginning is what was typed), and that rest
    // is what is selected. TARVO_SEME gives another seed.
    void casuale()
    {
        AmbienteTest env;
        const quint32 seme = qEnvironmentVariableIsSet("TARVO_SEME") ? qEnvironmentVariableIntValue("TARVO_SEME") : 78;
        QRandomGenerator caso(seme);
        const QStringList lettere = caratteri(QStringLiteral("abszASZßẞŉﬁﬂİıiIΐςσΣǅǆàÀ' 𐐀𐐨"));
        const qint32 passata = fixture::manifestazione({{"Nom", "Coppa Passata"}});
        ImpostaManifestazioneCorrente(fixture::manifestazione());
        fixture::equipaggio(IDManCorrente, {{"Num", 1}, {"Cog", "Bianchi"}});
        frmModuloIscrizioni f;
        mostra(&f);
        QLineEdit *c = casella(&f, QStringLiteral("txtCog"));
        const auto parola = [&](int da, int a) {
            QString p;
            for (int n = int(caso.bounded(da, a + 1)); n > 0; --n) p += lettere.at(caso.bounded(int(lettere.size())));
            return p;
        };
        int provati = 0;
        for (int giro = 0; giro < 400; ++giro) {
            // The crew on show is stored too.
            QStringList memorizzati{QStringLiteral("Bianchi")};
            {
                db::Transazione t;
                db::esegui(QStringLiteral("DELETE FROM Equipaggi WHERE IDMan_FK=?"), {passata});
                for (int v = 0; v < 6; ++v) {
                    memorizzati << parola(1, 8);
                    fixture::equipaggio(passata, {{"Num", v + 1}, {"Cog", memorizzati.last()}});
                }
                t.commit();
            }
            // A beginning of a stored value, each letter maybe in the other case, then maybe more.
            QStringList tasti;
            const QStringList base = caratteri(memorizzati.at(caso.bounded(int(memorizzati.size()))));
            for (qsizetype i = 0, n = caso.bounded(int(base.size()) + 1); i < n; ++i) {
                const char32_t l = codice(base.at(i));
                const char32_t scelta[] = {l, QChar::toUpper(l), QChar::toLower(l)};
                const char32_t t = scelta[caso.bounded(3)];
                tasti << QString::fromUcs4(&t, 1);
            }
            tasti << caratteri(parola(0, 2));
            svuota(c);
            QString digitato;
            for (const QString &t : tasti) {
                digita(c, t);
                digitato += t;
                ++provati;
                const QString dove = QStringLiteral("seed %1, round %2: ").arg(seme).arg(giro);
                const QString errore = giudica(c->text(), digitato, memorizzati);
                QVERIFY2(errore.isEmpty(), qPrintable(dove + errore));
                QVERIFY2(c->selectedText() == c->text().mid(digitato.size()),
                         qPrintable(dove + "selected \"" + c->selectedText() + "\" in \"" + c->text() + '"'));
                if (caso.bounded(4) == 0) {
                    // The offer cut: the box keeps the typed text, and typing goes on after it.
                    digita(c, QString(QChar(Canc)));
                    QVERIFY2(c->text() == digitato, qPrintable(dove + "Delete left \"" + c->text() + '"'));
                }
            }
        }
        QVERIFY(provati > 1000);
    }
};

TARVO_TEST_MAIN(TestCompletamento)
#include "tst_completamento.moc"
