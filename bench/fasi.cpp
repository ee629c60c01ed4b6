#include "fasi.h"

#include "fasi_scarico.h"

#include "evento_sintetico.h"
#include "exchange/copia_esportata.h"
#include "exchange/esportazione.h"
#include "exchange/importazione.h"
#include "publishing/pubblicazione.h"
#include "reports/anteprima.h"
#include "reports/classifica_prova.h"
#include "reports/excel/esporta_excel.h"
#include "reports/frmSchede.h"
#include "reports/schede.h"
#include "reports/stampa_report.h"
#include "scoring/classifiche.h"
#include "scoring/punteggio_manifestazione.h"
#include "shell/database.h"
#include "shell/db.h"
#include "shell/frmMain.h"
#include "shell/pannello.h"
#include "shell/verifica_archivio.h"
#include "support/righe_online.h"
#include "timing/catena_online.h"
#include "timing/frmTempiManuale.h"
#include "timing/impulsi_online.h"
#include "timing/ricerca_tempi.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QFileInfo>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <atomic>
#include <memory>
#include <sqlite3.h>

namespace {

QTemporaryDir &cartellaLavoro()
{
    static QTemporaryDir d;
    return d;
}

// The least work any program must do to read the event's timing records: SQLite's own interface
// stepping through the rows in the order they are stored, each column of a scoring read taken
// out once, no library above it. Every "x floor" is a multiple of this, so it is measured on the
// program's terms: a connection kept open from run to run with the page cache the program's
// connections have, warm as the program's own connection is when it reads the event again.
void pavimento(Banco &banco)
{
    static sqlite3 *db = nullptr;
    if (!db) {
        const QByteArray file = FileDatabase().toLocal8Bit();
        if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK
            || sqlite3_exec(db, "PRAGMA cache_size=-32768", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw db::Errore(-1, QString::fromUtf8(sqlite3_errmsg(db)));
    }
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT IDRil, IDEqu_FK, IDPro_FK, TPar, TArr, PenAgg FROM Rilevamenti", -1, &st, nullptr);
    qint64 righe = 0, somma = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++righe;
        somma += sqlite3_column_int(st, 0) + sqlite3_column_int(st, 1) + sqlite3_column_int(st, 2);
        somma += sqlite3_column_bytes(st, 3) + sqlite3_column_bytes(st, 4);
        somma += qint64(sqlite3_column_double(st, 5));
        (void)sqlite3_column_text(st, 3);
        (void)sqlite3_column_text(st, 4);
    }
    sqlite3_finalize(st);
    banco.nota = QStringLiteral("%1 rows, checksum %2").arg(righe).arg(somma);
}

// The event read as every classification, the score cards and the site read it.
void lettura(Banco &banco)
{
    const PunteggioManifestazione m(banco.idMan);
    banco.nota = QStringLiteral("%1 crews x %2 tests").arg(m.equipaggi().size()).arg(m.prove().size());
}

// Every crew's total over the tests done, as a classification needs it.
void punteggio(Banco &banco)
{
    const PunteggioManifestazione m(banco.idMan);
    const SelezioneProve svolte = m.seleziona(QString(), true);
    double somma = 0;
    int errori = 0;
    for (size_t e = 0; e < m.equipaggi().size(); ++e) {
        const PunteggioEquipaggio p = m.punteggio(int(e), svolte);
        somma += p.totale;
        errori += p.errore();
    }
    banco.nota = QStringLiteral("%1 crews, totals sum to %2, %3 with errors")
                     .arg(m.equipaggi().size())
                     .arg(somma, 0, 'f', 2)
                     .arg(errori);
}

// The overall classification as a silent caller builds it: checks, scoring, the table written in
// one transaction, the connections closed and reopened. The table's rows are counted afterwards,
// untimed: no caller waits for that.
void classificaAssoluta(Banco &)
{
    if (!GeneraClassifica(0, 0, QString(), false, true, false, false))
        throw db::Errore(-1, QStringLiteral("classifica non costruita"));
}

void postiClassifica(Banco &banco)
{
    banco.nota = QStringLiteral("%1 places, %2 excluded")
                     .arg(db::valore(QStringLiteral("SELECT count(*) FROM Classifica")).toInt())
                     .arg(db::valore(QStringLiteral("SELECT count(*) FROM Classifica WHERE Pen=?"),
                                     {PenalitaEsclusione})
                              .toInt());
}

// One test's classification, as its window builds it (the first test).
void classificaDiProva(Banco &banco)
{
    const qint32 prima = db::valore(QStringLiteral("SELECT min(IDPro) FROM Prove WHERE IDMan_FK=?"), {banco.idMan}).toInt();
    CostruisciClassificaProva({prima}, true);
    banco.nota = QStringLiteral("%1 rows").arg(db::valore(QStringLiteral("SELECT count(*) FROM ClassificaProva")).toInt());
}

// The overall classification printed: the report query and the page count, then every page laid
// out and painted into a PDF file, as the preview's "Salva PDF" writes it.
report::DocumentoReport &documento()
{
    static report::DocumentoReport d;
    return d;
}

// A report laid out as the printer hands it to the preview, kept for the phases that paint it.
void impagina(Banco &banco, const QString &chiave, const QString &titolo)
{
    ImpostaPresentatoreReport([](const report::DocumentoReport &d) { documento() = d; });
    if (!StampaReport(chiave, QString(), titolo, QString())) throw db::Errore(-1, QStringLiteral("report non preparato"));
    ImpostaPresentatoreReport({});
    banco.nota = QStringLiteral("%1 pages").arg(documento().pagine.size());
}

void classificaImpaginata(Banco &banco)
{
    impagina(banco, QStringLiteral("Classifica"), QStringLiteral("Classifica Assoluta"));
}

void classificaPdf(Banco &banco)
{
    const QString file = QDir(cartellaLavoro().path()).filePath(QStringLiteral("classifica.pdf"));
    if (!report::EsportaPdf(documento(), file)) throw db::Errore(-1, QStringLiteral("PDF non scritto"));
    banco.nota = QStringLiteral("%1 kB").arg(QFileInfo(file).size() / 1024);
}

// The search for missing and wrong times, bare and from the manual entry window (progress shown).
void ricerca(Banco &banco)
{
    const std::vector<EquipaggioSospetto> lista = CercaTempiMancanti();
    banco.nota = QStringLiteral("%1 crews listed").arg(lista.size());
}

std::unique_ptr<frmTempiManuale> &finestraTempi()
{
    static std::unique_ptr<frmTempiManuale> f;
    return f;
}

void apriFinestraTempi(Banco &)
{
    if (!finestraTempi()) {
        finestraTempi() = std::make_unique<frmTempiManuale>();
        finestraTempi()->show();
    }
    // A second click hides the list: start from the list hidden.
    if (finestraTempi()->findChild<QTreeWidget *>(QStringLiteral("treeEq"))->isVisible())
        finestraTempi()->findChild<QPushButton *>(QStringLiteral("cmdTempiMancanti"))->click();
}

void ricercaDallaFinestra(Banco &banco)
{
    finestraTempi()->findChild<QPushButton *>(QStringLiteral("cmdTempiMancanti"))->click();
    banco.nota = QStringLiteral("%1 crews listed")
                     .arg(finestraTempi()->findChild<QTreeWidget *>(QStringLiteral("treeEq"))->topLevelItemCount());
}

// The score-card table, bare; then the score cards printed from their window: the table rebuilt
// with the window's progress, the report laid out and every page painted into the print preview.
void tabellaSchede(Banco &banco)
{
    if (!PopolaSchede({})) throw db::Errore(-1, QStringLiteral("schede non costruite"));
    banco.nota = QStringLiteral("%1 rows").arg(db::valore(QStringLiteral("SELECT count(*) FROM Schede")).toInt());
}

// The preview opened on a document, its first pages painted, then closed: what the user waits
// for before seeing the pages. Returns the page count it shows.
int inAnteprima(const report::DocumentoReport &d, const std::function<void()> &dipinta = {})
{
    int pagine = -1;
    QTimer::singleShot(0, [&pagine, &dipinta] {
        auto *dialogo = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialogo) return;
        // What the screen shows: the window with the pages in view, painted.
        dialogo->grab();
        if (dipinta) dipinta();
        if (auto *vista = dialogo->findChild<report::VistaPagine *>()) pagine = vista->pagine();
        dialogo->reject();
    });
    report::MostraAnteprima(d);
    return pagine;
}

void schedeImpaginate(Banco &banco)
{
    impagina(banco, QStringLiteral("Schede"), QStringLiteral("Schede Individuali"));
}

void schedeInAnteprima(Banco &banco) { banco.nota = QStringLiteral("%1 pages").arg(inAnteprima(documento())); }

void schedePdf(Banco &banco)
{
    const QString file = QDir(cartellaLavoro().path()).filePath(QStringLiteral("schede.pdf"));
    if (!report::EsportaPdf(documento(), file)) throw db::Errore(-1, QStringLiteral("PDF non scritto"));
    banco.nota = QStringLiteral("%1 kB").arg(QFileInfo(file).size() / 1024);
}

// The user's wait from the click to the first pages painted in the preview; the note gives the
// whole run, which goes on to write Schede once the preview is closed.
void schedeStampate(Banco &banco)
{
    documento() = {};
    int pagine = 0;
    QElapsedTimer tempo;
    ImpostaPresentatoreReport([&](const report::DocumentoReport &d) {
        pagine = inAnteprima(d, [&] { banco.misura = tempo.nsecsElapsed() / 1e6; });
    });
    frmSchede finestra;
    finestra.show();
    tempo.start();
    finestra.findChild<QPushButton *>(QStringLiteral("cmdStampa"))->click();
    const double intera = tempo.nsecsElapsed() / 1e6;
    ImpostaPresentatoreReport({});
    banco.nota = QStringLiteral("%1 pages in the preview; %2 ms until the window is back").arg(pagine).arg(intera, 0, 'f', 0);
}

// The whole site, every classification and score card rebuilt and written: the user's wait until
// the site is in place; the note gives the time until the work the run leaves to its own thread
// is done (Schede written, the replaced pages deleted), which nobody waits for.
void sito(Banco &banco)
{
    const QString cartella = QDir(cartellaLavoro().path()).filePath(QStringLiteral("sito"));
    QDir().mkpath(cartella);
    QElapsedTimer tempo;
    tempo.start();
    Pubblicazione run(cartella, {});
    if (!run.esegui()) throw db::Errore(-1, QStringLiteral("sito non pubblicato"));
    banco.misura = tempo.nsecsElapsed() / 1e6;
    run.concludi();
    AttendiPubblicazioniInCorso();
    banco.nota = QStringLiteral("%1 files; %2 ms until Schede is written and the replaced pages are gone")
                     .arg(QDir(cartella + QStringLiteral("/files")).count() - 2)
                     .arg(tempo.nsecsElapsed() / 1e6, 0, 'f', 0);
}

// A read of the event right after the site is in place, while Schede is written in its own
// thread, as a window the user opens makes it: how long the read waits at the file's lock (it
// waits for our own write rather than fail); the note gives how long the write went on after the
// read. The main window's own refresh does not wait (the phase after this one).
void letturaDuranteSchede(Banco &banco)
{
    const QString cartella = QDir(cartellaLavoro().path()).filePath(QStringLiteral("sito-lettura"));
    QDir().mkpath(cartella);
    Pubblicazione run(cartella, {});
    if (!run.esegui()) throw db::Errore(-1, QStringLiteral("sito non pubblicato"));
    QElapsedTimer tempo;
    tempo.start();
    if (!LeggiInfoManifestazione(IDManCorrente)) throw db::Errore(-1, QStringLiteral("manifestazione non letta"));
    banco.misura = tempo.nsecsElapsed() / 1e6;
    run.concludi();
    AttendiPubblicazioniInCorso();
    banco.nota = QStringLiteral("%1 ms more until Schede is written").arg(tempo.nsecsElapsed() / 1e6 - banco.misura, 0, 'f', 0);
}

// The main window's refresh (after a command, at each activation) right after the site is in
// place, while Schede is written in its own thread: what the main thread spends in it (put off,
// not waited for at the file's lock); the note gives how long the write went on and whether the
// refresh was put off.
void aggiornamentoDuranteSchede(Banco &banco)
{
    const QString cartella = QDir(cartellaLavoro().path()).filePath(QStringLiteral("sito-aggiornamento"));
    QDir().mkpath(cartella);
    frmMain finestra;
    Pubblicazione run(cartella, {});
    if (!run.esegui()) throw db::Errore(-1, QStringLiteral("sito non pubblicato"));
    QElapsedTimer tempo;
    tempo.start();
    finestra.aggiornaPannello();
    banco.misura = tempo.nsecsElapsed() / 1e6;
    const bool rinviato = finestra.statusBar()->currentMessage() == frmMain::AttesaScrittura;
    run.concludi();
    AttendiPubblicazioniInCorso();
    banco.nota = QStringLiteral("%1; %2 ms more until Schede is written")
                     .arg(rinviato ? QStringLiteral("put off") : QStringLiteral("made at once"))
                     .arg(tempo.nsecsElapsed() / 1e6 - banco.misura, 0, 'f', 0);
}

// The overall classification exported as a workbook (the last one built).
void esportazioneExcel(Banco &banco)
{
    const QString cartella = QDir(cartellaLavoro().path()).filePath(QStringLiteral("xlsx"));
    QDir().mkpath(cartella);
    ImpostaCartellaEsportazioni(cartella);
    ImpostaApritoreFile([](const QString &) { return true; });
    EsportaExcel(QStringLiteral("Classifica"), QStringLiteral("Classifica Assoluta"), QString());
    banco.nota = QStringLiteral("%1 files").arg(QDir(cartella).entryList(QDir::Files).size());
}

// Time impulses of an online run: the printer's line taken off the buffer and read, and the
// times written into the crew's records of the chain, each impulse on its own.
void impulsi(Banco &banco)
{
    const std::vector<std::vector<ProvaOnline>> catene = CatenePA();
    if (catene.empty()) throw db::Errore(-1, QStringLiteral("nessuna catena"));
    const std::vector<ProvaOnline> &catena = catene.front();
    QList<qint32> equipaggi;
    QSqlQuery q = db::esegui(QStringLiteral("SELECT IDEqu FROM Equipaggi WHERE IDMan_FK=? ORDER BY IDEqu LIMIT 100"),
                             {banco.idMan});
    while (q.next()) equipaggi << q.value(0).toInt();
    int scritti = 0;
    for (qint32 idEqu : equipaggi) {
        QByteArray buffer = TempoCP520("00:01:02.34");
        for (const ImpulsoOnline &i : EstraiImpulsiOnline(buffer, ModelloCronometro::CP520)) {
            const std::optional<Centesimi> corsa = TempoDiCorsa(i.riga, ModelloCronometro::CP520);
            if (!corsa) continue;
            std::vector<TempoOnline> tempi;
            for (const ProvaOnline &p : catena) tempi.push_back({p.idPro, true, CentesimiInOrario(*corsa)});
            ScriviTempiOnline(idEqu, tempi);
            ++scritti;
        }
    }
    banco.azioni = std::max(1, scritti);
    banco.nota = QStringLiteral("%1 impulses, %2 tests a chain").arg(scritti).arg(catena.size());
}

// The event brought in again from an export copy of the database, as another installation
// would: the copy written, its working copy opened, every row added under new keys in one
// transaction. It runs last, since it adds a second event to the database.
void importazione(Banco &banco)
{
    QTemporaryDir altrove;
    const QString file = QDir(altrove.path()).filePath(QLatin1String(NomeFileEsportato));
    QString errore;
    if (!EsportaDatabase(file, &errore)) throw db::Errore(-1, errore);
    QList<qint32> nuove;
    try {
        CopiaEsportata copia(file);
        nuove = ImportaManifestazioni(copia, {banco.idMan}).nuove;
    } catch (const CopiaNonValida &e) {
        throw db::Errore(-1, e.testo());
    }
    EliminaCopiaLavoro();
    banco.nota = QStringLiteral("%1 crews, %2 timing records")
                     .arg(db::valore(QStringLiteral("SELECT count(*) FROM Equipaggi WHERE IDMan_FK=?"),
                                     {nuove.value(0)})
                              .toInt())
                     .arg(db::valore(QStringLiteral("SELECT count(*) FROM Rilevamenti r INNER JOIN "
                                                    "Prove p ON p.IDPro=r.IDPro_FK WHERE p.IDMan_FK=?"),
                                     {nuove.value(0)})
                              .toInt());
}

// The start-up's check of the file after a normal end (every page and record), on a connection of
// its own as at start (its page cache empty).
void verificaArchivio(Banco &banco)
{
    const QString esito = VerificaFileArchivio(FileDatabase(), TipoVerifica::Rapida).testo;
    if (!esito.isEmpty()) throw db::Errore(-1, esito);
    banco.nota = QStringLiteral("%1 KB").arg(QFileInfo(FileDatabase()).size() / 1024);
}

// A season's file of about mb MB: the bench's event with its timing records repeated (a copy made
// by SQLite, grown in place without a journal), built once per size, untimed, before its phases.
QString fileStagione(int mb)
{
    static QMap<int, QString> fatti;
    if (fatti.contains(mb)) return fatti.value(mb);
    const QString file = QDir(cartellaLavoro().path()).filePath(QStringLiteral("stagione-%1.mdb").arg(mb));
    QFile::remove(file);
    db::esegui(QStringLiteral("VACUUM INTO ?"), {file});
    sqlite3 *db = nullptr;
    const QByteArray nome = QFile::encodeName(file);
    auto errore = [&db] { return db::Errore(-1, QString::fromUtf8(sqlite3_errmsg(db))); };
    if (sqlite3_open_v2(nome.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr)
               != SQLITE_OK)
        throw errore();
    while (QFileInfo(file).size() < qint64(mb) * 1024 * 1024) {
        const qint64 manca = qint64(mb) * 1024 * 1024 - QFileInfo(file).size();
        // At most the whole table again, at least enough rows to reach the size.
        const QByteArray sql =
            QStringLiteral("INSERT INTO Rilevamenti (IDPro_FK, IDEqu_FK, TPar, TArr, PenAgg, DesPenAgg) "
                           "SELECT IDPro_FK, IDEqu_FK, TPar, TArr, PenAgg, DesPenAgg FROM Rilevamenti "
                           "LIMIT %1")
                .arg(std::max<qint64>(1000, manca / 60))
                .toUtf8();
        if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) throw errore();
    }
    sqlite3_close(db);
    fatti.insert(mb, file);
    return file;
}

// The start's check of a season's file, on a connection of its own as at start: the quick one
// after a normal end, the whole one after a run cut short. The note gives the size and the
// progress shown just before the end (what the window's bar reached).
void verificaStagione(Banco &banco, int mb, TipoVerifica tipo)
{
    const QString file = fileStagione(mb);
    std::atomic<double> ultimo{0};
    const QString esito = VerificaFileArchivio(file, tipo, [&ultimo](double f) { ultimo = f; }).testo;
    if (!esito.isEmpty()) throw db::Errore(-1, esito);
    banco.nota = QStringLiteral("%1 MB, bar at %2% at the end")
                     .arg(QFileInfo(file).size() / (1024 * 1024))
                     .arg(qRound(ultimo.load() * 100));
}

} // namespace

std::vector<Fase> FasiBanco()
{
    ImpostaCostruzioneSchede([](LetturaCondivisa &lettura) { return CostruisciSchede(lettura, {}); });
    const QString nessuno, tabella = QStringLiteral("score-card table"),
                           cerca = QStringLiteral("missing-times search");
    std::vector<Fase> fasi{
        // name, what it runs, repeats (median kept), compared with, untimed before and after each
        // run, only on request
        {QStringLiteral("event and tests"), CreaManifestazioneSintetica, false, nessuno, {}},
        {QStringLiteral("registering crews with records"), IscriviEquipaggiSintetici, false, nessuno, {}},
        {QStringLiteral("writing times"), RegistraTempiSintetici, false, nessuno, {}},
        {QStringLiteral("floor"), pavimento, true, nessuno, {}},
        {QStringLiteral("whole-event read"), lettura, true, nessuno, {}},
        {QStringLiteral("database check at start"), verificaArchivio, true, nessuno, {}},
        {QStringLiteral("season check at start, 20 MB, normal end"), [](Banco &b) { verificaStagione(b, 20, TipoVerifica::Rapida); }, true, nessuno, [](Banco &) { fileStagione(20); }, {}, true},
        {QStringLiteral("season check at start, 20 MB, after a crash"), [](Banco &b) { verificaStagione(b, 20, TipoVerifica::Completa); }, true, nessuno, [](Banco &) { fileStagione(20); }, {}, true},
        {QStringLiteral("season check at start, 200 MB, normal end"), [](Banco &b) { verificaStagione(b, 200, TipoVerifica::Rapida); }, true, nessuno, [](Banco &) { fileStagione(200); }, {}, true},
        {QStringLiteral("season check at start, 200 MB, after a crash"), [](Banco &b) { verificaStagione(b, 200, TipoVerifica::Completa); }, true, nessuno, [](Banco &) { fileStagione(200); }, {}, true},
        {QStringLiteral("season check at start, 1 GB, normal end"), [](Banco &b) { verificaStagione(b, 1024, TipoVerifica::Rapida); }, true, nessuno, [](Banco &) { fileStagione(1024); }, {}, true},
        {QStringLiteral("season check at start, 1 GB, after a crash"), [](Banco &b) { verificaStagione(b, 1024, TipoVerifica::Completa); }, true, nessuno, [](Banco &) { fileStagione(1024); }, {}, true},
        {QStringLiteral("scoring every crew"), punteggio, true, nessuno, {}},
        {QStringLiteral("overall classification built"), classificaAssoluta, true, nessuno, {}, postiClassifica},
        {QStringLiteral("overall classification laid out"), classificaImpaginata, true, nessuno, {}},
        {QStringLiteral("overall classification PDF"), classificaPdf, true, nessuno, {}},
        {QStringLiteral("one test classification"), classificaDiProva, true, nessuno, {}},
        {cerca, ricerca, true, nessuno, {}},
        {QStringLiteral("missing-times search, window"), ricercaDallaFinestra, true, cerca, apriFinestraTempi},
        {tabella, tabellaSchede, true, nessuno, {}},
        {QStringLiteral("score-card report laid out"), schedeImpaginate, true, nessuno, {}},
        {QStringLiteral("score cards shown in the preview"), schedeInAnteprima, true, nessuno, {}},
        {QStringLiteral("score cards PDF, every page"), schedePdf, true, nessuno, {}},
        {QStringLiteral("score cards printed, window to first page"), schedeStampate, true, tabella, {}},
        {QStringLiteral("whole site"), sito, true, nessuno, {}},
        {QStringLiteral("main window's read while Schede is written"), letturaDuranteSchede, true, nessuno, {}},
        {QStringLiteral("main window's refresh while Schede is written"), aggiornamentoDuranteSchede, true, nessuno, {}},
        {QStringLiteral("overall classification .xlsx"), esportazioneExcel, true, nessuno, {}},
        {QStringLiteral("online impulse"), impulsi, true, nessuno, {}},
        {QStringLiteral("importing the event from an export copy"), importazione, false, nessuno, {}},
    };
    for (Fase &f : FasiScarico()) fasi.push_back(std::move(f));
    return fasi;
}

void ChiudiFasi() { finestraTempi().reset(); }
