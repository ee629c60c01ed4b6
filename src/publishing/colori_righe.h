#pragma once
// The background colours of the SMS window's rows, by row position. They live for the whole run
// of the program, so a window opened again shows on each row the colour the last opening left
// there until that row is coloured anew.

#include <QtGlobal>

// Colours are 0x00BBGGRR (low byte red); 0 means the row has no colour of its own.
inline constexpr quint32 ColoreInviato = 65280; // green
inline constexpr quint32 ColoreNonInviato = 255; // red

// Room for righe rows, keeping the colours already held.
void DimensionaColoriRighe(int righe);
// The colour of the row at position indice (from 0); 0 for a position without an entry.
quint32 ColoreRiga(int indice);
// Stores the colour of row numeroRiga (from 1); false, and nothing stored, outside the rows sized.
bool MemorizzaColoreRiga(int numeroRiga, quint32 colore);
