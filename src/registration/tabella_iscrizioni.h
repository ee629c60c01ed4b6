#pragma once
// The rules of the registration table: its columns, the check of a changed cell and of a row
// about to be written, and the write itself (a new crew with its empty timing records in one
// transaction). The checks speak through the message boxes.

#include "registration/modello_griglia.h"

// The columns of the grid in their design order; the hidden first one carries the event.
const QList<ColonnaGriglia> &ColonneIscrizioni();
// The fields whose column offers the values of every event, in the order they are rebuilt.
const QStringList &CampiValoriPrecedenti();

enum class EsitoCella { Accettata, Rifiutata, TornaAlNumero };

// The cell check of a changed cell: campo is the changed field, valore its new value, numero the
// row's number as it stands (ignored when campo is Num) and idEqu the row's key (0 for a new row).
EsitoCella ControllaCellaIscrizione(const QString &campo, const QVariant &valore,
                                    const QVariant &numero, qint32 idEqu, qint32 idMan);

// The row check: a missing number refuses the write (false); an empty group or team becomes 0;
// with automatic groups the group is the one the year selects.
bool ControllaRigaIscrizione(QVariantMap &valori, qint32 idMan);

// Writes a row of the grid: a new crew of idMan with its timing records, or the changed fields of
// a stored one. Returns the key of a new crew.
QVariant ScriviRigaIscrizione(const QVariantMap &valori, const QVariantMap &modificati, bool nuova,
                              qint32 idMan, QSqlDatabase conn);

// Gives the model the rules above for event idMan.
void ApplicaRegoleIscrizione(ModelloGriglia &modello, qint32 idMan, QSqlDatabase conn);

// The pick lists of the group and team columns: "Nessuno" / "Nessuna" (0), then the event's rows.
QList<VoceElenco> VociGruppiIscrizione(qint32 idMan);
QList<VoceElenco> VociSquadreIscrizione(qint32 idMan);
// Rebuilds the earlier-values lists of the model's columns that have one.
void AggiornaElenchiColonne(ModelloGriglia &modello);

// The archive copy: the driver, licence, vehicle, insurance and co-driver data of crew idEqu
// (any event) into row riga of the grid; names in capitals, a Null leaves the cell alone. Returns
// the row that took the values (the bottom row becomes a new row).
int CopiaDaArchivio(ModelloGriglia &modello, int riga, qint32 idEqu);
