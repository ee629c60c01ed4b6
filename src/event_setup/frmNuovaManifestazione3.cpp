/*
 * Builds the ordered list of tests for a new event in lstProve, whose row order is the order in
 * which they are run. The entry fields become a row through rigaDigitata(), after the masks and
 * then the chaining have been checked. Chaining depends on the time-control mode of step 1, so
 * attiva() brings existing rows into line with it and abilitaConcatenazione() does the same for
 * the entry fields. A double click loads a row for editing. The step is left forwards only when
 * the list has at least one test.
 */
#include "event_setup/frmNuovaManifestazione3.h"

#include "event_setup/campi.h"
#include "event_setup/campi_prova.h"
#include "event_setup/concatenazione.h"
#include "event_setup/frmNuovaManifestazione.h"
#include "event_setup/frmUtilityPMI.h"
#include "event_setup/numeri_testo.h"
#include "event_setup/widget_util.h"
#include "platform/messaggi.h"
#include "shell/maschere.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTreeWidget>
#include <tuple>

namespace {
// These must follow the headers given to lstProve in the constructor. Name, place and time are
// columns 1 to 3 and are used by plain number below.
constexpr int ColTipo = 0, ColData = 4, ColConc = 5;
const QString CO = QStringLiteral("CO");
const QString SI = QStringLiteral("SI");
} // namespace

frmNuovaManifestazione3::frmNuovaManifestazione3(const frmNuovaManifestazione *passo1,
                                                 QWidget *genitore)
    : PassoNuovaManifestazione("frmNuovaManifestazione3", "Creazione Nuova Manifestazione - Prove",
                               genitore),
      passo1_(passo1)
{
    txtNom = Campo(this, "txtNom");
    txtLoc = Campo(this, "txtLoc");
    Dat = Campo(this, "Dat");
    MascheraData(Dat);
    ConvalidaMaschera(Dat, DataValida);
    cboPro = Scelta(this, "cboPro", {QStringLiteral("PA"), QStringLiteral("PM"), CO});
    txtTem = Campo(this, "txtTem");
    MascheraOrario(txtTem);
    ConvalidaMaschera(txtTem, OrarioValido);
    txtTem->setToolTip(QStringLiteral("Formarto hh:mm:ss"));
    cboCon = Scelta(this, "cboCon", {QStringLiteral("NO"), SI});
    Label1 = Controllo<QLabel>(this, "Label1");
    Label1->setText(QStringLiteral(
        "INSERIRE LE PROVE NELL'ORDINE CRONOLOGICO IN CUI SARANNO REALMENTE SVOLTE"));
    lstProve = NuovoElenco(this, "lstProve",
                           {QStringLiteral("Tipo"), QStringLiteral("Nome"),
                            QStringLiteral("Località"), QStringLiteral("Tem. Imp."),
                            QStringLiteral("Data"), QStringLiteral("Conc.")});
    cmdAgg = Pulsante(this, "cmdAgg", "Aggiungi");
    cmdMod = Pulsante(this, "cmdMod", "Modifica");
    cmdEli = Pulsante(this, "cmdEli", "Elimina");
    cmdUtility = Pulsante(this, "cmdUtility", "Utility per Prove di Media Imposta");
    cmdIndietro = Pulsante(this, "cmdIndietro", "Indietro");
    cmdAvanti = Pulsante(this, "cmdAvanti", "Avanti");

    auto *g = new QGridLayout(this);
    const std::tuple<const char *, QWidget *> campi[] = {
        {"Nome : ", txtNom},
        {"Località : ", txtLoc},
        {"Data :", Dat},
        {"Tipo di Prova : ", cboPro},
        {"Tempo Imposto :  (hh:mm:ss)      ", txtTem},
        {"Concatenata alla Precedente : ", cboCon}};
    int riga = 0;
    for (const auto &[etichetta, campo] : campi) {
        g->addWidget(new QLabel(QString::fromUtf8(etichetta), this), riga, 0);
        g->addWidget(campo, riga++, 1);
    }
    g->addLayout(FilaPulsanti({cmdAgg, cmdMod, cmdEli, cmdUtility}, nullptr), riga++, 0, 1, 2);
    g->addWidget(Label1, riga++, 0, 1, 2);
    g->addWidget(lstProve, riga++, 0, 1, 2);
    g->addLayout(FilaPulsanti({cmdIndietro}, cmdAvanti), riga, 0, 1, 2);

    const QList<QWidget *> ordine = {txtNom,    txtLoc,      Dat,    cboPro, txtTem,
                                     cboCon,    lstProve,    cmdAvanti, cmdIndietro,
                                     cmdAgg,    cmdMod,      cmdEli, cmdUtility};
    OrdineTab(ordine);

    // Fires for choices made by code as well as by the user, so loading a row in
    // lstProve_DblClick() also applies the chaining rule.
    connect(cboPro, &QComboBox::currentTextChanged, this,
            &frmNuovaManifestazione3::abilitaConcatenazione);
    connect(cmdAgg, &QPushButton::clicked, this, &frmNuovaManifestazione3::cmdAgg_Click);
    connect(cmdMod, &QPushButton::clicked, this, &frmNuovaManifestazione3::cmdMod_Click);
    connect(cmdEli, &QPushButton::clicked, this, &frmNuovaManifestazione3::cmdEli_Click);
    connect(lstProve, &QTreeWidget::itemDoubleClicked, this,
            &frmNuovaManifestazione3::lstProve_DblClick);
    connect(cmdAvanti, &QPushButton::clicked, this, &frmNuovaManifestazione3::cmdAvanti_Click);
    connect(cmdIndietro, &QPushButton::clicked, this, &PassoNuovaManifestazione::indietro);
    connect(cmdUtility, &QPushButton::clicked, this, [this] {
        frmUtilityPMI calcolatore(this);
        calcolatore.exec();
    });
}

QWidget *frmNuovaManifestazione3::primoCampo() const { return txtNom; }

void frmNuovaManifestazione3::carica()
{
    cboCon->setCurrentIndex(0);
    cboPro->setCurrentIndex(0);
    // Copies the first day of the event as a starting value; a later edit of that date in step 1
    // does not by itself reach this field.
    Dat->setText(passo1_->DaDat->text());
}

void frmNuovaManifestazione3::attiva()
{
    // Time controls referred to the start time are never chained.
    if (passo1_->optCOPar->isChecked())
        for (int r = 0; r < lstProve->topLevelItemCount(); ++r) {
            // Only time-control rows are touched; the other kinds keep the chaining they had.
            QTreeWidgetItem *it = lstProve->topLevelItem(r);
            if (it->text(ColTipo) == CO) it->setText(ColConc, QStringLiteral("NO"));
        }
    // Called even when no row was changed, since the mode may have gone back to allowing chained
    // time controls and cboCon then has to be enabled again.
    abilitaConcatenazione();
}

// Index 0 of cboCon is NO. With optCOPar checked and CO chosen the field goes to NO and is locked;
// choosing PA unlocks it, still at NO, until the user changes it.
void frmNuovaManifestazione3::abilitaConcatenazione()
{
    if (passo1_->optCOPar->isChecked() && cboPro->currentText() == CO) {
        cboCon->setCurrentIndex(0);
        cboCon->setEnabled(false);
    } else {
        cboCon->setEnabled(true);
    }
}

bool frmNuovaManifestazione3::campiAccettabili()
{
    return MaschereAccettabili({{txtTem, OrarioValido}, {Dat, DataValida}});
}

// riga is the number of rows in front of the test: the row count for an add, its own index for a
// change. With rows PM, PA, CO and riga 2, tipi is PM, PA, so the test itself and any later rows
// play no part.
bool frmNuovaManifestazione3::provaAccettata(int riga)
{
    QStringList tipi;
    for (int r = 0; r < riga; ++r) tipi << lstProve->topLevelItem(r)->text(ColTipo);
    const QStringList c = rigaDigitata();
    // The six cells are in the order of the test's fields, so they can be passed on by position.
    return ProvaAccettata(ControllaProva({c[0], c[1], c[2], c[3], c[4], c[5]}, tipi), txtTem);
}

// The order serves twice: it is that of the columns of lstProve and that of the fields checked in
// provaAccettata(). Moving a value here means changing both.
QStringList frmNuovaManifestazione3::rigaDigitata() const
{
    return {cboPro->currentText(), txtNom->text(),   txtLoc->text(), ValoreMascherato(txtTem),
            ValoreMascherato(Dat), cboCon->currentText()};
}

void frmNuovaManifestazione3::cmdAgg_Click()
{
    // The masks are checked first, so the chaining rule is never applied to a half-typed time or
    // date.
    if (!campiAccettabili() || !provaAccettata(lstProve->topLevelItemCount())) return;
    AggiungiRiga(lstProve, rigaDigitata());
    // Day, kind and chaining stay for the next test of the same day and kind.
    for (QLineEdit *c : {txtNom, txtLoc, txtTem}) c->clear();
    txtNom->setFocus();
}

void frmNuovaManifestazione3::cmdMod_Click()
{
    const int riga = RigaScelta(lstProve, "Impossibile Modificare", "Selezionare una Prova da Modificare");
    if (riga < 0) return;
    // Checked against the rows above the selected one, since a changed test keeps its place in the
    // list.
    if (!campiAccettabili() || !provaAccettata(riga)) return;
    ImpostaRiga(lstProve, riga, rigaDigitata());
    // Unlike an add, a change clears the date too, while the kind and chaining stay as chosen.
    for (QLineEdit *c : {txtNom, txtLoc, Dat, txtTem}) c->clear();
    txtNom->setFocus();
}

void frmNuovaManifestazione3::cmdEli_Click()
{
    const int riga = RigaScelta(lstProve, "Impossibile Eliminare", "Selezionare una Prova da Eliminare");
    if (riga < 0) return;
    // The other rows keep their chaining as it is.
    delete lstProve->takeTopLevelItem(riga);
    for (QLineEdit *c : {txtNom, txtLoc, Dat, txtTem}) c->clear();
    txtNom->setFocus();
}

void frmNuovaManifestazione3::lstProve_DblClick()
{
    const int riga = RigaScelta(lstProve, "Attenzione", "Selezionare una Prova da Modificare");
    if (riga < 0) return;
    const QStringList c = CelleRiga(lstProve, riga);
    txtNom->setText(c[1]);
    txtLoc->setText(c[2]);
    // A test stored without a date leaves the date now in the field untouched.
    if (!c[ColData].isEmpty()) Dat->setText(c[ColData]);
    // The kind goes before the chaining: changing it runs abilitaConcatenazione(), which can reset
    // cboCon and would otherwise undo the value just loaded.
    cboPro->setCurrentText(c[ColTipo]);
    txtTem->setText(c[3]);
    cboCon->setCurrentText(c[ColConc]);
    txtNom->setFocus();
}

// Unlike groups and teams, tests are required: an empty list stops the wizard here. Their contents
// were checked when each row was added or changed, so only the count is looked at.
void frmNuovaManifestazione3::cmdAvanti_Click()
{
    if (lstProve->topLevelItemCount() == 0) {
        Messaggio(Icona::Critico, QStringLiteral("Impossibile Proseguire"),
                  QStringLiteral("Inserire Almeno una Prova"));
        return;
    }
    emit avanti();
}
