#pragma once
// The crew store that every registration window shares. A crew is written as a map of column
// name to value: a column that is absent is left alone (unset on a new crew, unchanged on a stored
// one), a null QVariant writes Null. Column names are checked against the schema before they reach
// the SQL text; every value is bound. Failures are thrown as db::Errore.

#include "shell/database.h"

#include <QVariantMap>

// Adds a crew to event idMan with its empty timing records, all in one transaction, and returns
// the key the database gave it. conn: a grid writes through its own connection.
qint32 InserisciEquipaggio(qint32 idMan, const QVariantMap &campi, QSqlDatabase conn = Conn());
// One empty timing record (no start, no arrival) for each test of event idMan, in running order.
void CreaRilevamentiEquipaggio(qint32 idEqu, qint32 idMan, QSqlDatabase conn = Conn());
void AggiornaEquipaggio(qint32 idEqu, const QVariantMap &campi, QSqlDatabase conn = Conn());
// The crew's timing records and fees go with it (the schema's delete rule).
void EliminaEquipaggio(qint32 idEqu, QSqlDatabase conn = Conn());
// The question every registration window asks before crews go with their times, naming how many
// (a whole selection is not "the crew"); true for Yes, which Enter and Space never give.
bool ConfermaEliminazioneEquipaggio(int quanti = 1);

// True when another crew of event idMan (any crew but idEquEscluso) already has number num.
bool NumeroAssegnato(qint32 idMan, qint64 num, qint32 idEquEscluso = 0);

// The group of event idMan whose year range holds anno (both ends inclusive): the first such
// group in the order they were entered; 0 when none does.
qint32 GruppoPerAnno(qint32 idMan, int anno);

// A vehicle year from 1850 to this year minus anniMinimi, both inclusive.
bool AnnoVeicoloValido(int anno, int anniMinimi = 10);
