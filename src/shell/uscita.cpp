#include "shell/uscita.h"

#include "platform/descrittore.h"
#include "platform/errori_sistema.h"
#include "platform/lavori_in_corso.h"
#include "platform/orologio.h"
#include "platform/spostamenti.h"
#include "shell/database.h"
#include "shell/scritture_a_parte.h"
#include "shell/verifica_archivio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifndef Q_OS_WIN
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

bool CopiaSicura(const QString &da, const QString &a, QString *errore, const AvanzamentoLavoro &avanzamento)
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
    std::error_code ec;
    std::filesystem::rename(percorsoNativo(temporaneo), percorsoNativo(a), ec);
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

std::vector<VoceCopia> CopieGiornaliere(const QDate &giorno)
{
    std::vector<VoceCopia> copie;
    const QDir cartella(CartellaCopie());
    const QStringList nomi = cartella.entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                | QDir::NoDotAndDotDot);
    for (const QString &nome : nomi) {
        const std::optional<NomeCopia> letto = LeggiNomeCopia(nome);
        if (!letto || (giorno.isValid() && letto->giorno != giorno)) continue;
        const QFileInfo info(cartella.filePath(nome));
        copie.push_back({info.filePath(), *letto, !info.isSymLink() && info.isFile()});
    }
    std::sort(copie.begin(), copie.end(), [](const VoceCopia &a, const VoceCopia &b) {
        return std::pair(a.nome.giorno, a.nome.numero) < std::pair(b.nome.giorno, b.nome.numero);
    });
    return copie;
}

QString FileUltimaCopia() { return QDir(CartellaCopie()).filePath(QStringLiteral("ultima-copia.txt")); }

namespace {

// A record is one short line: anything longer was not written by the exit.
constexpr qint64 MassimoRecord = 64;

bool filePiano(const QString &percorso)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(percorso).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// Writes the record under a temporary name, synced, and renames it over the old one: a record is
// whole or the old one. On failure the old record is removed (it would name an older copy) and
// the text says why.
QString registraCopia(const QString &copia)
{
    const QString record = FileUltimaCopia();
    const QString temporaneo = record + QStringLiteral(".tmp");
    const QByteArray riga = QFile::encodeName(QFileInfo(copia).fileName()) + '\n';
    // One left by an exit cut short goes first.
    int errore = ::unlink(QFile::encodeName(temporaneo).constData()) != 0 && errno != ENOENT ? errno : 0;
    const int fd = errore ? -1
                          : ::open(QFile::encodeName(temporaneo).constData(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (!errore && fd < 0) errore = errno;
    if (fd >= 0) {
        errno = 0;
        if (::write(fd, riga.constData(), size_t(riga.size())) != riga.size() || ::fsync(fd) != 0)
            errore = errno ? errno : EIO;
        if (::close(fd) != 0 && !errore) errore = errno;
        if (!errore && ::rename(QFile::encodeName(temporaneo).constData(),
                                QFile::encodeName(record).constData()) != 0)
            errore = errno;
    }
    if (!errore) return {};
    ::unlink(QFile::encodeName(temporaneo).constData());
    ::unlink(QFile::encodeName(record).constData());
    return righe(QStringLiteral("Impossibile Registrare Quale Copia Giornaliera \u00C8 l'Ultima:"),
                 record, CausaSistema(errore, OggettoSistema::File));
}

} // namespace

QString CopiaRegistrata()
{
    const QString record = FileUltimaCopia();
    if (!filePiano(record)) return {};
    const int fd = ::open(QFile::encodeName(record).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return {};
    QByteArray riga(MassimoRecord + 1, '\0');
    const ssize_t letti = ::read(fd, riga.data(), size_t(riga.size()));
    ::close(fd);
    if (letti <= 1 || letti > MassimoRecord) return {};
    riga.truncate(letti);
    if (!riga.endsWith('\n')) return {};
    riga.chop(1);
    // Only a name the exit writes: no folder, no "..", no damaged copy, nothing of another case.
    const QString nome = QString::fromLatin1(riga);
    if (!LeggiNomeCopia(nome) || QFile::encodeName(nome) != riga) return {};
    const QString copia = QDir(CartellaCopie()).filePath(nome);
    return filePiano(copia) ? copia : QString();
}

QString UltimaCopiaGiornaliera(const QDate &giorno)
{
    if (!giorno.isValid())
        if (QString registrata = CopiaRegistrata(); !registrata.isEmpty()) return registrata;
    const std::vector<VoceCopia> copie = CopieGiornaliere(giorno);
    const auto ultima = std::find_if(copie.crbegin(), copie.crend(),
                                     [](const VoceCopia &c) { return c.file; });
    return ultima == copie.crend() ? QString() : ultima->percorso;
}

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

// Which copy the user still has after an exit that did not write today's: the one the last exit
// recorded, else today's last, else the latest.
QString copiaRimasta()
{
    QString copia = CopiaRegistrata();
    if (copia.isEmpty()) copia = UltimaCopiaGiornaliera(Oggi());
    if (copia.isEmpty()) copia = UltimaCopiaGiornaliera();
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
    const QString danno = !sessione.danno.isEmpty()
                              ? sessione.danno
                              : VerificaFileArchivio(FileDatabase(), TipoVerifica::Rapida,
                                                     parte(0, 0.4));
    // A damaged file never takes the place of a sound copy: it goes beside it, for whoever
    // tries to save what it holds.
    if (!danno.isEmpty()) {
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
    const std::vector<VoceCopia> diOggi = CopieGiornaliere(Oggi());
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
    if (!CopiaSicura(FileDatabase(), destinazione, &motivo, parte(0.55, 1)))
        return {righe(QStringLiteral("Impossibile Creare la Copia Giornaliera dell'Archivio:"),
                      destinazione, motivo)
                + QStringLiteral("\n\nL'Archivio Non \u00E8 Stato Modificato. ")
                + copiaRimasta()};
    QStringList esito;
    if (const QString registro = registraCopia(destinazione); !registro.isEmpty()) esito << registro;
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

// What a publication left for after its window (the deletion of the pages it replaced, the rest of
// the write of Schede) ends here, rather than cut short by the process's end: in a window that
// names it, up before anything waits (the close of the database would wait for that write).
void attendiLavoriAParte(const EsecutoreLavori &esecutore)
{
    if (!LavoriDopo().inCorso() && !ScrittureAParteInCorso()) return;
    esecutore(QString::fromLatin1(TestoConclusionePubblicazione), [](const AvanzamentoLavoro &) {
        LavoriDopo().attendi();
        AttendiScrittureAParte();
    });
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
