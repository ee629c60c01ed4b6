#include "scoring/esclusione.h"

#include "scoring/letture.h"
#include "scoring/punteggio_manifestazione.h"
#include "shell/db.h"

bool TempiCompleti(qint16 num)
{
    const QVariant idEqu = db::valore(
        QStringLiteral("SELECT IDEqu FROM Equipaggi WHERE Num=? AND IDMan_FK=?"), {num, IDManCorrente});
    if (!idEqu.isValid()) return true;
    const std::vector<DatiProva> svolte = LeggiProveSvolte();
    if (svolte.empty()) return true;
    const RilevamentiPerProva r = LeggiRilevamentiEquipaggio(idEqu.toInt());
    for (const DatiProva &prova : svolte) {
        const DatiRilevamento *ril = Rilevamento(r, prova.idPro);
        if (!ril || !ril->completo()) return false;
    }
    return true;
}

void EscludiRilevamentiMancanti() { PunteggioManifestazione(IDManCorrente).escludiRilevamentiMancanti(); }
