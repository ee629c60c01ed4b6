#pragma once
// What the TAG CP520 and CP540 timing printers send, and the few commands of a CP540 download:
// line layouts, time records, the checksum of the replies, the end of a run download.
// Pure functions on bytes, shared by every window that receives from a printer.

#include "shell/tempi.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

enum class ModelloCronometro { CP520, CP540 };

// The entries of the model lists, in their order: the settings keep the position.
QStringList ElencoModelliCronometro();
ModelloCronometro ModelloDaPosizione(int posizione);
int PosizioneModello(ModelloCronometro modello);

struct RecordCronometro {
    QString numero; // the 4 characters of the number field, blanks included
    // hh:mm:ss:cc. For a record that is not valido, what came: the rebuilt field when only the
    // time is impossible, the line's characters when the line itself is damaged.
    QString orario;
    // False when no time may be taken from the record (not a time of day, a CP540 zero time,
    // a CP540 sum that does not match, a damaged line): when leggibile, it still took a switch of its crew; its time must
    // never be stored.
    bool valido = true;
    // False for a passage whose crew cannot be read (a line that is not provably whole): it is
    // given to nobody, and it is told.
    bool leggibile = true;
    // For such a passage, what could be read of its number field where the line's start and
    // where its line end put it, wherever the characters after the field stand in place (as much
    // of the field as the line holds there; four blanks for a line without a number). Which
    // crews it may be is decided where the crews are known.
    QStringList letture;
    // Of those, the number a field shows whole (right-aligned digits, the line's layout in place
    // on both sides of it): as the printer wrote it, so the one crew the line may be by its
    // number; 0 for a field of blanks so read (a line without a number). -1 when no reading is
    // whole.
    int numeroIntero = -1;
    // A damaged line longer than a record and the bytes a line may gain: a line end lost may
    // have joined two passages in it.
    bool piuRighe = false;
    // Shorter than a record by more than a line may lose: a line end gained may have cut a
    // passage in two, of which this is a fragment.
    bool pezzo = false;
    // The bytes after the last line end: a line cut short.
    bool troncata = false;
    // Bytes after the printer's closing text: told, but no passage of anybody.
    bool dopoChiusura = false;
    // The printer's closing text follows this line: its print ended there, not stopped.
    bool primaDellaChiusura = false;
    // What a CP540 line carries in characters 9 to 12, as received; empty for a CP520. Nothing
    // relies on it to tell two passages apart: the printer's format does not say that it numbers
    // them, and the captures carry the same value on every line.
    QString sequenza;
    // What else a whole line carries, as received: its characters without the number field, the
    // time to the hundredth, the line end (and a CP540's TAB and sum); empty for a damaged line.
    // A line sent again repeats it (a counter, a channel, a CP540's finer decimals).
    QString resto;
    // The first record after a heading in the middle of the data: the memory starts a new run
    // there, and the order of its times starts again.
    bool nuovaSerie = false;
    // For a damaged line, the time of day its time field reads whole where the line's end (or
    // else its start) puts it; empty when it reads no time.
    QString orarioLetto;
    bool operator==(const RecordCronometro &) const = default;
};

// The time field of a line turned into hh:mm:ss:cc: blanks count as zeros, the separators may
// be anything, and of a CP540 field's five decimals the first two are the hundredths.
// Empty when the line is too short to hold the whole field.
QString OrarioDaRiga(const QByteArray &riga, ModelloCronometro modello);
// The raw number field of a line (possibly short).
QString NumeroDaRiga(const QByteArray &riga, ModelloCronometro modello);

// The time records of a download as it came (a CP540 run with its acceptance line and end
// record, a CP520 print with its headings and closing text), in the order received. The
// exchange's own lines are found by what they say: the acceptance at the start, the closing
// text (one byte of it may be damaged) wherever it last stands; only what lies between is split
// into lines, by the model's line end (CR for the CP520, LF for the CP540). A record is found by
// its fixed layout measured back from its line end; control bytes a line picks up (below the
// blank, DEL and above) are no part of it and are skipped. Only a provably whole line is
// believed: the model's exact layout with its record letter ("T", "A"), the blanks beside a
// CP520's number field, a CP540's matching sum. Every such line whose crew number can be read is
// one passage of that crew, kept even when no time can be taken from it (marked not valido):
// leaving it out would move every later time of that crew one switch earlier. Once the data have
// begun, any other fragment is a damaged passage (not leggibile) whatever its length, and so are
// the bytes after the last line end (troncata); among the headings, only a line with a record's
// look. Bytes after the closing text are told (dopoChiusura). A heading the printer printed
// before its data, met again whole between the lines, starts a new run (nuovaSerie on the next
// record).
QList<RecordCronometro> EstraiRecordCronometro(const QByteArray &testo, ModelloCronometro modello);

// A byte that is no character of a printer's line: below the blank, DEL and above. What a serial
// line picks up as noise (a NUL, 0xFF) or a line end of another convention (a LF after a CR).
bool ByteDiControllo(char c);

// The value of a received number field as the receiving windows read it: blanks ignored, digits
// read up to the first other character, 0 when there are none.
int NumeroEquipaggioRicevuto(const QString &campo);

// The checksum of a CP540 reply line: the byte values of the text without its last character
// (the TAB) summed, in upper-case hexadecimal of at least 4 digits.
QString ChecksumCP540(const QByteArray &testo);

QByteArray ComandoIdentificazioneCP540();           // "#ID" TAB CR LF
QByteArray ComandoScaricoCP540(const QString &manche); // "#DL_" run as typed, TAB CR LF
QByteArray RigaAccettazioneCP540();                 // "AK C" TAB "00EF" CR LF
QByteArray RigaRifiutoCP540();                      // "AK F" TAB "00F2" CR LF
QByteArray RecordFineCP540(const QString &manche);  // "DE nn" TAB checksum CR LF

// A run number is plain digits worth 1 to 99 ("5" and "05" alike). Anything else would be sent
// as typed and never match the end record, leaving the download waiting for ever.
bool MancheValida(const QString &manche);

// The CP540 buffer holds the end record of the run asked, one byte of it possibly damaged, and
// after it less than a line.
bool ScaricoCP540Chiuso(const QByteArray &buffer, const QString &manche);
