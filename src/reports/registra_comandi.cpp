/*
 * Fills the program's registries with what the reports offer: menu commands under their menu names
 * and modal windows under their class names. RegistraComandiReport first installs the preview, the
 * export progress and the classification output, then registers windows and commands; nothing is
 * printed or exported until a command runs. The start-list commands come from two small factories,
 * while the penalty commands call the printer and the exporter directly.
 */
#include "reports/registra_comandi.h"

#include "reports/anteprima.h"
#include "reports/avanzamento_esportazione.h"
#include "reports/comandi_classifiche.h"
#include "reports/excel/esporta_excel.h"
#include "reports/frmClassificaDiGruppo.h"
#include "reports/frmSceltaProve.h"
#include "reports/frmSchede.h"
#include "reports/stampa_report.h"
#include "reports/uscita_classifiche_report.h"
#include "shell/comandi.h"
#include "shell/database.h"
#include "shell/finestre.h"
#include "shell/requisiti.h"

namespace {

const QString titoloRifiuto = QStringLiteral("Impossibile Generare la Classsifica");

// The start lists read the live tables: the connections are renewed first, as before any
// report reads what other windows may just have written.
Comando listaExcel(const QString &chiave, const QString &titolo)
{
    // Key and title are captured by value, because the command runs long after the caller's
    // temporary strings are gone.
    return [chiave, titolo](QWidget *) {
        if (!ControlloManifestazione(titoloRifiuto)) return;
        RiapriDatabase();
        EsportaExcel(chiave, titolo, QString());
    };
}

// The printed start lists, after the same check and renewal.
Comando listaStampata(const QString &chiave)
{
    return [chiave](QWidget *) {
        if (!ControlloManifestazione(titoloRifiuto)) return;
        RiapriDatabase();
        // The single empty element takes the place of the test ids; the queries of Lista and
        // ListaConOrari read none of these arguments.
        StampaReport(chiave, QString(), QString(), QString(), {QVariant()});
    };
}

// Each opening builds a new window on the stack and runs it modally, so no window object is kept
// between openings.
template <typename Finestra>
void registraFinestra(const char *nome)
{
    RegistraFinestra(QLatin1String(nome), [](QWidget *genitore, const QVariantMap &parametri) {
        Finestra f(genitore);
        // The compile-time test leaves the assignment out for windows of other bases, which need
        // not have DataClassifica. A missing parameter gives an empty string.
        if constexpr (std::is_base_of_v<FinestraClassificaGruppo, Finestra>)
            f.DataClassifica = parametri.value(QStringLiteral("DataClassifica")).toString();
        f.exec();
    });
}

} // namespace

void RegistraFinestreReport()
{
    registraFinestra<frmClassificaDiProva>("frmClassificaDiProva");
    registraFinestra<frmClassificaDiProvaExcel>("frmClassificaDiProvaExcel");
    registraFinestra<frmProspettoTempi>("frmProspettoTempi");
    registraFinestra<frmProspettoTempiExcel>("frmProspettoTempiExcel");
    registraFinestra<frmProspettoTempiCompresso>("frmProspettoTempiCompresso");
    registraFinestra<frmProspettoTempiCompressoExcel>("frmProspettoTempiCompressoExcel");
    registraFinestra<frmSchede>("frmSchede");
    registraFinestra<frmClassificaDiGruppo>("frmClassificaDiGruppo");
    registraFinestra<frmClassificaDiGruppoExcel>("frmClassificaDiGruppoExcel");
}

void RegistraComandiReport()
{
    InstallaAnteprimaReport();
    InstallaAvanzamentoEsportazioni();
    // Without this exporter, UscitaReport::esporta would only log a warning and no spreadsheet
    // would be produced.
    InstallaUscitaClassifiche(EsportaExcel);
    for (const auto &[nome, comando] : ComandiClassifiche()) RegistraComando(nome, comando);

    RegistraFinestreReport();
    // The key must match one in TabellaReport exactly: for an unknown key StampaReport returns
    // false without a message, so the menu item would seem to do nothing.
    RegistraComando(QStringLiteral("mnuStampaListaDiPartenza"), listaStampata(QStringLiteral("Lista")));
    RegistraComando(QStringLiteral("mnuStampaListaDiPartenzaConOrari"),
                    listaStampata(QStringLiteral("ListaConOrari")));
    RegistraComando(QStringLiteral("mnuStampaListaDiPartenzaExcel"),
                    listaExcel(QStringLiteral("Lista"), QStringLiteral("Lista di Partenza")));
    RegistraComando(QStringLiteral("mnuStampaListaDiPartenzaConOrariinExcel"),
                    listaExcel(QStringLiteral("ListaConOrari"),
                               QStringLiteral("Lista di Partenza Con Orari")));
    // The title is needed here, since this entry prints it in lblTipoClas and uses it as the
    // document title.
    RegistraComando(QStringLiteral("mnuStampaPenalitàAggiuntive"), [](QWidget *) {
        StampaReport(QStringLiteral("PenalitàAggiuntive"), QString(),
                     QStringLiteral("Penalità Aggiuntive"), QString());
    });
    RegistraComando(QStringLiteral("mnuStampaPenalitàAggiuntiveExcel"), [](QWidget *) {
        EsportaExcel(QStringLiteral("PenalitàAggiuntive"), QStringLiteral("Penalità Aggiuntive"),
                     QString());
    });
}
