#pragma once
// The check of a database file's inside. A file put back over a crashed one while the crashed
// one's journal was beside it, or a disk fault, leaves a file that opens and reads without a word
// but holds two days mixed; only a check shows it.

#include <QSqlDatabase>
#include <QString>
#include <functional>

class QSqlError;

// How far a long job has got, 0 to 1.
using AvanzamentoLavoro = std::function<void(double frazione)>;
// Long work on the database file (its check, the daily copy). The program runs it on a thread of
// its own under a window that says testo and shows how far it has got; without windows (tests,
// tools) it runs in place. The work must touch no connection of the calling thread.
using LavoroLungo = std::function<void(const AvanzamentoLavoro &)>;
using EsecutoreLavori = std::function<void(const QString &testo, const LavoroLungo &)>;
void EseguiSulPosto(const QString &testo, const LavoroLungo &lavoro);

// Rapida: every page and record (quick_check); Completa also compares every index with its table
// (integrity_check), which is what finds a journal played into the wrong file, at about four
// times the cost.
enum class TipoVerifica { Rapida, Completa };

// The words that tell a file that could not be read, wherever it is told (the start, the main
// window, the exit).
inline constexpr const char *ArchivioNonLetto = "Impossibile Leggere l'Archivio";

struct EsitoVerifica {
    // Empty when the file is sound, else what SQLite found (a few lines, its own words) or, when
    // the file could not be read, the read's failure.
    QString testo;
    // The check could not read the file (a stick pulled out, a share gone, a bad sector): it says
    // nothing of what the file holds, which is then neither sound nor known to be damaged.
    bool letturaFallita = false;
    // A journal beside the file (the rest of a write the disk refused to finish) could not be
    // played back: the file alone is not what was saved, and says nothing of damage. testo: the
    // disk's cause. The journal stays, and the first opening that can write plays it back.
    bool scritturaInSospeso = false;
};

// The check of the file on that connection. avanzamento (when given) follows it, called from
// this thread and from one of its own.
EsitoVerifica VerificaArchivio(QSqlDatabase conn, TipoVerifica tipo = TipoVerifica::Completa,
                               const AvanzamentoLavoro &avanzamento = {});
// The one opening of a closed event's file for a check, at the start and at the exit: a connection
// of this thread that may write (never creating the file), whose first read plays back a journal
// left beside the file by a write the disk refused to finish, as any later opening would; then
// verifica runs on it. A journal that cannot be played back (the disk still refuses a write or a
// sync, the file or its folder cannot be written) is a write left pending, never a check's finding
// nor a read that failed; a first read the disk refuses is a read that failed.
EsitoVerifica ApriPerVerifica(const QString &file, const std::function<EsitoVerifica(QSqlDatabase)> &verifica);
// The check of a closed file, on that opening.
EsitoVerifica VerificaFileArchivio(const QString &file, TipoVerifica tipo = TipoVerifica::Completa,
                                   const AvanzamentoLavoro &avanzamento = {});
// The words of a write left pending, wherever one is told (the start, the exit).
QString TestoScritturaInSospeso();
// What the user must know of the journal of a write left pending: where it is and that it must stay.
QString GiornaleDaNonToccare(const QString &file);
// The check's answer for a failure met before the check could run (errore: on conn, or on the
// opening of file when conn is not open): a read's failure when the disk failed; else nothing,
// and the caller tells why.
EsitoVerifica LetturaNonRiuscita(const QSqlError &errore, const QString &file,
                                 const QSqlDatabase &conn = QSqlDatabase());
// What the check found in a file it could read, for the user: an Italian sentence, SQLite's
// words in brackets.
QString DescrizioneDanno(const QString &danno);
