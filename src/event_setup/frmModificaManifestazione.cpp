#include "event_setup/frmModificaManifestazione.h"

#include "event_setup/campi.h"
#include "event_setup/scelte_impostazioni.h"
#include "event_setup/frmModificaGruppo.h"
#include "event_setup/frmModificaProva.h"
#include "event_setup/frmModificaSquadra.h"
#include "event_setup/gruppi_manifestazione.h"
#include "event_setup/impostazioni_manifestazione.h"
#include "event_setup/numeri_testo.h"
#include "event_setup/prove_manifestazione.h"
#include "event_setup/squadre.h"
#include "event_setup/widget_util.h"
#include "platform/messaggi.h"
#include "shell/aiuti.h"
#include "shell/database.h"
#include "shell/date.h"
#include "shell/db.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

void scegliSiNo(QComboBox *c, bool valore) { c->setCurrentText(VociNoSi()[valore ? 1 : 0]); }

QCheckBox *casella(QWidget *genitore, const char *nome, const char *testo)
{
    auto *c = Controllo<QCheckBox>(genitore, nome);
    c->setText(QString::fromUtf8(testo));
    return c;
}

// A control that comes and goes keeps its place, so the window keeps its size.
void tieniPosto(QWidget *w)
{
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    w->setSizePolicy(p);
}

QTreeWidget *elenco(QWidget *genitore, const char *nome, const QStringList &colonne)
{
    QTreeWidget *e = NuovoElenco(genitore, nome, colonne);
    e->setToolTip(QStringLiteral("Doppio Click per Modificare o Aggiungere"));
    e->viewport()->installEventFilter(genitore);
    return e;
}

// The five lines that frame the non-ASI column: top, under the heading, left, right, bottom.
// They lie behind the column's controls and follow them wherever the layout puts them.
class CorniceColonna final : public QWidget {
public:
    CorniceColonna(QWidget *genitore, QLabel *intestazione, QList<QWidget *> colonna)
        : QWidget(genitore), intestazione_(intestazione), colonna_(std::move(colonna))
    {
        setObjectName(QStringLiteral("CorniceNonASI"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        intestazione_->installEventFilter(this);
        for (QWidget *w : colonna_) w->installEventFilter(this);
        lower();
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Move || e->type() == QEvent::Resize) adatta();
        return false;
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        const int sotto = intestazione_->geometry().bottom() - y() + 2;
        p.drawLine(0, sotto, width() - 1, sotto);
    }

private:
    void adatta()
    {
        QRect r = intestazione_->geometry();
        for (const QWidget *w : colonna_) r |= w->geometry();
        setGeometry(r.adjusted(-4, -3, 4, 3));
        update();
    }

    QLabel *intestazione_;
    QList<QWidget *> colonna_;
};

} // namespace

frmModificaManifestazione::frmModificaManifestazione(QWidget *genitore) : QDialog(genitore)
{
    setObjectName(QStringLiteral("frmModificaManifestazione"));
    setWindowTitle(QStringLiteral("Modifica Manifestazione"));
    costruisci();
    CaricaManifestazione();
}

void frmModificaManifestazione::costruisci()
{
    txtNom = Campo(this, "txtNom");
    txtLoc = Campo(this, "txtLoc");
    txtClu = Campo(this, "txtClu");
    DatVer = Campo(this, "DatVer");
    DaDat = Campo(this, "DaDat");
    ADat = Campo(this, "ADat");
    for (QLineEdit *d : {DaDat, ADat, DatVer}) {
        MascheraData(d);
        ConvalidaMaschera(d, DataValida);
    }
    chkOpzASI_NONASI = casella(this, "chkOpzASI_NONASI",
                               "Precisioni e Penalità Diverse per Veicoli ASI e NON ASI");
    chkEscAuto = casella(this, "chkEscAuto",
                         "Esclusione Automatica degli Equipaggi Senza Alcuni Rilevamenti");
    chkRagAuto = casella(this, "chkRagAuto",
                         "Assegnazione Automatica dei Veicoli ai Raggruppamenti in Base all'Anno");
    cboPrePA = Scelta(this, "cboPrePA", VociPrecisione());
    cboPrePM = Scelta(this, "cboPrePM", VociPrecisione());
    cboPreCO = Scelta(this, "cboPreCO", VociPrecisione());
    cboPrePANoASI = Scelta(this, "cboPrePANoASI", VociPrecisione());
    cboPrePMNoASI = Scelta(this, "cboPrePMNoASI", VociPrecisione());
    cboPreCONoASI = Scelta(this, "cboPreCONoASI", VociPrecisione());
    lblPenUniPA = Controllo<QLabel>(this, "lblPenUniPA");
    lblPenUniPM = Controllo<QLabel>(this, "lblPenUniPM");
    lblPenUniCO = Controllo<QLabel>(this, "lblPenUniCO");
    lblPenUniPA->setText(QStringLiteral("Penalità per Ogni xxxxxx nelle P.A. : "));
    lblPenUniPM->setText(QStringLiteral("Penalità per Ogni xxxxxx nelle P.M.I. : "));
    lblPenUniCO->setText(QStringLiteral("Penalità per Ogni xxxxxx nei C.O. : "));
    Label1 = Controllo<QLabel>(this, "Label1");
    Label1->setText(QStringLiteral("Per Veicoli NON ASI"));
    QFont grassetto = Label1->font();
    grassetto.setBold(true);
    Label1->setFont(grassetto);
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
    cboPenProNonSvo = Scelta(this, "cboPenProNonSvo", VociNoSi());
    txtPenProNonSvo = Campo(this, "txtPenProNonSvo");
    cboFatNoASI = Scelta(this, "cboFatNoASI", VociNoSi());
    txtNumFatNoASI = Campo(this, "txtNumFatNoASI");
    for (QLineEdit *n : {txtPenUniPA, txtPenUniPM, txtMaxPen, txtPenProNonSvo, txtPenUniPANoASI,
                         txtPenUniPMNoASI, txtMaxPenNoASI})
        ApplicaSoloNumeri(n);
    ApplicaSoloNumeriVirgola(txtNumFatNoASI);
    frmTipoCO = Controllo<QGroupBox>(this, "frmTipoCO");
    frmTipoCO->setTitle(QStringLiteral("Tipologia dei Controlli Orari"));
    optCOCon = Controllo<QRadioButton>(frmTipoCO, "optCOCon");
    optCOCon->setText(QStringLiteral("Concatenati l'uno con l'altro"));
    optCOCon->setChecked(true);
    optCOPar = Controllo<QRadioButton>(frmTipoCO, "optCOPar");
    optCOPar->setText(QStringLiteral("Riferiti alla partenza"));
    auto *tipoCO = new QHBoxLayout(frmTipoCO);
    tipoCO->addWidget(optCOCon);
    tipoCO->addWidget(optCOPar);
    lstRag = elenco(this, "lstRag",
                    {QStringLiteral("ID"), QStringLiteral("Nome Raggr."), QStringLiteral("Fattore"),
                     QStringLiteral("Dall'Anno"), QStringLiteral("All'Anno")});
    lstSqu = elenco(this, "lstSqu", {QStringLiteral("ID"), QStringLiteral("Nome Squadra")});
    lstProve = elenco(this, "lstProve",
                      {QStringLiteral("IDPro"), QStringLiteral("Tipo"), QStringLiteral("Nome"),
                       QStringLiteral("Località"), QStringLiteral("Tem. Imp."),
                       QStringLiteral("Data"), QStringLiteral("Conc.")});
    cmdAnnulla = Pulsante(this, "cmdAnnulla", "Annulla");
    cmdSalva = Pulsante(this, "cmdSalva", "Salva Modifiche");
    for (QPushButton *p : {cmdAnnulla, cmdSalva}) p->setAutoDefault(false);
    corniceNonASI_ = new CorniceColonna(this, Label1,
                                        {cboPrePANoASI, cboPrePMNoASI, cboPreCONoASI, txtPenUniPANoASI,
                                         txtPenUniPMNoASI, txtPenUniCONoASI, txtMaxPenNoASI});
    for (QWidget *w : std::initializer_list<QWidget *>{
             Label1, cboPrePANoASI, cboPrePMNoASI, cboPreCONoASI, txtPenUniPANoASI, txtPenUniPMNoASI,
             txtPenUniCONoASI, txtMaxPen, txtMaxPenNoASI, txtPenProNonSvo, txtNumFatNoASI})
        tieniPosto(w);

    auto *g = new QGridLayout;
    int riga = 0;
    auto etichetta = [&](const char *testo) { return new QLabel(QString::fromUtf8(testo), this); };
    auto coppia = [&](const char *e1, QWidget *w1, const char *e2, QWidget *w2) {
        g->addWidget(etichetta(e1), riga, 0);
        g->addWidget(w1, riga, 1);
        g->addWidget(etichetta(e2), riga, 2);
        g->addWidget(w2, riga++, 3);
    };
    coppia("Nome : ", txtNom, "Località : ", txtLoc);
    coppia("Club Organizzatore : ", txtClu, "Data Verifiche : ", DatVer);
    coppia("Dalla Data : ", DaDat, "Alla Data : ", ADat);
    g->addWidget(chkOpzASI_NONASI, riga++, 0, 1, 4);
    g->addWidget(chkEscAuto, riga++, 0, 1, 4);
    g->addWidget(Label1, riga++, 3);
    auto fila = [&](QWidget *e, QWidget *principale, QWidget *valore, QWidget *nonASI) {
        g->addWidget(e, riga, 0);
        g->addWidget(principale, riga, 1);
        if (valore) g->addWidget(valore, riga, 2);
        if (nonASI) g->addWidget(nonASI, riga, 3);
        ++riga;
    };
    fila(etichetta("Precisione P.A. : "), cboPrePA, nullptr, cboPrePANoASI);
    fila(etichetta("Precisione P.M.I. : "), cboPrePM, nullptr, cboPrePMNoASI);
    fila(etichetta("Precisione C.O. : "), cboPreCO, nullptr, cboPreCONoASI);
    g->addWidget(frmTipoCO, riga++, 0, 1, 3);
    fila(lblPenUniPA, txtPenUniPA, nullptr, txtPenUniPANoASI);
    fila(lblPenUniPM, txtPenUniPM, nullptr, txtPenUniPMNoASI);
    fila(lblPenUniCO, txtPenUniCO, nullptr, txtPenUniCONoASI);
    fila(etichetta("Penalità Massime Ogni Singola Prova : "), cboMaxPen, txtMaxPen, txtMaxPenNoASI);
    fila(etichetta("Coefficiente delle Penalità Per Anno : "), cboFatAnn, nullptr, nullptr);
    fila(etichetta("Penalità fisse Per Prove NON Svolte : "), cboPenProNonSvo, txtPenProNonSvo,
         nullptr);
    fila(etichetta("Coefficiente Fisso per i Veicoli NON ASI : "), cboFatNoASI, txtNumFatNoASI,
         nullptr);
    g->addWidget(chkRagAuto, riga++, 0, 1, 4);

    // The lists stand beside the settings: stacked below them the window was taller than a
    // laptop's screen and its buttons lay off it.
    auto *elenchi = new QVBoxLayout;
    elenchi->addWidget(lstRag);
    elenchi->addWidget(lstSqu);
    elenchi->addWidget(lstProve);
    auto *impostazioni = new QVBoxLayout;
    impostazioni->addLayout(g);
    impostazioni->addStretch();
    auto *fianco = new QHBoxLayout;
    fianco->addLayout(impostazioni);
    fianco->addLayout(elenchi);
    auto *v = new QVBoxLayout(this);
    v->addLayout(fianco);
    v->addLayout(FilaPulsanti({cmdAnnulla}, cmdSalva));
    v->setSizeConstraint(QLayout::SetFixedSize);

    OrdineTab({txtNom,          txtLoc,           txtClu,           DatVer,
               DaDat,           ADat,             cboPrePA,         cboPrePANoASI,
               cboPrePM,        cboPrePMNoASI,    cboPreCO,         cboPreCONoASI,
               txtPenUniPA,     txtPenUniPANoASI, txtPenUniPM,      txtPenUniPMNoASI,
               txtPenUniCO,     txtPenUniCONoASI, cboMaxPen,        txtMaxPen,
               txtMaxPenNoASI,  cboFatAnn,        cboPenProNonSvo,  txtPenProNonSvo,
               cboFatNoASI,     txtNumFatNoASI,   lstRag,           lstProve,
               chkOpzASI_NONASI, cmdSalva,        cmdAnnulla,       lstSqu,
               chkEscAuto,      optCOPar,         optCOCon,         chkRagAuto});
    InvioComeTab(this);
    ApplicaColoriFocus(this);

    const struct {
        QComboBox *scelta;
        QLabel *etichetta;
        const char *coda;
    } precisioni[] = {{cboPrePA, lblPenUniPA, " nelle P.A. : "},
                      {cboPrePM, lblPenUniPM, " nelle P.M.I. : "},
                      {cboPreCO, lblPenUniCO, " nei C.O. : "}};
    for (const auto &p : precisioni)
        connect(p.scelta, &QComboBox::currentTextChanged, this, [p](const QString &voce) {
            // Nothing chosen keeps the caption it had ("xxxxxx" until a choice is made).
            if (voce.isEmpty()) return;
            p.etichetta->setText(QStringLiteral("Penalità per Ogni ") + voce + QString::fromUtf8(p.coda));
        });
    connect(cboMaxPen, &QComboBox::currentIndexChanged, this, [this] { sceltaMaxPen(); });
    connect(cboPenProNonSvo, &QComboBox::currentIndexChanged, this,
            [this] { SceltaConValore(cboPenProNonSvo, txtPenProNonSvo, "500"); });
    connect(cboFatNoASI, &QComboBox::currentIndexChanged, this,
            [this] { SceltaConValore(cboFatNoASI, txtNumFatNoASI, "3"); });
    connect(chkOpzASI_NONASI, &QCheckBox::toggled, this, &frmModificaManifestazione::opzioneNonASI);
    connect(chkRagAuto, &QCheckBox::clicked, this, &frmModificaManifestazione::ragAutoCliccato);
    connect(cmdSalva, &QPushButton::clicked, this, &frmModificaManifestazione::SalvaManifestazione);
    connect(cmdAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

void frmModificaManifestazione::CaricaManifestazione()
{
    for (QComboBox *c : {cboPrePA, cboPrePM, cboPreCO, cboPrePANoASI, cboPrePMNoASI, cboPreCONoASI,
                         cboFatAnn, cboMaxPen, cboPenProNonSvo, cboFatNoASI})
        c->setCurrentIndex(-1);
    opzioneNonASI(false);
    for (QLineEdit *t : {txtMaxPen, txtPenProNonSvo, txtNumFatNoASI}) t->hide();

    const ImpostazioniManifestazione d = LeggiImpostazioniManifestazione(IDManCorrente);
    txtNom->setText(d.nome);
    txtLoc->setText(d.localita);
    txtClu->setText(d.club);
    for (auto [box, data] : {std::pair{DaDat, d.daData}, {ADat, d.aData}, {DatVer, d.dataVerifiche}})
        if (!data.isEmpty()) box->setText(data);
    for (auto [scelta, voce] : {std::pair{cboPrePA, d.prePA}, {cboPrePM, d.prePM}, {cboPreCO, d.preCO}})
        scelta->setCurrentIndex(scelta->findText(voce));
    txtPenUniPA->setText(d.penUniPA);
    txtPenUniPM->setText(d.penUniPM);
    txtPenUniCO->setText(d.penUniCO);
    scegliSiNo(cboMaxPen, d.penMaxAtt);
    txtMaxPen->setText(d.penMax);
    scegliSiNo(cboPenProNonSvo, d.penProNonSvo);
    txtPenProNonSvo->setText(d.numPenProNonSvo);
    scegliSiNo(cboFatNoASI, d.fatNoASI);
    txtNumFatNoASI->setText(d.numFatNoASI);
    scegliSiNo(cboFatAnn, d.fatAnn);
    chkEscAuto->setChecked(d.autoEsc);
    chkRagAuto->setChecked(d.ragAuto);
    (d.coConcatenati ? optCOCon : optCOPar)->setChecked(true);
    if (d.asiENonAsi) {
        chkOpzASI_NONASI->setChecked(true);
        for (auto [scelta, voce] : {std::pair{cboPrePANoASI, d.prePANoASI},
                                    {cboPrePMNoASI, d.prePMNoASI}, {cboPreCONoASI, d.preCONoASI}})
            scelta->setCurrentIndex(scelta->findText(voce));
        txtPenUniPANoASI->setText(d.penUniPANoASI);
        txtPenUniPMNoASI->setText(d.penUniPMNoASI);
        txtPenUniCONoASI->setText(d.penUniCONoASI);
        txtMaxPenNoASI->setText(d.penMaxNoASI);
    }
}

void frmModificaManifestazione::CaricaElenchiManifestazione()
{
    for (QTreeWidget *e : {lstProve, lstRag, lstSqu}) e->clear();
    for (const GruppoElencato &g : ElencoGruppi(IDManCorrente))
        AggiungiRiga(lstRag, {QString::number(g.id), g.riga.nome, g.riga.fattore, g.riga.daAnno,
                              g.riga.aAnno});
    for (const SquadraElencata &s : ElencoSquadre(IDManCorrente))
        AggiungiRiga(lstSqu, {QString::number(s.id), s.nome});
    for (const ProvaElencata &p : ElencoProve(IDManCorrente))
        AggiungiRiga(lstProve, {QString::number(p.id), p.prova.tipo, p.prova.nome,
                                p.prova.localita, p.prova.tempo, p.prova.data,
                                p.prova.concatenata});
}

void frmModificaManifestazione::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    CaricaElenchiManifestazione();
}

bool frmModificaManifestazione::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonDblClick) {
        // Once the click has selected the row under the pointer (or none, on an empty list).
        const struct {
            QTreeWidget *elenco;
            void (frmModificaManifestazione::*apri)();
        } elenchi[] = {{lstRag, &frmModificaManifestazione::lstRag_DblClick},
                       {lstSqu, &frmModificaManifestazione::lstSqu_DblClick},
                       {lstProve, &frmModificaManifestazione::lstProve_DblClick}};
        for (const auto &l : elenchi)
            if (o == l.elenco->viewport()) QTimer::singleShot(0, this, l.apri);
    }
    return QDialog::eventFilter(o, e);
}

QString frmModificaManifestazione::chiaveScelta(const QTreeWidget *elenco)
{
    const int riga = RigaSelezionata(elenco);
    return riga < 0 ? QStringLiteral("0") : elenco->topLevelItem(riga)->text(0);
}

void frmModificaManifestazione::lstRag_DblClick()
{
    frmModificaGruppo editor([this] { return chkRagAuto->isChecked(); }, this);
    editor.impostaId(chiaveScelta(lstRag));
    editor.exec();
    CaricaElenchiManifestazione();
}

void frmModificaManifestazione::lstSqu_DblClick()
{
    frmModificaSquadra editor(this);
    editor.impostaId(chiaveScelta(lstSqu));
    editor.exec();
    CaricaElenchiManifestazione();
}

void frmModificaManifestazione::lstProve_DblClick()
{
    frmModificaProva editor([this] { return optCOPar->isChecked(); }, this);
    editor.impostaId(chiaveScelta(lstProve));
    editor.exec();
    CaricaElenchiManifestazione();
}

void frmModificaManifestazione::sceltaMaxPen()
{
    SceltaMaxPen(cboMaxPen, txtMaxPen, txtMaxPenNoASI, chkOpzASI_NONASI->isChecked());
}

// The column's contents stay as they are: unticking and ticking again shows them unchanged.
void frmModificaManifestazione::opzioneNonASI(bool attiva)
{
    MostraColonnaNonASI({corniceNonASI_, Label1, cboPrePANoASI, cboPrePMNoASI, cboPreCONoASI,
                         txtPenUniPANoASI, txtPenUniPMNoASI, txtPenUniCONoASI},
                        txtMaxPenNoASI, attiva, SceltoSi(cboMaxPen));
}

void frmModificaManifestazione::ragAutoCliccato(bool spuntato)
{
    if (!spuntato) return;
    QList<RigaGruppo> gruppi;
    for (const QStringList &r : RigheElenco(lstRag)) gruppi.append({r[1], r[2], r[3], r[4]});
    if (!RagAutoAttivabile(gruppi)) chkRagAuto->setChecked(false);
}

ImpostazioniManifestazione frmModificaManifestazione::impostazioni() const
{
    ImpostazioniManifestazione d;
    d.nome = txtNom->text();
    d.localita = txtLoc->text();
    d.club = txtClu->text();
    d.daData = DaDat->displayText();
    d.aData = ADat->displayText();
    d.dataVerifiche = DatVer->displayText();
    d.fatAnn = SceltoSi(cboFatAnn);
    d.autoEsc = chkEscAuto->isChecked();
    d.ragAuto = chkRagAuto->isChecked();
    d.prePA = cboPrePA->currentText();
    d.prePM = cboPrePM->currentText();
    d.preCO = cboPreCO->currentText();
    d.penUniPA = txtPenUniPA->text();
    d.penUniPM = txtPenUniPM->text();
    d.penUniCO = txtPenUniCO->text();
    d.penMaxAtt = SceltoSi(cboMaxPen);
    d.penMax = txtMaxPen->text();
    d.penProNonSvo = SceltoSi(cboPenProNonSvo);
    d.numPenProNonSvo = txtPenProNonSvo->text();
    d.fatNoASI = SceltoSi(cboFatNoASI);
    d.numFatNoASI = txtNumFatNoASI->text();
    d.coConcatenati = optCOCon->isChecked();
    d.asiENonAsi = chkOpzASI_NONASI->isChecked();
    d.prePANoASI = cboPrePANoASI->currentText();
    d.prePMNoASI = cboPrePMNoASI->currentText();
    d.preCONoASI = cboPreCONoASI->currentText();
    d.penUniPANoASI = txtPenUniPANoASI->text();
    d.penUniPMNoASI = txtPenUniPMNoASI->text();
    d.penUniCONoASI = txtPenUniCONoASI->text();
    d.penMaxNoASI = txtMaxPenNoASI->text();
    return d;
}

void frmModificaManifestazione::SalvaManifestazione()
{
    if (!CoefficienteAccettato(cboFatNoASI, txtNumFatNoASI)) return;
    try {
        SalvaImpostazioniManifestazione(IDManCorrente, impostazioni());
    } catch (const db::Errore &e) {
        Messaggio(Icona::Critico, windowTitle(), TestoErrore(e.numero(), e.descrizione()));
        return;
    }
    hide();
    MostraMessaggio(QStringLiteral("Manifestazione Modificata"));
    accept();
}
