/*
 * Holds one table that ties each command name to a window, the requirements on the current event,
 * the refusal titles and the window's parameters. Guardie() builds it once, TrovaGuardia searches
 * it, and the other two functions go through that search. EseguiGuardia keeps a fixed order: the
 * window must be registered, then the requirements must be met, and only then is it opened.
 */
#include "shell/guardie.h"

#include "shell/finestre.h"

namespace {

using R = Requisito;
// These two lists are copied into the rows when the table is built, so they must exist by then:
// Guardie() is not to be called from another file's static initialiser.
const QList<Requisito> E{R::Manifestazione};
const QList<Requisito> ETC{R::Manifestazione, R::Prove, R::Equipaggi};

// Fills the first title only and leaves the other two empty; the rows of frmRicezioneOFFLINE and
// frmIncassi need two and spell them out.
TitoliRifiuto titolo(const char *t) { return {QString::fromUtf8(t), {}, {}}; }

// Writes all three flags, the false ones too. Each row below sets exactly one: ApriVerificheASI
// gives Tutti false, ASI true, NONASI false.
QVariantMap modoVerifiche(bool tutti, bool asi, bool nonAsi)
{
    return {{QStringLiteral("VerificheModoTutti"), tutti},
            {QStringLiteral("VerificheModoASI"), asi},
            {QStringLiteral("VerificheModoNONASI"), nonAsi}};
}

std::vector<Guardia> tabella()
{
    const TitoliRifiuto iscrizioni = titolo("Impossibile Accedere Alle Iscrizioni");
    const TitoliRifiuto tempi = titolo("Impossibile Accedere All'Immissione Tempi");
    const TitoliRifiuto verifiche = titolo("Impossibile Accedere Alle Verifiche");
    const TitoliRifiuto classificaProva = titolo("Impossibile Accedere Alla Classfica di Prova");
    const TitoliRifiuto prospetto = titolo("Impossibile Accedere Al Prospetto Tempi");
    // The window has its own column because the command's name does not always yield it:
    // ApriOrariDiPartenza opens frmGestioneOrariDiPartenza, and three rows open frmVerifiche, told
    // apart by their parameters.
    return {
        {"ApriModificaManifestazione", "frmModificaManifestazione", E, titolo("Impossibile Modificare"), {}},
        {"ApriIscrizioni", "frmIscrizioni", E, iscrizioni, {}},
        {"ApriIscrizioniRapido", "frmIscrizioniRapido", E, iscrizioni, {}},
        {"ApriModuloIscrizioni", "frmModuloIscrizioni", E, iscrizioni, {}},
        {"ApriModuloIscrizioniRapido", "frmModuloIscrizioniRapido", E, iscrizioni, {}},
        {"ApriTempiManuale", "frmTempiManuale", ETC, tempi, {}},
        {"ApriPenalitaAggiuntive", "frmPenalitaAggiuntive", ETC, tempi, {}},
        {"ApriOrariDiPartenza", "frmGestioneOrariDiPartenza", ETC,
         titolo("Impossibile Accedere Alla Gestione Degli Orari di Partenza"), {}},
        {"ApriRipartenza", "frmRipartenza", ETC, titolo("Impossibile Creare Una Ripartenza"), {}},
        {"ApriVerificheTutti", "frmVerifiche", E, verifiche, modoVerifiche(true, false, false)},
        {"ApriVerificheASI", "frmVerifiche", E, verifiche, modoVerifiche(false, true, false)},
        {"ApriVerificheNONASI", "frmVerifiche", E, verifiche, modoVerifiche(false, false, true)},
        {"ApriRicezioneOFFLINE", "frmRicezioneOFFLINE", ETC,
         {QStringLiteral("Impossibile Accedere Alla Ricezione OFFLINE"),
          QStringLiteral("Impossibile Accedere Alla Ricezione Tempi"), {}},
         {}},
        {"ApriSchede", "frmSchede", E, titolo("Impossibile Accedere Alla Stampa Schede"), {}},
        {"ApriPrezzi", "frmPrezzi", E, titolo("Impossibile Accedere ai Prezzi di Iscrizione"), {}},
        {"ApriIncassi", "frmIncassi", {R::Manifestazione, R::Prezzi, R::Equipaggi},
         {QStringLiteral("Impossibile Accedere alle Quote di Iscrizione"), {},
          QStringLiteral("Impossibile Accedere agli Incassi")},
         {}},
        {"ApriSelezionaRXONLINE", "frmSelezionaRXONLINE", ETC,
         titolo("Impossibile Accedere Alla Ricezione ONLINE"), {}},
        {"ApriClassificaDiProvaExcel", "frmClassificaDiProvaExcel", ETC, classificaProva, {}},
        {"ApriClassificaDiProva", "frmClassificaDiProva", ETC, classificaProva, {}},
        {"ApriInvioSMS", "frmInvioSMS", {R::Manifestazione, R::ProveSvolte, R::Equipaggi},
         titolo("Impossibile Accedere All'Invio degli SMS"), {}},
        {"ApriProspettoTempiCompresso", "frmProspettoTempiCompresso", ETC, prospetto, {}},
        {"ApriProspettoTempiCompressoExcel", "frmProspettoTempiCompressoExcel", ETC, prospetto, {}},
        {"ApriProspettoTempi", "frmProspettoTempi", ETC, prospetto, {}},
        {"ApriProspettoTempiExcel", "frmProspettoTempiExcel", ETC, prospetto, {}},
    };
}

} // namespace

const std::vector<Guardia> &Guardie()
{
    // Not changed once built, so the pointers TrovaGuardia hands out stay valid while the program
    // runs.
    static const std::vector<Guardia> g = tabella();
    return g;
}

const Guardia *TrovaGuardia(const QString &nome)
{
    for (const Guardia &g : Guardie())
        if (g.nome == nome) return &g;
    return nullptr;
}

bool GuardiaDisponibile(const QString &nome)
{
    const Guardia *g = TrovaGuardia(nome);
    return g && FinestraRegistrata(g->finestra);
}

bool EseguiGuardia(const QString &nome, QWidget *genitore)
{
    // Comes first so that the pointer below is not null, and so that nobody is told of an unmet
    // requirement for a window that could not open anyway.
    if (!GuardiaDisponibile(nome)) return false;
    const Guardia *g = TrovaGuardia(nome);
    if (!VerificaRequisiti(g->requisiti, g->titoli)) return false;
    return ApriFinestraRegistrata(g->finestra, genitore, g->parametri);
}
