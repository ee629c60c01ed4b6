/*
 * Scores a chain of tests and ranks the crews by the result. The scoring object is built from the
 * chain's ids, its own indices for those tests are collected, and each crew with a start in the
 * first of them becomes a row carrying the sum of its penalties. Places are numbered only after
 * the sort, since a place is nothing but the row's position.
 */
#include "timing/classifica_tempo_reale.h"

#include "scoring/punteggio_manifestazione.h"
#include "shell/db.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

std::vector<RigaClassificaTempoReale> ClassificaTempoReale(const std::vector<qint32> &catena)
{
    std::vector<RigaClassificaTempoReale> righe;
    if (catena.empty()) return righe;
    const PunteggioManifestazione punteggio(IDManCorrente, QList<qint32>(catena.begin(), catena.end()));
    if (!punteggio.parametri().difetto.isEmpty())
        throw db::Errore(punteggio.parametri().numeroDifetto, punteggio.parametri().difetto);
    std::vector<int> prove;
    for (qint32 id : catena)
        if (const int i = punteggio.indiceProva(id); i >= 0) prove.push_back(i);
    // The head must be known to the engine, because prove.front() is used below as the chain's
    // first test.
    if (prove.empty() || punteggio.indiceProva(catena.front()) < 0) return righe;

    const auto &equipaggi = punteggio.equipaggi();
    for (int e = 0; e < int(equipaggi.size()); ++e) {
        const DatiRilevamento *ril = punteggio.rilevamento(e, prove.front());
        if (!ril || !ril->haPar) continue;
        double totale = 0;
        for (int p : prove) totale += punteggio.penalitaProva(e, p, false);
        const DatiEquipaggio &d = equipaggi[size_t(e)];
        // Three decimals first (halves to even), then whole points (halves away from zero).
        const qint64 chiave = std::llround(std::nearbyint(totale * 1000) / 1000);
        // A total of 12.4996 becomes 12.5 and then the key 13, where rounding once would give 12.
        righe.push_back({{}, TestoNumero(d.num), d.cog + u' ' + d.cogNav,
                         d.mar + u' ' + d.mod, {}, chiave});
    }
    std::stable_sort(righe.begin(), righe.end(),
                     [](const auto &a, const auto &b) { return a.chiave < b.chiave; });
    const QLocale locale;
    for (size_t i = 0; i < righe.size(); ++i) {
        righe[i].pos = QString::number(i + 1);
        righe[i].penalita = locale.toString(righe[i].chiave);
    }
    return righe;
}
