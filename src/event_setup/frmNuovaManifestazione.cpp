/*
 * Collects the general data and scoring settings of a new event and lets the user go on once they
 * are acceptable. costruisci() lays out controls that mostly come from CampiManifestazione, and
 * carica() gives them their starting values. The non-ASI column is shown or hidden by
 * opzioneNonASI(), which also makes the window's width change. Ticking automatic grouping looks at
 * the groups held by step 2, once that step is linked and loaded. Nothing is written here:
 * cmdAvanti_Click() checks the fields and emits avanti().
 */
#include "event_setup/frmNuovaManifestazione.h"

#include "event_setup/campi.h"
#include "event_setup/scelte_impostazioni.h"
#include "event_setup/frmNuovaManifestazione2.h"
#include "event_setup/gruppi.h"
#include "event_setup/numeri_testo.h"
#include "event_setup/widget_util.h"
#include "platform/messaggi.h"
#include "platform/orologio.h"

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

frmNuovaManifestazione::frmNuovaManifestazione(QWidget *genitore)
    : PassoNuovaManifestazione("frmNuovaManifestazione",
                               "Creazione Nuova Manifestazione - Dati Manifestazione", genitore)
{
    costruisci();
}

void frmNuovaManifestazione::costruisci()
{
    // This creates the controls inherited from CampiManifestazione, so it has to run before
    // anything below places, orders or changes them.
    creaCampi(this, {"cboPenProvaNonSvolta", "txtPenProvaNonSvolta",
                     "Impostare Precisioni e Penalità Diverse per Veicoli ASI e Vecioli NON ASI",
                     "Esclusione Automatica dalle Classifiche degli Equipaggi che non Hanno Tutti i "
                     "Rilevamenti Cronometrici",
                     "Riferiti all'Orario di partenza", " di Ritardo o Anticipo nelle Prove di Abilità : ",
                     " di Ritardo o Anticipo nelle Prove di Media Imposta : ",
                     " di Ritardo o Anticipo nei Controlli Orari : "});
    // The boxes stand to the right of their captions.
    for (QCheckBox *c : {chkOpzASI_NONASI, chkEscAuto, chkRagAuto}) c->setLayoutDirection(Qt::RightToLeft);
    auto *tipoCO = new QVBoxLayout(frmTipoCO);
    tipoCO->addWidget(optCOCon);
    tipoCO->addWidget(optCOPar);
    cmdAnnulla = Pulsante(this, "cmdAnnulla", "Annulla");
    cmdAvanti = Pulsante(this, "cmdAvanti", "Avanti");

    auto *g = new QGridLayout(this);
    int riga = 0;
    // Each call fills one row: caption in column 0, main control in 1, value box in 2, non-ASI
    // control in 3. A null pointer leaves its cell empty, and riga then moves on to the next row.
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
    // fila() has already moved on, so riga - 1 is the row of the checks date: six calls leave riga
    // at 6, and Label1 goes to row 5, column 3, right above the first non-ASI list.
    g->addWidget(Label1, riga - 1, 3);
    fila("Precisione dei Rilevamenti delle Prove di Abilità : ", cboPrePA, nullptr, cboPrePANoASI);
    fila("Precisione dei Rilevamenti delle Prove di Media Imposta : ", cboPrePM, nullptr,
         cboPrePMNoASI);
    fila("Precisione dei Rilevamenti dei Controlli Orari : ", cboPreCO, nullptr, cboPreCONoASI);
    // These captions are controls in their own right, already made by creaCampi(), so the rows are
    // placed by hand instead of through fila(), which would create a new label.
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

    connect(cmdAnnulla, &QPushButton::clicked, this, &PassoNuovaManifestazione::chiudi);
    UscitaSenzaSalvare(cmdAnnulla);
    connect(cmdAvanti, &QPushButton::clicked, this, &frmNuovaManifestazione::cmdAvanti_Click);
}

// InizializzaDatiManifestazione: the choices are made as the user would make them, so labels and
// value boxes follow.
void frmNuovaManifestazione::carica()
{
    for (QComboBox *c : scelte()) {
        // Going to -1 first makes the step to 0 a change even when the list already stood at 0;
        // without it no change signal would be sent and the controls that depend on the list would
        // not follow.
        c->setCurrentIndex(-1);
        c->setCurrentIndex(0);
    }
    optCOCon->setChecked(true);
    // Called after the lists are set, because it reads the choice in cboMaxPen.
    opzioneNonASI(false);
    const QString oggi = Oggi().toString(QStringLiteral("dd/MM/yyyy"));
    for (QLineEdit *d : {DaDat, ADat, DatVer}) d->setText(oggi);
}

// The width depends on the tick alone. A twip is 1/1440 inch, so at 96 dots per inch, 15 twips to
// the pixel, 9825 gives 655 pixels with the non-ASI column and 7980 gives 532 without it.
int frmNuovaManifestazione::larghezzaTwips() const
{
    return chkOpzASI_NONASI->isChecked() ? 9825 : 7980;
}

QWidget *frmNuovaManifestazione::primoCampo() const { return txtNom; }

// Switching the option off also resets the second column, so values typed there do not linger
// behind hidden controls. txtMaxPenNoASI is handed over apart from the others, together with the
// choice in cboMaxPen, since it depends on both options.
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
    // Sent last, when the column is already in its new state, so that a listener can ask
    // larghezzaTwips() for the new width.
    emit larghezzaCambiata();
}

// Unticking needs no check, and there is nothing to check while step 2 is not linked or not
// loaded. Otherwise the groups in its list decide, and the tick is taken back if they do not allow
// automatic grouping. Taking it back cannot loop, because an unticked state returns at the first
// test.
void frmNuovaManifestazione::ragAutoCliccato(bool spuntato)
{
    if (!spuntato || !passo2_ || !passo2_->caricato()) return;
    QList<RigaGruppo> elenco;
    // value() gives an empty text for a cell that is not there, where an index would be out of
    // range.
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
    // The dates are checked first, and the non-ASI coefficient is looked at only if they pass, so
    // the user is not told of both at once.
    if (!dateAccettabili() || !CoefficienteAccettato(cboFatNoASI, txtNumFatNoASI)) return;
    // An empty maximum is a warning, not a refusal. With the maximum switched on and the box empty
    // the user is asked, and answering no stays on this step; with 100 in the box no question
    // appears.
    if (SceltoSi(cboMaxPen) && txtMaxPen->text().isEmpty()
        && !Domanda(QStringLiteral("Attenzione"),
                    QStringLiteral("E' Stato Attivata l'Opzione del Massimo delle Penalità,\r\n"
                                   "ma NON è Stato Inserito Nessun Valore per il Massimo\r\n"
                                   "Continuare Comunque ?"),
                    Icona::Esclamazione))
        return;
    emit avanti();
}
