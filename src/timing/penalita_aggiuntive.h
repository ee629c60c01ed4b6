#pragma once
// The additional penalties of a crew, one per test of the current event in running order: whole
// points (0 to 9999) and a description, written into the crew's timing record of the test at
// every change.

#include <QString>
#include <vector>

struct RigaPenalita {
    qint32 idRil = 0;
    QString nomeProva;
    qint32 penAgg = 0;
    QString desPenAgg;
};

inline constexpr int CifrePenalitaAggiuntiva = 4;
inline constexpr int LunghezzaDescrizionePenalita = 255;

// Throws db::Errore.
std::vector<RigaPenalita> PenalitaAggiuntiveEquipaggio(qint32 idEqu);

// Up to four digits; "" stores 0. False, with nothing written, for any other text.
// Throws db::Errore.
bool SalvaPenalitaAggiuntiva(qint32 idRil, const QString &testo);
// At most 255 characters (longer text is refused, nothing written). Throws db::Errore.
bool SalvaDescrizionePenalita(qint32 idRil, const QString &testo);
