/*
 * Recognises components by a case-sensitive name ending; registering does no work.
 */
#include "updater/componenti.h"

bool Componente(const QString &nome)
{
    return nome.endsWith(QLatin1String("dll")) || nome.endsWith(QLatin1String("ocx"));
}

bool RegistraComponente(const QString &)
{
    return true;
}
