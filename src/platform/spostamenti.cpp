#include "platform/spostamenti.h"

#include "platform/errori_sistema.h"
#include "platform/chiave_installazione.h"
#include "platform/descrittore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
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

bool &ogniPasso()
{
    static bool ogni = false;
    return ogni;
}

OrdineElenchi &ordineElenchi()
{
    static OrdineElenchi ordine = OrdineElenchi::Sistema;
    return ordine;
}

int &rifiutoCollegamenti()
{
    static int numero = 0;
    return numero;
}

// 0, or the error number the tests make the step fail with. A step of a journaled move (the
// journal's rename and deletion, every move and undo) or any other step on the disk: a mark's
// write, a deletion of the clean-up.
enum class Passo { Spostamento, Altro };

int fermata(Passo passo = Passo::Spostamento)
{
    if (!puntoInterruzione() || (passo == Passo::Altro && !ogniPasso())) return 0;
    return puntoInterruzione()();
}

QString motivoDi(int numero, OggettoSistema oggetto = OggettoSistema::Cartella)
{
    return CausaSistema(numero, oggetto);
}

// The reason with the path it is about, for a text of a single line.
QString motivoPer(int numero, const QString &percorso)
{
    return motivoDi(numero) + QLatin1String(" (") + QDir::toNativeSeparators(percorso)
           + QLatin1Char(')');
}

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

// What a look-up found. Only "no such file" means absent: any other error (a link or a file
// where a folder was, a permission, the disk) is a fact the recovery cannot decide on.
struct Trovato {
    int errore = 0;
    bool presente = false;
    struct stat st {};
};

Trovato guarda(const Posizione &p)
{
    Trovato t;
    if (p.errore) {
        if (p.errore != ENOENT) t.errore = p.errore;
        return t;
    }
    if (::fstatat(p.cartella, p.nome.constData(), &t.st, AT_SYMLINK_NOFOLLOW) == 0)
        t.presente = true;
    else if (errno != ENOENT)
        t.errore = errno;
    return t;
}

// A file as the moves found it: the journal records it for each source, so that an undo takes
// back only the file the job moved. A rename keeps a file's kind, size and modification instant
// to the nanosecond; a file written in its place since has others. File numbers are not enough:
// one deleted and made again often gets the same number, and a stick seen again under another
// mount may give its files new ones.
QString identitaDi(const struct stat &st)
{
    return QStringLiteral("%1:%2:%3:%4")
        .arg(quint32(st.st_mode & S_IFMT))
        .arg(qint64(st.st_size))
        .arg(qint64(st.st_mtim.tv_sec))
        .arg(qint64(st.st_mtim.tv_nsec));
}

bool identitaValida(const QString &testo)
{
    const QStringList p = testo.split(QLatin1Char(':'));
    return p.size() == 4 && std::all_of(p.cbegin(), p.cend(), [](const QString &n) {
               bool ok = false;
               n.toLongLong(&ok);
               return ok;
           });
}

bool stessoFile(const QString &identita, const struct stat &st)
{
    return identita == identitaDi(st);
}

// 0, or the error number.
int rinomina(const Posizione &da, const Posizione &a)
{
    if (da.errore || a.errore) return da.errore ? da.errore : a.errore;
    if (const int e = fermata()) return e;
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
    if (ordineElenchi() == OrdineElenchi::Crescente) std::sort(nomi.begin(), nomi.end());
    if (ordineElenchi() == OrdineElenchi::Decrescente) std::sort(nomi.rbegin(), nomi.rend());
    return nomi;
}

// 0, or the error number.
int eliminaVoce(int cartella, const char *nome, int opzioni)
{
    if (const int e = fermata(Passo::Altro)) return e;
    return ::unlinkat(cartella, nome, opzioni) == 0 ? 0 : errno;
}

// Empties an open folder as a careful rm -r does: a link is removed as a link, and only a real
// folder, opened without following anything, is entered. tranne (a plain name) stays.
bool svuota(int cartella, int livello = 0, const char *tranne = nullptr)
{
    if (livello > 64) return false;
    bool tutto = true;
    for (const QByteArray &nome : nomiIn(cartella)) {
        if (tranne && nome == tranne) continue;
        struct stat st;
        if (::fstatat(cartella, nome.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            const Descrittore sotto(::openat(cartella, nome.constData(), ApriCartella));
            tutto = sotto && svuota(sotto.fd(), livello + 1)
                    && eliminaVoce(cartella, nome.constData(), AT_REMOVEDIR) == 0 && tutto;
        } else {
            tutto = eliminaVoce(cartella, nome.constData(), 0) == 0 && tutto;
        }
    }
    return tutto;
}

int sincronizzaDisco(int cartella) { return ::syncfs(cartella) == 0 ? 0 : errno; }
int sincronizzaCartella(int cartella) { return ::fsync(cartella) == 0 ? 0 : errno; }

// What the first line of the journal and of the working folder's mark starts with, and the
// version of their layout: the first had a sum anybody could compute.
const QByteArray marcaGiornale = "tarvo-giornale-spostamenti";
constexpr int versioneGiornale = 2;
const char *const nomeGiornale = "giornale";
const char *const nomeOrigine = "origine";
// The mark while it is written, before the rename that gives it its name.
const char *const nomeOrigineNuova = "origine.nuovo";
// The journal of the undo, written before the first move while the disk may still refuse room
// with nothing moved: marking the undo is then a rename over the journal, which takes none.
const char *const nomeGiornaleAnnullo = "giornale.annullo";

// Deletes a working folder that holds no journal, its mark last: cut short at any point, the
// folder is either still marked, and the next recovery believes the mark and deletes the rest, or
// empty. A mark gone first would leave files in a folder nobody can prove ours, refused at every
// later recovery. False when something could not be deleted: the mark stays with it.
bool eliminaLavoro(int destinazione, int lavoro, const QByteArray &nome)
{
    if (!svuota(lavoro, 0, nomeOrigine)) return false;
    const int e = eliminaVoce(lavoro, nomeOrigine, 0);
    return (e == 0 || e == ENOENT) && eliminaVoce(destinazione, nome.constData(), AT_REMOVEDIR) == 0;
}

// The target folder, below which a journal names every file (those of the working folder through
// its name), and the working folder, which holds the journal.
struct Cartelle {
    int destinazione = -1, lavoro = -1;
    QString nomeLavoro, percorsoDestinazione;
    // This installation's key as the job read it: its files are signed and checked with that one
    // reading.
    QByteArray chiave;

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

// The only moves a journal may ask for, and a job make: between its working folder and a name
// that kind of job writes, with the reserve in the working folder. Anything else would reach a
// file the job never made.
bool mossaDelLavoro(const Spostamento &v, const QString &nomeLavoro, const TipoLavoro &tipo)
{
    const auto nelLavoro = [&](const QString &nome) {
        const QStringList p = parti(nome);
        return p.size() >= 2 && p.first() == nomeLavoro;
    };
    const auto scritto = [&](const QString &nome) {
        const QStringList p = parti(nome);
        return !p.isEmpty() && p.first() != nomeLavoro && tipo.nomeScritto(p);
    };
    if (!v.riserva.isEmpty() && !(nelLavoro(v.riserva) && scritto(v.a))) return false;
    return (nelLavoro(v.da) && scritto(v.a)) || (scritto(v.da) && nelLavoro(v.a));
}

QJsonArray partiJson(const QString &nome)
{
    QJsonArray a;
    if (!nome.isEmpty())
        for (const QString &p : nome.split(QLatin1Char('/'))) a.append(p);
    return a;
}

QByteArray somma(const QByteArray &corpo, const QByteArray &chiave)
{
    return QMessageAuthenticationCode::hash(corpo, chiave, QCryptographicHash::Sha256).toHex();
}

QByteArray nomeNuovo(const char *nome) { return QByteArray(nome) + ".nuovo"; }

// The file whole under a name no recovery reads, synced when sincronizza (else a sync of the disk
// must come before its rename). 0, or the error number.
int scriviNuovo(const Cartelle &c, const char *nome, const QJsonObject &radice, bool sincronizza)
{
    const QByteArray corpo = QJsonDocument(radice).toJson(QJsonDocument::Compact);
    const QByteArray testo = marcaGiornale + ' ' + QByteArray::number(versioneGiornale) + ' '
                             + somma(corpo, c.chiave) + '\n' + corpo;
    const QByteArray nuovo = nomeNuovo(nome);
    if (const int e = fermata(Passo::Altro)) return e;
    int e = 0;
    {
        const Descrittore f(::openat(c.lavoro, nuovo.constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!f) return errno;
        e = fermata(Passo::Altro);
        if (!e) e = ScriviInteramente(f.fd(), testo.constData(), size_t(testo.size()));
        if (!e && sincronizza && ::fsync(f.fd()) != 0) e = errno;
    }
    // A file cut short by a full disk is of no use, and it holds the space the undo may need.
    if (e) ::unlinkat(c.lavoro, nuovo.constData(), 0);
    return e;
}

// The file written by scriviNuovo takes its name in one rename: a file that can be read is always
// complete. A rename of the journal is a step of the moves (interrompibile). 0, or the error
// number.
int mettiAlPosto(const Cartelle &c, const char *nome, bool interrompibile)
{
    const QByteArray nuovo = nomeNuovo(nome);
    Posizione da, a;
    da.cartella = a.cartella = c.lavoro;
    da.nome = nuovo;
    a.nome = nome;
    int e = 0;
    if (interrompibile) e = rinomina(da, a);
    else if (!(e = fermata(Passo::Altro))
             && ::renameat(c.lavoro, nuovo.constData(), c.lavoro, nome) != 0)
        e = errno;
    if (e) ::unlinkat(c.lavoro, nuovo.constData(), 0);
    return e;
}

// The whole file replaces the previous one in one rename, synced with its folder. 0, or the error
// number.
int scriviFirmato(const Cartelle &c, const char *nome, const QJsonObject &radice, bool interrompibile)
{
    int e = scriviNuovo(c, nome, radice, true);
    if (!e) e = mettiAlPosto(c, nome, interrompibile);
    return e ? e : sincronizzaCartella(c.lavoro);
}

QJsonObject radiceGiornale(const Cartelle &c, const std::vector<Spostamento> &voci, bool annulla)
{
    QJsonArray elenco;
    for (const Spostamento &v : voci)
        elenco.append(
            QJsonArray{partiJson(v.da), partiJson(v.a), partiJson(v.riserva), v.identita});
    return QJsonObject{{"cartella", c.nomeLavoro}, {"annulla", annulla}, {"spostamenti", elenco}};
}

int scriviGiornale(const Cartelle &c, const std::vector<Spostamento> &voci, bool annulla)
{
    return scriviFirmato(c, nomeGiornale, radiceGiornale(c, voci, annulla), true);
}

enum class Lettura { Assente, NonValido, Successivo, Letto };

// A file of the working folder is believed only whole and keyed: its mark, its version, its sum
// under this installation's secret, and the working folder it was written for.
Lettura leggiFirmato(const Cartelle &c, const char *nome, QJsonObject &radice)
{
    const Descrittore f(::openat(c.lavoro, nome, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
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
    if (versione != versioneGiornale || c.chiave.isEmpty() || prima.at(2) != somma(corpo, c.chiave))
        return Lettura::NonValido;
    radice = QJsonDocument::fromJson(corpo).object();
    return radice.value(QLatin1String("cartella")).toString() == c.nomeLavoro ? Lettura::Letto
                                                                              : Lettura::NonValido;
}

// What scriviOrigine answers when arresto stopped it: no error number has this value.
constexpr int marcaArrestata = -1;

// The mark that this installation made the working folder, written as it is made. Its two syncs
// are the job's first: arresto is asked between them. 0, marcaArrestata, or the error number.
int scriviOrigine(const Cartelle &c, const Arresto &arresto)
{
    int e = scriviNuovo(c, nomeOrigine,
                        QJsonObject{{"cartella", c.nomeLavoro}, {"origine", true}}, true);
    if (!e && arresto && arresto()) e = marcaArrestata;
    if (!e) e = mettiAlPosto(c, nomeOrigine, false);
    return e ? e : sincronizzaCartella(c.lavoro);
}

Lettura leggiOrigine(const Cartelle &c, const char *nome = nomeOrigine)
{
    QJsonObject radice;
    const Lettura l = leggiFirmato(c, nome, radice);
    if (l == Lettura::Letto && radice.value(QLatin1String("origine")) != QJsonValue(true))
        return Lettura::NonValido;
    return l;
}

// The journal, when keyed, is believed for the moves its kind of job makes, and only whole.
Lettura leggiGiornale(const Cartelle &c, const TipoLavoro &tipo, std::vector<Spostamento> &voci,
                      bool &annulla)
{
    QJsonObject radice;
    if (const Lettura l = leggiFirmato(c, nomeGiornale, radice); l != Lettura::Letto) return l;
    if (!radice.value(QLatin1String("annulla")).isBool()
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
        if (a.size() != 4 || !nome(a.at(0), s.da) || !nome(a.at(1), s.a)
            || !nome(a.at(2), s.riserva) || !a.at(3).isString())
            return Lettura::NonValido;
        s.identita = a.at(3).toString();
        if (!identitaValida(s.identita) || !mossaDelLavoro(s, c.nomeLavoro, tipo))
            return Lettura::NonValido;
        voci.push_back(s);
    }
    return Lettura::Letto;
}

// The journal says from now on that the moves are being undone. The undo's journal made ready for
// these very moves replaces it in one rename: on a full disk too. Without one (a journal left by an
// earlier version), it is written. 0, or the error number.
int segnaAnnullo(const Cartelle &c, const std::vector<Spostamento> &voci)
{
    QJsonObject pronto;
    if (leggiFirmato(c, nomeGiornaleAnnullo, pronto) != Lettura::Letto
        || pronto != radiceGiornale(c, voci, true))
        return scriviGiornale(c, voci, true);
    Posizione da, a;
    da.cartella = a.cartella = c.lavoro;
    da.nome = nomeGiornaleAnnullo;
    a.nome = nomeGiornale;
    if (const int e = rinomina(da, a)) return e;
    return sincronizzaCartella(c.lavoro);
}

// A journal is there that a recovery would not finish forward: marked for undo, or unreadable.
bool giornaleControLeMosse(const Cartelle &c)
{
    QJsonObject radice;
    switch (leggiFirmato(c, nomeGiornale, radice)) {
    case Lettura::Assente: return false;
    case Lettura::Letto: return radice.value(QLatin1String("annulla")) != QJsonValue(false);
    default: return true;
    }
}

// 0, or the error number.
int eliminaGiornale(const Cartelle &c)
{
    if (const int e = fermata()) return e;
    if (::unlinkat(c.lavoro, nomeGiornale, 0) != 0 && errno != ENOENT) return errno;
    return sincronizzaCartella(c.lavoro);
}

// Puts back, last first, every move that is made (its source gone) and whose file is still the
// one the job moved; a file found in its place that the job did not move stays. Every look-up is
// made before anything moves, and the first error stops the undo: the journal stays for the
// next attempt. The journal is marked first, so that an interruption is followed by more
// undoing; the mark and the undo are renames only (segnaAnnullo), so a full disk does not stop
// them. Empty when all went back, else the reason; the journal is deleted only in the first case.
// contenuto, when given, tells what the folder holds after it, whatever it returns.
QString annullaSpostamenti(const Cartelle &c, const std::vector<Spostamento> &voci, bool annotato,
                           ContenutoCartella *contenuto = nullptr)
{
    struct Fatti {
        Trovato da, a, riserva;
    };
    ContenutoCartella dopo = ContenutoCartella::Misto;
    const auto esito = [&](const QString &motivo) {
        if (contenuto) *contenuto = dopo;
        return motivo;
    };
    std::vector<Fatti> fatti;
    fatti.reserve(voci.size());
    const auto fermo = [&](int e, const QString &nome) {
        return esito(QStringLiteral("%1\nRipristino Fermato: Nessun Altro File \u00E8 Stato Spostato e il "
                                    "Giornale Resta in %2 per il Prossimo Tentativo.")
                         .arg(motivoPer(e, c.inDestinazione(nome)),
                              QDir::toNativeSeparators(c.percorsoLavoro())));
    };
    std::size_t spostati = 0;
    for (const Spostamento &v : voci) {
        Fatti f{guarda(c.da(v)), guarda(c.a(v)), {}};
        if (!v.riserva.isEmpty()) f.riserva = guarda(c.riserva(v));
        if (f.da.errore) return fermo(f.da.errore, v.da);
        if (f.a.errore) return fermo(f.a.errore, v.a);
        if (f.riserva.errore) return fermo(f.riserva.errore, v.riserva);
        if (!f.da.presente) ++spostati;
        fatti.push_back(f);
    }
    // Until a file is put back, the folder is as the moves left it.
    dopo = spostati == 0               ? ContenutoCartella::Precedente
           : spostati == voci.size() ? ContenutoCartella::Nuovo
                                       : ContenutoCartella::Misto;
    // Unmarked, the journal would have the next recovery finish the moves this undo had begun
    // to take back: one file new, another old.
    if (!annotato)
        if (const int e = segnaAnnullo(c, voci)) {
            // Nothing is put back, so with every move made they stand. A journal marked for their
            // undo all the same (its rename made, its sync refused) would have a later recovery
            // take back the new whole the user is told of: it goes.
            if (dopo == ContenutoCartella::Nuovo && giornaleControLeMosse(c)
                && ::unlinkat(c.lavoro, nomeGiornale, 0) != 0 && errno != ENOENT)
                dopo = ContenutoCartella::Misto;
            return esito(motivoPer(e, c.giornale()));
        }
    bool rimesso = false;
    for (std::size_t i = voci.size(); i-- > 0;) {
        const Spostamento &v = voci[i];
        const Fatti &f = fatti[i];
        if (f.da.presente) continue;
        const bool nostro = f.a.presente && stessoFile(v.identita, f.a.st);
        int e = 0;
        bool rinominato = false;
        if (v.riserva.isEmpty()) {
            if (nostro) {
                e = rinomina(c.a(v), c.da(v));
                rinominato = true;
            }
        } else if (f.riserva.presente && (nostro || !f.a.presente)) {
            // Once put back, the reserve is gone.
            e = rinomina(c.riserva(v), c.a(v));
            rinominato = true;
        }
        if (e) {
            if (rimesso) dopo = ContenutoCartella::Misto;
            return fermo(e, v.a);
        }
        rimesso = rimesso || rinominato;
    }
    // Every file is back; only making that sure on the disk is left.
    dopo = ContenutoCartella::Precedente;
    if (const int e = sincronizzaDisco(c.destinazione)) return esito(motivoPer(e, c.percorsoDestinazione));
    if (const int e = eliminaGiornale(c)) return esito(motivoPer(e, c.giornale()));
    return esito({});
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
        if (const int e = ScriviInteramente(copia.fd(), blocco.constData(), size_t(n))) return e;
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

Cartelle cartelleDi(int destinazione, int lavoro, const QString &percorso, const QString &nome,
                    const QByteArray &chiave)
{
    return {destinazione, lavoro, nome, QFileInfo(percorso).absoluteFilePath(), chiave};
}

// A folder without a mark holds nothing to lose when it is empty, or when it holds only the mark
// its maker was writing as it died: still empty (a kill between the file's creation and its
// write), or whole and keyed for this folder (a kill before its rename). Anything else in it, or a
// mark of that name that is not a plain file, is a stranger's.
bool marcaInterrotta(const Cartelle &c)
{
    const std::vector<QByteArray> nomi = nomiIn(c.lavoro);
    if (nomi.empty()) return true;
    if (nomi.size() != 1 || nomi.front() != nomeOrigineNuova) return false;
    struct stat st;
    if (::fstatat(c.lavoro, nomeOrigineNuova, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
        return false;
    return st.st_size == 0 || leggiOrigine(c, nomeOrigineNuova) == Lettura::Letto;
}

enum class EsitoRipristino {
    Nessuno,     // no journal: nothing was moved, or the moves were confirmed
    Conclusi,    // every move had been made: they stand
    Annullati,   // the moves made were undone
    Fallito,     // a file could not be put back, or the journal is not one to believe (motivo)
};

// Finishes the moves that an interrupted process left in a working folder, held by the caller.
// Nothing there is believed before the folder's mark and its journal prove that this
// installation wrote them.
EsitoRipristino ripristina(const Cartelle &c, const TipoLavoro &tipo, QString &motivo)
{
    std::vector<Spostamento> voci;
    bool annulla = false;
    const QString lavoro = QDir::toNativeSeparators(c.percorsoLavoro());
    const QString destinazione = QDir::toNativeSeparators(c.percorsoDestinazione);
    Lettura lettura = leggiOrigine(c);
    if (lettura == Lettura::Assente) {
        // Made, and never marked: the maker died in between, and there is nothing in it to lose.
        if (marcaInterrotta(c)) return EsitoRipristino::Nessuno;
        lettura = Lettura::NonValido;
    }
    if (lettura == Lettura::Letto) lettura = leggiGiornale(c, tipo, voci, annulla);
    switch (lettura) {
    case Lettura::Assente: return EsitoRipristino::Nessuno;
    case Lettura::NonValido:
        motivo = QStringLiteral("Cartella Non Lasciata da Questa Installazione del Programma, o "
                                "Danneggiata:\n%1\nNessun File \u00E8 Stato Spostato. Controllare "
                                "i File in %2, poi Eliminare la Cartella %1.")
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
    bool tutti = !annulla;
    for (const Spostamento &v : voci) {
        const Trovato da = guarda(c.da(v));
        // annullaSpostamenti stops on the same error with its reason.
        if (da.errore || da.presente) tutti = false;
    }
    if (tutti) {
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

void ImpostaPuntoInterruzione(PuntoInterruzione punto, bool ogni)
{
    puntoInterruzione() = punto;
    ogniPasso() = punto && ogni;
}
int FermataSulDisco() { return fermata(Passo::Altro); }
void ImpostaOrdineElenchi(OrdineElenchi ordine) { ordineElenchi() = ordine; }
void ImpostaRifiutoCollegamenti(int numero) { rifiutoCollegamenti() = numero; }

CartellaLavoro::CartellaLavoro(const QString &cartella, const TipoLavoro &tipo, const Arresto &arresto)
    : destinazione_(::open(QFile::encodeName(cartella).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
      tipo_(tipo)
{
    // Kept before the key is read: making the settings' folder leaves errors of its own.
    const int erroreApertura = errno;
    // Read once: the mark, the journal and their undo are all signed with this reading.
    const ChiaveInstallazione chiave = LeggiChiaveInstallazione();
    chiave_ = chiave.valore;
    if (chiave.soloInMemoria) avviso_ = AvvisoChiaveInstallazione();
    if (destinazione_ < 0)
        throw ErroreSpostamento{erroreApertura, motivoDi(erroreApertura), cartella};
    int e = EEXIST;
    {
        const BloccoDestinazione blocco(destinazione_);
        static const char cifre[] =
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        for (int prova = 0; prova < 100 && e == EEXIST; ++prova) {
            nome_ = QLatin1String(tipo.prefisso);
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
        // Marked as this installation's before anybody may look: a recovery believes nothing
        // else in it.
        if (!e) {
            e = scriviOrigine(cartelleDi(destinazione_, lavoro_, cartella, nome_, chiave_), arresto);
            if (e) {
                eliminaLavoro(destinazione_, lavoro_, QFile::encodeName(nome_));
                ::close(lavoro_);
            }
        }
    }
    if (e) {
        ::close(destinazione_);
        if (e == marcaArrestata) throw LavoroArrestato{};
        throw ErroreSpostamento{e, motivoDi(e), cartella};
    }
    cartella_ = cartella;
    percorso_ = QDir(cartella).filePath(nome_);
}

CartellaLavoro::~CartellaLavoro()
{
    if (!mantieni_) eliminaLavoro(destinazione_, lavoro_, QFile::encodeName(nome_));
    ::close(lavoro_);
    ::close(destinazione_);
}

SpostamentiSicuri::SpostamentiSicuri(CartellaLavoro &lavoro) : lavoro_(lavoro) {}

SpostamentiSicuri::~SpostamentiSicuri()
{
    if (!eseguiti_) return;
    const Cartelle c =
        cartelleDi(lavoro_.destinazione_, lavoro_.lavoro_, lavoro_.cartella_, lavoro_.nome_,
                   lavoro_.chiave_);
    if (!annullaSpostamenti(c, voci_, false).isEmpty()) lavoro_.mantieni();
}

void SpostamentiSicuri::aggiungi(const QString &da, const QString &a, const QString &riserva)
{
    const Spostamento v{da, a, riserva, {}};
    // A move the recovery would refuse is never made.
    if (!mossaDelLavoro(v, lavoro_.nome_, lavoro_.tipo_))
        throw ErroreSpostamento{EINVAL, motivoDi(EINVAL), a};
    voci_.push_back(v);
}

void SpostamentiSicuri::esegui(const Arresto &arresto, const std::function<bool()> &inizio)
{
    const Cartelle c =
        cartelleDi(lavoro_.destinazione_, lavoro_.lavoro_, lavoro_.cartella_, lavoro_.nome_,
                   lavoro_.chiave_);
    const auto fermo = [&] {
        if (arresto && arresto()) throw LavoroArrestato{};
    };
    for (Spostamento &v : voci_) {
        struct stat st;
        const Posizione a = c.a(v);
        if (!v.riserva.isEmpty() && stato(a, st) && S_ISREG(st.st_mode)) {
            if (const int e = salva(a, c.riserva(v), st)) {
                ErroreSpostamento errore{e, motivoDi(e, OggettoSistema::File), c.inDestinazione(v.a)};
                errore.salvataggio = true;
                throw errore;
            }
        } else {
            v.riserva.clear();
        }
        const Posizione da = c.da(v);
        if (!stato(da, st)) {
            const int e = da.errore ? da.errore : errno;
            throw ErroreSpostamento{e, motivoDi(e, OggettoSistema::File), c.inDestinazione(v.da)};
        }
        v.identita = identitaDi(st);
    }
    // The undo's room is taken while a refusal still leaves everything as it was: its journal is
    // written beside the journal, under names no recovery reads, and one sync brings both to the
    // disk with the new files and the reserves. Only then do they take their names, the journal
    // last, in one sync of their folder: the journal never names a file that is not on the disk.
    int e = scriviNuovo(c, nomeGiornaleAnnullo, radiceGiornale(c, voci_, true), false);
    if (!e) e = scriviNuovo(c, nomeGiornale, radiceGiornale(c, voci_, false), false);
    if (e) throw ErroreSpostamento{e, motivoDi(e), c.giornale()};
    fermo();
    if (const int e = sincronizzaDisco(c.destinazione))
        throw ErroreSpostamento{e, motivoDi(e), c.percorsoDestinazione};
    fermo();
    e = mettiAlPosto(c, nomeGiornaleAnnullo, false);
    if (!e) e = mettiAlPosto(c, nomeGiornale, true);
    if (!e) e = sincronizzaCartella(c.lavoro);
    if (e) throw ErroreSpostamento{e, motivoDi(e), c.giornale()};
    // Nothing is moved yet: without its journal the working folder holds nothing to put back, and
    // goes as it is (unsynced: a journal that comes back names moves none of which was made).
    if (inizio ? !inizio() : arresto && arresto()) {
        ::unlinkat(c.lavoro, nomeGiornale, 0);
        throw LavoroArrestato{};
    }
    // From the first move on the moves go forward: a rename needs no sync, and a stop waits for
    // conferma.
    eseguiti_ = true;
    for (const Spostamento &v : voci_) {
        if (const int e = rinomina(c.da(v), c.a(v))) {
            ErroreSpostamento errore{e, motivoDi(e, OggettoSistema::File), c.inDestinazione(v.a)};
            eseguiti_ = false;
            annulla(errore);
            throw errore;
        }
    }
}

void SpostamentiSicuri::annulla(ErroreSpostamento &errore)
{
    const Cartelle c =
        cartelleDi(lavoro_.destinazione_, lavoro_.lavoro_, lavoro_.cartella_, lavoro_.nome_,
                   lavoro_.chiave_);
    errore.ripristinato = annullaSpostamenti(c, voci_, false, &errore.contenuto).isEmpty();
}

void SpostamentiSicuri::conferma(const Arresto &arresto, const std::function<bool()> &annullo)
{
    if (!eseguiti_) return;
    const Cartelle c =
        cartelleDi(lavoro_.destinazione_, lavoro_.lavoro_, lavoro_.cartella_, lavoro_.nome_,
                   lavoro_.chiave_);
    // Stopped: the moves stand, and their journal, on the disk since before the first of them,
    // waits for the next recovery, which syncs them before it drops the journal.
    const auto ferma = [&] {
        eseguiti_ = false;
        lavoro_.mantieni();
        throw LavoroArrestato{true};
    };
    const auto fermo = [&] {
        if (arresto && arresto()) ferma();
    };
    fermo();
    // The moves reach the disk before the journal that could undo them goes.
    int e = sincronizzaDisco(c.destinazione);
    QString percorso = c.percorsoDestinazione;
    if (!e) {
        fermo();
        e = eliminaGiornale(c);
        percorso = c.giornale();
    }
    if (!e) {
        eseguiti_ = false;
        return;
    }
    // The recovery makes a failed sync again, as for a process that died there.
    if (annullo && !annullo()) ferma();
    eseguiti_ = false;
    ErroreSpostamento errore{e, motivoDi(e), percorso};
    annulla(errore);
    throw errore;
}

bool RipristinaCartelleLavoro(const QString &cartella, const TipoLavoro &tipo, QString *motivo)
{
    const Descrittore destinazione(
        ::open(QFile::encodeName(cartella).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!destinazione) return true;
    const BloccoDestinazione blocco(destinazione.fd());
    // One reading of the key for every folder of this recovery.
    const QByteArray chiave = LeggiChiaveInstallazione().valore;
    const QByteArray inizio(tipo.prefisso);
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
            cartelleDi(destinazione.fd(), lavoro.fd(), cartella, QFile::decodeName(nome), chiave);
        if (ripristina(c, tipo, perche) == EsitoRipristino::Fallito) {
            if (tutte && motivo) *motivo = perche;
            tutte = false;
            continue;
        }
        // Without a journal to finish, what is left there is of no use to anyone.
        eliminaLavoro(destinazione.fd(), lavoro.fd(), nome);
    }
    return tutte;
}
