#pragma once
// What a download says of the printer's memory, read once and shared by every rule of the
// assignment: which lines are the memory's own and which a copy of one (a block the printer sent
// again after a reconnection, the memory printed a second time), where the memory's order starts
// again (its runs), which times that order does not vouch for, and whether a printer said to
// number only a crew's first switch numbered every line. Each stage is a pure function of the
// lines and of the stages before it.

#include "timing/record_cronometro.h"

#include <utility>
#include <vector>

struct CopieMemoria {
    // The line each repeats (the memory's line it stands for), -1 for one of the memory's own.
    std::vector<qsizetype> originale;
    // The whole copy that stands for each damaged line of the memory, -1 none.
    std::vector<qsizetype> sostituto;
    // The memory's lines whose copy, proved one by its place in a block or a second print, came
    // whole with a time a character off: one of the two was changed, and nothing says which.
    std::vector<bool> cambiata;
    // The memory's whole lines one character off the line just before it, of the same number
    // (a time's last digit of the seconds; any character when the line goes back in time): the
    // line sent again alone with a character changed, or the crew's next passage. Nothing in the
    // lines says which; the crew's count may (see CopieDubbieContate).
    std::vector<bool> dubbia;
    // Where two prints of the memory disagree on a line's crew (a number changed in one, a whole
    // line one of them lacks), a second print aligns with the run it repeats nowhere, or a crew's
    // count gives a test an impossible time (see CopieDiTempiImpossibili): the crew of the second
    // line of each pair (as the owners read it, or its number field) is in doubt from the first.
    std::vector<std::pair<qsizetype, qsizetype>> incerte;
};

// The copies. A block sent again is a stretch of lines repeating the memory's last lines (those
// not copies themselves, so a block may reach back over an earlier block and over damaged lines)
// up to its end, in their order, with at least one pair that proves it: the same line whole
// twice, or a damaged line that reads its copy's number and very time. A line repeated at once is
// such a block of one. Within it a damaged line's whole copy stands for it, a damaged copy is no
// passage, and a whole line a character off the memory's line it stands against is a copy of it
// (a changed copy). After a heading, a run repeating an earlier run line for line is that run
// printed again: either may be the longer, a print stopped part way and started again. So is,
// with no heading before it, a stretch from one of the run's first lines again that repeats the
// whole run so far (a print started again straight after the one it stopped). Where the printer
// writes on each line what changes from line to line (a counter of its lines, a CP540's finer
// decimals), two lines carrying it alike at one time are one line printed twice whatever their
// numbers (both crews then in doubt); a print begun again at the run's very first time with
// another number is that run again, its number changed. Equal lines anywhere else are two
// passages.
CopieMemoria CopieDellaMemoria(const QList<RecordCronometro> &record);

// The doubtful copies where every line is numbered, settled by the crew's count: a crew whose
// other lines give it every switch has the line in order as a copy, changed (neither time taken,
// the pair's switch kept), and one out of order as a line too many that the order sets aside
// (see EccedenzeDelleRighe); a crew short stays in doubt from a line out of order
// (DubbiDelloScarico), and has one in order as its passage.
CopieMemoria CopieDubbieContate(const QList<RecordCronometro> &record, CopieMemoria copie,
                                int pressostati);

// Where the characters cannot tell a line sent again changed from the crew's next passage, the
// imposed time can. A crew whose count (numeri: the owners' crew of each line) would give one of
// its tests (imposti: the imposed time by switch) an elapsed time under a quarter of the imposed
// time, or none at all, has lost count: no crew drives a regularity test that fast, and a line
// counted once too often slides every later passage of the crew one switch on, so the impossible
// test may stand far from the line (a later day's first passage taken as the arrival of the test
// before). Where dropping exactly one of its lines that repeats the crew's line before it (the
// same to the hundredth, or a character off and the same in all else, wherever it stands: a
// reprint's line the alignment could not place comes far from its own) makes every one of its
// tests possible, that line is a copy of it: a changed one (a character off) leaves neither time
// placed, unless the order of the memory (fuoriOrdine) already sets the copy apart. Otherwise the
// crew's times are in doubt (incerte) from the first line whose drop would make its tests possible,
// or, with none, from its first line. In either numbering mode: with the number at the first
// switch only, a line sent again without one is its crew's by its place, right after the line it
// repeats.
CopieMemoria CopieDiTempiImpossibili(const QList<RecordCronometro> &record, CopieMemoria copie,
                                     const std::vector<int> &numeri, const std::vector<int> &imposti,
                                     const std::vector<bool> &fuoriOrdine);

// The memory as its own lines tell it: a damaged line a block's whole copy stands for becomes that
// copy where the damaged line stood (its place in the memory's order and, with numbers sent only
// at a crew's first switch, the number of the lines after it), keeping the run it begins. When the
// damaged line read a whole time a character off its copy's, nothing says which is the passage's:
// it keeps its switch and no time is taken from it; nor from a line whose copy was changed.
QList<RecordCronometro> MemoriaRicomposta(const QList<RecordCronometro> &ricevuti,
                                          const CopieMemoria &copie);

// The run of the memory each line belongs to, counted from 0: a new one begins after a heading
// (not one that prints the memory again: the print goes on in its run) and where a second day
// begins without one (a step back between two ordered stretches of the memory's own times that
// one changed time cannot explain; with numbers at the first switch only, also a step back
// after which two crews begun before it begin again, whatever its size, and, with no step back
// at all, two crews in a row that gave the run's count of lines beginning again in its order).
// The memory's order starts again in each run, and a crew's number at the first switch only is
// counted within one.
std::vector<int> SerieDellaMemoria(const QList<RecordCronometro> &record,
                                   const std::vector<qsizetype> &originale, bool soloPrimo = false);

// The memory's own lines whose times break their run's order (see FuoriOrdine), carried on past
// midnight.
std::vector<bool> TempiFuoriOrdine(const QList<RecordCronometro> &record,
                                   const std::vector<qsizetype> &originale,
                                   const std::vector<int> &serie);

// A printer said to number only a crew's first switch that numbered every line of the memory
// nonetheless, some crew on more than one: the memory is read as numbered on every line.
bool NumeratoOgniRiga(const QList<RecordCronometro> &record, const std::vector<qsizetype> &originale);

// Two times of day alike but for at most one character.
bool OrariQuasiUguali(const QString &a, const QString &b);
