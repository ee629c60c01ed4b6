#pragma once
// Times that cost a known penalty: a test of the fixture's default imposed time (00:01:00) run
// from 10:00:00:00 and arriving `secondi` seconds late, which is that many points at "SEC" 1.

#include "shell/tempi.h"

inline const QString PartenzaRitardo = QStringLiteral("10:00:00:00");

inline QString ArrivoInRitardo(int secondi)
{
    return CentesimiInOrario(OrarioInCentesimi(QStringLiteral("10:01:00:00")) + secondi * 100);
}
