/*
 * Edits one test of the current event in a dialog and writes it as a new test, a change or a
 * deletion. carica() fills the fields from the stored list, or sets starting choices when the key
 * is not in it. Adding and changing go through accettata(), which checks the masked fields, then
 * the chaining against the tests that come before; after that a copy of the typed values goes to
 * scrivi(). A change of kind runs cboPro_Click(), which may force the chaining to NO. The list of
 * tests is read from the database again at each check, not kept in the dialog.
 */
#include "event_setup/frmModificaProva.h"

#include "event_setup/campi.h"
#include "event_setup/campi_prova.h"
#include "event_setup/frmUtilityPMI.h"
#include "event_setup/numeri_testo.h"
#include "event_setup/riga_sql.h"
#include "event_setup/widget_util.h"
#include "platform/messaggi.h"
#include "shell/database.h"
#include "shell/date.h"
#include "shell/maschere.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString SI = QStringLiteral("SI");
const QString NO = QStringLiteral("NO");
const QString CO = QStringLiteral("CO");
} // namespace

// lblID and the cmdAgg, cmdMod, cmdEli and cmdAnnulla buttons are used here without being created:
// they come from DialogoModifica. completa() is called once layout and tab order are set.
frmModificaProva::frmModificaProva(std::function<bool()> coRiferitiPartenza, QWidget *genitore)
    : DialogoModifica("frmModificaProva", "Modifica Prova", "lblIDProva", genitore),
      coRiferitiPartenza_(std::move(coRiferitiPartenza))
{
    txtNom = Campo(this, "txtNom");
    txtLoc = Campo(this, "txtLoc");
    cboPro = Scelta(this, "cboPro", {QStringLiteral("PA"), QStringLiteral("PM"), CO});
    txtTem = Campo(this, "txtTem");
    MascheraOrario(txtTem);
    txtTem->setToolTip(QStringLiteral("Formarto hh:mm:ss"));
    // A partly typed time would be stored with its blanks and could never be scored.
    ConvalidaMaschera(txtTem, OrarioValido);
    Dat = Campo(this, "Dat");
    MascheraData(Dat);
    ConvalidaMaschera(Dat, DataValida);
    cboCon = Scelta(this, "cboCon", {NO, SI});
    cmdUtility = Pulsante(this, "cmdUtility", "Utility per Prove di Media Imposta");
    // In a Qt dialog Enter can press an auto-default button, so this is switched off to keep Enter
    // from opening the calculator.
    cmdUtility->setAutoDefault(false);

    auto *g = new QGridLayout(this);
    int riga = RigheEtichettate(this, g,
                                {{"lblNom", "Nome : ", txtNom},
                                 {"lblLoc", "Località : ", txtLoc},
                                 {"lblTip", "Tipo di Prova : ", cboPro},
                                 {"lblTem", "Tempo Imposto :", txtTem},
                                 {"lblDat", "Data :", Dat},
                                 {"lblCon", "Concatenata alla Precedente : ", cboCon}});
    g->addWidget(lblID, riga++, 0);
    g->addLayout(FilaPulsanti({cmdAgg, cmdMod, cmdEli, cmdUtility}, cmdAnnulla), riga, 0, 1, 2);
    OrdineTab({txtNom, txtLoc, Dat, cboPro, txtTem, cboCon, cmdAgg, cmdMod, cmdEli, cmdUtility,
               cmdAnnulla});
    completa();

    connect(cboPro, &QComboBox::currentIndexChanged, this, &frmModificaProva::cboPro_Click);
    connect(cmdAgg, &QPushButton::clicked, this, &frmModificaProva::cmdAgg_Click);
    connect(cmdMod, &QPushButton::clicked, this, &frmModificaProva::cmdMod_Click);
    connect(cmdEli, &QPushButton::clicked, this, &frmModificaProva::cmdEli_Click);
    connect(cmdUtility, &QPushButton::clicked, this, [this] {
        frmUtilityPMI calcolatore(this);
        calcolatore.exec();
        txtNom->setFocus();
    });
}

QWidget *frmModificaProva::primoCampo() const { return txtNom; }

bool frmModificaProva::carica(qint32 id)
{
    const QList<ProvaElencata> elenco = ElencoProve(IDManCorrente);
    const qsizetype i = PosizioneChiave(elenco, id);
    if (i < 0) {
        cboCon->setCurrentText(NO);
        // Passing through -1 makes choosing PA a real index change even if PA was already shown,
        // so cboPro_Click() runs and enables or disables cboCon.
        cboPro->setCurrentIndex(-1);
        cboPro->setCurrentText(QStringLiteral("PA"));
        return false;
    }
    const ProvaNuova &p = elenco[i].prova;
    txtNom->setText(p.nome);
    txtLoc->setText(p.localita);
    Dat->setText(p.data);
    txtTem->setText(p.tempo);
    // The kind first: its rule may turn the chaining off, which the stored chaining then shows.
    cboPro->setCurrentIndex(cboPro->findText(p.tipo));
    cboCon->setCurrentText(p.concatenata);
    return true;
}

// The mode is asked for at each change of kind, and an empty callback counts as "not referred to
// the start". With the callback returning true, CO sets NO and disables cboCon; moving on to PA
// enables it again but leaves it at NO.
void frmModificaProva::cboPro_Click()
{
    const bool soloNonConcatenata =
        coRiferitiPartenza_ && coRiferitiPartenza_() && cboPro->currentText() == CO;
    if (soloNonConcatenata) cboCon->setCurrentText(NO);
    cboCon->setEnabled(!soloNonConcatenata);
}

// The values fill ProvaNuova by position: kind, name, place, time, date, chaining. All are texts,
// so a swapped pair would still compile and end up in the wrong field.
ProvaNuova frmModificaProva::digitata() const
{
    return {cboPro->currentText(), txtNom->text(), txtLoc->text(), ValoreMascherato(txtTem),
            ValoreMascherato(Dat), cboCon->currentText()};
}

// Adding passes the size of the list, changing passes the test's own position. Changing the third
// test passes 2, so its chaining is judged against the kinds of the first two and not against
// itself.
bool frmModificaProva::accettata(qsizetype precedenti)
{
    if (!MaschereAccettabili({{txtTem, OrarioValido}, {Dat, DataValida}})) return false;
    const QList<ProvaElencata> elenco = ElencoProve(IDManCorrente);
    return ProvaAccettata(ControllaProva(digitata(), TipiPrecedenti(elenco, precedenti)), txtTem);
}

void frmModificaProva::cmdAgg_Click()
{
    if (!accettata(ElencoProve(IDManCorrente).size())) return;
    const ProvaNuova p = digitata();
    scrivi([p] { AggiungiProva(IDManCorrente, p); }, QStringLiteral("Prova Aggiunta"));
}

void frmModificaProva::cmdMod_Click()
{
    // The same key finds the test's position for the check and names the row to change, so both
    // steps speak of one test.
    const qint32 idPro = id();
    if (!accettata(PosizioneChiave(ElencoProve(IDManCorrente), idPro))) return;
    const ProvaNuova p = digitata();
    scrivi([p, idPro] { ModificaProva(IDManCorrente, idPro, p); }, QStringLiteral("Prova Modificata"));
}

void frmModificaProva::cmdEli_Click()
{
    if (!DomandaNo(QStringLiteral("Eliminare ?"),
                 QStringLiteral("Eliminare la Prova ") + txtNom->text() + QStringLiteral(" ?"), Icona::Domanda))
        return;
    // The deletion goes by key; the name in the question is just the text now in the box.
    const qint32 idPro = id();
    scrivi([idPro] { EliminaProva(IDManCorrente, idPro); }, QStringLiteral("Prova Eliminata"));
}
