#include "publishing/pubblicazione.h"

#include "publishing/codifica_html.h"
#include "publishing/pagina_html.h"
#include "publishing/pagine_sito.h"
#include "publishing/schede_html.h"
#include "platform/descrittore.h"
#include "platform/errori_sistema.h"
#include "platform/lavori_in_corso.h"
#include "platform/messaggi.h"
#include "platform/spostamenti.h"
#include "scoring/classifiche.h"
#include "scoring/punteggio_manifestazione.h"
#include "scoring/schede_costruite.h"
#include "shell/db.h"
#include "shell/manifestazione.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <memory>
#include <sys/stat.h>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

CostruzioneSchede &costruzioneSchede()
{
    static CostruzioneSchede c;
    return c;
}

// A build that refused has shown its own box; the run stops there.
struct CostruzioneRifiutata {};

// The user stopped the run: the moves of its pages stop the same way.
using Arrestata = LavoroArrestato;

void richiedi(bool costruita)
{
    if (!costruita) throw CostruzioneRifiutata{};
}

// Makes the folder and what is missing above it. The failure is told by the error of the mkdir
// that failed: QDir's calls after it leave errno to whatever came last.
void creaCartella(const QString &percorso)
{
    QString cartella;
    for (const QString &parte : QDir::cleanPath(QDir(percorso).absolutePath()).split(QLatin1Char('/'))) {
        cartella += parte + QLatin1Char('/');
        if (parte.isEmpty()) continue;
        const QByteArray nome = QFile::encodeName(cartella);
        if (::mkdir(nome.constData(), 0777) == 0) continue;
        const int errore = errno;
        struct stat st {};
        if (errore != EEXIST || ::stat(nome.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            throw ErroreDiSistema(errore, percorso);
    }
}

// A swap that failed and whose undo is not sure on the disk: its journal stays in the staging
// folder for the next publication. Its text says what the site's folder holds; intatto when that is
// the earlier site whole.
struct ErroreSostituzione : ErrorePubblicazione {
    ErroreSostituzione(int numero, const QString &descrizione, bool intatto)
        : ErrorePubblicazione(numero, descrizione), intatto(intatto)
    {
    }
    bool intatto;
};

// A publication writes the start page and the visible files of "files", nothing else.
bool nomeDelSito(const QStringList &parti)
{
    if (parti.size() == 1) return parti.first() == QLatin1String(PaginaIniziale);
    return parti.size() == 2 && parti.first() == QLatin1String(CartellaPagine)
           && !parti.last().startsWith(QLatin1Char('.'));
}

// The staging folders, beside the site so that every move is a rename on the same disk.
constexpr TipoLavoro lavoroPubblicazione{".pubblicazione-", &nomeDelSito};

// A failure as the user is told it: its number and its description.
using ErroreDaMostrare = std::pair<int, QString>;

void avvisaScrittura(const ErroreDaMostrare &errore)
{
    Messaggio(Icona::Esclamazione, QStringLiteral("Attenzione"), TestoErrore(errore.first, errore.second));
}

// The same from another thread: boxes are the main thread's, and this one does not wait for it.
void avvisaScritturaDaAltroThread(const ErroreDaMostrare &errore)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [errore] { avvisaScrittura(errore); }, Qt::QueuedConnection);
}

} // namespace

// What a run leaves to do once its site is in place, and the failure it met; its failure is told
// once it is known and the user no longer reads the run's boxes, whichever comes last.
struct Pubblicazione::Conclusione {
    std::mutex m;
    bool finita = false, consegnata = false;
    std::optional<ErroreDaMostrare> errore;
};

struct Pubblicazione::Corsa {
    // Where the run is, as it and the stop settle it: each moves it on by an exchange, so that
    // exactly one of them decides whether the pages are moved, and whether moves made are taken
    // back on a failure. A stop while the site is built ends it there, and the run finds it so
    // before its first move; a run that got there first is installing, and the stop waits for its
    // moves. Once they are made the new site stands: a stop then ends the run's conclusion, and a
    // failure after it leaves the moves to the next recovery.
    enum class Fase { Costruzione, Installazione, Installata, Arrestata, ArrestataInstallata };

    explicit Corsa(const QString &cartella) : cartella(cartella) {}

    // What the run's thread hands back: done, or the failure to tell and whether the earlier
    // site is whole.
    struct Esito {
        bool fatta = false;
        std::optional<ErroreDaMostrare> errore;
        bool intatto = true;
        // A build refused, having told why in its own box.
        bool costruzioneRifiutata = false;
    };
    Esito lavora();
    void fermaSeArrestata() const;
    void scrivi(const QString &cartellaTemporanea);
    void installa(CartellaLavoro &lavoro);
    void concludiAParte(std::unique_ptr<CartellaLavoro> lavoro);
    void stato(const QString &testo);
    // The run's end, once lavora has returned: kept for esegui, or told by nobody once esegui has
    // left without it (an unforeseen failure then goes to the program's error boundary).
    void finisci(const Esito &esito, std::exception_ptr eccezione);

    const QString cartella;
    const std::shared_ptr<Conclusione> conclusione = std::make_shared<Conclusione>();
    // The steps told by the run's thread, not yet handed to the window.
    std::mutex statiMutex;
    QStringList stati;
    std::atomic<Fase> fase = Fase::Costruzione;
    // The user's stop, in whatever phase it came: every place where the run may stop asks it.
    std::atomic<bool> arresto = false;
    // The write of Schede that goes on while the pages are written and moved into place, and
    // after; what is left of the run once the site is in place.
    std::unique_ptr<ScritturaTabellaSchede> tabella;
    std::mutex fineMutex;
    std::atomic<bool> finita = false;
    bool abbandonata = false;
    Esito esito;
    std::exception_ptr eccezione;
};

void ImpostaCostruzioneSchede(CostruzioneSchede costruzione)
{
    costruzioneSchede() = std::move(costruzione);
}

bool NomePaginaIniziale(const QString &percorso)
{
    return percorso.right(9).toUpper() == QLatin1String("START.HTM");
}

bool SitoPubblicato(const QString &cartella)
{
    const QDir sito(cartella);
    return QFileInfo::exists(sito.filePath(QLatin1String(PaginaIniziale)))
           || !QDir(sito.filePath(QLatin1String(CartellaPagine))).entryList(QDir::Files).isEmpty();
}

QString RipristinaPubblicazioneInterrotta(const QString &cartella)
{
    QString motivo;
    return RipristinaCartelleLavoro(cartella, lavoroPubblicazione, &motivo) ? QString() : motivo;
}

Pubblicazione::Pubblicazione(const QString &cartella, Stato stato)
    : sitoPrecedente_(SitoPubblicato(cartella)), stato_(std::move(stato)), corsa_(std::make_shared<Corsa>(cartella)),
      conclusione_(corsa_->conclusione)
{
}

void Pubblicazione::Corsa::stato(const QString &testo)
{
    // Every step is a place where the run may stop.
    fermaSeArrestata();
    const std::lock_guard l(statiMutex);
    stati.append(testo);
}

Pubblicazione::~Pubblicazione()
{
    try {
        concludi();
    } catch (...) {
        // A destructor may not throw; concludi tells its own failures.
    }
}

namespace {

// The write of Schede waited for; its failure, if any.
std::optional<ErroreDaMostrare> attendi(std::unique_ptr<ScritturaTabellaSchede> tabella)
{
    if (!tabella) return std::nullopt;
    try {
        tabella->attendi();
    } catch (const db::Errore &e) {
        return std::make_pair(e.numero(), e.descrizione());
    } catch (const std::exception &e) {
        return std::make_pair(0, DescrizioneEccezione(e));
    }
    return std::nullopt;
}

} // namespace

bool Pubblicazione::esegui()
{
    // A write of ours still holding the file (a run stopped earlier and still ending, the score
    // cards of one before) is waited for with the events going: the builds would meet it at
    // SQLite's lock, and a stopped build in the same work tables.
    AttendiScrittureAParteInInterfaccia();
    // The whole run goes on in a thread of its own (the builds on a connection of its own there),
    // owned by LavoriDopo, which the program's end waits for: a run the user stopped ends there by
    // itself. This thread draws the window, answers its stop button and tells the end. The write
    // is held from before that thread starts to the end of the run's connection: a statement of
    // this thread meanwhile waits for the run with its events going, never inside SQLite.
    LavoriDopo().avvia([corsa = corsa_, aParte = std::make_unique<ScritturaAParte>()]() mutable {
        // Once stopped, the run has nobody to tell anything.
        ImpostaSilenzioDelThread([c = corsa.get()] { return c->arresto.load(); });
        Corsa::Esito esito;
        std::exception_ptr eccezione;
        try {
            esito = corsa->lavora();
        } catch (...) {
            eccezione = std::current_exception();
        }
        ImpostaSilenzioDelThread({});
        aParte.reset();
        corsa->finisci(esito, eccezione);
    });
    const auto consegna = [this] {
        QStringList testi;
        {
            const std::lock_guard l(corsa_->statiMutex);
            testi.swap(corsa_->stati);
        }
        for (const QString &t : std::as_const(testi))
            if (stato_) stato_(t);
    };
    {
        QEventLoop ciclo;
        QTimer controllo;
        QObject::connect(&controllo, &QTimer::timeout, &ciclo, [&] {
            consegna();
            if (corsa_->finita || corsa_->arresto) ciclo.quit();
        });
        controllo.start(10);
        // The user's input reaches the window: its button stops the run.
        ciclo.exec();
    }
    // Stopped while the pages were moving: they all go, renames only, the user's input held back
    // meanwhile. Stopped before, or after them, nothing is left to wait for.
    AttendiConCiclo([&] { return corsa_->finita || corsa_->fase != Corsa::Fase::Installazione; }, 10, consegna);
    consegna();
    {
        const std::lock_guard l(corsa_->fineMutex);
        if (!corsa_->finita) {
            corsa_->abbandonata = true;
            // The new site stands once its pages were moved.
            return corsa_->fase != Corsa::Fase::Arrestata;
        }
    }
    if (corsa_->eccezione) std::rethrow_exception(corsa_->eccezione);
    const Corsa::Esito &esito = corsa_->esito;
    const QString precedente = esito.intatto && sitoPrecedente_
                                   ? QStringLiteral("\r\nIl Sito Precedente \u00E8 Rimasto Com'Era.")
                                   : QString();
    if (esito.errore)
        Messaggio(Icona::Esclamazione, QStringLiteral("Impossibile Pubblicare"),
                  TestoErrore(esito.errore->first, esito.errore->second) + precedente);
    // The build's box said why (a database that refused a write among the causes); this one says
    // that no site was made.
    else if (esito.costruzioneRifiutata)
        Messaggio(Icona::Esclamazione, QStringLiteral("Impossibile Pubblicare"),
                  QStringLiteral("La Pubblicazione Non \u00E8 Stata Effettuata.") + precedente);
    return esito.fatta;
}

void Pubblicazione::Corsa::finisci(const Esito &fine, std::exception_ptr errore)
{
    std::unique_lock l(fineMutex);
    esito = fine;
    eccezione = errore;
    finita = true;
    const bool nessuno = abbandonata;
    l.unlock();
    if (nessuno && errore) std::rethrow_exception(errore);
}

void Pubblicazione::arresta()
{
    // Before the exchange: a run that wins it (its moves begin) stops once they are made.
    corsa_->arresto = true;
    // Ends the building, or the conclusion of moves made; the moves themselves go on.
    Corsa::Fase fase = Corsa::Fase::Costruzione;
    if (!corsa_->fase.compare_exchange_strong(fase, Corsa::Fase::Arrestata) && fase == Corsa::Fase::Installata)
        corsa_->fase.compare_exchange_strong(fase, Corsa::Fase::ArrestataInstallata);
}

void Pubblicazione::Corsa::fermaSeArrestata() const
{
    if (arresto) throw Arrestata{};
}

Pubblicazione::Corsa::Esito Pubblicazione::Corsa::lavora()
{
    Esito esito;
    // Outside the attempt: a stopped run hands it on as it is.
    std::unique_ptr<CartellaLavoro> temporanea;
    try {
        const ConnessioneDelThread connessione(QStringLiteral("Pubblicazione"));
        if (const QString motivo = RipristinaPubblicazioneInterrotta(cartella);
            !motivo.isEmpty())
            throw ErrorePubblicazione(0, motivo);
        try {
            temporanea = std::make_unique<CartellaLavoro>(cartella, lavoroPubblicazione,
                                                          [this] { return arresto.load(); });
        } catch (const ErroreSpostamento &e) {
            throw ErroreDiSistema(e.numero, cartella);
        }
        if (const QString avviso = temporanea->avviso(); !avviso.isEmpty())
            Messaggio(Icona::Esclamazione, QStringLiteral("Attenzione"), avviso);
        scrivi(temporanea->percorso());
        try {
            installa(*temporanea);
        } catch (const ErroreSostituzione &) {
            // Its journal stays with the staging folder for the next publication.
            temporanea->mantieni();
            throw;
        }
        // The site is in place: deleting the replaced pages and the rest of the write of Schede
        // are not the user's wait.
        concludiAParte(std::move(temporanea));
        esito.fatta = true;
        return esito;
    } catch (const Arrestata &arrestata) {
        // The user's own stop: nothing to tell when the site is the earlier one whole. Once its
        // pages were moved it is the new one, and the user, who asked for the earlier, is told
        // that the publication was made. The staging folder (deleted, or kept with the journal of
        // moves made) and the write of Schede are not the user's wait either.
        concludiAParte(std::move(temporanea));
        esito.fatta = arrestata.spostati;
        return esito;
    } catch (const CostruzioneRifiutata &) {
        esito.costruzioneRifiutata = true;
    } catch (const ErroreSostituzione &e) {
        esito.errore = {e.numero(), e.descrizione()};
        esito.intatto = e.intatto;
    } catch (const ErrorePubblicazione &e) {
        esito.errore = {e.numero(), e.descrizione()};
    } catch (const db::Errore &e) {
        esito.errore = {e.numero(), e.descrizione()};
    }
    temporanea.reset();
    // A run that stopped: the write of Schede is over before the box is shown.
    attendi(std::move(tabella));
    return esito;
}

void Pubblicazione::Corsa::concludiAParte(std::unique_ptr<CartellaLavoro> lavoro)
{
    if (!lavoro && !tabella) return;
    // Owned by LavoriDopo, which the exit waits for. A process killed first leaves the deletion
    // where it was, which the next publication into the folder finishes (the staging folder keeps
    // its mark until last); the file is not closed before Schede is written (ScritturaAParte).
    LavoriDopo().avvia([conclusione = conclusione, lavoro = std::move(lavoro), tabella = std::move(tabella)]() mutable {
        lavoro.reset();
        const std::optional<ErroreDaMostrare> errore = attendi(std::move(tabella));
        bool ora = false;
        {
            const std::lock_guard l(conclusione->m);
            conclusione->finita = true;
            conclusione->errore = errore;
            ora = errore && conclusione->consegnata;
        }
        if (ora) avvisaScritturaDaAltroThread(*errore);
    });
}

void Pubblicazione::concludi()
{
    if (!conclusione_) return;
    std::optional<ErroreDaMostrare> errore;
    {
        const std::lock_guard l(conclusione_->m);
        conclusione_->consegnata = true;
        if (conclusione_->finita) errore = conclusione_->errore;
    }
    conclusione_.reset();
    if (errore) avvisaScrittura(*errore);
}

void AttendiPubblicazioniInCorso() { LavoriDopo().attendi(); }

void Pubblicazione::Corsa::scrivi(const QString &radice)
{
    const qint32 idMan = IDManCorrente;
    // Every page of one publication is built from one reading of the event, handed to each build.
    LetturaCondivisa lettura;
    if (costruzioneSchede()) lettura.conTestiDelleSchede();
    QString nome = NomeManifestazione();
    const QString nomeCodificato = CodificaHTML(nome);
    const QString files = radice + QLatin1Char('/') + QLatin1String(CartellaPagine);
    creaCartella(files);
    const auto nuova = [&](const QString &file, const QString &fineTitolo) {
        auto p = std::make_unique<PaginaHTML>(files + QLatin1Char('/') + file);
        ScriviCornice(*p, nomeCodificato, fineTitolo);
        return p;
    };

    stato(QStringLiteral("Creazione Pagina Iniziale"));
    {
        PaginaHTML p(radice + QLatin1Char('/') + QLatin1String(PaginaIniziale));
        ScriviCornice(p, nomeCodificato, QStringLiteral("</title>"));
        ScriviPaginaIniziale(p, idMan);
        p.chiudi();
    }

    // Every classification counts the tests the board counts, and keeps the vehicle-year check.
    const auto classifica = [&](const QString &etichetta, const QString &file,
                                const QString &titolo, qint16 filtroASI, qint32 idGruppo) {
        stato(etichetta);
        auto p = nuova(file, QLatin1String(" - ") + titolo + QLatin1String("</title>"));
        ScriviTitoloClassifica(*p, titolo);
        richiedi(GeneraClassifica(lettura, filtroASI, idGruppo, QString(), false, true, false, false));
        ScriviTabellaClassifica(*p);
        p->chiudi();
    };
    classifica(QStringLiteral("Creazione Classifica Assoluta"), QLatin1String(PaginaClassificaAssoluta),
               QStringLiteral("Classifica Assoluta"), 0, 0);
    classifica(QStringLiteral("Creazione Classifica ASI"), QLatin1String(PaginaClassificaASI),
               QStringLiteral("Classifica ASI"), 1, 0);
    classifica(QStringLiteral("Creazione Classifica NON ASI"), QLatin1String(PaginaClassificaNonASI),
               QStringLiteral("Classifica NON ASI"), 2, 0);
    // The lists are read whole first: every build closes and reopens the connections.
    for (const VoceElenco &g : GruppiPubblicati(idMan))
        classifica(QLatin1String("Creazione Classifica Raggruppamento : \n") + g.nome,
                   NomePaginaRaggruppamento(g.id),
                   QLatin1String("Classifica di Raggruppamento : ") + TestoHTML(g.nome), 0, g.id);

    const std::vector<VoceElenco> squadre = SquadrePubblicate(idMan);
    if (!squadre.empty()) {
        stato(QStringLiteral("Creazione Classifica per Squadre"));
        auto p = nuova(QLatin1String(PaginaClassificaSquadre),
                       QStringLiteral(" - Classifica per Squadre </title>"));
        ScriviTitoloSquadre(*p);
        richiedi(GeneraClassificaSquadre(lettura, QString(), false, true, false));
        ScriviTabellaSquadre(*p, squadre);
        p->chiudi();
    }

    stato(QStringLiteral("Elaborazione Schede Individuali"));
    // The pages above link to every crew's card: a build that refused (its box has said why)
    // ends the run like any other. Without a build installed no card is written.
    if (costruzioneSchede()) {
        const std::shared_ptr<const SchedeCostruite> schede = costruzioneSchede()(lettura);
        richiedi(schede != nullptr);
        const auto pagine = [&](const SchedeCostruite *dallaMemoria) {
            ScriviSchede(files, nomeCodificato, dallaMemoria, [this](const QVariant &num) {
                stato(QLatin1String("Creazione Scheda Individuale :\nEquipaggio n. ")
                      + (ValoreNumerico(num) ? TestoValore(num) : num.toString()));
            });
        };
        if (schede->giaNellaTabella()) {
            pagine(nullptr);
        } else {
            // The pages come from the cards: the table is written meanwhile, on a connection of its
            // own, while they are written and moved into place and after; this run reads nothing
            // more of the database.
            RiapriDatabase();
            tabella = std::make_unique<ScritturaTabellaSchede>(schede);
            pagine(schede.get());
        }
    }
}

void Pubblicazione::Corsa::installa(CartellaLavoro &lavoro)
{
    const QString radice = lavoro.percorso();
    const QString pagine = QLatin1String(CartellaPagine) + QLatin1Char('/');
    const QDir destinazione(cartella + QLatin1Char('/') + QLatin1String(CartellaPagine));
    if (!destinazione.exists()) creaCartella(destinazione.path());
    // Names below the target folder; the staging folder's through its name.
    const QString nuova = lavoro.nome() + QLatin1Char('/');
    const QString vecchie = nuova + QLatin1String("vecchie/");
    creaCartella(QDir(cartella).filePath(vecchie + pagine));
    // A listing the disk refuses is no empty folder: read as one, every earlier page would step
    // aside for none, or the new pages be left out, and the run call itself a success.
    const auto elenco = [](const QString &cartella) {
        int errore = 0;
        const QStringList file = FileNellaCartella(cartella, &errore);
        if (errore) throw ErroreDiSistema(errore, cartella);
        return file;
    };
    const QStringList nuove = elenco(radice + QLatin1Char('/') + pagine);
    const QStringList presenti = elenco(destinazione.path());

    // All or nothing, even for a crash: what the moves have done is undone at the next
    // publication. Hidden and system files and sub-folders are none of a publication's: they
    // stay where they are.
    SpostamentiSicuri spostamenti(lavoro);
    try {
        // The previous publication's pages that the new one lacks step aside into the staging
        // folder.
        for (const QString &file : presenti)
            if (!nuove.contains(file)) spostamenti.aggiungi(pagine + file, vecchie + pagine + file);
        for (const QString &file : nuove)
            spostamenti.aggiungi(nuova + pagine + file, pagine + file, vecchie + pagine + file);
        // The start page last: it links to everything above.
        spostamenti.aggiungi(nuova + QLatin1String(PaginaIniziale), QLatin1String(PaginaIniziale),
                             vecchie + QLatin1String(PaginaIniziale));
        // A stop is taken between the syncs up to the first move, and once the moves are made:
        // never amid them. The run settles with the stop whether they begin: from then on the stop
        // waits for them, and before, the run never makes them.
        const Arresto arrestata = [this] { return arresto.load(); };
        spostamenti.esegui(arrestata, [this] {
            Fase costruzione = Fase::Costruzione;
            return fase.compare_exchange_strong(costruzione, Fase::Installazione);
        });
        // The new site stands: a stop from here on waits for nothing, and the run takes its moves
        // back on a failure only when it settles that before the stop came.
        fase = Fase::Installata;
        spostamenti.conferma(arrestata, [this] {
            Fase installata = Fase::Installata;
            return fase.compare_exchange_strong(installata, Fase::Installazione);
        });
    } catch (const ErroreSpostamento &e) {
        const QString descrizione = ErroreDiSistema(e.numero, e.percorso).descrizione();
        if (e.ripristinato) throw ErrorePubblicazione(e.numero, descrizione);
        // What the folder holds is told as it is.
        switch (e.contenuto) {
        case ContenutoCartella::Precedente: throw ErroreSostituzione(e.numero, descrizione, true);
        case ContenutoCartella::Nuovo:
            throw ErroreSostituzione(
                e.numero, descrizione + QStringLiteral("\r\nIl Nuovo Sito \u00E8 al Suo Posto."), false);
        case ContenutoCartella::Misto: break;
        }
        throw ErroreSostituzione(
            e.numero,
            descrizione
                + QStringLiteral("\r\nIl Sito \u00E8 Incompleto: le Pagine da Rimettere al Loro "
                                 "Posto Sono in %1. %2Pubblicare di Nuovo per Ripristinarlo.")
                      .arg(QDir::toNativeSeparators(radice),
                           e.numero == ENOSPC ? QStringLiteral("Liberare Spazio sul Disco e ")
                                              : QString()),
            false);
    }
}
