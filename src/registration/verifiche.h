#pragma once
// The checks grid's rules: which crews each mode shows, which documents make a crew complete,
// the checks of a changed cell, and the report and workbook keys of each mode.

#include "registration/modello_griglia.h"

enum class ModoVerifiche { Tutti, ASI, NONASI };

// The three flags the main window passes; ASI wins over NON ASI, which wins over all crews.
ModoVerifiche ModoDaFlag(bool tutti, bool asi, bool nonAsi);

// The crews of the mode in event idMan (the statement without its order, and its values).
QString ConsultaVerifiche(ModoVerifiche modo);
QString DidascaliaVerifiche(ModoVerifiche modo);
QString ChiaveVerifiche(ModoVerifiche modo);
QString TitoloExcelVerifiche(ModoVerifiche modo);

const QList<ColonnaGriglia> &ColonneVerifiche();

// Incomplete: a document field is Null or empty (a field of blanks counts as filled).
bool EquipaggioIncompleto(const QVariantMap &valori);

// A changed cell: the licence and policy expiries and the birth date must be valid dates (a date
// cannot be emptied here); the vehicle year keeps the range of the registration windows.
bool ControllaCellaVerifiche(const QString &campo, const QVariant &valore);

// Gives the model these rules; rows are only changed here, never added or deleted.
void ApplicaRegoleVerifiche(ModelloGriglia &modello, QSqlDatabase conn);
