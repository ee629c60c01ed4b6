/*
 * Finds crews lacking a time in a test done, and marks them excluded. TempiCompleti answers for
 * one crew from fresh queries, while EscludiIncompleti applies the same rule to a whole reading
 * already in memory and writes only the marks.
 */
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
        // A test without a record counts as incomplete, just like a record lacking a time.
        const DatiRilevamento *ril = Rilevamento(r, prova.idPro);
        if (!ril || !ril->completo()) return false;
    }
    return true;
}

const QString MotivoRilevamentiMancanti = QStringLiteral("Rilevamenti Mancanti");

std::vector<int> EscludiIncompleti(const PunteggioManifestazione &m)
{
    db::Transazione t;
    db::Istruzione escludi(QStringLiteral("UPDATE Equipaggi SET Esc=1, MotEsc=? WHERE IDEqu=?"));
    std::vector<int> esclusi;
    for (size_t i = 0; i < m.equipaggi().size(); ++i) {
        // With no test done every crew is complete, so nobody gets excluded.
        if (m.tempiCompleti(int(i))) continue;
        escludi.esegui({MotivoRilevamentiMancanti, m.equipaggi()[i].idEqu});
        esclusi.push_back(int(i));
    }
    t.commit();
    return esclusi;
}

void EscludiRilevamentiMancanti() { EscludiIncompleti(PunteggioManifestazione(IDManCorrente)); }
