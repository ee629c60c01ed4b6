#include "platform/spostamenti.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

PuntoInterruzione &puntoInterruzione()
{
    static PuntoInterruzione p = nullptr;
    return p;
}

void fermata()
{
    if (puntoInterruzione()) puntoInterruzione()();
}

QByteArray nativo(const QString &percorso) { return QFile::encodeName(percorso); }

QString motivoDi(int numero) { return QString::fromLocal8Bit(std::strerror(numero)); }

// The reason with the path it is about, for a text of a single line.
QString motivoPer(int numero, const QString &percorso)
{
    return motivoDi(numero) + QLatin1String(" (") + percorso + QLatin1Char(')');
}

bool esiste(const QString &percorso)
{
    struct stat st;
    return ::lstat(nativo(percorso).constData(), &st) == 0;
}

bool fileNormale(const QString &percorso)
{
    struct stat st;
    return ::lstat(nativo(percorso).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// 0, or the error number.
int rinomina(const QString &da, const QString &a)
{
    fermata();
    return ::rename(nativo(da).constData(), nativo(a).constData()) == 0 ? 0 : errno;
}

int apriCartella(const QString &cartella)
{
    return ::open(nativo(cartella).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// fsync, or syncfs for the whole disk of the folder: the latter reaches every file and folder
// written there, however many.
int sincronizza(const QString &cartella, bool disco)
{
    const int fd = apriCartella(cartella);
    if (fd < 0) return errno;
    const int esito = (disco ? ::syncfs(fd) : ::fsync(fd)) == 0 ? 0 : errno;
    ::close(fd);
    return esito;
}

QString fileGiornale(const QString &cartella) { return cartella + QLatin1String("/giornale"); }

// The whole journal replaces the previous one in one rename, synced with its folder: a journal
// that can be read is always complete. 0, or the error number.
int scriviGiornale(const QString &cartella, const std::vector<Spostamento> &voci, bool annulla)
{
    QJsonArray elenco;
    for (const Spostamento &v : voci) elenco.append(QJsonArray{v.da, v.a, v.riserva});
    const QByteArray testo =
        QJsonDocument(QJsonObject{{"annulla", annulla}, {"spostamenti", elenco}}).toJson();
    const QString nuovo = fileGiornale(cartella) + QLatin1String(".nuovo");
    QFile f(nuovo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return EIO;
    if (f.write(testo) != testo.size() || !f.flush()) return EIO;
    if (::fsync(f.handle()) != 0) return errno;
    f.close();
    if (const int e = rinomina(nuovo, fileGiornale(cartella))) return e;
    return sincronizza(cartella, false);
}

enum class Lettura { Assente, Illeggibile, Letto };

Lettura leggiGiornale(const QString &cartella, std::vector<Spostamento> &voci, bool &annulla)
{
    QFile f(fileGiornale(cartella));
    if (!f.exists()) return Lettura::Assente;
    if (!f.open(QIODevice::ReadOnly)) return Lettura::Illeggibile;
    const QJsonObject radice = QJsonDocument::fromJson(f.readAll()).object();
    if (!radice.value(QLatin1String("spostamenti")).isArray()) return Lettura::Illeggibile;
    annulla = radice.value(QLatin1String("annulla")).toBool();
    for (const QJsonValue &v : radice.value(QLatin1String("spostamenti")).toArray()) {
        const QJsonArray a = v.toArray();
        if (a.size() != 3 || a.at(0).toString().isEmpty() || a.at(1).toString().isEmpty())
            return Lettura::Illeggibile;
        voci.push_back({a.at(0).toString(), a.at(1).toString(), a.at(2).toString()});
    }
    return Lettura::Letto;
}

// 0, or the error number.
int eliminaGiornale(const QString &cartella)
{
    fermata();
    if (::unlink(nativo(fileGiornale(cartella)).constData()) != 0 && errno != ENOENT) return errno;
    return sincronizza(cartella, false);
}

// Puts back, last first, every move that is made (its source gone): the journal says so first,
// so that an interruption here is followed by more undoing, never by a completion. Empty when
// all went back, else the reason; the journal is deleted only in the first case.
QString annullaSpostamenti(const QString &cartella, const std::vector<Spostamento> &voci,
                           bool annotato)
{
    if (!annotato)
        if (const int e = scriviGiornale(cartella, voci, true))
            return motivoPer(e, fileGiornale(cartella));
    QString motivo;
    for (auto v = voci.crbegin(); v != voci.crend(); ++v) {
        if (esiste(v->da)) continue;
        int e = 0;
        if (v->riserva.isEmpty())
            e = rinomina(v->a, v->da);
        else if (esiste(v->riserva)) // once put back, the reserve is gone
            e = rinomina(v->riserva, v->a);
        if (e && motivo.isEmpty())
            motivo = motivoPer(e, v->a);
    }
    if (!motivo.isEmpty()) return motivo;
    if (const int e = sincronizza(cartella, true)) return motivoPer(e, cartella);
    if (const int e = eliminaGiornale(cartella)) return motivoPer(e, fileGiornale(cartella));
    return {};
}

} // namespace

void ImpostaPuntoInterruzione(PuntoInterruzione punto) { puntoInterruzione() = punto; }

SpostamentiSicuri::SpostamentiSicuri(const QString &cartella)
    : cartella_(QFileInfo(cartella).absoluteFilePath()), blocco_(apriCartella(cartella_))
{
    // Held until this object ends, and by the system until the process does: a journal whose
    // folder nobody holds was left by a process that died.
    if (blocco_ >= 0) ::flock(blocco_, LOCK_EX);
}

SpostamentiSicuri::~SpostamentiSicuri()
{
    if (eseguiti_) annullaSpostamenti(cartella_, voci_, false);
    if (blocco_ >= 0) ::close(blocco_);
}

void SpostamentiSicuri::aggiungi(const QString &da, const QString &a, const QString &riserva)
{
    const auto assoluto = [](const QString &p) {
        return p.isEmpty() ? p : QFileInfo(p).absoluteFilePath();
    };
    voci_.push_back({assoluto(da), assoluto(a), assoluto(riserva)});
}

void SpostamentiSicuri::esegui()
{
    for (Spostamento &v : voci_) {
        if (!v.riserva.isEmpty() && fileNormale(v.a)) {
            QFile::remove(v.riserva);
            QFile attuale(v.a);
            if (!attuale.copy(v.riserva)) {
                ErroreSpostamento errore{0, attuale.errorString(), v.a};
                errore.salvataggio = true;
                throw errore;
            }
        } else {
            v.riserva.clear();
        }
    }
    // The new files and the reserves are on the disk before the journal says they may be used.
    if (const int e = sincronizza(cartella_, true))
        throw ErroreSpostamento{e, motivoDi(e), cartella_};
    if (const int e = scriviGiornale(cartella_, voci_, false))
        throw ErroreSpostamento{e, motivoDi(e), fileGiornale(cartella_)};
    eseguiti_ = true;
    for (const Spostamento &v : voci_) {
        if (const int e = rinomina(v.da, v.a)) {
            ErroreSpostamento errore{e, motivoDi(e), v.a};
            eseguiti_ = false;
            errore.ripristinato = annullaSpostamenti(cartella_, voci_, false).isEmpty();
            throw errore;
        }
    }
}

void SpostamentiSicuri::conferma()
{
    if (!eseguiti_) return;
    eseguiti_ = false;
    // The moves reach the disk before the journal that could undo them goes.
    int e = sincronizza(cartella_, true);
    QString percorso = cartella_;
    if (!e) {
        e = eliminaGiornale(cartella_);
        percorso = fileGiornale(cartella_);
    }
    if (!e) return;
    ErroreSpostamento errore{e, motivoDi(e), percorso};
    errore.ripristinato = annullaSpostamenti(cartella_, voci_, false).isEmpty();
    throw errore;
}

EsitoRipristino RipristinaSpostamenti(const QString &cartella, QString *motivo)
{
    const int fd = apriCartella(cartella);
    if (fd < 0) return EsitoRipristino::Nessuno;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return EsitoRipristino::InUso;
    }
    std::vector<Spostamento> voci;
    bool annulla = false;
    EsitoRipristino esito = EsitoRipristino::Nessuno;
    QString perche;
    switch (leggiGiornale(cartella, voci, annulla)) {
    case Lettura::Assente: break;
    case Lettura::Illeggibile:
        esito = EsitoRipristino::Fallito;
        perche = QStringLiteral("Giornale illeggibile (") + fileGiornale(cartella)
                 + QLatin1Char(')');
        break;
    case Lettura::Letto: {
        const bool tutti = std::none_of(voci.cbegin(), voci.cend(),
                                        [](const Spostamento &v) { return esiste(v.da); });
        if (tutti && !annulla) {
            // Every move was made: only the journal was left to go.
            int e = sincronizza(cartella, true);
            if (!e) e = eliminaGiornale(cartella);
            esito = e ? EsitoRipristino::Fallito : EsitoRipristino::Conclusi;
            if (e) perche = motivoPer(e, cartella);
        } else {
            perche = annullaSpostamenti(cartella, voci, annulla);
            esito = perche.isEmpty() ? EsitoRipristino::Annullati : EsitoRipristino::Fallito;
        }
        break;
    }
    }
    ::close(fd);
    if (motivo) *motivo = perche;
    return esito;
}

bool RipristinaCartelleLavoro(const QString &cartella, const QString &prefisso, QString *motivo)
{
    bool tutte = true;
    const QDir dir(cartella);
    for (const QString &nome : dir.entryList({prefisso + QLatin1Char('*')},
                                             QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString lavoro = dir.filePath(nome);
        QString perche;
        switch (RipristinaSpostamenti(lavoro, &perche)) {
        case EsitoRipristino::InUso: continue;
        case EsitoRipristino::Fallito:
            if (tutte && motivo) *motivo = perche;
            tutte = false;
            continue;
        case EsitoRipristino::Nessuno:
        case EsitoRipristino::Conclusi:
        case EsitoRipristino::Annullati:
            // Without its journal, what is left there is of no use to anyone.
            QDir(lavoro).removeRecursively();
            break;
        }
    }
    return tutte;
}
