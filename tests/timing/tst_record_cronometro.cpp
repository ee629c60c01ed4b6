#include "support/ambiente.h"
#include "support/righe_cronometro.h"
#include "timing/record_cronometro.h"


namespace {

QStringList Testi(const QList<RecordCronometro> &record)
{
    QStringList testi;
    for (const RecordCronometro &r : record)
        testi << r.numero + u';' + r.orario + (r.valido ? QString() : QStringLiteral("!"));
    return testi;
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
        QTest::newRow("other letters and lower-case t are not records")
            << false << RigaCP520("  13", "10:00:00.00", 'X') + RigaCP520("  14", "10:00:00.00", 't') + t15
            << QStringList{"  15;11:00:00:01"};
        QTest::newRow("LF after a CP520 line spoils the next one")
            << false << t12 + "\n" + t15 << QStringList{"  12;10:15:27:64"};
        QTest::newRow("text after the last line end is not used")
            << false << t12 + t15.chopped(1) << QStringList{"  12;10:15:27:64"};
        // Each is still a passage of its crew: kept in its place, marked as no time.
        QTest::newRow("times that are not times of day are kept, marked")
            << false
            << RigaCP520("   1", "24:00:00.00") + RigaCP520("   2", "10:60:00.00")
                   + RigaCP520("   3", "10:00:60.00") + RigaCP520("   4", "--:--:--.--")
                   + RigaCP520("   5", "23:59:59.99")
            << QStringList{"   1;24:00:00:00!", "   2;10:60:00:00!", "   3;10:00:60:00!",
                           "   4;--:--:--:--!", "   5;23:59:59:99"};
        QTest::newRow("a line too short for its time is kept, marked")
            << false << QByteArray("T 0001   12 M1 10:15\r") + t15
            << QStringList{"  12;10:15!", "  15;11:00:00:01"};
        QTest::newRow("cp540 record, hundredths from the five decimals")
            << true << RigaCP540("  12", "10:15:27.64123") + RigaCP540("  31", "10:05:03.27999")
            << QStringList{"  12;10:15:27:64", "  31;10:05:03:27"};
        QTest::newRow("cp540 zero time")
            << true << RigaCP540("   7", "       0.00000") << QStringList{"   7;00:00:00:00"};
        QTest::newRow("cp540 keeps only A lines")
            << true << RigaCP540("   8", "10:00:00.00000", 'B') + RigaCP540("   9", "10:00:00.00000")
            << QStringList{"   9;10:00:00:00"};
    }
    void estrai()
    {
        QFETCH(bool, cp540);
        QFETCH(QByteArray, testo);
        QFETCH(QStringList, attesi);
        const auto modello = cp540 ? ModelloCronometro::CP540 : ModelloCronometro::CP520;
        QCOMPARE(Testi(EstraiRecordCronometro(testo, modello)), attesi);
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
        QByteArray testo = CatturaCronometro(nome + ".bin");
        if (cp540) testo = RifinisciScaricoCP540(testo);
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

    void rifinisci_data()
    {
        QTest::addColumn<QByteArray>("scarico");
        QTest::addColumn<QByteArray>("dati");
        const QByteArray testa = "AK C\t00EF\r\nRUN 7\r\nSN 04711\r\n";
        const QByteArray fine = "DE 07\t0110\r\n";
        const QByteArray riga1 = RigaCP540("  12", "10:15:27.64123");
        const QByteArray riga2 = RigaCP540("  13", "10:16:00.00000");
        QTest::newRow("data lines keep their line ends")
            << testa + riga1 + riga2 + fine << riga1 + riga2;
        QTest::newRow("no data lines") << testa + fine << QByteArray();
        QTest::newRow("one line after the acceptance")
            << QByteArray("AK C\t00EF\r\nRUN 7\r\n") + fine << QByteArray();
        QTest::newRow("acceptance and end only") << QByteArray("AK C\t00EF\r\n") + fine << QByteArray();
        QTest::newRow("end record alone") << fine << QByteArray();
    }
    void rifinisci()
    {
        QFETCH(QByteArray, scarico);
        QFETCH(QByteArray, dati);
        QCOMPARE(RifinisciScaricoCP540(scarico), dati);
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
