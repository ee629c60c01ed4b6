#include "support/righe_cronometro.h"

#include <QFile>

QByteArray RigaCP520(const QByteArray &numero, const QByteArray &orario, char lettera)
{
    Q_ASSERT(numero.size() == 4 && orario.size() == 11);
    return lettera + QByteArrayLiteral(" 0001 ") + numero + QByteArrayLiteral(" M1 ") + orario
           + QByteArrayLiteral("    \r");
}

QByteArray OrarioCP520(int t)
{
    return QStringLiteral("%1:%2:%3.%4")
        .arg(t / 360000, 2, 10, QLatin1Char('0'))
        .arg(t / 6000 % 60, 2, 10, QLatin1Char('0'))
        .arg(t / 100 % 60, 2, 10, QLatin1Char('0'))
        .arg(t % 100, 2, 10, QLatin1Char('0'))
        .toLatin1();
}

QByteArray StampaCronometro(const QStringList &righe, bool cp540)
{
    const QByteArray intestazione = cp540 ? QByteArray("RUN 7\r\n") : QByteArray("MEMORY PRINT       \r");
    // One byte of the heading hit on the line.
    QByteArray colpita = intestazione;
    colpita[2] = 'x';
    const bool primaColpita = !righe.isEmpty() && righe.first() == QLatin1String("!H");
    QByteArray testo = cp540 ? RigaConSommaCP540("AK C") + (primaColpita ? colpita : intestazione) + "SN 04711\r\n"
                             : "TAG HEUER CP520     \r" + (primaColpita ? colpita : intestazione);
    for (qsizetype k = primaColpita; k < righe.size(); ++k) {
        const QString &r = righe[k];
        if (r == u'H' || r == QLatin1String("!H")) {
            testo += r == u'H' ? intestazione : colpita;
            continue;
        }
        // The closing text ends a print; before another, the next print's first line follows it.
        if (r == u'E') {
            testo += cp540 ? RigaConSommaCP540("DE 07") : QByteArray("END OF MEMORY");
            if (k + 1 < righe.size()) testo += cp540 ? RigaConSommaCP540("AK C") : QByteArray("TAG HEUER CP520     \r");
            continue;
        }
        // The closing text with nothing after it: a print started again at once, its heading lost.
        if (r == u'F') {
            testo += cp540 ? RigaConSommaCP540("DE 07") : QByteArray("END OF MEMORY");
            continue;
        }
        if (r == u'N') {
            testo += cp540 ? QByteArray("lZ#L+FK\r\n") : QByteArray("lZ#L+FK\r");
            continue;
        }
        if (r == u'B') {
            testo += cp540 ? QByteArray(36, ' ') + "\r\n" : QByteArray(30, ' ') + '\r';
            continue;
        }
        const bool danneggiata = r.startsWith(u'!'), altroTipo = r.startsWith(u'*'), tagliata = r.startsWith(u'/'),
                   senzaOra = r.startsWith(u'~');
        const QStringList parti = r.mid(danneggiata || altroTipo || tagliata || senzaOra).split(u' ');
        const QByteArray numero = parti[0] == u'_' ? QByteArray("    ")
                                                   : parti[0].toLatin1().rightJustified(4, ' ');
        const QByteArray orario =
            parti[1] == u'-' ? QByteArray(cp540 ? "       0.00000" : "--:--:--.--")
                             : parti[1].toLatin1() + (parti[1].size() == 5 ? ":00.00" : "") + (cp540 ? "000" : "");
        const char lettera = cp540 ? (altroTipo ? 'B' : 'A') : (altroTipo ? 'X' : 'T');
        QByteArray linea = cp540 ? RigaCP540(numero, orario, lettera) : RigaCP520(numero, orario, lettera);
        // A byte gained in the CP520's fixed text, a byte of the CP540's changed after its time:
        // the number and time still read, the line no longer provably whole.
        if (danneggiata) cp540 ? void(linea[33] = '7') : void(linea.insert(3, 'x'));
        // A byte gained in the seconds: the line damaged, its time read nowhere.
        if (senzaOra) linea.insert(cp540 ? 23 : 22, 'X');
        // A print stopped within the line: what follows (the next print's heading) joins it.
        if (tagliata) linea.truncate(20);
        testo += linea;
    }
    return testo;
}

QByteArray RigaCP540(const QByteArray &numero, const QByteArray &orario, char lettera)
{
    Q_ASSERT(numero.size() == 4 && orario.size() == 14);
    return RigaConSommaCP540(lettera + QByteArrayLiteral("01") + numero
                             + QByteArrayLiteral(" 0001 C1 ") + orario + QByteArrayLiteral(" 00000"));
}

QByteArray RigaConSommaCP540(const QByteArray &testa)
{
    int somma = 0;
    for (char c : testa) somma += static_cast<unsigned char>(c);
    return testa + '\t' + QByteArray::number(somma, 16).toUpper().rightJustified(4, '0') + "\r\n";
}

QByteArray CatturaCronometro(const QString &nome)
{
    QFile file(QStringLiteral(TARVO_DATI_TEST "/timing/") + nome);
    if (!file.open(QIODevice::ReadOnly)) qFatal("missing test data %s", qPrintable(nome));
    return file.readAll();
}

void UnByteColpito(QRandomGenerator &rng, QByteArray &riga, bool cp540)
{
    const int dove = rng.bounded(int(riga.size()) - (cp540 ? 2 : 1));
    switch (rng.bounded(3)) {
    case 0: {
        char b;
        do b = char(rng.bounded(0x20, 0x7F));
        while (b == riga[dove]);
        riga[dove] = b;
        break;
    }
    case 1: riga.remove(dove, 1); break;
    default: riga.insert(dove, riga[dove]); break;
    }
}
