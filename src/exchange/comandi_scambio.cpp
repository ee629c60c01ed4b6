/*
 * Runs the menu commands for the export, the two imports and the archive reorganisation. Both
 * imports take one path: ApriImportazione gets a file from SceltaCopiaEsportata and, when there is
 * one, opens the given registered window with the path under "FileImportazione". The export is
 * carried out from here, while the other commands only check and ask before handing over to their
 * window.
 */
#include "exchange/comandi_scambio.h"

#include "exchange/copia_esportata.h"
#include "exchange/esportazione.h"
#include "exchange/riorganizzazione.h"
#include "exchange/scelta_file.h"
#include "platform/cursore.h"
#include "platform/messaggi.h"
#include "shell/db.h"
#include "shell/finestre.h"
#include "shell/requisiti.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace {

const QString nomeFisso = QLatin1String(NomeFileEsportato);

// The exported copy the user picks, or nothing when the command ends here.
std::optional<QString> SceltaCopiaEsportata(QWidget *genitore, const QString &titolo)
{
    const QString rifiuto = QStringLiteral("Impossibile Importare");
    // Only a wrong file name brings the dialog back. Cancelling it, or picking a right name with
    // no file behind it, ends the command.
    for (;;) {
        const QString percorso = ScegliFile(genitore, DialogoFile::Apri, titolo, nomeFisso);
        if (percorso.isEmpty()) return std::nullopt;
        if (!NomeFileEsportatoValido(percorso)) {
            Messaggio(Icona::Esclamazione, rifiuto,
                      QStringLiteral("Selezionare un File Esportato da Tarvo (tarvo.txt)"));
            continue;
        }
        // isFile is false for a folder as well as for a missing path, so a folder with the right
        // name is refused too.
        if (!QFileInfo(percorso).isFile()) {
            Messaggio(Icona::Esclamazione, rifiuto,
                      QStringLiteral("Il File da Importare Non \u00E8 Stato Trovato"));
            return std::nullopt;
        }
        return percorso;
    }
}

void ApriImportazione(QWidget *genitore, const QString &titolo, const QString &finestra)
{
    if (const auto percorso = SceltaCopiaEsportata(genitore, titolo))
        ApriFinestraRegistrata(finestra, genitore, {{QStringLiteral("FileImportazione"), *percorso}});
}

} // namespace

void EsportaDati(QWidget *genitore)
{
    QString percorso;
    // Asks until the name is accepted or the dialog is cancelled. The imports apply the same name
    // check, so a copy saved under another name could not be picked there.
    for (;;) {
        percorso = ScegliFile(genitore, DialogoFile::Salva, QStringLiteral("Esportazione Dati"),
                              nomeFisso);
        if (percorso.isEmpty()) return;
        if (NomeFileEsportatoValido(percorso)) break;
        Messaggio(Icona::Esclamazione, QStringLiteral("Impossibile Esportare"),
                  QStringLiteral("Non E' Consentito Cambiare il Nome del File"));
    }
    // The question comes up only when something already has that name; a false answer returns
    // before anything is written.
    if (QFileInfo::exists(percorso) &&
        !DomandaNo(QStringLiteral("Sovrascrittura File"),
                 QStringLiteral("Esiste Gi\u00E0 un File Esportato in Questa Cartella.\r\n"
                                "Si Desidera Sovrascriverlo ?"), Icona::Domanda))
        return;
    QString errore;
    // Stays false when EsportaDatabase throws, so a thrown error and a returned false end in the
    // same message, with the text taken from the exception or from errore as the call left it.
    bool esportato = false;
    {
        // The inner block limits the wait cursor to the export: the object is gone before the
        // result message opens.
        CursoreAttesa cursore;
        try {
            esportato = EsportaDatabase(percorso, &errore);
        } catch (const db::Errore &e) {
            errore = TestoErrore(e.numero(), e.descrizione());
        }
    }
    // A copy that was not written is said so: the user would otherwise carry an old one away.
    if (esportato)
        Messaggio(Icona::Informazione, QStringLiteral("Esportazione OK"),
                  QStringLiteral("Esportazione Effettuata in ") + QDir::toNativeSeparators(percorso));
    else
        Messaggio(Icona::Esclamazione, QStringLiteral("Impossibile Esportare"), errore);
}

void ImportaDati(QWidget *genitore)
{
    ApriImportazione(genitore, QStringLiteral("Importazione Dati"),
                     QStringLiteral("frmImportazione"));
}

void ImportaProveDati(QWidget *genitore)
{
    // Comes before the file dialog, so the user is not asked for a file when the check fails.
    // ImportaDati has no such check.
    if (!ControlloManifestazione(QStringLiteral("Impossibile Generare la Classsifica"))) return;
    ApriImportazione(genitore, QStringLiteral("Importazione Prove"),
                     QStringLiteral("frmImportazioneProve"));
}

void ConfermaRiorganizzazioneArchivi(QWidget *genitore)
{
    // Yes deletes timing records: the user is told how many before answering.
    int eliminati = 0;
    // If the count fails the command stops here; going on would show 0 in the question, as though
    // nothing were to be deleted.
    try {
        eliminati = RilevamentiDaEliminare();
    } catch (const db::Errore &e) {
        Messaggio(Icona::Critico, QStringLiteral("Riorganizzazione Archivi"), TestoErrore(e.numero(), e.descrizione()));
        return;
    }
    // The question is asked even when the count is 0, and nothing is deleted by this function: a
    // yes only opens the window.
    if (!DomandaNo(QStringLiteral("Riorganizzazione Archivi"),
                   QStringLiteral("La Riorganizzazione Pu\u00F2 Impiegare Diverso Tempo.\r\n"
                                  "Rilevamenti che Verranno Cancellati (Doppi o di Prove di Altre "
                                  "Manifestazioni) : %1\r\n"
                                  "Confermare l'Operazione ?")
                       .arg(eliminati),
                   Icona::Domanda))
        return;
    ApriFinestraRegistrata(QStringLiteral("frmRiorganizzazioneArchivi"), genitore);
}
