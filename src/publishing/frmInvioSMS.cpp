/*
 * Lists the crews with a tick box each and sends the ticked ones their text through the current
 * SMS channel, one row after another on the window's own thread. invia drives the run: it checks
 * the choices, switches the window to sending with statoInvio, builds the texts once and calls
 * InviaSMS per ticked row, which counts, colours and reports the outcome. Cancelling and closing
 * only set flags, which the loop reads between rows after letting pending events through. The log
 * handed to the channel lasts until the window closes.
 */
#include "publishing/frmInvioSMS.h"

#include "platform/cursore.h"
#include "platform/messaggi.h"
#include "publishing/canale_sms.h"
#include "publishing/colori_righe.h"
#include "publishing/equipaggi_sms.h"
#include "publishing/righe_colorate.h"
#include "shell/aiuti.h"
#include "shell/colonne_elenchi.h"
#include "shell/controlli.h"
#include "shell/database.h"
#include "shell/db.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Column positions in lstEqu_. The header labels in the constructor follow this order, and
// NumeroColonne stays last because it serves as the column count.
enum Colonna { Num, Conducente, Navigatore, Veicolo, Cellulare, ID, NumeroColonne };

} // namespace

frmInvioSMS::frmInvioSMS(QWidget *genitore) : QDialog(genitore)
{
    setObjectName(QStringLiteral("frmInvioSMS"));
    setWindowTitle(QStringLiteral("Invio SMS"));
    resize(820, 520);

    auto *lblTitolo = new QLabel(
        QStringLiteral("Selezionare gli Equipaggi a cui Inviare gli SMS delle Schede Individuali"), this);
    lblTitolo->setObjectName(QStringLiteral("lblTitolo"));
    auto *lblInfo = new QLabel(QStringLiteral("I Numeri di Cellulare DEVONO Iniziare con "
                                              "l'Identificativo della Nazione (Es. Italia : "
                                              "+39........)"),
                               this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setStyleSheet(QStringLiteral("color: rgb(192, 0, 0);"));

    lstEqu_ = new QTreeWidget(this);
    lstEqu_->setObjectName(QStringLiteral("lstEqu"));
    lstEqu_->setRootIsDecorated(false);
    lstEqu_->setColumnCount(NumeroColonne);
    lstEqu_->setHeaderLabels({QStringLiteral("Num."), QStringLiteral("Conducente"),
                              QStringLiteral("Navigatore"), QStringLiteral("Veicolo"),
                              QStringLiteral("Cellulare"), QStringLiteral("ID")});
    lstEqu_->headerItem()->setTextAlignment(Cellulare, Qt::AlignCenter);
    // The hidden column carries idEqu as text: modificaCellulare and invia read the crew's key
    // back from it, since the visible crew number is not the key of the row in Equipaggi.
    lstEqu_->setColumnHidden(ID, true);
    lstEqu_->setToolTip(QStringLiteral("Doppio click per Inserire o Variare il Numero di Cellulare"));
    connect(lstEqu_, &QTreeWidget::itemDoubleClicked, this, [this] { modificaCellulare(); });
    // The whole mobile number is what the user has to check: the names give way to it.
    ColonneAlContenuto(lstEqu_, {{Cellulare, QStringLiteral("+390000000000000")}});

    auto *lblDevice = new QLabel(QStringLiteral("Selezionare il Dispositivo GSM o la Porta COM a "
                                                "cui \u00E8 collegato il Telefonino :"),
                                 this);
    lblDevice->setObjectName(QStringLiteral("lblDevice"));
    cboDevice_ = new QComboBox(this);
    cboDevice_->setObjectName(QStringLiteral("cboDevice"));

    auto *cmdSelezionaTutti = PulsanteSenzaInvio(this, "cmdSelezionaTutti", "Seleziona Tutti");
    auto *cmdDeselezionaTutti = PulsanteSenzaInvio(this, "cmdDeselezionaTutti", "Deseleziona Tutti");
    auto *cmdSelezionaCorretti =
        PulsanteSenzaInvio(this, "cmdSelezionaCorretti", "Deseleziona Equipaggi Con Telefono Corretto");
    auto *cmdInvia = PulsanteSenzaInvio(this, "cmdInvia", "Invia gli SMS");
    auto *cmdEsci = PulsanteSenzaInvio(this, "cmdEsci", "Esci");
    cmdAnnullaInvio_ = PulsanteSenzaInvio(this, "cmdAnnullaInvio", "Annulla Invio");
    cmdAnnullaInvio_->hide();
    auto *cmdLog = PulsanteSenzaInvio(this, "cmdLog", "LOG");
    cmdLog->hide();
    // These buttons disappear during a run and cmdAnnullaInvio_ takes their place. The list also
    // sets their order in the layout below, so a button added here is both placed and hidden with
    // the others.
    pulsantiIdle_ = {cmdSelezionaTutti, cmdDeselezionaTutti, cmdSelezionaCorretti, cmdInvia, cmdEsci};

    connect(cmdSelezionaTutti, &QPushButton::clicked, this, [this] { selezionaTutti(true); });
    connect(cmdDeselezionaTutti, &QPushButton::clicked, this, [this] { selezionaTutti(false); });
    connect(cmdSelezionaCorretti, &QPushButton::clicked, this, [this] { selezionaCorretti(); });
    connect(cmdInvia, &QPushButton::clicked, this, [this] { invia(); });
    connect(cmdEsci, &QPushButton::clicked, this, &QDialog::reject);
    // The click only raises the flag. It takes effect when invia next tests it, so an SMS already
    // being sent is not cut short.
    connect(cmdAnnullaInvio_, &QPushButton::clicked, this, [this] { InvioAnnullato = true; });
    connect(cmdLog, &QPushButton::clicked, this, [this] { MostraLog(); });

    sBar_ = new QStatusBar(this);
    sBar_->setObjectName(QStringLiteral("sBar"));
    sBar_->setSizeGripEnabled(false);

    auto *dispositivo = new QHBoxLayout;
    dispositivo->addWidget(lblDevice);
    dispositivo->addWidget(cboDevice_, 1);
    auto *pulsanti = new QHBoxLayout;
    for (QPushButton *b : pulsantiIdle_) pulsanti->addWidget(b);
    pulsanti->addWidget(cmdAnnullaInvio_);
    auto *l = new QVBoxLayout(this);
    l->addWidget(lblTitolo);
    l->addWidget(lblInfo);
    l->addWidget(lstEqu_, 1);
    l->addLayout(dispositivo);
    l->addLayout(pulsanti);
    l->addWidget(sBar_);

    // Both loaders fill widgets created above, so they run last. A database error in the first
    // shows its message from within the constructor.
    CaricaEquipaggi();
    caricaDispositivi();
}

frmInvioSMS::~frmInvioSMS() = default;

QString frmInvioSMS::fileLog() { return QDir(PercorsoDati).filePath(QStringLiteral("SMSLog.txt")); }

void frmInvioSMS::CaricaEquipaggi()
{
    lstEqu_->clear();
    std::vector<EquipaggioSMS> equipaggi;
    try {
        // A failed read leaves the vector empty: after the message the window has no rows, and
        // invia stops at its check for zero ticked crews.
        equipaggi = CaricaEquipaggiSMS();
    } catch (const db::Errore &e) {
        Messaggio(Icona::Critico, QStringLiteral("Attenzione"), TestoErrore(e.numero(), e.descrizione()));
    }
    for (const EquipaggioSMS &e : equipaggi) {
        auto *riga = new QTreeWidgetItem(lstEqu_);
        riga->setText(Num, QString::number(e.num));
        riga->setText(Conducente, e.conducente);
        riga->setText(Navigatore, e.navigatore);
        riga->setText(Veicolo, e.veicolo);
        riga->setText(Cellulare, e.cellulare);
        riga->setTextAlignment(Cellulare, Qt::AlignCenter);
        riga->setText(ID, QString::number(e.idEqu));
        // The tick box exists only because a check state is set, and it sits in the Num column,
        // where invia and the selection buttons look for it.
        riga->setCheckState(Num, Qt::Unchecked);
    }
    // Colours are held by row position, not by crew, so they can be applied only once the rows are
    // in place.
    ApplicaColoriRighe(lstEqu_);
}

void frmInvioSMS::caricaDispositivi()
{
    const QStringList trovati = CanaleSMSCorrente().dispositivi();
    cboDevice_->addItems(trovati);
    for (int i = 1; i <= 16; ++i) cboDevice_->addItem(QLatin1String("COM") + QString::number(i));
    // A combo box selects its first item by itself when items are added to an empty one. Index -1
    // undoes that, so the user has to choose, invia can tell that nothing was chosen, and the
    // placeholder text set below can show.
    cboDevice_->setCurrentIndex(-1);
    // The port numbers are always offered, so the list alone cannot tell that no phone is there.
    if (trovati.isEmpty())
        cboDevice_->setPlaceholderText(QStringLiteral("Nessun Telefonino Trovato: Collegarlo e Riaprire la Finestra"));
}

void frmInvioSMS::selezionaTutti(bool spunta)
{
    for (int i = 0; i < lstEqu_->topLevelItemCount(); ++i)
        lstEqu_->topLevelItem(i)->setCheckState(Num, spunta ? Qt::Checked : Qt::Unchecked);
}

void frmInvioSMS::selezionaCorretti()
{
    for (int i = 0; i < lstEqu_->topLevelItemCount(); ++i) {
        QTreeWidgetItem *riga = lstEqu_->topLevelItem(i);
        if (CellulareCorretto(riga->text(Cellulare))) riga->setCheckState(Num, Qt::Checked);
    }
}

// Works on the current row, which the double click has just set. The inInvio_ test keeps a number
// from changing while the run is reading the rows.
void frmInvioSMS::modificaCellulare()
{
    QTreeWidgetItem *riga = lstEqu_->currentItem();
    if (!riga || inInvio_) return;
    const std::optional<QString> numero = InputBox(
        QStringLiteral("Inserire il Numero di Cellulare Comprensivo dell'Identificativo della "
                       "Nazione (Es. Italia=+39.....)"),
        QLatin1String("Inserimento/Modifica Cellulare per l'Equipaggio n.") + riga->text(Num),
        riga->text(Cellulare));
    // No value means the box was cancelled. An empty answer is treated the same way, so a stored
    // number can be replaced here but not erased.
    if (!numero || numero->isEmpty()) return;
    try {
        // The database goes first: if the update throws, the row keeps the old number and still
        // agrees with what is stored.
        AggiornaCellulare(riga->text(ID).toInt(), *numero);
        riga->setText(Cellulare, *numero);
    } catch (const db::Errore &e) {
        Messaggio(Icona::Critico, QStringLiteral("Attenzione"), TestoErrore(e.numero(), e.descrizione()));
    }
}

// Switches the whole window between idle and sending. inInvio_ is also what done and
// modificaCellulare go by, so each way out of invia after the switch has to come back through here
// with false.
void frmInvioSMS::statoInvio(bool inInvio)
{
    inInvio_ = inInvio;
    for (QPushButton *b : pulsantiIdle_) b->setVisible(!inInvio);
    cmdAnnullaInvio_->setVisible(inInvio);
    cboDevice_->setEnabled(!inInvio);
    lstEqu_->setEnabled(!inInvio);
}

void frmInvioSMS::stato(const QString &testo)
{
    sBar_->showMessage(testo);
    // Paints at once instead of waiting for the event loop, which invia lets run only between
    // rows; otherwise the text could appear after the SMS it announces.
    sBar_->repaint();
}

// Nothing changes on screen until there is at least one ticked crew and a chosen device. The final
// count compares SMSInviati with NumeroSelezionati, so after a cancelled run the crews never
// reached count as not sent: 5 ticked, stopped after 2 good ones, gives 2 out of 5.
void frmInvioSMS::invia()
{
    const QString titolo = QStringLiteral("Impossibile Inviare gli SMS");
    NumeroSelezionati = 0;
    for (int i = 0; i < lstEqu_->topLevelItemCount(); ++i)
        if (lstEqu_->topLevelItem(i)->checkState(Num) == Qt::Checked) ++NumeroSelezionati;
    if (NumeroSelezionati == 0) {
        Messaggio(Icona::Esclamazione, titolo, QStringLiteral("Nessun Equipaggio Selezionato"));
        return;
    }
    if (cboDevice_->currentIndex() < 0) {
        Messaggio(Icona::Esclamazione, titolo,
                  QStringLiteral("Selezionare il Dispositivo o la Porta COM di Collegamento"));
        cboDevice_->setFocus();
        return;
    }
    statoInvio(true);
    if (!Domanda(QStringLiteral("Conferma Invio SMS"),
                 QLatin1String("Verranno Inviati ") + QString::number(NumeroSelezionati) +
                     QLatin1String(" SMS. Procedere all'Invio ?"))) {
        statoInvio(false);
        return;
    }
    NumeroInvio = SMSInviati = 0;
    // Cleared after the confirmation and before the loop, so a cancel left from an earlier run
    // cannot stop this one.
    InvioAnnullato = false;
    try {
        // Built inside the try because scoring can throw db::Errore. The object is shared by all
        // rows, so the event is scored once rather than per crew.
        const TestiSMS testi;
        CursoreAttesa cursore;
        for (int i = 0; i < lstEqu_->topLevelItemCount(); ++i) {
            // Delivers clicks and close requests that arrived during the previous SMS; the flag is
            // tested right after, so a cancel stops the run before the next row.
            QCoreApplication::processEvents();
            if (InvioAnnullato) break;
            QCoreApplication::processEvents();
            QTreeWidgetItem *riga = lstEqu_->topLevelItem(i);
            if (riga->checkState(Num) != Qt::Checked) continue;
            ++NumeroInvio;
            // The last argument is the row's position from 1 among all rows, ticked or not, while
            // NumeroInvio counts ticked ones only. With rows 2 and 5 ticked, the calls carry
            // positions 2 and 5 and NumeroInvio is 1 and then 2.
            InviaSMS(riga->text(Num).toInt(), riga->text(Conducente), riga->text(Navigatore),
                     riga->text(Veicolo), riga->text(Cellulare), testi.testo(riga->text(ID).toInt()),
                     i + 1);
        }
    } catch (const db::Errore &e) {
        // A database error ends the loop but not the method: the SMS already sent are still
        // counted in the closing message and the window returns to idle.
        Messaggio(Icona::Critico, QStringLiteral("Attenzione"), TestoErrore(e.numero(), e.descrizione()));
    }
    if (InvioAnnullato)
        Messaggio(Icona::Informazione, QStringLiteral("Operazione Annullata"),
                  QStringLiteral("Invio Interrotto dall'Utente"));
    Messaggio(Icona::Esclamazione, titolo,
              QLatin1String("Sono Stai Inviati Correttamente ") + QString::number(SMSInviati) +
                  QLatin1String(" su ") + QString::number(NumeroSelezionati));
    statoInvio(false);
    // Carries out a close asked for during the run. It must follow statoInvio(false), because
    // reject goes through done, which refuses while inInvio_ is set.
    if (chiusuraRichiesta_) reject();
}

// Sends one SMS and records its outcome in the count, the row colour and the status bar. A failure
// is shown with its code and does not throw here, so the run goes on to the next crew.
void frmInvioSMS::InviaSMS(int numero, const QString &conducente, const QString &navigatore,
                           const QString &veicolo, const QString &cellulare, const QString &testo,
                           int numeroRiga)
{
    stato(QLatin1String("Invio SMS n. ") + QString::number(NumeroInvio) + QLatin1String(" su ") +
          QString::number(NumeroSelezionati) + QLatin1String(" a ") + QString::number(numero) +
          QLatin1Char(' ') + conducente + QLatin1Char(' ') + navigatore + QLatin1Char(' ') +
          veicolo + QLatin1String(" (") + cellulare + QLatin1Char(')'));
    const EsitoSMS esito = CanaleSMSCorrente().invia(DispositivoGSM(cboDevice_->currentText()),
                                                     cellulare, testo, fileLog());
    if (esito.inviato()) {
        ++SMSInviati;
        ImpostaColoreRiga(lstEqu_, numeroRiga, ColoreInviato);
        stato(QStringLiteral("SMS Inviato Correttamente"));
    } else {
        ImpostaColoreRiga(lstEqu_, numeroRiga, ColoreNonInviato);
        stato(QLatin1String("SMS NON Inviato ---> ERRORE ") + QString::number(esito.codice) +
              QLatin1String(" : ") + esito.descrizione);
    }
}

void frmInvioSMS::MostraLog()
{
    if (QFile::exists(fileLog())) ApriConShell(this, fileLog());
}

// The Esci button, the Esc key and the title bar's close all arrive here through reject, so this
// one test covers them.
void frmInvioSMS::done(int risultato)
{
    // A close during a run stops it after the SMS under way; the run then closes the window.
    if (inInvio_) {
        InvioAnnullato = true;
        chiusuraRichiesta_ = true;
        return;
    }
    // The log goes with the window, so it never holds SMS from an earlier opening that was closed
    // normally. Removing a file that is not there does no harm.
    QFile::remove(fileLog());
    QDialog::done(risultato);
}
