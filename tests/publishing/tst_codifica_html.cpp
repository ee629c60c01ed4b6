#include "publishing/codifica_html.h"
#include "publishing/pagina_html.h"
#include "support/ambiente.h"

#include <QRandomGenerator>
#include <iterator>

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
        QString copia = testo;
        const QString risultato = CodificaHTML(copia);
        QCOMPARE(risultato, atteso);
        QCOMPARE(copia, atteso); // rewritten in place too
    }

    void testoDelDatabaseNonDiventaMarkup()
    {
        QCOMPARE(TestoHTML(QStringLiteral("<script>alert('x')</script> & \"y\"")),
                 QStringLiteral("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;y&quot;"));
        QCOMPARE(TestoHTML(QString::fromUtf8("Società")), QString::fromUtf8("Società"));
    }

    void righeInLatin1ConRiferimenti()
    {
        QCOMPARE(Latin1ConRiferimenti(QString::fromUtf8("Più €")), QByteArray("Pi\xF9 &#8364;"));
        QCOMPARE(Latin1ConRiferimenti(QString::fromUtf8("\U0001F697")), QByteArray("&#128663;"));
    }

    void valori_data()
    {
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<QString>("testo");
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
        QByteArray byte("x");
        AggiungiValore(byte, valore);
        QCOMPARE(byte, "x" + Latin1ConRiferimenti(testo));
    }

    // Invariant: the byte form of an escaped text, appended to a line, is the line followed by
    // exactly the bytes the text form gives once converted to the page's code page, whatever mix
    // of reserved signs, code-page letters, wider characters and (lone) surrogates it holds.
    void testoInByteComeInTesto()
    {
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
