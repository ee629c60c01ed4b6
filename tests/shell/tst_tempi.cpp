/*
 * Checks the conversions between a count of hundredths or seconds and its clock text, the shorter
 * gap between two times on a 24-hour clock, and the strict test of what is a time of day. Each
 * table-driven check is a pair: the _data slot fills named rows, and QtTest runs the slot of the
 * same name once per row, fetching columns by name. The parser is lenient and the time-of-day test
 * strict, so the same text can pass one and fail the other.
 */
#include "shell/tempi.h"
#include "support/ambiente.h"

class TestTempi : public QObject {
    Q_OBJECT
private slots:
    void centesimiInOrario_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("testo");
        QTest::newRow("zero") << 0 << "00:00:00:00";
        QTest::newRow("one second") << 100 << "00:00:01:00";
        QTest::newRow("one hour") << 360000 << "01:00:00:00";
        QTest::newRow("9:05:03.12") << 9 * 360000 + 5 * 6000 + 3 * 100 + 12 << "09:05:03:12";
        QTest::newRow("3270312") << 3270312 << "09:05:03:12";
        QTest::newRow("last hundredth") << 8639999 << "23:59:59:99";
        // No wrap at midnight: the hours go on counting, so 8640000 gives 24 and 36000000 gives
        // three digits.
        QTest::newRow("a whole day") << 8640000 << "24:00:00:00";
        QTest::newRow("hundred hours") << 36000000 << "100:00:00:00";
        // C++ division truncates toward zero, so -150 splits into -1 second and -50 hundredths,
        // and each field carries its own sign.
        QTest::newRow("negative, as numbers write it") << -150 << "00:00:-1:-50";
    }
    void centesimiInOrario()
    {
        QFETCH(int, n);
        QFETCH(QString, testo);
        QCOMPARE(CentesimiInOrario(n), testo);
    }

    void secondiInOrario_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("testo");
        QTest::newRow("zero") << 0 << "00:00:00";
        QTest::newRow("59") << 59 << "00:00:59";
        QTest::newRow("hour") << 3600 << "01:00:00";
        // 3930 = 3600 + 5 * 60 + 30.
        QTest::newRow("1:05:30") << 3930 << "01:05:30";
    }
    void secondiInOrario()
    {
        QFETCH(int, n);
        QFETCH(QString, testo);
        QCOMPARE(SecondiInOrario(n), testo);
    }

    void orarioInCentesimi_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<int>("n");
        // Text with no usable time gives 0, the same value as midnight, so the result alone cannot
        // tell them apart.
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("zero") << "00:00:00:00" << 0;
        QTest::newRow("blank mask") << "  :  :  :  " << 0;
        QTest::newRow("09:05:03:12") << "09:05:03:12" << 3270312;
        QTest::newRow("last hundredth") << "23:59:59:99" << 8639999;
        // The mask leaves blanks where nothing was typed: seconds "3 ", hundredths "  ".
        QTest::newRow("partly typed") << "12:05:3 :  " << 12 * 360000 + 5 * 6000 + 30 * 100;
        // One character shorter than the row above: the third colon falls where the mask has the
        // second digit of the seconds, so the 12:05 is lost too.
        QTest::newRow("not in the mask's positions") << "12:05:3:  " << 0;
        // The last two characters count as hundredths whatever the length, so the 30 is added
        // twice: 30 * 6000 as minutes and 30 as hundredths.
        QTest::newRow("hh:mm") << "12:30" << 12 * 360000 + 30 * 6000 + 30;
        QTest::newRow("imposed without :00") << "00:05:30" << 5 * 6000 + 30 * 100 + 30;
        QTest::newRow("imposed with :00") << "00:05:30:00" << 5 * 6000 + 30 * 100;
        // An hour out of range drops hours, minutes and seconds together, but not the last two
        // characters, as the 12 and 7 of the next rows show.
        QTest::newRow("25 hours") << "25:00:00:00" << 0;
        QTest::newRow("letters ending in 12") << "abcdefghi12" << 12;
        QTest::newRow("minutes 60") << "10:60:00:07" << 7;
        QTest::newRow("one-digit hour") << "9:05:03:12" << 12;
    }
    void orarioInCentesimi()
    {
        QFETCH(QString, testo);
        QFETCH(int, n);
        // Kept to show that parsing leaves the caller's string as it was.
        const QString prima = testo;
        QCOMPARE(OrarioInCentesimi(testo), n);
        QCOMPARE(testo, prima);
        // A stored time read in place as bytes reads the same.
        const QByteArray byte = testo.toLatin1();
        // The view does not own its characters, so the byte array must outlive the call.
        QCOMPARE(OrarioInCentesimi(QLatin1StringView(byte)), n);
    }

    void andataERitorno()
    {
        // 997 shares no factor with 100 or 60, so the samples vary in every field. The last one is
        // 8639005, short of the day's end, hence the separate check of the last hundredth.
        for (Centesimi n = 0; n < CentesimiGiorno; n += 997)
            QCOMPARE(OrarioInCentesimi(CentesimiInOrario(n)), n);
        QCOMPARE(OrarioInCentesimi(CentesimiInOrario(CentesimiGiorno - 1)), CentesimiGiorno - 1);
    }

    void differenzaOrari_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("d");
        // The plain difference is 8634000 - 6000 = 8628000, over half a day, so the expected gap
        // is 8640000 - 8628000 = 12000.
        QTest::newRow("across midnight") << "23:59:00:00" << "00:01:00:00" << 12000;
        QTest::newRow("across midnight, other way") << "00:01:00:00" << "23:59:00:00" << 12000;
        QTest::newRow("half a day") << "00:00:00:00" << "12:00:00:00" << 4320000;
        // 4320001 is one past half a day, so the way round midnight is shorter by two hundredths.
        QTest::newRow("half a day and one") << "00:00:00:00" << "12:00:00:01" << 4319999;
        QTest::newRow("equal") << "10:00:00:00" << "10:00:00:00" << 0;
        QTest::newRow("same day") << "10:00:00:00" << "10:02:01:50" << 12150;
    }
    void differenzaOrari()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, d);
        QCOMPARE(DifferenzaOrari(OrarioInCentesimi(a), OrarioInCentesimi(b)), d);
    }

    // What a time of day is, at every bound of every field, with and without hundredths: the
    // one rule the cells, the boxes, the printers' lines and the imposed times all ask.
    void orarioDelGiorno_data()
    {
        QTest::addColumn<QString>("testo");
        // Carried as an int and cast back to the enum in the test body.
        QTest::addColumn<int>("centesimi"); // ConCentesimi
        QTest::addColumn<bool>("atteso");
        const int no = int(ConCentesimi::No), facoltativi = int(ConCentesimi::Facoltativi), si = int(ConCentesimi::Si);
        struct Riga { const char *nome, *testo; int centesimi; bool atteso; };
        // The 69 and 29 rows catch a check that looks at each digit alone: 6 or 2 may pass as a
        // first digit while the whole field is out of range. Blanks fail here, though the parser
        // reads them as zeros.
        const Riga righe[] = {
            {"midnight", "00:00:00", facoltativi, true},
            {"last second", "23:59:59", facoltativi, true},
            {"last hundredth", "23:59:59:99", facoltativi, true},
            {"seconds 59", "10:00:59:00", si, true},
            {"seconds 60", "10:00:60:00", si, false},
            {"seconds 69", "10:00:69:00", si, false},
            {"seconds 60 without hundredths", "10:00:60", no, false},
            {"seconds 69 without hundredths", "10:00:69", facoltativi, false},
            {"minutes 59", "10:59:00", no, true},
            {"minutes 60", "10:60:00", no, false},
            {"minutes 69", "10:69:00:00", si, false},
            {"hours 24", "24:00:00", facoltativi, false},
            {"hours 29", "29:00:00:00", si, false},
            {"hours 30", "30:00:00", no, false},
            {"a blank place", "10:0_:00", facoltativi, false},
            {"a space", "10: 0:00", facoltativi, false},
            {"one digit hours", "9:00:00:00", facoltativi, false},
            {"no separator", "10.00.00", facoltativi, false},
            {"hundredths where none go", "10:00:00:00", no, false},
            {"hundredths missing", "10:00:00", si, false},
            {"hundredths blank", "10:00:00:__", facoltativi, false},
            {"hours and minutes only", "10:00", facoltativi, false},
            {"empty", "", facoltativi, false},
        };
        for (const Riga &r : righe)
            QTest::newRow(r.nome) << QString::fromLatin1(r.testo) << r.centesimi << r.atteso;
    }
    void orarioDelGiorno()
    {
        QFETCH(QString, testo);
        QFETCH(int, centesimi);
        QFETCH(bool, atteso);
        QCOMPARE(OrarioDelGiorno(testo, ConCentesimi(centesimi)), atteso);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its generated moc code has to be included at
// the end.
TARVO_TEST_MAIN(TestTempi)
#include "tst_tempi.moc"
