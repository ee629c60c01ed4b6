/*
 * Unpacks a zip archive below a folder in three passes. The first reads the whole list of entries
 * and refuses the archive if one of them is not allowed; the second creates folders and writes
 * each file under a temporary name; the third renames the files into place. The passes share an
 * Estrazione object, which records what it has created and takes it back in its destructor unless
 * posa has finished, so an early return anywhere is enough to undo the work. An empty optional
 * means that a step went well; a filled one is the error to hand on.
 */
#include "updater/estrazione.h"

#include "platform/descrittore.h"
#include "platform/errori_sistema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>
#include <zip.h>

namespace {

struct Voce {
    // The entry is opened again by this index and not by name, so two entries with the same name
    // stay distinct.
    zip_uint64_t indice = 0;
    QString percorso; // relative to the target folder, '/' separated
    bool cartella = false;
    bool eseguibile = false;
};

// Why libzip failed, in words for the user: a failure of the system through the one helper,
// libzip's own by its code.
QString motivoZip(zip_error_t *e)
{
    // A system type with code 0 carries no reason to show, so it falls through to the libzip codes
    // below.
    if (zip_error_system_type(e) == ZIP_ET_SYS && zip_error_code_system(e) != 0)
        return CausaSistema(zip_error_code_system(e), OggettoSistema::File);
    switch (zip_error_code_zip(e)) {
    case ZIP_ER_CRC: return QStringLiteral("Il Contenuto Non Corrisponde alla Sua Somma di Controllo");
    case ZIP_ER_MEMORY: return QStringLiteral("Memoria Insufficiente");
    case ZIP_ER_COMPNOTSUPP: return QStringLiteral("Metodo di Compressione Non Supportato");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD: return QStringLiteral("Archivio Cifrato");
    case ZIP_ER_NOENT: return QStringLiteral("Il File Non Esiste");
    default:
        return QStringLiteral("L'Archivio dell'Aggiornamento \u00E8 Danneggiato o Non \u00E8 un "
                              "Archivio Zip (Codice %1)")
            .arg(zip_error_code_zip(e));
    }
}

// An archive libzip cannot read.
EsitoEstrazione errore(int codice)
{
    zip_error_t e;
    // For a system error libzip takes the reason from errno at this moment, so nothing that could
    // change errno may come before it.
    zip_error_init_with_code(&e, codice);
    const bool sistema = zip_error_system_type(&e) == ZIP_ET_SYS && zip_error_code_system(&e) != 0;
    // Only a system reason gets the prefix, since by itself it would not say that the archive was
    // being read.
    EsitoEstrazione esito{codice, (sistema ? QStringLiteral("Impossibile Leggere l'Archivio "
                                                            "dell'Aggiornamento: ")
                                           : QString())
                                      + motivoZip(&e)};
    zip_error_fini(&e);
    return esito;
}

EsitoEstrazione rifiuto(const QString &nome)
{
    return {ErroreVoceNonConsentita, QStringLiteral("Percorso Non Consentito nell'Archivio: ") + nome};
}

// The entry's path below the target, or nullopt when it would leave it. Archives made on Windows
// may separate folders with backslashes, so both count as separators.
std::optional<QString> percorsoInterno(const QString &nome)
{
    // For example ".\bin\\tarvo" becomes "./bin//tarvo" and comes out as "bin/tarvo", while
    // "/etc/x", "C:x" and "bin/../x" give nullopt. A ".." is refused even where the path would
    // still end inside the target.
    QString n = nome;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (n.startsWith(QLatin1Char('/'))) return std::nullopt;
    if (n.size() >= 2 && n.at(1) == QLatin1Char(':')) return std::nullopt;
    QStringList parti;
    for (const QString &p : n.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (p == QLatin1String("..")) return std::nullopt;
        if (p != QLatin1String(".")) parti << p;
    }
    return parti.join(QLatin1Char('/'));
}

// Every entry checked before the first byte is written.
std::optional<EsitoEstrazione> leggiVoci(zip_t *zip, QList<Voce> &voci)
{
    const zip_int64_t n = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char *grezzo = zip_get_name(zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!grezzo) return errore(zip_error_code_zip(zip_get_error(zip)));
        const QString nome = QString::fromUtf8(grezzo);
        Voce v;
        v.indice = zip_uint64_t(i);
        // Taken from the raw name, because percorsoInterno drops the closing separator that marks
        // a folder.
        v.cartella = nome.endsWith(QLatin1Char('/')) || nome.endsWith(QLatin1Char('\\'));
        zip_uint8_t sistema = 0;
        zip_uint32_t attributi = 0;
        if (zip_file_get_external_attributes(zip, v.indice, 0, &sistema, &attributi) == 0
            && sistema == ZIP_OPSYS_UNIX) {
            // The Unix mode is in the upper 16 bits. Mode 0100755 has type S_IFREG and the owner's
            // execute bit, so it is an executable file; 0120777 is a symbolic link and is refused.
            // A type of 0 means that the archive gave none, and the name alone decides.
            const mode_t modo = mode_t(attributi >> 16);
            const mode_t tipo = modo & S_IFMT;
            if (tipo != 0 && tipo != S_IFREG && tipo != S_IFDIR) return rifiuto(nome);
            v.cartella = v.cartella || tipo == S_IFDIR;
            v.eseguibile = (modo & S_IXUSR) != 0;
        }
        const std::optional<QString> percorso = percorsoInterno(nome);
        // An empty path is the target folder itself: "./" is accepted as a folder that needs no
        // creating, while a file named "." has no place to go and is refused.
        if (!percorso || (percorso->isEmpty() && !v.cartella)) return rifiuto(nome);
        v.percorso = *percorso;
        voci << v;
    }
    return std::nullopt;
}

EsitoEstrazione fallimento(int codice, const QString &passo, const QString &percorso,
                           const QString &motivo)
{
    return {codice, passo + QStringLiteral(": ") + percorso
                        + (motivo.isEmpty() ? QString() : QStringLiteral(" (") + motivo + u')')};
}

// One extraction, all or nothing: files are written under temporary names beside their place
// and renamed into it only once every entry has been written whole. Until then, and whenever
// it fails, the temporary files, the files already renamed and the folders it created go again.
class Estrazione {
public:
    Estrazione(zip_t *zip, const QString &radice) : zip_(zip), radice_(radice) {}
    ~Estrazione()
    {
        // posa sets this after the last rename. Before that, a temporary name that has already
        // been renamed no longer exists and its removal does nothing; the file is then removed
        // through posati_.
        if (completata_) return;
        for (const auto &[temporaneo, destinazione] : file_) QFile::remove(temporaneo);
        for (const QString &f : posati_) QFile::remove(f);
        // Folders were noted parent first, so going backwards empties the inner ones before the
        // outer. rmdir takes only empty folders, so one that holds anything else stays.
        for (auto it = cartelle_.crbegin(); it != cartelle_.crend(); ++it) QDir().rmdir(*it);
    }

    // The folder (relative, '/' separated) made ready below the target. Each part is looked at
    // before anything is created inside it: a part that is a link must lead to a folder inside
    // the target, so that no folder and no file is ever created elsewhere.
    std::optional<EsitoEstrazione> cartella(const QString &relativa, const QString &voce)
    {
        QString corrente = radice_;
        for (const QString &parte : relativa.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            corrente += QLatin1Char('/') + parte;
            const QFileInfo info(corrente);
            if (info.isSymLink()) {
                // The canonical path is empty for a link that leads nowhere. The added '/' in the
                // comparison matters: with the root "/t/update", a link to "/t/update2" would
                // otherwise count as inside.
                const QString vera = info.canonicalFilePath();
                if (vera.isEmpty() || !QFileInfo(vera).isDir()
                    || !(vera == radice_ || vera.startsWith(radice_ + QLatin1Char('/'))))
                    return rifiuto(voce);
                continue;
            }
            if (info.isDir()) continue;
            if (info.exists())
                return fallimento(ZIP_ER_EXISTS,
                                  QStringLiteral("Esiste un File con il Nome della Cartella"),
                                  relativa, {});
            if (::mkdir(QFile::encodeName(corrente).constData(), 0755) != 0)
                return fallimento(ZIP_ER_OPEN, QStringLiteral("Impossibile Creare la Cartella"),
                                  relativa, CausaSistema(errno));
            // Only folders made here are noted; those that were there before must survive an undo.
            cartelle_ << corrente;
        }
        return std::nullopt;
    }

    std::optional<EsitoEstrazione> file(const Voce &v)
    {
        const QString destinazione = radice_ + QLatin1Char('/') + v.percorso;
        const QFileInfo esistente(destinazione);
        // A link at the destination is let through even when it leads to a folder, since the
        // rename replaces the link itself and not what it points to.
        if (esistente.isDir() && !esistente.isSymLink())
            return fallimento(ZIP_ER_EXISTS,
                              QStringLiteral("Esiste una Cartella con il Nome del File"),
                              v.percorso, {});
        QByteArray modello;
        // Created in the destination's own folder, which keeps the later rename on one file
        // system, where it is a single step.
        Descrittore uscita = CreaFileNuovo(QFile::encodeName(esistente.path()) + "/.tarvo-", &modello);
        if (!uscita)
            return fallimento(ZIP_ER_OPEN, QStringLiteral("Impossibile Creare il File"),
                              v.percorso, CausaSistema(errno));
        // Noted before the writing starts, so that the destructor also finds a file left half
        // written.
        file_.push_back({QFile::decodeName(modello), destinazione});
        if (auto fallito = scrivi(v, uscita)) return fallito;
        return std::nullopt;
    }

    // Every file into its place. A rename that fails undoes the extraction like any other
    // failure.
    std::optional<EsitoEstrazione> posa()
    {
        for (const auto &[temporaneo, destinazione] : file_) {
            // Where two entries have the same path, the later one wins. If an archive holds a file
            // "a" and then "a/b", the folder "a" now stands at the file's place, the rename fails
            // and the whole extraction is undone.
            if (::rename(QFile::encodeName(temporaneo).constData(),
                         QFile::encodeName(destinazione).constData())
                != 0)
                return fallimento(ZIP_ER_RENAME, QStringLiteral("Impossibile Sostituire il File"),
                                  destinazione.mid(radice_.size() + 1),
                                  CausaSistema(errno, OggettoSistema::File));
            posati_ << destinazione;
        }
        file_.clear();
        completata_ = true;
        return std::nullopt;
    }

private:
    std::optional<EsitoEstrazione> scrivi(const Voce &v, Descrittore &uscita)
    {
        const auto errore = [&](int numero) {
            return fallimento(ZIP_ER_WRITE, QStringLiteral("Impossibile Scrivere il File"),
                              v.percorso, CausaSistema(numero, OggettoSistema::File));
        };
        const auto illeggibile = [&](zip_error_t *e) {
            return fallimento(zip_error_code_zip(e),
                              QStringLiteral("Impossibile Leggere dall'Archivio il File"), v.percorso,
                              motivoZip(e));
        };
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(zip_, v.indice, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            return illeggibile(zip_get_error(zip_));
        zip_file_t *voce = zip_fopen_index(zip_, v.indice, 0);
        if (!voce) return illeggibile(zip_get_error(zip_));
        QByteArray blocco(64 * 1024, Qt::Uninitialized);
        zip_uint64_t scritti = 0;
        std::optional<EsitoEstrazione> esito;
        for (;;) {
            const zip_int64_t letti = zip_fread(voce, blocco.data(), zip_uint64_t(blocco.size()));
            // The error belongs to the open entry, so it is turned into text before zip_fclose
            // releases it.
            if (letti < 0) {
                // Also a checksum that does not match, found at the end of the entry.
                esito = illeggibile(zip_file_get_error(voce));
                break;
            }
            if (letti == 0) break;
            if (const int e = ScriviInteramente(uscita.fd(), blocco.constData(), size_t(letti))) {
                esito = errore(e);
                break;
            }
            scritti += zip_uint64_t(letti);
        }
        zip_fclose(voce);
        if (esito) return esito;
        // Catches an entry that ends without a read error but with fewer or more bytes than the
        // archive declares.
        if (scritti != stat.size)
            return fallimento(ZIP_ER_WRITE, QStringLiteral("Impossibile Scrivere il File"), v.percorso,
                              QStringLiteral("%1 Byte Scritti su %2").arg(scritti).arg(stat.size));
        // The disk's own cache: a full disk often shows only here.
        if (::fchmod(uscita.fd(), v.eseguibile ? 0755 : 0644) != 0 || ::fsync(uscita.fd()) != 0)
            return errore(errno);
        if (const int e = uscita.chiudi()) return errore(e);
        return std::nullopt;
    }

    zip_t *zip_;
    QString radice_;
    std::vector<std::pair<QString, QString>> file_; // temporary name, place
    QStringList posati_;
    QStringList cartelle_;
    bool completata_ = false;
};

} // namespace

EsitoEstrazione EstraiArchivio(const QString &archivio, const QString &cartella)
{
    int codice = 0;
    zip_t *zip = zip_open(QFile::encodeName(archivio).constData(), ZIP_RDONLY, &codice);
    if (!zip) return errore(codice);
    struct Chiusura {
        zip_t *z;
        // zip_discard closes without writing anything back. As chiusura is declared before
        // estrazione, it is destroyed after it, and the archive stays open as long as estrazione
        // may use it.
        ~Chiusura() { zip_discard(z); }
    } chiusura{zip};

    QList<Voce> voci;
    if (auto rifiutato = leggiVoci(zip, voci)) return *rifiutato;

    if (const int e = CreaPercorso(cartella))
        return fallimento(ZIP_ER_OPEN, QStringLiteral("Impossibile Creare la Cartella"), cartella, CausaSistema(e));
    // Resolved only now because the canonical path of a missing folder is empty. The link check in
    // cartella compares canonical paths, so the root must be one too.
    const QString radice = QFileInfo(cartella).canonicalFilePath();
    Estrazione estrazione(zip, radice);
    for (const Voce &v : voci) {
        const qsizetype barra = v.percorso.lastIndexOf(QLatin1Char('/'));
        // "bin/x" gives "bin". For "x" lastIndexOf returns -1, and qMax makes it 0, hence an empty
        // parent; left(-1) would return the whole name and a folder would be created where the
        // file belongs.
        const QString genitore = v.cartella ? v.percorso : v.percorso.left(qMax(barra, 0));
        if (auto fallito = estrazione.cartella(genitore, v.percorso)) return *fallito;
        if (v.cartella) continue;
        if (auto fallito = estrazione.file(v)) return *fallito;
    }
    if (auto fallito = estrazione.posa()) return *fallito;
    return {};
}
