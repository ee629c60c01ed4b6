#include "event_setup/frmNuovaManifestazione.h"

#include "event_setup/campi.h"
#include "event_setup/scelte_impostazioni.h"
#include "event_setup/frmNuovaManifestazione2.h"
#include "event_setup/gruppi.h"
#include "event_setup/numeri_testo.h"
#include "event_setup/widget_util.h"
#include "platform/messaggi.h"
#include "platform/orologio.h"
#include "shell/aiuti.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <tuple>

namespace {

QCheckBox *casella(QWidget *genitore, const char *nome, const char *testo)
{
    auto *c = Controllo<QCheckBox>(genitore, nome);
    c->setText(QString::fromUtf8(testo));
    // The box stands to the right of its caption.
    c->setLayoutDirection(Qt::RightToLeft);
    return c;
}

} // namespace

frmNuovaManifestazione::frmNuovaManifestazione(QWidget *genitore)
    : PassoNuovaManifestazione("frmNuovaManifestazione",
                               "Creazione Nuova Manifestazione - Dati Manifestazione", genitore)
{
    costruisci();
}

void frmNuovaManifestazione::costruisci()
{
    txtNom = Campo(this, "txtNom");
    txtLoc = Campo(this, "txtLoc");
    txtClu = Campo(this, "txtClu");
    DaDat = Campo(this, "DaDat");
    ADat = Campo(this, "ADat");
    DatVer = Campo(this, "DatVer");
    for (QLineEdit *d : {DaDat, ADat, DatVer}) {
        MascheraData(d);
        ConvalidaMaschera(d, DataValida);
    }
    cboPrePA = Scelta(this, "cboPrePA", VociPrecisione());
    cboPrePM = Scelta(this, "cboPrePM", VociPrecisione());
    cboPreCO = Scelta(this, "cboPreCO", VociPrecisione());
    cboPrePANoASI = Scelta(this, "cboPrePANoASI", VociPrecisione());
    cboPrePMNoASI = Scelta(this, "cboPrePMNoASI", VociPrecisione());
    cboPreCONoASI = Scelta(this, "cboPreCONoASI", VociPrecisione());
    lblPenUniPA = Controllo<QLabel>(this, "lblPenUniPA");
    lblPenUniPM = Controllo<QLabel>(this, "lblPenUniPM");
    lblPenUniCO = Controllo<QLabel>(this, "lblPenUniCO");
    lblPenUniPA->setText(QStringLiteral(
        "Penalità per Ogni xxxxxx di Ritardo o Anticipo nelle Prove di Abilità : "));
    lblPenUniPM->setText(QStringLiteral(
        "Penalità per Ogni xxxxxx di Ritardo o Anticipo nelle Prove di Media Imposta : "));
    lblPenUniCO->setText(QStringLiteral(
        "Penalità per Ogni xxxxxx di Ritardo o Anticipo nei Controlli Orari : "));
    Label1 = Controllo<QLabel>(this, "Label1");
    Label1->setText(QStringLiteral("Per Veicoli NON ASI"));
    txtPenUniPA = Campo(this, "txtPenUniPA");
    txtPenUniPM = Campo(this, "txtPenUniPM");
    txtPenUniCO = Campo(this, "txtPenUniCO");
    txtPenUniPANoASI = Campo(this, "txtPenUniPANoASI");
    txtPenUniPMNoASI = Campo(this, "txtPenUniPMNoASI");
    txtPenUniCONoASI = Campo(this, "txtPenUniCONoASI");
    cboMaxPen = Scelta(this, "cboMaxPen", VociNoSi());
    txtMaxPen = Campo(this, "txtMaxPen");
    txtMaxPenNoASI = Campo(this, "txtMaxPenNoASI");
    cboFatAnn = Scelta(this, "cboFatAnn", VociNoSi());
    cboFatNoASI = Scelta(this, "cboFatNoASI", VociNoSi());
    txtNumFatNoASI = Campo(this, "txtNumFatNoASI");
    cboPenProvaNonSvolta = Scelta(this, "cboPenProvaNonSvolta", VociNoSi());
    txtPenProvaNonSvolta = Campo(this, "txtPenProvaNonSvolta");
    for (QLineEdit *n : {txtPenUniPA, txtPenUniPM, txtPenUniPANoASI, txtPenUniPMNoASI, txtMaxPen,
                         txtMaxPenNoASI, txtPenProvaNonSvolta})
        ApplicaSoloNumeri(n);
    ApplicaSoloNumeriVirgola(txtNumFatNoASI);

    chkOpzASI_NONASI = casella(this, "chkOpzASI_NONASI",
                               "Impostare Precisioni e Penalità Diverse per Veicoli ASI e Vecioli "
                               "NON ASI");
    chkEscAuto = casella(this, "chkEscAuto",
                         "Esclusione Automatica dalle Classifiche degli Equipaggi che non Hanno "
                         "Tutti i Rilevamenti Cronometrici");
    chkRagAuto = casella(this, "chkRagAuto",
                         "Assegnazione Automatica dei Veicoli ai Raggruppamenti in Base all'Anno");
    frmTipoCO = Controllo<QGroupBox>(this, "frmTipoCO");
    frmTipoCO->setTitle(QStringLiteral("Tipologia dei Controlli Orari"));
    optCOCon = Controllo<QRadioButton>(frmTipoCO, "optCOCon");
    optCOCon->setText(QStringLiteral("Concatenati l'uno con l'altro"));
    optCOPar = Controllo<QRadioButton>(frmTipoCO, "optCOPar");
    optCOPar->setText(QStringLiteral("Riferiti all'Orario di partenza"));
    auto *tipoCO = new QVBoxLayout(frmTipoCO);
    tipoCO->addWidget(optCOCon);
    tipoCO->addWidget(optCOPar);
    cmdAnnulla = Pulsante(this, "cmdAnnulla", "Annulla");
    cmdAvanti = Pulsante(this, "cmdAvanti", "Avanti");

    auto *g = new QGridLayout(this);
    int riga = 0;
    auto fila = [&](const char *etichetta, QWidget *principale, QWidget *valore = nullptr,
                    QWidget *nonASI = nullptr) {
        g->addWidget(new QLabel(QString::fromUtf8(etichetta), this), riga, 0);
        g->addWidget(principale, riga, 1);
        if (valore) g->addWidget(valore, riga, 2);
        if (nonASI) g->addWidget(nonASI, riga, 3);
        ++riga;
    };
    fila("Nome : ", txtNom);
    fila("Località : ", txtLoc);
    fila("Club Organizzatore : ", txtClu);
    fila("Dalla Data : ", DaDat);
    fila("Alla Data : ", ADat);
    fila("Data Verifiche : ", DatVer);
    g->addWidget(Label1, riga - 1, 3);
    fila("Precisione dei Rilevamenti delle Prove di Abilità : ", cboPrePA, nullptr, cboPrePANoASI);
    fila("Precisione dei Rilevamenti delle Prove di Media Imposta : ", cboPrePM, nullptr,
         cboPrePMNoASI);
    fila("Precisione dei Rilevamenti dei Controlli Orari : ", cboPreCO, nullptr, cboPreCONoASI);
    for (auto [etichetta, principale, nonASI] :
         {std::tuple{lblPenUniPA, txtPenUniPA, txtPenUniPANoASI},
          std::tuple{lblPenUniPM, txtPenUniPM, txtPenUniPMNoASI},
          std::tuple{lblPenUniCO, txtPenUniCO, txtPenUniCONoASI}}) {
        g->addWidget(etichetta, riga, 0);
        g->addWidget(principale, riga, 1);
        g->addWidget(nonASI, riga++, 3);
    }
    fila("Penalità Massime Attribuibili per Ogni Singola Prova :", cboMaxPen, txtMaxPen,
         txtMaxPenNoASI);
    fila("Coefficiente delle Penalità Tramite l'Anno di Costruzione del Veicolo :", cboFatAnn);
    fila("Coefficiente delle Penalità FISSO per i Veicoli NON ASI :", cboFatNoASI, txtNumFatNoASI);
    fila("Penalità fisse per Prova NON Svolta :", cboPenProvaNonSvolta, txtPenProvaNonSvolta);
    for (QWidget *w : std::initializer_list<QWidget *>{chkOpzASI_NONASI, chkEscAuto, frmTipoCO,
                                                       chkRagAuto})
        g->addWidget(w, riga++, 0, 1, 3);
    g->addLayout(FilaPulsanti({cmdAnnulla}, cmdAvanti), riga, 0, 1, 3);

    const QList<QWidget *> ordine = {
        txtNom,        txtLoc,           txtClu,           DaDat,          ADat,
        DatVer,        cboPrePA,         cboPrePANoASI,    cboPrePM,       cboPrePMNoASI,
        cboPreCO,      cboPreCONoASI,    txtPenUniPA,      txtPenUniPANoASI, txtPenUniPM,
        txtPenUniPMNoASI, txtPenUniCO,   txtPenUniCONoASI, cboMaxPen,      txtMaxPen,
        txtMaxPenNoASI, cboFatAnn,       cboFatNoASI,      txtNumFatNoASI, cboPenProvaNonSvolta,
        txtPenProvaNonSvolta, cmdAnnulla, cmdAvanti,       chkOpzASI_NONASI, chkEscAuto,
        optCOCon,      optCOPar,         chkRagAuto};
    OrdineTab(ordine);

    connect(cboPrePA, &QComboBox::currentTextChanged, this, [this](const QString &u) {
        etichettaPenalita(lblPenUniPA, u, " di Ritardo o Anticipo nelle Prove di Abilità : ");
    });
    connect(cboPrePM, &QComboBox::currentTextChanged, this, [this](const QString &u) {
        etichettaPenalita(lblPenUniPM, u, " di Ritardo o Anticipo nelle Prove di Media Imposta : ");
    });
    connect(cboPreCO, &QComboBox::currentTextChanged, this, [this](const QString &u) {
        etichettaPenalita(lblPenUniCO, u, " di Ritardo o Anticipo nei Controlli Orari : ");
    });
    connect(cboMaxPen, &QComboBox::currentTextChanged, this, [this] { sceltaMaxPen(); });
    connect(cboFatNoASI, &QComboBox::currentTextChanged, this,
            [this] { SceltaConValore(cboFatNoASI, txtNumFatNoASI, "3"); });
    connect(cboPenProvaNonSvolta, &QComboBox::currentTextChanged, this,
            [this] { SceltaConValore(cboPenProvaNonSvolta, txtPenProvaNonSvolta, "500"); });
    connect(chkOpzASI_NONASI, &QCheckBox::toggled, this, &frmNuovaManifestazione::opzioneNonASI);
    connect(chkRagAuto, &QCheckBox::clicked, this, &frmNuovaManifestazione::ragAutoCliccato);
    connect(cmdAnnulla, &QPushButton::clicked, this, &PassoNuovaManifestazione::chiudi);
    connect(cmdAvanti, &QPushButton::clicked, this, &frmNuovaManifestazione::cmdAvanti_Click);
}

// InizializzaDatiManifestazione: the choices are made as the user would make them, so labels and
// value boxes follow.
void frmNuovaManifestazione::carica()
{
    for (QComboBox *c : {cboPrePA, cboPrePM, cboPreCO, cboPrePANoASI, cboPrePMNoASI, cboPreCONoASI,
                         cboFatAnn, cboMaxPen, cboFatNoASI, cboPenProvaNonSvolta}) {
        c->setCurrentIndex(-1);
        c->setCurrentIndex(0);
    }
    optCOCon->setChecked(true);
    opzioneNonASI(false);
    const QString oggi = Oggi().toString(QStringLiteral("dd/MM/yyyy"));
    for (QLineEdit *d : {DaDat, ADat, DatVer}) d->setText(oggi);
}

int frmNuovaManifestazione::larghezzaTwips() const
{
    return chkOpzASI_NONASI->isChecked() ? 9825 : 7980;
}

QWidget *frmNuovaManifestazione::primoCampo() const { return txtNom; }

void frmNuovaManifestazione::etichettaPenalita(QLabel *etichetta, const QString &unita,
                                               const char *coda)
{
    etichetta->setText(QStringLiteral("Penalità per Ogni ") + unita + QString::fromUtf8(coda));
}

void frmNuovaManifestazione::sceltaMaxPen()
{
    SceltaMaxPen(cboMaxPen, txtMaxPen, txtMaxPenNoASI, chkOpzASI_NONASI->isChecked());
}

void frmNuovaManifestazione::opzioneNonASI(bool attiva)
{
    MostraColonnaNonASI({Label1, cboPrePANoASI, cboPrePMNoASI, cboPreCONoASI, txtPenUniPANoASI,
                         txtPenUniPMNoASI, txtPenUniCONoASI},
                        txtMaxPenNoASI, attiva, SceltoSi(cboMaxPen));
    if (!attiva) {
        for (QComboBox *c : {cboPrePANoASI, cboPrePMNoASI, cboPreCONoASI}) c->setCurrentIndex(0);
        for (QLineEdit *t : {txtPenUniPANoASI, txtPenUniPMNoASI, txtPenUniCONoASI, txtMaxPenNoASI})
            t->clear();
    }
    emit larghezzaCambiata();
}

void frmNuovaManifestazione::ragAutoCliccato(bool spuntato)
{
    if (!spuntato || !passo2_ || !passo2_->caricato()) return;
    QList<RigaGruppo> elenco;
    for (const QStringList &riga : RigheElenco(passo2_->lstRag))
        elenco.append({riga.value(0), riga.value(1), riga.value(2), riga.value(3)});
    if (!RagAutoAttivabile(elenco)) chkRagAuto->setChecked(false);
}

void frmNuovaManifestazione::cmdAvanti_Click()
{
    if (txtNom->text().isEmpty()) {
        Messaggio(Icona::Critico, QStringLiteral("Impossibile Proseguire"),
                  QStringLiteral("Inserire Almeno il Nome della Manifestazione"));
        txtNom->setFocus();
        return;
    }
    if (!CoefficienteAccettato(cboFatNoASI, txtNumFatNoASI)) return;
    if (SceltoSi(cboMaxPen) && txtMaxPen->text().isEmpty()
        && !Domanda(QStringLiteral("Attenzione"),
                    QStringLiteral("E' Stato Attivata l'Opzione del Massimo delle Penalità,\r\n"
                                   "ma NON è Stato Inserito Nessun Valore per il Massimo\r\n"
                                   "Continuare Comunque ?"),
                    Icona::Esclamazione))
        return;
    emit avanti();
}
