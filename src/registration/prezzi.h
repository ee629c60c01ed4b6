#pragma once
// The price list of an event and the fees each crew pays. Amounts are shown in the program's
// locale: "#,0.00" (thousands grouped, two decimals).

#include "registration/modello_griglia.h"

#include <optional>

struct Prezzo {
    qint32 idPre = 0;
    QString des;
    double pre = 0;
};

// The event's price items by description.
QList<Prezzo> CaricaPrezzi(qint32 idMan);
// A price as typed or as the list shows it ("1.234,50"); nullopt when it is not a number
// (two commas, a comma alone) or is negative.
std::optional<double> LeggiPrezzo(const QString &testo);
QString TestoImporto(double importo);

qint32 AggiungiPrezzo(qint32 idMan, const QString &des, double pre);
void ModificaPrezzo(qint32 idPre, const QString &des, double pre);
// The schema's delete rule takes the item's fee rows with it.
void EliminaPrezzo(qint32 idPre);

struct EquipaggioIncassi {
    qint32 idEqu = 0;
    QString num;
    QString equipaggio; // surname, or surname "-" co-driver's surname
    QString veicolo;
};
QList<EquipaggioIncassi> CaricaEquipaggiIncassi(qint32 idMan);

// The fee grid's pick list: "Des - € 1.234,50" standing for the item's key.
QList<VoceElenco> ElencoTipologie(qint32 idMan);

// Quantity times unit price over the crew's fees; a fee whose item is gone counts nothing.
double TotaleEquipaggio(qint32 idEqu, qint32 idMan);

struct RigaTotaleManifestazione {
    QString tipologia;
    QString quantita; // "0" when nothing was paid
    QString totale;   // "€ 0,00" when nothing was paid
};
struct TotaliManifestazione {
    QList<RigaTotaleManifestazione> righe;
    double totale = 0;
};
// One line per description of the event's items (equal descriptions make one line), every crew.
TotaliManifestazione CalcolaTotaliManifestazione(qint32 idMan);

const QList<ColonnaGriglia> &ColonneIncassi();
// Gives the fee grid its rules: a new row belongs to the crew idEqu() returns, an empty quantity
// is 0.
void ApplicaRegoleIncassi(ModelloGriglia &modello, std::function<qint32()> idEqu, QSqlDatabase conn);

// Fee rows left at quantity 0 are dropped when the fee window closes.
void EliminaIncassiVuoti();
