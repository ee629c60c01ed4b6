#include "timing/frmSelezionaRXONLINE.h"

#include "platform/cursore.h"
#include "shell/db.h"
#include "shell/ingrandita.h"
#include "timing/frmRicezioneONLINE.h"
#include "timing/vista_foglio_tempi.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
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
        catene_ = CatenePA();
    } catch (const db::Errore &e) {
        MostraErroreTempi(e);
    }
    for (size_t c = 0; c < catene_.size(); ++c) {
        const std::vector<ProvaOnline> &catena = catene_[c];
        auto *testa = new QTreeWidgetItem(trePro_, {catena.front().testo()});
        testa->setData(0, Qt::UserRole, int(c));
        for (size_t i = 1; i < catena.size(); ++i)
            new QTreeWidgetItem(testa, {catena[i].testo()});
    }
    trePro_->expandAll();
    if (trePro_->topLevelItemCount() > 0) trePro_->scrollToItem(trePro_->topLevelItem(0));
    resize(450, 400);
}

void frmSelezionaRXONLINE::ConfermaSelezioneProve()
{
    QTreeWidgetItem *voce = trePro_->currentItem();
    if (!voce) return;
    QTreeWidgetItem *testa = voce->parent() ? voce->parent() : voce;
    const int c = testa->data(0, Qt::UserRole).toInt();
    if (c < 0 || c >= int(catene_.size())) return;
    CursoreAttesa attesa;
    frmRicezioneONLINE ricezione(this);
    ricezione.impostaCatena(catene_[size_t(c)]);
    attesa.rilascia();
    Ingrandisci(&ricezione);
    ricezione.exec();
    accept();
}
