#pragma once
// A button of the registration windows: named for the tests, and never pressed by Enter, which
// moves between fields.

#include <QPushButton>

inline QPushButton *PulsanteNominato(const char *nome, const QString &testo)
{
    auto *p = new QPushButton(testo);
    p->setObjectName(QLatin1String(nome));
    p->setAutoDefault(false);
    return p;
}
