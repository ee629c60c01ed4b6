#include "shell/avvio.h"

#include "platform/errori_sistema.h"
#include "platform/messaggi.h"
#include "shell/database.h"
#include "shell/db.h"
#include "shell/errore_sqlite.h"
#include "shell/manifestazione.h"
#include "shell/schema.h"
#include "shell/uscita.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <filesystem>
#include <sqlite3.h>
#include <system_error>

namespace {

// What the start reads of the data folder before anything opens the file, read once.
struct FattiArchivio {
    bool presente = false;
    qint64 dimensione = 0;
    // A rollback journal or a log beside the file: the next open plays it into the file.
    bool giornale = false;
    QString ultimaCopia;
    // Backup holds only the copy of a damaged file: no way back, but what the user may need.
    QString danneggiata;
    // Backup could not be listed: it may hold copies.
    bool copieNonLette = false;

    bool nuovo() const { return !presente || dimensione == 0; }
};

FattiArchivio leggiFatti()
{
    FattiArchivio f;
    const QFileInfo file(FileDatabase());
    f.presente = file.exists();
    f.dimensione = f.presente ? file.size() : 0;
    for (const char *suffisso : {"-journal", "-wal"})
        f.giornale = f.giornale || QFileInfo(FileDatabase() + QLatin1String(suffisso)).size() > 0;
    int errore = 0;
    f.ultimaCopia = UltimaCopiaGiornaliera(&errore);
    f.copieNonLette = errore != 0;
    if (f.ultimaCopia.isEmpty()) f.danneggiata = UltimaCopiaDanneggiata();
    return f;
}

QString ritornoAllaCopia()
{
    int errore = 0;
    const QString ultima = UltimaCopiaGiornaliera(&errore);
    if (errore) return CartellaCopieNonLetta(errore) + QStringLiteral("\n\n");
    if (ultima.isEmpty()) {
        const QString danneggiata = UltimaCopiaDanneggiata();
        return QStringLiteral("Non Esiste Alcuna Copia Giornaliera in %1\n\n")
                   .arg(QDir::toNativeSeparators(CartellaCopie()))
               + (danneggiata.isEmpty()
                      ? QString()
                      : QStringLiteral("Resta Solo la Copia di un Archivio Danneggiato:\n%1\n\n")
                            .arg(QDir::toNativeSeparators(danneggiata)));
    }
    return QStringLiteral("Ultima Copia Giornaliera:\n%1\n\n"
                          "Per Tornare alla Copia: Chiudere Tarvo; Spostare in un'Altra "
                          "Cartella tarvodb.mdb e gli Eventuali tarvodb.mdb-journal, "
                          "tarvodb.mdb-wal e tarvodb.mdb-shm; Copiare la Copia Scelta "
                          "nella Cartella dei Dati con il Nome tarvodb.mdb.\n\n")
        .arg(QDir::toNativeSeparators(ultima));
}

struct EsitoControllo {
    // Why the file cannot be written, for the user; empty when it can (or when that could not be
    // learnt, and opening the file will tell why).
    QString solaLettura;
    EsitoVerifica verifica;
};

// SQLite's answers to a write that say the file or its folder cannot be written.
bool nonScrivibile(int codice)
{
    switch (codice & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_IOERR: return true;
    default: return false;
    }
}

// On the opening for a check (a journal left beside the file played back first): a write begun
// and rolled back (it fails on a file, folder or disk that cannot be written), then the check.
EsitoControllo controlla(TipoVerifica tipo, const AvanzamentoLavoro &avanzamento)
{
    EsitoControllo esito;
    esito.verifica = ApriPerVerifica(FileDatabase(), [&](QSqlDatabase c) {
        QSqlQuery q(c);
        int versione = 0;
        const bool letta = q.exec(QStringLiteral("BEGIN IMMEDIATE"))
                           && q.exec(QStringLiteral("PRAGMA user_version")) && q.next()
                           && ((versione = q.value(0).toInt()), true);
        q.finish();
        const bool scritta = letta && q.exec(QStringLiteral("PRAGMA user_version=%1").arg(versione));
        const QSqlError errore = q.lastError();
        // A read the disk refused is no file that cannot be written, nor a damaged one.
        EsitoVerifica letto;
        if (!letta) letto = LetturaNonRiuscita(errore, FileDatabase(), c);
        QSqlQuery(c).exec(QStringLiteral("ROLLBACK"));
        if (!scritta && letto.letturaFallita) return letto;
        if (!scritta) {
            bool ok = false;
            const int codice = errore.nativeErrorCode().toInt(&ok);
            if (ok && nonScrivibile(codice)) esito.solaLettura = db::ErroreSQLite(errore).descrizione();
            else if (ok && (codice & 0xff) == SQLITE_CORRUPT) letto.testo = errore.databaseText();
            // Anything else (not a database) is told by the opening.
            return letto;
        }
        return VerificaArchivio(c, tipo, avanzamento);
    });
    return esito;
}

// The start refused on a write left pending: opening the file would meet the same refusal at
// every read.
QString testoInSospeso(const QString &motivo)
{
    return TestoScritturaInSospeso()
           + QStringLiteral(": Tarvo Non Pu\u00F2 Aprire l'Archivio.\n%1\n%2\n\n%3\n\n"
                            "Per Lavorare: Chiudere Tarvo; Liberare Spazio sul Disco o Renderlo "
                            "Scrivibile (Disco Non in Sola Lettura); Quindi Riavviare Tarvo.")
                 .arg(QDir::toNativeSeparators(FileDatabase()), motivo, GiornaleDaNonToccare(FileDatabase()));
}

QString testoSolaLettura(const QString &motivo)
{
    return QStringLiteral("L'Archivio Pu\u00F2 Essere Letto ma Non Scritto:\n%1\n%2\n\n"
                          "Per Lavorare: Chiudere Tarvo; Rendere Scrivibili il File e la Sua "
                          "Cartella (Permessi, Disco Non in Sola Lettura) Oppure Copiarli in una "
                          "Cartella Scrivibile e Avviare Tarvo su Quella; Quindi Riavviare Tarvo.")
        .arg(QDir::toNativeSeparators(FileDatabase()), motivo);
}

// The question put when the check could not read the file (motivo: the read's failure).
QString testoNonLetto(const QString &motivo)
{
    return QLatin1String(ArchivioNonLetto)
           + QStringLiteral(": la Verifica Non \u00E8 Stata Fatta.\n%1\n%2\n\n"
                            "Proseguire Senza Verifica? (No: Chiudere Tarvo)")
                 .arg(QDir::toNativeSeparators(FileDatabase()), motivo);
}

} // namespace

QString PreparaCartellaDati()
{
    if (QFileInfo(PercorsoDati).isDir()) return QString();
    std::error_code ec;
    std::filesystem::create_directories(QFile::encodeName(PercorsoDati).toStdString(), ec);
    if (!ec && QFileInfo(PercorsoDati).isDir()) return QString();
    const QString motivo = ec ? CausaSistema(ec.value())
                              : QStringLiteral("Esiste un File con lo Stesso Nome");
    return QStringLiteral("Impossibile Creare la Cartella dei Dati:\n")
           + QDir::toNativeSeparators(PercorsoDati) + QLatin1Char('\n') + motivo;
}

QString TestoArchivioDanneggiato(const QString &danno)
{
    return QStringLiteral("Il File dell'Archivio \u00E8 Danneggiato:\n%1\n%2\n\n")
               .arg(QDir::toNativeSeparators(FileDatabase()), DescrizioneDanno(danno))
           + ritornoAllaCopia()
           + QStringLiteral("Proseguire con l'Archivio Danneggiato? (No: Chiudere Tarvo)");
}

QString TestoArchivioMancante(bool vuoto)
{
    return (vuoto ? QStringLiteral("Il File dell'Archivio \u00E8 Vuoto:\n%1\n\n")
                  : QStringLiteral("Il File dell'Archivio Non Esiste:\n%1\n\n"))
               .arg(QDir::toNativeSeparators(FileDatabase()))
           + ritornoAllaCopia()
           + QStringLiteral("Creare un Nuovo Archivio Vuoto? (No: Chiudere Tarvo)");
}

EsitoAvvio AvviaArchivio(bool fineIrregolare, const EsecutoreLavori &esecutore)
{
    EsitoAvvio esito;
    auto chiuso = [&esito] {
        esito.chiusoDallUtente = true;
        esito.errore = QStringLiteral("Avvio Annullato dall'Utente.");
        return esito;
    };
    ImpostaPercorsoDati();
    if (const QString errore = PreparaCartellaDati(); !errore.isEmpty()) {
        esito.errore = errore;
        return esito;
    }
    // A working copy left behind by an interrupted import.
    QFile::remove(QDir(PercorsoDati).filePath(QStringLiteral("temp.mdb")));
    const FattiArchivio fatti = leggiFatti();
    if (fatti.nuovo()) {
        // A daily copy on its way back, or a copy back cut short: a new file would go unnoticed
        // and, at the exit, stand beside the copy the user wanted. A copy of a damaged file alone
        // says as much: this folder held data.
        if ((!fatti.ultimaCopia.isEmpty() || !fatti.danneggiata.isEmpty() || fatti.copieNonLette)
            && !DomandaNo(fatti.presente ? QStringLiteral("Archivio Vuoto")
                                         : QStringLiteral("Archivio Mancante"),
                          TestoArchivioMancante(fatti.presente)))
            return chiuso();
        esito.sessione.creatoOra = true;
    } else {
        // An index at odds with its table is what a run cut short or a journal played into the
        // wrong file leaves: then every index is compared with its table. After a normal end the
        // file was last written by this program through SQLite and checked at that exit, and
        // the quick check (every page and record) is enough.
        const TipoVerifica tipo = fineIrregolare || fatti.giornale ? TipoVerifica::Completa
                                                                   : TipoVerifica::Rapida;
        EsitoControllo controllo;
        esecutore(QStringLiteral("Verifica dell'Archivio in Corso..."),
                  [&](const AvanzamentoLavoro &avanzamento) { controllo = controlla(tipo, avanzamento); });
        if (controllo.verifica.scritturaInSospeso) {
            esito.errore = testoInSospeso(controllo.verifica.testo);
            return esito;
        }
        if (!controllo.solaLettura.isEmpty()) {
            esito.errore = testoSolaLettura(controllo.solaLettura);
            return esito;
        }
        // A file that could not be read is not known to be damaged: no way back to a copy is
        // offered, and the exit checks it again rather than copy it as damaged.
        if (controllo.verifica.letturaFallita) {
            if (!DomandaNo(QStringLiteral("Archivio Non Leggibile"),
                           testoNonLetto(controllo.verifica.testo)))
                return chiuso();
        } else if (!controllo.verifica.testo.isEmpty()) {
            if (!DomandaNo(QStringLiteral("Archivio Danneggiato"),
                           TestoArchivioDanneggiato(controllo.verifica.testo)))
                return chiuso();
            esito.sessione.danno = controllo.verifica.testo;
        }
    }
    try {
        ApriDatabase();
        AggiornaStruttura();
    } catch (const db::Errore &e) {
        if (Conn().isOpen()) ChiudiDatabase();
        esito.errore = QStringLiteral("Impossibile aprire il database %1\n\n%2")
                           .arg(QDir::toNativeSeparators(FileDatabase()), e.descrizione());
        return esito;
    }
    LeggiManifestazioneCorrente();
    return esito;
}

QString AvviaDatabase(bool *chiusoDallUtente)
{
    const EsitoAvvio esito = AvviaArchivio();
    if (chiusoDallUtente) *chiusoDallUtente = esito.chiusoDallUtente;
    return esito.errore;
}
