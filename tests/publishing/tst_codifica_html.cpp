/*
 * Checks the text and name encoders used for published pages, partly with fixed tables and partly
 * with seeded random input. The tables pin exact outputs. The random runs check properties
 * instead: a card name is shared exactly by numbers that compare equal, and the byte encoder
 * agrees with the text encoder followed by the Latin-1 conversion. Two helpers serve the name
 * tests: one returns the reason a name is unusable, or an empty string when it is fine, and the
 * other draws numbers that often equal earlier ones under another type.
 */
#include "publishing/codifica_html.h"
#include "publishing/pagina_html.h"
#include "publishing/schede_html.h"
#include "shell/valori_letti.h"
#include "support/ambiente.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUrl>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

// What a card's name must be wherever it goes: one plain entry of a folder, which a link in a
// page reaches as written (no character a URL would decode or a browser read otherwise).
QString nomeNonSicuro(const QString &file)
{
    // The order matters: the ending is confirmed first, so that dropping four characters below
    // leaves exactly the stem.
    if (!file.endsWith(QLatin1String(".htm"))) return QStringLiteral("no .htm");
    const QString nome = file.chopped(4);
    if (nome.isEmpty() || nome == QLatin1String(".") || nome == QLatin1String("..")) return QStringLiteral("empty or dots");
    // The limit counts the ending too, so the stem may have at most 100 characters.
    if (file.size() > 104) return QStringLiteral("too long");
    // isLetterOrNumber also accepts accented letters, hence the extra bound of 128, which keeps
    // only the ASCII ones.
    for (const QChar c : nome)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && !QStringLiteral("-_~.+").contains(c))
            return QStringLiteral("character ") + c;
    // A name holding "?", "#" or a percent escape would come back from QUrl with a different path;
    // an equal path shows that the link reaches the file under its literal name.
    if (QUrl(QLatin1String("files/") + file).path() != QLatin1String("files/") + file) return QStringLiteral("changed as a link");
    return {};
}

// A random crew number of any kind a read of SQLite gives (whole numbers as qint64); now and
// then one equal to an earlier one, as SQLite orders them, under another kind or bit pattern.
QVariant numeroCasuale(QRandomGenerator &g, const QVariantList &precedenti)
{
    // Mixes characters a name may keep with separators, wildcards, blanks, markup signs and
    // letters outside ASCII, so that random texts exercise the escaping as well as the plain path.
    static const QString alfabeto = QString::fromUtf8("0123456789abcBIS-_~.+/\\:*?\"<>|% \t\n'&;àè€\u00A0");
    // About one draw in four reuses an earlier number. Without this, equal values of different
    // types would be too rare to test that they share a name.
    if (!precedenti.isEmpty() && g.bounded(4) == 0) {
        const QVariant v = precedenti.at(g.bounded(int(precedenti.size())));
        // Strictly inside plus or minus 2^53 every whole number has an exact double, so 7 becomes
        // 7.0 and stays equal. Beyond it 2^53 + 1 would round to 2^53 and be another number.
        if (v.typeId() == QMetaType::LongLong && v.toLongLong() > -(qint64(1) << 53) && v.toLongLong() < (qint64(1) << 53))
            return QVariant(double(v.toLongLong()));
        // Either zero is returned as -0.0, which compares equal to 0.0 but has a different sign
        // bit.
        if (v.typeId() == QMetaType::Double && v.toDouble() == 0) return QVariant(-0.0);
        // The text is rebuilt from its characters and length, giving an equal string in a buffer
        // of its own; other kinds are repeated as they are.
        return v.typeId() == QMetaType::QString ? QVariant(QString(v.toString().constData(), v.toString().size())) : v;
    }
    // Values 5 and 6 both fall to the default, so text is drawn twice as often as each other kind.
    switch (g.bounded(7)) {
    case 0: return QVariant();
    case 1: return qint64(g.bounded(2000)) - 1000;
    case 2: {
        // The edges of the 64-bit range, values just past 32 bits, and 2^53 + 1, which a double
        // cannot hold.
        static const qint64 bordi[] = {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(),
                                        (qint64(1) << 32) + 1, (qint64(1) << 53) + 1, qint64(1) << 31, -(qint64(1) << 31) - 1};
        const qint64 b = bordi[g.bounded(6)];
        const int passo = g.bounded(3) - 1; // a neighbour, within the range
        // Stepping past either end of the range would be signed overflow, which is undefined, so
        // there the limit itself is returned.
        return (passo > 0 && b == bordi[1]) || (passo < 0 && b == bordi[0]) ? b : b + passo;
    }
    case 3: {
        // Includes -2^63, equal to the smallest qint64, and 2^63, one more than the largest. 0.1 +
        // 0.2 needs 17 significant digits to be told from 0.3.
        static const double reali[] = {1.5, -0.25, 1e20, 1e-7, 0x1p63, -0x1p63, 9007199254740993.0,
                                       std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                       std::numeric_limits<double>::denorm_min(), 0.1 + 0.2};
        return g.bounded(2) ? reali[g.bounded(11)] : (g.generateDouble() - 0.5) * std::pow(10.0, g.bounded(40) - 20);
    }
    // Up to two zero bytes follow the digits, so "7" and "7" plus a zero byte are different values
    // that must not be merged by reading them as C strings.
    case 4: return QByteArray::number(g.bounded(100)) + QByteArray(g.bounded(3), '\0');
    default: {
        QString t;
        // One text in ten has 60 to 259 characters, enough to pass the name limit; the rest have
        // at most five, so that chance repeats occur.
        const int n = g.bounded(10) == 0 ? 60 + g.bounded(200) : g.bounded(6);
        for (int i = 0; i < n; ++i) t += alfabeto.at(g.bounded(int(alfabeto.size())));
        return t;
    }
    }
}

} // namespace

class TestCodificaHTML : public QObject {
    Q_OBJECT
private slots:
    void codifica_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("vuoto") << QString() << QString();
        QTest::newRow("senza caratteri da codificare") << "Coppa d'Oro 2024" << "Coppa d'Oro 2024";
        QTest::newRow("e commerciale una volta") << "A & B" << "A &amp; B";
        // The ampersand of "&pound;" must not be encoded again, as it would be if ampersands were
        // replaced after the other signs.
        QTest::newRow("sterlina e virgolette non ricodificate")
            << QString::fromUtf8("\"£\"") << "&quot;&pound;&quot;";
        QTest::newRow("entità già presente ricodificata") << "&egrave;" << "&amp;egrave;";
        QTest::newRow("minore e maggiore") << "<b>" << "&lt;b&gt;";
        QTest::newRow("accentate minuscole")
            << QString::fromUtf8("èéàìòùç°") << "&egrave;&eacute;&agrave;&igrave;&ograve;&ugrave;&ccedil;&deg;";
        QTest::newRow("maiuscola e altre accentate invariate")
            << QString::fromUtf8("È ó ü") << QString::fromUtf8("È ó ü");
    }
    void codifica()
    {
        QFETCH(QString, testo);
        QFETCH(QString, atteso);
        // CodificaHTML changes its argument, so it gets a copy and the fetched text stays as it
        // was.
        QString copia = testo;
        const QString risultato = CodificaHTML(copia);
        QCOMPARE(risultato, atteso);
        QCOMPARE(copia, atteso); // rewritten in place too
    }

    void testoDelDatabaseNonDiventaMarkup()
    {
        // Unlike CodificaHTML, which leaves the apostrophe of "d'Oro" alone, TestoHTML encodes it
        // as well; accented letters stay as they are.
        QCOMPARE(TestoHTML(QStringLiteral("<script>alert('x')</script> & \"y\"")),
                 QStringLiteral("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;y&quot;"));
        QCOMPARE(TestoHTML(QString::fromUtf8("Società")), QString::fromUtf8("Società"));
    }

    // A card's page name for every kind of stored number: readable where the number is, never
    // the same for two numbers, and safe as a file and as a link.
    void nomiDelleSchede_data()
    {
        QTest::addColumn<QVariant>("numero");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("whole number") << QVariant(qint64(7)) << "7.htm";
        QTest::newRow("int") << QVariant(7) << "7.htm";
        QTest::newRow("negative") << QVariant(qint64(-3)) << "-3.htm";
        QTest::newRow("beyond 32 bits") << QVariant((qint64(1) << 32) + 1) << "4294967297.htm";
        // 7.0 equals the whole number 7 in SQLite, so both must lead to the same page.
        QTest::newRow("whole real") << QVariant(7.0) << "7.htm";
        QTest::newRow("real") << QVariant(1.5) << "1.5.htm";
        // The final ".0" marks a real whose digits have no decimal point; infinity takes it too,
        // which keeps it apart from the text "inf".
        QTest::newRow("large real") << QVariant(1e20) << "1e+20.0.htm";
        QTest::newRow("infinity") << QVariant(std::numeric_limits<double>::infinity()) << "inf.0.htm";
        QTest::newRow("text") << QVariant("1b") << "1b.htm";
        QTest::newRow("text with letters") << QVariant("7bis") << "7bis.htm";
        // The tilde keeps the text "7" apart from the number 7, which SQLite does not treat as
        // equal.
        QTest::newRow("text of a whole number") << QVariant("7") << "~7.htm";
        QTest::newRow("text of a real") << QVariant("1.5") << "1_2E5.htm";
        QTest::newRow("text inf") << QVariant("inf") << "inf.htm";
        // An unsafe character becomes an underscore and two hex digits for each UTF-8 byte. The
        // underscore is itself escaped, as "_5F", or the text "1_2F2" would take the name of
        // "1/2".
        QTest::newRow("slash") << QVariant("1/2") << "1_2F2.htm";
        QTest::newRow("underscore") << QVariant("1_2") << "1_5F2.htm";
        QTest::newRow("dot") << QVariant(".") << "_2E.htm";
        QTest::newRow("dot dot") << QVariant("..") << "_2E_2E.htm";
        QTest::newRow("empty text") << QVariant(QString("")) << "~.htm";
        QTest::newRow("blank") << QVariant(" ") << "_20.htm";
        QTest::newRow("accent") << QVariant(QString::fromUtf8("è")) << "_C3_A8.htm";
        QTest::newRow("Null") << QVariant() << "_.htm";
        QTest::newRow("bytes") << QVariant(QByteArray("7")) << "~~7.htm";
    }
    void nomiDelleSchede()
    {
        QFETCH(QVariant, numero);
        QFETCH(QString, atteso);
        QCOMPARE(NomePaginaScheda(numero), atteso);
        QCOMPARE(nomeNonSicuro(atteso), QString());
        // Creating the file for real shows that the file system keeps the name unchanged; the
        // listing leaves out hidden entries, so a name with a leading dot would fail here.
        QTemporaryDir d;
        QFile f(d.filePath(atteso));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(QDir(d.path()).entryList(QDir::Files), QStringList{atteso});
    }

    // Invariant over 20,000 seeded random numbers of every kind: two numbers get the same name
    // exactly when SQLite orders them as equal, and every name is safe as a file and a link.
    void nomiDelleSchedeCasuali()
    {
        // The fixed seed repeats the same sequence at each run, so a failure can be reproduced.
        QRandomGenerator g(47);
        QVariantList numeri;
        QHash<QString, QVariant> perNome;
        for (int i = 0; i < 20000; ++i) {
            const QVariant n = numeroCasuale(g, numeri);
            numeri << n;
            const QString nome = NomePaginaScheda(n);
            QVERIFY2(nomeNonSicuro(nome).isEmpty(), qPrintable(nome + ": " + nomeNonSicuro(nome)));
            // The map keeps the first number seen for each name; a later number with that name
            // must compare equal to it.
            const auto it = perNome.constFind(nome);
            if (it == perNome.cend()) {
                perNome.insert(nome, n);
                continue;
            }
            QVERIFY2(db::ConfrontaValori(*it, n) == 0,
                     qPrintable(nome + " for " + it->toString() + " and " + n.toString()));
        }
        // And equal numbers, neighbours once sorted as SQLite sorts, have one name.
        std::stable_sort(numeri.begin(), numeri.end(),
                         [](const QVariant &a, const QVariant &b) { return db::ConfrontaValori(a, b) < 0; });
        for (qsizetype i = 1; i < numeri.size(); ++i)
            if (db::ConfrontaValori(numeri.at(i - 1), numeri.at(i)) == 0)
                QCOMPARE(NomePaginaScheda(numeri.at(i)), NomePaginaScheda(numeri.at(i - 1)));
        // Guards the test itself: if the generator gave few distinct names, the checks above would
        // pass while proving little.
        QVERIFY(perNome.size() > 5000);
    }

    void righeInLatin1ConRiferimenti()
    {
        // U+00F9 fits Latin-1 and becomes one byte, while the euro sign does not and becomes a
        // decimal reference. In the next check a surrogate pair must give one reference for the
        // whole character, not two.
        QCOMPARE(Latin1ConRiferimenti(QString::fromUtf8("Più €")), QByteArray("Pi\xF9 &#8364;"));
        QCOMPARE(Latin1ConRiferimenti(QString::fromUtf8("\U0001F697")), QByteArray("&#128663;"));
    }

    void valori_data()
    {
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<QString>("testo");
        // The expected text when the value stands alone: numbers get a blank on each side, with
        // the minus sign taking the place of the first, while text and null get none.
        QTest::addColumn<QString>("solo");
        QTest::newRow("null") << QVariant() << QString() << QString();
        QTest::newRow("intero") << QVariant(qlonglong(1965)) << "1965" << " 1965 ";
        QTest::newRow("decimale con virgola") << QVariant(30.5) << "30,5" << " 30,5 ";
        QTest::newRow("senza zeri finali") << QVariant(12.0) << "12" << " 12 ";
        QTest::newRow("tutti i decimali") << QVariant(0.125) << "0,125" << " 0,125 ";
        QTest::newRow("negativo") << QVariant(-4.0) << "-4" << "-4 ";
        QTest::newRow("grande senza separatori") << QVariant(999999999.0) << "999999999" << " 999999999 ";
        QTest::newRow("testo") << QVariant(QStringLiteral("Fiat <500>")) << "Fiat &lt;500&gt;"
                               << "Fiat &lt;500&gt;";
    }
    void valori()
    {
        QFETCH(QVariant, valore);
        QFETCH(QString, testo);
        QFETCH(QString, solo);
        QCOMPARE(TestoValore(valore), testo);
        QCOMPARE(ValoreSolo(valore), solo);
        // Starting from a non-empty array shows that the value is appended and that what was there
        // is kept.
        QByteArray byte("x");
        AggiungiValore(byte, valore);
        QCOMPARE(byte, "x" + Latin1ConRiferimenti(testo));
    }

    // Invariant: the byte form of an escaped text, appended to a line, is the line followed by
    // exactly the bytes the text form gives once converted to the page's code page, whatever mix
    // of reserved signs, code-page letters, wider characters and (lone) surrogates it holds.
    void testoInByteComeInTesto()
    {
        // U+00FF and U+0100 lie on either side of the Latin-1 limit. The last three are surrogates
        // drawn independently, so they turn up both as valid pairs and alone.
        const char16_t alfabeto[] = {u'a', u'Z', u' ', u'&', u'<', u'>', u'"', u'\'', u';', u'#',
                                     u'\u00E0', u'\u00B0', u'\u00FF', u'\u0100', u'\u20AC',
                                     0xD83D, 0xDE97, 0xDFFF};
        QRandomGenerator casuale(30);
        for (int caso = 0; caso < 5000; ++caso) {
            QString testo;
            const int lunghezza = int(casuale.bounded(12));
            for (int i = 0; i < lunghezza; ++i)
                testo += QChar(alfabeto[casuale.bounded(int(std::size(alfabeto)))]);
            QByteArray byte("riga ");
            AggiungiTestoHTML(byte, testo);
            QCOMPARE(byte, "riga " + Latin1ConRiferimenti(TestoHTML(testo)));
        }
    }
};

TARVO_TEST_MAIN(TestCodificaHTML)
#include "tst_codifica_html.moc"
