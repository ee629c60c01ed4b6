#pragma once
// Moves of files into place that no interruption leaves half done: a crash, a kill or a power
// cut at any instant leaves either every move made or none.
//
// The moves run from a working folder made directly in the target folder, so that each is a
// rename on the same disk. The working folder is locked from its creation until it is removed.
// Before the first move the whole list is written there as a journal and synced with everything
// it names, and beside it the journal of their undo, which a rename puts in its place when the
// moves must be taken back: an undo then needs no room, and a full disk leaves the folder whole
// old or whole new, never half. A process that dies in the middle leaves the journal behind, and
// RipristinaCartelleLavoro, run by whoever starts next, puts the moved files back (or, when every
// move had been made, only drops the journal). A target that already holds a file keeps it first
// under a reserve name in the working folder (a second link to the same file, as the rename
// replaces the name and never the file), and the new file replaces it in one rename: a target is
// never missing.
//
// The journal names files only by plain names below the target folder (those in the working
// folder through its name), never by a path of the disk: a folder seen under another path after the interruption is
// recovered just the same, and a journal that somebody else put there reaches nothing outside
// the target folder. Every step works on open folders and follows no link.
//
// Authority is in the program's own records, not in the folder: a working folder and its journal
// are believed only when they carry a sum keyed with this installation's secret
// (chiave_installazione.h: in the user's settings, never in a folder a site or a program is copied
// with; read once per job), and a journal only for
// the moves its kind of job makes. A folder or a file that somebody else made under a working
// folder's name is left as it is, and the user is told.
//
// A working folder is therefore never at once unmarked and holding anything but its mark being
// written: the mark is written (under a name of its own, then renamed) before anything goes in,
// and is deleted last, once everything else is. Wherever a process dies while making or deleting
// one, the next recovery finishes the deletion without a word.
//
// Whether a move has been made is read from the disk: its source is gone. Sources therefore must
// exist when the moves start and never come back once moved; the working folder is the place
// for them.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// One kind of job: the prefix of its working folders and the names it writes below its target
// folder (their parts). A move runs between such a name and its working folder, never elsewhere.
struct TipoLavoro {
    const char *prefisso;
    bool (*nomeScritto)(const QStringList &parti);
};


// What the target folder holds right after moves that failed: every file as it was before them,
// every move made (their undo could not begin), or some of each (or what could not be looked up).
enum class ContenutoCartella { Precedente, Nuovo, Misto };

struct ErroreSpostamento {
    int numero = 0;       // the system's error number, 0 when there is none
    QString motivo;       // the system's reason
    QString percorso;     // the file the failing step was about
    bool salvataggio = false;    // the reserve copy of a target could not be made
    // false when the undo is not sure on the disk (a moved file could not be put back, or what was
    // put back could not be synced, or the journal not deleted): the journal stays
    bool ripristinato = true;
    ContenutoCartella contenuto = ContenutoCartella::Precedente;
};

// Asked by a job between the syncs that come before its first move, and once its moves are made:
// true stops it there. A sync under way is never cut short: the stop is taken when it returns.
using Arresto = std::function<bool()>;

// Thrown where an Arresto said stop. Before the first move nothing was moved, and what was made for
// the moves goes with the working folder. Once the moves are made they stand, not yet synced, and
// their journal (on the disk since before the first of them) stays in the working folder, which is
// kept: the next recovery syncs them and drops it, as for a process that died there.
struct LavoroArrestato {
    // The moves were all made: what stands is the new whole.
    bool spostati = false;
};

// A new working folder directly in a target folder, locked from its creation on: a recovery
// meanwhile leaves it alone. It is removed when this object ends, unless kept.
class CartellaLavoro {
public:
    // cartella: the target folder; the working folder's name starts with the kind's prefix.
    // Throws ErroreSpostamento when it cannot be made, LavoroArrestato when arresto stops it
    // between the syncs of its mark (nothing is left of it then).
    CartellaLavoro(const QString &cartella, const TipoLavoro &tipo, const Arresto &arresto = {});
    ~CartellaLavoro();
    CartellaLavoro(const CartellaLavoro &) = delete;
    CartellaLavoro &operator=(const CartellaLavoro &) = delete;

    QString percorso() const { return percorso_; }
    // Its name in the target folder, the first part of the names of its files.
    QString nome() const { return nome_; }
    // It stays, with its journal, for the recovery of the next start.
    void mantieni() { mantieni_ = true; }
    // For the user, once per run, when the installation's key could not be saved: what this
    // job leaves half done can be repaired in this run only. Empty otherwise.
    QString avviso() const { return avviso_; }

private:
    friend class SpostamentiSicuri;
    int destinazione_ = -1, lavoro_ = -1;
    TipoLavoro tipo_;
    QByteArray chiave_;
    QString cartella_, nome_, percorso_, avviso_;
    bool mantieni_ = false;
};

// Names below the target folder, their parts joined by '/': each part a plain name.
struct Spostamento {
    QString da, a, riserva;
    QString identita; // of the file da names as the moves begin, filled by esegui
};

class SpostamentiSicuri {
public:
    explicit SpostamentiSicuri(CartellaLavoro &lavoro);
    ~SpostamentiSicuri();
    SpostamentiSicuri(const SpostamentiSicuri &) = delete;
    SpostamentiSicuri &operator=(const SpostamentiSicuri &) = delete;

    // da will replace a; an existing file a is kept as riserva (in the working folder) until
    // the moves are confirmed. Without riserva, a must not exist. One of da and a lies in the
    // working folder, the other is a name the job writes; riserva lies in the working folder.
    // Throws ErroreSpostamento (EINVAL) for any other move.
    void aggiungi(const QString &da, const QString &a, const QString &riserva = {});
    // Keeps the targets' files, writes the journal and its undo, syncs them with the new files,
    // then moves in the order given. On a failure the moves already made are undone and
    // ErroreSpostamento is thrown. arresto is asked between its syncs: a stop before the first move
    // throws LavoroArrestato with nothing moved and no journal left. inizio, when given, is asked
    // in arresto's place right before the first move, once every sync is made: false stops there
    // the same way, true commits the job to its moves (a job that another thread may stop settles
    // there, once, whether its moves are made or never will be).
    void esegui(const Arresto &arresto = {}, const std::function<bool()> &inizio = {});
    // The moves stand: they are synced and the journal is deleted. The reserve copies stay in
    // the working folder for the caller; a working folder kept (or left by a process that died)
    // from here on holds nothing to put back, and the next recovery deletes it. arresto is asked
    // before the sync and after it: a stop throws LavoroArrestato, the moves made and the working
    // folder kept with their journal for the next recovery. When the sync or the journal's deletion
    // fails, the moves are taken back only once annullo (when given) says so: false leaves them
    // standing for that recovery as a stop does (whoever stopped the job may have been told that
    // they stand).
    void conferma(const Arresto &arresto = {}, const std::function<bool()> &annullo = {});

private:
    // The moves made are undone after errore: how it went is recorded in it.
    void annulla(ErroreSpostamento &errore);

    CartellaLavoro &lavoro_;
    bool eseguiti_ = false;
    std::vector<Spostamento> voci_;
};

// Every working folder of the kind directly in cartella that this installation made is recovered
// as above and then deleted, with what is left in it. An entry of that name that is not a folder
// is none of ours and stays, unread. False (motivo names the folder, why, and what the user can
// do) when one could not be recovered, or is not this installation's: it stays as it is.
bool RipristinaCartelleLavoro(const QString &cartella, const TipoLavoro &tipo,
                              QString *motivo = nullptr);

// For the tests that stop the program in the middle: called before every rename and deletion
// that these moves make (the journal's included). With ogniPasso, before every other step on the
// disk too: the creation, write and rename of a working folder's mark and of the journal, and each
// deletion of a working folder's clean-up. A non-zero result makes that step fail with that error
// number, as a failing disk would.
using PuntoInterruzione = int (*)();
void ImpostaPuntoInterruzione(PuntoInterruzione punto, bool ogniPasso = false);
// The same point for the other writers that put a file in place (the daily copy and the record
// of the copies): called before each of their steps, it counts only with ogniPasso. 0, or the
// error number the step then fails with.
int FermataSulDisco();

// For the tests: the order in which a folder's names are read, as a disk may list them (the
// system's own, or sorted either way).
enum class OrdineElenchi { Sistema, Crescente, Decrescente };
void ImpostaOrdineElenchi(OrdineElenchi ordine);

// For the tests of a disk that refuses a second link to a file: every link fails with this
// error number (0: links are made).
void ImpostaRifiutoCollegamenti(int numero);
