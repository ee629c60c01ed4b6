#pragma once
// Lines as the timing printers put them on the wire, for simulators and captures.
#include <QByteArray>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

// 31 bytes: letter, number in 8-11, time hh:mm:ss.cc in 16-26, CR.
QByteArray RigaCP520(const QByteArray &numero, const QByteArray &orario, char lettera = 'T');
// A time of day in hundredths as the CP520 prints it, hh:mm:ss.cc.
QByteArray OrarioCP520(int centesimi);
// 43 bytes: letter, number in 4-7, time hh:mm:ss.ddddd in 17-30, 36 characters in all, then
// TAB, the sum of the 36 in four hex digits, CR LF.
QByteArray RigaCP540(const QByteArray &numero, const QByteArray &orario, char lettera = 'A');
// A CP540 line: the text, TAB, the sum of its bytes in four upper-case hex digits, CR LF.
QByteArray RigaConSommaCP540(const QByteArray &testa);

// A printer's memory of a few lines written short, headings included: "12 10:02" is crew 12 at
// 10:02:00.00 (a whole "10:02:00.05" too), "_ 10:02" a line without a number, "12 -" a line
// without a time (the CP520's dashes, the CP540's zero), a leading "!" the line damaged on the
// way (its number and time still read, the line no longer provably whole), a leading "*" the
// line with the letter of the printer's other kind ("X", "B"), a leading "/" the line cut
// after its first 20 bytes (what follows joins it on its line), a leading "~" a byte gained
// in the line's seconds (its number still read, its time nowhere), "N" a line of noise bytes,
// "H" the heading
// printed again, "!H" the heading with one byte hit (first in the list: the heading printed
// before the data), "E" the closing text (and the next print's first line after it, when more
// follows), "B" a line of blanks.
QByteArray StampaCronometro(const QStringList &righe, bool cp540 = false);

// One byte of a line as the printer sends it hit on the way: changed into another printable
// character, lost or doubled, at a random place before its line end.
void UnByteColpito(QRandomGenerator &rng, QByteArray &riga, bool cp540);

// A captured byte stream of tests/data/timing, read whole.
QByteArray CatturaCronometro(const QString &nome);
