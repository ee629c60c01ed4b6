#pragma once
// What the layouts are built from: the type scheme of the portrait lists, the three-label
// report header, the page footer with the excluded crews and the page number, and the column
// tables (a heading above each field, rules between the columns).

#include "reports/layout.h"

namespace report::costruzione {

// Type of the portrait list layouts.
Carattere CarattereTitolo();       // lblTitolo, lblTipoClas
Carattere CarattereData();         // lblData
Carattere CarattereIntestazioni(); // column headings
Carattere CarattereCampi();        // fields and the page number
Carattere CarattereNote();         // any other text (lblEsc)

struct Colonna {
    QString titolo; // the heading
    QString campo;  // the bound column; its controls are named "lbl" / "txt" and the column
    int sinistra;
    int larghezza;
};

Controllo Etichetta(const QString &nome, const QString &testo, int sinistra, int alto,
                    int larghezza, int altezza, const Carattere &carattere,
                    Allineamento allineamento = Allineamento::Centro);

// lblTitolo, lblData and lblTipoClas (grows; its caption as given) across the whole width,
// centred, one under the other.
Banda IntestazioneReport(const QString &nome, int larghezza, const QString &tipoClas = {});
// The page footer: with lblEsc (left-aligned, grows) when asked, then "Pagina %p di %P" centred.
Banda PiedePagina(const QString &nome, int larghezza, bool conEsclusi);
Banda BandaVuota(TipoBanda tipo, const QString &nome);

// Headings (bold, centred) or fields (centred) of the columns, in one line of the band.
void AggiungiTitoli(Banda &banda, const QList<Colonna> &colonne, int alto, int altezza,
                    const Carattere &carattere = CarattereIntestazioni());
void AggiungiCampi(Banda &banda, const QList<Colonna> &colonne, int alto, int altezza,
                   const Carattere &carattere = CarattereCampi());
// Vertical rules between the columns over the whole band, and with chiusa a rule at its foot.
void AggiungiRegole(Banda &banda, const QList<Colonna> &colonne, bool chiusa);

// Page header of headings and a detail of fields for a plain column table.
void Tabella(Banda &intestazione, Banda &dettaglio, const QList<Colonna> &colonne,
             bool righeChiuse);

// A portrait list: the three-label report header "Intestazione", the headings in the page
// header, one detail row per record, the page footer "Fondo" with lblEsc and the page number.
struct Elenco {
    QString nome;
    int larghezza;
    QString didascalia;
    QList<Colonna> colonne;
    int altezzaRiga;
    bool righeChiuse; // a rule under every row
    QString tipoClas = {};  // the fixed caption of lblTipoClas
    bool conEsclusi = true; // lblEsc in the page footer
};
Layout ElencoVerticale(const Elenco &elenco);

// A grouped list that prints one line per parent: the detail band becomes the group header
// "<membro>_Raggruppam_Intestazione", followed by an empty detail and an empty group footer.
void RigaPerGruppo(Layout &layout, const QString &membro);

} // namespace report::costruzione
