#include "reports/misura_testo.h"

#include <QFontMetricsF>
#include <cmath>

namespace report {

QFont FontInTwip(const Carattere &carattere)
{
    QFont f(FamigliaStampa(carattere.famiglia));
    f.setPixelSize(qMax(1, qRound(carattere.punti * 20)));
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
    const QFontMetricsF fm(FontInTwip(carattere));
    const QRectF r = fm.boundingRect(QRectF(0, 0, qMax(1, larghezza), 1e7),
                                     FlagTesto(Allineamento::Sinistra), testo);
    return int(std::ceil(r.height()));
}

} // namespace report
