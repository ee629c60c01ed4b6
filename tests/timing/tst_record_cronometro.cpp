#include "support/ambiente.h"
#include "support/righe_cronometro.h"
#include "timing/record_cronometro.h"

#include <tuple>


namespace {

// "number;time", "!" for a passage without a time; a damaged passage as "?;what came!" with
// what was read of its number field in <> and "=n" when a reading shows n whole, "cut" for the
// bytes after the last line end and "after" for those after the printer's closing text.
QStringList Testi(const QList<RecordCronometro> &record)
{
    QStringList testi;
    for (const RecordCronometro &r : record)
        testi << (r.leggibile ? r.numero : QStringLiteral("?")) + u';' + r.orario
                     + (r.valido ? QString() : QStringLiteral("!"))
                     + (r.leggibile ? QString() : QStringLiteral(" <%1>").arg(r.letture.join(u'|')))
                     + (r.numeroIntero < 0 ? QString() : QStringLiteral("=%1").arg(r.numeroIntero))
                     + (r.troncata ? QStringLiteral(" cut") : QString())
                     + (r.dopoChiusura ? QStringLiteral(" after") : QString());
    return testi;
}

// The passages found, by crew: "2" a time, "2!" a passage without a time, "?" a line whose crew
// cannot be read.
QString Passaggi(const QList<RecordCronometro> &record)
{
    QStringList p;
    for (const RecordCronometro &r : record)
        p << (!r.leggibile ? QStringLiteral("?")
                           : QString::number(NumeroEquipaggioRicevuto(r.numero))
                                 + (r.valido ? QString() : QStringLiteral("!")));
    return p.join(u' ');
}

// Crews 1, 2 and 3, one line each, as the model sends them.
QList<QByteArray> TreRighe(bool cp540)
{
    if (cp540)
        return {RigaCP540("   1", "10:01:00.00000"), RigaCP540("   2", "10:02:00.00000"),
                RigaCP540("   3", "10:03:00.00000")};
    return {RigaCP520("   1", "10:01:00.00"), RigaCP520("   2", "10:02:00.00"),
            RigaCP520("   3", "10:03:00.00")};
}

// One text a record of what the model's reader finds in testo.
template <typename Campo> QStringList Letti(const QByteArray &testo, bool cp540, Campo campo)
{
    QStringList letti;
    for (const RecordCronometro &r :
         EstraiRecordCronometro(testo, cp540 ? ModelloCronometro::CP540 : ModelloCronometro::CP520))
        letti << campo(r);
    return letti;
}

} // namespace

class TestRecordCronometro : public QObject {
    Q_OBJECT
private slots:
    void estrai_data()
    {
        QTest::addColumn<bool>("cp540");
        QTest::addColumn<QByteArray>("testo");
        QTest::addColumn<QStringList>("attesi");
        const QByteArray t12 = RigaCP520("  12", "10:15:27.64");
        const QByteArray t15 = RigaCP520("  15", "11:00:00.01");
        QTest::newRow("cp520 record") << false << t12 << QStringList{"  12;10:15:27:64"};
        QTest::newRow("cp520 leading zeros sent as blanks")
            << false << RigaCP520("   7", " 9:05: 3.27") << QStringList{"   7;09:05:03:27"};
        QTest::newRow("separators may be anything")
            << false << RigaCP520("  12", "10-15/27,64") << QStringList{"  12;10:15:27:64"};
        // The capture's other kind of line is no passage; a record letter a bit flip changed is.
        QTest::newRow("another kind of line is no record, a damaged letter is a damaged passage")
            << false
            << RigaCP520("  13", "10:00:00.00", 'X') + RigaCP520("  14", "10:00:00.00", 't')
                   + RigaCP520("  16", "10:00:00.00", 'P') + t15
            << QStringList{"?;t 0001   14 M1 10:00:00.00! <  14>=14", "?;P 0001   16 M1 10:00:00.00! <  16>=16",
                           "  15;11:00:00:01"};
        QTest::newRow("a line end after the letter")
            << false << "T\r" + t12.mid(1) + t15
            << QStringList{"?;0001   12 M1 10:15:27.64! <  12>=12", "  15;11:00:00:01"};
        QTest::newRow("a digit of the number lost")
            << false << t12.left(10) + t12.mid(11) + t15
            << QStringList{"?;T 0001   1 M1 10:15:27.64! <  1 |   1>", "  15;11:00:00:01"};
        QTest::newRow("LF after a CP520 line is skipped")
            << false << t12 + "\n" + t15 << QStringList{"  12;10:15:27:64", "  15;11:00:00:01"};
        QTest::newRow("text after the last line end is a cut line")
            << false << t12 + t15.left(12)
            << QStringList{"  12;10:15:27:64", "?;T 0001   15! <  15>=15 cut"};
        QTest::newRow("a last line without its line end, then the closing text")
            << false << t12 + t15.chopped(1) + "END OF MEMORY"
            << QStringList{"  12;10:15:27:64", "?;T 0001   15 M1 11:00:00.01! <  15>=15 cut"};
        QTest::newRow("the closing text alone is no cut line")
            << false << t12 + "END OF MEMORY" << QStringList{"  12;10:15:27:64"};
        QTest::newRow("blanks and a line end after the closing text")
            << false << t12 + "END OF MEMORY   \r\n  " << QStringList{"  12;10:15:27:64"};
        QTest::newRow("a flipped bit in the closing text")
            << false << t12 + "END OF ME\rORY" << QStringList{"  12;10:15:27:64"};
        QTest::newRow("bytes after the closing text are told, as no passage")
            << false << t12 + "END OF MEMORY  x7" << QStringList{"  12;10:15:27:64", "?;x7! <> after"};
        // The last 30 bytes would have an "X" line's look; the line is a damaged passage.
        QTest::newRow("bytes at the head of a line")
            << false << QByteArray("T 0XRS001   47 M1 10:15:27.64    \r") + t15
            << QStringList{"?;T 0XRS001   47 M1 10:15:27.64! <01  |  47>", "  15;11:00:00:01"};
        QByteArray raffica = t12;
        raffica.replace(7, 11, QByteArray(11, '\xFF'));
        QTest::newRow("framing errors over number, channel and hours")
            << false << raffica + t15 << QStringList{"?;T 0001 15:27.64! <15:2>", "  15;11:00:00:01"};
        QTest::newRow("a line end in the time of a line without a number")
            << false << t12 + RigaCP520("    ", "10:20:00.00").insert(20, '\r') + t15
            << QStringList{"  12;10:15:27:64", "?;T 0001      M1 10:20! <    >=0", "?;:00.00! <>",
                           "  15;11:00:00:01"};
        // Each is still a passage of its crew: kept in its place, marked as no time.
        QTest::newRow("times that are not times of day are kept, marked")
            << false
            << RigaCP520("   1", "24:00:00.00") + RigaCP520("   2", "10:60:00.00")
                   + RigaCP520("   3", "10:00:60.00") + RigaCP520("   4", "--:--:--.--")
                   + RigaCP520("   5", "23:59:59.99")
            << QStringList{"   1;24:00:00:00!", "   2;10:60:00:00!", "   3;10:00:60:00!",
                           "   4;--:--:--:--!", "   5;23:59:59:99"};
        QTest::newRow("a line too short for its time is a damaged passage, as received")
            << false << QByteArray("T 0001   12 M1 10:15\r") + t15
            << QStringList{"?;T 0001   12 M1 10:15! <  12>=12", "  15;11:00:00:01"};
        QTest::newRow("printer headings are no passage")
            << false << QByteArray("TAG HEUER CP520     \rMEMORY PRINT       \r") + t15
            << QStringList{"  15;11:00:00:01"};
        QTest::newRow("a whole line without a readable number is told")
            << false << RigaCP520("  1Z", "10:15:27.64") + t15
            << QStringList{"?;T 0001   1Z M1 10:15:27.64! <  1Z>", "  15;11:00:00:01"};
        QTest::newRow("a line whose end was lost is told, the next one is whole")
            << false << t12.chopped(1) + t15
            << QStringList{"?;T 0001   12 M1 10:15:27.64! <  12>=12", "  15;11:00:00:01"};
        QTest::newRow("cp540 record, hundredths from the five decimals")
            << true << RigaCP540("  12", "10:15:27.64123") + RigaCP540("  31", "10:05:03.27999")
            << QStringList{"  12;10:15:27:64", "  31;10:05:03:27"};
        // The running time zero of a start impulse: the crew's passage, no time of day.
        QTest::newRow("cp540 zero time is a passage without a time")
            << true << RigaCP540("   7", "       0.00000") + RigaCP540("   8", "00:00:00.00000")
            << QStringList{"   7;00:00:00:00!", "   8;00:00:00:00"};
        QTest::newRow("cp540 keeps only A lines")
            << true << RigaCP540("   8", "10:00:00.00000", 'B') + RigaCP540("   9", "10:00:00.00000")
            << QStringList{"   9;10:00:00:00"};
        QByteArray somma = RigaCP540("   9", "10:00:00.00000");
        somma[38] = somma[38] == '0' ? '1' : '0';
        QTest::newRow("cp540 line whose sum does not match is damaged")
            << true << somma
            << QStringList{"?;A01   9 0001 C1 10:00:00.00000 00000?0" + somma.mid(38, 3) + "! <   9>=9"};
        QTest::newRow("cp540 line without its sum is damaged")
            << true << QByteArray("A01   9 0001 C1 10:00:00.00000 00000\r\n")
            << QStringList{"?;A01   9 0001 C1 10:00:00.00000 00000! <   9>=9"};
        QByteArray lettera = RigaCP540("  12", "10:00:00.00000");
        lettera[0] = 'a';
        QTest::newRow("cp540 damaged letter")
            << true << lettera << QStringList{"?;a01  12 0001 C1 10:00:00.00000 00000?069D! <  12>=12"};
        QTest::newRow("cp540 last line cut before the end record")
            << true << RigaCP540("  12", "10:00:00.00000").left(20)
            << QStringList{"?;A01  12 0001 C1 10:0! <  12>=12 cut"};
    }
    // A damaged line's number field is read where the record's fixed characters around it stand
    // (the channel after it, or the line's start before it), never from an end a byte lost or
    // gained elsewhere has shifted; it reads whole only with both sides in place and no other
    // reading against it.
    void letture_data()
    {
        QTest::addColumn<bool>("cp540");
        QTest::addColumn<QByteArray>("riga");
        QTest::addColumn<QString>("letto");
        // The whole line after it, when not the model's usual one.
        QTest::addColumn<QByteArray>("intera");
        const QByteArray t = RigaCP520("  12", "10:15:27.64");
        const QByteArray a = RigaCP540("  12", "10:15:27.64123");
        const auto con = [](QByteArray r, qsizetype i, const char *b) { return r.insert(i, b); };
        const auto senza = [](QByteArray r, qsizetype i) { return r.remove(i, 1); };
        QTest::newRow("a seconds digit doubled: not the shifted end") << false << con(t, 21, "2") << "<  12>=12" << QByteArray();
        QTest::newRow("a seconds digit lost") << false << senza(t, 21) << "<  12>=12" << QByteArray();
        QTest::newRow("a byte lost at the head: from the end") << false << senza(t, 3) << "<  12>=12" << QByteArray();
        QTest::newRow("a byte gained at the head: from the end") << false << con(t, 2, "x") << "<  12>=12" << QByteArray();
        QTest::newRow("the channel's letter lost: the start holds, not whole") << false << senza(t, 12) << "<  12>" << QByteArray();
        QTest::newRow("the blank after the field lost") << false << senza(t, 11) << "<  12>" << QByteArray();
        QTest::newRow("a digit doubled in the field: two readings, none whole")
            << false << con(t, 9, "1") << "<  11| 112>" << QByteArray();
        QTest::newRow("a digit lost in the field") << false << senza(t, 10) << "<  1 |   1>" << QByteArray();
        QTest::newRow("a blank gained before the field") << false << con(t, 7, " ") << "<   1|  12>" << QByteArray();
        QTest::newRow("cp540 a time digit doubled") << true << con(a, 20, "5") << "<  12>=12" << QByteArray();
        QTest::newRow("cp540 a byte lost at the head") << true << senza(a, 1) << "<  12>=12" << QByteArray();
        QTest::newRow("cp540 a digit changed in the field") << true << QByteArray(a).replace(6, 1, "3") << "<  13>=13" << QByteArray();
        QTest::newRow("cp540 a digit changed into a leading zero") << true << QByteArray(a).replace(5, 1, "0") << "<  02>" << QByteArray();
        // A CP540 that prints a blank just before the number field: read as the channel's digit,
        // where the download's whole lines print it so; a digit doubled in the field puts a blank
        // beside its last four characters, and the reading from the line's start says otherwise.
        const auto bianca = [](const QByteArray &numero, const QByteArray &orario) {
            return RigaConSommaCP540("A1 " + numero + " 0001 C1 " + orario + " 00000");
        };
        const QByteArray b = bianca("  12", "10:15:27.64123"), dopo = bianca("  15", "11:00:00.01000");
        QTest::newRow("cp540 blank: a time digit doubled") << true << con(b, 20, "5") << "<  12>=12" << dopo;
        QTest::newRow("cp540 blank: a byte lost at the head") << true << senza(b, 1) << "<  12>=12" << dopo;
        QTest::newRow("cp540 blank: a digit changed in the field") << true << QByteArray(b).replace(6, 1, "3")
                                                                    << "<  13>=13" << dopo;
        QTest::newRow("cp540 blank: a digit doubled in the field, none whole")
            << true << con(b, 5, "1") << "<  11| 112>" << dopo;
        QTest::newRow("cp540 blank: a blank gained before the field") << true << con(b, 2, " ") << "<   1|  12>" << dopo;
        QTest::newRow("cp540 blank among lines with the channel's digits: not whole")
            << true << con(b, 20, "5") << "<  12>" << QByteArray();
    }
    void letture()
    {
        QFETCH(bool, cp540);
        QFETCH(QByteArray, riga);
        QFETCH(QString, letto);
        QFETCH(QByteArray, intera);
        if (intera.isEmpty()) intera = cp540 ? RigaCP540("  15", "11:00:00.01000") : RigaCP520("  15", "11:00:00.01");
        const QStringList t = Testi(EstraiRecordCronometro(
            riga + intera, cp540 ? ModelloCronometro::CP540 : ModelloCronometro::CP520));
        QCOMPARE(t.size(), 2);
        QCOMPARE(t[0].mid(t[0].indexOf(u'<')), letto);
    }

    void estrai()
    {
        QFETCH(bool, cp540);
        QFETCH(QByteArray, testo);
        QFETCH(QStringList, attesi);
        const auto modello = cp540 ? ModelloCronometro::CP540 : ModelloCronometro::CP520;
        QCOMPARE(Testi(EstraiRecordCronometro(testo, modello)), attesi);
    }

    // What else a line says of its passage: the CP540's sequence number, a new run where a
    // heading the printer printed first comes again between the lines (not a damaged line),
    // and the time a damaged line's time field still reads whole. As "sequence|new run|time".
    void evidenze_data()
    {
        QTest::addColumn<bool>("cp540");
        QTest::addColumn<QByteArray>("testo");
        QTest::addColumn<QStringList>("attesi");
        const QByteArray intestazioni520("TAG HEUER CP520     \rMEMORY PRINT       \r");
        const QByteArray r1 = RigaCP520("   1", "10:01:00.00"), r2 = RigaCP520("   2", "09:02:00.00");
        QTest::newRow("cp520 no sequence number")
            << false << intestazioni520 + r1 << QStringList{"|0|"};
        QTest::newRow("cp520 a heading again starts a new run")
            << false << intestazioni520 + r1 + "MEMORY PRINT       \r" + r2
            << QStringList{"|0|", "|1|"};
        QTest::newRow("cp520 a heading never printed first is a damaged line")
            << false << intestazioni520 + r1 + "RUN 2\r" + r2 << QStringList{"|0|", "|0|", "|0|"};
        // A capture begun late lost the first heading: one the printer prints twice between the
        // lines is known by that. Not a fragment with a passage's look, nor the closing text.
        QTest::newRow("cp520 a capture begun late, a heading met twice between the lines")
            << false << r1 + "MEMORY PRINT       \r" + r2 + "MEMORY PRINT       \r" + r1
            << QStringList{"|0|", "|1|", "|1|"};
        QTest::newRow("cp520 a capture begun late, a line cut alike twice")
            << false << r1 + r2.left(20) + "\r" + r1 + r2.left(20) + "\r" + r1
            << QStringList{"|0|", "|0|", "|0|", "|0|", "|0|"};
        QTest::newRow("cp520 a capture begun late, the closing text and a heading twice")
            << false << r1 + "END OF MEMORYMEMORY PRINT       \r" + r2 + "END OF MEMORYMEMORY PRINT       \r" + r1 + "END OF MEMORY"
            << QStringList{"|0|", "|1|", "|1|"};
        // One byte of a heading hit, where it was first printed or between the lines, as the
        // closing text is found; two bytes, or a byte of a text too short to tell, is no heading.
        const QByteArray colpite520("TAG HEUER CP520     \rMEMxRY PRINT       \r");
        QTest::newRow("cp520 a heading hit where first printed")
            << false << colpite520 + r1 + "MEMORY PRINT       \r" + r2 << QStringList{"|0|", "|1|"};
        QTest::newRow("cp520 a heading hit between the lines")
            << false << intestazioni520 + r1 + "MEMORY PRI\xCET       \r" + r2 << QStringList{"|0|", "|1|"};
        QTest::newRow("cp520 a heading with a byte gained between the lines")
            << false << intestazioni520 + r1 + "MEMORY@ PRINT       \r" + r2 << QStringList{"|0|", "|1|"};
        QTest::newRow("cp520 a heading with a byte lost where first printed")
            << false << "TAG HEUER CP520     \rMEMORYPRINT       \r" + r1 + "MEMORY PRINT       \r" + r2
            << QStringList{"|0|", "|1|"};
        QTest::newRow("cp520 a heading with a blank of its padding hit")
            << false << intestazioni520 + r1 + "MEMORY PRINT   x    \r" + r2 << QStringList{"|0|", "|1|"};
        QTest::newRow("cp520 a heading with a byte gained in its padding")
            << false << intestazioni520 + r1 + "MEMORY PRINT       x\r" + r2 << QStringList{"|0|", "|1|"};
        QTest::newRow("cp520 a heading lost a byte and hit in another is a damaged line")
            << false << colpite520 + r1 + "MEMORY PRIT       \r" + r2 << QStringList{"|0|", "|0|", "|0|"};
        QTest::newRow("cp520 a heading two bytes off is a damaged line")
            << false << colpite520 + r1 + "MEMORY PRIxT       \r" + r2 << QStringList{"|0|", "|0|", "|0|"};
        QTest::newRow("cp520 a short text one byte off is a damaged line")
            << false << "TAG HEUER CP520     \rAB12\r" + r1 + "AB13\r" + r2
            << QStringList{"|0|", "|0|", "|0|"};
        QTest::newRow("cp520 a short text whole starts a new run")
            << false << "TAG HEUER CP520     \rAB12\r" + r1 + "AB12\r" + r2 << QStringList{"|0|", "|1|"};
        // The closing text between the lines: the memory printed again after it, its first
        // heading on the same line for want of a line end; one byte of it hit as at the end.
        // Not a text a byte farther off, nor one followed by anything but a heading.
        const QByteArray fine520("END OF MEMORY");
        for (const auto &[nome, chiusura, nuova] :
             {std::tuple{"whole", QByteArray("END OF MEMORY"), true},
              std::tuple{"a byte changed", QByteArray("END OF MEMxRY"), true},
              std::tuple{"a byte lost", QByteArray("END OF MEMRY"), true},
              std::tuple{"a byte gained", QByteArray("END OF MEMOxRY"), true},
              std::tuple{"two bytes changed", QByteArray("END OF MxMxRY"), false}})
            QTest::addRow("cp520 the closing text between the lines, %s", nome)
                << false << intestazioni520 + r1 + chiusura + intestazioni520 + r2 + fine520
                << (nuova ? QStringList{"|0|", "|1|"} : QStringList{"|0|", "|0|", "|1|"});
        // The same where the capture began late and lost the first heading: the text after the
        // closing text, with no passage's look, is the next print's heading, and so is every
        // line up to its first record.
        for (const auto &[nome, chiusura] : {std::pair{"whole", QByteArray("END OF MEMORY")},
                                            std::pair{"a byte lost", QByteArray("END OF MEMRY")},
                                            std::pair{"a byte changed", QByteArray("END OF MEMxRY")}})
            QTest::addRow("cp520 the closing text before a heading never met, %s", nome)
                << false << r1 + chiusura + intestazioni520 + r2 + fine520 << QStringList{"|0|", "|1|"};
        QTest::newRow("cp520 the closing text alone on its line between the lines")
            << false << intestazioni520 + r1 + fine520 + "\r" + intestazioni520 + r2 + fine520
            << QStringList{"|0|", "|1|"};
        QTest::newRow("cp520 the closing text followed by what is no heading is a damaged line")
            << false << intestazioni520 + r1 + fine520 + "T 0001\r" + r2 + fine520
            << QStringList{"|0|", "|0|", "|0|"};
        QTest::newRow("cp540 the end record and the next acceptance between the lines")
            << true
            << RigaAccettazioneCP540() + "RUN 3\r\n" + RigaCP540("  12", "10:00:00.00000")
                   + RecordFineCP540(QStringLiteral("3")) + RigaAccettazioneCP540() + "RUN 3\r\n"
                   + RigaCP540("  13", "09:00:00.00000") + RecordFineCP540(QStringLiteral("3"))
            << QStringList{"0001|0|", "0001|1|"};
        // A print stopped within a line and the next begun at once: the next one's heading (a
        // CP540's acceptance) ends the cut line's bytes, a cut line of the run before; the line
        // after starts the new run. A line whose last bytes are a whole record is that record,
        // whatever heading text stands before its end.
        QTest::newRow("cp520 a cut line, the next print's heading on it")
            << false << intestazioni520 + r1 + r2.left(20) + intestazioni520 + r2
            << QStringList{"|0|", "|0|", "|1|"};
        // The CP540's memory of 12 and 13 stopped within 13's line (taglio: what came of it), the
        // next print's acceptance on that line, then the memory again.
        const QByteArray a12 = RigaCP540("  12", "10:00:00.00000"), a13 = RigaCP540("  13", "10:01:00.00000");
        const auto incollata540 = [&a12](const QByteArray &taglio) {
            return RigaAccettazioneCP540() + "RUN 3\r\n" + a12 + taglio + RigaAccettazioneCP540() + a12;
        };
        QTest::newRow("cp540 a cut line, the next print's acceptance on it")
            << true << incollata540(a13.left(20)) << QStringList{"0001|0|", "|0|", "0001|1|"};
        // A whole record that lost only its line end is read whole. Where the cut bytes still
        // read a whole time, or the cut line is its print's first (a print that stopped within its
        // first line), the line stays one damaged line, the heading in it: no run closed on it.
        QTest::newRow("cp520 a whole record without its line end, the next print's heading on it")
            << false << intestazioni520 + r1 + r2.chopped(1) + intestazioni520 + r1
            << QStringList{"|0|", "|0|", "|1|"};
        QTest::newRow("cp540 a whole record without its line feed, the next print's acceptance on it")
            << true << incollata540(a13.chopped(1)) << QStringList{"0001|0|", "0001|0|", "0001|1|"};
        QTest::newRow("cp540 a cut line reading its whole time, the next print's acceptance on it")
            << true << incollata540(a13.left(30)) << QStringList{"0001|0|", "|0|10:01:00:00", "0001|0|"};
        QTest::newRow("cp540 a cut line reading its time without the finer decimals, the next print's acceptance on it")
            << true << incollata540(a13.left(27)) << QStringList{"0001|0|", "|0|10:01:00:00", "0001|1|"};
        QTest::newRow("cp540 a print's first line cut, the next print's acceptance on it")
            << true
            << RigaAccettazioneCP540() + "RUN 3\r\n" + a12 + RecordFineCP540(QStringLiteral("3"))
                   + RigaAccettazioneCP540() + a12.left(20) + RigaAccettazioneCP540() + a12 + a13
                   + RecordFineCP540(QStringLiteral("3"))
            << QStringList{"0001|0|", "|1|", "0001|0|", "0001|0|"};
        QTest::newRow("cp520 a whole record ending as a noise text among the headings")
            << false << "TAG HEUER CP520     \r:00.00    \r" + r1 + "T" + r1 + r2
            << QStringList{"|0|", "|0|", "|0|", "|0|"};
        // A line of blanks is no passage, not a damaged line reading midnight; a line of noise
        // bytes still is one.
        QTest::newRow("cp520 a line of blanks")
            << false << intestazioni520 + r1 + QByteArray(30, ' ') + "\r" + r2 << QStringList{"|0|", "|0|"};
        QTest::newRow("cp540 a line of blanks")
            << true
            << RigaAccettazioneCP540() + "RUN 3\r\n" + RigaCP540("  12", "10:00:00.00000")
                   + QByteArray(36, ' ') + "\r\n" + RigaCP540("  13", "10:01:00.00000")
            << QStringList{"0001|0|", "0001|0|"};
        QTest::newRow("cp520 a line of noise bytes")
            << false << intestazioni520 + r1 + QByteArray(30, '\0') + "\r" + r2
            << QStringList{"|0|", "|0|", "|0|"};
        QByteArray persa = RigaCP520("  12", "10:01:00.00");
        persa.remove(9, 1);
        QTest::newRow("cp520 a damaged line's time read from its line end")
            << false << persa << QStringList{"|0|10:01:00:00"};
        // A line of a record's length reads its time in place, whatever hit its separators.
        QTest::newRow("cp520 a damaged line whose separators are hit reads its time")
            << false << RigaCP520("  12", "10x01x00x00", 'P') << QStringList{"|0|10:01:00:00"};
        QTest::newRow("cp520 a damaged line whose time field is hit reads none")
            << false << RigaCP520("  12", "10:0x:00.00", 'P') << QStringList{"|0|"};
        // A line end gained within a line: the bytes before it read a time only where the
        // field's separators stand (a number and channel are no time of day), and to the
        // hundredth without the CP540's finer decimals.
        const QByteArray r44 = RigaCP520("  44", "08:53:34.34");
        QTest::newRow("cp520 a line end gained before the time's end")
            << false << intestazioni520 + r1 + r44.left(21) + "\r" + r44.mid(21) << QStringList{"|0|", "|0|", "|0|"};
        QTest::newRow("cp540 a line end gained in the finer decimals")
            << true << RigaAccettazioneCP540() + "RUN 3\r\n" + a12 + a13.left(28) + "\n" + a13.mid(28)
            << QStringList{"0001|0|", "|0|10:01:00:00", "|0|"};
        QByteArray seconda = RigaConSommaCP540("A01  12 0002 C1 10:01:00.00000 00000");
        QTest::newRow("cp540 sequence numbers")
            << true << RigaAccettazioneCP540() + "RUN 3\r\n" + RigaCP540("  12", "10:00:00.00000") + seconda
            << QStringList{"0001|0|", "0002|0|"};
        QTest::newRow("cp540 a heading again starts a new run")
            << true
            << RigaAccettazioneCP540() + "RUN 3\r\n" + RigaCP540("  12", "10:00:00.00000") + "RUN 3\r\n"
                   + RigaCP540("  13", "09:00:00.00000")
            << QStringList{"0001|0|", "0001|1|"};
        QTest::newRow("cp540 a heading hit where first printed")
            << true
            << RigaAccettazioneCP540() + "RUN\x01" "3\r\n" + RigaCP540("  12", "10:00:00.00000") + "RUN 3\r\n"
                   + RigaCP540("  13", "09:00:00.00000")
            << QStringList{"0001|0|", "0001|1|"};
    }
    void evidenze()
    {
        QFETCH(bool, cp540);
        QFETCH(QByteArray, testo);
        QFETCH(QStringList, attesi);
        QCOMPARE(Letti(testo, cp540,
                       [](const RecordCronometro &r) {
                           return r.sequenza + u'|' + QString::number(r.nuovaSerie) + u'|' + r.orarioLetto;
                       }),
                 attesi);
    }

    // What else a whole line carries, without its number and its time to the hundredth: what a
    // line sent again repeats. A damaged line carries none.
    void restoDellaRiga_data()
    {
        QTest::addColumn<bool>("cp540");
        QTest::addColumn<QByteArray>("testo");
        QTest::addColumn<QStringList>("attesi");
        QTest::newRow("cp520 counter and channel")
            << false << QByteArray("T 0042   12 M3 10:00:00.45    \r") << QStringList{"T 0042  M3     "};
        QTest::newRow("cp540 channel, sequence and finer decimals")
            << true << RigaAccettazioneCP540() + RigaConSommaCP540("A02  12 0007 C2 10:01:00.00123 00000")
            << QStringList{"A02 0007 C2 123 00000"};
        QByteArray danneggiata = RigaCP520("  12", "10:00:00.00");
        danneggiata.insert(3, 'x');
        QTest::newRow("cp520 a damaged line") << false << danneggiata << QStringList{""};
    }
    void restoDellaRiga()
    {
        QFETCH(bool, cp540);
        QFETCH(QByteArray, testo);
        QFETCH(QStringList, attesi);
        QCOMPARE(Letti(testo, cp540, [](const RecordCronometro &r) { return r.resto; }), attesi);
    }

    // What a serial line picks up, put into the second of three lines (or before it): no
    // passage is lost or moved to another crew, no time is taken from a line that was touched,
    // and a passage whose crew cannot be read is there to be told.
    void rumore_data()
    {
        QTest::addColumn<bool>("cp540");
        QTest::addColumn<QByteArray>("testo");
        QTest::addColumn<QString>("attesi");
        for (bool cp540 : {false, true}) {
            const QList<QByteArray> righe = TreRighe(cp540);
            const QByteArray &r2 = righe[1];
            const int numero = cp540 ? 3 : 7; // start of the number field
            const int orario = cp540 ? 16 : 15;
            struct Caso {
                const char *nome;
                QByteArray seconda;
                const char *attesi;
            };
            const auto dentro = [&](int dove, const QByteArray &b) {
                return QByteArray(r2).insert(dove, b);
            };
            QList<Caso> casi{
                {"NUL before the line", '\0' + r2, "1 2 3"},
                {"0xFF before the line", '\xFF' + r2, "1 2 3"},
                {"blank before the line", ' ' + r2, "1 2 3"},
                {"LF after the line end of the line before", '\n' + r2, "1 2 3"},
                {"NUL in the number field", dentro(numero + 2, QByteArray(1, '\0')), "1 2 3"},
                {"0xFF in the time field", dentro(orario + 4, "\xFF"), "1 2 3"},
                {"NUL and 0xFF after the line", r2 + QByteArray("\0\xFF", 2), "1 2 3"},
                {"blank before the number", dentro(numero, " "), "1 ? 3"},
                // A line that is not whole: its number is not believed either.
                {"blank in the time field", dentro(orario + 4, " "), "1 ? 3"},
                {"line cut in its time field", r2.left(orario + 5) + r2.right(1), "1 ? 3"},
                {"record letter changed", (cp540 ? "a" : "P") + r2.mid(1), "1 ? 3"},
                // Both halves of the line are told.
                {"line end after the letter", dentro(1, cp540 ? "\n" : "\r"), "1 ? ? 3"},
                {"digit of the number lost", r2.left(numero + 3) + r2.mid(numero + 4), "1 ? 3"},
            };
            if (cp540) {
                QByteArray cifra = r2;
                cifra[orario + 4] = '8'; // 10:02 becomes 10:08: only the sum tells
                QByteArray numeroCambiato = r2;
                numeroCambiato[numero + 3] = '3'; // crew 2 becomes 3: only the sum tells
                casi << Caso{"CR before the line", '\r' + r2, "1 2 3"}
                     << Caso{"changed digit in the time", cifra, "1 ? 3"}
                     << Caso{"changed digit in the number", numeroCambiato, "1 ? 3"}
                     << Caso{"CR in the time field", dentro(orario + 4, "\r"), "1 ? 3"};
            }
            for (const Caso &c : casi)
                QTest::addRow("%s %s", cp540 ? "cp540" : "cp520", c.nome)
                    << cp540 << righe[0] + c.seconda + righe[2] << QString::fromLatin1(c.attesi);
        }
    }
    void rumore()
    {
        QFETCH(bool, cp540);
        QFETCH(QByteArray, testo);
        QFETCH(QString, attesi);
        const auto modello = cp540 ? ModelloCronometro::CP540 : ModelloCronometro::CP520;
        const QList<RecordCronometro> record = EstraiRecordCronometro(testo, modello);
        QCOMPARE(Passaggi(record), attesi);
        // A time taken is the one the crew's line carried.
        const QStringList orari{"", "10:01:00:00", "10:02:00:00", "10:03:00:00"};
        for (const RecordCronometro &r : record)
            if (r.valido) QCOMPARE(r.orario, orari.value(NumeroEquipaggioRicevuto(r.numero)));
    }

    // Captured downloads, replayed through the parser against their expected records.
    void catture_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("cp540");
        QTest::newRow("CP520 memory print") << "cp520_memoria" << false;
        QTest::newRow("CP540 run 7") << "cp540_manche07" << true;
    }
    void catture()
    {
        QFETCH(QString, nome);
        QFETCH(bool, cp540);
        const QByteArray testo = CatturaCronometro(nome + ".bin");
        const auto modello = cp540 ? ModelloCronometro::CP540 : ModelloCronometro::CP520;
        const QStringList attesi =
            QString::fromLatin1(CatturaCronometro(nome + ".attesi")).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(Testi(EstraiRecordCronometro(testo, modello)), attesi);
    }

    void checksum_data()
    {
        QTest::addColumn<QByteArray>("testo");
        QTest::addColumn<QString>("somma");
        QTest::newRow("refusal") << QByteArray("AK F\t") << "00F2";
        QTest::newRow("acceptance") << QByteArray("AK C\t") << "00EF";
        QTest::newRow("end of run 5") << QByteArray("DE 05\t") << "010E";
        QTest::newRow("end of run 7") << QByteArray("DE 07\t") << "0110";
        QTest::newRow("end of run 99") << QByteArray("DE 99\t") << "011B";
        QTest::newRow("beyond a signed 16-bit sum")
            << QByteArray(200, '\xFF') + '\t' << "C738";
        QTest::newRow("beyond four digits") << QByteArray(300, '\xFF') + '\t' << "12AD4";
    }
    void checksum()
    {
        QFETCH(QByteArray, testo);
        QFETCH(QString, somma);
        QCOMPARE(ChecksumCP540(testo), somma);
    }

    void comandi()
    {
        QCOMPARE(ComandoIdentificazioneCP540(), QByteArray::fromHex("234944090D0A"));
        QCOMPARE(ComandoScaricoCP540("7"), QByteArray("#DL_7\t\r\n"));
        QCOMPARE(ComandoScaricoCP540("07"), QByteArray("#DL_07\t\r\n"));
        QCOMPARE(RigaAccettazioneCP540(), QByteArray("AK C\t00EF\r\n"));
        QCOMPARE(RigaRifiutoCP540(), QByteArray("AK F\t00F2\r\n"));
        QCOMPARE(RecordFineCP540("7"), QByteArray("DE 07\t0110\r\n"));
        QCOMPARE(RecordFineCP540("07"), RecordFineCP540("7"));
        QCOMPARE(RecordFineCP540("5"), QByteArray("DE 05\t010E\r\n"));
    }

    void manche_data()
    {
        QTest::addColumn<QString>("manche");
        QTest::addColumn<bool>("valida");
        for (const char *buona : {"1", "5", "05", "007", "99"})
            QTest::newRow(buona) << QString::fromLatin1(buona) << true;
        for (const char *cattiva : {"0", "00", "100", "abc", "7.5", " 7", "7 ", "1e1", "+7", "-7",
                                    "99999999999999999999"})
            QTest::newRow(cattiva) << QString::fromLatin1(cattiva) << false;
        QTest::newRow("Arabic-Indic digit") << QStringLiteral("\u0667") << false;
    }
    void manche()
    {
        QFETCH(QString, manche);
        QFETCH(bool, valida);
        QCOMPARE(MancheValida(manche), valida);
    }

    // A CP540 run as it came: its acceptance, headings and end record are no data, found by what
    // they say, whatever happened to the line ends around them.
    void cornice_data()
    {
        QTest::addColumn<QByteArray>("scarico");
        QTest::addColumn<QStringList>("attesi");
        const QByteArray accettazione = "AK C\t00EF\r\n";
        const QByteArray testa = accettazione + "RUN 7\r\nSN 04711\r\n";
        const QByteArray fine = "DE 07\t0110\r\n";
        const QByteArray riga1 = RigaCP540("  12", "10:15:27.64123");
        const QByteArray riga2 = RigaCP540("  13", "10:16:00.00000");
        const QStringList due{"  12;10:15:27:64", "  13;10:16:00:00"};
        QTest::newRow("data lines") << testa + riga1 + riga2 + fine << due;
        QTest::newRow("a last data line cut short is told")
            << testa + riga1 + riga2.left(20) + fine
            << QStringList{"  12;10:15:27:64", "?;A01  13 0001 C1 10:1! <  13>=13 cut"};
        QTest::newRow("no data lines") << testa + fine << QStringList{};
        QTest::newRow("end record alone") << fine << QStringList{};
        QTest::newRow("a heading that lost its CR")
            << accettazione + "RUN 7\nSN 04711\n" + riga1 + riga2 + fine << due;
        QTest::newRow("a heading whose CR was flipped")
            << accettazione + "RUN 7\r\nSN 04711\x0C\n" + riga1 + riga2 + fine << due;
        QTest::newRow("a heading that lost its LF")
            << accettazione + "RUN 7\r\nSN 04711\r" + riga1 + riga2 + fine << due;
        QTest::newRow("a byte before the end record is a cut line")
            << testa + riga1 + riga2 + "x" + fine << due + QStringList{"?;x! <> cut"};
        QTest::newRow("bytes after the end record are told, as no passage")
            << testa + riga1 + riga2 + fine + "\x01zz" << due + QStringList{"?;zz! <> after"};
        QTest::newRow("a flipped bit in the end record")
            << testa + riga1 + riga2 + "DE 07\t0100\r\n" << due;
    }
    void cornice()
    {
        QFETCH(QByteArray, scarico);
        QFETCH(QStringList, attesi);
        QCOMPARE(Testi(EstraiRecordCronometro(scarico, ModelloCronometro::CP540)), attesi);
    }

    // The download's end as the exchange sees it once the line has gone quiet.
    void fineScarico_data()
    {
        QTest::addColumn<QByteArray>("coda");
        QTest::addColumn<bool>("chiuso");
        const QByteArray riga = RigaCP540("  12", "10:15:27.64123");
        QTest::newRow("the end record") << riga + "DE 07\t0110\r\n" << true;
        QTest::newRow("a flipped bit") << riga + "DE 07\t0110\n\n" << true;
        QTest::newRow("bytes after it") << riga + "DE 07\t0110\r\n\xFF" "7" << true;
        QTest::newRow("another run's end record") << riga + "DE 08\t0111\r\n" << false;
        QTest::newRow("a line after it") << "DE 07\t0110\r\n" + riga << false;
        QTest::newRow("no end record") << riga << false;
    }
    void fineScarico()
    {
        QFETCH(QByteArray, coda);
        QFETCH(bool, chiuso);
        QCOMPARE(ScaricoCP540Chiuso(coda, QStringLiteral("7")), chiuso);
    }

    void numeroEquipaggio_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<int>("numero");
        QTest::newRow("leading blanks") << "  12" << 12;
        QTest::newRow("blank field") << "    " << 0;
        QTest::newRow("empty field") << "" << 0;
        QTest::newRow("blanks inside are ignored") << "1 2 " << 12;
        QTest::newRow("reading stops at a letter") << "12AB" << 12;
    }
    void numeroEquipaggio()
    {
        QFETCH(QString, campo);
        QFETCH(int, numero);
        QCOMPARE(NumeroEquipaggioRicevuto(campo), numero);
    }
};

TARVO_TEST_MAIN(TestRecordCronometro)
#include "tst_record_cronometro.moc"
