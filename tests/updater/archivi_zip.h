#pragma once
// Small zip archives built in a test, with the entry names, contents and Unix modes it needs
// (hostile ones included: "../x", absolute paths, symbolic links).

#include <QByteArray>
#include <QList>
#include <QString>

struct VoceZip {
    QString nome;
    QByteArray contenuto; // a link's target for a symbolic link
    quint32 modo = 0100644; // Unix type and permissions; 0 for none recorded
};

inline constexpr quint32 ModoEseguibile = 0100755;
inline constexpr quint32 ModoCartella = 0040755;
inline constexpr quint32 ModoLink = 0120777;

// The bytes of a zip archive with those entries, in that order (a name ending in "/" is a folder).
QByteArray ArchivioZip(const QList<VoceZip> &voci);

// A fake main program: a shell script that appends marca to "avviato.txt" of its own folder.
QByteArray ProgrammaFinto(const QByteArray &marca);
