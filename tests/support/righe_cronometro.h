#pragma once
// Lines as the timing printers put them on the wire, for simulators and captures.
#include <QByteArray>
#include <QString>

// 31 bytes: letter, number in 8-11, time hh:mm:ss.cc in 16-26, CR.
QByteArray RigaCP520(const QByteArray &numero, const QByteArray &orario, char lettera = 'T');
// Letter, number in 4-7, time hh:mm:ss.ddddd in 17-30, CR LF.
QByteArray RigaCP540(const QByteArray &numero, const QByteArray &orario, char lettera = 'A');

// A captured byte stream of tests/data/timing, read whole.
QByteArray CatturaCronometro(const QString &nome);
