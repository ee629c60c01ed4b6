#pragma once
// The standard ASI vehicle groups, as the event set-up puts them in, for the tests that need an
// event with automatic groups. 1970 lies in two groups on purpose.

#include "platform/orologio.h"
#include "support/costruttore.h"

#include <QMap>

inline QMap<QString, qint32> GruppiASI(qint32 idMan)
{
    struct Gruppo { const char *nome; int da, a; };
    const Gruppo gruppi[] = {{"Ancêtre", 1850, 1904},     {"Veteran", 1905, 1918},
                             {"Vintage", 1919, 1930},     {"Post Vintage", 1931, 1945},
                             {"Classic", 1946, 1960},     {"Post Classic", 1961, 1970},
                             {"Modern", 1970, Oggi().year() - 20}};
    QMap<QString, qint32> id;
    for (const Gruppo &g : gruppi)
        id.insert(QString::fromUtf8(g.nome), fixture::raggruppamento(idMan, QString::fromUtf8(g.nome), 1, g.da, g.a));
    return id;
}
