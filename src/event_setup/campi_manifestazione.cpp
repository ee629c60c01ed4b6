/*
 * Creates the controls for an event's settings and moves values between them and an
 * ImpostazioniManifestazione record. Tables of member pointers pair controls with settings;
 * impostazioni walks them to read and mostra walks them to fill, so both directions use the same
 * pairs. creaCampi must run first, because it sets the control pointers that the other methods
 * use. It also connects the signals by which one choice changes other fields, and these fire
 * during mostra too, which is why mostra fills the controls in a fixed order.
 */
#include "event_setup/campi_manifestazione.h"

#include "event_setup/campi.h"
#include "event_setup/scelte_impostazioni.h"
#include "event_setup/widget_util.h"
#include "shell/aiuti.h"
#include "shell/controlli.h"
#include "shell/date.h"
#include "shell/maschere.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

QString didascaliaPenalita(const QString &unita, const char *coda)
{
    return QStringLiteral("Penalità per Ogni ") + unita + QString::fromUtf8(coda);
}

using Campi = CampiManifestazione;
using Impostazioni = ImpostazioniManifestazione;

// The field table: which control holds which setting, for reading and showing alike.
const struct {
    // Each row holds pointers to members, applied to this object for the control and to the record
    // for the value. Adding a row is enough to have a setting both read and shown. The tables are
    // separate because dates are read through the mask, and the non-ASI values are shown only when
    // that option is on.
    QLineEdit *Campi::*casella;
    QString Impostazioni::*valore;
} Testi[] = {{&Campi::txtNom, &Impostazioni::nome},
             {&Campi::txtLoc, &Impostazioni::localita},
             {&Campi::txtClu, &Impostazioni::club},
             {&Campi::txtPenUniPA, &Impostazioni::penUniPA},
             {&Campi::txtPenUniPM, &Impostazioni::penUniPM},
             {&Campi::txtPenUniCO, &Impostazioni::penUniCO},
             {&Campi::txtMaxPen, &Impostazioni::penMax},
             {&Campi::txtPenProNonSvo, &Impostazioni::numPenProNonSvo},
             {&Campi::txtNumFatNoASI, &Impostazioni::numFatNoASI}},
  TestiNonASI[] = {{&Campi::txtPenUniPANoASI, &Impostazioni::penUniPANoASI},
                   {&Campi::txtPenUniPMNoASI, &Impostazioni::penUniPMNoASI},
                   {&Campi::txtPenUniCONoASI, &Impostazioni::penUniCONoASI},
                   {&Campi::txtMaxPenNoASI, &Impostazioni::penMaxNoASI}},
  Date[] = {{&Campi::DaDat, &Impostazioni::daData},
            {&Campi::ADat, &Impostazioni::aData},
            {&Campi::DatVer, &Impostazioni::dataVerifiche}};

const struct {
    QComboBox *Campi::*scelta;
    QString Impostazioni::*voce;
} Precisioni[] = {{&Campi::cboPrePA, &Impostazioni::prePA},
                  {&Campi::cboPrePM, &Impostazioni::prePM},
                  {&Campi::cboPreCO, &Impostazioni::preCO}},
  PrecisioniNonASI[] = {{&Campi::cboPrePANoASI, &Impostazioni::prePANoASI},
                        {&Campi::cboPrePMNoASI, &Impostazioni::prePMNoASI},
                        {&Campi::cboPreCONoASI, &Impostazioni::preCONoASI}};

// The "NO"/"SI" lists; a list with a value box comes before the box when shown, since choosing
// "SI" fills the box with its default.
const struct {
    QComboBox *Campi::*scelta;
    bool Impostazioni::*attivo;
} SiNo[] = {{&Campi::cboMaxPen, &Impostazioni::penMaxAtt},
            {&Campi::cboPenProNonSvo, &Impostazioni::penProNonSvo},
            {&Campi::cboFatNoASI, &Impostazioni::fatNoASI},
            {&Campi::cboFatAnn, &Impostazioni::fatAnn}};

const struct {
    // chkOpzASI_NONASI is left out on purpose: mostra has to tick it at a precise point, just
    // before the non-ASI values.
    QCheckBox *Campi::*casella;
    bool Impostazioni::*spuntata;
} Caselle[] = {{&Campi::chkEscAuto, &Impostazioni::autoEsc}, {&Campi::chkRagAuto, &Impostazioni::ragAuto}};

} // namespace

// The connections made here capture this object, so it must stay alive as long as finestra can
// emit signals. With finestra as their context, they end when it is destroyed.
void CampiManifestazione::creaCampi(QWidget *finestra, const TestiCampiManifestazione &testi)
{
    const auto casella = [finestra](const char *nome, const char *testo) {
        auto *c = Controllo<QCheckBox>(finestra, nome);
        c->setText(QString::fromUtf8(testo));
        return c;
    };
    txtNom = Campo(finestra, "txtNom");
    txtLoc = Campo(finestra, "txtLoc");
    txtClu = Campo(finestra, "txtClu");
    DaDat = Campo(finestra, "DaDat");
    ADat = Campo(finestra, "ADat");
    DatVer = Campo(finestra, "DatVer");
    // Each date box refuses to be left with an invalid date, while an empty one may be left.
    for (QLineEdit *d : {DaDat, ADat, DatVer}) {
        MascheraData(d);
        ConvalidaMaschera(d, DataValida);
    }
    chkOpzASI_NONASI = casella("chkOpzASI_NONASI", testi.chkOpzASI_NONASI);
    chkEscAuto = casella("chkEscAuto", testi.chkEscAuto);
    chkRagAuto = casella("chkRagAuto",
                         "Assegnazione Automatica dei Veicoli ai Raggruppamenti in Base all'Anno");
    cboPrePA = Scelta(finestra, "cboPrePA", VociPrecisione());
    cboPrePM = Scelta(finestra, "cboPrePM", VociPrecisione());
    cboPreCO = Scelta(finestra, "cboPreCO", VociPrecisione());
    cboPrePANoASI = Scelta(finestra, "cboPrePANoASI", VociPrecisione());
    cboPrePMNoASI = Scelta(finestra, "cboPrePMNoASI", VociPrecisione());
    cboPreCONoASI = Scelta(finestra, "cboPreCONoASI", VociPrecisione());
    lblPenUniPA = Controllo<QLabel>(finestra, "lblPenUniPA");
    lblPenUniPM = Controllo<QLabel>(finestra, "lblPenUniPM");
    lblPenUniCO = Controllo<QLabel>(finestra, "lblPenUniCO");
    Label1 = Controllo<QLabel>(finestra, "Label1");
    Label1->setText(QStringLiteral("Per Veicoli NON ASI"));
    txtPenUniPA = Campo(finestra, "txtPenUniPA");
    txtPenUniPM = Campo(finestra, "txtPenUniPM");
    txtPenUniCO = Campo(finestra, "txtPenUniCO");
    txtPenUniPANoASI = Campo(finestra, "txtPenUniPANoASI");
    txtPenUniPMNoASI = Campo(finestra, "txtPenUniPMNoASI");
    txtPenUniCONoASI = Campo(finestra, "txtPenUniCONoASI");
    cboMaxPen = Scelta(finestra, "cboMaxPen", VociNoSi());
    txtMaxPen = Campo(finestra, "txtMaxPen");
    txtMaxPenNoASI = Campo(finestra, "txtMaxPenNoASI");
    cboFatAnn = Scelta(finestra, "cboFatAnn", VociNoSi());
    // These two controls take their object names from the caller, unlike the others, so code that
    // looks them up by name must use the names in testi.
    cboPenProNonSvo = Scelta(finestra, testi.cboPenProNonSvo, VociNoSi());
    txtPenProNonSvo = Campo(finestra, testi.txtPenProNonSvo);
    cboFatNoASI = Scelta(finestra, "cboFatNoASI", VociNoSi());
    txtNumFatNoASI = Campo(finestra, "txtNumFatNoASI");
    // The unit penalty of the time controls takes any key, as it always has.
    for (QLineEdit *n : {txtPenUniPA, txtPenUniPM, txtMaxPen, txtPenProNonSvo, txtPenUniPANoASI,
                         txtPenUniPMNoASI, txtMaxPenNoASI})
        ApplicaSoloNumeri(n);
    ApplicaSoloNumeriVirgola(txtNumFatNoASI);
    frmTipoCO = Controllo<QGroupBox>(finestra, "frmTipoCO");
    frmTipoCO->setTitle(QStringLiteral("Tipologia dei Controlli Orari"));
    optCOCon = Controllo<QRadioButton>(frmTipoCO, "optCOCon");
    optCOCon->setText(QStringLiteral("Concatenati l'uno con l'altro"));
    optCOPar = Controllo<QRadioButton>(frmTipoCO, "optCOPar");
    optCOPar->setText(QString::fromUtf8(testi.optCOPar));

    const struct {
        QComboBox *scelta;
        QLabel *etichetta;
        const char *coda;
    } precisioni[] = {{cboPrePA, lblPenUniPA, testi.codaPA},
                      {cboPrePM, lblPenUniPM, testi.codaPM},
                      {cboPreCO, lblPenUniCO, testi.codaCO}};
    for (const auto &p : precisioni) {
        // As wide as the caption with the longest unit from the start: choosing "CENTESIMO"
        // then takes no width from the boxes beside it.
        int larghezza = 0;
        // Tries every unit in the caption and keeps the widest result as the minimum width. If the
        // units give 180, 195 and 210 pixels, the label never gets narrower than 210.
        for (const QString &unita : VociPrecisione()) {
            p.etichetta->setText(didascaliaPenalita(unita, p.coda));
            larghezza = std::max(larghezza, p.etichetta->sizeHint().width());
        }
        p.etichetta->setMinimumWidth(larghezza);
        // Placeholder unit, shown until a precision is chosen.
        p.etichetta->setText(didascaliaPenalita(QStringLiteral("xxxxxx"), p.coda));
        // The row is captured by value because the array is local and gone once creaCampi returns.
        // Its tail is still only a pointer, so the texts in testi must outlive the window.
        QObject::connect(p.scelta, &QComboBox::currentTextChanged, finestra, [p](const QString &voce) {
            // Nothing chosen keeps the caption it had.
            if (!voce.isEmpty()) p.etichetta->setText(didascaliaPenalita(voce, p.coda));
        });
    }
    QObject::connect(cboMaxPen, &QComboBox::currentTextChanged, finestra, [this] { sceltaMaxPen(); });
    // currentTextChanged also fires when code changes the list, so the default "500" comes into
    // play while mostra is loading a record, not just when the user chooses.
    QObject::connect(cboPenProNonSvo, &QComboBox::currentTextChanged, finestra,
                     [this] { SceltaConValore(cboPenProNonSvo, txtPenProNonSvo, "500"); });
    QObject::connect(cboFatNoASI, &QComboBox::currentTextChanged, finestra,
                     [this] { SceltaConValore(cboFatNoASI, txtNumFatNoASI, "3"); });
    // toggled reacts to any change of the box, including mostra's setChecked, so loading a record
    // with the option on also runs opzioneNonASI.
    QObject::connect(chkOpzASI_NONASI, &QCheckBox::toggled, finestra, [this](bool attiva) { opzioneNonASI(attiva); });
    // clicked, unlike toggled, is not emitted by setChecked, so ragAutoCliccato answers the user
    // alone and loading a record does not set it off.
    QObject::connect(chkRagAuto, &QCheckBox::clicked, finestra, [this](bool spuntato) { ragAutoCliccato(spuntato); });
}

void CampiManifestazione::sceltaMaxPen()
{
    // The non-ASI option is read at the moment of the call, as it decides how the second maximum
    // box is treated along with the first.
    SceltaMaxPen(cboMaxPen, txtMaxPen, txtMaxPenNoASI, chkOpzASI_NONASI->isChecked());
}

QList<QComboBox *> CampiManifestazione::scelte() const
{
    return {cboPrePA, cboPrePM, cboPreCO, cboPrePANoASI, cboPrePMNoASI, cboPreCONoASI,
            cboFatAnn, cboMaxPen, cboPenProNonSvo, cboFatNoASI};
}

ImpostazioniManifestazione CampiManifestazione::impostazioni() const
{
    ImpostazioniManifestazione d;
    for (const auto &t : Testi) d.*t.valore = (this->*t.casella)->text();
    // The non-ASI fields are read even when the option is off, so whoever uses the record must
    // look at asiENonAsi before relying on them.
    for (const auto &t : TestiNonASI) d.*t.valore = (this->*t.casella)->text();
    // Read as every masked box is read; an emptied date box holds nothing.
    for (const auto &t : Date) d.*t.valore = ValoreMascherato(this->*t.casella);
    for (const auto &p : Precisioni) d.*p.voce = (this->*p.scelta)->currentText();
    for (const auto &p : PrecisioniNonASI) d.*p.voce = (this->*p.scelta)->currentText();
    for (const auto &s : SiNo) d.*s.attivo = SceltoSi(this->*s.scelta);
    for (const auto &c : Caselle) d.*c.spuntata = (this->*c.casella)->isChecked();
    // Only one of the two buttons is read: anything other than optCOCon being checked counts as
    // not concatenated.
    d.coConcatenati = optCOCon->isChecked();
    d.asiENonAsi = chkOpzASI_NONASI->isChecked();
    return d;
}

bool CampiManifestazione::dateAccettabili() const
{
    // Empty boxes pass, so a true result does not mean that the dates were filled in.
    return MaschereAccettabili({{DaDat, DataValida}, {ADat, DataValida}, {DatVer, DataValida}});
}

void CampiManifestazione::mostra(const ImpostazioniManifestazione &d)
{
    // An empty date is skipped and its box keeps what it already shows.
    for (const auto &t : Date)
        if (!(d.*t.valore).isEmpty()) (this->*t.casella)->setText(d.*t.valore);
    const auto scegli = [this, &d](const auto &precisioni) {
        for (const auto &p : precisioni) {
            QComboBox *c = this->*p.scelta;
            // A precision that is not in the list gives -1 from findText, which clears the choice;
            // the caption beside it then stays as it was.
            c->setCurrentIndex(c->findText(d.*p.voce));
        }
    };
    scegli(Precisioni);
    // Item 0 of the list stands for false and item 1 for true. This loop must come before the
    // texts: with a stored maximum of 300, choosing "SI" may first put the default in the box, and
    // the next loop then writes 300 over it. In the opposite order the stored value could be lost.
    for (const auto &s : SiNo) (this->*s.scelta)->setCurrentText(VociNoSi()[d.*s.attivo ? 1 : 0]);
    for (const auto &t : Testi) (this->*t.casella)->setText(d.*t.valore);
    for (const auto &c : Caselle) (this->*c.casella)->setChecked(d.*c.spuntata);
    (d.coConcatenati ? optCOCon : optCOPar)->setChecked(true);
    // Without the option, the non-ASI fields and the check box itself are left as they are, not
    // reset.
    if (!d.asiENonAsi) return;
    // Ticked before the values are written, so that whatever opzioneNonASI does to the fields is
    // over by then and the stored values are the last ones set.
    chkOpzASI_NONASI->setChecked(true);
    scegli(PrecisioniNonASI);
    for (const auto &t : TestiNonASI) (this->*t.casella)->setText(d.*t.valore);
}
