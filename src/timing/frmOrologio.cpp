/*
 * Builds the dialog that picks two serial ports and a display format, and drives a clock object
 * with them. The constructor wires the controls and then replays the stored choices through the
 * handlers that a click calls. A port number is taken over only after its line has passed a trial,
 * and 0 means none chosen, which blocks the synchronisation. While the clock waits, a box with a
 * cancel button is shown; the clock's signals hide that box and update the time label. Closing
 * stores the choices and shuts the clock down.
 */
#include "timing/frmOrologio.h"

#include "platform/impostazioni.h"
#include "platform/messaggi.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Sets both the number of options offered and the highest stored port number that is accepted.
constexpr int Porte = 6;
// The order counts: position plus one is the format number handed to the clock, so "H.MM.SS.D" is
// format 2.
const char *const CaptionFormati[] = {"HH.MM.SS", "H.MM.SS.D", "MM.SS.DC"};

QGroupBox *Riquadro(QWidget *genitore, const char *nome, const QString &titolo)
{
    auto *r = new QGroupBox(titolo, genitore);
    r->setObjectName(QString::fromLatin1(nome));
    return r;
}

// Button ids start at 1, which leaves 0 free to mean no option, and the object names end in the
// same number, as in optCOMTAB1. The box owns the group, so the group lives as long as its
// buttons.
QButtonGroup *Opzioni(QGroupBox *riquadro, const QString &nome, const QStringList &testi)
{
    auto *gruppo = new QButtonGroup(riquadro);
    auto *riga = new QHBoxLayout(riquadro);
    for (int i = 0; i < testi.size(); ++i) {
        auto *o = new QRadioButton(testi[i], riquadro);
        o->setObjectName(nome + QString::number(i + 1));
        gruppo->addButton(o, i + 1);
        riga->addWidget(o);
    }
    return gruppo;
}

QStringList TestiPorte()
{
    QStringList testi;
    for (int i = 1; i <= Porte; ++i) testi << QStringLiteral("COM%1").arg(i);
    return testi;
}

// Marks an option from code. setChecked() does not emit idClicked, so no click handler runs: a
// caller that wants the option's effect has to call the handler itself, and sceltaPorta() can put
// back an earlier option without starting another trial through the signal.
void Seleziona(QButtonGroup *gruppo, int indice)
{
    if (QAbstractButton *b = gruppo->button(indice)) {
        b->setChecked(true);
        return;
    }
    // No option: an exclusive group lets none go unchecked by itself.
    gruppo->setExclusive(false);
    for (QAbstractButton *b : gruppo->buttons()) b->setChecked(false);
    gruppo->setExclusive(true);
}

// Reads a stored number between 0 and massimo; an empty, non-numeric or out-of-range text counts
// as 0. With massimo 6, " 3 " gives 3, while "7" and "x" give 0.
int Impostazione(const char *sezione, const char *chiave, int massimo)
{
    bool ok = false;
    const int n = LeggiImpostazione(QString::fromLatin1(sezione), QString::fromLatin1(chiave))
                      .trimmed()
                      .toInt(&ok);
    return ok && n >= 0 && n <= massimo ? n : 0;
}

// Tries the line at the timer's speed whichever of the two ports is being chosen; the scoreboard's
// own speed comes in when the synchronisation starts. The error detail stays here, and callers get
// a plain yes or no.
bool ProvaPortaCOM(int porta)
{
    ErroreLinea errore;
    return ProvaLinea(LineaSuPorta(porta, VelocitaCronometro), errore);
}

} // namespace

frmOrologio::frmOrologio(QWidget *genitore) : QDialog(genitore)
{
    setObjectName(QStringLiteral("frmOrologio"));
    setWindowTitle(QStringLiteral("Orologio su Tabellone"));

    auto *frmCOMTabellone = Riquadro(this, "frmCOMTabellone",
                                     QStringLiteral("Porta COM (Seriale) di Collegamento con Il Tabellone"));
    optCOMTAB_ = Opzioni(frmCOMTabellone, QStringLiteral("optCOMTAB"), TestiPorte());
    auto *frmCOMTag = Riquadro(this, "frmCOMTag",
                               QStringLiteral("Porta COM (Seriale) di Collegamento con Il TAG CP 520"));
    optCOMTAG_ = Opzioni(frmCOMTag, QStringLiteral("optCOMTAG"), TestiPorte());
    auto *frmFormato = Riquadro(this, "frmFormato",
                                QStringLiteral("Formato Orario Visualizzato nel Tabellone"));
    QStringList formati;
    for (const char *f : CaptionFormati) formati << QString::fromLatin1(f);
    optFormato_ = Opzioni(frmFormato, QStringLiteral("optFormato"), formati);

    auto *frmChrono = Riquadro(this, "frmChrono", QStringLiteral("Orario sul Tabellone"));
    lblOrario_ = new QLabel(frmChrono);
    lblOrario_->setObjectName(QStringLiteral("lblOrario"));
    lblOrario_->setAlignment(Qt::AlignCenter);
    // A label does not normally paint its own background, so without this the dark blue set below
    // would not show.
    lblOrario_->setAutoFillBackground(true);
    QPalette p = lblOrario_->palette();
    p.setColor(QPalette::Window, QColor(0, 0, 128));
    p.setColor(QPalette::WindowText, QColor(192, 255, 255));
    lblOrario_->setPalette(p);
    QFont f = lblOrario_->font();
    f.setBold(true);
    f.setPointSize(36);
    lblOrario_->setFont(f);
    (new QVBoxLayout(frmChrono))->addWidget(lblOrario_);

    frmAttesaSynchro_ = Riquadro(this, "frmAttesaSynchro",
                                 QStringLiteral("In Attesa della Sincronizzazione..."));
    auto *lblAttesa = new QLabel(QStringLiteral("Attesa Sincronizzazione con TAG CP 520"),
                                 frmAttesaSynchro_);
    lblAttesa->setObjectName(QStringLiteral("lblAttesa"));
    auto *cmdAnnulla = new QPushButton(QStringLiteral("Annulla Sincronizzazione"), frmAttesaSynchro_);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    auto *attesa = new QVBoxLayout(frmAttesaSynchro_);
    attesa->addWidget(lblAttesa);
    attesa->addWidget(cmdAnnulla);
    // A child hidden explicitly stays hidden when the dialog itself is shown, so the box appears
    // only once a synchronisation is under way.
    frmAttesaSynchro_->hide();

    auto *cmdSynchro = new QPushButton(QStringLiteral("Avvia la Sincronizzazione con il TAG"), this);
    cmdSynchro->setObjectName(QStringLiteral("cmdSynchro"));
    auto *cmdEsci = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdEsci->setObjectName(QStringLiteral("cmdEsci"));
    // Keeps Enter from closing the window through this button.
    cmdEsci->setAutoDefault(false);

    auto *pulsanti = new QHBoxLayout;
    pulsanti->addWidget(cmdSynchro);
    pulsanti->addWidget(cmdEsci);
    auto *colonna = new QVBoxLayout(this);
    colonna->addWidget(frmCOMTabellone);
    colonna->addWidget(frmCOMTag);
    colonna->addWidget(frmFormato);
    colonna->addWidget(frmChrono);
    colonna->addWidget(frmAttesaSynchro_);
    colonna->addLayout(pulsanti);

    connect(optCOMTAB_, &QButtonGroup::idClicked, this, &frmOrologio::optCOMTAB_Click);
    connect(optCOMTAG_, &QButtonGroup::idClicked, this, &frmOrologio::optCOMTAG_Click);
    connect(optFormato_, &QButtonGroup::idClicked, this, &frmOrologio::optFormato_Click);
    connect(cmdSynchro, &QPushButton::clicked, this, &frmOrologio::cmdSynchro_Click);
    connect(cmdAnnulla, &QPushButton::clicked, this, &frmOrologio::cmdAnnulla_Click);
    connect(cmdEsci, &QPushButton::clicked, this, &QDialog::accept);
    connect(&orologio_, &OrologioTabellone::sincronizzato, this, [this] {
        frmAttesaSynchro_->hide();
        // repaint() draws at once instead of waiting for the event loop, so the waiting box is off
        // the screen before this handler returns.
        repaint();
    });
    connect(&orologio_, &OrologioTabellone::mostrato, lblOrario_, &QLabel::setText);

    // A stored port is tried again, as a click on its option would.
    if (const int n = Impostazione("com", "TABOrologio", Porte)) {
        // Marked before the handler runs, because the handler takes the mark away again if the
        // port does not pass its trial.
        Seleziona(optCOMTAB_, n);
        optCOMTAB_Click(n);
    }
    if (const int n = Impostazione("com", "TAGOrologio", Porte)) {
        Seleziona(optCOMTAG_, n);
        optCOMTAG_Click(n);
    }
    const int formato = Impostazione("Formato", "FormatoOrologio", FormatiOrologio);
    // Unlike the ports, the format has a default: 0, for nothing usable stored, becomes the first
    // format.
    Seleziona(optFormato_, formato != 0 ? formato : 1);
    optFormato_Click(formato != 0 ? formato : 1);
}

// Accepts or undoes a choice whose option is already marked on the screen. With porta at 2 and a
// click on 5 that fails, porta stays 2 and option 2 is marked again if its line still passes the
// trial; with porta at 0 no option is left marked. porta is a reference to the caller's member, so
// one routine serves both groups.
void frmOrologio::sceltaPorta(QButtonGroup *gruppo, int &porta, int indice)
{
    if (ProvaPortaCOM(indice)) {
        porta = indice;
        return;
    }
    Messaggio(Icona::Esclamazione, QStringLiteral("Impossibile Impostare la Porta COM"),
              QStringLiteral("Porta COM %1 NON Disponibile").arg(indice));
    Seleziona(gruppo, porta != 0 && ProvaPortaCOM(porta) ? porta : 0);
}

void frmOrologio::optCOMTAB_Click(int indice) { sceltaPorta(optCOMTAB_, portaTab_, indice); }

void frmOrologio::optCOMTAG_Click(int indice) { sceltaPorta(optCOMTAG_, portaTag_, indice); }

// The clock holds the chosen format, and done() asks it back when saving, so no copy is kept in
// the window.
void frmOrologio::optFormato_Click(int indice) { orologio_.impostaFormato(indice); }

void frmOrologio::cmdSynchro_Click()
{
    if (portaTab_ == 0 || portaTag_ == 0) {
        Messaggio(Icona::Esclamazione, QStringLiteral("Impossibile Avviare la Sincronizzazione"),
                  QStringLiteral("Specificare le Porte di Comunicazione\r\ndel Tabellone e del "
                                 "Cronometro TAG"));
        return;
    }
    // The timer's line goes first and the scoreboard's second; both are built by the same
    // function, so a swap would still compile. The waiting box is shown only if the clock reports
    // that it has started.
    if (orologio_.sincronizza(LineaSuPorta(portaTag_, VelocitaCronometro),
                              LineaSuPorta(portaTab_, VelocitaTabellone)))
        frmAttesaSynchro_->show();
}

void frmOrologio::cmdAnnulla_Click()
{
    // The clock stops waiting first, then the box goes; the chosen ports stay as they are, so the
    // user can start again at once.
    orologio_.annulla();
    frmAttesaSynchro_->hide();
}

// QDialog brings accept(), reject() and the title bar's close button through done(), so saving
// here covers these ways out alike. A port of 0 is stored too, and at the next opening it reads as
// no port to try.
void frmOrologio::done(int esito)
{
    // The window closes either way: what was not saved is told.
    SalvaImpostazioniOAvvisa({{QStringLiteral("com"), QStringLiteral("TABOrologio"), QString::number(portaTab_)},
                              {QStringLiteral("com"), QStringLiteral("TAGOrologio"), QString::number(portaTag_)},
                              {QStringLiteral("Formato"), QStringLiteral("FormatoOrologio"),
                               QString::number(orologio_.formato())}});
    // Comes after the settings, which read the format from the clock, and before the base class
    // ends the dialog.
    orologio_.chiudi();
    QDialog::done(esito);
}
