#include "publishing/comando_pubblicazione.h"

#include "platform/cartelle_utente.h"
#include "platform/messaggi.h"
#include "publishing/frmPubblicazione.h"
#include "publishing/pagine_sito.h"
#include "publishing/pubblicazione.h"
#include "shell/requisiti.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

SceltaFileSalvataggio &scelta()
{
    static SceltaFileSalvataggio s;
    return s;
}

// The start page's name in the folder of the last publication (at first the user's documents
// folder); the folder of the choice is remembered.
QString scegli(QWidget *genitore, const QString &titolo, const QString &nome)
{
    const QString proposto = PercorsoIniziale(TipoFile::Pubblicazione, nome);
    // The overwrite question is ours, with its own words.
    const QString scelto = scelta() ? scelta()(genitore, titolo, proposto)
                                    : QFileDialog::getSaveFileName(genitore, titolo, proposto, QString(),
                                                                   nullptr, QFileDialog::DontConfirmOverwrite);
    RicordaCartella(TipoFile::Pubblicazione, scelto);
    return scelto;
}

} // namespace

void ImpostaSceltaFileSalvataggio(SceltaFileSalvataggio s) { scelta() = std::move(s); }

void PubblicaManifestazioneCorrente(QWidget *genitore)
{
    if (!ControlloManifestazione(QStringLiteral("Impossibile Pubblicare la Manifestazione"))) return;
    QString percorso;
    for (;;) {
        percorso = scegli(genitore, QStringLiteral("Pubblicazione Manifestazione"),
                          QLatin1String(PaginaIniziale));
        if (percorso.isEmpty()) return;
        if (NomePaginaIniziale(percorso)) break;
        Messaggio(Icona::Esclamazione, QStringLiteral("Impossibile Pubblicare"),
                  QStringLiteral("Non E' Consentito Cambiare il Nome del File"));
    }
    // The site always goes into the folder of the chosen name, its start page named start.htm.
    const QString cartella = QFileInfo(percorso).absolutePath();
    // The run replaces the pages of "files" too: files there are someone's even without a start
    // page, and none goes without a Yes.
    if (SitoPubblicato(cartella) &&
        !DomandaNo(QStringLiteral("Sovrascrittura Pubblicazione"),
                 QStringLiteral("Nella Cartella Selezionata Esiste Gi\u00E0 Una Manifestazione "
                                "Pubblicata.\r\nSovrascrivere la Manifestazione Esistente ?"), Icona::Domanda))
        return;
    // The old pages in "files" are replaced by the run only once the new site is complete; the
    // run also creates the folder, and says so when it cannot.

    frmPubblicazione finestra(genitore);
    finestra.CartellaPubblicazione = cartella;
    finestra.exec();
}
