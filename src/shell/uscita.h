#pragma once
// The housekeeping of a normal exit: one copy of the database file per day in Backup of the data
// folder, and the hand-over of a new updater that the last update left in the folder update of
// the program folder. Every file is written under a temporary name and renamed over the old one, so a
// failing step never leaves a day without its copy or the folder without an updater.

#include "platform/spostamenti.h"
#include "shell/avvio.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// Writes the bytes of da into a (created, or emptied when it exists; never through a link) and
// syncs them. On failure errore (when given) says why in words for the user, a full disk or a
// folder that cannot be written named as such, the system's reason after it.
bool CopiaFile(const QString &da, const QString &a, QString *errore = nullptr,
               const AvanzamentoLavoro &avanzamento = {});
// Copies da to a through a temporary file beside a, renamed over a once complete. On failure a
// is as it was, errore (when given) says why and the result is false. primaDelPosto (when given)
// runs once the copy is whole and synced under its temporary name, just before the rename; when
// it says false, with why in motivo, the copy does not go in place.
bool CopiaSicura(const QString &da, const QString &a, QString *errore = nullptr,
                 const AvanzamentoLavoro &avanzamento = {},
                 const std::function<bool(const QString &temporaneo, QString *motivo)> &primaDelPosto = {});

// "tarvodb-DD-MM-YYYY.mdb" for that day; from the second on, the copies kept beside it
// ("tarvodb-DD-MM-YYYY-2.mdb", ...), up to MassimoCopieDelGiorno.
QString NomeCopiaGiornaliera(const QDate &giorno, int numero = 1);
inline constexpr int MassimoCopieDelGiorno = 999;
// The day and number of a name that NomeCopiaGiornaliera writes; nullopt for every other name
// (a copy kept as damaged, "-0", "-1", "-02", a number past the last one, another case, a day
// that does not exist), so that a name is read back only as exactly what the exit wrote.
struct NomeCopia {
    QDate giorno;
    int numero = 1;
};
std::optional<NomeCopia> LeggiNomeCopia(const QString &nome);
// "tarvodb-DD-MM-YYYY-danneggiato.mdb": the day's copy of a file that failed its check.
QString NomeCopiaDanneggiata(const QDate &giorno);
// Backup in the data folder.
QString CartellaCopie();
// What tells one state of a copy from another under the same name: its size and the time of its
// last write, which a move of the folder keeps (mv to another disk, cp -a), and its file number,
// which tells apart two states written within one tick of the clock on the same disk.
struct IdentitaCopia {
    qint64 byte = 0;
    qint64 scritturaNs = 0;
    quint64 inode = 0;
};
// The entries of Backup under a daily copy's name, in the order of their names: by day, then by
// number. Only that day's when giorno is given. A link, a folder or anything else that is not a
// plain file holds its name (file false) but is no copy to go back to, and is never written
// through.
struct VoceCopia {
    QString percorso;
    NomeCopia nome;
    bool file = false;
    IdentitaCopia identita; // of a plain file
};
// A Backup that cannot be listed is no empty one: errore (when given) gets the system's number, 0
// when it could be listed or does not exist.
std::vector<VoceCopia> CopieGiornaliere(const QDate &giorno = QDate(), int *errore = nullptr);
// Words for a Backup that could not be listed (errore: the system's number).
QString CartellaCopieNonLetta(int errore);
// Copies are named by the day the computer's clock says: with the clock set wrong (a day ahead,
// or back to 2010 after a flat battery) the latest day in a name says nothing of the latest data.
// So each exit records in this file of Backup every plain copy it finds there, in the order of
// the data they hold, and then the copy it is about to put in place, before that copy takes its
// name. One line each, oldest first: "tarvodb-DD-MM-YYYY.mdb <bytes> <time of the last write, ns>
// <file number>\n". The record is read like any file a hand or a crash may have touched: anything
// else (a line of another form, a name the exit does not write, a link, a file of more than a few
// MB) is no record at all.
QString FileUltimaCopia();
// The plain copies of Backup under the names the exit writes, in the order of the data they hold,
// oldest first: those the record knows in its order, each in the state it recorded; after them
// every copy it does not know (written after it by an exit that wrote no record: an earlier
// version's, or one whose record could not be written, which goes in place only where it is read
// as the latest), in the order of their names, each only when it begins as a database does. A
// state the record names that the folder does not hold (an exit stopped before its copy took its
// place, a copy deleted by hand) is passed over. Without a record, the order of the names.
std::vector<VoceCopia> CopieInOrdineDeiDati(int *errore = nullptr);
// The last of CopieInOrdineDeiDati: the copy to go back to. Empty when there is none, or when
// Backup could not be listed (errore, as for CopieGiornaliere).
QString UltimaCopiaGiornaliera(int *errore = nullptr);
// The copy of a damaged file with the latest day in its name; empty when Backup holds none.
QString UltimaCopiaDanneggiata();

// The updater's program file: "TarvoUpdater" ("TarvoUpdater.exe" on Windows).
QString NomeFileAggiornatore();
// The name a replaced file is kept under: its last character turned into "_"
// ("TarvoUpdater.exe" -> "TarvoUpdater.ex_").
QString NomeFileSostituito(const QString &nome);

// The working folders of an update's installation, in the program folder; each holds the
// journal of the files going into place.
inline constexpr const char *PrefissoLavoroAggiornamento = ".aggiornamento-";
// An update writes plain visible files directly in the program folder, never the updater itself
// nor the folder update.
bool NomeDellAggiornamento(const QStringList &parti);
inline constexpr TipoLavoro LavoroAggiornamento{PrefissoLavoroAggiornamento, &NomeDellAggiornamento};
// An installation stopped while its files went into place (the updater killed, a power cut) is
// finished or undone, so that the program folder holds one version whole; run at every start
// of the program and of the updater. Empty when all is in order, else a text for the user.
QString RipristinaAggiornamentoInterrotto(const QString &cartellaProgramma);

// What a database file holds that a copy must not lose: the rows of each table of events, groups,
// teams, tests, crews, timing records, prices and fees, and the timing records that hold a time
// (a time typed or downloaded changes a record, not the count). Work tables are left out: each
// run refills them. nullopt when the file cannot be read. avanzamento (when given) follows the
// reading of the timing records, which is nearly all of its time.
using ContenutoArchivio = QMap<QString, qint64>;
std::optional<ContenutoArchivio> LeggiContenuto(const QString &file,
                                                const AvanzamentoLavoro &avanzamento = {});
// Where copia holds more than file, one line each for the user; a copy that cannot be read holds
// what it holds, and is never judged smaller.
QStringList DatiAssenti(const std::optional<ContenutoArchivio> &copia, const ContenutoArchivio &file);

// Each returns what went wrong as texts for the user, empty when all went well; a failing step
// does not stop the others.
// The database file (its connections closed) copied to Backup under today's name, once it has
// passed its check. A file that fails it leaves today's copies as they were and is copied under
// the damaged name. Only today's last copy may be replaced, and only when the file holds all it
// holds: when it holds what the file does not (DatiAssenti), or the file was created in this run,
// it stays, the file goes after it under the next number, and a text says so. Earlier copies of
// the day are never touched.
QStringList CopiaGiornaliera(const SessioneArchivio &sessione = {},
                             const AvanzamentoLavoro &avanzamento = {});
// A new updater in update replaces the program folder's one, which is kept under its replaced
// name; then update is emptied of files. When the new updater could not be put in place, update
// keeps it for the next exit.
QStringList ConsegnaAggiornatore();
inline constexpr const char *TestoConclusionePubblicazione = "Conclusione della Pubblicazione: ";
inline constexpr const char *TestoEliminazionePagine = "Eliminazione delle Pagine Sostituite in Corso...";
// Closes the database, then does both of the above, the copy through esecutore. Our writes in
// other threads and then the work jobs left for after their windows (LavoriDopo) are waited for
// first, through esecutore too, each under TestoConclusionePubblicazione and its own words (the
// write's, with its rows counted; the deletion's): the exit's window is up before anything waits.
QStringList LavoriDiUscita(const SessioneArchivio &sessione = {},
                           const EsecutoreLavori &esecutore = EseguiSulPosto);
