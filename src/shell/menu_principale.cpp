/*
 * Describes the menu as a flat list of rows and turns it into Qt menus and actions. Small helpers
 * build one row each, and tabella() joins them in display order into the single table that
 * VociMenu() hands out. CostruisciMenu() walks that table once, using each row's level to find its
 * parent menu, and stores the row's index in the action it creates. That index is the link back
 * from an action to its row, so both sides must use the same table in the same order.
 * VoceDisponibile() asks the registries whether a row's target exists.
 */
#include "shell/menu_principale.h"

#include "shell/comandi.h"
#include "shell/finestre.h"
#include "shell/guardie.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// Opens a submenu at level l: the rows after it at level l + 1 go into it, until another submenu
// row of level l takes its place.
VoceMenu menu(int l, const QString &testo, const QString &nome)
{
    return {l, testo, nome, Azione::Sottomenu, {}, {}};
}
VoceMenu separatore(int l) { return {l, {}, {}, Azione::Separatore, {}, {}}; }
// g is the name the guard is looked up by; nome only names the action, so the two can differ.
VoceMenu guardia(int l, const QString &testo, const QString &nome, const QString &g)
{
    return {l, testo, nome, Azione::Guardia, g, {}};
}
// Left out, controllo is empty, which means no event check before the window opens.
VoceMenu finestra(int l, const QString &testo, const QString &nome, const QString &f,
                  const QString &controllo = {})
{
    return {l, testo, nome, Azione::Finestra, f, controllo};
}
// No target is stored because nome is itself the key of the command: changing it changes both the
// action's objectName and what VoceDisponibile() looks up.
VoceMenu comando(int l, const QString &testo, const QString &nome)
{
    return {l, testo, nome, Azione::Comando, {}, {}};
}
VoceMenu interna(int l, const QString &testo, const QString &nome)
{
    return {l, testo, nome, Azione::Interna, {}, {}};
}

// The printed classifications and the same ones written to a spreadsheet: one tree, whose
// names (and windows) take "Excel" at the end in the second.
std::vector<VoceMenu> classifiche(bool excel)
{
    // The suffix goes on names and targets but not on captions: "mnuClasAssoluta" becomes
    // "mnuClasAssolutaExcel", while the entry still reads "Assoluta". The top menu is the
    // exception, its caption and name both chosen whole.
    const QString x = excel ? QStringLiteral("Excel") : QString();
    return {
        excel ? menu(0, "Classifiche Excel", "ClassificheExcel")
              : menu(0, "Classifiche", "mnuClassifiche"),
        comando(1, "Assoluta", "mnuClasAssoluta" + x),
        separatore(1),
        comando(1, "Veicoli ASI", "mnuClasASI" + x),
        comando(1, "Veicoli NON ASI", "mnuClasNONASI" + x),
        separatore(1),
        finestra(1, "Di Raggruppamento", "mnuClasRaggruppamento" + x, "frmClassificaDiGruppo" + x),
        comando(1, "Per Squadre", "mnuClasSquadre" + x),
        separatore(1),
        guardia(1, "Di Prova", "mnuClasProva" + x, "ApriClassificaDiProva" + x),
        menu(1, "Di Giornata", "mnuClasGiornata" + x),
        comando(2, "Tutti i Veicoli", "mnuClasGioTutti" + x),
        comando(2, "Di Raggruppamento", "mnuClasGioGru" + x),
        comando(2, "Per Squadre", "mnuClasGioSqu" + x),
        comando(2, "Veicoli ASI", "mnuClasGioASI" + x),
        comando(2, "Veicoli NON ASI", "mnuClasGioNoASI" + x),
        separatore(1),
        comando(1, "Femminile", "mnuClasFemminile" + x),
    };
}

// Row order is menu order, and a row's position also decides its parent, so moving a submenu row
// without the rows under it puts those under another menu.
std::vector<VoceMenu> tabella()
{
    const std::vector<VoceMenu> stampate = classifiche(false);
    const std::vector<VoceMenu> excel = classifiche(true);
    std::vector<VoceMenu> voci = {
        menu(0, "Manifestazioni", "mnuManifestazioni"),
        finestra(1, "Crea Nuova", "mnuNuovaManifestazione", "frmNuovaManifestazione"),
        guardia(1, "Modifica Esistente", "mnuModificaManifestazione", "ApriModificaManifestazione"),
        interna(1, "Elimina", "mnuEliminaManifestazione"),
        separatore(1),
        interna(1, "Cambia", "mnuCambiaManifestazione"),

        menu(0, "Iscrizioni", "mnuIscrizioni"),
        guardia(1, "Tabella Iscrizioni", "mnuTabellaIscrizioni", "ApriIscrizioni"),
        guardia(1, "Modulo Iscrizioni", "mnuModuloIscrizioni", "ApriModuloIscrizioni"),
        separatore(1),
        guardia(1, "Tabella Iscrizioni Rapida", "mnuTabellaIscrizioniRapida", "ApriIscrizioniRapido"),
        guardia(1, "Modulo Iscrizioni Rapido", "mnuModuloIscrizionirapido", "ApriModuloIscrizioniRapido"),

        menu(0, "Quote/Prezzi", "mnuQuotePrezzi"),
        guardia(1, "Prezzi", "mnuPrezzi", "ApriPrezzi"),
        guardia(1, "Quote", "mnuQuote", "ApriIncassi"),

        finestra(0, "Prove Svolte", "mnuProveSvolte", "frmProveSvolte", "Impossibile Gestire le Prove"),

        menu(0, "Immissione Rilevamenti", "mnuImmissioneRilevamenti"),
        guardia(1, "Manuale", "mnuImmManuale", "ApriTempiManuale"),
        separatore(1),
        guardia(1, "Ricezione ON LINE da TAG", "mnuRXONLINE", "ApriSelezionaRXONLINE"),
        guardia(1, "Ricezione OFF LINE da TAG", "mnuRXOFFLINE", "ApriRicezioneOFFLINE"),
        separatore(1),
        guardia(1, "Gestione Penalità Aggiuntive", "mnuPenalitaAggiuntive", "ApriPenalitaAggiuntive"),

        menu(0, "Controlli Orari", "mnuControlliOrari"),
        guardia(1, "Gestione Orari di Partenza", "mnuOrariDiPartenza", "ApriOrariDiPartenza"),
        guardia(1, "Crea una Ripartenza", "mnuCreaRipartenza", "ApriRipartenza"),
    };
    // Appending here places both classification menus after "Controlli Orari" and before
    // "Verifiche", the printed one first.
    voci.insert(voci.end(), stampate.begin(), stampate.end());
    voci.insert(voci.end(), excel.begin(), excel.end());
    voci.insert(voci.end(), {
        menu(0, "Verifiche", "mnuVerifiche"),
        guardia(1, "Tutti i Veicoli", "mnuVerificheTutti", "ApriVerificheTutti"),
        guardia(1, "Solo Veicoli ASI", "mnuVerificheASI", "ApriVerificheASI"),
        guardia(1, "Solo Veicoli NON ASI", "mnuVerificheNONASI", "ApriVerificheNONASI"),

        menu(0, "Stampe Varie", "mnuStampe"),
        comando(1, "Lista di Partenza", "mnuStampaListaDiPartenza"),
        comando(1, "Lista di Partenza in Excel", "mnuStampaListaDiPartenzaExcel"),
        separatore(1),
        comando(1, "Lista di Partenza Con Orari", "mnuStampaListaDiPartenzaConOrari"),
        comando(1, "Lista di Partenza Con Orari in Excel", "mnuStampaListaDiPartenzaConOrariinExcel"),
        separatore(1),
        guardia(1, "Schede Individuali", "mnuSchede", "ApriSchede"),
        separatore(1),
        guardia(1, "Prospetto Tempi", "mnuStampaProspettoTempi", "ApriProspettoTempi"),
        guardia(1, "Prospetto Tempi in Excel", "mnuStampaProspettoTempiExcel", "ApriProspettoTempiExcel"),
        separatore(1),
        guardia(1, "Prospetto Tempi Compresso", "mnuStampaProspettoTempiCompresso",
                "ApriProspettoTempiCompresso"),
        guardia(1, "Prospetto Tempi Compresso in Excel", "mnuStampaProspettoTempiCompressoExcel",
                "ApriProspettoTempiCompressoExcel"),
        separatore(1),
        comando(1, "Lista Penalità Aggiuntive", "mnuStampaPenalitàAggiuntive"),
        comando(1, "Lista Penalità Aggiuntive in Excel", "mnuStampaPenalitàAggiuntiveExcel"),
        separatore(1),
        comando(1, "Prospetto Penalità con Coefficienti", "mnuStampaCoefficienti"),
        comando(1, "Prospetto Penalità con Coefficienti in Excel", "mnuStampaCoefficientiExcel"),

        menu(0, "Esporta/Importa", "mnuEspImp"),
        comando(1, "Esportazione Dati", "mnuEsporta"),
        comando(1, "Importazione Dati", "mnuImporta"),
        separatore(1),
        comando(1, "Importazione Prove", "mnuImportazioneProve"),
        separatore(1),
        comando(1, "Importazione Iscrizioni da Excel", "mnuImportazioneIscrizionidaExcel"),

        menu(0, "Utilità", "mnuUtility"),
        guardia(1, "Invia SMS Schede Individuali agli Equipaggi", "mnuInviaSMS", "ApriInvioSMS"),
        separatore(1),
        comando(1, "Riorganizzazione Archivi", "mnuRiorganizzaArchivi"),
        separatore(1),
        comando(1, "Pubblicazione Manifestazione", "mnuPubblicazioneManifestazione"),
        separatore(1),
        interna(1, "Aggiornamento sofwtare via Internet", "mnuUpdateTarvo"),

        interna(0, "Info", "mnuInformazioni"),
        interna(0, "Esci", "mnuEsci"),
    });
    return voci;
}

} // namespace

const std::vector<VoceMenu> &VociMenu()
{
    // Built on the first call and constant from then on, so the reference stays valid and the
    // indexes stored in the actions keep pointing at the same rows.
    static const std::vector<VoceMenu> v = tabella();
    return v;
}

bool VoceDisponibile(const VoceMenu &voce)
{
    switch (voce.azione) {
    case Azione::Guardia: return GuardiaDisponibile(voce.bersaglio);
    case Azione::Finestra: return FinestraRegistrata(voce.bersaglio);
    // Commands are looked up by nome, as their bersaglio is empty; guards and windows by
    // bersaglio.
    case Azione::Comando: return ComandoRegistrato(voce.nome);
    case Azione::Interna: return true;
    // Titles and separators run nothing, so they leave the switch and count as not available.
    case Azione::Sottomenu:
    case Azione::Separatore: break;
    }
    return false;
}

// The actions returned belong to the menus or the bar, not to the caller, and nothing is connected
// to them here.
QList<QAction *> CostruisciMenu(QMenuBar *barra)
{
    QList<QAction *> comandi;
    // The menu each level adds to; level 0 is the bar itself.
    QMenu *aperti[3] = {nullptr, nullptr, nullptr};
    const auto &voci = VociMenu();
    for (int i = 0; i < int(voci.size()); ++i) {
        const VoceMenu &v = voci[i];
        // A level 2 row goes into aperti[1], the last level 1 submenu opened: "Tutti i Veicoli"
        // lands in "Di Giornata", and the level 1 separator after that group goes back to
        // aperti[0]. A row's parent must therefore come before it in the table.
        QMenu *dentro = v.livello > 0 ? aperti[v.livello - 1] : nullptr;
        switch (v.azione) {
        // A separator has no fallback to the bar, so its row must have level 1 or more.
        case Azione::Separatore: dentro->addSeparator(); break;
        case Azione::Sottomenu: {
            QMenu *m = dentro ? dentro->addMenu(v.testo) : barra->addMenu(v.testo);
            m->setObjectName(v.nome);
            // A submenu appears in its parent's actions() as this action, so it carries the name
            // too and can be found from either side.
            m->menuAction()->setObjectName(v.nome);
            // Replaces the previous submenu of this level; the array's size limits submenu rows to
            // levels 0 to 2.
            aperti[v.livello] = m;
            break;
        }
        // Guards, windows, commands and internal entries all become plain actions; at level 0, as
        // with "Esci", they sit directly on the bar.
        default: {
            QAction *a = dentro ? dentro->addAction(v.testo) : barra->addAction(v.testo);
            a->setObjectName(v.nome);
            // The table index, not the position in comandi, which skips submenus and separators:
            // "Crea Nuova" is item 0 of the list but carries 1, since row 0 is the
            // "Manifestazioni" title.
            a->setData(i);
            comandi << a;
        }
        }
    }
    return comandi;
}
