#include "shell/uscita.h"

#include "platform/descrittore.h"
#include "platform/errori_sistema.h"
#include "platform/lavori_in_corso.h"
#include "platform/orologio.h"
#include "platform/spostamenti.h"
#include "shell/database.h"
#include "shell/verifica_archivio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>
#include <thread>

#ifndef Q_OS_WIN
#include <dirent.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

std::filesystem::path percorsoNativo(const QString &p)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(p.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(p).toStdString());
#endif
}

QString righe(const QString &titolo, const QString &file, const QString &motivo)
{
    return titolo + QLatin1Char('\n') + QDir::toNativeSeparators(file)
           + (motivo.isEmpty() ? QString() : QLatin1Char('\n') + motivo);
}



QStringList svuotaCartella(const QString &cartella)
{
    QStringList errori;
    const QFileInfoList file =
        QDir(cartella).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &f : file) {
        if (::unlink(QFile::encodeName(f.filePath()).constData()) != 0)
            errori << righe(QStringLiteral("Impossibile Eliminare il File:"), f.filePath(),
                            CausaSistema(errno, OggettoSistema::File));
    }
    return errori;
}

} // namespace

bool NomeDellAggiornamento(const QStringList &parti)
{
    return parti.size() == 1 && !parti.first().startsWith(QLatin1Char('.'))
           && parti.first() != NomeFileAggiornatore()
           && parti.first() != QLatin1String("update");
}

QString RipristinaAggiornamentoInterrotto(const QString &cartellaProgramma)
{
    QString motivo;
    if (RipristinaCartelleLavoro(cartellaProgramma, LavoroAggiornamento, &motivo))
        return QString();
    return righe(QStringLiteral("Aggiornamento Interrotto: Impossibile Ripristinare i File in:"),
                 cartellaProgramma, motivo);
}

#ifndef Q_OS_WIN
// A byte copy that keeps the system's error number: Qt's own copy turns a full disk into
// "Unknown error". The copy is synced, so a full disk that the file system reports only at the
// flush is caught here and not after the rename.
bool CopiaFile(const QString &da, const QString &a, QString *errore, const AvanzamentoLavoro &avanzamento)
{
    auto fallito = [&](const QString &motivo) {
        if (errore) *errore = motivo;
        return false;
    };
    const Descrittore ingresso(::open(QFile::encodeName(da).constData(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (!ingresso || ::fstat(ingresso.fd(), &info) != 0)
        return fallito(QStringLiteral("Impossibile Leggere il File da Copiare: ")
                       + CausaSistema(errno, OggettoSistema::File));
    Descrittore uscita(::open(QFile::encodeName(a).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!uscita) return fallito(CausaSistema(errno));
    char blocco[65536];
    qint64 copiati = 0;
    for (;;) {
        const ssize_t letti = ::read(ingresso.fd(), blocco, sizeof blocco);
        if (letti < 0 && errno == EINTR) continue;
        if (letti < 0)
            return fallito(QStringLiteral("Impossibile Leggere il File da Copiare: ")
                           + CausaSistema(errno, OggettoSistema::File));
        if (letti == 0) break;
        if (const int e = ScriviInteramente(uscita.fd(), blocco, size_t(letti)))
            return fallito(CausaSistema(e));
        copiati += letti;
        if (avanzamento && info.st_size > 0) avanzamento(std::min(1.0, double(copiati) / double(info.st_size)));
    }
    // The copy keeps the permissions of its source (an updater stays executable).
    if (::fchmod(uscita.fd(), info.st_mode & 07777) != 0 || ::fsync(uscita.fd()) != 0)
        return fallito(CausaSistema(errno));
    if (const int e = uscita.chiudi()) return fallito(CausaSistema(e));
    return true;
}
#else
bool CopiaFile(const QString &da, const QString &a, QString *errore, const AvanzamentoLavoro &)
{
    QFile::remove(a);
    QFile sorgente(da);
    if (sorgente.copy(a)) return true;
    if (errore) *errore = CausaSistema(EIO, OggettoSistema::File);
    return false;
}
#endif

bool CopiaSicura(const QString &da, const QString &a, QString *errore, const AvanzamentoLavoro &avanzamento,
                 const std::function<bool(const QString &temporaneo, QString *motivo)> &primaDelPosto)
{
    const QString temporaneo = a + QStringLiteral(".tmp");
    auto fallito = [&](const QString &perche) {
        QFile::remove(temporaneo);
        if (errore) *errore = perche;
        return false;
    };
    // A temporary file left by an exit that was cut short.
    if (::unlink(QFile::encodeName(temporaneo).constData()) != 0 && errno != ENOENT) {
        const int e = errno;
        return fallito(QStringLiteral("Impossibile Eliminare il File Temporaneo %1: %2")
                           .arg(QDir::toNativeSeparators(temporaneo), CausaSistema(e, OggettoSistema::File)));
    }
    QString motivo;
    if (!CopiaFile(da, temporaneo, &motivo, avanzamento)) return fallito(motivo);
    if (primaDelPosto && !primaDelPosto(temporaneo, &motivo)) return fallito(motivo);
    std::error_code ec;
    if (const int e = FermataSulDisco()) ec = std::error_code(e, std::generic_category());
    else std::filesystem::rename(percorsoNativo(temporaneo), percorsoNativo(a), ec);
    if (ec) return fallito(CausaSistema(ec.value(), OggettoSistema::File));
    return true;
}

QString NomeCopiaGiornaliera(const QDate &giorno, int numero)
{
    const QString giornoTesto = giorno.toString(QStringLiteral("dd-MM-yyyy"));
    return numero <= 1 ? QStringLiteral("tarvodb-%1.mdb").arg(giornoTesto)
                       : QStringLiteral("tarvodb-%1-%2.mdb").arg(giornoTesto).arg(numero);
}

QString NomeFileAggiornatore()
{
#ifdef Q_OS_WIN
    return QStringLiteral("TarvoUpdater.exe");
#else
    return QStringLiteral("TarvoUpdater");
#endif
}

QString NomeFileSostituito(const QString &nome)
{
    return nome.isEmpty() ? nome : nome.left(nome.size() - 1) + QLatin1Char('_');
}

QString NomeCopiaDanneggiata(const QDate &giorno)
{
    return QStringLiteral("tarvodb-%1-danneggiato.mdb")
        .arg(giorno.toString(QStringLiteral("dd-MM-yyyy")));
}

QString CartellaCopie() { return QDir(PercorsoDati).filePath(QStringLiteral("Backup")); }

std::optional<NomeCopia> LeggiNomeCopia(const QString &nome)
{
    static const QRegularExpression forma(
        QStringLiteral("^tarvodb-(\\d\\d)-(\\d\\d)-(\\d{4})(?:-([1-9]\\d{0,2}))?\\.mdb$"));
    const QRegularExpressionMatch m = forma.match(nome);
    if (!m.hasMatch()) return std::nullopt;
    NomeCopia letto;
    letto.giorno = QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (m.hasCaptured(4)) letto.numero = m.captured(4).toInt();
    // Read back only what the exit writes: "-1" is the day's first copy under another name.
    if (!letto.giorno.isValid() || NomeCopiaGiornaliera(letto.giorno, letto.numero) != nome)
        return std::nullopt;
    return letto;
}

namespace {

std::optional<IdentitaCopia> identitaDi(const struct stat &st)
{
    if (!S_ISREG(st.st_mode)) return std::nullopt;
    return IdentitaCopia{qint64(st.st_size),
                         qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                         quint64(st.st_ino)};
}

// A plain file's identity, never through a link.
std::optional<IdentitaCopia> identitaFile(const QString &percorso)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(percorso).constData(), &st) != 0) return std::nullopt;
    return identitaDi(st);
}

} // namespace

QString CartellaCopieNonLetta(int errore)
{
    return righe(QStringLiteral("Impossibile Leggere la Cartella delle Copie:"), CartellaCopie(),
                 CausaSistema(errore, OggettoSistema::Cartella));
}

std::vector<VoceCopia> CopieGiornaliere(const QDate &giorno, int *errore)
{
    std::vector<VoceCopia> copie;
    const QDir cartella(CartellaCopie());
    int nonLetta = 0;
    const QStringList nomi = NomiNellaCartella(cartella.path(), &nonLetta);
    if (errore) *errore = nonLetta;
    for (const QString &nome : nomi) {
        const std::optional<NomeCopia> letto = LeggiNomeCopia(nome);
        if (!letto || (giorno.isValid() && letto->giorno != giorno)) continue;
        VoceCopia voce{cartella.filePath(nome), *letto, false, {}};
        if (const std::optional<IdentitaCopia> id = identitaFile(voce.percorso)) {
            voce.file = true;
            voce.identita = *id;
        }
        copie.push_back(voce);
    }
    std::sort(copie.begin(), copie.end(), [](const VoceCopia &a, const VoceCopia &b) {
        return std::pair(a.nome.giorno, a.nome.numero) < std::pair(b.nome.giorno, b.nome.numero);
    });
    return copie;
}

QString FileUltimaCopia() { return QDir(CartellaCopie()).filePath(QStringLiteral("ultima-copia.txt")); }

namespace {

// A record lists every copy of Backup: 4 MB is some 50,000 lines, a copy a day for a century and
// more. Anything longer was not written by the exit.
constexpr qint64 MassimoRecord = 4 * 1024 * 1024;

struct VoceRecord {
    QString nome;
    IdentitaCopia identita;
};

QByteArray rigaRecord(const QString &nome, const IdentitaCopia &id)
{
    return QFile::encodeName(nome) + ' ' + QByteArray::number(id.byte) + ' '
           + QByteArray::number(id.scritturaNs) + ' ' + QByteArray::number(id.inode) + '\n';
}

// One line as the exit writes it, else nothing: a name the exit writes and three numbers in
// their plain decimal form (written back, the line is the same bytes).
std::optional<VoceRecord> leggiRiga(const QByteArray &riga)
{
    const QList<QByteArray> campi = riga.split(' ');
    if (campi.size() != 4) return std::nullopt;
    const QString nome = QString::fromLatin1(campi[0]);
    if (!LeggiNomeCopia(nome) || QFile::encodeName(nome) != campi[0]) return std::nullopt;
    bool ok[3] = {};
    VoceRecord voce{nome, {campi[1].toLongLong(&ok[0]), campi[2].toLongLong(&ok[1]),
                           campi[3].toULongLong(&ok[2])}};
    if (!ok[0] || !ok[1] || !ok[2] || rigaRecord(voce.nome, voce.identita) != riga + '\n')
        return std::nullopt;
    return voce;
}

// The record's lines, oldest first; nullopt when there is no record to believe.
std::optional<std::vector<VoceRecord>> leggiRecord()
{
    const Descrittore fd(::open(QFile::encodeName(FileUltimaCopia()).constData(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!fd || ::fstat(fd.fd(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > MassimoRecord)
        return std::nullopt;
    QByteArray testo(MassimoRecord + 1, Qt::Uninitialized);
    qint64 letti = 0;
    for (ssize_t n = 0; letti < testo.size(); letti += n) {
        n = ::read(fd.fd(), testo.data() + letti, size_t(testo.size() - letti));
        if (n < 0 && errno == EINTR) n = 0;
        else if (n < 0) return std::nullopt;
        else if (n == 0) break;
    }
    testo.truncate(letti);
    if (testo.isEmpty() || letti > MassimoRecord || !testo.endsWith('\n')) return std::nullopt;
    testo.chop(1);
    std::vector<VoceRecord> voci;
    for (const QByteArray &riga : testo.split('\n')) {
        std::optional<VoceRecord> voce = leggiRiga(riga);
        if (!voce) return std::nullopt;
        voci.push_back(*voce);
    }
    return voci;
}

bool stessoStato(const IdentitaCopia &a, const IdentitaCopia &b)
{
    return a.byte == b.byte && a.scritturaNs == b.scritturaNs;
}

} // namespace

namespace {

// SQLite's own first bytes: a file without them is no copy of the database.
bool inizioDiArchivio(const QString &percorso)
{
    static const QByteArray firma("SQLite format 3", 16);
    const Descrittore fd(::open(QFile::encodeName(percorso).constData(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    char inizio[16];
    return fd && ::read(fd.fd(), inizio, sizeof inizio) == ssize_t(sizeof inizio)
           && QByteArray(inizio, sizeof inizio) == firma;
}

struct CopiaInOrdine {
    VoceCopia copia;
    bool conosciuta; // the record knows it in the state it holds
};

// The order of CopieInOrdineDeiDati, each copy with whether the record knows it.
std::vector<CopiaInOrdine> ordineDeiDati(int *errore)
{
    // The record says the order of the copies it knows, whatever their names; the names say it
    // only as far as the clock was right. A copy the record does not know in the state it holds
    // came after the record: every exit of ours writes the record, naming its copy, before the
    // copy takes its name, so only an exit that writes none (an earlier version's) leaves a copy
    // the record does not know, or a known name written again; that copy holds the data of a
    // later run than any the record knows. The later date in a name is therefore never believed
    // over the record: a copy named a day later by a clock a day ahead is known to the record in
    // its place, before the copy written when the clock was put right. Only among the copies no
    // record knows do the names decide, as they are all there is; and such a copy must at least
    // begin as a database does, or it is a stranger's file under a copy's name. A record naming a
    // state the folder does not hold (an exit stopped between the record and its copy's rename,
    // the copy not in place; a copy deleted by hand) gives way to the state before it. A record
    // of an earlier version, one name alone, says nothing of the copies written after it by an
    // exit stopped before its rewrite: it is no record, and the names decide.
    std::vector<std::pair<qsizetype, VoceCopia>> inOrdine;
    const std::optional<std::vector<VoceRecord>> record = leggiRecord();
    for (const VoceCopia &copia : CopieGiornaliere(QDate(), errore)) {
        if (!copia.file) continue;
        const QString nome = QFileInfo(copia.percorso).fileName();
        // Where two states of a name match (one tick of the clock, the same size), the one of
        // the same file is it.
        qsizetype posto = -1;
        bool stessoFile = false;
        for (qsizetype i = 0; record && i < qsizetype(record->size()); ++i) {
            const VoceRecord &voce = (*record)[size_t(i)];
            if (voce.nome != nome || !stessoStato(voce.identita, copia.identita)) continue;
            const bool questoFile = voce.identita.inode == copia.identita.inode;
            if (questoFile || !stessoFile) posto = i;
            stessoFile = stessoFile || questoFile;
        }
        if (posto < 0 && !inizioDiArchivio(copia.percorso)) continue;
        inOrdine.emplace_back(posto < 0 ? std::numeric_limits<qsizetype>::max() : posto, copia);
    }
    // Stable: the copies no record knows stay in the order of their names.
    std::stable_sort(inOrdine.begin(), inOrdine.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<CopiaInOrdine> esito;
    for (auto &[posto, copia] : inOrdine)
        esito.push_back({std::move(copia), posto != std::numeric_limits<qsizetype>::max()});
    return esito;
}

} // namespace

std::vector<VoceCopia> CopieInOrdineDeiDati(int *errore)
{
    std::vector<VoceCopia> copie;
    for (CopiaInOrdine &c : ordineDeiDati(errore)) copie.push_back(std::move(c.copia));
    return copie;
}

QString UltimaCopiaGiornaliera(int *errore)
{
    const std::vector<VoceCopia> copie = CopieInOrdineDeiDati(errore);
    return copie.empty() ? QString() : copie.back().percorso;
}

namespace {

bool filePiano(const QString &percorso) { return identitaFile(percorso).has_value(); }

// Writes the record of the copies with the copy in temporaneo, about to become copia, last; under
// a temporary name, synced, renamed over the old one and the folder synced, all before the copy
// takes its name: whatever stops the exit, the record never lacks a copy that is in place. On
// failure the old record stays and the text says why; the copy, which the old record does not
// know, may still go in place only where it will be read as the latest: after it by name comes
// no other copy that the record does not know. perPosto tells whether it may.
QString registraCopia(const QString &copia, const QString &temporaneo, bool *perPosto)
{
    const QString record = FileUltimaCopia();
    const QString nuovo = record + QStringLiteral(".tmp");
    const QString nomeCopia = QFileInfo(copia).fileName();
    int errore = 0;
    QByteArray testo;
    *perPosto = true;
    const std::optional<NomeCopia> questa = LeggiNomeCopia(nomeCopia);
    // A record written from a folder that could not be listed would forget the copies it holds.
    const std::vector<CopiaInOrdine> copie = ordineDeiDati(&errore);
    if (errore) *perPosto = false;
    for (const CopiaInOrdine &c : copie) {
        testo += rigaRecord(QFileInfo(c.copia.percorso).fileName(), c.copia.identita);
        const auto ordine = [](const NomeCopia &n) { return std::pair(n.giorno, n.numero); };
        if (!c.conosciuta && QFileInfo(c.copia.percorso).fileName() != nomeCopia
            && (!questa || ordine(c.copia.nome) > ordine(*questa)))
            *perPosto = false;
    }
    if (!errore) {
        errno = 0;
        if (const std::optional<IdentitaCopia> id = identitaFile(temporaneo))
            testo += rigaRecord(QFileInfo(copia).fileName(), *id);
        else
            errore = errno ? errno : EIO;
    }
    if (!errore) errore = FermataSulDisco();
    // One left by an exit cut short goes first.
    if (!errore && ::unlink(QFile::encodeName(nuovo).constData()) != 0 && errno != ENOENT)
        errore = errno;
    Descrittore fd;
    if (!errore) {
        fd = Descrittore(::open(QFile::encodeName(nuovo).constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (!fd) errore = errno;
    }
    if (!errore) errore = ScriviInteramente(fd.fd(), testo.constData(), size_t(testo.size()));
    if (!errore && ::fsync(fd.fd()) != 0) errore = errno;
    if (const int chiusura = fd.chiudi(); !errore) errore = chiusura;
    if (!errore) errore = FermataSulDisco();
    if (!errore && ::rename(QFile::encodeName(nuovo).constData(), QFile::encodeName(record).constData()) != 0)
        errore = errno;
    if (!errore) errore = SincronizzaCartella(CartellaCopie());
    if (!errore) {
        *perPosto = true;
        return {};
    }
    ::unlink(QFile::encodeName(nuovo).constData());
    return righe(QStringLiteral("Impossibile Registrare Quale Copia Giornaliera \u00C8 l'Ultima:"),
                 record, CausaSistema(errore, OggettoSistema::File));
}

} // namespace

QString UltimaCopiaDanneggiata()
{
    static const QRegularExpression forma(
        QStringLiteral("^tarvodb-(\\d\\d)-(\\d\\d)-(\\d{4})-danneggiato\\.mdb$"));
    const QDir cartella(CartellaCopie());
    QString ultima;
    QDate giornoUltima;
    for (const QString &nome : cartella.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = forma.match(nome);
        if (!m.hasMatch()) continue;
        const QDate giorno(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
        if (!giorno.isValid() || (!ultima.isEmpty() && giorno <= giornoUltima)
            || !filePiano(cartella.filePath(nome)))
            continue;
        ultima = cartella.filePath(nome);
        giornoUltima = giorno;
    }
    return ultima;
}

namespace {

// Which copy the user still has after an exit that did not write today's.
QString copiaRimasta()
{
    int errore = 0;
    const QString copia = UltimaCopiaGiornaliera(&errore);
    if (errore) return CartellaCopieNonLetta(errore);
    if (copia.isEmpty()) return QStringLiteral("Non Esiste Alcuna Copia Giornaliera.");
    const std::optional<NomeCopia> nome = LeggiNomeCopia(QFileInfo(copia).fileName());
    return (nome && nome->giorno == Oggi() ? QStringLiteral("Resta la Copia Precedente di Oggi:\n")
                                           : QStringLiteral("Resta l'Ultima Copia Giornaliera:\n"))
           + QDir::toNativeSeparators(copia);
}

} // namespace

namespace {

// The tables of what the user entered; the work tables are refilled by each run.
const char *const tabelleDati[] = {"Manifestazioni", "Raggruppamenti", "Squadre", "Prove",
                                   "Equipaggi",      "Rilevamenti",    "Prezzi",  "Incassi"};
const QString tempiRilevati = QStringLiteral("Rilevamenti con un Tempo");

} // namespace

namespace {

// Timing records counted per statement: the bar moves between them, and a season's file takes a
// few dozen statements.
constexpr int RilevamentiPerPasso = 10000;

// The timing records and those that hold a time, read in steps along the rowid; after each step
// avanzamento gets the share of the rowids passed. False when the table cannot be read.
bool contaRilevamenti(QSqlQuery &q, ContenutoArchivio &righe, const AvanzamentoLavoro &avanzamento)
{
    if (!q.exec(QStringLiteral("SELECT min(rowid), max(rowid) FROM Rilevamenti")) || !q.next())
        return false;
    const bool vuota = q.value(0).isNull();
    const double primo = q.value(0).toDouble(), ultimo = q.value(1).toDouble();
    q.finish();
    qint64 tutti = 0, conTempo = 0;
    QVariant dopo;
    const QString passo = QStringLiteral(
        "SELECT count(*), count(CASE WHEN TPar<>'' OR TArr<>'' THEN 1 END), max(r) FROM "
        "(SELECT rowid AS r, TPar, TArr FROM Rilevamenti %1 ORDER BY rowid LIMIT %2)");
    while (!vuota) {
        if (!q.prepare(passo.arg(dopo.isValid() ? QStringLiteral("WHERE rowid > ?") : QString())
                           .arg(RilevamentiPerPasso)))
            return false;
        if (dopo.isValid()) q.addBindValue(dopo);
        if (!q.exec() || !q.next()) return false;
        const qint64 contati = q.value(0).toLongLong();
        tutti += contati;
        conTempo += q.value(1).toLongLong();
        dopo = q.value(2);
        q.finish();
        if (contati < RilevamentiPerPasso) break;
        if (avanzamento && ultimo > primo)
            avanzamento(std::clamp((dopo.toDouble() - primo) / (ultimo - primo), 0.0, 1.0));
    }
    righe[QStringLiteral("Rilevamenti")] = tutti;
    righe[tempiRilevati] = conTempo;
    if (avanzamento) avanzamento(1);
    return true;
}

// The bar of a count: the share of the file's pages the connection has read, told while a
// statement runs (SQLite's progress handler), or a share the caller tells, whichever is further;
// it never goes back. A count reads most pages once, and on a cold disk the slow part is the
// reading itself: a single count(*) of a large table, or the opening and the first rows of a file
// not read for a day, moves the bar as it goes.
class PagineLette {
public:
    PagineLette(QSqlDatabase c, const QString &file, const AvanzamentoLavoro &avanzamento)
        : avanzamento_(avanzamento)
    {
        const QVariant h = c.driver()->handle();
        if (!avanzamento_ || !h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) return;
        db_ = *static_cast<sqlite3 *const *>(h.constData());
        byte_ = QFileInfo(file).size();
        sqlite3_progress_handler(db_, 500, &PagineLette::passo, this);
    }
    ~PagineLette()
    {
        if (db_) sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    }
    PagineLette(const PagineLette &) = delete;
    PagineLette &operator=(const PagineLette &) = delete;

    // page: the file's page size, once the first statement has read it.
    void pagina(qint64 page) { pagina_ = page; }
    void riporta(double quota)
    {
        if (!avanzamento_ || quota <= ultima_) return;
        ultima_ = std::min(quota, 1.0);
        avanzamento_(ultima_);
    }

private:
    static int passo(void *questo)
    {
        auto *p = static_cast<PagineLette *>(questo);
        int lette = 0, massimo = 0;
        if (p->pagina_ > 0 && p->byte_ > 0
            && sqlite3_db_status(p->db_, SQLITE_DBSTATUS_CACHE_MISS, &lette, &massimo, 0) == SQLITE_OK)
            p->riporta(double(lette) * double(p->pagina_) / double(p->byte_));
        return 0;
    }

    AvanzamentoLavoro avanzamento_;
    sqlite3 *db_ = nullptr;
    qint64 byte_ = 0;
    qint64 pagina_ = 0;
    double ultima_ = 0;
};

} // namespace

std::optional<ContenutoArchivio> LeggiContenuto(const QString &file, const AvanzamentoLavoro &avanzamento)
{
    const QString nome = QStringLiteral("ContenutoArchivio");
    std::optional<ContenutoArchivio> contenuto;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        c.setDatabaseName(file);
        c.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (c.open()) {
            ContenutoArchivio righe;
            bool letto = true;
            PagineLette pagine(c, file, avanzamento);
            QSqlQuery q(c);
            q.setForwardOnly(true);
            if (q.exec(QStringLiteral("PRAGMA page_size")) && q.next()) pagine.pagina(q.value(0).toLongLong());
            q.finish();
            QStringList presenti;
            letto = q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'"));
            while (letto && q.next()) presenti << q.value(0).toString();
            letto = letto && !q.lastError().isValid();
            q.finish();
            for (const char *tabella : tabelleDati) {
                if (!letto || !presenti.contains(QLatin1String(tabella), Qt::CaseInsensitive))
                    continue;
                if (QLatin1String(tabella) == QLatin1String("Rilevamenti")) {
                    letto = contaRilevamenti(q, righe, [&pagine](double quota) { pagine.riporta(quota); });
                    continue;
                }
                // "WHERE 1": SQLite counts a table without a condition in one step of its own, during
                // which the bar could not move; these tables are small, the row-by-row count costs
                // nothing worth measuring.
                letto = q.exec(QStringLiteral("SELECT count(*) FROM \"%1\" WHERE 1").arg(QLatin1String(tabella)))
                        && q.next();
                if (letto) righe[QLatin1String(tabella)] = q.value(0).toLongLong();
                q.finish();
            }
            if (letto) contenuto = righe;
        }
        c.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return contenuto;
}

QStringList DatiAssenti(const std::optional<ContenutoArchivio> &copia, const ContenutoArchivio &file)
{
    if (!copia) return {QStringLiteral("La Copia Non Pu\u00F2 Essere Letta per il Confronto")};
    QStringList assenti;
    for (auto it = copia->cbegin(); it != copia->cend(); ++it)
        if (it.value() > file.value(it.key()))
            assenti << QStringLiteral("%1: %2 nella Copia, %3 nell'Archivio")
                           .arg(it.key())
                           .arg(it.value())
                           .arg(file.value(it.key()));
    return assenti;
}

QStringList CopiaGiornaliera(const SessioneArchivio &sessione, const AvanzamentoLavoro &avanzamento)
{
    // Shares of the whole for the progress shown: the check and the copy each read the file once,
    // and counting what the file and a copy hold reads their timing records.
    const auto parte = [&avanzamento](double da, double a) -> AvanzamentoLavoro {
        if (!avanzamento) return {};
        return [&avanzamento, da, a](double f) { avanzamento(da + (a - da) * f); };
    };
    const QString cartella = CartellaCopie();
    if (!QFileInfo(cartella).isDir()) {
        std::error_code ec;
        // A file under the folder's name is told as such, not as a path that is no folder.
        if (QFileInfo(cartella).exists()) ec = std::make_error_code(std::errc::file_exists);
        else std::filesystem::create_directories(percorsoNativo(cartella), ec);
        if (ec || !QFileInfo(cartella).isDir())
            return {righe(QStringLiteral("Impossibile Creare la Cartella delle Copie:"), cartella,
                          CausaSistema(ec ? ec.value() : EIO))};
    }
    const QString copia = QDir(cartella).filePath(NomeCopiaGiornaliera(Oggi()));
    QString motivo;
    // The session began with a checked file, written since only through SQLite: the quick check
    // finds what can go wrong in it. A file the user chose to go on with after the start found it
    // damaged is not checked again.
    // A journal left beside the file is played back first in either case: a copy of the file
    // alone would hold a write half done.
    const EsitoVerifica verifica = ApriPerVerifica(FileDatabase(), [&](QSqlDatabase c) {
        return !sessione.danno.isEmpty() ? EsitoVerifica{sessione.danno}
                                         : VerificaArchivio(c, TipoVerifica::Rapida, parte(0, 0.4));
    });
    // The journal holds what was saved: no copy is made, of the file alone, over or beside the
    // morning's, and the file is not damaged.
    if (verifica.scritturaInSospeso)
        return {righe(TestoScritturaInSospeso()
                          + QStringLiteral(": la Copia Giornaliera Non \u00E8 Stata Fatta."),
                      FileDatabase(), verifica.testo)
                + QStringLiteral("\n\n") + GiornaleDaNonToccare(FileDatabase()) + QStringLiteral("\n\n")
                + copiaRimasta()};
    // A file the check could not read (the disk gone while the program ran) is not known to be
    // damaged, and cannot be copied either: the copies stay as they are.
    if (verifica.letturaFallita)
        return {righe(QLatin1String(ArchivioNonLetto)
                          + QStringLiteral(": la Copia Giornaliera Non \u00E8 Stata Fatta."),
                      FileDatabase(), verifica.testo)
                + QStringLiteral("\n\n") + copiaRimasta()};
    // A damaged file never takes the place of a sound copy: it goes beside it, for whoever
    // tries to save what it holds.
    if (const QString &danno = verifica.testo; !danno.isEmpty()) {
        const QString danneggiata = QDir(cartella).filePath(NomeCopiaDanneggiata(Oggi()));
        const QString esito =
            CopiaSicura(FileDatabase(), danneggiata, &motivo, parte(0.4, 1))
                ? righe(QStringLiteral("L'Archivio Danneggiato \u00E8 Stato Copiato in:"),
                        danneggiata, QString())
                : righe(QStringLiteral("Impossibile Copiare l'Archivio Danneggiato in:"),
                        danneggiata, motivo);
        return {righe(QStringLiteral("Archivio Danneggiato: la Copia Giornaliera Non \u00E8 Stata "
                                     "Sostituita."),
                      FileDatabase(), DescrizioneDanno(danno))
                + QStringLiteral("\n\n") + copiaRimasta() + QStringLiteral("\n\n") + esito};
    }
    // Only today's last copy can be replaced, so the order of the numbers stays the order of the
    // data. Counting what the file and that copy hold reads their timing records.
    int nonLetta = 0;
    const std::vector<VoceCopia> diOggi = CopieGiornaliere(Oggi(), &nonLetta);
    // Without the names of today's copies the copy could take the place of one that holds more.
    if (nonLetta)
        return {righe(QStringLiteral("Impossibile Creare la Copia Giornaliera dell'Archivio:"), copia,
                      CausaSistema(nonLetta, OggettoSistema::Cartella))
                + QStringLiteral("\n\nL'Archivio Non \u00E8 Stato Modificato. ") + copiaRimasta()};
    std::optional<ContenutoArchivio> contenuto;
    QString destinazione, tenuta;
    QStringList assentiTenuta;
    bool troppe = false;
    if (diOggi.empty()) {
        destinazione = copia;
    } else {
        const VoceCopia &ultima = diOggi.back();
        if (ultima.file && !sessione.creatoOra) {
            contenuto = LeggiContenuto(FileDatabase(), parte(0.4, 0.475));
            if (contenuto) {
                assentiTenuta = DatiAssenti(LeggiContenuto(ultima.percorso, parte(0.475, 0.55)),
                                            *contenuto);
                if (assentiTenuta.isEmpty()) destinazione = ultima.percorso;
            }
        }
        // A link or a folder under the last name is none of the exit's: it is passed over.
        if (ultima.file && destinazione.isEmpty()) tenuta = ultima.percorso;
        troppe = ultima.nome.numero >= MassimoCopieDelGiorno;
        if (destinazione.isEmpty() && !troppe && (contenuto || sessione.creatoOra || !ultima.file))
            destinazione = QDir(cartella).filePath(NomeCopiaGiornaliera(Oggi(), ultima.nome.numero + 1));
    }
    if (avanzamento) avanzamento(0.55);
    if (destinazione.isEmpty())
        return {righe(QStringLiteral("Impossibile Creare la Copia Giornaliera dell'Archivio:"), copia,
                      troppe ? QStringLiteral("Troppe Copie di Oggi in Backup")
                          : QStringLiteral("L'Archivio Non Pu\u00F2 Essere Letto per il Confronto "
                                           "con le Copie di Oggi"))
                + QStringLiteral("\n\nL'Archivio Non \u00E8 Stato Modificato. ") + copiaRimasta()};
    // The record goes first: see CopieInOrdineDeiDati.
    QString registro;
    const auto registra = [&](const QString &temporaneo, QString *perche) {
        bool perPosto = true;
        registro = registraCopia(destinazione, temporaneo, &perPosto);
        if (!perPosto) *perche = registro;
        return perPosto;
    };
    if (!CopiaSicura(FileDatabase(), destinazione, &motivo, parte(0.55, 1), registra))
        return {righe(QStringLiteral("Impossibile Creare la Copia Giornaliera dell'Archivio:"),
                      destinazione, motivo)
                + QStringLiteral("\n\nL'Archivio Non \u00E8 Stato Modificato. ")
                + copiaRimasta()};
    QStringList esito;
    if (!registro.isEmpty()) esito << registro;
    if (tenuta.isEmpty()) return esito;
    const QString perche =
        sessione.creatoOra
            ? righe(QStringLiteral("L'Archivio \u00E8 Stato Creato in Questa Sessione: la Copia di "
                                   "Oggi Non \u00E8 Stata Sostituita."),
                    tenuta, QString())
            : righe(QStringLiteral("La Copia di Oggi Contiene Dati Che l'Archivio Non Ha: Non \u00E8 "
                                   "Stata Sostituita."),
                    tenuta, assentiTenuta.join(QLatin1Char('\n')));
    return QStringList{perche + QStringLiteral("\n\n")
                       + righe(QStringLiteral("L'Archivio \u00E8 Stato Copiato Accanto, in:"),
                               destinazione, QString())}
           + esito;
}

QStringList ConsegnaAggiornatore()
{
    const QDir programma(PercorsoProgramma());
    const QString cartella = programma.filePath(QStringLiteral("update"));
    const QString nuovo = QDir(cartella).filePath(NomeFileAggiornatore());
    if (QFileInfo::exists(nuovo)) {
        const QString attuale = programma.filePath(NomeFileAggiornatore());
        const QString precedente = programma.filePath(NomeFileSostituito(NomeFileAggiornatore()));
        QString motivo;
        // The current updater is saved before it is replaced; without that copy it stays.
        const bool ok = (!QFileInfo::exists(attuale) || CopiaSicura(attuale, precedente, &motivo))
                        && CopiaSicura(nuovo, attuale, &motivo);
        if (!ok)
            return {righe(QStringLiteral("Impossibile Installare il Nuovo Programma di "
                                         "Aggiornamento:"),
                          attuale, motivo)};
    }
    return svuotaCartella(cartella);
}

namespace {

// What a publication left for after its window (the rest of the write of Schede, the deletion of
// the pages it replaced) ends here, rather than cut short by the process's end: in a window that
// names what is pending, up before anything waits (the close of the database would wait for that
// write). The write's rows are counted as they go; the deletion has nothing to count.
void attendiLavoriAParte(const EsecutoreLavori &esecutore)
{
    const QString conclusione = QString::fromLatin1(TestoConclusionePubblicazione);
    if (const StatoScrittureAParte stato = LeggiStatoScrittureAParte(); !stato.testo.isEmpty()) {
        esecutore(conclusione + stato.testo, [](const AvanzamentoLavoro &avanzamento) {
            while (ScrittureAParteInCorso()) {
                avanzamento(LeggiStatoScrittureAParte().frazione);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            AttendiScrittureAParte();
        });
    }
    if (LavoriDopo().inCorso())
        esecutore(conclusione + QString::fromLatin1(TestoEliminazionePagine),
                  [](const AvanzamentoLavoro &) { LavoriDopo().attendi(); });
}

} // namespace

QStringList LavoriDiUscita(const SessioneArchivio &sessione, const EsecutoreLavori &esecutore)
{
    attendiLavoriAParte(esecutore);
    // The copy is taken of the closed file, so it is always a consistent database.
    if (Conn().isOpen()) ChiudiDatabase();
    QStringList errori;
    esecutore(QStringLiteral("Copia Giornaliera in Corso..."),
              [&](const AvanzamentoLavoro &avanzamento) {
                  // Joins what ended just before the check above.
                  LavoriDopo().attendi();
                  errori = CopiaGiornaliera(sessione, avanzamento);
              });
    return errori + ConsegnaAggiornatore();
}
