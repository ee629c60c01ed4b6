#pragma once
// The live line of a timing printer during an online run: a start impulse is one line, a time
// impulse two lines of which only the first is read; its time field is the running time since
// the start. Pure functions on bytes.

#include "scoring/regole.h"
#include "shell/tempi.h"
#include "timing/record_cronometro.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

struct ImpulsoOnline {
    enum class Tipo { Partenza, Tempo, Scartato };
    Tipo tipo = Tipo::Scartato;
    QByteArray riga; // the first line of the impulse (what was dropped, for Scartato)
};

// Takes the impulses off the front of the buffer, in the order received. Control bytes between
// lines (below the blank, DEL and above) are skipped without a report. Printable bytes that can
// no longer become an impulse (a line of another length or letter, a lost character) are dropped
// up to their line end and reported as Scartato, so the impulses that follow are still recognised.
// What is left may still become an impulse and waits for more bytes.
std::vector<ImpulsoOnline> EstraiImpulsiOnline(QByteArray &buffer, ModelloCronometro modello);

// The running time of the first line of a time impulse, hours included; blanks count as zeros.
// nullopt when the field is not a time (non-digits, minutes or seconds over 59).
std::optional<Centesimi> TempoDiCorsa(const QByteArray &riga, ModelloCronometro modello);

// What the scoreboard shows during a run.
QString TabellonePartenza(const QString &numero); // "PAR" and the number in three cells
QString TabelloneInProva(const QString &numero);  // "IN" and the number in four cells
// The elapsed seconds at the precision ("SEC" whole, "DEC" one decimal, "CEN" two, with a point),
// right-aligned in the six cells; six blanks for any other precision.
QString TabelloneTempo(Centesimi trascorso, Precisione precisione);
// "P" and the total rounded to three decimals, in the last five cells.
QString TabellonePenalita(double totale);

// A penalty as the run shows it: rounded to three decimals, halves to the even digit.
QString TestoPenalitaOnline(double penalita);
