/*
 * Tells the user why a test was refused and returns false, moving the focus only when the time is
 * at fault.
 */
#include "event_setup/campi_prova.h"

#include "event_setup/concatenazione.h"
#include "platform/messaggi.h"

#include <QLineEdit>

bool ProvaAccettata(const std::optional<RifiutoProva> &rifiuto, QLineEdit *tempo)
{
    if (!rifiuto) return true;
    Messaggio(Icona::Critico, QLatin1String(TitoloConcatenazione), rifiuto->testo);
    if (rifiuto->campo == CampoProva::Tempo) tempo->setFocus();
    return false;
}
