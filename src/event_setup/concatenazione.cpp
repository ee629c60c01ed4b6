/*
 * Decides whether a test may be chained to earlier ones and finds which it follows; a CO looks
 * only at other COs.
 */
#include "event_setup/concatenazione.h"

namespace {
const QString CO = QStringLiteral("CO");
}

std::optional<QString> ErroreConcatenazione(const QStringList &tipiPrecedenti, const QString &tipo,
                                            bool concatenata)
{
    if (!concatenata) return std::nullopt;
    if (tipiPrecedenti.isEmpty())
        return QStringLiteral("La Prima Prova non può Essere\r\nConcatenata con la Precedente");
    if (tipo == CO && !tipiPrecedenti.contains(CO))
        return QStringLiteral("Il Primo CO non può Essere\r\nConcatenato con il Precedente");
    return std::nullopt;
}

qint32 ConcatenaProva(const QList<ProvaScritta> &precedenti, const QString &tipo)
{
    // Walks back from the latest: after CO 5 and another kind 6, a chained CO gets 5, others 6.
    for (auto it = precedenti.crbegin(); it != precedenti.crend(); ++it)
        if (tipo != CO || it->tipo == CO) return it->id;
    return 0;
}
