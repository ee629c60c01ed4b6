/*
 * Turns a report key into a workbook on disk and hands it to the desktop. EsportaExcel looks the
 * key up, reopens the database and checks the current event; CompilaFoglioExcel then runs the
 * key's query and fills a sheet made from its template. The sheet is saved under a free numbered
 * name and given to the opener. The opener, the folder and the progress display are kept in
 * function-local statics that the Imposta functions replace. Each message waits until the display
 * and the hourglass are gone.
 */
#include "reports/excel/esporta_excel.h"

#include "platform/cartelle_utente.h"
#include "platform/cursore.h"
#include "platform/messaggi.h"
#include "reports/excel/chiavi_excel.h"
#include "reports/excel/righe_excel.h"
#include "shell/db.h"
#include "shell/manifestazione.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>

using namespace excel;

namespace {

const QString titoloRifiuto = QStringLiteral("Impossibile Generare la Classsifica");
const QString titoloErrore = QStringLiteral("Impossibile Esportare in Excel");

// Held inside a function, the static is built at first use, so a setter may run even while other
// files' globals are still being initialised.
ApritoreFile &apritore()
{
    static ApritoreFile a;
    return a;
}

QString &cartellaScelta()
{
    static QString c;
    return c;
}

AperturaAvanzamento &aperturaAvanzamento()
{
    static AperturaAvanzamento a;
    return a;
}

void avvisaNonAperto(const QString &percorso)
{
    Messaggio(Icona::Esclamazione, titoloErrore,
              QStringLiteral("Nessun Programma Disponibile per Aprire il File ")
                  + QDir::toNativeSeparators(percorso));
}

// Whether the desktop names a program for the file's type. xdg-open cannot say it afterwards: where
// it starts the program itself, it waits for it and, when that program ends with an error, goes on
// to its other ways and ends with the code of "no program" (3), however long the file was open. So
// the desktop is asked first, with the question xdg-open itself asks, and xdg-open's own end is
// not read: what happens in the program that opened the file is that program's to tell.
bool programmaPerFile(const QString &percorso)
{
    QProcess domanda;
    domanda.start(QStringLiteral("xdg-mime"),
                  {QStringLiteral("query"), QStringLiteral("default"),
                   QMimeDatabase().mimeTypeForFile(percorso).name()});
    // False covers a program that did not start as well as one still running after ten seconds.
    // The second wait after kill collects the ended process before QProcess is destroyed.
    if (!domanda.waitForFinished(10000)) {
        domanda.kill();
        domanda.waitForFinished();
        return false;
    }
    // Empty output means that no default program is set for the type, so a clean exit alone is not
    // enough.
    return domanda.exitStatus() == QProcess::NormalExit && domanda.exitCode() == 0
           && !domanda.readAllStandardOutput().trimmed().isEmpty();
}

// The opener runs on its own: the program it starts stays open when Tarvo ends.
bool apriConDesktop(const QString &percorso)
{
    return programmaPerFile(percorso) && QProcess::startDetached(QStringLiteral("xdg-open"), {percorso});
}

// Id 0 is refused without a query. The count also refuses an id whose row is no longer in the
// table.
bool manifestazioneAttiva()
{
    return IDManCorrente != 0
           && db::valore(QStringLiteral("SELECT count(*) FROM Manifestazioni WHERE IDMan=?"),
                         {IDManCorrente})
                      .toInt()
                  > 0;
}

// The cells written here must be the ones the template styled as titles, since scrivi keeps the
// look already on a cell. A new kind of header needs its positions in both places.
void scriviIntestazione(Foglio &f, const ChiaveExcel &k, const QString &titolo)
{
    if (k.intestazione == Intestazione::Classifica) {
        f.scrivi(2, 2, NomeManifestazione());
        f.scrivi(3, 2, titolo);
        f.scrivi(4, 2, PeriodoManifestazione());
        return;
    }
    QSqlQuery q = db::esegui(QStringLiteral("SELECT Nom, DaDat, ADat, Clu, DatVer FROM "
                                            "Manifestazioni WHERE IDMan=?"),
                             {IDManCorrente});
    // Relies on the event's row being there: EsportaExcel has checked it with manifestazioneAttiva
    // before the sheet is filled.
    q.next();
    const QSqlRecord m = q.record();
    const QString periodo = TestoValore(m.value(QStringLiteral("DaDat"))) + QStringLiteral(" - ")
                            + TestoValore(m.value(QStringLiteral("ADat")));
    switch (k.intestazione) {
    case Intestazione::Periodo:
        f.scrivi(2, 2, m.value(QStringLiteral("Nom")));
        f.scrivi(3, 2, periodo);
        break;
    case Intestazione::TitoloFisso:
        f.scrivi(2, 2, m.value(QStringLiteral("Nom")));
        f.scrivi(3, 2, QString::fromUtf8(k.titoloFisso));
        f.scrivi(4, 2, periodo);
        break;
    case Intestazione::Verifiche:
        f.scrivi(3, 2, QStringLiteral("MANIFESTAZIONE : ") + TestoValore(m.value(QStringLiteral("Nom"))));
        f.scrivi(3, 7, QStringLiteral("CLUB ORGANIZZATORE: ") + TestoValore(m.value(QStringLiteral("Clu"))));
        f.scrivi(3, 12, QStringLiteral("DATA: ") + TestoValore(m.value(QStringLiteral("DatVer"))));
        break;
    // Already handled by the return above; the case keeps the switch complete over the
    // enumeration.
    case Intestazione::Classifica:
        break;
    }
}

QString cartellaEsportazioni()
{
    // A chosen folder is returned as it is, without being created; mkpath runs for the default one
    // and also succeeds when that folder exists.
    if (!cartellaScelta().isEmpty()) return cartellaScelta();
    const QString cartella = CartellaDocumentiTarvo();
    if (!QDir().mkpath(cartella))
        throw ErroreScrittura(QStringLiteral("Impossibile Creare la Cartella ")
                              + QDir::toNativeSeparators(cartella));
    return cartella;
}

// Named after the key and numbered like a new workbook: Classifica1.xlsx, Classifica2.xlsx...
QString nuovoFile(const QString &chiave)
{
    const QDir dir(cartellaEsportazioni());
    // Takes the first gap, not the number after the highest: with Lista1.xlsx and Lista3.xlsx
    // present the result is Lista2.xlsx.
    for (int n = 1;; ++n) {
        const QString percorso = dir.filePath(chiave + QString::number(n) + QStringLiteral(".xlsx"));
        if (!QFileInfo::exists(percorso)) return percorso;
    }
}

} // namespace

void ImpostaApritoreFile(ApritoreFile a) { apritore() = std::move(a); }

void ImpostaCartellaEsportazioni(const QString &cartella) { cartellaScelta() = cartella; }

void ImpostaAvanzamentoEsportazione(AperturaAvanzamento a) { aperturaAvanzamento() = std::move(a); }

std::optional<Foglio> CompilaFoglioExcel(const QString &chiave, const QString &titolo,
                                         const QString &extra, const AvanzamentoEsportazione &avanzamento)
{
    const ChiaveExcel *k = TrovaChiaveExcel(chiave);
    // Repeated from EsportaExcel because this function can also be called by itself.
    if (!k || !k->modello) return std::nullopt;
    // The query may sort every row before it gives the first: the display is up before it runs.
    if (avanzamento) avanzamento(0, 0);
    // The bound list holds the event id or nothing, so the key's query must have its one
    // placeholder exactly when perManifestazione is set.
    QSqlQuery q = db::esegui(QString::fromUtf8(k->query),
                             k->perManifestazione ? QVariantList{IDManCorrente} : QVariantList{});
    // This call already stands on the first record, which is why the loop below is a do-while: a
    // plain while on next() would skip that record.
    const bool vuota = !q.next();
    // Other keys go on with no records and give a sheet with header and headings alone.
    if (vuota && k->vuotaNonEsporta) return std::nullopt;

    Foglio f = FoglioDaModello(*k->modello, QString::fromUtf8(k->foglio), k->ultimaColonnaBordi);
    scriviIntestazione(f, *k, titolo);
    Passata p{f, *k, k->inizioContatore, std::nullopt, {}};
    if (!vuota) {
        // Runs once, on the first record and before the counter moves, so it still sees
        // inizioContatore.
        if (k->prima) k->prima(p, q.record());
        qint64 lette = 0;
        do {
            // Raised before the record is handled: with inizioContatore 0 the first record sees 1.
            ++p.contatore;
            if (k->record) k->record(p, q.record());
            else ScriviCelle(f, p.riga(), q.record(), k->celle);
            // Borders span the whole range, including columns the record left unwritten, because
            // bordiRiga creates the cells it lacks.
            f.bordiRiga(p.riga(), k->primaColonnaBordi, k->ultimaColonnaBordi);
            // Reports at 256, 512 and so on; the rows are counted only when there is a display to
            // tell.
            if (avanzamento && ++lette % 256 == 0) avanzamento(lette, 0);
        } while (q.next());
    }
    if (k->testoEsclusi) {
        const int riga = p.riga() + 2;
        f.scrivi(riga, 2, extra);
        f.allinea(riga, 2, 2, Allineamento::Sinistra);
    }
    f.seleziona(2, 2);
    return f;
}

void EsportaExcel(const QString &chiave, const QString &titolo, const QString &extra)
{
    const ChiaveExcel *k = TrovaChiaveExcel(chiave);
    if (!k || !k->modello) return;

    CursoreAttesa clessidra;
    AvanzamentoEsportazione avanzamento = aperturaAvanzamento() ? aperturaAvanzamento()() : nullptr;
    // Every early end goes through here. Clearing avanzamento drops the copy held by this
    // function, so the display can close before the message box appears.
    auto avvisa = [&clessidra, &avanzamento](Icona icona, const QString &titoloBox, const QString &testo) {
        avanzamento = nullptr;
        clessidra.rilascia();
        Messaggio(icona, titoloBox, testo);
    };
    // Declared outside the try so that the handler can tell a failure before a path was chosen,
    // when file is still empty, from a failed save.
    QString file, rimasti;
    try {
        RiapriDatabase();
        if (!manifestazioneAttiva())
            return avvisa(Icona::Esclamazione, titoloRifiuto,
                          QStringLiteral("Nessuna Manifestazione Attiva"));
        const std::optional<Foglio> foglio = CompilaFoglioExcel(chiave, titolo, extra, avanzamento);
        if (!foglio)
            return avvisa(Icona::Informazione, QStringLiteral("Attenzione"),
                          QStringLiteral("Nessun Equipaggio in Questa Classifica"));
        file = nuovoFile(chiave);
        rimasti = foglio->salva(file, avanzamento);
    } catch (const db::Errore &e) {
        return avvisa(Icona::Critico, titoloErrore, TestoErrore(e.numero(), e.descrizione()));
    } catch (const ErroreScrittura &e) {
        QString testo = QStringLiteral("Impossibile Salvare la Cartella di Lavoro");
        if (!file.isEmpty()) testo += QLatin1Char(' ') + QDir::toNativeSeparators(file);
        return avvisa(Icona::Critico, titoloErrore, testo + QStringLiteral("\n") + e.testo());
    }
    // The successful path does by hand what avvisa does, ahead of the leftover warning and of the
    // opener.
    avanzamento = nullptr;
    clessidra.rilascia();
    // The workbook is whole: what the library left beside it is told, and the workbook opened.
    if (!rimasti.isEmpty()) Messaggio(Icona::Esclamazione, QStringLiteral("Attenzione"), rimasti);
    // A refusal by the opener does not undo the export: the workbook stays in its folder and the
    // user is told the path.
    const bool aperto = apritore() ? apritore()(file) : apriConDesktop(file);
    if (!aperto) avvisaNonAperto(file);
}
