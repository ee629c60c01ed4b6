/*
 * Shows the rows of the last error search beside the times left without a number, and leads from a
 * row to the correction of its crew. The constructor reads both lists once, and nothing here
 * removes a row or reads them again afterwards. The grid's cells are the only store of each row's
 * crew: a click on the last column makes CorreggiEquipaggio read them back, register the number if
 * need be and open the correction window. Closing by the button, the window frame or Esc passes
 * one question, shared by closeEvent and reject.
 */
#include "offline/frmErroriTempiOffLine.h"

#include "offline/frmCorrezioneOffLine.h"
#include "offline/revisione_errori.h"
#include "platform/messaggi.h"
#include "shell/colonne_elenchi.h"
#include "shell/db.h"
#include "timing/vista_foglio_tempi.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The order is also that of the titles, the widths and the texts laid out below, which are
// addressed by plain index: a column added here must be added there and in the loop bounds.
enum ColonnaErrori { ErrIDEqu, ErrNumero, ErrEquipaggio, ErrTempo, ErrErrore, ErrVedi };
}

frmErroriTempiOffLine::frmErroriTempiOffLine(QWidget *genitore) : QDialog(genitore)
{
    setObjectName(QStringLiteral("frmErroriTempiOffLine"));
    setWindowTitle(QStringLiteral("Probabili Errori di Ricezione OFF LINE"));
    // Set here, so a replacement has to be assigned after construction. exec() returns only when
    // the correction window has closed.
    apriCorrezione = [](QWidget *g, qint32 idEqu) {
        frmCorrezioneOffLine correzione(g);
        correzione.impostaEquipaggio(idEqu);
        correzione.exec();
    };

    gridErrori_ = new QTableWidget(0, 6, this);
    gridErrori_->setObjectName(QStringLiteral("gridErrori"));
    const char *titoli[] = {"IDEqu", "Numero", "Equipaggio", "Tempo", "Errore", "Vedi"};
    const int larghezze[] = {10, 150, 150, 150, 150, 65};
    for (int c = 0; c < 6; ++c) {
        auto *t = new QTableWidgetItem(QString::fromLatin1(titoli[c]));
        // Columns 0 to 2 align left, 3 and 4 right, and 5, the link, is centred.
        t->setTextAlignment(c < ErrTempo ? Qt::AlignLeft : c < ErrVedi ? Qt::AlignRight : Qt::AlignCenter);
        gridErrori_->setHorizontalHeaderItem(c, t);
        gridErrori_->setColumnWidth(c, larghezze[c]);
    }
    gridErrori_->setColumnHidden(ErrIDEqu, true);
    gridErrori_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridErrori_->setShowGrid(false);
    gridErrori_->horizontalHeader()->setSectionsClickable(false);
    gridErrori_->horizontalHeader()->setSectionsMovable(false);
    gridErrori_->verticalHeader()->setDefaultSectionSize(24);
    QPalette tavolozza = gridErrori_->palette();
    tavolozza.setColor(QPalette::Base, palette().color(QPalette::Window));
    gridErrori_->setPalette(tavolozza);
    // The grid counts rows from 0 and CorreggiEquipaggio from 1: a click on the top row passes 1.
    connect(gridErrori_, &QTableWidget::cellClicked, this, [this](int riga, int colonna) {
        if (colonna == ErrVedi) CorreggiEquipaggio(riga + 1);
    });

    auto *lblTempiScartati = new QLabel(QStringLiteral("TEMPI SCARTATI"), this);
    lblTempiScartati->setObjectName(QStringLiteral("lblTempiScartati"));
    lstTempiSenzaNumero_ = new QListWidget(this);
    lstTempiSenzaNumero_->setObjectName(QStringLiteral("lstTempiSenzaNumero"));
    auto *cmdChiudi = new QPushButton(QStringLiteral("ESCI"), this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    // Enter must not press this button by default and start closing the window.
    cmdChiudi->setAutoDefault(false);
    connect(cmdChiudi, &QPushButton::clicked, this, &QWidget::close);

    auto *destra = new QVBoxLayout;
    destra->addWidget(lblTempiScartati);
    destra->addWidget(lstTempiSenzaNumero_);
    auto *sopra = new QHBoxLayout;
    sopra->addWidget(gridErrori_, 3);
    sopra->addLayout(destra, 1);
    auto *tutto = new QVBoxLayout(this);
    tutto->addLayout(sopra, 1);
    tutto->addWidget(cmdChiudi);

    // A failed read is reported and the window still opens, with whatever was loaded before the
    // failure; the list is filled only if the rows were read.
    try {
        for (const RigaRevisione &r : RigheRevisione())
            AggiungiRiga(r.idEqu, r.num, r.equipaggio, r.tempo, r.errore);
        lstTempiSenzaNumero_->addItems(TempiSenzaNumero());
    } catch (const db::Errore &e) {
        MostraErroreTempi(e);
    }
    // "[Correggi--->]" is how a correction starts: its column shows whole, as the times do.
    ColonneAlContenuto(gridErrori_, {{ErrVedi, QStringLiteral("[Correggi--->]")}});
    resize(900, 500);
}

// An idEqu of 0 marks a number no crew bears; CorreggiEquipaggio tests for it. The grid takes
// ownership of the items.
void frmErroriTempiOffLine::AggiungiRiga(qint32 idEqu, int num, const QString &equipaggio,
                                         const QString &tempo, const QString &errore)
{
    const int riga = gridErrori_->rowCount();
    gridErrori_->insertRow(riga);
    QFont f10(QStringLiteral("Tahoma"), 10, QFont::Bold);
    QFont f8(QStringLiteral("Tahoma"), 8, QFont::Bold);
    const QString testi[] = {QString::number(idEqu), QString::number(num), equipaggio, tempo, errore};
    for (int c = 0; c < 5; ++c) {
        auto *cella = new QTableWidgetItem(testi[c]);
        cella->setFont(f10);
        cella->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        gridErrori_->setItem(riga, c, cella);
    }
    auto *vedi = new QTableWidgetItem(QStringLiteral("[Correggi--->]"));
    vedi->setFont(f8);
    vedi->setTextAlignment(Qt::AlignCenter);
    vedi->setBackground(QColor(255, 128, 128));
    vedi->setForeground(QColor(0, 0, 192));
    gridErrori_->setItem(riga, ErrVedi, vedi);
}

// Gets the crew from the row's hidden id. A refused question or a failed registration returns
// before any cell is changed and before the correction window opens.
void frmErroriTempiOffLine::CorreggiEquipaggio(int r)
{
    if (r <= 0 || r > gridErrori_->rowCount()) return;
    const int riga = r - 1;
    const QString numero = gridErrori_->item(riga, ErrNumero)->text();
    qint32 idEqu = gridErrori_->item(riga, ErrIDEqu)->text().toInt();
    if (idEqu == 0) {
        if (!Domanda(QStringLiteral("Equipaggio NON Iscritto"), TestoDomandaIscrizione(numero)))
            return;
        try {
            idEqu = IscriviNumeroMancante(numero.toInt());
        } catch (const db::Errore &e) {
            MostraErroreTempi(e);
            return;
        }
        // Every row with the same number takes the new id, not just the one clicked: with 57 on
        // two rows, registering it from the first lets the second go straight to the correction.
        for (int i = 0; i < gridErrori_->rowCount(); ++i)
            if (gridErrori_->item(i, ErrNumero)->text() == numero)
                gridErrori_->item(i, ErrIDEqu)->setText(QString::number(idEqu));
    }
    apriCorrezione(this, idEqu);
}

// An empty grid closes without a question. Corrected rows stay in the grid, so they still count
// here.
bool frmErroriTempiOffLine::confermaChiusura()
{
    return gridErrori_->rowCount() == 0
           || DomandaNo(QStringLiteral("Conferma Chiusura"),
                        QStringLiteral("Ci Sono Ancora Probabili Errori Nei Tempi Scaricati.\r\n"
                                       "Chiudere Veramente la Finestra degli Errori ?"),
                        Icona::Domanda);
}

void frmErroriTempiOffLine::closeEvent(QCloseEvent *evento)
{
    // The flag is already set only while an accepted close is under way; a refusal ignores the
    // event, which keeps the window open.
    if (!chiusuraAccettata_ && !confermaChiusura()) {
        evento->ignore();
        return;
    }
    // The dialog's own close goes through reject(): the question is not asked twice.
    chiusuraAccettata_ = true;
    QDialog::closeEvent(evento);
    // Cleared again so that the question returns if the same window is shown and closed another
    // time.
    chiusuraAccettata_ = false;
}

void frmErroriTempiOffLine::reject()
{
    // Esc arrives here directly with the flag down and is asked; a close that comes through
    // closeEvent finds it up and passes.
    if (chiusuraAccettata_ || confermaChiusura()) QDialog::reject();
}
