#include "reports/registra_comandi.h"

#include "reports/anteprima.h"
#include "reports/comandi_classifiche.h"
#include "reports/excel/esporta_excel.h"
#include "reports/stampa_report.h"
#include "reports/uscita_classifiche_report.h"
#include "shell/comandi.h"
#include "shell/database.h"
#include "shell/requisiti.h"

namespace {

const QString titoloRifiuto = QStringLiteral("Impossibile Generare la Classsifica");

// The start lists read the live tables: the connections are renewed first, as before any
// report reads what other windows may just have written.
Comando listaExcel(const QString &chiave, const QString &titolo)
{
    return [chiave, titolo](QWidget *) {
        if (!ControlloManifestazione(titoloRifiuto)) return;
        RiapriDatabase();
        EsportaExcel(chiave, titolo, QString());
    };
}

} // namespace

void RegistraComandiReport()
{
    InstallaAnteprimaReport();
    InstallaUscitaClassifiche(EsportaExcel);
    for (const auto &[nome, comando] : ComandiClassifiche()) RegistraComando(nome, comando);

    RegistraComando(QStringLiteral("mnuStampaListaDiPartenzaExcel"),
                    listaExcel(QStringLiteral("Lista"), QStringLiteral("Lista di Partenza")));
    RegistraComando(QStringLiteral("mnuStampaListaDiPartenzaConOrariinExcel"),
                    listaExcel(QStringLiteral("ListaConOrari"),
                               QStringLiteral("Lista di Partenza Con Orari")));
    RegistraComando(QStringLiteral("mnuStampaPenalitaAggiuntive"), [](QWidget *) {
        StampaReport(QStringLiteral("PenalitàAggiuntive"), QString(),
                     QStringLiteral("Penalità Aggiuntive"), QString());
    });
    RegistraComando(QStringLiteral("mnuStampaPenalitaAggiuntiveExcel"), [](QWidget *) {
        EsportaExcel(QStringLiteral("PenalitàAggiuntive"), QStringLiteral("Penalità Aggiuntive"),
                     QString());
    });
}
