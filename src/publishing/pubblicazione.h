#pragma once
// The publication of the current event as a static site: "start.htm" in the chosen folder and,
// in its sub-folder "files", a page per classification and a score card per crew. Every
// classification is rebuilt silently from all the tests of the event before its page is written.
//
// The site is written into a temporary folder beside the target first and moved into place only
// when every page is complete: a build that refuses, or a page that cannot be written, leaves the
// site that was there before untouched. The swap itself is undone when one of its moves fails,
// and, when the program was stopped in the middle of it, by the next publication into the folder.
// A failure the undo cannot mend is told by what the folder then holds: the earlier site, the new
// one (every page was moved), or neither.
// Of the "files" folder only the visible files are a publication's; the publishing command asks
// before any of them is replaced.

#include <QString>
#include <functional>
#include <memory>

class LetturaCondivisa;
class SchedeCostruite;

// The score cards built for every crew of the current event, with places, from the publication's
// reading of the event; nullptr when they were not (the build has told why). The publication
// writes them into the table Schede and its pages take them from memory (cards a caller wrote into
// the table itself, SchedeCostruite::GiaNellaTabella, from the table). The reports subsystem owns
// that build and installs it at start.
using CostruzioneSchede = std::function<std::shared_ptr<const SchedeCostruite>(LetturaCondivisa &)>;
void ImpostaCostruzioneSchede(CostruzioneSchede costruzione);

// The fixed name of the start page, which the user picks to choose the folder.
inline constexpr const char *PaginaIniziale = "start.htm";

// Whether a chosen path names the start page (its last nine characters, in any letter case).
bool NomePaginaIniziale(const QString &percorso);

// The folder holds a publication: its start page, or files in its pages' folder (someone's even
// without a start page). Asked before one is replaced, and to say whether one stayed as it was.
bool SitoPubblicato(const QString &cartella);

// A publication into cartella that was stopped while its pages went into place is undone: the
// folder holds the previous site whole again; one stopped once every page was moved is concluded.
// Every run does it first. Empty when all is in order, else why the folder could not be put back.
QString RipristinaPubblicazioneInterrotta(const QString &cartella);

class Pubblicazione {
public:
    using Stato = std::function<void(const QString &)>;

    // cartella receives "start.htm" and the sub-folder "files"; stato is told each step.
    Pubblicazione(const QString &cartella, Stato stato);
    ~Pubblicazione();

    // Writes the whole site and returns once it is in place, or once arresta() has been honoured.
    // False when the site is not the new one: a build refused (its own box has said why), a page
    // could not be written ("Impossibile Pubblicare" with the error), or arresta() came before
    // the moves. It begins once no write of ours holds the file (a run stopped earlier and still
    // ending, the cards of one before), waiting with the events going. The builds, the pages and
    // the moves go on in a
    // thread of their own, the builds on a connection of their own there; the calling (GUI)
    // thread meanwhile runs its event loop, is told each step (stato) and shows every box. The
    // table Schede is rewritten with the cards on a connection of its own.
    // After a run that succeeded, the deletion of the replaced pages and the rest of that write go
    // on in a thread of their own, which the window does not wait for: a reader of the database
    // meanwhile waits at SQLite's lock while the write commits, and the file is closed only once
    // it is written (ScritturaAParte). The program's end waits for it (LavoriDopo). When
    // the process is killed first, the deletion stops where it is and the next publication into
    // the folder deletes the rest without a word (the staging folder holds no journal by then,
    // and keeps its mark until last).
    bool esegui();
    // From the GUI thread while esegui runs (the stop button): esegui returns within moments,
    // leaving the earlier site whole, or the new one once its pages have begun to go in place.
    // While the site is being built (its pages written, synced, their moves prepared) nothing has
    // been moved, and the run can no longer begin its moves: esegui returns at once, and the run
    // ends by itself on its own thread at its next step (a page, a card, the end of a sync or of a
    // build's commit; the kernel does not cut a sync short), its transaction finished or rolled
    // back, its staging folder deleted. Once the moves have begun they all go (renames: esegui
    // waits for them alone), and the run stops after them, leaving the new site and, in the staging
    // folder, the journal of its moves, which the next publication concludes (their sync is made
    // then). A stopped run shows no box; the program's end waits for it (LavoriDopo), and until it
    // ends a statement of the GUI thread waits for it with its events going (ScritturaAParte).
    void arresta();
    // Once the user no longer reads the run's boxes: a failure of the write of Schede ("Attenzione",
    // Schede then as it was) is told now when it is known, else when the write ends. It waits for
    // nothing. The destructor does it when nobody did.
    void concludi();

private:
    // The run as its thread sees it: shared with that thread, which may outlive this object.
    struct Corsa;
    struct Conclusione;

    // The folder held a site as the run began: only then can it have stayed as it was.
    bool sitoPrecedente_;
    Stato stato_;
    std::shared_ptr<Corsa> corsa_;
    // What is left of the run once its site is in place; given up once concludi has told it.
    std::shared_ptr<Conclusione> conclusione_;
};

// Waits until what every publication left to do once its site was in place is done (the replaced
// pages deleted, Schede written), and every stopped run has ended. The program's end waits for it
// so (LavoriDopo).
void AttendiPubblicazioniInCorso();
