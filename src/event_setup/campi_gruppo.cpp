/*
 * Connects the four group boxes to the group rules. PreparaCampiGruppo sets the key filters and
 * the year check made on leaving a box; GruppoAccettato later validates the whole row against the
 * list, since a single box cannot show whether the group as a whole is acceptable.
 */
#include "event_setup/campi_gruppo.h"

#include "event_setup/campi.h"
#include "platform/messaggi.h"
#include "shell/aiuti.h"

#include <QLineEdit>

RigaGruppo CampiGruppo::digitato() const
{
    return {nome->text(), fattore->text(), daAnno->text().trimmed(), aAnno->text().trimmed()};
}

void PreparaCampiGruppo(const CampiGruppo &campi)
{
    ApplicaSoloNumeriVirgola(campi.fattore);
    for (QLineEdit *anno : {campi.daAnno, campi.aAnno}) {
        anno->setAlignment(Qt::AlignRight);
        LimitaLunghezza(anno, 4);
        ApplicaSoloNumeri(anno);
        ConvalidaInUscita(anno, [anno] {
            if (AnnoGruppoAccettabile(anno->text())) return true;
            Messaggio(Icona::Esclamazione, QLatin1String(TitoloAnnoErrato),
                      QLatin1String(TestoAnnoErrato));
            return false;
        });
    }
}

bool GruppoAccettato(const CampiGruppo &campi, const QList<RigaGruppo> &elenco,
                     const RegoleGruppo &regole)
{
    const auto rifiuto = ValidaGruppo(campi.digitato(), elenco, regole);
    if (!rifiuto) return true;
    Messaggio(rifiuto->icona, rifiuto->titolo, rifiuto->testo);
    // The refusal's field number indexes this array, so its order must match the values of that
    // enumeration: 0 is the name, 3 the final year.
    QLineEdit *const caselle[] = {campi.nome, campi.fattore, campi.daAnno, campi.aAnno};
    RiportaFuoco(caselle[int(rifiuto->campo)]);
    return false;
}
