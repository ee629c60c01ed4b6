#pragma once
// What the tests that run every window or every menu entry start from: a ready event, and the
// program's file choosers and file opener answered without a window.

#include "exchange/scelta_file.h"
#include "publishing/comando_pubblicazione.h"
#include "registration/frmImportazioneIscrizioniExcel.h"
#include "reports/excel/esporta_excel.h"
#include "shell/manifestazione.h"
#include "support/costruttore.h"

// An event with a group, a team, a test and a time control, a price, and three crews timed in
// both; made the current event.
inline qint32 EventoPronto()
{
    const qint32 man = fixture::manifestazione({{"FatAnn", 0}, {"PenProNonSvo", 1}, {"NumPenProNonSvo", 300}});
    const qint32 gru = fixture::raggruppamento(man, "Classic", 1, 1900, 1980);
    const qint32 squ = fixture::squadra(man, "Rossa");
    const qint32 pa = fixture::prova(man, {{"Tip", "PA"}, {"Tem", "00:02:00"}});
    const qint32 co = fixture::prova(man, {{"Tip", "CO"}, {"Tem", "00:10:00"}});
    fixture::inserisci("Prezzi", {{"IDMan_FK", man}, {"Des", "Quota"}, {"Pre", 100}});
    for (int i = 1; i <= 3; ++i) {
        const qint32 e = fixture::equipaggio(man, {{"Ann", 1960 + i}, {"IDGru_FK", gru}, {"IDSqu_FK", squ},
                                                   {"Omo", i == 1 ? "A1" : ""}, {"Cel", "3330000000"}});
        fixture::tempi(e, pa, "10:00:00:00", QStringLiteral("10:02:0%1:00").arg(i));
        fixture::tempi(e, co, "10:02:00:00", "10:12:00:00");
    }
    ImpostaManifestazioneCorrente(man);
    return man;
}

// For as long as it lives: no file is chosen, every document "opened" is taken as opened, and
// exports go to cartella.
class ScelteSenzaFinestre {
public:
    explicit ScelteSenzaFinestre(const QString &cartella)
    {
        ImpostaApritoreFile([](const QString &) { return true; });
        ImpostaCartellaEsportazioni(cartella);
        ImpostaSceltaFile([](QWidget *, DialogoFile, const QString &, const QString &) { return QString(); });
        ImpostaSceltaFileSalvataggio([](QWidget *, const QString &, const QString &) { return QString(); });
        frmImportazioneIscrizioniExcel::ImpostaSceltaFile(
            [](QWidget *, const QString &, const QString &) { return QString(); });
    }
    ~ScelteSenzaFinestre()
    {
        ImpostaApritoreFile({});
        ImpostaCartellaEsportazioni({});
        ImpostaSceltaFile({});
        ImpostaSceltaFileSalvataggio({});
        frmImportazioneIscrizioniExcel::ImpostaSceltaFile({});
    }
    ScelteSenzaFinestre(const ScelteSenzaFinestre &) = delete;
    ScelteSenzaFinestre &operator=(const ScelteSenzaFinestre &) = delete;
};
