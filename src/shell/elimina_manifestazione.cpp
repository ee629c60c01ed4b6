#include "shell/elimina_manifestazione.h"

#include "platform/messaggi.h"
#include "shell/aiuti.h"
#include "shell/db.h"
#include "shell/manifestazione.h"
#include "shell/pannello.h"
#include "shell/requisiti.h"

void EliminaManifestazione()
{
    const QString titolo = QStringLiteral("Impossibile Eliminare");
    if (!ControlloManifestazione(titolo)) return;
    if (!DomandaNo(QStringLiteral("ELIMINARE LA MANIFESTAZIONE CORRENTE ?"),
                 QStringLiteral("ELIMINANDO LA MANIFESTAZIONE VERRANNO ELIMINATI\r\n"
                                "ANCHE TUTTI GLI EQUIPAGGI ISCRITTI E TUTTI I RELATIVI\r\n"
                                "TEMPI INSERITI\r\n"
                                "ELIMINARE VERAMENTE ?"), Icona::Domanda))
        return;
    try {
        CancellaManifestazione(IDManCorrente);
    } catch (const db::Errore &e) {
        Messaggio(Icona::Critico, titolo, TestoErrore(e.numero(), e.descrizione()));
        return;
    }
    // An id left stored by a disk that refused the write names a row that is gone: the first
    // read of it resets it again.
    DimenticaManifestazioneCorrente();
    // Said once it is true.
    MostraMessaggio(QStringLiteral("Manifestazione Eliminata"));
}
