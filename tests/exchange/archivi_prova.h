#pragma once
// Archives for the import tests: an exported copy written from the test's own database, a
// fresh live database to import into, older copies written statement by statement, and an
// event described by names instead of keys, so a copy and its import compare line by line.

#include "support/ambiente.h"

#include <QStringList>

// The event the import tests copy: two groups, crews in each, one without a group and one whose
// group is not its event's, two teams (one shared), a test chained to a time control and a
// chained time control, times with additional penalties, price items with their fees.
// Another event of the same database holds a crew of the same number that paid into it.
qint32 CreaManifestazioneSorgente();

// Writes the live database as an exported copy into cartella and returns its path.
QString EsportaIn(const QString &cartella);

// Replaces the live database with an empty one holding a single unrelated event with a group,
// a team, a crew, a test and a price, so the keys of imported rows differ from the copy's.
void RicominciaArchivio(AmbienteTest &env);

// The statements of a copy written before additional penalties, the second parameter set's time
// controls, the later event settings, mobile numbers, teams and prices existed. Column names in
// other letter cases than today's, as older files may have them. Event 7 with test 11, crews 21
// (ASI), 22 and 23 and a record of each.
QStringList ArchivioVecchio(double penFR, double penFRNoASI, int asiENonAsi);

// That copy as another program may write it: write-ahead logging, keys in columns without a
// type, several of them texts ("11", " 7 "), and rows whose keys cannot be read: an event with
// no key, a record of test 11 whose crew is "x", a record of crew 22 without a test.
QStringList ArchivioChiaviTestuali();

// A database file built from the given statements, as an older version left it.
void CreaArchivio(const QString &file, const QStringList &istruzioni);

// The event with every key replaced by what it stands for: settings, groups, crews with their
// group and team names, tests with the name of the test they are chained to, timing records and
// fees by crew number and test or price name. Done flags are left out.
QStringList DescriviManifestazione(qint32 idMan);
