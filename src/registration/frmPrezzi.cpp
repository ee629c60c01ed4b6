/*
 * Keeps the price items of the current event in a list and writes each change to the database as
 * soon as its button is pressed. The two boxes supply the description and amount, and the list's
 * current row supplies the key of the item to change or delete. Adding and changing share one
 * check of the boxes. After a successful write the list is read again and the boxes are emptied;
 * after a database error both stay as they were, so the user can correct and retry.
 */
#include "registration/frmPrezzi.h"

#include "platform/messaggi.h"
#include "registration/prezzi.h"
#include "shell/aiuti.h"
#include "shell/colonne_elenchi.h"
#include "shell/controlli.h"
#include "shell/database.h"
#include "shell/db.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>


frmPrezzi::frmPrezzi(QWidget *genitore) : QDialog(genitore)
{
    setObjectName(QStringLiteral("frmPrezzi"));
    setWindowTitle(QStringLiteral("Prezzi della Manifestazione"));
    txtDes = new QLineEdit;
    txtDes->setObjectName(QStringLiteral("txtDes"));
    txtPre = new QLineEdit;
    txtPre->setObjectName(QStringLiteral("txtPre"));
    ApplicaSoloNumeriVirgola(txtPre);
    // Through the limit, the boxes take a cell copied from a spreadsheet as every box does: its
    // line end taken off, a text on two lines or two cells refused with a word.
    LimitaLunghezza(txtDes, 255);
    LimitaLunghezza(txtPre, 15);
    auto *cmdAgg = PulsanteSenzaInvio(nullptr, "cmdAgg", QStringLiteral("Aggiungi"));
    auto *cmdMod = PulsanteSenzaInvio(nullptr, "cmdMod", QStringLiteral("Modifica"));
    auto *cmdEli = PulsanteSenzaInvio(nullptr, "cmdEli", QStringLiteral("Elimina"));
    auto *cmdEsci = PulsanteSenzaInvio(nullptr, "cmdEsci", QStringLiteral("Esci"));
    lstPre = new QTreeWidget;
    lstPre->setObjectName(QStringLiteral("lstPre"));
    lstPre->setRootIsDecorated(false);
    lstPre->setHeaderLabels({QStringLiteral("ID"), QStringLiteral("Descrizione"), QStringLiteral("Prezzo")});
    // The hidden first column holds the item's key, which selezionato() reads back for a change or
    // a deletion.
    lstPre->setColumnHidden(0, true);
    ColonneAlContenuto(lstPre);

    auto *campi = new QFormLayout;
    campi->addRow(QStringLiteral("Descrizione Prezzo : "), txtDes);
    campi->addRow(QStringLiteral("Prezzo in Euro :"), txtPre);
    auto *pulsanti = new QHBoxLayout;
    for (QPushButton *p : {cmdAgg, cmdMod, cmdEli}) pulsanti->addWidget(p);
    pulsanti->addStretch();
    pulsanti->addWidget(cmdEsci);
    // The boxes, buttons and list were made without a parent. They become children of the window
    // as the layouts join this one, and from then on Qt deletes them with it.
    auto *l = new QVBoxLayout(this);
    l->addLayout(campi);
    l->addLayout(pulsanti);
    l->addWidget(lstPre, 1);

    ApplicaColoriFocus(this);
    InvioComeTab(this);
    connect(cmdAgg, &QPushButton::clicked, this, &frmPrezzi::Aggiungi);
    connect(cmdMod, &QPushButton::clicked, this, &frmPrezzi::Modifica);
    connect(cmdEli, &QPushButton::clicked, this, &frmPrezzi::Elimina);
    connect(cmdEsci, &QPushButton::clicked, this, &QDialog::reject);
    // A double click only fills the boxes. Nothing is written until Modifica, which takes its key
    // from the row current at that moment, not from the row that was copied.
    connect(lstPre, &QTreeWidget::itemDoubleClicked, this, &frmPrezzi::CopiaSelezionato);
    CaricaPrezzi();
}

void frmPrezzi::keyPressEvent(QKeyEvent *evento)
{
    // Enter anywhere moves on as Tab does; it never closes the window.
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    // Other keys keep the dialog's own handling, so Escape still closes the window.
    QDialog::keyPressEvent(evento);
}

void frmPrezzi::CaricaPrezzi()
{
    lstPre->clear();
    // The leading :: is needed: inside the class the plain name finds this member, which takes no
    // argument and returns nothing, and hides the function that reads the items.
    for (const Prezzo &p : ::CaricaPrezzi(IDManCorrente)) {
        // The amount is stored in the row as formatted text. CopiaSelezionato puts that text in
        // the box and LeggiPrezzo reads it back on a change, so a new format in TestoImporto must
        // stay readable there.
        auto *riga = new QTreeWidgetItem(lstPre, {QString::number(p.idPre), p.des, TestoImporto(p.pre)});
        riga->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    }
    // Clearing the list loses the current row; the first item takes its place, so a list with rows
    // has one to act on.
    if (lstPre->topLevelItemCount() > 0) lstPre->setCurrentItem(lstPre->topLevelItem(0));
}

// Gives 0 when no row is current. The callers take 0 as nothing chosen, which relies on no stored
// item having that key.
qint32 frmPrezzi::selezionato() const
{
    const QTreeWidgetItem *riga = lstPre->currentItem();
    return riga ? riga->text(0).toInt() : 0;
}

void frmPrezzi::CopiaSelezionato()
{
    const QTreeWidgetItem *riga = lstPre->currentItem();
    if (!riga) {
        Messaggio(Icona::Esclamazione, QStringLiteral("Attenzione"), QStringLiteral("Selezionare un Prezzo da Modificare"));
        return;
    }
    txtDes->setText(riga->text(1));
    txtPre->setText(riga->text(2));
    txtDes->setFocus();
}

// Checks the description, then the presence of an amount, then its form, and stops at the first
// failure with the focus on the box at fault. titolo heads the message, so the user sees which
// operation was refused.
std::optional<double> frmPrezzi::prezzoDaCaselle(const QString &titolo)
{
    if (txtDes->text().isEmpty()) {
        Messaggio(Icona::Critico, titolo, QStringLiteral("Inserire la Descrizione"));
        txtDes->setFocus();
        return std::nullopt;
    }
    if (txtPre->text().isEmpty()) {
        Messaggio(Icona::Critico, titolo, QStringLiteral("Inserire il Prezzo"));
        txtPre->setFocus();
        return std::nullopt;
    }
    const std::optional<double> prezzo = LeggiPrezzo(txtPre->text());
    // Tests whether a number was read, not its size: an amount read as 0 still counts as a price
    // and is returned.
    if (!prezzo) {
        Messaggio(Icona::Critico, titolo, QStringLiteral("Prezzo NON Valido"));
        txtPre->setFocus();
    }
    return prezzo;
}

// Called only after a write has succeeded, because it throws away what was typed.
void frmPrezzi::ricomincia()
{
    CaricaPrezzi();
    txtDes->clear();
    txtPre->clear();
    txtDes->setFocus();
}

void frmPrezzi::Aggiungi()
{
    const std::optional<double> prezzo = prezzoDaCaselle(QStringLiteral("Impossbile Aggiungere"));
    if (!prezzo) return;
    try {
        AggiungiPrezzo(IDManCorrente, txtDes->text(), *prezzo);
    } catch (const db::Errore &e) {
        Messaggio(Icona::Critico, QStringLiteral("Impossbile Aggiungere"), TestoErrore(e.numero(), e.descrizione()));
        return;
    }
    ricomincia();
}

void frmPrezzi::Modifica()
{
    // The key comes first: with no item chosen the user is told so before the boxes are checked.
    const qint32 idPre = selezionato();
    if (idPre == 0) {
        Messaggio(Icona::Esclamazione, QStringLiteral("Impossibile Modificare"), QStringLiteral("Selezionare un Prezzo"));
        return;
    }
    const std::optional<double> prezzo = prezzoDaCaselle(QStringLiteral("Impossbile Modificare"));
    if (!prezzo) return;
    try {
        ModificaPrezzo(idPre, txtDes->text(), *prezzo);
    } catch (const db::Errore &e) {
        Messaggio(Icona::Critico, QStringLiteral("Impossbile Modificare"), TestoErrore(e.numero(), e.descrizione()));
        return;
    }
    ricomincia();
}

void frmPrezzi::Elimina()
{
    const qint32 idPre = selezionato();
    if (idPre == 0) {
        Messaggio(Icona::Esclamazione, QStringLiteral("Impossibile Eliminare"),
                  QStringLiteral("Selezionare un Prezzo da Eliminare"));
        return;
    }
    try {
        EliminaPrezzo(idPre);
    } catch (const db::Errore &e) {
        Messaggio(Icona::Critico, QStringLiteral("Impossibile Eliminare"), TestoErrore(e.numero(), e.descrizione()));
        return;
    }
    ricomincia();
}
