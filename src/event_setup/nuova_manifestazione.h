#pragma once
// What the new-event wizard collects, as the windows show it, and the one save that writes it:
// the event row, its tests in running order with their chaining, its teams and its groups, all in
// one transaction, so that a failure leaves nothing behind and the user can simply retry.

#include "event_setup/gruppi.h"

#include <QList>
#include <QString>
#include <QStringList>

// A listed test: every cell as the list shows it.
struct ProvaNuova {
    QString tipo;         // "PA", "PM", "CO"
    QString nome;
    QString localita;
    QString tempo;        // "hh:mm:ss", stored unchanged
    QString data;         // "dd/mm/yyyy"; stored only when it names a real day
    QString concatenata;  // "SI" or "NO"
};

struct DatiNuovaManifestazione {
    QString nome, localita, club;
    // The date boxes as shown; a text that is no date ("__/__/____") is not stored.
    QString daData, aData, dataVerifiche;
    bool fatAnn = false;
    bool autoEsc = false;
    bool ragAuto = false;
    // Items of the precision lists ("MINUTO" ... "CENTESIMO").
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

    QList<ProvaNuova> prove;
    QStringList squadre;
    QList<RigaGruppo> gruppi;  // factor typed with a comma
};

// Writes the whole event and returns its IDMan. Throws db::Errore, with nothing written, when a
// row is refused (a factor or coefficient that is no number included).
qint32 SalvaNuovaManifestazione(const DatiNuovaManifestazione &dati);
