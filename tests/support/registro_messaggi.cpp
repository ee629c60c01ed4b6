#include "support/registro_messaggi.h"

#include "platform/lavori_in_corso.h"

#include <QCoreApplication>

namespace {

// Boxes are the GUI thread's: one asked elsewhere would be a window made off it.
void soloSulThreadInterfaccia(const QString &titolo)
{
    if (QCoreApplication::instance() && !ThreadInterfaccia())
        qFatal("box \"%s\" asked outside the GUI thread", qPrintable(titolo));
}

} // namespace

void RegistroMessaggi::svuota()
{
    boxes.clear();
    richieste.clear();
    risposte_.clear();
    input_.clear();
}

Risposta RegistroMessaggi::mostra(const Box &box)
{
    soloSulThreadInterfaccia(box.titolo);
    boxes << box;
    if (!risposte_.empty()) {
        const Risposta r = risposte_.front();
        risposte_.pop_front();
        return r;
    }
    switch (box.pulsanti) {
    case Pulsanti::OK: return Risposta::OK;
    case Pulsanti::SiNo: return Risposta::No;
    case Pulsanti::SiNoAnnulla:
    case Pulsanti::OKAnnulla: return Risposta::Annulla;
    }
    return Risposta::OK;
}

std::optional<QString> RegistroMessaggi::chiedi(const RichiestaInput &richiesta)
{
    soloSulThreadInterfaccia(richiesta.titolo);
    richieste << richiesta;
    if (input_.empty()) return std::nullopt;
    // Taken apart: copying the optional whole trips a false uninitialised warning of g++ 12.
    const bool annullato = !input_.front().has_value();
    const QString testo = input_.front().value_or(QString());
    input_.pop_front();
    if (annullato) return std::nullopt;
    return testo;
}
