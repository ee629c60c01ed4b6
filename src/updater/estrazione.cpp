#include "updater/estrazione.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <optional>
#include <sys/stat.h>
#include <zip.h>

namespace {

struct Voce {
    zip_uint64_t indice = 0;
    QString percorso; // relative to the target folder, '/' separated
    bool cartella = false;
    bool eseguibile = false;
};

EsitoEstrazione errore(int codice)
{
    zip_error_t e;
    zip_error_init_with_code(&e, codice);
    EsitoEstrazione esito{codice, QString::fromUtf8(zip_error_strerror(&e))};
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
        v.cartella = nome.endsWith(QLatin1Char('/')) || nome.endsWith(QLatin1Char('\\'));
        zip_uint8_t sistema = 0;
        zip_uint32_t attributi = 0;
        if (zip_file_get_external_attributes(zip, v.indice, 0, &sistema, &attributi) == 0
            && sistema == ZIP_OPSYS_UNIX) {
            const mode_t modo = mode_t(attributi >> 16);
            const mode_t tipo = modo & S_IFMT;
            if (tipo != 0 && tipo != S_IFREG && tipo != S_IFDIR) return rifiuto(nome);
            v.cartella = v.cartella || tipo == S_IFDIR;
            v.eseguibile = (modo & S_IXUSR) != 0;
        }
        const std::optional<QString> percorso = percorsoInterno(nome);
        if (!percorso || (percorso->isEmpty() && !v.cartella)) return rifiuto(nome);
        v.percorso = *percorso;
        voci << v;
    }
    return std::nullopt;
}

bool dentro(const QString &radice, const QString &cartella)
{
    const QString c = QFileInfo(cartella).canonicalFilePath();
    return !c.isEmpty() && (c == radice || c.startsWith(radice + QLatin1Char('/')));
}

std::optional<EsitoEstrazione> estraiFile(zip_t *zip, const Voce &v, const QString &destinazione)
{
    const QFileInfo esistente(destinazione);
    if (esistente.isSymLink() || esistente.exists()) {
        if (esistente.isDir() && !esistente.isSymLink())
            return EsitoEstrazione{ZIP_ER_EXISTS, QStringLiteral("Esiste una Cartella con il Nome "
                                                                 "del File: ")
                                                      + v.percorso};
        QFile::remove(destinazione);
    }
    QFile uscita(destinazione);
    if (!uscita.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return EsitoEstrazione{ZIP_ER_OPEN, uscita.errorString() + QStringLiteral(": ") + v.percorso};
    zip_file_t *voce = zip_fopen_index(zip, v.indice, 0);
    if (!voce) return errore(zip_error_code_zip(zip_get_error(zip)));
    QByteArray blocco(64 * 1024, Qt::Uninitialized);
    std::optional<EsitoEstrazione> esito;
    for (;;) {
        const zip_int64_t letti = zip_fread(voce, blocco.data(), zip_uint64_t(blocco.size()));
        if (letti < 0) {
            // Also a checksum that does not match, found at the end of the entry.
            esito = errore(zip_error_code_zip(zip_file_get_error(voce)));
            break;
        }
        if (letti == 0) break;
        if (uscita.write(blocco.constData(), letti) != letti) {
            esito = EsitoEstrazione{ZIP_ER_WRITE, uscita.errorString() + QStringLiteral(": ")
                                                      + v.percorso};
            break;
        }
    }
    zip_fclose(voce);
    if (esito) return esito;
    if (v.eseguibile)
        uscita.setPermissions(uscita.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup
                              | QFileDevice::ExeOther);
    return std::nullopt;
}

} // namespace

EsitoEstrazione EstraiArchivio(const QString &archivio, const QString &cartella)
{
    int codice = 0;
    zip_t *zip = zip_open(QFile::encodeName(archivio).constData(), ZIP_RDONLY, &codice);
    if (!zip) return errore(codice);
    struct Chiusura {
        zip_t *z;
        ~Chiusura() { zip_discard(z); }
    } chiusura{zip};

    QList<Voce> voci;
    if (auto rifiutato = leggiVoci(zip, voci)) return *rifiutato;

    const QDir target(cartella);
    if (!target.mkpath(QStringLiteral(".")))
        return {ZIP_ER_OPEN, QStringLiteral("Impossibile Creare la Cartella ") + cartella};
    const QString radice = QFileInfo(cartella).canonicalFilePath();
    for (const Voce &v : voci) {
        const QString destinazione = target.filePath(v.percorso);
        const QString genitore = v.cartella ? destinazione : QFileInfo(destinazione).path();
        if (!target.mkpath(genitore))
            return {ZIP_ER_OPEN, QStringLiteral("Impossibile Creare la Cartella ") + v.percorso};
        // A folder already there may be a link that leads elsewhere.
        if (!dentro(radice, genitore)) return rifiuto(v.percorso);
        if (v.cartella) continue;
        if (auto fallito = estraiFile(zip, v, destinazione)) return *fallito;
    }
    return {};
}
