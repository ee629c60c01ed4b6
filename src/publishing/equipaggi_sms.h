#pragma once
// What the SMS window lists and sends: the crews of the current event with their mobile numbers,
// and each crew's text (its deviation in every test done and its total penalty).

#include "scoring/punteggio_manifestazione.h"

#include <QString>
#include <vector>

struct EquipaggioSMS {
    qint32 idEqu = 0;
    qint32 num = 0;
    QString conducente; // Cog Nom
    QString navigatore; // CogNav NomNav
    QString veicolo;    // Mar Mod
    QString cellulare;  // Cel, "" when missing
};

// The crews of the current event in ascending crew number.
std::vector<EquipaggioSMS> CaricaEquipaggiSMS();
// Stores a crew's mobile number as typed.
void AggiornaCellulare(qint32 idEqu, const QString &cellulare);

// A number that an SMS can be addressed to as the window expects: it begins with "+".
bool CellulareCorretto(const QString &cellulare);

// The texts of one sending run: the event is scored once and the done tests read once.
class TestiSMS {
public:
    // Throws db::Errore when the current event has no row.
    TestiSMS();
    // "PA1 125 A PA2  CO1 37 R Pen.Tot. 162": per done test its name and the deviation in
    // hundredths (A early, R late, nothing when on time), then the total over the done tests.
    QString testo(qint32 idEqu) const;

private:
    PunteggioManifestazione punteggio_;
    std::vector<std::pair<int, QString>> prove_; // engine index, name
    SelezioneProve svolte_;
};
