/*
 * Checks how text becomes the nine-byte frames of a six-cell display, and how those frames travel
 * over a serial line. The table test compares the conversion byte by byte. The line test writes
 * through a pseudo-terminal to a simulator that collects the frames, first with a function that
 * opens the line, then on a device kept open. The last test tries a device path that cannot be
 * opened.
 */
#include "platform/impostazioni.h"
#include "platform/porte_seriali.h"
#include "support/ambiente.h"
#include "support/simulatori_dispositivi.h"
#include "timing/tabellone.h"

namespace {
// Builds the expected bytes: 02 11, the cells, 03. The cells are given in hex, two digits each, so
// a full display takes twelve digits and unused cells must be written out as 20.
QByteArray Frame(const char *celle)
{
    return QByteArray::fromHex(QByteArray("0211") + celle + "03");
}
} // namespace

class TestTabellone : public QObject {
    Q_OBJECT
private slots:
    void frame_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("ERRORE") << "ERRORE" << Frame("457272307245");
        QTest::newRow("PAR  7") << "PAR  7" << Frame("504172202037");
        // A point sets the high bit of the cell before it: 2 is 32, so "2." is B2 and seven
        // characters fit six cells.
        QTest::newRow("point merges into its cell") << "  12.34" << Frame("202031B23334");
        QTest::newRow("comma is a point") << "12,5" << Frame("31B235202020");
        // The 6 fills the last cell, yet the point still merges into it (36 becomes B6); the 7
        // finds no cell left and is dropped.
        QTest::newRow("seventh point still merges") << "123456.7" << Frame("3132333435B6");
        // A cell holds one point: the first turns 35 into B5, the second stands alone as 2E.
        QTest::newRow("second point takes a cell") << "5.." << Frame("B52E20202020");
        QTest::newRow("leading point takes a cell") << ".5" << Frame("2E3520202020");
        QTest::newRow("point after a blank") << " ." << Frame("A02020202020");
        QTest::newRow("lower case as upper case") << "abcdef" << Frame("413843644546");
        QTest::newRow("unmapped letters are blank") << "TEST" << Frame("204535202020");
        QTest::newRow("R O Z S as the display can") << "rozs" << Frame("723032352020");
        QTest::newRow("quotes and hyphen") << "\"'-" << Frame("22272D202020");
        QTest::newRow("accented letter is blank") << QStringLiteral("\u00C8E") << Frame("204520202020");
        QTest::newRow("empty text") << "" << Frame("202020202020");
    }
    void frame()
    {
        QFETCH(QString, testo);
        QFETCH(QByteArray, frame);
        QCOMPARE(FrameTabellone(testo).toHex(' '), frame.toHex(' '));
    }

    // The frames go out on the numbered port that the setting maps to the device, each on a
    // line opened for it and closed after it.
    void suLinea()
    {
        AmbienteTest env(false);
        PseudoTerminale pty;
        SimulatoreTabellone tabellone(pty);
        ImpostaPerProva("porte", "COM3", pty.percorso());
        const ApriLinea linea = LineaSuPorta(3, VelocitaTabellone);

        ErroreLinea errore;
        for (const char *testo : {"ERRORE", "  12.34", "123456.7", "TEST"})
            QVERIFY2(ScriviTabellone(linea, QString::fromLatin1(testo), errore),
                     qPrintable(TestoErroreLinea(errore)));
        QVERIFY(PulisciTabellone(linea, errore));

        // The scoreboard clock keeps its line open between frames.
        const std::unique_ptr<QIODevice> aperta = linea(errore);
        QVERIFY(aperta);
        QCOMPARE(pty.modo(), QStringLiteral("19200 8N1"));
        QVERIFY(ScriviTabellone(*aperta, "12:30", errore));
        QVERIFY(PulisciTabellone(*aperta, errore));

        // Four texts, a clearing, the clock text and its clearing give seven frames, in sending
        // order. The colon of 12:30 comes out as a blank cell, 20.
        const QList<QByteArray> attesi{Frame("457272307245"), Frame("202031B23334"),
                                       Frame("3132333435B6"), Frame("204535202020"),
                                       Frame("202020202020"), Frame("313220333020"),
                                       Frame("202020202020")};
        // The bytes arrive through the event loop, so the comparison is retried until it holds or
        // times out.
        QTRY_COMPARE(tabellone.frame(), attesi);
    }

    void portaMancante()
    {
        AmbienteTest env(false);
        QCOMPARE(DispositivoPorta(3), QStringLiteral("/dev/ttyUSB2"));
        ErroreLinea errore;
        QVERIFY(!PulisciTabellone(LineaSuDispositivo("/nonexistent/tty", VelocitaTabellone), errore));
        QVERIFY(errore.numero != 0);
        QVERIFY(!errore.descrizione.isEmpty());
        QCOMPARE(TestoErroreLinea(errore),
                 QStringLiteral("Errore n. : %1 - %2").arg(errore.numero).arg(errore.descrizione));
    }
};

TARVO_TEST_MAIN(TestTabellone)
#include "tst_tabellone.moc"
