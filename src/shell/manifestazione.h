#pragma once
// The current event and the readers of its settings. Nothing is cached: every call reads the
// database, so a change made by any window is seen at once. A reader that finds the event's row
// gone resets the current event (here and in the settings store) and returns its empty result.

#include <QString>
#include "shell/database.h"

// The current event is stored with its data folder (file "tarvo.ini" there, "IDMan"/"IDMan"), since
// its id names a row of that folder's database: a start on another data folder (TARVO_DIR) keeps
// its own, and a moved folder takes it along.

// Stores idMan with the data folder, then makes it IDManCorrente: 0, or the error number of the
// write that failed, and the current event stays what it was (as the next start would find it).
int ImpostaManifestazioneCorrente(qint32 idMan);
// An event gone (deleted, or its row missing): no current event from now on, stored as such when
// the disk allows (0, or the error number); a stored id whose row is gone is reset again at its
// first read.
int DimenticaManifestazioneCorrente();
// For the user: the current event could not be stored (errore: the system's number).
QString TestoManifestazioneNonSalvata(int errore);
// Reads the current event at start ("0" when missing or not a number). A data folder with none
// stored yet takes the value the program kept per user before (settings "IDMan"/"IDMan") and
// keeps it from then on.
void LeggiManifestazioneCorrente();
// What the data folder stores: the id as decimal text, "" when nothing is stored there.
QString ManifestazioneSalvata();

QString NomeManifestazione(qint32 idMan = IDManCorrente);
bool LeggiFatAnn(qint32 idMan = IDManCorrente);
bool LeggiAutoEsc(qint32 idMan = IDManCorrente);
bool LeggiRagAuto(qint32 idMan = IDManCorrente);
bool LeggiASIeNONASI(qint32 idMan = IDManCorrente);
// DaDat, one blank, ADat.
QString PeriodoManifestazione(qint32 idMan = IDManCorrente);
QString DataVerifiche(qint32 idMan = IDManCorrente);
QString ClubOrganizzatore(qint32 idMan = IDManCorrente);

// The crews of the current event whose vehicle year is missing, before 1850 or later than this
// year minus 10: one line "Num - Cog CogNav Mar Mod" each, ended by CR LF. With soloASI only the
// ASI crews are looked at.
QString ElencoAnomalieEquipaggi(bool soloASI);
int ContaEquipaggi();

// A crew is ASI when its homologation is neither Null nor blank.
bool EquipaggioASI(const QString &omo);
