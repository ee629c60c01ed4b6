/*
 * Lets the user choose a range of rows, the sheet column of each field and a workbook, then checks
 * the workbook and imports its crews. Importa collects the input, reads the sheet into foglio_ and
 * runs the checks; faults that allow going on are listed in a panel, where the user cancels or
 * continues to ImportaDati. Both the checks and the writing run inside eseguiFase, which shows
 * progress and turns exceptions into a message. While an import is under way the controls are
 * disabled and ChiusuraConsentita is false, so every path must end in ripristina, which undoes
 * both.
 */
#include "registration/frmImportazioneIscrizioniExcel.h"

#include "platform/cartelle_utente.h"
#include "platform/cursore.h"
#include "platform/messaggi.h"
#include "registration/campi_importazione.h"
#include "shell/aiuti.h"
#include "shell/controlli.h"
#include "shell/database.h"
#include "shell/db.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

namespace {

const QString Titolo = QStringLiteral("Importazione Iscrizioni da Excel");
const QString TitoloRifiuto = QStringLiteral("Impossibile Importare");
// The first sixteen boxes stand in the left column, the others in the right one.
constexpr int CaselleASinistra = 16;

QString dialogoApri(QWidget *genitore, const QString &titolo, const QString &cartella)
{
    return QFileDialog::getOpenFileName(genitore, titolo, cartella,
                                        QStringLiteral("Fogli di Calcolo (*.xlsx *.xls *.ods);;Tutti i File (*)"));
}

// Returned by reference so that ImpostaSceltaFile can replace the stored function, which then
// serves every window of this class.
frmImportazioneIscrizioniExcel::SceltaFile &sceltaFile()
{
    static frmImportazioneIscrizioniExcel::SceltaFile scelta = dialogoApri;
    return scelta;
}

// The reader decides by the content; an OpenDocument workbook (as LibreOffice saves one) is read
// as well as Excel's own.
bool nomeExcel(const QString &file)
{
    const QString nome = file.toLower();
    return nome.endsWith(QLatin1String("xlsx")) || nome.endsWith(QLatin1String("xls"))
           || nome.endsWith(QLatin1String(".ods"));
}

// A massimo of 0 sets no length limit, as for the row numbers; the column boxes pass 2, so they
// hold at most 99.
QLineEdit *casellaNumerica(QWidget *genitore, const QString &nome, int massimo)
{
    auto *c = new QLineEdit(genitore);
    c->setObjectName(nome);
    c->setAlignment(Qt::AlignRight);
    if (massimo > 0) LimitaLunghezza(c, massimo);
    ApplicaSoloNumeri(c);
    return c;
}

} // namespace

void frmImportazioneIscrizioniExcel::ImpostaSceltaFile(SceltaFile scelta)
{
    // An empty function puts the ordinary file dialog back.
    sceltaFile() = scelta ? std::move(scelta) : dialogoApri;
}

frmImportazioneIscrizioniExcel::frmImportazioneIscrizioniExcel(QWidget *genitore) : QDialog(genitore)
{
    setObjectName(QStringLiteral("frmImportazioneIscrizioniExcel"));
    setWindowTitle(Titolo);
    costruisci();
}

void frmImportazioneIscrizioniExcel::costruisci()
{
    auto *frmRighe = new QGroupBox(QStringLiteral("Inserire l'Intervallo dei Numeri di Riga da Importare"), this);
    frmRighe->setObjectName(QStringLiteral("frmRighe"));
    txtPrimaRiga = casellaNumerica(frmRighe, QStringLiteral("txtPrimaRiga"), 0);
    txtUltimaRiga = casellaNumerica(frmRighe, QStringLiteral("txtUltimaRiga"), 0);
    auto *righe = new QHBoxLayout(frmRighe);
    righe->addWidget(new QLabel(QStringLiteral("Numero della Prima Riga"), frmRighe));
    righe->addWidget(txtPrimaRiga);
    righe->addWidget(new QLabel(QStringLiteral("Numero dell'Ultima Riga"), frmRighe));
    righe->addWidget(txtUltimaRiga);

    auto *frmColonne = new QGroupBox(QStringLiteral("Abbinamento delle Colonne ai Dati da Importare"), this);
    frmColonne->setObjectName(QStringLiteral("frmColonne"));
    auto *colonne = new QGridLayout(frmColonne);
    // Each side takes two grid columns, labels in 0 and 2 and boxes in 1 and 3; row 0 holds the
    // headings.
    for (int lato = 0; lato < 2; ++lato) {
        colonne->addWidget(new QLabel(QStringLiteral("Nomi dei Campi da Importare"), frmColonne), 0, lato * 2);
        colonne->addWidget(new QLabel(QStringLiteral("Numero Colonna"), frmColonne), 0, lato * 2 + 1);
    }
    int i = 0;
    for (const CampoImportazione &c : CampiImportazione()) {
        // Rows start at 1, below the headings. The box with index 15 is the last on the left, in
        // row 16; index 16 goes to the right side, in row 1 + 16 - 16 = 1.
        const int lato = i < CaselleASinistra ? 0 : 1, riga = 1 + (lato ? i - CaselleASinistra : i);
        QLineEdit *casella = casellaNumerica(frmColonne, QLatin1String(c.casella), 2);
        colonne->addWidget(new QLabel(QString::fromUtf8(c.etichetta), frmColonne), riga, lato * 2);
        colonne->addWidget(casella, riga, lato * 2 + 1);
        // The boxes are kept in the order of CampiImportazione, because parametri pairs them with
        // the fields by position alone.
        caselleColonne << casella;
        ++i;
    }
    lblStatus = new QLabel(frmColonne);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    pBar = new QProgressBar(frmColonne);
    pBar->setObjectName(QStringLiteral("pBar"));
    pBar->setMinimum(0);
    // The first free row under the right column: with 28 fields its boxes would fill rows 1 to 12,
    // and sotto would be 1 + 28 - 16 = 13.
    const int sotto = 1 + int(CampiImportazione().size()) - CaselleASinistra;
    colonne->addWidget(lblStatus, sotto, 2, 1, 2);
    colonne->addWidget(pBar, sotto + 1, 2, 1, 2);
    lblStatus->hide();
    pBar->hide();

    // AbilitaControlli finds these two buttons by their object names, so a name changed here must
    // change there too.
    auto *cmdImporta = PulsanteSenzaInvio(this, "cmdImporta", "Importa");
    auto *cmdEsci = PulsanteSenzaInvio(this, "cmdEsci", "Esci");

    // The list of faults lies over everything else while it waits for an answer.
    frmErrori = new QGroupBox(QStringLiteral("Errori di Importazione"), this);
    frmErrori->setObjectName(QStringLiteral("frmErrori"));
    // Without a filled background the controls underneath would show through the panel.
    frmErrori->setAutoFillBackground(true);
    auto *lblErrori = new QLabel(QStringLiteral("SONO STATI TROVATI I SEGUENTI ERRORI DI IMPORTAZIONE. "
                                                "CONTINUANDO CON L'OPERAZIONE DI IMPORTAZIONE QUESTI DATI "
                                                "NON POTRANNO ESSERE IMPORTATI"),
                                 frmErrori);
    lblErrori->setObjectName(QStringLiteral("lblErrori"));
    lblErrori->setWordWrap(true);
    txtErrori = new QPlainTextEdit(frmErrori);
    txtErrori->setObjectName(QStringLiteral("txtErrori"));
    txtErrori->setReadOnly(true);
    txtErrori->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *cmdAnnullaImportazione = PulsanteSenzaInvio(frmErrori, "cmdAnnullaImportazione", "ANNULLA IMPORTAZIONE");
    auto *cmdContinuaImportazione = PulsanteSenzaInvio(frmErrori, "cmdContinuaImportazione", "CONTINUA IMPORTAZIONE");
    auto *errori = new QGridLayout(frmErrori);
    errori->addWidget(lblErrori, 0, 0, 1, 2);
    errori->addWidget(txtErrori, 1, 0, 1, 2);
    errori->addWidget(cmdAnnullaImportazione, 2, 0);
    errori->addWidget(cmdContinuaImportazione, 2, 1);
    frmErrori->hide();

    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdImporta);
    pulsanti->addWidget(cmdEsci);
    auto *contenuto = new QVBoxLayout;
    contenuto->addWidget(frmRighe);
    contenuto->addWidget(frmColonne, 1);
    contenuto->addLayout(pulsanti);
    auto *layout = new QGridLayout(this);
    layout->addLayout(contenuto, 0, 0);
    // The same grid cell as the contents, so the panel covers them instead of taking space beside
    // them; raise, when it is shown, puts it on top.
    layout->addWidget(frmErrori, 0, 0);

    QList<QWidget *> ordine{txtPrimaRiga, txtUltimaRiga};
    for (QLineEdit *c : caselleColonne) ordine << c;
    ordine << cmdImporta << cmdEsci;
    // Each call links one widget to the next, so the whole list becomes a single chain: rows, then
    // columns, then the buttons.
    for (qsizetype k = 1; k < ordine.size(); ++k) setTabOrder(ordine[k - 1], ordine[k]);

    ApplicaColoriFocus(this);
    InvioComeTab(this);
    InstallaGuida(this);

    connect(cmdImporta, &QPushButton::clicked, this, [this] { Importa(); });
    connect(cmdEsci, &QPushButton::clicked, this, [this] { reject(); });
    connect(cmdAnnullaImportazione, &QPushButton::clicked, this, [this] { AnnullaImportazione(); });
    // Goes on with the foglio_ and parametri_ that Importa left in place when it showed the panel;
    // the workbook is not read again.
    connect(cmdContinuaImportazione, &QPushButton::clicked, this, [this] {
        frmErrori->hide();
        ImportaDati();
    });
}

// The buttons of the fault panel are left out on purpose of the list: they must answer while
// everything else is disabled. findChild is used without a check, so both names must exist.
void frmImportazioneIscrizioniExcel::AbilitaControlli(bool abilita)
{
    for (const char *nome : {"cmdImporta", "cmdEsci"})
        findChild<QPushButton *>(QLatin1String(nome))->setEnabled(abilita);
    txtPrimaRiga->setEnabled(abilita);
    txtUltimaRiga->setEnabled(abilita);
    for (QLineEdit *c : caselleColonne) c->setEnabled(abilita);
}

ParametriImportazione frmImportazioneIscrizioniExcel::parametri() const
{
    ParametriImportazione p;
    // Digits only; a row number too long for any sheet reads as past its end.
    bool ok = false;
    p.primaRiga = txtPrimaRiga->text().toLongLong(&ok);
    // Half the largest qint64 is still beyond any sheet, yet leaves room for sums such as row + 1
    // without overflow. An empty text fails the conversion too and gives the same number.
    if (!ok) p.primaRiga = std::numeric_limits<qint64>::max() / 2;
    p.ultimaRiga = txtUltimaRiga->text().toLongLong(&ok);
    if (!ok) p.ultimaRiga = std::numeric_limits<qint64>::max() / 2;
    int i = 0;
    for (const CampoImportazione &c : CampiImportazione()) {
        const QString testo = caselleColonne[i++]->text();
        // An empty box leaves its field out of the map, which is different from mapping it to
        // column 0.
        if (!testo.isEmpty()) p.colonne.insert(QLatin1String(c.colonna), testo.toInt());
    }
    return p;
}

void frmImportazioneIscrizioniExcel::avanzamento(const QString &fase, int valore, int massimo)
{
    // The whole window is painted, not the label alone: where the file dialog stood, the
    // window would otherwise go on showing the dialog's image while the work holds the thread.
    if (!ritmo_) ritmo_.emplace(this);
    // The first argument is true when the phase text changes or the value reaches its maximum. The
    // drawing is handed over as a function, so ritmo_ decides when it runs.
    ritmo_->passo(lblStatus->text() != fase || valore >= massimo, [&] {
        lblStatus->setText(fase);
        // A range from 0 to 0 would turn the bar into a busy indicator, so the maximum is at least
        // 1. The value is held within it because QProgressBar ignores one outside its range.
        pBar->setMaximum(qMax(massimo, 1));
        pBar->setValue(qMin(valore, pBar->maximum()));
    });
}

void frmImportazioneIscrizioniExcel::Importa()
{
    // The row range and the first column box are checked before anything is disabled, so a refusal
    // here needs no ripristina.
    const QString rifiuto = ControllaIntervallo(txtPrimaRiga->text(), txtUltimaRiga->text(),
                                                caselleColonne.first()->text());
    if (!rifiuto.isEmpty()) {
        Messaggio(Icona::Esclamazione, TitoloRifiuto, rifiuto);
        return;
    }
    // From here on the window can't be closed. Each way out either calls ripristina, directly or
    // through eseguiFase and ImportaDati, or leaves the fault panel open for the user to decide.
    AbilitaControlli(false);
    ChiusuraConsentita = false;

    // A file with another kind of name brings the dialog back; the loop ends with an accepted name
    // or a cancelled choice.
    for (;;) {
        // The dialog starts where the last workbook was taken from, at first in the user's
        // documents folder.
        FileExcel = sceltaFile()(this, Titolo, CartellaIniziale(TipoFile::IscrizioniExcel));
        RicordaCartella(TipoFile::IscrizioniExcel, FileExcel);
        // Cancelling the choice abandons the import.
        if (FileExcel.isEmpty()) return ripristina();
        if (nomeExcel(FileExcel)) break;
        Messaggio(Icona::Esclamazione, TitoloRifiuto, QStringLiteral("Il file Selezionato NON è un File di Excel"));
    }

    // Taken once and kept, so the import that may follow the fault panel uses the very rows and
    // columns that were checked.
    parametri_ = parametri();
    QStringList errori;
    QString fermo;
    const bool letto = eseguiFase([&] {
        avanzamento(QStringLiteral("Apertura File Excel..."), 0, 1);
        foglio_ = FoglioExcel::apri(FileExcel);
        const auto passo = [this](const QString &f, int v, int m) { avanzamento(f, v, m); };
        // A text from ControllaNumeri stops the import altogether, so the data are checked only
        // when there is none. The faults from ControllaDati only bring up the panel.
        fermo = ControllaNumeri(foglio_, parametri_, IDManCorrente, passo);
        if (fermo.isEmpty()) errori = ControllaDati(foglio_, parametri_, passo);
    });
    // eseguiFase has already told the user and restored the window.
    if (!letto) return;
    lblStatus->hide();
    pBar->hide();
    if (!fermo.isEmpty()) {
        Messaggio(Icona::Esclamazione, TitoloRifiuto, fermo);
        return ripristina();
    }
    if (!errori.isEmpty()) {
        txtErrori->setPlainText(errori.join(QLatin1Char('\n')));
        frmErrori->show();
        frmErrori->raise();
        // Returns with the controls still disabled and closing still blocked; the two buttons of
        // the panel are the way on.
        return;
    }
    ImportaDati();
}

void frmImportazioneIscrizioniExcel::AnnullaImportazione()
{
    frmErrori->hide();
    ripristina();
}

void frmImportazioneIscrizioniExcel::ImportaDati()
{
    // Importa has already done this on both paths that lead here; repeating it changes nothing and
    // keeps the method complete in itself.
    AbilitaControlli(false);
    ChiusuraConsentita = false;
    // The leading :: picks the free function; without it the name would mean this method, which
    // takes no arguments.
    const bool scritto = eseguiFase([this] {
        ::ImportaDati(foglio_, parametri_, IDManCorrente,
                      [this](const QString &f, int v, int m) { avanzamento(f, v, m); });
    });
    if (!scritto) return;
    // Comes before the message and accept, so the cells are released and the window is usable
    // again by the time the user answers.
    ripristina();
    Messaggio(Icona::Informazione, QStringLiteral("Importazione Terminata"), QStringLiteral("Importazione Completata"));
    accept();
}

// Runs one phase with the wait cursor and the progress bar, and returns true when it ends without
// an exception. Only ErroreFoglio and db::Errore are caught; another type would pass through and
// skip ripristina.
bool frmImportazioneIscrizioniExcel::eseguiFase(const std::function<void()> &fase)
{
    QString errore;
    try {
        // Lives inside the try block, so it is destroyed before the error message below appears.
        CursoreAttesa attesa;
        lblStatus->show();
        pBar->show();
        // Replaces the object left by an earlier phase, so each phase starts with a fresh one.
        ritmo_.emplace(this);
        fase();
        return true;
    } catch (const ErroreFoglio &e) {
        // The reader's refusals have no number worth showing: the cause and the way out.
        errore = QString::fromUtf8(e.what()) + QStringLiteral(": Nessuna Iscrizione \u00E8 Stata Importata.\n")
                 + e.rimedio() + QLatin1Char('.');
    } catch (const db::Errore &e) {
        errore = TestoErrore(e.numero(), e.descrizione());
    }
    // Whatever failed, the user is told why the run ended, and nothing of it was written.
    Messaggio(Icona::Critico, TitoloRifiuto, errore);
    ripristina();
    return false;
}

void frmImportazioneIscrizioniExcel::ripristina()
{
    lblStatus->hide();
    pBar->hide();
    // Drops the cells, which can be many; parametri_ may stay, since the next Importa overwrites
    // it before use.
    foglio_ = FoglioExcel();
    AbilitaControlli(true);
    ChiusuraConsentita = true;
}

void frmImportazioneIscrizioniExcel::reject()
{
    // QDialog calls reject for the Esc key as well, so the guard belongs here and not only on the
    // Esci button.
    if (!ChiusuraConsentita) return;
    QDialog::reject();
}

void frmImportazioneIscrizioniExcel::closeEvent(QCloseEvent *evento)
{
    // A close event starts out accepted, so returning without ignore would let the window close in
    // the middle of an import.
    if (!ChiusuraConsentita) return evento->ignore();
    QDialog::closeEvent(evento);
}
