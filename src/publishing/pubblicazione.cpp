#include "publishing/pubblicazione.h"

#include "publishing/codifica_html.h"
#include "publishing/pagina_html.h"
#include "publishing/pagine_sito.h"
#include "publishing/schede_html.h"
#include "platform/messaggi.h"
#include "scoring/classifiche.h"
#include "scoring/punteggio_manifestazione.h"
#include "shell/db.h"
#include "shell/manifestazione.h"

#include <QDir>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

CostruzioneSchede &costruzioneSchede()
{
    static CostruzioneSchede c;
    return c;
}

// A build that refused has shown its own box; the run stops there.
struct CostruzioneRifiutata {};

void richiedi(bool costruita)
{
    if (!costruita) throw CostruzioneRifiutata{};
}

// A swap that failed and could not be undone either: pages of the old site are still in the
// staging folder its text names.
struct ErroreSostituzione : ErrorePubblicazione {
    using ErrorePubblicazione::ErrorePubblicazione;
};

// The moves of the final swap, undone in reverse order when one of them fails: the folder then
// holds the old site again, never part of each.
class Spostamenti {
public:
    Spostamenti() = default;
    Spostamenti(const Spostamenti &) = delete;
    Spostamenti &operator=(const Spostamenti &) = delete;
    ~Spostamenti() { annulla(); }

    void sposta(const QString &da, const QString &a)
    {
        std::error_code errore;
        std::filesystem::rename(da.toStdString(), a.toStdString(), errore);
        if (errore)
            throw ErrorePubblicazione(errore.value(), QString::fromStdString(errore.message()) +
                                                          QLatin1String(" (") + a + QLatin1Char(')'));
        fatti_.push_back({da, a});
    }
    void conferma() { fatti_.clear(); }
    // False when a page could not be put back.
    bool annulla() noexcept
    {
        bool tutti = true;
        for (auto it = fatti_.rbegin(); it != fatti_.rend(); ++it) {
            std::error_code errore;
            std::filesystem::rename(it->second.toStdString(), it->first.toStdString(), errore);
            if (errore) tutti = false;
        }
        fatti_.clear();
        return tutti;
    }

private:
    std::vector<std::pair<QString, QString>> fatti_;
};

} // namespace

void ImpostaCostruzioneSchede(CostruzioneSchede costruzione)
{
    costruzioneSchede() = std::move(costruzione);
}

bool NomePaginaIniziale(const QString &percorso)
{
    return percorso.right(9).toUpper() == QLatin1String("START.HTM");
}

Pubblicazione::Pubblicazione(const QString &cartella, Stato stato)
    : cartella_(cartella), stato_(std::move(stato))
{
}

void Pubblicazione::stato(const QString &testo) const
{
    if (stato_) stato_(testo);
}

bool Pubblicazione::esegui()
{
    const QString titolo = QStringLiteral("Impossibile Pubblicare");
    try {
        QTemporaryDir temporanea(QDir(cartella_).filePath(QStringLiteral(".pubblicazione-XXXXXX")));
        if (!temporanea.isValid())
            throw ErrorePubblicazione(0, temporanea.errorString() + QLatin1String(" (") +
                                             cartella_ + QLatin1Char(')'));
        scrivi(temporanea.path());
        try {
            installa(temporanea.path());
        } catch (const ErroreSostituzione &) {
            // Pages of the old site may still be in the staging folder: it stays.
            temporanea.setAutoRemove(false);
            throw;
        }
        return true;
    } catch (const CostruzioneRifiutata &) {
        return false;
    } catch (const ErrorePubblicazione &e) {
        Messaggio(Icona::Esclamazione, titolo, TestoErrore(e.numero(), e.descrizione()));
    } catch (const db::Errore &e) {
        Messaggio(Icona::Esclamazione, titolo, TestoErrore(e.numero(), e.descrizione()));
    }
    return false;
}

void Pubblicazione::scrivi(const QString &radice)
{
    const qint32 idMan = IDManCorrente;
    // Every page of one publication is built from one reading of the event, handed to each build.
    LetturaCondivisa lettura;
    QString nome = NomeManifestazione();
    const QString nomeCodificato = CodificaHTML(nome);
    const QString files = radice + QLatin1Char('/') + QLatin1String(CartellaPagine);
    if (!QDir().mkpath(files)) throw ErrorePubblicazione(0, files);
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

    // Every classification counts all the tests of the event, done or not, and keeps the
    // vehicle-year check.
    const auto classifica = [&](const QString &etichetta, const QString &file,
                                const QString &titolo, qint16 filtroASI, qint32 idGruppo) {
        stato(etichetta);
        auto p = nuova(file, QLatin1String(" - ") + titolo + QLatin1String("</title>"));
        ScriviTitoloClassifica(*p, titolo);
        richiedi(GeneraClassifica(lettura, filtroASI, idGruppo, QString(), false, true, false, false, false));
        ScriviTabellaClassifica(*p);
        p->chiudi();
    };
    classifica(QStringLiteral("Creazione Classifica Assoluta"), QStringLiteral("assoluta.htm"),
               QStringLiteral("Classifica Assoluta"), 0, 0);
    classifica(QStringLiteral("Creazione Classifica ASI"), QStringLiteral("asi.htm"),
               QStringLiteral("Classifica ASI"), 1, 0);
    classifica(QStringLiteral("Creazione Classifica NON ASI"), QStringLiteral("noasi.htm"),
               QStringLiteral("Classifica NON ASI"), 2, 0);
    // The lists are read whole first: every build closes and reopens the connections.
    for (const VoceElenco &g : GruppiPubblicati(idMan))
        classifica(QLatin1String("Creazione Classifica Raggruppamento : \n") + g.nome,
                   QLatin1String("CR") + QString::number(g.id) + QLatin1String(".htm"),
                   QLatin1String("Classifica di Raggruppamento : ") + TestoHTML(g.nome), 0, g.id);

    const std::vector<VoceElenco> squadre = SquadrePubblicate(idMan);
    if (!squadre.empty()) {
        stato(QStringLiteral("Creazione Classifica per Squadre"));
        auto p = nuova(QStringLiteral("squadre.htm"),
                       QStringLiteral(" - Classifica per Squadre </title>"));
        ScriviTitoloSquadre(*p);
        richiedi(GeneraClassificaSquadre(lettura, QString(), false, true, false, false));
        ScriviTabellaSquadre(*p, squadre);
        p->chiudi();
    }

    stato(QStringLiteral("Elaborazione Schede Individuali"));
    // The pages above link to every crew's card: a build that refused (its box has said why)
    // ends the run like any other. Without a build installed no card is written.
    if (costruzioneSchede()) {
        richiedi(costruzioneSchede()(lettura));
        ScriviSchede(files, nomeCodificato, [this](qint32 num) {
            stato(QLatin1String("Creazione Scheda Individuale :\nEquipaggio n. ") +
                  QString::number(num));
        });
    }
}

void Pubblicazione::installa(const QString &radice)
{
    const QDir destinazione(cartella_ + QLatin1Char('/') + QLatin1String(CartellaPagine));
    if (!destinazione.exists() && !QDir().mkpath(destinazione.path()))
        throw ErrorePubblicazione(0, destinazione.path());
    const QDir vecchie(radice + QLatin1String("/vecchie/") + QLatin1String(CartellaPagine));
    if (!QDir().mkpath(vecchie.path())) throw ErrorePubblicazione(0, vecchie.path());
    const QDir pagine(radice + QLatin1Char('/') + QLatin1String(CartellaPagine));
    const QString inizialeNuova = radice + QLatin1Char('/') + QLatin1String(PaginaIniziale);
    const QString iniziale = QDir(cartella_).filePath(QLatin1String(PaginaIniziale));

    Spostamenti spostamenti;
    try {
        // The previous publication's pages step aside into the staging folder, where they wait
        // until the new site is in place. Hidden and system files and sub-folders are none of a
        // publication's: they stay where they are.
        for (const QString &file : destinazione.entryList(QDir::Files))
            spostamenti.sposta(destinazione.filePath(file), vecchie.filePath(file));
        for (const QString &file : pagine.entryList(QDir::Files))
            spostamenti.sposta(pagine.filePath(file), destinazione.filePath(file));
        // The start page last: it links to everything above.
        if (QFileInfo::exists(iniziale))
            spostamenti.sposta(iniziale, radice + QLatin1String("/vecchie/") +
                                             QLatin1String(PaginaIniziale));
        spostamenti.sposta(inizialeNuova, iniziale);
    } catch (const ErrorePubblicazione &e) {
        if (spostamenti.annulla()) throw;
        throw ErroreSostituzione(e.numero(), e.descrizione() + QLatin1String("\r\n") +
                                                 QDir::toNativeSeparators(radice));
    }
    spostamenti.conferma();
}
