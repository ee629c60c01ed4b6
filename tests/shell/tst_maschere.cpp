#include "shell/maschere.h"
#include "support/ambiente.h"
#include "support/caselle_mascherate.h"

#include <QDate>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTime>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using caselle_mascherate::cifre;

// What became of the keys typed: a value, no value at all, or something the box must refuse.
enum Esito { Valore, Niente, Rifiuto };

// A masked box alone in an active window, as the windows put one.
struct Casella {
    explicit Casella(const QString &maschera)
    {
        auto *l = new QVBoxLayout(&finestra);
        campo = new QLineEdit(&finestra);
        l->addWidget(campo);
        ApplicaMaschera(campo, maschera);
        finestra.show();
        QApplication::setActiveWindow(&finestra);
        campo->setFocus();
    }
    // A user's click in the box to start typing.
    void clic(int x) { QTest::mouseClick(campo, Qt::LeftButton, {}, QPoint(x, campo->height() / 2)); }

    QWidget finestra;
    QLineEdit *campo;
};

// The keys of a row: digits are typed, and H Home, > Right (to the next place, over a
// separator), D Delete, B Backspace.
void digita(QLineEdit *campo, const QString &tasti)
{
    for (QChar c : tasti) {
        switch (c.toLatin1()) {
        case 'H': QTest::keyClick(campo, Qt::Key_Home); break;
        case '>': QTest::keyClick(campo, Qt::Key_Right); break;
        case 'D': QTest::keyClick(campo, Qt::Key_Delete); break;
        case 'B': QTest::keyClick(campo, Qt::Key_Backspace); break;
        default: QTest::keyClick(campo, c.toLatin1());
        }
    }
}

// The places of a layout ("hh:mm:ss:cc", "dd/mm/yyyy") grouped as they are typed together.
QList<QPair<int, int>> gruppi(const QString &forma)
{
    QList<QPair<int, int>> g;
    for (int i = 0; i < forma.size(); ++i) {
        if (!forma.at(i).isLetter()) continue;
        int fine = i;
        while (fine < forma.size() && forma.at(fine).isLetter()) ++fine;
        g << qMakePair(i, fine - i);
        i = fine;
    }
    return g;
}

// A real day or time of day, as the digits a user types for it in that layout.
QString valoreVero(QRandomGenerator &caso, const QString &forma)
{
    if (forma.contains(QLatin1Char('/')))
        return QDate(1900, 1, 1).addDays(caso.bounded(200 * 365)).toString(QStringLiteral("ddMMyyyy"));
    const QString tutto = QStringLiteral("%1%2%3%4")
                              .arg(caso.bounded(24), 2, 10, QLatin1Char('0'))
                              .arg(caso.bounded(60), 2, 10, QLatin1Char('0'))
                              .arg(caso.bounded(60), 2, 10, QLatin1Char('0'))
                              .arg(caso.bounded(100), 2, 10, QLatin1Char('0'));
    return tutto.left(std::count_if(forma.cbegin(), forma.cend(), [](QChar ch) { return ch.isLetter(); }));
}

// Whether a whole text in that layout names a real day or time of day, by Qt's calendar and clock.
bool esiste(const QString &forma, const QString &testo)
{
    if (forma.contains(QLatin1Char('/'))) return QDate::fromString(testo, QStringLiteral("dd/MM/yyyy")).isValid();
    return QTime::fromString(testo.left(8), QStringLiteral("hh:mm:ss")).isValid();
}

} // namespace

class TestMaschere : public QObject {
    Q_OBJECT
private slots:
    // Every kind of mask the windows use, empty, begun and full, clicked at every place and right
    // of the text: the digits typed land where the user sees them go.
    void mascheraClicEDigita_data()
    {
        QTest::addColumn<QString>("maschera");
        QTest::addColumn<QString>("vecchio");
        QTest::addColumn<QString>("nuovo");
        QTest::addColumn<int>("gia"); // digits of vecchio in the box before the click
        const struct {
            const char *nome, *maschera, *vecchio, *nuovo;
        } maschere[] = {{"grid time", "99:99:99:99", "10203040", "09151234"},
                        {"start time", "99:99:99;_", "102030", "091512"},
                        {"event time", "00:00:00;_", "102030", "091512"},
                        {"registration date", "99/99/9999;_", "01012000", "28021999"},
                        {"event date", "00/00/0000;_", "01012000", "28021999"}};
        for (const auto &m : maschere) {
            const int lunghezza = int(qstrlen(m.nuovo));
            for (int gia : {0, 2, lunghezza})
                QTest::addRow("%s, %s", m.nome, gia == 0 ? "empty" : gia == lunghezza ? "full" : "begun")
                    << m.maschera << m.vecchio << m.nuovo << gia;
        }
    }
    void mascheraClicEDigita()
    {
        QFETCH(QString, maschera);
        QFETCH(QString, vecchio);
        QFETCH(QString, nuovo);
        QFETCH(int, gia);
        QWidget finestra;
        auto *l = new QVBoxLayout(&finestra);
        finestra.show();
        QApplication::setActiveWindow(&finestra);
        std::unique_ptr<QLineEdit> campo;
        const auto apri = [&](const QString &prima) {
            campo = std::make_unique<QLineEdit>(&finestra);
            l->addWidget(campo.get());
            ApplicaMaschera(campo.get(), maschera);
            campo->show();
            campo->setFocus();
            campo->setCursorPosition(0);
            QTest::keyClicks(campo.get(), prima);
            return campo.get();
        };
        const auto conserva = [](QLineEdit *e) { return caselle_mascherate::cifre(e->displayText()); };
        const QStringList errori = caselle_mascherate::clicEDigita(apri, conserva, vecchio.left(gia), vecchio, nuovo);
        QVERIFY2(errori.isEmpty(), qPrintable(errori.join(QLatin1Char('\n'))));
    }

    // What a user means by the keys typed into an empty box after a click in it: the whole value;
    // nothing; or, for a date or time partly typed or one that does not exist, a refusal, the
    // value read then holding the digits left in the box and no other (none made up). Only blank
    // hundredths read as 0, as a stopwatch without them means.
    void valoreInteso_data()
    {
        QTest::addColumn<QString>("maschera");
        QTest::addColumn<QString>("tasti");
        QTest::addColumn<int>("esito");
        QTest::addColumn<QString>("atteso"); // the value, or with Rifiuto the digits left

        const QString data = QStringLiteral("00/00/0000;_");
        QTest::newRow("date, whole") << data << "18122026" << int(Valore) << "18/12/2026";
        QTest::newRow("date, year short by one") << data << "1812202" << int(Rifiuto) << "1812202";
        QTest::newRow("date, day only") << data << "18" << int(Rifiuto) << "18";
        QTest::newRow("date, nothing typed") << data << "" << int(Niente) << "";
        QTest::newRow("date, typed and erased") << data << "18BB" << int(Niente) << "";
        QTest::newRow("date, no such day") << data << "31022026" << int(Rifiuto) << "31022026";
        QTest::newRow("date, first digit deleted") << data << "18122026HD" << int(Rifiuto) << "8122026";
        QTest::newRow("date, month typed over") << data << "18122026H>>06" << int(Valore) << "18/06/2026";

        const QString iscrizione = QStringLiteral("99/99/9999;_");
        QTest::newRow("registration date, whole") << iscrizione << "01012000" << int(Valore) << "01/01/2000";
        QTest::newRow("registration date, year short by two") << iscrizione << "010120" << int(Rifiuto) << "010120";

        const QString griglia = QStringLiteral("99:99:99:99");
        QTest::newRow("grid time, whole") << griglia << "10203040" << int(Valore) << "10:20:30:40";
        QTest::newRow("grid time, without hundredths") << griglia << "102030" << int(Valore) << "10:20:30:00";
        QTest::newRow("grid time, one hundredth digit") << griglia << "1020304" << int(Valore) << "10:20:30:40";
        QTest::newRow("grid time, hundredths erased") << griglia << "10203040BB" << int(Valore) << "10:20:30:00";
        QTest::newRow("grid time, seconds half typed") << griglia << "10203" << int(Rifiuto) << "10203";
        QTest::newRow("grid time, minutes half typed") << griglia << "102" << int(Rifiuto) << "102";
        QTest::newRow("grid time, hour deleted") << griglia << "10203040HD" << int(Rifiuto) << "0203040";
        QTest::newRow("grid time, hour 24") << griglia << "24000000" << int(Rifiuto) << "24000000";
        QTest::newRow("grid time, nothing typed") << griglia << "" << int(Niente) << "";

        const QString partenza = QStringLiteral("99:99:99;_");
        QTest::newRow("start time, whole") << partenza << "102030" << int(Valore) << "10:20:30";
        QTest::newRow("start time, seconds half typed") << partenza << "10203" << int(Rifiuto) << "10203";
        QTest::newRow("start time, minute 60") << partenza << "106000" << int(Rifiuto) << "106000";
        QTest::newRow("start time, nothing typed") << partenza << "" << int(Niente) << "";

        const QString prova = QStringLiteral("00:00:00;_");
        QTest::newRow("event time, whole") << prova << "081500" << int(Valore) << "08:15:00";
        QTest::newRow("event time, minutes typed over") << prova << "081500H>>45" << int(Valore) << "08:45:00";
        QTest::newRow("event time, one digit") << prova << "0" << int(Rifiuto) << "0";
    }
    void valoreInteso()
    {
        QFETCH(QString, maschera);
        QFETCH(QString, tasti);
        QFETCH(int, esito);
        QFETCH(QString, atteso);
        Casella c(maschera);
        c.clic(c.campo->width() / 2);
        digita(c.campo, tasti);
        const QString letto = ValoreMascherato(c.campo);
        const QString perche = RifiutoMaschera(c.campo);
        const QByteArray quadro = (c.campo->displayText() + QLatin1String(" read \"") + letto
                                   + QLatin1String("\", refused \"") + perche + QLatin1Char('"')).toUtf8();
        if (esito == Rifiuto) {
            QVERIFY2(!perche.isEmpty(), quadro.constData());
            QVERIFY2(cifre(letto) == atteso, quadro.constData());
        } else {
            QVERIFY2(perche.isEmpty(), quadro.constData());
            QVERIFY2(letto == atteso, quadro.constData());
        }
    }

    // A text put into a masked box from outside, at a place: taken whole where Qt places it as
    // it places typed digits (the mask's separators in it taken as its own), or refused, because
    // it runs past the last place or holds a character no place takes, which Qt would drop
    // without a word. What is taken is checked against Qt's own placing: every digit of it shown.
    void posaInMaschera_data()
    {
        QTest::addColumn<QString>("maschera");
        QTest::addColumn<int>("posizione");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<int>("esito");
        QTest::addColumn<QString>("mostrato"); // what Qt shows after it, when taken

        const int preso = int(TestoInMaschera::Preso), lungo = int(TestoInMaschera::TroppoLungo),
                  invalido = int(TestoInMaschera::NonValido);
        const QString t = QStringLiteral("99:99:99:99");
        QTest::newRow("time, digits") << t << 0 << "10310000" << preso << "10:31:00:00";
        QTest::newRow("time, with its separators") << t << 0 << "10:31:00:00" << preso << "10:31:00:00";
        QTest::newRow("time, without hundredths") << t << 0 << "103100" << preso << "10:31:00:  ";
        QTest::newRow("time, a short hour moves on at its separator") << t << 0 << "9:05" << preso << "9 :05:  :  ";
        QTest::newRow("time, from the seconds") << t << 6 << "1234" << preso << "  :  :12:34";
        QTest::newRow("time, from the separator before the seconds") << t << 5 << "1234" << preso << "  :  :12:34";
        QTest::newRow("time, a digit too many") << t << 0 << "103100001" << lungo << "";
        QTest::newRow("time, a separator too many") << t << 0 << "10:31:00:00:" << lungo << "";
        QTest::newRow("time, from the seconds, a digit too many") << t << 6 << "12345" << lungo << "";
        QTest::newRow("time, past its end") << t << 11 << "1" << lungo << "";
        QTest::newRow("time, a letter") << t << 0 << "10a31" << invalido << "";
        QTest::newRow("time, a space") << t << 0 << "10 31" << invalido << "";
        QTest::newRow("time, points") << t << 0 << "10.31.00" << invalido << "";
        const QString d = QStringLiteral("99/99/9999;_");
        QTest::newRow("date, with its separators") << d << 0 << "01/02/2031" << preso << "01/02/2031";
        QTest::newRow("date, digits") << d << 0 << "01022031" << preso << "01/02/2031";
        QTest::newRow("date, a time's separator") << d << 0 << "01:02:2031" << invalido << "";
        QTest::newRow("date, too long") << d << 0 << "010220311" << lungo << "";
        const QString e = QStringLiteral("00:00:00;_");
        QTest::newRow("event time") << e << 0 << "08:15:00" << preso << "08:15:00";
        QTest::newRow("event time, too long") << e << 0 << "0815001" << lungo << "";
    }
    void posaInMaschera()
    {
        QFETCH(QString, maschera);
        QFETCH(int, posizione);
        QFETCH(QString, testo);
        QFETCH(int, esito);
        QFETCH(QString, mostrato);
        QCOMPARE(int(PosaInMaschera(maschera, posizione, testo)), esito);
        if (esito != int(TestoInMaschera::Preso)) return;
        // Qt's own box, without our rule.
        QLineEdit qt;
        qt.setInputMask(maschera);
        qt.setCursorPosition(posizione);
        qt.insert(testo);
        QCOMPARE(qt.displayText(), mostrato);
    }

    // Seeded typing as a user types: a click in the emptied box, a real day or time of day typed,
    // then groups double-clicked at random points and typed over with another value's digits, and
    // places erased with Delete or Backspace. The test keeps, place by place, what its keys left
    // in the box, and judges by that alone. Invariant: a double-click selects exactly one group
    // of places; no digit left reads as nothing; a place other than the hundredths left blank is
    // refused and reads with only the digits left; otherwise the value is the keys' digits in
    // their places, blank hundredths as 0, refused exactly when Qt's calendar or clock knows no
    // such day or time.
    void valoriCasuali_data()
    {
        QTest::addColumn<QString>("maschera");
        QTest::addColumn<QString>("forma"); // letters for the places, 'c' the hundredths
        QTest::newRow("grid time") << "99:99:99:99" << "hh:mm:ss:cc";
        QTest::newRow("start time") << "99:99:99;_" << "hh:mm:ss";
        QTest::newRow("event time") << "00:00:00;_" << "hh:mm:ss";
        QTest::newRow("event date") << "00/00/0000;_" << "dd/mm/yyyy";
        QTest::newRow("registration date") << "99/99/9999;_" << "dd/mm/yyyy";
    }
    void valoriCasuali()
    {
        QFETCH(QString, maschera);
        QFETCH(QString, forma);
        Casella c(maschera);
        QLineEdit *campo = c.campo;
        const QList<QPair<int, int>> gruppiForma = gruppi(forma);
        QList<int> posti;
        for (int i = 0; i < forma.size(); ++i)
            if (forma.at(i).isLetter()) posti << i;
        QRandomGenerator caso(56);
        const int giri = qEnvironmentVariableIsSet("TARVO_MASCHERE_LUNGHE") ? 5000 : 150;
        for (int giro = 0; giro < giri; ++giro) {
            // The box emptied as a user empties it, then clicked anywhere to type.
            QTest::keyClick(campo, Qt::Key_Home);
            QTest::keyClick(campo, Qt::Key_End, Qt::ShiftModifier);
            QTest::keyClick(campo, Qt::Key_Delete);
            c.clic(int(caso.bounded(campo->width())));
            // What the keys left, one character a display place; a space where a place is blank.
            QString tenuto = forma;
            for (int p : posti) tenuto[p] = QLatin1Char(' ');
            QString storia;
            const QString primo = valoreVero(caso, forma);
            QTest::keyClicks(campo, primo);
            for (int k = 0; k < posti.size(); ++k) tenuto[posti[k]] = primo.at(k);
            storia += QLatin1String("typed ") + primo;
            for (int azioni = int(caso.bounded(4)); azioni > 0; --azioni) {
                if (caso.bounded(2) == 0) {
                    const int x = int(caso.bounded(campo->width()));
                    QTest::mouseDClick(campo, Qt::LeftButton, {}, QPoint(x, campo->height() / 2));
                    const QPair<int, int> scelto(campo->selectionStart(), int(campo->selectedText().size()));
                    QVERIFY2(gruppiForma.contains(scelto),
                             qPrintable(QStringLiteral("%1: double-click at x %2 selected %3+%4")
                                            .arg(campo->displayText()).arg(x).arg(scelto.first).arg(scelto.second)));
                    const QString altro = valoreVero(caso, forma);
                    QString cifreGruppo;
                    for (int i = 0; i < scelto.second; ++i)
                        cifreGruppo += altro.at(int(posti.indexOf(scelto.first + i)));
                    QTest::keyClicks(campo, cifreGruppo);
                    for (int i = 0; i < scelto.second; ++i) tenuto[scelto.first + i] = cifreGruppo.at(i);
                    storia += QStringLiteral(", double-click at x %1, typed %2").arg(x).arg(cifreGruppo);
                } else {
                    // Right steps from place to place, over the separators.
                    const int k = int(caso.bounded(posti.size()));
                    const int posto = posti.at(k);
                    const bool indietro = caso.bounded(2) == 0;
                    QTest::keyClick(campo, Qt::Key_Home);
                    for (int i = 0; i < k + (indietro ? 1 : 0); ++i) QTest::keyClick(campo, Qt::Key_Right);
                    QTest::keyClick(campo, indietro ? Qt::Key_Backspace : Qt::Key_Delete);
                    tenuto[posto] = QLatin1Char(' ');
                    storia += QStringLiteral(", %1 place %2").arg(indietro ? "Backspace on" : "Delete at").arg(posto);
                }
            }

            const QString letto = ValoreMascherato(campo);
            const QString perche = RifiutoMaschera(campo);
            const QByteArray quadro = (storia + QLatin1String(": shown ") + campo->displayText()
                                       + QLatin1String(", meant \"") + tenuto + QLatin1String("\", read \"")
                                       + letto + QLatin1String("\", refused \"") + perche + QLatin1Char('"'))
                                          .toUtf8();
            bool vuotoAltrove = false;
            QString intero = tenuto;
            for (int p : posti) {
                if (tenuto.at(p) != QLatin1Char(' ')) continue;
                if (forma.at(p) == QLatin1Char('c')) intero[p] = QLatin1Char('0');
                else vuotoAltrove = true;
            }
            if (cifre(tenuto).isEmpty()) {
                QVERIFY2(letto.isEmpty() && perche.isEmpty(), quadro.constData());
            } else if (vuotoAltrove) {
                QVERIFY2(!perche.isEmpty() && cifre(letto) == cifre(tenuto), quadro.constData());
            } else {
                QVERIFY2(letto == intero, quadro.constData());
                QVERIFY2(perche.isEmpty() == esiste(forma, intero), quadro.constData());
            }
        }
    }
};

TARVO_TEST_MAIN(TestMaschere)
#include "tst_maschere.moc"
