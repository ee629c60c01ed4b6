#include "platform/spostamenti.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

PuntoInterruzione &puntoInterruzione()
{
    static PuntoInterruzione p = nullptr;
    return p;
}

int &rifiutoCollegamenti()
{
    static int numero = 0;
    return numero;
}

void fermata()
{
    if (puntoInterruzione()) puntoInterruzione()();
}

QString motivoDi(int numero) { return QString::fromLocal8Bit(std::strerror(numero)); }

// The reason with the path it is about, for a text of a single line.
QString motivoPer(int numero, const QString &percorso)
{
    return motivoDi(numero) + QLatin1String(" (") + QDir::toNativeSeparators(percorso)
           + QLatin1Char(')');
}

class Descrittore {
public:
    explicit Descrittore(int fd = -1) : fd_(fd) {}
    ~Descrittore()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    Descrittore(Descrittore &&altro) noexcept : fd_(std::exchange(altro.fd_, -1)) {}
    Descrittore &operator=(Descrittore &&altro) noexcept
    {
        std::swap(fd_, altro.fd_);
        return *this;
    }
    int fd() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_;
};

// A folder below an open one: a link in its place is never followed.
constexpr int ApriCartella = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool nomeSemplice(const QString &nome)
{
    return !nome.isEmpty() && nome != QLatin1String(".") && nome != QLatin1String("..")
           && !nome.contains(QLatin1Char('/')) && !nome.contains(QChar(0));
}

// The parts of a name below a folder; empty when one of them is not a plain name.
QStringList parti(const QString &nome)
{
    const QStringList p = nome.split(QLatin1Char('/'));
    return std::all_of(p.cbegin(), p.cend(), nomeSemplice) ? p : QStringList();
}

// The folder that holds a name's last part, reached from an open folder through real folders.
struct Posizione {
    Descrittore propria;
    int cartella = -1;
    QByteArray nome;
    int errore = 0;
};

Posizione posizione(int base, const QString &nome)
{
    Posizione p;
    const QStringList pezzi = parti(nome);
    if (pezzi.isEmpty()) {
        p.errore = EINVAL;
        return p;
    }
    p.cartella = base;
    for (qsizetype i = 0; i + 1 < pezzi.size(); ++i) {
        Descrittore sotto(::openat(p.cartella, QFile::encodeName(pezzi.at(i)).constData(),
                                   ApriCartella));
        if (!sotto) {
            p.errore = errno;
            return p;
        }
        p.propria = std::move(sotto);
        p.cartella = p.propria.fd();
    }
    p.nome = QFile::encodeName(pezzi.last());
    return p;
}

// The entry itself, never what a link in its place names.
bool stato(const Posizione &p, struct stat &st)
{
    return !p.errore && ::fstatat(p.cartella, p.nome.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool esiste(const Posizione &p)
{
    struct stat st;
    return stato(p, st);
}

// 0, or the error number.
int rinomina(const Posizione &da, const Posizione &a)
{
    if (da.errore || a.errore) return da.errore ? da.errore : a.errore;
    fermata();
    return ::renameat(da.cartella, da.nome.constData(), a.cartella, a.nome.constData()) == 0
               ? 0
               : errno;
}

// The names in an open folder, read through a descriptor of their own.
std::vector<QByteArray> nomiIn(int cartella)
{
    std::vector<QByteArray> nomi;
    const int copia = ::openat(cartella, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copia < 0) return nomi;
    DIR *d = ::fdopendir(copia);
    if (!d) {
        ::close(copia);
        return nomi;
    }
    while (const dirent *e = ::readdir(d)) {
        const QByteArray nome(e->d_name);
        if (nome != "." && nome != "..") nomi.push_back(nome);
    }
    ::closedir(d);
    return nomi;
}

// Empties an open folder as a careful rm -r does: a link is removed as a link, and only a real
// folder, opened without following anything, is entered.
bool svuota(int cartella, int livello = 0)
{
    if (livello > 64) return false;
    bool tutto = true;
    for (const QByteArray &nome : nomiIn(cartella)) {
        struct stat st;
        if (::fstatat(cartella, nome.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            const Descrittore sotto(::openat(cartella, nome.constData(), ApriCartella));
            tutto = sotto && svuota(sotto.fd(), livello + 1)
                    && ::unlinkat(cartella, nome.constData(), AT_REMOVEDIR) == 0 && tutto;
        } else {
            tutto = ::unlinkat(cartella, nome.constData(), 0) == 0 && tutto;
        }
    }
    return tutto;
}

int sincronizzaDisco(int cartella) { return ::syncfs(cartella) == 0 ? 0 : errno; }
int sincronizzaCartella(int cartella) { return ::fsync(cartella) == 0 ? 0 : errno; }

// What the journal's first line starts with, and the only version of its layout so far.
const QByteArray marcaGiornale = "tarvo-giornale-spostamenti";
constexpr int versioneGiornale = 1;
const char *const nomeGiornale = "giornale";
const char *const nomeGiornaleNuovo = "giornale.nuovo";

// The target folder, below which a journal names every file (those of the working folder through
// its name), and the working folder, which holds the journal.
struct Cartelle {
    int destinazione = -1, lavoro = -1;
    QString nomeLavoro, percorsoDestinazione;

    QString percorsoLavoro() const
    {
        return percorsoDestinazione + QLatin1Char('/') + nomeLavoro;
    }
    Posizione da(const Spostamento &v) const { return posizione(destinazione, v.da); }
    Posizione a(const Spostamento &v) const { return posizione(destinazione, v.a); }
    Posizione riserva(const Spostamento &v) const { return posizione(destinazione, v.riserva); }
    QString giornale() const { return percorsoLavoro() + QLatin1Char('/') + QLatin1String(nomeGiornale); }
    QString inDestinazione(const QString &nome) const
    {
        return percorsoDestinazione + QLatin1Char('/') + nome;
    }
};

QJsonArray partiJson(const QString &nome)
{
    QJsonArray a;
    if (!nome.isEmpty())
        for (const QString &p : nome.split(QLatin1Char('/'))) a.append(p);
    return a;
}

QByteArray somma(const QByteArray &corpo)
{
    return QCryptographicHash::hash(corpo, QCryptographicHash::Sha256).toHex();
}

// 0, or the error number.
int scriviTutto(int fd, const QByteArray &testo)
{
    for (qsizetype fatto = 0; fatto < testo.size();) {
        const ssize_t n = ::write(fd, testo.constData() + fatto, size_t(testo.size() - fatto));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        fatto += n;
    }
    return 0;
}

// The whole journal replaces the previous one in one rename, synced with its folder: a journal
// that can be read is always complete. 0, or the error number.
int scriviGiornale(const Cartelle &c, const std::vector<Spostamento> &voci, bool annulla)
{
    QJsonArray elenco;
    for (const Spostamento &v : voci)
        elenco.append(QJsonArray{partiJson(v.da), partiJson(v.a), partiJson(v.riserva)});
    const QByteArray corpo = QJsonDocument(QJsonObject{{"cartella", c.nomeLavoro},
                                                       {"annulla", annulla},
                                                       {"spostamenti", elenco}})
                                 .toJson(QJsonDocument::Compact);
    const QByteArray testo = marcaGiornale + ' ' + QByteArray::number(versioneGiornale) + ' '
                             + somma(corpo) + '\n' + corpo;
    {
        const Descrittore f(::openat(c.lavoro, nomeGiornaleNuovo,
                                     O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!f) return errno;
        if (const int e = scriviTutto(f.fd(), testo)) return e;
        if (::fsync(f.fd()) != 0) return errno;
    }
    Posizione nuovo, giornale;
    nuovo.cartella = giornale.cartella = c.lavoro;
    nuovo.nome = nomeGiornaleNuovo;
    giornale.nome = nomeGiornale;
    if (const int e = rinomina(nuovo, giornale)) return e;
    return sincronizzaCartella(c.lavoro);
}

enum class Lettura { Assente, NonValido, Successivo, Letto };

// A journal is believed only whole: its mark, its version, its sum, the working folder it was
// written in, and every name plain and below a real folder of the two.
Lettura leggiGiornale(const Cartelle &c, std::vector<Spostamento> &voci, bool &annulla)
{
    const Descrittore f(
        ::openat(c.lavoro, nomeGiornale, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!f) return errno == ENOENT ? Lettura::Assente : Lettura::NonValido;
    struct stat st;
    // Far beyond the journal of the largest site.
    constexpr off_t massimo = 64 * 1024 * 1024;
    if (::fstat(f.fd(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > massimo)
        return Lettura::NonValido;
    QByteArray testo(qsizetype(st.st_size), Qt::Uninitialized);
    qsizetype letti = 0;
    while (letti < testo.size()) {
        const ssize_t n = ::read(f.fd(), testo.data() + letti, size_t(testo.size() - letti));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Lettura::NonValido;
        letti += n;
    }
    const qsizetype finePrima = testo.indexOf('\n');
    const QList<QByteArray> prima = testo.left(finePrima).split(' ');
    if (finePrima < 0 || prima.size() != 3 || prima.at(0) != marcaGiornale)
        return Lettura::NonValido;
    bool numero = false;
    const int versione = prima.at(1).toInt(&numero);
    if (!numero || QByteArray::number(versione) != prima.at(1)) return Lettura::NonValido;
    if (versione > versioneGiornale) return Lettura::Successivo;
    const QByteArray corpo = testo.mid(finePrima + 1);
    if (versione != versioneGiornale || prima.at(2) != somma(corpo)) return Lettura::NonValido;

    const QJsonObject radice = QJsonDocument::fromJson(corpo).object();
    if (radice.value(QLatin1String("cartella")).toString() != c.nomeLavoro
        || !radice.value(QLatin1String("annulla")).isBool()
        || !radice.value(QLatin1String("spostamenti")).isArray())
        return Lettura::NonValido;
    annulla = radice.value(QLatin1String("annulla")).toBool();
    const auto nome = [](const QJsonValue &v, QString &esito) {
        QStringList p;
        for (const QJsonValue &parte : v.toArray()) {
            if (!nomeSemplice(parte.toString())) return false;
            p.append(parte.toString());
        }
        esito = p.join(QLatin1Char('/'));
        return v.isArray();
    };
    for (const QJsonValue &v : radice.value(QLatin1String("spostamenti")).toArray()) {
        const QJsonArray a = v.toArray();
        Spostamento s;
        if (a.size() != 3 || !nome(a.at(0), s.da) || !nome(a.at(1), s.a)
            || !nome(a.at(2), s.riserva) || s.da.isEmpty() || s.a.isEmpty())
            return Lettura::NonValido;
        if (c.da(s).errore || c.a(s).errore || (!s.riserva.isEmpty() && c.riserva(s).errore))
            return Lettura::NonValido;
        voci.push_back(s);
    }
    return Lettura::Letto;
}

// 0, or the error number.
int eliminaGiornale(const Cartelle &c)
{
    fermata();
    if (::unlinkat(c.lavoro, nomeGiornale, 0) != 0 && errno != ENOENT) return errno;
    return sincronizzaCartella(c.lavoro);
}

// Puts back, last first, every move that is made (its source gone): the journal says so first,
// so that an interruption here is followed by more undoing, never by a completion. Empty when
// all went back, else the reason; the journal is deleted only in the first case.
QString annullaSpostamenti(const Cartelle &c, const std::vector<Spostamento> &voci, bool annotato)
{
    if (!annotato)
        if (const int e = scriviGiornale(c, voci, true)) return motivoPer(e, c.giornale());
    QString motivo;
    for (auto v = voci.crbegin(); v != voci.crend(); ++v) {
        if (esiste(c.da(*v))) continue;
        int e = 0;
        if (v->riserva.isEmpty()) {
            e = rinomina(c.a(*v), c.da(*v));
        } else {
            const Posizione riserva = c.riserva(*v);
            if (esiste(riserva)) // once put back, the reserve is gone
                e = rinomina(riserva, c.a(*v));
        }
        if (e && motivo.isEmpty()) motivo = motivoPer(e, c.inDestinazione(v->a));
    }
    if (!motivo.isEmpty()) return motivo;
    if (const int e = sincronizzaDisco(c.destinazione)) return motivoPer(e, c.percorsoDestinazione);
    if (const int e = eliminaGiornale(c)) return motivoPer(e, c.giornale());
    return {};
}

// Where a disk will not hold two names for one file (a share, some removable disks), the
// reserve is a copy with the file's permissions. 0, or the error number.
int copia(const Posizione &da, const Posizione &a, const struct stat &st)
{
    const Descrittore sorgente(::openat(da.cartella, da.nome.constData(),
                                        O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!sorgente) return errno;
    const Descrittore copia(::openat(a.cartella, a.nome.constData(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!copia) return errno;
    QByteArray blocco(1 << 16, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(sorgente.fd(), blocco.data(), size_t(blocco.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) break;
        if (const int e = scriviTutto(copia.fd(), blocco.left(n))) return e;
    }
    return ::fchmod(copia.fd(), st.st_mode & 07777) == 0 ? 0 : errno;
}

bool collegamentoRifiutato(int numero)
{
    return numero == EPERM || numero == EXDEV || numero == EOPNOTSUPP || numero == ENOTSUP
           || numero == EMLINK || numero == ENOSYS;
}

// The reserve is never written to: a second name for the file keeps it as well as a copy, the
// rename of the new file replacing only the target's name. 0, or the error number.
int salva(const Posizione &a, const Posizione &riserva, const struct stat &st)
{
    if (riserva.errore) return riserva.errore;
    if (::unlinkat(riserva.cartella, riserva.nome.constData(), 0) != 0 && errno != ENOENT)
        return errno;
    int e = rifiutoCollegamenti();
    if (!e && ::linkat(a.cartella, a.nome.constData(), riserva.cartella, riserva.nome.constData(), 0) != 0)
        e = errno;
    return e && collegamentoRifiutato(e) ? copia(a, riserva, st) : e;
}

Cartelle cartelleDi(int destinazione, int lavoro, const QString &percorso, const QString &nome)
{
    return {destinazione, lavoro, nome, QFileInfo(percorso).absoluteFilePath()};
}

enum class EsitoRipristino {
    Nessuno,     // no journal: nothing was moved
    Conclusi,    // every move had been made: they stand
    Annullati,   // the moves made were undone
    Fallito,     // a file could not be put back, or the journal is not one to believe (motivo)
};

// Finishes the moves that an interrupted process left in a working folder, held by the caller.
EsitoRipristino ripristina(const Cartelle &c, QString &motivo)
{
    std::vector<Spostamento> voci;
    bool annulla = false;
    const QString lavoro = QDir::toNativeSeparators(c.percorsoLavoro());
    const QString destinazione = QDir::toNativeSeparators(c.percorsoDestinazione);
    switch (leggiGiornale(c, voci, annulla)) {
    case Lettura::Assente: return EsitoRipristino::Nessuno;
    case Lettura::NonValido:
        motivo = QStringLiteral("Giornale Illeggibile o Non Valido:\n%1\nNessun File è Stato "
                                "Spostato. Controllare i File in %2, poi Eliminare la Cartella %1.")
                     .arg(lavoro, destinazione);
        return EsitoRipristino::Fallito;
    case Lettura::Successivo:
        motivo = QStringLiteral("Giornale di una Versione Più Recente del Programma:\n%1\nNessun "
                                "File è Stato Spostato. Completare con Quella Versione, oppure "
                                "Controllare i File in %2 ed Eliminare la Cartella %1.")
                     .arg(lavoro, destinazione);
        return EsitoRipristino::Fallito;
    case Lettura::Letto: break;
    }
    const bool tutti = std::none_of(voci.cbegin(), voci.cend(),
                                    [&](const Spostamento &v) { return esiste(c.da(v)); });
    if (tutti && !annulla) {
        // Every move was made: only the journal was left to go.
        int e = sincronizzaDisco(c.destinazione);
        if (!e) e = eliminaGiornale(c);
        if (!e) return EsitoRipristino::Conclusi;
        motivo = motivoPer(e, c.percorsoLavoro());
        return EsitoRipristino::Fallito;
    }
    motivo = annullaSpostamenti(c, voci, annulla);
    return motivo.isEmpty() ? EsitoRipristino::Annullati : EsitoRipristino::Fallito;
}

// Held while a working folder is made or recovered: a recovery never sees a working folder
// before its maker holds it.
class BloccoDestinazione {
public:
    explicit BloccoDestinazione(int fd) : fd_(fd) { ::flock(fd_, LOCK_EX); }
    ~BloccoDestinazione() { ::flock(fd_, LOCK_UN); }
    BloccoDestinazione(const BloccoDestinazione &) = delete;
    BloccoDestinazione &operator=(const BloccoDestinazione &) = delete;

private:
    int fd_;
};

} // namespace

void ImpostaPuntoInterruzione(PuntoInterruzione punto) { puntoInterruzione() = punto; }
void ImpostaRifiutoCollegamenti(int numero) { rifiutoCollegamenti() = numero; }

CartellaLavoro::CartellaLavoro(const QString &cartella, const QString &prefisso)
    : destinazione_(::open(QFile::encodeName(cartella).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (destinazione_ < 0) throw ErroreSpostamento{errno, motivoDi(errno), cartella};
    int e = EEXIST;
    {
        const BloccoDestinazione blocco(destinazione_);
        static const char cifre[] =
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        for (int prova = 0; prova < 100 && e == EEXIST; ++prova) {
            nome_ = prefisso;
            for (int i = 0; i < 6; ++i)
                nome_ += QLatin1Char(cifre[QRandomGenerator::global()->bounded(62)]);
            e = ::mkdirat(destinazione_, QFile::encodeName(nome_).constData(), 0700) == 0 ? 0 : errno;
        }
        if (!e) {
            lavoro_ = ::openat(destinazione_, QFile::encodeName(nome_).constData(), ApriCartella);
            if (lavoro_ < 0) {
                e = errno;
                ::unlinkat(destinazione_, QFile::encodeName(nome_).constData(), AT_REMOVEDIR);
            }
            // Held until this object ends, and by the system until the process does: a working
            // folder nobody holds was left by a process that died.
            else ::flock(lavoro_, LOCK_EX);
        }
    }
    if (e) {
        ::close(destinazione_);
        throw ErroreSpostamento{e, motivoDi(e), cartella};
    }
    cartella_ = cartella;
    percorso_ = QDir(cartella).filePath(nome_);
}

CartellaLavoro::~CartellaLavoro()
{
    if (!mantieni_ && svuota(lavoro_))
        ::unlinkat(destinazione_, QFile::encodeName(nome_).constData(), AT_REMOVEDIR);
    ::close(lavoro_);
    ::close(destinazione_);
}

SpostamentiSicuri::SpostamentiSicuri(CartellaLavoro &lavoro) : lavoro_(lavoro) {}

SpostamentiSicuri::~SpostamentiSicuri()
{
    if (!eseguiti_) return;
    const Cartelle c =
        cartelleDi(lavoro_.destinazione_, lavoro_.lavoro_, lavoro_.cartella_, lavoro_.nome_);
    if (!annullaSpostamenti(c, voci_, false).isEmpty()) lavoro_.mantieni();
}

void SpostamentiSicuri::aggiungi(const QString &da, const QString &a, const QString &riserva)
{
    for (const QString &nome : {da, a, riserva})
        if (!nome.isEmpty() && parti(nome).isEmpty())
            throw ErroreSpostamento{EINVAL, motivoDi(EINVAL), nome};
    voci_.push_back({da, a, riserva});
}

void SpostamentiSicuri::esegui()
{
    const Cartelle c =
        cartelleDi(lavoro_.destinazione_, lavoro_.lavoro_, lavoro_.cartella_, lavoro_.nome_);
    for (Spostamento &v : voci_) {
        struct stat st;
        const Posizione a = c.a(v);
        if (!v.riserva.isEmpty() && stato(a, st) && S_ISREG(st.st_mode)) {
            if (const int e = salva(a, c.riserva(v), st)) {
                ErroreSpostamento errore{e, motivoDi(e), c.inDestinazione(v.a)};
                errore.salvataggio = true;
                throw errore;
            }
        } else {
            v.riserva.clear();
        }
    }
    // The new files and the reserves are on the disk before the journal says they may be used.
    if (const int e = sincronizzaDisco(c.destinazione))
        throw ErroreSpostamento{e, motivoDi(e), c.percorsoDestinazione};
    if (const int e = scriviGiornale(c, voci_, false))
        throw ErroreSpostamento{e, motivoDi(e), c.giornale()};
    eseguiti_ = true;
    for (const Spostamento &v : voci_) {
        if (const int e = rinomina(c.da(v), c.a(v))) {
            ErroreSpostamento errore{e, motivoDi(e), c.inDestinazione(v.a)};
            eseguiti_ = false;
            errore.ripristinato = annullaSpostamenti(c, voci_, false).isEmpty();
            throw errore;
        }
    }
}

void SpostamentiSicuri::conferma()
{
    if (!eseguiti_) return;
    eseguiti_ = false;
    const Cartelle c =
        cartelleDi(lavoro_.destinazione_, lavoro_.lavoro_, lavoro_.cartella_, lavoro_.nome_);
    // The moves reach the disk before the journal that could undo them goes.
    int e = sincronizzaDisco(c.destinazione);
    QString percorso = c.percorsoDestinazione;
    if (!e) {
        e = eliminaGiornale(c);
        percorso = c.giornale();
    }
    if (!e) return;
    ErroreSpostamento errore{e, motivoDi(e), percorso};
    errore.ripristinato = annullaSpostamenti(c, voci_, false).isEmpty();
    throw errore;
}

bool RipristinaCartelleLavoro(const QString &cartella, const QString &prefisso, QString *motivo)
{
    const Descrittore destinazione(
        ::open(QFile::encodeName(cartella).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!destinazione) return true;
    const BloccoDestinazione blocco(destinazione.fd());
    const QByteArray inizio = QFile::encodeName(prefisso);
    bool tutte = true;
    for (const QByteArray &nome : nomiIn(destinazione.fd())) {
        if (!nome.startsWith(inizio)) continue;
        // A link or a file of that name is none of ours: it is not even looked into.
        const Descrittore lavoro(::openat(destinazione.fd(), nome.constData(), ApriCartella));
        if (!lavoro) continue;
        // A live process is doing the moves.
        if (::flock(lavoro.fd(), LOCK_EX | LOCK_NB) != 0) continue;
        QString perche;
        const Cartelle c =
            cartelleDi(destinazione.fd(), lavoro.fd(), cartella, QFile::decodeName(nome));
        if (ripristina(c, perche) == EsitoRipristino::Fallito) {
            if (tutte && motivo) *motivo = perche;
            tutte = false;
            continue;
        }
        // Without its journal, what is left there is of no use to anyone.
        if (svuota(lavoro.fd())) ::unlinkat(destinazione.fd(), nome.constData(), AT_REMOVEDIR);
    }
    return tutte;
}
