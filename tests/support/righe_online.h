#pragma once
// Impulses as a timing printer sends them on the live line of an online run.
#include <QByteArray>

// Start: CP520 one 31-byte line "A" ... CR; CP540 one 43-byte line "T" ... LF with running time
// zero. Time: the first line with the running time "hh:mm:ss.cc" (CP520) or "hh:mm:ss.ddddd"
// (CP540) in its time field, then the second line (31 or 37 bytes).
QByteArray PartenzaCP520(const QByteArray &numero = "   7");
QByteArray TempoCP520(const QByteArray &corsa, const QByteArray &numero = "   7");
QByteArray PartenzaCP540(const QByteArray &numero = "   7");
QByteArray TempoCP540(const QByteArray &corsa, const QByteArray &numero = "   7");
