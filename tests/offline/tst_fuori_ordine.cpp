#include "offline/fuori_ordine.h"
#include "support/ambiente.h"

#include <QRandomGenerator>
#include <QTest>

Q_DECLARE_METATYPE(std::vector<qint64>)

namespace {

// What is set aside, found the slow way: every subset of positions is tried, those whose times
// never go back are kept, and of the longest of them a position is set aside when one of them
// leaves it out. Sequences of up to a dozen times.
std::vector<bool> PerForzaBruta(const std::vector<qint64> &u)
{
    const unsigned n = unsigned(u.size());
    int lunga = -1;
    unsigned inTutte = 0; // the positions each of the longest subsequences holds
    for (unsigned insieme = 0; insieme < (1u << n); ++insieme) {
        bool cresce = true;
        int lunghezza = 0;
        qint64 ultimo = 0;
        for (unsigned i = 0; i < n && cresce; ++i) {
            if (!(insieme >> i & 1u)) continue;
            cresce = lunghezza == 0 || u[i] >= ultimo;
            ultimo = u[i];
            ++lunghezza;
        }
        if (!cresce || lunghezza < lunga) continue;
        inTutte = lunghezza > lunga ? insieme : inTutte & insieme;
        lunga = lunghezza;
    }
    std::vector<bool> fuori(n);
    for (unsigned i = 0; i < n; ++i) fuori[i] = !(inTutte >> i & 1u);
    return fuori;
}

QString Testo(const std::vector<qint64> &u)
{
    QStringList t;
    for (qint64 v : u) t << QString::number(v);
    return t.join(QLatin1Char(' '));
}

QString Testo(const std::vector<bool> &f)
{
    QString t;
    for (bool b : f) t += b ? QLatin1Char('x') : QLatin1Char('.');
    return t;
}

} // namespace

class TestFuoriOrdine : public QObject {
    Q_OBJECT
private slots:
    // The shapes a download meets, each with the positions set aside ('x') by hand.
    void forme_data()
    {
        QTest::addColumn<std::vector<qint64>>("tempi");
        QTest::addColumn<QString>("fuori");
        QTest::newRow("none") << std::vector<qint64>{} << "";
        QTest::newRow("one") << std::vector<qint64>{500} << ".";
        QTest::newRow("in order") << std::vector<qint64>{100, 200, 300, 400} << "....";
        QTest::newRow("all equal") << std::vector<qint64>{700, 700, 700, 700} << "....";
        QTest::newRow("strictly decreasing") << std::vector<qint64>{400, 300, 200, 100} << "xxxx";
        // A time a minute or more ahead of its place stands out alone.
        QTest::newRow("one late element") << std::vector<qint64>{1000, 2000, 9000, 3000, 4000, 5000} << "..x...";
        QTest::newRow("one early element") << std::vector<qint64>{1000, 2000, 3000, 500, 4000} << "...x.";
        // Either neighbour could be the wrong one: both go.
        QTest::newRow("two neighbours swapped") << std::vector<qint64>{100, 300, 200, 400} << ".xx.";
        QTest::newRow("two equal-length runs") << std::vector<qint64>{500, 600, 700, 100, 200, 300} << "xxxxxx";
        QTest::newRow("equal times around a step back") << std::vector<qint64>{500, 500, 300, 500} << "..x.";
        QTest::newRow("negative times") << std::vector<qint64>{-300, -200, -250, -100} << ".xx.";
    }
    void forme()
    {
        QFETCH(std::vector<qint64>, tempi);
        QFETCH(QString, fuori);
        QCOMPARE(Testo(FuoriOrdine(tempi)), fuori);
    }

    // Invariant: for any sequence, a time is set aside exactly when some longest subsequence that
    // never goes back leaves it out, as trying every subset of positions finds. Values are drawn
    // from ranges narrow enough for many ties, and wide ones with negatives, as times carried
    // past midnight may be.
    void comeLaForzaBruta()
    {
        QRandomGenerator rng(5623);
        for (int caso = 0; caso < 6000; ++caso) {
            const int n = rng.bounded(13);
            const qint64 ampiezza = QList<qint64>{1, 2, 3, 5, 10, 1000}.at(rng.bounded(6));
            std::vector<qint64> u;
            for (int i = 0; i < n; ++i) u.push_back(qint64(rng.bounded(2 * ampiezza + 1)) - ampiezza);
            const std::vector<bool> atteso = PerForzaBruta(u);
            QVERIFY2(FuoriOrdine(u) == atteso,
                     qPrintable(QStringLiteral("case %1: %2 -> %3, expected %4")
                                    .arg(caso).arg(Testo(u), Testo(FuoriOrdine(u)), Testo(atteso))));
        }
    }
};

TARVO_TEST_MAIN(TestFuoriOrdine)
#include "tst_fuori_ordine.moc"
