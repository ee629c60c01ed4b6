/*
 * Runs the window through which events are imported from an exported copy. Showing it schedules
 * the opening of the copy, whose events fill the list; the ticked keys are read back from a hidden
 * column. An import handed to esegui then runs on a thread of its own, while this thread keeps
 * handling events and draws the progress texts left for it in a map under a mutex. The copy's
 * connection changes thread on the way, so it is closed on one side before it is opened on the
 * other. Results and errors come back to the window's thread, which reports them, removes the
 * working copy and closes the window.
 */
#include "exchange/finestra_importazione.h"

#include "platform/cursore.h"
#include "platform/lavori_in_corso.h"
#include "platform/messaggi.h"
#include "shell/colonne_elenchi.h"
#include "shell/database.h"
#include "shell/db.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

namespace {
const QString titoloRifiuto = QStringLiteral("Impossibile Importare");
} // namespace

FinestraImportazione::FinestraImportazione(QWidget *genitore, const QString &titolo, bool spunte,
                                           const QList<RigaAvanzamento> &righe)
    : QDialog(genitore), spunte_(spunte)
{
    setWindowTitle(titolo);
    lstMan = CreaLista(this, "lstMan", {QStringLiteral("Nome Manifestazione"),
                                        QStringLiteral("Data"), QStringLiteral("ID")});
    lblImp = new QLabel(QStringLiteral("Importazione in corso. Attendere prego..."), this);
    lblImp->setObjectName(QStringLiteral("lblImp"));
    lblImp->hide();
    frmImp = new QGroupBox(QStringLiteral("Importazione di :"), this);
    frmImp->setObjectName(QStringLiteral("frmImp"));
    auto *l = new QVBoxLayout(frmImp);
    for (const RigaAvanzamento &r : righe) {
        l->addWidget(new QLabel(QString::fromUtf8(r.didascalia), frmImp));
        auto *etichetta = new QLabel(frmImp);
        etichetta->setObjectName(QLatin1String(r.nome));
        etichetta->setMinimumWidth(360);
        l->addWidget(etichetta);
        // Keyed by phase so that mostra can find the line; a phase without a row here is passed
        // over silently.
        etichette_.insert(r.fase, etichetta);
    }
    frmImp->hide();
}

// True means the user has been told and the caller must not go on.
bool FinestraImportazione::RifiutaSenzaSpunte(const QList<qint32> &spuntate)
{
    if (!spuntate.isEmpty()) return false;
    Messaggio(Icona::Esclamazione, titoloRifiuto,
              QStringLiteral("Nessuna Manifestazione Selezionata Da Importare"));
    return true;
}

QTreeWidget *FinestraImportazione::CreaLista(QWidget *genitore, const char *nome,
                                             const QStringList &colonne)
{
    auto *lista = new QTreeWidget(genitore);
    lista->setObjectName(QLatin1String(nome));
    lista->setRootIsDecorated(false);
    lista->setHeaderLabels(colonne);
    // The last heading is always the key's: it stays out of sight, but AggiungiRiga and Spuntate
    // rely on it being last.
    lista->setColumnHidden(int(colonne.size()) - 1, true);
    lista->setSelectionMode(QAbstractItemView::SingleSelection);
    ColonneAlContenuto(lista);
    return lista;
}

// testi must fill every column but the last. With texts {name, date} and id 7 the row becomes
// {name, date, "7"}, and Spuntate reads 7 back from column 2 of 3.
void FinestraImportazione::AggiungiRiga(QTreeWidget *lista, const QStringList &testi, qint32 id,
                                        bool spunte)
{
    QStringList colonne = testi;
    colonne << QString::number(id);
    auto *riga = new QTreeWidgetItem(lista, colonne);
    // An item has no check box until a state is set; rows left without one never count as ticked.
    if (spunte) riga->setCheckState(0, Qt::Unchecked);
}

QList<qint32> FinestraImportazione::Spuntate(QTreeWidget *lista)
{
    QList<qint32> id;
    const int ultima = lista->columnCount() - 1;
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *riga = lista->topLevelItem(i);
        if (riga->checkState(0) == Qt::Checked) id << riga->text(ultima).toInt();
    }
    return id;
}

void FinestraImportazione::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // Once per showing: a second run would replace the working copy the connection holds.
    if (avviata_) return;
    avviata_ = true;
    // Zero delay puts the opening after the current show event, so a refusal can show its message
    // and close the window outside showEvent.
    QTimer::singleShot(0, this, [this] { ApriCopiaEsportata(); });
}

void FinestraImportazione::ApriCopiaEsportata()
{
    try {
        copia_ = std::make_unique<CopiaEsportata>(FileImportazione);
        for (const ManifestazioneEsportata &m : copia_->manifestazioni())
            AggiungiRiga(lstMan, {m.nome, m.date}, m.id, spunte_);
    } catch (const CopiaNonValida &e) {
        // Dropped before the message, which may let events run: with copia_ empty, esegui returns
        // at once.
        copia_.reset();
        Messaggio(Icona::Esclamazione, titoloRifiuto, e.testo());
        chiudiDaCodice(QDialog::Rejected);
        return;
    } catch (const db::Errore &e) {
        copia_.reset();
        Messaggio(Icona::Esclamazione, titoloRifiuto, TestoErrore(e.numero(), e.descrizione()));
        chiudiDaCodice(QDialog::Rejected);
        return;
    }
    copiaAperta();
}

void FinestraImportazione::mostra(FaseImportazione fase, const QString &testo)
{
    // The run goes on in its own thread and the events go on here: the line paints itself.
    if (QLabel *etichetta = etichette_.value(fase)) etichetta->setText(testo);
}

void FinestraImportazione::esegui(
    const std::function<QString(const AvanzamentoImportazione &)> &lavoro,
    const QList<QWidget *> &nascosti)
{
    // The copy is opened once the window shows; without it there is nothing to run.
    if (!copia_ || !copia_->aperta()) return;
    bool riuscita = false;
    QString nonImportati;
    {
        // Lives only inside this block, so the closing messages come after it; the error branches
        // release it earlier, before their own message.
        CursoreAttesa cursore;
        ImportazioneInCorso = true;
        lblImp->show();
        frmImp->show();
        for (QWidget *w : nascosti) w->hide();
        repaint();
        try {
            // Returns only once the run has ended; an exception thrown by the run surfaces here,
            // on the window's thread, where a message can be shown.
            nonImportati = inDisparte(lavoro);
            riuscita = true;
        } catch (const CopiaNonValida &e) {
            cursore.rilascia();
            Messaggio(Icona::Esclamazione, titoloRifiuto, e.testo());
        } catch (const db::Errore &e) {
            cursore.rilascia();
            Messaggio(Icona::Critico, titoloRifiuto, TestoErrore(e.numero(), e.descrizione()));
        }
        copia_->chiudi();
    }
    hide();
    lblImp->hide();
    frmImp->hide();
    for (QWidget *w : nascosti) w->show();
    if (riuscita && nonImportati.isEmpty())
        Messaggio(Icona::Informazione, QStringLiteral("Importazione"),
                  QStringLiteral("Importazione Effettuata"));
    else if (riuscita)
        Messaggio(Icona::Esclamazione, QStringLiteral("Importazione"),
                  QStringLiteral("Importazione Effettuata\r\n\r\n") + nonImportati);
    // The connection has been closed above, on success and failure alike, before the file is
    // removed.
    EliminaCopiaLavoro();
    // A run that left some items out still counts as accepted; only an exception gives Rejected.
    chiudiDaCodice(riuscita ? QDialog::Accepted : QDialog::Rejected);
}

QString FinestraImportazione::inDisparte(const std::function<QString(const AvanzamentoImportazione &)> &lavoro)
{
    // The lines the run has set since they were last drawn, each at its latest text.
    std::mutex righeMutex;
    QMap<FaseImportazione, QString> righe;
    std::atomic<bool> finita = false;
    std::exception_ptr eccezione;
    QString esito;
    // Held from before the run's thread starts to after it ends: a statement of this thread
    // meanwhile (a window's refresh) waits for the run with its events going, never inside SQLite.
    std::optional<ScritturaAParte> aParte(std::in_place);
    // A connection serves only the thread that opened it, so this one ends here and the run opens
    // its own.
    copia_->chiudi();
    std::thread filo([&] {
        try {
            const ConnessioneDelThread connessione(QStringLiteral("Importazione"));
            copia_->riapri();
            esito = lavoro([&](FaseImportazione fase, const QString &testo) {
                const std::lock_guard l(righeMutex);
                // A newer text for the same phase replaces one not yet drawn, so a fast run cannot
                // pile up updates.
                righe.insert(fase, testo);
            });
        } catch (...) {
            // An exception leaving a thread's function would end the program; it is kept and
            // rethrown after the join.
            eccezione = std::current_exception();
        }
        copia_->chiudi();
        // Set last, when the run's connection is already closed.
        finita = true;
    });
    const auto disegna = [&] {
        QMap<FaseImportazione, QString> nuove;
        {
            const std::lock_guard l(righeMutex);
            // Taking the whole map at once keeps the lock short: the labels are written after it
            // is released, without holding up the run.
            nuove.swap(righe);
        }
        for (auto it = nuove.cbegin(); it != nuove.cend(); ++it) mostra(it.key(), it.value());
    };
    AttendiConCiclo([&] { return finita.load(); }, 10, disegna);
    // After the join, esito and eccezione can be read without a lock.
    filo.join();
    aParte.reset();
    // Draws texts set after the last pass of the wait.
    disegna();
    if (eccezione) std::rethrow_exception(eccezione);
    return esito;
}

void FinestraImportazione::chiudiDaCodice(int risultato)
{
    // Must come before done, which otherwise turns the request away while ImportazioneInCorso is
    // set.
    daCodice_ = true;
    done(risultato);
}

void FinestraImportazione::done(int risultato)
{
    // The close box, Escape and the system refuse while a run is under way.
    if (ImportazioneInCorso && !daCodice_) return;
    copia_.reset();
    QDialog::done(risultato);
}
