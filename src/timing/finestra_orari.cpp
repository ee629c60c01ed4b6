/*
 * Builds the dialog and runs its commands around the list widget. Generating checks the start
 * time, then the interval, then the variant's own choice, and only after that reads the crews and
 * replaces the rows. Receiving opens a modal window that may replace them too. Saving passes the
 * rows on and closes the dialog once something has been written. A database error is shown to the
 * user and leaves the rows as they were.
 */
#include "timing/finestra_orari.h"

#include "platform/cursore.h"
#include "platform/messaggi.h"
#include "shell/aiuti.h"
#include "shell/db.h"
#include "shell/maschere.h"
#include "timing/frmRicezioneLista.h"
#include "timing/vista_foglio_tempi.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString TitoloGenera = QStringLiteral("Impossibile Generare gli Orari");
enum { ColNumero, ColOrario, ColIDEqu };

QLabel *etichetta(const QString &testo, QWidget *genitore)
{
    return new QLabel(testo, genitore);
}
} // namespace

FinestraOrari::FinestraOrari(const Testi &testi, QWidget *genitore)
    : QDialog(genitore), testi_(testi)
{
    setObjectName(QString::fromLatin1(testi.nome));
    setWindowTitle(QString::fromUtf8(testi.titolo));

    txtTem_ = new QLineEdit(this);
    txtTem_->setObjectName(QStringLiteral("txtTem"));
    ApplicaMaschera(txtTem_, QStringLiteral("99:99:99;_"));
    // An impossible or partly typed start time keeps the focus until it is mended or emptied,
    // and says why: a click on "Genera" is refused before the command runs, and the reason stays
    // on screen until the user has read it.
    ConvalidaInUscita(txtTem_, [this] {
        if (!orarioInserito() || orarioValido()) return true;
        const QString perche = RifiutoMaschera(txtTem_);
        Messaggio(Icona::Esclamazione, TitoloGenera,
                  perche.isEmpty() ? QStringLiteral("Inserire l'Orario del Primo Veicolo") : perche);
        return false;
    });
    txtIntervalloPartenze_ = new QLineEdit(this);
    txtIntervalloPartenze_->setObjectName(QStringLiteral("txtIntervalloPartenze"));
    txtPrimoNumero_ = new QLineEdit(this);
    txtPrimoNumero_->setObjectName(QStringLiteral("txtPrimoNumero"));
    ApplicaSoloNumeri(txtPrimoNumero_);

    lstOrari_ = new QTreeWidget(this);
    lstOrari_->setObjectName(QStringLiteral("lstOrari"));
    lstOrari_->setRootIsDecorated(false);
    lstOrari_->setHeaderLabels({QStringLiteral("Numero"), QStringLiteral("Orario"),
                                QStringLiteral("IDEqu")});
    // The crew's key travels in this hidden column, so a row read back from the list still tells
    // whose it is.
    lstOrari_->setColumnHidden(ColIDEqu, true);

    auto pulsante = [this](const QString &testo, const char *nome) {
        auto *p = new QPushButton(testo, this);
        p->setObjectName(QLatin1String(nome));
        // Qt makes the push buttons of a dialog auto-default, and Enter in a field would then
        // press one of them; here Enter has to move to the next field.
        p->setAutoDefault(false);
        return p;
    };
    QPushButton *cmdGenera = pulsante(QString::fromUtf8(testi.genera), "cmdGenera");
    QPushButton *cmdRicezione = pulsante(QString::fromUtf8(testi.ricezione), "cmdRicezione");
    QPushButton *cmdSalva = pulsante(QStringLiteral("Salva"), "cmdSalva");
    QPushButton *cmdEsci = pulsante(QStringLiteral("Esci"), "cmdEsci");
    connect(cmdGenera, &QPushButton::clicked, this, &FinestraOrari::cmdGenera_Click);
    connect(cmdRicezione, &QPushButton::clicked, this, &FinestraOrari::cmdRicezione_Click);
    connect(cmdSalva, &QPushButton::clicked, this, &FinestraOrari::cmdSalva_Click);
    // Escape and the title bar's close button also end in reject(), so the question about unsaved
    // rows is asked on these ways out as well.
    connect(cmdEsci, &QPushButton::clicked, this, &FinestraOrari::reject);
    UscitaSenzaSalvare(cmdEsci);

    auto *lblTempo = etichetta(QString::fromUtf8(testi.tempo), this);
    lblTempo->setObjectName(QStringLiteral("lblTempo"));
    auto *campi = new QFormLayout;
    campi->addRow(lblTempo, txtTem_);
    auto *intervallo = new QHBoxLayout;
    intervallo->addWidget(txtIntervalloPartenze_);
    intervallo->addWidget(etichetta(QStringLiteral("secondi"), this));
    campi->addRow(etichetta(QStringLiteral("Partenza Veicoli Ogni  : "), this), intervallo);
    campi->addRow(etichetta(QStringLiteral("Inizia dall'Equipaggio Numero : "), this), txtPrimoNumero_);
    auto *pulsanti = new QHBoxLayout;
    for (QPushButton *p : {cmdGenera, cmdRicezione, cmdSalva, cmdEsci}) pulsanti->addWidget(p);
    // Left empty here for a derived window to fill; its place between the fields and the list is
    // fixed by the order of the calls below.
    variante_ = new QVBoxLayout;
    auto *principale = new QVBoxLayout(this);
    principale->addLayout(campi);
    principale->addLayout(variante_);
    principale->addWidget(lstOrari_, 1);
    principale->addLayout(pulsanti);

    ApplicaColoriFocus(this);
    // Enter moves on to the next field, as in every data-entry window.
    InvioComeTab(this);
    resize(560, 520);
}

// Rebuilds the rows from the widget's texts, as no second copy is kept. A key text that is not a
// number would read as 0.
std::vector<RigaOrario> FinestraOrari::righe() const
{
    std::vector<RigaOrario> r;
    for (int i = 0; i < lstOrari_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *v = lstOrari_->topLevelItem(i);
        r.push_back({v->text(ColNumero), v->text(ColOrario), v->text(ColIDEqu).toInt()});
    }
    return r;
}

// Replaces the whole list and does not append, so generating twice leaves only the second result.
// Items created with the tree as parent are added to it and owned by it.
void FinestraOrari::impostaRighe(const std::vector<RigaOrario> &righe)
{
    lstOrari_->clear();
    for (const RigaOrario &r : righe)
        new QTreeWidgetItem(lstOrari_, {r.num, r.orario, QString::number(r.idEqu)});
}

bool FinestraOrari::orarioInserito() const
{
    // In Qt the mask's colons belong to the field's text even when nothing was typed, so a digit
    // is looked for instead of testing for an empty text.
    return ValoreMascherato(txtTem_).contains(QRegularExpression(QStringLiteral("\\d")));
}

bool FinestraOrari::orarioValido() const
{
    // Hundredths are not accepted, in line with the three pairs of digits the mask offers.
    return OrarioDelGiorno(ValoreMascherato(txtTem_), ConCentesimi::No);
}

void FinestraOrari::cmdGenera_Click()
{
    // A start time the field refuses to leave (an impossible or partly typed one) is no start
    // time: the user is told why.
    if (!orarioInserito() || !orarioValido()) {
        // When the mask has no reason to give, the message falls back to the plain request for a
        // start time, so it is never blank.
        const QString perche = RifiutoMaschera(txtTem_);
        Messaggio(Icona::Esclamazione, TitoloGenera,
                  perche.isEmpty() ? QStringLiteral("Inserire l'Orario del Primo Veicolo") : perche);
        txtTem_->setFocus();
        return;
    }
    // A text that is not a number is no interval either.
    const std::optional<double> intervallo = LeggiIntervallo(txtIntervalloPartenze_->text());
    if (!intervallo) {
        Messaggio(Icona::Esclamazione, TitoloGenera, QStringLiteral("Inserire l'Intervallo tra le Partenze"));
        txtIntervalloPartenze_->setFocus();
        return;
    }
    // Nothing is shown here on a refusal: an override that returns false has to tell the user why.
    if (!sceltaValida()) return;
    CursoreAttesa attesa;
    // Three outcomes are kept apart: an exception for a failed read, no value for a first crew
    // number that does not exist, and a list otherwise. Only the last one replaces the rows, so a
    // failed generation keeps the earlier list.
    std::optional<std::vector<RigaOrario>> generate;
    try {
        generate = GeneraOrariPartenza(ValoreMascherato(txtTem_), *intervallo, txtPrimoNumero_->text());
    } catch (const db::Errore &e) {
        // Released before the message, or the user would have to answer it under the wait cursor.
        attesa.rilascia();
        MostraErroreTempi(e);
        return;
    }
    if (!generate) {
        attesa.rilascia();
        Messaggio(Icona::Esclamazione, TitoloGenera,
                  QStringLiteral("Il Numero dell'Equipaggio da Cui Iniziare NON Esiste"));
        txtPrimoNumero_->setFocus();
        return;
    }
    impostaRighe(*generate);
}

void FinestraOrari::cmdRicezione_Click()
{
    frmRicezioneLista ricezione(this);
    // Must be set before exec(), which returns only when the reception window closes. The name is
    // the one given in testi.nome.
    ricezione.FormChiamante = objectName();
    ricezione.exec();
}

void FinestraOrari::cmdSalva_Click()
{
    if (lstOrari_->topLevelItemCount() == 0) {
        Messaggio(Icona::Esclamazione, QStringLiteral("Impossibile Salvare"),
                  QStringLiteral("Orari di Partenza NON Ancora Generati"));
        return;
    }
    std::optional<qint32> daIDPro;
    // The base version leaves daIDPro without a value, meaning no chosen first test. A refusal
    // ends the save without a message from here.
    if (!provaIniziale(daIDPro)) return;
    OrariScritti scritti;
    {
        // The inner block ends the wait cursor's life before any of the messages further down is
        // shown.
        CursoreAttesa attesa;
        try {
            scritti = SalvaOrariPartenza(righe(), daIDPro);
        } catch (const db::Errore &e) {
            // Nothing was written: the list stays, to be saved again.
            attesa.rilascia();
            MostraErroreTempi(e);
            return;
        }
    }
    // The success words only over something written; the list stays.
    if (scritti.rilevamenti == 0) {
        Messaggio(Icona::Esclamazione, QStringLiteral("Impossibile Salvare"),
                  QStringLiteral("Nessun Equipaggio della Lista Ha Rilevamenti nei Controlli Orari da Aggiornare"));
        return;
    }
    // Cleared before closing because reject() asks its question only while rows are present; after
    // a successful save there is nothing left to lose.
    lstOrari_->clear();
    hide();
    // A restart at a chained control: whose chain it broke, and whose it did not.
    if (const QString catena = TestoCatenaRipartenza(scritti); !catena.isEmpty())
        Messaggio(Icona::Informazione, QStringLiteral("Controllo Orario Concatenato"), catena);
    MostraMessaggio(QString::fromUtf8(testi_.salvati));
    accept();
}

void FinestraOrari::reject()
{
    // Returning without calling the base class keeps the dialog open with its rows; an empty list
    // closes without a question.
    if (lstOrari_->topLevelItemCount() > 0
        && !DomandaNo(QStringLiteral("Conferma Uscita"), QStringLiteral("Uscire Senza Salvare ?"), Icona::Domanda))
        return;
    QDialog::reject();
}
