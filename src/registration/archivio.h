#pragma once
// The archive: every crew of every event, for finding a crew registered before and copying it.

#include <QList>
#include <QString>

struct RigaArchivio {
    qint32 idEqu = 0;
    QString conduttore;    // surname, one blank, first name: what the search matches
    QString navigatore;
    QString veicolo;
    QString anno;          // a single blank when the year is missing
    QString manifestazione; // empty when the crew's event row is gone
};

// Every crew, ordered by surname and first name (letter case ignored).
QList<RigaArchivio> CaricaArchivio();

// The crews whose surname-blank-name begins with testo (as typed, not trimmed; letter case
// ignored, accented letters included); every crew when testo is blank.
QList<RigaArchivio> FiltraArchivio(const QList<RigaArchivio> &archivio, const QString &testo);
