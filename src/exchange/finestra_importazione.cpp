#include "exchange/finestra_importazione.h"

#include "platform/cursore.h"
#include "platform/messaggi.h"
#include "shell/colonne_elenchi.h"
#include "shell/db.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString titoloRifiuto = QStringLiteral("Impossibile Importare");
// The lines that change with every timing record are drawn at most this often.
constexpr qint64 intervalloDisegno = 40;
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
        etichette_.insert(r.fase, etichetta);
    }
    frmImp->hide();
}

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
    lista->setColumnHidden(int(colonne.size()) - 1, true);
    lista->setSelectionMode(QAbstractItemView::SingleSelection);
    ColonneAlContenuto(lista);
    return lista;
}

void FinestraImportazione::AggiungiRiga(QTreeWidget *lista, const QStringList &testi, qint32 id,
                                        bool spunte)
{
    QStringList colonne = testi;
    colonne << QString::number(id);
    auto *riga = new QTreeWidgetItem(lista, colonne);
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
    QTimer::singleShot(0, this, [this] { ApriCopiaEsportata(); });
}

void FinestraImportazione::ApriCopiaEsportata()
{
    try {
        copia_ = std::make_unique<CopiaEsportata>(FileImportazione);
        for (const ManifestazioneEsportata &m : copia_->manifestazioni())
            AggiungiRiga(lstMan, {m.nome, m.date}, m.id, spunte_);
    } catch (const CopiaNonValida &e) {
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
    QLabel *etichetta = etichette_.value(fase);
    if (!etichetta) return;
    etichetta->setText(testo);
    // The run gives the interface no turn: lines are drawn on the spot, the busy ones sparingly.
    const bool frequente =
        fase == FaseImportazione::TempiEquipaggio || fase == FaseImportazione::Tempi;
    if (frequente && !testo.isEmpty() && ultimoDisegno_.isValid() &&
        ultimoDisegno_.elapsed() < intervalloDisegno)
        return;
    ultimoDisegno_.start();
    etichetta->repaint();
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
        CursoreAttesa cursore;
        ImportazioneInCorso = true;
        lblImp->show();
        frmImp->show();
        for (QWidget *w : nascosti) w->hide();
        repaint();
        try {
            nonImportati =
                lavoro([this](FaseImportazione fase, const QString &testo) { mostra(fase, testo); });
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
    EliminaCopiaLavoro();
    chiudiDaCodice(riuscita ? QDialog::Accepted : QDialog::Rejected);
}

void FinestraImportazione::chiudiDaCodice(int risultato)
{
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
