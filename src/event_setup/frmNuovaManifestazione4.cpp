/*
 * Fills a page of read-only boxes and three lists from the widgets of the earlier wizard steps,
 * then hands the whole event to SalvaNuovaManifestazione in one call. The constructor only lays
 * out empty controls; attiva reads the steps through their pointers, so they must still exist
 * whenever the page is shown or saved. For the save, dati takes the settings from step 1 again but
 * the tests, teams and groups from the lists copied here, so attiva must have run first. Once a
 * write succeeds, salvata_ blocks another and manifestazioneSalvata passes the new key on.
 */
#include "event_setup/frmNuovaManifestazione4.h"

#include "event_setup/campi.h"
#include "event_setup/frmNuovaManifestazione.h"
#include "event_setup/frmNuovaManifestazione2.h"
#include "event_setup/frmNuovaManifestazione2Bis.h"
#include "event_setup/frmNuovaManifestazione3.h"
#include "event_setup/numeri_testo.h"
#include "event_setup/scelte_impostazioni.h"
#include "event_setup/widget_util.h"
#include "platform/cursore.h"
#include "platform/messaggi.h"
#include "shell/db.h"
#include "shell/ingrandita.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A read-only QLineEdit refuses typing but still accepts setText, which is how attiva fills these
// boxes.
QLineEdit *casella(QWidget *genitore, const char *nome)
{
    auto *c = Campo(genitore, nome);
    c->setReadOnly(true);
    return c;
}

QString attivo(bool acceso) { return acceso ? QStringLiteral("Attivo") : QStringLiteral("NON Attivo"); }

// "Attivo : " and the number that the save stores for the limit, or "NON Attivo".
QString limite(const QComboBox *scelta, double numero)
{
    // The number is ignored when the choice is not yes, so a figure left behind in the step's box
    // does not show as if it counted.
    return SceltoSi(scelta) ? QStringLiteral("Attivo : ") + TestoDecimale(numero) : attivo(false);
}

// A unit penalty as it will be stored: its box's leading number ("0,5" is 0), never the text typed.
QString penalita(const QLineEdit *casella) { return TestoDecimale(NumeroIniziale(casella->text())); }

} // namespace

// The four step pointers are only stored here and nothing is read through them, so the boxes and
// lists stay empty until attiva runs.
frmNuovaManifestazione4::frmNuovaManifestazione4(const frmNuovaManifestazione *passo1,
                                                 const frmNuovaManifestazione2 *passo2,
                                                 const frmNuovaManifestazione2Bis *passo2Bis,
                                                 const frmNuovaManifestazione3 *passo3,
                                                 QWidget *genitore)
    : PassoNuovaManifestazione("frmNuovaManifestazione4",
                               "Creazione Nuova Manifestazione - Riepilogo Finale", genitore),
      p1_(passo1), p2_(passo2), p2Bis_(passo2Bis), p3_(passo3)
{
    // Created without a parent because AreaScorrevole receives it below; the page's own layout is
    // pagina.
    auto *g = new QGridLayout;
    int riga = 0;
    // Adds one row: label, box and, if asked for, a second box in the third column. The members
    // are passed by reference or address, so the call itself sets them. riga is captured by
    // reference, so the order of the calls is the order of the rows on the page.
    auto fila = [&](QLabel *l, QLineEdit *&box, const char *nome, QLineEdit **nonASI = nullptr,
                    const char *nomeNonASI = nullptr) {
        box = casella(this, nome);
        g->addWidget(l, riga, 0);
        g->addWidget(box, riga, 1);
        // Rows without a separate non-ASI value pass no pointer; their third column stays empty
        // and nomeNonASI is not read.
        if (nonASI) {
            *nonASI = casella(this, nomeNonASI);
            g->addWidget(*nonASI, riga, 2);
        }
        ++riga;
    };
    fila(Etichetta(this, "lblNom", "Nome : "), txtNom, "txtNom");
    fila(Etichetta(this, "lblLoc", "Località : "), txtLoc, "txtLoc");
    fila(Etichetta(this, "lblClu", "Club Organizzatore : "), txtClu, "txtClu");
    auto *date = new QHBoxLayout;
    DaDat = casella(this, "DaDat");
    ADat = casella(this, "ADat");
    DatVer = casella(this, "DatVer");
    date->addWidget(Etichetta(this, "lblDaData", "Dalla Data : "));
    date->addWidget(DaDat);
    date->addWidget(Etichetta(this, "lblAData", "Alla Data : "));
    date->addWidget(ADat);
    date->addWidget(Etichetta(this, "lblDatVer", "Data Verifiche : "));
    date->addWidget(DatVer);
    // The dates share one row across the first two columns. riga is not advanced yet, because the
    // heading of the non-ASI column goes into the third column of this same row and moves riga on
    // itself.
    g->addLayout(date, riga, 0, 1, 2);
    Label1 = Etichetta(this, "Label1", "Per Veicoli NON ASI");
    g->addWidget(Label1, riga++, 2);
    fila(Etichetta(this, "lblPrePa", "Precisione dei Rilevamenti delle Prove di Abilità : "),
         txtPrePA, "txtPrePA", &txtPrePANoASI, "txtPrePANoASI");
    fila(Etichetta(this, "lblPrePM", "Precisione dei Rilevamenti delle Prove di Media : "),
         txtPrePM, "txtPrePM", &txtPrePMNoASI, "txtPrePMNoASI");
    fila(Etichetta(this, "lblPreCO", "Precisione dei Rilevamenti dei Controlli Orari : "),
         txtPreCO, "txtPreCO", &txtPreCONoASI, "txtPreCONoASI");
    fila(Etichetta(this, "lblTipoCO", "Tipologia dei Controlli Orari : "), txtTipoCO, "txtTipoCO");
    // The xxxxxx in these three labels stands until attiva sets the full text with the precision
    // chosen in step 1. They are kept as members for that reason, unlike the other row labels.
    lblPenUniPA = Etichetta(this, "lblPenUniPA",
                            "Penalità per Ogni xxxxxx di Rit. o Ant. nelle Prove di Abilità : ");
    lblPenUniPM = Etichetta(
        this, "lblPenUniPM", "Penalità per Ogni xxxxxx di Rit. o Ant. nelle Prove di Media Imposta : ");
    lblPenUniCO = Etichetta(this, "lblPenUniCO",
                            "Penalità per Ogni xxxxxx di Rit. o Ant. nei Controlli Orari : ");
    fila(lblPenUniPA, txtPenPA, "txtPenPA", &txtPenPANoASI, "txtPenPANoASI");
    fila(lblPenUniPM, txtPenPM, "txtPenPM", &txtPenPMNoASI, "txtPenPMNoASI");
    fila(lblPenUniCO, txtPenCO, "txtPenCO", &txtPenCONoASI, "txtPenCONoASI");
    fila(Etichetta(this, "lblMaxPen", "Penalità Massime Attribuibili per Ogni Singola Prova : "),
         txtMaxPen, "txtMaxPen", &txtMaxPenNoASI, "txtMaxPenNoASI");
    fila(Etichetta(this, "lblFatAnn",
                   "Coefficiente delle Penalità Tramite l'Anno di Costruzione del Veicolo : "),
         txtFatAnn, "txtFatAnn");
    fila(Etichetta(this, "lblFatNoASI", "Coefficiente delle Penalità Fisso per i Veicoli NON ASI : "),
         txtFatNoASI, "txtFatNoASI");
    fila(Etichetta(this, "lblRagAuto",
                   "Assegnazione Automatica dei Veicoli ai Raggruppamenti in Base all'Anno : "),
         txtRagAuto, "txtRagAuto");
    fila(Etichetta(this, "lblPenProvaNonSvolta", "Penalità Fisse per Prova NON Svolta : "),
         txtPenProvaNonSvolta, "txtPenProvaNonSvolta");

    lstRag = NuovoElenco(this, "lstRag",
                         {QStringLiteral("Nome Raggruppamento"), QStringLiteral("Fattore Moltip."),
                          QStringLiteral("Dall'Anno"), QStringLiteral("All'Anno")});
    lstSqu = NuovoElenco(this, "lstSqu", {QStringLiteral("Nome Squadra")});
    // The column order must stay that of step 3's list: attiva copies its rows across, and dati
    // picks the cells by position.
    lstProve = NuovoElenco(this, "lstProve",
                           {QStringLiteral("Tipo"), QStringLiteral("Nome"),
                            QStringLiteral("Località"), QStringLiteral("Tem. Imp."),
                            QStringLiteral("Data"), QStringLiteral("Conc.")});
    for (QTreeWidget *l : {lstRag, lstSqu, lstProve}) l->setToolTip(QString());
    auto *elenchi = new QHBoxLayout;
    for (QTreeWidget *l : {lstRag, lstSqu, lstProve}) elenchi->addWidget(l);
    g->addLayout(elenchi, riga++, 0, 1, 3);
    cmdIndietro = Pulsante(this, "cmdIndietro", "Indietro");
    cmdSalva = Pulsante(this, "cmdSalva", "Finisci e Salva");
    // The summary scrolls on a small screen; "Finisci e Salva" stays in sight.
    auto *pagina = new QVBoxLayout(this);
    pagina->setContentsMargins(0, 0, 0, 0);
    pagina->addWidget(AreaScorrevole(g, this), 1);
    pagina->addLayout(FilaPulsanti({cmdIndietro}, cmdSalva));

    connect(cmdIndietro, &QPushButton::clicked, this, &PassoNuovaManifestazione::indietro);
    connect(cmdSalva, &QPushButton::clicked, this, &frmNuovaManifestazione4::cmdSalva_Click);
}

// The page is wider when the non-ASI column is in use. A twip is 1/1440 of an inch, so at 96 dots
// per inch 10515 twips are 701 pixels and 7935 are 529. The answer follows step 1's check box at
// the moment of the call, which is why attiva emits larghezzaCambiata.
int frmNuovaManifestazione4::larghezzaTwips() const
{
    return p1_->chkOpzASI_NONASI->isChecked() ? 10515 : 7935;
}

// The boxes take no input here, so the save button is the control offered for the focus.
QWidget *frmNuovaManifestazione4::primoCampo() const { return cmdSalva; }

// The third-column boxes that attiva shows, hides and clears together. A box added to that column
// through fila must be listed here too, or it would stay visible with the option off. The heading
// Label1 is handled separately.
QList<QLineEdit *> frmNuovaManifestazione4::colonnaNonASI() const
{
    return {txtPrePANoASI, txtPrePMNoASI, txtPreCONoASI, txtPenPANoASI,
            txtPenPMNoASI, txtPenCONoASI, txtMaxPenNoASI};
}

// Refills the page from the steps as they stand now, so a change made after going back is picked
// up. The boxes are overwritten or cleared rather than adjusted, which lets it run any number of
// times.
void frmNuovaManifestazione4::attiva()
{
    const frmNuovaManifestazione &p = *p1_;
    // Each label is composed whole instead of replacing the xxxxxx in it, since after the first
    // showing that placeholder is gone.
    lblPenUniPA->setText(QStringLiteral("Penalità per Ogni ") + p.cboPrePA->currentText()
                         + QStringLiteral(" di Rit. o Ant. nelle Prove di Abilità : "));
    lblPenUniPM->setText(QStringLiteral("Penalità per Ogni ") + p.cboPrePM->currentText()
                         + QStringLiteral(" di Rit. o Ant. nelle Prove di Media Imposta : "));
    lblPenUniCO->setText(QStringLiteral("Penalità per Ogni ") + p.cboPreCO->currentText()
                         + QStringLiteral(" di Rit. o Ant. nei Controlli Orari : "));

    txtNom->setText(p.txtNom->text());
    txtLoc->setText(p.txtLoc->text());
    txtClu->setText(p.txtClu->text());
    // The dates as the mask shows them: an emptied box reads "__/__/____" and is no date.
    DaDat->setText(p.DaDat->displayText());
    ADat->setText(p.ADat->displayText());
    DatVer->setText(p.DatVer->displayText());
    txtPrePA->setText(p.cboPrePA->currentText());
    txtPrePM->setText(p.cboPrePM->currentText());
    txtPreCO->setText(p.cboPreCO->currentText());
    txtPenPA->setText(penalita(p.txtPenUniPA));
    txtPenPM->setText(penalita(p.txtPenUniPM));
    txtPenCO->setText(penalita(p.txtPenUniCO));
    // The maximum is read by its leading number, as the unit penalties are.
    txtMaxPen->setText(limite(p.cboMaxPen, NumeroIniziale(p.txtMaxPen->text())));
    txtFatAnn->setText(attivo(SceltoSi(p.cboFatAnn)));
    txtTipoCO->setText(p.optCOCon->isChecked() ? QStringLiteral("Concatenati l'uno con l'altro")
                                               : QStringLiteral("Riferiti all'Orario di partenza"));
    txtRagAuto->setText(attivo(p.chkRagAuto->isChecked()));
    // The fixed factor is read with its decimal comma, unlike the penalties, which stop at the
    // leading number. Text that cannot be read counts as 0.
    txtFatNoASI->setText(
        limite(p.cboFatNoASI, LeggiNumeroVirgola(p.txtNumFatNoASI->text()).value_or(0)));
    txtPenProvaNonSvolta->setText(
        limite(p.cboPenProvaNonSvolta, NumeroIniziale(p.txtPenProvaNonSvolta->text())));

    const bool nonASI = p.chkOpzASI_NONASI->isChecked();
    Label1->setVisible(nonASI);
    // Clearing as well as hiding keeps values from an earlier showing out of the boxes when the
    // option has since been switched off in step 1.
    for (QLineEdit *c : colonnaNonASI()) {
        c->setVisible(nonASI);
        c->clear();
    }
    if (nonASI) {
        txtPrePANoASI->setText(p.cboPrePANoASI->currentText());
        txtPrePMNoASI->setText(p.cboPrePMNoASI->currentText());
        txtPreCONoASI->setText(p.cboPreCONoASI->currentText());
        txtPenPANoASI->setText(penalita(p.txtPenUniPANoASI));
        txtPenPMNoASI->setText(penalita(p.txtPenUniPMNoASI));
        txtPenCONoASI->setText(penalita(p.txtPenUniCONoASI));
        // One choice, cboMaxPen, switches the maximum on for both columns; only the number differs
        // for non-ASI vehicles.
        txtMaxPenNoASI->setText(limite(p.cboMaxPen, NumeroIniziale(p.txtMaxPenNoASI->text())));
    }
    // This is the screen for checking before saving: every value shows whole.
    for (QLineEdit *c : findChildren<QLineEdit *>()) LarghezzaPerTesto(c);
    // Emitted after the check box has been read and the boxes sized, so a listener that calls
    // larghezzaTwips gets the width for the column just shown or hidden.
    emit larghezzaCambiata();

    // These copies, not the steps' own lists, are what dati reads for the save, so what is written
    // is what the user has just checked.
    CopiaElenco(p2_->lstRag, lstRag);
    CopiaElenco(p2Bis_->lstSqu, lstSqu);
    CopiaElenco(p3_->lstProve, lstProve);
}

DatiNuovaManifestazione frmNuovaManifestazione4::dati() const
{
    // The settings as step 1 holds them, which this summary shows: the non-ASI set, which the
    // summary empties when it is off, is saved only when it is on.
    DatiNuovaManifestazione d;
    // The cast makes this assign only the inherited settings; the three lists of d are filled
    // afterwards. The settings cannot be read back from the boxes here, which hold display text
    // such as "Attivo : " followed by a number.
    static_cast<ImpostazioniManifestazione &>(d) = p1_->impostazioni();
    // Cells are taken by position, so a row must have all six columns, in the order given to
    // lstProve in the constructor and expected by the members of the record.
    for (const QStringList &c : RigheElenco(lstProve))
        d.prove.append({c[0], c[1], c[2], c[3], c[4], c[5]});
    for (const QStringList &c : RigheElenco(lstSqu)) d.squadre << c[0];
    for (const QStringList &c : RigheElenco(lstRag)) d.gruppi.append({c[0], c[1], c[2], c[3]});
    return d;
}

// Writes the event once. On a db::Errore the method returns with salvata_ still false, so the
// button works again; other exceptions are not caught here.
void frmNuovaManifestazione4::cmdSalva_Click()
{
    // A further click after a successful save would otherwise write the same event a second time.
    if (salvata_) return;
    qint32 idMan = 0;
    try {
        // Lives only inside the try block, so on an error it is already destroyed when the message
        // box opens.
        CursoreAttesa attesa;
        idMan = SalvaNuovaManifestazione(dati());
    } catch (const db::Errore &e) {
        // Nothing was written: the summary stays and the user may try again.
        Messaggio(Icona::Critico, QStringLiteral("Attenzione"),
                  TestoErrore(e.numero(), e.descrizione()));
        return;
    }
    // Set only after the write has returned, and before the signal, so that a receiver asking
    // salvata() already gets true.
    salvata_ = true;
    emit manifestazioneSalvata(idMan);
}
