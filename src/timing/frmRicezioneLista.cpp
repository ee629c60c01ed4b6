/*
 * Receives a list of times from a stopwatch on a serial port and passes it to the window that
 * asked for it. Starting builds a RicezioneCronometro for the chosen model and port, whose signals
 * drive the status label, the wait cursor and the buttons. When completata delivers the text,
 * ElaboraRicezione turns it into rows and gives them to the FinestraOrari named by FormChiamante.
 * The window refuses to close during a reception; port and model are read from the settings at
 * opening and saved at closing.
 */
#include "timing/frmRicezioneLista.h"

#include "platform/impostazioni.h"
#include "platform/messaggi.h"
#include "shell/db.h"
#include "timing/finestra_orari.h"
#include "timing/vista_foglio_tempi.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Shared by all instances and read when a reception is started, so ImpostaTempi has to be called
// before the start button is clicked.
TempiRicezione tempiProva;

const QString Giallo = QStringLiteral("rgb(255,255,128)");
const QString TestoFinestra = QStringLiteral("palette(window-text)");
} // namespace

void frmRicezioneLista::ImpostaTempi(TempiRicezione tempi) { tempiProva = tempi; }

frmRicezioneLista::frmRicezioneLista(QWidget *genitore) : QDialog(genitore)
{
    setObjectName(QStringLiteral("frmRicezioneLista"));
    setWindowTitle(QStringLiteral("Ricezione da  CP520/540 per Lista di Partenza"));

    cboChrono_ = new QComboBox(this);
    cboChrono_->setObjectName(QStringLiteral("cboChrono"));
    cboChrono_->addItems(ElencoModelliCronometro());
    cboPortaCOM_ = new QComboBox(this);
    cboPortaCOM_->setObjectName(QStringLiteral("cboPortaCOM"));
    // The position in the list is the port number less one: COM 4 stands at index 3. The start,
    // the saving and the reading back all rely on this.
    for (int n = 1; n <= 9; ++n) cboPortaCOM_->addItem(QStringLiteral("COM %1").arg(n));
    auto pulsante = [this](const QString &testo, const char *nome) {
        auto *p = new QPushButton(testo, this);
        p->setObjectName(QLatin1String(nome));
        p->setAutoDefault(false);
        return p;
    };
    cmdIniziaRicezione_ = pulsante(QStringLiteral("INIZIA RICEZIONE"), "cmdIniziaRicezione");
    cmdArrestaRicezione_ = pulsante(QStringLiteral("ARRESTA RICEZIONE"), "cmdArrestaRicezione");
    cmdArrestaRicezione_->setEnabled(false);
    cmdEsci_ = pulsante(QStringLiteral("Esci"), "cmdEsci");
    connect(cmdIniziaRicezione_, &QPushButton::clicked, this, &frmRicezioneLista::cmdIniziaRicezione_Click);
    connect(cmdArrestaRicezione_, &QPushButton::clicked, this, &frmRicezioneLista::cmdArrestaRicezione_Click);
    connect(cmdEsci_, &QPushButton::clicked, this, &QDialog::reject);

    auto *frmStatus = new QGroupBox(this);
    frmStatus->setObjectName(QStringLiteral("frmStatus"));
    lblStatus_ = new QLabel(frmStatus);
    lblStatus_->setObjectName(QStringLiteral("lblStatus"));
    lblStatus_->setAlignment(Qt::AlignCenter);
    lblStatus_->setMinimumHeight(90);
    stato(QString(), Giallo, TestoFinestra);
    lblInfo_ = new QLabel(frmStatus);
    lblInfo_->setObjectName(QStringLiteral("lblInfo"));
    lblInfo_->setStyleSheet(QStringLiteral("background-color: rgb(192,255,255);"));
    lblInfo_->hide();
    auto *status = new QVBoxLayout(frmStatus);
    status->addWidget(lblStatus_);
    status->addWidget(lblInfo_);

    auto *lblChrono = new QLabel(QStringLiteral("Selezionare il Tipo di Cronometro : "), this);
    lblChrono->setObjectName(QStringLiteral("lblChrono"));
    auto *lblPortaCOM = new QLabel(QStringLiteral("Porta COM (Seriale di Ricezione) : "), this);
    lblPortaCOM->setObjectName(QStringLiteral("lblPortaCOM"));
    auto *scelte = new QFormLayout;
    scelte->addRow(lblChrono, cboChrono_);
    scelte->addRow(lblPortaCOM, cboPortaCOM_);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addWidget(cmdIniziaRicezione_);
    pulsanti->addWidget(cmdArrestaRicezione_);
    pulsanti->addWidget(cmdEsci_);
    auto *principale = new QVBoxLayout(this);
    principale->addLayout(scelte);
    principale->addWidget(frmStatus, 1);
    principale->addLayout(pulsanti);

    const int porta = LeggiImpostazione(QStringLiteral("com"), QStringLiteral("lista")).toInt();
    // The setting holds the port number, not the index: 4 selects index 3. A missing or
    // non-numeric value reads as 0 and, like 12, falls back to COM 1.
    cboPortaCOM_->setCurrentIndex(porta >= 1 && porta <= 9 ? porta - 1 : 0);
    const int modello = LeggiImpostazione(QStringLiteral("chrono"), QStringLiteral("lista")).toInt();
    // Here the setting is the index itself; anything but 1 selects the first model.
    cboChrono_->setCurrentIndex(modello == 1 ? 1 : 0);
}

frmRicezioneLista::~frmRicezioneLista()
{
    // The engine goes first, while the labels and buttons its handlers use still exist. The wait
    // cursor belongs to the whole application and would outlive the window if it were not taken
    // off afterwards.
    ricezione_.reset();
    cursore(false);
}

// The engine is kept after a reception ends, so the pointer alone does not tell; before the first
// start it is null and the answer is false.
bool frmRicezioneLista::inRicezione() const { return ricezione_ && ricezione_->inCorso(); }

void frmRicezioneLista::stato(const QString &testo, const QString &sfondo, const QString &carattere)
{
    lblStatus_->setStyleSheet(
        QStringLiteral("background-color: %1; color: %2; font-weight: bold;").arg(sfondo, carattere));
    lblStatus_->setText(testo);
}

// True is the idle state, false the receiving one. The stop button is enabled exactly when the
// others are not, and the locked lists keep the model and port as they were at the start.
void frmRicezioneLista::abilita(bool inattivo)
{
    cmdIniziaRicezione_->setEnabled(inattivo);
    cmdEsci_->setEnabled(inattivo);
    cboPortaCOM_->setEnabled(inattivo);
    cboChrono_->setEnabled(inattivo);
    cmdArrestaRicezione_->setEnabled(!inattivo);
}

void frmRicezioneLista::cursore(bool attesa)
{
    // Qt stacks override cursors, and each one set needs its own restore. The flag lets at most
    // one be pushed from here: two calls with true and one with false still bring back the normal
    // pointer, and a further false does nothing.
    if (attesa == cursoreAttivo_) return;
    cursoreAttivo_ = attesa;
    if (attesa) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

void frmRicezioneLista::cmdIniziaRicezione_Click()
{
    if (inRicezione()) return;
    const ModelloCronometro modello = ModelloDaPosizione(cboChrono_->currentIndex());
    const int porta = cboPortaCOM_->currentIndex() + 1;
    // The engine of the previous reception has ended; none of its handlers is running now.
    ricezione_ = std::make_unique<RicezioneCronometro>(
        modello, LineaSuPorta(porta, VelocitaCronometro), cboPortaCOM_->currentText(), tempiProva);
    // The connections are made again at each start because those of the previous engine
    // disappeared with it.
    RicezioneCronometro *r = ricezione_.get();
    connect(r, &RicezioneCronometro::cursoreAttesa, this, &frmRicezioneLista::cursore);
    connect(r, &RicezioneCronometro::attesaDati, this, [this] {
        stato(QStringLiteral("\r\nATTESA DATI\r\nDA TAG CP 520"), Giallo, TestoFinestra);
    });
    connect(r, &RicezioneCronometro::collegato, this, [this](const QString &serie) {
        // Just the text changes here; the colours set by the previous state remain.
        lblStatus_->setText(QStringLiteral("\r\nCollegamento Stabilito\r\nCon TAG CP540\r\nNumero di Serie : ")
                            + serie);
    });
    connect(r, &RicezioneCronometro::ricezioneInCorso, this, [this] {
        stato(QStringLiteral("\r\nRICEZIONE\r\nIN CORSO"), QStringLiteral("rgb(0,128,0)"),
              QStringLiteral("white"));
        // Drawn at once, without waiting for the event loop, so the new state is visible even if
        // the work that follows keeps the thread busy.
        lblStatus_->repaint();
    });
    connect(r, &RicezioneCronometro::elaborazione, this, [this] {
        stato(QStringLiteral("\r\nELABORAZIONE\r\nIN CORSO"), QStringLiteral("rgb(0,0,255)"),
              QStringLiteral("rgb(0,255,255)"));
        repaint();
    });
    connect(r, &RicezioneCronometro::completata, this, &frmRicezioneLista::ElaboraRicezione);
    connect(r, &RicezioneCronometro::fermata, this, [this] {
        abilita(true);
        lblStatus_->clear();
        cursore(false);
    });

    // Takes away the colours left by an earlier reception, such as the orange of a finished one,
    // before the first signal arrives.
    lblStatus_->setStyleSheet(QStringLiteral("background-color: %1; color: %2; font-weight: bold;")
                                  .arg(Giallo, TestoFinestra));
    // Must come before avvia(): if the engine stops within that call, the fermata handler enables
    // the controls again, and locking them afterwards would leave the window stuck.
    abilita(false);
    r->avvia();
}

void frmRicezioneLista::cmdArrestaRicezione_Click()
{
    if (ricezione_) ricezione_->arresta();
    // The same steps as in the fermata handler. Running both does no harm, since setting the same
    // state twice changes nothing and cursore() ignores a repeated value.
    abilita(true);
    lblStatus_->clear();
    cursore(false);
}

void frmRicezioneLista::ElaboraRicezione(const QByteArray &testo)
{
    cursore(true);
    lblInfo_->show();
    std::vector<RigaOrario> righe;
    bool fatto = true;
    try {
        // The list of models is locked during the reception, so its position still gives the model
        // the text was received with.
        righe = RigheRicevute(testo, ModelloDaPosizione(cboChrono_->currentIndex()));
    } catch (const db::Errore &e) {
        fatto = false;
        // The normal pointer returns before the error is shown, so that the user does not answer
        // it under a wait cursor.
        cursore(false);
        MostraErroreTempi(e);
    }
    // The opener's list is replaced only by a reception processed to its end.
    if (fatto) {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            // The cast gives null for windows of other kinds, which are skipped; the first one
            // with the right name takes the rows and ends the search.
            auto *chiamante = qobject_cast<FinestraOrari *>(w);
            if (chiamante && chiamante->objectName() == FormChiamante) {
                chiamante->impostaRighe(righe);
                break;
            }
        }
    }
    lblInfo_->hide();
    cursore(false);
    if (fatto) {
        stato(QStringLiteral("\r\nELABORAZIONE\r\nTERMINATA"), QStringLiteral("rgb(255,128,0)"),
              QStringLiteral("black"));
        Messaggio(Icona::Informazione, QStringLiteral("Ricezione OK"),
                  QStringLiteral("Ricezione Terminata"));
    } else {
        lblStatus_->clear();
    }
    abilita(true);
}

// Esc, the Esci button and the title bar all end here, so this one check keeps the window open
// while a reception is running. The values are saved in the form the constructor reads: index 3 of
// the ports as "4", the model as its plain index.
void frmRicezioneLista::done(int esito)
{
    if (inRicezione()) return;
    // The window closes either way: what was not saved is told.
    SalvaImpostazioniOAvvisa({{QStringLiteral("com"), QStringLiteral("lista"),
                               QString::number(cboPortaCOM_->currentIndex() + 1)},
                              {QStringLiteral("chrono"), QStringLiteral("lista"),
                               QString::number(cboChrono_->currentIndex())}});
    QDialog::done(esito);
}
