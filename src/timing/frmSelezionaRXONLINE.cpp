/*
 * Shows the chains in catene_ as a two-level tree and opens frmRicezioneONLINE on the one chosen.
 * Each head item carries the index of its chain, which ConfermaSelezioneProve uses to get from the
 * clicked row back to the data, so catene_ must not change once the tree is built.
 */
#include "timing/frmSelezionaRXONLINE.h"

#include "platform/cursore.h"
#include "shell/colonne_elenchi.h"
#include "shell/db.h"
#include "shell/ingrandita.h"
#include "timing/frmRicezioneONLINE.h"
#include "timing/vista_foglio_tempi.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

frmSelezionaRXONLINE::frmSelezionaRXONLINE(QWidget *genitore) : QDialog(genitore)
{
    setObjectName(QStringLiteral("frmSelezionaRXONLINE"));
    setWindowTitle(QStringLiteral("Prove da Ricevere ONLINE con TAG CP520/CP540"));
    trePro_ = new QTreeWidget(this);
    trePro_->setObjectName(QStringLiteral("trePro"));
    trePro_->setHeaderHidden(true);
    auto *cmdSeleziona = new QPushButton(QStringLiteral("SELEZIONA"), this);
    cmdSeleziona->setObjectName(QStringLiteral("cmdSeleziona"));
    auto *cmdEsci = new QPushButton(QStringLiteral("Esci"), this);
    cmdEsci->setObjectName(QStringLiteral("cmdEsci"));
    cmdEsci->setAutoDefault(false);
    connect(cmdSeleziona, &QPushButton::clicked, this,
            &frmSelezionaRXONLINE::ConfermaSelezioneProve);
    connect(cmdEsci, &QPushButton::clicked, this, &QDialog::reject);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addWidget(cmdSeleziona);
    pulsanti->addWidget(cmdEsci);
    auto *colonna = new QVBoxLayout(this);
    colonna->addWidget(trePro_);
    colonna->addLayout(pulsanti);

    try {
        // If this fails the user is told, the tree stays empty and SELEZIONA does nothing.
        catene_ = CatenePA();
    } catch (const db::Errore &e) {
        MostraErroreTempi(e);
    }
    for (size_t c = 0; c < catene_.size(); ++c) {
        const std::vector<ProvaOnline> &catena = catene_[c];
        // front() needs a chain with at least one test. The head is the top-level item, so the
        // loop over its children starts at 1.
        auto *testa = new QTreeWidgetItem(trePro_, {catena.front().testo()});
        testa->setData(0, Qt::UserRole, int(c));
        for (size_t i = 1; i < catena.size(); ++i)
            new QTreeWidgetItem(testa, {catena[i].testo()});
    }
    int testi = 0;
    for (QTreeWidgetItemIterator i(trePro_); *i; ++i) {
        (*i)->setToolTip(0, (*i)->text(0));
        // A chained test starts one indentation further right, so that is added to its text width
        // before the widest is kept.
        testi = std::max(testi, LarghezzaTesto(trePro_, (*i)->text(0)) + ((*i)->parent() ? trePro_->indentation() : 0));
    }
    trePro_->expandAll();
    if (trePro_->topLevelItemCount() > 0) trePro_->scrollToItem(trePro_->topLevelItem(0));
    // Names as long as clubs write them: the window widens for them up to two thirds of the
    // screen; beyond, a name gives way in its middle, so the imposed time at its end stays whole.
    trePro_->setTextElideMode(Qt::ElideMiddle);
    const int margini = colonna->contentsMargins().left() + colonna->contentsMargins().right();
    const int larga = testi + BordiLista(trePro_) + margini;
    const int schermo = screen() ? screen()->availableGeometry().width() * 2 / 3 : 450;
    // On a screen 1920 wide the limit is 1280. On one 600 wide two thirds are 400, and the inner
    // max lifts that to 450, because std::clamp needs an upper bound not below the lower.
    resize(std::clamp(larga, 450, std::max(450, schermo)), 400);
}

void frmSelezionaRXONLINE::ConfermaSelezioneProve()
{
    QTreeWidgetItem *voce = trePro_->currentItem();
    if (!voce) return;
    // The tree has two levels, so one step up from a chained test reaches the head with the index.
    QTreeWidgetItem *testa = voce->parent() ? voce->parent() : voce;
    const int c = testa->data(0, Qt::UserRole).toInt();
    if (c < 0 || c >= int(catene_.size())) return;
    CursoreAttesa attesa;
    frmRicezioneONLINE ricezione(this);
    // The chain must be in place before exec, since the reception window cannot start a run
    // without one.
    ricezione.impostaCatena(catene_[size_t(c)]);
    attesa.rilascia();
    Ingrandisci(&ricezione);
    ricezione.exec();
    // This dialog closes too once the reception window does, whatever its result.
    accept();
}
