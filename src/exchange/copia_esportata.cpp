#include "copia_esportata.h"

#include "platform/descrittore.h"
#include "platform/errori_sistema.h"

#include "shell/database.h"
#include "shell/db.h"
#include "shell/errore_sqlite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QElapsedTimer>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <optional>
#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString nomeConn = QLatin1String(NomeConnImportazione);

QString natio(const QString &percorso) { return QDir::toNativeSeparators(percorso); }

void chiudiConnessione()
{
    if (!QSqlDatabase::contains(nomeConn)) return;
    {
        QSqlDatabase c = QSqlDatabase::database(nomeConn, false);
        c.close();
    }
    QSqlDatabase::removeDatabase(nomeConn);
}

// Tables every event database has had since its first version; the others are probed.
const char *const tabelleNecessarie[] = {"Manifestazioni", "Raggruppamenti", "Equipaggi", "Prove",
                                         "Rilevamenti"};

QString testo(const QSqlQuery &q, int i) { return q.value(i).toString(); }

// Every key and reference the imports follow. Copies written by other programs may hold them as
// texts ("12") in columns without a type, where a text never equals the number it spells.
const char *const colonneChiave[][2] = {
    {"Manifestazioni", "IDMan"},  {"Raggruppamenti", "IDGru"},   {"Raggruppamenti", "IDMan_FK"},
    {"Squadre", "IDSqu"},         {"Squadre", "IDMan_FK"},       {"Equipaggi", "IDEqu"},
    {"Equipaggi", "IDMan_FK"},    {"Equipaggi", "IDGru_FK"},     {"Equipaggi", "IDSqu_FK"},
    {"Prove", "IDPro"},           {"Prove", "IDMan_FK"},         {"Prove", "ConA"},
    {"Rilevamenti", "IDPro_FK"},  {"Rilevamenti", "IDEqu_FK"},   {"Prezzi", "IDPre"},
    {"Prezzi", "IDMan_FK"},       {"Incassi", "IDPre_FK"},       {"Incassi", "IDEqu_FK"}};

const QString nonArchivio =
    QStringLiteral("Il File Selezionato Non \u00E8 un Archivio Esportato da Tarvo");

bool haColonnaIn(QSqlDatabase c, const char *tabella, const char *colonna)
{
    QSqlQuery info = db::esegui(
        QStringLiteral("PRAGMA table_info(\"%1\")").arg(QLatin1String(tabella)), {}, c);
    while (AvanzaCopia(info))
        if (info.value(1).toString().compare(QLatin1String(colonna), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The copy comes from elsewhere: SQLite's settings for files it cannot trust. No trigger or view
// of the copy ever runs, its schema cannot be written around SQLite, and a function named in it
// runs only when it is harmless.
sqlite3 *proteggi(QSqlDatabase c)
{
    const QVariant h = c.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        throw db::Errore(-1, QStringLiteral("Connessione non SQLite"));
    sqlite3 *maniglia = *static_cast<sqlite3 *const *>(h.constData());
    for (const auto &[opzione, valore] :
         {std::pair{SQLITE_DBCONFIG_DEFENSIVE, 1}, std::pair{SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0},
          std::pair{SQLITE_DBCONFIG_ENABLE_TRIGGER, 0}, std::pair{SQLITE_DBCONFIG_ENABLE_VIEW, 0}})
        if (sqlite3_db_config(maniglia, opzione, valore, static_cast<int *>(nullptr)) != SQLITE_OK)
            throw db::Errore(-1, QStringLiteral("Impostazione di protezione non disponibile"));
    return maniglia;
}

struct Scadenza {
    QElapsedTimer orologio;
    qint64 limite = 0;
    bool superata = false;
};

// SQLite asks every hundred steps of its machine: a non-zero answer interrupts the statement.
int oltreScadenza(void *dati)
{
    auto *s = static_cast<Scadenza *>(dati);
    if (s->orologio.elapsed() > s->limite) s->superata = true;
    return s->superata ? 1 : 0;
}

// Triggers and views go before anything touches the copy, so the copy the import reads holds none
// (they are already switched off on every connection to it: see proteggi).
void eliminaTriggerEViste(QSqlDatabase c)
{
    QStringList istruzioni;
    {
        QSqlQuery q = db::esegui(QStringLiteral("SELECT type, name FROM sqlite_master WHERE type "
                                                "IN ('trigger','view')"),
                                 {}, c);
        while (AvanzaCopia(q))
            istruzioni << QStringLiteral("DROP %1 IF EXISTS \"%2\"")
                              .arg(q.value(0).toString().toUpper(),
                                   q.value(1).toString().replace(QLatin1Char('"'), QLatin1String("\"\"")));
    }
    for (const QString &sql : istruzioni) db::esegui(sql, {}, c);
}

CopiaNonValida danneggiata(const QString &dettaglio)
{
    return CopiaNonValida(QStringLiteral("Il File Selezionato \u00E8 Danneggiato e Non Pu\u00F2 "
                                         "Essere Importato\r\n%1")
                              .arg(dettaglio));
}

// An index that no longer matches its table (a damaged stick, another program) would hand the
// import only the rows it lists: every index is rebuilt from its table, then the whole file is
// checked. The quick check leaves out only the comparison of each index with its table, which
// the rebuilding has just made true.
void ricostruisciEVerifica(QSqlDatabase c)
{
    db::esegui(QStringLiteral("REINDEX"), {}, c);
    QSqlQuery q = db::esegui(QStringLiteral("PRAGMA quick_check"), {}, c);
    const QString esito = AvanzaCopia(q) ? q.value(0).toString() : QString();
    if (esito != QLatin1String("ok")) throw danneggiata(esito);
}

// The working copy (never the user's file) gets its keys spelt as numbers wherever a text spells
// exactly a whole number; any other text, or Null, stays as it is and is reported by the imports.
void normalizzaChiavi(QSqlDatabase c)
{
    db::Transazione t(c);
    for (const auto &[tabella, colonna] : colonneChiave) {
        if (!haColonnaIn(c, tabella, colonna)) continue;
        // OR IGNORE: a text key whose number another row already holds stays a text.
        db::esegui(QStringLiteral("UPDATE OR IGNORE \"%1\" SET \"%2\"=CAST(trim(\"%2\") AS "
                                  "INTEGER) WHERE typeof(\"%2\")='text' AND "
                                  "length(trim(\"%2\")) BETWEEN 1 AND 9 AND "
                                  "trim(\"%2\") NOT GLOB '*[^0-9]*'")
                       .arg(QLatin1String(tabella), QLatin1String(colonna)),
                   {}, c);
    }
    t.commit();
}

// A key that two rows of a table hold (possible where the key column has no type) makes every
// reference to it ambiguous: a group's crews, a test's records or a crew's record would come
// twice or to the wrong row. Such a copy is refused, naming the table.
void rifiutaChiaviRipetute(QSqlDatabase c)
{
    for (const auto &[tabella, colonna] : colonneChiave) {
        const bool riferimento = QByteArray(colonna).endsWith("_FK") || qstrcmp(colonna, "ConA") == 0;
        if (riferimento || !haColonnaIn(c, tabella, colonna)) continue;
        QSet<qint32> viste;
        QSqlQuery q = db::esegui(QStringLiteral("SELECT \"%1\" FROM \"%2\"")
                                     .arg(QLatin1String(colonna), QLatin1String(tabella)),
                                 {}, c);
        while (AvanzaCopia(q)) {
            const std::optional<qint32> chiave = ChiaveCopia(q.value(0));
            if (!chiave) continue;
            if (viste.contains(*chiave))
                throw CopiaNonValida(nonArchivio +
                                     QStringLiteral("\r\nPi\u00F9 Righe con la Chiave %1 nella Tabella %2")
                                         .arg(*chiave)
                                         .arg(QLatin1String(tabella)));
            viste.insert(*chiave);
        }
    }
}

// Makes the working copy safe to read, within limite: see CopiaEsportata. It also leaves
// write-ahead logging, so reading it leaves no -wal or -shm file behind.
void preparaCopia(const QString &file, std::chrono::milliseconds limite)
{
    const QString nome = nomeConn + QStringLiteral("Preparazione");
    Scadenza scadenza;
    scadenza.limite = limite.count();
    std::optional<CopiaNonValida> rifiuto;
    std::optional<db::Errore> errore;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        c.setDatabaseName(file);
        try {
            if (!c.open()) throw db::ErroreSQLite(c.lastError());
            sqlite3 *maniglia = proteggi(c);
            scadenza.orologio.start();
            sqlite3_progress_handler(maniglia, 100, oltreScadenza, &scadenza);
            // The working copy is made again from the export at every import, and nothing else
            // reads it: a crash midway loses nothing, so its writes do not wait for the disk (on
            // a slow one each commit's syncs took seconds, and the copy ran past its limit).
            db::esegui(QStringLiteral("PRAGMA synchronous=OFF"), {}, c);
            eliminaTriggerEViste(c);
            db::esegui(QStringLiteral("PRAGMA journal_mode=DELETE"), {}, c);
            ricostruisciEVerifica(c);
            normalizzaChiavi(c);
            rifiutaChiaviRipetute(c);
        } catch (const CopiaNonValida &e) {
            rifiuto = e;
        } catch (const db::Errore &e) {
            errore = e;
        }
        c.close();
    }
    QSqlDatabase::removeDatabase(nome);
    if (scadenza.superata)
        throw CopiaNonValida(QStringLiteral("Il File Selezionato Richiede Troppo Tempo per Essere "
                                            "Preparato e Non Pu\u00F2 Essere Importato"));
    if (rifiuto) throw *rifiuto;
    if (errore && (errore->numero() & 0xff) == SQLITE_CORRUPT) throw danneggiata(errore->descrizione());
    if (errore)
        throw CopiaNonValida(QStringLiteral("Impossibile Preparare il File da Importare %1\r\n%2")
                                 .arg(natio(file), errore->descrizione()));
}

// Opens the working copy as ConnImportazione: false when it is no database. The first opening
// may write: a copy in write-ahead mode gets its log and index here, beside the working copy.
bool apri(const QString &file, bool soloLettura)
{
    QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nomeConn);
    c.setDatabaseName(file);
    // Once prepared, only ever read: nothing the import does can change the copy.
    c.setConnectOptions(soloLettura ? QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000")
                                    : QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!c.open()) return false;
    try {
        proteggi(c);
    } catch (const db::Errore &) {
        return false;
    }
    QSqlQuery q(c);
    // SQLite opens any file lazily; reading its schema tells a database from anything else.
    return q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
}

// SQLite's locks on a database file (unix): a reader holds a read lock on the shared range, which
// a writer must lock for writing before it changes the file; a writer that waits for the readers
// to go holds the pending byte, so no new reader comes in; one about to write holds the reserved
// byte for as long as its journal is its own.
constexpr off_t bytePendente = 0x40000000;
constexpr off_t byteRiservato = bytePendente + 1;
constexpr off_t primoCondiviso = bytePendente + 2;
constexpr off_t ampiezzaCondivisa = 510;

// The header of a log with no change in it: SQLite reads nothing from a shorter log.
constexpr qint64 testataRegistro = 32;

// The closing record of a journal that names a super-journal (a transaction across several
// databases): its name, length, checksum and this mark.
const unsigned char marcaJournal[] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};

// What lies beside the chosen file under a companion's name, where SQLite looks for it.
struct Compagno {
    bool esiste = false;
    bool regolare = false;
    qint64 dimensione = 0;
    char primo = 0;             // SQLite takes a journal whose first byte is zero as finished
    bool nominaAltroFile = false; // ends with the record naming a super-journal
};

// Read once per look at the chosen file, under its shared lock when the file system has locks.
struct StatoScelto {
    struct stat file {};
    QByteArray testata;       // the first 100 bytes: mode (WAL or rollback), change counter
    Compagno wal, journal;
    bool shm = false;
    bool riservato = false;   // another process holds the reserved byte: it is writing
};

enum class Giudizio { Copiabile, Registro, Giornale, SuperGiornale, InScrittura };

Compagno compagno(const QByteArray &percorso)
{
    Compagno c;
    struct stat s {};
    if (::stat(percorso.constData(), &s) != 0) return c;
    c.esiste = true;
    c.regolare = S_ISREG(s.st_mode);
    c.dimensione = s.st_size;
    if (!c.regolare) return c;
    const int fd = ::open(percorso.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return c;
    if (::pread(fd, &c.primo, 1, 0) != 1) c.primo = 0;
    unsigned char fine[8];
    c.nominaAltroFile = s.st_size >= 16 && ::pread(fd, fine, 8, s.st_size - 8) == 8
                        && std::memcmp(fine, marcaJournal, 8) == 0;
    ::close(fd);
    return c;
}

bool bloccoAltrui(int fd, off_t byte)
{
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = byte;
    l.l_len = 1;
    return ::fcntl(fd, F_GETLK, &l) == 0 && l.l_type != F_UNLCK;
}

StatoScelto osserva(int fd, const QByteArray &percorso)
{
    StatoScelto s;
    ::fstat(fd, &s.file);
    s.testata.resize(100);
    const ssize_t letti = ::pread(fd, s.testata.data(), 100, 0);
    s.testata.resize(letti > 0 ? letti : 0);
    s.wal = compagno(percorso + "-wal");
    s.journal = compagno(percorso + "-journal");
    struct stat shm {};
    s.shm = ::stat((percorso + "-shm").constData(), &shm) == 0;
    s.riservato = bloccoAltrui(fd, byteRiservato);
    return s;
}

// A log or journal is tied to its database by its name only: an older file's log, another
// database's journal or this file's own are alike. So the file is taken as it stands only when
// what lies beside it would change nothing SQLite reads: no log, or one holding no change; no
// journal, or one SQLite takes as finished, or one a living writer still holds (it has not
// touched the file: that needs the shared range this reader holds). A file in write-ahead mode
// with its shared index beside it is open in another program, which may move its log into the
// file at any moment.
Giudizio giudica(const StatoScelto &s)
{
    if (s.wal.esiste && (!s.wal.regolare || s.wal.dimensione > testataRegistro)) return Giudizio::Registro;
    const bool caldo = s.journal.esiste && (!s.journal.regolare || s.journal.primo != 0) && !s.riservato;
    if (caldo) return s.journal.nominaAltroFile ? Giudizio::SuperGiornale : Giudizio::Giornale;
    const bool modoWal = s.testata.size() > 19 && s.testata[18] == 2 && s.testata[19] == 2;
    if (modoWal && s.shm) return Giudizio::InScrittura;
    return Giudizio::Copiabile;
}

// The same file, unchanged: same inode, size, times and change counter.
bool stessoStato(const StatoScelto &a, const StatoScelto &b)
{
    const auto uguali = [](const timespec &x, const timespec &y) {
        return x.tv_sec == y.tv_sec && x.tv_nsec == y.tv_nsec;
    };
    return a.file.st_dev == b.file.st_dev && a.file.st_ino == b.file.st_ino
           && a.file.st_size == b.file.st_size && uguali(a.file.st_mtim, b.file.st_mtim)
           && uguali(a.file.st_ctim, b.file.st_ctim) && a.testata == b.testata;
}

// SQLite's shared lock, taken as SQLite takes it. False while a writer holds the file; a file
// system without locks answers with another error, and the copy then rests on its check that
// nothing changed.
bool bloccaCondiviso(int fd, bool &senzaBlocchi)
{
    const auto blocca = [fd](short tipo, off_t inizio, off_t n) {
        struct flock l {};
        l.l_type = tipo;
        l.l_whence = SEEK_SET;
        l.l_start = inizio;
        l.l_len = n;
        return ::fcntl(fd, F_SETLK, &l) == 0 ? 0 : errno;
    };
    int e = blocca(F_RDLCK, bytePendente, 1);
    if (e == 0) {
        e = blocca(F_RDLCK, primoCondiviso, ampiezzaCondivisa);
        blocca(F_UNLCK, bytePendente, 1);
    }
    senzaBlocchi = e != 0 && e != EAGAIN && e != EACCES && e != EINTR;
    return e == 0;
}

void sbloccaCondiviso(int fd)
{
    struct flock l {};
    l.l_type = F_UNLCK;
    l.l_whence = SEEK_SET;
    ::fcntl(fd, F_SETLK, &l);
}

CopiaNonValida nonLeggibile(const QString &file, int errore)
{
    return CopiaNonValida(QStringLiteral("Impossibile Leggere il File da Importare %1\r\n%2")
                              .arg(natio(file), CausaSistema(errore, OggettoSistema::File)));
}

// The whole file into a, read through fd; false when fewer or more bytes came than fstat said.
bool copiaDescrittore(int fd, qint64 attesi, const QString &da, const QString &a)
{
    const auto nonCopiabile = [&](int errore) {
        return CopiaNonValida(QStringLiteral("Impossibile Copiare il File da Importare in %1\r\n%2")
                                  .arg(natio(a), CausaSistema(errore)));
    };
    Descrittore destinazione(::open(QFile::encodeName(a).constData(),
                                    O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!destinazione) throw nonCopiabile(errno);
    QByteArray blocco(1 << 20, Qt::Uninitialized);
    qint64 copiati = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, blocco.data(), blocco.size(), copiati);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw nonLeggibile(da, errno);
        if (n == 0) break;
        if (const int e = ScriviInteramente(destinazione.fd(), blocco.constData(), size_t(n)))
            throw nonCopiabile(e);
        copiati += n;
    }
    if (const int e = destinazione.chiudi()) throw nonCopiabile(e);
    return copiati == attesi;
}

// How long the copy waits for another program's write to end: a write of an event's database
// lasts a moment, a program that keeps the file busy longer is told about.
constexpr int tentativi = 5;
constexpr std::chrono::milliseconds attesaBlocco{500};
constexpr std::chrono::milliseconds pausa{20};

// Copies the chosen file to a as it was at one moment: under SQLite's shared lock, so no
// writer that keeps SQLite's rules changes it meanwhile, and seen unchanged after, so neither does
// one that does not. No log or journal beside it is copied (see giudica), nothing is written
// beside it, and SQLite never opens it.
void copiaComeEra(const QString &scelto, const QString &a)
{
    // Beside the file a link leads to, where SQLite looks for a log or journal.
    const QString reale = QFileInfo(scelto).canonicalFilePath();
    if (reale.isEmpty()) throw nonLeggibile(scelto, ENOENT);
    const QByteArray percorso = QFile::encodeName(reale);
    const Descrittore d(::open(percorso.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!d) throw nonLeggibile(scelto, errno);
    struct stat s {};
    if (::fstat(d.fd(), &s) != 0) throw nonLeggibile(scelto, errno);
    if (!S_ISREG(s.st_mode)) throw CopiaNonValida(nonArchivio);

    Giudizio ultimo = Giudizio::InScrittura;
    QString compagnoVisto;
    for (int tentativo = 0; tentativo < tentativi; ++tentativo) {
        if (tentativo > 0) std::this_thread::sleep_for(pausa);
        QElapsedTimer attesa;
        attesa.start();
        bool senzaBlocchi = false, bloccato = false;
        while (!(bloccato = bloccaCondiviso(d.fd(), senzaBlocchi)) && !senzaBlocchi
               && attesa.elapsed() < attesaBlocco.count())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (!bloccato && !senzaBlocchi) {
            ultimo = Giudizio::InScrittura;
            continue;
        }
        const StatoScelto prima = osserva(d.fd(), percorso);
        ultimo = giudica(prima);
        if (ultimo == Giudizio::Copiabile) {
            const bool intera = copiaDescrittore(d.fd(), prima.file.st_size, scelto, a);
            const StatoScelto dopo = osserva(d.fd(), percorso);
            struct stat ora {};
            const bool alSuoPosto = ::stat(percorso.constData(), &ora) == 0 && ora.st_dev == prima.file.st_dev
                                    && ora.st_ino == prima.file.st_ino;
            ultimo = giudica(dopo);
            if (ultimo == Giudizio::Copiabile && !(intera && alSuoPosto && stessoStato(prima, dopo)))
                ultimo = Giudizio::InScrittura;
        }
        sbloccaCondiviso(d.fd());
        if (ultimo == Giudizio::Copiabile) return;
        if (ultimo == Giudizio::Registro) compagnoVisto = QFileInfo(reale).fileName() + QStringLiteral("-wal");
        if (ultimo == Giudizio::Giornale) compagnoVisto = QFileInfo(reale).fileName() + QStringLiteral("-journal");
        // A log or journal left beside the file does not go away in a few milliseconds.
        if (ultimo != Giudizio::InScrittura) break;
    }
    QFile::remove(a);
    switch (ultimo) {
    case Giudizio::SuperGiornale:
        throw CopiaNonValida(QStringLiteral("Il File Selezionato \u00E8 Rimasto a Met\u00E0 di una "
                                            "Scrittura su Pi\u00F9 Archivi e Non Pu\u00F2 Essere "
                                            "Importato"));
    case Giudizio::Registro:
    case Giudizio::Giornale:
        throw CopiaNonValida(QStringLiteral("Il File Selezionato Ha Accanto il File %1, Lasciato da "
                                            "una Scrittura Non Conclusa che Pu\u00F2 Essere di un "
                                            "Altro Archivio, e Non Pu\u00F2 Essere Importato\r\n"
                                            "Esportarlo di Nuovo, Oppure Aprirlo e Chiuderlo con il "
                                            "Programma che lo Ha Scritto")
                                 .arg(compagnoVisto));
    default:
        throw CopiaNonValida(QStringLiteral("Il File Selezionato \u00E8 in Scrittura da Parte di un "
                                            "Altro Programma e Non Pu\u00F2 Essere Importato\r\n"
                                            "Riprovare Quando l'Altro Programma lo Ha Chiuso"));
    }
}

} // namespace

QString FileCopiaLavoro() { return QDir(PercorsoDati).filePath(QLatin1String(NomeCopiaLavoro)); }

bool EliminaCopiaLavoro()
{
    // A journal or log left beside it would be applied to the next working copy of that name.
    const QString file = FileCopiaLavoro();
    bool eliminata = true;
    for (const QString &f : {file + QStringLiteral("-wal"), file + QStringLiteral("-shm"),
                             file + QStringLiteral("-journal"), file})
        if (QFileInfo::exists(f) && !QFile::remove(f)) eliminata = false;
    return eliminata;
}

std::optional<qint32> ChiaveCopia(const QVariant &valore)
{
    if (valore.isNull()) return std::nullopt;
    bool ok = false;
    const qint32 n = valore.toString().trimmed().toInt(&ok);
    return ok ? std::optional<qint32>(n) : std::nullopt;
}

CopiaNonValida::CopiaNonValida(const QString &testo)
    : std::runtime_error(testo.toStdString()), testo_(testo)
{
}

bool AvanzaCopia(QSqlQuery &query)
{
    if (query.next()) return true;
    const QSqlError e = query.lastError();
    if (e.isValid()) throw db::ErroreSQLite(e, query.lastQuery());
    return false;
}

CopiaEsportata::CopiaEsportata(const QString &fileImportazione, std::chrono::milliseconds limite)
{
    // A connection left by an earlier window would hold the file being replaced.
    chiudiConnessione();
    const QString lavoro = FileCopiaLavoro();
    if (!EliminaCopiaLavoro())
        throw CopiaNonValida(QStringLiteral("Impossibile Eliminare il File %1").arg(natio(lavoro)));
    copiaComeEra(fileImportazione, lavoro);

    if (!apri(lavoro, false)) {
        chiudiConnessione();
        throw CopiaNonValida(nonArchivio);
    }
    chiudiConnessione();
    preparaCopia(lavoro, limite);
    if (!apri(lavoro, true)) {
        chiudiConnessione();
        throw CopiaNonValida(nonArchivio);
    }
    aperta_ = true;
    for (const char *tabella : tabelleNecessarie)
        if (!haTabella(QLatin1String(tabella))) {
            chiudi();
            throw CopiaNonValida(QStringLiteral("Il File Selezionato Non \u00E8 un Archivio "
                                                "Esportato da Tarvo\r\nManca la Tabella %1")
                                     .arg(QLatin1String(tabella)));
        }
}

CopiaEsportata::~CopiaEsportata() { chiudi(); }

void CopiaEsportata::chiudi()
{
    if (!aperta_) return;
    aperta_ = false;
    chiudiConnessione();
}

void CopiaEsportata::riapri()
{
    chiudi();
    if (!apri(FileCopiaLavoro(), true)) {
        chiudiConnessione();
        throw CopiaNonValida(nonArchivio);
    }
    aperta_ = true;
}

bool CopiaEsportata::aperta() const { return aperta_; }

QSqlDatabase CopiaEsportata::conn() const { return QSqlDatabase::database(nomeConn, false); }

QStringList CopiaEsportata::colonne(const QString &tabella) const
{
    QStringList nomi;
    QSqlQuery q(conn());
    // table_info takes no bound value; the name is quoted and comes from our own code.
    if (q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(tabella)))
        while (AvanzaCopia(q)) nomi << q.value(1).toString();
    return nomi;
}

bool CopiaEsportata::haTabella(const QString &tabella) const
{
    return db::valore(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND "
                                     "name=? COLLATE NOCASE"),
                      {tabella}, conn())
               .toInt() > 0;
}

bool CopiaEsportata::haColonna(const QString &tabella, const QString &colonna) const
{
    return colonne(tabella).contains(colonna, Qt::CaseInsensitive);
}

void CopiaEsportata::richiediColonna(const QString &tabella, const QString &colonna) const
{
    if (!haColonna(tabella, colonna))
        throw CopiaNonValida(QStringLiteral("Il File Selezionato Non \u00E8 un Archivio Esportato "
                                            "da Tarvo\r\nManca il Campo %1 della Tabella %2")
                                 .arg(colonna, tabella));
}

QString CopiaEsportata::ordineAggiunta(const QString &tabella) const
{
    if (db::valore(QStringLiteral("SELECT wr FROM pragma_table_list WHERE schema='main' AND name=? "
                                  "COLLATE NOCASE"),
                   {tabella}, conn())
            .toInt()
        == 0)
        return QStringLiteral("rowid");
    QMap<int, QString> chiave;
    QSqlQuery q = db::esegui(QStringLiteral("SELECT pk, name FROM pragma_table_info(?) WHERE pk>0"),
                             {tabella}, conn());
    while (AvanzaCopia(q))
        chiave.insert(q.value(0).toInt(),
                      QLatin1Char('"') + q.value(1).toString().replace(QLatin1Char('"'), QLatin1String("\"\""))
                          + QLatin1Char('"'));
    return QStringList(chiave.values()).join(QLatin1Char(','));
}

QList<ManifestazioneEsportata> CopiaEsportata::manifestazioni() const
{
    QList<ManifestazioneEsportata> elenco;
    QSqlQuery q = db::esegui(QStringLiteral("SELECT IDMan, Nom, DaDat, ADat FROM Manifestazioni "
                                            "ORDER BY IDMan DESC"),
                             {}, conn());
    while (AvanzaCopia(q)) {
        QString date;
        if (!q.value(2).isNull()) date = testo(q, 2);
        if (!q.value(3).isNull()) {
            if (!date.isEmpty()) date += QStringLiteral(" - ");
            date += testo(q, 3);
        }
        elenco.append({ChiaveCopia(q.value(0)).value_or(0), testo(q, 1), date});
    }
    return elenco;
}

QList<ProvaEsportata> CopiaEsportata::prove(qint32 idMan) const
{
    QList<ProvaEsportata> elenco;
    QSqlQuery q = db::esegui(QStringLiteral("SELECT IDPro, Nom, Tip, Dat, Tem, ifnull(ConA,0) FROM "
                                            "Prove WHERE IDMan_FK=? ORDER BY IDPro"),
                             {idMan}, conn());
    while (AvanzaCopia(q))
        elenco.append({ChiaveCopia(q.value(0)).value_or(0), testo(q, 1), testo(q, 2), testo(q, 3), testo(q, 4),
                       q.value(5).toInt() != 0});
    return elenco;
}
