/*
 * Checks how bytes arriving from a timer are turned into start and time impulses, how a running
 * time is read from its line, and how the scoreboard texts are laid out. Impulse rows pass their
 * chunks through one buffer, as a serial stream would arrive, and reduce the outcome to a short
 * string that shows order, drops and leftover bytes together. Time rows wrap a bare field in a
 * full record for the chosen model before parsing it. Scoreboard rows share nothing with the
 * others and only compare finished strings.
 */
#include "support/ambiente.h"
#include "support/righe_cronometro.h"
#include "support/righe_online.h"
#include "timing/impulsi_online.h"

// addColumn and QFETCH carry this type inside a QVariant, so it has to be known to Qt's meta-type
// system; the macro belongs at global scope, ahead of the first use as a column.
Q_DECLARE_METATYPE(ModelloCronometro)

namespace {

// The impulses of the chunks fed one after another, as letters: P start, T time, X dropped;
// then "|" and what waits in the buffer.
QString Impulsi(ModelloCronometro modello, const QList<QByteArray> &tratti)
{
    // One buffer lives across all the chunks: the extractor takes out what it has recognised or
    // dropped, and an incomplete record stays for the next chunk to finish.
    QByteArray buffer;
    QString esito;
    for (const QByteArray &t : tratti) {
        buffer += t;
        for (const ImpulsoOnline &i : EstraiImpulsiOnline(buffer, modello))
            esito += i.tipo == ImpulsoOnline::Tipo::Partenza ? u'P'
                     : i.tipo == ImpulsoOnline::Tipo::Tempo  ? u'T'
                                                              : u'X';
    }
    // The leftover size is part of the result, so a row fails if bytes are kept that should be
    // gone, or consumed while the record is still incomplete.
    return esito + u'|' + QString::number(buffer.size());
}

} // namespace

class TestImpulsiOnline : public QObject {
    Q_OBJECT
private slots:
    void riconoscimento_data()
    {
        QTest::addColumn<ModelloCronometro>("modello");
        QTest::addColumn<QList<QByteArray>>("tratti");
        QTest::addColumn<QString>("atteso");
        const auto cp520 = ModelloCronometro::CP520;
        const auto cp540 = ModelloCronometro::CP540;
        // A time is made of two lines. The rows cut it after its first line, at byte 31 for the
        // cp520 and byte 43 for the cp540.
        const QByteArray t520 = TempoCP520("  :01:23.45");
        const QByteArray t540 = TempoCP540("  :01:23.45000");
        QTest::newRow("cp520 start") << cp520 << QList<QByteArray>{PartenzaCP520()} << "P|0";
        QTest::newRow("cp520 first line of a time waits for the second")
            << cp520 << QList<QByteArray>{t520.left(31)} << "|31";
        // The middle chunk holds only 10 bytes of the second line, so the time must survive two
        // waits and still come out once.
        QTest::newRow("cp520 time in chunks")
            << cp520 << QList<QByteArray>{t520.left(31), t520.mid(31, 10), t520.mid(41)} << "T|0";
        QTest::newRow("cp540 start: running time zero")
            << cp540 << QList<QByteArray>{PartenzaCP540()} << "P|0";
        QTest::newRow("cp540 line with a time waits for 37 more")
            << cp540 << QList<QByteArray>{t540.left(43)} << "|43";
        QTest::newRow("cp540 time") << cp540 << QList<QByteArray>{t540} << "T|0";
        QTest::newRow("start and time in one chunk")
            << cp520 << QList<QByteArray>{PartenzaCP520() + t520} << "PT|0";
        QTest::newRow("a line of another letter is dropped, the next start is seen")
            << cp520 << QList<QByteArray>{"X garbage\r" + PartenzaCP520()} << "XP|0";
        QTest::newRow("a short line is dropped") << cp520
                                                 << QList<QByteArray>{"T 12:00\r", t520} << "XT|0";
        // Control bytes between lines are no datum: nothing is dropped, nothing is reported.
        QTest::newRow("a LF after the CR is skipped")
            << cp520 << QList<QByteArray>{PartenzaCP520() + "\n" + t520} << "PT|0";
        QTest::newRow("a printer ending its lines with CR LF")
            << cp520
            << QList<QByteArray>{QByteArray(PartenzaCP520() + t520).replace("\r", "\r\n")}
            << "PT|0";
        // The explicit length 2 is needed: built from the literal alone, the array would end at
        // the NUL and hold nothing.
        QTest::newRow("NUL and 0xFF between the two lines of a time, LF waiting")
            << cp520 << QList<QByteArray>{t520.left(31) + QByteArray("\0\xFF", 2), t520.mid(31) + "\n"}
            << "T|0";
        QTest::newRow("cp540 CR before each line")
            << cp540 << QList<QByteArray>{"\r" + PartenzaCP540() + "\r" + t540.left(43) + "\r" + t540.mid(43)}
            << "PT|0";
        // Two X: one for the first line left without its partner, one for the short line itself.
        // The start behind them must still be found.
        QTest::newRow("a second line of another length drops the first")
            << cp520 << QList<QByteArray>{t520.left(31) + "T short\r" + PartenzaCP520()}
            << "XXP|0";
        QTest::newRow("cp520 start letter in a cp540 run is no start")
            << cp540 << QList<QByteArray>{PartenzaCP520()} << "X|0";
        // A line that carries a sum, as a downloaded one does, is believed only when it holds.
        const QByteArray conSomma = RigaConSommaCP540("T01   7 0001 C1   :01:23.45000 00000");
        const QByteArray seconda = t540.mid(43);
        QByteArray cifra = conSomma;
        cifra[25] = '7'; // 01:23.45 becomes 01:23.75
        QTest::newRow("cp540 time with its sum") << cp540 << QList<QByteArray>{conSomma + seconda}
                                                 << "T|0";
        // Only one digit differs from the row above, so the sum alone causes the refusal. The
        // second line, now without a first, is dropped too, hence two X.
        QTest::newRow("cp540 time whose sum fails is dropped")
            << cp540 << QList<QByteArray>{cifra + seconda} << "XX|0";
        QByteArray partenza = RigaConSommaCP540("T01   7 0001 C1        0.00000 00000");
        QTest::newRow("cp540 start with its sum") << cp540 << QList<QByteArray>{partenza} << "P|0";
        // This changes a digit outside the running time, which stays zero: the line still looks
        // like a start and only its sum gives it away.
        partenza[9] = '2';
        QTest::newRow("cp540 start whose sum fails is dropped")
            << cp540 << QList<QByteArray>{partenza} << "X|0";
        // These 41 bytes have no line end. Without a limit on length they would wait in the buffer
        // forever and block whatever follows.
        QTest::newRow("a line without end longer than any is dropped")
            << cp520 << QList<QByteArray>{"T" + QByteArray(40, '1')} << "X|0";
    }
    void riconoscimento()
    {
        QFETCH(ModelloCronometro, modello);
        QFETCH(QList<QByteArray>, tratti);
        QFETCH(QString, atteso);
        QCOMPARE(Impulsi(modello, tratti), atteso);
    }

    void tempoDiCorsa_data()
    {
        QTest::addColumn<ModelloCronometro>("modello");
        QTest::addColumn<QByteArray>("campo");
        QTest::addColumn<int>("atteso"); // -1: not a time
        const auto cp520 = ModelloCronometro::CP520;
        const auto cp540 = ModelloCronometro::CP540;
        // Times are in hundredths of a second: 1:23.45 is 83.45 seconds, so 8345.
        QTest::newRow("blanks are zeros") << cp520 << QByteArray("  : 1:23.45") << 8345;
        // 32767 is the largest signed 16-bit value; the next row goes one past it, so a result
        // narrowed to 16 bits would fail there.
        QTest::newRow("5:27.67") << cp520 << QByteArray("  :05:27.67") << 32767;
        // A chain may last longer than five and a half minutes.
        QTest::newRow("5:27.68 still a time") << cp520 << QByteArray("  :05:27.68") << 32768;
        QTest::newRow("hours count") << cp520 << QByteArray(" 1:00:00.00") << 360000;
        QTest::newRow("letters") << cp520 << QByteArray("  :0x:23.45") << -1;
        QTest::newRow("60 minutes") << cp520 << QByteArray("  :60:00.00") << -1;
        // The extra decimals are cut, not rounded: 45999 gives 45 hundredths, where rounding would
        // give 8346.
        QTest::newRow("cp540 hundredths of five decimals")
            << cp540 << QByteArray("  :01:23.45999") << 8345;
    }
    void tempoDiCorsa()
    {
        QFETCH(ModelloCronometro, modello);
        QFETCH(QByteArray, campo);
        QFETCH(int, atteso);
        const QByteArray riga = (modello == ModelloCronometro::CP520 ? TempoCP520(campo)
                                                                      : TempoCP540(campo));
        const std::optional<Centesimi> t = TempoDiCorsa(riga, modello);
        QCOMPARE(t.value_or(-1), atteso);
    }

    // The texts are produced while the rows are built, so the test slot only compares two strings.
    void testiTabellone_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("PAR") << TabellonePartenza("7") << "PAR  7";
        // The text is six characters wide, so after PAR only the last three digits of the number
        // fit.
        QTest::newRow("PAR long number") << TabellonePartenza("1234") << "PAR234";
        QTest::newRow("IN") << TabelloneInProva("12") << "IN  12";
        QTest::newRow("SEC cuts") << TabelloneTempo(8345, Precisione::Secondo) << "    83";
        // In a time the point comes on top of the six places, giving seven characters; in the
        // penalty rows the comma takes up one of the six.
        QTest::newRow("DEC") << TabelloneTempo(8340, Precisione::Decimo) << "   83.4";
        QTest::newRow("CEN") << TabelloneTempo(8305, Precisione::Centesimo) << "  83.05";
        QTest::newRow("MIN blank") << TabelloneTempo(8345, Precisione::Minuto) << "      ";
        QTest::newRow("total") << TabellonePenalita(12.5) << "P 12,5";
        QTest::newRow("total rounds half to even") << TabellonePenalita(0.0125) << "P0,012";
        QTest::newRow("total keeps its last five") << TabellonePenalita(123456) << "P23456";
    }
    void testiTabellone()
    {
        QFETCH(QString, testo);
        QFETCH(QString, atteso);
        QCOMPARE(testo, atteso);
    }
};

TARVO_TEST_MAIN(TestImpulsiOnline)
#include "tst_impulsi_online.moc"
