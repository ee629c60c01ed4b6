#pragma once
// The settings of an event as its windows show them (the new-event wizard's first step and the
// event editor): texts as typed, precision items as listed. One routine turns them into the
// fields of the Manifestazioni row, for the new event's insert and for the editor's update alike,
// and one reads a stored row back into them.

#include <QString>

struct ImpostazioniManifestazione {
    QString nome, localita, club;
    // The date boxes as shown; a text that is no date ("__/__/____") is not stored.
    QString daData, aData, dataVerifiche;
    bool fatAnn = false;
    bool autoEsc = false;
    bool ragAuto = false;
    // Items of the precision lists ("MINUTO" ... "CENTESIMO"); "" = nothing chosen.
    QString prePA, prePM, preCO;
    // Penalty boxes: their leading number is stored.
    QString penUniPA, penUniPM, penUniCO;
    bool penMaxAtt = false;
    QString penMax;
    bool penProNonSvo = false;
    QString numPenProNonSvo;
    bool fatNoASI = false;
    QString numFatNoASI;  // a decimal typed with a comma
    bool coConcatenati = true;
    bool asiENonAsi = false;
    QString prePANoASI, prePMNoASI, preCONoASI;
    QString penUniPANoASI, penUniPMNoASI, penUniCONoASI;
    QString penMaxNoASI;
};

class RigaSql;

// The fields of the settings, in the order the windows write them. A flag that is off stores
// false and 0 in its pair; the non-ASI set is written only when it is on, and the dates only
// when valid. Throws db::Errore when the non-ASI coefficient is no number.
void ScriviImpostazioni(RigaSql &riga, const ImpostazioniManifestazione &imp);

// The settings of the stored event, as the event editor shows them: penalties with a point
// before any decimals, the non-ASI coefficient with a comma, the precision codes as list items
// ("" for a code that is none of the four), the number of a flag that is off as "". A missing
// row throws db::Errore.
ImpostazioniManifestazione LeggiImpostazioniManifestazione(qint32 idMan);

// The event editor's save: updates the row and, with the time controls referred to the start,
// unchains every time control of the event, in one transaction. Throws db::Errore with nothing
// written.
void SalvaImpostazioniManifestazione(qint32 idMan, const ImpostazioniManifestazione &imp);

// "MIN", "SEC", "DEC", "CEN" become their list items; any other code gives "".
QString VocePrecisione(const QString &codice);
// A stored number as the penalty boxes show it: a point before any decimals, no exponent.
QString TestoNumeroPunto(double valore);
