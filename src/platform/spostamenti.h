#pragma once
// Moves of files into place that no interruption leaves half done: a crash, a kill or a power
// cut at any instant leaves either every move made or none.
//
// The moves run from a working folder of the caller's, on the same disk as their targets. Before
// the first of them the whole list is written there as a journal and synced with everything it
// names; the folder stays locked while the process that does the moves lives. A process that
// dies in the middle leaves the journal behind, and RipristinaSpostamenti, run by whoever starts
// next, puts the moved files back (or, when every move had been made, only drops the journal).
// A target that already holds a file keeps it first under a reserve name in the working folder,
// and the new file replaces it in one rename: a target is never missing.
//
// Whether a move has been made is read from the disk: its source is gone. Sources therefore must
// exist when the moves start and never come back once moved; the working folder is the place
// for them.

#include <QString>
#include <vector>

struct ErroreSpostamento {
    int numero = 0;       // the system's error number, 0 when there is none
    QString motivo;       // the system's reason
    QString percorso;     // the file the failing step was about
    bool salvataggio = false;    // the reserve copy of a target could not be made
    bool ripristinato = true;    // false when a moved file could not be put back: the journal stays
};

// da goes to a; riserva keeps what a held before, when it held a file.
struct Spostamento {
    QString da, a, riserva;
};

class SpostamentiSicuri {
public:
    // cartella: the working folder, locked from now until this object ends.
    explicit SpostamentiSicuri(const QString &cartella);
    ~SpostamentiSicuri();
    SpostamentiSicuri(const SpostamentiSicuri &) = delete;
    SpostamentiSicuri &operator=(const SpostamentiSicuri &) = delete;

    // da will replace a; an existing file a is kept as riserva (in the working folder) until the
    // moves are confirmed. Without riserva, a must not exist.
    void aggiungi(const QString &da, const QString &a, const QString &riserva = {});
    // Keeps the targets' files, syncs, writes the journal, then moves in the order given. On a
    // failure the moves already made are undone and ErroreSpostamento is thrown.
    void esegui();
    // The moves stand: their folders are synced and the journal is deleted. The reserve copies
    // stay in the working folder for the caller.
    void conferma();

private:
    QString cartella_;
    int blocco_ = -1;
    bool eseguiti_ = false;
    std::vector<Spostamento> voci_;
};

enum class EsitoRipristino {
    Nessuno,     // no journal: nothing was moved
    InUso,       // a live process is doing the moves
    Conclusi,    // every move had been made: they stand
    Annullati,   // the moves made were undone
    Fallito,     // a file could not be put back (motivo): the journal stays
};

// Finishes the moves that an interrupted process left in the working folder cartella.
EsitoRipristino RipristinaSpostamenti(const QString &cartella, QString *motivo = nullptr);

// Every working folder directly in cartella whose name starts with prefisso is recovered as
// above and then deleted, with what is left in it. False (motivo says which and why) when one
// could not be recovered; it stays.
bool RipristinaCartelleLavoro(const QString &cartella, const QString &prefisso,
                              QString *motivo = nullptr);

// For the tests that stop the program in the middle: called before every rename and deletion
// that these moves make.
using PuntoInterruzione = void (*)();
void ImpostaPuntoInterruzione(PuntoInterruzione punto);
