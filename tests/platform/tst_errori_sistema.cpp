#include "platform/errori_sistema.h"
#include "support/ambiente.h"

#include <cerrno>
#include <cstring>

class TestErroriSistema : public QObject {
    Q_OBJECT
private slots:
    // A missing file is not a missing folder, and a known cause is said in Italian alone: the
    // system's English words would reach the box as they are.
    void cause_data()
    {
        QTest::addColumn<int>("numero");
        QTest::addColumn<bool>("file");
        QTest::addColumn<QString>("causa");
        QTest::newRow("missing file") << ENOENT << true << "Il File Non Esiste";
        QTest::newRow("missing folder") << ENOENT << false << "La Cartella Non Esiste";
        QTest::newRow("file not permitted") << EACCES << true
                                            << QString::fromUtf8("Il File Non Può Essere Letto o Scritto (Permessi)");
        QTest::newRow("folder not writable") << EACCES << false
                                             << QString::fromUtf8("La Cartella Non Può Essere Scritta");
        QTest::newRow("read-only disk") << EROFS << false << QString::fromUtf8("Il Disco è in Sola Lettura");
        QTest::newRow("full disk") << ENOSPC << true << QString::fromUtf8("Il Disco è Pieno");
        QTest::newRow("link for a file") << ELOOP << true << QString::fromUtf8("Al Posto del File C'è un Collegamento");
        QTest::newRow("folder for a file") << EISDIR << true << QString::fromUtf8("Al Posto del File C'è una Cartella");
        QTest::newRow("program running") << ETXTBSY << true
                                         << QString::fromUtf8("Il File è in Uso da un Programma in Esecuzione");
    }
    void cause()
    {
        QFETCH(int, numero);
        QFETCH(bool, file);
        QFETCH(QString, causa);
        const OggettoSistema oggetto = file ? OggettoSistema::File : OggettoSistema::Cartella;
        QCOMPARE(CausaSistema(numero, oggetto), causa);
        QCOMPARE(DescrizioneSistema(numero, "/a/b", oggetto), causa + ": /a/b");
    }

    // Invariant: every error number gets an Italian sentence; the system's own words appear only
    // after the sentence for a number without one of its own, never alone.
    void ogniNumero()
    {
        for (int numero = 1; numero < 134; ++numero) {
            const QString sistema = QString::fromLocal8Bit(std::strerror(numero));
            for (const OggettoSistema oggetto : {OggettoSistema::File, OggettoSistema::Cartella}) {
                const QString causa = CausaSistema(numero, oggetto);
                QVERIFY(!causa.startsWith(sistema));
                if (causa.contains(sistema))
                    QVERIFY2(causa.startsWith("Operazione sul Disco Non Riuscita (Errore "),
                             qPrintable(causa));
            }
        }
    }
};

TARVO_TEST_MAIN(TestErroriSistema)
#include "tst_errori_sistema.moc"
