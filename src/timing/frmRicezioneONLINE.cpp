/*
 * Prepares an online run and hands it to a modal frmRXONLINE, which works through the chain given
 * beforehand by impostaCatena. The constructor adds a strip of controls to the inherited crew and
 * time-sheet window, restores the stored choices and only then connects the signals. From there
 * the number box and the crew list follow each other: numeroCambiato moves the list,
 * equipaggioScelto writes the box. portaTabellone_ is shared by the tick box, its label, the run
 * and the saving, with 0 meaning no scoreboard. iniziaRicezione checks the ports again before each
 * run, and done saves the choices.
 */
#include "timing/frmRicezioneONLINE.h"

#include "platform/impostazioni.h"
#include "platform/messaggi.h"
#include "shell/aiuti.h"
#include "shell/db.h"
#include "shell/ingrandita.h"
#include "timing/frmClassificaDiProvaInTempoReale.h"
#include "timing/frmRXONLINE.h"
#include "timing/orologio_tabellone.h"
#include "timing/tabellone.h"
#include "timing/vista_foglio_tempi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <cmath>
#include <limits>

namespace {

// The combo offers COM 1 to COM 9, so a port is always its list position plus one. The same limit
// bounds the stored stopwatch port: a stored 12 is refused and COM 1 is taken.
constexpr int PorteElenco = 9;
const QColor RossoScuro(192, 0, 0);

// A stored number the window itself could have written, else nullopt (the default is taken).
std::optional<int> Numero(const QString &testo, int minimo, int massimo)
{
    // Blanks around the number are allowed: " 3 " gives 3. Empty text, letters and a number
    // outside minimo..massimo all give nullopt, so the caller's value_or decides.
    bool ok = false;
    const int n = testo.trimmed().toInt(&ok);
    if (!ok || n < minimo || n > massimo) return std::nullopt;
    return n;
}

// A typed number as the port question reads it, in the user's notation or with a point.
std::optional<double> NumeroDigitato(const QString &testo)
{
    bool ok = false;
    // The user's locale goes first: where the comma is the decimal sign "2,5" gives 2.5. Only text
    // it rejects is tried in C notation. Infinity and NaN can be parsed too, and are refused
    // because the caller rounds the result and converts it to int.
    double n = QLocale().toDouble(testo.trimmed(), &ok);
    if (!ok) n = QLocale::c().toDouble(testo.trimmed(), &ok);
    if (!ok || !std::isfinite(n)) return std::nullopt;
    return n;
}

void ColoreSfondo(QLineEdit *campo, const QColor &colore)
{
    QPalette p = campo->palette();
    p.setColor(QPalette::Base, colore);
    campo->setPalette(p);
}

} // namespace

// The false passed to the base leaves out the search button. The base constructor has already
// filled the crew list, chosen the first crew and loaded its sheet when this body starts.
frmRicezioneONLINE::frmRicezioneONLINE(QWidget *genitore) : frmTempiManuale(genitore, false)
{
    setObjectName(QStringLiteral("frmRicezioneONLINE"));
    setWindowTitle(QStringLiteral("Ricezione ONLINE da TAG CP520/CP540"));
    foglio()->impostaColorePositivo(QColor(255, 255, 0));

    auto *fascia = new QWidget(this);
    auto *lblChrono = new QLabel(QStringLiteral("Selezionare il Tipo di Cronometro : "), fascia);
    lblChrono->setObjectName(QStringLiteral("lblChrono"));
    cboChrono_ = new QComboBox(fascia);
    cboChrono_->setObjectName(QStringLiteral("cboChrono"));
    cboChrono_->addItems(ElencoModelliCronometro());
    auto *lblPortaCOM = new QLabel(QStringLiteral("Porta COM (Seriale di Ricezione) : "), fascia);
    lblPortaCOM->setObjectName(QStringLiteral("lblPortaCOM"));
    cboPortaCOM_ = new QComboBox(fascia);
    cboPortaCOM_->setObjectName(QStringLiteral("cboPortaCOM"));
    for (int n = 1; n <= PorteElenco; ++n) cboPortaCOM_->addItem(QStringLiteral("COM %1").arg(n));
    chkTabellone_ =
        new QCheckBox(QStringLiteral("Utilizza Tabellone ASI per Mostrare i Tempi"), fascia);
    chkTabellone_->setObjectName(QStringLiteral("chkTabellone"));
    lblComTabellone_ = new QLabel(fascia);
    lblComTabellone_->setObjectName(QStringLiteral("lblComTabellone"));
    txtNum_ = new QLineEdit(fascia);
    txtNum_->setObjectName(QStringLiteral("txtNum"));
    ApplicaSoloNumeri(txtNum_);
    auto *cmdRX = new QPushButton(QStringLiteral("INIZIA RICEZIONE"), fascia);
    cmdRX->setObjectName(QStringLiteral("cmdRX"));
    cmdRX->setAutoDefault(false);
    auto *cmdClassifica = new QPushButton(QStringLiteral("CLASSIFICA DI PROVA IN TEMPO REALE"), fascia);
    cmdClassifica->setObjectName(QStringLiteral("cmdClassifica"));
    cmdClassifica->setAutoDefault(false);

    auto *griglia = new QGridLayout(fascia);
    griglia->setContentsMargins(0, 0, 0, 0);
    griglia->addWidget(lblChrono, 0, 0);
    griglia->addWidget(cboChrono_, 0, 1);
    griglia->addWidget(chkTabellone_, 0, 2);
    griglia->addWidget(lblComTabellone_, 0, 3);
    griglia->addWidget(cmdRX, 0, 4);
    griglia->addWidget(lblPortaCOM, 1, 0);
    griglia->addWidget(cboPortaCOM_, 1, 1);
    griglia->addWidget(txtNum_, 1, 2, 1, 2);
    griglia->addWidget(cmdClassifica, 1, 4);
    aggiungiFascia(fascia);

    // The stored choices, taken without asking and without testing a port.
    cboChrono_->setCurrentIndex(
        Numero(LeggiImpostazione(QStringLiteral("chrono"), QStringLiteral("offline")), 0, 1)
            .value_or(0));
    // The setting holds the port number, the combo a position from 0: a stored 3 selects position
    // 2, and an unusable value becomes port 1, position 0.
    cboPortaCOM_->setCurrentIndex(
        Numero(LeggiImpostazione(QStringLiteral("com"), QStringLiteral("online")), 1, PorteElenco)
            .value_or(1)
        - 1);
    // This port is typed, not picked from the list, so the whole positive 16-bit range is
    // accepted. A missing, empty or unusable value becomes 0 and leaves the box unticked.
    portaTabellone_ =
        Numero(LeggiImpostazione(QStringLiteral("com"), QStringLiteral("tabellone")), 1,
               std::numeric_limits<qint16>::max())
            .value_or(0);
    verificaTabellone_ = false;
    chkTabellone_->setChecked(portaTabellone_ != 0);
    mostraPortaTabellone();
    verificaTabellone_ = true;

    try {
        // Read once, here, and handed to each run. If the database fails, the user is told and the
        // window still opens with the parametri_ it was constructed with.
        parametri_ = LeggiParametri(IDManCorrente);
    } catch (const db::Errore &e) {
        MostraErroreTempi(e);
    }

    // Connected after the stored tick is restored, so opening the window never asks for a
    // scoreboard port.
    connect(chkTabellone_, &QCheckBox::toggled, this, &frmRicezioneONLINE::tabelloneCambiato);
    connect(txtNum_, &QLineEdit::textChanged, this, &frmRicezioneONLINE::numeroCambiato);
    connect(cmdRX, &QPushButton::clicked, this, &frmRicezioneONLINE::iniziaRicezione);
    connect(cmdClassifica, &QPushButton::clicked, this, &frmRicezioneONLINE::mostraClassifica);
    // The list chose its first crew before the box existed.
    if (const VoceEquipaggio *v = equipaggioCorrente()) equipaggioScelto(*v);
}

// Until a chain is set, iniziaRicezione returns without doing anything and IDProvaScelta gives 0.
void frmRicezioneONLINE::impostaCatena(std::vector<ProvaOnline> catena)
{
    catena_ = std::move(catena);
}

int frmRicezioneONLINE::PortaOnline() const
{
    return cboPortaCOM_->currentIndex() + 1;
}

ModelloCronometro frmRicezioneONLINE::modello() const
{
    return ModelloDaPosizione(cboChrono_->currentIndex());
}

void frmRicezioneONLINE::mostraPortaTabellone()
{
    lblComTabellone_->setText(portaTabellone_ != 0
                                  ? QStringLiteral("(COM %1)").arg(portaTabellone_)
                                  : QString());
}

void frmRicezioneONLINE::tabelloneCambiato(bool attivo)
{
    if (!verificaTabellone_) return;
    // Unticking forgets the port as well, so done stores empty text and the next opening starts
    // unticked. Ticking again asks for the port anew.
    if (!attivo) {
        portaTabellone_ = 0;
        mostraPortaTabellone();
        return;
    }
    chiediPortaTabellone();
}

// Asks until there is an answer to act on. Unreadable text and the stopwatch's own port repeat the
// question; cancelling, or a port whose line cannot be tried successfully, ends it with the box
// unticked; a good port ends it with the label updated.
void frmRicezioneONLINE::chiediPortaTabellone()
{
    for (;;) {
        const std::optional<QString> risposta = InputBox(
            QStringLiteral("Inserire il Numero della Port COM (Seriale) a cui è Collegato il "
                           "Tabellone"),
            QStringLiteral("Porta COM Tabellone"), QString::number(portaTabellone_));
        // Cancel and an emptied field mean the same: no scoreboard.
        if (!risposta || risposta->isEmpty()) {
            portaTabellone_ = 0;
            chkTabellone_->setChecked(false);
            mostraPortaTabellone();
            return;
        }
        const std::optional<double> numero = NumeroDigitato(*risposta);
        if (!numero) {
            Messaggio(Icona::Esclamazione, QStringLiteral("Attenzione"),
                      QStringLiteral("Numero di Porta Errato"));
            continue;
        }
        // A fraction is rounded to the nearest whole port, halves going to the even one in the
        // default rounding mode: 2.5 becomes 2 and 3.5 becomes 4.
        const double porta = std::nearbyint(*numero);
        // Filled in advance for a number beyond 16 bits, such as 40000: the || below then skips
        // ProvaLinea and this error is shown. It also keeps the conversion to int from being made
        // on a value that does not fit.
        ErroreLinea errore{6, QStringLiteral("Overflow")};
        const bool valida = porta >= std::numeric_limits<qint16>::min()
                            && porta <= std::numeric_limits<qint16>::max();
        if (!valida || !ProvaLinea(LineaSuPorta(int(porta), VelocitaCronometro), errore)) {
            MostraErroreLinea(errore);
            // Unticking fires tabelloneCambiato(false), which sets the port to 0 and clears the
            // label, so neither is done here.
            chkTabellone_->setChecked(false);
            return;
        }
        portaTabellone_ = int(porta);
        if (portaTabellone_ == PortaOnline()) {
            Messaggio(Icona::Esclamazione, QStringLiteral("Attenzione"),
                      QStringLiteral("La Porta COM (Seriale) Selezionata\r\n"
                                     "è Stata già Assegnata al Cronometro.\r\n"
                                     "Selezionare un'altra Porta COM Disponibile"));
            // The clashing port is dropped before asking again, so the next question proposes 0
            // and a cancel leaves nothing behind.
            portaTabellone_ = 0;
            mostraPortaTabellone();
            continue;
        }
        mostraPortaTabellone();
        return;
    }
}

// Runs at each change of the text, typed or set by equipaggioScelto. The match is on the exact
// text, so "07" does not find crew "7". Typing 12 first chooses crew 1, if there is one, and then
// crew 12. Text without a match turns the box dark red and leaves the list on its crew, while
// numeroValido_ stops iniziaRicezione from running that crew by mistake.
void frmRicezioneONLINE::numeroCambiato(const QString &testo)
{
    const auto &elenco = equipaggi();
    const auto trovato = std::find_if(elenco.begin(), elenco.end(),
                                      [&](const VoceEquipaggio &v) { return v.num == testo; });
    numeroValido_ = trovato != elenco.end();
    ColoreSfondo(txtNum_, numeroValido_ ? QColor(Qt::white) : RossoScuro);
    // The position in equipaggi() is used as the row of the list, so the two must keep the same
    // order.
    if (numeroValido_)
        listaEquipaggi()->setCurrentItem(
            listaEquipaggi()->topLevelItem(int(trovato - elenco.begin())));
}

// Called by the base's scegliEquipaggio before the sheet loads the crew. While the base
// constructor runs, virtual calls do not reach this override, hence the explicit call at the end
// of this class's constructor.
void frmRicezioneONLINE::equipaggioScelto(const VoceEquipaggio &voce)
{
    // Writing the number the box already holds is no change, so the two do not chase each other.
    if (txtNum_->text() != voce.num) txtNum_->setText(voce.num);
}

void frmRicezioneONLINE::iniziaRicezione()
{
    const VoceEquipaggio *voce = equipaggioCorrente();
    // A red number box would otherwise start the crew still chosen in the list, not the one typed.
    if (!numeroValido_ || !voce || catena_.empty()) return;
    // Checked again although chiediPortaTabellone refuses the clash: the stopwatch port can be
    // changed after that question, and stored ports are taken unchecked.
    if (chkTabellone_->isChecked() && portaTabellone_ == PortaOnline()) {
        Messaggio(Icona::Esclamazione, QStringLiteral("Porta COM NON Valida"),
                  QStringLiteral("La Porta COM %1 è Utilizzata dal Tabellone").arg(PortaOnline()));
        return;
    }
    ErroreLinea errore;
    // The line is tried before the run window exists, so a port that fails is reported here and no
    // run begins.
    if (!ProvaLinea(LineaSuPorta(PortaOnline(), VelocitaCronometro), errore)) {
        MostraErroreLinea(errore);
        return;
    }
    CorsaOnline corsa{modello(), catena_, voce->idEqu, voce->num,
                      QStringLiteral("%1 - %2 - %3").arg(voce->num, voce->equipaggio, voce->veicolo),
                      voce->asi, parametri_};
    {
        // The inner block destroys the run window before the sheet is reloaded. An ApriLinea
        // without a target stands for a run without scoreboard.
        frmRXONLINE corsaInCorso(
            std::move(corsa), LineaSuPorta(PortaOnline(), VelocitaCronometro),
            chkTabellone_->isChecked() ? LineaSuPorta(portaTabellone_, VelocitaTabellone)
                                       : ApriLinea(),
            tempi_, this);
        Ingrandisci(&corsaInCorso);
        corsaInCorso.exec();
    }
    // The times the run wrote, with their penalties.
    foglio()->ricarica();
}

void frmRicezioneONLINE::mostraClassifica()
{
    std::vector<qint32> prove;
    for (const ProvaOnline &p : catena_) prove.push_back(p.idPro);
    frmClassificaDiProvaInTempoReale classifica(prove, this);
    classifica.exec();
}

// The base can refuse to close while an editor holds a time that cannot be written, so done may
// come more than once; chiusa_ limits blanking and saving to the first call.
void frmRicezioneONLINE::done(int esito)
{
    if (!chiusa_) {
        chiusa_ = true;
        // The settings are written in the form the constructor reads: the stopwatch port as 1 to
        // 9, the model as its list position, and no scoreboard as empty text, which Numero turns
        // back into 0.
        if (chkTabellone_->isChecked() && portaTabellone_ != 0) {
            // An unplugged scoreboard must not keep the window open: the failure is ignored.
            ErroreLinea errore;
            PulisciTabellone(LineaSuPorta(portaTabellone_, VelocitaTabellone), errore);
        }
        // The window closes either way: what was not saved is told.
        SalvaImpostazioniOAvvisa({{QStringLiteral("com"), QStringLiteral("online"), QString::number(PortaOnline())},
                                  {QStringLiteral("chrono"), QStringLiteral("offline"),
                                   QString::number(cboChrono_->currentIndex())},
                                  {QStringLiteral("com"), QStringLiteral("tabellone"),
                                   portaTabellone_ != 0 ? QString::number(portaTabellone_) : QString()}});
    }
    frmTempiManuale::done(esito);
}
