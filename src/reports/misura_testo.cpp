#include "reports/misura_testo.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <cmath>
#include <functional>

namespace report {

namespace {

// Half a twip of slack for the rounding of measured widths.
constexpr double Tolleranza = 0.5;

int dimensione(const Carattere &carattere) { return qMax(1, qRound(carattere.punti * 20)); }

Carattere conDimensione(Carattere carattere, int twip)
{
    carattere.punti = twip / 20.0;
    return carattere;
}

QFontMetricsF metriche(const Carattere &carattere) { return QFontMetricsF(FontInTwip(carattere)); }

QRectF ingombro(const Carattere &carattere, int larghezza, const QString &testo)
{
    return metriche(carattere).boundingRect(QRectF(0, 0, qMax(1, larghezza), 1e7),
                                             FlagTesto(Allineamento::Sinistra), testo);
}

bool cifre(const QString &testo)
{
    return std::none_of(testo.cbegin(), testo.cend(), [](QChar c) { return c.isLetter(); });
}

// The largest size from minimo to the designed one at which the text fits, or 0 when none does.
int dimensioneMassima(const Carattere &carattere, int minimo,
                      const std::function<bool(const Carattere &)> &entra)
{
    int basso = minimo, alto = dimensione(carattere) - 1, trovata = 0;
    while (basso <= alto) {
        const int meta = (basso + alto) / 2;
        if (entra(conDimensione(carattere, meta))) {
            trovata = meta;
            basso = meta + 1;
        } else {
            alto = meta - 1;
        }
    }
    return trovata;
}

// The text cut to the width with an ellipsis, which follows the last letter, not a blank.
QString elidi(const QFontMetricsF &fm, const QString &testo, int larghezza)
{
    QString r = fm.elidedText(testo, Qt::ElideRight, larghezza);
    const QChar puntini(0x2026);
    if (r.endsWith(puntini)) {
        r.chop(1);
        r = r.trimmed() + puntini;
    }
    return r;
}

// The whole lines of words the box holds, the last one ending with an ellipsis.
QString troncaARighe(const Carattere &carattere, int larghezza, int altezza, const QString &testo)
{
    const QFontMetricsF fm = metriche(carattere);
    const QStringList parole = testo.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    const int righe = qMax(1, int((altezza + Tolleranza) / fm.lineSpacing()));
    for (int n = righe; n >= 1; --n) {
        QStringList linee;
        qsizetype i = 0;
        while (linee.size() < n - 1 && i < parole.size()) {
            QString linea = parole.at(i);
            if (fm.horizontalAdvance(linea) > larghezza) break;
            for (++i; i < parole.size(); ++i) {
                const QString piu = linea + QLatin1Char(' ') + parole.at(i);
                if (fm.horizontalAdvance(piu) > larghezza) break;
                linea = piu;
            }
            linee << linea;
        }
        linee << elidi(fm, parole.mid(i).join(QLatin1Char(' ')), larghezza);
        const QString risultato = linee.join(QLatin1Char('\n'));
        if (StaNelRiquadro(carattere, larghezza, altezza, risultato)) return risultato;
    }
    return elidi(fm, testo, larghezza);
}

} // namespace

QFont FontInTwip(const Carattere &carattere)
{
    QFont f(FamigliaStampa(carattere.famiglia));
    f.setPixelSize(dimensione(carattere));
    f.setBold(carattere.grassetto);
    f.setItalic(carattere.corsivo);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

int FlagTesto(Allineamento allineamento)
{
    int orizzontale = Qt::AlignLeft;
    if (allineamento == Allineamento::Centro) orizzontale = Qt::AlignHCenter;
    else if (allineamento == Allineamento::Destra) orizzontale = Qt::AlignRight;
    return orizzontale | Qt::AlignTop | Qt::TextWordWrap;
}

int AltezzaTesto(const Carattere &carattere, int larghezza, const QString &testo)
{
    if (testo.isEmpty()) return 0;
    return int(std::ceil(ingombro(carattere, larghezza, testo).height()));
}

bool StaNelRiquadro(const Carattere &carattere, int larghezza, int altezza, const QString &testo)
{
    if (testo.isEmpty()) return true;
    // Most texts stand on one line: the width of that line tells without laying out the wrap.
    const QFontMetricsF fm = metriche(carattere);
    if (fm.lineSpacing() <= altezza && !testo.contains(QLatin1Char('\n'))
        && fm.horizontalAdvance(testo) <= larghezza)
        return true;
    const QRectF r = ingombro(carattere, larghezza, testo);
    return r.width() <= larghezza + Tolleranza && r.height() <= altezza + Tolleranza;
}

TestoAdattato AdattaTesto(const Controllo &controllo, const QString &testo)
{
    const Carattere &carattere = controllo.carattere;
    const int larghezza = controllo.larghezza;
    // A growing control has all the height it needs; the others have their own.
    const int altezza = controllo.cresce ? 10000000 : controllo.altezza;
    if (StaNelRiquadro(carattere, larghezza, altezza, testo)) return {testo, carattere};

    const bool figura = cifre(testo);
    const double ascesa = metriche(carattere).ascent();
    auto abbassa = [&](const Carattere &c) {
        return controllo.cresce ? 0 : qMax(0, int(ascesa - metriche(c).ascent()));
    };
    auto entra = [&](const Carattere &c) {
        if (!StaNelRiquadro(c, larghezza, altezza - abbassa(c), testo)) return false;
        // A figure stays on one line: a number broken after its comma reads as two.
        return !figura || ingombro(c, larghezza, testo).height() < 1.5 * metriche(c).lineSpacing();
    };
    const int minimo = (figura || controllo.cresce) ? 1 : int(std::ceil(dimensione(carattere) * 0.75));
    if (const int d = dimensioneMassima(carattere, minimo, entra)) {
        const Carattere ridotto = conDimensione(carattere, d);
        return {testo, ridotto, abbassa(ridotto)};
    }
    return {troncaARighe(carattere, larghezza, altezza, testo), carattere, 0};
}

} // namespace report
