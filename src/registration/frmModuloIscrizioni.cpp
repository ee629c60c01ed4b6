/*
 * The form shows one crew at a time beside the list of the current event's crews, and writes the
 * crew back whenever the user moves away from it. The table Campi drives the work: its rows build
 * the boxes, and the same rows load, clear and collect a crew's values. The hidden key txtIDEqu is
 * the shared state: filled, a stored crew is on show and must be saved before it is left; empty,
 * there is nothing to write back. A change of crew goes through MostraRiga, which saves the old
 * crew, loads the new one and marks its row. Insertion swaps the button panels and locks the list
 * until the new crew is saved or cancelled.
 */
#include "registration/frmModuloIscrizioni.h"

#include "platform/cursore.h"
#include "platform/messaggi.h"
#include "registration/autocompleta.h"
#include "registration/date_iscrizione.h"
#include "registration/equipaggi.h"
#include "registration/frmRicercaAnagrafica.h"
#include "shell/aiuti.h"
#include "shell/colonne_elenchi.h"
#include "shell/controlli.h"
#include "shell/database.h"
#include "shell/db.h"
#include "shell/elenchi_manifestazione.h"
#include "shell/lascia_record.h"
#include "shell/manifestazione.h"
#include "shell/maschere.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString Tabella = QStringLiteral("Equipaggi");
const QString TitoloSalva = QStringLiteral("Impossbile Salvare");

// Indexes the arrays of frames and form layouts in costruisci(), so the order must match
// nomiCornici there. NumeroCornici stays last because it serves as their size.
enum Cornice { Con, Pat, Vei, Pol, Nav, Esc, Note, NumeroCornici };
// Bits that can be combined and are tested one by one: the CAP row carries AutoCompleta | Cifre,
// which is 3, and gets both treatments.
enum Opzione : unsigned { Nessuna = 0, AutoCompleta = 1, Cifre = 2 };

// One row describes a field completely. A row added to Campi gets its box, its place in the tab
// order, and its part in loading, clearing and saving, so its column must exist in Equipaggi.
struct RigaModulo {
    // Column, widget name and type of the field. The widget name is the link between the row and
    // its box: campo() looks the box up by it.
    CampoEquipaggio campo;
    const char *etichetta; // objectName of the label; nullptr: none
    const char *testo;
    Cornice cornice;
    // Longest text for a line edit. The combo rows hold 0, which is not read for them.
    int massimo;
    unsigned opzioni;
};

using T = TipoCampo;
// The crew's fields in the order of Tab and Enter, after the number, group and team.
const RigaModulo Campi[] = {
    {{"Cog", "txtCog", T::Testo, true, true}, "lblCog", "Cognome : ", Con, 50, AutoCompleta},
    {{"Nom", "txtNom", T::Testo, true, true}, "lblNom", "Nome : ", Con, 50, AutoCompleta},
    {{"Ses", "cboSes", T::Sesso, false, true}, "lblSex", "Sesso : ", Con, 0, Nessuna},
    {{"Clu", "txtClu", T::Testo, true, true}, "lblClu", "Club : ", Con, 50, AutoCompleta},
    {{"Tes", "txtTes", T::Testo, false, true}, "lblTes", "Num. Tessera ASI : ", Con, 20, Nessuna},
    {{"DatNas", "txtDatNas", T::Data, false, true}, "lblDatNas", "Data Nascita : ", Con, 10, Nessuna},
    {{"Tel", "txtTel", T::Testo, false, true}, "lblTel", "Tel. : ", Con, 20, Nessuna},
    {{"Cel", "txtCel", T::Testo, false, true}, "lblCel", "Cell. : ", Con, 20, Nessuna},
    {{"Fax", "txtFax", T::Testo, false, true}, "lblFax", "FAX : ", Con, 20, Nessuna},
    {{"Ind", "txtInd", T::Testo, true, true}, "lblInd", "Indirizzo : ", Con, 100, Nessuna},
    {{"Ema", "txtEma", T::Testo, false, true}, "lblEma", "Email : ", Con, 50, Nessuna},
    {{"CAP", "txtCAP", T::Testo, false, true}, "lblCAP", "CAP : ", Con, 10, AutoCompleta | Cifre},
    {{"Cit", "txtCit", T::Testo, true, true}, "lblCit", "Città : ", Con, 50, AutoCompleta},
    {{"Pro", "txtPro", T::Testo, true, true}, "lblPro", "Provincia : ", Con, 50, AutoCompleta},
    {{"Pat", "txtNumPat", T::Testo, false, true}, "lblNumPat", "Numero : ", Pat, 50, Nessuna},
    {{"RilDa", "txtRilDa", T::Testo, true, true}, "lblRilDa", "Rilasciata Da : ", Pat, 100, AutoCompleta},
    {{"ScaPat", "txtScaPat", T::Data, false, true}, "lblScaPat", "Scadenza : ", Pat, 10, Nessuna},
    {{"Mar", "txtMar", T::Testo, true, true}, "lblMar", "Marca : ", Vei, 50, AutoCompleta},
    {{"Mod", "txtMod", T::Testo, true, true}, "lblMod", "Modello : ", Vei, 50, AutoCompleta},
    {{"Ann", "txtAnn", T::Numero, false, true}, "lblAnn", "Anno : ", Vei, 4, Cifre},
    {{"Cil", "txtCil", T::Numero, false, true}, "lblCil", "Cilindrata : ", Vei, 5, Cifre},
    {{"Tar", "txtTar", T::Testo, true, true}, "lblTar", "Targa : ", Vei, 20, Nessuna},
    {{"Omo", "txtOmo", T::Testo, false, true}, "lblOmo", "Omolog. ASI : ", Vei, 20, Nessuna},
    {{"Com", "txtCom", T::Testo, true, true}, "lblCom", "Compagnia : ", Pol, 50, AutoCompleta},
    {{"Pol", "txtNumPol", T::Testo, false, true}, "lblNumPol", "Numero Polizza : ", Pol, 50, Nessuna},
    {{"ScaPol", "txtScaPol", T::Data, false, true}, "lblScaPol", "Scadenza : ", Pol, 10, Nessuna},
    {{"CogNav", "txtCogNav", T::Testo, true, true}, "lblCogNav", "Cognome : ", Nav, 50, AutoCompleta},
    {{"NomNav", "txtNomNav", T::Testo, true, true}, "lblNomNav", "Nome : ", Nav, 50, AutoCompleta},
    {{"SesNav", "cboSesNav", T::Sesso, false, true}, "lblSexNav", "Sesso : ", Nav, 0, Nessuna},
    {{"MotEsc", "txtMotEsc", T::Testo, false, false}, "lblMotEsc", "Motivo : ", Esc, 100, AutoCompleta},
    {{"Not", "txtNot", T::Testo, false, false}, nullptr, nullptr, Note, 100, AutoCompleta},
};

// The fields of the quick variant; the others are not on its form and it never writes them.
bool nelModuloRapido(const RigaModulo &r)
{
    // These are C strings, so they are compared by content; == would compare addresses. Ann, Cog
    // and Nom must stay in this list because other code uses their boxes without testing for null.
    for (const char *c : {"Cog", "Nom", "Clu", "Mar", "Mod", "Ann", "Cil", "Omo", "CogNav", "NomNav"})
        if (qstrcmp(r.campo.colonna, c) == 0) return true;
    return false;
}

enum ColonnaLista { ColIDEqu, ColNum, ColConducente };

// Numbers and keys sort as numbers (2, 9, 10), names as text.
class RigaEquipaggio final : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Compares by the column the list is sorted on. As text "10" would come before "9"; read as
    // numbers, 9 comes first.
    bool operator<(const QTreeWidgetItem &altra) const override
    {
        // An item not yet in a tree has no sort column, so the key column is used.
        const int c = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (c == ColConducente) return QTreeWidgetItem::operator<(altra);
        bool ok1 = false, ok2 = false;
        const qint64 a = text(c).toLongLong(&ok1), b = altra.text(c).toLongLong(&ok2);
        // When only one of the two texts is a number, the other sorts first: empty against 5 gives
        // true, 5 against empty gives false. When neither is a number both read as 0 and count as
        // equal.
        if (ok1 != ok2) return !ok1; // an empty number first
        return a < b;
    }
};

QPushButton *pulsante(QWidget *genitore, const char *nome, const QString &testo,
                      const QString &suggerimento)
{
    auto *b = PulsanteSenzaInvio(genitore, nome, testo);
    b->setToolTip(suggerimento);
    return b;
}

// The common end of the database errors caught in this form. It only reports; the caller decides
// whether to stop or go on.
void mostraErrore(const db::Errore &e)
{
    Messaggio(Icona::Critico, QStringLiteral("Modulo Iscrizioni"),
              TestoErrore(e.numero(), e.descrizione()));
}

} // namespace

frmModuloIscrizioni::frmModuloIscrizioni(QWidget *genitore) : frmModuloIscrizioni(genitore, false) {}

// The widgets must exist before anything is loaded, and the groups and teams must be listed before
// the first crew, because loading a crew looks its group and team up in those lists.
frmModuloIscrizioni::frmModuloIscrizioni(QWidget *genitore, bool rapido) : QDialog(genitore), rapido_(rapido)
{
    setObjectName(rapido ? QStringLiteral("frmModuloIscrizioniRapido") : QStringLiteral("frmModuloIscrizioni"));
    setWindowTitle(rapido ? QStringLiteral("Modulo Iscrizioni Rapido") : QStringLiteral("Modulo Iscrizioni"));
    costruisci();

    CursoreAttesa attesa;
    try {
        CaricaGruppiSquadre();
        CaricaListaEquipaggi();
        // The key is still empty here, so showing the first crew saves nothing. An event without
        // crews opens directly in insertion.
        if (lstEq->topLevelItemCount() > 0) MostraRiga(lstEq->topLevelItem(0));
        else Nuovo();
        ragAuto_ = LeggiRagAuto(IDManCorrente);
    } catch (const db::Errore &e) {
        mostraErrore(e);
    }
    // The group then follows the vehicle year.
    cboGruppo->setEnabled(!ragAuto_);
}

void frmModuloIscrizioni::costruisci()
{
    // Made before the fields because the loop below registers the date and year checks with it.
    // Its lascia() must return true before a crew is saved.
    uscita_ = new LasciaRecord(this);
    lstEq = new QTreeWidget(this);
    lstEq->setObjectName(QStringLiteral("lstEq"));
    lstEq->setRootIsDecorated(false);
    lstEq->setAllColumnsShowFocus(true);
    lstEq->setHeaderLabels({QStringLiteral("IDEqu"), QStringLiteral("Num."), QStringLiteral("Conducente")});
    lstEq->headerItem()->setTextAlignment(ColNum, Qt::AlignCenter);
    // Hidden but needed: rigaDi() finds rows by this key and MostraRiga() reads from it which crew
    // to load.
    lstEq->setColumnHidden(ColIDEqu, true);
    lstEq->header()->setSectionsClickable(true);
    lstEq->setMinimumWidth(260);
    ColonneAlContenuto(lstEq);

    txtNum = new QLineEdit(this);
    txtNum->setObjectName(QStringLiteral("txtNum"));
    LimitaLunghezza(txtNum, 3);
    txtNum->setAlignment(Qt::AlignCenter);
    QFont grande = txtNum->font();
    grande.setBold(true);
    grande.setPointSize(grande.pointSize() * 2);
    txtNum->setFont(grande);
    ApplicaSoloNumeri(txtNum);
    // Holds the key of the stored crew on show. Its being empty is what tells MostraRiga(),
    // Nuovo() and reject() that there is nothing to write back.
    txtIDEqu = new QLineEdit(this);
    txtIDEqu->setObjectName(QStringLiteral("txtIDEqu"));
    txtIDEqu->hide();

    auto *lblNum = new QLabel(QStringLiteral("NUMERO"), this);
    lblNum->setObjectName(QStringLiteral("lblNum"));
    lblNum->setAlignment(Qt::AlignCenter);

    // The record panel and the insert panel share one place; one of them is shown.
    pannelloRecord = new QWidget(this);
    auto *cmdPrimo = pulsante(pannelloRecord, "cmdPrimo", QString(), QStringLiteral("Primo Equipaggio"));
    auto *cmdPrecedente = pulsante(pannelloRecord, "cmdPrecedente", QString(), QStringLiteral("Equipaggio Precedente"));
    auto *cmdSuccessivo = pulsante(pannelloRecord, "cmdSuccessivo", QString(), QStringLiteral("Equipaggio Successivo"));
    auto *cmdUltimo = pulsante(pannelloRecord, "cmdUltimo", QString(), QStringLiteral("Ultimo Equipaggio"));
    cmdPrimo->setIcon(style()->standardIcon(QStyle::SP_MediaSkipBackward));
    cmdPrecedente->setIcon(style()->standardIcon(QStyle::SP_MediaSeekBackward));
    cmdSuccessivo->setIcon(style()->standardIcon(QStyle::SP_MediaSeekForward));
    cmdUltimo->setIcon(style()->standardIcon(QStyle::SP_MediaSkipForward));
    auto *cmdNuovo = pulsante(pannelloRecord, "cmdNuovo", QStringLiteral("Nuovo"), QStringLiteral("Nuovo Equipaggio"));
    auto *cmdElimina = pulsante(pannelloRecord, "cmdElimina", QStringLiteral("Elimina"), QStringLiteral("Elimina Equipaggio"));
    auto *record = new QGridLayout(pannelloRecord);
    record->setContentsMargins(0, 0, 0, 0);
    record->addWidget(cmdPrimo, 0, 0);
    record->addWidget(cmdPrecedente, 0, 1);
    record->addWidget(cmdSuccessivo, 0, 2);
    record->addWidget(cmdUltimo, 0, 3);
    record->addWidget(cmdNuovo, 1, 0, 1, 2);
    record->addWidget(cmdElimina, 1, 2, 1, 2);

    pannelloInserimento = new QWidget(this);
    cmdSalva = pulsante(pannelloInserimento, "cmdSalva", QStringLiteral("Salva"), QStringLiteral("Salva"));
    auto *cmdAnnulla = pulsante(pannelloInserimento, "cmdAnnulla", QStringLiteral("Annulla"), QStringLiteral("Annulla"));
    auto *inserisci = new QHBoxLayout(pannelloInserimento);
    inserisci->setContentsMargins(0, 0, 0, 0);
    for (QPushButton *b : {cmdSalva, cmdAnnulla}) {
        b->setMinimumHeight(60);
        inserisci->addWidget(b);
    }
    // The form starts with the record buttons; Nuovo() switches to this panel.
    pannelloInserimento->hide();

    auto *cmdRic = pulsante(this, "cmdRic", QStringLiteral("Ricerca in Archivio"), QStringLiteral("Ricerca in Archivio"));
    auto *cmdEsci = pulsante(this, "cmdEsci", QStringLiteral("Esci"), QStringLiteral("Esci"));

    // Listed in the order of the enum Cornice, since the loop below pairs them by index.
    const struct {
        const char *nome;
        const char *titolo;
    } nomiCornici[NumeroCornici] = {{"frmCon", "Conducente"}, {"frmPat", "Patente"},
                                    {"frmvei", "Veicolo"},     {"frmPol", "Assicurazione"},
                                    {"frmNav", "Navigatore"},  {"frmEsc", "Esclusione"},
                                    {"frmNote", "Note"}};
    QGroupBox *cornici[NumeroCornici];
    QFormLayout *moduli[NumeroCornici];
    for (int i = 0; i < NumeroCornici; ++i) {
        cornici[i] = new QGroupBox(QString::fromUtf8(nomiCornici[i].titolo), this);
        cornici[i]->setObjectName(QLatin1String(nomiCornici[i].nome));
        moduli[i] = new QFormLayout(cornici[i]);
        // The rows close together, so that the whole form fits a 720-pixel laptop screen.
        moduli[i]->setVerticalSpacing(2);
    }

    // Collects the controls in tab order. The group and team lists are made later, so they are
    // inserted at positions 1 and 2 once they exist.
    QList<QWidget *> ordine{txtNum};
    for (const RigaModulo &r : Campi) {
        // A field left out here has no widget, so campo() returns null for it and the loops over
        // Campi pass it by. That is how the quick form leaves the stored values of those columns
        // alone.
        if (rapido_ && !nelModuloRapido(r)) continue;
        QWidget *controllo = nullptr;
        if (r.campo.tipo == TipoCampo::Sesso) {
            auto *c = new QComboBox(this);
            c->addItems({QStringLiteral("M"), QStringLiteral("F")});
            controllo = c;
        } else {
            auto *t = new QLineEdit(this);
            LimitaLunghezza(t, r.massimo);
            if (r.campo.tipo == TipoCampo::Data) {
                ApplicaMaschera(t, QStringLiteral("99/99/9999;_"));
                uscita_->controlla(t, [this, t] { return ControllaData(t); });
            }
            if (r.opzioni & Cifre) ApplicaSoloNumeri(t);
            // Suggestions are tied to the field's own column of the crews table.
            if (r.opzioni & AutoCompleta)
                InstallaAutoCompleta(t, Tabella, QLatin1String(r.campo.colonna));
            controllo = t;
        }
        // Without this name campo() could not find the box. The search covers all descendants, so
        // it still works after the layout has moved the box into its frame.
        controllo->setObjectName(QLatin1String(r.campo.controllo));
        if (r.etichetta) {
            auto *l = new QLabel(QString::fromUtf8(r.testo), this);
            l->setObjectName(QLatin1String(r.etichetta));
            moduli[r.cornice]->addRow(l, controllo);
        } else {
            moduli[r.cornice]->addRow(controllo);
        }
        ordine << controllo;
    }
    // Used without a null test, here and in ControllaAnno(), so the year must be a field of both
    // variants.
    txtAnn = findChild<QLineEdit *>(QStringLiteral("txtAnn"));
    txtAnn->setAlignment(Qt::AlignRight);
    uscita_->controlla(txtAnn, [this] { return ControllaAnno(); });

    chkEsc = new QCheckBox(QStringLiteral("Escluso : "), this);
    chkEsc->setObjectName(QStringLiteral("chkEsc"));
    chkEsc->setLayoutDirection(Qt::RightToLeft);
    moduli[Esc]->insertRow(0, chkEsc);
    // The licence goes inside the driver's frame and the insurance inside the vehicle's, which is
    // why neither has a place of its own in the grid further down.
    moduli[Con]->addRow(cornici[Pat]);
    moduli[Vei]->addRow(cornici[Pol]);
    // In the quick form these four frames hold no fields. The exclusion box is still created, so
    // loading and clearing can use it without a test.
    for (Cornice c : {Pat, Pol, Esc, Note}) cornici[c]->setVisible(!rapido_);

    // The focus colours are for the boxes; the group and team lists keep their light yellow.
    ApplicaColoriFocus(this);
    InizioVisibile(this);
    cboGruppo = new QComboBox(this);
    cboGruppo->setObjectName(QStringLiteral("cboGruppo"));
    cboSquadra = new QComboBox(this);
    cboSquadra->setObjectName(QStringLiteral("cboSquadra"));
    for (QComboBox *c : {cboGruppo, cboSquadra}) {
        // A club names its teams at any length: the list gives way instead of the window.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(12);
        // The list may be too narrow for a long name; the tooltip gives it in full.
        connect(c, &QComboBox::currentTextChanged, c, &QWidget::setToolTip);
        QPalette p = c->palette();
        p.setColor(QPalette::Base, QColor(255, 255, 192));
        p.setColor(QPalette::Button, QColor(255, 255, 192));
        c->setPalette(p);
    }
    auto *lblRag = new QLabel(QStringLiteral("Raggruppamento : "), this);
    lblRag->setObjectName(QStringLiteral("lblRag"));
    auto *lblSqu = new QLabel(QStringLiteral("Squadra : "), this);
    lblSqu->setObjectName(QStringLiteral("lblSqu"));

    ordine.insert(1, cboGruppo);
    ordine.insert(2, cboSquadra);
    ordine << lstEq << chkEsc << cmdPrimo << cmdPrecedente << cmdSuccessivo << cmdUltimo << cmdNuovo
           << cmdElimina << cmdSalva << cmdAnnulla << cmdRic << cmdEsci;
    // Each pair starts with the control that ended the previous one, which links them into a
    // single chain.
    for (qsizetype i = 1; i < ordine.size(); ++i) setTabOrder(ordine[i - 1], ordine[i]);

    auto *testata = new QGridLayout;
    testata->addWidget(lblNum, 0, 0);
    testata->addWidget(txtNum, 1, 0);
    testata->addWidget(pannelloRecord, 0, 1, 2, 1);
    // Same cells as the record panel. impostaInserimento() keeps exactly one of the two visible,
    // so they do not overlap.
    testata->addWidget(pannelloInserimento, 0, 1, 2, 1);
    testata->addWidget(cmdRic, 0, 2);
    testata->addWidget(cmdEsci, 1, 2);
    auto *scelte = new QHBoxLayout;
    scelte->addWidget(lblRag);
    scelte->addWidget(cboGruppo, 1);
    scelte->addWidget(lblSqu);
    scelte->addWidget(cboSquadra, 1);
    auto *corpo = new QGridLayout;
    // The exclusion stands under the co-driver, beside the long driver's frame, and the notes
    // take the whole width below: so the window fits a laptop's screen.
    corpo->addWidget(cornici[Con], 0, 0, 3, 1);
    corpo->addWidget(cornici[Vei], 0, 1);
    corpo->addWidget(cornici[Nav], 1, 1);
    corpo->addWidget(cornici[Esc], 2, 1);
    corpo->addWidget(cornici[Note], 3, 0, 1, 2);
    auto *destra = new QVBoxLayout;
    destra->addLayout(testata);
    destra->addLayout(scelte);
    destra->addLayout(corpo, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(lstEq);
    layout->addLayout(destra, 1);

    InvioComeTab(this);
    InstallaGuida(this);

    // Reacts only to the user's choice. Changes made by the code itself run with sincronizzando_
    // set, and without that test they would start another save and load.
    connect(lstEq, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *riga) {
        if (!sincronizzando_ && riga) MostraRiga(riga);
    });
    connect(lstEq->header(), &QHeaderView::sectionClicked, this, [this](int c) { Ordina(c); });
    // With true the sign picks an end of the list, 0 for the first row and -1 for the last; with
    // false the number is a step from the current row.
    connect(cmdPrimo, &QPushButton::clicked, this, [this] { Sposta(0, true); });
    connect(cmdPrecedente, &QPushButton::clicked, this, [this] { Sposta(-1, false); });
    connect(cmdSuccessivo, &QPushButton::clicked, this, [this] { Sposta(1, false); });
    connect(cmdUltimo, &QPushButton::clicked, this, [this] { Sposta(-1, true); });
    connect(cmdNuovo, &QPushButton::clicked, this, [this] { Nuovo(); });
    connect(cmdElimina, &QPushButton::clicked, this, [this] { Elimina(); });
    connect(cmdSalva, &QPushButton::clicked, this, [this] { SalvaNuovoEquipaggio(); });
    connect(cmdAnnulla, &QPushButton::clicked, this, [this] { Annulla(); });
    connect(cmdRic, &QPushButton::clicked, this, [this] { RicercaInArchivio(); });
    connect(cmdEsci, &QPushButton::clicked, this, [this] { reject(); });
}

// Returns null for a field that this variant does not build, so callers looping over Campi must
// test the result.
QWidget *frmModuloIscrizioni::campo(const char *nome) const
{
    return findChild<QWidget *>(QLatin1String(nome));
}

// Does not test for a missing box: use it only for line edits that both variants have, such as
// txtCog and txtNom.
QString frmModuloIscrizioni::testo(const char *nome) const
{
    return findChild<QLineEdit *>(QLatin1String(nome))->text();
}

// Both lists begin with "Nessuno" carrying id 0, so index 0 means no choice. CaricaEquipaggio()
// and PulisciCampi() rely on that position.
void frmModuloIscrizioni::CaricaGruppiSquadre()
{
    for (auto [combo, leggi] : {std::pair{cboGruppo, &GruppiManifestazione},
                                std::pair{cboSquadra, &SquadreManifestazione}}) {
        combo->clear();
        combo->addItem(QStringLiteral("Nessuno"), 0);
        for (const VoceManifestazione &v : leggi(IDManCorrente)) combo->addItem(v.nome, v.id);
        combo->setCurrentIndex(0);
    }
}

// Rebuilds every row, so pointers to the old items are no longer valid afterwards and no row is
// current. Callers pick the row to show and handle a database error.
void frmModuloIscrizioni::CaricaListaEquipaggi()
{
    // In SQL, joining text with NULL gives NULL, so without ifnull a missing first name would
    // blank the surname too. IDEqu settles the order between crews with equal numbers.
    QSqlQuery q = db::esegui(QStringLiteral("SELECT IDEqu, Num, ifnull(Cog,'') || ' ' || ifnull(Nom,'') "
                                            "FROM Equipaggi WHERE IDMan_FK=? ORDER BY Num, IDEqu"),
                             {IDManCorrente});
    // Set only after the query has run, so a query that throws leaves neither an emptied list nor
    // a flag stuck on.
    sincronizzando_ = true;
    lstEq->clear();
    QList<QTreeWidgetItem *> righe;
    while (q.next()) {
        auto *r = new RigaEquipaggio(QStringList{q.value(0).toString(), q.value(1).toString(),
                                                 q.value(2).toString()});
        r->setTextAlignment(ColNum, Qt::AlignCenter);
        righe << r;
    }
    // The tree takes ownership of the items. They must be in it before sorting, because their
    // comparison asks the tree for the sort column.
    lstEq->addTopLevelItems(righe);
    // A list sorted by a column stays so when it is filled again.
    if (colonnaOrdine_ >= 0) lstEq->sortItems(colonnaOrdine_, Qt::AscendingOrder);
    lstEq->setCurrentItem(nullptr);
    sincronizzando_ = false;
}

// Fills the form without saving what was there; MostraRiga() does that first. If the crew no
// longer exists, the form is emptied, key included.
void frmModuloIscrizioni::CaricaEquipaggio(qint32 idEqu)
{
    QSqlQuery q = db::esegui(QStringLiteral("SELECT * FROM Equipaggi WHERE IDEqu=?"), {idEqu});
    if (!q.next()) {
        PulisciCampi();
        return;
    }
    txtIDEqu->setText(q.value(QStringLiteral("IDEqu")).toString());
    txtNum->setText(q.value(QStringLiteral("Num")).toString());
    // A group or team that is not in the list (another event's, or gone) shows "Nessuno", so
    // the previous crew's choice is never written to this one.
    for (auto [combo, colonna] : {std::pair{cboGruppo, "IDGru_FK"}, std::pair{cboSquadra, "IDSqu_FK"}}) {
        // A NULL key reads as 0 and so finds "Nessuno" by itself; an id that is not listed gives
        // -1 and is turned into index 0.
        const int i = combo->findData(q.value(QLatin1String(colonna)).toInt());
        combo->setCurrentIndex(i < 0 ? 0 : i);
    }
    for (const RigaModulo &r : Campi)
        if (QWidget *c = campo(r.campo.controllo))
            MostraCampo(c, r.campo.tipo, q.value(QLatin1String(r.campo.colonna)));
    chkEsc->setChecked(q.value(QStringLiteral("Esc")).toInt() != 0);
}

// Emptying the key matters as much as emptying the boxes: from here on the form shows no stored
// crew, and the next MostraRiga() writes nothing.
void frmModuloIscrizioni::PulisciCampi()
{
    txtIDEqu->clear();
    txtNum->clear();
    for (const RigaModulo &r : Campi)
        if (QWidget *c = campo(r.campo.controllo)) PulisciCampo(c, r.campo.tipo);
    cboGruppo->setCurrentIndex(0);
    cboSquadra->setCurrentIndex(0);
    chkEsc->setChecked(false);
}

// Builds the column values for an insert (nuovo true) or an update (false). Group, team and number
// are always included; other columns appear only if this variant has them and their value is to be
// written.
QVariantMap frmModuloIscrizioni::valoriEquipaggio(bool nuovo) const
{
    // No group chosen (automatic group with no range for the year) is group 0.
    QVariantMap v{{QStringLiteral("IDMan_FK"), IDManCorrente},
                  {QStringLiteral("IDGru_FK"), cboGruppo->currentIndex() < 0 ? 0 : cboGruppo->currentData().toInt()},
                  {QStringLiteral("IDSqu_FK"), cboSquadra->currentIndex() < 0 ? 0 : cboSquadra->currentData().toInt()},
                  {QStringLiteral("Num"), txtNum->text().toInt()}};
    // The quick form does not show the exclusion, so the column is left out and the stored value
    // is not overwritten.
    if (!rapido_) v.insert(QStringLiteral("Esc"), chkEsc->isChecked() ? 1 : 0);
    for (const RigaModulo &r : Campi) {
        const QWidget *c = campo(r.campo.controllo);
        if (!c) continue;
        const QVariant valore = nuovo ? ValoreNuovo(c, r.campo.tipo) : ValoreModificato(c, r.campo.tipo);
        // An invalid value means that the column is omitted from the map, which is different from
        // writing an empty one.
        if (valore.isValid()) v.insert(QLatin1String(r.campo.colonna), valore);
    }
    return v;
}

// Pass the key of the crew being saved, so that its own number does not count as taken: crew 12
// keeping number 5 passes, while another crew asking for 5 is refused. A new crew passes 0.
// Database errors reach the caller, so call it inside a try block.
bool frmModuloIscrizioni::ControllaNumero(qint32 idEquEscluso)
{
    if (txtNum->text().isEmpty()) {
        Messaggio(Icona::Esclamazione, TitoloSalva, QStringLiteral("Inserire il Numero dell'Equipaggio"));
        return false;
    }
    if (NumeroAssegnato(IDManCorrente, txtNum->text().toLongLong(), idEquEscluso)) {
        Messaggio(Icona::Esclamazione, TitoloSalva, QStringLiteral("Numero Già Assegnato"));
        return false;
    }
    return true;
}

// Writes the crew on show whether or not anything was changed. It needs a filled key, which its
// callers check beforehand. On false the form still holds what was typed.
bool frmModuloIscrizioni::SalvaModifiche()
{
    const qint32 idEqu = txtIDEqu->text().toInt();
    try {
        if (!ControllaNumero(idEqu)) return false;
        // Created after the number check, so it is not yet in force while that check may have a
        // message box open.
        CursoreAttesa attesa;
        AggiornaEquipaggio(idEqu, valoriEquipaggio(false));
    } catch (const db::Errore &e) {
        mostraErrore(e);
        return false;
    }
    // The row is corrected in place instead of reloading the list. MostraRiga() holds a pointer to
    // the row it will show next, and a reload would delete that item. The row also keeps its
    // position until the next sort or reload.
    if (QTreeWidgetItem *riga = rigaDi(txtIDEqu->text())) {
        riga->setText(ColNum, txtNum->text());
        riga->setText(ColConducente, testo("txtCog") + QLatin1Char(' ') + testo("txtNom"));
    }
    return true;
}

// The field checks come first, and a refusal there stops before anything is written. Call it only
// with a stored crew on show.
bool frmModuloIscrizioni::LasciaEquipaggio()
{
    return uscita_->lascia() && SalvaModifiche();
}

void frmModuloIscrizioni::SalvaNuovoEquipaggio()
{
    if (!uscita_->lascia()) return;
    qint32 idEqu = 0;
    try {
        // The crew has no key yet, so no stored crew is left out of the search for duplicates.
        if (!ControllaNumero(0)) return;
        CursoreAttesa attesa;
        idEqu = InserisciEquipaggio(IDManCorrente, valoriEquipaggio(true));
        CaricaListaEquipaggi();
    } catch (const db::Errore &e) {
        mostraErrore(e);
        return;
    }
    impostaInserimento(false);
    // The key is still empty from Nuovo(), so nothing is written back here. The crew is read again
    // from the database and its key fills in, which turns the form to normal editing.
    if (QTreeWidgetItem *riga = rigaDi(QString::number(idEqu))) MostraRiga(riga);
    txtNum->setFocus();
}

// The crew on show is saved first, and a refusal keeps it there. The list's current row is left as
// it is, because Annulla() returns to it.
void frmModuloIscrizioni::Nuovo()
{
    if (!txtIDEqu->text().isEmpty() && !LasciaEquipaggio()) return;
    impostaInserimento(true);
    txtNum->setFocus();
    PulisciCampi();
}

void frmModuloIscrizioni::Annulla()
{
    // With no crews there is nothing to go back to, so the form closes. Insertion must be ended
    // before reject(), which otherwise refuses to close.
    if (lstEq->topLevelItemCount() == 0) {
        impostaInserimento(false);
        reject();
        return;
    }
    impostaInserimento(false);
    // The key is empty during insertion, so this reloads the earlier crew and drops what was
    // typed.
    if (QTreeWidgetItem *riga = lstEq->currentItem()) MostraRiga(riga);
    txtNum->setFocus();
}

void frmModuloIscrizioni::Elimina()
{
    if (txtIDEqu->text().isEmpty()) return;
    if (!ConfermaEliminazioneEquipaggio()) return;
    // Position of the crew counted from 1, taken before the reload replaces the rows. A row that
    // is not found gives 0.
    const int p = lstEq->indexOfTopLevelItem(rigaDi(txtIDEqu->text())) + 1;
    try {
        EliminaEquipaggio(txtIDEqu->text().toInt());
        CaricaListaEquipaggi();
    } catch (const db::Errore &e) {
        mostraErrore(e);
        return;
    }
    // Needed before MostraRiga(), which would otherwise try to write the deleted crew back.
    PulisciCampi();
    // Counted after the deletion. Deleting the third of five gives p = 3 and n = 4, so the new
    // third row is shown, the crew that followed. Deleting the fifth gives p - 1 = n = 4, so the
    // fourth is shown.
    const int n = lstEq->topLevelItemCount();
    if (n == 0) return;
    // The crew that followed the deleted one, or the new last one.
    const int riga = p <= 1 ? 1 : (p - 1 == n ? p - 1 : p);
    MostraRiga(lstEq->topLevelItem(riga - 1));
}

void frmModuloIscrizioni::Sposta(int passo, bool assoluto)
{
    const int n = lstEq->topLevelItemCount();
    if (n == 0) return;
    int destinazione;
    if (assoluto) {
        destinazione = passo < 0 ? n - 1 : 0;
    } else {
        QTreeWidgetItem *attuale = lstEq->currentItem();
        if (!attuale) return;
        destinazione = lstEq->indexOfTopLevelItem(attuale) + passo;
        // A step past either end does nothing; the movement does not wrap around.
        if (destinazione < 0 || destinazione >= n) return;
    }
    MostraRiga(lstEq->topLevelItem(destinazione));
}

void frmModuloIscrizioni::Ordina(int colonna)
{
    // Remembered so that CaricaListaEquipaggi() can restore the same order after a crew is added
    // or deleted.
    colonnaOrdine_ = colonna;
    sincronizzando_ = true;
    lstEq->sortItems(colonna, Qt::AscendingOrder);
    sincronizzando_ = false;
    // The crew on show is written back and shown again in its new place.
    if (QTreeWidgetItem *riga = rigaDi(txtIDEqu->text())) MostraRiga(riga);
}

// The single way to change the crew on show: save the old one, load the new one, mark its row. The
// row must not be null and must survive the save. False means that the new crew was not loaded.
bool frmModuloIscrizioni::MostraRiga(QTreeWidgetItem *riga)
{
    if (!txtIDEqu->text().isEmpty() && !LasciaEquipaggio()) {
        selezionaRiga(rigaDi(txtIDEqu->text()));
        // A click on another row selects that row once this returns, after the refusal: the list
        // would mark a crew the form does not show. The crew on show is marked again after it.
        QTimer::singleShot(0, this, [this] { selezionaRiga(rigaDi(txtIDEqu->text())); });
        return false;
    }
    try {
        // A failing query is thrown before any box is touched, so the form still holds the
        // previous crew.
        CaricaEquipaggio(riga->text(ColIDEqu).toInt());
    } catch (const db::Errore &e) {
        mostraErrore(e);
        return false;
    }
    selezionaRiga(riga);
    return true;
}

// Returns null for an empty key or one not in the list; callers that use the row test for it.
QTreeWidgetItem *frmModuloIscrizioni::rigaDi(const QString &idEqu) const
{
    if (idEqu.isEmpty()) return nullptr;
    const auto trovate = lstEq->findItems(idEqu, Qt::MatchExactly, ColIDEqu);
    return trovate.isEmpty() ? nullptr : trovate.first();
}

// Only moves the mark. The flag stops the list's signal from calling MostraRiga() again, which
// would save and load a second time. A null row removes the mark.
void frmModuloIscrizioni::selezionaRiga(QTreeWidgetItem *riga)
{
    sincronizzando_ = true;
    lstEq->setCurrentItem(riga);
    if (riga) lstEq->scrollToItem(riga);
    sincronizzando_ = false;
}

void frmModuloIscrizioni::impostaInserimento(bool inserimento)
{
    pannelloRecord->setVisible(!inserimento);
    pannelloInserimento->setVisible(inserimento);
    // With the list locked, the user cannot jump to another crew and lose the one being typed.
    lstEq->setEnabled(!inserimento);
}

// Asks whether the button would be visible if the form were. A plain isVisible() is false until
// the form is on screen, although insertion can already begin in the constructor.
bool frmModuloIscrizioni::inserimento() const { return cmdSalva->isVisibleTo(this); }

// Esci calls this directly, and QDialog sends the close box here too, so both meet the same
// conditions: no insertion open, and the crew on show saved. Otherwise the form stays open.
void frmModuloIscrizioni::reject()
{
    if (inserimento()) {
        Messaggio(Icona::Esclamazione, QStringLiteral("Impossibile Uscire Adesso"),
                  QStringLiteral("Salvare o Annullare l'Inserimento dell'Equipaggio"));
        return;
    }
    if (!txtIDEqu->text().isEmpty() && !LasciaEquipaggio()) return;
    QDialog::reject();
}

void frmModuloIscrizioni::keyPressEvent(QKeyEvent *evento)
{
    // Esc does not close the form: only Esci and the close box do, through the close check.
    if (evento->key() == Qt::Key_Escape) return;
    // Other keys keep their usual handling. Escape stops above because QDialog would turn it into
    // reject().
    QDialog::keyPressEvent(evento);
}

// A date left blank passes; only one that has been typed is checked.
bool frmModuloIscrizioni::ControllaData(QWidget *casella)
{
    if (!DataDigitata(casella) || DataValida(TestoData(casella))) return true;
    Messaggio(Icona::Esclamazione, QStringLiteral("Data NON Valida"),
              QStringLiteral("Data NON Valida. Controllare."));
    return false;
}

// Besides checking the year, this sets the group when groups are automatic, so it changes the form
// even when it returns false.
bool frmModuloIscrizioni::ControllaAnno()
{
    const QString anno = txtAnn->text().trimmed();
    const bool valido = anno.isEmpty() || AnnoVeicoloValido(anno.toInt());
    if (!valido)
        Messaggio(Icona::Esclamazione, QStringLiteral("Anno NON Valido"),
                  QStringLiteral("Anno NON Valido. Controllare."));
    // Whether or not the year passed, the group follows it; no range for it leaves no group.
    if (!ragAuto_) return valido;
    // Cleared first, so an empty year, a year without a range or a failed query cannot leave the
    // group of the previous year. valoriEquipaggio() writes this state as 0.
    cboGruppo->setCurrentIndex(-1);
    if (anno.isEmpty()) return valido;
    try {
        if (const qint32 id = GruppoPerAnno(IDManCorrente, anno.toInt()))
            cboGruppo->setCurrentIndex(cboGruppo->findData(id));
    } catch (const db::Errore &e) {
        mostraErrore(e);
    }
    return valido;
}

// Copies an archived crew's details into the boxes without saving; they are stored when the crew
// is saved in the usual way. Key, number, group, team and exclusion are not touched, so a stored
// crew on show keeps its identity.
void frmModuloIscrizioni::RicercaInArchivio()
{
    const qint32 id = EquipaggioDallArchivio(this);
    if (id == 0) return;
    try {
        QSqlQuery q = db::esegui(QStringLiteral("SELECT * FROM Equipaggi WHERE IDEqu=?"), {id});
        if (!q.next()) return;
        // Only fields marked copiato and present in this variant are taken over.
        for (const RigaModulo &r : Campi)
            if (QWidget *c = campo(r.campo.controllo); c && r.campo.copiato)
                CopiaCampo(c, r.campo, q.value(QLatin1String(r.campo.colonna)));
    } catch (const db::Errore &e) {
        mostraErrore(e);
    }
}
