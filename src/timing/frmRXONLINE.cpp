/*
 * Shows one crew's reception in a dialog and leaves the work to the RicezioneOnline member. The
 * constructor connects that engine's signals to the labels, and the first showing queues its
 * start. At each schermoCambiato the background, texts and stop button are redrawn from schermo().
 * Closing passes through the engine: the button and reject() ask it to stop, and its chiusa signal
 * then accepts the dialog.
 */
#include "timing/frmRXONLINE.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QColor Colore(SfondoOnline sfondo)
{
    switch (sfondo) {
    case SfondoOnline::Giallo: return QColor(255, 255, 0);
    case SfondoOnline::Verde: return QColor(0, 192, 0);
    case SfondoOnline::Arancio: return QColor(255, 128, 0);
    case SfondoOnline::Rosso: return QColor(255, 0, 0);
    case SfondoOnline::Ciano: break;
    }
    // Ciano leaves the switch by its break and gets this pale cyan, as would a value outside the
    // enumeration.
    return QColor(192, 255, 255);
}

QLabel *Etichetta(QWidget *genitore, const char *nome, int punti)
{
    auto *l = new QLabel(genitore);
    l->setObjectName(QString::fromLatin1(nome));
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(punti);
    l->setFont(f);
    return l;
}

} // namespace

frmRXONLINE::frmRXONLINE(CorsaOnline corsa, ApriLinea cronometro, ApriLinea tabellone,
                         TempiOnline tempi, QWidget *genitore)
    : QDialog(genitore),
      ricezione_(corsa, std::move(cronometro), std::move(tabellone), tempi)
{
    setObjectName(QStringLiteral("frmRXONLINE"));
    setWindowTitle(QStringLiteral("Ricezione da TAG CP520/CP540 in corso..."));
    setAutoFillBackground(true);

    auto *shEqu = new QFrame(this);
    shEqu->setObjectName(QStringLiteral("shEqu"));
    shEqu->setFrameShape(QFrame::Box);
    auto *lblEqu = Etichetta(shEqu, "lblEqu", 16);
    // The two line openers were moved into the engine, but corsa was not, so its heading can still
    // be read here.
    lblEqu->setText(QStringLiteral("Equipaggio : ") + corsa.intestazione);
    auto *riquadro = new QVBoxLayout(shEqu);
    riquadro->addWidget(lblEqu);

    lblTempo_ = Etichetta(this, "lblTempo", 50);
    lblImp_ = Etichetta(this, "lblImp", 24);
    lblCron_ = Etichetta(this, "lblCron", 24);
    QFont fisso = lblCron_->font();
    fisso.setFamily(QStringLiteral("Monospace"));
    // If the family is not installed, the hint makes Qt look for another fixed-pitch font, so the
    // running figures keep their width.
    fisso.setStyleHint(QFont::TypeWriter);
    lblCron_->setFont(fisso);
    lblCron_->setText(CentesimiInOrario(0));
    cmdArrestaRicezione_ = new QPushButton(QStringLiteral("Arresta Ricezione"), this);
    cmdArrestaRicezione_->setObjectName(QStringLiteral("cmdArrestaRicezione"));
    // Enter must not press the button and stop the run by accident.
    cmdArrestaRicezione_->setAutoDefault(false);

    auto *colonna = new QVBoxLayout(this);
    colonna->addWidget(shEqu);
    colonna->addWidget(lblTempo_, 3);
    colonna->addWidget(lblImp_, 1);
    colonna->addWidget(lblCron_, 0, Qt::AlignHCenter);
    colonna->addWidget(cmdArrestaRicezione_, 0, Qt::AlignHCenter);
    colonna->addSpacing(800 / 15);

    connect(cmdArrestaRicezione_, &QPushButton::clicked, &ricezione_, &RicezioneOnline::arresta);
    connect(&ricezione_, &RicezioneOnline::schermoCambiato, this, &frmRXONLINE::aggiorna);
    connect(&ricezione_, &RicezioneOnline::cronometroCambiato, this, [this](int centesimi) {
        lblCron_->setText(CentesimiInOrario(centesimi));
    });
    connect(&ricezione_, &RicezioneOnline::tempoScritto, this, [] {
        QApplication::beep();
        QApplication::beep();
    });
    connect(&ricezione_, &RicezioneOnline::chiusa, this, &QDialog::accept);
    resize(900, 650);
}

void frmRXONLINE::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // A window can be shown more than once, for example after being hidden; the flag keeps the run
    // from being started again.
    if (avviata_) return;
    avviata_ = true;
    // From inside the modal loop, so that a run that cannot start can close the window.
    QMetaObject::invokeMethod(&ricezione_, [this] { ricezione_.avvia(); }, Qt::QueuedConnection);
}

// Esc and the title bar's close button arrive here too. While the run is open the window stays up
// until chiusa comes.
void frmRXONLINE::reject()
{
    if (ricezione_.stato() != RicezioneOnline::Stato::Chiusa)
        ricezione_.arresta(); // its end closes the window
    else
        QDialog::reject();
}

void frmRXONLINE::aggiorna()
{
    const SchermoOnline &s = ricezione_.schermo();
    QPalette p = palette();
    p.setColor(QPalette::Window, Colore(s.sfondo));
    setPalette(p);
    QFont f = lblTempo_->font();
    // The size is set at every update, so a small text of 28 points goes back to 50 at the next
    // normal one.
    f.setPointSize(s.tempoPiccolo ? 28 : 50);
    lblTempo_->setFont(f);
    lblTempo_->setText(s.tempo);
    lblImp_->setText(s.imp);
    cmdArrestaRicezione_->setVisible(s.arrestoVisibile);
}
