#pragma once
// A masked box or grid cell used as a user uses it: some digits already in it, a click at one of
// the places a mouse can put the caret (or right of the text), then the rest of a value typed.
// What the user sees as typed is what must be kept: the digits before the place clicked, then the
// ones typed. A click past the end of a full box retypes it from the start.

#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <functional>

namespace caselle_mascherate {

inline QString cifre(const QString &testo)
{
    QString c;
    for (QChar ch : testo)
        if (ch.isDigit()) c += ch;
    return c;
}

// One x for every caret position a click can give, and one right of the text.
inline QList<int> puntiDiClic(QLineEdit *e)
{
    QList<int> punti;
    int ultima = -1;
    for (int x = 1; x < e->width() - 1; ++x) {
        const int p = e->cursorPositionAt(QPoint(x, e->height() / 2));
        if (p != ultima) punti << x;
        ultima = p;
    }
    punti << e->width() - 3;
    return punti;
}

// apri gives the box (a fresh one, or a cell's editor just opened) with its old digits typed in
// it; conserva stores what it holds and returns the digits stored. prima is what the box holds
// before the click (a beginning of vecchio), nuovo the value typed. Returns one line per click
// whose result is not what was typed.
inline QStringList clicEDigita(const std::function<QLineEdit *(const QString &)> &apri,
                               const std::function<QString(QLineEdit *)> &conserva,
                               const QString &prima, const QString &vecchio, const QString &nuovo)
{
    QStringList errori;
    QLineEdit *primo = apri(prima);
    if (!primo) return {QStringLiteral("nessuna casella")};
    const QList<int> punti = puntiDiClic(primo);
    conserva(primo);
    for (int x : punti) {
        QLineEdit *e = apri(prima);
        const QString mostrato = e->displayText();
        const int posto = e->cursorPositionAt(QPoint(x, e->height() / 2));
        QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(x, e->height() / 2));
        // The places left of the click (separators are not places).
        int k = int(cifre(mostrato.left(posto)).size() + mostrato.left(posto).count(QLatin1Char(' '))
                    + mostrato.left(posto).count(QLatin1Char('_')));
        const bool piena = prima.size() == nuovo.size();
        if (piena && posto >= mostrato.size()) k = 0;
        k = std::min<int>(k, int(prima.size()));
        QTest::keyClicks(e, nuovo.mid(k));
        const QString atteso = vecchio.left(k) + nuovo.mid(k);
        const QString ottenuto = conserva(e);
        if (ottenuto != atteso)
            errori << QStringLiteral("\"%1\" cliccata al posto %2 (x %3), digitato %4: attesa %5, conservata %6")
                          .arg(mostrato).arg(posto).arg(x).arg(nuovo.mid(k), atteso, ottenuto);
    }
    return errori;
}

} // namespace caselle_mascherate
