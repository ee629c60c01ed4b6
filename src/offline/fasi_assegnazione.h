#pragma once
// The assignment of a download as a short pipeline, each stage a pure function of the lines and
// of what the stages before it returned: the memory's copies, runs and order (memoria_scarico.h),
// then whose each line is (owners), whose count proves nothing (surplus and starts), from which
// line each crew's times are in doubt, and last the placement of what is left. A stage reads
// the model the earlier ones built and changes nothing of it.

#include "offline/assegnazione.h"
#include "offline/memoria_scarico.h"

#include <QHash>
#include <QSet>

#include <memory>

// The event as the stages see it: the crews' numbers, and the switches each one passes.
struct Iscritti {
    QSet<int> numeri;
    int pressostati = 0;
    // By switch, the imposed time in hundredths of the test whose arrival it is when the switch
    // before is that test's start; 0 else (or no imposed time).
    std::vector<int> imposti;
};

// The crews a damaged line may be: its own (what its reading names, the crew before it), and
// the crews it may be as any crew with room for it, a set every line alike shares, held once.
// Lines that share such a set share what decides about its crews (they are the crews with room,
// never one whose whole lines give it every passage), so a stage that reads it for each of its
// crews reads it at the first line that holds it.
struct Possibili {
    QSet<int> propri;
    std::shared_ptr<const QSet<int>> comuni;
    bool contains(int num) const { return propri.contains(num) || (comuni && comuni->contains(num)); }
    qsizetype size() const;
    bool isEmpty() const { return propri.isEmpty() && (!comuni || comuni->isEmpty()); }
    // The one crew it may be; -1 when it may be none or more.
    int unico() const;
    // Every crew, as one set (small lines, tests).
    QSet<int> insieme() const;
    Possibili &operator+=(const QSet<int> &altri)
    {
        propri += altri;
        return *this;
    }
};

// Whose each line is.
struct Proprietari {
    // The crew number of each line as the printer meant it: with numbers sent only at a crew's
    // first switch, a line without one is the last crew's, and -1 after a damaged line when no
    // crew can be given it. 0 for a damaged line, and for a line without a number otherwise.
    std::vector<int> numeri;
    // The passages each number has in the download (a line already taken is none), and the first
    // line that counted one.
    QHash<int, int> passaggi;
    QHash<int, qsizetype> primaRiga;
    // With numbers at the first switch only: the crews whose number begins two stretches of lines
    // within one run of the memory (a first attempt, or another crew's lines).
    QSet<int> dueAvvii;
    // For each damaged line that is somebody's passage, every crew it may be: the smallest set
    // the download cannot rule out. And of those, the ones what was read of its number field
    // narrows to (with the crew before it, at the first switch only): the box lists only these.
    std::vector<Possibili> possibili;
    std::vector<QSet<int>> lette;
    // With numbers at the first switch only, the crews a damaged line's reading shows (whole or a
    // character off): the line may be that crew's start again, and its earlier lines an attempt.
    std::vector<QSet<int>> ripartenze;
    // Of the crews a damaged line may be, those its reading names whose own whole lines give them
    // all their passages while another crew it may be has room for the line: named, their times
    // kept.
    std::vector<QSet<int>> soloNominati;
};

// Owners. A lost passage leaves its crew short of one, so a damaged line may be a crew the
// download names with fewer passages than switches, or one it never names (all its lines may be
// damaged), narrowed by what was read of the number field; or a crew whose number it reads whole
// or one character off, whatever that crew's count (one of its lines may be a first attempt or
// another crew's). With numbers at the first switch only, the number again on a line that follows
// the crew's own continues its lines, and the lines without a number after a damaged one are the
// crew's before it only when nobody else has room for them; who has room is counted once the
// damaged lines that prove themselves (a field read whole after a crew's line) are settled.
Proprietari ProprietariDelleRighe(const QList<RecordCronometro> &record,
                                  const std::vector<qsizetype> &originale,
                                  const std::vector<int> &serie, const Iscritti &iscritti,
                                  bool soloPrimo);

// Surplus and starts: the crews whose count proves nothing (eccedenti: more passages than
// switches, or two starts in one run), and of those with more passages than switches, the ones
// whose times out of order are exactly the ones too many, each a changed copy of another of the
// crew's lines (spiegati: the order says which to drop).
struct Eccedenze {
    QSet<int> eccedenti, spiegati;
};
Eccedenze EccedenzeDelleRighe(const QList<RecordCronometro> &record,
                              const std::vector<qsizetype> &originale,
                              const std::vector<bool> &fuoriOrdine, const Proprietari &proprietari,
                              const Iscritti &iscritti);

// Doubt: the first line from which each crew's times may be on the wrong switch. A crew a
// damaged line may be has lost count from that line, or from its own first line when the
// download gives it all its passages (one of them is then not its own). A number no crew bears
// and a crew with a surplus may stand for any crew short of a passage and for the crews never
// named that it is one character off (all of them when it is none's), from its first line on. A
// doubtful copy the count left unsettled (copieDubbie, see CopieMemoria) puts its crew in doubt
// from it, and so do two prints that disagree on a line's crew (incerte).
struct Dubbi {
    QHash<int, qsizetype> incertoDa;
    // Every crew of the download may be a damaged line's: no count can be trusted.
    bool tuttoIncerto = false;
};
Dubbi DubbiDelloScarico(const QList<RecordCronometro> &record, const std::vector<qsizetype> &originale,
                        const Proprietari &proprietari, const Eccedenze &eccedenze,
                        const Iscritti &iscritti, const std::vector<bool> &copieDubbie = {},
                        const std::vector<std::pair<qsizetype, qsizetype>> &incerte = {});

// What every stage found, computed once and read by the placement.
struct ModelloScarico {
    // The lines with each damaged line a block's whole copy stands for replaced by that copy.
    QList<RecordCronometro> record;
    CopieMemoria copie;
    std::vector<int> serie;
    std::vector<bool> fuoriOrdine;
    // The box said first switch only, but the printer numbered every line: read as numbered.
    bool numeroOgniRiga = false;
    Proprietari proprietari;
    Eccedenze eccedenze;
    Dubbi dubbi;
};
ModelloScarico ModelloDelloScarico(const QList<RecordCronometro> &ricevuti, const Iscritti &iscritti,
                                   bool numeroSoloPrimo);

// Placement: the k-th passage of a crew to the k-th switch (and the tests chained to it) unless
// its line is a copy, its time out of order or no time, its crew in doubt from an earlier line or
// with a count that proves nothing; everything not placed is listed. With ricerca the error
// search's lists are filled too.
EsitoScarico CollocaTempi(const ModelloScarico &modello, const DatiScarico &dati, bool ricerca);
